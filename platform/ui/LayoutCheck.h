#pragma once
// What a person would see wrong on a window as it is drawn now: the window and what is shown over it (alerts,
// the keyboard, other windows) are drawn once into a context that keeps where each view paints its texts,
// pictures and colours, and the drawn parts are judged against each other:
//   glyphs   a text with characters no face of its font draws (they show as the missing glyph's box)
//   cut      a label whose text does not fit where the label does not mean to truncate: cut without a
//            mark, cut though its lines are not limited, or cut while its lines are limited below the room its
//            height gives (a tall card showing one truncated line)
//   overlap  a text over another text, a text over a control's drawing (a chevron counts) or two controls
//            drawn over each other, in one window
//   unseen   a text or a control's picture that is shown but cannot be seen: more than half under something
//            opaque drawn later in its window (a sibling, the tab bar) or under the keyboard that types into it,
//            or outside what its scroll view can bring into sight past what stands over its edges
//   picture  a picture drawn much larger than its view: at once wider and higher by half, so only a piece of
//            it shows, or spilling well out of a view that does not clip
//   dots     page dots drawn over a text or a control that no scroll brings clear of them (the pictures of the
//            pages they count may lie under them)
// Not judged: what its ancestors clip away outside a scroll view (screens fold parts away so), a pull-down
// header above the content, what another window in front covers (a login, an alert's panel, the edit menu),
// what an overlay lies over on purpose (a progress box, a control over most of the window that a tap anywhere
// answers: a hint, a notice), against the overlay, and a page another page lies wholly over.

#include "platform/ui/Types.h"

#include <string>
#include <vector>

namespace ui {

class View;
class Window;

enum class LayoutFault { Glyphs, Cut, Overlap, Unseen, Picture, Dots };

// "glyphs", "cut", "overlap", "unseen", "picture", "dots".
const char* layoutFaultName(LayoutFault fault);

struct LayoutReport {
    LayoutFault fault = LayoutFault::Overlap;
    Ref<View> view;       // the view at fault
    Ref<View> other;      // what it meets: the view it overlaps, what covers it, the dots over it (none for the
                          // status bar or when nothing else takes part)
    std::string detail;   // what is wrong, in words
    // One line: the fault's name, the view, the other one and the detail.
    std::string line() const;
};

// The faults shown on the window now, with the windows drawn over it; the window's pending layout runs first.
std::vector<LayoutReport> checkLayout(Window& window);

// A view as a report names it: its class, its words (the first 40 bytes), its screen's class and its frame in
// its window ("Label \"运费\" of ResultsController (230,12 40x18)"); "the status bar" for none.
std::string describeForLayout(const View* view);

}  // namespace ui
