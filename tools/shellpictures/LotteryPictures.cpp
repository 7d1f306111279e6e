// The lottery screens' pictures: logos of the lotteries and the hall's entries, the hall row's badge,
// arrows, lines and selection background, the pull-down arrow, the bars, buttons and toolbar of the
// lottery screens, the loading panel and the hall's tip banner. Drawn with the same writer as the
// shell's pictures (GenerateShellPictures.cpp).

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <string>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// A rounded tile in the lottery's colour with its short mark.
PictureDraw logo(const Color& top, const Color& bottom, const std::string& mark) {
    // The [=] copies the colours and the mark into the returned function. They arrive as
    // references, and the caller's objects, some of them temporaries, may be gone by the time the
    // picture is drawn.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 12, top, bottom);
        ctx.setFillColor(Color::whiteColor().withAlpha(0.18));
        // A pale gloss over the upper right. For the 59-point logo the ellipse runs from x 26.6 to
        // 79.7 and from y -17.7 to 35.4, so only its lower left part lies within the picture.
        ctx.fillEllipse({w * 0.45, -h * 0.3, w * 0.9, h * 0.9});
        // size() counts bytes, not characters. "双色" is 6 bytes in UTF-8 and gets 17 points, as
        // does "11选5"; "3D" is 2 bytes and gets 26, and so would a single Chinese character of 3
        // bytes.
        const double size = mark.size() > 3 ? 17 : 26;
        centredText(ctx, mark, {0, 0, w, h}, gfx::Font::boldSystemFont(size), Color::whiteColor());
    };
}

// A chevron pointing right (or left), drawn with a round stroke.
PictureDraw chevron(const Color& ink, bool left, double lineWidth) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The two open ends sit at near and the point at far, so swapping them mirrors the sign.
        // In a picture 9 wide, the right-pointing form has its ends at x 2.7 and its point at x
        // 6.3.
        const double near = left ? w * 0.7 : w * 0.3, far = left ? w * 0.3 : w * 0.7;
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(lineWidth);
        ctx.setLineCap(gfx::LineCap::Round);
        // The path stays open and is stroked, not filled; closing it would add a vertical line
        // between the two ends.
        ctx.beginPath();
        ctx.moveTo({near, h * 0.15});
        ctx.lineTo({far, h / 2});
        ctx.lineTo({near, h * 0.85});
        ctx.strokePath();
    };
}

// A filled arrow made of a shaft and a head. The shaft keeps a width of 4 at any picture size,
// while the other measures scale with the box.
PictureDraw arrowUp(const Color& ink) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(ink);
        // The shaft starts at 0.3 of the height, above the head's base at 0.38, so the two overlap
        // and no gap shows. At 50 high that is y 15 against y 19.
        ctx.fillRect({w / 2 - 2, h * 0.3, 4, h * 0.65});
        ctx.beginPath();
        ctx.moveTo({w / 2, h * 0.05});
        ctx.lineTo({w * 0.92, h * 0.38});
        ctx.lineTo({w * 0.08, h * 0.38});
        ctx.closePath();
        ctx.fillPath();
    };
}

// A square-cornered bar with a one-point line in the edge colour along its top. The line is
// painted after the gradient, which would otherwise cover it.
PictureDraw plain(const Color& top, const Color& bottom, const Color& edge) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 0, top, bottom);
        ctx.setFillColor(edge);
        ctx.fillRect({0, 0, w, 1});
    };
}

// The toolbar's back, forward and reload faces: a white sign on a clear ground.
PictureDraw toolbarSign(int sign, const Color& ink) {
    // A sign of 0 is back, 1 is forward and any other value draws the reload arrow, so a new sign
    // needs its own branch before the arc.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        if (sign < 2) {
            // chevron() only builds a drawing function, so it is called at once with this context
            // and size. The return that follows keeps the arc from being drawn over it.
            chevron(ink, sign == 0, 3)(ctx, w, h);
            return;
        }
        // Most of a circle, open at the upper right, with an arrow head at its open end.
        const double r = h * 0.3, cx = w / 2, cy = h / 2;
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        // The <= gives 25 points and so 24 straight pieces, short enough to look round at this
        // size.
        for (int step = 0; step <= 24; ++step) {
            // The angles run from -1.2 to 3.8 radians, 5 of the full 6.28, which leaves the gap at
            // the top. As y grows downwards, rising angles go clockwise.
            const double angle = -1.2 + step * (5.0 / 24);
            const gfx::Point p{cx + r * std::cos(angle), cy + r * std::sin(angle)};
            if (step == 0)
                ctx.moveTo(p);
            else
                ctx.lineTo(p);
        }
        ctx.strokePath();
        // The head is placed on the arc's first point, so this angle must stay equal to the start
        // angle in the loop. At 55 by 30 the radius is 9 and the point is about (30.8, 6.6).
        const gfx::Point tip{cx + r * std::cos(-1.2), cy + r * std::sin(-1.2)};
        // The arc used the stroke colour; the head is filled, so the ink has to be set again as
        // the fill colour.
        ctx.setFillColor(ink);
        ctx.beginPath();
        // The head points right, 7.5 long and 9 high, and its base lies 3 behind the arc's end so
        // that it covers the round line cap.
        ctx.moveTo({tip.x + 4.5, tip.y});
        ctx.lineTo({tip.x - 3, tip.y - 4.5});
        ctx.lineTo({tip.x - 3, tip.y + 4.5});
        ctx.closePath();
        ctx.fillPath();
    };
}

}  // namespace

// Hands the writer a path, a size and a drawing function for each picture. The lambdas written in
// this body capture nothing, and each sets the colours it needs, so no picture relies on what
// another left in its context.
void drawLotteryPictures(const std::string& root, const PictureWriter& picture) {
    // The slash is added here, so root is expected without one at its end.
    const std::string dir = root + "/";
    // name becomes part of the file name, while mark is the text painted on the tile.
    struct Logo {
        const char* name;
        Color top, bottom;
        const char* mark;
    };
    const Logo logos[] = {
        {"ssq", Color::rgb255(235, 70, 60), Color::rgb255(190, 25, 25), "双色"},
        {"dlt", Color::rgb255(60, 130, 230), Color::rgb255(25, 80, 180), "大乐"},
        {"jclq", Color::rgb255(250, 150, 40), Color::rgb255(215, 95, 10), "篮球"},
        {"dc", Color::rgb255(70, 170, 90), Color::rgb255(30, 120, 55), "单场"},
        {"jczq", Color::rgb255(40, 160, 120), Color::rgb255(15, 110, 80), "足球"},
        {"syydj", Color::rgb255(150, 90, 220), Color::rgb255(100, 50, 170), "11选5"},
        {"ssc", Color::rgb255(240, 110, 150), Color::rgb255(200, 60, 100), "时时"},
        {"3d", Color::rgb255(240, 90, 40), Color::rgb255(200, 50, 10), "3D"},
        {"qxc", Color::rgb255(90, 110, 220), Color::rgb255(55, 70, 170), "七星"},
        {"pl3", Color::rgb255(80, 160, 200), Color::rgb255(40, 110, 160), "排三"},
        {"pl5", Color::rgb255(80, 140, 200), Color::rgb255(40, 95, 160), "排五"},
        {"7lc", Color::rgb255(200, 80, 160), Color::rgb255(150, 40, 115), "七乐"},
        {"15x5", Color::rgb255(120, 170, 60), Color::rgb255(80, 125, 30), "15选5"},
        {"hemai", Color::rgb255(255, 120, 40), Color::rgb255(225, 70, 20), "合买"},
        {"noticeInHall", Color::rgb255(210, 60, 60), Color::rgb255(160, 30, 30), "开奖"},
        {"myLotteryInHall", Color::rgb255(70, 120, 200), Color::rgb255(40, 80, 150), "订单"},
        {"gengduo", Color::rgb255(150, 150, 150), Color::rgb255(110, 110, 110), "更多"},
    };
    // A new row in the table is enough for a new logo: "ssq" becomes lottery_logo_ssq.png. Names
    // must differ, or two rows would share one path.
    for (const auto& l : logos)
        picture(dir + "lottery_logo_" + l.name + ".png", 59, 59, logo(l.top, l.bottom, l.mark));

    picture(dir + "lottery_icon_jrkj.png", 70, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The tile is 66 by 22, so a radius of 11 is half its height and gives it fully round
        // ends.
        roundedGradient(ctx, {2, 4, w - 4, h - 8}, 11, Color::rgb255(255, 90, 60), Color::rgb255(220, 30, 20));
        centredText(ctx, "今日开奖", {0, 0, w, h}, gfx::Font::boldSystemFont(12), Color::whiteColor());
    });
    // The plain and the focus arrow share size, shape and line width and differ only in colour, so
    // exchanging one for the other does not move the arrow.
    picture(dir + "lottery_arrow_right_lotteryhall.png", 9, 14, chevron(Color::rgb255(175, 175, 175), false, 2));
    picture(dir + "lottery_arrow_right_lotteryhall_focus.png", 9, 14, chevron(Color::whiteColor(), false, 2));
    // Each of the two rows has a single colour along its whole width, so the line can be stretched
    // sideways without a visible change.
    picture(dir + "lottery_seqline_horizontal_goucai.png", 20, 2, [](gfx::GraphicsContext& ctx, double w, double) {
        ctx.setFillColor(Color::rgb255(222, 218, 212));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 1, w, 1});
    });
    picture(dir + "lottery_cellBg_hall_focus.png", 10, 74, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 0, Color::rgb255(255, 150, 50), Color::rgb255(235, 100, 10));
    });
    picture(dir + "lottery_arrow_up_pulrGray.png", 30, 50, arrowUp(Color::rgb255(170, 170, 170)));
    picture(dir + "lottery_arrow_down_buttonGroup.png", 15, 15, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({w * 0.15, h * 0.3});
        ctx.lineTo({w * 0.85, h * 0.3});
        ctx.lineTo({w / 2, h * 0.75});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(dir + "lottery_shadow_belowNav.png", 10, 10, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Both ends are black and only the alpha changes, from 0.3 to 0, so the shadow fades out
        // without a tint.
        roundedGradient(ctx, {0, 0, w, h}, 0, Color::black().withAlpha(0.3), Color::black().withAlpha(0));
    });
    // The third colour is plain()'s top line. Here it is lighter than the gradient it lies on, 110
    // against 70 in red, and so reads as a lit rim.
    picture(dir + "lottery_backgound_bottomBar.png", 320, 44,
            plain(Color::rgb255(70, 66, 62), Color::rgb255(40, 37, 35), Color::rgb255(110, 104, 98)));
    picture(dir + "lottery_backgound_timeBar.png", 320, 30,
            plain(Color::rgb255(253, 250, 244), Color::rgb255(240, 234, 224), Color::whiteColor()));
    picture(dir + "lottery_tab_background_normal.png", 320, 49,
            plain(Color::rgb255(80, 76, 72), Color::rgb255(45, 42, 40), Color::rgb255(120, 114, 108)));
    const auto cream = edgedFace(Color::rgb255(255, 252, 245), Color::rgb255(236, 228, 214), Color::rgb255(196, 186, 170), 5);
    // The pressed face keeps the size and the last argument of the normal one and only darkens the
    // three colours, so the button's shape stays put when pressed.
    const auto creamDown = edgedFace(Color::rgb255(230, 222, 208), Color::rgb255(214, 204, 188), Color::rgb255(176, 166, 150), 5);
    picture(dir + "lottery_button_selectMatch_normal.png", 30, 30, cream);
    picture(dir + "lottery_button_selectMatch_highlight.png", 30, 30, creamDown);
    const auto orange = edgedFace(Color::rgb255(255, 170, 60), Color::rgb255(235, 110, 0), Color::rgb255(180, 80, 0), 5);
    picture(dir + "lottery_button_ok_passMethodVIew_normal.png", 30, 30, orange);
    picture(dir + "lottery_button_ok_passMethodVIew_highlight.png", 30, 30,
            edgedFace(Color::rgb255(220, 120, 20), Color::rgb255(190, 80, 0), Color::rgb255(150, 60, 0), 5));

    // The order must match the sign numbers of toolbarSign(): 0 left, 1 right, 2 reload. Moving an
    // entry would put the wrong sign under a file name.
    const char* faces[] = {"lottery_arrow_left_webviewbtn", "lottery_arrow_right_webviewbtn", "lottery_shuaxin_webviewbtn"};
    for (int sign = 0; sign < 3; ++sign) {
        const std::string base = dir + faces[sign];
        picture(base + "_normal.png", 55, 30, toolbarSign(sign, Color::whiteColor()));
        picture(base + "_highlighted.png", 55, 30, toolbarSign(sign, Color::rgb255(255, 170, 60)));
        // Only the two arrows get a disabled face; the loop therefore yields eight pictures, three
        // for each arrow and two for reload.
        if (sign < 2)
            picture(base + "_disabled.png", 55, 30, toolbarSign(sign, Color::white(1, 0.3)));
    }

    // The orders list: the web list's refresh sign, the won-orders kind's trophy star, and the empty list's
    // picture (a sheet with blank lines).
    picture(dir + "lottery_shuaxin_mylotterybtn_normal.png", 40, 30, toolbarSign(2, Color::whiteColor()));
    picture(dir + "lottery_icon_zhongjiang.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(240, 170, 30));
        star(ctx, {w / 2, h / 2 + 0.5}, w / 2, w / 4.5, 5);
    });
    picture(dir + "notice_empty.png", 125, 125, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {22, 12, w - 44, h - 24}, 8, Color::rgb255(250, 247, 240), Color::rgb255(232, 226, 214));
        ctx.setFillColor(Color::rgb255(210, 200, 185));
        // The lines lie at y 30, 45, 60, 75 and 90. The last is 30 wide and ends at x 64, clear of
        // the star around (91, 95); at the full 57 it would run into it. The 15.0 makes the sum a
        // double, since a non-constant int would be a narrowing conversion inside the braces.
        for (int line = 0; line < 5; ++line)
            ctx.fillRect({34, 30 + line * 15.0, line == 4 ? 30 : w - 68, 4});
        ctx.setFillColor(Color::rgb255(200, 188, 170));
        star(ctx, {w - 34, h - 30}, 12, 5, 5);
    });

    picture(dir + "lottery_loading_background.png", 195, 95, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 10, Color::rgb255(60, 56, 52).withAlpha(0.92), Color::rgb255(30, 28, 26).withAlpha(0.92));
    });
    // The title has the background's size, 195 by 95, and paints only its text, so the two line up
    // when laid over each other at the same origin.
    picture(dir + "lottery_loading_title.png", 195, 95, [](gfx::GraphicsContext& ctx, double w, double) {
        centredText(ctx, "祖玛罗彩票", {0, 14, w, 30}, gfx::Font::boldSystemFont(20), Color::rgb255(255, 180, 60));
    });
    picture(dir + "lottery_loading_flow.png", 172, 25, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 6, Color::rgb255(255, 190, 80).withAlpha(0.8), Color::rgb255(240, 110, 20).withAlpha(0.8));
    });

    picture(dir + "rechargeTipBarBg.png", 320, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 0, Color::rgb255(255, 244, 200), Color::rgb255(255, 222, 140));
        ctx.setFillColor(Color::rgb255(230, 180, 80));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(dir + "rechargeHot.png", 36, 36, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(230, 40, 30));
        ctx.fillEllipse({2, 2, w - 4, h - 4});
        // The text box is the whole picture, whose middle is also the circle's, so the character
        // is centred on the disc.
        centredText(ctx, "热", {0, 0, w, h}, gfx::Font::boldSystemFont(18), Color::whiteColor());
    });
    picture(dir + "rechargeTipBack.png", 37, 37, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::black().withAlpha(0.5));
        // The disc is inset by 6 and 25 across, which leaves a clear margin around it. The cross
        // runs from 13 to 24 both ways and stays inside the disc even with its round caps.
        ctx.fillEllipse({6, 6, w - 12, h - 12});
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({13, 13});
        ctx.lineTo({w - 13, h - 13});
        // The second moveTo starts a separate stroke in the same path; a lineTo here would join
        // the two diagonals along the right side.
        ctx.moveTo({w - 13, 13});
        ctx.lineTo({13, h - 13});
        ctx.strokePath();
    });
}

}  // namespace zm::tools
