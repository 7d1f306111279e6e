#include "platform/graphics/TextMetrics.h"

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/internal/FontFaces.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gfx {

namespace {

constexpr char32_t kTextMetricsEllipsis = 0x2026;
constexpr double kTextMetricsEpsilon = 1e-9;

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool isSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool isZeroWidthJoiner(char32_t c) { return c == 0x200D; }

// Marks that take no room of their own: variation selectors, joiners, zero-width spaces, tags, the keycap.
bool takesNoRoom(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0xE0000 && c <= 0xE007F) ||
           c == 0x20E3;
}

// A character after which the one before it is drawn as a colour picture: the emoji presentation selector,
// the keycap, a skin tone, a joiner.
bool asksForColour(char32_t c) {
    return c == 0xFE0F || c == 0x20E3 || isSkinTone(c) || isZeroWidthJoiner(c);
}

double width32(std::u32string_view s, const Font& font) {
    double w = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        w += advanceInText(s, i, font);
    return w;
}

std::u32string_view trimTrailingSpaces(std::u32string_view s) {
    while (!s.empty() && isLineBreakSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::u32string_view trimLeadingSpaces(std::u32string_view s) {
    while (!s.empty() && isLineBreakSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

struct Line {
    std::size_t start = 0;  // offset of the line in the whole text
    std::u32string text;
};

// Greedy character wrap of text[begin, end) into lines, each at most width wide (a first character
// always fits).
void wrapByCharacter(const std::u32string& text, std::size_t begin, std::size_t end, const Font& font,
                     double width, std::vector<Line>& out) {
    Line line{begin, {}};
    double w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double a = advanceInText(text, i, font);
        if (!line.text.empty() && w + a > width + kTextMetricsEpsilon) {
            out.push_back(std::move(line));
            line = Line{i, {}};
            w = 0;
        }
        line.text.push_back(text[i]);
        w += a;
    }
    out.push_back(std::move(line));
}

// Full-width closing punctuation, which never starts a line: it goes down with the character before it.
bool closesPhrase(char32_t c) {
    switch (c) {
        case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'：': case U'；':
        case U'）': case U'」': case U'』': case U'】': case U'》': case U'〉':
            return true;
        default:
            return false;
    }
}

// Word wrap of text[begin, end): breaks after spaces and before and after full-width characters (never
// before closing punctuation); a word wider than the line is broken by character. Spaces where a line
// breaks do not count.
void wrapByWord(const std::u32string& text, std::size_t begin, std::size_t end, const Font& font, double width,
                std::vector<Line>& out) {
    Line line{begin, {}};
    double lineWidth = 0;  // spaces at the end included
    std::size_t i = begin;
    while (i < end) {
        // One unit: a full-width character, or a word with the spaces that follow it (a sequence drawn as one
        // glyph stays whole).
        std::size_t wordEnd = i;
        if (isFullWidthCharacter(text[i])) {
            wordEnd = i + 1;
            while (wordEnd < end && (closesPhrase(text[wordEnd]) || continuesCluster(text, wordEnd)))
                ++wordEnd;
        } else {
            while (wordEnd < end && !isLineBreakSpace(text[wordEnd]) &&
                   (!isFullWidthCharacter(text[wordEnd]) || continuesCluster(text, wordEnd)))
                ++wordEnd;
        }
        std::size_t unitEnd = wordEnd;
        while (unitEnd < end && isLineBreakSpace(text[unitEnd]))
            ++unitEnd;
        const std::u32string_view word(text.data() + i, wordEnd - i);
        const std::u32string_view unit(text.data() + i, unitEnd - i);
        const double wordWidth = width32(word, font);
        if (!line.text.empty() && lineWidth + wordWidth > width + kTextMetricsEpsilon) {
            line.text = std::u32string(trimTrailingSpaces(line.text));
            out.push_back(std::move(line));
            line = Line{i, {}};
            lineWidth = 0;
        }
        if (line.text.empty() && wordWidth > width + kTextMetricsEpsilon) {
            std::vector<Line> pieces;
            wrapByCharacter(text, i, wordEnd, font, width, pieces);
            for (std::size_t p = 0; p + 1 < pieces.size(); ++p)
                out.push_back(std::move(pieces[p]));
            line = std::move(pieces.back());
            line.text.append(text, wordEnd, unitEnd - wordEnd);
            lineWidth = width32(line.text, font);
        } else {
            line.text.append(unit);
            lineWidth += width32(unit, font);
        }
        i = unitEnd;
    }
    // Blanks before the end of a paragraph stay: screens pad labels with them to make room beside the text.
    out.push_back(std::move(line));
}

// Fits text into width with an ellipsis at the head, middle or tail, or clips it (whole characters).
std::u32string truncate(std::u32string_view text, const Font& font, double width, LineBreakMode mode) {
    if (width32(text, font) <= width + kTextMetricsEpsilon)
        return std::u32string(text);
    if (mode == LineBreakMode::Clip || mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap) {
        std::u32string out;
        double w = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const double a = advanceInText(text, i, font);
            if (w + a > width + kTextMetricsEpsilon)
                break;
            out.push_back(text[i]);
            w += a;
        }
        return out;
    }
    const double available = width - advanceOf(kTextMetricsEllipsis, font);
    std::size_t front = 0, back = 0;  // characters kept at each end
    double used = 0;
    auto take = [&](std::size_t at) {
        const double a = advanceInText(text, at, font);
        if (used + a > available + kTextMetricsEpsilon)
            return false;
        used += a;
        return true;
    };
    const std::size_t n = text.size();
    if (mode == LineBreakMode::TailTruncation) {
        while (front < n && take(front))
            ++front;
    } else if (mode == LineBreakMode::HeadTruncation) {
        while (back < n && take(n - 1 - back))
            ++back;
    } else {
        bool frontOpen = true, backOpen = true;
        while ((frontOpen || backOpen) && front + back < n) {
            if (frontOpen) {
                frontOpen = take(front);
                front += frontOpen ? 1 : 0;
            }
            if (backOpen && front + back < n) {
                backOpen = take(n - 1 - back);
                back += backOpen ? 1 : 0;
            }
        }
    }
    std::u32string out(trimTrailingSpaces(text.substr(0, front)));
    out.push_back(kTextMetricsEllipsis);
    out.append(trimLeadingSpaces(text.substr(n - back)));
    return out;
}

double ceilPoints(double v) {
    return std::ceil(v - kTextMetricsEpsilon);
}

}  // namespace

bool isFullWidthCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isLineBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

double advanceOf(char32_t c, const Font& font) {
    if (c == U'\n' || c == U'\r' || c < 0x20 || (c >= 0x7F && c < 0xA0) || takesNoRoom(c))
        return 0;
    if (c == U'\t')
        return font.pointSize();
    double em = FontFaces::shared().advanceEm(c, font.isBold());
    if (em < 0)  // no font file could be read (logged): an estimate
        em = isFullWidthCharacter(c) ? 1.0 : 0.5;
    return em * font.pointSize();
}

bool canDraw(char32_t c, const Font& font) {
    if (c == U'\n' || c == U'\r' || c == U'\t' || c < 0x20 || (c >= 0x7F && c < 0xA0) || takesNoRoom(c))
        return true;
    return FontFaces::shared().drawsCharacter(c, font.isBold());
}

bool continuesCluster(std::u32string_view text, std::size_t i) {
    if (i == 0 || i >= text.size())
        return false;
    const char32_t c = text[i], before = text[i - 1];
    if (takesNoRoom(c))
        return true;
    if (isZeroWidthJoiner(before))
        return c != U'\n' && !isLineBreakSpace(c);
    if (isSkinTone(c))
        return before >= 0x2600;  // after a picture character, not after a letter or a blank
    if (isRegionalIndicator(c)) {
        std::size_t letters = 0;  // a flag is a pair of letters: the second of each pair goes with the first
        for (std::size_t j = i; j > 0 && isRegionalIndicator(text[j - 1]); --j)
            ++letters;
        return letters % 2 == 1;
    }
    return false;
}

double advanceInText(std::u32string_view text, std::size_t i, const Font& font) {
    if (continuesCluster(text, i))
        return 0;
    if (i + 1 < text.size() && asksForColour(text[i + 1])) {
        const double em = FontFaces::shared().emojiAdvanceEm(text[i], font.isBold());
        if (em >= 0)
            return em * font.pointSize();
    }
    return advanceOf(text[i], font);
}

double widthOfText(std::string_view utf8, const Font& font) {
    return width32(fnd::toUtf32(utf8), font);
}

TextLayout layoutText(std::string_view utf8, const Font& font, Size constraint, LineBreakMode mode, int maxLines) {
    const std::u32string text = fnd::toUtf32(utf8);
    const double width = constraint.width;
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t nl = text.find(U'\n', begin);
        const std::size_t end = nl == std::u32string::npos ? text.size() : nl;
        if (width <= 0)
            lines.push_back(Line{begin, text.substr(begin, end - begin)});
        else if (mode == LineBreakMode::CharacterWrap)
            wrapByCharacter(text, begin, end, font, width, lines);
        else
            wrapByWord(text, begin, end, font, width, lines);
        if (nl == std::u32string::npos)
            break;
        begin = nl + 1;
    }

    std::size_t limit = maxLines > 0 ? static_cast<std::size_t>(maxLines) : SIZE_MAX;
    if (constraint.height > 0)
        limit = std::min(limit, std::max<std::size_t>(
                                    1, static_cast<std::size_t>(std::floor(
                                           constraint.height / font.lineHeight() + kTextMetricsEpsilon))));
    TextLayout layout;
    if (lines.size() > limit) {
        layout.truncated = true;
        lines.resize(limit);
        Line& last = lines.back();
        std::u32string rest = text.substr(last.start);
        std::replace(rest.begin(), rest.end(), U'\n', U' ');
        last.text = width > 0 ? truncate(rest, font, width, mode) : last.text;
    } else if (width > 0 && lines.size() == 1 && width32(lines[0].text, font) > width + kTextMetricsEpsilon) {
        // A single character wider than the line.
        layout.truncated = true;
        lines[0].text = truncate(lines[0].text, font, width, mode);
    }
    double widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, width32(line.text, font));
        layout.lines.push_back(fnd::fromUtf32(line.text));
    }
    if (width > 0)
        widest = std::min(widest, width);
    layout.size = {ceilPoints(widest), ceilPoints(static_cast<double>(lines.size()) * font.lineHeight())};
    return layout;
}

Size sizeWithFont(std::string_view utf8, const Font& font) {
    return {ceilPoints(widthOfText(utf8, font)), ceilPoints(font.lineHeight())};
}

Size sizeWithFontForWidth(std::string_view utf8, const Font& font, double width, LineBreakMode mode) {
    return layoutText(utf8, font, {width, 0}, mode, 1).size;
}

Size sizeWithFontConstrainedToSize(std::string_view utf8, const Font& font, Size constraint, LineBreakMode mode) {
    return layoutText(utf8, font, constraint, mode).size;
}

int lineCount(std::string_view utf8, const Font& font, double width, LineBreakMode mode) {
    return static_cast<int>(layoutText(utf8, font, {width, 0}, mode).lines.size());
}

}  // namespace gfx
