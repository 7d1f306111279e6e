/*
 * Turns drawing calls in user space into the few operations a back end implements. Path points go
 * through the current transform into device space as they are added, and painting hands over the
 * finished path and empties it. Gradients, images and glyphs stay in user space, so the back end
 * applies the transform itself. Saved states and open transparency layers live on two stacks tied
 * together by the recorded depth, which lets a restore close layers begun since its save. Painting
 * is skipped when the transform cannot be inverted.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Rect rectForContentMode(ContentMode mode, Size content, const Rect& b) {
    // Also keeps the aspect modes below from dividing by zero.
    if (content.isEmpty())
        return b;
    const double w = content.width, h = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = b.width() / w, sy = b.height() / h;
        // Content of 100 by 50 in bounds of 200 by 200 has factors 2 and 4. Fit takes 2 and gives
        // 200 by 100, centred; fill takes 4 and gives 400 by 200, overflowing by 100 on the left
        // and right.
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {b.midX() - w * k / 2, b.midY() - h * k / 2, w * k, h * k};
    }
    case ContentMode::Center: return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    case ContentMode::Top: return {b.midX() - w / 2, b.minY(), w, h};
    case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
    case ContentMode::Left: return {b.minX(), b.midY() - h / 2, w, h};
    case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
    case ContentMode::TopLeft: return {b.minX(), b.minY(), w, h};
    case ContentMode::TopRight: return {b.maxX() - w, b.minY(), w, h};
    case ContentMode::BottomLeft: return {b.minX(), b.maxY() - h, w, h};
    case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

Color Gradient::colorAt(double t) const {
    if (colors.empty())
        return Color::clear();
    // A single colour has no spacing, and the even spread below would divide by zero.
    if (colors.size() == 1)
        return colors.front();
    auto location = [&](std::size_t i) {
        // Stops beyond the end of the locations list fall back to the even spread: with three
        // colours, the middle one sits at 0.5.
        return i < locations.size() ? locations[i] : static_cast<double>(i) / (colors.size() - 1);
    };
    if (t <= location(0))
        return colors.front();
    // The first stop at or after t ends the segment. Two stops at the same location make a hard
    // edge: with stops at 0, 0.5, 0.5 and 1, t = 0.5 gives the second colour, and anything just
    // above starts from the third.
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const double l0 = location(i - 1), l1 = location(i);
        if (t <= l1) {
            const double k = l1 > l0 ? (t - l0) / (l1 - l0) : 1;
            const Color& a = colors[i - 1];
            const Color& b = colors[i];
            return Color::rgba(a.redComponent() + (b.redComponent() - a.redComponent()) * k,
                               a.greenComponent() + (b.greenComponent() - a.greenComponent()) * k,
                               a.blueComponent() + (b.blueComponent() - a.blueComponent()) * k,
                               a.alpha() + (b.alpha() - a.alpha()) * k);
        }
    }
    return colors.back();
}

std::vector<ImagePiece> imagePieces(const Image& image, const Rect& rect) {
    const double s = image.scale();
    const double pw = image.pixelWidth(), ph = image.pixelHeight();
    const EdgeInsets caps = image.capInsets();
    if (caps == EdgeInsets{})
        return {{{0, 0, pw, ph}, rect}};
    // Caps are in points; when the rectangle is smaller than both caps they shrink in proportion.
    const double capW = caps.left + caps.right, capH = caps.top + caps.bottom;
    // Shrinks only, never enlarges: caps of 10 and 10 in a width of 10 give 0.5, so each cap takes
    // 5 and the middle column vanishes.
    const double kx = capW > rect.width() && capW > 0 ? rect.width() / capW : 1;
    const double ky = capH > rect.height() && capH > 0 ? rect.height() / capH : 1;
    // Source cuts are in pixels, hence the image scale; destination cuts are in points. A 60-pixel
    // image at scale 2 with caps of 10 is cut at 0, 20, 40, 60 and lands in a width of 100 at 0,
    // 10, 90, 100.
    const double srcX[4] = {0, caps.left * s, pw - caps.right * s, pw};
    const double srcY[4] = {0, caps.top * s, ph - caps.bottom * s, ph};
    const double dstX[4] = {rect.minX(), rect.minX() + caps.left * kx, rect.maxX() - caps.right * kx, rect.maxX()};
    const double dstY[4] = {rect.minY(), rect.minY() + caps.top * ky, rect.maxY() - caps.bottom * ky, rect.maxY()};
    std::vector<ImagePiece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            const Rect dst(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
            // Drops pieces with no area, such as the middle when the caps use up the image or the
            // rectangle.
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                pieces.push_back({src, dst});
        }
    }
    return pieces;
}

GraphicsContext::GraphicsContext(Size size, double scale) : m_size(size), m_scale(scale) {
    // The device scale sits at the bottom of every later transform, so path points come out in
    // pixels.
    m_state.ctm = AffineTransform::scale(scale, scale);
}

void GraphicsContext::saveGState() {
    // The current path is not part of the state, so it survives both save and restore.
    m_stack.push_back(m_state);
    didSave();
}

void GraphicsContext::restoreGState() {
    if (m_stack.empty())
        return;
    // A layer opened at this level or deeper closes first, so the back end stays balanced.
    while (!m_layers.empty() && m_layers.back().depth >= m_stack.size())
        endTransparencyLayer();
    // The state is back before the hook runs, so a back end reads the restored values in
    // didRestore().
    m_state = m_stack.back();
    m_stack.pop_back();
    didRestore();
}

void GraphicsContext::translate(double dx, double dy) { concatTransform(AffineTransform::translation(dx, dy)); }
void GraphicsContext::scaleBy(double sx, double sy) { concatTransform(AffineTransform::scale(sx, sy)); }
void GraphicsContext::rotate(double radians) { concatTransform(AffineTransform::rotation(radians)); }

// The new transform acts on user points first, then the existing one. After translate(10, 0) and
// scaleBy(2, 2), x = 1 lands at 12 points.
void GraphicsContext::concatTransform(const AffineTransform& t) { m_state.ctm = t.concat(m_state.ctm); }

AffineTransform GraphicsContext::userTransform() const {
    // Divides the device scale out again, as the last step, so the translation is converted too.
    return m_state.ctm.concat(AffineTransform::scale(1 / m_scale, 1 / m_scale));
}

void GraphicsContext::setLineDash(double phase, std::vector<double> lengths) {
    // Negative lengths, or nothing but zeros, would make the stroke loop forever.
    const bool usable = std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; }) &&
                        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    // An unusable pattern gives a solid line; the phase is stored either way.
    m_state.stroke.dashes = usable ? std::move(lengths) : std::vector<double>{};
    m_state.stroke.dashPhase = phase;
}

void GraphicsContext::setAlpha(double alpha) { m_state.alpha = std::clamp(alpha, 0.0, 1.0); }

void GraphicsContext::moveTo(Point p) { m_path.moveTo(m_state.ctm.apply(p)); }
void GraphicsContext::lineTo(Point p) { m_path.lineTo(m_state.ctm.apply(p)); }
void GraphicsContext::curveTo(Point c1, Point c2, Point p) {
    m_path.curveTo(m_state.ctm.apply(c1), m_state.ctm.apply(c2), m_state.ctm.apply(p));
}
void GraphicsContext::quadCurveTo(Point c, Point p) { m_path.quadCurveTo(m_state.ctm.apply(c), m_state.ctm.apply(p)); }

// Shapes are built in user space, then moved to device space as a whole.
void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Path arc;
    // The stored path is in device space, so its current point is taken back to user space.
    // Starting there lets the arc join on to what is already drawn.
    if (m_path.hasCurrentPoint())
        arc.moveTo(m_state.ctm.inverted().apply(m_path.currentPoint()));
    arc.addArc(center, radius, startAngle, endAngle, clockwise);
    Path device = arc.transformed(m_state.ctm);
    for (const auto& e : device.elements()) {
        // The path already stands at this point; a second move would break the outline into
        // separate subpaths.
        if (e.kind == Path::Kind::Move && m_path.hasCurrentPoint())
            continue;
        if (e.kind == Path::Kind::Move)
            m_path.moveTo(e.points[0]);
        else if (e.kind == Path::Kind::Line)
            m_path.lineTo(e.points[0]);
        else if (e.kind == Path::Kind::Curve)
            m_path.curveTo(e.points[0], e.points[1], e.points[2]);
    }
}

void GraphicsContext::addArcToPoint(Point p1, Point p2, double radius) {
    // Without a current point there is no first tangent, so the call only starts a subpath at p1.
    if (!m_path.hasCurrentPoint()) {
        moveTo(p1);
        return;
    }
    Path arc;
    arc.moveTo(m_state.ctm.inverted().apply(m_path.currentPoint()));
    arc.addArcToPoint(p1, p2, radius);
    const Path device = arc.transformed(m_state.ctm);
    // Element 0 is the move that seeded the arc, already present in the real path.
    for (std::size_t i = 1; i < device.elements().size(); ++i) {
        const auto& e = device.elements()[i];
        if (e.kind == Path::Kind::Line)
            m_path.lineTo(e.points[0]);
        else if (e.kind == Path::Kind::Curve)
            m_path.curveTo(e.points[0], e.points[1], e.points[2]);
    }
}

void GraphicsContext::addRect(const Rect& r) { addPath(Path::rect(r)); }
void GraphicsContext::addEllipse(const Rect& r) { addPath(Path::ellipse(r)); }
void GraphicsContext::addRoundedRect(const Rect& r, const CornerRadii& radii) { addPath(Path::roundedRect(r, radii)); }
void GraphicsContext::addPath(const Path& path) { m_path.addPath(path.transformed(m_state.ctm)); }

void GraphicsContext::fillPath(FillRule rule) {
    // The path is taken before the checks, so it is used up even when nothing is painted. The
    // explicit reset is needed because a moved-from object has no defined content.
    Path path = std::move(m_path);
    m_path = Path();
    if (!path.isEmpty() && path.isFinite() && drawable())
        fillDevicePath(path, rule);
}

void GraphicsContext::strokePath() {
    Path path = std::move(m_path);
    m_path = Path();
    // A width of zero or less paints nothing, rather than a hairline.
    if (!path.isEmpty() && path.isFinite() && drawable() && m_state.stroke.width > 0)
        strokeDevicePath(path);
}

void GraphicsContext::clip(FillRule rule) {
    // Unlike fill and stroke, the hook is called in every case: skipping it would leave the old
    // clip in force and let later drawing through.
    Path path = std::move(m_path);
    m_path = Path();
    // An empty path (or one that cannot be drawn) clips everything away.
    clipDevicePath(path.isFinite() && drawable() ? path : Path(), rule);
}

void GraphicsContext::fillRect(const Rect& r) {
    // Drops any path under construction; the other rectangle and ellipse helpers do the same.
    beginPath();
    addRect(r);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& r) {
    beginPath();
    addRect(r);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& r) {
    // The save and restore keep the blend mode and the removed shadow from leaking into later
    // drawing.
    saveGState();
    clearShadow();
    setBlendMode(BlendMode::Clear);
    fillRect(r);
    restoreGState();
}

void GraphicsContext::fillEllipse(const Rect& r) {
    beginPath();
    addEllipse(r);
    fillPath();
}

void GraphicsContext::strokeEllipse(const Rect& r) {
    beginPath();
    addEllipse(r);
    strokePath();
}

void GraphicsContext::clipToRect(const Rect& r) {
    beginPath();
    addRect(r);
    clip();
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options) {
    // Gradients do not go through the path, so a path being built is left alone.
    if (gradient.colors.empty() || !drawable())
        return;
    GradientDraw draw;
    draw.gradient = gradient;
    draw.start = start;
    draw.end = end;
    draw.options = options;
    paintGradient(draw);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, unsigned options) {
    if (gradient.colors.empty() || !drawable())
        return;
    GradientDraw draw;
    draw.gradient = gradient;
    draw.radial = true;
    draw.start = startCenter;
    draw.end = endCenter;
    // Negative radii are raised to 0 before the back end sees them.
    draw.startRadius = std::max(0.0, startRadius);
    draw.endRadius = std::max(0.0, endRadius);
    draw.options = options;
    paintGradient(draw);
}

bool GraphicsContext::drawable() const {
    const AffineTransform& t = m_state.ctm;
    // The limit matches the one in AffineTransform::inverted(), so whenever this answers true the
    // inverse is a real one and not the identity fallback. The translation is checked apart
    // because it does not enter the determinant.
    const double det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

void GraphicsContext::drawImage(const ImageRef& image, const Rect& rect) {
    if (image && !rect.isEmpty() && drawable())
        paintImage(image, rect, nullptr);
}

void GraphicsContext::drawImage(const ImageRef& image, const Rect& bounds, ContentMode mode) {
    if (!image || bounds.isEmpty() || !drawable())
        return;
    const Rect placed = rectForContentMode(mode, image->size(), bounds);
    // Content that stays inside, or fits exactly, needs no clip and so no save and restore. Aspect
    // fill and the unscaled modes can overflow and take the longer way.
    if (bounds.contains(placed)) {
        paintImage(image, placed, nullptr);
        return;
    }
    saveGState();
    clipToRect(bounds);
    paintImage(image, placed, nullptr);
    restoreGState();
}

void GraphicsContext::drawImageWithMask(const ImageRef& image, const Rect& rect, const ImageRef& mask) {
    if (image && !rect.isEmpty() && drawable())
        paintImage(image, rect, mask);
}

void GraphicsContext::beginTransparencyLayer() {
    // The depth and state are recorded, and the hook is called, before the settings are reset, so
    // beginLayer() still sees the outer ones. Without the reset an alpha of 0.5 would count twice,
    // for the content and again for the layer, giving 0.25.
    m_layers.push_back({m_stack.size(), m_state});
    beginLayer();
    m_state.alpha = 1;
    m_state.shadow.reset();
    m_state.blendMode = BlendMode::Normal;
}

void GraphicsContext::endTransparencyLayer() {
    if (m_layers.empty())
        return;
    // Taken out before the pop destroys it.
    const GraphicsState begun = std::move(m_layers.back().state);
    m_layers.pop_back();
    // Only the three compositing settings return; colours, transform or line style changed inside
    // the layer stay changed. They must be set before endLayer(), which composites with them.
    m_state.alpha = begun.alpha;
    m_state.shadow = begun.shadow;
    m_state.blendMode = begun.blendMode;
    endLayer();
}

double GraphicsContext::drawText(std::string_view utf8, Point topLeft, const Font& font) {
    std::vector<PlacedGlyph> glyphs;
    double x = topLeft.x;
    // Glyphs are placed by their baseline, so the ascender is added to the given top.
    const double baseline = topLeft.y + font.ascender();
    // Decoded first so that each index is a whole character, not a byte.
    const std::u32string text = fnd::toUtf32(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const double advance = advanceInText(text, i, font);
        // What continues a glyph goes along with no advance: the raster joins it to the glyph before.
        if (advance > 0 || (continuesCluster(text, i) && !glyphs.empty()))
            glyphs.push_back({text[i], {x, baseline}, advance});
        x += advance;
    }
    // The width is still measured and returned when nothing can be painted.
    if (!glyphs.empty() && drawable() && font.pointSize() > 0)
        paintGlyphs(glyphs, font);
    return x - topLeft.x;
}

void GraphicsContext::drawText(std::string_view utf8, const Rect& rect, const Font& font, LineBreakMode mode,
                               TextAlignment alignment, int maxLines) {
    const TextLayout layout = layoutText(utf8, font, rect.size, mode, maxLines);
    double top = rect.minY();
    for (const std::string& line : layout.lines) {
        // Each line is measured and aligned on its own: a 40-point line centred in 100 starts 30
        // from the left. One wider than the rectangle would start left of it, as no clip is set
        // here.
        const double width = widthOfText(line, font);
        double x = rect.minX();
        if (alignment == TextAlignment::Center)
            x = rect.minX() + (rect.width() - width) / 2;
        else if (alignment == TextAlignment::Right)
            x = rect.maxX() - width;
        drawText(line, {x, top}, font);
        top += font.lineHeight();
    }
}

}  // namespace gfx
