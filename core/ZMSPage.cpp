/*
 * Forwards page and control events to the tracker; the control methods without a page argument
 * call their OnPage twin with the current page. The tracker puts the page name before the control:
 * "buy" on page "P" becomes "P_buy".
 */
#include "core/ZMSPage.h"

namespace zm {

// Also records the leave of the previous page, unless automatic leaves are disabled.
std::optional<ZMUserTrack::Record> ZMSPage::enter(const ZMTrackPage& page) { return ZMUserTrack::trackPageEnter(page); }

// Gives none unless automatic leaves are disabled and the page has a noted entry, which this call
// uses up.
std::optional<ZMUserTrack::Record> ZMSPage::leave(const ZMTrackPage& page) { return ZMUserTrack::trackPageLeave(page); }

ZMUserTrack::Record ZMSPage::ctrlClickedOnPage(const std::string& control, const ZMTrackPage& page) {
    return ZMUserTrack::trackPageControlClicked(page, control);
}

ZMUserTrack::Record ZMSPage::ctrlClicked(const std::string& control) {
    return ctrlClickedOnPage(control, ZMUserTrack::currentPage());
}

ZMUserTrack::Record ZMSPage::itemSelectedOnPage(const std::string& control, const ZMTrackPage& page) {
    return ZMUserTrack::trackPageItemSelected(page, control);
}

ZMUserTrack::Record ZMSPage::itemSelected(const std::string& control) {
    return itemSelectedOnPage(control, ZMUserTrack::currentPage());
}

ZMUserTrack::Record ZMSPage::ctrlLongClickedOnPage(const std::string& control, const ZMTrackPage& page) {
    return ZMUserTrack::trackPageControlLongClicked(page, control);
}

ZMUserTrack::Record ZMSPage::ctrlLongClicked(const std::string& control) {
    return ctrlLongClickedOnPage(control, ZMUserTrack::currentPage());
}

ZMUserTrack::Record ZMSPage::controlSlideOnPage(const std::string& control, const ZMTrackPage& page) {
    return ZMUserTrack::trackPageControlSlide(page, control);
}

ZMUserTrack::Record ZMSPage::controlSlide(const std::string& control) {
    return controlSlideOnPage(control, ZMUserTrack::currentPage());
}

}  // namespace zm
