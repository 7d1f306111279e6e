/*
 * Supplies the drawing steps that the picture files share, in two forms. The plain functions paint
 * at once on the context they are given, while edgedFace and upTriangle return a closure that
 * paints later at the size it is called with. Those closures copy their colours and radius, so
 * they outlive the caller's arguments. The gradient steps restore the graphics state, but the text
 * and triangle steps leave their fill colour set.
 */
#include "tools/shellpictures/PictureKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm::tools {

// Fills with whatever colour the context holds, so the caller must set it first.
void star(gfx::GraphicsContext& ctx, gfx::Point c, double outer, double inner, int points) {
    ctx.beginPath();
    for (int i = 0; i < points * 2; ++i) {
        const double radius = i % 2 ? inner : outer;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const gfx::Point p{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
        i == 0 ? ctx.moveTo(p) : ctx.lineTo(p);
    }
    ctx.closePath();
    ctx.fillPath();
}

void verticalGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& top, const gfx::Color& bottom) {
    ctx.saveGState();
    // The gradient's two ends share one x and give it no width; the clip is what bounds it.
    ctx.clipToRect(r);
    ctx.drawLinearGradient({{top, bottom}, {0, 1}}, {r.x(), r.y()}, {r.x(), r.maxY()});
    ctx.restoreGState();
}

void roundedGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, double radius, const gfx::Color& top,
                     const gfx::Color& bottom) {
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect(r, gfx::CornerRadii::all(radius));
    ctx.clip();
    ctx.drawLinearGradient({{top, bottom}, {0, 1}}, {r.x(), r.y()}, {r.x(), r.maxY()});
    ctx.restoreGState();
}

PictureDraw edgedFace(const gfx::Color& top, const gfx::Color& bottom, const gfx::Color& edge, double radius) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, radius, edge, edge);
        // Clamped because a square face passes radius 0, which would otherwise become -1.
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, std::max(0.0, radius - 1), top, bottom);
    };
}

PictureDraw upTriangle(const gfx::Color& fill, const gfx::Color& edge) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.beginPath();
        ctx.moveTo({w / 2, 0});
        ctx.lineTo({w, h});
        ctx.lineTo({0, h});
        ctx.closePath();
        ctx.setFillColor(edge);
        ctx.fillPath();
        ctx.beginPath();
        // The inner triangle is inset at the tip and sides but shares the base, so no edge shows
        // along the bottom. At 15 x 7 the slanted edge is about 1 point thick.
        ctx.moveTo({w / 2, 1.5});
        ctx.lineTo({w - 1.5, h});
        ctx.lineTo({1.5, h});
        ctx.closePath();
        ctx.setFillColor(fill);
        ctx.fillPath();
    };
}

void centredText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, const gfx::Font& font,
                 const gfx::Color& ink) {
    ctx.setFillColor(ink);
    // Takes a line as 1.2 times the font size: 12-point text in a 30-point box gets 14.4, starting
    // 7.8 down.
    const double lineHeight = font.pointSize() * 1.2;
    ctx.drawText(text, gfx::Rect{r.x(), r.y() + (r.height() - lineHeight) / 2, r.width(), lineHeight}, font,
                 gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
}

void centredBold(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, double size,
                 const gfx::Color& ink) {
    centredText(ctx, text, r, gfx::Font::boldSystemFont(size), ink);
}

}  // namespace zm::tools
