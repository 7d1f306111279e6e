// The number betting screen's pictures: the balls and their floating faces, the shake strip, the bottom
// bar's clear and confirm buttons, the rules button, the screen's paper pattern, the check and radio
// boxes, the play-method panel's frame and arrow, the section tab, the option panel's frames, arrow and
// Done key, and the stake row's paper.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// A shiny ball: a rim, a body lit from the upper left.
PictureDraw ball(const Color& rim, const Color& light, const Color& dark) {
    // The colours are copied into the function, which paints the rim as a full disc and then the
    // body one point further in, leaving the rim as a ring.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The smaller side decides the diameter, so the ball stays round in a picture that is not
        // square: 35 by 36 gives a diameter of 33 placed at (1, 1.5).
        const double d = std::min(w, h) - 2;
        const Rect r{(w - d) / 2, (h - d) / 2, d, d};
        ctx.setFillColor(rim);
        ctx.fillEllipse(r);
        // The clip keeps the gradient inside the body, and the saved state lifts the clip again
        // afterwards.
        ctx.saveGState();
        ctx.beginPath();
        ctx.addEllipse(r.inset(1, 1));
        ctx.clip();
        // The light starts at a point 35 percent across and 30 percent down and spreads to a
        // circle about the centre. That circle's radius, 0.6 of the diameter, is larger than the
        // body's, so the shading reaches the whole edge.
        ctx.drawRadialGradient({{light, dark}, {0, 1}}, {r.x() + d * 0.35, r.y() + d * 0.3}, 0,
                               {r.midX(), r.midY()}, d * 0.6);
        ctx.restoreGState();
    };
}

// The enlarged ball that floats above a pressed one: a rounded drop with a large face on top and a
// stem down to the pressed ball's place.
PictureDraw floatingBall(const Color& light, const Color& dark) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The stem goes first so that the face covers its top. At 70 by 105 it begins at y = 52.5,
        // while the face reaches down to 66, so the two join without a gap.
        roundedGradient(ctx, {w * 0.3, h * 0.5, w * 0.4, h * 0.5 - 2}, 8, dark, dark);
        // Both sides come from the width, which keeps the face round in a tall picture: 62 by 62
        // when w is 70. The height has to exceed the width for the stem to show.
        const Rect face{4, 4, w - 8, w - 8};
        ctx.setFillColor(Color::whiteColor());
        // A negative inset enlarges the rectangle, so this white disc shows as a 2-point ring
        // around the face.
        ctx.fillEllipse(face.inset(-2, -2));
        ctx.saveGState();
        ctx.beginPath();
        ctx.addEllipse(face);
        ctx.clip();
        ctx.drawRadialGradient({{light, dark}, {0, 1}}, {face.x() + face.width() * 0.35, face.y() + face.height() * 0.3}, 0,
                               {face.midX(), face.midY()}, face.width() * 0.6);
        ctx.restoreGState();
    };
}

// Draws both kinds of choice box from three flags. The round kind returns early and uses the
// disabled flag only for its edge, while the square kind also greys its face. The mark itself
// looks the same whether disabled or not.
PictureDraw box(bool round, bool checked, bool disabled) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        const Rect r{1, 1, w - 2, h - 2};
        const Color edge = disabled ? Color::rgb255(200, 200, 200) : Color::rgb255(150, 140, 128);
        if (round) {
            ctx.setFillColor(edge);
            ctx.fillEllipse(r);
            ctx.setFillColor(Color::whiteColor());
            // The white disc covers all but the outer 1.5 points of the edge colour, which makes
            // the ring.
            ctx.fillEllipse(r.inset(1.5, 1.5));
            if (checked) {
                ctx.setFillColor(Color::rgb255(235, 90, 20));
                // In a 21-point picture the rectangle is 19 wide, so an inset of 5 leaves a
                // 9-point dot in the middle.
                ctx.fillEllipse(r.inset(5, 5));
            }
            return;
        }
        roundedGradient(ctx, r, 3, edge, edge);
        roundedGradient(ctx, r.inset(1.5, 1.5), 2, disabled ? Color::white(0.93) : Color::whiteColor(),
                     disabled ? Color::white(0.88) : Color::rgb255(240, 236, 228));
        // An unchecked square box is finished here; what follows draws only the tick.
        if (!checked)
            return;
        ctx.setStrokeColor(Color::rgb255(220, 60, 20));
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        // The tick is placed by fractions of the size: at 21 points it goes from about (5.3, 10.9)
        // down to (9, 14.7) and up to (16, 6.3).
        ctx.moveTo({w * 0.25, h * 0.52});
        ctx.lineTo({w * 0.43, h * 0.7});
        ctx.lineTo({w * 0.76, h * 0.3});
        ctx.strokePath();
    };
}

}  // namespace

// Unlike the other draw functions, the slash is joined to the folder once here, so the names below
// start without one.
void drawLotteryBettingPictures(const std::string& root, const PictureWriter& picture) {
    const std::string dir = root + "/";
    // Within a ball the plain colour is the shaded end of the gradient and the dark one is the
    // rim. The floating balls reuse the same light and shaded colours, so a ball keeps its look
    // when it is enlarged.
    const Color red = Color::rgb255(226, 40, 36), redDark = Color::rgb255(170, 16, 14);
    const Color blue = Color::rgb255(48, 120, 220), blueDark = Color::rgb255(16, 70, 160);
    picture(dir + "lottery_ball_white.png", 35, 36, ball(Color::rgb255(205, 198, 188), Color::whiteColor(), Color::rgb255(232, 228, 222)));
    picture(dir + "lottery_ball_red.png", 35, 36, ball(redDark, Color::rgb255(255, 110, 96), red));
    picture(dir + "lottery_ball_blue.png", 35, 36, ball(blueDark, Color::rgb255(110, 175, 255), blue));
    picture(dir + "lottery_ball_red_float.png", 70, 105, floatingBall(Color::rgb255(255, 110, 96), red));
    picture(dir + "lottery_ball_blue_float.png", 70, 105, floatingBall(Color::rgb255(110, 175, 255), blue));

    picture(dir + "lottery_backgound_common.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(241, 238, 232));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(235, 231, 224));
        // Darkening two opposite quarters makes a chequer of 10-point squares, which continues
        // without a break when the 20-point picture is repeated.
        ctx.fillRect({0, 0, w / 2, h / 2});
        ctx.fillRect({w / 2, h / 2, w / 2, h / 2});
    });
    picture(dir + "lottery_yaoYiYao.png", 135, 35, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The face is 23 points high, so a radius of 11 is almost half of that and gives nearly
        // round ends.
        roundedGradient(ctx, {5, 6, w - 10, h - 12}, 11, Color::rgb255(255, 176, 70), Color::rgb255(240, 120, 20));
        centredBold(ctx, "摇一摇 机选", {5, 6, w - 10, h - 12}, 13, Color::whiteColor());
    });
    picture(dir + "lottery_button_empty_normal.png", 30, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(110, 104, 98), Color::rgb255(70, 66, 62));
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.strokeRect({w * 0.3, h * 0.32, w * 0.4, h * 0.46});
        ctx.fillRect({w * 0.22, h * 0.24, w * 0.56, 2});
    });
    picture(dir + "lottery_button_ok_normal.png", 30, 35, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The first shape becomes the one-point rim once the second covers its inside. The inner
        // radius is one less, so the corners stay even.
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(160, 40, 20), Color::rgb255(160, 40, 20));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 4, Color::rgb255(245, 90, 50), Color::rgb255(200, 40, 20));
    });
    // The same shapes as the normal button in darker colours, so a press changes the shade and
    // nothing else.
    picture(dir + "lottery_button_ok_highlight.png", 30, 35, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(120, 30, 10), Color::rgb255(120, 30, 10));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 4, Color::rgb255(200, 50, 25), Color::rgb255(160, 30, 10));
    });
    picture(dir + "lottery_button_lotteryGuize.png", 40, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {2, 2, w - 4, h - 4}, 5, Color::rgb255(255, 160, 60), Color::rgb255(220, 100, 10));
        centredBold(ctx, "规则", {0, 0, w, h}, 12, Color::whiteColor());
    });

    picture(dir + "lottery_checkBox_normal.png", 21, 21, box(false, false, false));
    picture(dir + "lottery_checkBox_selected.png", 21, 21, box(false, true, false));
    // The highlighted look is made with the disabled flag: a lighter edge and a greyer face,
    // without a tick.
    picture(dir + "lottery_checkBox_highlight.png", 21, 21, box(false, false, true));
    picture(dir + "lottery_radioBox_normal.png", 21, 21, box(true, false, false));
    picture(dir + "lottery_radioBox_selected.png", 21, 21, box(true, true, false));

    picture(dir + "lottery_background_buttonGroup_frame.png", 30, 30, edgedFace(Color::rgb255(252, 249, 243), Color::rgb255(252, 249, 243), Color::rgb255(190, 180, 165), 6));
    // Takes the same two colours as the frame before it, so the arrow and frame read as one piece;
    // a change to one belongs in both.
    picture(dir + "lottery_background_buttonGroup_arrow.png", 20, 10, upTriangle(Color::rgb255(252, 249, 243), Color::rgb255(190, 180, 165)));
    picture(dir + "lottery_button_selectMatch_selected.png", 30, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 5, Color::rgb255(170, 50, 20), Color::rgb255(170, 50, 20));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 4, Color::rgb255(240, 100, 50), Color::rgb255(205, 55, 25));
    });
    picture(dir + "lottery_backgound_decimalPosition.png", 40, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The plate stops 4 points short of the right edge to leave room for the point.
        roundedGradient(ctx, {0, 0, w - 4, h}, 3, Color::rgb255(226, 220, 210), Color::rgb255(214, 207, 196));
        ctx.beginPath();
        // The point starts at w - 5, one point inside the plate, so no gap shows between them. Its
        // colour is the lower end of the plate's gradient.
        ctx.moveTo({w - 5, 0});
        ctx.lineTo({w, h / 2});
        ctx.lineTo({w - 5, h});
        ctx.closePath();
        ctx.setFillColor(Color::rgb255(214, 207, 196));
        ctx.fillPath();
    });
    picture(dir + "lottery_seqline_horizontal_light.png", 20, 2, [](gfx::GraphicsContext& ctx, double w, double) {
        // A dark line directly above a white one gives the rule an engraved look. The height
        // parameter is unnamed because both rows have fixed places.
        ctx.setFillColor(Color::rgb255(232, 228, 222));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 1, w, 1});
    });

    picture(dir + "lottery_background_input_frame.png", 20, 45, [](gfx::GraphicsContext& ctx, double w, double h) {
        // A radius of 0 gives square corners, so the gradient fills the picture to its edges.
        roundedGradient(ctx, {0, 0, w, h}, 0, Color::rgb255(250, 247, 240), Color::rgb255(236, 230, 220));
        ctx.setFillColor(Color::rgb255(200, 192, 180));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(dir + "lottery_background_input_roundFrame.png", 20, 25, edgedFace(Color::whiteColor(), Color::whiteColor(), Color::rgb255(180, 170, 156), 4));
    picture(dir + "lottery_backgound_stopPurSueWhenWin.png", 160, 45, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 0, Color::rgb255(246, 242, 234), Color::rgb255(232, 226, 216));
        ctx.setFillColor(Color::rgb255(205, 198, 186));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(dir + "lottery_seqline_vertical_bettingOption.png", 2, 43, [](gfx::GraphicsContext& ctx, double, double h) {
        // The upright form of the engraved rule: a dark column with a white one to its right, both
        // as tall as the picture.
        ctx.setFillColor(Color::rgb255(210, 202, 190));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({1, 0, 1, h});
    });
    // The colours are the top of the gradient and the edge line of the 160 by 45 panel drawn
    // earlier, so the arrow matches it only while both are kept the same.
    picture(dir + "lottery_arrow_up_bettingoption.png", 18, 10, upTriangle(Color::rgb255(246, 242, 234), Color::rgb255(205, 198, 186)));
    picture(dir + "lottery_button_janpanOK_normal.png", 105, 53, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, Color::rgb255(255, 160, 60), Color::rgb255(230, 100, 10));
        centredBold(ctx, "完成", {0, 0, w, h}, 18, Color::whiteColor());
    });
    // The label, its size and the face's rectangle repeat those of the normal key, so only the
    // colours change on a press.
    picture(dir + "lottery_button_janpanOK_highlight.png", 105, 53, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, Color::rgb255(220, 110, 20), Color::rgb255(190, 70, 0));
        centredBold(ctx, "完成", {0, 0, w, h}, 18, Color::whiteColor());
    });
    picture(dir + "lottery_paperMiddle_stakelist.png", 320, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(253, 251, 246));
        // The paper covers x = 3 to 317 of the 320 points, with a one-point edge line against it
        // on both sides and 2 points unpainted beyond. There is no line at the top or bottom, so
        // copies stacked on each other form one sheet.
        ctx.fillRect({3, 0, w - 6, h});
        ctx.setFillColor(Color::rgb255(215, 208, 196));
        ctx.fillRect({2, 0, 1, h});
        ctx.fillRect({w - 3, 0, 1, h});
    });
}

}  // namespace zm::tools
