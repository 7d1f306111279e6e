#pragma once
// A desktop window showing a toolkit window, for people to use the client on a computer: a phone-sized
// window (the screen's points at its scale) redrawn after each display pass and while animations
// run. Mouse press, drag and release become a finger's touch (`ui::TouchTracker`: taps, swipes, scroll
// drags), the wheel scrolls the scroll view under the pointer, typed text (input methods included, so Chinese can be entered) goes to the first responder,
// Backspace deletes, Return ends a text field's editing, and F2 shakes the device along x and y. Outside
// text editing the arrow keys turn the device and the space bar shakes it along z (through the screen).
//
// It opens only on a real display (X11 or Wayland, named by DISPLAY or WAYLAND_DISPLAY) or with a video
// driver the user chose (SDL_VIDEODRIVER); otherwise it fails at once without starting SDL, so no
// off-screen stand-in is taken silently and SDL prints nothing. While run() is in charge the main loop
// follows the real clock.

#include "platform/foundation/Result.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"

#include <memory>

namespace desktop {

class DesktopWindow {
public:
    struct Options {
        std::string title = "Zumaro";
        bool hidden = false;  // not shown on the desktop (tests)
    };

    // Whether open() may find a display: DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is set.
    static bool hasDisplay();
    // Fails when there is no display (or the window cannot be made).
    static fnd::Result<std::unique_ptr<DesktopWindow>> open(const ui::Ref<ui::Window>& window, Options options);
    static fnd::Result<std::unique_ptr<DesktopWindow>> open(const ui::Ref<ui::Window>& window) {
        return open(window, Options{});
    }
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the input waiting now; false once the person closed the window.
    bool processEvents();
    // Runs the pending layout and display passes and draws the window into the desktop window.
    void renderFrame();
    // Frames drawn so far.
    int frameCount() const;
    // The last frame drawn.
    gfx::ImageRef lastFrame() const;
    // Processes input, runs the main loop's due work on the real clock and draws (after each display
    // pass, and at up to 60 frames a second while animations run) until the window is closed.
    void run();

private:
    struct Impl;
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace desktop
