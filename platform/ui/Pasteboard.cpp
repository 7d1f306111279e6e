/*
 * Holds one kind of content at a time: each setter clears all three before storing its own, so a
 * set raises the change count exactly once.
 */
#include "platform/ui/Pasteboard.h"

#include <map>

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard general;
    return general;
}

Pasteboard* Pasteboard::pasteboardWithName(const std::string& name, bool create) {
    // Entries are never erased and each pasteboard has its own allocation, so returned pointers
    // stay valid as the map grows.
    static std::map<std::string, std::unique_ptr<Pasteboard>> named;
    auto it = named.find(name);
    if (it != named.end())
        return it->second.get();
    if (!create)
        return nullptr;
    return named.emplace(name, std::make_unique<Pasteboard>()).first->second.get();
}

void Pasteboard::setString(std::string text) {
    clear();
    m_string = std::move(text);
}

void Pasteboard::setImage(gfx::ImageRef image) {
    clear();
    m_image = std::move(image);
}

void Pasteboard::setURL(std::string url) {
    clear();
    m_url = std::move(url);
}

void Pasteboard::clear() {
    m_string.reset();
    m_image.reset();
    m_url.reset();
    ++m_changeCount;
}

}  // namespace ui
