#pragma once
// Push, search and share events of the tracker, recorded on the current page.

#include "core/ZMUserTrack.h"

namespace zm {

class ZMSNetwork {
public:
    static ZMUserTrack::Record pushArrive(const std::string& text);   // 4002
    static ZMUserTrack::Record pushDisplay(const std::string& text);  // 4003
    static ZMUserTrack::Record pushView(const std::string& text);     // 4004
    // 4005: arg1 the category, arg2 the keyword.
    static ZMUserTrack::Record searchKeywordCategory(const std::string& keyword, const std::string& category);
    // 5000: arg1 the share target, arg2 the content.
    static ZMUserTrack::Record weiboShareWithContent(const std::string& target, const std::string& content);
};

}  // namespace zm
