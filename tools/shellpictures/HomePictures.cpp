// The page screens' pictures: the sign of a page this version cannot show, the store button in both
// states and the title strip's refresh button.

#include "tools/shellpictures/HomePictures.h"

#include "platform/graphics/GraphicsContext.h"

#include <numbers>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

void rounded(gfx::GraphicsContext& ctx, const Rect& r, double radius, const Color& top, const Color& bottom) {
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect(r, gfx::CornerRadii::all(radius));
    ctx.clip();
    ctx.drawLinearGradient({{top, bottom}, {0, 1}}, {r.x(), r.y()}, {r.x(), r.maxY()});
    ctx.restoreGState();
}

PictureDraw storeButton(const Color& top, const Color& bottom) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h}, 6, Color::rgb255(190, 90, 0), Color::rgb255(190, 90, 0));
        rounded(ctx, {1, 1, w - 2, h - 2}, 5, top, bottom);
        ctx.setFillColor(Color::whiteColor());
        ctx.drawText("去App Store升级", Rect{0, (h - 16) / 2 - 1, w, 18}, gfx::Font::boldSystemFont(14),
                     gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    };
}

}  // namespace

void drawHomePictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/page_not_supported_sign.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.82));
        ctx.fillEllipse({4, 4, w - 8, h - 8});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({w / 2 - 4, 18, 8, 30});
        ctx.fillEllipse({w / 2 - 5, h - 30, 10, 10});
    });
    picture(root + "/go_to_app_store_button.png", 150, 36,
            storeButton(Color::rgb255(255, 165, 50), Color::rgb255(240, 120, 0)));
    picture(root + "/go_to_app_store_button_highlighted.png", 150, 36,
            storeButton(Color::rgb255(220, 120, 20), Color::rgb255(200, 95, 0)));
    picture(root + "/refresh_page_button.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        const double r = w / 2 - 4;
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2.5);
        ctx.beginPath();
        ctx.addArc({w / 2, h / 2}, r, -std::numbers::pi / 2, std::numbers::pi, false);
        ctx.strokePath();
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({w / 2 - 1, h / 2 - r - 5});
        ctx.lineTo({w / 2 + 5, h / 2 - r});
        ctx.lineTo({w / 2 - 1, h / 2 - r + 5});
        ctx.fillPath();
    });
}

}  // namespace zm::tools
