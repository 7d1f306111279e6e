#pragma once
// The thing being shared: a URL, a text, a picture or a file, with a title, tags and free custom values.
// Its dictionary form (the offline queue's) keeps neither the picture nor the data.

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::sharing {

enum PXWShareType : int { PXWShareUndefined = 0, PXWShareURL = 1, PXWShareText = 2, PXWShareImage = 3, PXWShareFile = 4 };

class PXWItem {
  public:
    static std::shared_ptr<PXWItem> create() { return std::make_shared<PXWItem>(); }
    static std::shared_ptr<PXWItem> itemWithURL(std::string url, std::optional<std::string> title = std::nullopt);
    static std::shared_ptr<PXWItem> itemWithImage(gfx::ImageRef picture, std::optional<std::string> title = std::nullopt);
    static std::shared_ptr<PXWItem> itemWithText(std::string text);
    static std::shared_ptr<PXWItem> itemWithFile(std::vector<std::uint8_t> data, std::string filename, std::string mimeType,
                                         std::optional<std::string> title = std::nullopt);
    // Back from the dictionary form; none when it is not a dictionary.
    static std::shared_ptr<PXWItem> itemFromDictionary(const fnd::Value& dictionary);

    int shareType = PXWShareUndefined;
    std::optional<std::string> url;
    gfx::ImageRef image;
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::optional<std::string> tags;
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<std::string> mimeType;
    std::optional<std::string> filename;

    // A null value removes the key.
    void setCustomValueForKey(fnd::Value value, const std::string& key);
    fnd::Value customValueForKey(const std::string& key) const;
    // YES when the custom value is "1".
    bool customBoolForSwitchKey(const std::string& key) const;
    const std::optional<fnd::Dictionary>& custom() const { return m_custom; }

    fnd::Value dictionaryRepresentation() const;

  private:
    std::optional<fnd::Dictionary> m_custom;
};

using PXWItemRef = std::shared_ptr<PXWItem>;

}  // namespace zm::sharing
