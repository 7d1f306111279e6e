#pragma once
// The main tab bar: tabs are known by the tag of their tab-bar item, not by their position. The messaging
// tab stands at index 3 (the messaging badge is set by index).
//
// A screens module fills its tab by registering, in its registerClasses(), a view-controller class under
// the tab's root class name below (rt::registerClass<MyRoot, ui::ViewController>("HomeTabRootController")).
// A tab whose class is not registered shows an empty root with the tab's title. Every tab's root sits in a
// navigation controller.

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/tabs/TabTags.h"

#include <span>
#include <string>

namespace zm::app {

// A tab's tracking name and login gating follow from its tag (shell/tabs/TabTags.h).
struct TabSpec {
    int tag;
    const char* title;
    const char* rootClassName;
};

// The tabs in their order on the bar.
std::span<const TabSpec> mainTabs();
// The tab of a tag, or null for a tag no tab has.
const TabSpec* tabWithTag(int tag);

// The tab bar controller (with the skinned ZMTabBar) and a navigation stack per tab, the first tab selected.
ui::Ref<ui::TabBarController> makeMainTabBarController();

// The root of a tab: an instance of its registered class, or an empty controller titled after the tab.
ui::Ref<ui::ViewController> makeTabRoot(const TabSpec& tab);

}  // namespace zm::app
