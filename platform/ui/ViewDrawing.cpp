// How the built-in views paint themselves. Each draws only its own content: the renderer has drawn
// its background and draws its subviews (labels, image views, text fields) and border afterwards.

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

namespace ui {

namespace {

using namespace drawing;
// Only the activity indicator uses this, to turn a spoke's number into radians: a step of pi / 6
// is 30 degrees, so twelve steps close the circle.
constexpr double kViewDrawingPi = 3.14159265358979323846;

// A tint counts only in the default style: any other style gives black, even when a tint is set.
// The navigation bar, the toolbar and their buttons all take their colour from here, so a button
// matches the bar it sits in.
gfx::Color barTint(const std::optional<gfx::Color>& tint, BarStyle style) {
    if (style != BarStyle::Default)
        return palette::barBlack();
    return tint.value_or(palette::barBlue());
}

// One bullet per code point, not per byte: the text is decoded to UTF-32 only to be counted, so a
// letter stored in two bytes still gives one bullet. Empty text gives an empty string.
std::string bullets(const std::string& text) {
    std::string out;
    for (std::size_t i = 0, n = fnd::toUtf32(text).size(); i < n; ++i)
        out += "\u2022";
    return out;
}

// A caret after the text: the field's text run ends at x.
void caret(gfx::GraphicsContext& ctx, double x, double top, double height) {
    // The caret is 2 points wide and stands 1 point clear of the text. The fill colour stays
    // changed afterwards, so whatever is painted next has to set its own.
    ctx.setFillColor(palette::controlBlue());
    ctx.fillRect({x + 1, top, 2, height});
}

// Selected text lies on a pale blue band, as on the phone.
void selection(gfx::GraphicsContext& ctx, const gfx::Rect& band) {
    // The band has to be painted before the text, which it would otherwise cover. It also leaves
    // its pale blue as the fill colour, so a caller that draws text with the current fill must set
    // the text colour after this call.
    ctx.setFillColor(gfx::Color::rgb255(183, 211, 250));
    ctx.fillRect(band);
}

// A text field's clear button: a grey disc with a white cross.
void clearButton(gfx::GraphicsContext& ctx, const gfx::Rect& r) {
    ctx.setFillColor(gfx::Color::white(0.7));
    ctx.fillEllipse(r);
    // The cross takes the middle 40 percent of the disc: in a disc 20 points wide its strokes run
    // from 6 to 14.
    const gfx::Rect cross = r.inset(r.width() * 0.3, r.height() * 0.3);
    // The line width, round ends and stroke colour set for the cross are undone by the restore
    // below, so that they don't carry over into later strokes.
    ctx.saveGState();
    ctx.setStrokeColor(gfx::Color::whiteColor());
    ctx.setLineWidth(2);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.beginPath();
    // Two separate lines in one path: the second moveTo lifts the pen, so the strokes cross
    // without being joined at their ends.
    ctx.moveTo({cross.minX(), cross.minY()});
    ctx.lineTo({cross.maxX(), cross.maxY()});
    ctx.moveTo({cross.maxX(), cross.minY()});
    ctx.lineTo({cross.minX(), cross.maxY()});
    ctx.strokePath();
    ctx.restoreGState();
}

// The look of a classic panel of buttons (alerts and action sheets): a button face with its title.
void panelButton(gfx::GraphicsContext& ctx, const gfx::Rect& r, const std::string& title, const gfx::Color& fill) {
    // The rim is the face's own colour darkened, so a pressed button, which is passed a darker
    // fill, gets a darker rim with it. The title is white whatever the fill, which is why the
    // sheet buttons, one kind of which is pale, don't come through here.
    buttonFace(ctx, r, fill, darker(fill, 0.5), 6);
    centredText(ctx, title, r, gfx::Font::boldSystemFont(16), gfx::Color::whiteColor());
}

}  // namespace

// Paints the lines that displayedLines() has already broken, in one or two passes: first the
// shadow, if there is one, then the text over it. Both passes share one box, so the shadow keeps
// the text's line positions.
void Label::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const auto lines = displayedLines();
    if (lines.empty())
        return;
    const gfx::Font font = effectiveFont();
    // The block is centred by its full height: three lines of 20 points in a rect 100 high start
    // 20 points down. A block taller than the rect gets a negative offset and so overflows equally
    // above and below.
    const double height = lines.size() * font.lineHeight();
    // Lines sit in the middle of the label, like the phone's labels.
    const gfx::Rect box(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
    // Being disabled comes before being highlighted: a disabled label keeps its own text colour at
    // 45 percent of that colour's alpha. A highlighted label without a highlight colour falls back
    // to the normal one.
    const gfx::Color color = !m_enabled                                   ? m_textColor.withAlpha(m_textColor.alpha() * 0.45)
                             : m_highlighted && highlightedTextColor() ? *highlightedTextColor()
                                                                       : m_textColor;
    // Sets no colour of its own, so the fill colour must be set before each call. Each line is
    // drawn as a single clipped line, because wrapping again here could break it differently from
    // displayedLines().
    auto drawLines = [&](const gfx::Rect& at) {
        double top = at.minY();
        for (const auto& line : lines) {
            ctx.drawText(line, {at.minX(), top, at.width(), font.lineHeight()}, font, gfx::LineBreakMode::Clip,
                         m_alignment, 1);
            top += font.lineHeight();
        }
    };
    // The shadow is the same text drawn a second time at an offset, so its edges are as sharp as
    // the letters. It has to come first to lie underneath.
    if (const auto& shadow = shadowColor()) {
        ctx.setFillColor(*shadow);
        drawLines(box.offset(shadowOffset().width, shadowOffset().height));
    }
    ctx.setFillColor(color);
    drawLines(box);
}

void ImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // A highlighted view without a highlighted image goes on showing its normal one. A running
    // animation that has images overrides both.
    gfx::ImageRef shown = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    if (m_animating && !m_animationImages.empty()) {
        // The frame for the main loop's time: the images share the duration evenly.
        const std::size_t n = m_animationImages.size();
        // Without a positive duration, each image gets a thirtieth of a second, whatever their
        // number: six images make 6 / 30 / 6. With four images over 1.2 seconds, each one lasts
        // 0.3.
        const double each = (m_animationDuration > 0 ? m_animationDuration : n / 30.0) / n;
        // A start time later than the clock counts as zero, because a negative number can't be
        // converted to the unsigned index below.
        const double elapsed = std::max(0.0, fnd::MainLoop::main().clock().now() - m_animationStart);
        // The remainder makes the images loop: with four images of 0.3 seconds each, 1.0 second
        // shows index 3 and 1.3 seconds is back at index 0. The frame depends only on the clock,
        // so a missed redraw skips images and doesn't slow the animation down.
        shown = m_animationImages[static_cast<std::size_t>(elapsed / each) % n];
    }
    if (shown)
        ctx.drawImage(shown, rect, contentMode());
}

void Button::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const bool pressed = isHighlighted();
    // A background image replaces the whole drawn face for all button types, so neither the
    // pressed colour nor the touch glow below is painted over it.
    if (auto background = currentBackgroundImage()) {
        ctx.drawImage(background, rect);
        return;
    }
    switch (m_type) {
    case ButtonType::RoundedRect:
        buttonFace(ctx, rect, pressed ? palette::selectionBlue() : gfx::Color::whiteColor(), gfx::Color::white(0.55),
                   8);
        break;
    case ButtonType::DetailDisclosure:
    case ButtonType::InfoLight:
    case ButtonType::InfoDark:
    case ButtonType::ContactAdd: {
        // The disc fits the shorter side but grows no larger than 27 points: a 44 by 44 button
        // gets 29 - 2 = 27, a 20 by 30 one gets 18. The larger button still has its disc in the
        // middle.
        const double d = std::min({rect.width(), rect.height(), 29.0}) - 2;
        const gfx::Rect circle(rect.midX() - d / 2, rect.midY() - d / 2, d, d);
        ctx.setFillColor(m_type == ButtonType::InfoDark ? gfx::Color::darkGray() : palette::controlBlue());
        ctx.fillEllipse(circle);
        if (m_type == ButtonType::DetailDisclosure) {
            chevron(ctx, circle.center(), d * 0.4, gfx::Color::whiteColor(), 2.5);
        } else if (m_type == ButtonType::ContactAdd) {
            // The plus is two bars 3 points thick and half the disc long. Each starts a quarter of
            // the way in and is shifted by 1.5, half its thickness, so that they cross at the
            // centre.
            ctx.setFillColor(gfx::Color::whiteColor());
            ctx.fillRect({circle.midX() - 1.5, circle.minY() + d * 0.25, 3, d * 0.5});
            ctx.fillRect({circle.minX() + d * 0.25, circle.midY() - 1.5, d * 0.5, 3});
        } else {
            centredText(ctx, "i", circle, gfx::Font::boldSystemFont(d * 0.7), gfx::Color::whiteColor());
        }
        break;
    }
    case ButtonType::Custom:
        // A custom button has no face of its own; all it may add is this half-clear white glow
        // over the middle half of its width and height while it is pressed.
        if (pressed && m_showsTouchWhenHighlighted) {
            ctx.setFillColor(gfx::Color::white(1, 0.5));
            ctx.fillEllipse(rect.inset(rect.width() / 4, rect.height() / 4));
        }
        break;
    }
}

// Painted from back to front: the background image or border, the selection band, the text, the
// caret and last the clear button, which then lies over any text that reaches it. The order
// matters, since the band would hide text drawn before it.
void TextField::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // A background image takes the place of the border style, so the two are not combined.
    if (m_background) {
        ctx.drawImage(m_background, rect);
    } else {
        switch (m_borderStyle) {
        case TextBorderStyle::RoundedRect:
            buttonFace(ctx, rect, gfx::Color::whiteColor(), gfx::Color::white(0.6), 7);
            break;
        case TextBorderStyle::Bezel:
            ctx.setFillColor(gfx::Color::whiteColor());
            ctx.fillRect(rect);
            ctx.setStrokeColor(gfx::Color::white(0.45));
            // A stroke is centred on its path, so moving the path in by half a point keeps a
            // one-point line wholly inside the rect.
            ctx.strokeRect(rect.inset(0.5, 0.5));
            break;
        case TextBorderStyle::Line:
            ctx.setStrokeColor(gfx::Color::black());
            ctx.strokeRect(rect.inset(0.5, 0.5));
            break;
        case TextBorderStyle::None:
            break;
        }
    }
    const gfx::Rect textBox = textRectForBounds(rect);
    const bool empty = m_text.empty();
    // Only real text is turned into bullets; the placeholder of a secure field stays readable. The
    // width below is measured on the bullets, not on the hidden text, so the caret follows what is
    // seen.
    const std::string shown = empty ? m_placeholder : m_secure ? bullets(m_text) : m_text;
    // An empty field counts as zero wide even though its placeholder is drawn, which puts the
    // caret where typing will begin. Text wider than the box is counted as the box's width, so the
    // caret stops at the end of the box.
    const double width = empty ? 0 : std::min(textBox.width(), gfx::widthOfText(shown, m_font));
    // Works out where the text begins, for the band and the caret, and has to agree with the
    // alignment given to lineText below. In a box from 10 to 110 with text 40 wide, it begins at
    // 70 when right aligned, 40 when centred and 10 otherwise.
    const double start = m_alignment == TextAlignment::Right    ? textBox.maxX() - width
                         : m_alignment == TextAlignment::Center ? textBox.midX() - width / 2
                                                                : textBox.minX();
    const double lineTop = rect.midY() - m_font.lineHeight() / 2;
    if (m_editing && m_selected)
        selection(ctx, {start, lineTop, width, m_font.lineHeight()});
    lineText(ctx, shown, textBox, m_font, empty ? palette::placeholder() : m_textColor, m_alignment);
    // The band and the caret exclude each other: selected text shows the band alone. Outside
    // editing neither is drawn.
    if (m_editing && !m_selected)
        caret(ctx, start + width, lineTop, m_font.lineHeight());
    if (isClearButtonVisible())
        clearButton(ctx, clearButtonRectForBounds(rect));
}

// The text is laid out once here to find its line breaks and then drawn whole. Both steps use the
// same font, width and wrapping, so that the bands and the caret fall on the lines as they are
// drawn; changing one step without the other would pull them apart.
void TextView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // An 8-point margin on each side: a view 320 wide leaves 304 for the text, and one narrower
    // than 16 leaves zero instead of a negative width. The width comes from the bounds and not
    // from the rect being painted, so a partial redraw can't wrap the text differently.
    const gfx::Rect box(8, 8, std::max(0.0, bounds().width() - 16), std::max(contentSize().height, rect.maxY()));
    const bool editing = isFirstResponder();
    const auto layout = gfx::layoutText(m_text, m_font, {box.width(), 0}, gfx::LineBreakMode::WordWrap);
    // One band for each wrapped line, as wide as that line's own text, so the bands follow the
    // ragged right edge.
    if (editing && m_selected)
        for (std::size_t i = 0; i < layout.lines.size(); ++i)
            selection(ctx, {box.minX(), box.minY() + static_cast<double>(i) * m_font.lineHeight(),
                            gfx::widthOfText(layout.lines[i], m_font), m_font.lineHeight()});
    // This has to come after the bands, which leave their own blue as the fill colour.
    ctx.setFillColor(m_textColor);
    ctx.drawText(m_text, box, m_font, gfx::LineBreakMode::WordWrap, m_alignment);
    if (editing && !m_selected) {
        // Empty text still counts as one line, so its caret stands at the top of the box. With
        // three lines the caret is two line heights down, after the last line's text.
        const double lines = std::max<std::size_t>(1, layout.lines.size());
        const double last = layout.lines.empty() ? 0 : gfx::widthOfText(layout.lines.back(), m_font);
        caret(ctx, box.minX() + last, box.minY() + (lines - 1) * m_font.lineHeight(), m_font.lineHeight());
    }
}

// The pill is as wide as the rect but at most 27 points high. The knob is a circle of the pill's
// height at one end, and the word is centred in the space left over. At 80 by 27, the on state has
// its word from 0 to 53 and the knob from 53 to 80; the off state has the knob from 0 to 27 and
// the word after it.
void Switch::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const double h = std::min(rect.height(), 27.0);
    const gfx::Rect pill(rect.minX(), rect.midY() - h / 2, rect.width(), h);
    const gfx::Color on = m_onTintColor.value_or(palette::controlBlue());
    buttonFace(ctx, pill, m_on ? on : gfx::Color::whiteColor(), gfx::Color::white(0.6), h / 2);
    centredText(ctx, m_on ? "ON" : "OFF",
                m_on ? gfx::Rect(pill.minX(), pill.minY(), pill.width() - h, h)
                     : gfx::Rect(pill.minX() + h, pill.minY(), pill.width() - h, h),
                gfx::Font::boldSystemFont(14), m_on ? gfx::Color::whiteColor() : gfx::Color::gray());
    const gfx::Rect knob(m_on ? pill.maxX() - h : pill.minX(), pill.minY(), h, h);
    // The shadow belongs to the knob's fill alone. The restore comes before the outline is
    // stroked, or the outline would cast a second shadow.
    ctx.saveGState();
    ctx.setShadow({0, 1}, 2, gfx::Color::black().withAlpha(0.35));
    ctx.setFillColor(gfx::Color::white(0.97));
    ctx.fillEllipse(knob.inset(0.5, 0.5));
    ctx.restoreGState();
    ctx.setStrokeColor(gfx::Color::white(0.6));
    ctx.strokeEllipse(knob.inset(0.5, 0.5));
}

// The track is drawn in two parts that meet at the middle of the knob, the done part on the left.
// The knob goes on last and covers the seam.
void Slider::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const gfx::Rect knob = thumbRectForBounds(rect);
    const double x = knob.midX();
    const unsigned now = state();
    // Each track picture keeps its own height, centred; the plain track is 9 points high.
    const auto trackPart = [&](const gfx::ImageRef& picture, double from, double to, bool done) {
        // With the knob's middle at either end of the rect, one part has no width and is skipped.
        if (to <= from)
            return;
        if (picture) {
            const double h = picture->size().height;
            ctx.drawImage(picture, {from, rect.midY() - h / 2, to - from, h});
            return;
        }
        // Each plain part draws the face of the whole track and then shows only its own stretch
        // through a clip. That way the outer ends stay rounded while the join under the knob is
        // cut straight; a face drawn just from one end to the knob would be rounded there too.
        const gfx::Rect track(rect.minX() + 2, rect.midY() - 4.5, rect.width() - 4, 9);
        ctx.saveGState();
        ctx.clipToRect({from, rect.minY(), to - from, rect.height()});
        if (done)
            buttonFace(ctx, track, palette::controlBlue(), darker(palette::controlBlue(), 0.4), 4.5);
        else
            buttonFace(ctx, track, gfx::Color::whiteColor(), palette::track(), 4.5);
        ctx.restoreGState();
    };
    trackPart(minimumTrackImageForState(now), rect.minX(), x, true);
    trackPart(maximumTrackImageForState(now), x, rect.maxX(), false);
    // A thumb image replaces the drawn knob together with its shadow, and is stretched to the same
    // rect.
    if (auto thumb = thumbImageForState(now)) {
        ctx.drawImage(thumb, knob);
        return;
    }
    ctx.saveGState();
    ctx.setShadow({0, 1}, 2, gfx::Color::black().withAlpha(0.35));
    ctx.setFillColor(gfx::Color::white(0.97));
    ctx.fillEllipse(knob);
    ctx.restoreGState();
}

// Draws the full track first and the done part over it. Each of the two uses its own picture if it
// has one, so a picture for the track can go with a plain fill, and the other way round.
void ProgressView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const double h = std::min(rect.height(), 9.0);
    const gfx::Rect track(rect.minX(), rect.midY() - h / 2, rect.width(), h);
    // Progress outside 0 to 1 is held to that range here, so 1.4 fills the track and goes no
    // further. At 0.25 a track 200 wide is filled for 50 points.
    const double k = std::clamp(m_progress, 0.0, 1.0);
    const gfx::Rect done(track.minX(), track.minY(), track.width() * k, h);
    if (m_trackImage)
        ctx.drawImage(m_trackImage, track);
    else
        buttonFace(ctx, track, m_trackTint.value_or(gfx::Color::whiteColor()), palette::track(), h / 2);
    // At zero progress only the track is left, and no picture is drawn into an empty rect.
    if (done.width() <= 0)
        return;
    if (m_progressImage) {
        ctx.drawImage(m_progressImage, done);
        return;
    }
    const gfx::Color tint = m_progressTint.value_or(palette::controlBlue());
    ctx.setFillColor(tint);
    ctx.beginPath();
    // The corner radius is also limited by half of the done width, since two corners can't take
    // more room than there is. When 4 points of a 9-point-high track are done, the radius is 2,
    // not 4.5.
    ctx.addRoundedRect(done, gfx::CornerRadii::all(std::min(h / 2, done.width() / 2)));
    ctx.fillPath();
}

void PageControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    if (m_pages <= 0 || (m_hidesForSinglePage && m_pages == 1))
        return;
    const double spacing = 16, dot = 7;
    // Each page has a slot 16 points wide with its 7-point dot in the middle, and the row of slots
    // is centred. Five pages take 80 points, so the first slot begins 40 points left of the middle
    // and its dot 35.5.
    const double start = rect.midX() - spacing * m_pages / 2;
    for (int i = 0; i < m_pages; ++i) {
        // The bright dot is the displayed page; if that number matches no page, all the dots stay
        // dim.
        ctx.setFillColor(i == m_displayed ? gfx::Color::whiteColor() : gfx::Color::white(1, 0.35));
        ctx.fillEllipse({start + spacing * i + (spacing - dot) / 2, rect.midY() - dot / 2, dot, dot});
    }
}

// Works in three layers: the fills and dividers inside a rounded clip, then the outline without
// the clip, then each segment's image or title on top.
void SegmentedControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const std::size_t n = numberOfSegments();
    // Leaving early here also keeps the segment width below from being divided by zero.
    if (n == 0)
        return;
    const gfx::Color tint = m_tintColor.value_or(m_style == SegmentedControlStyle::Bar ? palette::barBlue()
                                                                                       : palette::controlBlue());
    const bool bar = m_style == SegmentedControlStyle::Bar;
    const double radius = bar ? 5 : 8;
    const gfx::Rect face = rect.inset(0.5, 0.5);
    const double w = face.width() / n;
    // The clip gives the first and last segments their rounded outer corners although they are
    // filled as plain rects. It has to be lifted before the outline is stroked, since it would cut
    // away the outer half of that line.
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect(face, gfx::CornerRadii::all(radius));
    ctx.clip();
    ctx.setFillColor(bar ? tint : gfx::Color::whiteColor());
    ctx.fillRect(face);
    // A negative selection, or one past the last segment, paints no segment as chosen. The sign is
    // tested before the cast, which would turn -1 into a huge index.
    if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < n) {
        ctx.setFillColor(bar ? darker(tint, 0.3) : tint);
        ctx.fillRect({face.minX() + w * m_selected, face.minY(), w, face.height()});
    }
    // Dividers lie only between segments, so three segments get two. Each is 1 point wide and
    // shifted back by half a point to sit centred on the boundary.
    ctx.setFillColor(bar ? darker(tint, 0.4) : gfx::Color::white(0.6));
    for (std::size_t i = 1; i < n; ++i)
        ctx.fillRect({face.minX() + w * i - 0.5, face.minY(), 1, face.height()});
    ctx.restoreGState();
    ctx.beginPath();
    ctx.addRoundedRect(face, gfx::CornerRadii::all(radius));
    ctx.setStrokeColor(bar ? darker(tint, 0.4) : gfx::Color::white(0.6));
    ctx.strokePath();
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Rect cell(face.minX() + w * i, face.minY(), w, face.height());
        const bool selected = static_cast<int>(i) == m_selected;
        // A segment with an image shows it in place of its title, at the middle of its cell.
        if (auto image = imageForSegmentAtIndex(i)) {
            ctx.drawImage(image, cell, gfx::ContentMode::Center);
            continue;
        }
        // In the bar style all titles are white, because the whole face is tinted; otherwise only
        // the chosen one is, since the rest lie on white.
        centredText(ctx, titleForSegmentAtIndex(i), cell.inset(4, 0), gfx::Font::boldSystemFont(bar ? 12 : 13),
                    selected || bar ? gfx::Color::whiteColor() : gfx::Color::darkGray());
    }
}

void TableView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // Only plain tables with separators paint anything here. The lines between real rows come from
    // the cells themselves.
    if (m_style != TableViewStyle::Plain || m_separatorStyle == TableViewCellSeparatorStyle::None)
        return;
    // A plain table shows its separators below the last row too, down to its bottom.
    const double row = m_rowHeight > 0 ? m_rowHeight : 44;
    // Starts at the end of the content and steps down one row at a time. With 132 points of
    // content, rows of 44 and a rect ending at 300, the lines end at 176, 220 and 264; the next
    // would end at 308 and is left out.
    double y = contentSize().height;
    ctx.setFillColor(m_separatorColor.value_or(palette::separator()));
    while (y + row <= rect.maxY()) {
        y += row;
        // Rows above the rect being painted are stepped over but still counted, so the lines keep
        // their places however far the table is scrolled.
        if (y >= rect.minY())
            ctx.fillRect({rect.minX(), y - 1, rect.width(), 1});
    }
}

// Paints the selection first and the separator over it, so the line stays visible on a selected
// cell.
void TableViewCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // A cell with its own selected background view paints no gradient, which leaves that view to
    // show the selection.
    if ((m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None &&
        !m_selectedBackgroundView) {
        const gfx::Color base = m_selectionStyle == TableViewCellSelectionStyle::Blue ? palette::selectionBlue()
                                                                                      : gfx::Color::white(0.75);
        ctx.saveGState();
        // The gradient is defined only by its top and bottom, so the clip is what holds it to the
        // cell's sides.
        ctx.clipToRect(rect);
        ctx.drawLinearGradient({{lighter(base, 0.15), darker(base, 0.1)}, {}}, {0, rect.minY()}, {0, rect.maxY()});
        ctx.restoreGState();
    }
    // The separator's style and colour belong to the table, which is looked up on each draw. A
    // cell whose direct superview isn't a table gets no line, and neither does one in a table that
    // isn't plain.
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    if (!table || table->style() != TableViewStyle::Plain ||
        table->separatorStyle() == TableViewCellSeparatorStyle::None)
        return;
    ctx.setFillColor(table->separatorColor().value_or(palette::separator()));
    ctx.fillRect({rect.minX(), rect.maxY() - 1, rect.width(), 1});
}

// The mark holds no state of its own: what to draw and in which colour is read from the cell that
// is its direct superview. Accessory types other than the two below draw nothing.
void TableViewCellAccessoryMark::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(superview());
    if (!cell)
        return;
    // White is used only on the blue selection; on a grey one the mark keeps its normal colour.
    const bool onColour = (cell->isSelected() || cell->isHighlighted()) &&
                          cell->selectionStyle() == TableViewCellSelectionStyle::Blue;
    const gfx::Rect b = bounds();
    // Places the tick only: its box begins 8 points further left and is 15 wide, so it runs from
    // 28 to 13 points before the right edge.
    const double x = b.maxX() - 20;
    // The arrow keeps within the accessory's column, 10 points in from the edge, clear of the content beside it.
    if (cell->accessoryType() == TableViewCellAccessoryType::DisclosureIndicator)
        chevron(ctx, {b.maxX() - 15, b.midY()}, 13, onColour ? gfx::Color::whiteColor() : gfx::Color::white(0.5));
    else if (cell->accessoryType() == TableViewCellAccessoryType::Checkmark)
        checkmark(ctx, {x - 8, b.midY() - 7, 15, 14}, onColour ? gfx::Color::whiteColor() : gfx::Color::rgb255(50, 79, 133));
}

// Draws the bar and, unless the top item brings its own title view, the title. The title's place
// depends on the current frames of the item views, so those have to be laid out before this draws.
void NavigationBar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const gfx::Color tint = barTint(m_tintColor, m_barStyle);
    if (auto image = backgroundImage(BarMetrics::Default))
        ctx.drawImage(image, rect);
    else
        barBackground(ctx, rect, tint);
    auto top = topItem();
    if (!top || top->titleView())
        return;
    // The title is centred on the bar when the item views leave room, else between them.
    double left = rect.minX() + 5, right = rect.maxX() - 5;
    // A left view takes the place of the back button when both are there. Either one moves the
    // title's limit to 5 points past its right edge.
    if (const Ref<View>& leftView = m_leftView ? m_leftView : m_backButton)
        left = leftView->frame().maxX() + 5;
    if (m_rightView)
        right = m_rightView->frame().minX() - 5;
    const gfx::Font titleFont = NavigationBar::titleFont();
    // Half the width of the widest box that is centred on the bar and clear of both sides. On a
    // bar 320 wide with limits at 65 and 315, half is 95, so a title of 150 is centred in 65 to
    // 255. A title of 220 doesn't fit in 190 and is centred between the limits instead, around
    // 190. If a side view reaches past the middle, half is negative and the second case applies.
    const double half = std::min(rect.midX() - left, right - rect.midX());
    const gfx::Rect titleBox = half * 2 >= gfx::widthOfText(top->title(), titleFont)
                                   ? gfx::Rect(rect.midX() - half, rect.minY(), half * 2, rect.height())
                                   : gfx::Rect(left, rect.minY(), right - left, rect.height());
    ctx.saveGState();
    ctx.setShadow({0, -1}, 0, gfx::Color::black().withAlpha(0.5));
    centredText(ctx, top->title(), titleBox, titleFont, gfx::Color::whiteColor());
    ctx.restoreGState();
}

namespace {

// The picture a system item shows in place of words, in white strokes and fills around the rect's middle; false
// for the items that show words or nothing (spaces, done, edit...).
bool drawSystemItemIcon(gfx::GraphicsContext& ctx, BarButtonSystemItem item, const gfx::Rect& rect, const gfx::Color& ink) {
    // Only the middle of the rect is used: the strokes below are fixed distances in points from
    // it, so a larger button doesn't get a larger picture.
    const gfx::Point c{rect.midX(), rect.midY()};
    // The matching restore stands after the switch and is reached by all cases, so a case may
    // change the line width or ends, and must not return early.
    ctx.saveGState();
    ctx.setStrokeColor(ink);
    ctx.setFillColor(ink);
    ctx.setLineWidth(2);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineJoin(gfx::LineJoin::Round);
    // Strokes one open path through the points in order. Drawing the corners in a single path lets
    // the round line joins apply to them, which separate strokes would not do.
    const auto line = [&](std::initializer_list<gfx::Point> points) {
        ctx.beginPath();
        bool first = true;
        for (const gfx::Point p : points) {
            if (first)
                ctx.moveTo(p);
            else
                ctx.lineTo(p);
            first = false;
        }
        ctx.strokePath();
    };
    // Closed and filled, without a stroke, so its corners stay sharp while the lines have round
    // ends.
    const auto triangle = [&](gfx::Point a, gfx::Point b, gfx::Point d) {
        ctx.beginPath();
        ctx.moveTo(a);
        ctx.lineTo(b);
        ctx.lineTo(d);
        ctx.closePath();
        ctx.fillPath();
    };
    bool drawn = true;
    switch (item) {
    case BarButtonSystemItem::Action:
        // A tray with an arrow leaving it.
        line({{c.x - 3, c.y - 4}, {c.x - 9, c.y - 4}, {c.x - 9, c.y + 9}, {c.x + 9, c.y + 9}, {c.x + 9, c.y + 2}});
        line({{c.x - 3, c.y + 4}, {c.x + 7, c.y - 6}});
        triangle({c.x + 10, c.y - 9}, {c.x + 1, c.y - 8}, {c.x + 9, c.y});
        break;
    case BarButtonSystemItem::Add:
        line({{c.x - 8, c.y}, {c.x + 8, c.y}});
        line({{c.x, c.y - 8}, {c.x, c.y + 8}});
        break;
    case BarButtonSystemItem::Stop:
        line({{c.x - 7, c.y - 7}, {c.x + 7, c.y + 7}});
        line({{c.x + 7, c.y - 7}, {c.x - 7, c.y + 7}});
        break;
    case BarButtonSystemItem::Play:
        triangle({c.x - 6, c.y - 8}, {c.x + 8, c.y}, {c.x - 6, c.y + 8});
        break;
    case BarButtonSystemItem::Pause:
        ctx.fillRect({c.x - 7, c.y - 8, 5, 16});
        ctx.fillRect({c.x + 2, c.y - 8, 5, 16});
        break;
    case BarButtonSystemItem::Rewind:
        // The two triangles stand side by side and meet at the middle: the tip of the right one
        // touches the base of the left one. Fast forward is the same picture with the sides
        // exchanged.
        triangle({c.x, c.y - 7}, {c.x - 9, c.y}, {c.x, c.y + 7});
        triangle({c.x + 9, c.y - 7}, {c.x, c.y}, {c.x + 9, c.y + 7});
        break;
    case BarButtonSystemItem::FastForward:
        triangle({c.x, c.y - 7}, {c.x + 9, c.y}, {c.x, c.y + 7});
        triangle({c.x - 9, c.y - 7}, {c.x, c.y}, {c.x - 9, c.y + 7});
        break;
    case BarButtonSystemItem::Camera:
        ctx.strokeRect({c.x - 10, c.y - 6, 20, 14});
        ctx.strokeEllipse({c.x - 4, c.y - 3, 8, 8});
        ctx.fillRect({c.x - 4, c.y - 9, 8, 3});
        break;
    case BarButtonSystemItem::Trash:
        line({{c.x - 9, c.y - 6}, {c.x + 9, c.y - 6}});
        line({{c.x - 6, c.y - 6}, {c.x - 5, c.y + 9}, {c.x + 5, c.y + 9}, {c.x + 6, c.y - 6}});
        line({{c.x - 3, c.y - 6}, {c.x - 3, c.y - 9}, {c.x + 3, c.y - 9}, {c.x + 3, c.y - 6}});
        break;
    case BarButtonSystemItem::Search:
        ctx.strokeEllipse({c.x - 8, c.y - 8, 12, 12});
        line({{c.x + 2, c.y + 2}, {c.x + 8, c.y + 8}});
        break;
    case BarButtonSystemItem::Compose:
        line({{c.x + 1, c.y - 8}, {c.x - 9, c.y - 8}, {c.x - 9, c.y + 9}, {c.x + 8, c.y + 9}, {c.x + 8, c.y - 1}});
        line({{c.x - 3, c.y + 3}, {c.x + 8, c.y - 8}});
        break;
    case BarButtonSystemItem::Reply:
    case BarButtonSystemItem::Undo:
        triangle({c.x - 10, c.y - 2}, {c.x - 2, c.y - 9}, {c.x - 2, c.y + 5});
        line({{c.x - 3, c.y - 2}, {c.x + 4, c.y - 2}, {c.x + 9, c.y + 3}, {c.x + 9, c.y + 8}});
        break;
    case BarButtonSystemItem::Redo:
        // The undo picture mirrored: the same points with the sign of each x offset reversed. A
        // change to one needs the same change in the other.
        triangle({c.x + 10, c.y - 2}, {c.x + 2, c.y - 9}, {c.x + 2, c.y + 5});
        line({{c.x + 3, c.y - 2}, {c.x - 4, c.y - 2}, {c.x - 9, c.y + 3}, {c.x - 9, c.y + 8}});
        break;
    case BarButtonSystemItem::Organize:
    case BarButtonSystemItem::Bookmarks:
        ctx.strokeRect({c.x - 8, c.y - 6, 16, 14});
        line({{c.x - 5, c.y - 9}, {c.x + 5, c.y - 9}});
        break;
    case BarButtonSystemItem::Refresh:
        // A thicker line with flat ends, because round ends would reach past the two ends of the
        // arc, next to the arrowhead.
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Butt);
        ctx.beginPath();
        ctx.addArc(c, 8, -1.2, 4.2, true);
        ctx.strokePath();
        triangle({c.x + 3, c.y - 12}, {c.x + 9, c.y - 7}, {c.x + 2, c.y - 4});
        break;
    default:
        // Nothing has been painted at this point, so the caller can show the item's words instead.
        drawn = false;
    }
    ctx.restoreGState();
    return drawn;
}

}  // namespace

// Works in two steps: the face with its title, from a picture or in the bar's colour, and then the
// item's image or system picture over it. It paints to its bounds and ignores the rect passed in,
// so a partial redraw gives the same layout.
void NavigationBarButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (auto picture = currentBackgroundImage()) {
        ctx.drawImage(picture, bounds());
        const gfx::Rect r = bounds();
        // A back button's text is moved to the right, with 8 points free on the left and 2 on the
        // right, while other buttons keep 5 on each side. With a width of 60 the back text runs
        // from 8 to 58.
        const gfx::Rect textBox = m_back ? gfx::Rect(r.minX() + 8, r.minY(), r.width() - 10, r.height()) : r.inset(5, 0);
        centredText(ctx, m_title, textBox, gfx::Font::boldSystemFont(12),
                    isEnabled() ? gfx::Color::whiteColor() : gfx::Color::white(1, 0.5));
    } else {
        // The colour is looked up from the bar on each draw, so the button follows a change of
        // tint or style. Outside a navigation bar it falls back to the standard blue.
        auto bar = std::dynamic_pointer_cast<NavigationBar>(superview());
        const gfx::Color tint = bar ? barTint(bar->tintColor(), bar->barStyle()) : palette::barBlue();
        barButton(ctx, bounds(), isHighlighted() ? darker(tint, 0.3) : tint, m_title, m_back, m_done, isEnabled());
    }
    // An item made with a picture shows it in the middle; a system item its own picture (the refresh item its
    // arrow, which an alert may point a person at).
    if (auto item = m_item.lock(); item && item->image()) {
        // The item is held weakly, and the lock in the condition keeps it alive through both
        // branches. An item that is gone simply leaves the face as drawn. Its own image comes
        // before a system picture.
        ctx.drawImage(item->image(), bounds(), gfx::ContentMode::Center);
    } else if (item && item->systemItem()) {
        // Disabling is shown by fading the whole picture to 40 percent. The result of the icon
        // call is dropped, since an item that has no picture already shows its title on the face.
        ctx.saveGState();
        if (!isEnabled())
            ctx.setAlpha(0.4);
        (void)drawSystemItemIcon(ctx, *item->systemItem(), bounds(), gfx::Color::whiteColor());
        ctx.restoreGState();
    }
}

// A background image hides the tint and the style, which only matter for the drawn bar.
void Toolbar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    if (m_backgroundImage)
        ctx.drawImage(m_backgroundImage, rect);
    else
        barBackground(ctx, rect, barTint(m_tintColor, m_barStyle));
}

// Picks the first look that applies: the item's image, a system picture, bare words for a plain
// item, and last a framed button. Without an item nothing is drawn.
void ToolbarButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    auto target = item();
    if (!target)
        return;
    auto bar = std::dynamic_pointer_cast<Toolbar>(superview());
    const gfx::Color tint = bar ? barTint(bar->tintColor(), bar->barStyle()) : palette::barBlue();
    // The fade for a disabled item is set before the look is chosen, so it covers all of them;
    // that is why barButton is not told about it below.
    ctx.saveGState();
    if (!target->isEnabled())
        ctx.setAlpha(0.4);
    const gfx::Color ink = isHighlighted() ? gfx::Color::white(0.7) : gfx::Color::whiteColor();
    // The system picture is drawn inside its own condition: when drawSystemItemIcon paints, the
    // branch has nothing left to do, and when it returns false nothing was painted and the item
    // goes on to its title.
    if (target->image()) {
        ctx.drawImage(target->image(), bounds(), gfx::ContentMode::Center);
    } else if (target->systemItem() && drawSystemItemIcon(ctx, *target->systemItem(), bounds(), ink)) {
        // A system item's picture, as the bar shows it: no frame around it.
    } else if (target->style() == BarButtonItemStyle::Plain) {
        centredText(ctx, target->title(), bounds(), gfx::Font::boldSystemFont(12),
                    isHighlighted() ? gfx::Color::white(0.7) : gfx::Color::whiteColor());
    } else {
        barButton(ctx, bounds(), isHighlighted() ? darker(tint, 0.3) : tint, target->title(), false,
                  target->style() == BarButtonItemStyle::Done);
    }
    ctx.restoreGState();
}

void SearchBar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // The default colour is a pale blue grey instead of the blue of other bars, which is why this
    // doesn't go through barTint. As there, a style other than the default gives black even if a
    // tint is set.
    if (m_backgroundImage)
        ctx.drawImage(m_backgroundImage, rect);
    else
        barBackground(ctx, rect, m_barStyle == BarStyle::Default ? m_tintColor.value_or(gfx::Color::rgb255(176, 188, 205))
                                                                 : palette::barBlack());
}

void AlertView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // The panel; its texts and buttons are its subviews.
    const gfx::Rect panel = rect.inset(2, 2);
    // The shadow is limited to the fill by this pair of save and restore, so the border stroked
    // afterwards casts none.
    ctx.saveGState();
    ctx.setShadow({0, 3}, 8, gfx::Color::black().withAlpha(0.6));
    ctx.setFillColor(gfx::Color::rgba(0.03, 0.1, 0.3, 0.88));
    ctx.beginPath();
    ctx.addRoundedRect(panel, gfx::CornerRadii::all(10));
    ctx.fillPath();
    ctx.restoreGState();
    ctx.setStrokeColor(gfx::Color::white(1, 0.85));
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.addRoundedRect(panel.inset(1, 1), gfx::CornerRadii::all(9));
    ctx.strokePath();
}

// A vertical gradient at 95 percent opacity, so a trace of what lies behind shows through. The
// clip holds it to the rect, since the gradient itself has no sides.
void ActionSheet::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ctx.saveGState();
    ctx.clipToRect(rect);
    ctx.drawLinearGradient({{gfx::Color::rgba(0.35, 0.38, 0.44, 0.95), gfx::Color::rgba(0.12, 0.14, 0.18, 0.95)}, {}},
                           {0, rect.minY()}, {0, rect.maxY()});
    ctx.restoreGState();
}

// The kind decides the colours and which helper paints. Pressing darkens the fill by the same
// amount for all kinds, so a new kind only needs a resting colour.
void PanelButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    const bool pressed = isHighlighted();
    switch (m_kind) {
    case PanelButtonKind::Alert:
    case PanelButtonKind::AlertCancel: {
        const gfx::Color fill = m_kind == PanelButtonKind::AlertCancel ? gfx::Color::rgba(0.1, 0.15, 0.3)
                                                                       : gfx::Color::rgba(0.3, 0.38, 0.55);
        panelButton(ctx, rect, m_title, pressed ? darker(fill, 0.3) : fill);
        break;
    }
    case PanelButtonKind::Sheet:
    case PanelButtonKind::SheetCancel:
    case PanelButtonKind::SheetDestructive: {
        const gfx::Color fill = m_kind == PanelButtonKind::SheetDestructive ? palette::destructiveRed()
                                : m_kind == PanelButtonKind::SheetCancel    ? gfx::Color::rgba(0.1, 0.1, 0.12)
                                                                            : gfx::Color::white(0.92);
        buttonFace(ctx, rect, pressed ? darker(fill, 0.3) : fill, gfx::Color::black().withAlpha(0.6), 8);
        // Only the ordinary sheet button has a pale face and needs black words; the cancel and
        // destructive ones are dark or red and take white.
        centredText(ctx, m_title, rect, gfx::Font::boldSystemFont(18),
                    m_kind == PanelButtonKind::Sheet ? gfx::Color::black() : gfx::Color::whiteColor());
        break;
    }
    }
}

void ActivityIndicatorView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // A stopped indicator that isn't set to hide still draws its spokes.
    if (!m_animating && m_hidesWhenStopped)
        return;
    const gfx::Color color = m_color.value_or(m_style == ActivityIndicatorViewStyle::Gray ? gfx::Color::gray()
                                                                                           : gfx::Color::whiteColor());
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const double spoke = m_style == ActivityIndicatorViewStyle::WhiteLarge ? 3.5 : 2;
    // Twelve spokes fading round the circle; the brightest turns with the main loop's time.
    ctx.saveGState();
    // With the origin moved to the middle, the spoke ends are plain cosines and sines of the
    // angle. The restore below undoes the move.
    ctx.translate(rect.midX(), rect.midY());
    ctx.setStrokeColor(color);
    ctx.setLineWidth(spoke);
    ctx.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * kViewDrawingPi / 6;
        // Opacity rises evenly from 25 percent at spoke 0 to 100 percent at spoke 11, as a share
        // of the colour's own alpha, so a half-clear colour stays half clear at its brightest.
        ctx.setStrokeColor(color.withAlpha(color.alpha() * (0.25 + 0.75 * i / 11.0)));
        ctx.beginPath();
        // A spoke begins at 45 percent of the radius and stops half its thickness short of the
        // end, which the round cap then fills. With radius 10 and thickness 2 it runs from 4.5 to
        // 9, and the cap reaches 10.
        ctx.moveTo({std::cos(angle) * radius * 0.45, std::sin(angle) * radius * 0.45});
        ctx.lineTo({std::cos(angle) * (radius - spoke / 2), std::sin(angle) * (radius - spoke / 2)});
        ctx.strokePath();
    }
    ctx.restoreGState();
}

// Paints the frame, the white face and the selection band.
void PickerView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ctx.saveGState();
    ctx.clipToRect(rect);
    ctx.drawLinearGradient({{gfx::Color::white(0.35), gfx::Color::white(0.85), gfx::Color::white(0.35)}, {0, 0.5, 1}},
                           {0, rect.minY()}, {0, rect.maxY()});
    ctx.restoreGState();
    buttonFace(ctx, rect.inset(9, 9), gfx::Color::whiteColor(), gfx::Color::white(0.3), 6);
    if (!m_showsSelectionIndicator)
        return;
    // The band is 44 points high around the middle and as wide as the white face: in a picker 216
    // high it runs from 86 to 130.
    const gfx::Rect band(rect.minX() + 9, rect.midY() - 22, rect.width() - 18, 44);
    ctx.setFillColor(gfx::Color::rgba(0.45, 0.55, 0.9, 0.35));
    ctx.fillRect(band);
    ctx.setStrokeColor(gfx::Color::rgba(0.3, 0.35, 0.6, 0.8));
    ctx.strokeRect(band.inset(0.5, 0.5));
}

namespace {

// One wheel of the date picker: its share of the width and the values a row above (negative) or below the
// chosen one shows.
struct Wheel {
    // A fraction of the face's width. The shares of one mode have to add up to 1, as 0.4, 0.3 and
    // 0.3 do, or the wheels would leave a gap or run past the edge.
    double share;
    // Called with 0 for the chosen row. The functions built below capture by copy, so they remain
    // valid after datePickerWheels has returned.
    std::function<std::string(int)> value;
};

// Builds the wheels for one mode, from left to right. Countdown mode reads only the countdown and
// the interval; the other modes start from the date split into calendar parts. Nothing is kept
// between calls.
std::vector<Wheel> datePickerWheels(DatePickerMode mode, double date, double countDown, int minuteInterval) {
    const fnd::Calendar calendar;
    const fnd::DateComponents c = calendar.components(fnd::Date(date));
    // The count is added because % keeps the sign in C++: one row above hour 0 is (-1 % 24 + 24) %
    // 24 = 23. The last % brings sums that were not negative back into range.
    const auto cycle = [](int value, int step, int count) { return ((value + step) % count + count) % count; };
    // An interval of zero or less counts as one minute, since the minute is divided by it below.
    const int interval = std::max(1, minuteInterval);
    const Wheel hours{0.25, [=](int k) { return std::to_string(cycle(c.hour, k, 24)); }};
    const Wheel minutes{0.25, [=](int k) {
                            char text[8];
                            // The minute is first rounded down to the interval, then stepped by
                            // it: with 15, minute 37 shows 30 in the band, 45 below it and then
                            // 00. The wheel wraps by itself and doesn't move the hour.
                            std::snprintf(text, sizeof text, "%02d", cycle(c.minute / interval * interval, k * interval, 60));
                            return std::string(text);
                        }};
    switch (mode) {
    case DatePickerMode::CountDownTimer: {
        // The countdown is in seconds and is cut down to whole minutes: 5430 seconds give 90
        // minutes, shown as 1 hour and 30 minutes.
        const int total = static_cast<int>(countDown / 60);
        return {{0.5, [=](int k) { return std::to_string(cycle(total / 60, k, 24)) + " \u5C0F\u65F6"; }},
                {0.5, [=](int k) { return std::to_string(cycle(total % 60, k * interval, 60)) + " \u5206\u949F"; }}};
    }
    case DatePickerMode::Time:
        return {{0.5, hours.value}, {0.5, minutes.value}};
    case DatePickerMode::Date: {
        const fnd::DateComponents first{c.year, c.month, 1};
        const auto start = calendar.dateFromComponents(first);
        // Finds the month's length by going from its first day one month on and one day back: 1
        // February of a leap year leads to the 29th. If the first day can't be made into a date,
        // 31 is used.
        const int days = start ? calendar.components(calendar.dateByAddingComponents({0, 1, -1}, *start)).day : 31;
        // Years run on without wrapping, while months and days wrap. Those two count from 1, so
        // they are lowered by one for the cycle and raised again: one row above month 1 is
        // cycle(0, -1, 12) + 1 = 12.
        return {{0.4, [=](int k) { return std::to_string(c.year + k) + "\u5E74"; }},
                {0.3, [=](int k) { return std::to_string(cycle(c.month - 1, k, 12) + 1) + "\u6708"; }},
                {0.3, [=](int k) { return std::to_string(cycle(c.day - 1, k, days) + 1) + "\u65E5"; }}};
    }
    case DatePickerMode::DateAndTime:
        // Goes on to the return after the switch, which serves this mode.
        break;
    }
    return {{0.5, [=](int k) {
                 // This wheel steps through real dates and so crosses the ends of months and
                 // years. The row for the current day shows a word for today in place of the date;
                 // the comparison is with the present moment, not with the chosen date.
                 const fnd::Date day = calendar.dateByAddingComponents({0, 0, k}, fnd::Date(date));
                 if (calendar.isSameDay(day, fnd::Date::now()))
                     return std::string("\u4ECA\u5929");
                 return fnd::DateFormatter("M\u6708d\u65E5 EEE").stringFromDate(day);
             }},
            hours, minutes};
}

}  // namespace

// Draws the frame and face, then the wheels' text, and last the band over the chosen row. The
// wheels are built anew on each draw, so the rows follow the stored date, countdown, mode and
// interval without any cached text to refresh.
void DatePicker::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ctx.saveGState();
    ctx.clipToRect(rect);
    ctx.drawLinearGradient({{gfx::Color::white(0.35), gfx::Color::white(0.85), gfx::Color::white(0.35)}, {0, 0.5, 1}},
                           {0, rect.minY()}, {0, rect.maxY()});
    ctx.restoreGState();
    const gfx::Rect face = rect.inset(9, 9);
    buttonFace(ctx, face, gfx::Color::whiteColor(), gfx::Color::white(0.3), 6);
    // The wheels in the device's time zone: the chosen value in the band, its neighbours above and below, one
    // row per kRowHeight (the turn a finger's drag makes).
    const gfx::Rect band(face.minX(), rect.midY() - kRowHeight / 2, face.width(), kRowHeight);
    ctx.saveGState();
    // Rows that reach past the white face are cut at its edge instead of running over the frame.
    ctx.clipToRect(face);
    double left = face.minX();
    for (const Wheel& wheel : datePickerWheels(m_mode, m_date, m_countDown, m_minuteInterval)) {
        const double width = face.width() * wheel.share;
        // Five rows for each wheel: row 0 lies exactly in the band and the others are whole row
        // heights away, negative ones above. Only row 0 is bold and black.
        for (int k = -2; k <= 2; ++k) {
            const gfx::Rect row(left, band.minY() + k * kRowHeight, width, kRowHeight);
            centredText(ctx, wheel.value(k), row, k == 0 ? gfx::Font::boldSystemFont(20) : gfx::Font::systemFont(20),
                        k == 0 ? gfx::Color::black() : gfx::Color::white(0.55));
        }
        left += width;
    }
    ctx.restoreGState();
    // Painted after the text, unlike a selection band, and at 35 percent opacity, so the chosen
    // values show through it.
    ctx.setFillColor(gfx::Color::rgba(0.45, 0.55, 0.9, 0.35));
    ctx.fillRect(band);
    ctx.setStrokeColor(gfx::Color::rgba(0.3, 0.35, 0.6, 0.8));
    ctx.strokeRect(band.inset(0.5, 0.5));
}

}  // namespace ui
