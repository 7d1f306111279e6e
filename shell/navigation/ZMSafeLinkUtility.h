#pragma once
// Whether a link may be opened from the messaging screens: plain "http" to a host that ends with one of
// the messaging configuration's safe-link suffixes ("SafeLinks"). The messaging module installs the
// source of that list; without one no link is safe.

#include <functional>
#include <string>
#include <vector>

namespace zm {

class ZMSafeLinkUtility {
public:
    using SafeLinksSource = std::function<std::vector<std::string>()>;

    ZMSafeLinkUtility() = delete;
    static void setSafeLinksSource(SafeLinksSource source);
    static bool isSafeLink(const std::string& url);
};

}  // namespace zm
