#pragma once
// Page facade of the tracker for screens outside navigation controllers and for control events; the
// current page is the tracker's last entered page.

#include "core/ZMUserTrack.h"

namespace zm {

class ZMSPage {
public:
    static std::optional<ZMUserTrack::Record> enter(const ZMTrackPage& page);
    static std::optional<ZMUserTrack::Record> leave(const ZMTrackPage& page);
    static ZMUserTrack::Record ctrlClickedOnPage(const std::string& control, const ZMTrackPage& page);
    static ZMUserTrack::Record ctrlClicked(const std::string& control);
    static ZMUserTrack::Record itemSelectedOnPage(const std::string& control, const ZMTrackPage& page);
    static ZMUserTrack::Record itemSelected(const std::string& control);
    static ZMUserTrack::Record ctrlLongClickedOnPage(const std::string& control, const ZMTrackPage& page);
    static ZMUserTrack::Record ctrlLongClicked(const std::string& control);
    static ZMUserTrack::Record controlSlideOnPage(const std::string& control, const ZMTrackPage& page);
    static ZMUserTrack::Record controlSlide(const std::string& control);
};

}  // namespace zm
