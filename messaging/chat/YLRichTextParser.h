#pragma once
// Turns a chat text into attributed text for the chat label: every static emoticon code that has a
// picture becomes one placeholder "." in a clear colour whose run keeps a 32 x 32 box (25 above the
// baseline, 7 below), and the parser lists where the pictures go. Links and phone numbers are left to
// the label.

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

// Where one picture goes.
struct RichTextImageInfo {
    gfx::ImageRef image;
    std::size_t location = 0;     // UTF-16 index of the placeholder in the result
    std::size_t textFlagLen = 1;  // the placeholder's length
};

inline constexpr gfx::RunDelegateMetrics kEmoticonPlaceholderMetrics{25, 7, 32};
inline constexpr const char* kEmoticonPlaceholder = ".";

class YLRichTextParser {
public:
    YLRichTextParser();

    // A missing text gives an empty string.
    gfx::AttributedString mutableAttributedStringFromString(const std::optional<std::string>& text);

    const std::string& fontName() const { return m_fontName; }
    void setFontName(std::string name) { m_fontName = std::move(name); }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size) { m_fontSize = size; }
    // Replaced by every text that holds a code; left as it was by texts without one.
    const std::vector<RichTextImageInfo>& imageInfos() const { return m_imageInfos; }

private:
    gfx::TextAttributes plainAttributes() const;

    std::string m_fontName;
    int m_fontSize = 20;
    std::vector<RichTextImageInfo> m_imageInfos;
};

}  // namespace zm::msg
