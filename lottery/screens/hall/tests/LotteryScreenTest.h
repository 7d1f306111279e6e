#pragma once
// The lottery screens' tests: the toolkit's screen test with Shanghai time, Wi-Fi, the lottery's screen classes,
// the sandbox on free ports with the lottery's addresses moved to it, the issues fetched from it, and a window.

#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/service/HttpEngine.h"

#include "core/PlugInManager.h"
#include "lottery/service/tests/LotteryTestSupport.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace lotterytest {

// Issues through an engine on the test's sandbox.
class SandboxIssues : public zm::lottery::IssueFetcher {
public:
    explicit SandboxIssues(rt::Ref<zm::lottery::HttpEngine> engine) : m_engine(std::move(engine)) {}
    rt::Ref<zm::lottery::LotteryOperation> fetchIssues(const zm::lottery::IssuesReq& req,
                                                      zm::lottery::Completion<rt::Ref<zm::lottery::Issues>> done,
                                                      zm::lottery::ErrorBlock failed) override {
        return m_engine->GetLotteryIssues(req, std::move(done), std::move(failed));
    }

private:
    rt::Ref<zm::lottery::HttpEngine> m_engine;
};

class LotteryScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::lottery::registerScreenClasses();
        zm::sandbox::resetLotteryIssueScenarios();
        auto started = zm::sandbox::startOnFreePorts(fnd::Settings::shared());
        ASSERT_TRUE(started.ok()) << started.error().describe();
        m_sandbox = std::move(*started);
        const std::string base = m_sandbox->baseUrl();
        writeBundleFile("settings.json", fnd::Json::write(settingsWith(settingsOnSandbox(base))));
        zm::lottery::setIssueFetcher(std::make_shared<SandboxIssues>(zm::lottery::HttpEngine::create(base)));
        zm::lottery::HttpEngine::httpEnging()->setIsExistNetwork(true);
        manager().cleanIssueInfos();
        m_window = makeWindow();
    }
    void TearDown() override {
        manager().stopTimeOfIssuePickers();
        manager().setLotteryHallController({});
        manager().cleanIssueInfos();
        zm::lottery::setIssueFetcher(nullptr);
        m_navigation.reset();
        m_window.reset();
        m_sandbox.reset();
        zm::sandbox::resetLotteryIssueScenarios();
        zm::PlugInManager::removeAllPluginsForTesting();
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
    }

    // The settings that name the sandbox (its base address given) in the test's bundle.
    virtual std::map<std::string, fnd::Value> settingsOnSandbox(const std::string& base) const {
        return {{"lottery.serviceBase", base}, {"lottery.ordersPageHost", base}};
    }

    static zm::lottery::CPIssuePickerManager& manager() { return zm::lottery::CPIssuePickerManager::sharedIssueManager(); }
    // The window's root: a navigation stack on the screen.
    void showInStack(const rt::Ref<ui::ViewController>& root) {
        m_navigation = ui::NavigationController::createWithRootViewController(root);
        m_window->setRootViewController(m_navigation);
    }
    void settle() {
        runUntilIdle();
        ui::View::flushPendingUpdates();
    }

    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;
    rt::Ref<ui::Window> m_window;
    rt::Ref<ui::NavigationController> m_navigation;
};

}  // namespace lotterytest
