/*
 * Keeps UTF-16 text beside a run-length list of attribute spans whose lengths add up to the length
 * of the text. Edits inside the text clamp the range, cut the spans at its two ends with
 * splitAt(), work on the whole spans between, and then call merge() to bring the list back to its
 * shortest form. Readers walk the spans from the start and add up lengths, since a span does not
 * store where it begins. An edit must therefore change text and spans by the same number of units.
 */
#include "platform/graphics/AttributedString.h"

#include <algorithm>

namespace gfx {

AttributedString::AttributedString(std::string_view text, TextAttributes attributes) {
    append(text, std::move(attributes));
}

std::string AttributedString::string() const {
    return fnd::fromUtf16(m_text);
}

void AttributedString::append(std::string_view text, TextAttributes attributes) {
    const std::u16string units = fnd::toUtf16(text);
    // Empty text returns before a span is made, so the attributes given with it are dropped.
    if (units.empty())
        return;
    m_text += units;
    m_spans.push_back({units.size(), std::move(attributes)});
    merge();
}

void AttributedString::append(const AttributedString& other) {
    m_text += other.m_text;
    // Spans hold lengths and not positions, so they can follow the existing ones unchanged;
    // merge() joins the two at the seam when their attributes are equal.
    m_spans.insert(m_spans.end(), other.m_spans.begin(), other.m_spans.end());
    merge();
}

void AttributedString::appendAttachment(TextAttachment attachment, TextAttributes attributes) {
    attributes.attachment = std::move(attachment);
    m_text.push_back(kAttachmentCharacter);
    m_spans.push_back({1, std::move(attributes)});
    merge();
}

fnd::TextRange AttributedString::clamped(fnd::TextRange range) const {
    // With 10 units of text, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. Limiting the
    // location first keeps the subtraction below from wrapping under zero.
    const std::size_t location = std::min(range.location, m_text.size());
    return {location, std::min(range.length, m_text.size() - location)};
}

// With spans of 5 and 3 units and offset 2, the first span shrinks to 2, a tail of 3 with the same
// attributes goes in behind it, and the answer is 1. The end of the text answers the number of
// spans, which callers use as an end index.
std::size_t AttributedString::splitAt(std::size_t offset) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        if (offset == start)
            return i;
        if (offset < start + m_spans[i].length) {
            Span tail{start + m_spans[i].length - offset, m_spans[i].attributes};
            m_spans[i].length = offset - start;
            m_spans.insert(m_spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += m_spans[i].length;
    }
    return m_spans.size();
}

void AttributedString::merge() {
    std::vector<Span> merged;
    for (auto& span : m_spans) {
        if (span.length == 0)
            continue;
        // The comparison is with the last span kept, so dropping an empty span lets the spans on
        // both sides of it join.
        if (!merged.empty() && merged.back().attributes == span.attributes)
            merged.back().length += span.length;
        else
            merged.push_back(std::move(span));
    }
    m_spans = std::move(merged);
}

void AttributedString::replaceCharacters(fnd::TextRange range, std::string_view text) {
    range = clamped(range);
    const std::size_t source = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
    // Copied before the spans are cut and erased, as the source span may disappear. An empty
    // string has no character to copy from and gives default attributes.
    const TextAttributes attributes = attributesAtIndex(source).value_or(TextAttributes{});
    const std::size_t first = splitAt(range.location);
    // The second cut inserts only behind first, so first stays valid; for an empty range both cuts
    // answer the same index and nothing is erased.
    const std::size_t last = splitAt(range.location + range.length);
    m_spans.erase(m_spans.begin() + static_cast<std::ptrdiff_t>(first), m_spans.begin() + static_cast<std::ptrdiff_t>(last));
    const std::u16string units = fnd::toUtf16(text);
    m_text.replace(range.location, range.length, units);
    // Empty replacement text makes a span of length 0 here, which merge() removes.
    m_spans.insert(m_spans.begin() + static_cast<std::ptrdiff_t>(first), Span{units.size(), attributes});
    merge();
}

void AttributedString::changeAttributes(fnd::TextRange range, const std::function<void(TextAttributes&)>& change) {
    range = clamped(range);
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.location + range.length);
    // The change runs once for each span and sees that span's own attributes. It can make
    // neighbours equal, hence the merge() after it.
    for (std::size_t i = first; i < last; ++i)
        change(m_spans[i].attributes);
    merge();
}

void AttributedString::setAttributes(fnd::TextRange range, const TextAttributes& attributes) {
    changeAttributes(range, [&](TextAttributes& current) { current = attributes; });
}

void AttributedString::setFont(const Font& font, std::optional<fnd::TextRange> range) {
    changeAttributes(range.value_or(fnd::TextRange{0, length()}), [&](TextAttributes& a) { a.font = font; });
}

void AttributedString::setColor(const Color& color, std::optional<fnd::TextRange> range) {
    changeAttributes(range.value_or(fnd::TextRange{0, length()}), [&](TextAttributes& a) { a.color = color; });
}

void AttributedString::setUnderlineStyle(int style, std::optional<fnd::TextRange> range) {
    changeAttributes(range.value_or(fnd::TextRange{0, length()}), [&](TextAttributes& a) { a.underlineStyle = style; });
}

void AttributedString::setLink(std::string link, std::optional<fnd::TextRange> range) {
    // The link is copied and not moved, because the change may run for several spans.
    changeAttributes(range.value_or(fnd::TextRange{0, length()}), [&](TextAttributes& a) { a.link = link; });
}

std::optional<TextAttributes> AttributedString::attributesAtIndex(std::size_t index, fnd::TextRange* effectiveRange) const {
    std::size_t start = 0;
    for (const auto& span : m_spans) {
        if (index < start + span.length) {
            // Written only when the index is found; past the end the caller's range keeps its
            // value.
            if (effectiveRange)
                *effectiveRange = {start, span.length};
            return span.attributes;
        }
        start += span.length;
    }
    return std::nullopt;
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> runs;
    std::size_t start = 0;
    for (const auto& span : m_spans) {
        runs.push_back({{start, span.length}, fnd::fromUtf16(std::u16string_view(m_text).substr(start, span.length)), span.attributes});
        start += span.length;
    }
    return runs;
}

AttributedString AttributedString::attributedSubstring(fnd::TextRange range) const {
    range = clamped(range);
    AttributedString part;
    part.m_text = m_text.substr(range.location, range.length);
    std::size_t start = 0;
    for (const auto& span : m_spans) {
        // Each span is intersected with the range: spans of 5 and 3 units and the range {4, 2}
        // give 4 to 5 and 5 to 6, so two spans of 1.
        const std::size_t from = std::max(start, range.location);
        const std::size_t to = std::min(start + span.length, range.location + range.length);
        if (from < to)
            part.m_spans.push_back({to - from, span.attributes});
        start += span.length;
    }
    part.merge();
    return part;
}

} // namespace gfx
