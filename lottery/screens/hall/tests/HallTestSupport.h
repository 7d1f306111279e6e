#pragma once
// The hall's screen tests: the toolkit reset of a screen test, the sandbox on the loopback (lottery
// service, tip document and pages), Shanghai time, and stand-ins of the screens the hall opens by name.

#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"

#include "core/PlugInManager.h"
#include "core/testing/StandInLogin.h"
#include "core/RYX.h"
#include "lottery/screens/hall/tests/LotteryScreenTest.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace halltest {

using ui::Ref;
using zm::coretest::StandInLogin;

// A screen the hall opens by class name; keeps the argument of its initialising selector.
class StandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static Ref<StandIn> create() { return ui::makeRef<StandIn>(); }
    static void describeClass(rt::ClassDescription<StandIn>& d) {
        d.method("initWithLotteryType:", &StandIn::initWith);
        d.method("initForNormal:", &StandIn::initWith);
        d.method("initWithStyle:", &StandIn::initWith);
        d.method("setNeedRefresh", &StandIn::setNeedRefresh);
    }
    void initWith(fnd::Value value) { argument = value; }
    void setNeedRefresh() { ++refreshes; }
    fnd::Value argument;
    int refreshes = 0;

protected:
    StandIn() = default;
};

// One C++ type per class name: the runtime keeps one class per type.
template <int N>
class NamedStandIn : public StandIn {
public:
    friend struct ui::Access;
    static Ref<NamedStandIn> create() { return ui::makeRef<NamedStandIn>(); }

protected:
    NamedStandIn() = default;
};

inline const char* const kStandInClasses[] = {"ZMCompeteBettingController", "ZMBettingViewController",
                                               "LotteryCooperateHallController", "NoticeController",
                                               "MylotteryController", "ZMMyZumaroViewController",
                                               "CPStakeListController"};

class HallTest : public lotterytest::LotteryScreenTest {
protected:
    void SetUp() override {
        LotteryScreenTest::SetUp();
        registerStandIns(std::make_integer_sequence<int, std::size(kStandInClasses)>{});
        rt::registerClass<StandInLogin, ui::ViewController>("LoginWindowController");
        zm::RYX::clearSession();
        showInStack(makeStandIn("ZMMyZumaroViewController"));
    }
    void TearDown() override {
        zm::RYX::clearSession();
        LotteryScreenTest::TearDown();
    }

    template <int... N>
    static void registerStandIns(std::integer_sequence<int, N...>) {
        rt::registerClass<StandIn, ui::ViewController>("LotteryHallTestStandIn");
        (rt::registerClass<NamedStandIn<N>, StandIn>(kStandInClasses[N]), ...);
    }
    static Ref<ui::ViewController> makeStandIn(const char* name) {
        return std::dynamic_pointer_cast<ui::ViewController>(rt::classNamed(name)->createInstance());
    }

    // Pushes a new hall and waits until its issues and its tip answer have arrived.
    Ref<zm::lottery::LotteryHallController> openHall() {
        auto hall = zm::lottery::LotteryHallController::create();
        m_navigation->pushViewController(hall, false);
        settleHall(*hall);
        return hall;
    }
    void settleHall(zm::lottery::LotteryHallController& hall) {
        EXPECT_TRUE(runUntil([&] { return !hall.reloading(); }));
        runUntilIdle();
        ui::View::flushPendingUpdates();
    }
    // Waits for the tip answer's banner (false when none came within the time).
    bool waitForBanner(zm::lottery::LotteryHallController& hall, double seconds = 5) {
        const bool shown = runUntil([&] { return hall.tipBarView() != nullptr; }, seconds);
        ui::View::flushPendingUpdates();
        return shown;
    }

};

}  // namespace halltest
