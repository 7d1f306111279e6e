/*
 * Turns a change to one edge or length into a write of the whole frame. The right and bottom
 * setters move the view without stretching it and use its current size, so a new width or height
 * has to be set before them.
 */
#include "shell/common/ViewFrame.h"

#include "platform/ui/View.h"

namespace zm::frame {

double left(const ui::View& view) { return view.frame().x(); }
double right(const ui::View& view) { return view.frame().maxX(); }
double top(const ui::View& view) { return view.frame().y(); }
double bottom(const ui::View& view) { return view.frame().maxY(); }
double width(const ui::View& view) { return view.frame().width(); }
double height(const ui::View& view) { return view.frame().height(); }

void setLeft(ui::View& view, double x) {
    gfx::Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

// A view 30 wide with its right edge set to 100 moves to x 70.
void setRight(ui::View& view, double right) {
    gfx::Rect f = view.frame();
    f.origin.x = right - f.width();
    view.setFrame(f);
}

void setTop(ui::View& view, double y) {
    gfx::Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

void setBottom(ui::View& view, double bottom) {
    gfx::Rect f = view.frame();
    f.origin.y = bottom - f.height();
    view.setFrame(f);
}

// The left edge stays, so narrowing a view at x 70 from 30 to 5 moves its right edge from 100 to
// 75.
void setWidth(ui::View& view, double width) {
    gfx::Rect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}

void setHeight(ui::View& view, double height) {
    gfx::Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

}  // namespace zm::frame
