/*
 * Paints small interface pictures with drawing calls and hands them to a writer supplied by the
 * caller. Each call to the writer gives a path under the root, a width and height, and a function
 * that paints into a context of that size. The sale states and the status badges come from tables
 * walked by loops, while the remaining pictures are written out one by one. The painting functions
 * hold copies of the colours they need, so they depend on no loop variable or temporary. Within a
 * picture, later shapes cover earlier ones, so the order of calls matters.
 */
#include "tools/shellpictures/GroupBuyPictures.h"

namespace zm::tools {
namespace {

using gfx::Color;

// One row per sale state: two file names without folder or extension, and the colours both
// pictures share. The banner fades from light to dark; the timer uses only dark, as the top colour
// of its plates.
struct StateColours {
    const char* banner;
    const char* timer;
    Color light;
    Color dark;
};

// A triangle pointing down across the whole picture.
PictureDraw downTriangle(const Color& fill) {
    // The fill is captured by value because the caller passes a temporary, which a captured
    // reference would outlive.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.beginPath();
        ctx.moveTo({0, 0});
        ctx.lineTo({w, 0});
        ctx.lineTo({w / 2, h});
        ctx.closePath();
        ctx.fillPath();
    };
}

}  // namespace

void drawGroupBuyPictures(const std::string& root, const PictureWriter& picture) {
    const StateColours states[] = {
        {"mrf_item_ready_for_sale_top_background", "mrf_ready_for_sell_timer_backgroud", Color::rgb255(110, 190, 70),
         Color::rgb255(60, 140, 40)},
        {"mrf_item_on_sale_top_background", "mrf_on_sale_timer_background", Color::rgb255(255, 120, 40),
         Color::rgb255(215, 70, 20)},
        {"mrf_item_have_chance_top_background", "mrf_have_chance_timer_background", Color::rgb255(90, 180, 235),
         Color::rgb255(40, 130, 200)},
        {"mrf_item_sell_out_top_background", "mrf_sell_out_timer_background", Color::rgb255(170, 170, 170),
         Color::rgb255(120, 120, 120)},
    };
    for (const StateColours& state : states) {
        // Capturing by value copies the whole row although state is a reference, so the function
        // stays valid after the loop moves on.
        picture(root + "/" + state.banner + ".png", 260, 65, [=](gfx::GraphicsContext& ctx, double w, double h) {
            verticalGradient(ctx, {0, 0, w, h}, state.light, state.dark);
            // A quarter-opaque white line over the top row, painted after the gradient, which
            // would otherwise cover it.
            ctx.setFillColor(Color::rgba(1, 1, 1, 0.25));
            ctx.fillRect({0, 0, w, 1});
        });
        // Three plates of two digits each on a dark rounded face.
        picture(root + "/" + state.timer + ".png", 144, 45, [=](gfx::GraphicsContext& ctx, double w, double h) {
            roundedGradient(ctx, {0, 0, w, h}, 8, Color::rgba(0, 0, 0, 0.18), Color::rgba(0, 0, 0, 0.3));
            // The plates start at x = 4, 52 and 100 and are 40 wide, so the last ends at 140 and
            // leaves the same 4-point margin in the 144-point picture. The factor 48.0 keeps the
            // sum a double, as the braces allow no narrowing from an int variable.
            for (int plate = 0; plate < 3; ++plate)
                roundedGradient(ctx, {4 + plate * 48.0, 6, 40, h - 12}, 5, state.dark, Color::rgba(0, 0, 0, 0.55));
        });
    }
    // The first member becomes the end of the file name, so a new row here adds a new badge
    // picture.
    const std::pair<const char*, Color> badges[] = {{"gray", Color::rgb255(150, 150, 150)},
                                                    {"skyblue", Color::rgb255(60, 160, 225)},
                                                    {"green", Color::rgb255(80, 170, 60)},
                                                    {"orange", Color::rgb255(250, 110, 30)}};
    for (const auto& [name, colour] : badges)
        picture(root + "/mrf_item_status_" + name + ".png", 57, 20,
                [fill = colour](gfx::GraphicsContext& ctx, double w, double h) {
                    // Equal top and bottom colours turn the gradient helper into a flat rounded
                    // fill.
                    roundedGradient(ctx, {0, 0, w, h}, 4, fill, fill);
                });

    picture(root + "/mrf_item_cell_bg.png", 320, 120, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::whiteColor(), Color::white(0.95));
        ctx.setFillColor(Color::white(0.86));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/mrf_big_pciture_background.png", 320, 416, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(236, 230, 222), Color::rgb255(214, 204, 192));
        ctx.setFillColor(Color::rgba(1, 1, 1, 0.25));
        // Faint one-point stripes every 12 points: y = 6, 18 and so on up to 414, the last value
        // below the height of 416.
        for (double y = 6; y < h; y += 12)
            ctx.fillRect({0, y, w, 1});
    });
    picture(root + "/mrf_big_picture_shadow.png", 320, 416, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Only the top 8 and the bottom 6 rows are painted, each fading towards the middle; rows 8
        // to 410 are left untouched.
        verticalGradient(ctx, {0, 0, w, 8}, Color::rgba(0, 0, 0, 0.3), Color::rgba(0, 0, 0, 0));
        verticalGradient(ctx, {0, h - 6, w, 6}, Color::rgba(0, 0, 0, 0), Color::rgba(0, 0, 0, 0.2));
    });
    picture(root + "/mrf_cat_scroll_background.png", 320, 37, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The strip's body takes 30 of the 37 points, and the last 7 hold the shadow that fades
        // out beneath it.
        verticalGradient(ctx, {0, 0, w, h - 7}, Color::rgb255(70, 70, 70), Color::rgb255(45, 45, 45));
        verticalGradient(ctx, {0, h - 7, w, 7}, Color::rgba(0, 0, 0, 0.35), Color::rgba(0, 0, 0, 0));
    });
    picture(root + "/mrf_item_detail_title_background.png", 260, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.98), Color::white(0.92));
        ctx.setFillColor(Color::white(0.85));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/mrf_item_detal_bottom.png", 260, 50, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.95), Color::white(0.9));
        ctx.setFillColor(Color::white(0.8));
        ctx.fillRect({0, 0, w, 1});
        // Two dividers at one and two thirds of the width cut the plate into three equal columns.
        // They keep 6 points clear above and below, so they run from y = 6 to 44.
        ctx.fillRect({w / 3, 6, 1, h - 12});
        ctx.fillRect({w * 2 / 3, 6, 1, h - 12});
    });
    picture(root + "/mrf_join_in_btn.png", 82, 44,
            edgedFace(Color::rgb255(255, 110, 40), Color::rgb255(225, 60, 20), Color::rgb255(180, 40, 10), 8));
    picture(root + "/mrf_no_data_tip.png", 90, 90, [](gfx::GraphicsContext& ctx, double w, double h) {
        // An empty shopping bag.
        ctx.setStrokeColor(Color::white(0.72));
        ctx.setLineWidth(3);
        ctx.beginPath();
        ctx.addRoundedRect({w * 0.18, h * 0.34, w * 0.64, h * 0.56}, gfx::CornerRadii::all(6));
        ctx.strokePath();
        ctx.beginPath();
        // The handle's centre lies on the bag's top edge, so both ends of the half circle, at
        // angles pi and 0, meet that edge.
        ctx.addArc({w / 2, h * 0.34}, w * 0.16, 3.14159, 0, false);
        ctx.strokePath();
        centredBold(ctx, "?", {0, h * 0.38, w, h * 0.5}, h * 0.3, Color::white(0.72));
    });
    picture(root + "/mrf_city_select_arrow.png", 10, 6, downTriangle(Color::whiteColor()));
    picture(root + "/mrf_exists_holder_tip-arrow.png", 12, 6, upTriangle(Color::rgba(0, 0, 0, 0.9), Color::rgba(0, 0, 0, 0.9)));
    picture(root + "/list_mode_onepic.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        // The 2-point stroke is centred on its rectangle and so covers 2 to 4 on the near sides.
        // The fill starts at 6, which leaves a 2-point gap inside the frame.
        ctx.strokeRect({3, 3, w - 6, h - 6});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({6, 6, w - 12, h - 12});
    });
    picture(root + "/mrf_list_mode.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double) {
        ctx.setFillColor(Color::whiteColor());
        // Rows lie at y = 4, 9 and 14, each a 3-point square followed by a bar from x = 7 to 2
        // points short of the right edge.
        for (int row = 0; row < 3; ++row) {
            ctx.fillRect({2, 4 + row * 5.0, 3, 3});
            ctx.fillRect({7, 4 + row * 5.0, w - 9, 3});
        }
    });
    picture(root + "/auction_share_icon.png", 16, 16, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Three linked dots: the share sign.
        ctx.setStrokeColor(Color::white(0.45));
        ctx.setLineWidth(1.5);
        ctx.beginPath();
        ctx.moveTo({w * 0.75, h * 0.22});
        ctx.lineTo({w * 0.25, h * 0.5});
        ctx.lineTo({w * 0.75, h * 0.78});
        ctx.strokePath();
        ctx.setFillColor(Color::white(0.45));
        // These are the corners of the line above, so a point moved in one place has to move in
        // the other. Subtracting 2.5 centres each 5-point dot on its corner.
        for (const gfx::Point p : {gfx::Point{w * 0.75, h * 0.22}, gfx::Point{w * 0.25, h * 0.5}, gfx::Point{w * 0.75, h * 0.78}})
            ctx.fillEllipse({p.x - 2.5, p.y - 2.5, 5, 5});
    });
}

}  // namespace zm::tools
