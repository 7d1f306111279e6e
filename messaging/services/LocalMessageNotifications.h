#pragma once
// Local notifications of new messages while the application is not active: the alert text and user
// information of a stored Quillo message, Quillix message or plug-in notice, and the notification itself
// (fires at once, badge one above the application's, the message or plug-in sound).
//
// Texts and user information are read on the calling thread (the store objects belong to its context);
// the application's state, badge and notification list are main-thread state, so the check and the
// scheduling run on the main loop (at once when called there).

#include "platform/db/ManagedObject.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

class DataEnvironment;

inline constexpr const char* kMessageNotificationSound = "sent.caf";
inline constexpr const char* kPluginNotificationSound = "sendplugin.caf";
// Message texts longer than this many UTF-16 units are cut to it and followed by "...".
inline constexpr std::size_t kNotificationTextLimit = 120;

// The text cut to `limit` UTF-16 units with "..." when longer; a surrogate pair is never split.
std::string cutNotificationText(std::string_view text, std::size_t limit = kNotificationTextLimit);

class LocalMessageNotifications {
public:
    explicit LocalMessageNotifications(DataEnvironment& environment) : m_environment(environment) {}

    // The alert text; "" for a message of a conversation that shows none; none for other objects.
    std::optional<std::string> getNotifyBodyWithMessage(const rt::Ref<db::ManagedObject>& message);
    // "source" and "session_id", or "source" 4 and "plugin_id"; none for other objects.
    std::optional<fnd::Dictionary> getNotifyUserInfoWithMessage(const rt::Ref<db::ManagedObject>& message);
    void scheduleLocalMessageNotificationWhenAppIsNotActive(const rt::Ref<db::ManagedObject>& message);

    // The part of an alert that shows a message of this type and content.
    static std::string typeText(std::int64_t type, std::string_view content);

private:
    DataEnvironment& m_environment;
};

}  // namespace zm::msg
