#include "platform/graphics/TextMetrics.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gfx {

namespace {

constexpr char32_t kTextMetricsEllipsis = 0x2026;
constexpr double kTextMetricsEpsilon = 1e-9;

// Advance in ems of the regular face.
double emAdvance(char32_t c) {
    if (c == U'\n' || c == U'\r' || (c < 0x20 && c != U'\t'))
        return 0;
    if (c == U'\t')
        return 1.0;
    // The phone's system font's blank (Helvetica, and its metric clones Nimbus Sans and Liberation Sans:
    // 278 of 1000 units): screens pad labels with blanks to set their texts apart.
    if (c == U' ' || c == 0xA0)
        return 0.278;
    if (c == kTextMetricsEllipsis || isFullWidthCharacter(c))
        return 1.0;
    if (c >= 0x80)
        return 0.6;
    if (c >= U'0' && c <= U'9')
        return 0.55;
    static const std::u32string_view narrow = U"iljI.,:;'!|`";
    static const std::u32string_view wide = U"mwMW@";
    if (narrow.find(c) != std::u32string_view::npos)
        return 0.25;
    if (wide.find(c) != std::u32string_view::npos)
        return 0.85;
    if (c >= U'A' && c <= U'Z')
        return 0.65;
    if (c >= U'a' && c <= U'z')
        return 0.5;
    return 0.4;
}

double width32(std::u32string_view s, const Font& font) {
    double w = 0;
    for (char32_t c : s)
        w += advanceOf(c, font);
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
        const double a = advanceOf(text[i], font);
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
// before closing punctuation); a word wider than the line is broken by character. Spaces at the end of a
// line do not count.
void wrapByWord(const std::u32string& text, std::size_t begin, std::size_t end, const Font& font, double width,
                std::vector<Line>& out) {
    Line line{begin, {}};
    double lineWidth = 0;  // spaces at the end included
    std::size_t i = begin;
    while (i < end) {
        // One unit: a full-width character, or a word with the spaces that follow it.
        std::size_t wordEnd = i;
        if (isFullWidthCharacter(text[i])) {
            wordEnd = i + 1;
            while (wordEnd < end && closesPhrase(text[wordEnd]))
                ++wordEnd;
        } else {
            while (wordEnd < end && !isLineBreakSpace(text[wordEnd]) && !isFullWidthCharacter(text[wordEnd]))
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
    line.text = std::u32string(trimTrailingSpaces(line.text));
    out.push_back(std::move(line));
}

// Fits text into width with an ellipsis at the head, middle or tail, or clips it (whole characters).
std::u32string truncate(std::u32string_view text, const Font& font, double width, LineBreakMode mode) {
    if (width32(text, font) <= width + kTextMetricsEpsilon)
        return std::u32string(text);
    if (mode == LineBreakMode::Clip || mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap) {
        std::u32string out;
        double w = 0;
        for (char32_t c : text) {
            const double a = advanceOf(c, font);
            if (w + a > width + kTextMetricsEpsilon)
                break;
            out.push_back(c);
            w += a;
        }
        return out;
    }
    const double available = width - advanceOf(kTextMetricsEllipsis, font);
    std::size_t front = 0, back = 0;  // characters kept at each end
    double used = 0;
    auto take = [&](char32_t c) {
        const double a = advanceOf(c, font);
        if (used + a > available + kTextMetricsEpsilon)
            return false;
        used += a;
        return true;
    };
    const std::size_t n = text.size();
    if (mode == LineBreakMode::TailTruncation) {
        while (front < n && take(text[front]))
            ++front;
    } else if (mode == LineBreakMode::HeadTruncation) {
        while (back < n && take(text[n - 1 - back]))
            ++back;
    } else {
        bool frontOpen = true, backOpen = true;
        while ((frontOpen || backOpen) && front + back < n) {
            if (frontOpen) {
                frontOpen = take(text[front]);
                front += frontOpen ? 1 : 0;
            }
            if (backOpen && front + back < n) {
                backOpen = take(text[n - 1 - back]);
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
    return emAdvance(c) * font.pointSize() * (font.isBold() ? 1.1 : 1.0);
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
