// The sports betting screens' pictures: the match rows' option area, separators and chosen faces, the open
// row's arrows and the information row's paper, the forbidden match button, the stake row's divider, the
// filter's league buttons and its bar button, and the empty match list.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

namespace zm::tools {
namespace {

using gfx::Color;

const Color kInfoPaper = Color::rgb255(242, 236, 226);

// The chosen face of an option: a warm red gradient with a darker rim.
PictureDraw chosenFace(double radius) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, radius, Color::rgb255(175, 55, 20), Color::rgb255(175, 55, 20));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, radius - 1, Color::rgb255(238, 106, 52), Color::rgb255(204, 60, 24));
    };
}

}  // namespace

void drawLotterySportsPictures(const std::string& root, const PictureWriter& picture) {
    const std::string dir = root + "/";
    picture(dir + "lottery_button_selectMatch_forbiden.png", 30, 30,
            edgedFace(Color::rgb255(236, 234, 230), Color::rgb255(222, 219, 214), Color::rgb255(200, 196, 190), 5));
    picture(dir + "lottery_button_matchTeam_selected.png", 35, 61, chosenFace(4));
    picture(dir + "lottery_button_matchFootball_selected.png", 33, 21, chosenFace(3));
    // The options' paper: a light strip with a soft left edge where it meets the league column.
    picture(dir + "lottery_cellBg_jingcaiMatch.png", 33, 63, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(253, 251, 247), Color::rgb255(244, 240, 233));
        ctx.setFillColor(Color::rgb255(226, 220, 210));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({1, 0, 1, h});
    });
    picture(dir + "lottery_seqline_horizontal_matches.png", 11, 3, [](gfx::GraphicsContext& ctx, double w, double) {
        ctx.setFillColor(Color::rgb255(218, 211, 200));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 1, w, 1});
        ctx.setFillColor(Color::rgb255(236, 231, 223));
        ctx.fillRect({0, 2, w, 1});
    });
    picture(dir + "lottery_seqline_vertical_matches.png", 3, 60, [](gfx::GraphicsContext& ctx, double, double h) {
        ctx.setFillColor(Color::rgb255(222, 215, 204));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({1, 0, 1, h});
    });
    picture(dir + "lottery_arrow_up_matchCell.png", 15, 7, upTriangle(kInfoPaper, Color::rgb255(214, 206, 194)));
    picture(dir + "lottery_arrow_up_matchInfo.png", 15, 7, upTriangle(kInfoPaper, Color::rgb255(214, 206, 194)));
    // The information row's paper: a recessed strip, darker at its top.
    picture(dir + "lottery_background_matchInfo.png", 10, 31, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(230, 223, 211), kInfoPaper);
        ctx.setFillColor(Color::rgb255(214, 206, 194));
        ctx.fillRect({0, 0, w, 1});
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(dir + "lottery_seqline_horizontal_stakeListCell.png", 2, 30, [](gfx::GraphicsContext& ctx, double, double h) {
        for (double y = 0; y < h; y += 4) {
            ctx.setFillColor(Color::rgb255(205, 198, 188));
            ctx.fillRect({0, y, 1, 2});
            ctx.setFillColor(Color::whiteColor());
            ctx.fillRect({1, y, 1, 2});
        }
    });
    picture(dir + "lottery_jingcai_saishi_normal.png", 13, 30,
            edgedFace(Color::rgb255(255, 253, 248), Color::rgb255(238, 232, 221), Color::rgb255(200, 190, 175), 4));
    picture(dir + "lottery_jingcai_saishi_selected.png", 13, 30,
            edgedFace(Color::rgb255(255, 214, 150), Color::rgb255(250, 170, 80), Color::rgb255(205, 120, 40), 4));
    picture(dir + "lottery_button_shaixuan_normal.png", 40, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {2, 2, w - 4, h - 4}, 5, Color::rgb255(255, 160, 60), Color::rgb255(220, 100, 10));
        centredBold(ctx, "筛选", {0, 0, w, h}, 12, Color::whiteColor());
    });
    // An empty match list: a ball on the grass with a question mark.
    picture(dir + "lottery_jingcai_matchesEmpty.png", 125, 125, [](gfx::GraphicsContext& ctx, double w, double h) {
        const Color ink = Color::rgb255(214, 202, 190);
        roundedGradient(ctx, {18, h - 34, w - 36, 10}, 5, Color::rgb255(226, 232, 214), Color::rgb255(206, 216, 190));
        ctx.setFillColor(ink);
        ctx.fillEllipse({28, 18, w - 56, w - 56});
        ctx.setFillColor(Color::rgb255(250, 247, 243));
        ctx.fillEllipse({32, 22, w - 64, w - 64});
        centredBold(ctx, "?", {0, 22, w, w - 64}, 34, ink);
    });
}

}  // namespace zm::tools
