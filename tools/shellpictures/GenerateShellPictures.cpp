// Draws the shell's and the account screens' resource pictures with the raster graphics context and writes
// them under the resource folder given as the first argument; with a second argument, the sandbox's
// check-code picture into that fixtures folder. Every picture is made here; none comes from elsewhere.
// Pictures are drawn at the screen's scale (2 pixels a point), as the toolkit reads resource pictures.

#include "tools/shellpictures/AccountTabPictures.h"
#include "tools/shellpictures/CartPictures.h"
#include "tools/shellpictures/ChatPictures.h"
#include "tools/shellpictures/ConfirmPictures.h"
#include "tools/shellpictures/FluvanePictures.h"
#include "tools/shellpictures/GroupBuyPictures.h"
#include "tools/shellpictures/HomePictures.h"
#include "tools/shellpictures/ItemPictures.h"
#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/OrderPictures.h"
#include "tools/shellpictures/PromotionPictures.h"
#include "tools/shellpictures/ScannerPictures.h"
#include "tools/shellpictures/PictureSearchPictures.h"
#include "tools/shellpictures/SharingPictures.h"
#include "tools/shellpictures/SearchPictures.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RasterContext.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using gfx::Color;
using gfx::Rect;
using Draw = zm::tools::PictureDraw;
using zm::tools::centredText;
using zm::tools::edgedFace;
using zm::tools::roundedGradient;
using zm::tools::verticalGradient;

// Renders the shell's resource pictures to files. main gives picture() a path, a size in points
// and a drawer; picture() makes a fresh raster context, lets the drawer paint, encodes the result
// as PNG or JPEG and passes the bytes to write(). Helpers such as edgedFace, backButton and
// strokes build drawers, and the sets kept in other files reach the same route through a writer
// that main makes. A failure is printed and noted in one shared flag, the work goes on, and the
// exit code tells the result at the end.
constexpr double kPictureScale = 2;
// Set by whatever fails and never cleared, so one bad picture does not stop the others and still
// makes the program end with 1.
bool g_failed = false;

// Creates the parent folders first, since some paths lie in bundle folders that a fresh resource
// tree does not have yet; folders that already exist are no error. A failed write is reported with
// its path and noted in g_failed.
void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The view is given its length because encoded pictures contain zero bytes; built from the
    // pointer alone, it would end at the first of them.
    if (!fnd::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_failed = true;
    }
}

// Draws one picture and stores it. The flag alone selects the encoder and the path is not looked
// at, so a .jpg name needs jpeg set to true, and a name with any other ending needs it left out.
// Without a context or without encoded bytes it notes the failure and returns before write(), so a
// file from an earlier run stays as it was.
void picture(const std::string& path, double w, double h, const Draw& draw, bool jpeg = false) {
    auto ctx = gfx::RasterContext::create({w, h}, kPictureScale, jpeg);
    if (!ctx) {
        std::fprintf(stderr, "cannot draw %s\n", path.c_str());
        g_failed = true;
        return;
    }
    // The first star opens the result checked above and the second the context it points to. The
    // drawer gets the size in points and never sees the scale, which the context applies.
    draw(**ctx, w, h);
    auto image = (*ctx)->makeImage();
    auto bytes = jpeg ? image->jpegRepresentation(0.85) : image->pngRepresentation();
    if (!bytes) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        g_failed = true;
        return;
    }
    write(path, *bytes);
}

// A framed landscape (a sun over two hills) in the middle: the sign of "a picture goes here".
void pictureSign(gfx::GraphicsContext& ctx, double w, double h, const Color& ink) {
    // The sign measures 40% of the shorter side, with a frame 0.8 as high as it is wide. In a
    // 100-point picture s is 40 and the frame is 40 by 32 with its corner at (30, 34).
    const double s = std::min(w, h) * 0.4;
    const Rect frame{(w - s) / 2, (h - s * 0.8) / 2, s, s * 0.8};
    ctx.setStrokeColor(ink);
    // The line grows with the sign but stays at least one point wide. The floor applies while s is
    // below 24, that is in pictures under 60 points; at 20 points s / 24 would be only 0.33.
    ctx.setLineWidth(std::max(1.0, s / 24));
    // A stroke lies half on each side of its path, so the path moves in by half the line width and
    // the outer edge of the line falls on the frame. The width is read back from the context, so
    // it follows the line above.
    ctx.strokeRect(frame.inset(ctx.state().stroke.width / 2, ctx.state().stroke.width / 2));
    ctx.setFillColor(ink);
    ctx.fillEllipse({frame.x() + s * 0.62, frame.y() + s * 0.14, s * 0.16, s * 0.16});
    ctx.beginPath();
    // The hills use s for heights as well as widths, measured from the frame's edges, and both
    // feet stand 0.08 s above its bottom. The valley at 0.6 s comes between the peaks at 0.38 s
    // and 0.72 s.
    ctx.moveTo({frame.x() + s * 0.08, frame.maxY() - s * 0.08});
    ctx.lineTo({frame.x() + s * 0.38, frame.y() + s * 0.34});
    ctx.lineTo({frame.x() + s * 0.6, frame.maxY() - s * 0.24});
    ctx.lineTo({frame.x() + s * 0.72, frame.y() + s * 0.46});
    ctx.lineTo({frame.maxX() - s * 0.08, frame.maxY() - s * 0.08});
    ctx.closePath();
    ctx.fillPath();
}

// Paints the ground before the sign, which is only slightly darker. Its parameters match what a
// drawer receives, so main passes the function itself for each size.
void placeholder(gfx::GraphicsContext& ctx, double w, double h) {
    ctx.setFillColor(Color::white(0.94));
    ctx.fillRect({0, 0, w, h});
    pictureSign(ctx, w, h, Color::white(0.82));
}

void noPicture(gfx::GraphicsContext& ctx, double w, double h) {
    ctx.setFillColor(Color::white(0.9));
    ctx.fillRect({0, 0, w, h});
    pictureSign(ctx, w, h, Color::white(0.7));
    // A slash across the sign: no picture to show.
    const double s = std::min(w, h) * 0.45;
    ctx.setStrokeColor(Color::rgb255(200, 80, 60));
    ctx.setLineWidth(std::max(1.0, s / 18));
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.beginPath();
    ctx.moveTo({(w - s) / 2, (h + s) / 2});
    ctx.lineTo({(w + s) / 2, (h - s) / 2});
    ctx.strokePath();
}

// A navigation bar's background: a vertical gradient with a darker line at the bottom.
Draw navigationBar(const Color& top, const Color& bottom, const Color& edge) {
    // Copies the three colours, because the drawer runs after this function has returned. The edge
    // line goes over the last point of the gradient, so the bar keeps its full height.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, top, bottom);
        ctx.setFillColor(edge);
        ctx.fillRect({0, h - 1, w, 1});
    };
}

// A back button's face: pointed on the left (the point `tip` points wide), rounded on the right.
Draw backButton(const Color& top, const Color& bottom, const Color& edge, double tip) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // Traces the button's outline, moved in by inset, as a path for the clip that follows.
        // With a tip of 9 in a 16 by 30 picture the outer outline goes from (0, 15) to (9, 0) and
        // the inner one from (1, 15) to (9.5, 1). The corner radius shrinks from 5 to 4, so the
        // two curves run side by side.
        const auto face = [&](double inset) {
            ctx.beginPath();
            ctx.moveTo({inset, h / 2});
            ctx.lineTo({tip + inset / 2, inset});
            ctx.addArcToPoint({w - inset, inset}, {w - inset, h - inset}, 5 - inset);
            ctx.addArcToPoint({w - inset, h - inset}, {inset, h - inset}, 5 - inset);
            ctx.lineTo({tip + inset / 2, h - inset});
            ctx.closePath();
        };
        // The face is painted twice: the full outline in the edge colour, then the outline one
        // point smaller with the real gradient, which leaves a one-point rim showing. Two equal
        // gradient stops give a flat colour. Each clip is enclosed in its own save and restore,
        // since a clip can only be narrowed until the state is restored.
        ctx.saveGState();
        face(0);
        ctx.clip();
        verticalGradient(ctx, {0, 0, w, h}, edge, edge);
        ctx.restoreGState();
        ctx.saveGState();
        face(1);
        ctx.clip();
        verticalGradient(ctx, {0, 0, w, h}, top, bottom);
        ctx.restoreGState();
    };
}

// A white triangle pointing left or right: the browser's back and forward arrows.
Draw arrow(bool left) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // near is the x of the triangle's point and far that of its upright side, so swapping them
        // mirrors the arrow. At 20 points the left arrow has its point at (5, 10) and its side at
        // x 15, from y 2 to 18.
        const double near = left ? w * 0.25 : w * 0.75, far = left ? w * 0.75 : w * 0.25;
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({near, h / 2});
        ctx.lineTo({far, h * 0.1});
        ctx.lineTo({far, h * 0.9});
        ctx.closePath();
        ctx.fillPath();
    };
}

void introPage(gfx::GraphicsContext& ctx, double w, double h, int page) {
    // One colour for each page, indexed by page without a check, so page must be 0 to 4. Another
    // page needs a colour here, a further dot in the loop below and a higher limit in main's loop.
    static const Color tops[] = {Color::rgb255(255, 140, 40), Color::rgb255(250, 100, 60), Color::rgb255(90, 160, 230),
                                 Color::rgb255(80, 190, 130), Color::rgb255(160, 110, 220)};
    verticalGradient(ctx, {0, 0, w, h}, tops[page], Color::whiteColor());
    // Page dots and a big numbered disc: a simple, recognisable page.
    ctx.setFillColor(Color::whiteColor().withAlpha(0.85));
    // The disc has a radius of 70 around a centre at 30% of the height, y 144 on a 480-point page.
    // The number's box is centred on the same height, and 72 is the 60-point font times 1.2.
    ctx.fillEllipse({w / 2 - 70, h * 0.3 - 70, 140, 140});
    ctx.setFillColor(tops[page]);
    ctx.drawText(std::to_string(page + 1), Rect{w / 2 - 70, h * 0.3 - 36, 140, 72}, gfx::Font::boldSystemFont(60),
                 gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    for (int i = 0; i < 5; ++i) {
        // The darker dot marks the page being shown; the dots are 8 points wide and 16 apart,
        // measured from start to start.
        ctx.setFillColor(i == page ? Color::white(0.35) : Color::white(0.75));
        ctx.fillEllipse({w / 2 - 38 + i * 16, h - 40, 8, 8});
    }
}

// An icon of white strokes on a clear ground, drawn by the given path builder in a 20-point box.
Draw whiteStrokes(const std::function<void(gfx::GraphicsContext&, double w, double h)>& path, double width = 2) {
    // Sets the pen, opens the path, lets the builder add to it and strokes it once. The builder
    // should therefore only move and draw lines or curves: a beginPath of its own would throw away
    // what came before, and a stroke of its own would be repeated here.
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(width);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.setLineJoin(gfx::LineJoin::Round);
        ctx.beginPath();
        path(ctx, w, h);
        ctx.strokePath();
    };
}

// A round service badge with one or two characters.
Draw serviceBadge(const Color& fill, const std::string& text) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.fillEllipse({0, 0, w, h});
        ctx.setFillColor(Color::whiteColor());
        // size() counts bytes, not characters. A Chinese character takes three bytes in UTF-8 and
        // gets size 8, while the two digits of "24" take two and get 7, so the wider pair still
        // fits the disc. Three Latin letters would also get 8.
        const double size = text.size() > 2 ? 8 : 7;
        // The box is 1.2 times the font size high and centred by hand: 9.6 points starting at y
        // 2.7 for a character in the 15-point badge.
        ctx.drawText(text, Rect{0, (h - size * 1.2) / 2, w, size * 1.2}, gfx::Font::boldSystemFont(size),
                     gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    };
}

// A calendar day's background: a rounded square, optionally ringed.
Draw dayTile(const Color& top, const Color& bottom, std::optional<Color> ring) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 4, top, bottom);
        if (ring) {
            ctx.setStrokeColor(*ring);
            ctx.setLineWidth(2);
            ctx.beginPath();
            // The ring's path lies one point inside the tile's edge and its line is 2 points wide,
            // so it covers the tile's outermost 2 points and ends exactly at the edge. That is
            // also why its radius is 3 where the tile has 4. Without a ring the tile is left
            // plain.
            ctx.addRoundedRect({2, 2, w - 4, h - 4}, gfx::CornerRadii::all(3));
            ctx.strokePath();
        }
    };
}

// A stroked path in one colour.
Draw strokes(const Color& ink, const std::function<void(gfx::GraphicsContext&, double w, double h)>& path,
             double width = 2) {
    // The same frame as whiteStrokes with a chosen ink. The builder and the colour are copied into
    // the drawer because both arrive by reference and the drawer outlives the call.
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

// A down arrow whose head sits at the given height (the switcher's flashing states).
Draw downArrow(const Color& ink, double headY) {
    // headY is the height of the arrow's tip as a fraction of the picture, and the wings start 0.3
    // w above it. In 13 points a headY of 0.6 puts the tip at 7.8 and the wings at 3.9; 0.9 puts
    // them at 11.7 and 7.8. The shaft's start stays put, so showing the two in turn makes the
    // arrow seem to stretch downward.
    return strokes(ink, [headY](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.moveTo({w / 2, 1.5});
        ctx.lineTo({w / 2, h * headY});
        ctx.moveTo({w * 0.2, h * headY - w * 0.3});
        ctx.lineTo({w / 2, h * headY});
        ctx.lineTo({w * 0.8, h * headY - w * 0.3});
    }, 1.8);
}

// The flight search home's and result list's pictures: switcher arrows, page tabs, strip cards, sort bar,
// foot buttons, the trend's background and the refresh arrow.
void tripSearchPictures(const std::string& root) {
    // Both colours are used again further down, for selected tabs, strips and the trend arrow, so
    // a change here recolours them together.
    const Color blue = Color::rgb255(56, 142, 199), orange = Color::rgb255(255, 102, 0);
    picture(root + "/trip_arrow_state_normal.png", 13, 13, downArrow(Color::white(0.6), 0.85));
    picture(root + "/trip_arrow_to_bottom_state1.png", 13, 13, downArrow(orange, 0.6));
    picture(root + "/trip_arrow_to_bottom_state2.png", 13, 13, downArrow(orange, 0.9));
    picture(root + "/tejia_bg_normal.png", 20, 20, edgedFace(Color::whiteColor(), Color::white(0.97), Color::white(0.8), 4));
    picture(root + "/tejia_bg_selected.png", 20, 20, edgedFace(Color::rgb255(210, 230, 248), Color::rgb255(190, 215, 240), blue, 4));
    picture(root + "/trip_searchbackground.png", 10, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.95), Color::white(0.88));
        ctx.setFillColor(Color::white(0.78));
        // Half a point is one pixel at this generator's scale, the thinnest line the picture can
        // hold.
        ctx.fillRect({0, h - 0.5, w, 0.5});
    });
    const Color tabEdge = Color::rgb255(40, 110, 170);
    // Left and right tabs get the same face, rounded at all four corners; the pressed pair changes
    // the fill and keeps the edge colour, so the outline stays still when a tab is chosen.
    picture(root + "/trip_nav_btn_tab_left_normal.png", 30, 30, edgedFace(Color::whiteColor(), Color::white(0.93), tabEdge, 5));
    picture(root + "/trip_nav_btn_tab_right_normal.png", 30, 30, edgedFace(Color::whiteColor(), Color::white(0.93), tabEdge, 5));
    picture(root + "/trip_nav_btn_tab_left_pressed.png", 30, 30, edgedFace(Color::rgb255(80, 160, 220), blue, tabEdge, 5));
    picture(root + "/trip_nav_btn_tab_right_pressed.png", 30, 30, edgedFace(Color::rgb255(80, 160, 220), blue, tabEdge, 5));
    picture(root + "/trip_img_qs_bg.png", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::white(0.96));
        // Lines only at the bottom and the right: cards placed next to each other then show a
        // single line between them instead of a double one.
        ctx.fillRect({0, h - 1, w, 1});
        ctx.fillRect({w - 1, 0, 1, h});
    });
    picture(root + "/blueArrow.png", 30, 55, strokes(blue, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.moveTo({w / 2, 4});
        ctx.lineTo({w / 2, h - 4});
        // The head starts 12 points above the tip and both use h - 4, so the wings end exactly on
        // the shaft.
        ctx.moveTo({w * 0.2, h - 16});
        ctx.lineTo({w / 2, h - 4});
        ctx.lineTo({w * 0.8, h - 16});
    }, 3));
    picture(root + "/trip_statusup.png", 10, 10, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({w / 2, 2});
        ctx.lineTo({w - 1, h - 2});
        ctx.lineTo({1, h - 2});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/trip_statusdown.png", 10, 10, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo({1, 2});
        ctx.lineTo({w - 1, 2});
        ctx.lineTo({w / 2, h - 2});
        ctx.closePath();
        ctx.fillPath();
    });
    // The left and right files hold the same picture. They remain two files because each is looked
    // up under its own name.
    for (const char* name : {"/trip_leftsegselected.png", "/trip_rightsegselected.png"})
        picture(root + name, 12, 39, [blue](gfx::GraphicsContext& ctx, double w, double h) {
            verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(90, 165, 220), blue);
        });
    for (const char* name : {"/leftsegnormal.png", "/rightsegnormal.png"})
        picture(root + name, 12, 39, [](gfx::GraphicsContext& ctx, double w, double h) {
            verticalGradient(ctx, {0, 0, w, h}, Color::white(0.98), Color::white(0.9));
            ctx.setFillColor(Color::white(0.8));
            ctx.fillRect({0, h - 0.5, w, 0.5});
        });
    picture(root + "/trip_btn_gray_normal.png", 40, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.97), Color::white(0.9));
    });
    picture(root + "/trip_btn_gray_pressed.png", 40, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.82), Color::white(0.75));
    });
    // The order form's section buttons.
    picture(root + "/trip_btn_forbar_normal.png", 24, 31,
            edgedFace(Color::white(0.99), Color::white(0.9), Color::white(0.7), 5));
    // The flight orders' status stamps: a ringed label in the status colour.
    const auto stamp = [](const Color& colour, const std::string& text) {
        return [=](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setStrokeColor(colour);
            ctx.setLineWidth(2);
            ctx.strokeRect({8, 12, w - 16, h - 24});
            ctx.setFillColor(colour);
            ctx.drawText(text, Rect{8, (h - 19.2) / 2, w - 16, 19.2}, gfx::Font::boldSystemFont(16),
                         gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
        };
    };
    picture(root + "/trip_order_unpay.png", 87, 57, stamp(Color::rgb255(255, 102, 0), "待付款"));
    picture(root + "/trip_order_hasfailed.png", 87, 57, stamp(Color::white(0.55), "已关闭"));
    picture(root + "/trip_order_payment.png", 87, 57, stamp(Color::rgb255(40, 120, 200), "处理中"));
    picture(root + "/trip_order_alreadybuy.png", 87, 57, stamp(Color::rgb255(60, 160, 60), "已出票"));
    // The web pages' retry view and toolbar.
    picture(root + "/icon_sorry.png", 60, 60, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.8));
        ctx.fillEllipse({0, 0, w, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.drawText("!", Rect{0, (h - 48) / 2, w, 48}, gfx::Font::boldSystemFont(40), gfx::LineBreakMode::Clip,
                     gfx::TextAlignment::Center, 1);
    });
    picture(root + "/tgbtn_normal.png", 30, 27, edgedFace(Color::white(0.98), Color::white(0.9), Color::white(0.72), 4));
    // Inside this function the name hides the arrow() defined above, and the argument has the
    // opposite sense: true points right here, while true points left there.
    const auto arrow = [](bool forward) {
        return [forward](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setStrokeColor(Color::white(0.4));
            ctx.setLineWidth(3);
            ctx.setLineCap(gfx::LineCap::Round);
            // tip and tail lie 6 points to either side of the middle and change places with the
            // direction. In the 55-point picture the forward arrow goes from x 21.5 to 33.5.
            const double tip = forward ? w / 2 + 6 : w / 2 - 6, tail = forward ? w / 2 - 6 : w / 2 + 6;
            ctx.beginPath();
            ctx.moveTo({tail, h / 2 - 9});
            ctx.lineTo({tip, h / 2});
            ctx.lineTo({tail, h / 2 + 9});
            ctx.strokePath();
        };
    };
    picture(root + "/prevpage_normal.png", 55, 30, arrow(false));
    picture(root + "/nextpage_normal.png", 55, 30, arrow(true));
    picture(root + "/webview_refresh.png", 30, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.4));
        ctx.setLineWidth(3);
        ctx.strokeEllipse({6, 6, w - 12, h - 12});
        ctx.setFillColor(Color::whiteColor());
        // The gap in the ring is made by painting its upper right quarter white, not by cutting it
        // out, so the picture suits a white ground. It has to come after the ring.
        ctx.fillRect({w / 2, 0, w / 2, h / 2});
    });
    picture(root + "/trip_shandiangoupiao.png", 15, 15, serviceBadge(Color::rgb255(230, 180, 30), "闪"));
    picture(root + "/trip_icon_unfold.png", 14, 8, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(2);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        // The margin of 1.5 leaves room for the round ends, which reach one point beyond the path
        // with a 2-point line. The tip is at the top here; trip_icon_hidden.png is the same
        // chevron turned over.
        ctx.moveTo({1.5, h - 1.5});
        ctx.lineTo({w / 2, 1.5});
        ctx.lineTo({w - 1.5, h - 1.5});
        ctx.strokePath();
    });
    picture(root + "/defaultAirlineLogo.png", 15, 15, serviceBadge(Color::rgb255(120, 140, 160), "航"));
    // The flight detail's divider between departure and arrival: a dotted line with an orange arrow.
    picture(root + "/jipiaodetailmiddle.png", 18, 81, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.75));
        // Dashes of 3 points with gaps of 3. In 81 points the last one starts at 78 and ends
        // exactly at the bottom edge, so the line begins and ends with a full dash.
        for (double y = 0; y < h; y += 6)
            ctx.fillRect({w / 2 - 1, y, 2, 3});
        ctx.setFillColor(Color::rgb255(255, 102, 0));
        ctx.beginPath();
        // The arrow is drawn last and centred on half the height, y 40.5, so it lies over the
        // dashes there. Its point reaches x 14 while the dotted line takes x 8 to 10.
        ctx.moveTo({w / 2 - 2, h / 2 - 6});
        ctx.lineTo({w / 2 + 5, h / 2});
        ctx.lineTo({w / 2 - 2, h / 2 + 6});
        ctx.closePath();
        ctx.fillPath();
    });
}

// The flight module's pictures: buttons, bar skin and icons, list badges and shadows, calendar days.
void tripPictures(const std::string& root) {
    // A drawer holds no size, so the normal and pressed faces are built once here and measured
    // only when they are written. Pressed faces are darker in fill and edge but keep the corner
    // radius of 6, so a button does not change shape under the finger.
    const auto blue = edgedFace(Color::rgb255(98, 170, 230), Color::rgb255(40, 120, 200), Color::rgb255(30, 90, 160), 6);
    const auto bluePressed =
        edgedFace(Color::rgb255(50, 125, 200), Color::rgb255(30, 95, 170), Color::rgb255(25, 75, 140), 6);
    const auto yellow = edgedFace(Color::rgb255(255, 226, 110), Color::rgb255(255, 190, 40), Color::rgb255(220, 150, 20), 6);
    const auto yellowPressed =
        edgedFace(Color::rgb255(245, 190, 50), Color::rgb255(230, 160, 20), Color::rgb255(200, 130, 10), 6);
    picture(root + "/btn_blue_normal.png", 60, 39, blue);
    picture(root + "/btn_blue_pressed.png", 60, 39, bluePressed);
    picture(root + "/trip_btn_yellow_normal.png", 60, 39, yellow);
    picture(root + "/trip_btn_yellow_pressed.png", 60, 39, yellowPressed);
    picture(root + "/btn_red_pressed.png", 60, 39,
            edgedFace(Color::rgb255(235, 80, 60), Color::rgb255(200, 40, 30), Color::rgb255(160, 30, 20), 6));

    // One edge colour for the bar and its two buttons, which makes them look cut from the same
    // piece.
    const Color barEdge = Color::rgb255(20, 80, 140);
    picture(root + "/trip_navigationbar_bg.png", 320, 44,
            navigationBar(Color::rgb255(70, 150, 215), Color::rgb255(35, 110, 185), barEdge));
    picture(root + "/trip_bar_back.png", 50, 30,
            backButton(Color::rgb255(60, 135, 200), Color::rgb255(30, 100, 170), barEdge, 10));
    picture(root + "/trip_bar_right.png", 35, 30,
            edgedFace(Color::rgb255(60, 135, 200), Color::rgb255(30, 100, 170), barEdge, 5));
    picture(root + "/trip_filter.png", 20, 20, whiteStrokes([](gfx::GraphicsContext& ctx, double w, double h) {
                // A funnel: a wide top narrowing at half height to a spout with a slanted end.
                // closePath draws the last side, up the left of the spout and back to the first
                // corner.
                ctx.moveTo({w * 0.15, h * 0.2});
                ctx.lineTo({w * 0.85, h * 0.2});
                ctx.lineTo({w * 0.58, h * 0.52});
                ctx.lineTo({w * 0.58, h * 0.82});
                ctx.lineTo({w * 0.42, h * 0.72});
                ctx.lineTo({w * 0.42, h * 0.52});
                ctx.closePath();
            }));
    picture(root + "/trip_icon_order.png", 20, 20, whiteStrokes([](gfx::GraphicsContext& ctx, double w, double h) {
                ctx.addRect({w * 0.2, h * 0.12, w * 0.6, h * 0.76});
                // Three lines of writing at 35, 50 and 65% of the height. Each begins with a
                // moveTo, so they stay separate from each other and from the sheet's outline,
                // though one stroke draws them together.
                for (double y : {0.35, 0.5, 0.65}) {
                    ctx.moveTo({w * 0.32, h * y});
                    ctx.lineTo({w * 0.68, h * y});
                }
            }));
    picture(root + "/trip_icon_confirm.png", 20, 20, whiteStrokes([](gfx::GraphicsContext& ctx, double w, double h) {
                ctx.moveTo({w * 0.18, h * 0.52});
                ctx.lineTo({w * 0.42, h * 0.76});
                ctx.lineTo({w * 0.84, h * 0.26});
            }, 2.5));
    picture(root + "/trip_icon_add.png", 20, 20, whiteStrokes([](gfx::GraphicsContext& ctx, double w, double h) {
                ctx.moveTo({w * 0.5, h * 0.18});
                ctx.lineTo({w * 0.5, h * 0.82});
                ctx.moveTo({w * 0.18, h * 0.5});
                ctx.lineTo({w * 0.82, h * 0.5});
            }, 2.5));
    picture(root + "/icon_regard.png", 20, 20, whiteStrokes([](gfx::GraphicsContext& ctx, double w, double h) {
                // A heart: the watched route.
                ctx.moveTo({w * 0.5, h * 0.85});
                // The second curve uses the first one's control points mirrored about the middle,
                // 0.05 against 0.95 and 0.1 against 0.9, in reverse order. Both meet in the notch
                // at 0.32 of the height, and the path ends where it began, at the heart's point,
                // so it needs no closing line. Changing one side means changing the other.
                ctx.curveTo({w * 0.05, h * 0.55}, {w * 0.1, h * 0.1}, {w * 0.5, h * 0.32});
                ctx.curveTo({w * 0.9, h * 0.1}, {w * 0.95, h * 0.55}, {w * 0.5, h * 0.85});
            }));
    picture(root + "/trip_icon_hidden.png", 14, 8, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(2);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({1.5, 1.5});
        ctx.lineTo({w / 2, h - 1.5});
        ctx.lineTo({w - 1.5, 1.5});
        ctx.strokePath();
    });
    picture(root + "/trip_state_red.png", 30, 15, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 3, Color::rgb255(240, 90, 70), Color::rgb255(215, 50, 40));
    });
    picture(root + "/trip_state_gray.png", 30, 15, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 3, Color::white(0.68), Color::white(0.58));
    });
    picture(root + "/shadow_bottom.png", 320, 7, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Both shadows are black throughout and only the alpha changes, so the fade brings in no
        // other tint. This one grows darker downward, the next one lighter.
        verticalGradient(ctx, {0, 0, w, h}, Color::black().withAlpha(0), Color::black().withAlpha(0.18));
    });
    picture(root + "/shadow_top.png", 320, 7, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::black().withAlpha(0.18), Color::black().withAlpha(0));
    });
    picture(root + "/trip_xiehuirenzheng.png", 15, 15, serviceBadge(Color::rgb255(60, 140, 210), "协"));
    picture(root + "/trip_xiaobaofuwu.png", 15, 15, serviceBadge(Color::rgb255(80, 170, 90), "保"));
    picture(root + "/trip_24xiaoshi.png", 15, 15, serviceBadge(Color::rgb255(240, 130, 40), "24"));
    picture(root + "/trip_calendar.png", 19, 19, [](gfx::GraphicsContext& ctx, double w, double h) {
        const Color ink = Color::rgba(0.22, 0.56, 0.78);
        ctx.setFillColor(ink);
        ctx.beginPath();
        ctx.addRoundedRect({1, 2.5, w - 2, h - 3.5}, gfx::CornerRadii::all(2));
        ctx.fillPath();
        ctx.setFillColor(Color::whiteColor());
        // The white page leaves 1.5 points of the coloured body showing at the sides and the
        // bottom and 4 at the top, where it reads as the calendar's header band.
        ctx.fillRect({2.5, 6.5, w - 5, h - 9});
        ctx.setFillColor(ink);
        // Six day marks of 2.5 points on a 4-point grid, starting at (4, 8.5). The last one ends
        // at (14.5, 15), inside the white page, which ends at (16.5, 16.5).
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                ctx.fillRect({4 + column * 4.0, 8.5 + row * 4.0, 2.5, 2.5});
        // The two binding rings stick out 2 points above the body and mirror each other: 5 points
        // from the left edge and 5 from the right in this 19-point picture.
        ctx.fillRect({5, 0.5, 1.5, 4});
        ctx.fillRect({w - 6.5, 0.5, 1.5, 4});
    });
    // The search pictures go to the same folder; they are a separate function only to keep this
    // one shorter to read, and neither depends on the other having run.
    tripSearchPictures(root);
    picture(root + "/tarv_bg_today.png", 45, 45,
            dayTile(Color::rgb255(120, 175, 225), Color::rgb255(70, 135, 200), std::nullopt));
    // Today is blue and the selected day orange, so a day that is both gets the orange tile with a
    // ring in today's blue, the same value as the lower colour of the plain today tile.
    picture(root + "/tarv_bg_today_selected.png", 45, 45,
            dayTile(Color::rgb255(255, 140, 50), Color::rgb255(240, 100, 10), Color::rgb255(70, 135, 200)));
    picture(root + "/tarv_bg_selected.png", 45, 45,
            dayTile(Color::rgb255(255, 140, 50), Color::rgb255(240, 100, 10), std::nullopt));
}

// Puts a bold label on another drawer's picture. The face runs first because it covers the ground.
// It is copied into the new drawer, so a temporary such as a fresh edgedFace can be passed.
Draw labelled(const Draw& face, const std::string& text, double size, const Color& ink) {
    return [face, text, size, ink](gfx::GraphicsContext& ctx, double w, double h) {
        face(ctx, w, h);
        centredText(ctx, text, {0, 0, w, h}, gfx::Font::boldSystemFont(size), ink);
    };
}

// A filled ellipse one point inside the box with a white sign half as high as the picture. It is a
// circle only in a square box: the 25 by 20 weibo sign comes out as a wide oval with a 10-point
// letter.
Draw disc(const Color& fill, const std::string& sign) {
    return [fill, sign](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(fill);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        centredText(ctx, sign, {0, 0, w, h}, gfx::Font::boldSystemFont(h * 0.5), Color::whiteColor());
    };
}

// The pictures of the login, settings, More and feedback screens and of the payment app's invitation.
void accountPictures(const std::string& root) {
    const Color brand = Color::rgb255(255, 100, 0);
    const Color ink = Color::white(0.25);
    picture(root + "/zumaro-title-icon.png", 80, 28, [](gfx::GraphicsContext& ctx, double w, double h) {
        centredText(ctx, "祖玛罗", {0, 0, w, h}, gfx::Font::boldSystemFont(20), Color::whiteColor());
    });
    picture(root + "/newversion.png", 26, 16, labelled(edgedFace(Color::rgb255(255, 90, 70), Color::rgb255(220, 30, 20),
                                                               Color::rgb255(180, 20, 10), 7),
                                                        "NEW", 9, Color::whiteColor()));
    picture(root + "/newversionupdate.png", 111, 31,
            labelled(edgedFace(Color::rgb255(255, 170, 60), Color::rgb255(235, 110, 0), Color::rgb255(170, 80, 0), 5),
                     "立即更新", 14, Color::whiteColor()));
    picture(root + "/mlogo.png", 64, 24, [brand](gfx::GraphicsContext& ctx, double w, double h) {
        centredText(ctx, "祖玛罗", {0, 0, w, h}, gfx::Font::boldSystemFont(14), brand);
    });
    picture(root + "/teldrin-logo.png", 64, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        centredText(ctx, "Teldrin", {0, 0, w, h}, gfx::Font::boldSystemFont(13), Color::rgb255(60, 110, 180));
    });
    // The More tab's item: three dots, orange when selected.
    for (const bool selected : {true, false})
        picture(root + (selected ? "/NewMoreTab_selected.png" : "/NewMoreTab_unselected.png"), 30, 30,
                [selected](gfx::GraphicsContext& ctx, double w, double h) {
                    // The loop writes the selected and the unselected item with the same dots and
                    // changes the colour alone. The row is 22 points wide, three dots of 6 with
                    // gaps of 2, so starting 11 points left of the middle centres it.
                    ctx.setFillColor(selected ? Color::rgb255(245, 138, 0) : Color::white(0.6));
                    for (int dot = 0; dot < 3; ++dot)
                        ctx.fillEllipse({w / 2 - 11 + dot * 8, h / 2 - 3, 6, 6});
                });
    // The main tab bar's background: dark, with a light line along its top edge.
    picture(root + "/tabbar_bg.png", 320, 49, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.22), Color::white(0.08));
        ctx.setFillColor(Color::white(0.36));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(root + "/feedbackbg.png", 4, 61, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.96), Color::white(0.86));
        ctx.setFillColor(Color::white(0.7));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(root + "/feedbackbutton.png", 132, 44, edgedFace(Color::whiteColor(), Color::white(0.92), Color::white(0.72), 6));
    picture(root + "/feedbackquillo.png", 22, 22, disc(Color::rgb255(60, 150, 230), "Q"));
    picture(root + "/feedbackweibo.png", 25, 20, disc(Color::rgb255(230, 60, 50), "W"));
    picture(root + "/feedbackline.png", 2, 40, [](gfx::GraphicsContext& ctx, double, double h) {
        // A dark column beside a white one reads as an engraved line.
        // detail_cell_separator_line.png does the same with two rows.
        ctx.setFillColor(Color::white(0.72));
        ctx.fillRect({0, 0, 1, h});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({1, 0, 1, h});
    });
    picture(root + "/myzumaro_setting_quit.png", 24, 24, disc(Color::rgb255(220, 70, 60), "退"));
    picture(root + "/myzumaro_setting_ostrino.png", 24, 24, disc(Color::rgb255(40, 140, 220), "付"));
    picture(root + "/myzumaro_setting_security.png", 24, 24, disc(Color::rgb255(60, 170, 90), "安"));
    picture(root + "/myzumaro_setting_share.png", 24, 24, disc(brand, "享"));
    picture(root + "/zumaro_new_accessory.png", 10, 14, [ink](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo({2, 2});
        ctx.lineTo({w - 2, h / 2});
        ctx.lineTo({2, h - 2});
        ctx.strokePath();
    });
    picture(root + "/detail_cell_separator_line.png", 4, 2, [](gfx::GraphicsContext& ctx, double w, double) {
        ctx.setFillColor(Color::white(0.82));
        ctx.fillRect({0, 0, w, 1});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 1, w, 1});
    });
    picture(root + "/ostrino_sorvan_alertBack.png", 288, 250, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 10, Color::whiteColor(), Color::rgb255(232, 242, 252));
        ctx.setFillColor(Color::rgb255(40, 140, 220));
        // Disc and sign share one rectangle, 68 points across from y 40 to 108, so they have to be
        // moved together. The headline follows at 122 and the smaller line at 152; below 172 the
        // card is left empty.
        ctx.fillEllipse({w / 2 - 34, 40, 68, 68});
        centredText(ctx, "付", {w / 2 - 34, 40, 68, 68}, gfx::Font::boldSystemFont(34), Color::whiteColor());
        centredText(ctx, "安装欧思锐客户端", {0, 122, w, 26}, gfx::Font::boldSystemFont(18), Color::white(0.2));
        centredText(ctx, "开通快捷支付，付款更快更安全", {0, 152, w, 20}, gfx::Font::systemFont(13), Color::white(0.4));
    });
    const Color blueEdge = Color::rgb255(20, 90, 160);
    // The two states share the edge colour, radius and label. The pressed one has a darker face
    // and slightly dimmer text.
    picture(root + "/ostrino_sorvan_downLoad_nor.png", 233, 45,
            labelled(edgedFace(Color::rgb255(80, 170, 240), Color::rgb255(30, 120, 210), blueEdge, 6), "立即下载", 17,
                     Color::whiteColor()));
    picture(root + "/ostrino_sorvan_downLoad_foc.png", 233, 45,
            labelled(edgedFace(Color::rgb255(40, 130, 210), Color::rgb255(20, 90, 170), blueEdge, 6), "立即下载", 17,
                     Color::white(0.9)));
    picture(root + "/close_ostrino.png", 36, 36, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.3).withAlpha(0.8));
        // The disc is only 20 points across in a 36-point picture; the clear border of 8 makes the
        // picture larger than the sign. The cross runs from 14 to 22 and stays well inside the
        // disc.
        ctx.fillEllipse({8, 8, w - 16, h - 16});
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo({14, 14});
        ctx.lineTo({w - 14, h - 14});
        ctx.moveTo({w - 14, 14});
        ctx.lineTo({14, h - 14});
        ctx.strokePath();
    });
}

// A check code with a stroke through it, 220 x 40 pixels (network pictures decode at scale 1).
void checkCodePicture(const std::string& path, const std::string& spacedCode) {
    // The size is halved because picture() doubles it: 110 by 20 points become the 220 by 40
    // pixels named above.
    picture(path, 110, 20, [spacedCode](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(244, 239, 226));
        ctx.fillRect({0, 0, w, h});
        centredText(ctx, spacedCode, {0, 0, w, h}, gfx::Font::boldSystemFont(15), Color::rgb255(138, 60, 18));
        ctx.setStrokeColor(Color::rgb255(176, 160, 128));
        ctx.setLineWidth(1);
        ctx.beginPath();
        // Slants up from the lower left, (6, 15), to the upper right, (104, 4). It is drawn after
        // the code so that it passes over the characters.
        ctx.moveTo({6, h - 5});
        ctx.lineTo({w - 6, 4});
        ctx.strokePath();
    });
}

}  // namespace

// Writes the whole set in one run. Wrong arguments end with 2 before a file is touched, a failed
// picture or sound with 1, and a complete run with 0. The second folder is optional and receives
// only the sandbox's pictures.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zm-shell-pictures RESOURCE_FOLDER [SANDBOX_PICTURE_FOLDER]\n");
        return 2;
    }
    const std::string root = argv[1];
    // This path ends with a slash, so names are added to it directly; root has none, and names
    // joined to it begin with one.
    const std::string bundle = root + "/ZMUtilityBundle.bundle/";
    // Sixteen sizes from 20 to 320 in steps of 20, each as a placeholder and a "no picture" sign,
    // 32 files in all. The name gives the size in points, so the file named 100x100 holds 200 by
    // 200 pixels.
    for (int n = 20; n <= 320; n += 20) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        picture(bundle + "picture_holder_" + size + ".png", n, n, placeholder);
        picture(bundle + "no_picture_" + size + ".png", n, n, noPicture);
    }
    picture(root + "/picture_holder_360x360.png", 360, 360, placeholder);
    picture(root + "/no_picture_310x310.png", 310, 310, noPicture);

    // A radius of 8 is half the 16-point height, so the badge has round ends, and its edge is
    // white instead of a darker red.
    picture(root + "/button_badge_bkg.png", 18, 16, edgedFace(Color::rgb255(255, 70, 60), Color::rgb255(200, 20, 20),
                                                           Color::whiteColor(), 8));
    const Color barEdge = Color::rgb255(170, 80, 0);
    picture(root + "/bar_button_bg.png", 30, 30, edgedFace(Color::rgb255(255, 170, 60), Color::rgb255(235, 110, 0), barEdge, 5));
    picture(root + "/bar_button_bg_highlighted.png", 30, 30,
            edgedFace(Color::rgb255(220, 120, 20), Color::rgb255(190, 80, 0), barEdge, 5));
    picture(root + "/bar_button_bg_disabled.png", 30, 30,
            edgedFace(Color::rgb255(240, 200, 160), Color::rgb255(225, 180, 140), Color::rgb255(200, 160, 120), 5));

    // The navigation bar's skins: the shopping one (orange) and the messaging one (slate).
    picture(root + "/navigationbar_bg.png", 320, 44,
            navigationBar(Color::rgb255(255, 150, 40), Color::rgb255(235, 100, 0), Color::rgb255(180, 70, 0)));
    // The point takes 9 of the 16 points of width, leaving 7 for the body with its rounded
    // corners. The messaging one below is 21 wide with a point of 13, so its body is 8.
    picture(root + "/back_bar_button_bg.png", 16, 30,
            backButton(Color::rgb255(240, 140, 40), Color::rgb255(215, 95, 0), barEdge, 9));
    picture(root + "/back_bar_button_bg_highlighted.png", 16, 30,
            backButton(Color::rgb255(205, 105, 15), Color::rgb255(180, 70, 0), barEdge, 9));
    const Color slateEdge = Color::rgb255(50, 52, 64);
    picture(root + "/quillix_navigationbar_bg.png", 320, 44,
            navigationBar(Color::rgb255(104, 108, 124), Color::rgb255(70, 73, 88), slateEdge));
    picture(root + "/quillix_back_bar_button_bg.png", 21, 30,
            backButton(Color::rgb255(96, 100, 116), Color::rgb255(64, 67, 80), slateEdge, 13));
    picture(root + "/quillix_back_bar_button_bg_highlighted.png", 21, 30,
            backButton(Color::rgb255(72, 75, 88), Color::rgb255(48, 50, 60), slateEdge, 13));
    picture(root + "/quillix_bar_button_bg.png", 30, 30,
            edgedFace(Color::rgb255(96, 100, 116), Color::rgb255(64, 67, 80), slateEdge, 5));
    picture(root + "/quillix_bar_button_bg_highlighted.png", 30, 30,
            edgedFace(Color::rgb255(72, 75, 88), Color::rgb255(48, 50, 60), slateEdge, 5));
    picture(root + "/quillix_bar_button_bg_disabled.png", 30, 30,
            edgedFace(Color::rgb255(150, 153, 166), Color::rgb255(130, 133, 146), Color::rgb255(110, 112, 124), 5));
    picture(root + "/leftArrow.png", 20, 20, arrow(true));
    picture(root + "/rightArrow.png", 20, 20, arrow(false));

    // These two faces serve buttons of several sizes. The drawer works from the width and height
    // it is given, so corners and edge stay the same on a 72-point and on a 300-point button.
    const auto orange = edgedFace(Color::rgb255(255, 236, 150), Color::rgb255(255, 196, 80), Color::rgb255(230, 140, 40), 5);
    const auto gray = edgedFace(Color::white(0.99), Color::white(0.88), Color::white(0.7), 5);
    picture(root + "/orange_button_small_normal.png", 145, 32, orange);
    picture(root + "/orange_button_normal.png", 300, 38, orange);
    picture(root + "/gray_button_small_normal.png", 145, 32, gray);
    picture(root + "/gray_button_normal.png", 300, 38, gray);
    picture(root + "/ipad_universal_button_normal.png", 72, 29, gray);
    picture(root + "/ipad_orange_button_normal.png", 111, 32, orange);
    picture(root + "/ipad_gray_button_normal.png", 102, 33, gray);
    picture(root + "/ipad_buy_button_normal.png", 118, 42, orange);
    // Wraps a face and writes the reload label over it, so the normal and highlighted buttons
    // differ in the face alone. The label's box is 16.8 high, 14 times 1.2, and starts at y 7.6 in
    // the 32-point button.
    const auto reload = [](const Draw& face) {
        return [face](gfx::GraphicsContext& ctx, double w, double h) {
            face(ctx, w, h);
            ctx.setFillColor(Color::white(0.35));
            ctx.drawText("重新加载", Rect{0, (h - 16.8) / 2, w, 16.8}, gfx::Font::boldSystemFont(14),
                         gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
        };
    };
    picture(root + "/reload_button.png", 100, 32, reload(gray));
    picture(root + "/reload_button_highlighted.png", 100, 32,
            reload(edgedFace(Color::white(0.8), Color::white(0.7), Color::white(0.55), 5)));

    picture(root + "/navigationbar_orange.png", 320, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 150, 40), Color::rgb255(235, 95, 0));
        ctx.setFillColor(Color::rgb255(190, 70, 0));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/navigationbar_blue.png", 320, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(90, 150, 225), Color::rgb255(40, 95, 180));
        ctx.setFillColor(Color::rgb255(25, 65, 130));
        ctx.fillRect({0, h - 1, w, 1});
    });
    // The common backgrounds are plain vertical gradients: a strip one point wide, which their image views
    // stretch over the screen, gives the same pixels without decoding a whole screen of them (the home tab's
    // shows at launch).
    picture(root + "/orange_tableview_bg.png", 1, 480, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 248, 238), Color::rgb255(248, 236, 220));
    });
    // Behind the home strip: it shows in the gap between the strip and the tab bar, so it is the tab bar's
    // dark grey there.
    picture(root + "/home_backgroundview.png", 1, 480, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::white(0.3), Color::white(0.2));
    });
    // The intro pages are stored as JPEG, so the last argument has to agree with the .jpg in the
    // name. File names count from 0, while the number drawn on the page is one higher.
    for (int page = 0; page < 5; ++page)
        picture(root + "/FirstInAlertImg_" + std::to_string(page) + ".jpg", 320, 480,
                [page](gfx::GraphicsContext& ctx, double w, double h) { introPage(ctx, w, h, page); }, true);
    picture(root + "/zumaro4zezevo_ipadDownload.jpg", 320, 100, zm::tools::tabletEditionBanner(), true);
    tripPictures(root);
    accountPictures(root);
    // Fits picture() to the four arguments of a PictureWriter. The default for jpeg is not part of
    // the function's type, so a plain reference to picture() would not do. What goes through this
    // writer is therefore stored as PNG and shares the scale and the failure flag used here.
    const zm::tools::PictureWriter writer = [](const std::string& path, double w, double h, const Draw& draw) {
        picture(path, w, h, draw);
    };
    zm::tools::drawLotteryPictures(root, writer);
    zm::tools::drawLotteryBettingPictures(root, writer);
    zm::tools::drawLotteryPayingPictures(root, writer);
    zm::tools::drawLotteryNoticePictures(root, writer);
    zm::tools::drawLotterySportsPictures(root, writer);
    zm::tools::drawLotteryCoBuyPictures(root, writer);
    zm::tools::drawSearchPictures(root, writer);
    zm::tools::drawCartPictures(root, writer);
    zm::tools::drawHomePictures(root, writer);
    zm::tools::drawHomeViewPictures(root, writer);
    zm::tools::drawAccountTabPictures(root, writer);
    zm::tools::drawChatPictures(root, writer);
    zm::tools::drawOrderPictures(root, writer);
    zm::tools::drawConfirmPictures(root, writer);
    zm::tools::drawItemPictures(root, writer);
    zm::tools::drawScannerPictures(root, writer);
    zm::tools::drawSharingPictures(root, writer);
    zm::tools::drawPictureSearchPictures(root, writer);
    zm::tools::drawGroupBuyPictures(root, writer);
    zm::tools::drawFluvanePictures(root, writer);
    zm::tools::drawPromotionPictures(root, writer);
    // The scanner's beep is a sound, not a picture, so it does not pass through the writer; its
    // result is added to the same flag by hand.
    if (!zm::tools::writeScanBeep(root + "/fennix.bundle/scan.wav"))
        g_failed = true;
    // The shopping login's code and the messaging login's (fixtures/messaging/accounts.json).
    if (argc == 3) {
        checkCodePicture(std::string(argv[2]) + "/checkcode.png", "7 3 5 2");
        checkCodePicture(std::string(argv[2]) + "/authcode_guarded.png", "4 8 2 1");
        // These sets receive the sandbox folder in place of root, so their files stay out of the
        // shipped resources.
        zm::tools::drawSandboxAccountPictures(argv[2], writer);
        zm::tools::drawSandboxScannerPictures(argv[2], writer);
        zm::tools::drawSandboxBookCovers(argv[2], writer);
        zm::tools::drawSandboxBannerPictures(argv[2], writer);
    }
    return g_failed ? 1 : 0;
}
