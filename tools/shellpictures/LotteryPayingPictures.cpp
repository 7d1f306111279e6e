// The stake list's and the real-name form's pictures: the paper slot, the paper's foot and the shadow over
// the list, the plus of the add buttons, the pay button, the pass-method panel and its dotted line, the
// form's row frame and its arrow.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include <algorithm>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// A right-pointing chevron in the colour.
PictureDraw chevron(const Color& colour, double width) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(colour);
        ctx.setLineWidth(width);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({w * 0.25, h * 0.15});
        ctx.lineTo({w * 0.75, h * 0.5});
        ctx.lineTo({w * 0.25, h * 0.85});
        ctx.strokePath();
    };
}

PictureDraw payButton(const Color& top, const Color& bottom) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(196, 150, 120), Color::rgb255(196, 150, 120));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 4, top, bottom);
    };
}

}  // namespace

void drawLotteryPayingPictures(const std::string& root, const PictureWriter& picture) {
    const std::string dir = root + "/";
    const Color paper = Color::rgb255(253, 251, 246);
    const Color paperEdge = Color::rgb255(215, 208, 196);
    // The printer's slot the paper comes out of: a dark groove with a lit lip.
    picture(dir + "lottery_paperOutput_stakelist.png", 40, 13, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(120, 112, 102), Color::rgb255(170, 162, 150));
        roundedGradient(ctx, {2, 3, w - 4, h - 7}, 3, Color::rgb255(50, 46, 42), Color::rgb255(90, 84, 78));
        ctx.setFillColor(Color::white(0.6));
        ctx.fillRect({4, h - 2, w - 8, 1});
    });
    // The paper's torn foot.
    picture(dir + "lottery_paperBottom_stakelist.png", 320, 45, [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.beginPath();
        ctx.moveTo({2, 0});
        ctx.lineTo({w - 2, 0});
        ctx.lineTo({w - 2, h - 6});
        for (double x = w - 2; x > 2; x -= 8) {
            ctx.lineTo({x - 4, h - 1});
            ctx.lineTo({std::max(2.0, x - 8), h - 6});
        }
        ctx.closePath();
        ctx.setFillColor(paperEdge);
        ctx.fillPath();
        ctx.beginPath();
        ctx.moveTo({3, 0});
        ctx.lineTo({w - 3, 0});
        ctx.lineTo({w - 3, h - 7});
        for (double x = w - 3; x > 3; x -= 8) {
            ctx.lineTo({x - 4, h - 2});
            ctx.lineTo({std::max(3.0, x - 8), h - 7});
        }
        ctx.closePath();
        ctx.setFillColor(paper);
        ctx.fillPath();
    });
    // The shadow the slot throws over the paper's top.
    picture(dir + "lottery_shadow_stakeList.png", 50, 13, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::black().withAlpha(0.35), Color::black().withAlpha(0));
    });
    picture(dir + "lottery_plus_stakeList.png", 18, 18, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(230, 90, 30));
        ctx.fillEllipse({0, 0, w, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({w * 0.22, h * 0.44, w * 0.56, h * 0.12});
        ctx.fillRect({w * 0.44, h * 0.22, w * 0.12, h * 0.56});
    });
    picture(dir + "lottery_button_pay_normal.png", 30, 35, payButton(Color::rgb255(255, 250, 240), Color::rgb255(240, 226, 204)));
    picture(dir + "lottery_button_pay_highlight.png", 30, 35, payButton(Color::rgb255(236, 226, 210), Color::rgb255(220, 204, 180)));
    // The pass-method panel: a cream card with a darker rim.
    picture(dir + "lottery_backgound_passMethod.png", 64, 30,
            edgedFace(Color::rgb255(252, 249, 243), Color::rgb255(242, 236, 226), Color::rgb255(150, 136, 118), 8));
    picture(dir + "lottery_seqline_horizontal_dotted.png", 12, 2, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(200, 192, 180));
        for (double x = 0; x < w; x += 7)
            ctx.fillRect({x, 0, 4, h});
    });
    // The form's rounded row frame.
    picture(dir + "lottery_backgound_cell_backfeed.png", 44, 44,
            edgedFace(Color::whiteColor(), Color::rgb255(250, 249, 246), Color::rgb255(214, 208, 198), 8));
    picture(dir + "lottery_arrow_right_tablecell.png", 9, 14, chevron(Color::rgb255(150, 150, 150), 2));
}

}  // namespace zm::tools
