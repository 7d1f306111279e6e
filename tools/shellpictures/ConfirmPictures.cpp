// The order confirmation's pictures, drawn with the same writer as the shell's (GenerateShellPictures.cpp).

#include "tools/shellpictures/ConfirmPictures.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// Draws the order confirmation's pictures by giving a writer, for each one, a path under root, a
// size in points and a drawer that paints into whatever context and size it gets. The drawers are
// closures made by edgedFace and chevron or written in place, and they run when the writer calls
// them. Nothing is kept between pictures, so the calls can stand in any order. This ink is shared
// by the fold arrows, the address book and the refresh label.
const Color kBlueGrey = Color::rgb255(90, 103, 127);

// A chevron in the middle of the box, pointing down (folded out) or right (folded in).
PictureDraw chevron(bool down) {
    return [down](gfx::GraphicsContext& ctx, double w, double h) {
        // Half the chevron's long side, taken from the shorter side of the box so it fits a box of
        // either proportion. At 20 by 20 the arm is 4.4, so the downward chevron runs from (5.6,
        // 7.8) to (10, 12.2) and back up to (14.4, 7.8).
        const double cx = w / 2, cy = h / 2, arm = std::min(w, h) * 0.22;
        ctx.setStrokeColor(kBlueGrey);
        ctx.setLineWidth(2);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.setLineJoin(gfx::LineJoin::Round);
        ctx.beginPath();
        if (down) {
            ctx.moveTo({cx - arm, cy - arm / 2});
            ctx.lineTo({cx, cy + arm / 2});
            ctx.lineTo({cx + arm, cy - arm / 2});
        } else {
            ctx.moveTo({cx - arm / 2, cy - arm});
            ctx.lineTo({cx + arm / 2, cy});
            ctx.lineTo({cx - arm / 2, cy + arm});
        }
        ctx.strokePath();
    };
}

}  // namespace

void drawConfirmPictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/cart_confirm_btn_bg.png", 280, 40,
            edgedFace(Color::rgb255(255, 214, 110), Color::rgb255(250, 165, 40), Color::rgb255(215, 125, 0), 6));
    picture(root + "/cart_confirm_btn_disabled_bg.png", 280, 40,
            edgedFace(Color::white(0.92), Color::white(0.8), Color::white(0.68), 6));
    picture(root + "/expanded_icon.png", 20, 20, chevron(true));
    picture(root + "/un_expanded_icon.png", 20, 20, chevron(false));
    // The size is in points and the name in pixels: 50 points at the generator's 2 pixels a point
    // give the 100 of the file name.
    picture(root + "/picture_holder_100x100.png", 50, 50, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.9));
        ctx.fillRect({0, 0, w, h});
        // A hill and a sun: a picture still to come.
        ctx.setFillColor(Color::white(0.78));
        ctx.beginPath();
        ctx.moveTo({w * 0.15, h * 0.75});
        ctx.lineTo({w * 0.42, h * 0.42});
        ctx.lineTo({w * 0.6, h * 0.62});
        ctx.lineTo({w * 0.7, h * 0.52});
        ctx.lineTo({w * 0.85, h * 0.75});
        ctx.closePath();
        ctx.fillPath();
        ctx.fillEllipse({w * 0.62, h * 0.2, w * 0.16, h * 0.16});
    });
    picture(root + "/phone_picker_indicator.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        // An address book with a head on its cover.
        ctx.saveGState();
        ctx.beginPath();
        ctx.addRoundedRect({4, 2, w - 8, h - 4}, gfx::CornerRadii::all(2));
        // The clip shapes the plain fill below into the rounded cover, 16 by 20 points in the
        // middle of the 24-point picture.
        ctx.clip();
        ctx.setFillColor(kBlueGrey);
        ctx.fillRect({0, 0, w, h});
        ctx.restoreGState();
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({w / 2 - 3, 6, 6, 6});
        ctx.fillEllipse({w / 2 - 6, 13, 12, 8});
    });
    picture(root + "/checkcode_refresh_button.png", 96, 42, [](gfx::GraphicsContext& ctx, double w, double h) {
        // edgedFace returns a drawer, which is called at once on this context; the label has to
        // follow it or the face would cover the text.
        edgedFace(Color::white(1), Color::white(0.9), Color::white(0.75), 5)(ctx, w, h);
        centredBold(ctx, "换一张", {0, 0, w, h}, 14, kBlueGrey);
    });
    picture(root + "/checkcode_input_background.png", 112, 44,
            edgedFace(Color::white(1), Color::white(1), Color::white(0.7), 4));
    picture(root + "/ostrino-install-tip.png", 320, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(232, 244, 255), Color::rgb255(210, 230, 250));
        centredBold(ctx, "安装欧思锐客户端，付款更安全", {0, 0, w, h}, 14, Color::rgb255(20, 90, 170));
    });
}

}  // namespace zm::tools
