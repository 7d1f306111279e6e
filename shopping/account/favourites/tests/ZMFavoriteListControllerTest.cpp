// The favourites list against the sandbox: paging per kind (only an empty page ends a kind), switching
// kinds without requests, a reload replacing its kind, the empty and failure views, each fault of the
// service costing the shops one request, editing only where rows
// can be deleted, a delete through the favourites helper, a reload notification of the other kind, and the
// logout that empties the list and pops its stack.

#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/account/favourites/ZMFavoriteItemListModel.h"
#include "shopping/account/favourites/ZMFavoriteListController.h"
#include "shopping/testing/AccountScreenTest.h"

#include "core/ZMSession.h"
#include "models/ZMFavoriteItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "sandbox/testing/PageFaults.h"
#include "shopping/search/ZMFavoriteHelper.h"

namespace {

using zm::ZMFavoriteItemListModel;
using zm::ZMFavoriteListController;

// The love-shopping channel, opened from the empty view.
class LoveStandIn : public ui::ViewController {
public:
    // The constructor below is protected; this friendship lets ui::Access call it, so instances
    // come from create().
    friend struct ui::Access;
    static ui::Ref<LoveStandIn> create() { return ui::makeRef<LoveStandIn>(); }

protected:
    LoveStandIn() = default;
};

// Each test calls show() for one sandbox account, then acts on the screen and reads the outcome
// through model(), rows() and emptyViewShows(). The model names the kinds by string: "1" for
// items, "0" for shops.
class ZMFavoriteListControllerTest : public accounttest::AccountScreenTest {
protected:
    // Account indices for logInAs(). The tests rely on their data: the traveller has 25 items and
    // 3 shops, the buyer one item, the newcomer neither, and the rejected account gets the session
    // failure.
    static constexpr std::size_t kBuyer = 0, kNewcomer = 1, kTraveller = 2, kRejected = 5;

    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::favourites::registerClasses();
        // The helpers are shared between screens, so each test starts by resetting them rather
        // than inheriting what an earlier test left.
        zm::ZMFavoriteHelper::resetSharedHelpers();
    }
    void TearDown() override {
        // The fixture drops its own references first, while what the base class set up is still
        // there.
        screen.reset();
        navigation.reset();
        AccountScreenTest::TearDown();
    }
    // Waits for the requests in flight, lets their answers run through the loop, then lays the
    // table out. That layout may show the loading row and so start the next page, which is why
    // callers often settle twice. A failed ASSERT here ends only this helper, not the test that
    // called it.
    void settle() {
        ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        runUntilIdle();
        screen->tableView()->layoutIfNeeded();
        runUntilIdle();
    }
    // The screen pushed over a root, laid out, its first pages in.
    void show(std::size_t account, int initDisplayList = 1) {
        logInAs(account);
        root = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(navigation);
        screen = ZMFavoriteListController::create();
        // Chosen before the push, so the screen comes up on the right kind: 1 opens the items
        // (segment 0), 0 the shops (segment 1).
        screen->setInitDisplayList(initDisplayList);
        navigation->pushViewController(screen, false);
        // One round can start the request that the next one waits for, so several rounds let a
        // chain of first pages finish.
        for (int round = 0; round < 4; ++round)
            settle();
    }
    // The table scrolled to its last row, which shows (and asks for) whatever is there.
    void scrollToEnd() {
        auto& table = *screen->tableView();
        // Brings contentSize up to date before the offset is worked out from it.
        table.layoutIfNeeded();
        // The clamp matters for short lists: three shop rows of 92 make 276, which in a table 400
        // high would give an offset of -124; it becomes 0.
        table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().height())});
        // A second layout is needed to create the rows at the new offset, the loading row among
        // them; settle() then waits for the page it asked for.
        table.layoutIfNeeded();
        settle();
    }
    ZMFavoriteItemListModel& model() { return *screen->favoriteListModel(); }
    std::size_t rows() { return screen->tableView()->numberOfRowsInSection(0); }
    bool emptyViewShows(const std::string& title) {
        const auto& shown = screen->emptyOrErrorView();
        // The superview check tells a view on show from one that merely exists; the title tells
        // which kind it speaks for.
        return shown && shown->superview() && shown->titleLabel()->text() == title;
    }

    // Kept so that the logout test can compare the top controller with it.
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ZMFavoriteListController> screen;
};

TEST_F(ZMFavoriteListControllerTest, PagesEachKindUntilAnEmptyPageAndSwitchesWithoutRequests) {
    show(kTraveller);
    EXPECT_EQ(screen->title(), "收藏夹") << "until the user switches";
    EXPECT_EQ(screen->favTypeSwitcher()->selectedSegmentIndex(), 0);
    EXPECT_EQ(model().favoritesOfType("1").size(), 21u);
    EXPECT_EQ(rows(), 22u) << "a short list is not the end: the loading row follows";
    // The first scroll shows the loading row and brings page 2; the second shows it again and
    // brings the empty page 3.
    scrollToEnd();
    scrollToEnd();
    // 25 items: page 1 of 21, page 2 of 4 (short, but the list goes on), page 3 empty ends it.
    EXPECT_EQ(model().favoritesOfType("1").size(), 25u);
    // The empty page 3 ends the kind without being counted, so the last page stays at 2.
    EXPECT_EQ(model().lastPageOfType("1"), 2);
    EXPECT_FALSE(model().hasMoreOfType("1"));
    EXPECT_EQ(rows(), 25u) << "no loading row once complete";
    EXPECT_EQ(screen->listViewFlag(), 17);
    EXPECT_EQ(model().favoritesOfType("0").size(), 0u) << "shops not asked yet";

    screen->favTypeSwitcher()->setSelectedSegmentIndex(1);
    EXPECT_EQ(screen->title(), "店铺收藏");
    EXPECT_EQ(screen->listViewFlag(), 16);
    // The first wait brings the three shops, whose loading row is in sight at once and asks for
    // page 2; the second wait takes in that empty page.
    settle();
    settle();
    EXPECT_EQ(model().favoritesOfType("0").size(), 3u);
    EXPECT_EQ(rows(), 3u);
    auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_EQ(cell->className(), "ZMShopItemTableViewCell");
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, 0}), 92);

    // Back to the items: what was loaded, no request.
    screen->favTypeSwitcher()->setSelectedSegmentIndex(0);
    // Checked before the loop runs again, so a request started by the switch itself would still be
    // counted.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
    EXPECT_EQ(rows(), 25u);

    // A reload restarts the items at page 1 and replaces them when it arrives.
    model().reloadData();
    EXPECT_EQ(model().favoritesOfType("1").size(), 25u) << "kept until page 1 arrives";
    settle();
    EXPECT_EQ(model().favoritesOfType("1").size(), 21u) << "replaced by page 1";
    // Back from 2 to 1, so the next page asked for is page 2 again.
    EXPECT_EQ(model().lastPageOfType("1"), 1);
    EXPECT_EQ(model().favoritesOfType("0").size(), 3u) << "the other kind is untouched";
}

TEST_F(ZMFavoriteListControllerTest, EmptyKindsShowTheirViewAndItsButtonOpensTheLoveChannel) {
    rt::registerClass<LoveStandIn, ui::ViewController>("ZMLoveViewController");
    show(kNewcomer);
    EXPECT_EQ(rows(), 0u);
    EXPECT_TRUE(emptyViewShows("没有宝贝"));
    EXPECT_EQ(screen->emptyOrErrorView()->subtitleLabel()->text(), "您的收藏夹还是空的,先去随便逛逛吧");
    EXPECT_FALSE(screen->editButton()->isEnabled());
    screen->favTypeSwitcher()->setSelectedSegmentIndex(1);
    // Switching to a kind not asked for yet does start a request, so its answer has to arrive
    // before the empty view can be judged.
    settle();
    settle();
    EXPECT_TRUE(emptyViewShows("没有店铺"));
    ASSERT_TRUE(screen->emptyOrErrorView()->actionButton());
    EXPECT_EQ(screen->emptyOrErrorView()->actionButton()->currentTitle(), "斯特罗");
    ui::testing::tap(*screen->emptyOrErrorView()->actionButton());
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoveStandIn>(navigation->topViewController()));
}

TEST_F(ZMFavoriteListControllerTest, FailuresShowTheSessionOrTheNetworkSubtitleAndReload) {
    show(kRejected);
    ASSERT_TRUE(screen->emptyOrErrorView());
    EXPECT_EQ(screen->emptyOrErrorView()->titleLabel()->text(), "数据加载失败");
    EXPECT_EQ(screen->emptyOrErrorView()->subtitleLabel()->text(), "对不起，您的登录信息可能已经过期，请重新登录");
    // A failed page is not counted: the last page stays 0, and a retry asks for page 1.
    EXPECT_EQ(model().lastPageOfType("1"), 0) << "the same page is asked again";
    // Builds the rows anew, which would normally show the loading row and ask for a page; after a
    // failure it must not.
    screen->tableView()->reloadData();
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "the loading row does not ask again after a failure";

    // With the sandbox stopped, the next request fails in transport instead of being refused, so
    // the subtitle changes from the session text to the network text.
    sandbox->stop();
    screen->reloadfavoriteList();
    ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
    runUntilIdle();
    EXPECT_EQ(screen->emptyOrErrorView()->subtitleLabel()->text(), "请检查您的设备是否已联网, 点击重新加载");
}

// Against a failing or lying favourites service the shops cost one request until the user acts (the
// failure view's tap, the favourites opened again), and are whole again once the service answers.
TEST_F(ZMFavoriteListControllerTest, EachFaultOfTheServiceCostsTheShopsOneRequestUntilTheUserActs) {
    using zm::sandboxtest::PageFaultShows;
    const char* api = ZMFavoriteItemListModel::kApi;
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    for (const auto& c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // The hit counts checked below are per case, so the previous fault is cleared before the
        // next one is set.
        sandbox->faults().clear();
        sandbox->faults().set(api, c.fault);
        // Opens on the shops; the items stay unasked, so the hits counted for the API belong to
        // the shops alone.
        show(kTraveller, 0);
        scrollToEnd();  // the loading row (or the end) in sight
        scrollToEnd();
        // A fault shows in one of three ways: a failure the user must retry, an early end of the
        // list, or the entries arriving late but whole.
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                EXPECT_EQ(sandbox->faults().hits(api), 1u) << "one request until the user acts";
                ASSERT_TRUE(screen->emptyOrErrorView());
                EXPECT_EQ(screen->emptyOrErrorView()->titleLabel()->text(), "数据加载失败");
                EXPECT_EQ(screen->emptyOrErrorView()->subtitleLabel()->text(), "请检查您的设备是否已联网, 点击重新加载");
                ASSERT_TRUE(screen->emptyOrErrorView()->actionButton());
                // The fault is still set here, so this branch relies on it being used up by the
                // first request. The scroll after the retry fetches the empty page that ends the
                // shops.
                screen->emptyOrErrorView()->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
                settle();
                scrollToEnd();
                break;
            case PageFaultShows::End:
                EXPECT_EQ(sandbox->faults().hits(api), 1u) << "a page without shops ends them, whatever its total";
                EXPECT_TRUE(emptyViewShows("没有店铺"));
                // An ended list offers no loading row to ask again, so the screen is left and a
                // new one opened, with a model of its own.
                navigation->popToRootViewControllerAnimated(false);
                show(kTraveller, 0);
                break;
            case PageFaultShows::Entries:
                EXPECT_EQ(sandbox->faults().hits(api), 2u) << "the late page, then the empty one that ends the shops";
                break;
        }
        // Whichever branch ran, all three shops are there and the kind is complete.
        EXPECT_EQ(model().favoritesOfType("0").size(), 3u) << "whole again";
        EXPECT_EQ(rows(), 3u);
        EXPECT_FALSE(model().hasMoreOfType("0"));
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ZMFavoriteListControllerTest, EditsOnlyInListModeOrForShopsAndDeletesThroughTheHelper) {
    show(kBuyer);
    ASSERT_EQ(rows(), 1u);
    EXPECT_TRUE(screen->editButton()->isEnabled());
    // Modes 1 and 2 refuse editing in both places: the button is disabled and the table's question
    // about the row gets a definite no. Mode 0 allows it.
    for (int mode : {1, 2}) {
        screen->switchToListType(mode);
        screen->refreshDisplay();
        EXPECT_FALSE(screen->editButton()->isEnabled()) << mode;
        EXPECT_FALSE(*screen->tableViewCanEditRowAtIndexPath(*screen->tableView(), {0, 0})) << mode;
    }
    screen->switchToListType(0);
    screen->refreshDisplay();
    ASSERT_TRUE(screen->editButton()->isEnabled());
    // Each click toggles editing, and the button's title follows: "完成" while editing, "编辑"
    // otherwise.
    screen->editButtonClicked();
    EXPECT_EQ(screen->editButton()->title(), "完成");
    EXPECT_TRUE(screen->tableView()->isEditing());
    // Calls the table's commit callback directly, as a confirmed delete on the first row would.
    screen->tableViewCommitEditingStyleForRowAtIndexPath(*screen->tableView(), ui::TableViewCellEditingStyle::Delete,
                                                        {0, 0});
    // Read before the loop runs, so the row has left the model without waiting for the service.
    EXPECT_TRUE(model().favoritesOfType("1").empty()) << "gone at once";
    // Two waits: one for the delete request, one for the reload that follows from it.
    settle();
    settle();
    // The helper's change reloads the items: the service no longer has it.
    EXPECT_TRUE(model().favoritesOfType("1").empty());
    EXPECT_TRUE(emptyViewShows("没有宝贝"));
    screen->editButtonClicked();
    EXPECT_EQ(screen->editButton()->title(), "编辑");
}

TEST_F(ZMFavoriteListControllerTest, AReloadNoticeOfShopsReloadsThemWhileItemsShow) {
    show(kTraveller, 0);
    EXPECT_EQ(screen->favTypeSwitcher()->selectedSegmentIndex(), 1) << "shops first";
    EXPECT_EQ(model().favoritesOfType("0").size(), 3u);
    screen->favTypeSwitcher()->setSelectedSegmentIndex(0);
    settle();
    settle();
    const std::size_t items = model().favoritesOfType("1").size();
    // The notice names its kind by the model's type string; "0" means the shops, although the
    // items are on show.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::ZMFavoriteHelper::kNeedReloadNotification, nullptr,
                                                                  fnd::Value::dictionary({{"type", "0"}}));
    // Unlike reloadData() in the paging test, which keeps the old rows until page 1 arrives, this
    // notice empties the kind at once.
    EXPECT_TRUE(model().favoritesOfType("0").empty()) << "reset";
    EXPECT_TRUE(model().isLoadingType("0"));
    settle();
    EXPECT_EQ(model().favoritesOfType("0").size(), 3u);
    EXPECT_EQ(model().favoritesOfType("1").size(), items);
}

TEST_F(ZMFavoriteListControllerTest, LogoutEmptiesTheListAndPopsToTheRoot) {
    show(kTraveller);
    ASSERT_FALSE(model().favoritesOfType("1").empty());
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedOutNotification);
    EXPECT_TRUE(model().favoritesOfType("1").empty());
    // An emptied kind counts as not yet asked, rather than as complete with nothing in it.
    EXPECT_TRUE(model().hasMoreOfType("1"));
    // The pop is judged only after time has moved on, while the emptied list above is checked
    // straight after the notice.
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
