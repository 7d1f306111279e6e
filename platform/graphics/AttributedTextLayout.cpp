/*
 * Turns attributed text into placed lines of runs, all in the constructor; the methods after it
 * only read that result for hit tests, selection rectangles and drawing. The constructor measures
 * the text into one item per code point, breaks the items into spans, limits the number of lines,
 * cuts the last one where needed, and then gives lines, runs and characters their positions. Two
 * kinds of offsets are in play: spans count items, while the ranges handed out count UTF-16 units,
 * and each item's index links the two. Positions are relative to the layout's own top left corner,
 * and draw() adds the origin.
 */
#include "platform/graphics/AttributedTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

namespace {

// Slack for rounding in summed advances, so that text exactly as wide as its line still fits.
constexpr double kEpsilon = 1e-9;
constexpr char32_t kEllipsis = 0x2026;

// One character of the text with what the layout needs of it.
struct Item {
    char32_t c = 0;
    std::size_t index = 0; // UTF-16
    // 2 for a code point above U+FFFF, which is a surrogate pair in UTF-16, and 0 for the
    // truncation mark, which stands for no character of the text.
    std::size_t units = 1;
    std::size_t attributes = 0; // index into the list of distinct attribute records
    double advance = 0;
    bool isTruncationMark = false;
    bool continuesGlyph = false;  // drawn into one glyph with the item before (continuesCluster)
};

// A half-open range of item positions, not of UTF-16 indexes; begin == end is an empty line.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

double widthOf(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    double width = 0;
    for (std::size_t i = begin; i < end; ++i)
        width += items[i].advance;
    return width;
}

void wrapByCharacter(const std::vector<Item>& items, Span paragraph, double width, std::vector<Span>& out) {
    std::size_t start = paragraph.begin;
    double lineWidth = 0;
    for (std::size_t i = paragraph.begin; i < paragraph.end; ++i) {
        // The test i > start gives each line at least one item, even one wider than the line, so
        // no empty line arises. With advances 4, 4, 4 and width 10 the third item would reach 12,
        // which gives the spans 0 to 2 and 2 to 3.
        if (i > start && lineWidth + items[i].advance > width + kEpsilon) {
            out.push_back({start, i});
            start = i;
            lineWidth = 0;
        }
        lineWidth += items[i].advance;
    }
    out.push_back({start, paragraph.end});
}

std::size_t withoutTrailingSpaces(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    while (end > begin && isLineBreakSpace(items[end - 1].c))
        --end;
    return end;
}

// The text-metrics model's word wrap over items: a unit is a full-width character, or a word with the
// spaces after it; spaces where a line breaks neither count nor show.
void wrapByWord(const std::vector<Item>& items, Span paragraph, double width, std::vector<Span>& out) {
    // The line being filled starts at start, and lineWidth is the width from there to i, spaces
    // included. Each round moves i forward, since the item at i is either part of a word or a
    // space that the second scan takes.
    std::size_t start = paragraph.begin;
    double lineWidth = 0;
    std::size_t i = paragraph.begin;
    while (i < paragraph.end) {
        std::size_t wordEnd = i;
        if (isFullWidthCharacter(items[i].c)) {
            wordEnd = i + 1;
            while (wordEnd < paragraph.end && items[wordEnd].continuesGlyph)
                ++wordEnd;
        } else {
            while (wordEnd < paragraph.end && !isLineBreakSpace(items[wordEnd].c) &&
                   (!isFullWidthCharacter(items[wordEnd].c) || items[wordEnd].continuesGlyph))
                ++wordEnd;
        }
        std::size_t unitEnd = wordEnd;
        while (unitEnd < paragraph.end && isLineBreakSpace(items[unitEnd].c))
            ++unitEnd;
        // Only the word is tested against the width, so spaces after it may hang over the edge.
        // With advances of 2 and width 10, "abc de" has 8 used after the first unit; "de" would
        // reach 12 and starts a new line, and the first line ends before its space.
        const double wordWidth = widthOf(items, i, wordEnd);
        if (i > start && lineWidth + wordWidth > width + kEpsilon) {
            out.push_back({start, withoutTrailingSpaces(items, start, i)});
            start = i;
            lineWidth = 0;
        }
        // A word too wide for a line of its own is broken by character. All pieces but the last
        // are finished lines; the last stays open so that the next words can follow it. Seven
        // characters of advance 2 at width 10 give a line of five, and the open line goes on with
        // two characters plus the spaces after the word.
        if (i == start && wordWidth > width + kEpsilon) {
            std::vector<Span> pieces;
            wrapByCharacter(items, {i, wordEnd}, width, pieces);
            out.insert(out.end(), pieces.begin(), pieces.end() - 1);
            start = pieces.back().begin;
            lineWidth = widthOf(items, start, unitEnd);
        } else {
            lineWidth += widthOf(items, i, unitEnd);
        }
        i = unitEnd;
    }
    out.push_back({start, paragraph.end});  // blanks before the paragraph's end stay, as in layoutText
}

} // namespace

AttributedTextLayout::AttributedTextLayout(const AttributedString& text, TextLayoutOptions options) : m_options(options) {
    // The distinct attribute records and the items of the text.
    std::vector<TextAttributes> records;
    std::vector<Item> items;
    for (const auto& run : text.runs()) {
        // One record for each run. Items refer to it by position and not by pointer, since the
        // list can move in memory as it grows.
        records.push_back(run.attributes);
        const Font font = run.attributes.font.value_or(options.defaultFont);
        // Counts UTF-16 units while at counts code points: after a surrogate pair at index 3 the
        // next item has index 5.
        std::size_t index = run.range.location;
        const std::u32string runText = fnd::toUtf32(run.text);
        for (std::size_t at = 0; at < runText.size(); ++at) {
            const char32_t c = runText[at];
            Item item{c, index, c > 0xFFFF ? 2u : 1u, records.size() - 1, 0, false};
            // The attachment's width comes before the run delegate's, and both before the font's.
            // U+FFFC without an attachment is measured like other characters.
            if (c == kAttachmentCharacter && run.attributes.attachment)
                item.advance = run.attributes.attachment->size.width;
            else if (run.attributes.runDelegate)
                item.advance = run.attributes.runDelegate->width;
            else
                item.advance = advanceInText(runText, at, font);
            // Looks only at the text of this run, so a cluster is not followed across a change of
            // attributes.
            item.continuesGlyph = continuesCluster(runText, at);
            items.push_back(item);
            index += item.units;
        }
    }
    const auto fontOf = [&](const Item& item) { return records[item.attributes].font.value_or(options.defaultFont); };

    // Paragraphs, then lines.
    const double width = options.constraint.width > 0 ? options.constraint.width : std::numeric_limits<double>::infinity();
    const bool cuts = options.lineBreakMode == LineBreakMode::Clip || options.lineBreakMode == LineBreakMode::HeadTruncation ||
                      options.lineBreakMode == LineBreakMode::TailTruncation || options.lineBreakMode == LineBreakMode::MiddleTruncation;
    // A cutting mode with one line leaves each paragraph whole, and the cut further down fits it
    // to the width. With more lines these modes wrap by word, and only the last shown line is cut.
    const bool wraps = !(cuts && options.maxLines == 1);
    std::vector<Span> spans;
    std::size_t paragraphStart = 0;
    // Goes one step past the last item so that the end of the text closes a paragraph as a newline
    // does. Empty text thus gives one empty line, and "a\n" gives a line with the letter and an
    // empty one. The newline itself belongs to no span.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && items[i].c != U'\n')
            continue;
        const Span paragraph{paragraphStart, i};
        if (!wraps || paragraph.begin == paragraph.end)
            spans.push_back(paragraph);
        else if (options.lineBreakMode == LineBreakMode::CharacterWrap)
            wrapByCharacter(items, paragraph, width, spans);
        else
            wrapByWord(items, paragraph, width, spans);
        paragraphStart = i + 1;
    }

    // Metrics of a line: the tallest font and attachment.
    struct Metrics {
        double ascent = 0, descent = 0, height = 0;
    };
    const auto metricsOf = [&](const std::vector<Item>& lineItems) {
        Metrics m;
        // An empty line has no item to take a font from, so the default font gives it its height.
        const Font base = lineItems.empty() ? options.defaultFont : fontOf(lineItems.front());
        m.ascent = base.ascender();
        m.descent = -base.descender();
        m.height = base.lineHeight();
        for (const Item& item : lineItems) {
            const TextAttributes& attributes = records[item.attributes];
            if (item.c == kAttachmentCharacter && attributes.attachment) {
                // The offset moves the box down: a picture 20 high with offset 4 needs 16 above
                // the baseline and 4 below. With a negative offset the descent of the fonts stays
                // as it is.
                m.ascent = std::max(m.ascent, attributes.attachment->size.height - attributes.attachment->baselineOffset);
                m.descent = std::max(m.descent, attributes.attachment->baselineOffset);
            } else if (attributes.runDelegate) {
                m.ascent = std::max(m.ascent, attributes.runDelegate->ascent);
                m.descent = std::max(m.descent, attributes.runDelegate->descent);
            } else {
                const Font font = fontOf(item);
                m.ascent = std::max(m.ascent, font.ascender());
                m.descent = std::max(m.descent, -font.descender());
                m.height = std::max(m.height, font.lineHeight());
            }
        }
        // A tall picture can need more than any font's line height. Where the line height is the
        // larger one, the surplus lies under the descent, as the baseline is placed at top plus
        // ascent.
        m.height = std::max(m.height, m.ascent + m.descent);
        return m;
    };
    // Answers a copy, so the last line can be rewritten while items keeps the original characters
    // and indexes.
    const auto itemsOf = [&](Span span) {
        return std::vector<Item>(items.begin() + static_cast<std::ptrdiff_t>(span.begin), items.begin() + static_cast<std::ptrdiff_t>(span.end));
    };

    // How many lines show: maxLines, and as many as fit the height (at least one).
    std::size_t shown = spans.size();
    if (options.maxLines > 0)
        shown = std::min<std::size_t>(shown, static_cast<std::size_t>(options.maxLines));
    if (options.constraint.height > 0) {
        double used = 0;
        std::size_t fit = 0;
        for (std::size_t i = 0; i < shown; ++i) {
            used += metricsOf(itemsOf(spans[i])).height + (i > 0 ? options.lineSpacing : 0);
            if (used > options.constraint.height + kEpsilon && i > 0)
                break;
            fit = i + 1;
        }
        shown = fit;
    }
    const bool leftOver = shown < spans.size();
    std::vector<std::vector<Item>> lineItems;
    for (std::size_t i = 0; i < shown; ++i)
        lineItems.push_back(itemsOf(spans[i]));

    // The last shown line takes the rest of the text and is cut when text is left over or it is too wide.
    if (!lineItems.empty()) {
        // Left-over text is joined to the last shown line, across paragraph ends, so that the cut
        // can fill the line's whole width and head or middle truncation can reach the end of the
        // text.
        std::vector<Item> rest = leftOver ? itemsOf({spans[shown - 1].begin, items.size()}) : lineItems.back();
        for (Item& item : rest)
            if (item.c == U'\n') {
                // A newline inside the joined text becomes a space, measured in its own font; its
                // index stays, so ranges still match the text.
                item.c = U' ';
                item.advance = advanceOf(U' ', fontOf(item));
            }
        const double restWidth = widthOf(rest, 0, rest.size());
        if (leftOver || restWidth > width + kEpsilon) {
            m_truncated = true;
            const LineBreakMode mode = options.lineBreakMode;
            const bool marks = mode == LineBreakMode::TailTruncation || mode == LineBreakMode::HeadTruncation ||
                               mode == LineBreakMode::MiddleTruncation;
            std::vector<Item> cut;
            // Clip and the wrapping modes end at the first item that does not fit, without a mark;
            // narrower items after it are not tried.
            if (!marks) {
                double used = 0;
                for (const Item& item : rest) {
                    if (used + item.advance > width + kEpsilon)
                        break;
                    used += item.advance;
                    cut.push_back(item);
                }
            } else {
                // The mark copies its neighbour's index and attributes and so shows in the same
                // font and colour. Its 0 units keep it out of ranges and character hit tests.
                const auto markFor = [&](const Item& neighbour) {
                    Item mark = neighbour;
                    mark.c = kEllipsis;
                    mark.units = 0;
                    mark.advance = advanceOf(kEllipsis, fontOf(neighbour));
                    mark.isTruncationMark = true;
                    return mark;
                };
                std::vector<Item> head, tail;
                const Item& anchor = mode == LineBreakMode::HeadTruncation ? rest.back() : rest.front();
                // Room for the mark is set aside before any character is taken, measured in the
                // font of the first item, or of the last one for head truncation.
                double used = rest.empty() ? 0 : markFor(anchor).advance;
                std::size_t front = 0, back = rest.size();
                bool takeFront = mode != LineBreakMode::HeadTruncation;
                // Takes items from the front, the back, or both in turn, until one does not fit;
                // front < back keeps an item from being taken twice. With width 10, a mark of 2
                // and items of 3, the sum goes 2, 5, 8 and stops before 11: tail truncation keeps
                // the first two items, middle truncation the first and the last.
                while (front < back) {
                    const Item& next = takeFront ? rest[front] : rest[back - 1];
                    if (used + next.advance > width + kEpsilon)
                        break;
                    used += next.advance;
                    if (takeFront)
                        head.push_back(rest[front++]);
                    else
                        tail.insert(tail.begin(), rest[--back]);
                    if (mode == LineBreakMode::MiddleTruncation)
                        takeFront = !takeFront;
                }
                // Spaces next to the mark do not show.
                while (!head.empty() && isLineBreakSpace(head.back().c))
                    head.pop_back();
                while (!tail.empty() && isLineBreakSpace(tail.front().c))
                    tail.erase(tail.begin());
                cut = head;
                // The mark follows the last item kept at the front after spaces were removed; with
                // nothing kept there it takes the anchor's attributes.
                if (!rest.empty())
                    cut.push_back(markFor(head.empty() ? anchor : head.back()));
                cut.insert(cut.end(), tail.begin(), tail.end());
            }
            lineItems.back() = std::move(cut);
        }
    }

    // Place the lines and their runs.
    double top = 0;
    double widest = 0;
    for (std::size_t l = 0; l < lineItems.size(); ++l) {
        const auto& placedItems = lineItems[l];
        // Measured again from the items that are really shown, as a cut may have removed the
        // tallest one or brought in others.
        const Metrics metrics = metricsOf(placedItems.empty() ? itemsOf({spans[l].begin, spans[l].begin}) : placedItems);
        const double lineWidth = widthOf(placedItems, 0, placedItems.size());
        widest = std::max(widest, lineWidth);
        double x = 0;
        // Alignment needs a real width, so without a constraint each line starts at 0. A line of
        // 60 in a width of 100 starts at 20 when centred and at 40 when set to the right.
        if (options.constraint.width > 0 && options.alignment == TextAlignment::Center)
            x = (options.constraint.width - lineWidth) / 2;
        else if (options.constraint.width > 0 && options.alignment == TextAlignment::Right)
            x = options.constraint.width - lineWidth;
        TextLayoutLine line;
        line.frame = Rect(x, top, lineWidth, metrics.height);
        line.baseline = top + metrics.ascent;
        line.ascent = metrics.ascent;
        line.descent = metrics.descent;
        // An empty line before a newline has that newline's index; one at the very end of the text
        // has no item and takes the text's length.
        std::size_t lineStart = spans[l].begin < items.size() ? items[spans[l].begin].index : text.length();
        std::size_t lineEnd = lineStart;
        for (const Item& item : placedItems) {
            // An item joins the run before it only if it follows directly in the text and has
            // equal attributes. The mark stands alone, so the characters on its two sides never
            // share a run.
            const bool sameRun = !line.runs.empty() && !item.isTruncationMark && !line.runs.back().isTruncationMark &&
                                 line.runs.back().range.location + line.runs.back().range.length == item.index &&
                                 line.runs.back().attributes == records[item.attributes];
            if (!sameRun) {
                TextLayoutRun run;
                run.range = {item.index, 0};
                run.attributes = records[item.attributes];
                run.font = fontOf(item);
                run.color = run.attributes.color.value_or(options.defaultColor);
                run.frame = Rect(x, top, 0, metrics.height);
                run.baseline = line.baseline;
                run.isTruncationMark = item.isTruncationMark;
                // The mark is not part of the link, so linkAtPoint() finds none on it.
                if (item.isTruncationMark)
                    run.attributes.link.clear();
                line.runs.push_back(std::move(run));
            }
            TextLayoutRun& run = line.runs.back();
            run.range.length += item.units;
            run.text += fnd::fromUtf32(std::u32string(1, item.c));
            run.frame.size.width += item.advance;
            // One flat list for all lines, with the line number stored along; marks are in it too,
            // and readers skip them by their 0 units.
            m_placed.push_back({item.index, item.units, x, item.advance, l});
            x += item.advance;
            if (!item.isTruncationMark) {
                // The start stays at the span's first character, so after head or middle
                // truncation the line's range also takes in the characters hidden behind the mark.
                lineStart = std::min(lineStart, item.index);
                lineEnd = std::max(lineEnd, item.index + item.units);
            }
        }
        line.range = {lineStart, lineEnd - lineStart};
        m_lines.push_back(std::move(line));
        top += metrics.height + (l + 1 < lineItems.size() ? options.lineSpacing : 0);
    }
    // Rounded up to whole points, less the slack, so that a rounding error just above 42 stays 42
    // while 42.2 becomes 43.
    m_size = Size{std::ceil(widest - kEpsilon), std::ceil(top - kEpsilon)};
}

// One unbroken range from the first line to the end of the last, including the newlines and
// dropped spaces between them: lines {0, 5} and {6, 4} give {0, 10}.
fnd::TextRange AttributedTextLayout::visibleRange() const {
    if (m_lines.empty())
        return {};
    const std::size_t start = m_lines.front().range.location;
    const auto& last = m_lines.back().range;
    return {start, last.location + last.length - start};
}

const TextLayoutRun* AttributedTextLayout::runAtPoint(Point point) const {
    for (const auto& line : m_lines) {
        // The upper edge belongs to the line and the lower one does not, so touching lines never
        // both match; a point in the spacing between lines hits nothing. The answer points into
        // m_lines and is valid only as long as that list is.
        if (point.y < line.frame.minY() || point.y >= line.frame.maxY())
            continue;
        for (const auto& run : line.runs)
            if (point.x >= run.frame.minX() && point.x < run.frame.maxX())
                return &run;
    }
    return nullptr;
}

std::optional<std::size_t> AttributedTextLayout::characterIndexAtPoint(Point point) const {
    for (std::size_t l = 0; l < m_lines.size(); ++l) {
        if (point.y < m_lines[l].frame.minY() || point.y >= m_lines[l].frame.maxY())
            continue;
        // A character is hit across its whole advance and the line's full height, and its first
        // UTF-16 index is the answer.
        for (const Placed& placed : m_placed)
            if (placed.line == l && placed.units > 0 && point.x >= placed.x && point.x < placed.x + placed.advance)
                return placed.index;
    }
    return std::nullopt;
}

std::optional<std::string> AttributedTextLayout::linkAtPoint(Point point) const {
    const TextLayoutRun* run = runAtPoint(point);
    if (!run || run->attributes.link.empty())
        return std::nullopt;
    return run->attributes.link;
}

std::vector<Rect> AttributedTextLayout::rectsForRange(fnd::TextRange range) const {
    std::vector<Rect> rects;
    for (const auto& line : m_lines) {
        for (const auto& run : line.runs) {
            if (run.isTruncationMark)
                continue;
            double from = -1, to = -1;
            for (const Placed& placed : m_placed) {
                // The placed list covers all lines, so this picks out the characters of the
                // current run. The slack is needed because the run's width and the character
                // positions are summed separately and can differ by rounding.
                if (placed.index < run.range.location || placed.index >= run.range.location + run.range.length ||
                    placed.units == 0 || placed.x < run.frame.minX() - kEpsilon || placed.x >= run.frame.maxX() - kEpsilon)
                    continue;
                // A character counts by its first unit, so a range that starts inside a surrogate
                // pair leaves that character out. In a run from x 0 with three advances of 10, a
                // range over the last two characters gives a rectangle from 10 to 30.
                if (placed.index >= range.location && placed.index < range.location + range.length) {
                    if (from < 0)
                        from = placed.x;
                    to = placed.x + placed.advance;
                }
            }
            if (from >= 0)
                rects.push_back(Rect(from, run.frame.minY(), to - from, run.frame.height()));
        }
    }
    return rects;
}

void AttributedTextLayout::draw(GraphicsContext& ctx, Point origin) const {
    for (const auto& line : m_lines) {
        for (const auto& run : line.runs) {
            const double x = origin.x + run.frame.minX();
            const double baseline = origin.y + run.baseline;
            const auto& attachment = run.attributes.attachment;
            // A mark can carry the attachment copied from its neighbour but is still drawn as
            // text. An attachment without an image draws nothing and keeps its room, and
            // attachments get no underline.
            if (attachment && !run.isTruncationMark) {
                if (attachment->image)
                    ctx.drawImage(attachment->image, Rect(x, baseline + attachment->baselineOffset - attachment->size.height,
                                                          attachment->size.width, attachment->size.height));
                continue;
            }
            ctx.setFillColor(run.color);
            // Subtracting each run's own ascender puts different fonts on one baseline: with the
            // baseline at 16, ascenders of 10 and 16 start at 6 and 0.
            ctx.drawText(run.text, Point{x, baseline - run.font.ascender()}, run.font);
            if (run.attributes.underlineStyle > 0) {
                // Under the baseline, within the descender, as thick as a stroke of the font.
                const double thickness = std::max(1.0, std::round(run.font.pointSize() / 16));
                // At 16 points the line lies 1.28 below the baseline and is 1 thick; at 40 points
                // it lies 3.2 below and is 3 thick.
                ctx.fillRect(Rect(x, baseline + run.font.pointSize() * 0.08, run.frame.width(), thickness));
            }
        }
    }
}

} // namespace gfx
