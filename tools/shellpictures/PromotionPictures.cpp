#include "tools/shellpictures/PromotionPictures.h"

#include <array>
#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;

// A tab icon: a rounded outline sign in the colour of the tab's state.
PictureDraw tabIcon(const char* sign, const Color& ink) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(2);
        ctx.strokeEllipse({4, 3, w - 8, h - 6});
        centredBold(ctx, sign, {0, 0, w, h}, h * 0.42, ink);
    };
}

// Medal colours by type: a ring of its own colour around a star.
const std::array<Color, 12> kMedalColours = {
    Color::rgb255(230, 70, 60),  Color::rgb255(245, 150, 40), Color::rgb255(240, 200, 40), Color::rgb255(120, 190, 60),
    Color::rgb255(40, 170, 120), Color::rgb255(40, 170, 200), Color::rgb255(60, 120, 220), Color::rgb255(120, 90, 210),
    Color::rgb255(190, 80, 190), Color::rgb255(220, 90, 140), Color::rgb255(150, 110, 70), Color::rgb255(90, 100, 110)};

PictureDraw medal(int type) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        const Color colour = kMedalColours[std::size_t(type - 1)];
        ctx.setFillColor(colour);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({5, 5, w - 10, h - 10});
        ctx.setFillColor(colour);
        star(ctx, {w / 2, h / 2 - 2}, w * 0.26, w * 0.11, 5);
        centredBold(ctx, std::to_string(type), {0, h * 0.62, w, h * 0.3}, h * 0.2, colour);
    };
}

}  // namespace

void drawPromotionPictures(const std::string& root, const PictureWriter& picture) {
    const struct {
        const char* name;
        const char* sign;
    } tabs[] = {{"phone", "话"}, {"qq", "Q"}, {"game", "游"}};
    for (const auto& tab : tabs) {
        picture(root + "/tabicon-" + tab.name + "_unselected.png", 30, 30, tabIcon(tab.sign, Color::white(0.6)));
        picture(root + "/tabicon-" + tab.name + "_selected.png", 30, 30, tabIcon(tab.sign, Color::rgb255(255, 140, 0)));
    }
    for (int type = 1; type <= 12; ++type)
        picture(root + "/sm_badge_" + std::to_string(type) + ".png", 45, 45, medal(type));
    picture(root + "/sm_badge_null.png", 45, 45, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.75));
        ctx.setLineWidth(2);
        ctx.strokeEllipse({2, 2, w - 4, h - 4});
        centredBold(ctx, "?", {0, 0, w, h}, h * 0.45, Color::white(0.75));
    });
    picture(root + "/badgeBackground.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {4, 4, w - 8, h - 8}, 8, Color::white(0.99), Color::white(0.92));
    });
    picture(root + "/badgeSelectedBackground.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {2, 2, w - 4, h - 4}, 9, Color::rgb255(255, 200, 90), Color::rgb255(250, 140, 20));
        roundedGradient(ctx, {6, 6, w - 12, h - 12}, 7, Color::white(1), Color::white(0.95));
    });
    // The handle spans the machine's 320 x 58 points: a small tab hanging from the top edge, the rest clear.
    picture(root + "/slotmachine_pull.png", 320, 58, [](gfx::GraphicsContext& ctx, double w, double) {
        roundedGradient(ctx, {w / 2 - 40, -6, 80, 22}, 6, Color::rgb255(255, 170, 40), Color::rgb255(240, 110, 10));
        centredBold(ctx, "下拉抽奖", {w / 2 - 40, 1, 80, 14}, 10, Color::whiteColor());
    });
    // Centred over the machine (x 40) and 80 points above its top edge: the reels (x 62, 137 and 212, 62 above
    // the edge) show through its three windows.
    picture(root + "/slotmachine_roller_bg.png", 240, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 10, Color::rgb255(200, 40, 40), Color::rgb255(150, 20, 20));
        ctx.setFillColor(Color::whiteColor());
        for (double reelX : {62.0, 137.0, 212.0})
            ctx.fillRect({reelX - 40 - 2, 16, 49, 49});
    });
}

}  // namespace zm::tools
