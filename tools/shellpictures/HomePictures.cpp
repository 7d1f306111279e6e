// The page screens' pictures: the sign of a page this version cannot show, the store button in both
// states and the title strip's refresh button; the home tab's item, the home page's search box and type
// buttons, its new-version hint, and the mall floor's sign, banner, brands and launcher icons.

#include "tools/shellpictures/HomePictures.h"
#include "tools/shellpictures/PictureKit.h"

#include "platform/graphics/GraphicsContext.h"

#include <numbers>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// Both states of the button come from here and differ only in the two face colours, so the size,
// rim and caption stay put when one replaces the other.
PictureDraw storeButton(const Color& top, const Color& bottom) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // The rim is a full rounded shape in one colour, and the face is laid over it one point
        // further in. The face's radius is 5 rather than 6 so that the two corner curves run
        // parallel.
        roundedGradient(ctx, {0, 0, w, h}, 6, Color::rgb255(190, 90, 0), Color::rgb255(190, 90, 0));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, top, bottom);
        ctx.setFillColor(Color::whiteColor());
        // For a height of 36 the text box starts at (36 - 16) / 2 - 1 = 9 and is 18 high, so it is
        // centred on 18, the middle of the button.
        ctx.drawText("去App Store升级", Rect{0, (h - 16) / 2 - 1, w, 18}, gfx::Font::boldSystemFont(14),
                     gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    };
}

// A type badge of the search box: one character in a rounded box, with a small triangle below it.
PictureDraw typeBadge(const char* text, const Color& fill) {
    // The capture copies the pointer and not the characters, so the text has to outlive the
    // returned function. The callers pass string literals, which last for the whole run.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // In a picture 30 wide the box covers x = 2 to 22, which leaves the right-hand 8 points
        // for the triangle.
        roundedGradient(ctx, {2, 4, w - 10, h - 8}, 3, fill, fill);
        ctx.setFillColor(Color::whiteColor());
        // The text box has the same left edge and width as the coloured box, so the character is
        // centred on that box and not on the whole picture.
        ctx.drawText(text, Rect{2, (h - 14) / 2 - 1, w - 10, 16}, gfx::Font::boldSystemFont(12), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
        ctx.setFillColor(Color::white(0.45));
        ctx.beginPath();
        // The triangle sits to the right of the box at mid height: for 30 by 28 its corners are
        // (23, 12), (29, 12) and (26, 16). Filling closes the open side.
        ctx.moveTo({w - 7, h / 2 - 2});
        ctx.lineTo({w - 1, h / 2 - 2});
        ctx.lineTo({w - 4, h / 2 + 2});
        ctx.fillPath();
    };
}

}  // namespace

// Each file name is added with its own leading slash, so root is expected without one at its end.
void drawHomePictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/page_not_supported_sign.png", 80, 80, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.82));
        ctx.fillEllipse({4, 4, w - 8, h - 8});
        ctx.setFillColor(Color::whiteColor());
        // An exclamation mark: the bar covers y = 18 to 48 and the dot starts at h - 30 = 50,
        // which leaves 2 points between them.
        ctx.fillRect({w / 2 - 4, 18, 8, 30});
        ctx.fillEllipse({w / 2 - 5, h - 30, 10, 10});
    });
    picture(root + "/go_to_app_store_button.png", 150, 36,
            storeButton(Color::rgb255(255, 165, 50), Color::rgb255(240, 120, 0)));
    picture(root + "/go_to_app_store_button_highlighted.png", 150, 36,
            storeButton(Color::rgb255(220, 120, 20), Color::rgb255(200, 95, 0)));
    picture(root + "/refresh_page_button.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        // For a width of 24 the radius is 8, which leaves room inside the picture for the half of
        // the 2.5-point stroke that falls outside the circle.
        const double r = w / 2 - 4;
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2.5);
        ctx.beginPath();
        // The start angle of -pi / 2 puts this end of the arc at (w / 2, h / 2 - r), the height on
        // which the arrowhead below is centred. A change to the radius moves both together.
        ctx.addArc({w / 2, h / 2}, r, -std::numbers::pi / 2, std::numbers::pi, false);
        ctx.strokePath();
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({w / 2 - 1, h / 2 - r - 5});
        ctx.lineTo({w / 2 + 5, h / 2 - r});
        ctx.lineTo({w / 2 - 1, h / 2 - r + 5});
        ctx.fillPath();
    });
    // The home tab's item: a house, orange when selected.
    for (const bool selected : {true, false})
        picture(root + (selected ? "/NewHomeTab_selected.png" : "/NewHomeTab_unselected.png"), 30, 30,
                [selected](gfx::GraphicsContext& ctx, double w, double) {
                    ctx.setFillColor(selected ? Color::rgb255(245, 138, 0) : Color::white(0.6));
                    ctx.beginPath();
                    ctx.moveTo({w / 2, 4});
                    ctx.lineTo({w - 3, 15});
                    ctx.lineTo({3, 15});
                    ctx.fillPath();
                    // The walls reuse the roof's colour and start at y = 15, where the roof ends.
                    // They run from x = 7 to 23 under a roof from 3 to 27, so the eaves stand out
                    // 4 points on both sides.
                    ctx.fillRect({7, 15, w - 14, 11});
                    ctx.setFillColor(selected ? Color::rgb255(255, 225, 180) : Color::white(0.3));
                    // The door is painted last to lie over the wall, and it reaches y = 26, the
                    // foot of the wall.
                    ctx.fillRect({w / 2 - 3, 19, 6, 7});
                });
    // The search box: a title band above the search bar's 44 points.
    picture(root + "/search_bar_container_background.png", 320, 84, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.drawLinearGradient({{Color::rgb255(250, 160, 40), Color::rgb255(235, 120, 0)}, {0, 1}}, {0, 0}, {0, h});
        ctx.setFillColor(Color::whiteColor());
        // With 44 of the 84 points left to the search bar, the band above is 40 high, and the
        // title's box from y = 9 to 33 falls inside it.
        ctx.drawText("祖玛罗", Rect{12, 9, 120, 24}, gfx::Font::boldSystemFont(20), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Left, 1);
        ctx.setFillColor(Color::rgb255(200, 100, 0));
        ctx.fillRect({0, h - 1, w, 1});
    });
    // The character and the hue tell the two search types apart, and the highlighted picture only
    // darkens the fill. All four are 30 by 28, so swapping them moves nothing.
    picture(root + "/auction_search_type.png", 30, 28, typeBadge("宝", Color::rgb255(245, 138, 0)));
    picture(root + "/auction_search_type_highlighted.png", 30, 28, typeBadge("宝", Color::rgb255(200, 100, 0)));
    picture(root + "/shop_search_type.png", 30, 28, typeBadge("店", Color::rgb255(70, 130, 200)));
    picture(root + "/shop_search_type_highlighted.png", 30, 28, typeBadge("店", Color::rgb255(40, 90, 160)));
    picture(root + "/zm_v2_hint.png", 320, 460, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0, 0.72));
        // The veil covers the whole picture and has to come first, since the words and the arrow
        // are painted over it.
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.drawText("新版首页", Rect{0, 150, w, 30}, gfx::Font::boldSystemFont(24), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
        ctx.drawText("左右滑动，浏览更多频道", Rect{0, 196, w, 22}, gfx::Font::systemFont(16), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
        ctx.drawText("点击任意处开始", Rect{0, 300, w, 20}, gfx::Font::systemFont(13), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(3);
        ctx.beginPath();
        // The shaft runs from x = 100 to 220, evenly about the middle of the 320-point width. Its
        // height, 250, lies between the second and third lines of text.
        ctx.moveTo({100, 250});
        ctx.lineTo({220, 250});
        ctx.strokePath();
        for (const double tip : {100.0, 220.0}) {
            // The sign turns each arrowhead inward from its tip: the left tip at 100 has its base
            // at 110, the right tip at 220 has its base at 210.
            const double dir = tip < w / 2 ? 1 : -1;
            ctx.beginPath();
            ctx.moveTo({tip, 250});
            ctx.lineTo({tip + 10 * dir, 242});
            ctx.lineTo({tip + 10 * dir, 258});
            ctx.setFillColor(Color::whiteColor());
            ctx.fillPath();
        }
    });
    picture(root + "/access_sign.png", 15, 10, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(245, 138, 0));
        ctx.beginPath();
        // The corners (2, 1), (13, 5) and (2, 9) make a triangle that points right, with a small
        // margin around it.
        ctx.moveTo({2, 1});
        ctx.lineTo({w - 2, h / 2});
        ctx.lineTo({2, h - 1});
        ctx.fillPath();
    });
    // The sandbox's mall floor: a banner, three brand marks and the launcher icons.
    picture(root + "/mall_banner.png", 300, 115, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The gradient runs from corner to corner, which is why it is drawn directly and not
        // through the vertical helper.
        ctx.drawLinearGradient({{Color::rgb255(120, 160, 90), Color::rgb255(60, 110, 60)}, {0, 1}}, {0, 0}, {w, h});
        ctx.setFillColor(Color::white(1, 0.25));
        // The circle reaches beyond the 300 by 115 picture at the top, right and bottom, so only
        // part of it shows, as a pale curve behind the right-hand side.
        ctx.fillEllipse({w - 120, -30, 160, 160});
        ctx.setFillColor(Color::whiteColor());
        ctx.drawText("春茶上新", Rect{20, 30, 200, 34}, gfx::Font::boldSystemFont(28), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Left, 1);
        ctx.drawText("茶具馆 满百包邮", Rect{20, 70, 200, 20}, gfx::Font::systemFont(15), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Left, 1);
    });
    // The names here already carry their extension, so the loop adds only the folder and a slash.
    const struct {
        const char* name;
        const char* mark;
        Color color;
    } brands[] = {{"mall_brand_1.png", "青瓷坊", Color::rgb255(40, 120, 120)},
                  {"mall_brand_2.png", "紫砂园", Color::rgb255(140, 70, 40)},
                  {"mall_brand_3.png", "竹韵", Color::rgb255(70, 130, 50)}};
    for (const auto& brand : brands)
        picture(root + "/" + brand.name, 80, 30, [brand](gfx::GraphicsContext& ctx, double w, double h) {
            // Nothing is painted behind the mark; the picture holds the coloured characters alone.
            ctx.setFillColor(brand.color);
            ctx.drawText(brand.mark, Rect{0, (h - 18) / 2 - 1, w, 20}, gfx::Font::boldSystemFont(16), gfx::LineBreakMode::Clip,
                         gfx::TextAlignment::Center, 1);
        });
    // Laid out like the brands table, but with two colours per row for the icon's gradient and a
    // single character as its mark.
    const struct {
        const char* name;
        const char* mark;
        Color top, bottom;
    } launchers[] = {{"mall_launcher_lottery.png", "彩", Color::rgb255(240, 80, 60), Color::rgb255(200, 30, 30)},
                     {"mall_launcher_trip.png", "机", Color::rgb255(80, 160, 240), Color::rgb255(30, 100, 200)},
                     {"mall_launcher_game.png", "游", Color::rgb255(150, 110, 230), Color::rgb255(100, 60, 190)}};
    for (const auto& launcher : launchers)
        picture(root + "/" + launcher.name, 57, 57, [launcher](gfx::GraphicsContext& ctx, double w, double h) {
            // The row is captured by value, so the function keeps its own colours and pointers,
            // and the pointers lead to literals that stay valid.
            roundedGradient(ctx, {0, 0, w, h}, 10, launcher.top, launcher.bottom);
            ctx.setFillColor(Color::whiteColor());
            ctx.drawText(launcher.mark, Rect{0, (h - 28) / 2 - 2, w, 32}, gfx::Font::boldSystemFont(28),
                         gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
        });
}

namespace {

// A banner: a diagonal band of two colours with its caption on the left and a round badge on the right.
PictureDraw bannerPicture(const Color& from, const Color& to, const std::string& caption, const std::string& badge) {
    // The caption and badge are captured as strings, so the returned function owns its text and
    // may outlive the arguments.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, from, to);
        ctx.setFillColor(Color::white(1, 0.18));
        ctx.beginPath();
        // The band is a four-sided shape with a slanted left edge: in a 320 by 100 banner it runs
        // from x = 176 at the top to x = 112 at the bottom, and is straight along the right side.
        ctx.moveTo({w * 0.55, 0});
        ctx.lineTo({w, 0});
        ctx.lineTo({w, h});
        ctx.lineTo({w * 0.35, h});
        ctx.closePath();
        ctx.fillPath();
        ctx.setFillColor(Color::whiteColor());
        // At a width of 320 the caption may use x = 18 to 210, while the badge starts at 224, so a
        // long caption is cut off before it reaches the badge.
        ctx.drawText(caption, Rect{18, h / 2 - 20, w * 0.6, 30}, gfx::Font::boldSystemFont(24), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Left, 1);
        // The disc takes the white set for the caption. Its size and its distance from the right
        // edge are fixed, so a banner less than 68 high would cut it.
        ctx.fillEllipse({w - 96, h / 2 - 34, 68, 68});
        // The badge's words use the gradient's lower colour, so the second colour has to be dark
        // enough to read on white.
        ctx.setFillColor(to);
        ctx.drawText(badge, Rect{w - 96, h / 2 - 11, 68, 22}, gfx::Font::boldSystemFont(17), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
    };
}

}  // namespace

// The price badge of the showcases: a red disc with a lighter rim.
void priceBadge(gfx::GraphicsContext& ctx, double w, double h) {
    // The rim's disc fills the whole picture and the red one covers all but its outer 2 points, so
    // the order of the two fills makes the rim.
    ctx.setFillColor(Color::rgb255(255, 120, 90));
    ctx.fillEllipse({0, 0, w, h});
    ctx.setFillColor(Color::rgb255(225, 40, 40));
    ctx.fillEllipse({2, 2, w - 4, h - 4});
}

// Unlike the draw functions around it, this one writes nothing: it returns the painting function,
// and the caller chooses the size, path and format.
PictureDraw tabletEditionBanner() {
    return bannerPicture(Color::rgb255(60, 70, 90), Color::rgb255(25, 30, 40), "平板版 下载", "iPad");
}

void drawHomeViewPictures(const std::string& root, const PictureWriter& picture) {
    // The badge needs no captured values, so a plain function with the matching parameters is
    // passed in place of a lambda.
    picture(root + "/zumaro_girls_everyday_new_price_bg.png", 50, 50, priceBadge);
    // The tag channel: the soft shadows under a picture and under the tag strip.
    picture(root + "/zm_love_item_view_shadow.png", 246, 7, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Both ends are the same black and only the opacity changes, so the shadow fades without a
        // shift in hue.
        verticalGradient(ctx, {0, 0, w, h}, Color::black().withAlpha(0.25), Color::black().withAlpha(0));
    });
    picture(root + "/zm_love_tags_shadow.png", 320, 60, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Only the last 8 of the 60 rows are painted, and the shadow darkens downwards, the
        // reverse of the one above.
        verticalGradient(ctx, {0, h - 8, w, 8}, Color::black().withAlpha(0), Color::black().withAlpha(0.18));
    });
    // The group switch's signs: a circle with an arrow (men) or a cross (women).
    for (const bool men : {true, false})
        picture(root + (men ? "/zm_love_man_item.png" : "/zm_love_woman_item.png"), 20, 20,
                [men](gfx::GraphicsContext& ctx, double w, double h) {
                    ctx.setStrokeColor(Color::whiteColor());
                    ctx.setLineWidth(2);
                    const double r = 5;
                    // The circle is moved off the middle to make room for its tail: in a 20-point
                    // picture the centre is (8, 12) for men, with the arrow going up and right,
                    // and (10, 7) for women, with the cross below.
                    const gfx::Point c = men ? gfx::Point{w / 2 - 2, h / 2 + 2} : gfx::Point{w / 2, h / 2 - 3};
                    ctx.strokeEllipse({c.x - r, c.y - r, 2 * r, 2 * r});
                    ctx.beginPath();
                    if (men) {
                        // An offset of 3.5 both ways is about 5 times the cosine of 45 degrees, so
                        // the shaft starts on the circle's edge and not at its centre. The head is
                        // a separate piece whose corner lies on the shaft's end at (17, 3).
                        ctx.moveTo({c.x + 3.5, c.y - 3.5});
                        ctx.lineTo({w - 3, 3});
                        ctx.moveTo({w - 8, 3});
                        ctx.lineTo({w - 3, 3});
                        ctx.lineTo({w - 3, 8});
                    } else {
                        // The stem goes from the circle's lowest point, y = 12, to 19, and the
                        // crossbar cuts it at 15, from x = 6 to 14.
                        ctx.moveTo({c.x, c.y + r});
                        ctx.lineTo({c.x, h - 1});
                        ctx.moveTo({c.x - 4, h - 5});
                        ctx.lineTo({c.x + 4, h - 5});
                    }
                    ctx.strokePath();
                });
    // The favourite button's mark: an orange star when kept, a grey one when not.
    for (const bool kept : {true, false})
        picture(root + (kept ? "/is_favorite.png" : "/isnot_favorite.png"), 20, 20,
                [kept](gfx::GraphicsContext& ctx, double w, double h) {
                    ctx.setFillColor(kept ? Color::rgb255(245, 138, 0) : Color::white(0.7));
                    // In a 20-point picture the star is centred on (10, 11), one point below the
                    // middle. Both states pass the same measures and differ only in colour.
                    star(ctx, {w / 2, h / 2 + 1}, w / 2 - 1, w / 5, 5);
                });
}

// These four banners share one painter and one size, so a row of them differs only in colours and
// words. The second colour of each also letters its badge.
void drawSandboxBannerPictures(const std::string& folder, const PictureWriter& picture) {
    picture(folder + "/banner_1.png", 320, 100,
            bannerPicture(Color::rgb255(255, 150, 40), Color::rgb255(235, 90, 10), "商城 周末特卖", "5折"));
    picture(folder + "/banner_2.png", 320, 100,
            bannerPicture(Color::rgb255(90, 170, 90), Color::rgb255(40, 120, 60), "茶壶专场", "新品"));
    picture(folder + "/banner_3.png", 320, 100,
            bannerPicture(Color::rgb255(80, 140, 220), Color::rgb255(40, 80, 170), "茶具类目", "热卖"));
    picture(folder + "/banner_4.png", 320, 100,
            bannerPicture(Color::rgb255(200, 80, 160), Color::rgb255(140, 40, 110), "旅行客户端", "下载"));
    // The daily new-products strip's title and its upright time hint.
    picture(folder + "/girls_new_title.png", 290, 28, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(250, 120, 150), Color::rgb255(225, 70, 110));
        centredBold(ctx, "每日上新", {0, 0, w, h}, 15, Color::whiteColor());
    });
    picture(folder + "/girls_new_time.png", 20, 125, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 200, 215), Color::rgb255(250, 150, 175));
        // One character per cell makes the text run downwards. The cells start at y = 20, 42, 64
        // and 86 and are 20 high, so the last ends at 106 of 125. The loop's bound has to match
        // the number of characters.
        const char* hint[] = {"今", "日", "十", "点"};
        for (int i = 0; i < 4; ++i)
            centredBold(ctx, hint[i], {0, 20 + 22.0 * i, w, 20}, 13, Color::rgb255(190, 40, 80));
    });
}

}  // namespace zm::tools
