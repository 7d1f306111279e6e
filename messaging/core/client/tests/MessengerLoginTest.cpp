// Messenger's lifecycle and login against the sandbox: the login call and its allocation address, what a
// success stores and posts, check-code and other refusals, the end of a recorded login, the re-login
// timer and the logouts.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "platform/ui/Application.h"
#include "sandbox/MessagingWebEndpoint.h"

#include <algorithm>
#include <mutex>

namespace zm::msg::testing {
namespace {

using LoginTest = MessengerTest;

// Matches by substring over a fresh copy of the recorded calls, so it can be polled from a wait
// condition while requests are still coming in, and a call still matches when its path carries
// more than the part asked for.
bool webCallMade(const std::string& pathPart) {
    const auto calls = sandbox::messagingWebCalls();
    return std::any_of(calls.begin(), calls.end(),
                       [&](const sandbox::MessagingWebCall& call) { return call.path.find(pathPart) != std::string::npos; });
}

// Decodes the password-login requests among everything the server received, in order of arrival.
// The command id is tested first, so UnpackData sees only login bodies. A body that does not
// unpack (a result other than 0) is dropped, so the size counts well-formed logins only.
std::vector<CImReqLogin> loginRequests(sandbox::MessagingServer& server) {
    std::vector<CImReqLogin> out;
    for (const auto& m : server.received()) {
        CImReqLogin request;
        if (m.cmdid == kCmdLoginPw && request.UnpackData(m.body) == 0)
            out.push_back(request);
    }
    return out;
}

// Takes the message list instead of the server so that the same function works inside a
// waitForReceived condition, which is handed the list, and afterwards on server().received(). The
// types come back in order of arrival, and logoffs that do not unpack are left out.
std::vector<std::uint32_t> logoffTypes(const std::vector<sandbox::ReceivedMessage>& received) {
    std::vector<std::uint32_t> out;
    for (const auto& m : received) {
        CImReqLogoff request;
        if (m.cmdid == kCmdLogoff && request.UnpackData(m.body) == 0)
            out.push_back(request.logoutType);
    }
    return out;
}

// Looks at the state SetUp leaves, before any login. The running timer and the need for an auto
// login are separate: the timer already ticks while isNeedAutoLogin() is still false.
TEST_F(LoginTest, CreationConfiguresTheTransportAndStartsTheReloginTimer) {
    EXPECT_EQ(net().devtype(), kMessengerDeviceType);
    EXPECT_EQ(net().healthcheckperiod(), kMessengerHealthCheckSeconds);
    EXPECT_GT(net().workerThreadCount(), 0u);
    EXPECT_TRUE(messenger->isAutoLoginTimerRunning());
    EXPECT_FALSE(messenger->isNeedAutoLogin());
    EXPECT_FALSE(messenger->isPreloadingOfflineMsg());
}

TEST_F(LoginTest, TheWorkThreadRunsTasksInOrderWithItsOwnStoreContext) {
    login(kTestUserId, kTestToken);
    // Fetched on the main thread, because the same call is made again on the work thread and has
    // to give a different context there.
    const auto mainContext = messenger->managedObjectContext();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<bool> offMain;
    bool ownContext = false;
    // Each task takes i by value, since the loop may have moved on before the work thread runs it;
    // the shared results are taken by reference and guarded by the mutex.
    for (int i = 0; i < 3; ++i)
        messenger->performOnWorkThread([&, i] {
            // Held for the whole task, so a main thread that sees three entries in order also sees
            // the matching offMain entries and the final ownContext.
            std::lock_guard lock(mutex);
            order.push_back(i);
            offMain.push_back(!loop().isMainThread());
            if (i == 2)
                ownContext = messenger->managedObjectContext() && messenger->managedObjectContext() != mainContext;
        });
    // Drives the main loop until the third task has finished. After that no task touches the
    // vectors, so the checks below read them without the lock.
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(offMain, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(ownContext);
    EXPECT_FALSE(messenger->threadShouldExitNow());
}

TEST_F(LoginTest, LoginWithAnEmptyAllocationUrlStoresTheUserAndPostsTheSuccess) {
    // The store open before belongs to another user and holds a conversation of theirs.
    login("cnzumaroother", "other-token");
    environment->setDatabaseUserId("cnzumaroother");
    ASSERT_TRUE(messenger->insertSession(kSessionTypeSingle, "cnzumaropeer", "", true));
    // Proves that the conversation really is in the other user's store; without this, its absence
    // after the login would show nothing.
    ASSERT_TRUE(messenger->store().getSessionById("cnzumaropeer"));

    ASSERT_TRUE(loginTestAccount());

    const auto allocations = server().allocationRequests();
    ASSERT_FALSE(allocations.empty());
    // The allocation is asked for with the account as typed, "test", not with the user id
    // "cnzumarotest" that the login returns. The login was given an empty address, so the stored
    // one checked next, which ends in the same account, was built by the client.
    EXPECT_EQ(allocations.front().loginId, std::optional<std::string>("test"));
    const std::string allot = environment->getAllotSrv().value_or("");
    EXPECT_TRUE(allot.ends_with("loginId=test")) << allot;
    const auto logins = loginRequests(server());
    ASSERT_FALSE(logins.empty());
    // Type 0 is the login with a typed password; the re-login timer's test expects type 1, with
    // the token in the password field.
    EXPECT_EQ(logins.back().pwtype, 0);

    EXPECT_EQ(names().front(), kMessengerBeginLoginToServer);
    const auto* success = last(kMessengerLoginSuccess);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->payload, fnd::Value::dictionary({{"user_id", kTestUserId}, {"nick_name", "Test"}}));

    EXPECT_TRUE(messenger->isNeedAutoLogin());
    EXPECT_TRUE(messenger->isAutoLoginTimerRunning());
    // The sandbox's base number is its clock at the login (the transport's), so the offset is the main
    // clock's lead on it, and what the client stamps carries the server's time.
    const std::int64_t base = messenger->messageIdBase() / 10000;
    // A range, not one value, because the transport clock may move on while the login is followed.
    EXPECT_GE(base, kTestBaseNumber);
    EXPECT_LE(base, static_cast<std::int64_t>(m_time->now()));
    // Multiplying back shows that the division lost nothing: the base is the server's seconds with
    // four zero digits behind them. For 1339372800 the base is 13393728000000, and the first id
    // created after the login is 13393728000001.
    EXPECT_EQ(messenger->messageIdBase(), base * 10000);
    EXPECT_EQ(messenger->store().createMessageId(), base * 10000 + 1);
    // The stored offset is the main clock minus the server's base, so a main clock 100 seconds
    // ahead gives 100. The comparison is exact and therefore needs the main clock to read the same
    // whole second as when the offset was stored.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().integerForKey(kUserDefaultKeyServerTimeInterval),
              static_cast<std::int64_t>(fnd::now()) - base);
    EXPECT_EQ(environment->getServerTime(), base);
    EXPECT_EQ(environment->getUserId(), kTestUserId);
    EXPECT_EQ(environment->getToken(), std::optional<std::string>(kTestToken));
    EXPECT_TRUE(environment->hasLastLogined());

    // The other user's store is gone from view; this user's own row and the aggregate are in its store.
    EXPECT_FALSE(messenger->store().getSessionById("cnzumaropeer"));
    const auto user = environment->getUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value("user_id").stringValue(), kTestUserId);
    const auto aggregate = messenger->store().getSessionById(kQuilloAggregateSessionId);
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(aggregate->value("type").intValue(), kSessionTypeQuilloAggregate);
    EXPECT_EQ(aggregate->value("sessionName").stringValue(), kQuilloAggregateSessionName);

    // Both profiles and, since the settings were never synchronised, the settings are asked for.
    ASSERT_TRUE(runUntil([] {
        // All three must be found in the same poll, but the order in which they were made does not
        // matter.
        return webCallMade("/account/profile.json") && webCallMade("/users/zumaro/profile.json") &&
               webCallMade("/qnuser/setting.json");
    }));
}

TEST_F(LoginTest, ASecondLoginKeepsTheAggregateSession) {
    ASSERT_TRUE(loginTestAccount());
    // Drops what the first login posted, so that names() shows the second one alone.
    posted.clear();
    messenger->loginToServer(std::string(), std::string(kTestAccount), kTestPassword, std::string("cnzumaro"),
                             std::nullopt, std::nullopt, 0);
    // The transport's login thread still runs as the watchdog, so only the begin is posted.
    EXPECT_EQ(names(), std::vector<std::string>{kMessengerBeginLoginToServer});
    // Counts all Session rows, whatever their type. A second aggregate would make it 2, and a
    // failed fetch counts as 0, so either fails the check.
    const auto all = getObjectsWithEntityName(manager->managedObjectContext().get(), "Session");
    EXPECT_EQ(all.value_or(ManagedObjects()).size(), 1u);
}

// The first call lacks the account and the second the site. Both are nullopt, which is not the
// same as an empty string: the empty allocation address is accepted in other tests.
TEST_F(LoginTest, LoginWithoutSiteOrAccountDoesNothing) {
    messenger->loginToServer(std::string(), std::nullopt, kTestPassword, std::string("cnzumaro"), std::nullopt,
                             std::nullopt, 0);
    messenger->loginToServer(std::string(), std::string(kTestAccount), kTestPassword, std::nullopt, std::nullopt,
                             std::nullopt, 0);
    // Gives anything queued on the main loop the chance to run before the checks that nothing
    // happened.
    runUntilIdle();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(environment->getAllotSrv());
    EXPECT_FALSE(net().isLoginThreadExist());
}

TEST_F(LoginTest, TheSiteArgumentNeverChangesTheLoginId) {
    const std::string url = m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=test";
    messenger->loginToServer(url, std::string(kTestAccount), kTestPassword, std::string(kReloginSite), std::nullopt,
                             std::nullopt, 0);
    ASSERT_TRUE(followLogin(0, [this] { return count(kMessengerLoginSuccess) > 0; }));
    // An address passed in is stored unchanged, unlike an empty one, for which the client makes
    // its own.
    EXPECT_EQ(environment->getAllotSrv(), std::optional<std::string>(url));
    ASSERT_FALSE(loginRequests(server()).empty());
    EXPECT_EQ(environment->getLoginId(), std::optional<std::string>(kTestUserId));
}

TEST_F(LoginTest, CheckCodeRefusalsCarryTheUrlAndTheError) {
    const std::string account = "sandbox_guarded";
    messenger->loginToServer(std::string(), account, "guarded-pass-1", std::string("cnzumaro"), std::nullopt,
                             std::nullopt, 0);
    ASSERT_TRUE(followLogin(0, [this] { return count(kMessengerLoginNeedCheckCode) > 0; }));
    // Points into the posted vector, which may reallocate when another notification arrives. It is
    // therefore read for the last time while the arguments of the second login are built, and
    // last() is called again afterwards.
    const auto* need = last(kMessengerLoginNeedCheckCode);
    EXPECT_EQ(need->payload[kQueryKeyAuthCodeUrl].stringValue(), m_sandbox->baseUrl() + "/authcode/guarded.png")
        << "the picture on the sandbox's own web server";
    EXPECT_EQ(need->payload[kQueryKeyErrorInfo], fnd::Value::dictionary({{"domain", ""}, {"code", 32}}));

    // Read before the second attempt starts, so that followLogin can tell its version check from
    // those of the first; a test's first login passes 0 instead.
    const std::size_t checks = versionChecks();
    messenger->loginToServer(std::string(), account, "guarded-pass-1", std::string("cnzumaro"), std::string("0000"),
                             need->payload[kQueryKeyAuthCodeUrl].stringValue(), 128);
    ASSERT_TRUE(followLogin(checks, [this] { return count(kMessengerLoginWrongCheckCode) > 0; }));
    // The code picks the notification: 32 asks for a check code, 39 says that the one given was
    // wrong. Both carry the error nested under kQueryKeyErrorInfo, and neither is posted as a
    // plain login failure as well.
    EXPECT_EQ(last(kMessengerLoginWrongCheckCode)->payload[kQueryKeyErrorInfo][kLoginErrorCodeKey].intValue(), 39);
    EXPECT_FALSE(messenger->isNeedAutoLogin());
    // No login was recorded, so nobody is logged out.
    EXPECT_EQ(count(kMessengerLogout), 0u);
    EXPECT_EQ(count(kMessengerLoginFailed), 0u);
}

// Posts the transport's refusal straight to the centre, with no server involved. Without a picture
// address the payload is an empty dictionary, not null, and even the error is left out.
TEST_F(LoginTest, ACheckCodeRefusalWithoutUrlPostsAnEmptyDictionary) {
    fnd::Notification refusal;
    refusal.name = kUiLoginFail;
    refusal.userInfo = fnd::Value::dictionary({{"domain", ""}, {"code", 32}});
    center.postNotification(refusal);
    ASSERT_NE(last(kMessengerLoginNeedCheckCode), nullptr);
    EXPECT_EQ(last(kMessengerLoginNeedCheckCode)->payload, fnd::Value::dictionary({}));
}

// A failed login is no logout the user asked for: the stored login (user, token) stays for the next attempt,
// and nothing logs in again by itself meanwhile.
TEST_F(LoginTest, AFailureAfterARecordedLoginKeepsTheStoredLogin) {
    ASSERT_TRUE(loginTestAccount());
    // The registration and the device token are set up so that the checks after the refusal can
    // see them survive.
    ui::Application::sharedApplication().registerForRemoteNotificationTypes(ui::RemoteNotificationAlert);
    environment->setDeviceToken("device-token");
    const auto token = environment->getToken();
    // Makes sure there is a token, so the later comparison cannot pass on two empty values.
    ASSERT_TRUE(token);
    posted.clear();

    // The transport reports a refusal other than the check codes: the error goes on as it came.
    fnd::Notification refusal;
    refusal.name = kUiLoginFail;
    refusal.userInfo = fnd::Value::dictionary({{"domain", ""}, {"code", 1}});
    center.postNotification(refusal);

    // Compares the whole list, so a logout posted beside the failure would be caught too.
    EXPECT_EQ(names(), (std::vector<std::string>{kMessengerLoginFailed}));
    EXPECT_EQ(last(kMessengerLoginFailed)->payload, refusal.userInfo);
    EXPECT_TRUE(environment->hasLastLogined());
    EXPECT_EQ(environment->getToken(), token);
    EXPECT_EQ(environment->getUserId(), kTestUserId);
    EXPECT_EQ(environment->deviceToken(), "device-token");
    EXPECT_NE(ui::Application::sharedApplication().enabledRemoteNotificationTypes(), 0u);
    EXPECT_FALSE(messenger->isNeedAutoLogin());
    EXPECT_FALSE(messenger->isAutoLoginTimerRunning());
}

TEST_F(LoginTest, AFailureWithoutARecordedLoginOnlyReportsIt) {
    messenger->loginToServer(std::string(), std::string(kTestAccount), "wrong", std::string("cnzumaro"),
                             std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(followLogin(0, [this] { return count(kMessengerLoginFailed) > 0; }));
    // Here the code sits at the top level of the payload, because a plain failure passes the
    // transport's error on as it is, while the check-code notifications nest it.
    EXPECT_EQ(last(kMessengerLoginFailed)->payload[kLoginErrorCodeKey].intValue(), 1);
    EXPECT_EQ(count(kMessengerLogout), 0u);
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().boolForKey(kUserDefaultKeyLogined));
}

TEST_F(LoginTest, ReloginSuccessPostsWithoutPayloadAndKeepsTheBaseAndOffset) {
    ASSERT_TRUE(loginTestAccount());
    const std::int64_t base = messenger->messageIdBase();
    const std::int64_t offset =
        fnd::UserDefaults::standardUserDefaults().integerForKey(kUserDefaultKeyServerTimeInterval);
    // Cleared first, so that the true found afterwards can only come from the re-login's handler.
    messenger->setNeedAutoLogin(false);
    posted.clear();
    fnd::Notification relogin;
    relogin.name = kUiReLoginSuccess;
    // Values that differ from the stored ones on purpose: treated like a first login, they would
    // make the message base 50000 and the user "cnzumaroelse".
    relogin.userInfo = fnd::Value::dictionary({{kIOSNetKeyBaseNumber, 5}, {kIOSNetKeyUserId, "cnzumaroelse"}});
    center.postNotification(relogin);

    ASSERT_EQ(names(), std::vector<std::string>{kMessengerLoginSuccess});
    EXPECT_TRUE(posted.front().payload.isNull());
    EXPECT_TRUE(messenger->isNeedAutoLogin());
    EXPECT_EQ(messenger->messageIdBase(), base);
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().integerForKey(kUserDefaultKeyServerTimeInterval), offset);
    EXPECT_EQ(environment->getUserId(), kTestUserId);
}

TEST_F(LoginTest, LoginByTheShoppingAccountPassesItsObjectOn) {
    // Set first, so that the false at the end shows that the notification cleared it.
    messenger->setNeedAutoLogin(true);
    fnd::Notification byShopping;
    byShopping.name = kUiLoginSuccessByZumaro;
    byShopping.payload = fnd::Value("shopper");
    center.postNotification(byShopping);
    ASSERT_NE(last(kMessengerLoginSuccessByZumaro), nullptr);
    EXPECT_EQ(last(kMessengerLoginSuccessByZumaro)->payload, fnd::Value("shopper"));
    EXPECT_FALSE(messenger->isNeedAutoLogin());
}

TEST_F(LoginTest, TheReloginTimerLogsInWithTheTokenOnlyWhenALoginIsRecordedAndNoneRuns) {
    // Nothing recorded: the timer does nothing.
    advance(kReloginTimerSeconds);
    runUntilIdle();
    EXPECT_TRUE(posted.empty());

    // A recorded login with its token and allocation address: the next tick logs in with password type 1.
    login(kTestUserId, kTestToken);
    // The timer needs all three: the recorded login, its token and an allocation address.
    environment->setAllotSrv(m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=test");
    advance(kReloginTimerSeconds);
    EXPECT_EQ(count(kMessengerBeginLoginToServer), 1u);
    ASSERT_TRUE(followLogin(0, [this] { return count(kMessengerLoginSuccess) > 0; }));
    const auto logins = loginRequests(server());
    // Exactly one request also shows that the login() helper only records a login and sends
    // nothing to the server.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins.front().pwtype, 1);
    EXPECT_EQ(logins.front().passwd, kTestToken);

    // The transport's login thread stays as the watchdog: later ticks start nothing.
    advance(3 * kReloginTimerSeconds);
    runUntilIdle();
    EXPECT_EQ(count(kMessengerBeginLoginToServer), 1u);
}

TEST_F(LoginTest, AStoppedTimerStartsNoReloginUntilALoginSucceeds) {
    // Everything else the timer needs is set up as in the test before, so the stopped timer alone
    // explains the silence over four periods.
    messenger->setAutoLogin(false);
    login(kTestUserId, kTestToken);
    environment->setAllotSrv(m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=test");
    advance(4 * kReloginTimerSeconds);
    runUntilIdle();
    EXPECT_TRUE(posted.empty());
    ASSERT_TRUE(loginTestAccount());
    EXPECT_TRUE(messenger->isAutoLoginTimerRunning());
}

TEST_F(LoginTest, LogoutsStopTheTimerAndLogOffByTheirKind) {
    ASSERT_TRUE(loginTestAccount());
    messenger->logout();
    EXPECT_FALSE(messenger->isAutoLoginTimerRunning());
    // The logoff arrives on the server's side in its own time, so the test waits for it before
    // reading its type: 0 for logout(), where manualLogout() sends 1.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return logoffTypes(all).size() == 1; }));
    EXPECT_EQ(logoffTypes(server().received()), std::vector<std::uint32_t>{0});

    // Without an own login, logout() leaves the transport alone; abortLogin() logs off regardless.
    messenger->setNeedAutoLogin(false);
    messenger->logout();
    // Starts the timer again, so that abortLogin() has one to stop.
    messenger->setAutoLogin(true);
    messenger->abortLogin();
    EXPECT_FALSE(messenger->isAutoLoginTimerRunning());
}

TEST_F(LoginTest, ManualLogoutEmptiesTheListsForgetsTheUserAndPostsEachTime) {
    ASSERT_TRUE(loginTestAccount());
    // The lists belong to the process, not to this Messenger, so they are filled here to show that
    // manualLogout() empties them; the two calls for later work do the same for the timers.
    Messenger::shareResendMsgInfoList().push_back({1, kResendQuillo});
    Messenger::shareUploadDataParamList().push_back(fnd::Dictionary{{"message_id", "1"}});
    Messenger::setQuilloOnline("cnzumaropeer", "0");
    messenger->reSendMsgLater();
    messenger->reRequestUploadDataLater();
    posted.clear();

    messenger->manualLogout();
    EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty());
    EXPECT_TRUE(Messenger::shareUploadDataParamList().empty());
    EXPECT_TRUE(Messenger::shareQuilloOnlineList().empty());
    EXPECT_FALSE(messenger->isResendTimerPending());
    EXPECT_FALSE(messenger->isUploadTimerPending());
    EXPECT_FALSE(messenger->isAutoLoginTimerRunning());
    EXPECT_FALSE(messenger->isNeedAutoLogin());
    EXPECT_FALSE(environment->hasLastLogined());
    EXPECT_EQ(names(), std::vector<std::string>{kMessengerLogout});
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return logoffTypes(all).size() == 1; }));
    EXPECT_EQ(logoffTypes(server().received()), std::vector<std::uint32_t>{1});

    // The login is already forgotten by now, yet the notification is posted again; posted was not
    // cleared in between, hence 2.
    messenger->manualLogout();
    EXPECT_EQ(count(kMessengerLogout), 2u);
}

// Runs without the fixture, so it clears the process-wide list itself before and after. A user
// with no entry and one with an empty status both count as online, like "1"; the other texts tried
// count as offline. The cases reuse one user id, so the latest status has to win.
TEST(MessengerOnlineList, AnEntryCountsOnlineOnlyWhenItReadsOne) {
    Messenger::shareQuilloOnlineList().clear();
    EXPECT_TRUE(Messenger::isQuilloOnline("cnzumaroa"));
    struct Case {
        const char* status;
        bool online;
    };
    for (const Case c : {Case{"", true}, Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"x", false}}) {
        Messenger::setQuilloOnline("cnzumaroa", c.status);
        EXPECT_EQ(Messenger::isQuilloOnline("cnzumaroa"), c.online) << c.status;
    }
    Messenger::shareQuilloOnlineList().clear();
}

// The bare prefix "cnzumaro" belongs to the family too, while "cnzuma" is cut short of it and
// "cnhtarnotest" starts differently.
TEST(MessengerUserIds, TheQuilloFamilyIsTheSitePrefixInAnyCase) {
    EXPECT_TRUE(isQuilloUserId("cnzumarotest"));
    EXPECT_TRUE(isQuilloUserId("CNZumaroTest"));
    EXPECT_TRUE(isQuilloUserId("cnzumaro"));
    EXPECT_FALSE(isQuilloUserId("cnhtarnotest"));
    EXPECT_FALSE(isQuilloUserId("cnzuma"));
}

}  // namespace
}  // namespace zm::msg::testing
