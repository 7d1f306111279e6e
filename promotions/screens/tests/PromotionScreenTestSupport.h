#pragma once
// The fixture of the top-up and rewards screens' tests: the in-process sandbox (shopping's sandbox screen
// test), the screens registered, a sandbox account logged in, a window whose tab bar holds the home tab
// (tag 1, a navigation stack) and the account tab, and a payment hand-off that records what it is given.

#include "promotions/screens/PromotionScreensClasses.h"

#include "core/PaymentHandOff.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shopping/testing/SandboxScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace promotest {

class RecordingHandOff : public zm::PaymentHandOff {
public:
    bool gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds,
                                const rt::Ref<ui::ViewController>&) override {
        handed.insert(handed.end(), orderIds.begin(), orderIds.end());
        return true;
    }
    std::vector<std::string> handed;
};

class PromotionScreenTest : public shoptest::SandboxScreenTest {
protected:
    enum Account { kBuyer = 0, kNewcomer = 1 };

    void SetUp() override {
        SandboxScreenTest::SetUp();
        zm::promotionscreens::registerClasses();
        handOff = std::make_shared<RecordingHandOff>();
        zm::setPaymentHandOff(handOff);
        logInAs(kBuyer);
        window = makeWindow();
        homeStack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        homeStack->setTabBarItem(ui::TabBarItem::create("首页", nullptr, 1));
        auto accountStack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        accountStack->setTabBarItem(ui::TabBarItem::create("我的", nullptr, 4));
        tabs = ui::TabBarController::create();
        tabs->setViewControllers({homeStack, accountStack});
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        runUntilIdle();
    }

    void TearDown() override {
        closeAlerts();
        settle();
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        zm::setPaymentHandOff(nullptr);
        window.reset();
        tabs.reset();
        homeStack.reset();
        SandboxScreenTest::TearDown();
    }

    // Pushes the screen on the home stack and lets it appear.
    void push(const ui::Ref<ui::ViewController>& screen) {
        homeStack->pushViewController(screen, false);
        runUntilIdle();
        ui::View::flushPendingUpdates();
        runUntilIdle();
    }

    // The title and message of the alert on screen, or "" without one.
    static std::string alertText() {
        auto alert = ui::testing::currentAlert();
        return alert ? alert->title() + (alert->message().empty() ? "" : " / " + alert->message()) : std::string();
    }

    // Answers the alert on screen with the button of that title and lets it go.
    void answerAlert(const std::string& button) {
        ASSERT_TRUE(ui::testing::tapAlertButton(button)) << "no button " << button << " on " << alertText();
        runUntilIdle();
        ui::testing::advance(1);
    }

    std::shared_ptr<RecordingHandOff> handOff;
    ui::Ref<ui::Window> window;
    ui::Ref<ui::TabBarController> tabs;
    ui::Ref<ui::NavigationController> homeStack;
};

}  // namespace promotest
