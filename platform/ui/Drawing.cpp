/*
 * Paints the shapes shared by the built-in controls straight into a graphics context, working out
 * most shades from a base colour by moving it towards white or black. The shape painters save the
 * graphics state first and restore it last, so their clips, line styles and shadows do not reach
 * the caller. Titles go from barButton and badge through centredText to lineText, after that
 * restore. lineText saves nothing, so the context's fill colour is the text's colour afterwards.
 */
#include "platform/ui/Drawing.h"

#include <algorithm>

namespace ui::drawing {

// Moves each channel the fraction k of its way to 1 and keeps alpha: 0.4 with k 0.5 becomes 0.7. A
// k of 0 changes nothing and 1 gives white; k is not clamped.
gfx::Color lighter(const gfx::Color& c, double k) {
    return gfx::Color::rgba(c.redComponent() + (1 - c.redComponent()) * k,
                            c.greenComponent() + (1 - c.greenComponent()) * k,
                            c.blueComponent() + (1 - c.blueComponent()) * k, c.alpha());
}

// Scales each channel towards 0 and keeps alpha: 0.8 with k 0.25 becomes 0.6.
gfx::Color darker(const gfx::Color& c, double k) {
    return gfx::Color::rgba(c.redComponent() * (1 - k), c.greenComponent() * (1 - k), c.blueComponent() * (1 - k),
                            c.alpha());
}

void barBackground(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& base) {
    ctx.saveGState();
    // The gradient below is given only a vertical axis at the left edge, so the clip is what
    // bounds it to the bar's width.
    ctx.clipToRect(r);
    const gfx::Gradient gradient{{lighter(base, 0.35), base, darker(base, 0.1)}, {0, 0.5, 1}};
    ctx.drawLinearGradient(gradient, {r.minX(), r.minY()}, {r.minX(), r.maxY()});
    // The two edge lines come after the gradient because they lie on top of it.
    ctx.setFillColor(lighter(base, 0.5));
    ctx.fillRect({r.minX(), r.minY(), r.width(), 0.5});
    ctx.setFillColor(darker(base, 0.45));
    ctx.fillRect({r.minX(), r.maxY() - 1, r.width(), 1});
    ctx.restoreGState();
}

void buttonFace(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& fill, const gfx::Color& stroke,
                double radius, bool pressed) {
    ctx.saveGState();
    // The border is 1 wide and centred on its path, so half a point of inset keeps it inside r:
    // for a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const gfx::Rect face = r.inset(0.5, 0.5);
    ctx.beginPath();
    ctx.addRoundedRect(face, gfx::CornerRadii::all(radius));
    ctx.setFillColor(pressed ? darker(fill, 0.25) : fill);
    ctx.fillPath();
    ctx.beginPath();
    ctx.addRoundedRect(face, gfx::CornerRadii::all(radius));
    ctx.setStrokeColor(stroke);
    ctx.setLineWidth(1);
    ctx.strokePath();
    ctx.restoreGState();
}

void barButton(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& tint, const std::string& title,
               bool back, bool done, bool enabled) {
    // A done button takes the fixed blue whatever the tint is, but its outline below still comes
    // from the tint.
    const gfx::Color fill = done ? palette::controlBlue() : darker(tint, 0.15);
    gfx::Path face;
    if (back) {
        // The point is never deeper than half the height, so its slanted edges stay at 45 degrees
        // or steeper: 12 for a height of 30, 10 for a height of 20.
        const double point = std::min(12.0, r.height() / 2);
        face.moveTo({r.minX(), r.midY()});
        face.lineTo({r.minX() + point, r.minY()});
        // Each arc is given the corner and the next point to head for, and rounds that corner with
        // radius 5.
        face.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, 5);
        face.addArcToPoint({r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, 5);
        face.lineTo({r.minX() + point, r.maxY()});
        face.close();
    } else {
        face.addRoundedRect(r, gfx::CornerRadii::all(5));
    }
    ctx.saveGState();
    ctx.setFillColor(fill);
    ctx.beginPath();
    ctx.addPath(face);
    ctx.fillPath();
    ctx.setStrokeColor(darker(tint, 0.5));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addPath(face);
    ctx.strokePath();
    ctx.restoreGState();
    // The title of a back button is moved away from the point: with a width of 60 it gets 8 to 58,
    // while a plain button gets 5 to 55.
    const gfx::Rect textBox = back ? gfx::Rect(r.minX() + 8, r.minY(), r.width() - 10, r.height()) : r.inset(5, 0);
    centredText(ctx, title, textBox, gfx::Font::boldSystemFont(12), enabled ? gfx::Color::whiteColor() : gfx::Color::white(1, 0.5));
}

void chevron(gfx::GraphicsContext& ctx, gfx::Point c, double h, const gfx::Color& color, double lineWidth) {
    ctx.saveGState();
    ctx.setStrokeColor(color);
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(gfx::LineCap::Square);
    ctx.setLineJoin(gfx::LineJoin::Miter);
    ctx.beginPath();
    // The arrow is half as wide as it is high: h 12 reaches 3 to each side of c and 6 above and
    // below it.
    ctx.moveTo({c.x - h / 4, c.y - h / 2});
    ctx.lineTo({c.x + h / 4, c.y});
    ctx.lineTo({c.x - h / 4, c.y + h / 2});
    ctx.strokePath();
    ctx.restoreGState();
}

void checkmark(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& color) {
    ctx.saveGState();
    ctx.setStrokeColor(color);
    ctx.setLineWidth(2.5);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineJoin(gfx::LineJoin::Round);
    ctx.beginPath();
    // In a 20 by 20 rectangle at the origin the stroke runs (0, 10), (7, 20), (20, 0). The round
    // caps and half the line width reach a little outside r.
    ctx.moveTo({r.minX(), r.midY()});
    ctx.lineTo({r.minX() + r.width() * 0.35, r.maxY()});
    ctx.lineTo({r.maxX(), r.minY()});
    ctx.strokePath();
    ctx.restoreGState();
}

void badge(gfx::GraphicsContext& ctx, gfx::Point topRight, const std::string& text) {
    const gfx::Font font = gfx::Font::boldSystemFont(13);
    const double h = 20;
    // The width never falls below the height, so a short text gets a circle: a text 5 wide gives
    // 20, one 30 wide gives 42.
    const double w = std::max(h, gfx::widthOfText(text, font) + 12);
    const gfx::Rect r(topRight.x - w, topRight.y, w, h);
    ctx.saveGState();
    ctx.setShadow({0, 1}, 2, gfx::Color::black().withAlpha(0.5));
    ctx.setFillColor(palette::badgeRed());
    ctx.beginPath();
    ctx.addRoundedRect(r, gfx::CornerRadii::all(h / 2));
    ctx.fillPath();
    // Only the red fill casts a shadow; without this the white ring would cast a second one onto
    // it.
    ctx.clearShadow();
    ctx.setStrokeColor(gfx::Color::whiteColor());
    ctx.setLineWidth(1.5);
    ctx.beginPath();
    // An inset of half the line width keeps the ring's outer edge on the oval's, and the radius
    // shrinks by the same 0.75 to stay concentric.
    ctx.addRoundedRect(r.inset(0.75, 0.75), gfx::CornerRadii::all(h / 2 - 0.75));
    ctx.strokePath();
    ctx.restoreGState();
    centredText(ctx, text, r, font, gfx::Color::whiteColor());
}

void centredText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, const gfx::Font& font,
                 const gfx::Color& color) {
    lineText(ctx, text, r, font, color, gfx::TextAlignment::Center);
}

void lineText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, const gfx::Font& font,
              const gfx::Color& color, gfx::TextAlignment alignment) {
    // The width can reach zero when a caller's padding uses up the box, as with a plain bar button
    // 10 wide.
    if (text.empty() || r.width() <= 0)
        return;
    const double top = r.minY() + (r.height() - font.lineHeight()) / 2;
    ctx.setFillColor(color);
    ctx.drawText(text, {r.minX(), top, r.width(), font.lineHeight()}, font, gfx::LineBreakMode::TailTruncation,
                 alignment, 1);
}

}  // namespace ui::drawing
