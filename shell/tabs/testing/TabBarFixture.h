#pragma once
// Test fixture for code that works on the client's tab bar: the five tabs as navigation stacks in the
// client's order (home, search, cart, messaging at index 3, account), home selected, in a key window,
// and a screen stand-in the route registry can make (e.g. for the "login" route) that remembers the
// target and the address it was configured with. Base is the toolkit test to build on (UiTest or
// ScreenTest); routes are removed after each test.

#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "shell/tabs/TabTags.h"

#include <string>
#include <vector>

namespace zm::tabstest {

// The class name the fixture registers the stand-in under.
inline constexpr const char* kRouteRecordingScreenClass = "RouteRecordingScreen";

class RouteRecordingScreen : public ui::ViewController, public PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<RouteRecordingScreen> create() { return ui::makeRef<RouteRecordingScreen>(); }
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        lastTarget = target;
        lastUrl = url.absoluteString();
    }
    // The object under "_obj_property_" in the last address; null without one.
    static fnd::Value lastObjectProperties() {
        auto url = fnd::Url::urlWithString(lastUrl);
        if (!url)
            return {};
        for (const auto& item : url->queryItems().value_or(std::vector<fnd::QueryItem>{}))
            if (item.name == "_obj_property_")
                return fnd::Json::read(item.value);
        return {};
    }
    static void forget() {
        lastTarget.reset();
        lastUrl.clear();
    }

    static inline rt::Ref<rt::Object> lastTarget;
    static inline std::string lastUrl;

protected:
    RouteRecordingScreen() = default;
};

template <class Base>
class TabBarFixture : public Base {
protected:
    static constexpr int kClientTabTags[] = {kTabHome, kTabSearch, kTabCart, kTabMessaging, kTabAccount};

    void SetUp() override {
        Base::SetUp();
        // Routes come from the test alone, whatever earlier tests of the process registered.
        PlugInManager::removeAllPluginsForTesting();
        ui::registerClasses();
        rt::registerClass<RouteRecordingScreen, ui::ViewController>(kRouteRecordingScreenClass);
        RouteRecordingScreen::forget();

        std::vector<ui::Ref<ui::ViewController>> controllers;
        for (int tag : kClientTabTags) {
            auto root = tag == kTabHome ? makeHomeRoot() : ui::ViewController::create();
            auto stack = ui::NavigationController::createWithRootViewController(root);
            stack->setTabBarItem(ui::TabBarItem::create("tab", nullptr, tag));
            controllers.push_back(stack);
        }
        for (auto& extra : makeFurtherTabs())
            controllers.push_back(std::move(extra));
        tabBar = ui::TabBarController::create();
        tabBar->setViewControllers(controllers);
        tabBar->setSelectedIndex(0);
        window = this->makeWindow();
        window->setRootViewController(tabBar);
    }
    void TearDown() override {
        PlugInManager::removeAllPluginsForTesting();
        RouteRecordingScreen::forget();
        tabBar.reset();
        window.reset();
        Base::TearDown();
    }

    // The root of the home stack.
    virtual ui::Ref<ui::ViewController> makeHomeRoot() { return ui::ViewController::create(); }
    // Tabs after the account tab.
    virtual std::vector<ui::Ref<ui::ViewController>> makeFurtherTabs() { return {}; }

    // The navigation stack at a tab position.
    ui::Ref<ui::NavigationController> stackAt(std::size_t index) const {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabBar->viewControllers().at(index));
    }

    ui::Ref<ui::TabBarController> tabBar;
    ui::Ref<ui::Window> window;
};

}  // namespace zm::tabstest
