#include "tools/shellpictures/PictureKit.h"

#include <algorithm>

namespace zm::tools {

void verticalGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& top, const gfx::Color& bottom) {
    ctx.saveGState();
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
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, std::max(0.0, radius - 1), top, bottom);
    };
}

void centredText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, const gfx::Font& font,
                 const gfx::Color& ink) {
    ctx.setFillColor(ink);
    const double lineHeight = font.pointSize() * 1.2;
    ctx.drawText(text, gfx::Rect{r.x(), r.y() + (r.height() - lineHeight) / 2, r.width(), lineHeight}, font,
                 gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
}

void centredBold(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, double size,
                 const gfx::Color& ink) {
    centredText(ctx, text, r, gfx::Font::boldSystemFont(size), ink);
}

}  // namespace zm::tools
