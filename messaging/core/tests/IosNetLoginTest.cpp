// The login thread against the sandbox's messaging server: allocation, CheckVersion and LoginPw, server
// lists, refusals, back-offs, the watchdog and re-login, and stopping.

#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/tests/LoopbackPeer.h"
#include "messaging/core/tests/TransportFixture.h"

#include "platform/testing/TestHttpServer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace zm::msg {
namespace {

using testing::Client;
using testing::Delivery;
using testing::kBuyer;
using testing::kBuyerPassword;
using testing::kSeller;
using testing::kSellerPassword;

class LoginTest : public testing::TransportTest {};

// An allocation service that never answers, and remembers what it was asked.
class FailingFetcher final : public AllocationFetcher {
public:
    // Runs on the transport's login thread while the test reads the list, hence the lock. The
    // address is stored before the error is returned, so every attempt is on record.
    fnd::Result<std::string> fetch(const std::string& url, double) override {
        std::lock_guard guard(m_mutex);
        urls.push_back(url);
        return fnd::makeError("test", 1, "unreachable");
    }
    void cancel() override {}
    // Returns a copy made under the lock, which the caller can inspect while more requests come
    // in.
    std::vector<std::string> requested() {
        std::lock_guard guard(m_mutex);
        return urls;
    }

private:
    // Guards urls.
    std::mutex m_mutex;
    std::vector<std::string> urls;
};

// An address on this machine where nothing listens, so a connect is refused instead of hanging.
std::string closedServer() { return "127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()); }

// Follows one login from end to end: with no server list given, the client asks the allocation
// service, connects, sends CheckVersion and then LoginPw, and reports the account.
TEST_F(LoginTest, LogsInThroughTheAllocationServiceAndReportsTheAccount) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword);
    ASSERT_TRUE(loggedIn(c));

    const auto allocations = server().allocationRequests();
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].loginId, std::optional<std::string>(kBuyer));

    const auto check = receivedOf(kCmdCheckVersion);
    const auto login = receivedOf(kCmdLoginPw);
    ASSERT_EQ(check.size(), 1u);
    ASSERT_EQ(login.size(), 1u);
    // CheckVersion goes out in the clear with the account in ext; LoginPw, which carries the
    // password, must be encrypted and have a valid checksum.
    EXPECT_FALSE(check[0].encrypted);
    EXPECT_EQ(check[0].seqid, 1u);
    EXPECT_EQ(check[0].ext, kBuyer);
    CImReqCheckversion version;
    // UnpackData returns 0 when the body could be decoded.
    ASSERT_EQ(version.UnpackData(check[0].body), 0);
    EXPECT_EQ(version.cliVersion, "3.2.0");
    EXPECT_TRUE(login[0].encrypted);
    EXPECT_TRUE(login[0].decoded);
    EXPECT_TRUE(login[0].checksumMatches);
    EXPECT_EQ(login[0].seqid, 2u);
    CImReqLogin request;
    ASSERT_EQ(request.UnpackData(login[0].body), 0);
    EXPECT_EQ(request.passwd, kBuyerPassword);
    EXPECT_EQ(request.uuid, "uuid-1");
    EXPECT_EQ(request.devtype, 5);
    EXPECT_EQ(request.osInfo, "ZEZEVO_6.1");

    // Makes sure the log is not empty, since front() on an empty container is undefined.
    ASSERT_GE(c.log.items.size(), 2u);
    EXPECT_EQ(c.log.items.front().name, kUiLoginIng);
    const Delivery* success = c.log.last(Delivery::Notification, kUiLoginSuccess);
    // The server's clock at the login, in ten-thousandths of its seconds.
    const std::int64_t base = success->info[kIOSNetKeyBaseNumber].intValue();
    // A whole number of seconds times 10000 leaves no remainder; dividing by 10000 gives back the
    // seconds, which may differ from the transport clock by up to a minute.
    EXPECT_EQ(base % 10000, 0);
    EXPECT_NEAR(static_cast<double>(base / 10000), m_time->now(), 60.0);
    EXPECT_EQ(success->info[kIOSNetKeyToken].stringValue(), "buyer-token-1");
    EXPECT_EQ(success->info[kIOSNetKeyLoginId].stringValue(), kBuyer);
    EXPECT_EQ(success->info[kIOSNetKeyUserId].stringValue(), "sandbox_buyer");
    EXPECT_EQ(success->info[kIOSNetKeyNickname].stringValue(), "Sandbox Buyer");
    EXPECT_EQ(success->info[kIOSNetKeyNewestVersion].stringValue(), "2.1.0");
    EXPECT_EQ(c.net->getToken(), "buyer-token-1");
    EXPECT_EQ(c.net->getUserId(), "sandbox_buyer");
    EXPECT_EQ(c.net->getLoginUid(), kBuyer);
    EXPECT_EQ(c.net->getLastloginsrvs(), std::vector<std::string>{server().address()});
    EXPECT_TRUE(c.net->isLoggedIn());
    // Waited for instead of read once, because the online flag is set just after the success is
    // posted.
    EXPECT_TRUE(waitFor([&] { return c.net->isOnline(); }));
}

TEST_F(LoginTest, AMessageFromOneClientReachesTheOther) {
    Client& buyer = makeClient();
    Client& seller = makeClient();
    buyer.net->initNet(1);
    seller.net->initNet(1);
    startLogin(buyer, kBuyer, kBuyerPassword, {}, "uuid-buyer");
    startLogin(seller, kSeller, kSellerPassword, {}, "uuid-seller");
    ASSERT_TRUE(loggedIn(buyer));
    ASSERT_TRUE(loggedIn(seller));

    CImReqSendimmessage send;
    send.receiverId = kSeller;
    send.mode = 1;
    send.msgId = 77;
    send.data = "hello seller";
    std::string body;
    send.PackData(body);
    buyer.net->asyncCall(kCmdSendImMessage, body, buyer.callback(), 5);

    // The answer to the buyer and the notify to the seller travel over different connections and
    // can arrive in either order, so both are awaited.
    ASSERT_TRUE(waitFor([&] { return seller.log.count(Delivery::Notify) > 0 && buyer.log.count(Delivery::Success) > 0; }));
    const Delivery* notify = seller.log.last(Delivery::Notify);
    EXPECT_EQ(notify->cmdid, kCmdNtfImMessage);
    CImNtfImmessage message;
    ASSERT_EQ(message.UnpackData(notify->body), 0);
    EXPECT_EQ(message.loginId, kBuyer);
    EXPECT_EQ(message.msgId, 77);
    EXPECT_EQ(message.data, "hello seller");
    EXPECT_EQ(message.nickname, "Sandbox Buyer");
    // The callback gets the packed body exactly as it was passed in, without the zero fill of the
    // wire.
    EXPECT_EQ(buyer.log.last(Delivery::Success)->request, body);
}

TEST_F(LoginTest, FreshKnownServersNeedNoAllocation) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    ASSERT_TRUE(loggedIn(c));
    EXPECT_TRUE(server().allocationRequests().empty());
}

// When the whole known list fails, the client turns to the allocation service within the same
// login and replaces the list with what it gets.
TEST_F(LoginTest, KnownServersThatAllRefuseLeadToANewList) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {closedServer()});
    // The refused connect sleeps out its 10 s on the transport clock.
    ASSERT_TRUE(followLogin(0, [&] { return c.log.count(Delivery::Notification, kUiLoginSuccess) > 0; }));
    EXPECT_EQ(server().allocationRequests().size(), 1u);
    EXPECT_EQ(c.net->getLastloginsrvs(), std::vector<std::string>{server().address()});
    EXPECT_FALSE(c.net->reusesServerList());
}

// The list is tried from the front. The refused address and the text that is no address are
// dropped, the third entry accepts, and the list then starts with it and keeps the untried entry
// behind it.
TEST_F(LoginTest, ASecondServerThatAcceptsTrimsTheList) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {closedServer(), "not a server", server().address(), "127.0.0.1:1"});
    ASSERT_TRUE(followLogin(0, [&] { return c.log.count(Delivery::Notification, kUiLoginSuccess) > 0; }));
    EXPECT_EQ(c.net->getLastloginsrvs(), (std::vector<std::string>{server().address(), "127.0.0.1:1"}));
    EXPECT_TRUE(server().allocationRequests().empty());
}

TEST_F(LoginTest, AnHtmlAllocationAnswerFailsTheRoundAndTheNextComesAfterThreeSeconds) {
    server().setAllocationMode(sandbox::AllocationMode::Html);
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword);
    // A 3 s sleep marks the end of the failed round. With the login thread asleep, the service's
    // mode can be changed before the next round asks.
    ASSERT_TRUE(m_time->waitForSleeper([](double s) { return s == 3; }));
    EXPECT_EQ(server().allocationRequests().size(), 1u);  // an answer, even an invalid one, needs no fallback
    EXPECT_TRUE(c.net->getLastloginsrvs().empty());
    server().setAllocationMode(sandbox::AllocationMode::Servers);
    m_time->advance(3);
    ASSERT_TRUE(loggedIn(c));
    // Each round announces itself, so there is one notification for the failed round and one for
    // the successful one.
    EXPECT_EQ(c.log.count(Delivery::Notification, kUiLoginIng), 2u);
}

TEST_F(LoginTest, TheFallbackIsAskedWhenTheAllocationAddressFails) {
    Client& c = makeClient();
    c.net->initNet(1);
    c.net->setAllotSrv("http://" + closedServer() + "/imlogingw/tcp60login?loginId=x");
    c.net->startLoginWithLoginId(kBuyer, kBuyerPassword, 1, {}, {}, {}, "uuid-1");
    ASSERT_TRUE(loggedIn(c));
    const auto allocations = server().allocationRequests();
    ASSERT_EQ(allocations.size(), 1u);
    // The configured address carries loginId=x and nothing listens there. The empty loginId
    // therefore shows that the request that did arrive was the fallback's.
    EXPECT_EQ(allocations[0].loginId, std::optional<std::string>(""));
}

// With an https address a failed round makes one request and no second one over http. The http
// case asks twice in each round.
TEST_F(LoginTest, TheFallbackNeverLowersHttpsToHttp) {
    auto fetcher = std::make_shared<FailingFetcher>();
    Client& c = makeClient(fetcher);
    c.net->initNet(1);
    c.net->setAllotSrv("https://allot.example.test/imlogingw/tcp60login?loginId=a b");
    c.net->startLoginWithLoginId(kBuyer, kBuyerPassword, 1, {}, {}, {}, "uuid-1");
    ASSERT_TRUE(m_time->waitForSleeper([](double s) { return s == 3; }));
    // The whole list is compared, so an extra request would fail the test. The space in the login
    // id must have been escaped as %20.
    EXPECT_EQ(fetcher->requested(), std::vector<std::string>{"https://allot.example.test/imlogingw/tcp60login?loginId=a%20b"});
}

TEST_F(LoginTest, FailedRoundsBackOffThreeSixNineTwelveFifteenThenThreeAgain) {
    auto fetcher = std::make_shared<FailingFetcher>();
    Client& c = makeClient(fetcher);
    c.net->initNet(1);
    c.net->setAllotSrv("http://allot.example.test/imlogingw/tcp60login");
    c.net->startLoginWithLoginId(kBuyer, kBuyerPassword, 1, {}, {}, {}, "uuid-1");
    // The pause grows by 3 s with each failed round up to 15 s and then starts over. Each one is
    // awaited by its length before the clock moves by just that much, so a wrong length stops the
    // test at that step.
    for (double expected : {3.0, 6.0, 9.0, 12.0, 15.0, 3.0}) {
        ASSERT_TRUE(m_time->waitForSleeper([&](double s) { return s == expected; })) << expected;
        m_time->advance(expected);
    }
    // The limit of 3 keeps out the time-out thread's 2 s sleeps, which are recorded on the same
    // clock.
    auto backoffs = m_time->sleeps([](double s) { return s >= 3; });
    // If fewer than six were recorded, resize would fill up with zeros and the comparison would
    // fail.
    backoffs.resize(6);  // the seventh may have begun
    EXPECT_EQ(backoffs, (std::vector<double>{3, 6, 9, 12, 15, 3}));
    // Every round asked the address and then the fallback.
    EXPECT_GE(fetcher->requested().size(), 12u);
    EXPECT_TRUE(c.net->isLoginThreadExist());
}

// The logout does not cut the pause short. The thread wakes, announces a second round, notices the
// logout and ends before it asks for servers.
TEST_F(LoginTest, LogoutDuringABackOffEndsTheThreadAtTheNextRound) {
    auto fetcher = std::make_shared<FailingFetcher>();
    Client& c = makeClient(fetcher);
    c.net->initNet(1);
    c.net->startLoginWithLoginId(kBuyer, kBuyerPassword, 1, {}, {}, {}, "uuid-1");
    ASSERT_TRUE(m_time->waitForSleeper([](double s) { return s == 3; }));
    // A logout can pause on the manual clock, so it is run while the clock and the main loop are
    // kept moving.
    runPumping([&] { c.net->logout(1); });
    ASSERT_TRUE(pumpUntil([&] { return !c.net->isLoginThreadExist(); }));
    runUntilIdle();
    EXPECT_EQ(c.log.count(Delivery::Notification, kUiLoginIng), 2u);
    EXPECT_EQ(c.log.count(Delivery::Notification, kUiLoginFail), 0u);
    // The address and the fallback of the first round; the second round asked nobody.
    EXPECT_EQ(fetcher->requested().size(), 2u);
}

// The login id, password and check code go in; the error code and the picture address are what the
// client must report.
struct RefusalCase {
    const char* loginId;
    const char* password;
    const char* checkCode;
    int code;
    std::string authCodeUrl;
};

TEST_F(LoginTest, ARefusedLoginReportsTheCodeAndIsNotRetried) {
    // The picture is on the sandbox's own web server, whatever port it took.
    const std::string picture = "http://127.0.0.1:" + std::to_string(m_sandbox->port()) + "/authcode/guarded.png";
    // The guarded account gives 32 when no check code is sent and 39 for "0000", both with a
    // picture to show. A wrong password gives 1 and no picture.
    const RefusalCase cases[] = {
        {"cnzumarosandbox_guarded", "guarded-pass-1", "", 32, picture},
        {"cnzumarosandbox_guarded", "guarded-pass-1", "0000", 39, picture},
        {kBuyer, "wrong", "", 1, ""},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.code);
        // Forgets the previous case's messages, so that the count of LoginPw below covers this
        // client alone.
        server().clearReceived();
        Client& c = makeClient();
        c.net->initNet(1);
        startLogin(c, refusal.loginId, refusal.password, {server().address()}, "uuid-1", refusal.checkCode);
        // Here the helper waits for the failure notification instead of the success.
        ASSERT_TRUE(loggedIn(c, kUiLoginFail));
        const Delivery* fail = c.log.last(Delivery::Notification, kUiLoginFail);
        EXPECT_EQ(fail->info[kLoginErrorCodeKey].intValue(), refusal.code);
        EXPECT_EQ(fail->info[kLoginErrorDomainKey].stringValue(), "");
        EXPECT_EQ(c.net->getAuthCodeUrl(), refusal.authCodeUrl);
        EXPECT_EQ(c.net->currentFd(), -1);
        EXPECT_FALSE(c.net->isLoginThreadExist());
        // Runs to its limit, which would give the back-off of a retry time to pass; the single
        // LoginPw afterwards shows that there was none.
        pumpUntil([] { return false; }, 1.0, 20);
        EXPECT_EQ(receivedOf(kCmdLoginPw).size(), 1u);
        EXPECT_FALSE(c.net->isLoggedIn());
    }
}

// Over the limit of 48 bytes the password is replaced by an empty one, not shortened. The first
// account accepts an empty password, so that login succeeds; the second sends all 48 bytes and is
// refused for them.
TEST_F(LoginTest, APasswordLongerThanFortyEightBytesIsSentEmpty) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, "cnzumarosandbox_empty", std::string(49, 'p'), {server().address()});
    ASSERT_TRUE(loggedIn(c));
    CImReqLogin request;
    ASSERT_EQ(request.UnpackData(receivedOf(kCmdLoginPw).at(0).body), 0);
    EXPECT_EQ(request.passwd, "");

    // Without this, at(0) below would still be the first client's login.
    server().clearReceived();
    Client& other = makeClient();
    other.net->initNet(1);
    startLogin(other, kSeller, std::string(48, 'p'), {server().address()});
    ASSERT_TRUE(loggedIn(other, kUiLoginFail));
    ASSERT_EQ(request.UnpackData(receivedOf(kCmdLoginPw).at(0).body), 0);
    EXPECT_EQ(request.passwd, std::string(48, 'p'));
}

// The server keeps the connection open but stops answering, so no close event helps: the client
// has to notice the silence by itself.
TEST_F(LoginTest, ThirtyOneSilentSecondsDropTheLinkAndLogInAgain) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword);
    ASSERT_TRUE(loggedIn(c));
    const double silentFrom = m_time->now();
    // The count before the silence lets followLogin recognise the second login's CheckVersion.
    const std::size_t checks = versionChecks();
    server().silenceSessions();
    ASSERT_TRUE(followLogin(checks, [&] { return c.log.count(Delivery::Notification, kUiReLoginSuccess) > 0; }));
    EXPECT_GT(m_time->now() - silentFrom, 30.0);
    EXPECT_LT(m_time->now() - silentFrom, 60.0) << "the link is dropped after 30 silent seconds, not several periods";
    EXPECT_GE(receivedOf(kCmdHealthCheck).size(), 1u);  // the silent session was asked
    EXPECT_EQ(server().allocationRequests().size(), 1u);  // the re-login reused the list
    EXPECT_EQ(receivedOf(kCmdLoginPw).size(), 2u);
    // A re-login is reported under its own name, so the plain success stays at one.
    EXPECT_EQ(c.log.count(Delivery::Notification, kUiLoginSuccess), 1u);
}

TEST_F(LoginTest, StopJoinsEveryThreadPromptly) {
    Client& c = makeClient();
    c.net->initNet(2);
    // Two workers of each of three kinds and the time-out thread.
    EXPECT_EQ(c.net->workerThreadCount(), 7u);
    startLogin(c, kBuyer, kBuyerPassword);
    ASSERT_TRUE(loggedIn(c));
    // Measured in real time. Nothing moves the manual clock during stop(), so threads sleeping on
    // it have to be woken and cannot just run out their sleep.
    const auto start = std::chrono::steady_clock::now();
    c.net->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(c.net->workerThreadCount(), 0u);
}

TEST_F(LoginTest, StopEndsALoginWaitingForItsAnswer) {
    server().setHoldingAnswers(true, kCmdLoginPw);
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    // Once LoginPw is at the server, the login thread is waiting for an answer that will not be
    // released. stop() has to end that wait, as the clock stands still and no time-out can.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kCmdLoginPw; });
    }));
    const auto start = std::chrono::steady_clock::now();
    c.net->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(c.net->workerThreadCount(), 0u);
}

TEST_F(LoginTest, AHundredLoginsAndLogoutsLeaveNoDescriptorBehind) {
    Client& c = makeClient();
    c.net->initNet(1);
    // Warm-up: the first cycle opens what stays for the process (the core's wake descriptor is made already).
    const std::size_t before = testing::openDescriptorCount();
    for (int i = 0; i < 100; ++i) {
        // The log grows over all the cycles, so each one waits for one success more than before.
        const std::size_t successes = c.log.count(Delivery::Notification, kUiLoginSuccess);
        c.net->startLoginWithLoginId(kBuyer, kBuyerPassword, 1, {server().address()}, {}, {}, "uuid-1");
        ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Notification, kUiLoginSuccess) > successes; })) << i;
        // The logout's grace period lets the logoff out before the connection drops: on the manual clock
        // it lasts until the logoff has reached the server.
        std::atomic<bool> loggedOut{false};
        // logout() blocks for its 0.3 s grace period on the manual clock, so it needs its own
        // thread while this one moves the clock.
        std::thread logout([&] {
            c.net->logout(1);
            loggedOut = true;
        });
        // EXPECT and not ASSERT while the thread is running: an early return would destroy a
        // joinable std::thread and end the process.
        EXPECT_TRUE(m_time->waitForSleeper([](double s) { return s == 0.3; })) << i;
        // The server's record is not cleared between cycles, so cycle i expects i + 1 logoffs.
        EXPECT_TRUE(waitFor([&] { return receivedOf(kCmdLogoff).size() >= std::size_t(i) + 1; })) << i;
        const bool ended = pumpUntil([&] { return loggedOut && !c.net->isLoginThreadExist(); }, 0.05);
        // The result is kept and checked only after the join, for the same reason.
        logout.join();
        ASSERT_TRUE(ended) << i;
    }
    // Unregistered descriptors close once they are 10 s old on the core's clock.
    ASSERT_TRUE(pumpUntil([&] { return c.core.deferredCloseCount() == 0; }, 1.0));
    // The server's ends of the connections belong to this process too, so they must be gone before
    // the count is compared.
    EXPECT_TRUE(waitFor([&] { return server().openSessionCount() == 0; }));
    EXPECT_EQ(testing::openDescriptorCount(), before);
    EXPECT_EQ(receivedOf(kCmdLogoff).size(), 100u);
}

TEST_F(LoginTest, AHealthCheckGoesOutOnlyAfterAQuietPeriod) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    ASSERT_TRUE(loggedIn(c));
    const auto healthChecks = [](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kCmdHealthCheck; });
    };
    // Just after the login the link is not yet quiet, so this call sends nothing. Neither does the
    // one at 9.5 s; the one at 10 s does.
    c.net->doHealthCheck();
    m_time->advance(9.5);
    c.net->doHealthCheck();
    EXPECT_FALSE(server().waitForReceived([&](const auto& all) { return healthChecks(all) > 0; }, 200));
    m_time->advance(0.5);
    c.net->doHealthCheck();
    // Exactly one, so the two earlier calls did not leave a health check behind that arrived late.
    EXPECT_TRUE(server().waitForReceived([&](const auto& all) { return healthChecks(all) == 1; }));
}

TEST_F(LoginTest, LogoutWithoutALoginIdSendsNothingAndDoesNotWait) {
    Client& c = makeClient();
    c.net->initNet(1);
    c.net->logout(1);  // on the manual clock a pause would never end
    c.net->enterBackLogout();
    // Only pauses under 1 s are looked for, such as the 0.3 s of a real logout; the time-out
    // thread's 2 s sleeps are expected.
    EXPECT_TRUE(m_time->sleeps([](double s) { return s < 1; }).empty());
    EXPECT_TRUE(server().received().empty());
}

TEST_F(LoginTest, EnterBackLogoutSendsTheLogoffAndEndsTheWatchdogWithoutReLogin) {
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    ASSERT_TRUE(loggedIn(c));
    // With an account logged in, the call may pause on the manual clock, so it runs while that
    // clock is moved.
    runPumping([&] { c.net->enterBackLogout(); });
    // The login thread stays on after a login to watch the link. It has to end here and not take
    // the closed connection as a reason to log in again.
    ASSERT_TRUE(pumpUntil([&] { return !c.net->isLoginThreadExist(); }, 0.05));
    const auto logoffs = receivedOf(kCmdLogoff);
    ASSERT_EQ(logoffs.size(), 1u);
    CImReqLogoff logoff;
    ASSERT_EQ(logoff.UnpackData(logoffs[0].body), 0);
    EXPECT_EQ(logoff.loginId, kBuyer);
    EXPECT_EQ(logoff.logoutType, 0u);
    // Runs to its limit to give a re-login its chance; the single LoginPw below shows that none
    // was tried.
    pumpUntil([] { return false; }, 1.0, 40);
    EXPECT_EQ(c.log.count(Delivery::Notification, kUiReLoginSuccess), 0u);
    EXPECT_EQ(receivedOf(kCmdLoginPw).size(), 1u);
}

}  // namespace
}  // namespace zm::msg
