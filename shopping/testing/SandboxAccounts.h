#pragma once
// The sandbox's accounts (settings "sandbox.accounts") as the gateway session knows them.

#include "core/RYX.h"
#include "platform/foundation/Settings.h"

#include <cstddef>

namespace shoptest {

// The session values of the account at that index, as after a login in an earlier run.
inline void logInAsSandboxAccount(std::size_t index) {
    const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(index);
    zm::RYX::setSession(account["session"].stringValue());
    zm::RYX::setWapSID(account["sid"].stringValue());
    zm::RYX::setWapECode(account["ecode"].stringValue());
    zm::RYX::setUserNick(account["nick"].stringValue());
}

}  // namespace shoptest
