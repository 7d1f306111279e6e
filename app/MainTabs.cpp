/*
 * Builds the main tab bar from one table of tag, title and root class name. Each row's root
 * controller is created by class name, or replaced by a plain one, then wrapped in a navigation
 * controller with its own tab item, and the stacks go to the tab bar controller in table order.
 * Row order therefore fixes the tab indexes, while tags serve for lookup.
 */
#include "app/MainTabs.h"

#include "platform/foundation/Log.h"
#include "platform/runtime/Class.h"
#include "platform/ui/TabBarItem.h"
#include "shell/tabs/TabBarLook.h"

#include <array>
#include <memory>

namespace zm::app {

namespace {

constexpr std::array<TabSpec, 6> kTabs{{
    {kTabHome, "首页", "HomeTabRootController"},
    {kTabSearch, "搜索", "SearchTabRootController"},
    {kTabCart, "购物车", "CartTabRootController"},
    {kTabMessaging, "消息", "MessagingTabRootController"},
    {kTabAccount, "我的", "AccountTabRootController"},
    {kTabMore, "更多", "MoreTabRootController"},
}};

// Messaging is the fourth row, so the index must be 3; moving the row without changing the
// constant stops the build here.
static_assert(kTabs[kMessagingTabIndex].tag == kTabMessaging, "the messaging badge is set by index");

}  // namespace

std::span<const TabSpec> mainTabs() { return kTabs; }

// Gives null for a tag not in the table, so check the result before use.
const TabSpec* tabWithTag(int tag) {
    for (const auto& tab : kTabs)
        if (tab.tag == tag)
            return &tab;
    return nullptr;
}

ui::Ref<ui::ViewController> makeTabRoot(const TabSpec& tab) {
    const rt::Class* base = rt::classNamed("ViewController");
    const rt::Class* cls = rt::classNamed(tab.rootClassName);
    ui::Ref<ui::ViewController> root;
    // The class is checked before an instance is made. An unregistered name falls through without
    // a log line; a class of the wrong kind is logged.
    if (cls && base && cls->isSubclassOfClass(base))
        root = std::dynamic_pointer_cast<ui::ViewController>(cls->createInstance());
    else if (cls)
        fnd::logText(fnd::LogLevel::Warning, "app.tabs",
                     std::string(tab.rootClassName) + " is no view controller; the tab stays empty");
    // Also reached when the instance could not be made or cast, so the caller always gets a
    // controller and no index shifts.
    if (!root) {
        root = ui::ViewController::create();
        root->setTitle(tab.title);
    }
    return root;
}

ui::Ref<ui::TabBarController> makeMainTabBarController() {
    std::vector<ui::Ref<ui::ViewController>> stacks;
    for (const auto& tab : kTabs) {
        auto root = makeTabRoot(tab);
        // The stack's item wears the pictures its root gave its own item.
        const auto& pictures = root->tabBarItem();
        auto item = ui::TabBarItem::create(tab.title, pictures->image(), tab.tag);
        // Set apart from the plain image, since the item keeps finished pictures for the selected
        // and unselected states.
        item->setFinishedSelectedImageWithFinishedUnselectedImage(pictures->finishedSelectedImage(),
                                                                 pictures->finishedUnselectedImage());
        auto navigation = ui::NavigationController::createWithRootViewController(root);
        navigation->setTabBarItem(item);
        stacks.push_back(navigation);
    }
    auto controller = ui::TabBarController::create();
    controller->setTabBar(ZMTabBar::create());
    controller->setViewControllers(std::move(stacks));
    // Index 0 is the table's first row, the home tab.
    controller->setSelectedIndex(0);
    return controller;
}

}  // namespace zm::app
