#pragma once
// What the shopping client's messaging account and chat opener ask of the messaging client (Messenger):
// logging in and out, the message store's main context, conversations by id, and sending text and voice.
// The messaging client answers a login with notifications on the default centre (names below), posted on
// the main loop; their object (a dictionary or an error {"domain", "code"}) travels as user information.
// The program installs the real client; tests install a fake. Main thread only.

#include "platform/db/Context.h"
#include "platform/db/ManagedObject.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zm::msg {

// The site every shopping-account login names.
inline constexpr const char* kQuilloSite = "cnzumaro";
// The check-code screen's key of the entered code.
inline constexpr const char* kQueryKeyAuthCode = "kQueryKeyAuthCode";

// Password types of a login.
enum QuilloPasswordType : std::int32_t {
    kQuilloPasswordTypePassword = 0,
    kQuilloPasswordTypeToken = 1,
    kQuilloPasswordTypeCheckCode = 128,
};

class MessengerAccess {
public:
    // The messaging client's login notifications, and the keys of its check-code dictionaries.
    static constexpr const char* kMessengerBeginLoginToServer = "kMessengerBeginLoginToServer";
    static constexpr const char* kMessengerLoginSuccess = "kMessengerLoginSuccess";
    static constexpr const char* kMessengerReLoginSuccess = "kMessengerReLoginSuccess";
    static constexpr const char* kMessengerLoginFailed = "kMessengerLoginFailed";
    static constexpr const char* kMessengerLoginNeedCheckCode = "kMessengerLoginNeedCheckCode";
    static constexpr const char* kMessengerLoginWrongCheckCode = "kMessengerLoginWrongCheckCode";
    static constexpr const char* kMessengerLoginRightCheckCode = "kMessengerLoginRightCheckCode";
    static constexpr const char* kMessengerForceDisconnected = "kMessengerForceDisconnected";
    // An offline-message download starts; it and the storing of its answer are over (the payload an error
    // when they failed).
    static constexpr const char* kMessengerOfflineMessagesWillLoad = "kMessengerOfflineMessagesWillLoad";
    static constexpr const char* kMessengerOfflineMessagesDidLoad = "kMessengerOfflineMessagesDidLoad";
    static constexpr const char* kQueryKeyAuthCodeUrl = "kQueryKeyAuthCodeUrl";
    static constexpr const char* kQueryKeyErrorInfo = "kQueryKeyErrorInfo";

    virtual ~MessengerAccess() = default;

    // The installed client; none before the program installs one.
    static std::shared_ptr<MessengerAccess> shared();
    static void install(std::shared_ptr<MessengerAccess> messenger);

    // Starts a login; the outcome arrives as notifications. An empty allocation address means the
    // client's default one.
    virtual void loginToServer(const std::string& allotSrv, const std::string& userId, const std::string& token,
                               const std::string& site, const std::optional<std::string>& checkCode,
                               const std::optional<std::string>& authCodeUrl, std::int32_t pwType) = 0;
    // Ends the connection and keeps the stored login for the next automatic one.
    virtual void logout() = 0;
    // Stops a login under way.
    virtual void abortLogin() = 0;
    // The user's logout: the stored login is forgotten.
    virtual void manualLogout() = 0;

    // The message store's main-thread context; none before the store is open.
    virtual rt::Ref<db::Context> managedObjectContext() = 0;
    // The user's store could not be opened because the disk is full or will not be written (its file is kept).
    virtual bool storageIsFull() = 0;
    // An offline-message download or the storing of its answer is under way.
    virtual bool isLoadingOfflineMessages() = 0;
    // The last offline-message download or its storing failed (and none runs since).
    virtual bool offlineMessagesFailed() = 0;
    // The QXSession with that id, or none.
    virtual rt::Ref<db::ManagedObject> getQuilloSessionById(const std::string& sessionId) = 0;
    // A new QXSession with that id; flag 0 makes the contact of that id its member; save 1 saves at once.
    virtual rt::Ref<db::ManagedObject> insertQuilloSession(std::int32_t flag, const std::string& sessionId,
                                                           const std::optional<std::string>& name,
                                                           std::int32_t save) = 0;
    virtual void sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session) = 0;
    // The conversation on screen: setting one clears its unread count and marks its newest incoming
    // message read; none only forgets it.
    virtual rt::Ref<db::ManagedObject> currentQuilloSession() = 0;
    virtual void setCurrentQuilloSession(const rt::Ref<db::ManagedObject>& session) = 0;
    // The conversation's message with the highest index, or none.
    virtual rt::Ref<db::ManagedObject> getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session) = 0;
    // Drops the message from the lists of messages waiting to be sent again or uploaded.
    virtual void deleteResendMsg(const rt::Ref<db::ManagedObject>& message) = 0;
    // Without a progress delegate.
    virtual void sendQuilloAudio(const fnd::Bytes& amrData, const rt::Ref<db::ManagedObject>& session,
                                 std::int32_t duration, const std::string& mimeType, const fnd::Bytes& wavData) = 0;
};

}  // namespace zm::msg
