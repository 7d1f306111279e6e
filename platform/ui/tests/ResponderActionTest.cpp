/*
 * Exercises how actions, data sources and navigation bar items travel through the UI toolkit, by
 * building small screens in a test window and tapping them. A fixture registers the toolkit's
 * classes and one screen of the tests' own, which records who sent it an action. The navigation
 * tests change items or titles, flush pending updates, and then read the bar, because its buttons
 * and views follow at layout. An item's enabled state is the exception: it is read back from the
 * button with no flush between.
 */
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using ui::Ref;

// A screen that answers "buyNow:" by name and hands itself out as its table's data source.
class CartScreen : public ui::ViewController, public ui::TableViewDataSource {
public:
    friend struct ui::Access;
    static Ref<CartScreen> create() { return ui::makeRef<CartScreen>(); }
    // Ties the action's string to the method. The string must match what the control sends, colon
    // included, since the button below knows the screen by nothing else.
    static void describeClass(rt::ClassDescription<CartScreen>& d) { d.method("buyNow:", &CartScreen::buyNow); }
    void buyNow(fnd::Value sender) { senders.push_back(sender.objectValue()); }
    std::vector<rt::Ref<rt::Object>> senders;

    // Runs when the view is first asked for, so table is null until some caller has used view().
    void viewDidLoad() override {
        table = ui::TableView::create({0, 0, 320, 200});
        // The screen owns the table and the table points back to the screen. This is no ownership
        // cycle because the table keeps its data source weakly, as the second test checks.
        table->setDataSource(selfAs<ui::TableViewDataSource>(this));
        view()->addSubview(table);
    }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 3; }
    Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    }
    Ref<ui::TableView> table;

protected:
    CartScreen() = default;
};

class ResponderActionTest : public ui::testing::UiTest {
protected:
    // The toolkit's classes are registered before the test screen, which names ui::ViewController
    // as its parent.
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
        rt::registerClass<CartScreen, ui::ViewController>("TestCartScreen");
    }
};

// The action is added with a name and no target, so the tap has to search upwards: button, panel,
// the screen's view, then the screen that owns that view. The sender that arrives must be the
// button itself, not a view passed on the way.
TEST_F(ResponderActionTest, ANilTargetActionGoesUpTheResponderChain) {
    auto window = makeWindow();
    auto screen = CartScreen::create();
    window->setRootViewController(screen);
    auto panel = ui::View::create({0, 300, 320, 100});
    auto buy = ui::Control::create({10, 10, 100, 40});
    buy->addAction(std::string("buyNow:"), ui::ControlEventTouchUpInside);
    panel->addSubview(buy);
    screen->view()->addSubview(panel);

    ui::testing::tap(*buy);
    ASSERT_EQ(screen->senders.size(), 1u);
    EXPECT_EQ(screen->senders[0].get(), buy.get());
    EXPECT_FALSE(buy->canPerformAction("alpha", nullptr));
    EXPECT_TRUE(screen->canPerformAction("buyNow:", buy.get()));

    // Nobody answers: nothing happens.
    EXPECT_FALSE(ui::sendActionUpResponderChain("sellNow:", *buy, buy.get()));

    // With a first responder in the window, the chain starts there.
    auto field = ui::TextField::create({0, 250, 320, 30});
    screen->view()->addSubview(field);
    // The field sits inside the screen's view, so a chain that starts at it passes the screen. The
    // next call starts at the window, which is above the screen and would not reach it by going
    // up. The second recorded sender therefore shows that the search began at the first responder.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(ui::sendActionUpResponderChain("buyNow:", *window, buy.get()));
    EXPECT_EQ(screen->senders.size(), 2u);
}

TEST_F(ResponderActionTest, AControllerIsItsOwnDataSourceAndInputViewsAreHeld) {
    auto screen = CartScreen::create();
    // Watches the screen without keeping it alive, so that the reset below can show whether
    // anything else does.
    ui::Weak<CartScreen> weak = screen;
    (void)screen->view();
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 3u);
    // CartScreen has two bases, and the data source part may lie at a different address from the
    // object's start. The cast makes both sides point to the same part.
    EXPECT_EQ(screen->table->dataSource().get(), static_cast<ui::TableViewDataSource*>(screen.get()));
    // Drops the test's strong reference. Had the table held its data source strongly, screen and
    // table would keep one another alive and weak would not expire.
    screen.reset();
    EXPECT_TRUE(weak.expired());  // the table holds its data source weakly

    auto field = ui::TextField::create();
    EXPECT_FALSE(field->inputView());
    auto picker = ui::View::create({0, 0, 320, 216});
    field->setInputView(picker);
    // The accessory view is a temporary that no variable here holds, so reading its height of 44
    // afterwards works because the field keeps it.
    field->setInputAccessoryView(ui::View::create({0, 0, 320, 44}));
    // Reads through the base class, as code that knows just the current responder would.
    ui::Responder& responder = *field;
    EXPECT_EQ(responder.inputView(), picker);
    EXPECT_EQ(responder.inputAccessoryView()->frame().size.height, 44);
}

TEST_F(ResponderActionTest, BarItemsAndTheBackButtonAreViewsTheDriverTaps) {
    auto window = makeWindow();
    auto root = ui::ViewController::create();
    root->setTitle("Home");
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    window->setRootViewController(navigation);
    auto detail = ui::ViewController::create();
    detail->setTitle("Detail");
    int shared = 0;
    auto share = ui::BarButtonItem::createWithTitle("Share", ui::BarButtonItemStyle::Bordered);
    share->setAction([&](ui::BarButtonItem&) { ++shared; });
    detail->navigationItem()->setRightBarButtonItem(share);
    auto badge = ui::View::create({0, 0, 40, 20});
    detail->navigationItem()->setTitleView(badge);
    navigation->pushViewController(detail, false);
    // The bar takes up the pushed screen's items at layout. Without this flush the lookups below
    // could run before its buttons exist.
    ui::View::flushPendingUpdates();

    auto bar = navigation->navigationBar();
    EXPECT_EQ(badge->superview(), bar);
    // Two buttons: the back button and "Share". The title view is a plain view and does not count.
    EXPECT_EQ(ui::testing::findViewsOfClass(*window, "NavigationBarButton").size(), 2u);
    ui::testing::tap(*ui::testing::findViewByText(*window, "Share"));
    EXPECT_EQ(shared, 1);

    // The back button carries the title of the screen beneath, which is why it is found as "Home"
    // and not "Detail".
    auto back = ui::testing::findViewByText(*window, "Home");
    ASSERT_TRUE(back);
    EXPECT_EQ(back, bar->backButtonView());
    ui::testing::tap(*back);
    // Going back by tap is animated, so the test clock is moved on by the length of the transition
    // before the stack and the bar are read.
    ui::testing::advance(ui::kNavigationTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
    ui::View::flushPendingUpdates();
    EXPECT_FALSE(bar->backButtonView());
    // Popping the screen must also take its title view off the bar, not just the buttons.
    EXPECT_EQ(badge->superview(), nullptr);
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-navbar.png"));
}

TEST_F(ResponderActionTest, ABarButtonFollowsItsItemsEnabledStateAfterItIsShown) {
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    int paid = 0;
    auto pay = ui::BarButtonItem::createWithTitle("Pay", ui::BarButtonItemStyle::Bordered);
    pay->setAction([&](ui::BarButtonItem&) { ++paid; });
    // Disabled before the bar has made a button for it, so the first check covers the state a
    // button starts with. Later changes cover the state it is given while showing.
    pay->setEnabled(false);
    screen->navigationItem()->setRightBarButtonItem(pay);
    window->setRootViewController(ui::NavigationController::createWithRootViewController(screen));
    ui::View::flushPendingUpdates();
    // The text search returns a plain view. The cast gives null if the match is not a control, and
    // the assertion stops the test before it is used.
    auto button = std::dynamic_pointer_cast<ui::Control>(ui::testing::findViewByText(*window, "Pay"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());

    // The screen's data arrives: the same button turns on, and a tap pays; off again, taps do nothing.
    pay->setEnabled(true);
    // No flush comes before this check: the enabled state must reach the existing button at once,
    // without waiting for a layout.
    EXPECT_TRUE(button->isEnabled());
    ui::testing::tap(*button);
    EXPECT_EQ(paid, 1);
    pay->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    ui::testing::tap(*button);
    EXPECT_EQ(paid, 1);
}

TEST_F(ResponderActionTest, ItemsChangedWhileTheBarShowsAppearAtItsNextLayout) {
    auto window = makeWindow();
    auto root = ui::ViewController::create();
    root->setTitle("Home");
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    window->setRootViewController(navigation);
    auto screen = ui::ViewController::create();
    // Pushed without animation, so a flush is enough and the clock need not be advanced.
    navigation->pushViewController(screen, false);
    ui::View::flushPendingUpdates();
    auto bar = navigation->navigationBar();
    ASSERT_TRUE(bar->backButtonView());
    EXPECT_FALSE(bar->rightItemView());

    // The shown screen changes its items: the bar follows without being asked to.
    auto group = ui::View::create({0, 0, 80, 30});
    screen->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(group));
    auto badge = ui::View::create({0, 0, 40, 20});
    screen->navigationItem()->setTitleView(badge);
    screen->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithTitle("Cancel", ui::BarButtonItemStyle::Bordered));
    ui::View::flushPendingUpdates();
    EXPECT_EQ(bar->rightItemView(), group);
    EXPECT_EQ(group->superview(), bar);
    // The margin is 5: in a bar 320 wide the group ends at 315 and, being 80 wide, starts at 235.
    EXPECT_EQ(group->frame().maxX(), bar->bounds().maxX() - 5) << "laid out at the right edge";
    EXPECT_EQ(badge->superview(), bar);
    EXPECT_FALSE(bar->backButtonView()) << "the left item takes the back button's place";
    EXPECT_TRUE(ui::testing::findViewByText(*window, "Cancel"));

    // Taken away again, and the covered screen's new title reaches the back button.
    screen->navigationItem()->setLeftBarButtonItem(nullptr);
    screen->navigationItem()->setRightBarButtonItem(nullptr);
    // The root is covered at this point, yet its title is on show in the back button, so the bar
    // has to follow the item below the top one too.
    root->setTitle("Start");
    ui::View::flushPendingUpdates();
    EXPECT_FALSE(bar->rightItemView());
    EXPECT_EQ(group->superview(), nullptr);
    ASSERT_TRUE(bar->backButtonView());
    EXPECT_EQ(bar->backButtonView()->displayedText(), "Start");

    // An item no bar holds any more changes nothing on the bar.
    navigation->popViewControllerAnimated(false);
    ui::View::flushPendingUpdates();
    // The popped screen lives on through the local variable and its item can still be changed. The
    // bar now shows the root's item, so the group must not turn up there.
    screen->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(group));
    ui::View::flushPendingUpdates();
    EXPECT_FALSE(bar->rightItemView());
}

}  // namespace
