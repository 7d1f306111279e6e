/*
 * Runs whole clients against a sandbox server and records what each of them delivers. Every client
 * owns a DeliveryLog, and its request callbacks, its notify service and its notification observers
 * all append to that log, so a test can check kinds and order in one place. A test makes a client,
 * starts a login and then runs the main loop until the log shows what it waits for. Transport time
 * moves separately, through the sandbox's manual clock. The order of teardown matters, because
 * transports, queued work and observers refer to the clients by address.
 */
#pragma once
// A transport under test: the sandbox's messaging server on the loopback, and clients (IosNet with its
// own network core) on a manual transport clock, delivering on the test's main loop.

#include "messaging/core/INetImpl.h"
#include "messaging/core/IosNet.h"
#include "messaging/core/tests/ManualClockSandbox.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zm::msg::testing {

inline constexpr const char* kBuyer = "cnzumarosandbox_buyer";
inline constexpr const char* kBuyerPassword = "buyer-pass-1";
inline constexpr const char* kSeller = "cnzumarosandbox_seller";
inline constexpr const char* kSellerPassword = "seller-pass-1";

// What reached the main loop, in order.
struct Delivery {
    // Success and Fail come from RecordingCallback, Notify from Client::Service, and Notification
    // from the observers on the client's notification center.
    enum Kind { Success, Fail, Notify, Notification };
    // Sets only what requests and notifies share; the failure code, the notification name and
    // information and the login state keep their defaults until the recording code fills them in.
    explicit Delivery(Kind k, std::uint32_t command = 0, std::string sent = {}, std::string received = {})
        : kind(k), cmdid(command), request(std::move(sent)), body(std::move(received)) {}
    Kind kind;
    std::uint32_t cmdid = 0;
    std::string request;
    std::string body;  // answer or notify body
    int code = 0;  // failure code
    std::string name;  // notification name
    fnd::Value info;  // notification user information
    bool loggedInAtDelivery = false;
};

struct DeliveryLog {
    std::vector<Delivery> items;
    // An empty name matches every delivery of the kind; names are set only for Notification
    // entries.
    std::size_t count(Delivery::Kind kind, const std::string& name = {}) const {
        std::size_t n = 0;
        for (const auto& d : items)
            n += d.kind == kind && (name.empty() || d.name == name) ? 1 : 0;
        return n;
    }
    // Searches from the newest entry back and returns null when nothing matches. The pointer
    // refers into `items`, so a later delivery that makes the vector grow invalidates it.
    const Delivery* last(Delivery::Kind kind, const std::string& name = {}) const {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->kind == kind && (name.empty() || it->name == name))
                return &*it;
        return nullptr;
    }
};

class RecordingCallback final : public AsyncCallbackBase {
public:
    // Keeps a reference, so the log must outlive each callback that a request still holds.
    explicit RecordingCallback(DeliveryLog& log) : m_log(log) {}
    void ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) override {
        m_log.items.emplace_back(Delivery::Success, cmdid, request, answer);
    }
    void ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error& error) override {
        // An error with a domain fails the test but is still recorded, so a wait on the log does
        // not hang on it.
        EXPECT_EQ(error.domain, "");
        Delivery d{Delivery::Fail, cmdid, request};
        d.code = error.code;
        m_log.items.push_back(d);
    }

private:
    DeliveryLog& m_log;
};

// One client: its network core, transport and what it delivered.
struct Client {
    // `time` is captured by reference in two clocks, the core's and the transport's, so it must
    // outlive the client.
    Client(ManualNetTime& time, std::shared_ptr<NetSleeper> sleeper, fnd::MainLoop& loop,
           const std::string& fallbackUrl, std::shared_ptr<AllocationFetcher> fetcher)
        : core([&time] { return time.now(); }) {
        IosNetEnvironment env;
        // The environment points at members of this very object, so a Client must stay at one
        // address for its whole life.
        env.core = &core;
        env.now = [&time] { return time.now(); };
        env.sleeper = std::move(sleeper);
        // A null fetcher selects the HTTP one, which goes to the real allocation service of the
        // sandbox.
        env.fetcher = fetcher ? std::move(fetcher) : AllocationFetcher::http();
        env.fallbackAllocationUrl = fallbackUrl;
        env.loop = &loop;
        env.center = &center;
        env.systemVersion = "6.1";
        net = std::make_unique<IosNet>(std::move(env));
        net->setDevtype(5);
        net->setHealthcheckperiod(10);
        net->setCliVersion("3.2.0");
        // Made after `net`, because Service::Notify reads the login state through client.net.
        service = std::make_shared<Service>(*this);
        net->setClientService(service);
        // Only these four login notifications are recorded; others posted to the center leave no
        // trace in the log.
        for (const char* name : {kUiLoginIng, kUiLoginSuccess, kUiReLoginSuccess, kUiLoginFail}) {
            center.addObserverForName(name, nullptr, [this](const fnd::Notification& n) {
                Delivery d{Delivery::Notification};
                d.name = n.name;
                d.info = n.userInfo;
                log.items.push_back(d);
            });
        }
    }
    ~Client() { net->stop(); }

    std::shared_ptr<RecordingCallback> callback() { return std::make_shared<RecordingCallback>(log); }

    struct Service final : ClientAsyncNotifyServiceBase {
        explicit Service(Client& c) : client(c) {}
        void Notify(std::uint32_t cmdid, const std::string& body) override {
            Delivery d{Delivery::Notify, cmdid, {}, body};
            // Sampled during the call, since the state may have changed by the time a test reads
            // the log.
            d.loggedInAtDelivery = client.net->isLoggedIn();
            client.log.items.push_back(d);
        }
        Client& client;
    };

    INetImpl core;  // made first, destroyed last
    fnd::NotificationCenter center;
    DeliveryLog log;
    std::shared_ptr<Service> service;
    // Declared last and so destroyed first, while the core, center and log it works with still
    // exist.
    std::unique_ptr<IosNet> net;
};

class TransportTest : public zmtest::LoopTest, protected ManualClockSandbox {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // A fatal failure in starting the sandbox ends SetUp here instead of letting the test run
        // without a server.
        ASSERT_NO_FATAL_FAILURE(startSandbox());
    }
    void TearDown() override {
        // Nothing is posted once every transport has stopped; what was posted runs while the clients live.
        for (auto& c : m_clients)
            c->net->stop();
        // Has to run between stopping and clearing: the queued work may still refer to the
        // clients.
        runUntilIdle();
        m_clients.clear();
        m_sandbox.reset();
        LoopTest::TearDown();
    }

    std::string allocationUrl(const std::string& loginId) const {
        return m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=" + loginId;
    }

    // The returned reference stays valid when more clients are made, since the vector holds
    // pointers and only those move. The fallback address ends in "loginId=" without an id.
    Client& makeClient(std::shared_ptr<AllocationFetcher> fetcher = nullptr) {
        m_clients.push_back(std::make_unique<Client>(*m_time, m_time->sleeper(), loop(),
                                                     m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=",
                                                     std::move(fetcher)));
        return *m_clients.back();
    }

    // Starts a first login through the allocation service.
    void startLogin(Client& c, const std::string& loginId, const std::string& password,
                    const std::vector<std::string>& servers = {}, const std::string& uuid = "uuid-1",
                    const std::string& checkCode = {}) {
        c.net->setAllotSrv(allocationUrl(loginId));
        c.net->startLoginWithLoginId(loginId, password, 1, servers, checkCode, {}, uuid);
    }

    // Runs the main loop (real time) until `done`.
    bool waitFor(const std::function<bool()>& done) { return runUntil(done, 10.0); }

    // Runs `work` on another thread while moving the transport clock (for calls that sleep).
    void runPumping(const std::function<void()>& work, double step = 0.05) {
        // Atomic because the worker sets it while this thread polls it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        // Pumping comes before the join: a worker asleep on the manual clock wakes only when this
        // thread moves that clock, so joining first would block both.
        pumpUntil([&] { return done.load(); }, step);
        worker.join();
    }

    // Counts the whole log, so a notification from an earlier login satisfies it at once. For a
    // second login, compare counts instead.
    bool loggedIn(Client& c, const char* notification = kUiLoginSuccess) {
        return waitFor([&] { return c.log.count(Delivery::Notification, notification) > 0; });
    }

    std::vector<std::unique_ptr<Client>> m_clients;
};

}  // namespace zm::msg::testing
