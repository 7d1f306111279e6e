/*
 * Paints the icons, stretchable button faces and small signs of an item screen and passes them to
 * the caller's picture writer. Shapes that are used more than once come from helpers that return a
 * painting function, and the one-off signs are lambdas at the place of use. A helper only stores
 * its colours and flags; the painting happens when the writer runs the function with a context and
 * the picture's size. Positions are mostly offsets from that size, so the numbers inside a painter
 * belong with the dimensions given beside the file name.
 */
#include "tools/shellpictures/ItemPictures.h"

#include <cmath>
#include <numbers>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;
using Draw = PictureDraw;

// A rounded button face with a top-to-bottom gradient and a one-point outline.
Draw buttonFace(const Color& top, const Color& bottom, const Color& outline, double radius) {
    // The colours are captured by value because callers pass temporaries.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The gradient is not bounded by the rounded shape, so a clip confines it. The state is
        // restored before the outline is drawn, since the clip would otherwise cut away the outer
        // half of the stroke.
        ctx.saveGState();
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(radius));
        ctx.clip();
        ctx.drawLinearGradient({{top, bottom}, {0, 1}}, {0, 0}, {0, h});
        ctx.restoreGState();
        ctx.beginPath();
        // The half-point inset centres the one-point stroke on the middle of the outermost row and
        // column, so it fills them exactly and stays inside the picture. The path has to match the
        // clipped one, or the fill and outline would part.
        ctx.addRoundedRect({0.5, 0.5, w - 1, h - 1}, gfx::CornerRadii::all(radius));
        ctx.setStrokeColor(outline);
        ctx.setLineWidth(1);
        ctx.strokePath();
    };
}

// A white bar icon: share (an arrow out of a tray), favourite (a star, filled when faved), cart.
Draw shareIcon() {
    return [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        // The tray is open at the top: at 18 by 18 it goes down from (4, 9) to y = 15, across to x
        // = 14 and up again.
        ctx.moveTo({4, h / 2});
        ctx.lineTo({4, h - 3});
        ctx.lineTo({w - 4, h - 3});
        ctx.lineTo({w - 4, h / 2});
        ctx.strokePath();
        ctx.beginPath();
        // The shaft and the head are two pieces of one path that meet at (w / 2, 3), so a single
        // stroke draws the whole arrow.
        ctx.moveTo({w / 2, h - 7});
        ctx.lineTo({w / 2, 3});
        ctx.moveTo({w / 2 - 5, 8});
        ctx.lineTo({w / 2, 3});
        ctx.lineTo({w / 2 + 5, 8});
        ctx.strokePath();
    };
}

// Walks ten corners around the centre, alternating between an outer and an inner radius, then
// either fills the shape in yellow or strokes it in white.
Draw starIcon(bool filled) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // In an 18-point picture the outer radius is 9 - 1.5 = 7.5 and the inner 3.375. The margin
        // keeps the stroke of the unfilled star away from the edge.
        const double outer = std::min(w, h) / 2 - 1.5, inner = outer * 0.45;
        ctx.beginPath();
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? outer : inner;
            // Ten steps of pi / 5 make one full turn. Starting at -pi / 2 puts the first tip
            // straight above the centre, at (9, 1.5) in an 18-point picture.
            const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const gfx::Point p{w / 2 + radius * std::cos(angle), h / 2 + radius * std::sin(angle)};
            if (i == 0)
                ctx.moveTo(p);
            else
                ctx.lineTo(p);
        }
        ctx.closePath();
        if (filled) {
            ctx.setFillColor(Color::rgb255(255, 190, 40));
            ctx.fillPath();
        } else {
            ctx.setStrokeColor(Color::whiteColor());
            ctx.setLineWidth(1.5);
            ctx.strokePath();
        }
    };
}

Draw cartIcon() {
    return [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        // One unbroken line draws the handle, the slanted back and the basket, ending at the
        // basket's upper left.
        ctx.moveTo({2, 4});
        ctx.lineTo({6, 4});
        ctx.lineTo({9, h - 8});
        ctx.lineTo({w - 4, h - 8});
        ctx.lineTo({w - 2, 8});
        ctx.lineTo({7, 8});
        ctx.strokePath();
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({9, h - 6, 4, 4});
        ctx.fillEllipse({w - 8, h - 6, 4, 4});
    };
}

}  // namespace

void drawItemPictures(const std::string& root, const PictureWriter& picture) {
    // The bar's three buttons.
    picture(root + "/share_btn_item_icon.png", 18, 18, shareIcon());
    picture(root + "/fav_btn_item_icon.png", 18, 18, starIcon(false));
    picture(root + "/faved_btn_item_icon.png", 18, 18, starIcon(true));
    picture(root + "/cart_btn_item_icon.png", 18, 18, cartIcon());

    // The action row's large buttons (stretched between 7-point caps) and the seller row's small ones.
    picture(root + "/item_large_white_btn_bkg.png", 20, 44,
            buttonFace(Color::whiteColor(), Color::white(0.92), Color::white(0.75), 6));
    // The corner curve ends 0.5 + 6 = 6.5 points in, just inside the 7-point cap, so stretching
    // the middle does not distort it. A larger radius would need wider caps.
    picture(root + "/item_large_orange_btn_bkg.png", 20, 44,
            buttonFace(Color::rgb255(255, 246, 236), Color::rgb255(255, 226, 200), Color::rgb255(241, 120, 60), 6));
    picture(root + "/item_disabled_btn_bkg.png", 20, 44,
            buttonFace(Color::white(0.93), Color::white(0.86), Color::white(0.78), 6));
    picture(root + "/item_small_white_btn_bkg.png", 14, 31,
            buttonFace(Color::whiteColor(), Color::white(0.92), Color::white(0.75), 5));
    // The same colours as the large orange face, with the radius reduced to 5 for the smaller
    // button.
    picture(root + "/item_small_orange_btn_bkg.png", 14, 30,
            buttonFace(Color::rgb255(255, 246, 236), Color::rgb255(255, 226, 200), Color::rgb255(241, 120, 60), 5));
    picture(root + "/item_detail_icon.png", 16, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.45));
        ctx.fillRect({2, 1, w - 4, h - 2});
        ctx.setFillColor(Color::whiteColor());
        // The lines start at y = 4, 7.5 and 11 and are 1.5 high, so they stay inside the grey
        // sheet, which ends at 15.
        for (int line = 0; line < 3; ++line)
            ctx.fillRect({4, 4 + line * 3.5, w - 8, 1.5});
    });

    // The choice buttons of the purchase options (stretched between 15-point caps above and below, 5-point
    // caps at the sides: two points of height are left to stretch).
    picture(root + "/sku_prop_button_normal.png", 12, 32,
            buttonFace(Color::whiteColor(), Color::white(0.93), Color::white(0.72), 4));
    // The radius of 4 keeps the corner curves within the 5-point side caps, as on the unselected
    // button.
    picture(root + "/sku_prop_button_selected.png", 12, 32,
            buttonFace(Color::rgb255(255, 130, 50), Color::rgb255(238, 90, 20), Color::rgb255(210, 80, 20), 4));

    // The buy page: the next button (stretched between 11-point caps), the quantity field's frame and the
    // delivery-area button's arrow.
    picture(root + "/detail_normal.png", 24, 45,
            buttonFace(Color::rgb255(255, 250, 244), Color::rgb255(255, 222, 196), Color::rgb255(238, 120, 50), 6));
    // Equal top and bottom colours make the field flat white, with only the outline to show its
    // edge.
    picture(root + "/detail_input.png", 60, 31, buttonFace(Color::whiteColor(), Color::whiteColor(), Color::white(0.7), 4));
    picture(root + "/palvoAreaChooseIcon.png", 9, 6, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.35));
        ctx.beginPath();
        ctx.moveTo({0, 0});
        ctx.lineTo({w, 0});
        ctx.lineTo({w / 2, h});
        ctx.closePath();
        ctx.fillPath();
    });

    // The seller's presence (offline and online), the pull-up arrow and the cover flow's default cover.
    picture(root + "/icon-qx-offline.png", 16, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.6));
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setFillColor(Color::whiteColor());
        // The centre is a 6-point dot over a 14-point disc and has to be painted second. The
        // online sign uses the same measures, so the two can replace each other in place.
        ctx.fillEllipse({w / 2 - 3, h / 2 - 3, 6, 6});
    });
    // Online: the same dot in green with a bright centre.
    picture(root + "/icon-qx-online.png", 16, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(60, 180, 75));
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setFillColor(Color::rgb255(220, 255, 220));
        ctx.fillEllipse({w / 2 - 3, h / 2 - 3, 6, 6});
    });
    picture(root + "/detail_scroll_indicator.png", 14, 29, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.55));
        // The stem covers y = 10 to 27 and the head reaches down to 12, so they overlap by 2
        // points and leave no seam.
        ctx.fillRect({w / 2 - 2, 10, 4, h - 12});
        ctx.beginPath();
        ctx.moveTo({1, 12});
        ctx.lineTo({w - 1, 12});
        ctx.lineTo({w / 2, 1});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/auction_default_80x80.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.9));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::white(0.75));
        // The disc is 28 points across whatever the picture's size; subtracting 14 from the middle
        // centres it.
        ctx.fillEllipse({w / 2 - 14, h / 2 - 14, 28, 28});
    });
}

}  // namespace zm::tools
