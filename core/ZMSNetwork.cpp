/*
 * Wraps fixed event ids around the tracker's record calls and returns the fields as recorded, with
 * secrets already masked. Before a page has been entered the page field is empty.
 */
#include "core/ZMSNetwork.h"

namespace zm {

ZMUserTrack::Record ZMSNetwork::pushArrive(const std::string& text) {
    return ZMUserTrack::addTraceRecordEventIdArg1(ZMUserTrack::currentPage(), ZMUserTrack::kEventPushArrive, text);
}

ZMUserTrack::Record ZMSNetwork::pushDisplay(const std::string& text) {
    return ZMUserTrack::addTraceRecordEventIdArg1(ZMUserTrack::currentPage(), ZMUserTrack::kEventPushDisplay, text);
}

ZMUserTrack::Record ZMSNetwork::pushView(const std::string& text) {
    return ZMUserTrack::addTraceRecordEventIdArg1(ZMUserTrack::currentPage(), ZMUserTrack::kEventPushView, text);
}

// The parameters change places on the way to the record: keyword "shoes" in category "men" is
// stored with arg1 "men" and arg2 "shoes".
ZMUserTrack::Record ZMSNetwork::searchKeywordCategory(const std::string& keyword, const std::string& category) {
    return ZMUserTrack::addTraceRecordEventIdArg1Arg2(ZMUserTrack::currentPage(), ZMUserTrack::kEventSearch, category,
                                                      keyword);
}

ZMUserTrack::Record ZMSNetwork::weiboShareWithContent(const std::string& target, const std::string& content) {
    return ZMUserTrack::addTraceRecordEventIdArg1Arg2(ZMUserTrack::currentPage(), ZMUserTrack::kEventShare, target,
                                                      content);
}

}  // namespace zm
