#pragma once
// One pointer's press, moves and release over the application's windows, felt as a finger's touch on the
// phone (the desktop window feeds it its mouse). The front-most shown window under the press takes the touch
// (an alert's, the keyboard's), else the window it was made for. Past the tap slop the movement's innermost
// taker, walking out from the view under the press, gets it: a gesture recognizer that takes a swipe that way
// (it is offered the swipe from the press to the release), or a scroll view that scrolls along it (it follows
// the drag, and the view under the press has its touch cancelled); a slider keeps the touch for its thumb. A
// release within the slop is a tap, which the tap recognizers of the views around it see first, unless it
// fell on a control.

#include "platform/ui/Window.h"

namespace ui {

class GestureRecognizer;
class ScrollView;

class TouchTracker {
public:
    // Points a press may move and still be a tap.
    static constexpr double kTapSlop = 10;

    explicit TouchTracker(Weak<Window> window) : m_window(std::move(window)) {}

    // Screen points.
    void press(gfx::Point screen);
    void move(gfx::Point screen);
    void release(gfx::Point screen);

private:
    gfx::Point inTouchWindow(gfx::Point screen) const { return {screen.x - m_origin.x, screen.y - m_origin.y}; }
    // Past the slop (the pointer at `at`, in the touch's window): the swipe recognizer's view or the scroll
    // view that takes the movement, if any.
    void handOver(gfx::Point at, gfx::Point translation);
    // At the release, the swipe to the view that took it; answers whether one of its recognizers had it.
    bool offerSwipe(gfx::Point end);

    Weak<Window> m_window;
    // The touch in progress, and where the window it started in lies (the keyboard's window sits over the
    // bottom of the screen).
    Ref<View> m_touched;
    gfx::Point m_pressedAt;
    gfx::Point m_origin;
    bool m_moved = false;
    // The scroll view that took the touch over once it moved along it, as a finger's drag.
    Ref<ScrollView> m_dragged;
    // The view whose recognizer takes the movement as a swipe, offered at the release.
    Ref<View> m_swiped;
};

}  // namespace ui
