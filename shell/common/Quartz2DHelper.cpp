/*
 * Builds rounded outlines in a graphics context and fills them with linear gradients. The
 * drawLinearGradient overloads for one radius or none end in the one with a radius per corner,
 * which clips to the outline, fills in missing locations and flattens each colour through
 * getRGBComponents. The gradient view keeps just the settings and hands them over each time it
 * draws.
 */
#include "shell/common/Quartz2DHelper.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RasterContext.h"

#include <cmath>
#include <numbers>

namespace zm {

std::array<double, 4> ZMQuartz2DHelper::getRGBComponents(const gfx::Color& color) {
    // This value, black with the colour's own alpha, is the answer when no bitmap can be made.
    std::array<double, 4> out{0, 0, 0, color.alpha()};
    auto bitmap = gfx::RasterContext::create({1, 1}, 1, false);
    if (!bitmap)
        return out;
    gfx::RasterContext& ctx = **bitmap;
    // A bitmap without alpha: the cleared pixel is black and the colour lands over it.
    ctx.setFillColor(gfx::Color::black());
    ctx.fillRect({0, 0, 1, 1});
    ctx.setFillColor(color);
    ctx.fillRect({0, 0, 1, 1});
    // Red is in the top byte, then green, then blue: 0xFF8000FF gives 1.0, 128 / 255 = 0.502 and
    // 0.
    const std::uint32_t pixel = ctx.makeImage()->pixelAt(0, 0);
    out[0] = ((pixel >> 24) & 0xFF) / 255.0;
    out[1] = ((pixel >> 16) & 0xFF) / 255.0;
    out[2] = ((pixel >> 8) & 0xFF) / 255.0;
    return out;
}

void ZMQuartz2DHelper::addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect,
                                            const ZMCornerRadiuses& radii) {
    const double top = radii.top, right = radii.right, bottom = radii.bottom, left = radii.left;
    if (top == 0 && right == 0 && bottom == 0 && left == 0) {
        ctx.addRect(rect);
        return;
    }
    constexpr double pi = std::numbers::pi;
    const double w = rect.width(), h = rect.height();
    ctx.saveGState();
    // Moves the origin to the rectangle's corner so the points below are local. The saved state
    // undoes the move, while the path remains for the caller to clip or fill. Radii are not
    // clamped, so those sharing a side must fit into it together.
    ctx.translate(rect.x(), rect.y());
    ctx.moveTo({0, top});
    if (top > 0)
        ctx.addArc({top, top}, top, pi, 3 * pi / 2, true);
    // With a radius of 0 this line runs to the corner itself and the arc is skipped; the other
    // corners work the same way.
    ctx.lineTo({w - right / 2, 0});
    if (right > 0)
        ctx.addArc({w - right, right}, right, 3 * pi / 2, 2 * pi, true);
    ctx.lineTo({w, h - bottom / 2});
    if (bottom > 0)
        ctx.addArc({w - bottom, h - bottom}, bottom, 0, pi / 2, true);
    ctx.lineTo({left / 2, h});
    if (left > 0)
        ctx.addArc({left, h - left}, left, pi / 2, pi, true);
    ctx.closePath();
    ctx.restoreGState();
}

void ZMQuartz2DHelper::addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth,
                                            double ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        ctx.addRect(rect);
        return;
    }
    ctx.saveGState();
    ctx.translate(rect.minX(), rect.minY());
    // Scaling by the oval turns each elliptic corner into a circle of radius 1. A 100 x 40
    // rectangle with a 10 x 20 oval becomes 10 x 2 units, and its corners come out 10 wide and 20
    // high. The check for 0 above also protects the divisions below.
    ctx.scaleBy(ovalWidth, ovalHeight);
    const double fw = rect.width() / ovalWidth, fh = rect.height() / ovalHeight;
    // Starts in the middle of a side and aims each arc at the middle of the next one, so the last
    // arc leads back to the start.
    ctx.moveTo({fw, fh / 2});
    ctx.addArcToPoint({fw, fh}, {fw / 2, fh}, 1);
    ctx.addArcToPoint({0, fh}, {0, fh / 2}, 1);
    ctx.addArcToPoint({0, 0}, {fw / 2, 0}, 1);
    ctx.addArcToPoint({fw, 0}, {fw, fh / 2}, 1);
    ctx.closePath();
    ctx.restoreGState();
}

// Three colours give 0, 0.5 and 1. A count of 1 gives just 1.0 without entering the loop, so count
// - 1 is never a zero divisor; a count of 0 gives an empty list.
std::vector<double> ZMQuartz2DHelper::evenLocations(std::size_t count) {
    std::vector<double> locations(count, 1.0);
    for (std::size_t i = 0; i + 1 < count; ++i)
        locations[i] = static_cast<double>(i) / static_cast<double>(count - 1);
    return locations;
}

void ZMQuartz2DHelper::drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame,
                                          const ZMCornerRadiuses& radii, gfx::Point start, gfx::Point end,
                                          const std::vector<gfx::Color>& colors,
                                          const std::optional<std::vector<double>>& locations) {
    if (colors.empty())
        return;
    ctx.saveGState();
    // Drops any path the caller left in the context, which would otherwise become part of the
    // clip.
    ctx.beginPath();
    if (radii.top + radii.right + radii.bottom + radii.left != 0)
        addRoundedRectToPath(ctx, frame, radii);
    else
        ctx.addRect(frame);
    ctx.clip();
    gfx::Gradient gradient;
    gradient.locations =
        locations && locations->size() == colors.size() ? *locations : evenLocations(colors.size());
    for (const auto& color : colors) {
        const auto c = getRGBComponents(color);
        gradient.colors.push_back(gfx::Color::rgba(c[0], c[1], c[2], c[3]));
    }
    // Start and end are relative to the frame: for a frame at (10, 20), an end of (0, 40) lands at
    // (10, 60).
    ctx.drawLinearGradient(gradient, {frame.x() + start.x, frame.y() + start.y},
                           {frame.x() + end.x, frame.y() + end.y}, 0);
    ctx.restoreGState();
}

void ZMQuartz2DHelper::drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame, double cornerRadius,
                                          gfx::Point start, gfx::Point end, const std::vector<gfx::Color>& colors,
                                          const std::optional<std::vector<double>>& locations) {
    drawLinearGradient(ctx, frame, ZMCornerRadiuses{cornerRadius, cornerRadius, cornerRadius, cornerRadius}, start,
                       end, colors, locations);
}

void ZMQuartz2DHelper::drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame, gfx::Point start,
                                          gfx::Point end, const std::vector<gfx::Color>& colors,
                                          const std::optional<std::vector<double>>& locations) {
    drawLinearGradient(ctx, frame, ZMCornerRadiuses{}, start, end, colors, locations);
}

// A clear background lets whatever is behind the view show outside the rounded corners.
ZMLinearGradientView::ZMLinearGradientView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
}

void ZMLinearGradientView::setColors(std::vector<gfx::Color> colors) {
    m_colors = std::move(colors);
    setNeedsDisplay();
}

// The length is compared with the colours at drawing time, so the two setters can be called in
// either order.
void ZMLinearGradientView::setLocations(std::optional<std::vector<double>> locations) {
    m_locations = std::move(locations);
    setNeedsDisplay();
}

void ZMLinearGradientView::setIsHorizontalDirection(bool horizontal) {
    m_horizontal = horizontal;
    setNeedsDisplay();
}

void ZMLinearGradientView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const gfx::Point end = m_horizontal ? gfx::Point{b.width(), 0} : gfx::Point{0, b.height()};
    ctx.saveGState();
    ZMQuartz2DHelper::drawLinearGradient(ctx, b, layer().cornerRadius, {0, 0}, end, m_colors, m_locations);
    ctx.restoreGState();
}

}  // namespace zm
