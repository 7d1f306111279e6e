#pragma once
// The stake list's tests: the sandbox's lottery service on the loopback (with the pay pages), the real hall
// at the root of a navigation stack, the real number betting screen and stake list made by name, a
// stand-in login screen, and helpers that fill the shared bets.

#include "lottery/betting/BettingHelpers.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/betting/BettingScreensClasses.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/screens/hall/tests/HallTestSupport.h"
#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/paying/PayingScreensClasses.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/sports/PickspalBettingInfo.h"

#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/LotteryEndpoint.h"
#include "sandbox/SandboxServer.h"
#include "shell/tabs/NamedScreens.h"

#include <gtest/gtest.h>

namespace payingtest {

using ui::Ref;
using zm::lottery::BettingInfo;
using zm::lottery::CPStakeListController;
using zm::lottery::pickspalBettingInfo;

class PayingTest : public lotterytest::LotteryScreenTest {
protected:
    void SetUp() override {
        LotteryScreenTest::SetUp();
        // The test's own bundle, with the protection questions of the repository's.
        auto questions = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/ProtectionQuestion.plist"));
        ASSERT_TRUE(questions.ok());
        writeBundleFile("ProtectionQuestion.plist", *questions);
        zm::lottery::registerBettingScreenClasses();
        zm::lottery::registerPayingScreenClasses();
        rt::registerClass<halltest::StandInLogin, ui::ViewController>("LoginWindowController");
        zm::RYX::clearSession();
        numberBet().resetContentBasedLotteryType(-1);
        numberBet().setEditStakeIndex(-1);
        zm::lottery::ZMLoginUser::sharedInstance().clearUserInfo();
        m_hall = zm::lottery::LotteryHallController::create();
        showInStack(m_hall);
        EXPECT_TRUE(runUntil([&] { return !m_hall->reloading(); }));
        runUntilIdle();
    }
    void TearDown() override {
        zm::lottery::CPPayUtilities::sharedInstance().setBettingHelper(nullptr);
        numberBet().resetContentBasedLotteryType(-1);
        numberBet().setEditStakeIndex(-1);
        matchBet().setLotteryType(21);
        matchBet().prepareToLotteryHall();
        zm::lottery::ZMLoginUser::sharedInstance().clearUserInfo();
        zm::RYX::clearSession();
        m_hall.reset();
        LotteryScreenTest::TearDown();
        // The screens' clicks fill the trace store; its upload must not outlive the test.
        zm::ZMUserTrack::shutdown();
    }

    static BettingInfo& numberBet() { return BettingInfo::sharedBettingInfo(); }
    static pickspalBettingInfo& matchBet() { return pickspalBettingInfo::sharedPickspalBettingInfo(); }

    // The gateway login of the account that has no real-name data yet.
    static void logIn(const std::string& sid = "sandbox-sid-2", const std::string& nick = "sandbox_newcomer") {
        zm::RYX::setSession("sandbox-session");
        zm::RYX::setWapSID(sid);
        zm::RYX::setUserNick(nick);
    }


    // The number betting screen of the type, as the hall opens it, then its helper registered.
    Ref<ui::ViewController> openBetting(int type) {
        auto screen = zm::makeNamedController("ZMBettingViewController", "initForNormal:", {fnd::Value(type)});
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        m_navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    // A number bet of n random lines of the type (the type's helper registered as the betting screen does)
    // and the stake list pushed over the hall.
    Ref<CPStakeListController> openNumberList(int type, int lines) {
        auto helper = zm::lottery::BettingCreater::createBettingHelperBase(type, -1);
        zm::lottery::CPPayUtilities::sharedInstance().setBettingHelper(helper);
        auto& bet = numberBet();
        bet.resetContentBasedLotteryType(type);
        for (int i = 0; i < lines; ++i)
            bet.insertStake(helper->createRandonStakeFromInstance(), 0);
        return pushList();
    }

    Ref<CPStakeListController> pushList() {
        auto list = std::dynamic_pointer_cast<CPStakeListController>(zm::makeNamedController(CPStakeListController::kClassName));
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        m_navigation->pushViewController(list, false);
        settle();
        return list;
    }

    // The top screen of the navigation stack.
    Ref<ui::ViewController> top() const { return m_navigation->topViewController(); }

    static std::string alertMessage() {
        auto alert = ui::testing::currentAlert();
        return alert ? alert->message() : std::string();
    }

    // The lottery requests the sandbox took to that path, oldest first.
    static std::vector<zm::sandbox::LotteryRequest> requestsTo(const std::string& path) {
        std::vector<zm::sandbox::LotteryRequest> found;
        for (const auto& request : zm::sandbox::lotteryRequests())
            if (request.path == "/api/lottery/" + path)
                found.push_back(request);
        return found;
    }

    Ref<zm::lottery::LotteryHallController> m_hall;
};

}  // namespace payingtest
