#pragma once
// The category screens' fixture: the list screens' sandbox fixture with the category classes registered, a
// window holding a navigation stack, the sandbox's category content by name, and items made from JSON.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"
#include "shopping/search/category/CategoryClasses.h"

#include "core/RYX.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shopping/search/ZMCategoryItem.h"

namespace categorytest {

class CategoryScreenTest : public listtest::SandboxListScreenTest {
protected:
    void SetUp() override {
        SandboxListScreenTest::SetUp();
        zm::category::registerClasses();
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
    // Every gateway request under way answered.
    void settle() {
        ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        runUntilIdle();
    }
    // The sandbox's category content of that name ("root" is "/root.json").
    std::string content(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/" + name + ".json";
    }
    static rt::Ref<zm::ZMCategoryItem> item(const std::string& json) {
        return zm::ZMModel::modelWithJSON<zm::ZMCategoryItem>(fnd::Json::read(json));
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> stack;
};

}  // namespace categorytest
