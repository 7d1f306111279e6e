/*
 * Drives one account object against a fake messenger and checks what it sends, announces and
 * shows. A test starts a login, plays the client's part by posting its notifications, and then
 * reads three records: the login requests in messenger->logins, other client calls in
 * messenger->calls, and the account's announcements in a NotificationLog. Time moves when a test
 * calls advance(), which is how the login limit is reached. The stored token belongs to the
 * environment and the login state to the account, so tests that start several logins clear both
 * between rounds.
 */
#include "messaging/chat/tests/ChatTestSupport.h"

#include "platform/foundation/MainLoop.h"
#include "platform/net/Reachability.h"

#include <thread>

namespace zm::msg::chattest {
namespace {

using ui::testing::currentAlert;
using ui::testing::tapAlertButton;

class QuilloAccountTest : public ChatTest {
protected:
    // These are the account's own announcements, not the client's notifications that cause them. A
    // log over the whole list also proves absence, because an unexpected failure or give-up
    // appears as an extra name in the exact comparisons.
    const std::vector<std::string> kAccountNotifications = {
        kQuilloDidStartLoginNotification,        kQuilloDidLoginSuccessfullyNotification,
        kQuilloNeedRefreshUnreadMessagesNotification, kQuilloDidLoginFailedNotification,
        kQuilloDidReceiveLoginNeedAuthCodeNotification, kQuilloDidGiveupLoginNotification};

    // Takes the error dictionary itself. A failure notification has it as its whole payload, while
    // a check-code request nests the client's error under kQueryKeyErrorInfo, so callers must
    // unwrap that one first.
    static int errorCode(const fnd::Value& error) { return static_cast<int>(error["code"].intValue()); }
    // Joins title and message into one string and yields "no alert" when none is up, so a missing
    // alert fails a comparison with readable text and is not dereferenced.
    static std::string alertText() {
        auto alert = currentAlert();
        return alert ? alert->title() + " / " + alert->message() : "no alert";
    }
};

// Starts a login in six ways and checks the single request each produces. Type 0 carries the
// password, type 1 the stored token, and type 128 the password together with the check code and
// its picture URL. If either the code or the URL is empty, the account falls back to a plain
// password login and sends neither field.
TEST_F(QuilloAccountTest, EachLoginKindSendsItsCredential) {
    struct Case {
        const char* name;
        // Decides whether a token is stored before the start. For autoLogin() this is the
        // difference between type 1 with "buyer-token-1" and type 0 with the password.
        bool lastSessionLoggedIn;
        std::function<void(ZMQuilloUser&)> start;
        std::int32_t pwType;
        std::string token;
        // An unset optional here means the request must leave the field out; an empty string in
        // the request would not compare equal.
        std::optional<std::string> checkCode;
        std::optional<std::string> authCodeUrl;
    };
    // Two of the lambdas in the table capture this string by reference, so it has to be declared
    // before the table and live as long as it.
    const std::string url = "http://127.0.0.1:18080/authcode/guarded.png";
    const std::vector<Case> cases = {
        {"password", false, [](ZMQuilloUser& u) { u.login(); }, 0, "buyer-pass-1", {}, {}},
        {"auto login after a logged-in session", true, [](ZMQuilloUser& u) { u.autoLogin(); }, 1, "buyer-token-1", {}, {}},
        {"auto login without a last session", false, [](ZMQuilloUser& u) { u.autoLogin(); }, 0, "buyer-pass-1", {}, {}},
        {"check code", false, [&](ZMQuilloUser& u) { u.loginWithCheckCodeCheckCodeURL("4821", url); }, 128,
         "buyer-pass-1", "4821", url},
        {"empty check code", false, [&](ZMQuilloUser& u) { u.loginWithCheckCodeCheckCodeURL("", url); }, 0,
         "buyer-pass-1", {}, {}},
        {"empty check-code URL", false, [](ZMQuilloUser& u) { u.loginWithCheckCodeCheckCodeURL("4821", ""); }, 0,
         "buyer-pass-1", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the token an earlier case may have stored. Without this, the third case would find
        // the second one's token and send type 1 where type 0 is expected.
        environment->manualLogout();
        if (c.lastSessionLoggedIn)
            storeClientLogin();
        messenger->logins.clear();
        // No outcome is ever posted in this loop, so the previous case is still logging in. The
        // reset ends that login; otherwise the next start would be ignored and no request would be
        // recorded.
        user->reset();
        c.start(*user);
        ASSERT_EQ(messenger->logins.size(), 1u);
        const LoginCall& sent = messenger->logins[0];
        EXPECT_EQ(sent.pwType, c.pwType);
        EXPECT_EQ(sent.token, c.token);
        EXPECT_EQ(sent.checkCode, c.checkCode);
        EXPECT_EQ(sent.authCodeUrl, c.authCodeUrl);
        EXPECT_EQ(sent.userId, "sandbox_buyer");
        EXPECT_EQ(sent.site, "cnzumaro");
        EXPECT_EQ(sent.allotSrv, "") << "the client's default allocation address";
    }
}

// A later start of the program has no password (it is kept in memory only): every login kind then uses the
// token the last logged-in session stored, and with none nothing is sent and the login fails at once.
TEST_F(QuilloAccountTest, WithoutAPasswordTheStoredTokenLogsInAndNothingIsSentEmpty) {
    // The check-code entry passes both a code and a URL, which with a password would give type
    // 128. Without one it must take the token path like the other two.
    const std::vector<std::pair<const char*, std::function<void(ZMQuilloUser&)>>> kinds = {
        {"password", [](ZMQuilloUser& u) { u.login(); }},
        {"auto login", [](ZMQuilloUser& u) { u.autoLogin(); }},
        {"check code", [](ZMQuilloUser& u) { u.loginWithCheckCodeCheckCodeURL("4821", "http://127.0.0.1:18080/a.png"); }},
    };
    // An empty password counts as having none. It is set once, since the resets in the loop do not
    // bring a password back.
    user->setPassword("");
    for (const auto& [name, start] : kinds) {
        SCOPED_TRACE(name);
        environment->manualLogout();
        // The token differs from the "buyer-token-1" that storeClientLogin() stores by default, so
        // the check shows that the value stored in this round is the one sent.
        storeClientLogin("buyer-token-2");
        messenger->logins.clear();
        user->reset();
        start(*user);
        ASSERT_EQ(messenger->logins.size(), 1u);
        EXPECT_EQ(messenger->logins[0].pwType, kQuilloPasswordTypeToken);
        EXPECT_EQ(messenger->logins[0].token, "buyer-token-2");

        // Second half of the round: the same start with neither password nor token. The login from
        // the first half is still pending, so the reset is needed for the start to be acted on at
        // all.
        environment->manualLogout();
        messenger->logins.clear();
        user->reset();
        NotificationLog failures({kQuilloDidLoginFailedNotification});
        start(*user);
        EXPECT_TRUE(messenger->logins.empty()) << "no login with an empty password";
        // The failure is already there when start() returns, as neither the clock nor the main
        // loop is run in between. Callers therefore have to expect the failure notification during
        // their own call.
        ASSERT_EQ(failures.entries.size(), 1u);
        EXPECT_EQ(errorCode(failures.entries[0].second), kQuilloErrorNoCredential);
        EXPECT_FALSE(user->isLogining());
    }
}

// A start is ignored in two states, while a login runs and after it has succeeded. Ignoring means
// no second request and no second start announcement, so listeners that count starts against
// outcomes stay in step.
TEST_F(QuilloAccountTest, LoginWhileLoggingInOrLoggedInDoesNothing) {
    NotificationLog log(kAccountNotifications);
    user->login();
    EXPECT_TRUE(user->isLogining());
    EXPECT_EQ(log.names(), std::vector<std::string>{kQuilloDidStartLoginNotification});
    user->login();
    user->autoLogin();
    EXPECT_EQ(messenger->logins.size(), 1u);
    EXPECT_EQ(log.entries.size(), 1u);

    // Stands in for the server's answer and moves the account from logging in to logged in, where
    // the same guard is then tested with a password and a check-code login.
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    user->login();
    user->loginWithCheckCodeCheckCodeURL("1", "http://x/");
    EXPECT_EQ(messenger->logins.size(), 1u);
    EXPECT_TRUE(user->isLogined());
}

// Compares the full sequence: start, success, then the request to refresh unread messages. A
// listener that reacts to the refresh can therefore count on the success having been announced
// already.
TEST_F(QuilloAccountTest, SuccessIsAnnouncedBeforeTheUnreadRefreshAndClearsTheHibernation) {
    // Set beforehand so that the later check sees the date being cleared by the login and not
    // merely never set.
    user->setHibernatedDatetime(fnd::Date::now());
    NotificationLog log(kAccountNotifications);
    user->login();
    // The timer exists while a login is pending and must be gone after the outcome, which is
    // checked again after the success.
    ASSERT_TRUE(user->timeoutTimer());
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_EQ(log.names(), (std::vector<std::string>{kQuilloDidStartLoginNotification,
                                                     kQuilloDidLoginSuccessfullyNotification,
                                                     kQuilloNeedRefreshUnreadMessagesNotification}));
    EXPECT_TRUE(user->isLogined());
    EXPECT_FALSE(user->isLogining());
    EXPECT_TRUE(user->isLoginedOnce());
    EXPECT_FALSE(user->hibernatedDatetime());
    EXPECT_FALSE(user->timeoutTimer());
    // Twice the 30 s limit, so a timer that had survived the success would have fired and raised
    // its alert by now.
    advance(60);
    EXPECT_FALSE(currentAlert()) << "no time-out after the success";

    user->logout();
    EXPECT_FALSE(user->isLogined());
    EXPECT_TRUE(user->isLoginedOnce()) << "never cleared";
}

// Both client notifications arrive while a login is pending, the state in which a handler treating
// them as a success would show. The account must stay logging in, announce nothing and make no
// client call.
TEST_F(QuilloAccountTest, TheRightCodeAndReloginNamesChangeNothing) {
    user->login();
    // Created after login(), so the start announcement is not in it and an empty log is the right
    // expectation.
    NotificationLog log(kAccountNotifications);
    FakeMessenger::post(MessengerAccess::kMessengerLoginRightCheckCode);
    FakeMessenger::post(MessengerAccess::kMessengerReLoginSuccess);
    EXPECT_TRUE(user->isLogining());
    EXPECT_FALSE(user->isLogined());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(messenger->calls.empty());
}

// Walks up to the limit and across it: at 29.5 s the login still runs without an alert, at 30 s it
// ends. Ending means an alert, an abort sent to the client, and a failure with the account's own
// domain and time-out code.
TEST_F(QuilloAccountTest, ALoginWithoutOutcomeTimesOutAfterThirtySeconds) {
    NotificationLog log(kAccountNotifications);
    user->login();
    advance(ZMQuilloUser::kLoginTimeout - 0.5);
    EXPECT_TRUE(user->isLogining());
    EXPECT_FALSE(currentAlert());
    advance(0.5);
    EXPECT_EQ(alertText(), "登录超时 / 请检查网络后再试试!");
    EXPECT_EQ(currentAlert()->buttonTitleAtIndex(currentAlert()->cancelButtonIndex()), "确定");
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"abortLogin"});
    EXPECT_FALSE(user->isLogining());
    // The failure is announced as soon as the limit is reached, while the alert is still up.
    // Giving up is announced later, when the user taps the button, so the two must not be taken
    // for one event.
    ASSERT_EQ(log.names().back(), kQuilloDidLoginFailedNotification);
    EXPECT_EQ(log.entries.back().second["domain"].stringValue(), kQuilloErrorDomain);
    EXPECT_EQ(errorCode(log.entries.back().second), kQuilloErrorLoginTimeout);

    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(log.names().back(), kQuilloDidGiveupLoginNotification);
    EXPECT_EQ(messenger->logins.size(), 1u) << "a later login may run at once";
    user->login();
    EXPECT_EQ(messenger->logins.size(), 2u);
}

// With a setting of 8 the login still runs at 7.5 s and ends at 8 s. The file has to be written
// before login(), whose timer takes the limit.
TEST_F(QuilloAccountTest, TheLoginsLimitComesFromTheSettings) {
    writeBundleFile("settings.json", R"({"messaging": {"loginTimeoutSeconds": 8}})");
    user->login();
    advance(7.5);
    EXPECT_TRUE(user->isLogining());
    EXPECT_FALSE(currentAlert());
    advance(0.5);
    EXPECT_EQ(alertText(), "登录超时 / 请检查网络后再试试!");
    EXPECT_FALSE(user->isLogining());
    ASSERT_TRUE(tapAlertButton("确定"));
    // Anything but a positive number of seconds leaves the login its 30 s.
    for (const char* value : {"0", "-3", "\"8\"", "true", "null", "[]"}) {
        // Produces for example {"messaging": {"loginTimeoutSeconds": -3}}. The quoted "8" and true
        // are refused for their type, even though a lenient reader could turn them into numbers.
        // Each file is read anew, as the limit of 8 s from above no longer applies.
        writeBundleFile("settings.json", std::string(R"({"messaging": {"loginTimeoutSeconds": )") + value + "}}");
        EXPECT_EQ(ZMQuilloUser::loginTimeout(), ZMQuilloUser::kLoginTimeout) << value;
    }
    // Here the messaging section itself is missing, which must give the default as well.
    writeBundleFile("settings.json", "{}");
    EXPECT_EQ(ZMQuilloUser::loginTimeout(), ZMQuilloUser::kLoginTimeout);
}

// Goes through three logins: with the password, with code 4821 and with code 4822. A request for a
// code ends the running login instead of pausing it, so the account aborts at the client and
// reports a failure. The code the user enters then starts a new login of type 128.
TEST_F(QuilloAccountTest, ACheckCodeRequestFailsAndTheEnteredCodeLogsInAgain) {
    const std::string url = "http://127.0.0.1:18080/authcode/guarded.png";
    NotificationLog log(kAccountNotifications);
    user->login();
    FakeMessenger::post(MessengerAccess::kMessengerLoginNeedCheckCode, FakeMessenger::checkCodeInfo(url, 32));
    ASSERT_EQ(log.names(), (std::vector<std::string>{kQuilloDidStartLoginNotification,
                                                     kQuilloDidReceiveLoginNeedAuthCodeNotification,
                                                     kQuilloDidLoginFailedNotification}));
    // The two payloads differ. The request for a code passes on the client's picture URL and its
    // error 32, while the failure after it carries the account's own code.
    EXPECT_EQ(log.entries[1].second[MessengerAccess::kQueryKeyAuthCodeUrl].stringValue(), url);
    EXPECT_EQ(errorCode(log.entries[1].second[MessengerAccess::kQueryKeyErrorInfo]), 32);
    EXPECT_EQ(errorCode(log.entries[2].second), kQuilloErrorNeedCheckCode);
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"abortLogin"});
    EXPECT_FALSE(currentAlert()) << "the shell shows the check-code screen";

    // Emptied before each step so that the exact comparisons cover the announcements of that step
    // alone.
    log.entries.clear();
    // Posted in place of the check-code screen. It must carry both the code and the URL of the
    // picture it was read from, since a login with either one empty goes out as a plain password
    // login.
    FakeMessenger::post(kQuilloDidFinishLoginCheckAuthCodeNotification,
                        fnd::Value::dictionary({{kQueryKeyAuthCode, "4821"}, {MessengerAccess::kQueryKeyAuthCodeUrl, url}}));
    ASSERT_EQ(messenger->logins.size(), 2u);
    EXPECT_EQ(messenger->logins[1].pwType, 128);
    EXPECT_EQ(messenger->logins[1].checkCode, std::optional<std::string>("4821"));
    EXPECT_EQ(log.names(), std::vector<std::string>{kQuilloDidStartLoginNotification});

    // A wrong code: the alert, an abort, the check-code screen asked for again with the server's new picture,
    // and failure 1004; the code entered next logs in again.
    const std::string again = "http://127.0.0.1:18080/authcode/guarded-2.png";
    log.entries.clear();
    FakeMessenger::post(MessengerAccess::kMessengerLoginWrongCheckCode, FakeMessenger::checkCodeInfo(again, 39));
    EXPECT_EQ(alertText(), "验证失败 / 请重新登录!");
    ASSERT_EQ(log.names(), (std::vector<std::string>{kQuilloDidReceiveLoginNeedAuthCodeNotification,
                                                     kQuilloDidLoginFailedNotification}));
    // The second picture has a different URL from the first, so an account that kept and repeated
    // the old one would be caught here and again in the third request.
    EXPECT_EQ(log.entries[0].second[MessengerAccess::kQueryKeyAuthCodeUrl].stringValue(), again);
    EXPECT_EQ(errorCode(log.entries[1].second), kQuilloErrorWrongCheckCode);
    EXPECT_FALSE(user->isLogining());
    ASSERT_TRUE(tapAlertButton("确定"));
    FakeMessenger::post(kQuilloDidFinishLoginCheckAuthCodeNotification,
                        fnd::Value::dictionary({{kQueryKeyAuthCode, "4822"}, {MessengerAccess::kQueryKeyAuthCodeUrl, again}}));
    ASSERT_EQ(messenger->logins.size(), 3u);
    EXPECT_EQ(messenger->logins[2].pwType, 128);
    EXPECT_EQ(messenger->logins[2].checkCode, std::optional<std::string>("4822"));
    EXPECT_EQ(messenger->logins[2].authCodeUrl, std::optional<std::string>(again));
}

// The client is asked to abort twice: once when the code is requested, which already ends the
// login, and once more when the user leaves the code screen. The second step reports its own
// failure code and starts no new login.
TEST_F(QuilloAccountTest, GivingUpTheCheckCodeFailsWith1003) {
    NotificationLog log(kAccountNotifications);
    user->login();
    FakeMessenger::post(MessengerAccess::kMessengerLoginNeedCheckCode, FakeMessenger::checkCodeInfo("http://x/code.png", 32));
    FakeMessenger::post(kQuilloDidGiveupLoginCheckAuthCodeNotification);
    EXPECT_EQ(messenger->calls, (std::vector<std::string>{"abortLogin", "abortLogin"}));
    EXPECT_EQ(errorCode(log.entries.back().second), kQuilloErrorCheckCodeCancelled);
    EXPECT_EQ(messenger->logins.size(), 1u);
}

// Code 1 has a text of its own, while 77 has none and falls back to the general one. The failure
// announcement passes on the client's error unchanged, unlike the time-out and check-code
// failures, which use the account's codes.
TEST_F(QuilloAccountTest, AClientFailureShowsItsTextOrUnknownError) {
    useRepositoryBundle();
    struct Case {
        int code;
        std::string message;
    };
    for (const Case& c : {Case{1, "帐号或密码错误"}, Case{77, "未知错误"}}) {
        SCOPED_TRACE(c.code);
        NotificationLog log(kAccountNotifications);
        user->login();
        FakeMessenger::post(MessengerAccess::kMessengerLoginFailed, FakeMessenger::error(c.code));
        EXPECT_EQ(alertText(), "登录失败 / " + c.message);
        ASSERT_EQ(log.names().back(), kQuilloDidLoginFailedNotification);
        EXPECT_EQ(log.entries.back().second, FakeMessenger::error(c.code)) << "the client's error is passed on";
        EXPECT_FALSE(user->isLogining());
        // Closing the alert also clears the way for the next round, which reads the current alert
        // again and would otherwise find this one.
        ASSERT_TRUE(tapAlertButton("确定"));
        EXPECT_EQ(log.names().back(), kQuilloDidGiveupLoginNotification);
    }
}

// The limit is inclusive: an absence of 300 s still allows the automatic login, 301 s does not.
// With no date there is no absence to measure, and a date 60 s ahead gives -60 s, which is under
// the limit, so both allow it.
TEST_F(QuilloAccountTest, AutomaticLoginFollowsAnAbsenceOfAtMostFiveMinutes) {
    EXPECT_TRUE(user->isNeedAutoLogin()) << "never hibernated";
    user->setHibernatedDatetime(fnd::Date::dateWithTimeIntervalSinceNow(-300));
    EXPECT_TRUE(user->isNeedAutoLogin());
    user->setHibernatedDatetime(fnd::Date::dateWithTimeIntervalSinceNow(-301));
    EXPECT_FALSE(user->isNeedAutoLogin());
    user->setHibernatedDatetime(fnd::Date::dateWithTimeIntervalSinceNow(60));
    EXPECT_TRUE(user->isNeedAutoLogin()) << "a date ahead counts too";
}

// Sends the same disconnection in three states: idle, logging in and logged in. The first two are
// dropped, while the third raises an alert and leaves the account logged in until it is answered.
// Cancelling then logs out at the client and gives up.
TEST_F(QuilloAccountTest, AForcedDisconnectionAsksOnlyWhileLoggedIn) {
    FakeMessenger::post(MessengerAccess::kMessengerForceDisconnected);
    user->login();
    FakeMessenger::post(MessengerAccess::kMessengerForceDisconnected);
    EXPECT_FALSE(currentAlert()) << "idle or logging in: no alert";

    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    // The account asks the client to log out only when the environment is logged in, so the
    // "logout" call expected after cancelling depends on this line.
    storeClientLogin();
    FakeMessenger::post(MessengerAccess::kMessengerForceDisconnected);
    auto alert = currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alertText(), std::string("下线通知 / ") + kForceOfflineMessage);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "确定");
    EXPECT_TRUE(user->isLogined()) << "until the user answers";

    // Created after the alert is up, so that it holds the effects of the answer alone.
    NotificationLog log(kAccountNotifications);
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"logout"});
    EXPECT_FALSE(user->isLogined());
    EXPECT_EQ(log.names(), std::vector<std::string>{kQuilloDidGiveupLoginNotification});
    EXPECT_EQ(messenger->logins.size(), 1u);
}

// Confirming starts a new login that prefers the stored token and otherwise uses the password:
// type 1 with "buyer-token-1" in the first round, type 0 with "buyer-pass-1" in the second.
TEST_F(QuilloAccountTest, ConfirmingTheForcedOfflineAlertLogsInAgainWithTheStoredToken) {
    for (bool tokenStored : {true, false}) {
        SCOPED_TRACE(tokenStored ? "token stored" : "no token");
        environment->manualLogout();
        messenger->logins.clear();
        logInToMessaging();
        // Removes the token after the login. The account keeps its own logged-in state, so the
        // alert still appears and only the credential of the new login changes.
        if (!tokenStored)
            environment->manualLogout();
        FakeMessenger::post(MessengerAccess::kMessengerForceDisconnected);
        ASSERT_TRUE(tapAlertButton("确定"));
        ASSERT_EQ(messenger->logins.size(), 2u);
        EXPECT_EQ(messenger->logins[1].pwType, tokenStored ? 1 : 0);
        EXPECT_EQ(messenger->logins[1].token, tokenStored ? "buyer-token-1" : "buyer-pass-1");
        EXPECT_TRUE(user->isLogining());
        // Ends the login that confirming started and closes the resulting alert, so the next round
        // begins with no login pending and no alert in the way.
        FakeMessenger::post(MessengerAccess::kMessengerLoginFailed, FakeMessenger::error(1));
        ASSERT_TRUE(tapAlertButton("确定"));
    }
}

// The first two changes, while idle and while logging in, are ignored. Once logged in, the account
// logs out and starts a token login, both within the posting call itself when that is made on the
// main thread.
TEST_F(QuilloAccountTest, AReachabilityChangeLogsInAgainOnlyWhileLoggedIn) {
    fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    user->login();
    fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    EXPECT_EQ(messenger->logins.size(), 1u);
    EXPECT_TRUE(messenger->calls.empty());

    // The stored login is needed twice: without it the client would not be asked to log out, and
    // the new login would use the password instead of type 1.
    storeClientLogin();
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"logout"});
    ASSERT_EQ(messenger->logins.size(), 2u);
    EXPECT_EQ(messenger->logins[1].pwType, 1);
    EXPECT_EQ(messenger->logins[1].token, "buyer-token-1");
    EXPECT_TRUE(user->isLogining());
}

TEST_F(QuilloAccountTest, ChangesFromOtherThreadsAreHandledOnTheMainLoop) {
    logInToMessaging();
    // join() returns after the post has completed, so the empty call list that follows proves the
    // work was deferred and is not a matter of timing. The loop run then performs the logout and
    // the login.
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    }).join();
    EXPECT_TRUE(messenger->calls.empty()) << "not before the main loop runs";
    runUntilIdle();
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"logout"});
    EXPECT_EQ(messenger->logins.size(), 2u);
}

// Before the client's login is stored, a logout makes no client call but still resets the account,
// including its timer. With a stored login, autoLogout() reaches the client as "logout" and
// logout() as "manualLogout".
TEST_F(QuilloAccountTest, LogoutsAskTheClientOnlyWhenTheEnvironmentIsLoggedIn) {
    user->login();
    user->logout();
    EXPECT_TRUE(messenger->calls.empty());
    EXPECT_FALSE(user->isLogining()) << "reset all the same";
    advance(ZMQuilloUser::kLoginTimeout);
    EXPECT_FALSE(currentAlert()) << "the time-out went with the reset";

    // Logs in again before each of the two logouts, because the first one ends the login that the
    // second one needs.
    logInToMessaging();
    user->autoLogout();
    logInToMessaging();
    user->logout();
    EXPECT_EQ(messenger->calls, (std::vector<std::string>{"logout", "manualLogout"}));
}

// The counts 2, 0 and 3 add up to 5. Three conversations are saved but only two refresh
// announcements follow, because one with nothing unread does not change the set being watched.
TEST_F(QuilloAccountTest, UnreadMessagesAreSummedOverTheConversations) {
    storeClientLogin();
    EXPECT_EQ(user->unreadMessageCount(), 0u);
    auto controller = user->unreadMessageResultsController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->cacheName(), "QXUnreadMessageCache");

    NotificationLog log({kQuilloNeedRefreshUnreadMessagesNotification});
    messenger->addConversation("cnzumarosandbox_seller", 2);
    // Moves the clock between the conversations, so the newest-first order checked below does not
    // hang on equal times.
    advance(1);
    messenger->addConversation("cnzumarosandbox_empty", 0);
    advance(1);
    messenger->addConversation("cnzumarosandbox_guarded", 3);
    EXPECT_EQ(user->unreadMessageCount(), 5u);
    EXPECT_EQ(log.entries.size(), 2u) << "the two saves that changed the unread conversations";
    EXPECT_EQ(controller->fetchedObjects().front()->valueForKey("sessionId").stringValue(), "cnzumarosandbox_guarded")
        << "newest first";

    user->reset();
    // The local reference keeps the old controller alive, so a new one cannot be created at the
    // same address and pass for it.
    EXPECT_NE(user->unreadMessageResultsController(), controller) << "a reset drops the controller";
}

// Covers two ways to have no store: first no messaging user, then a user but no client to ask.
// Both must give a count of 0 and not a failure.
TEST_F(QuilloAccountTest, NoStoreCountsNothing) {
    EXPECT_FALSE(user->unreadMessageResultsController()) << "no messaging user, no store";
    EXPECT_EQ(user->unreadMessageCount(), 0u);
    MessengerAccess::install(nullptr);
    storeClientLogin();
    EXPECT_EQ(user->unreadMessageCount(), 0u);
}

// The first text finds no conversation and inserts one, and the next two sends reuse it, hence a
// single "insert". The audio blocks have different lengths, 6 and 44 bytes, so a swap of the two
// arguments would show in the recorded call.
TEST_F(QuilloAccountTest, HostSendingFindsOrMakesTheConversation) {
    storeClientLogin();
    user->sendTextMessageWithContactIdMessage("cnzumarosandbox_seller", "你好");
    user->sendTextMessageWithContactIdMessage("cnzumarosandbox_seller", "在吗");
    user->sendAudioMessageWithContactIdAudioDataDurationMimeTypeAudioWavData("cnzumarosandbox_seller",
                                                                             fnd::Bytes(6, 1), 3, "amr",
                                                                             fnd::Bytes(44, 0));
    EXPECT_EQ(messenger->calls, (std::vector<std::string>{"insert cnzumarosandbox_seller flag 0 save 1",
                                                          "text cnzumarosandbox_seller: 你好",
                                                          "text cnzumarosandbox_seller: 在吗",
                                                          "audio cnzumarosandbox_seller 6/44 bytes 3 s amr"}));
    EXPECT_FALSE(user->recentContactList());
}

// The prefixed user id is known without a login, while the nickname appears once a login is
// stored. Avatar and signature are read from the environment's user info, so values written and
// saved there must come back through the account.
TEST_F(QuilloAccountTest, IdentityAndProfileComeFromTheEnvironment) {
    EXPECT_EQ(user->quilloUserId(), "cnzumarosandbox_buyer");
    EXPECT_FALSE(user->nickName());
    storeClientLogin();
    EXPECT_EQ(user->nickName(), std::optional<std::string>("Sandbox Buyer"));
    environment->updateUserInfo();
    auto info = environment->getUserInfo();
    ASSERT_TRUE(info);
    info->setValue("avatarQX", fnd::Value("http://127.0.0.1:18080/im/avatars/buyer.png"));
    info->setValue("self_desc", fnd::Value("买家"));
    EXPECT_FALSE(environment->saveCoreData());
    EXPECT_EQ(user->avatarImageURL(), std::optional<std::string>("http://127.0.0.1:18080/im/avatars/buyer.png"));
    EXPECT_EQ(user->signature(), std::optional<std::string>("买家"));
}

// The first check ties the fixture's account to the process-wide one, the second shows that asking
// again does not create another.
TEST_F(QuilloAccountTest, TheProcessKeepsOneAccount) {
    EXPECT_EQ(ZMQuilloUser::currentUser(), user);
    EXPECT_EQ(ZMQuilloUser::currentUser(), ZMQuilloUser::currentUser());
}

}  // namespace
}  // namespace zm::msg::chattest
