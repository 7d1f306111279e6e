#include "platform/ui/Renderer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;
// How far the eye is from the screen for flips: the perspective of a phone held in the hand.
constexpr double kFlipEyeDistance = 1000;
// Strips a view or layer under perspective is drawn in.
constexpr int kPerspectiveStrips = 16;

// The look every layer shares: background with the shadow under it, then (after content) the border.
void drawBackground(const Layer& layer, const gfx::Rect& box, const std::optional<gfx::Color>& background,
                    gfx::GraphicsContext& ctx) {
    if (!background || background->alpha() <= 0)
        return;
    const double radius = layer.presented("cornerRadius", layer.cornerRadius);
    const double shadowOpacity = layer.presented("shadowOpacity", layer.shadowOpacity);
    ctx.saveGState();
    if (layer.shadowColor && shadowOpacity > 0)
        ctx.setShadow(layer.shadowOffset, layer.shadowRadius,
                      layer.shadowColor->withAlpha(layer.shadowColor->alpha() * shadowOpacity));
    ctx.setFillColor(layer.presented("backgroundColor", *background));
    ctx.beginPath();
    ctx.addRoundedRect(box, gfx::CornerRadii::all(radius));
    ctx.fillPath();
    ctx.restoreGState();
}

void clipToLayer(const Layer& layer, const gfx::Rect& box, gfx::GraphicsContext& ctx) {
    ctx.beginPath();
    ctx.addRoundedRect(box, gfx::CornerRadii::all(layer.presented("cornerRadius", layer.cornerRadius)));
    ctx.clip();
}

void drawBorder(const Layer& layer, const gfx::Rect& box, gfx::GraphicsContext& ctx) {
    const double width = layer.presented("borderWidth", layer.borderWidth);
    if (width <= 0 || layer.borderColor.alpha() <= 0)
        return;
    const double radius = layer.presented("cornerRadius", layer.cornerRadius);
    ctx.saveGState();
    ctx.setStrokeColor(layer.borderColor);
    ctx.setLineWidth(width);
    ctx.beginPath();
    ctx.addRoundedRect(box.inset(width / 2, width / 2), gfx::CornerRadii::all(std::max(0.0, radius - width / 2)));
    ctx.strokePath();
    ctx.restoreGState();
}

// Draws body (in coordinates centred on a view or layer) at centre under transform. A transform with
// perspective is drawn in vertical strips, each with the affine transform that matches it in the strip,
// so a turning view narrows towards its far edge as on the phone's screen.
void drawTransformed(gfx::GraphicsContext& ctx, gfx::Point centre, gfx::Size size, const gfx::Transform3D& transform,
                     const std::function<void()>& body) {
    ctx.saveGState();
    ctx.translate(centre.x, centre.y);
    const gfx::Rect around(-size.width / 2, -size.height / 2, size.width, size.height);
    if (transform.isAffine() || size.width <= 0) {
        if (!transform.isIdentity())
            ctx.concatTransform(transform.affineApproximation(around));
        body();
        ctx.restoreGState();
        return;
    }
    const double strip = size.width / kPerspectiveStrips;
    for (int i = 0; i < kPerspectiveStrips; ++i) {
        // Each strip reaches a little into the next one so no seam shows between them.
        const gfx::Rect part(around.x() + i * strip, around.y(), strip + (i + 1 < kPerspectiveStrips ? 0.5 : 0),
                             size.height);
        ctx.saveGState();
        ctx.concatTransform(transform.affineApproximation(part));
        ctx.clipToRect(part);
        body();
        ctx.restoreGState();
    }
    ctx.restoreGState();
}

void drawView(View& view, gfx::GraphicsContext& ctx, const gfx::Transform3D& extra, bool atOrigin);

// A view in a flip: the outgoing view turns away in the first half, the incoming one turns in. In a push
// both slide sideways by the part of the width that has passed.
bool drawFlip(View& view, gfx::GraphicsContext& ctx) {
    const auto& flip = std::as_const(view).layer().flip();
    if (!flip)
        return false;
    const double elapsed = fnd::MainLoop::main().clock().now() - flip->start;
    if (flip->duration <= 0 || elapsed >= flip->duration || elapsed < 0)
        return false;
    const double p = elapsed / flip->duration;
    const double sign = flip->fromLeft ? 1 : -1;
    if (flip->push) {
        const double width = view.bounds().width();
        if (flip->outgoing)
            drawView(*flip->outgoing, ctx, gfx::Transform3D::translation(sign * p * width, 0), false);
        drawView(view, ctx, gfx::Transform3D::translation(sign * (p - 1) * width, 0), false);
        return true;
    }
    const gfx::Transform3D perspective = gfx::Transform3D::perspective(kFlipEyeDistance);
    if (p < 0.5) {
        if (flip->outgoing)
            drawView(*flip->outgoing, ctx, gfx::Transform3D::rotation(sign * p * kPi, 0, 1, 0).concat(perspective), false);
    } else {
        drawView(view, ctx, gfx::Transform3D::rotation(sign * (p - 1) * kPi, 0, 1, 0).concat(perspective), false);
    }
    return true;
}

// The view's own drawing, its layers and subviews, in coordinates centred on it.
void drawViewBody(View& view, gfx::GraphicsContext& ctx, const gfx::Rect& b, double alpha) {
    const Layer& layer = std::as_const(view).layer();  // reading makes no layer
    ctx.saveGState();
    ctx.translate(-b.width() / 2 - b.x(), -b.height() / 2 - b.y());
    auto* listener = dynamic_cast<ViewPaintListener*>(&ctx);
    if (listener)
        listener->willPaintView(view, b);
    if (alpha < 1) {
        ctx.setAlpha(alpha);
        ctx.beginTransparencyLayer();
    }
    drawBackground(layer, b, layer.presented("view.backgroundColor", view.backgroundColor().value_or(gfx::Color::clear())),
                   ctx);
    if (layer.masksToBounds)
        clipToLayer(layer, b, ctx);
    // A picture given to the view's own layer fills it as a free layer's does, under the view's drawing.
    if (layer.contents)
        ctx.drawImage(layer.contents, b, layer.contentsGravity);
    ctx.saveGState();
    view.drawRect(ctx, b);
    ctx.restoreGState();
    for (const auto& sublayer : layer.sublayers()) {
        ctx.saveGState();
        ctx.translate(b.x(), b.y());
        renderLayer(*sublayer, ctx);
        ctx.restoreGState();
    }
    for (const auto& sub : view.subviews())
        drawView(*sub, ctx, gfx::Transform3D::identity(), false);
    drawBorder(layer, b, ctx);
    if (alpha < 1)
        ctx.endTransparencyLayer();
    if (listener)
        listener->didPaintView(view);
    ctx.restoreGState();
}

void drawView(View& view, gfx::GraphicsContext& ctx, const gfx::Transform3D& extra, bool atOrigin) {
    if (view.isHidden())
        return;
    if (extra.isIdentity() && drawFlip(view, ctx))
        return;
    const Layer& layer = std::as_const(view).layer();  // reading makes no layer
    // A view animation in progress shows its in-between values; the view holds the final ones.
    const double alpha = layer.presented("view.alpha", view.alpha()) * layer.presented("opacity", layer.opacity);
    if (alpha <= 0.001)
        return;
    const gfx::Rect b(layer.presented("view.bounds.origin", view.bounds().origin),
                      layer.presented("view.bounds.size", view.bounds().size));
    if (atOrigin) {
        drawTransformed(ctx, {b.width() / 2, b.height() / 2}, b.size, gfx::Transform3D::identity(),
                        [&] { drawViewBody(view, ctx, b, alpha); });
        return;
    }
    const gfx::Transform3D own = layer.presented("view.transform", gfx::Transform3D::fromAffine(view.transform()));
    drawTransformed(ctx, layer.presented("view.center", view.center()), b.size,
                    own.concat(layer.presented("transform", layer.transform)).concat(extra),
                    [&] { drawViewBody(view, ctx, b, alpha); });
}

// A window of a higher level drawn over the window (at its place on the screen).
void drawOver(Window& window, View& over, gfx::GraphicsContext& ctx) {
    ctx.saveGState();
    ctx.translate(over.frame().x() - window.frame().x(), over.frame().y() - window.frame().y());
    drawView(over, ctx, gfx::Transform3D::identity(), true);
    ctx.restoreGState();
}

// The status bar over the top of the screen: grey or black, with the operator and the battery.
void drawStatusBar(Window& window, gfx::GraphicsContext& ctx) {
    const Application& app = Application::sharedApplication();
    if (app.isStatusBarHidden() || window.bounds().width() <= 0)
        return;
    const gfx::Rect bar(0, 0, window.bounds().width(), Screen::kStatusBarHeight);
    const bool black = app.statusBarStyle() != StatusBarStyle::Default;
    ctx.saveGState();
    ctx.clipToRect(bar);
    ctx.drawLinearGradient({{black ? gfx::Color::white(0.1) : gfx::Color::white(0.85),
                             black ? gfx::Color::black() : gfx::Color::white(0.62)},
                            {}},
                           {0, 0}, {0, bar.height()});
    const gfx::Color ink = black ? gfx::Color::whiteColor() : gfx::Color::black();
    ctx.setFillColor(ink);
    ctx.drawText("Zumaro", gfx::Point{6, 3}, gfx::Font::boldSystemFont(12));
    const gfx::Rect battery(bar.maxX() - 30, 5, 22, 10);
    ctx.setStrokeColor(ink);
    ctx.strokeRect(battery.inset(0.5, 0.5));
    ctx.fillRect(battery.inset(2, 2));
    ctx.fillRect({battery.maxX(), battery.midY() - 2, 2, 4});
    ctx.restoreGState();
}

}  // namespace

void renderView(View& view, gfx::GraphicsContext& ctx) { drawView(view, ctx, gfx::Transform3D::identity(), true); }

void renderLayer(const Layer& layer, gfx::GraphicsContext& ctx) {
    if (layer.hidden)
        return;
    const double opacity = layer.presented("opacity", layer.opacity);
    if (opacity <= 0.001)
        return;
    const gfx::Size size = layer.presented("bounds.size", layer.bounds.size);
    drawTransformed(ctx, layer.presented("position", layer.position), size, layer.presented("transform", layer.transform),
                    [&] {
                        ctx.translate(-size.width / 2, -size.height / 2);
                        if (opacity < 1) {
                            ctx.setAlpha(opacity);
                            ctx.beginTransparencyLayer();
                        }
                        const gfx::Rect box({0, 0}, size);
                        drawBackground(layer, box, layer.backgroundColor, ctx);
                        if (layer.masksToBounds)
                            clipToLayer(layer, box, ctx);
                        ctx.saveGState();
                        // The background is already drawn with its shadow; the layer adds contents, shapes,
                        // gradients.
                        ctx.clearShadow();
                        layer.drawInContext(ctx);
                        ctx.restoreGState();
                        for (const auto& sub : layer.sublayers())
                            renderLayer(*sub, ctx);
                        drawBorder(layer, box, ctx);
                        if (opacity < 1)
                            ctx.endTransparencyLayer();
                    });
}

void renderWindow(Window& window, gfx::GraphicsContext& ctx) {
    renderView(window, ctx);
    drawStatusBar(window, ctx);
    // The windows over it, by level: the panel window, the keyboard when it types into this window or into a
    // panel, and any other shown window of a higher level (the edit menu, another program's in front of this one).
    std::vector<Ref<Window>> over;
    auto panels = PanelWindow::shownWindow();
    if (panels && panels.get() != &window)
        over.push_back(panels);
    auto keyboard = Keyboard::window();
    auto input = Keyboard::input();
    if (keyboard && input && (input->window() == &window || (panels && input->window() == panels.get())))
        over.push_back(keyboard);
    for (const auto& shown : Application::sharedApplication().visibleWindowsFrontToBack())
        if (shown.get() != &window && shown != panels && shown != keyboard && shown->windowLevel() > window.windowLevel())
            over.push_back(shown);
    std::stable_sort(over.begin(), over.end(),
                     [](const Ref<Window>& a, const Ref<Window>& b) { return a->windowLevel() < b->windowLevel(); });
    for (const auto& shown : over)
        drawOver(window, *shown, ctx);
}

void renderFrame(Window& window, gfx::GraphicsContext& canvas) {
    View::flushPendingUpdates();
    window.layoutIfNeeded();
    canvas.saveGState();
    canvas.setFillColor(gfx::Color::whiteColor());
    canvas.fillRect({{0, 0}, canvas.size()});
    renderWindow(window, canvas);
    canvas.restoreGState();
}

namespace {

std::optional<fnd::FirstLoads>& loadsHeldForFirstFrame() {
    static std::optional<fnd::FirstLoads> held;
    return held;
}

}  // namespace

void holdLoadsUntilFirstFrame() { loadsHeldForFirstFrame().emplace(); }

void releaseLoadsHeldForFirstFrame() { loadsHeldForFirstFrame().reset(); }

fnd::Result<gfx::ImageRef> snapshotImage(View& view, double scale) {
    View::flushPendingUpdates();
    view.layoutIfNeeded();
    return gfx::renderImage(view.bounds().size, scale, false, [&](gfx::GraphicsContext& ctx) {
        if (auto* window = dynamic_cast<Window*>(&view))
            renderWindow(*window, ctx);
        else
            renderView(view, ctx);
    });
}

fnd::Result<std::vector<std::uint8_t>> snapshotPng(View& view, double scale) {
    auto image = snapshotImage(view, scale);
    if (!image)
        return image.error();
    // Snapshots are read back by tests and tools: quick to write and read matters more than size.
    return (*image)->pngRepresentation(gfx::codecs::PngCompression::Fast);
}

fnd::Status writeSnapshotPng(View& view, const std::string& path, double scale) {
    auto png = snapshotPng(view, scale);
    if (!png)
        return png.error();
    return fnd::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

}  // namespace ui
