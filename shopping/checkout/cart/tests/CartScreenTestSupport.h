#pragma once
// The fixture of the cart screens' tests: the toolkit's screen test with the in-process sandbox on a free
// port (the settings' addresses moved to it), a sandbox account logged in, and a window whose tab bar holds
// the account tab (a stand-in root that records "showMyFavoriteController") and the cart tab; stand-ins of
// the order confirmation and the item page record what they are opened with.

#include "shopping/checkout/cart/ZMCartViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/testing/SandboxScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace carttest {

// What the stand-ins were opened with, in order ("ZMBuildOrderViewController <cart ids>",
// "ItemDetailViewController <num iid>", "showMyFavoriteController").
std::vector<std::string>& openedScreens();

class CartScreenTest : public shoptest::SandboxScreenTest {
protected:
    // The sandbox accounts (settings "sandbox.accounts").
    enum Account { kBuyer = 0, kCartShopper = 3, kEmptyCart = 4, kRejected = 5 };

    void SetUp() override;
    void TearDown() override;

    // The cart tab shown (its view appearing) and its first load answered.
    void showCart();

    // The title of the alert on screen and its message, or "" without one.
    static std::string alertText();
    ui::Ref<ui::View> headerOf(std::size_t section);
    // The visible cell of a row (the table scrolled to it).
    ui::Ref<ui::TableViewCell> cellAt(std::size_t section, std::size_t row);
    // Taps the bar button item's view.
    static void tapItem(const ui::Ref<ui::BarButtonItem>& item);
    // The cart ids of the selected lines, in selection order.
    static std::vector<std::string> selectedIds();

    ui::Ref<ui::Window> window;
    ui::Ref<ui::TabBarController> tabs;
    ui::Ref<ui::NavigationController> cartStack;
    ui::Ref<ui::NavigationController> accountStack;
    rt::Ref<zm::ZMCartViewController> cart;
};

}  // namespace carttest
