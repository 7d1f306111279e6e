// The driver's idle ends when the screen is at rest, judged by what is under way, not by a quiet time: it waits
// for the work a step set off (a follow-up timer, a message's hiding, an animation on screen) and not for the
// screen's own rhythm (a strip turning every few seconds) or an animation nobody sees. A small screen on the
// driver's test clock, whose jumps make every wait deterministic.

#include "app/AppHooks.h"
#include "app/HeadlessDriver.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using zm::app::HeadlessDriver;

class DriverIdleTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        HeadlessDriver::useTestClock();
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        screen = navigation->topViewController()->view();
        fnd::MainLoop::main().runUntilIdle();
    }
    void TearDown() override {
        fnd::MainLoop::main().setJumpCondition({});
        UiTest::TearDown();
    }
    // Runs idle (with the limit given, if any); answers its line.
    std::string idle(const std::string& limit = "") {
        out.str("");
        HeadlessDriver driver(window, out);
        driver.execute("idle " + limit);
        std::string line = out.str();
        return line.substr(0, line.find('\n'));
    }
    double now() const { return fnd::MainLoop::main().clock().now(); }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::View> screen;
    std::ostringstream out;
};

TEST_F(DriverIdleTest, ItWaitsForTheWorkAStepSetOff) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    // A follow-up half a second after an answer, and a message that hides soon after it has faded in.
    bool followedUp = false, hidden = false;
    loop.postAfter(HeadlessDriver::kTimerHorizonSeconds, [&] { followedUp = true; });
    auto message = ui::View::create({60, 200, 200, 40});
    screen->addSubview(message);
    ui::Animation::animateWithDuration(0.3, [&] { message->setAlpha(1); },
                                       [&](bool) { loop.postAfter(0.4, [&] { hidden = true; }); });
    EXPECT_EQ(idle(), "ok idle");
    EXPECT_TRUE(followedUp);
    EXPECT_TRUE(hidden);
    // Work due past the horizon is no work of this step's.
    bool late = false;
    loop.postAfter(HeadlessDriver::kTimerHorizonSeconds + 1, [&] { late = true; });
    EXPECT_EQ(idle(), "ok idle");
    EXPECT_FALSE(late);
}

TEST_F(DriverIdleTest, AStripTurningOnScreenOrAnAnimationNobodySeesDoesNotHoldIt) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    // A strip on screen that turns for 0.1 s every 0.4 s, re-armed from its own timers, for ever.
    auto strip = ui::View::create({0, 100, 320, 80});
    screen->addSubview(strip);
    int turns = 0;
    std::function<void()> turn = [&] {
        ++turns;
        ui::Animation::animateWithDuration(0.1, [&] { strip->setFrame({0, 100, 320, 80.0 + turns % 2}); });
        loop.postAfter(0.4, turn);
    };
    loop.postAfter(0.4, turn);
    // A long animation of a view in a hidden page, and one of a view in no window.
    auto page = ui::View::create({0, 200, 320, 100});
    page->setHidden(true);
    screen->addSubview(page);
    auto inPage = ui::View::create({0, 0, 100, 100});
    page->addSubview(inPage);
    auto loose = ui::View::create({0, 0, 100, 100});
    ui::Animation::animateWithDuration(20, [&] {
        inPage->setAlpha(0.5);
        loose->setAlpha(0.5);
    });
    const double start = now();
    EXPECT_EQ(idle(), "ok idle");
    // It waited for the turn the test set (and the one that turn set, the step's own echo), then let the
    // rhythm be.
    EXPECT_EQ(turns, 2);
    EXPECT_LT(now() - start, 2.0);
    const auto& records = ui::Animation::recorded();
    const auto unseen = std::find_if(records.begin(), records.end(), [&](const ui::AnimationRecord& r) {
        return !r.views.empty() && r.views.front().lock() == inPage;
    });
    ASSERT_NE(unseen, records.end());
    EXPECT_FALSE(unseen->finished) << "the unseen animation still runs";
    loop.cancelDelayed(nullptr);
}

TEST_F(DriverIdleTest, StillBusyNamesWhatKeptItBusy) {
    // An animation on screen that outlasts the limit.
    auto spinner = ui::View::create({0, 100, 50, 50});
    screen->addSubview(spinner);
    ui::Animation::animateWithDuration(60, [&] { spinner->setAlpha(0.5); });
    EXPECT_EQ(idle("0.2").rfind("error idle: still busy after 0.2 s (an animation of View", 0), 0u) << out.str();
}

// A messaging account with only its calls under way to tell.
class CallingAccount : public zm::app::MessagingAccount {
public:
    void setCurrentAppVersion(const std::string&) override {}
    void setMessengerAutoLogin(bool) override {}
    void installScreensHelper() override {}
    void setAccount(const std::string&, const std::string&, const std::string&) override {}
    bool isLogined() const override { return true; }
    bool isLoginedOnce() const override { return true; }
    bool hasStoredLogin() const override { return true; }
    bool isNeedAutoLogin() const override { return false; }
    void autoLogin() override {}
    void setHibernatedDatetime(fnd::Date) override {}
    void autoLogout() override {}
    std::int64_t unreadMessageCount() const override { return 0; }
    void applyLoginSettings(bool) override {}
    std::size_t callsUnderWay() const override { return calls; }
    std::size_t calls = 0;
};

// A call's answer comes through the main loop: while one is awaited, the clock does not jump over a screen's
// timer (a send's time-out would fire before the answer that beats it), and idle waits for it.
TEST_F(DriverIdleTest, TheClockDoesNotJumpWhileAMessagingCallIsUnderWay) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    const auto& clock = dynamic_cast<const fnd::TestClock&>(loop.clock());
    auto account = std::make_shared<CallingAccount>();
    account->calls = 1;
    zm::app::appHooks().messaging = account;
    bool timedOut = false;
    loop.postAfter(0.3, [&] { timedOut = true; });
    EXPECT_TRUE(loop.runUntil([&] { return timedOut; }, 5));
    EXPECT_EQ(clock.jumped(), 0) << "jumped while the call was under way";
    EXPECT_EQ(idle("0.2"), "error idle: still busy after 0.2 s (a call to the messaging server)");

    account->calls = 0;
    timedOut = false;
    loop.postAfter(30, [&] { timedOut = true; });
    EXPECT_TRUE(loop.runUntil([&] { return timedOut; }, 60));
    EXPECT_GE(clock.jumped(), 29);
    zm::app::appHooks().messaging = nullptr;
}

}  // namespace
