// The login session: credential storage, the check cycle, the silent re-login and logout.

#include "core/tests/SessionTestSupport.h"

namespace {

using namespace coretest;
using zm::RYX;
using zm::ZMSession;

// A success answer for the router check. A total of 0 is still a confirmation, since the check
// asks whether the session works and not whether there are trades.
constexpr const char* kTradesAnswer = R"({"trades_bought_get_response": {"total_results": 0}})";

TEST_F(SessionTest, CredentialsLiveInTheKeychainAndThePasswordInMemoryOnly) {
    EXPECT_EQ(zm::zmsdkStoredUserName(), std::nullopt);
    EXPECT_EQ(zm::zmsdkStoredPassword(), std::nullopt);
    zm::zmsdkStoreUserName("shopper");
    zm::zmsdkStoreAutoLoginToken("token-1");
    zm::zmsdkStorePassword("secret-1");
    // An empty text changes nothing.
    zm::zmsdkStoreUserName("");
    zm::zmsdkStoreAutoLoginToken("");
    zm::zmsdkStorePassword("");
    EXPECT_EQ(zm::zmsdkStoredUserName(), "shopper");
    EXPECT_EQ(zm::zmsdkStoredAutoLoginToken(), "token-1");
    EXPECT_EQ(zm::zmsdkStoredPassword(), "secret-1");
    // Looks in the keychain directly, because the getter above would return the password from
    // memory and could not show where it is kept.
    EXPECT_EQ(sec::Keychain::defaultKeychain()->password(zm::kSessionKeychainService, zm::kSessionPasswordAccount),
              std::nullopt);

    // Drops what lives in memory and leaves the keychain as it is, like a new start of the
    // program. The user name and token therefore survive, and the password doesn't.
    restartProcessObjects();
    EXPECT_EQ(zm::zmsdkStoredUserName(), "shopper");
    EXPECT_EQ(zm::zmsdkStoredAutoLoginToken(), "token-1");
    EXPECT_EQ(zm::zmsdkStoredPassword(), std::nullopt);
}

TEST_F(SessionTest, LoadSessionRestoresOnlyACompleteSession) {
    zmtest::TestHttpServer server;
    useServer(server);
    ZMSession::sharedSession()->loadSession();
    EXPECT_EQ(RYX::userNick(), "");
    // With nothing stored there is no session to check, so this must not send a single request.
    ZMSession::sharedSession()->reactivateSession();
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);

    // User name and both sessions, no ecode item: restored with an empty ecode.
    zm::zmsdkStoreUserName("shopper");
    auto keychain = sec::Keychain::defaultKeychain();
    // Written straight to the keychain to build a stored session that lacks the ecode item, which
    // is the one item a restore can do without.
    ASSERT_TRUE(keychain->set({zm::kSessionKeychainService, zm::kSessionRYXSessionAccount, "session-9"}).ok());
    ASSERT_TRUE(keychain->set({zm::kSessionKeychainService, zm::kSessionWapSIDAccount, "sid-9"}).ok());
    // A leftover value in memory shows that loading overwrites the ecode with an empty text and
    // doesn't just skip the missing item.
    RYX::setWapECode("stale");
    ZMSession::sharedSession()->loadSession();
    EXPECT_EQ(RYX::userNick(), "shopper");
    EXPECT_EQ(RYX::session(), "session-9");
    EXPECT_EQ(RYX::wapSID(), "sid-9");
    EXPECT_EQ(RYX::wapECode(), "");
}

// Observers of the first notification may still read the credentials; by the second one they are
// gone. The order inside logout() matters to whoever needs the session for a last piece of work.
TEST_F(SessionTest, LogoutAnnouncesBeforeAndAfterDeletingOnlyItsOwnItems) {
    storeSession("shopper", "token-1");
    zm::zmsdkStorePassword("secret-1");
    auto keychain = sec::Keychain::defaultKeychain();
    // An item under the same service that logout doesn't own. It must survive, so logout has to
    // delete by account and may not clear the whole service.
    ASSERT_TRUE(keychain->set({zm::kSessionKeychainService, "zmsdk_session_safecode", "verifier"}).ok());

    std::vector<std::string> seen;
    auto owner = std::make_shared<int>(0);
    // Records the state at the moment of posting. A full session gives "stored+password logged-in"
    // after the name, and a cleared one gives just "gone".
    auto snapshot = [&](const fnd::Notification& n) {
        seen.push_back(n.name + (zm::zmsdkStoredUserName() ? " stored" : " gone") +
                       (zm::zmsdkStoredPassword() ? "+password" : "") + (RYX::isLoggedIn() ? " logged-in" : ""));
    };
    for (const char* name : {zm::kUserWillLogoutNotification, zm::kUserLoggedOutNotification})
        fnd::NotificationCenter::defaultCenter().addObserver(owner, name, nullptr, snapshot);

    ZMSession::sharedSession()->logout();
    EXPECT_EQ(seen, (std::vector<std::string>{"ZM_NOTIFICATION_USER_WILL_LOGOUT stored+password logged-in",
                                              "ZM_NOTIFICATION_USER_LOGGED_OUT gone"}));
    for (const char* account : {zm::kSessionUserNameAccount, zm::kSessionAutoLoginTokenAccount, zm::kSessionWapSIDAccount,
                                zm::kSessionRYXSessionAccount, zm::kSessionWapECodeAccount})
        EXPECT_EQ(keychain->password(zm::kSessionKeychainService, account), std::nullopt) << account;
    EXPECT_EQ(keychain->password(zm::kSessionKeychainService, "zmsdk_session_safecode"), "verifier");
}

// A cycle makes two checks, one at the gateway and one at the router, and posts the login only
// when both agree. A later cycle repeats both checks and posts again, even though the user was
// logged in all along.
TEST_F(SessionTest, ACycleThatBothChecksConfirmPostsTheLoginEachTime) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", json(R"({"ret": ["SUCCESS::ok"], "data": {"isLogin": "1"}})"));
    server.route("/router/rest", json(kTradesAnswer));
    useServer(server);
    storeSession("shopper", "token-1");

    auto session = ZMSession::sharedSession();
    session->reactivateSession();
    ASSERT_TRUE(runUntil([&] { return session->sessionCheckRqeuestCount() == 2; }));
    runUntilIdle();
    // Compares the whole list, so an extra login or a stray logout would fail here too.
    EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedInNotification});
    EXPECT_EQ(session->sessionCheckSuccessCount(), 2);
    const auto checks = gatewayCalls(server, ZMSession::kCheckLoginApi);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(topLevel(checks[0])["v"], "1.0");
    EXPECT_EQ(dataOf(checks[0])["usernick"], fnd::Value("shopper"));

    advance(3600);
    session->reactivateSession();
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedInNotification) == 2; }));
    EXPECT_EQ(server.requestCount("/router/rest"), 2u);
    // The app token is asked for in a re-login, so no such call means that neither cycle started
    // one.
    EXPECT_TRUE(gatewayCalls(server, zm::KGWLoginRequest::kAppTokenApi).empty());
}

// One confirmed check doesn't make up for a failed one: both are counted, one as a success, and
// the re-login starts. The same gateway answer then serves the re-login's calls, and because it
// has no "sid" the auto-login fails and ends in a logout.
TEST_F(SessionTest, AFailingCheckRequestStartsTheSilentRelogin) {
    zmtest::TestHttpServer server;
    // The gateway confirms (and answers the re-login's calls without a "sid"); the trades check fails.
    server.route("/rest/api3.do", json(R"({"ret": ["SUCCESS::ok"], "data": {"isLogin": "1", "token": "app-1"}})"));
    server.route("/router/rest", {500, {}, "unavailable"});
    useServer(server);
    storeSession("shopper", "token-1");

    auto session = ZMSession::sharedSession();
    session->reactivateSession();
    // The logout comes at the end of the failed re-login, so waiting for it covers the check cycle
    // and the re-login together.
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedOutNotification) == 1; }));
    runUntilIdle();
    EXPECT_EQ(session->sessionCheckRqeuestCount(), 2);
    EXPECT_EQ(session->sessionCheckSuccessCount(), 1);
    EXPECT_EQ(count(zm::kUserLoggedInNotification), 0u);
    EXPECT_EQ(gatewayCalls(server, zm::KGWLoginRequest::kAutoLoginApi).size(), 1u);
}

TEST_F(SessionTest, ANewCycleCancelsTheOneRunning) {
    zmtest::TestHttpServer server;
    // Turns a JSON answer into one that the server keeps back until it is released, so that two
    // cycles can overlap.
    const auto held = [](const std::string& body) {
        zmtest::ScriptedAnswer answer = json(body);
        answer.hold = true;
        return answer;
    };
    // The first cycle would be refused, and an expired session on the router would start a re-login.
    server.route("/rest/api3.do", held(R"({"ret": ["SUCCESS::ok"], "data": {"isLogin": 0}})"));
    server.route("/router/rest", held(R"({"error_response": {"code": 27, "msg": "Invalid session"}})"));
    useServer(server);
    storeSession("shopper", "token-1");

    auto session = ZMSession::sharedSession();
    session->reactivateSession();
    // Both checks of the first cycle must have reached the server before the routes change, or
    // they would get the answers meant for the second cycle.
    ASSERT_TRUE(server.waitForRequests(2));
    server.route("/rest/api3.do", held(R"({"ret": ["SUCCESS::ok"], "data": {"isLogin": "1"}})"));
    server.route("/router/rest", held(kTradesAnswer));
    session->reactivateSession();
    ASSERT_TRUE(server.waitForRequests(4));

    // The first cycle's answers come back first; nobody is listening for them any more.
    server.release("/rest/api3.do");
    server.release("/router/rest");
    server.releaseAll();
    // The counts belong to the current cycle: four requests were sent in all, but 2 is expected,
    // as the cancelled pair must not add to them.
    ASSERT_TRUE(runUntil([&] { return session->sessionCheckRqeuestCount() == 2; }));
    runUntilIdle();
    EXPECT_EQ(session->sessionCheckSuccessCount(), 2);
    EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedInNotification});
    // A refused answer from the first cycle would have started a re-login, which would show in
    // this flag or in the two gateway calls below.
    EXPECT_FALSE(session->isReloginUnderWay());
    EXPECT_TRUE(gatewayCalls(server, zm::KGWLoginRequest::kAppTokenApi).empty());
    EXPECT_TRUE(gatewayCalls(server, zm::KGWLoginRequest::kAutoLoginApi).empty());
}

// The refusal comes in a successful answer: "ret" says SUCCESS and only isLogin tells that the
// user is logged out. The router check passes, and the re-login must start all the same. Here
// isLogin is the number 0, while the confirming answers use the text "1".
TEST_F(SessionTest, AGatewayCheckWithIsLoginZeroStartsASilentRelogin) {
    zmtest::TestHttpServer server;
    // One answer for every gateway call: the check says "not logged in", the auto-login finds no "sid".
    server.route("/rest/api3.do", json(R"({"ret": ["SUCCESS::ok"], "data": {"isLogin": 0, "token": "app-1"}})"));
    server.route("/router/rest", json(kTradesAnswer));
    useServer(server);
    storeSession("shopper", "token-1");

    auto session = ZMSession::sharedSession();
    session->reactivateSession();
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedOutNotification) == 1; }));
    runUntilIdle();
    EXPECT_EQ(gatewayCalls(server, zm::KGWLoginRequest::kAutoLoginApi).size(), 1u);
    EXPECT_EQ(count(zm::kUserLoggedInNotification), 0u);
    // The failed re-login cleared the session and its items, and the next one may start again.
    EXPECT_FALSE(RYX::isLoggedIn());
    EXPECT_EQ(zm::zmsdkStoredUserName(), std::nullopt);
    EXPECT_FALSE(session->isReloginUnderWay());
}

TEST_F(SessionTest, SeveralExpiredSessionsAtOnceSendOneAutoLogin) {
    zmtest::TestHttpServer server;
    server.route("/router/rest", json(R"({"error_response": {"code": 27, "msg": "Invalid session"}})"));
    // The app token and the auto-login both succeed, once the test lets them answer: the re-login must still be
    // under way when the last of the three failures arrives.
    zmtest::ScriptedAnswer loggedIn = json(R"({"ret": ["SUCCESS::ok"], "data": {"token": "auto-2",
        "ryxSession": "session-2", "sid": "sid-2", "nick": "shopper", "ecode": "ecode-2", "userId": "7",
        "push_key": "pk345678"}})");
    // Kept back so that the re-login can't finish before the three failures are in; otherwise a
    // late failure could rightly start a second one.
    loggedIn.hold = true;
    server.route("/rest/api3.do", loggedIn);
    useServer(server);
    storeSession("shopper", "token-1");
    RYX::setSession("session-27");  // a login no earlier test expired

    int failures = 0;
    std::vector<rt::Ref<zm::RYXRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        auto request = zm::RYXRequest::requestWithMethod("zumaro.user.buyer.get");
        // The block adds to a local counter by reference, so the test has to wait for all three
        // failures before it leaves this scope.
        request->setFailBlock([&](zm::RYXRequest&) { ++failures; });
        request->sendRequest();
        requests.push_back(request);
    }
    ASSERT_TRUE(runUntil([&] { return failures == 3; }));
    EXPECT_TRUE(ZMSession::sharedSession()->isReloginUnderWay());
    // The session's own flag keeps a direct second call to the one attempt under way.
    ZMSession::sharedSession()->reactivateSessionWithoutCheck();
    // Releasing once isn't enough. The auto-login is sent only after the app token has come, and
    // it is held as well, so the condition releases again on each pass.
    ASSERT_TRUE(runUntil([&] {
        server.releaseAll();
        return count(zm::kUserLoggedInNotification) == 1;
    }));
    runUntilIdle();
    EXPECT_EQ(gatewayCalls(server, zm::KGWLoginRequest::kAppTokenApi).size(), 1u);
    const auto autoLogins = gatewayCalls(server, zm::KGWLoginRequest::kAutoLoginApi);
    ASSERT_EQ(autoLogins.size(), 1u);
    // The call carries the stored token, "token-1". The answer brings "auto-2", which must replace
    // it in the store for the next silent login.
    EXPECT_EQ(dataOf(autoLogins[0])["token"], fnd::Value("token-1"));
    EXPECT_EQ(RYX::wapSID(), "sid-2");
    EXPECT_EQ(zm::zmsdkStoredAutoLoginToken(), "auto-2");
    EXPECT_FALSE(ZMSession::sharedSession()->isReloginUnderWay());
    // The login is followed by a push key request that the same route holds back, so the releasing
    // goes on until the key is there.
    ASSERT_TRUE(runUntil([&] {
        server.releaseAll();
        return zm::KgwPushkeyRequest::getPushkey().has_value();
    }));
}

// Without a token there is nothing to send, so the re-login fails inside the call itself, and the
// checks need no run loop. The flag must be cleared on this path too, or the second call would be
// ignored and the logout count would stay at 1.
TEST_F(SessionTest, ASilentReloginWithoutStoredCredentialsLogsOutAndCanRunAgain) {
    zmtest::TestHttpServer server;
    useServer(server);
    RYX::setSession("session-1");
    RYX::setWapSID("sid-1");
    RYX::setUserNick("shopper");
    zm::zmsdkStoreUserName("shopper");  // no token

    auto session = ZMSession::sharedSession();
    session->reactivateSessionWithoutCheck();
    EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedOutNotification});
    EXPECT_FALSE(RYX::isLoggedIn());
    EXPECT_FALSE(session->isReloginUnderWay());
    session->reactivateSessionWithoutCheck();
    EXPECT_EQ(count(zm::kUserLoggedOutNotification), 2u);
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SessionTest, ALoginFromElsewhereEndsTheReloginUnderWay) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", {200, {}, "{}", "application/json", 0, false, true});  // held
    useServer(server);
    storeSession("shopper", "token-1");
    auto session = ZMSession::sharedSession();
    session->reactivateSessionWithoutCheck();
    EXPECT_TRUE(session->isReloginUnderWay());
    // Posted by hand to act as a login made by other code. The session listens for it and clears
    // its flag before the post returns.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    EXPECT_FALSE(session->isReloginUnderWay());
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseAll();
    // Clearing the flag doesn't withdraw the call already sent. Its answer, an empty object, is
    // still handled and ends in a logout notification.
    EXPECT_TRUE(runUntil([&] { return count(zm::kUserLoggedOutNotification) == 1; }));
}

// The class and the method are looked up by text, so renaming either would still compile and fail
// only at run time. Creating an instance by name must give the shared session, since a second
// object would have its own counts and its own re-login flag.
TEST_F(SessionTest, TheRequestBaseFindsTheSessionByName) {
    const rt::Class* cls = rt::classNamed("ZMSession");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->createInstance(), ZMSession::sharedSession());
    EXPECT_TRUE(ZMSession::sharedSession()->respondsToSelector("reactivateSessionWithoutCheck"));
}

}  // namespace
