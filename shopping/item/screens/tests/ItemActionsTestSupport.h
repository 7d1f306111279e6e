#pragma once
// The fixture of the item actions' and buy page's tests: the toolkit's screen test with the in-process
// sandbox on a free port (the settings' addresses moved to it), a window whose tab bar (the shell's) holds
// a navigation stack and the account tab, a recording shell (overlays and location events), and recording stand-ins of
// other features' screens: the order confirmation, the share composer, the shop page and the login
// screen of the "login" route, whose login the test completes with logInFromLoginScreen.

#include "shopping/item/screens/ItemDetailViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/testing/SandboxScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zm {
class ZMCreateTradeInfo;
}

namespace itemtest {

// What the stand-ins were opened with, in order: "login", "shop <nick>", "share <pictures joined by ,> |
// <context>", "order".
std::vector<std::string>& openedScreens();
// The trade the last order confirmation stand-in got.
rt::Ref<zm::ZMCreateTradeInfo>& lastTrade();
// The shell's overlays ("<picture> <text>") and location events ("<event> <item id>"), in order.
std::vector<std::string>& overlays();
std::vector<std::string>& locationEvents();

class ItemActionsTest : public shoptest::SandboxScreenTest {
protected:
    enum Account { kBuyer = 0 };

    void SetUp() override;
    void TearDown() override;

    // The login screen stand-in on top: logs in and tells its target, then goes away.
    void logInFromLoginScreen();
    // Pushes the item page of the id and waits for its load.
    ui::Ref<zm::ItemDetailViewController> showItem(std::int64_t itemId);
    static std::string alertMessage();
    ui::Ref<ui::ViewController> top() const { return stack->topViewController(); }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::TabBarController> tabs;
    ui::Ref<ui::NavigationController> stack;
    ui::Ref<ui::NavigationController> accountStack;  // tag 4: where the web cashier is shown
};

}  // namespace itemtest
