#pragma once
// The betting screen's tests: the sandbox's lottery service on the loopback, the real hall at the root of
// a navigation stack, a stand-in stake list (its own issue builds the real one) and a way to open the
// screen by its class name, as the hall and the stake list do.

#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/betting/BettingScreensClasses.h"
#include "lottery/screens/betting/ZMBettingViewController.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/service/CPPayUtilities.h"

#include "core/PlugInManager.h"
#include "lottery/service/tests/LotteryTestSupport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/media/SystemSound.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/SandboxServer.h"
#include "shell/tabs/NamedScreens.h"

#include <gtest/gtest.h>

namespace bettingtest {

using ui::Ref;

// The stake list until its own issue lands: counts the reloads the betting screen asks for.
class StandInStakeList : public ui::ViewController {
public:
    friend struct ui::Access;
    static Ref<StandInStakeList> create() { return ui::makeRef<StandInStakeList>(); }
    static void describeClass(rt::ClassDescription<StandInStakeList>& d) {
        d.method("reloadData", &StandInStakeList::reloadData);
    }
    void reloadData() { ++reloads; }
    int reloads = 0;

protected:
    StandInStakeList() = default;
};

class SandboxIssues : public zm::lottery::IssueFetcher {
public:
    explicit SandboxIssues(Ref<zm::lottery::HttpEngine> engine) : m_engine(std::move(engine)) {}
    Ref<zm::lottery::LotteryOperation> fetchIssues(const zm::lottery::IssuesReq& req,
                                                  zm::lottery::Completion<Ref<zm::lottery::Issues>> done,
                                                  zm::lottery::ErrorBlock failed) override {
        return m_engine->GetLotteryIssues(req, std::move(done), std::move(failed));
    }

private:
    Ref<zm::lottery::HttpEngine> m_engine;
};

class BettingScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The test's own bundle (its settings name this sandbox), with the shake sound of the repository's.
        auto sound = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/lottery_sound_shake.wav"));
        ASSERT_TRUE(sound.ok());
        writeBundleFile("lottery_sound_shake.wav", *sound);
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::lottery::registerScreenClasses();
        zm::lottery::registerBettingScreenClasses();
        rt::registerClass<StandInStakeList, ui::ViewController>(zm::lottery::ZMBettingViewController::kStakeListClass);
        zm::sandbox::resetLotteryIssueScenarios();
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config->port = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        m_sandbox = std::move(*started);
        const std::string base = m_sandbox->baseUrl();
        writeBundleFile("settings.json", fnd::Json::write(lotterytest::settingsWith(
                                             {{"lottery.serviceBase", base}, {"lottery.ordersPageHost", base}})));
        zm::lottery::setIssueFetcher(std::make_shared<SandboxIssues>(zm::lottery::HttpEngine::create(base)));
        zm::lottery::HttpEngine::httpEnging()->setIsExistNetwork(true);
        manager().cleanIssueInfos();
        media::SystemSounds::shared().reset();
        media::AudioOutput::shared().reset();
        zm::lottery::BettingInfo::sharedBettingInfo().resetContentBasedLotteryType(-1);
        m_window = makeWindow();
        m_hall = zm::lottery::LotteryHallController::create();
        m_navigation = ui::NavigationController::createWithRootViewController(m_hall);
        m_window->setRootViewController(m_navigation);
        EXPECT_TRUE(runUntil([&] { return !m_hall->reloading(); }));
        runUntilIdle();
    }
    void TearDown() override {
        motion::Accelerometer::shared().reset();
        motion::MotionHardware::reset();
        manager().stopTimeOfIssuePickers();
        manager().setLotteryHallController({});
        manager().cleanIssueInfos();
        zm::lottery::setIssueFetcher(nullptr);
        zm::lottery::CPPayUtilities::sharedInstance().setBettingHelper(nullptr);
        zm::lottery::BettingInfo::sharedBettingInfo().resetContentBasedLotteryType(-1);
        m_navigation.reset();
        m_hall.reset();
        m_window.reset();
        m_sandbox.reset();
        zm::PlugInManager::removeAllPluginsForTesting();
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
    }

    static zm::lottery::CPIssuePickerManager& manager() { return zm::lottery::CPIssuePickerManager::sharedIssueManager(); }

    // A screen made by name with its selector and argument, pushed without animation.
    Ref<zm::lottery::ZMBettingViewController> push(const char* selector, const fnd::Value& argument) {
        auto screen = std::dynamic_pointer_cast<zm::lottery::ZMBettingViewController>(
            zm::makeNamedController(zm::lottery::ZMBettingViewController::kClassName, selector, {argument}));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        m_navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    Ref<zm::lottery::ZMBettingViewController> open(int type) { return push("initForNormal:", type); }
    void settle() {
        runUntilIdle();
        ui::View::flushPendingUpdates();
    }
    // The bottom bar's texts, joined.
    static std::string barText(const zm::lottery::ZMBottomBar& bar) {
        return bar.topLabel()->displayedText() + bar.label()->displayedText() + bar.bottomLabel()->displayedText();
    }
    static Ref<zm::lottery::CPBallGridViewCell> ballOf(const zm::lottery::ZMBettingViewController& screen, std::size_t row,
                                                        int index) {
        return std::dynamic_pointer_cast<zm::lottery::CPBallGridViewCell>(
            screen.bettingView()->rowViews().at(row)->gridView()->getCellFromSubviewAtIndex(index));
    }
    // Taps the balls of a row through the window, as a finger would.
    void tapBalls(const zm::lottery::ZMBettingViewController& screen, std::size_t row, std::initializer_list<int> indexes) {
        for (int i : indexes) {
            auto cell = ballOf(screen, row, i);
            ASSERT_TRUE(cell) << row << " " << i;
            ui::testing::tapAtPoint(*m_window, cell->convertPointToView(cell->bounds().center(), nullptr));
        }
        settle();
    }

    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;
    Ref<ui::Window> m_window;
    Ref<zm::lottery::LotteryHallController> m_hall;
    Ref<ui::NavigationController> m_navigation;
};

}  // namespace bettingtest
