/*
 * Turns a stored message into a local notification: an alert text, a small dictionary saying where
 * the message came from, and a sound. The entity name of the managed object selects the text and
 * dictionary, with the session type refining it for one of the three kinds. Everything needed from
 * the object is read on the calling thread; only the finished notification travels to the main
 * loop. There the application state decides whether it is shown.
 */
#include "messaging/services/LocalMessageNotifications.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/DataEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/Application.h"

namespace zm::msg {

namespace {

constexpr fnd::Logger kLocalNotificationLog("msg.notify");
constexpr const char* kQuilloAlertPrefix = "（格罗奎洛）";
constexpr const char* kRoomAlert = "你收到1条多人聊天消息";
constexpr const char* kSystemPluginAlert = "【系统通知】";
constexpr const char* kPluginAlert = "【通知】";
// The plug-in whose notices are system notices.
constexpr std::int64_t kSystemPluginId = 2;
// "source" of the user information.
constexpr int kSourceSingle = 0;
constexpr int kSourceRoom = 1;
constexpr int kSourceQuillo = 2;
constexpr int kSourcePlugin = 4;

// Accepts a null object, which matches no name.
bool isEntity(const rt::Ref<db::ManagedObject>& object, std::string_view name) {
    return object && object->entityName() == name;
}

}  // namespace

// The limit counts UTF-16 units, not bytes, and the dots come on top: with a limit of 5, "abcdefg"
// becomes "abcde...", 8 units long.
std::string cutNotificationText(std::string_view text, std::size_t limit) {
    if (fnd::utf16Length(text) <= limit) return std::string(text);
    // A cut inside a surrogate pair drops that half character.
    return fnd::substringToIndex(text, limit).value_or(std::string()) + "...";
}

// Pictures, voice and locations get a fixed label in place of their content. Every other type,
// known or not, shows its content cut to the default limit.
std::string LocalMessageNotifications::typeText(std::int64_t type, std::string_view content) {
    switch (type) {
        case kMessageTypePicture:
        case kMessageTypeGif:
        case kMessageTypePictureByMd5: return "【图片】";
        case kMessageTypeVoice: return "【语音】";
        case kMessageTypeLocation: return "【地理位置】";
        default: return cutNotificationText(content);
    }
}

// An entity of another kind gives no value, whereas a ZMMessage with an unhandled session type
// gives an empty text. The scheduling method treats both as nothing to show.
std::optional<std::string> LocalMessageNotifications::getNotifyBodyWithMessage(
    const rt::Ref<db::ManagedObject>& message) {
    if (!message) return std::nullopt;
    const std::string content = message->value("content").stringValue();
    const std::int64_t type = message->value("type").intValue();
    if (isEntity(message, "QXMessage")) {
        std::string text = kQuilloAlertPrefix;
        const std::string name = m_environment.getQuilloUserDisplayNameById(message->value("senderId").stringValue());
        // With no display name the colon is left out too, so the prefix is followed directly by
        // the text.
        if (!name.empty()) text += name + ":";
        return text + typeText(type, content);
    }
    if (isEntity(message, "ZMMessage")) {
        auto session = message->object("session");
        // A message without a session gets -1 here instead of a type read through a null
        // reference.
        const std::int64_t sessionType = session ? session->value("type").intValue() : -1;
        if (sessionType == kSessionTypeSingle)
            return m_environment.getUserDisplayNameById(message->value("senderId").stringValue()) + ":" +
                   typeText(type, content);
        // Room messages show a fixed sentence, so neither sender nor content appears in the alert.
        if (sessionType == kSessionTypeRoom) return std::string(kRoomAlert);
        return std::string();
    }
    if (isEntity(message, "PluginMessages")) {
        auto plugin = message->object("plugin_id");
        // A message whose plug-in is missing falls back to the general notice label.
        const bool system = plugin && plugin->value("pid").intValue() == kSystemPluginId;
        return std::string(system ? kSystemPluginAlert : kPluginAlert);
    }
    return std::nullopt;
}

std::optional<fnd::Dictionary> LocalMessageNotifications::getNotifyUserInfoWithMessage(
    const rt::Ref<db::ManagedObject>& message) {
    if (isEntity(message, "QXMessage"))
        return fnd::Dictionary{{"source", kSourceQuillo},
                               {"session_id", message->valueForKeyPath("session.sessionId")}};
    if (isEntity(message, "ZMMessage")) {
        fnd::Dictionary info;
        auto session = message->object("session");
        const std::int64_t sessionType = session ? session->value("type").intValue() : -1;
        // For any other session type "source" is left out of the dictionary, while "session_id" is
        // still set. A reader must not take a missing "source" for 0, which means a single chat.
        if (sessionType == kSessionTypeSingle) info.set("source", kSourceSingle);
        if (sessionType == kSessionTypeRoom) info.set("source", kSourceRoom);
        info.set("session_id", session ? session->value("sessionId") : fnd::Value());
        return info;
    }
    if (isEntity(message, "PluginMessages")) {
        auto plugin = message->object("plugin_id");
        // The plug-in id is passed as text, empty when the plug-in is missing, unlike the numeric
        // "source" beside it.
        return fnd::Dictionary{{"source", kSourcePlugin},
                               {"plugin_id", plugin ? plugin->value("pid").stringValue() : std::string()}};
    }
    return std::nullopt;
}

void LocalMessageNotifications::scheduleLocalMessageNotificationWhenAppIsNotActive(
    const rt::Ref<db::ManagedObject>& message) {
    if (!message) return;
    const std::string body = getNotifyBodyWithMessage(message).value_or(std::string());
    ui::LocalNotification notification;
    notification.alertBody = body;
    notification.userInfo = getNotifyUserInfoWithMessage(message).value_or(fnd::Dictionary());
    notification.soundName = isEntity(message, "PluginMessages") ? kPluginNotificationSound : kMessageNotificationSound;
    // Holds its own copy of the notification and no reference to the message, so it can run after
    // this method has returned. It is mutable because the date and badge are filled in only when
    // it runs.
    auto schedule = [notification = std::move(notification)]() mutable {
        auto& application = ui::Application::sharedApplication();
        const unsigned types = application.enabledRemoteNotificationTypes();
        kLocalNotificationLog.debug("UIRemoteNotificationType:%d", static_cast<int>(types));
        // Checked when the block runs, not when it was posted: if the user opens the application
        // in between, nothing is shown. A types value of 0 means that no kind of notification is
        // enabled.
        if (application.applicationState() == ui::ApplicationState::Active || types == 0) return;
        if (notification.alertBody.empty()) return;
        // The date is the present moment, so the notification is due at once. The badge is one
        // above the current number: 3 becomes 4.
        notification.fireDate = fnd::now();
        notification.applicationIconBadgeNumber = application.applicationIconBadgeNumber() + 1;
        application.scheduleLocalNotification(notification);
    };
    auto& loop = fnd::MainLoop::main();
    // On the main thread the block runs before this method returns; from other threads it is
    // posted, so the application object is used on the main thread in both cases.
    if (loop.isMainThread())
        schedule();
    else
        loop.post(std::move(schedule));
}

}  // namespace zm::msg
