/*
 * Builds the app around the cart for each screen test: a window with home, cart and account tabs,
 * a logged-in shopper, and simple screens registered under the class names the cart opens. Those
 * screens do no work; they append their name and argument to one shared list that tests read back.
 * The list, the cart selection and the tab delegate outlive a single test, so SetUp clears or sets
 * them and TearDown lets go of the selection and the delegate. Tests call showCart first, since
 * the table helpers need a loaded list.
 */
#include "shopping/checkout/cart/tests/CartScreenTestSupport.h"

#include "shopping/checkout/cart/CartClasses.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include "models/ZMCreateTradeInfo.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TabBarItem.h"

namespace carttest {

namespace {

// The account tab's root: records the favourites being opened.
class AccountRootStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<AccountRootStandIn> create() { return ui::makeRef<AccountRootStandIn>(); }
    void showMyFavoriteController() { openedScreens().push_back("showMyFavoriteController"); }
    // Screens are reached by name at run time, so the string has to match the caller's exactly,
    // including the closing colon on methods that take an argument.
    static void describeClass(rt::ClassDescription<AccountRootStandIn>& d) {
        d.method("showMyFavoriteController", &AccountRootStandIn::showMyFavoriteController);
    }

protected:
    AccountRootStandIn() = default;
};

class OrderStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<OrderStandIn> create() { return ui::makeRef<OrderStandIn>(); }
    void initWithTradeInfo(const fnd::Value& info) {
        // The cast gives null when the value holds no trade info; the entry then ends in "?", so a
        // wrong argument shows up in the list instead of crashing the test.
        auto trade = std::dynamic_pointer_cast<zm::ZMCreateTradeInfo>(info.objectValue());
        openedScreens().push_back("ZMBuildOrderViewController " + (trade ? trade->cartIds() : std::string("?")));
    }
    static void describeClass(rt::ClassDescription<OrderStandIn>& d) {
        d.method("initWithTradeInfo:", &OrderStandIn::initWithTradeInfo);
    }

protected:
    OrderStandIn() = default;
};

class ItemPageStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ItemPageStandIn> create() { return ui::makeRef<ItemPageStandIn>(); }
    void initWithNumIid(const fnd::Value& id) {
        openedScreens().push_back("ItemDetailViewController " + std::to_string(id.intValue()));
    }
    static void describeClass(rt::ClassDescription<ItemPageStandIn>& d) {
        d.method("initWithNumIid:", &ItemPageStandIn::initWithNumIid);
    }

protected:
    ItemPageStandIn() = default;
};

// The tab item sits on the navigation controller, not on its root, because the navigation
// controller is what the tab bar holds.
ui::Ref<ui::NavigationController> stack(const ui::Ref<ui::ViewController>& root, const char* title, int tag) {
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    navigation->setTabBarItem(ui::TabBarItem::create(title, nullptr, tag));
    return navigation;
}

}  // namespace

// One list for the whole process, made on first use. Entries stay until SetUp clears them.
std::vector<std::string>& openedScreens() {
    static std::vector<std::string> screens;
    return screens;
}

void CartScreenTest::SetUp() {
    SandboxScreenTest::SetUp();
    zm::cart::registerClasses();
    rt::registerClass<AccountRootStandIn, ui::ViewController>("ZMMyZumaroViewController");
    rt::registerClass<OrderStandIn, ui::ViewController>("ZMBuildOrderViewController");
    rt::registerClass<ItemPageStandIn, ui::ViewController>("ItemDetailViewController");
    openedScreens().clear();
    zm::ZMCartBagHelper::clearSelectItems();
    // The login comes before any screen exists, so the cart's first load is already made for this
    // shopper.
    logInAs(kCartShopper);

    window = makeWindow();
    cart = zm::ZMCartViewController::create();
    cartStack = stack(cart, "购物车", zm::kTabCart);
    accountStack = stack(AccountRootStandIn::create(), "我的", zm::kTabAccount);
    tabs = ui::TabBarController::create();
    // The order matters: showCart and the tests select tabs by position here, cart 1 and account
    // 2, not by tag.
    tabs->setViewControllers({stack(ui::ViewController::create(), "首页", zm::kTabHome), cartStack, accountStack});
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
}

void CartScreenTest::TearDown() {
    // Alerts are closed and outstanding answers delivered while the screens still exist, so that
    // nothing arrives during the next test.
    closeAlerts();
    settle();
    // The delegate is shared and outlives the test, so it drops the tab controller before the
    // screens are released.
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
    window.reset();
    tabs.reset();
    cartStack.reset();
    accountStack.reset();
    cart.reset();
    zm::ZMCartBagHelper::clearSelectItems();
    SandboxScreenTest::TearDown();
}

void CartScreenTest::showCart() {
    tabs->setSelectedIndex(1);
    settle();
}

std::string CartScreenTest::alertText() {
    auto alert = ui::testing::currentAlert();
    // Title and message are joined as in "提示 / 库存不足". Without an alert the result is empty, so a
    // comparison fails plainly.
    return alert ? alert->title() + " / " + alert->message() : std::string();
}

ui::Ref<ui::View> CartScreenTest::headerOf(std::size_t section) {
    const auto& table = cart->tableView();
    // The section is scrolled to the top and laid out first, so that its header is on screen when
    // the table is asked for it.
    table->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    return table->headerViewForSection(section);
}

ui::Ref<ui::TableViewCell> CartScreenTest::cellAt(std::size_t section, std::size_t row) {
    const auto& table = cart->tableView();
    // As with headers, the row has to be on screen before its cell is asked for. The scroll is not
    // animated, so one layout pass is enough.
    table->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath({section, row});
}

void CartScreenTest::tapItem(const ui::Ref<ui::BarButtonItem>& item) {
    // The tap goes to the item's custom view, so an item without one fails here.
    ASSERT_TRUE(item && item->customView());
    ui::testing::tap(*item->customView());
}

std::vector<std::string> CartScreenTest::selectedIds() {
    std::vector<std::string> ids;
    // The helper may have no list at all; that counts as nothing selected and gives an empty
    // result.
    if (const auto& lines = zm::ZMCartBagHelper::seletedItems())
        for (const auto& line : *lines)
            ids.push_back(line->cartId());
    return ids;
}

}  // namespace carttest
