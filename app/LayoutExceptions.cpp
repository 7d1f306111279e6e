/*
 * Decides whether a report of the layout check is a known, intended effect. A fixed table pairs a
 * kind of fault with a screen class, a piece of the report's text and a view class, and the lookup
 * walks it from the top until one row fits in all four. Two helpers climb the superview chain to
 * answer the questions about classes. The table can also be read as a whole through a span.
 */
#include "app/LayoutExceptions.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace zm::app {

namespace {

using ui::LayoutFault;

// A row covers one kind of fault only, so a view that may be reported both ways needs two rows, as
// ButtonGroupView and ZMTipOverlay have. A row with neither screen nor text accepts its fault for
// that view class on every screen, so keep new rows as narrow as the case allows. The `what` words
// must match the report's line byte for byte; a change in how that line is worded silently
// disables the row.
constexpr LayoutException kLayoutExceptions[] = {
    // What the screens are meant to show so.
    {LayoutFault::Unseen, "ZMMrfItemDetailViewController", "outside what its scroll view can show sideways",
     "ZMHorizontalScrollView",
     "the group-buy carousel keeps its outer item views a page beyond the items it holds, ready to slide in"},
    {LayoutFault::Unseen, "", "", "ZMSlotMachineView",
     "the prize machine, pulled down, lies over the top of its screen while it draws"},
    {LayoutFault::Unseen, "ZMFlightListViewController", "", "ZMFlightInfoCell",
     "the badge legend lies behind the flights and shows where no flight covers it"},
    {LayoutFault::Unseen, "FVMuseum2ViewController", "", "NavigationBar",
     "the empty slot's banner waits above the screen's top, under the bar, until a tap on an empty slot drops it"},
    {LayoutFault::Unseen, "", "", "ZMTipOverlay",
     "a promotion banner's notice lies over the screen it was opened from until its close button"},
    {LayoutFault::Overlap, "ZMHomeViewController", "Label \"\xEF\xBF\xA5\"", "ZMGirlsProductPriceLabel",
     "the price badge's sign reaches into the price's column, whose digits stand centred clear of it"},
    {LayoutFault::Overlap, "LotteryCooperateHallController", "TextField", "",
     "the join row's 全包 button is the right end of the share field, laid over it"},
    {LayoutFault::Overlap, "", "", "ButtonGroupView",
     "the lottery's drop-down of play methods or lotteries lies over its screen while it is open"},
    {LayoutFault::Unseen, "", "", "ButtonGroupView",
     "the lottery's drop-down of play methods or lotteries lies over its screen while it is open"},
    {LayoutFault::Unseen, "MessagingTabRootController", "under TableView of MessagingTabRootController (0,108", "",
     "a search's results lie over the conversations while a search is typed"},
    {LayoutFault::Unseen, "ZMDeliveryAddressEditorController", "outside what its scroll view can show", "",
     "with the area picker up the form keeps the region's row above it; the rows above come back as it closes"},
    {LayoutFault::Unseen, "", "under ImageView of PXWShareItemController", "",
     "the sharing composer slides over the tab bar while it comes up or goes"},
    {LayoutFault::Unseen, "", "under ZMNavigationBar \"\xE5\xAE\x9D\xE8\xB4\x9D\xE5\x88\x86\xE4\xBA\xAB\"", "",
     "the sharing composer's bar slides over the tab bar while the composer comes up or goes"},
    {LayoutFault::Overlap, "", "", "PXWActivityIndicator",
     "the sharing kit's activity panel lies over the screen for the moment it shows"},
    {LayoutFault::Overlap, "", "", "ZMTipOverlay",
     "a promotion banner's notice lies over the screen it was opened from until its close button"},
};

// Whether the view is of the class or lies inside a view of it.
bool within(const ui::View* view, const std::string& className) {
    // The walk starts at the view itself, and a null view gives false. Names are compared exactly,
    // so a subclass with another name does not match.
    for (const ui::View* v = view; v; v = v->superview().get())
        if (v->className() == className)
            return true;
    return false;
}

// Whether a screen of the class holds the view.
bool onScreen(const ui::View* view, const std::string& className) {
    // Views without a controller are passed over, and the climb does not stop at the nearest
    // controller: a view inside a nested controller also counts as being on the outer screen.
    for (const ui::View* v = view; v; v = v->superview().get())
        if (const ui::ViewController* controller = v->viewController(); controller && controller->className() == className)
            return true;
    return false;
}

}  // namespace

std::span<const LayoutException> layoutExceptions() { return kLayoutExceptions; }

const LayoutException* acceptedException(const ui::LayoutReport& report) {
    // The text is built once, before the loop, as every row may search it.
    const std::string line = report.line();
    // The first row that fits wins, so where two rows overlap the order decides which reason is
    // given. The class in `other` may belong to either view of the report: an Unseen report whose
    // own view lies in a ZMSlotMachineView fits that row even if its other view does not. The
    // pointer returned leads into the static table and stays valid; the caller must not free it.
    for (const LayoutException& exception : kLayoutExceptions)
        if (exception.fault == report.fault && line.find(exception.what) != std::string::npos &&
            (!*exception.screen || onScreen(report.view.get(), exception.screen)) &&
            (!*exception.other || within(report.other.get(), exception.other) ||
             within(report.view.get(), exception.other)))
            return &exception;
    return nullptr;
}

}  // namespace zm::app
