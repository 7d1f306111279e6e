// The co-buy screens' pictures: the guarantee and recommended badges, the paper edges that join a plan row
// to its join row, the sort bar's arrows and separators, the detail arrow, the buy-all button, the plan
// detail's background and the share slider.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

namespace zm::tools {
namespace {

using gfx::Color;

const Color kPaper = Color::rgb255(253, 251, 246);
const Color kPaperEdge = Color::rgb255(215, 208, 196);

// A triangle pointing down (up when flipped) in the box.
void arrowHead(gfx::GraphicsContext& ctx, const gfx::Rect& r, bool up, const Color& ink) {
    ctx.setFillColor(ink);
    ctx.beginPath();
    if (up) {
        ctx.moveTo({r.x(), r.maxY()});
        ctx.lineTo({r.maxX(), r.maxY()});
        ctx.lineTo({r.x() + r.width() / 2, r.y()});
    } else {
        ctx.moveTo({r.x(), r.y()});
        ctx.lineTo({r.maxX(), r.y()});
        ctx.lineTo({r.x() + r.width() / 2, r.maxY()});
    }
    ctx.closePath();
    ctx.fillPath();
}

// Single arrow: one head; double: an up head over a down head, the active one inked.
PictureDraw sortArrow(bool twoWay, int active, const Color& on, const Color& off) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        if (!twoWay) {
            arrowHead(ctx, {0, h / 2 - 3, w, 6}, false, active ? on : off);
            return;
        }
        arrowHead(ctx, {0, h / 2 - 7, w, 5}, true, active == 2 ? on : off);
        arrowHead(ctx, {0, h / 2 + 2, w, 5}, false, active == 1 ? on : off);
    };
}

// The torn edge of the paper: a zigzag along the top (joining down) or the bottom.
PictureDraw paperEdge(bool teethDown) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(kPaper);
        ctx.beginPath();
        if (teethDown) {
            ctx.moveTo({0, 0});
            ctx.lineTo({w, 0});
            for (double x = w; x > 0; x -= 8) {
                ctx.lineTo({x - 4, h - 1});
                ctx.lineTo({x - 8, 3});
            }
        } else {
            ctx.moveTo({0, h});
            ctx.lineTo({w, h});
            for (double x = w; x > 0; x -= 8) {
                ctx.lineTo({x - 4, 1});
                ctx.lineTo({x - 8, h - 3});
            }
        }
        ctx.closePath();
        ctx.fillPath();
        ctx.setFillColor(kPaperEdge);
        ctx.fillRect({0, teethDown ? 0.0 : h - 1, w, 1});
    };
}

}  // namespace

void drawLotteryCoBuyPictures(const std::string& root, const PictureWriter& picture) {
    const std::string dir = root + "/";
    // The guarantee badge: a red ribbon with a notch at its foot and "保" on top.
    picture(dir + "lottery_baodi.png", 15, 41, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(214, 60, 34));
        ctx.beginPath();
        ctx.moveTo({0, 0});
        ctx.lineTo({w, 0});
        ctx.lineTo({w, h});
        ctx.lineTo({w / 2, h - 5});
        ctx.lineTo({0, h});
        ctx.closePath();
        ctx.fillPath();
        centredBold(ctx, "保", {0, 1, w, 14}, 10, Color::whiteColor());
    });
    // The recommended badge: an orange tag with "荐".
    picture(dir + "lottery_ding.png", 15, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 2, Color::rgb255(255, 150, 30), Color::rgb255(240, 110, 10));
        centredBold(ctx, "荐", {0, 0, w, h}, 10, Color::whiteColor());
    });
    picture(dir + "lottery_paperUp_hemai.png", 320, 8, paperEdge(true));
    picture(dir + "lottery_paperBottom_hemai.png", 320, 8, paperEdge(false));

    const Color on = Color::rgb255(255, 80, 0);
    const Color off = Color::rgb255(200, 182, 160);
    picture(dir + "lottery_arrow_sort_descend_focus.png", 8, 14, sortArrow(false, 1, on, off));
    picture(dir + "lottery_arrow_sort_descend_noFocus.png", 8, 14, sortArrow(false, 0, on, off));
    picture(dir + "lottery_arrow_sort_double_nofocus.png", 8, 14, sortArrow(true, 0, on, off));
    picture(dir + "lottery_arrow_sort_double_descend_focus.png", 8, 14, sortArrow(true, 1, on, off));
    picture(dir + "lottery_arrow_sort_double_ascend_focus.png", 8, 14, sortArrow(true, 2, on, off));
    picture(dir + "lottery_seqline_verticall_hemaiSort.png", 2, 33, [](gfx::GraphicsContext& ctx, double, double h) {
        ctx.setFillColor(Color::rgb255(214, 200, 182));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({1, 0, 1, h});
    });
    picture(dir + "lottery_seqline_horizontal_hemaiCell.png", 4, 2, [](gfx::GraphicsContext& ctx, double w, double) {
        ctx.setFillColor(Color::rgb255(222, 214, 202));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 1, w, 1});
    });
    // The detail button: a round chevron at the row's right edge.
    for (const bool pressed : {false, true})
        picture(dir + (pressed ? "lottery_button_arrowedDetail_highlight.png" : "lottery_button_arrowedDetail_normal.png"), 25, 30,
                [pressed](gfx::GraphicsContext& ctx, double w, double h) {
                    ctx.setFillColor(pressed ? Color::rgb255(230, 120, 60) : Color::rgb255(205, 190, 172));
                    ctx.fillEllipse({w / 2 - 8, h / 2 - 8, 16, 16});
                    ctx.setStrokeColor(Color::whiteColor());
                    ctx.setLineWidth(2);
                    ctx.setLineCap(gfx::LineCap::Round);
                    ctx.beginPath();
                    ctx.moveTo({w / 2 - 2, h / 2 - 4});
                    ctx.lineTo({w / 2 + 2, h / 2});
                    ctx.lineTo({w / 2 - 2, h / 2 + 4});
                    ctx.strokePath();
                });
    picture(dir + "lottery_button_quanbao_normal.png", 55, 30,
            edgedFace(Color::rgb255(255, 236, 190), Color::rgb255(246, 204, 130), Color::rgb255(214, 170, 100), 5));
    picture(dir + "lottery_button_quanbao_highlight.png", 55, 30,
            edgedFace(Color::rgb255(246, 204, 130), Color::rgb255(236, 180, 100), Color::rgb255(200, 150, 80), 5));
    // The detail's paper card (stretched between 10-point caps).
    picture(dir + "lottery_background_corporateDetail.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 6, kPaperEdge, kPaperEdge);
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, kPaper, kPaper);
    });
    // The slider: a round thumb, the filled (orange) and the empty (grey) track.
    picture(dir + "lottery_slide_thumb.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(190, 170, 150));
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({2, 2, w - 4, h - 4});
        ctx.setFillColor(Color::rgb255(255, 120, 40));
        ctx.fillEllipse({w / 2 - 4, h / 2 - 4, 8, 8});
    });
    picture(dir + "lottery_slide_maximumTrackImage.png", 40, 8, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 1, w, h - 2}, 3, Color::rgb255(255, 150, 60), Color::rgb255(240, 100, 20));
    });
    picture(dir + "lottery_slide_minimumTrackImage.png", 40, 8, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 1, w, h - 2}, 3, Color::rgb255(205, 198, 188), Color::rgb255(225, 220, 212));
    });
}

}  // namespace zm::tools
