// The cart tab against the sandbox: its states, choosing lines and groups, settling, the promotion row,
// edit mode with its bar, deleting, moving to the favourites, and the lines the editor hands back.

#include "shopping/checkout/cart/tests/CartScreenTestSupport.h"

#include "shopping/checkout/cart/ZMCartActivityViewController.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartSelectTableViewCell.h"
#include "shopping/checkout/cart/ZMCartTableViewCell.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/Badges.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/PictureViews.h"

#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

namespace {

using namespace carttest;
using zm::ZMCartViewController;

// Rows are addressed by table position. A promotion group starts with its activity row, so its
// first line is row 1, while a shop group or the invalid group has its first line at row 0.
// Positions shift when lines or groups go, so the tests compare cart ids to tell which lines are
// left.
class CartTabTest : public CartScreenTest {
protected:
    // An empty optional means that the tab carries no badge at all, which is what an empty cart
    // must show.
    std::optional<std::string> badge() const { return cartStack->tabBarItem()->badgeValue(); }
    // Relies on the title label being the first subview of each section header, because the result
    // of the cast is used directly.
    std::vector<std::string> headerTexts() {
        std::vector<std::string> texts;
        const auto& table = cart->tableView();
        for (std::size_t s = 0; s < table->numberOfSections(); ++s)
            texts.push_back(std::dynamic_pointer_cast<ui::Label>(headerOf(s)->subviews().front())->text());
        return texts;
    }
    // The cart ids of the list's lines, valid groups first.
    std::vector<std::string> cartIds() const {
        // Stays empty while no list has been loaded, so a caller can compare the result without
        // looking for a list first.
        std::vector<std::string> ids;
        const auto& list = cart->cartModel()->cartBagList();
        if (!list)
            return ids;
        for (const auto& group : list->validGroupList())
            for (const auto& line : group->ItemList())
                ids.push_back(line->cartId());
        if (list->invalidGroup())
            for (const auto& line : list->invalidGroup()->ItemList())
                ids.push_back(line->cartId());
        return ids;
    }
    // Taps a line's check.
    void tapCheck(std::size_t section, std::size_t row) {
        // A failed ASSERT leaves just this helper and not the test that called it. The failure is
        // recorded, and the test runs on without the tap.
        auto cell = std::dynamic_pointer_cast<zm::ZMCartSelectTableViewCell>(cellAt(section, row));
        ASSERT_TRUE(cell);
        ui::testing::tap(*cell->selectButton());
    }
    // The select-all button swaps its tag when it changes meaning, so a lookup by tag finds it
    // only in the matching state.
    ui::Ref<ui::Button> editBarButton(int tag) {
        return std::dynamic_pointer_cast<ui::Button>(cart->editTabBar()->viewWithTag(tag));
    }
    // The overlay object outlives its removal from the screen, so its superview tells whether it
    // is showing; the text alone would still match afterwards.
    bool overlayShows(const std::string& text) {
        const auto& overlay = cart->loadingView();
        return overlay && overlay->superview() && overlay->textLabel()->text() == text;
    }
    bool selectAllShown() {
        return !cart->selectItem()->customView()->isHidden();
    }
};

// Covers the state during the load, the state after it, and a second appearance under another
// account, which must replace the whole list and its selection.
TEST_F(CartTabTest, LoadsOnEveryAppearanceAndShowsGroupsTotalsAndBadge) {
    // The tab is selected directly because showCart() would also wait for the answer, and the
    // overlay and the disabled buttons would be gone by then.
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(overlayShows("正在加载"));
    EXPECT_FALSE(cart->editItem()->isEnabled());
    EXPECT_FALSE(cart->rightNavItem()->isEnabled());
    settle();
    EXPECT_FALSE(cart->loadingView()->superview());

    EXPECT_EQ(headerTexts(), (std::vector<std::string>{"活动:茶具节 满3件8折", "活动:满2件9折",
                                                       "卖家:Sandbox Gadget Corner 数码角", "失效宝贝:1件"}));
    const auto& table = cart->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 4u);  // activity, two lines, summary
    EXPECT_EQ(table->numberOfRowsInSection(2), 3u);  // a shop group has no activity row
    EXPECT_EQ(table->numberOfRowsInSection(3), 1u);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 130);  // add-ons
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), 70);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 35);
    // The summary counts units, not lines: the two lines of this group make up 4 units.
    EXPECT_EQ(cellAt(0, 3)->textLabel()->text(), "共4件, ¥298.00");
    EXPECT_EQ(cellAt(0, 0)->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cellAt(1, 0)->accessoryType(), ui::TableViewCellAccessoryType::None);
    // Nine valid units: nothing is chosen.
    EXPECT_EQ(cart->totalNumLabel()->text(), "0 件");
    // A freshly parsed list comes up fully chosen with at most five valid units and with nothing
    // chosen above that. This cart has nine, so the total is zero and settling stays disabled.
    EXPECT_EQ(cart->totalPriceLabel()->text(), "¥ 0.00");
    EXPECT_FALSE(cart->rightNavItem()->isEnabled());
    EXPECT_TRUE(cart->editItem()->isEnabled());
    EXPECT_EQ(cart->selectItem()->title(), "全选");
    EXPECT_TRUE(selectAllShown());
    EXPECT_EQ(cart->navigationItem()->title(), "购物车");
    // The badge counts valid lines: two in each of the three valid groups make 6. Neither the nine
    // units nor the invalid line enter into it.
    EXPECT_EQ(badge(), "6");

    // Another account with five units comes back with every valid line chosen (the list reloads).
    tabs->setSelectedIndex(0);
    // The login happens while the cart is off screen, so the appearance in showCart() is what
    // fetches the new account's list.
    logInAs(kBuyer);
    showCart();
    EXPECT_EQ(cart->totalNumLabel()->text(), "5 件");
    EXPECT_TRUE(cart->rightNavItem()->isEnabled());
    EXPECT_EQ(cart->selectItem()->title(), "全不选");
    // Four lines with five units between them: the unit total above says 5 while the badge says 4,
    // which keeps the two counts apart.
    EXPECT_EQ(badge(), "4");
}

TEST_F(CartTabTest, EmptyCartLeadsToTheFavouritesThroughTheAccountTab) {
    logInAs(kEmptyCart);
    showCart();
    ASSERT_TRUE(cart->noDataView());
    EXPECT_EQ(cart->noDataView()->superview(), cart->view());
    EXPECT_EQ(cart->noDataView()->titleLabel()->text(), "没有宝贝");
    EXPECT_EQ(cart->noDataView()->subtitleLabel()->text(), "您的购物车还是空的，先去收藏夹看看吧");
    EXPECT_FALSE(cart->editItem()->isEnabled());
    EXPECT_FALSE(selectAllShown());
    EXPECT_FALSE(badge());
    // One row remains in an empty cart's table, so the row count is no test for emptiness.
    EXPECT_EQ(cart->tableView()->numberOfRowsInSection(0), 1u);

    auto button = cart->noDataView()->actionButton();
    ASSERT_EQ(button->titleLabel()->text(), "收藏夹");
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // The button has to switch to the account tab as well as open the favourites there; the
    // recorded call alone would not show the switch.
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(openedScreens(), std::vector<std::string>{"showMyFavoriteController"});
}

TEST_F(CartTabTest, FailedLoadShowsTheSessionOrTheNetworkSubtitleAndReloads) {
    logInAs(kRejected);
    showCart();
    ASSERT_TRUE(cart->errorView());
    EXPECT_FALSE(cart->errorView()->isHidden());
    EXPECT_EQ(cart->errorView()->titleLabel()->text(), "数据加载失败");
    EXPECT_EQ(cart->errorView()->subtitleLabel()->text(), "对不起，您的登录信息可能已经过期，请重新登录");
    EXPECT_FALSE(selectAllShown());
    EXPECT_EQ(cart->totalNumLabel()->text(), "0 件");

    // Any other failure names the network; the view's button loads again.
    logInAs(kCartShopper);
    // With a good account logged in, stopping the sandbox leaves the unreachable service as the
    // cause of the failure, so the subtitle must change from the session text to the network text.
    sandbox->stop();
    cart->errorView()->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(cart->errorView()->subtitleLabel()->text(), "请检查您的设备是否已联网, 点击重新加载");
    EXPECT_FALSE(cart->errorView()->isHidden());
}

// Follows one selection through single checks, group checks, the order limit and select-all. Each
// step builds on what the previous one left chosen, so the order of the blocks matters.
TEST_F(CartTabTest, ChoosingLinesGroupsAndAllChangesTotalsAndSettling) {
    showCart();
    tapCheck(1, 1);  // 82003
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"82003"});
    EXPECT_EQ(cart->totalNumLabel()->text(), "1 件");
    EXPECT_EQ(cart->totalPriceLabel()->text(), "¥ 162.90");
    EXPECT_TRUE(cart->rightNavItem()->isEnabled());

    // The group's check chooses the rest of the group; again it empties the group.
    auto check = ui::testing::findViewOfType<zm::UIButtonConnectWithObject>(*headerOf(1));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isSelected());
    // One line of the group is already chosen, so the check starts unselected and this tap adds
    // 82004 behind 82003. Only a fully chosen group is emptied by a tap.
    ui::testing::tap(*check);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"82003", "82004"}));
    EXPECT_TRUE(ui::testing::findViewOfType<zm::UIButtonConnectWithObject>(*headerOf(1))->isSelected());
    // The check is looked up again through the header, so the tap reaches the one the table holds
    // now and not the one found before the selection changed.
    ui::testing::tap(*ui::testing::findViewOfType<zm::UIButtonConnectWithObject>(*headerOf(1)));
    EXPECT_TRUE(selectedIds().empty());

    // Three lines against the limit of 2: the alert, and the choice stays.
    tapCheck(2, 0);
    tapCheck(0, 2);
    tapCheck(1, 2);
    tapItem(cart->rightNavItem());
    EXPECT_EQ(alertText(), "提示 / 最多只能为2个宝贝下单");
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    // The ids follow the order of the taps, not of the table: section 2 was tapped first, so 82005
    // leads.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"82005", "82002", "82004"}));
    EXPECT_TRUE(openedScreens().empty());

    // Two lines: the confirmation opens with their ids in the order they were chosen.
    tapCheck(0, 2);
    // Unchecking 82002 leaves two lines, which equals the limit of 2 and is accepted; only a count
    // above the limit is refused.
    tapItem(cart->rightNavItem());
    EXPECT_EQ(openedScreens(), std::vector<std::string>{"ZMBuildOrderViewController 82005,82004"});

    // Select-all of the navigation bar.
    cartStack->popToRootViewControllerAnimated(false);
    // Coming back makes the cart appear and load again. The nine units parse to an empty
    // selection, so select-all starts from nothing.
    settle();
    tapItem(cart->selectItem());
    // Select-all takes the six valid lines whatever the order limit is; the limit of 2 is applied
    // when settling.
    EXPECT_EQ(selectedIds().size(), 6u);
    EXPECT_EQ(cart->selectItem()->title(), "全不选");
    EXPECT_EQ(cart->totalNumLabel()->text(), "9 件");
    tapItem(cart->selectItem());
    EXPECT_TRUE(selectedIds().empty());
}

TEST_F(CartTabTest, ALimitOfZeroRefusesEverySettlement) {
    showCart();
    // Set on the loaded list, because a later load would build a new list with the service's
    // limit. Zero counts as a real limit here and not as "no limit", so even one line is too many.
    cart->cartModel()->cartBagList()->setOrderLimit(0);
    tapCheck(2, 0);
    tapItem(cart->rightNavItem());
    EXPECT_EQ(alertText(), "提示 / 最多只能为0个宝贝下单");
}

TEST_F(CartTabTest, PromotionRowOpensItsPageOnlyWhenWide) {
    showCart();
    const auto& table = cart->tableView();
    // This promotion text fits its row, which has no disclosure mark, so the tap must leave the
    // cart as the only controller on the stack.
    table->userSelectRowAtIndexPath({1, 0});
    EXPECT_EQ(cartStack->viewControllers().size(), 1u);
    table->userSelectRowAtIndexPath({0, 0});
    ASSERT_EQ(cartStack->viewControllers().size(), 2u);
    auto page = std::dynamic_pointer_cast<zm::ZMCartActivityViewController>(cartStack->viewControllers().back());
    ASSERT_TRUE(page);
    settle();
    EXPECT_EQ(page->title(), "茶具节 满3件8折");
    EXPECT_EQ(page->activetyLabel()->text(), "茶具节期间满3件享8折优惠,满5件再赠送精美茶盘一只、茶巾两条");

    // An invalid line opens the item page by its number.
    cartStack->popToRootViewControllerAnimated(false);
    settle();
    // The page is opened with the item number 2008, not with the line's cart id 82006.
    table->userSelectRowAtIndexPath({3, 0});
    EXPECT_EQ(openedScreens(), std::vector<std::string>{"ItemDetailViewController 2008"});
}

TEST_F(CartTabTest, EditModeBarSelectionAndFooter) {
    showCart();
    // A line is chosen beforehand so that the empty selection checked below proves that entering
    // edit mode clears it.
    tapCheck(0, 2);
    tapItem(cart->editItem());
    ASSERT_TRUE(cart->showEditBar());
    // Taken while the tab bar is in place: the edit bar must cover exactly this frame, and later
    // slide to just below it.
    const gfx::Rect tabBar = tabs->tabBar()->frame();
    ASSERT_EQ(cart->editTabBar()->superview(), tabs->view());
    EXPECT_EQ(cart->editTabBar()->frame(), tabBar);
    EXPECT_EQ(cart->editItem()->title(), "完成");
    EXPECT_FALSE(cart->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(cart->navigationItem()->title(), "编辑购物车");
    EXPECT_FALSE(selectAllShown());
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_EQ(cart->tableView()->tableFooterView(), cart->footView());
    // With nothing chosen there is nothing to delete or move, so both buttons are disabled and
    // dimmed to half.
    for (int tag : {ZMCartViewController::kDeleteTag, ZMCartViewController::kMoveTag}) {
        EXPECT_FALSE(editBarButton(tag)->isEnabled());
        EXPECT_EQ(editBarButton(tag)->alpha(), 0.5);
    }
    // Swiping is not offered in edit mode.
    EXPECT_FALSE(cart->tableView()->swipeToDeleteRowAtIndexPath({0, 1}));

    // The button is kept in a variable because its first tap changes its tag, after which a lookup
    // with kSelectAllTag would no longer find it.
    auto first = editBarButton(ZMCartViewController::kSelectAllTag);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "全选");
    ui::testing::tap(*first);
    EXPECT_EQ(selectedIds().size(), 6u);
    EXPECT_EQ(first->tag(), ZMCartViewController::kDeselectAllTag);
    EXPECT_EQ(first->titleLabel()->text(), "全不选");
    EXPECT_TRUE(editBarButton(ZMCartViewController::kDeleteTag)->isEnabled());
    ui::testing::tap(*first);
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_EQ(first->titleLabel()->text(), "全选");

    // Leaving resets the selection (nine units: none); the bar goes below the tab bar.
    tapItem(cart->editItem());
    EXPECT_FALSE(cart->showEditBar());
    EXPECT_EQ(cart->editTabBar()->frame().y(), tabBar.maxY());
    EXPECT_FALSE(cart->tableView()->tableFooterView());
    EXPECT_EQ(cart->navigationItem()->rightBarButtonItem(), cart->rightNavItem());
    EXPECT_TRUE(selectAllShown());

    // Leaving the screen in edit mode takes the bar off; coming back shows it out of edit mode.
    tapItem(cart->editItem());
    // Edit mode ends by a change of tab this time. The bar hangs in the tab controller's view, so
    // it would stay over the other tab if it were not taken off.
    tabs->setSelectedIndex(0);
    EXPECT_FALSE(cart->showEditBar());
    EXPECT_FALSE(cart->editTabBar()->superview());
    showCart();
    EXPECT_FALSE(cart->showEditBar());
    tapItem(cart->editItem());
    EXPECT_EQ(cart->editTabBar()->superview(), tabs->view());
    EXPECT_EQ(cart->editTabBar()->frame(), tabBar);
}

// Runs the cart down to nothing by three ways of deleting. Sections move up as groups empty, so
// each step's positions hold only for what the earlier steps left.
TEST_F(CartTabTest, SwipeDeleteBatchDeleteAndClearingInvalidLinesUntilEmpty) {
    showCart();
    // Swipe: only line rows offer it.
    const auto& table = cart->tableView();
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 0}));
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 3}));
    ASSERT_TRUE(ui::testing::swipeGesture(*cellAt(0, 2), ui::SwipeDirectionLeft));
    // The open swipe hides the check and moves the line to the left edge; the cell is fetched
    // again to read its present state.
    auto swiped = std::dynamic_pointer_cast<zm::ZMCartSelectTableViewCell>(cellAt(0, 2));
    EXPECT_TRUE(swiped->selectButton()->isHidden());
    EXPECT_EQ(swiped->lineCell()->frame().x(), 0);
    ASSERT_TRUE(swiped->isShowingDeleteConfirmation());
    ui::testing::tap(*swiped->deleteConfirmationButton());
    settle();
    EXPECT_TRUE(overlayShows("删除宝贝成功"));
    // The success message stays briefly on screen and must be gone after 0.3 seconds.
    ui::testing::advance(0.3);
    EXPECT_FALSE(cart->loadingView()->superview());
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82001", "82003", "82004", "82005", "82007", "82006"}));
    EXPECT_EQ(badge(), "5");

    // Deleting the chosen lines after the confirmation.
    tapItem(cart->editItem());
    tapCheck(0, 1);
    // Section 2 still is the shop group, since 82001 keeps the first group alive after the swipe.
    // Deleting both chosen lines then empties that first group.
    tapCheck(2, 0);
    ui::testing::tap(*editBarButton(ZMCartViewController::kDeleteTag));
    EXPECT_EQ(alertText(), "提示 / 确认删除宝贝？");
    EXPECT_TRUE(ui::testing::tapAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(cartIds().size(), 6u);
    ui::testing::tap(*editBarButton(ZMCartViewController::kDeleteTag));
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    settle();
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82003", "82004", "82007", "82006"}));

    // Every invalid line: the footer goes at once, before the answer.
    auto footer = cart->footView();
    ASSERT_EQ(cart->tableView()->tableFooterView(), footer);
    ui::testing::findViewOfType<ui::Button>(*footer)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(alertText(), "提示 / 确认删除失效宝贝？");
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    // Checked before settle(), so the footer's removal cannot depend on the service's answer.
    EXPECT_FALSE(cart->tableView()->tableFooterView());
    settle();
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82003", "82004", "82007"}));

    // The last lines: the empty view, edit mode over, no badge.
    ui::testing::tap(*editBarButton(ZMCartViewController::kSelectAllTag));
    ui::testing::tap(*editBarButton(ZMCartViewController::kDeleteTag));
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    settle();
    EXPECT_TRUE(cartIds().empty());
    ASSERT_TRUE(cart->noDataView());
    EXPECT_FALSE(cart->showEditBar());
    EXPECT_FALSE(badge());
    // The service agrees.
    tabs->setSelectedIndex(0);
    // The list was emptied locally by the deletions; a new load shows that the lines are gone in
    // the service too.
    showCart();
    EXPECT_TRUE(cartIds().empty());
}

TEST_F(CartTabTest, MovingToTheFavouritesCountsRefusedLinesAndFliesThePicture) {
    showCart();
    tapItem(cart->editItem());
    tapCheck(1, 2);
    tapCheck(2, 0);  // 82005: the favourites refuse it
    ui::testing::tap(*editBarButton(ZMCartViewController::kMoveTag));
    settle();
    EXPECT_EQ(alertText(), "提示 / 您有1个宝贝移到收藏夹失败");
    // Only the accepted 82004 leaves the list. The refused 82005 stays in its place, and the
    // alert's count of 1 covers just that line.
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82001", "82002", "82003", "82005", "82007", "82006"}));
    ASSERT_TRUE(cart->moveToFavImg());
    // The flying picture hangs in the window, not in the cart's view, and must be taken off once
    // its animation has run, here after 0.6 seconds.
    EXPECT_EQ(cart->moveToFavImg()->superview().get(), window.get());
    EXPECT_TRUE(cart->moveToFavImg()->layer().animationForKey("moveToFavourites"));
    ui::testing::advance(0.6);
    EXPECT_FALSE(cart->moveToFavImg()->superview());
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
}

TEST_F(CartTabTest, LinesHandedBackAreDeletedAndMovedByCartIdAfterTheNextLoad) {
    showCart();
    const auto& list = cart->cartModel()->cartBagList();
    // The lines are handed over as objects of the present list. The next load builds new objects,
    // so the pending lines have to be found again by cart id.
    cart->deleteItemAfterAppear(list->itemWithCartId("82002"));
    cart->moveItemAfterAppear(list->itemWithCartId("82004"));
    EXPECT_EQ(cartIds().size(), 7u);  // nothing before the load
    cart->loadTotalCartItems();
    settle();
    // Both pending lines must be cleared once handled, or the following load would try to delete
    // and move them again.
    EXPECT_FALSE(cart->tobeDeletedItem());
    EXPECT_FALSE(cart->tobeMovedItem());
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82001", "82003", "82005", "82007", "82006"}));

    // A login drops what is pending.
    cart->deleteItemAfterAppear(cart->cartModel()->cartBagList()->itemWithCartId("82001"));
    // With 82001 waiting to be deleted, the login has to clear it before any load acts on it. The
    // five lines still there afterwards show that no deletion went out.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    settle();
    EXPECT_FALSE(cart->tobeDeletedItem());
    EXPECT_EQ(cartIds().size(), 5u);
}

}  // namespace
