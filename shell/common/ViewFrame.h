#pragma once
// Frame accessors every screen uses: each getter reads the view's frame, each setter reads the frame,
// changes one value and writes the frame back (so autoresizing and layout requests follow as usual).

namespace ui {
class View;
}

namespace zm::frame {

double left(const ui::View& view);    // origin x
double right(const ui::View& view);   // origin x + width
double top(const ui::View& view);     // origin y
double bottom(const ui::View& view);  // origin y + height
double width(const ui::View& view);
double height(const ui::View& view);

void setLeft(ui::View& view, double x);        // size kept
void setRight(ui::View& view, double right);   // x = right - width
void setTop(ui::View& view, double y);         // size kept
void setBottom(ui::View& view, double bottom);  // y = bottom - height
void setWidth(ui::View& view, double width);   // origin kept
void setHeight(ui::View& view, double height);  // origin kept

}  // namespace zm::frame
