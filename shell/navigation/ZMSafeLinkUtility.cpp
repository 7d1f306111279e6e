/*
 * Checks a link by its scheme and then by its host, against a list of suffixes that an installed
 * function supplies.
 */
#include "shell/navigation/ZMSafeLinkUtility.h"

#include "shell/navigation/HostMatching.h"

#include "platform/foundation/Url.h"

#include <algorithm>

namespace zm {

namespace {

ZMSafeLinkUtility::SafeLinksSource& safeLinksSource() {
    static ZMSafeLinkUtility::SafeLinksSource source;
    return source;
}

}  // namespace

void ZMSafeLinkUtility::setSafeLinksSource(SafeLinksSource source) { safeLinksSource() = std::move(source); }

bool ZMSafeLinkUtility::isSafeLink(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || lowercaseAscii(parsed->scheme()) != "http" || !parsed->host() || !safeLinksSource())
        return false;
    // Asked on each call, so changes to the list take effect at once; an empty list matches
    // nothing.
    const auto suffixes = safeLinksSource()();
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const std::string& suffix) { return hostHasSuffix(*parsed->host(), suffix); });
}

}  // namespace zm
