#pragma once
// How the item page reaches the sharing kit, which it does not link, after a first share with a bound social
// account: the kit posts "SharedNotification" with a dictionary ("share_Type", "share_Account"), the item
// page hands that dictionary here, and the binding the program installs (the kit's share-bind report) pairs
// the social account with the shopper's. Without one nothing is sent and a log line says so. Main thread only.

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>

namespace zm {

inline constexpr const char* kSharedNotification = "SharedNotification";

// The notification's dictionary; `failed` runs when the report fails, and only while `owner` lives.
using ShareAccountBinding =
    std::function<void(std::weak_ptr<const void> owner, std::function<void()> failed, const fnd::Value& userInfo)>;

void setShareAccountBinding(ShareAccountBinding binding);
// Through the installed binding; false when there is none.
bool bindSharedAccount(std::weak_ptr<const void> owner, std::function<void()> failed, const fnd::Value& userInfo);

}  // namespace zm
