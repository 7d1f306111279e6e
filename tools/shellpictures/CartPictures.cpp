// The cart screens' pictures: the tab's cart, the total bar, the line checks, the edit bar and its icons,
// the buttons of the editor and the footer, the previous / next segments and the empty page.
// Drawn with the same writer as the shell's pictures (GenerateShellPictures.cpp).

#include "tools/shellpictures/CartPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// The accent of the cart pictures: the disc in check() and the selected tab's cart both take it,
// so a new shade changes them together.
const Color kOrange = Color::rgb255(245, 138, 0);

// Strokes in one colour, drawn by the path builder.
PictureDraw strokes(const Color& ink, double width, const std::function<void(gfx::GraphicsContext&, double, double)>& path) {
    // Captures by value, so the returned draw keeps its own ink, width and path after the
    // arguments are gone. The path function adds its points between beginPath and strokePath and
    // must not begin a path or stroke by itself.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(width);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.setLineJoin(gfx::LineJoin::Round);
        ctx.beginPath();
        path(ctx, w, h);
        ctx.strokePath();
    };
}

// A shopping cart: basket, handle and two wheels, scaled to the box.
void cartShape(gfx::GraphicsContext& ctx, double w, double h, const Color& ink, double line) {
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(line);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineJoin(gfx::LineJoin::Round);
    ctx.beginPath();
    ctx.moveTo({w * 0.08, h * 0.18});
    ctx.lineTo({w * 0.22, h * 0.18});
    ctx.lineTo({w * 0.34, h * 0.66});
    ctx.lineTo({w * 0.82, h * 0.66});
    ctx.lineTo({w * 0.9, h * 0.3});
    // The rim stops at 0.26 of the width, just beside the basket's slanted side, which passes 0.25
    // at this height. In a 30 point box that gap is 0.3 points, and the stroke covers it.
    ctx.lineTo({w * 0.26, h * 0.3});
    ctx.strokePath();
    ctx.setFillColor(ink);
    // The diameter follows the width on both axes, so the wheels stay round in a box that isn't
    // square: 3.6 at 30 points, 12 at 100 by 80. Below about 17 points the floor of 2 takes over.
    const double wheel = std::max(2.0, w * 0.12);
    ctx.fillEllipse({w * 0.36 - wheel / 2, h * 0.8 - wheel / 2, wheel, wheel});
    ctx.fillEllipse({w * 0.76 - wheel / 2, h * 0.8 - wheel / 2, wheel, wheel});
}

// The line check: a ring, filled orange with a white tick when chosen.
PictureDraw check(bool selected) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The inset leaves room for the outline: a 1.5 point stroke reaches 0.75 outside the ring,
        // so it still ends 0.75 points inside the box.
        const Rect ring{1.5, 1.5, w - 3, h - 3};
        if (selected) {
            ctx.setFillColor(kOrange);
            ctx.fillEllipse(ring);
            // strokes() returns a draw, which is called at once on the same context and box. It
            // has to follow the disc, or the orange would cover the tick.
            strokes(Color::whiteColor(), 2, [](gfx::GraphicsContext& c, double cw, double ch) {
                c.moveTo({cw * 0.28, ch * 0.52});
                c.lineTo({cw * 0.44, ch * 0.68});
                c.lineTo({cw * 0.72, ch * 0.34});
            })(ctx, w, h);
        } else {
            ctx.setFillColor(Color::whiteColor());
            ctx.fillEllipse(ring);
            ctx.setStrokeColor(Color::white(0.6));
            ctx.setLineWidth(1.5);
            ctx.strokeEllipse(ring);
        }
    };
}

}  // namespace

// A picture goes to the writer as a path under root, a size and a draw that takes its box as
// arguments. check(), strokes() and cartShape() serve several names, so a change in one of them
// shows in several files.
void drawCartPictures(const std::string& root, const PictureWriter& picture) {
    for (const bool selected : {true, false})
        picture(root + (selected ? "/zezevo_tabbar_cart_selected.png" : "/zezevo_tabbar_cart_unselected.png"), 30, 30,
                [selected](gfx::GraphicsContext& ctx, double w, double h) {
                    cartShape(ctx, w, h, selected ? kOrange : Color::white(0.6), 2.5);
                });
    picture(root + "/cartList_totalView_bg.png", 320, 66, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.saveGState();
        ctx.clipToRect({0, 0, w, h});
        ctx.drawLinearGradient({{Color::rgb255(255, 252, 244), Color::rgb255(246, 238, 222)}, {0, 1}}, {0, 0}, {0, h});
        ctx.restoreGState();
        ctx.setFillColor(Color::rgb255(222, 210, 190));
        // Painted after the gradient so that it stays visible: a one point line on the bottom row,
        // y 65 of 66. The edit bar below has its line on the top row instead.
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/cart_item_unselected.png", 20, 20, check(false));
    picture(root + "/cart_item_selected.png", 20, 20, check(true));
    picture(root + "/cart_list_empty.png", 100, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        cartShape(ctx, w, h, Color::white(0.75), 5);
    });
    // One face shared by two buttons of different sizes, 135 by 35 and 118 by 40, which therefore
    // change together.
    const PictureDraw light = edgedFace(Color::white(0.99), Color::white(0.9), Color::white(0.72), 5);
    picture(root + "/cart_detail_btnbg.png", 135, 35, light);
    picture(root + "/cart_list_clear_invalid_btnBg.png", 118, 40, light);
    picture(root + "/cartController_editTabBarBack.png", 320, 49, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.saveGState();
        ctx.clipToRect({0, 0, w, h});
        ctx.drawLinearGradient({{Color::rgb255(70, 70, 74), Color::rgb255(30, 30, 32)}, {0, 1}}, {0, 0}, {0, h});
        ctx.restoreGState();
        ctx.setFillColor(Color::white(0.45));
        ctx.fillRect({0, 0, w, 1});
    });
    const Color white = Color::whiteColor();
    // The same draws as the cart lines' checks, so the edit bar's mark matches the marks beside
    // the items.
    picture(root + "/cart_edit_tabbar_allSelect.png", 20, 20, check(true));
    picture(root + "/cart_edit_tabbar_deSelect.png", 20, 20, check(false));
    picture(root + "/cart_edit_tabbar_delete.png", 20, 20, strokes(white, 1.6, [](gfx::GraphicsContext& c, double w, double h) {
                // A bin: lid, body and two ribs.
                c.moveTo({w * 0.15, h * 0.25});
                c.lineTo({w * 0.85, h * 0.25});
                // moveTo starts a separate stretch, so lid, handle, body and ribs are stroked
                // without lines joining them. The handle starts and ends at the lid's height,
                // 0.25.
                c.moveTo({w * 0.4, h * 0.25});
                c.lineTo({w * 0.42, h * 0.12});
                c.lineTo({w * 0.58, h * 0.12});
                c.lineTo({w * 0.6, h * 0.25});
                c.moveTo({w * 0.25, h * 0.25});
                c.lineTo({w * 0.3, h * 0.88});
                c.lineTo({w * 0.7, h * 0.88});
                c.lineTo({w * 0.75, h * 0.25});
                // In 20 points the ribs stand at x 8.8 and 11.2. With the 1.6 stroke 0.8 points
                // stay clear between them; a stroke of 2.4 would merge them.
                c.moveTo({w * 0.44, h * 0.4});
                c.lineTo({w * 0.44, h * 0.74});
                c.moveTo({w * 0.56, h * 0.4});
                c.lineTo({w * 0.56, h * 0.74});
            }));
    picture(root + "/cart_edit_tabbar_move.png", 20, 20, [white](gfx::GraphicsContext& ctx, double w, double h) {
        // A star: into the favourites.
        ctx.setFillColor(white);
        ctx.beginPath();
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, starting straight up because y grows downward. Even
            // ones lie on the outer radius, 9.2 of 20 points, odd ones on the inner, 4.
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const double radius = (i % 2 == 0 ? 0.46 : 0.2) * w;
            // The centre sits a little low, at 10.8 of 20, since a star reaches further up than
            // down: its top comes to 1.6 and its feet to about 18.2, leaving nearly equal margins.
            const gfx::Point p{w / 2 + radius * std::cos(angle), h * 0.54 + radius * std::sin(angle)};
            if (i == 0)
                ctx.moveTo(p);
            else
                ctx.lineTo(p);
        }
        ctx.closePath();
        ctx.fillPath();
    });
    const Color grey = Color::white(0.4);
    picture(root + "/cart_detail_decrease.png", 20, 20, strokes(grey, 2.5, [](gfx::GraphicsContext& c, double w, double h) {
                c.moveTo({w * 0.2, h / 2});
                c.lineTo({w * 0.8, h / 2});
            }));
    picture(root + "/cart_detail_increase.png", 20, 20, strokes(grey, 2.5, [](gfx::GraphicsContext& c, double w, double h) {
                // The level bar repeats the minus sign's points and stroke, so the two signs line
                // up when shown at the same height.
                c.moveTo({w * 0.2, h / 2});
                c.lineTo({w * 0.8, h / 2});
                c.moveTo({w / 2, h * 0.2});
                c.lineTo({w / 2, h * 0.8});
            }));
    picture(root + "/cart_detail_previous.png", 20, 20, strokes(white, 2.5, [](gfx::GraphicsContext& c, double w, double h) {
                // The middle point is the higher one, so previous points up: (5, 13), (10, 7),
                // (15, 13) in 20 points. Next swaps the two heights and points down.
                c.moveTo({w * 0.25, h * 0.65});
                c.lineTo({w / 2, h * 0.35});
                c.lineTo({w * 0.75, h * 0.65});
            }));
    picture(root + "/cart_detail_next.png", 20, 20, strokes(white, 2.5, [](gfx::GraphicsContext& c, double w, double h) {
                c.moveTo({w * 0.25, h * 0.35});
                c.lineTo({w / 2, h * 0.65});
                c.lineTo({w * 0.75, h * 0.35});
            }));
    const Color edge = Color::rgb255(170, 80, 0);
    // Left and right get the same drawing under two names; the selected face is darker but keeps
    // the same edge colour.
    for (const char* side : {"left", "right"}) {
        picture(root + "/" + side + "_icon_bar_button.png", 40, 30,
                edgedFace(Color::rgb255(255, 170, 60), Color::rgb255(235, 110, 0), edge, 5));
        picture(root + "/" + side + "_icon_bar_button_selected.png", 40, 30,
                edgedFace(Color::rgb255(220, 120, 20), Color::rgb255(190, 80, 0), edge, 5));
    }
    picture(root + "/bar_button_seperator.png", 1, 30, [edge](gfx::GraphicsContext& ctx, double w, double h) {
        // Filled with the buttons' edge colour and as tall as they are, 30 points, so it passes
        // for a part of their outline.
        ctx.setFillColor(edge);
        ctx.fillRect({0, 0, w, h});
    });
}

}  // namespace zm::tools
