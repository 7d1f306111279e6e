/*
 * Draws the picture search's images and two book covers by handing the picture writer a path, a
 * size in points and a closure that paints at that size. Small local helpers hold the shapes used
 * more than once: an open line, a back button, a camera, a round menu icon and a cover. Many
 * shapes are fractions of the width and height and follow a change of size, but others use fixed
 * points and fit only the size given beside them. The pictures share nothing but the colour
 * constants, so their order is free.
 */
#include "tools/shellpictures/PictureSearchPictures.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

const Color kDark = Color::rgb255(33, 33, 33);
// The navigation bar, both back buttons and the plain bar button share this gradient, so a change
// here keeps them matched.
const Color kBarTop = Color::rgb255(70, 70, 70);
const Color kBarBottom = Color::rgb255(20, 20, 20);
const Color kFrameEdge = Color::rgb255(120, 120, 120);
// Used for the cover's side band, the upload-again disc and the buy icon alike.
const Color kOrange = Color::rgb255(245, 138, 0);

// Strokes one open line through the points in order; the ends are not joined, so a closed outline
// must repeat its first point. The colour and width stay set on the context afterwards.
void stroke(gfx::GraphicsContext& ctx, const Color& colour, double width, std::initializer_list<gfx::Point> points) {
    ctx.setStrokeColor(colour);
    ctx.setLineWidth(width);
    ctx.beginPath();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            ctx.moveTo(p);
        else
            ctx.lineTo(p);
        first = false;
    }
    ctx.strokePath();
}

// A left-pointing arrow in a dark rounded button.
PictureDraw backArrow(double radius) {
    return [radius](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, radius, kBarTop, kBarBottom);
        // The arrow is placed by fractions so that one closure serves both button widths: at 58 x
        // 32 it runs from x 31.9 to 20.3 and back, at heights 8, 16 and 24.
        stroke(ctx, Color::whiteColor(), 2.5, {{w * 0.55, h * 0.25}, {w * 0.35, h * 0.5}, {w * 0.55, h * 0.75}});
    };
}

// A camera: body, lens and bump.
void cameraSign(gfx::GraphicsContext& ctx, const Rect& r, const Color& colour) {
    ctx.setFillColor(colour);
    // The body takes the lower three quarters. The bump below it in the code ends at 30% of the
    // height, overlapping the body by 5% so that no seam shows between them.
    ctx.fillRect({r.x(), r.y() + r.height() * 0.25, r.width(), r.height() * 0.75});
    ctx.fillRect({r.x() + r.width() * 0.3, r.y(), r.width() * 0.4, r.height() * 0.3});
    // The lens is painted black, not cut out, so it stays black on any background. It is half the
    // height across and sits near the middle of the body.
    ctx.setFillColor(Color::black());
    ctx.fillEllipse({r.midX() - r.height() * 0.25, r.y() + r.height() * 0.38, r.height() * 0.5, r.height() * 0.5});
}

// A round icon of the book page's menu with a white sign.
PictureDraw menuIcon(const Color& colour, std::function<void(gfx::GraphicsContext&, double, double)> sign) {
    // The sign is copied into the closure, since the icon is painted after this function has
    // returned. It must hold a callable, because calling an empty std::function throws.
    return [colour, sign](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(colour);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        // Runs after the disc, which would otherwise hide it, and gets the full picture size, not
        // the inset disc's.
        sign(ctx, w, h);
    };
}

// The layers go from back to front: board, side band, title plate, text. At 89 x 122 the plate is
// about 64 x 24 points and the title is set at 9.76 points, so a long title would not fit on its
// single line.
void bookCover(gfx::GraphicsContext& ctx, double w, double h, const Color& board, const char* title) {
    verticalGradient(ctx, {0, 0, w, h}, board, Color::rgb255(10, 20, 50));
    ctx.setFillColor(kOrange);
    ctx.fillRect({0, 0, w * 0.1, h});
    ctx.setFillColor(Color::rgb255(235, 225, 200));
    ctx.fillRect({w * 0.18, h * 0.22, w * 0.72, h * 0.2});
    centredBold(ctx, title, {w * 0.18, h * 0.22, w * 0.72, h * 0.2}, h * 0.08, Color::rgb255(30, 40, 90));
}

}  // namespace

// The root comes without a trailing slash, as each path adds its own.
void drawPictureSearchPictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/cameraSearchNavBar.png", 320, 44, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, kBarTop, kBarBottom);
        ctx.setFillColor(Color::rgb255(90, 90, 90));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(root + "/cameraSearchNavigationBack.png", 58, 32, backArrow(5));
    picture(root + "/cameraSearchCameraBack.png", 69, 32, backArrow(16));
    picture(root + "/cameraSearchBtnBack.png", 61, 32, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, kBarTop, kBarBottom);
    });
    picture(root + "/cameraSearchHelpAlign.png", 320, 425, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Corner marks of the book-sized window in the middle.
        const Rect book{50, 40, w - 100, h - 110};
        // At 320 x 425 the window is 220 x 315, from (50, 40) to (270, 355), leaving 40 points
        // above and 70 below. Each mark reaches 26 points along both sides of its corner.
        const double arm = 26;
        const Color mark = Color::white(1, 0.85);
        // Each mark is one line passing through its corner, so the two arms meet in a proper join.
        // Two separate strokes would leave a notch there and overlap in the translucent colour.
        stroke(ctx, mark, 4, {{book.x(), book.y() + arm}, {book.x(), book.y()}, {book.x() + arm, book.y()}});
        stroke(ctx, mark, 4, {{book.maxX() - arm, book.y()}, {book.maxX(), book.y()}, {book.maxX(), book.y() + arm}});
        stroke(ctx, mark, 4, {{book.x(), book.maxY() - arm}, {book.x(), book.maxY()}, {book.x() + arm, book.maxY()}});
        stroke(ctx, mark, 4, {{book.maxX() - arm, book.maxY()}, {book.maxX(), book.maxY()}, {book.maxX(), book.maxY() - arm}});
    });
    picture(root + "/tip-arrow.png", 12, 6, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::black());
        ctx.beginPath();
        ctx.moveTo({0, 0});
        ctx.lineTo({w, 0});
        // y grows downwards, so the tip at h makes this arrow point down.
        ctx.lineTo({w / 2, h});
        ctx.closePath();
        ctx.fillPath();
    });
    picture(root + "/cameraSearchBottomBar.png", 320, 65, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(60, 60, 60), Color::rgb255(10, 10, 10));
        ctx.setFillColor(Color::rgb255(100, 100, 100));
        ctx.fillRect({0, 0, w, 1});
    });
    // Only the button's face; the camera sign is a picture of its own,
    // cameraSearchCameraCenter.png.
    picture(root + "/cameraSearchCameraBtn.png", 100, 41, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 12, Color::rgb255(250, 170, 60), Color::rgb255(220, 110, 0));
    });
    picture(root + "/cameraSearchCameraCenter.png", 26, 21, [](gfx::GraphicsContext& ctx, double w, double h) {
        cameraSign(ctx, {1, 1, w - 2, h - 2}, Color::whiteColor());
    });
    picture(root + "/cameraSearchHistory.png", 40, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        // The ring is 24 points across at this size and centred on (20, 15), which is also where
        // the two hands meet.
        const double side = h - 6;
        ctx.strokeEllipse({(w - side) / 2, 3, side, side});
        stroke(ctx, Color::whiteColor(), 2, {{w / 2, 8}, {w / 2, h / 2}, {w / 2 + 6, h / 2 + 3}});
    });
    picture(root + "/cameraSearchImportPhoto.png", 40, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.strokeRect({6, 4, w - 12, h - 8});
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        // These corners are fixed for a 40 x 30 picture: the peak stands at (17, 12) and the right
        // foot at x 24, one point short of the dot that starts at x 25. A narrower picture would
        // make them overlap.
        ctx.moveTo({9, h - 7});
        ctx.lineTo({17, 12});
        ctx.lineTo({24, h - 7});
        ctx.closePath();
        ctx.fillPath();
        ctx.fillEllipse({w - 15, 8, 5, 5});
    });
    picture(root + "/cameraSearchImageBack.png", 130, 170, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(250, 250, 245));
        ctx.fillRect({0, 0, w, h});
        ctx.setStrokeColor(kFrameEdge);
        ctx.setLineWidth(1);
        // A stroke lies half on each side of its path, so the half-point inset keeps the whole
        // 1-point frame inside the picture.
        ctx.strokeRect({0.5, 0.5, w - 1, h - 1});
    });
    picture(root + "/cameraSearchBlueTableViewCell.png", 320, 55, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(250, 250, 250), Color::rgb255(225, 228, 235));
        ctx.setFillColor(Color::rgb255(190, 195, 205));
        ctx.fillRect({0, h - 1, w, 1});
    });
    picture(root + "/CameraSearchReUpload.png", 24, 24, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(kOrange);
        ctx.fillEllipse({0, 0, w, h});
        // The shaft ends at the point where the two head strokes meet, (12, 6) in this 24-point
        // picture, so all three lines must move together.
        stroke(ctx, Color::whiteColor(), 2, {{w / 2, h * 0.75}, {w / 2, h * 0.25}});
        stroke(ctx, Color::whiteColor(), 2, {{w * 0.3, h * 0.45}, {w / 2, h * 0.25}, {w * 0.7, h * 0.45}});
    });
    picture(root + "/CameraSearchRetry.png", 100, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 6, Color::rgb255(80, 80, 80), Color::rgb255(30, 30, 30));
    });
    picture(root + "/CameraSearchReTakePhoto.png", 24, 19, [](gfx::GraphicsContext& ctx, double w, double h) {
        cameraSign(ctx, {1, 1, w - 2, h - 2}, Color::whiteColor());
    });
    picture(root + "/CameraSearchAuthorIntro.png", 30, 30, menuIcon(Color::rgb255(70, 130, 200), [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({w * 0.36, h * 0.2, w * 0.28, h * 0.28});
        // The shoulders start at half the height, just under the head's end at 48%, which leaves a
        // thin gap of the disc's colour between them.
        ctx.fillEllipse({w * 0.24, h * 0.5, w * 0.52, h * 0.36});
    }));
    picture(root + "/CameraSearchBookIntro.png", 30, 30, menuIcon(Color::rgb255(90, 170, 90), [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        // Three bars with tops at 9, 13.5 and 18 points, each 2.4 high. The last is 9 wide against
        // 13.8 for the others, like the end of a paragraph.
        for (int line = 0; line < 3; ++line)
            ctx.fillRect({w * 0.27, h * (0.3 + 0.15 * line), w * (line == 2 ? 0.3 : 0.46), h * 0.08});
    }));
    picture(root + "/CameraSearchBuy.png", 30, 30, menuIcon(kOrange, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({w * 0.28, h * 0.38, w * 0.44, h * 0.34});
        // The handle's ends stop at 40% of the height, just inside the bag's top at 38%, so the
        // two shapes join without a gap.
        stroke(ctx, Color::whiteColor(), 2, {{w * 0.38, h * 0.4}, {w * 0.38, h * 0.26}, {w * 0.62, h * 0.26}, {w * 0.62, h * 0.4}});
    }));
    picture(root + "/CameraSearchShare.png", 30, 30, menuIcon(Color::rgb255(200, 80, 80), [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({w * 0.22, h * 0.42, w * 0.16, h * 0.16});
        ctx.fillEllipse({w * 0.6, h * 0.22, w * 0.16, h * 0.16});
        ctx.fillEllipse({w * 0.6, h * 0.62, w * 0.16, h * 0.16});
        // The line's three points are the centres of the dots: a dot at 0.6 with width 0.16 has
        // its centre at 0.68. Moving a dot means moving its point here too.
        stroke(ctx, Color::whiteColor(), 1.5, {{w * 0.68, h * 0.3}, {w * 0.3, h * 0.5}, {w * 0.68, h * 0.7}});
    }));
}

// Both covers have the same size and layout from bookCover and differ only in board colour and
// title.
void drawSandboxBookCovers(const std::string& folder, const PictureWriter& picture) {
    picture(folder + "/bookcover_1001.png", 89, 122, [](gfx::GraphicsContext& ctx, double w, double h) {
        bookCover(ctx, w, h, Color::rgb255(30, 60, 130), "图书馆");
    });
    picture(folder + "/bookcover_1002.png", 89, 122, [](gfx::GraphicsContext& ctx, double w, double h) {
        bookCover(ctx, w, h, Color::rgb255(110, 40, 60), "无序");
    });
}

}  // namespace zm::tools
