#pragma once
// Turns view trees into pixels: each visible view is drawn at its place (centre, transform, bounds
// origin), with its layer's look (background, corner radius, shadow, border, masking), its own content
// (drawRect), its free layers and then its subviews, and its alpha applied to the whole subtree.
// Animated layer properties are drawn at their value for the main loop's current time. A window is
// drawn with the windows shown over it: the panel window of alerts and action sheets and the keyboard.

#include "platform/foundation/Result.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

#include <cstdint>
#include <vector>

namespace ui {

class View;
class Layer;
class Window;

// A drawing context that also follows which view paints (the layout check's): told as a view's look and content
// begin, with its bounds in the context's current user space, and once its subtree is drawn.
class ViewPaintListener {
public:
    virtual ~ViewPaintListener() = default;
    virtual void willPaintView(const View& view, const gfx::Rect& bounds) = 0;
    virtual void didPaintView(const View& view) = 0;
};

// Draws the view (and its subtree) with its bounds' top left at the context's origin.
void renderView(View& view, gfx::GraphicsContext& ctx);
// Draws a free layer and its sublayers at its position in the context's current coordinates.
void renderLayer(const Layer& layer, gfx::GraphicsContext& ctx);
// The window's tree, the status bar (unless hidden), then the panel window and the keyboard over it.
void renderWindow(Window& window, gfx::GraphicsContext& ctx);

// One display pass into a canvas of the window's pixel size: pending updates and layout first, then the
// window over white, as a display shows it. The canvas keeps its premultiplied pixels (no image is made).
void renderFrame(Window& window, gfx::GraphicsContext& canvas);

// A launch's loads that its first frame does not need (fnd::FirstLoads: the HTTP library, the warm-ups of the
// crypto library and ICU, the usage track's store) wait from holdLoadsUntilFirstFrame() until
// releaseLoadsHeldForFirstFrame(), which the display calls once it has shown its first frame (and a run that
// ends before it, or has none to wait for). Main thread.
void holdLoadsUntilFirstFrame();
void releaseLoadsHeldForFirstFrame();

// The view as an image of its bounds' size (pending layout runs first). A window includes its alerts.
fnd::Result<gfx::ImageRef> snapshotImage(View& view, double scale = Screen::scale());
fnd::Result<std::vector<std::uint8_t>> snapshotPng(View& view, double scale = Screen::scale());
// Writes snapshotPng to a file (replacing it only once the whole image is written).
fnd::Status writeSnapshotPng(View& view, const std::string& path, double scale = Screen::scale());

}  // namespace ui
