#pragma once
// How a game reply notification reads (FVDALHelper posts them): a success carries the reply's "data" (true
// for an empty reply) as its payload; a failure carries none, and a user info only when the session is invalid
// or a new login is wanted.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace zm::ar {

inline bool fvReplySucceeded(const fnd::Notification& notification) { return !notification.payload.isNull(); }

// The reply as a dictionary; an empty one for an empty reply or a failure.
inline fnd::Value fvReplyOf(const fnd::Notification& notification) {
    return notification.payload.isDictionary() ? notification.payload : fnd::Value::dictionary();
}

inline bool fvReplyWantsLogin(const fnd::Notification& notification) {
    return !fvReplySucceeded(notification) && notification.userInfo.isDictionary();
}

}  // namespace zm::ar
