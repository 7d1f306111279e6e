#pragma once
// The earlier messaging code's error for a command that could not reach the network: a value named
// "NetworkNotReachException" with a reason and user information. Nothing throws or makes it now.

#include "platform/foundation/Value.h"

#include <string>

namespace zm::msg {

struct InterfaceCommandException {
    static constexpr const char* kName = "NetworkNotReachException";

    // exceptionWithReason:userInfo: and initWithReason:userInfo:
    static InterfaceCommandException exceptionWithReasonUserInfo(std::string reason, fnd::Value userInfo) {
        return {std::move(reason), std::move(userInfo)};
    }
    std::string name() const { return kName; }

    std::string reason;
    fnd::Value userInfo;
};

}  // namespace zm::msg
