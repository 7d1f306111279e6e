#pragma once
// Text with attributes over ranges: font, colour, underline, link and attachment (a picture such as an
// emoticon, standing in the text as one object-replacement character U+FFFC). Ranges, indexes and
// lengths are in UTF-16 units, as the screens count characters. Characters without a font or colour of
// their own take the defaults of whoever lays the text out.

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// A picture inside the text: its box is size wide and high, its bottom baselineOffset points below the
// baseline (negative: above it).
struct TextAttachment {
    ImageRef image;
    Size size;
    double baselineOffset = 0;
    bool operator==(const TextAttachment& other) const {
        return image == other.image && size == other.size && baselineOffset == other.baselineOffset;
    }
};

// Fixed metrics of each character of a run, whatever its font: a placeholder that keeps room for a
// picture drawn over it by whoever shows the text (the chat's emoticons).
struct RunDelegateMetrics {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    bool operator==(const RunDelegateMetrics&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    int underlineStyle = 0; // 0: none, 1 and above: a single line
    std::string link;       // empty: not a link
    std::optional<TextAttachment> attachment;
    std::optional<RunDelegateMetrics> runDelegate;
    bool operator==(const TextAttributes&) const = default;
};

// The character that stands for an attachment.
inline constexpr char16_t kAttachmentCharacter = 0xFFFC;

class AttributedString {
  public:
    struct Run {
        fnd::TextRange range;
        std::string text;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string_view text, TextAttributes attributes = {});

    // The characters as UTF-8, attachments as U+FFFC.
    std::string string() const;
    const std::u16string& utf16() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }

    void append(std::string_view text, TextAttributes attributes = {});
    void append(const AttributedString& other);
    // One U+FFFC carrying the attachment (and the other attributes given).
    void appendAttachment(TextAttachment attachment, TextAttributes attributes = {});
    // Replaces the characters of the range (clamped to the string) by text with the attributes of the
    // range's first character (of the character before it when the range is empty).
    void replaceCharacters(fnd::TextRange range, std::string_view text);

    // Attribute changes over a range, clamped to the string; every change replaces the attribute over the
    // whole range.
    void setAttributes(fnd::TextRange range, const TextAttributes& attributes);
    void changeAttributes(fnd::TextRange range, const std::function<void(TextAttributes&)>& change);
    void setFont(const Font& font, std::optional<fnd::TextRange> range = std::nullopt);
    void setColor(const Color& color, std::optional<fnd::TextRange> range = std::nullopt);
    void setUnderlineStyle(int style, std::optional<fnd::TextRange> range = std::nullopt);
    void setLink(std::string link, std::optional<fnd::TextRange> range = std::nullopt);

    // The attributes at a UTF-16 index (none past the end) and the longest range around it that shares them.
    std::optional<TextAttributes> attributesAtIndex(std::size_t index, fnd::TextRange* effectiveRange = nullptr) const;
    // Maximal runs of equal attributes, in order.
    std::vector<Run> runs() const;
    AttributedString attributedSubstring(fnd::TextRange range) const;

    bool operator==(const AttributedString&) const = default;

  private:
    struct Span {
        std::size_t length = 0;
        TextAttributes attributes;
        bool operator==(const Span&) const = default;
    };
    fnd::TextRange clamped(fnd::TextRange range) const;
    // Splits spans so that a span starts at offset; answers the index of that span.
    std::size_t splitAt(std::size_t offset);
    void merge();

    std::u16string m_text;
    std::vector<Span> m_spans; // cover m_text in order; neighbours differ
};

} // namespace gfx
