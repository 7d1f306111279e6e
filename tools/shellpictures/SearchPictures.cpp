/*
 * Draws the pictures of the search, result list and shop screens as .png files through the writer
 * it is given. Small helpers return closures that keep copies of their colours and options;
 * drawSearchPictures hands each closure to the writer with a path and a size, and the closure
 * paints within the width and height it is then called with. The pictures share no drawing state,
 * so one can be added, moved or dropped without touching the others. Icons that come in a selected
 * and an unselected colour are made by one helper, which keeps their outlines equal.
 */
#include "tools/shellpictures/SearchPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include <cmath>
#include <numbers>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;
using Draw = PictureDraw;

// A rounded tag filled with a colour and a short white text: the promotion marks and square badges.
Draw tag(const Color& fill, const std::string& text, double radius, double fontSize) {
    // The captures copy the text and the colour, since the closure outlives this call. The text's
    // box is 1.2 times the font size high and centred: a 9-point font in a 15-high tag gets a box
    // 10.8 high starting at y 2.1. Text too wide for the tag is clipped, not shrunk, so the
    // caller's width must fit the characters.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, w, h}, gfx::CornerRadii::all(radius));
        ctx.fillPath();
        ctx.setFillColor(Color::whiteColor());
        ctx.drawText(text, Rect{0, (h - fontSize * 1.2) / 2, w, fontSize * 1.2}, gfx::Font::boldSystemFont(fontSize),
                     gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    };
}

// A round badge with one character.
Draw disc(const Color& fill, const std::string& text) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.fillEllipse({0.5, 0.5, w - 1, h - 1});
        ctx.setFillColor(Color::whiteColor());
        // The font is fixed at 10 and its box at 12, which suits pictures of about 16 x 16, where
        // the box starts at y 2; a larger picture would get the same small character.
        ctx.drawText(text, Rect{0, (h - 10 * 1.2) / 2, w, 12}, gfx::Font::boldSystemFont(10), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
    };
}

// Leaves a five-pointed star as the current path without painting it, so the caller chooses fill
// or stroke. The ten corners lie 36 degrees apart and alternate between the two radii, starting at
// the top (-90 degrees): even corners are the tips, odd ones the notches.
void starPath(gfx::GraphicsContext& ctx, double cx, double cy, double outer, double inner) {
    ctx.beginPath();
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const gfx::Point p{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
        if (i == 0)
            ctx.moveTo(p);
        else
            ctx.lineTo(p);
    }
    ctx.closePath();
}

// Without an outline the star is just filled; a clear fill with an outline gives a hollow one. The
// tips stay one point inside the picture: 24 x 24 gives an outer radius of 11 and an inner one of
// 4.95.
Draw star(const Color& fill, std::optional<Color> outline) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        const double outer = std::min(w, h) / 2 - 1;
        starPath(ctx, w / 2, h / 2, outer, outer * 0.45);
        ctx.setFillColor(fill);
        ctx.fillPath();
        if (outline) {
            // The path is built a second time so that the outline does not rely on what fillPath
            // leaves of the first.
            starPath(ctx, w / 2, h / 2, outer, outer * 0.45);
            ctx.setStrokeColor(*outline);
            ctx.setLineWidth(1.5);
            ctx.strokePath();
        }
    };
}

// The mode bar's icons in one colour: rows (list), a 3 x 3 grid (small pictures), one square (big picture).
Draw modeIcon(int mode, const Color& ink) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(ink);
        if (mode == 0) {
            for (int row = 0; row < 3; ++row) {
                // At a height of 20 the rows start at 3, 7.67 and 12.33. The bar is 2 high against
                // the bullet's 4 and begins one point lower, so their middles line up.
                const double y = 3 + row * (h - 6) / 3;
                ctx.fillRect({2, y, 4, 4});
                ctx.fillRect({8, y + 1, w - 10, 2});
            }
        } else if (mode == 1) {
            // At a width of 20 a cell is 5.33, which leaves squares of 3.83 with gaps of 1.5.
            // Modes other than 0 and 1 fall through to the single square.
            const double cell = (w - 4) / 3;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    ctx.fillRect({2 + column * cell, 2 + row * cell, cell - 1.5, cell - 1.5});
        } else {
            ctx.beginPath();
            ctx.addRoundedRect({2, 2, w - 4, h - 4}, gfx::CornerRadii::all(2));
            ctx.fillPath();
        }
    };
}

// A triangle pointing up or down, filling the picture.
Draw triangle(bool up, const Color& ink) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(ink);
        ctx.beginPath();
        // y grows downwards, so a triangle pointing up has its tip at 0 and its base at h.
        ctx.moveTo({w / 2, up ? 0 : h});
        ctx.lineTo({w, up ? h : 0});
        ctx.lineTo({0, up ? h : 0});
        ctx.closePath();
        ctx.fillPath();
    };
}

// A sort-direction arrow: a shaft with its head up or down.
Draw sortArrow(bool up) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(1.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({w / 2, 1});
        ctx.lineTo({w / 2, h - 1});
        // The head reaches 3.5 points back from the tip: in a 12-high picture it spans 1 to 4.5
        // when up and 11 to 7.5 when down. Shaft and head are two parts of one path, painted by a
        // single stroke.
        const double tipY = up ? 1 : h - 1, backY = up ? 4.5 : h - 4.5;
        ctx.moveTo({1.5, backY});
        ctx.lineTo({w / 2, tipY});
        ctx.lineTo({w - 1.5, backY});
        ctx.strokePath();
    };
}

}  // namespace

// File names are used as they stand, directly under `root`: unlike drawScannerPictures, this adds
// neither a subfolder nor an "@2x" ending. Many drawings mix the given size with fixed margins and
// positions, so check them when a size changes.
void drawSearchPictures(const std::string& root, const PictureWriter& picture) {
    // List rows.
    picture(root + "/auction_cell_bg.png", 320, 92, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::whiteColor(), Color::white(0.96));
        // The lowest point of the height is the line between rows. It is drawn after the gradient,
        // which would otherwise cover it; the selected row's picture has no such line.
        ctx.setFillColor(Color::white(0.88));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/auction_cell_selected_bg.png", 320, 100, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 166, 70), Color::rgb255(242, 118, 20));
    });

    // The list screen: the backdrop above the rows, the mode bar's icons, the header's arrow, the failure.
    picture(root + "/refreshBackground.png", 320, 480, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(160, 167, 182), Color::rgb255(140, 148, 165));
    });
    // The order matters, because the index is also the mode given to modeIcon: 0 rows, 1 grid, 2
    // square. Each name yields two files, such as "ZMItemList_list.png" and
    // "ZMItemList_listSelected.png".
    static const char* const kModes[] = {"list", "smallPic", "bigPic"};
    for (int mode = 0; mode < 3; ++mode) {
        const std::string name = root + "/ZMItemList_" + kModes[mode];
        picture(name + ".png", 20, 20, modeIcon(mode, Color::rgb255(179, 181, 185)));
        picture(name + "Selected.png", 20, 20, modeIcon(mode, Color::whiteColor()));
    }
    // Stroll around's switcher: four pictures to a page, or one.
    const auto gridIcon = [](int perSide) {
        return [perSide](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setFillColor(Color::whiteColor());
            const double gap = 2;
            // The outer margin and the gaps come off before the division: at 18 points, two to a
            // side get (18 - 2 - 2) / 2 = 7 each and start at 1 and 10, while a single square gets
            // 16.
            const double side = (std::min(w, h) - 2 - gap * (perSide - 1)) / perSide;
            for (int row = 0; row < perSide; ++row)
                for (int column = 0; column < perSide; ++column)
                    ctx.fillRect({1 + column * (side + gap), 1 + row * (side + gap), side, side});
        };
    };
    picture(root + "/list_mode_fourpic.png", 18, 18, gridIcon(2));
    picture(root + "/list_mode_onepic.png", 18, 18, gridIcon(1));
    picture(root + "/pull_refresh_arrow.png", 20, 35, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        // The shaft runs down to y 23 and the head starts at 21, so the two overlap and no seam
        // shows between them.
        ctx.fillRect({w / 2 - 2.5, 2, 5, h - 14});
        ctx.beginPath();
        ctx.moveTo({1, h - 14});
        ctx.lineTo({w - 1, h - 14});
        ctx.lineTo({w / 2, h - 1});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/loadingFailed.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.82));
        ctx.fillEllipse({4, 4, w - 8, h - 8});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({w / 2 - 4, 18, 8, 30});
        ctx.fillEllipse({w / 2 - 5, 54, 10, 10});
    });

    // Badges.
    picture(root + "/ostrino_user_authentication.png", 32, 15, tag(Color::rgb255(40, 130, 220), "认证", 3, 9));
    picture(root + "/auction_icon_mall.png", 15, 15, tag(Color::rgb255(220, 30, 40), "商", 3, 10));
    picture(root + "/auction_icon_fact.png", 16, 16, disc(Color::rgb255(40, 150, 90), "实"));
    picture(root + "/auction_icon_jia1pei3.png", 16, 16, disc(Color::rgb255(220, 60, 50), "赔"));
    picture(root + "/auction_icon_sevendays_return.png", 16, 16, disc(Color::rgb255(240, 130, 20), "7"));
    picture(root + "/auction_icon_thunder_delivery.png", 16, 16, disc(Color::rgb255(130, 80, 200), "闪"));
    picture(root + "/auction_icon_30days_repair.png", 16, 16, disc(Color::rgb255(20, 150, 170), "修"));
    picture(root + "/auction_icon_quality.png", 16, 16, disc(Color::rgb255(200, 150, 20), "质"));
    // Four characters of 9 points take about 36 of these 56 points, and the two of the last mark
    // about 18 of 37; a longer text needs a wider picture.
    picture(root + "/limit-time-promotion.png", 56, 13, tag(Color::rgb255(235, 45, 50), "限时折扣", 2, 9));
    picture(root + "/directional-promotion.png", 52, 13, tag(Color::rgb255(245, 130, 20), "定向优惠", 2, 9));
    picture(root + "/auction_mrf_promotion.png", 37, 13, tag(Color::rgb255(230, 70, 140), "团购", 2, 9));

    // The sort bar.
    picture(root + "/ZMItemList_orderBackground.png", 80, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.98), Color::white(0.89));
    });
    picture(root + "/ZMItemList_orderBackgroundSelected.png", 80, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(120, 124, 136), Color::rgb255(88, 92, 104));
    });
    // The triangle has the lower colour of the selected background above, so change both together
    // to keep them matching.
    picture(root + "/ZMItemList_selectedArrows.png", 10, 4, triangle(true, Color::rgb255(88, 92, 104)));
    picture(root + "/ZMItemList_decendArrows.png", 8, 12, sortArrow(false));
    picture(root + "/ZMItemList_ascendArrows.png", 8, 12, sortArrow(true));

    // The result card.
    picture(root + "/sys_bg.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(74, 78, 92));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(82, 86, 100));
        ctx.fillRect({0, 0, w / 2, h / 2});
        ctx.fillRect({w / 2, h / 2, w / 2, h / 2});
    });
    picture(root + "/auction_action_fav.png", 24, 24, star(Color::clear(), Color::whiteColor()));
    picture(root + "/auction_action_fav2.png", 24, 24, star(Color::rgb255(255, 200, 40), Color::rgb255(255, 230, 140)));
    picture(root + "/auction_action_star.png", 20, 20, star(Color::rgb255(255, 200, 40), std::nullopt));
    picture(root + "/location_icon.png", 10, 15, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(255, 110, 60));
        ctx.beginPath();
        ctx.addEllipse({0, 0, w, w});
        ctx.fillPath();
        ctx.beginPath();
        // The pin's point starts at y 7 with corners at x 1 and 9. The circle spans about 0.4 to
        // 9.6 there, so the corners lie inside it and the two fills join without a notch. The
        // white dot below is centred on the circle at (5, 5), hence its use of w for both axes.
        ctx.moveTo({1, w * 0.7});
        ctx.lineTo({w - 1, w * 0.7});
        ctx.lineTo({w / 2, h});
        ctx.closePath();
        ctx.fillPath();
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({w / 2 - 2, w / 2 - 2, 4, 4});
    });

    // The search panel: rank marks, the clear-history button and the empty-history picture.
    const auto rankMark = [](const Color& fill) {
        return [fill](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setFillColor(fill);
            ctx.beginPath();
            ctx.addRoundedRect({0, 0, w, h}, gfx::CornerRadii::all(3));
            ctx.fillPath();
        };
    };
    picture(root + "/search_topSearch_orange.png", 20, 20, rankMark(Color::rgb255(255, 120, 30)));
    picture(root + "/search_topSearch_gray.png", 20, 20, rankMark(Color::rgb255(170, 172, 178)));
    picture(root + "/search_history_clearBtnBg.png", 135, 35, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(5));
        // The clip keeps the gradient inside the rounded shape and still holds when the border is
        // stroked, so the half of the stroke outside the outline is cut off. The border repeats
        // the outline, and both copies must keep the same box and radius.
        ctx.clip();
        verticalGradient(ctx, {0, 0, w, h}, Color::white(1), Color::white(0.9));
        ctx.setStrokeColor(Color::white(0.75));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(5));
        ctx.strokePath();
    });
    picture(root + "/no_history.png", 60, 60, [](gfx::GraphicsContext& ctx, double w, double h) {
        // A clock face: nothing searched yet.
        ctx.setStrokeColor(Color::white(0.75));
        ctx.setLineWidth(4);
        ctx.strokeEllipse({4, 4, w - 8, h - 8});
        ctx.beginPath();
        ctx.moveTo({w / 2, h / 2});
        ctx.lineTo({w / 2, 14});
        ctx.moveTo({w / 2, h / 2});
        ctx.lineTo({w - 18, h / 2});
        ctx.strokePath();
    });
    // The search tab: its tab pictures, the bar's backgrounds, the type button's arrow and the type menu.
    const auto magnifier = [](const Color& ink) {
        return [ink](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setStrokeColor(ink);
            ctx.setLineWidth(3);
            ctx.setLineCap(gfx::LineCap::Round);
            ctx.strokeEllipse({w * 0.2, h * 0.15, w * 0.45, h * 0.45});
            ctx.beginPath();
            // At 30 points the lens is centred on (12.75, 11.25) with a radius of 6.75. The handle
            // starts at (17.4, 16.5), about 7 from that centre and so within the ring's 3-point
            // stroke, which joins the two.
            ctx.moveTo({w * 0.58, h * 0.55});
            ctx.lineTo({w * 0.8, h * 0.8});
            ctx.strokePath();
        };
    };
    picture(root + "/NewSearchTab_selected.png", 30, 30, magnifier(Color::rgb255(245, 138, 0)));
    picture(root + "/NewSearchTab_unselected.png", 30, 30, magnifier(Color::white(0.6)));
    // The shop page's own tab bar: home (a house), search, categories (a list) and information (an "i").
    const auto house = [](const Color& ink) {
        return [ink](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setFillColor(ink);
            ctx.beginPath();
            ctx.moveTo({w * 0.5, h * 0.12});
            ctx.lineTo({w * 0.9, h * 0.48});
            ctx.lineTo({w * 0.1, h * 0.48});
            ctx.closePath();
            ctx.fillPath();
            // The walls begin at 46% of the height and the roof ends at 48%, so they overlap and
            // leave no gap.
            ctx.fillRect({w * 0.22, h * 0.46, w * 0.56, h * 0.4});
            ctx.setFillColor(Color::clear());
            // The door is a hole: Clear mode wipes the pixels to transparent, whereas a clear
            // colour painted in Normal mode would change nothing. Normal is set again afterwards
            // so that later drawing in this context does not erase. The hole ends at 0.62 + 0.24 =
            // 0.86, level with the foot of the walls.
            ctx.setBlendMode(gfx::BlendMode::Clear);
            ctx.fillRect({w * 0.42, h * 0.62, w * 0.16, h * 0.24});
            ctx.setBlendMode(gfx::BlendMode::Normal);
        };
    };
    const auto list = [](const Color& ink) {
        return [ink](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setFillColor(ink);
            for (int row = 0; row < 3; ++row) {
                const double y = h * (0.22 + row * 0.22);
                // The dot is 4 high and the bar 3, so the bar starts half a point lower to share
                // the dot's middle.
                ctx.fillEllipse({w * 0.12, y, 4, 4});
                ctx.fillRect({w * 0.32, y + 0.5, w * 0.56, 3});
            }
        };
    };
    const auto info = [](const Color& ink) {
        return [ink](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setStrokeColor(ink);
            ctx.setLineWidth(2.5);
            ctx.strokeEllipse({w * 0.14, h * 0.14, w * 0.72, h * 0.72});
            ctx.setFillColor(ink);
            ctx.fillEllipse({w / 2 - 2, h * 0.27, 4, 4});
            ctx.fillRect({w / 2 - 1.75, h * 0.43, 3.5, h * 0.3});
        };
    };
    // These are the colours of the NewSearchTab pair above, so the SearchTab pair comes out the
    // same under other names.
    const Color shopTabOn = Color::rgb255(245, 138, 0), shopTabOff = Color::white(0.6);
    picture(root + "/ShopHomeTab_selected.png", 30, 30, house(shopTabOn));
    picture(root + "/ShopHomeTab_unselected.png", 30, 30, house(shopTabOff));
    picture(root + "/SearchTab_selected.png", 30, 30, magnifier(shopTabOn));
    picture(root + "/SearchTab_unselected.png", 30, 30, magnifier(shopTabOff));
    picture(root + "/tabicon-shopcategories_selected.png", 30, 30, list(shopTabOn));
    picture(root + "/tabicon-shopcategories_unselected.png", 30, 30, list(shopTabOff));
    picture(root + "/ShopInfoTab_selected.png", 30, 30, info(shopTabOn));
    picture(root + "/ShopInfoTab_unselected.png", 30, 30, info(shopTabOff));
    picture(root + "/auction_search_navbar_bg.png", 320, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 150, 40), Color::rgb255(240, 110, 0));
        ctx.setFillColor(Color::rgb255(200, 90, 0));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/auction_search_bg.png", 320, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 160, 60), Color::rgb255(245, 120, 10));
    });
    picture(root + "/SearchMenuIcon.png", 8, 6, triangle(false, Color::white(0.68)));
    picture(root + "/zm_search_menu_backgroundview.png", 154, 112, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.12, 0.92));
        ctx.beginPath();
        ctx.addRoundedRect({0, 6, w, h - 6}, gfx::CornerRadii::all(6));
        ctx.fillPath();
        ctx.beginPath();
        // The pointer's base lies exactly on the panel's top edge at y 6. The colour is
        // translucent, so an overlap of the two fills would show as a denser strip. The base, from
        // x 12 to 28, also keeps clear of the panel's corner radius of 6.
        ctx.moveTo({20, 0});
        ctx.lineTo({28, 6});
        ctx.lineTo({12, 6});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/zmmenu_seprator.png", 140, 2, [](gfx::GraphicsContext& ctx, double w, double) {
        // A dark line above a lighter one makes the separator look engraved. The two rows are
        // fixed, so the height goes unused.
        ctx.setFillColor(Color::white(0.05));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::white(0.3));
        ctx.fillRect({0, 1, w, 1});
    });
    for (const char* name : {"/zmmenu_selected_bg1.png", "/zmmenu_selected_bg2.png"})
        picture(root + name, 140, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
            verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 150, 40), Color::rgb255(235, 105, 0));
        });

    // The results screen: the keyword bar, its keyword button and the sort bar's backdrop.
    picture(root + "/auctionSearchCustomViewBackground.png", 320, 29, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.95), Color::white(0.86));
        ctx.setFillColor(Color::white(0.7));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/ZMItemList_search.png", 122, 25, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.beginPath();
        // The radius of 12 is half the inset height of 24, which makes the ends full half circles.
        // A new height needs a new radius in both copies of this outline, the filled and the
        // stroked one.
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(12));
        ctx.setFillColor(Color::whiteColor());
        ctx.fillPath();
        ctx.setStrokeColor(Color::white(0.7));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(12));
        ctx.strokePath();
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(1.5);
        ctx.strokeEllipse({8, 6, 10, 10});
        ctx.beginPath();
        ctx.moveTo({16, 14});
        ctx.lineTo({20, 18});
        ctx.strokePath();
    });
    picture(root + "/auction_sort_bg.png", 320, 38, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.98), Color::white(0.9));
        ctx.setFillColor(Color::white(0.78));
        ctx.fillRect({0, h - 1, w, 1});
    });
    // The filter popover: its bar, the check mark of the chosen row and the "更多分类" triangles.
    picture(root + "/auctionFilterNavBarBackground.png", 250, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Color::rgba takes fractions of 1, unlike rgb255, and is used here for the alpha of 0.95.
        // Dividing by 255.0 matters: with a whole 255 the integer division would give 0.
        verticalGradient(ctx, {0, 0, w, h}, Color::rgba(80 / 255.0, 81 / 255.0, 84 / 255.0, 0.95),
                       Color::rgba(52 / 255.0, 53 / 255.0, 56 / 255.0, 0.95));
        ctx.setFillColor(Color::rgb255(30, 30, 32));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/GroupTableViewCellMarkBtn.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::rgb255(255, 140, 20));
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({w * 0.2, h * 0.52});
        ctx.lineTo({w * 0.42, h * 0.74});
        ctx.lineTo({w * 0.8, h * 0.28});
        ctx.strokePath();
    });
    picture(root + "/category_triangle_down.png", 12, 8, triangle(false, Color::rgb255(166, 171, 181)));
    // This needs its own path because triangle() points just up or down. Width and height are
    // swapped against the picture above, so the two look like one shape turned.
    picture(root + "/category_triangle_right.png", 8, 12, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(166, 171, 181));
        ctx.beginPath();
        ctx.moveTo({0, 0});
        ctx.lineTo({w, h / 2});
        ctx.lineTo({0, h});
        ctx.closePath();
        ctx.fillPath();
    });
    // The shop ratings' band of five stars: yellow for the rate, white (grey-edged) for the rest.
    const auto fiveStars = [](const Color& fill, const Color& edge) {
        return [=](gfx::GraphicsContext& ctx, double w, double h) {
            for (int i = 0; i < 5; ++i) {
                // The band is cut into five equal cells: at a width of 85 each is 17 wide, with
                // centres at 8.5, 25.5 and so on to 76.5. The yellow and the white band share
                // these places, so one can cover the other star for star.
                const gfx::Point centre{w / 5 * (i + 0.5), h / 2 + 0.5};
                ctx.setFillColor(edge);
                // The larger star in the edge colour goes first and the smaller one in the fill
                // colour on top, leaving a rim; the other order would hide the fill. This star()
                // paints into the context at once, unlike the one above that returns a Draw.
                star(ctx, centre, h / 2, h / 4.6, 5);
                ctx.setFillColor(fill);
                star(ctx, centre, h / 2 - 1.2, h / 4.6 - 0.6, 5);
            }
        };
    };
    picture(root + "/zmrate_fivestar_yellow.png", 85, 16, fiveStars(Color::rgb255(255, 196, 0), Color::rgb255(230, 140, 0)));
    picture(root + "/zmrate_fivestar_white.png", 85, 16, fiveStars(Color::whiteColor(), Color::white(0.7)));
}

}  // namespace zm::tools
