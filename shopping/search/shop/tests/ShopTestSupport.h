#pragma once
// The shop screens' fixture: the list screens' sandbox fixture with the shop classes registered, a window
// holding a navigation stack, and a wait for every request under way.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"
#include "shopping/search/shop/ShopClasses.h"

#include "core/RYX.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace shoptest {

class ShopScreenTest : public listtest::SandboxListScreenTest {
protected:
    void SetUp() override {
        SandboxListScreenTest::SetUp();
        zm::shop::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::RYX::clearSession();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        window = makeWindow();
        root = ui::ViewController::create();
        stack = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(stack);
        runUntilIdle();
    }
    void TearDown() override {
        stack.reset();
        root.reset();
        window.reset();
        runUntilIdle();
        net::Reachability::setStatusForTesting(std::nullopt);
        SandboxListScreenTest::TearDown();
    }
    void push(const ui::Ref<ui::ViewController>& screen) {
        stack->pushViewController(screen, false);
        runUntilIdle();
    }
    // Every request under way answered.
    void settle() {
        ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        runUntilIdle();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> stack;
};

}  // namespace shoptest
