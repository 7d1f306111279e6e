/*
 * Builds share items, holds their custom values and converts them to and from a plain dictionary.
 * The factories set shareType together with the fields that belong to it, and
 * dictionaryRepresentation() and itemFromDictionary() must agree on the key names, so a field
 * added to one has to be added to the other. The custom dictionary comes into being with the first
 * non-null value.
 */
#include "sharing/PXWItem.h"

#include "platform/foundation/PercentEscaping.h"

namespace zm::sharing {

std::shared_ptr<PXWItem> PXWItem::itemWithURL(std::string url, std::optional<std::string> title) {
    auto item = create();
    item->shareType = PXWShareURL;
    item->url = std::move(url);
    item->title = std::move(title);
    return item;
}

std::shared_ptr<PXWItem> PXWItem::itemWithImage(gfx::ImageRef picture, std::optional<std::string> title) {
    auto item = create();
    item->shareType = PXWShareImage;
    item->image = std::move(picture);
    item->title = std::move(title);
    return item;
}

std::shared_ptr<PXWItem> PXWItem::itemWithText(std::string text) {
    auto item = create();
    item->shareType = PXWShareText;
    item->text = std::move(text);
    return item;
}

std::shared_ptr<PXWItem> PXWItem::itemWithFile(std::vector<std::uint8_t> data, std::string filename, std::string mimeType,
                                       std::optional<std::string> title) {
    auto item = create();
    item->shareType = PXWShareFile;
    item->data = std::move(data);
    item->filename = std::move(filename);
    item->mimeType = std::move(mimeType);
    item->title = std::move(title);
    return item;
}

void PXWItem::setCustomValueForKey(fnd::Value value, const std::string& key) {
    if (value.isNull()) {
        // Removing the last key leaves an empty dictionary rather than none, so "custom" is still
        // written by dictionaryRepresentation().
        if (m_custom)
            m_custom->remove(key);
        return;
    }
    if (!m_custom)
        m_custom.emplace();
    m_custom->set(key, std::move(value));
}

fnd::Value PXWItem::customValueForKey(const std::string& key) const {
    if (!m_custom)
        return {};
    const fnd::Value* found = m_custom->find(key);
    return found ? *found : fnd::Value();
}

bool PXWItem::customBoolForSwitchKey(const std::string& key) const {
    // Compares with the string "1" exactly, so a custom value of "true" or "YES" counts as off.
    return customValueForKey(key).asString() == std::optional<std::string>("1");
}

fnd::Value PXWItem::dictionaryRepresentation() const {
    fnd::Value dictionary = fnd::Value::dictionary({{"shareType", static_cast<std::int64_t>(shareType)}});
    if (m_custom)
        dictionary.set("custom", *m_custom);
    // The URL is written in percent-unescaped form, so "a%20b" is kept as "a b"; one that cannot
    // be unescaped is written unchanged. The file name and MIME type are left out, like the data
    // they describe.
    if (url)
        dictionary.set("URL", fnd::percentUnescape(*url).value_or(*url));
    if (title)
        dictionary.set("title", *title);
    if (text)
        dictionary.set("text", *text);
    if (tags)
        dictionary.set("tags", *tags);
    return dictionary;
}

std::shared_ptr<PXWItem> PXWItem::itemFromDictionary(const fnd::Value& dictionary) {
    if (!dictionary.isDictionary())
        return nullptr;
    auto item = create();
    item->shareType = static_cast<int>(dictionary["shareType"].intValue());
    item->url = dictionary["URL"].asString();
    item->title = dictionary["title"].asString();
    item->text = dictionary["text"].asString();
    item->tags = dictionary["tags"].asString();
    // Anything but a dictionary under "custom" is ignored, which leaves the item without custom
    // values.
    if (dictionary["custom"].isDictionary())
        item->m_custom = dictionary["custom"].dictionaryValue();
    return item;
}

}  // namespace zm::sharing
