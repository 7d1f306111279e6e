// The bought-order screens' pictures, drawn with the same writer as the shell's (GenerateShellPictures.cpp).

#include "tools/shellpictures/OrderPictures.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

// Paints the whole rounded shape in the edge colour, then covers it with the gradient inset by 1
// point, so what stays visible is a 1-point rim. The inner radius is radius - 1 with no clamp, so
// the radius must be at least 1.
void roundedFace(gfx::GraphicsContext& ctx, const Rect& r, double radius, const Color& top, const Color& bottom,
                 const Color& edge) {
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect(r, gfx::CornerRadii::all(radius));
    ctx.clip();
    ctx.setFillColor(edge);
    ctx.fillRect(r);
    ctx.restoreGState();
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect({r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2}, gfx::CornerRadii::all(radius - 1));
    ctx.clip();
    // The gradient spans the outer rectangle, so its first and last points lie under the rim.
    ctx.drawLinearGradient({{top, bottom}, {0, 1}}, {r.x(), r.y()}, {r.x(), r.maxY()});
    ctx.restoreGState();
}

// A five-pointed star filling a square of the side at (x, y).
void star(gfx::GraphicsContext& ctx, double x, double y, double side, const Color& ink) {
    // A star reaches a full radius up but only about 0.81 of it down, so the centre is lowered by
    // 4% of the side. For side 16 that leaves 0.64 above and about 0.9 below.
    const double cx = x + side / 2, cy = y + side / 2 + side * 0.04;
    const double outer = side / 2, inner = outer * 0.42;
    ctx.setFillColor(ink);
    ctx.beginPath();
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees a step, with even steps on the outer radius and
        // odd ones on the inner.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        const gfx::Point point{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
        i == 0 ? ctx.moveTo(point) : ctx.lineTo(point);
    }
    ctx.closePath();
    ctx.fillPath();
}

PictureDraw stars(const Color& ink) {
    return [ink](gfx::GraphicsContext& ctx, double, double h) {
        // Five cells of 27 points fill the 135-point picture. At height 16 each star is inset 5.5,
        // so they start at 5.5, 32.5 and so on to 113.5.
        for (int i = 0; i < 5; ++i)
            star(ctx, 27.0 * i + (27 - h) / 2, 0, h, ink);
    };
}

// A round mark with a line down from it: the trace's steps hang on one line.
PictureDraw stepMark(const Color& ink, double dot) {
    return [ink, dot](gfx::GraphicsContext& ctx, double w, double h) {
        // The line runs the full height so that marks stacked without a gap join up. It is painted
        // first because the dot must cover it.
        ctx.setFillColor(Color::white(0.8));
        ctx.fillRect({w / 2 - 1, 0, 2, h});
        ctx.setFillColor(ink);
        ctx.beginPath();
        ctx.addRoundedRect({(w - dot) / 2, (h - dot) / 2, dot, dot}, gfx::CornerRadii::all(dot / 2));
        ctx.fillPath();
    };
}

}  // namespace

void drawOrderPictures(const std::string& root, const PictureWriter& picture) {
    picture(root + "/tradeItemCellPayBtn.png", 60, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedFace(ctx, {0, 0, w, h}, 5, Color::rgb255(255, 150, 60), Color::rgb255(245, 100, 0), Color::rgb255(210, 80, 0));
    });
    picture(root + "/myZumaro_trade_actionBtn.png", 12, 30, [](gfx::GraphicsContext& ctx, double w, double h) {
        roundedFace(ctx, {0, 0, w, h}, 5, Color::white(1), Color::white(0.92), Color::white(0.75));
    });
    picture(root + "/trade_wuliu_step.png", 20, 20, stepMark(Color::white(0.7), 9));
    picture(root + "/trade_wuliu_last_step.png", 20, 20, stepMark(Color::rgba(1.0, 0.267, 0), 13));
    // Both ratings share one layout, so yellow and gray stars line up exactly when overlaid.
    picture(root + "/trade_rate_yellow.png", 135, 16, stars(Color::rgb255(255, 190, 0)));
    picture(root + "/trade_rate_gray.png", 135, 16, stars(Color::white(0.78)));
}

}  // namespace zm::tools
