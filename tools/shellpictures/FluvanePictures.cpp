// The butterfly game's HUD pictures, drawn with the same writer as the shell's (GenerateShellPictures.cpp).

#include "tools/shellpictures/FluvanePictures.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// Builds the butterfly game's pictures from a few shared shapes and passes them to the writer as
// path, size and drawer. The helper functions return closures holding copies of their settings,
// and one butterfly shape is reused in the welcome sign, the prompts, the tutorial pages and the
// grey placeholders with only its rectangle and colours changed. Positions are mostly fractions of
// the size given, so one drawer can serve several formats. No state passes from one picture to the
// next. Angles are in radians, which is what this constant is for.
constexpr double kPi = 3.14159265358979323846;

// Two pairs of wings around a slim body, filling the rectangle.
void butterfly(gfx::GraphicsContext& ctx, const Rect& r, const Color& upper, const Color& lower) {
    // The right wings start at the middle line and the left wings end there, so the two halves
    // meet under the body. The order gives the overlap: lower wings start at 45% of the height,
    // above the 55% where the upper ones end, and cover them there; the body comes last to hide
    // the seam.
    const double cx = r.midX();
    ctx.setFillColor(upper);
    ctx.fillEllipse({r.x(), r.y(), r.width() * 0.5, r.height() * 0.55});
    ctx.fillEllipse({cx, r.y(), r.width() * 0.5, r.height() * 0.55});
    ctx.setFillColor(lower);
    ctx.fillEllipse({r.x() + r.width() * 0.12, r.y() + r.height() * 0.45, r.width() * 0.38, r.height() * 0.45});
    ctx.fillEllipse({cx, r.y() + r.height() * 0.45, r.width() * 0.38, r.height() * 0.45});
    ctx.setFillColor(Color::rgb255(60, 40, 20));
    ctx.fillEllipse({cx - r.width() * 0.04, r.y() + r.height() * 0.1, r.width() * 0.08, r.height() * 0.8});
}

// A round toolbar sign over a disc; grey when disabled.
PictureDraw toolSign(bool museum, bool disabled) {
    // Captured by copy, because the drawer runs after toolSign has returned and its parameters are
    // gone.
    return [museum, disabled](gfx::GraphicsContext& ctx, double w, double h) {
        const Color ink = disabled ? Color::white(0.5) : Color::whiteColor();
        // The sign keeps to the upper part of the button: in a 40-point picture it takes x 10 to
        // 30 and y 4 to 24, leaving the lower 16 points empty.
        const Rect r{w * 0.25, h * 0.1, w * 0.5, h * 0.5};
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(2);
        if (museum) {
            ctx.beginPath();
            ctx.moveTo({r.x(), r.y() + r.height() * 0.35});
            ctx.lineTo({r.midX(), r.y()});
            ctx.lineTo({r.maxX(), r.y() + r.height() * 0.35});
            ctx.closePath();
            ctx.strokePath();
            // Three columns under the roof. With the 20-point sign they start at x 12, 18.4 and
            // 24.8 and are 3.2 wide, so the last ends at 28 and the row stands 2 points in from
            // both ends of the roof.
            for (int column = 0; column < 3; ++column)
                ctx.strokeRect({r.x() + r.width() * (0.1 + column * 0.32), r.y() + r.height() * 0.45,
                                r.width() * 0.16, r.height() * 0.5});
        } else {
            ctx.strokeEllipse(r);
            ctx.setFillColor(ink);
            // The outer and inner radii of the star come from the sign's width: 7 and 3 points
            // inside a ring of radius 10, which leaves clear space between the two.
            star(ctx, {r.midX(), r.midY()}, r.width() * 0.35, r.width() * 0.15, 5);
        }
    };
}

// A placeholder card of a reward kind: a coloured tag with its sign.
PictureDraw rewardCard(const Color& top, const Color& bottom, const std::string& sign) {
    // The sign is sized from the height, 20.25 points in a 45-point card, and centred over the
    // whole picture, while the coloured card itself stands 2 points in from each side.
    return [top, bottom, sign](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {2, 2, w - 4, h - 4}, 6, top, bottom);
        centredBold(ctx, sign, {0, 0, w, h}, h * 0.45, Color::whiteColor());
    };
}

// One page of the searching prompt: a phone tilted left or right with a butterfly on its screen.
PictureDraw promptPage(double tilt) {
    return [tilt](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.saveGState();
        // Moves the origin to the middle before turning, so the phone tilts about its own centre.
        // The rectangles below are therefore written around zero, with negative corners; swapping
        // the two calls would swing the phone about the picture's corner instead.
        ctx.translate(w / 2, h / 2);
        ctx.rotate(tilt);
        const Rect phone{-w * 0.3, -h * 0.4, w * 0.6, h * 0.8};
        ctx.setFillColor(Color::white(0.15, 0.9));
        ctx.fillRect(phone);
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.strokeRect(phone);
        butterfly(ctx, {-w * 0.2, -h * 0.15, w * 0.4, h * 0.3}, Color::rgb255(255, 170, 40), Color::rgb255(240, 90, 60));
        ctx.restoreGState();
    };
}

// One tutorial page: a sky, a phone showing the game, and two lines telling what to do.
PictureDraw tutorialPage(bool second) {
    return [second](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(60, 120, 170), Color::rgb255(20, 50, 80));
        // Proportions instead of points let the same page fill both the 480 and the 568 format. At
        // 320 by 480 the phone is 140.8 by 201.6 with its corner at (89.6, 86.4); at 568 only its
        // top and height grow, to 102.24 and 238.56.
        const Rect phone{w * 0.28, h * 0.18, w * 0.44, h * 0.42};
        roundedGradient(ctx, phone, 14, Color::rgb255(40, 40, 45), Color::rgb255(15, 15, 20));
        // The screen is set in by 8 points at the sides and 24 at top and bottom, fixed amounts
        // that leave the phone's dark body showing as a frame. It gives a glass of 124.8 by 153.6
        // on the shorter page, and the butterfly and the aiming frame are placed relative to it.
        const Rect glass{phone.x() + 8, phone.y() + 24, phone.width() - 16, phone.height() - 48};
        verticalGradient(ctx, glass, Color::rgb255(140, 200, 120), Color::rgb255(70, 140, 80));
        butterfly(ctx, {glass.x() + glass.width() * 0.2, glass.y() + glass.height() * 0.25, glass.width() * 0.6,
                        glass.height() * 0.45},
                  Color::rgb255(255, 190, 60), Color::rgb255(250, 120, 70));
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        if (second) {
            // A hand shaking the phone: arcs on both sides.
            for (double side : {-1.0, 1.0}) {
                ctx.beginPath();
                // Each arc spans 0.8 radians centred on the phone's middle height, at angle 0 for
                // the right side and at kPi for the left. At 320 points wide the radius is 98.56
                // while half the phone is 70.4, so the arcs stand about 28 points outside its
                // edges.
                ctx.addArc({phone.midX(), phone.midY()}, phone.width() * 0.7, side > 0 ? -0.4 : kPi - 0.4,
                           side > 0 ? 0.4 : kPi + 0.4, true);
                ctx.strokePath();
            }
        } else {
            // The hunting frame's corners over the butterfly.
            const Rect aim{glass.x() + glass.width() * 0.15, glass.y() + glass.height() * 0.15,
                           glass.width() * 0.7, glass.height() * 0.7};
            ctx.strokeRect(aim);
        }
        // The headline and the hint share the 66% line, with the hint 44 points lower, so the pair
        // moves together between formats. On the 480 page the headline's box runs from 316.8 to
        // 356.8 and the hint's from 360.8 to 390.8, clear of the phone that ends at 288.
        centredBold(ctx, second ? "摇动手机 抓住蝴蝶" : "转动手机 找到蝴蝶", {0, h * 0.66, w, 40}, 22,
                    Color::whiteColor());
        centredText(ctx, second ? "点击屏幕开始游戏" : "向左滑动查看下一页", {0, h * 0.66 + 44, w, 30},
                    gfx::Font::systemFont(15), Color::white(0.9));
    };
}

// A round map button: a dark disc with a white sign.
PictureDraw mapButton(bool close) {
    return [close](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.15, 0.85));
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(3);
        ctx.beginPath();
        if (close) {
            // The two strokes of the cross are separate subpaths: the second moveTo lifts the pen,
            // so one strokePath draws both without a line joining them.
            ctx.moveTo({w * 0.32, h * 0.32});
            ctx.lineTo({w * 0.68, h * 0.68});
            ctx.moveTo({w * 0.68, h * 0.32});
            ctx.lineTo({w * 0.32, h * 0.68});
            ctx.strokePath();
        } else {
            // A target sign: a ring of radius 8.4 in the 42-point button, with four ticks that
            // start exactly on the ring and run outward. The top tick goes from y 6.3 to 12.6,
            // where the ring begins.
            ctx.strokeEllipse({w * 0.3, h * 0.3, w * 0.4, h * 0.4});
            ctx.moveTo({w * 0.5, h * 0.15});
            ctx.lineTo({w * 0.5, h * 0.3});
            ctx.moveTo({w * 0.5, h * 0.7});
            ctx.lineTo({w * 0.5, h * 0.85});
            ctx.moveTo({w * 0.15, h * 0.5});
            ctx.lineTo({w * 0.3, h * 0.5});
            ctx.moveTo({w * 0.7, h * 0.5});
            ctx.lineTo({w * 0.85, h * 0.5});
            ctx.strokePath();
        }
    };
}

// The list's disclosure arrow.
PictureDraw listArrow(const Color& ink) {
    return [ink](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(2.5);
        ctx.beginPath();
        ctx.moveTo({w * 0.15, h * 0.1});
        ctx.lineTo({w * 0.8, h * 0.5});
        ctx.lineTo({w * 0.15, h * 0.9});
        ctx.strokePath();
    };
}

}  // namespace

// Writes the game's pictures flat under root, telling them apart by the fv_ prefix. States of one
// control are drawn by the same helper with a different flag or colour, so their outlines match
// and a swap between them does not make the sign jump.
void drawFluvanePictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/fv_fluvanewelcome.png", 128, 128, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(1, 0.8));
        ctx.setLineWidth(3);
        ctx.strokeEllipse({6, 6, w - 12, h - 12});
        butterfly(ctx, {w * 0.2, h * 0.25, w * 0.6, h * 0.5}, Color::rgb255(255, 190, 60), Color::rgb255(250, 120, 70));
    });
    picture(root + "/fv_nets.png", 320, 320, [](gfx::GraphicsContext& ctx, double w, double h) {
        // A hoop with a mesh, its handle pointing down.
        const Rect hoop{w * 0.2, 10, w * 0.6, w * 0.6};
        ctx.saveGState();
        ctx.beginPath();
        ctx.addEllipse(hoop);
        // The mesh lines cross the whole picture, so only this clip confines them to the hoop. It
        // is lifted again before the rim is drawn; otherwise the outer half of the 6-point rim,
        // and the handle below it, would be cut away.
        ctx.clip();
        ctx.setStrokeColor(Color::white(1, 0.6));
        ctx.setLineWidth(1.5);
        // Each step adds one line leaning each way. Both run h across and h down, so they lie at
        // 45 degrees, 16 points apart. Starting at -w is needed because a line that begins left of
        // the picture still enters it: with d at -160 it comes in at half height.
        for (double d = -w; d < 2 * w; d += 16) {
            ctx.beginPath();
            ctx.moveTo({d, 0});
            ctx.lineTo({d + h, h});
            ctx.moveTo({d + h, 0});
            ctx.lineTo({d, h});
            ctx.strokePath();
        }
        ctx.restoreGState();
        ctx.setStrokeColor(Color::rgb255(230, 200, 120));
        ctx.setLineWidth(6);
        ctx.strokeEllipse(hoop);
        ctx.setFillColor(Color::rgb255(150, 100, 50));
        // The handle hangs from the hoop's lowest point to the bottom edge, here 118 points long,
        // so it takes up whatever height the hoop leaves.
        ctx.fillRect({w / 2 - 5, hoop.maxY(), 10, h - hoop.maxY()});
    });
    picture(root + "/fv_catchtoolbarbg.png", 320, 55, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(70, 60, 50), Color::rgb255(25, 20, 15));
        ctx.setFillColor(Color::white(1, 0.3));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(root + "/fv_btnmuseum.png", 40, 40, toolSign(true, false));
    picture(root + "/fv_btnmuseumdisable.png", 40, 40, toolSign(true, true));
    picture(root + "/fv_btnactivity.png", 40, 40, toolSign(false, false));
    picture(root + "/fv_btnactivitydisable.png", 40, 40, toolSign(false, true));
    picture(root + "/fv_btnbackarrow.png", 12, 14, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo({w * 0.8, h * 0.1});
        ctx.lineTo({w * 0.2, h * 0.5});
        ctx.lineTo({w * 0.8, h * 0.9});
        ctx.strokePath();
    });
    picture(root + "/fv_catchprogressbg.png", 150, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        // A radius of half the height turns the ends into half circles; the bar below does the
        // same.
        roundedGradient(ctx, {0, 0, w, h}, h / 2, Color::white(0.05, 0.8), Color::white(0.2, 0.8));
    });
    picture(root + "/fv_catchbar.png", 14, 10, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, h / 2, Color::rgb255(255, 210, 80), Color::rgb255(255, 130, 20));
    });
    picture(root + "/fv_saleplaceholder.png", 40, 45, rewardCard(Color::rgb255(60, 160, 230), Color::rgb255(30, 100, 170), "券"));
    picture(root + "/fv_giftplaceholder.png", 40, 45, rewardCard(Color::rgb255(200, 80, 200), Color::rgb255(140, 40, 140), "礼"));
    picture(root + "/fv_bonusplaceholder.png", 40, 45, rewardCard(Color::rgb255(230, 60, 50), Color::rgb255(160, 20, 20), "¥"));
    // The butterfly detail: the card's paper, the dock, the placeholder, the buttons and the validity tags.
    picture(root + "/fv_boardpattern.png", 16, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(252, 250, 242));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(238, 234, 220));
        // The two dots stand 8 points apart in both directions in a 16-point square, so copies
        // laid edge to edge keep the same diagonal spacing across the joins.
        ctx.fillEllipse({3, 3, 2, 2});
        ctx.fillEllipse({11, 11, 2, 2});
    });
    picture(root + "/fv_dock.png", 200, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The shadow goes first and lower, from y 18 to 38, so that the solid bar from y 12 to 28
        // covers its upper part.
        ctx.setFillColor(Color::black().withAlpha(0.12));
        ctx.fillEllipse({10, h * 0.45, w - 20, h * 0.5});
        roundedGradient(ctx, {30, h * 0.3, w - 60, h * 0.4}, h * 0.2, Color::rgb255(210, 190, 150), Color::rgb255(150, 120, 80));
    });
    picture(root + "/fv_previewplaceholder.png", 128, 128, [](gfx::GraphicsContext& ctx, double w, double h) {
        butterfly(ctx, {w * 0.15, h * 0.2, w * 0.7, h * 0.6}, Color::white(0.85), Color::white(0.78));
    });
    picture(root + "/fv_btnlotterydetailbg.png", 40, 46, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 8, Color::rgb255(255, 250, 236), Color::rgb255(240, 226, 196));
    });
    picture(root + "/fv_btnlotterydetailbg2.png", 40, 46, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 8, Color::rgb255(236, 222, 190), Color::rgb255(220, 200, 160));
    });
    picture(root + "/fv_butterflydetailurl.png", 66, 26, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, h / 2 - 1, Color::rgb255(255, 255, 250), Color::rgb255(236, 234, 224));
    });
    picture(root + "/fv_butterflydetailurl2.png", 66, 26, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, h / 2 - 1, Color::rgb255(226, 224, 214), Color::rgb255(206, 204, 194));
    });
    // The outline is a ribbon with a notch: the bottom edge rises to 75% of the height in the
    // middle, 31.5 of 42 points. The label is centred in that upper part alone, so it stays off
    // the tails. The clip is not lifted because nothing else is drawn in the picture, and the
    // generator makes a new context for each one.
    const auto tag = [](const Color& top, const Color& bottom, const std::string& sign) -> PictureDraw {
        return [top, bottom, sign](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.beginPath();
            ctx.moveTo({0, 0});
            ctx.lineTo({w, 0});
            ctx.lineTo({w, h});
            ctx.lineTo({w / 2, h * 0.75});
            ctx.lineTo({0, h});
            ctx.closePath();
            ctx.clip();
            verticalGradient(ctx, {0, 0, w, h}, top, bottom);
            centredBold(ctx, sign, {0, 0, w, h * 0.75}, h * 0.32, Color::whiteColor());
        };
    };
    picture(root + "/fv_butterflydetaildatetag.png", 43, 42, tag(Color::rgb255(120, 190, 80), Color::rgb255(70, 140, 40), "有效"));
    picture(root + "/fv_butterflydetaildatetag2.png", 43, 42, tag(Color::rgb255(170, 170, 170), Color::rgb255(120, 120, 120), "过期"));
    picture(root + "/fv_butterflydetailtag.png", 43, 42, tag(Color::rgb255(230, 160, 60), Color::rgb255(190, 110, 30), "蝶"));
    picture(root + "/fv_capture.png", 30, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.strokeEllipse({w * 0.15, h * 0.1, w * 0.5, h * 0.5});
        ctx.setLineWidth(3);
        ctx.beginPath();
        // The handle starts on the lens ring itself. At 30 points the ring has its centre at (12,
        // 10.5) and radius 7.5, and (16.5, 16.5) is 4.5 across and 6 down from there, which is
        // exactly 7.5 away.
        ctx.moveTo({w * 0.55, h * 0.55});
        ctx.lineTo({w * 0.9, h * 0.9});
        ctx.strokePath();
    });
    // The two pages lean 15 degrees to either side, as mirror images, so showing them in turn
    // looks like a phone being rocked.
    picture(root + "/fv_firstpageprompt1@2x.png", 45, 75, promptPage(-kPi / 12));
    picture(root + "/fv_firstpageprompt2@2x.png", 45, 75, promptPage(kPi / 12));
    // The museum's empty slot, the lab's tutorial pages.
    picture(root + "/fv_boardplaceholder.png", 44, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        butterfly(ctx, {w * 0.1, h * 0.1, w * 0.8, h * 0.8}, Color::white(0.78), Color::white(0.7));
    });
    // The four tutorial files come from two drawers; the -568h files differ only in the height
    // passed, from which the page works out its layout.
    picture(root + "/fv_tutorial1.png", 320, 480, tutorialPage(false));
    picture(root + "/fv_tutorial2.png", 320, 480, tutorialPage(true));
    picture(root + "/fv_tutorial1-568h.png", 320, 568, tutorialPage(false));
    picture(root + "/fv_tutorial2-568h.png", 320, 568, tutorialPage(true));
    // The activity list: the footer's arrow, the row's icon frame and placeholder, pin and arrows.
    picture(root + "/fv_grayarrow.png", 23, 60, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(3);
        ctx.beginPath();
        ctx.moveTo({w / 2, h * 0.15});
        ctx.lineTo({w / 2, h * 0.85});
        // The two wings meet at the shaft's lower end, (11.5, 51) in this size, so the head stays
        // on the shaft if the height changes.
        ctx.moveTo({w * 0.15, h * 0.65});
        ctx.lineTo({w / 2, h * 0.85});
        ctx.lineTo({w * 0.85, h * 0.65});
        ctx.strokePath();
    });
    picture(root + "/fv_activitypin.png", 22, 32, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(230, 60, 50));
        ctx.beginPath();
        ctx.moveTo({w / 2, h});
        ctx.lineTo({w * 0.1, h * 0.45});
        // The arc goes from 153 to 387 degrees, 234 degrees through the top of the head, and
        // leaves the lower part open where the sides run down to the point at the bottom. Radius
        // and hole are both taken from the width, so the head stays round in a picture taller than
        // it is wide.
        ctx.addArc({w / 2, h * 0.35}, w * 0.42, kPi * 0.85, kPi * 2.15, true);
        ctx.closePath();
        ctx.fillPath();
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({w * 0.33, h * 0.23, w * 0.34, w * 0.34});
    });
    picture(root + "/fv_cellplaceholder.png", 55, 55, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.88));
        ctx.fillRect({0, 0, w, h});
        butterfly(ctx, {w * 0.2, h * 0.25, w * 0.6, h * 0.5}, Color::white(0.75), Color::white(0.68));
    });
    picture(root + "/fv_activityiconframe.png", 66, 65, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.8));
        ctx.setLineWidth(2);
        ctx.strokeRect({6, 2, w - 11, h - 7});
        ctx.setStrokeColor(Color::whiteColor());
        // This white frame lies one point outside the grey one and keeps its 2-point width. Drawn
        // second, it covers the outer half of the grey stroke, leaving a grey line one point wide
        // along the inside; the other order would show more grey.
        ctx.strokeRect({5, 1, w - 9, h - 5});
    });
    picture(root + "/fv_activitylistarrow.png", 9, 15, listArrow(Color::white(0.6)));
    picture(root + "/fv_activitylistarrowpress.png", 9, 15, listArrow(Color::whiteColor()));
    picture(root + "/fv_btnmapswitcher.png", 30, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        // A folded map.
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({w * 0.1, h * 0.25});
        ctx.lineTo({w * 0.37, h * 0.15});
        ctx.lineTo({w * 0.63, h * 0.25});
        ctx.lineTo({w * 0.9, h * 0.15});
        ctx.lineTo({w * 0.9, h * 0.75});
        ctx.lineTo({w * 0.63, h * 0.85});
        ctx.lineTo({w * 0.37, h * 0.75});
        ctx.lineTo({w * 0.1, h * 0.85});
        ctx.closePath();
        ctx.fillPath();
        ctx.setStrokeColor(Color::white(0.5));
        ctx.setLineWidth(1);
        ctx.beginPath();
        // The fold lines start and end at the outline's corners at 37% and 63% of the width. Move
        // a corner and its fold line has to move with it.
        ctx.moveTo({w * 0.37, h * 0.15});
        ctx.lineTo({w * 0.37, h * 0.75});
        ctx.moveTo({w * 0.63, h * 0.25});
        ctx.lineTo({w * 0.63, h * 0.85});
        ctx.strokePath();
    });
    picture(root + "/fv_btnmapclose.png", 42, 42, mapButton(true));
    picture(root + "/fv_btnmaplocate.png", 42, 42, mapButton(false));
}

}  // namespace zm::tools
