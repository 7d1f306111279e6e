// The account over the real messaging client against the sandbox's messaging server, alone and forced off
// by a second client of the same account.

#include "messaging/chat/MessengerClientAccess.h"
#include "messaging/chat/ZMQuilloUser.h"
#include "messaging/chat/tests/ChatTestSupport.h"
#include "messaging/core/client/tests/MessengerFixture.h"
#include "messaging/core/tests/TransportFixture.h"

#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/UiDriver.h"

namespace zm::msg::testing {
namespace {

// The client as bound for the account, noting the password type of each login it is asked for.
class NotingClientAccess : public MessengerClientAccess {
public:
    using MessengerClientAccess::MessengerClientAccess;
    void loginToServer(const std::string& allotSrv, const std::string& userId, const std::string& token,
                       const std::string& site, const std::optional<std::string>& checkCode,
                       const std::optional<std::string>& authCodeUrl, std::int32_t pwType) override {
        passwordTypes.push_back(pwType);
        MessengerClientAccess::loginToServer(allotSrv, userId, token, site, checkCode, authCodeUrl, pwType);
    }
    std::vector<std::int32_t> passwordTypes;
};

class QuilloAccountSandboxTest : public MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        // The process's client posts on the default centre, where the account listens; this test's client
        // posts on the test's own centre, so its login notifications are handed on.
        for (const char* name : {kMessengerBeginLoginToServer, kMessengerLoginSuccess, kMessengerLoginFailed,
                                 kMessengerLoginNeedCheckCode, kMessengerLoginWrongCheckCode, kMessengerForceDisconnected})
            m_relays.push_back(center.addObserverForName(name, nullptr, [](const fnd::Notification& note) {
                fnd::NotificationCenter::defaultCenter().postNotification(note);
            }));
        access = std::make_shared<NotingClientAccess>(messenger);
        MessengerAccess::install(access);
        user = ZMQuilloUser::create();
        user->setEnvironment(environment);
        user->setOriginalUserId(kTestAccount);
        user->setQuilloUserId(kTestUserId);
        user->setPassword(kTestPassword);
    }
    void TearDown() override {
        user.reset();
        MessengerAccess::install(nullptr);
        access.reset();  // the client goes with the base fixture, before its store
        for (auto handle : m_relays)
            center.removeObserver(handle);
        ui::AlertView::resetForTesting();
        MessengerTest::TearDown();
    }

    // The LoginPw requests' password types, oldest first.
    std::vector<std::uint32_t> loginPasswordTypes() {
        std::vector<std::uint32_t> types;
        for (const auto& m : server().received()) {
            CImReqLogin request;
            if (m.cmdid == kCmdLoginPw && request.UnpackData(m.body) == 0)
                types.push_back(request.pwtype);
        }
        return types;
    }
    bool logIn() {
        user->login();
        return waitUntil([this] { return !user->isLogining(); }) && user->isLogined();
    }

    // Follows a login the account started again after a logout: the transport's login thread first has to notice
    // the logout (a health pass of transport time).
    bool followRelogin(std::size_t checksBefore) {
        return followLogin(checksBefore, [this] { return !user->isLogining(); });
    }

    std::shared_ptr<ZMQuilloUser> user;
    std::shared_ptr<NotingClientAccess> access;

private:
    std::vector<fnd::ObserverHandle> m_relays;
};

TEST_F(QuilloAccountSandboxTest, APasswordLoginLogsTheAccountIn) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(user->isLoginedOnce());
    EXPECT_EQ(loginPasswordTypes(), std::vector<std::uint32_t>{0});
    EXPECT_EQ(environment->getToken(), std::optional<std::string>(kTestToken));
    EXPECT_EQ(user->nickName(), std::optional<std::string>("Test"));
    EXPECT_EQ(user->unreadMessageCount(), 0u);
}

TEST_F(QuilloAccountSandboxTest, AReachabilityChangeLogsOutAndInWithTheTokenOnlyWhileLoggedIn) {
    fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    runUntilIdle();
    EXPECT_TRUE(access->passwordTypes.empty()) << "idle: nothing";

    ASSERT_TRUE(logIn());
    const std::size_t checks = versionChecks();
    fnd::NotificationCenter::defaultCenter().postNotificationName(net::kReachabilityChangedNotification);
    EXPECT_EQ(access->passwordTypes, (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(user->isLogining());
    EXPECT_EQ(count(kMessengerBeginLoginToServer), 2u);
    // The server had the logoff of a logout that keeps the stored login.
    ASSERT_TRUE(server().waitForReceived([](const std::vector<sandbox::ReceivedMessage>& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kCmdLogoff; });
    }));
    EXPECT_EQ(environment->getToken(), std::optional<std::string>(kTestToken));

    // The token login, started while the transport still ended the logged-out connection, goes through.
    ASSERT_TRUE(followRelogin(checks));
    EXPECT_TRUE(user->isLogined());
    EXPECT_EQ(loginPasswordTypes(), (std::vector<std::uint32_t>{0, 1}));
}

// Two clients of one account: the test's client logged in through the account, then a second client of
// its own logging in to the same account, which makes the server force the first one off.
class QuilloAccountForcedOffTest : public QuilloAccountSandboxTest {
protected:
    void TearDown() override {
        if (m_second)
            m_second->net->stop();
        runUntilIdle();
        m_second.reset();
        QuilloAccountSandboxTest::TearDown();
    }

    // Logs in here, then there; answers the forced-offline alert once it shows.
    ui::Ref<ui::AlertView> forcedOffBySecondClient() {
        if (!logIn())
            return nullptr;
        const std::string allocation = m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=";
        m_second = std::make_unique<Client>(*m_time, m_time->sleeper(), loop(), allocation, nullptr);
        m_second->net->initNet(1);
        m_second->net->setAllotSrv(allocation + kTestUserId);
        m_second->net->startLoginWithLoginId(kTestUserId, kTestPassword, kQuilloPasswordTypePassword,
                                             {server().address()}, {}, {}, "uuid-second-client");
        if (!waitUntil([] { return ui::testing::currentAlert() != nullptr; }))
            return nullptr;
        return ui::testing::currentAlert();
    }
    bool secondLoggedIn() const { return m_second && m_second->net->isLoggedIn(); }
    // The server closes the link of a client it forces off: only a session besides the second client's
    // can take this one's logoff.
    bool logoffCanReachServer() override { return server().loggedInSessionCount() > (secondLoggedIn() ? 1u : 0u); }

private:
    std::unique_ptr<Client> m_second;
};

// Forced off is no logout the user asked for: the stored token stays, and confirming logs in with it.
TEST_F(QuilloAccountForcedOffTest, ConfirmingLogsInAgainWithTheStoredToken) {
    auto alert = forcedOffBySecondClient();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kForceOfflineTitle);
    EXPECT_EQ(alert->message(), kForceOfflineMessage);
    EXPECT_TRUE(secondLoggedIn());
    EXPECT_EQ(environment->getToken(), std::optional<std::string>(kTestToken)) << "the forced logout kept the token";

    chattest::NotificationLog log({kQuilloDidLoginSuccessfullyNotification, kQuilloDidGiveupLoginNotification});
    const std::size_t checks = versionChecks();
    ASSERT_TRUE(ui::testing::tapAlertButton(kAlertConfirmTitle));
    runUntilIdle();
    EXPECT_EQ(access->passwordTypes, (std::vector<std::int32_t>{0, 1})) << "the stored token";
    ASSERT_TRUE(followRelogin(checks));
    EXPECT_TRUE(user->isLogined());
    EXPECT_EQ(log.names(), std::vector<std::string>{kQuilloDidLoginSuccessfullyNotification});
    EXPECT_EQ(environment->getToken(), std::optional<std::string>(kTestToken));
}

TEST_F(QuilloAccountForcedOffTest, CancellingGivesUp) {
    ASSERT_TRUE(forcedOffBySecondClient());
    chattest::NotificationLog log({kQuilloDidStartLoginNotification, kQuilloDidGiveupLoginNotification});
    ASSERT_TRUE(ui::testing::tapAlertButton(kAlertCancelTitle));
    runUntilIdle();
    EXPECT_FALSE(user->isLogined());
    EXPECT_FALSE(user->isLogining());
    EXPECT_EQ(log.names(), std::vector<std::string>{kQuilloDidGiveupLoginNotification});
    EXPECT_EQ(access->passwordTypes, std::vector<std::int32_t>{0}) << "no further login";
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

}  // namespace
}  // namespace zm::msg::testing
