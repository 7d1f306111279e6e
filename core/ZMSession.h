#pragma once
// The login session: keeps the session values of RYX in the keychain across process starts, checks with
// two server calls whether the stored session is still accepted, logs in again silently with the stored
// auto-login token when it is not (or when a request reports an expired session), and logs out locally.
// One shared object per process, registered with the runtime as "ZMSession" so that the request base can
// start the silent re-login by name.
//
// What is kept where: the user name, the auto-login token and the three session values are items of the
// keychain service "zmsdk_session_data" (encrypted at rest). The account password is never persisted:
// zmsdkStorePassword keeps it in process memory only, for the rest of the run.

#include "platform/runtime/Object.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;

inline constexpr const char* kUserLoggedInNotification = "ZM_NOTIFICATION_USER_LOGGED_IN";
inline constexpr const char* kUserWillLogoutNotification = "ZM_NOTIFICATION_USER_WILL_LOGOUT";
inline constexpr const char* kUserLoggedOutNotification = "ZM_NOTIFICATION_USER_LOGGED_OUT";

inline constexpr const char* kSessionKeychainService = "zmsdk_session_data";
inline constexpr const char* kSessionUserNameAccount = "zmsdk_session_uname";
inline constexpr const char* kSessionAutoLoginTokenAccount = "zmsdk_session_auto_login_token";
inline constexpr const char* kSessionWapSIDAccount = "zmsdk_wap_session";
inline constexpr const char* kSessionRYXSessionAccount = "zmsdk_ryx_session";
inline constexpr const char* kSessionWapECodeAccount = "zmsdk_wap_session_ecode";
// Never written; an item left by an older program is deleted with the others.
inline constexpr const char* kSessionPasswordAccount = "zmsdk_session_passwd";

// The stored credentials. A missing item, or no keychain, reads as none.
std::optional<std::string> zmsdkStoredUserName();
// The password given to zmsdkStorePassword in this run; none in a new process.
std::optional<std::string> zmsdkStoredPassword();
std::optional<std::string> zmsdkStoredAutoLoginToken();
// Each stores a non-empty text and ignores an empty one.
void zmsdkStoreUserName(std::string_view userName);
// Process memory only: never the keychain, the defaults, a file or a log.
void zmsdkStorePassword(std::string_view password);
void zmsdkStoreAutoLoginToken(std::string_view token);

class ZMSession : public rt::Object {
public:
    static constexpr const char* kCheckLoginApi = "com.zumaro.client.sys.checklogin";
    static constexpr const char* kCheckTradesMethod = "zumaro.trades.bought.get";

    // The shared object, made on first use (from any thread) and loaded from the keychain once.
    static rt::Ref<ZMSession> sharedSession();
    // The runtime's factory: the shared object.
    static rt::Ref<ZMSession> create() { return sharedSession(); }

    // RYX clearSession, the password held in memory forgotten, and the session's keychain items deleted
    // one by one (other items of the service stay).
    void clearSession();
    // Posts "ZM_NOTIFICATION_USER_WILL_LOGOUT", clears the session, posts "ZM_NOTIFICATION_USER_LOGGED_OUT".
    void logout();
    bool isLoggedIn() const;
    std::string currentUsername() const;
    // Stores RYX wapSID, session and wapECode in the keychain.
    void saveSession();
    // Restores RYX nick, session, wapSID and ecode when the user name and both sessions are stored.
    void loadSession();

    // A check cycle: "com.zumaro.client.sys.checklogin" and "zumaro.trades.bought.get". Both confirming
    // posts "ZM_NOTIFICATION_USER_LOGGED_IN"; anything else starts the silent re-login. Nothing without a
    // nick and both sessions.
    void reactivateSession();
    // Concludes the cycle once both answers are in.
    void checkSessionIsAvailable();
    void userStatusRequestFinished(rt::Ref<RYXRequest> request);
    void userStatusRequestFailed(rt::Ref<RYXRequest> request);

    // The silent re-login with the stored user name and auto-login token; one at a time. Without both it
    // clears the session and posts "ZM_NOTIFICATION_USER_LOGGED_OUT".
    void reactivateSessionWithoutCheck();
    // Outcome of the silent re-login: a failure clears the session.
    void zmLoginRequestIsSuccess(rt::Ref<RYXRequest> request, bool success);

    int sessionCheckRqeuestCount() const { return m_sessionCheckRqeuestCount; }
    int sessionCheckSuccessCount() const { return m_sessionCheckSuccessCount; }
    bool isReloginUnderWay() const { return m_reloginUnderWay; }

    // Drops the shared object and the password held in memory, as a new process would start.
    static void resetForTesting();

    static void describeClass(rt::ClassDescription<ZMSession>& d);

private:
    void countAnswer(const RYXRequest& request, bool confirmed);
    // The under-way flag also clears on every login notification, from whichever login it came.
    void observeLogins();

    int m_sessionCheckRqeuestCount = 0;
    int m_sessionCheckSuccessCount = 0;
    bool m_reloginUnderWay = false;
    // The requests of the current cycle: answers of an earlier cycle are not counted.
    rt::Weak<RYXRequest> m_gatewayCheck;
    rt::Weak<RYXRequest> m_tradesCheck;
};

}  // namespace zm
