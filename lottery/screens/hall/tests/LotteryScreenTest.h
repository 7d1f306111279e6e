/*
 * Each test runs between a SetUp that replaces process-wide state (time zone, reachability, issue
 * fetcher, issue manager contents) and a TearDown that clears it, so tests do not affect one
 * another. Issue requests that reach the installed fetcher go on to an engine aimed at the
 * sandbox. A test shows its screen with showInStack and lets pending work finish with settle.
 */
#pragma once
// The lottery screens' tests: the toolkit's screen test with Shanghai time, Wi-Fi, the lottery's screen classes,
// the sandbox on free ports with the shipped addresses moved to it, the issues fetched from it, and a window.

#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/service/HttpEngine.h"

#include "core/PlugInManager.h"
#include "lottery/service/tests/LotteryTestSupport.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/testing/SandboxFixture.h"

#include <gtest/gtest.h>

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
        // Both callbacks are moved on, and the caller gets the engine's own operation, not a
        // wrapper around it.
        return m_engine->GetLotteryIssues(req, std::move(done), std::move(failed));
    }

private:
    rt::Ref<zm::lottery::HttpEngine> m_engine;
};

class LotteryScreenTest : public zm::sandboxtest::SandboxFixture<ui::testing::ScreenTest> {
protected:
    void SetUp() override {
        // The base goes first because the fetcher below needs the sandbox's address.
        SandboxFixture::SetUp();
        // Day texts written in the default zone would otherwise depend on the machine running the
        // tests.
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::lottery::registerScreenClasses();
        zm::lottery::setIssueFetcher(
            std::make_shared<SandboxIssues>(zm::lottery::HttpEngine::create(sandbox->baseUrl())));
        zm::lottery::HttpEngine::httpEnging()->setIsExistNetwork(true);
        manager().cleanIssueInfos();
        m_window = makeWindow();
    }
    void TearDown() override {
        // The timers stop before the fetcher and the screens go, so that none fires halfway
        // through the clean-up.
        manager().stopTimeOfIssuePickers();
        manager().setLotteryHallController({});
        manager().cleanIssueInfos();
        zm::lottery::setIssueFetcher(nullptr);
        m_navigation.reset();
        m_window.reset();
        zm::PlugInManager::removeAllPluginsForTesting();
        net::Reachability::setStatusForTesting(std::nullopt);
        SandboxFixture::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
    }

    static zm::lottery::CPIssuePickerManager& manager() { return zm::lottery::CPIssuePickerManager::sharedIssueManager(); }
    // The window's root: a navigation stack on the screen.
    void showInStack(const rt::Ref<ui::ViewController>& root) {
        m_navigation = ui::NavigationController::createWithRootViewController(root);
        m_window->setRootViewController(m_navigation);
    }
    // Work runs before the flush, because finished work can change views that then need updating.
    void settle() {
        runUntilIdle();
        ui::View::flushPendingUpdates();
    }

    rt::Ref<ui::Window> m_window;
    rt::Ref<ui::NavigationController> m_navigation;
};

}  // namespace lotterytest
