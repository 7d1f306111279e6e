/*
 * Replaces the emoticon codes found in a text by one-character placeholders and records a picture
 * for each. Offsets are taken as UTF-16 units, so the text is cut in that form; a cursor runs
 * through it while plain runs and placeholders are appended in order. Font name and size are read
 * as each run is appended, so a change to them counts from the next text on.
 */
#include "messaging/chat/YLRichTextParser.h"

#include "messaging/chat/EmoticonFactory.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <map>

namespace zm::msg {

YLRichTextParser::YLRichTextParser() : m_fontName(gfx::Font::systemFont(20).fontName()) {}

gfx::TextAttributes YLRichTextParser::plainAttributes() const {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::fontWithName(m_fontName, m_fontSize);
    return attributes;
}

gfx::AttributedString YLRichTextParser::mutableAttributedStringFromString(const std::optional<std::string>& text) {
    gfx::AttributedString result;
    if (!text)
        return result;
    std::map<std::string, std::string> matches;
    EmoticonFactory::matchEmotions(*text, matches);
    const std::u16string units = fnd::toUtf16(*text);
    const auto appendPlain = [&](std::size_t from, std::size_t to) {
        if (from < to)
            result.append(fnd::fromUtf16(std::u16string_view(units).substr(from, to - from)), plainAttributes());
    };
    if (matches.empty()) {
        appendPlain(0, units.size());
        return result;
    }
    // The map is keyed by offsets written as strings, where "10" comes before "2"; they are sorted
    // as numbers so that the cursor only moves forward.
    std::vector<std::pair<std::size_t, std::string>> ordered;
    for (auto& [offset, code] : matches)
        ordered.emplace_back(std::stoul(offset), std::move(code));
    std::sort(ordered.begin(), ordered.end());

    m_imageInfos.clear();
    std::size_t cursor = 0;
    for (const auto& [offset, code] : ordered) {
        const auto emoticon = EmoticonFactory::getEmoticonInfoByEmoticon(code, EmoticonFactory::Static);
        const gfx::ImageRef picture =
            emoticon ? EmoticonFactory::getEmoticonImage(emoticon->fileName, EmoticonFactory::Static) : nullptr;
        // A code without a picture stays in the text, part of the next plain run.
        if (!picture)
            continue;
        appendPlain(cursor, offset);
        m_imageInfos.push_back({picture, result.length(), 1});
        gfx::TextAttributes placeholder;
        placeholder.runDelegate = kEmoticonPlaceholderMetrics;
        placeholder.color = gfx::Color();
        result.append(kEmoticonPlaceholder, placeholder);
        // The cursor skips the whole code: after "ab" and a code of 4 units it stands at 6, while
        // the result has grown only to length 3.
        cursor = offset + fnd::utf16Length(code);
    }
    appendPlain(cursor, units.size());
    return result;
}

}  // namespace zm::msg
