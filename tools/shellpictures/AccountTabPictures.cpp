// The account tab's pictures: the tab item, the bar's refresh, messaging and medal buttons, the settings
// button, the order overview's and the route rows' icons, the credit grades (hearts, diamonds, crowns),
// the favourites' segments, empty picture and grey button, and the address detail's two buttons.

#include "tools/shellpictures/AccountTabPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Point;
using gfx::Rect;

const Color kOrange = Color::rgb255(245, 138, 0);

// Returns a drawing function that holds its own copies of the colour and the sign, so it does not
// depend on the caller's arguments. The disc keeps 1 point free on each side: in a 29 point
// picture it is 27 across.
PictureDraw disc(const Color& fill, const std::string& sign) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        centredBold(ctx, sign, {0, 0, w, h}, h * 0.48, Color::whiteColor());
    };
}

// Like diamond and crown, this fills with whatever colour the context has, so the caller sets it
// first. The shared signature lets the credit grades pick a shape from a table.
void heart(gfx::GraphicsContext& ctx, const Rect& r) {
    const double w = r.width(), h = r.height();
    ctx.beginPath();
    ctx.moveTo({r.x() + w / 2, r.y() + h * 0.95});
    // The first curve climbs from the bottom tip to the notch on the left, and the second mirrors
    // it back down on the right. Control points lie outside the rectangle but only pull the curve:
    // its leftmost point is about 0.14 of the width inside.
    ctx.curveTo({r.x() - w * 0.1, r.y() + h * 0.5}, {r.x() + w * 0.15, r.y() - h * 0.15}, {r.x() + w / 2, r.y() + h * 0.28});
    ctx.curveTo({r.x() + w * 0.85, r.y() - h * 0.15}, {r.x() + w * 1.1, r.y() + h * 0.5}, {r.x() + w / 2, r.y() + h * 0.95});
    ctx.closePath();
    ctx.fillPath();
}

void diamond(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.beginPath();
    // A flat top edge over the middle 60% of the width, the widest line at 40% of the height, then
    // a single point at the bottom.
    ctx.moveTo({r.x() + r.width() * 0.2, r.y() + r.height() * 0.1});
    ctx.lineTo({r.x() + r.width() * 0.8, r.y() + r.height() * 0.1});
    ctx.lineTo({r.maxX(), r.y() + r.height() * 0.4});
    ctx.lineTo({r.x() + r.width() / 2, r.maxY()});
    ctx.lineTo({r.x(), r.y() + r.height() * 0.4});
    ctx.closePath();
    ctx.fillPath();
}

void crown(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.beginPath();
    ctx.moveTo({r.x(), r.maxY()});
    // Three peaks with two valleys between them. The middle peak touches the top, the outer ones
    // stop 20% below it and the valleys lie at 55%; in a 9 point mark that is 1.8 and 4.95 points
    // down.
    ctx.lineTo({r.x(), r.y() + r.height() * 0.2});
    ctx.lineTo({r.x() + r.width() * 0.28, r.y() + r.height() * 0.55});
    ctx.lineTo({r.x() + r.width() / 2, r.y()});
    ctx.lineTo({r.x() + r.width() * 0.72, r.y() + r.height() * 0.55});
    ctx.lineTo({r.maxX(), r.y() + r.height() * 0.2});
    ctx.lineTo({r.maxX(), r.maxY()});
    ctx.closePath();
    ctx.fillPath();
}

// A person: head and shoulders.
PictureDraw person(const Color& ink) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(ink);
        // Head and shoulders share the centre line: 0.33 + 0.34 / 2 and 0.16 + 0.68 / 2 are both
        // 0.5. At 30 points the head ends at 13.8 and the shoulders start at 15.6, which leaves a
        // thin gap as the neck.
        ctx.fillEllipse({w * 0.33, h * 0.1, w * 0.34, h * 0.36});
        ctx.beginPath();
        ctx.addRoundedRect({w * 0.16, h * 0.52, w * 0.68, h * 0.42}, gfx::CornerRadii::all(w * 0.2));
        ctx.fillPath();
    };
}

}  // namespace

// Each picture goes to the writer as a path, a size and a drawing function. The names are joined
// to the root with a slash here, so the root is given without one at its end.
void drawAccountTabPictures(const std::string& root, const PictureWriter& picture) {
    // The tab item.
    picture(root + "/NewMyzumaroTab_selected.png", 30, 30, person(kOrange));
    picture(root + "/NewMyzumaroTab_unselected.png", 30, 30, person(Color::white(0.6)));

    // The bar: refresh (a circular arrow), messaging (a speech bubble), medals (a ribboned medal).
    picture(root + "/bar_button_refresh.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2.2);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        // The two angles, -54 and 261 degrees, are 315 degrees apart, which leaves a gap of 45
        // degrees in the ring.
        ctx.addArc({w / 2, h / 2}, w * 0.34, -std::numbers::pi * 0.3, std::numbers::pi * 1.45, true);
        ctx.strokePath();
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        // The arrowhead covers the ring's end at -54 degrees. In the 20 point picture that end is
        // near (14, 4.5), inside this triangle.
        ctx.moveTo({w * 0.74, h * 0.06});
        ctx.lineTo({w * 0.96, h * 0.4});
        ctx.lineTo({w * 0.58, h * 0.4});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/myzumaro_quillo_icon.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({2, 3, w - 4, h * 0.66});
        ctx.beginPath();
        // The tail's two upper corners lie inside the ellipse, so the two white shapes merge into
        // one bubble without a seam.
        ctx.moveTo({w * 0.3, h * 0.6});
        ctx.lineTo({w * 0.22, h * 0.92});
        ctx.lineTo({w * 0.5, h * 0.66});
        ctx.closePath();
        ctx.fillPath();
        // Centred in the ellipse's rectangle and not in the whole picture, which would put the
        // letter too low because of the tail.
        centredBold(ctx, "Q", {2, 3, w - 4, h * 0.66}, 11, kOrange);
    });
    picture(root + "/myzumaro_badge_icon.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(220, 60, 50));
        // The ribbons are painted first and reach down to 9 points. The disc starts at 6.4, so it
        // covers their lower ends.
        ctx.fillRect({w * 0.3, 0, w * 0.14, h * 0.45});
        ctx.fillRect({w * 0.56, 0, w * 0.14, h * 0.45});
        ctx.setFillColor(Color::rgb255(255, 210, 60));
        ctx.fillEllipse({w * 0.18, h * 0.32, w * 0.64, h * 0.64});
        ctx.setFillColor(Color::rgb255(235, 150, 20));
        // 0.64 of the height is the disc's own centre: 0.32 + 0.64 / 2.
        star(ctx, {w / 2, h * 0.64}, w * 0.2, w * 0.09, 5);
    });
    // The header's settings button: a gear on a light grey key.
    picture(root + "/myzumaro_setting.png", 34, 34, [](gfx::GraphicsContext& ctx, double w, double h) {
        // edgedFace returns a drawing function, which is called at once here so that the gear can
        // be painted on top of the face.
        edgedFace(Color::white(0.98), Color::white(0.86), Color::white(0.7), 6)(ctx, w, h);
        ctx.setFillColor(Color::white(0.45));
        // A star whose inner radius is close to its outer one, 8.84 against 11.56 points, has
        // short blunt points that read as the teeth of a gear.
        star(ctx, {w / 2, h / 2}, w * 0.34, w * 0.26, 8);
        // The hole is not cut out but painted over the gear, in a grey between the face's two
        // light tones.
        ctx.setFillColor(Color::white(0.92));
        ctx.fillEllipse({w / 2 - w * 0.1, h / 2 - h * 0.1, w * 0.2, h * 0.2});
    });

    // The rows' icons: the lottery and flight orders, and the four order states.
    picture(root + "/lottery_icon_myZumaro.png", 29, 29, disc(Color::rgb255(220, 50, 50), "彩"));
    picture(root + "/tripicon.png", 29, 29, disc(Color::rgb255(40, 130, 220), "机"));
    const struct {
        const char* name;
        Color colour;
        const char* sign;
    } states[] = {
        {"trade_wait_buyer_pay", Color::rgb255(245, 120, 0), "付"},
        {"trade_wait_seller_send_goods", Color::rgb255(60, 150, 220), "发"},
        {"trade_wait_buyer_confirm_goods", Color::rgb255(90, 170, 80), "收"},
        {"trade_trade_finished", Color::rgb255(150, 110, 200), "成"},
    };
    // The name in the table is also the file name, so changing it renames the picture.
    for (const auto& state : states)
        picture(root + "/" + state.name + ".png", 29, 29, disc(state.colour, state.sign));

    // Credit grades: 1 to 5 marks of a group (hearts, diamonds, blue crowns, golden crowns), 10 points each
    // in a 100 x 10 strip; buyers in red tones, sellers in the group's own colours. Count 0 is empty.
    const struct {
        // The two crown rows share one shape and differ only in their colours, which is why shape
        // and colours are separate columns.
        void (*mark)(gfx::GraphicsContext&, const Rect&);
        Color buyer;
        Color seller;
    } groups[] = {
        {heart, Color::rgb255(235, 60, 70), Color::rgb255(235, 60, 70)},
        {diamond, Color::rgb255(230, 80, 120), Color::rgb255(60, 140, 230)},
        {crown, Color::rgb255(200, 60, 150), Color::rgb255(40, 90, 200)},
        {crown, Color::rgb255(240, 170, 0), Color::rgb255(240, 170, 0)},
    };
    // 4 groups, 6 counts and 2 roles give 48 pictures. Groups count from 1 in the file names but
    // from 0 in the table, hence the minus 1. For example, "buyer-3-2.png" shows two crowns in the
    // third row's buyer colour.
    for (int group = 1; group <= 4; ++group)
        for (int count = 0; count <= 5; ++count)
            for (const bool buyer : {true, false}) {
                const auto& look = groups[group - 1];
                const std::string name = std::string(buyer ? "buyer" : "seller") + "-" + std::to_string(group) + "-" +
                                         std::to_string(count) + ".png";
                // The drawing function captures a copy of the table row, not a reference into the
                // local table.
                picture(root + "/" + name, 100, 10, [look, buyer, count](gfx::GraphicsContext& ctx, double, double h) {
                    ctx.setFillColor(buyer ? look.buyer : look.seller);
                    // Marks are 9 points wide and start 11 apart, so the fifth covers 44.5 to 53.5
                    // and the rest of the strip stays empty. With count 0 the loop does not run,
                    // but the picture is still written.
                    for (int mark = 0; mark < count; ++mark)
                        look.mark(ctx, {mark * 11.0 + 0.5, 0.5, h - 1, h - 1});
                });
            }

    // The favourites: the two segments of the kind switch, the empty picture and its grey button.
    const auto segment = [](bool left, bool selected) {
        return [=](gfx::GraphicsContext& ctx, double w, double h) {
            const Color top = selected ? Color::rgb255(200, 95, 0) : Color::rgb255(255, 160, 50);
            const Color bottom = selected ? Color::rgb255(170, 70, 0) : Color::rgb255(235, 110, 0);
            ctx.saveGState();
            // The body is 6 points wider than the picture on the inner side, so its 5 point
            // corners there fall outside this clip. For the left segment the body ends at 81 and
            // its right corners begin at 76, past the edge at 75.
            ctx.clipToRect({0, 0, w, h});
            // The rounded side only outside: the inner edge runs to the divider.
            const Rect body = left ? Rect{0, 0, w + 6, h} : Rect{-6, 0, w + 6, h};
            // The same colour twice gives a flat border shape. The gradient laid over it is 1
            // point smaller all round, so a 1 point line stays visible, except on the inner side,
            // where that line is clipped away.
            roundedGradient(ctx, body, 5, Color::rgb255(170, 80, 0), Color::rgb255(170, 80, 0));
            roundedGradient(ctx, body.inset(1, 1), 4, top, bottom);
            // Ends the clip, so it does not reach anything drawn later in the same context.
            ctx.restoreGState();
        };
    };
    picture(root + "/left_text_bar_button.png", 75, 30, segment(true, false));
    picture(root + "/left_text_bar_button_selected.png", 75, 30, segment(true, true));
    picture(root + "/right_text_bar_button.png", 75, 30, segment(false, false));
    picture(root + "/right_text_bar_button_selected.png", 75, 30, segment(false, true));
    picture(root + "/no_favorite.png", 100, 90, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.82));
        heart(ctx, {w * 0.18, h * 0.12, w * 0.64, h * 0.72});
        ctx.setFillColor(Color::whiteColor());
        // Painted in white after the grey heart, so it looks like a star cut out of its middle.
        star(ctx, {w / 2, h * 0.45}, w * 0.12, w * 0.05, 5);
    });
    picture(root + "/gray_button.png", 100, 32, edgedFace(Color::white(0.99), Color::white(0.88), Color::white(0.7), 5));
    // The pressed look has the same size as the normal button, with each of its three greys
    // darker.
    picture(root + "/gray_button_highlighted.png", 100, 32, edgedFace(Color::white(0.85), Color::white(0.76), Color::white(0.6), 5));

    // The address detail's buttons.
    picture(root + "/red_button_bg.png", 40, 40,
            edgedFace(Color::rgb255(240, 90, 80), Color::rgb255(205, 40, 35), Color::rgb255(160, 30, 25), 8));
    picture(root + "/white_button_bg.png", 40, 40, edgedFace(Color::whiteColor(), Color::white(0.93), Color::white(0.72), 8));
}

void drawSandboxAccountPictures(const std::string& folder, const PictureWriter& picture) {
    // A head and shoulders on a warm ground.
    picture(folder + "/avatar.png", 60, 60, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The ground covers the full height and must come first, or it would hide the figure.
        ctx.drawLinearGradient({{Color::rgb255(255, 214, 160), Color::rgb255(245, 160, 80)}, {0, 1}}, {0, 0}, {0, h});
        ctx.setFillColor(Color::rgb255(120, 70, 40));
        // The figure uses fixed points that suit the 60 point picture. The head spans 10 to 34 and
        // the shoulders start at 38 and run to 68, so the bottom edge crops them as in a portrait.
        ctx.fillEllipse({w / 2 - 12, 10, 24, 24});
        ctx.beginPath();
        ctx.addRoundedRect({w / 2 - 22, 38, 44, 30}, gfx::CornerRadii::all(14));
        ctx.fillPath();
    });
}

}  // namespace zm::tools
