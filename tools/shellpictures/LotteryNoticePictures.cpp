// The draw notices' and match results' pictures: the empty-list picture, the calendar button's icon, the
// results' column title bar and its red dividers, and the open and shut backgrounds of a day's header.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

namespace zm::tools {
namespace {

using gfx::Color;

// A day header: a light bar with a line below and a small triangle near its right end, pointing down
// while the day is open and right while it is shut.
PictureDraw dayHeader(bool open) {
    return [open](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(250, 248, 243), Color::rgb255(232, 228, 220));
        ctx.setFillColor(Color::rgb255(210, 204, 194));
        ctx.fillRect({0, h - 1, w, 1});
        ctx.setFillColor(Color::rgb255(140, 130, 118));
        const double cx = w - 16, cy = h / 2;
        ctx.beginPath();
        if (open) {
            ctx.moveTo({cx - 5, cy - 3});
            ctx.lineTo({cx + 5, cy - 3});
            ctx.lineTo({cx, cy + 4});
        } else {
            ctx.moveTo({cx - 3, cy - 5});
            ctx.lineTo({cx + 4, cy});
            ctx.lineTo({cx - 3, cy + 5});
        }
        ctx.closePath();
        ctx.fillPath();
    };
}

}  // namespace

void drawLotteryNoticePictures(const std::string& root, const PictureWriter& picture) {
    const std::string dir = root + "/";
    // An empty ticket with a question mark, in the soft brown of the prompt under it.
    picture(dir + "lottery_background_emptyList.png", 125, 125, [](gfx::GraphicsContext& ctx, double w, double h) {
        const Color ink = Color::rgb255(214, 202, 190);
        roundedGradient(ctx, {22, 14, w - 44, h - 28}, 8, ink, ink);
        roundedGradient(ctx, {26, 18, w - 52, h - 36}, 6, Color::rgb255(250, 247, 243), Color::rgb255(240, 235, 229));
        ctx.setFillColor(ink);
        for (int line = 0; line < 3; ++line)
            ctx.fillRect({38, 32 + line * 12.0, w - 76, 4});
        centredBold(ctx, "?", {0, 62, w, 40}, 34, ink);
    });
    picture(dir + "lottery_icon_calendar.png", 22, 22, [](gfx::GraphicsContext& ctx, double w, double h) {
        const Color ink = Color::whiteColor();
        roundedGradient(ctx, {2, 4, w - 4, h - 6}, 2, ink, ink);
        ctx.setFillColor(Color::rgb255(200, 60, 30));
        ctx.fillRect({4, 9, w - 8, h - 13});
        ctx.setFillColor(ink);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                ctx.fillRect({5.5 + column * 4.0, 10.5 + row * 4.0, 2.5, 2.5});
        ctx.fillRect({6, 1, 2, 5});
        ctx.fillRect({w - 8, 1, 2, 5});
    });
    picture(dir + "lottery_background_jingcaiTitle.png", 320, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(240, 120, 70), Color::rgb255(216, 92, 40));
        ctx.setFillColor(Color::rgb255(170, 60, 20));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(dir + "lottery_seqline_verticall_red.png", 2, 12, [](gfx::GraphicsContext& ctx, double, double h) {
        ctx.setFillColor(Color::rgb255(176, 62, 22));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::rgb255(248, 150, 110));
        ctx.fillRect({1, 0, 1, h});
    });
    picture(dir + "lottery_header_matchesExpand.png", 60, 30, dayHeader(true));
    picture(dir + "lottery_header_matchesClose.png", 60, 30, dayHeader(false));
}

}  // namespace zm::tools
