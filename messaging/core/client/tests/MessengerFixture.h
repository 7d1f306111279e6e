#pragma once
// A Messenger under test: its own environment and store (the kit's web test), the sandbox on the loopback
// with the kit's hosts pointed at it, and a transport of its own on a manual transport clock that
// delivers on the test's main loop and posts to the test's notification centre.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/tests/ManualClockSandbox.h"
#include "messaging/services/BuddyBizLogic.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/tests/WebTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/SystemSound.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zm::msg::testing {

// The test account of the login example ("test": login id "cnzumarotest").
inline constexpr const char* kTestAccount = "test";
inline constexpr const char* kTestUserId = "cnzumarotest";
inline constexpr const char* kTestPassword = "test-pass-1";
inline constexpr const char* kTestToken = "test-token-1";
inline constexpr std::int64_t kTestBaseNumber = 1339372800;
inline constexpr const char* kPeerUserId = "cnzumarosandbox_seller";
inline constexpr const char* kPeerPassword = "seller-pass-1";
// Real time a wait on the sandbox may take on a loaded machine.
inline constexpr double kRealTimeWaitSeconds = 30.0;

// The transport's threads sleep on the manual clock. The test's own thread sleeps only in a logout, whose
// first pause lets the logoff reach the server before the link is dropped: there it waits until the
// server has the logoff (`onMainThreadSleep`), and every other pause of it ends at once.
class MainThreadSleeper final : public NetSleeper {
public:
    MainThreadSleeper(std::shared_ptr<NetSleeper> inner, std::function<void(double)> onMainThreadSleep)
        : m_inner(std::move(inner)), m_onMain(std::move(onMainThreadSleep)), m_main(std::this_thread::get_id()) {}
    void sleep(double seconds) override {
        if (std::this_thread::get_id() != m_main)
            m_inner->sleep(seconds);
        else
            m_onMain(seconds);
    }
    void wakeAll() override { m_inner->wakeAll(); }

private:
    std::shared_ptr<NetSleeper> m_inner;
    std::function<void(double)> m_onMain;
    std::thread::id m_main;
};

// Every notification a centre carries under the names watched, in order.
struct PostedNotification {
    std::string name;
    fnd::Value payload;
};

class MessengerTest : public WebTest, protected ManualClockSandbox {
protected:
    void SetUp() override {
        WebTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startSandbox());
        useHosts(m_sandbox->baseUrl());
        environment->setUrlRequestHost(fnd::Settings::shared().stringValue("messaging.webApiHost"));
        clearProcessWideLists();

        m_core = std::make_unique<INetImpl>([time = m_time] { return time->now(); });
        IosNetEnvironment env;
        env.core = m_core.get();
        env.now = [time = m_time] { return time->now(); };
        env.sleeper = std::make_shared<MainThreadSleeper>(m_time->sleeper(), [this](double seconds) {
            if (seconds > 0.25 && seconds < 0.35 && m_sandbox && logoffCanReachServer())
                waitForLogoffs(++m_logoffsSent);
        });
        env.fetcher = AllocationFetcher::http();
        env.fallbackAllocationUrl = m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=";
        env.loop = &loop();
        env.center = &center;
        env.systemVersion = "6.1";
        m_net = std::make_unique<IosNet>(std::move(env));
        buddyLogic = std::make_unique<BuddyBizLogic>(environment, *m_net);

        for (const char* name : {kMessengerBeginLoginToServer, kMessengerLogining, kMessengerLoginSuccess,
                                 kMessengerLoginSuccessByZumaro, kMessengerLoginNeedCheckCode,
                                 kMessengerLoginWrongCheckCode, kMessengerLoginFailed, kMessengerLogout})
            center.addObserverForName(name, nullptr, [this](const fnd::Notification& n) {
                posted.push_back({n.name, n.payload});
            });

        MessengerEnvironment messengerEnvironment;
        messengerEnvironment.net = m_net.get();
        messengerEnvironment.data = environment;
        messengerEnvironment.storeManager = manager.get();
        messengerEnvironment.center = &center;
        messengerEnvironment.loop = &loop();
        messengerEnvironment.jpegEncoder = [this](const gfx::Image& image, double quality) {
            return encode(image, quality);
        };
        messengerEnvironment.buddyLogic = buddyLogic.get();
        // The message sounds in the bundle, as shipped: Messenger makes its sound when it is made.
        for (const char* sound : {"sent.caf", "sendplugin.caf"}) {
            const auto bytes = fnd::readFile(zmtest::sourceDir() + "/resources/" + sound);
            ASSERT_TRUE(bytes.ok()) << sound;
            writeBundleFile(sound, *bytes);
        }
        messenger = Messenger::create(std::move(messengerEnvironment));
    }

    void TearDown() override {
        if (m_net)
            m_net->stop();
        runUntilIdle();
        messenger.reset();
        buddyLogic.reset();
        m_net.reset();
        m_core.reset();
        clearProcessWideLists();
        WebTest::TearDown();
        m_sandbox.reset();
    }

    static void clearProcessWideLists() {
        Messenger::shareUploadDataParamList().clear();
        Messenger::shareResendMsgInfoList().clear();
        Messenger::shareQuilloOnlineList().clear();
        Messenger::shareDicMd5ToMsgId().clear();
        Messenger::shareMd5ToDownFileInfo().clear();
    }

    // The default JPEG encoder, unless a test scripts the sizes.
    virtual fnd::Result<fnd::Bytes> encode(const gfx::Image& image, double quality) {
        return image.jpegRepresentation(quality);
    }

    // Whether this client's logoff has a logged-in link to go out on (none without a logged-in session).
    virtual bool logoffCanReachServer() { return server().loggedInSessionCount() > 0; }
    // Waits (real time) until the server has received `n` logoffs.
    bool waitForLogoffs(std::size_t n) {
        return server().waitForReceived([n](const std::vector<sandbox::ReceivedMessage>& all) {
            return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& m) {
                       return m.cmdid == kCmdLogoff;
                   })) >= n;
        });
    }
    IosNet& net() { return *m_net; }

    // Runs the main loop in real time until `done`, the transport clock standing still. For waits on the sandbox
    // and the transport's threads: a moving clock would race them with the transport's time-outs (calls, the
    // link's health check), which a loaded machine can lose.
    bool waitUntil(const std::function<bool()>& done) { return runUntil(done, kRealTimeWaitSeconds); }

    // Waits until every call made so far has its answer (or failure) back.
    bool callsSettled() {
        return waitUntil([this] { return m_net->pendingCallCount() == 0 && m_net->deliveringCallCount() == 0; });
    }

    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& p : posted)
            n += p.name == name ? 1 : 0;
        return n;
    }
    const PostedNotification* last(const std::string& name) const {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posted)
            out.push_back(p.name);
        return out;
    }

    // Logs the test account in through Messenger (empty allocation URL) and waits for the success.
    bool loginTestAccount() {
        const std::size_t checks = versionChecks();
        messenger->loginToServer(std::string(), std::string(kTestAccount), kTestPassword, std::string("cnzumaro"),
                                 std::nullopt, std::nullopt, 0);
        return followLogin(checks,
                           [this] { return count(kMessengerLoginSuccess) > 0 || count(kMessengerLoginFailed) > 0; }) &&
               count(kMessengerLoginSuccess) > 0;
    }

    // Turns the logged-in user's sound switch on and counts the sounds played from here on.
    void listenForSounds() {
        auto user = environment->getUserInfo();
        ASSERT_TRUE(user);
        user->setValue("messageSound", true);
        ASSERT_FALSE(environment->saveCoreData());
        m_soundsBefore = media::SystemSounds::shared().played().size();
    }
    // Plays of the bundle's sound `file` since listenForSounds().
    std::size_t soundsPlayed(const std::string& file) const {
        const auto played = media::SystemSounds::shared().played();
        std::size_t n = 0;
        for (std::size_t i = m_soundsBefore; i < played.size(); ++i)
            n += played[i].path.ends_with("/" + file) ? 1 : 0;
        return n;
    }

    // SendImMessage requests the server received, unpacked.
    std::vector<CImReqSendimmessage> sentImRequests() {
        std::vector<CImReqSendimmessage> out;
        for (const auto& m : server().received()) {
            if (m.cmdid != kCmdSendImMessage)
                continue;
            CImReqSendimmessage request;
            if (request.UnpackData(m.body) == 0)
                out.push_back(request);
        }
        return out;
    }
    // Waits (real time) until the server has received `n` SendImMessage requests.
    bool waitForImRequests(std::size_t n) {
        return server().waitForReceived([n](const std::vector<sandbox::ReceivedMessage>& all) {
            std::size_t seen = 0;
            for (const auto& m : all)
                seen += m.cmdid == kCmdSendImMessage ? 1 : 0;
            return seen >= n;
        });
    }
    // The receipts among them: (message id, receiver, receipt status).
    struct SentReceipt {
        std::int64_t messageId;
        std::string receiver;
        std::uint32_t status;
        bool operator==(const SentReceipt&) const = default;
    };
    std::vector<SentReceipt> sentReceipts() {
        std::vector<SentReceipt> out;
        for (const auto& request : sentImRequests()) {
            if (request.msgType != 2)
                continue;
            SMsgConfirm confirm;
            EXPECT_EQ(request.mode, 0);
            EXPECT_EQ(unpackRecord(confirm, request.data), 0);
            out.push_back({request.msgId, request.receiverId, confirm.status});
        }
        return out;
    }

    std::unique_ptr<INetImpl> m_core;
    std::unique_ptr<IosNet> m_net;
    fnd::NotificationCenter center;
    std::unique_ptr<BuddyBizLogic> buddyLogic;
    std::vector<PostedNotification> posted;
    rt::Ref<Messenger> messenger;
    std::size_t m_logoffsSent = 0;
    std::size_t m_soundsBefore = 0;
};

}  // namespace zm::msg::testing
