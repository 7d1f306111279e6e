#pragma once
// The shopping client's one view of the user's messaging account. It starts logins through the messaging
// client, follows each to its end, turns the client's login notifications into the shopping client's own
// "NOTIFICATION_QUILLO_" ones, gives a login 30 s (a setting) on the main loop's clock, shows the login alerts, answers
// a forced disconnection and reachability changes, and counts unread messages in the message store.
//
// It never decides by itself when to log in: the shell, the account page, the chat opener and the check-code
// screen do. Re-logins it starts itself (a reachability change or the "确定" of the forced-offline alert) use
// the stored messaging token when there is one, and the password only when there is none. The password is
// held in memory only and never logged. Main thread only; the forced-disconnection and reachability handlers
// hop to the main loop when reached from elsewhere.

#include "messaging/chat/MessengerAccess.h"

#include "platform/db/FetchedResultsController.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}

namespace zm::msg {

class DataEnvironment;

// Notifications the account posts on the default centre.
inline constexpr const char* kQuilloDidStartLoginNotification = "NOTIFICATION_QUILLO_DID_START_LOGIN";
inline constexpr const char* kQuilloDidLoginSuccessfullyNotification = "NOTIFICATION_QUILLO_DID_LOGIN_SUCCESSFULLY";
inline constexpr const char* kQuilloNeedRefreshUnreadMessagesNotification =
    "NOTIFICATION_QUILLO_NEED_REFRESH_UNREAD_MESSAGES";
inline constexpr const char* kQuilloDidLoginFailedNotification = "NOTIFICATION_QUILLO_DID_LOGIN_FAILED";
inline constexpr const char* kQuilloDidReceiveLoginNeedAuthCodeNotification =
    "NOTIFICATION_QUILLO_DID_RECEIVE_LOGIN_NEED_AUTH_CODE";
inline constexpr const char* kQuilloDidGiveupLoginNotification = "NOTIFICATION_QUILLO_DID_GIVEUP_LOGIN";
// Posted by the check-code screen.
inline constexpr const char* kQuilloDidGiveupLoginCheckAuthCodeNotification =
    "NOTIFICATION_QUILLO_DID_GIVEUP_LOGIN_CHECK_AUTH_CODE";
inline constexpr const char* kQuilloDidFinishLoginCheckAuthCodeNotification =
    "NOTIFICATION_QUILLO_DID_FINISH_LOGIN_CHECK_AUTH_CODE";

// Failures the account detects itself: errors {"domain": kQuilloErrorDomain, "code": ...}.
inline constexpr const char* kQuilloErrorDomain = "QUILLO_ERROR";
enum QuilloErrorCode : int {
    kQuilloErrorLoginTimeout = 1001,
    kQuilloErrorNeedCheckCode = 1002,
    kQuilloErrorCheckCodeCancelled = 1003,
    kQuilloErrorWrongCheckCode = 1004,
    // A password login without a password (it is kept in memory only) and no stored login token to use.
    kQuilloErrorNoCredential = 1005,
};

// The alert texts.
inline constexpr const char* kLoginTimeoutTitle = "登录超时";
inline constexpr const char* kLoginTimeoutMessage = "请检查网络后再试试!";
inline constexpr const char* kWrongCheckCodeTitle = "验证失败";
inline constexpr const char* kWrongCheckCodeMessage = "请重新登录!";
inline constexpr const char* kLoginFailedTitle = "登录失败";
inline constexpr const char* kUnknownErrorMessage = "未知错误";
inline constexpr const char* kForceOfflineTitle = "下线通知";
inline constexpr const char* kForceOfflineMessage = "您的帐号在另一客户端登录，您被迫下线,点击确定您将自动重新登录";
inline constexpr const char* kAlertConfirmTitle = "确定";
inline constexpr const char* kAlertCancelTitle = "取消";

class ZMQuilloUser : public std::enable_shared_from_this<ZMQuilloUser>,
                     public ui::AlertViewDelegate,
                     public db::FetchedResultsControllerDelegate {
public:
    // A login's limit unless the setting "messaging.loginTimeoutSeconds" (a deployment value) gives another.
    static constexpr double kLoginTimeout = 30.0;
    // The limit a login gets: the setting when it is a positive number (seconds), else kLoginTimeout.
    static double loginTimeout();
    // The longest absence after which activation logs in again by itself.
    static constexpr double kAutoLoginMaxAbsence = 300.0;
    static constexpr const char* kUnreadCacheName = "QXUnreadMessageCache";

    // The process's account, made on first use.
    static std::shared_ptr<ZMQuilloUser> currentUser();
    // A fresh account (reset, then the two life-long observers); the process uses currentUser().
    static std::shared_ptr<ZMQuilloUser> create();
    // Drops the process's account (tests).
    static void resetCurrentUserForTesting();
    ~ZMQuilloUser() override;

    // The messaging environment it reads; the shared one unless set.
    void setEnvironment(std::shared_ptr<DataEnvironment> environment) { m_environment = std::move(environment); }

    // --- identity, set by the host before any login ---
    const std::string& originalUserId() const { return m_originalUserId; }
    void setOriginalUserId(std::string userId) { m_originalUserId = std::move(userId); }
    const std::string& quilloUserId() const { return m_quilloUserId; }
    void setQuilloUserId(std::string userId) { m_quilloUserId = std::move(userId); }
    const std::string& password() const { return m_password; }
    void setPassword(std::string password) { m_password = std::move(password); }

    // --- login and logout ---
    void login();
    void autoLogin();
    void loginWithCheckCodeCheckCodeURL(const std::string& checkCode, const std::string& checkCodeURL);
    // Flags 0 (password), 1 (stored token after a logged-in last session), 128 (check code with its picture
    // URL). Nothing while logging in or logged in; the state follows the client's begin-login notification.
    void loginWithTokenFlagCheckCodeCheckCodeURL(int flag, const std::string& checkCode, const std::string& checkCodeURL);
    // The user's logout: the client forgets the stored login.
    void logout();
    // The program resigns: the client keeps the stored login.
    void autoLogout();
    // autoLogout, then a login with the stored token when there is one, else with the password.
    void handleNeedReloginError();
    bool isNeedAutoLogin() const;
    const std::optional<fnd::Date>& hibernatedDatetime() const { return m_hibernatedDatetime; }
    void setHibernatedDatetime(std::optional<fnd::Date> date) { m_hibernatedDatetime = date; }

    // --- state ---
    bool isLogining() const { return m_isLogining; }
    bool isLogined() const { return m_isLogined; }
    bool isLoginedOnce() const { return m_isLoginedOnce; }
    // The last login failed (its error); none once a login starts or works.
    const std::optional<fnd::Value>& lastLoginFailure() const { return m_lastLoginFailure; }
    // The login time-out while a login runs; none otherwise.
    const std::shared_ptr<fnd::Timer>& timeoutTimer() const { return m_timeoutTimer; }
    std::optional<std::string> nickName() const;
    std::optional<std::string> avatarImageURL() const;
    std::optional<std::string> signature() const;
    // The sum of the conversations' unread counts.
    std::uint32_t unreadMessageCount();
    // Conversations holding unread messages, newest first; made and fetched on first use. None while there
    // is no store, or when that first fetch failed.
    rt::Ref<db::FetchedResultsController> unreadMessageResultsController();

    // --- sending for a host ---
    void sendTextMessageWithContactIdMessage(const std::string& contactId, const std::string& message);
    void sendAudioMessageWithContactIdAudioDataDurationMimeTypeAudioWavData(const std::string& contactId,
                                                                           const fnd::Bytes& audioData,
                                                                           std::int32_t duration,
                                                                           const std::string& mimeType,
                                                                           const fnd::Bytes& audioWavData);
    // No list is kept here.
    std::optional<fnd::Array> recentContactList() const { return std::nullopt; }

    // --- handlers ---
    void receiveBeginLoginNotification(const fnd::Notification& notification);
    void receiveReachabilityChangeNotification(const fnd::Notification& notification);
    void receiveLoginNotification(const fnd::Notification& notification);
    void receiveGiveupLoginCheckCodeNotification(const fnd::Notification& notification);
    void receiveFinishLoginCheckCodeNotification(const fnd::Notification& notification);
    void receiveForceDisconnectNotification(const fnd::Notification& notification);
    void didNeedLoginCheckCode(const fnd::Notification& notification);
    // The wrong-code alert; the check-code screen again when the notification names a picture.
    void didFailLoginCheckCode(const fnd::Notification& notification);
    void didGiveupLoginCheckCode();
    void alertLoginFailError(const fnd::Value& error);
    void didFailLoginWithError(const fnd::Value& error);
    void didSuccessLogin();
    void didTimeoutLogin();
    void forceDisconnect();
    // Back to idle; the identity, isLoginedOnce, the hibernation time and the life-long observers stay.
    void reset();

    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void controllerDidChangeContent(db::FetchedResultsController& controller) override;

    // An error of the account's own domain.
    static fnd::Value quilloError(int code);

private:
    ZMQuilloUser() = default;
    void init();
    DataEnvironment& environment() const;
    void send(std::int32_t pwType, const std::string& credential, const std::optional<std::string>& checkCode,
              const std::optional<std::string>& checkCodeURL);
    // A re-login this object starts: the stored token when there is one, else the password.
    void reloginWithStoredCredential();
    void stopTimeout();
    void observeUntilReset(const char* name, void (ZMQuilloUser::*handler)(const fnd::Notification&));
    void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                   std::vector<std::string> others = {});
    rt::Ref<db::ManagedObject> conversationWithContactId(const std::string& contactId);

    mutable std::shared_ptr<DataEnvironment> m_environment;
    bool m_isLogining = false;
    bool m_isLogined = false;
    bool m_isLoginedOnce = false;
    std::optional<fnd::Value> m_lastLoginFailure;
    std::shared_ptr<fnd::Timer> m_timeoutTimer;
    std::optional<fnd::Date> m_hibernatedDatetime;
    rt::Ref<db::FetchedResultsController> m_unreadMessageResultsController;
    std::string m_originalUserId;
    std::string m_quilloUserId;
    std::string m_password;
    std::vector<fnd::ObserverHandle> m_loginObservers;
};

}  // namespace zm::msg
