/*
 * Turns the blocks of an HTML document into positioned text layouts, draws them and finds links
 * and form controls in them. The constructor makes one attributed string per block, lays it out at
 * the text width and stacks it below the one before. Links, buttons and fields all travel as the
 * link attribute of a text run, so hit testing, searching and the drawing of control boxes read
 * the same string. Drawing and lookups work on the stored blocks, which keep the pictures and
 * width given at construction.
 */
#include "platform/ui/WebPageLayout.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

const gfx::Color kLinkColor = gfx::Color::rgba(0, 0, 0.93);
// A target no address can be: links hold addresses, controls this, their kind and their index.
constexpr std::string_view kControlTargetPrefix = "\x1f";

// Both the making and the reading of targets go through this name, which keeps them in step.
// Anything but a button counts as a field, so a further kind would need its own name here.
std::string_view controlName(WebPageLayout::Control kind) {
    return kind == WebPageLayout::Control::Button ? "button:" : "field:";
}
const gfx::Color kAltTextColor = gfx::Color::gray();

double headingSize(int level) {
    switch (level) {
    case 1: return 24;
    case 2: return 20;
    case 3: return 18;
    default: return WebPageLayout::kBodyFontSize;
    }
}

// Preformatted text is decided first, so its italics are dropped while bold is kept. A heading
// changes only the size: a bold italic piece at level 2 gets Helvetica-BoldOblique at 20, and
// levels from 4 on get the body size.
gfx::Font fontFor(const HtmlBlock& block, const HtmlInline& piece) {
    const double size = block.headingLevel > 0 ? headingSize(block.headingLevel) : WebPageLayout::kBodyFontSize;
    if (block.preformatted)
        return gfx::Font::fontWithName(piece.bold ? "Courier-Bold" : "Courier", size);
    if (piece.bold)
        return gfx::Font::fontWithName(piece.italic ? "Helvetica-BoldOblique" : "Helvetica-Bold", size);
    return gfx::Font::fontWithName(piece.italic ? "Helvetica-Oblique" : "Helvetica", size);
}

}  // namespace

gfx::AttributedString WebPageLayout::attributedBlock(const HtmlBlock& block, const std::vector<HtmlLink>& links,
                                                     const std::vector<HtmlImage>& images,
                                                     const std::map<std::string, gfx::ImageRef>& loaded, double width) {
    gfx::AttributedString text;
    if (block.listItem) {
        // The bullet has attributes of its own, so an item that begins with a link does not pass
        // the link on to it.
        gfx::TextAttributes bullet;
        bullet.font = gfx::Font::systemFont(kBodyFontSize);
        text.append("• ", bullet);
    }
    for (const auto& piece : block.inlines) {
        gfx::TextAttributes attributes;
        attributes.font = fontFor(block, piece);
        // A run holds one link, so the order decides: a control inside a link carries its control
        // target, not the address. A link index outside the list leaves the piece as ordinary
        // text.
        if (piece.button) {
            attributes.link = controlTarget(Control::Button, *piece.button);
            attributes.font = gfx::Font::boldSystemFont(kBodyFontSize);
        } else if (piece.field) {
            attributes.link = controlTarget(Control::Field, *piece.field);
        } else if (piece.link && *piece.link < links.size()) {
            attributes.link = links[*piece.link].href;
            attributes.color = kLinkColor;
            attributes.underlineStyle = 1;
        }
        if (piece.image && *piece.image < images.size()) {
            const HtmlImage& image = images[*piece.image];
            const auto found = loaded.find(image.src);
            // A picture not in the map and one mapped to null are treated alike. If the document
            // gives both dimensions, the box is still reserved at that size.
            const gfx::ImageRef picture = found == loaded.end() ? nullptr : found->second;
            if (!picture && (image.width <= 0 || image.height <= 0)) {
                // Nothing to size a box by yet: the alternative text stands in.
                if (!image.alt.empty()) {
                    gfx::TextAttributes alt = attributes;
                    alt.color = attributes.link.empty() ? kAltTextColor : kLinkColor;
                    text.append(image.alt, alt);
                }
                continue;
            }
            gfx::Size size{image.width, image.height};
            // One missing dimension replaces both with the picture's own. With only a width of 300
            // given, a 640 by 480 picture starts at 640 by 480 and, in a text width of 280,
            // becomes 280 by 210. The height is scaled first because it needs the old width.
            if (picture && (size.width <= 0 || size.height <= 0))
                size = picture->size();
            if (size.width > width) {
                size.height = size.height * width / size.width;
                size.width = width;
            }
            text.appendAttachment({picture, size, 0}, attributes);
            continue;
        }
        // A control's text keeps a no-break space each side inside its box, so that the box starts at the margin; a
        // field is never narrower than a few characters, room for a finger and for its keyboard's field.
        std::string shown = piece.text;
        // Counted in UTF-16 units, not bytes: a no-break space is one unit but two bytes in UTF-8,
        // so the string's own size would stop the padding early.
        for (std::size_t length = fnd::utf16Length(shown); piece.field && length < kLeastFieldCharacters; ++length)
            shown += "\u00a0";
        text.append(piece.button || piece.field ? "\u00a0" + shown + "\u00a0" : shown, attributes);
    }
    return text;
}

WebPageLayout::WebPageLayout(const HtmlDocument& document, const std::map<std::string, gfx::ImageRef>& images,
                             double width) {
    // Margins wider than the page would give a negative width; the floor of 1 keeps the text
    // constraint and the picture limit positive.
    const double textWidth = std::max(1.0, width - 2 * kMargin);
    const auto links = document.links();
    const auto pictures = document.images();
    double top = kMargin;
    for (const auto& block : document.blocks()) {
        gfx::TextLayoutOptions options;
        options.constraint = {textWidth, 0};
        options.defaultFont = gfx::Font::systemFont(kBodyFontSize);
        m_blocks.push_back({gfx::AttributedTextLayout(attributedBlock(block, links, pictures, images, textWidth), options),
                            {kMargin, top}});
        top += m_blocks.back().layout.size().height + kBlockSpacing;
    }
    // The spacing after the last block gives way to the bottom margin. Blocks 20 and 30 high make
    // 50 plus one spacing and two margins; no blocks make a height of 0.
    m_contentSize = {width, m_blocks.empty() ? 0 : top - kBlockSpacing + kMargin};
}

// The point is moved into each block's own coordinates. The answer may be a control's target, so
// try it with `controlOfTarget` before using it as an address.
std::optional<std::string> WebPageLayout::linkAtPoint(gfx::Point point) const {
    for (const auto& block : m_blocks)
        if (auto link = block.layout.linkAtPoint({point.x - block.origin.x, point.y - block.origin.y}))
            return link;
    return std::nullopt;
}

// Gives the first run with any width, in page coordinates; a link wrapped over two lines yields
// just its first part.
std::optional<gfx::Rect> WebPageLayout::rectOfLink(std::string_view href) const {
    for (const auto& block : m_blocks)
        for (const auto& line : block.layout.lines())
            for (const auto& run : line.runs)
                if (run.attributes.link == href && run.frame.width() > 0)
                    return run.frame.offset(block.origin.x, block.origin.y);
    return std::nullopt;
}

std::string WebPageLayout::controlTarget(Control kind, std::size_t index) {
    return std::string(kControlTargetPrefix) + std::string(controlName(kind)) + std::to_string(index);
}

// Target `button:3` behind the prefix gives 3 for a button and nothing for a field. The digits are
// copied into a string because `strtoull` needs a terminating null, which a view does not promise.
std::optional<std::size_t> WebPageLayout::controlOfTarget(Control kind, std::string_view target) {
    const std::string prefix = std::string(kControlTargetPrefix) + std::string(controlName(kind));
    if (!target.starts_with(prefix))
        return std::nullopt;
    return static_cast<std::size_t>(std::strtoull(std::string(target.substr(prefix.size())).c_str(), nullptr, 10));
}

void WebPageLayout::draw(gfx::GraphicsContext& ctx, const gfx::Rect& visible) const {
    for (const auto& block : m_blocks) {
        const double bottom = block.origin.y + block.layout.size().height;
        if (bottom < visible.minY() || block.origin.y > visible.maxY())
            continue;
        // A control's box behind its text: a button's grey, a field's white.
        for (const auto& line : block.layout.lines())
            for (const auto& run : line.runs) {
                const bool button = controlOfTarget(Control::Button, run.attributes.link).has_value();
                if ((!button && !controlOfTarget(Control::Field, run.attributes.link)) || run.frame.width() <= 0)
                    continue;
                // Around the label's ink, not its line: a line's frame holds the spacing below the text, which
                // left the label against the box's top.
                const double size = run.font.pointSize();
                // The box reaches from 0.85 of the font size above the baseline to 0.12 below,
                // plus padding. At size 16 with the baseline at 120, that is 106.4 to 121.92
                // before padding.
                const double inkTop = block.origin.y + run.baseline - 0.85 * size;
                const gfx::Rect box(block.origin.x + run.frame.minX(), inkTop - kButtonPadding, run.frame.width(),
                                    0.97 * size + 2 * kButtonPadding);
                ctx.saveGState();
                ctx.beginPath();
                ctx.addRoundedRect(box, gfx::CornerRadii::all(5));
                ctx.setFillColor(button ? gfx::Color::rgba(0.9, 0.9, 0.92) : gfx::Color::whiteColor());
                ctx.fillPath();
                ctx.beginPath();
                ctx.addRoundedRect(box, gfx::CornerRadii::all(5));
                ctx.setStrokeColor(gfx::Color::rgba(0.6, 0.6, 0.65));
                ctx.setLineWidth(1);
                ctx.strokePath();
                ctx.restoreGState();
            }
        // The text comes after the boxes, or their fill would cover it.
        block.layout.draw(ctx, block.origin);
    }
}

}  // namespace ui
