#include "sharing/TSMutableString.h"

#include "platform/foundation/PercentEscaping.h"
#include "sharing/OAuth.h"

namespace zm::sharing {

std::string TSMutableString::urlEncode(std::string_view text) {
    return fnd::percentEscape(text, "@&!'()*");
}

std::string TSMutableString::stringURLencode(std::string_view text) {
    // A space and the other characters that may not stand in a URL are always escaped.
    return fnd::percentEscape(text, "&+,/:;=?@#");
}

std::string TSMutableString::generateTimestamp() {
    return zm::sharing::generateTimestamp();
}

std::string TSMutableString::generateNonce() {
    return zm::sharing::generateNonce();
}

}  // namespace zm::sharing
