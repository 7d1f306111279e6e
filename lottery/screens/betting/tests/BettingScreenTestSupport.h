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
#include "lottery/screens/hall/tests/LotteryScreenTest.h"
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

class BettingScreenTest : public lotterytest::LotteryScreenTest {
protected:
    void SetUp() override {
        // The test's own bundle (its settings name this sandbox), with the shake sound of the repository's.
        LotteryScreenTest::SetUp();
        auto sound = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/lottery_sound_shake.wav"));
        ASSERT_TRUE(sound.ok());
        writeBundleFile("lottery_sound_shake.wav", *sound);
        zm::lottery::registerBettingScreenClasses();
        rt::registerClass<StandInStakeList, ui::ViewController>(zm::lottery::ZMBettingViewController::kStakeListClass);
        media::SystemSounds::shared().reset();
        media::AudioOutput::shared().reset();
        zm::lottery::BettingInfo::sharedBettingInfo().resetContentBasedLotteryType(-1);
        m_hall = zm::lottery::LotteryHallController::create();
        showInStack(m_hall);
        EXPECT_TRUE(runUntil([&] { return !m_hall->reloading(); }));
        runUntilIdle();
    }
    void TearDown() override {
        motion::Accelerometer::shared().reset();
        motion::MotionHardware::reset();
        zm::lottery::CPPayUtilities::sharedInstance().setBettingHelper(nullptr);
        zm::lottery::BettingInfo::sharedBettingInfo().resetContentBasedLotteryType(-1);
        m_hall.reset();
        LotteryScreenTest::TearDown();
    }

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

    Ref<zm::lottery::LotteryHallController> m_hall;
};

}  // namespace bettingtest
