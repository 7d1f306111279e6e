/*
 * Draws the sharing kit's icons and hands each one to the picture writer as a file path, a size
 * and a drawing closure. Two shared builders make the closures: one paints a gradient tile with a
 * character, the other a disc with a stroked sign. The signs are given as fractions of width and
 * height, so they follow the size passed in.
 */
#include "tools/shellpictures/SharingPictures.h"

namespace zm::tools {
namespace {

using gfx::Color;

// A rounded service tile with one character on it.
PictureDraw serviceTile(const Color& top, const Color& bottom, const char* sign) {
    // Captures by copy, because the closure is returned and must not refer to the parameters after
    // the call ends.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 6, top, bottom);
        centredBold(ctx, sign, {0, 0, w, h}, h * 0.55, Color::whiteColor());
    };
}

// A filled disc with a white sign drawn over it.
PictureDraw disc(const Color& fill, std::function<void(gfx::GraphicsContext&, double, double)> sign) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setStrokeColor(Color::whiteColor());
        // A ninth of the width, but at least 1.5: about 3.2 at 29 wide and 2 at 18 wide.
        ctx.setLineWidth(std::max(1.5, w / 9));
        // The path is opened here and stroked after the sign, so a sign only adds moves and lines.
        ctx.beginPath();
        sign(ctx, w, h);
        ctx.strokePath();
    };
}

}  // namespace

void drawSharingPictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/service_sina.png", 29, 29, serviceTile(Color::rgb255(240, 80, 60), Color::rgb255(200, 30, 20), "微"));
    picture(root + "/service_douban.png", 29, 29, serviceTile(Color::rgb255(80, 180, 90), Color::rgb255(30, 130, 50), "豆"));
    picture(root + "/account_add.png", 29, 29, disc(Color::rgb255(60, 170, 80), [](gfx::GraphicsContext& ctx, double w, double h) {
                ctx.moveTo({w / 2, h * 0.25});
                ctx.lineTo({w / 2, h * 0.75});
                ctx.moveTo({w * 0.25, h / 2});
                ctx.lineTo({w * 0.75, h / 2});
            }));
    picture(root + "/image_share_selected.png", 18, 18, disc(Color::rgb255(255, 102, 0), [](gfx::GraphicsContext& ctx, double w, double h) {
                ctx.moveTo({w * 0.25, h * 0.52});
                ctx.lineTo({w * 0.43, h * 0.7});
                ctx.lineTo({w * 0.75, h * 0.32});
            }));
}

}  // namespace zm::tools
