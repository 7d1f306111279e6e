#pragma once
// The pasteboard: the general one and named ones, holding a text, an image or a URL.

#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();
    // A named pasteboard, made on first use (create = false answers none for an unknown name).
    static Pasteboard* pasteboardWithName(const std::string& name, bool create);

    const std::optional<std::string>& string() const { return m_string; }
    void setString(std::string text);
    const gfx::ImageRef& image() const { return m_image; }
    void setImage(gfx::ImageRef image);
    const std::optional<std::string>& url() const { return m_url; }
    void setURL(std::string url);
    int changeCount() const { return m_changeCount; }
    void clear();

private:
    std::optional<std::string> m_string;
    gfx::ImageRef m_image;
    std::optional<std::string> m_url;
    int m_changeCount = 0;
};

}  // namespace ui
