#pragma once
// Shared pieces of the lottery service tests: a test with its own sandbox (the lottery service on the
// loopback), Shanghai time, Wi-Fi, a keychain of its own and a logged-out gateway session; and a recorder of
// what an endpoint's two blocks received.

#include "lottery/service/HttpEngine.h"

#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PreferredLanguages.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/AlertView.h"
#include "sandbox/LotteryEndpoint.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lotterytest {

// What the blocks of one request received, and how often either ran.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<zm::lottery::LotteryError> error;
    int calls = 0;

    zm::lottery::Completion<T> completion() {
        return [this](T v) {
            value = std::move(v);
            ++calls;
        };
    }
    zm::lottery::ErrorBlock failure() {
        return [this](const zm::lottery::LotteryError& e) {
            error = e;
            ++calls;
        };
    }
};

// The test's own settings: the repository's, with the given changes at dotted paths.
inline fnd::Value settingsWith(const std::map<std::string, fnd::Value>& changes) {
    fnd::Value settings = fnd::Settings::shared().all();
    for (const auto& [path, value] : changes) {
        const std::size_t dot = path.find('.');
        fnd::Value group = settings[path.substr(0, dot)];
        group.set(path.substr(dot + 1), value);
        settings.set(path.substr(0, dot), group);
    }
    return settings;
}

class LotteryTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
        fnd::setPreferredLanguages({"zh-CN", "en"});
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        ui::AlertView::resetForTesting();
        zm::sandbox::clearLotteryRequests();
        logOut();
        zm::RYX::setAppVersion(std::string("3.1.0"));

        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config->port = 0;
        config->services.clock = serviceClock();
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        useSettings({});
        engine = zm::lottery::HttpEngine::create();
    }

    // The service's clock; none: the main loop's, as the phone's.
    virtual std::function<double()> serviceClock() const { return {}; }

    void TearDown() override {
        engine.reset();
        sandbox.reset();
        logOut();
        zm::RYX::setAppVersion(std::nullopt);
        ui::AlertView::resetForTesting();
        net::Reachability::setStatusForTesting(std::nullopt);
        AppTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
        fnd::resetPreferredLanguages();
    }

    // The service, pay page and cashier on this test's sandbox, plus the given changes.
    void useSettings(std::map<std::string, fnd::Value> changes) {
        const std::string base = sandbox->baseUrl();
        changes.emplace("lottery.serviceBase", base);
        changes.emplace("lottery.payPageHost", base);
        changes.emplace("lottery.cashierHost", base);
        writeBundleFile("settings.json", fnd::Json::write(settingsWith(changes)));
    }

    // A gateway login of a test account of the settings.
    static void logIn(const std::string& sid = "sandbox-sid-1", const std::string& nick = "sandbox_buyer") {
        zm::RYX::setSession("sandbox-session");
        zm::RYX::setWapSID(sid);
        zm::RYX::setUserNick(nick);
    }
    static void logOut() { zm::RYX::clearSession(); }

    template <class T>
    bool settle(const Outcome<T>& outcome) {
        const bool done = runUntil([&] { return outcome.calls > 0; });
        runUntilIdle();
        return done;
    }

    // The parameters the sandbox received with the latest request to the path (without "/api/").
    static std::map<std::string, std::string> lastParameters(const std::string& path) {
        std::map<std::string, std::string> found;
        for (const auto& request : zm::sandbox::lotteryRequests()) {
            if (request.path == "/api/" + path) {
                found.clear();
                for (const auto& [key, value] : request.parameters)
                    found[key] = value;
            }
        }
        return found;
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    rt::Ref<zm::lottery::HttpEngine> engine;
};

}  // namespace lotterytest
