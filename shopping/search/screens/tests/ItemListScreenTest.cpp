// The paged item list screen over the list models, its pull-down header, and the browse history screen.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "models/KGWSearchRequest.h"
#include "sandbox/testing/SandboxFixture.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shopping/search/DroppableNetworkQueue.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"
#include "shopping/search/ZMShopItemListModel.h"
#include "shopping/search/screens/ZMAuctionLocalListController.h"
#include "shopping/search/screens/ZMItemListViewController.h"
#include "shopping/search/screens/ZMItemTableViewCell.h"
#include "shopping/search/screens/ZMPulrTableViewPullRefresh.h"

#include "platform/foundation/Files.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"

namespace {

using zm::ZMItemListViewController;

// The screens against the sandbox: its search pages behind the settings' hosts (no repository pictures).
class ItemListScreenTest : public zm::sandboxtest::SandboxFixture<ui::testing::ScreenTest> {
protected:
    // The base set-up runs first, because the steps after it work against the sandbox's settings.
    // Registering the classes is what lets a test create a screen from its class name, and the
    // shared list helpers are dropped so that no helper kept by an earlier test is reused.
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::core::registerClasses();
        zm::searchscreens::registerClasses();
        zm::AuctionLocalListHelper::resetSharedHelpers();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
    }
    // Takes things down from the outside in: first the screens that start requests, then the
    // requests, then the sandbox that answers them. Stopping the sandbox earlier would let a
    // request outlive its server and end during the next test.
    void TearDown() override {
        navigation.reset();
        window.reset();
        // Counts waiting requests as well as running ones. A queue with nothing running can still
        // hold a request that has yet to start.
        runUntil([] { return zm::RYXRequest::queue()->runningCount() + zm::RYXRequest::queue()->waitingCount() == 0; });
        runUntilIdle();
        zm::AuctionLocalListHelper::resetSharedHelpers();
        SandboxFixture::TearDown();
    }

    // Puts the screen at the root of a navigation controller in a window, then lets pending work
    // finish so that a test starts from a settled screen. Window and controller are members, so
    // the view hierarchy outlives this call until TearDown drops it.
    void show(const ui::Ref<ui::ViewController>& screen) {
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(screen);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // The id goes into the title and the picture's URL as well, so rows can be told apart and no
    // two items share a picture. The price is the same for each item.
    static rt::Ref<zm::ZMWapItem> item(std::int64_t id) {
        auto made = zm::ZMModel::model<zm::ZMWapItem>();
        made->setNum_iid(fnd::Value(id));
        made->setTitle("Teapot " + std::to_string(id));
        made->setPrice("10.00");
        made->setPic_url("http://127.0.0.1:1/p/" + std::to_string(id) + ".png");
        return made;
    }
    // Ids run from 1 to count, so the item at index 0 has id 1. A count of 0 gives an empty list,
    // not a null one.
    static std::shared_ptr<zm::ZMItemList> items(int count) {
        auto list = std::make_shared<zm::ZMItemList>();
        for (int i = 1; i <= count; ++i)
            list->push_back(item(i));
        return list;
    }
    // The mode bar sits above the rows, shown while the list is pulled down: its button's touch.
    static void tapMode(ZMItemListViewController& screen, int mode) {
        // Sends the button's touch directly, so a test can switch modes without pulling the list
        // down first.
        screen.modeButton(mode)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

// Switches one screen through the modes and checks, after each tap, the row count, the row height,
// the picture queue's limit and the fate of the pre-loads. The later part stays in small picture
// mode to look at the short last row and at the end of loading.
TEST_F(ItemListScreenTest, RowsOfTheThreeModesAndTheQueueLimitAfterEachSwitch) {
    auto model = std::make_shared<zm::ZMItemListModel>();
    auto screen = ZMItemListViewController::createWithItemListModel(model);
    show(screen);
    model->setItemList(items(7));
    auto& table = *screen->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 8u) << "7 rows and the loading row";
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 100);
    // The limit before any switch is 7, while switching back to list mode later gives 8. Both
    // values are pinned, so do not merge them.
    EXPECT_EQ(screen->auctionImageNetworkQueue()->maxQueuedOperationCount(), 7);

    // What the screen must look like after the button for this mode is tapped.
    struct Step {
        int mode;
        std::size_t rows;
        double height;
        int queueLimit;
        zm::ZMItemListModel::ListMode preload;
    };
    // Small pictures sit three to a row, so 7 items need 3 rows (3 + 3 + 1) and the loading row
    // makes 4. The other modes show one item a row, 7 + 1 = 8. The order matters: the second step
    // enters big pictures and the third leaves them.
    const Step steps[] = {{1, 3 + 1, 125, 18, zm::ZMItemListModel::ListModeSmallPicture},
                          {2, 7 + 1, 335, 2, zm::ZMItemListModel::ListModeBigPicture},
                          {0, 7 + 1, 100, 8, zm::ZMItemListModel::ListModeList}};
    for (const Step& step : steps) {
        // Each step starts with pre-loads of its own. Without them the list would be empty before
        // the tap, and the check below could not tell cleared from never filled.
        model->clearPreloadItems();
        model->preLoadDataFromTo(0, 2, step.mode);
        // Worked out before the tap, because the tap changes currentListType. From 0 to 1 it is
        // false; from 1 to 2 it is true through the new mode; from 2 to 0 it is true through the
        // old one.
        const bool cleared = step.mode == 2 || screen->currentListType() == 2;
        tapMode(*screen, step.mode);
        EXPECT_EQ(screen->currentListType(), step.mode);
        EXPECT_EQ(table.numberOfRowsInSection(0), step.rows) << step.mode;
        EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, step.height) << step.mode;
        EXPECT_EQ(screen->auctionImageNetworkQueue()->maxQueuedOperationCount(), step.queueLimit) << step.mode;
        EXPECT_EQ(model->preLoadingItems().empty(), cleared) << "pre-loads cleared only around big pictures, mode " << step.mode;
        EXPECT_EQ(screen->modeButton(step.mode)->isSelected(), true);
    }
    tapMode(*screen, 0);
    EXPECT_EQ(screen->auctionImageNetworkQueue()->maxQueuedOperationCount(), 8) << "the current mode again changes nothing";

    // This layout creates cells of the list mode, so there is something to get rid of. The layout
    // after the tap then builds the small picture rows that the lookups below read.
    table.layoutIfNeeded();
    tapMode(*screen, 1);
    table.layoutIfNeeded();
    EXPECT_TRUE(ui::testing::findViewsOfClass(table, "ZMItemListTableViewCell").empty()) << "no row of the old mode stays";
    // Row 0 holds items 1 to 3 and row 1 holds items 4 to 6, which leaves item 7 for row 2.
    auto last = std::dynamic_pointer_cast<zm::ZMItemSmallPicTableViewCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->connectedObject().arrayValue().size(), 1u) << "the 7th item alone in the last row";
    EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);

    // Marked as finished before the list is set, so the reload that follows already counts rows
    // without the loading row: the same 7 items now take 3 rows instead of 4.
    model->setIsDataLoadFinished(true);
    model->setItemList(items(7));
    EXPECT_EQ(table.numberOfRowsInSection(0), 3u) << "no loading row once finished";
    // An empty result is not a failure: the table ends up with no rows, and the failure view stays
    // away.
    model->setItemList(std::make_shared<zm::ZMItemList>());
    EXPECT_EQ(table.numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(screen->noResultView());
}

// Lays rows out while the list decelerates, as the phone does during a fling, and notes the picture queues.
class FlingingScreen : public ZMItemListViewController {
public:
    // The constructor is protected, so ui::Access needs friendship for makeRef to build the
    // screen.
    friend struct ui::Access;
    // Assembles the screen by hand, because the base class's factory would return the base type,
    // without the scroll override. The model is set before the screen becomes its delegate.
    static ui::Ref<FlingingScreen> create(const rt::Ref<zm::ZMItemListModel>& model) {
        auto screen = ui::makeRef<FlingingScreen>();
        screen->setItemListModel(model);
        screen->becomeModelDelegate();
        return screen;
    }
    // The base class handles the scroll first, so the queue states noted here are those it has
    // left. Each call during the deceleration overwrites the last one, so the flags keep the final
    // state seen in the fling.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override {
        ZMItemListViewController::scrollViewDidScroll(scrollView);
        if (!scrollView.isDecelerating())
            return;
        // layoutIfNeeded does nothing unless a layout is pending, so one is requested first. This
        // makes the rows that have just come into view get prepared in the middle of the fling.
        tableView()->setNeedsLayout();
        tableView()->layoutIfNeeded();
        pictureQueueSuspended = auctionImageNetworkQueue()->isSuspended();
        preloadQueueSuspended = itemListModel()->preLoadingImageQueue().isSuspended();
    }
    // Both flags start as false and are written during deceleration alone, so finding them true
    // also proves that the swipe did end in a fling.
    bool pictureQueueSuspended = false;
    bool preloadQueueSuspended = false;

protected:
    FlingingScreen() = default;
};

TEST_F(ItemListScreenTest, PictureQueuesWaitWhileTheListDecelerates) {
    // SetUp registers the app's classes but not this one, which belongs to the test. The base
    // class is named so that the runtime knows the inheritance.
    rt::registerClass<FlingingScreen, ZMItemListViewController>("ItemListTestFlingingScreen");
    auto model = std::make_shared<zm::ZMItemListModel>();
    auto screen = FlingingScreen::create(model);
    show(screen);
    // Without this the list would end in a loading row, and reaching it would ask the model for
    // more data in the middle of the test.
    model->setIsDataLoadFinished(true);
    model->setItemList(items(40));
    screen->tableView()->layoutIfNeeded();
    // The list has come to rest by the time this returns. That is why the state during the fling
    // is read from the screen's flags, while the queues themselves are expected to be running
    // again.
    ui::testing::swipe(*screen->tableView(), {0, -100}, {0, 6000});
    EXPECT_TRUE(screen->pictureQueueSuspended) << "rows prepared during the fling";
    EXPECT_TRUE(screen->preloadQueueSuspended);
    EXPECT_FALSE(screen->auctionImageNetworkQueue()->isSuspended()) << "resumed when it stopped";
    EXPECT_FALSE(model->preLoadingImageQueue().isSuspended());
    // The fling passes many of the 40 rows, yet the queue holds no more than its starting limit of
    // 7, so pictures for rows long gone do not pile up.
    EXPECT_LE(screen->auctionImageNetworkQueue()->queuedOperations().size(), 7u);
}

// Nothing here calls the model to load. Laying out the loading row, the one row of an empty list,
// is what starts the request.
TEST_F(ItemListScreenTest, TheLoadingRowAsksForTheFirstSearchPage) {
    auto model = zm::ZMKgwSearchItemListModel::create();
    model->searchRequest()->setKeyword("teapot");
    auto screen = ZMItemListViewController::createWithItemListModel(model);
    show(screen);
    screen->tableView()->layoutIfNeeded();
    // The first page brings 21 items. The test stops here if they do not arrive, since the checks
    // below read item 0.
    ASSERT_TRUE(runUntil([&] { return model->itemList()->size() == 21; }));
    // The items have arrived but their rows may not have cells yet; cellForRowAtIndexPath needs
    // this layout to have a cell to return.
    screen->tableView()->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<zm::ZMItemListTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->connectedObject().objectValue(), (*model->itemList())[0]);
    EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The 21 items and the loading row, which stays because the search has not reported its end.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 22u);
}

// The full-screen backdrop never shows on the push's first frame: it is decoded on the worker, then set on the
// root (behind the rows) and on the view above the rows that a pull-down uncovers.
TEST_F(ItemListScreenTest, TheBackdropIsDecodedOffTheMainThreadThenShowsBehindAndAboveTheRows) {
    useRepositoryBundle();
    ui::URLCache::resetShared();  // a first visit: nothing decoded yet
    auto screen = ZMItemListViewController::createWithItemListModel(zm::ZMKgwSearchItemListModel::create());
    auto root = std::dynamic_pointer_cast<ui::ImageView>(screen->view());
    ASSERT_TRUE(root);
    ui::Ref<ui::ImageView> pulled;
    // The upper picture has no accessor, so it is found by its place: a y of -480 puts a picture
    // 480 points high right above the first row, its lower edge at 0.
    for (const auto& subview : screen->tableView()->subviews()) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(subview);
        if (picture && picture->frame().y() == -480)
            pulled = picture;
    }
    ASSERT_TRUE(pulled);
    // Checked before the run loop gets a turn. A decode done while the view is being made would
    // already show here.
    EXPECT_FALSE(root->image()) << "not decoded while the screen is made";
    EXPECT_FALSE(pulled->image());
    // Waits for both views in one condition, so the checks below do not depend on which of them
    // gets its picture first.
    ASSERT_TRUE(runUntil([&] { return root->image() && pulled->image(); }));
    const gfx::ImageRef backdrop = ui::URLCache::shared()->imageInMemory(zm::imageURLWithName("refreshBackground"));
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->size(), (gfx::Size{320, 480}));
    EXPECT_EQ(root->image(), backdrop);
    EXPECT_EQ(pulled->image(), backdrop);
}

TEST_F(ItemListScreenTest, OnlyAFailedFirstPageShowsTheFailureView) {
    struct Case {
        const char* name;
        rt::Ref<zm::ZMItemListModel> model;
    };
    auto shop = zm::ZMShopItemListModel::create();
    shop->setShopOwnerUserId("7001");
    auto search = zm::ZMKgwSearchItemListModel::create();
    search->searchRequest()->setKeyword("teapot");
    // A list that is not paged shows no failure view at all.
    for (const Case& c : {Case{"search", search}, Case{"shop", shop}}) {
        // Stopped before the screen is shown, so the request started by the first layout can only
        // fail. The second pass stops a sandbox that is already stopped, so stop() has to put up
        // with being called twice.
        sandbox->stop();
        auto screen = ZMItemListViewController::createWithItemListModel(c.model);
        show(screen);
        screen->tableView()->layoutIfNeeded();
        ASSERT_TRUE(runUntil([&] { return static_cast<bool>(screen->noResultView()); })) << c.name;
        EXPECT_EQ(screen->noResultView()->superview(), screen->view()) << c.name;
        EXPECT_EQ(screen->noResultView()->titleLabel()->text(), "数据加载失败");
        EXPECT_EQ(screen->noResultView()->subtitleLabel()->text(), "请检查您的设备是否已联网, 点击重新加载");
        EXPECT_EQ(screen->noResultView()->frame(), screen->view()->bounds());
    }

    // Page 2 failing after page 1 arrived: no failure view.
    auto restarted = zm::sandbox::startOnFreePorts(fnd::Settings::shared());
    ASSERT_TRUE(restarted.ok());
    sandbox = std::move(*restarted);
    // The new sandbox listens on freshly chosen ports. The settings have to follow it, and the SDK
    // has to be set up from them again, before a new model sends its first request.
    followSandbox();
    ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
    auto paged = zm::ZMKgwSearchItemListModel::create();
    paged->searchRequest()->setKeyword("teapot");
    auto screen = ZMItemListViewController::createWithItemListModel(paged);
    show(screen);
    screen->tableView()->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return paged->itemList()->size() == 21; }));
    sandbox->stop();
    // Asked for directly instead of by scrolling. Page 1 is in and the sandbox is down, so this
    // request for page 2 fails.
    paged->loadMoreData();
    // The wait watches the loading flag, because a failed page leaves the list's size as it was.
    // The idle run after it gives the screen time to react before the failure view is ruled out.
    ASSERT_TRUE(runUntil([&] { return !paged->isDataLoading(); }));
    runUntilIdle();
    // The page number stays at the page that was asked for, even though it failed.
    EXPECT_EQ(paged->pageNo(), 2u);
    EXPECT_FALSE(screen->noResultView()) << "a later page only closes the header";
}

TEST_F(ItemListScreenTest, APullPastTheHeaderReloadsAndStampsTheTime) {
    auto model = zm::ZMKgwSearchItemListModel::create();
    model->searchRequest()->setKeyword("teapot");
    auto screen = ZMItemListViewController::createWithItemListModel(model);
    // Set before the screen is shown, so the flag is in place when the view is built with its
    // header.
    screen->setListViewFlag(ZMItemListViewController::ShowRefreshView);
    show(screen);
    screen->tableView()->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return model->itemList()->size() == 21; }));
    const auto header = screen->refreshView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), (gfx::Rect{0, -60, 320, 60}));
    EXPECT_EQ(header->statusLabel()->text(), "下拉更新...");

    // The header is 60 points high, so a pull of 55 falls short of it, and the pull of 65 below
    // goes 5 points past it.
    ui::testing::pullDown(*screen->tableView(), 55);
    EXPECT_EQ(header->state(), ui::PullRefreshHeaderView::kStateNormal) << "not past the header";
    EXPECT_FALSE(model->isReloading());

    ui::testing::pullDown(*screen->tableView(), 65);
    EXPECT_TRUE(model->isReloading());
    EXPECT_EQ(header->state(), ui::PullRefreshHeaderView::kStateLoading) << "it spins until the answer";
    EXPECT_EQ(header->statusLabel()->text(), "加载中...");
    // An inset equal to the header's height keeps the header in sight while it loads. It has to
    // return to 0 afterwards, or a gap would stay above the first row.
    EXPECT_EQ(screen->tableView()->contentInset().top, 60);
    ASSERT_TRUE(runUntil([&] { return !model->isReloading(); }));
    // The model finishes before the header has closed, so the header and the inset are checked
    // after the remaining work is done.
    runUntilIdle();
    EXPECT_EQ(header->state(), ui::PullRefreshHeaderView::kStateNormal);
    EXPECT_EQ(screen->tableView()->contentInset().top, 0);
    // The time differs from run to run, so the check covers the label's fixed beginning. The whole
    // text is kept to compare with the second header.
    const std::string stamped = header->lastUpdatedLabel()->text();
    EXPECT_TRUE(stamped.starts_with("最后更新: ")) << stamped;

    // A new process shows the same time before its first refresh.
    fnd::UserDefaults::resetStandardUserDefaults();
    // This header has never refreshed and shares nothing with the first one, so the time it shows
    // must come from the stored defaults.
    auto later = zm::ZMPulrTableViewPullRefresh::create({0, 0, 320, 60});
    EXPECT_EQ(later->lastUpdatedLabel()->text(), stamped);
    EXPECT_EQ(later->backgroundColor(), gfx::Color::rgb255(147, 155, 172));
    EXPECT_EQ(later->statusLabel()->frame().x(), 50);
    EXPECT_EQ(later->arrowView()->frame(), (gfx::Rect{20, 15, 20, 35}));
}

TEST_F(ItemListScreenTest, HistoryDeletesRowsInListMode) {
    auto history = zm::AuctionLocalListHelper::browseHistoryHelper();
    for (int id = 1; id <= 3; ++id)
        history->add(item(id));
    // Created from its class name instead of through create(), which covers the registration made
    // in SetUp. A class missing there would fail at the next assertion.
    auto screen = std::dynamic_pointer_cast<zm::ZMAuctionLocalListController>(rt::createInstance("ZMAuctionLocalListController"));
    ASSERT_TRUE(screen);
    show(screen);
    EXPECT_EQ(screen->title(), "浏览过的宝贝");
    auto& table = *screen->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 3u) << "no loading row";
    table.setEditing(true);
    // Calls the table's commit directly, without a swipe. The list keeps the newest item first, so
    // row 0 is id 3, and ids 2 and 1 remain.
    table.commitEditingStyleForRowAtIndexPath(ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
    // The table reports an error when the rows after an update do not add up. Here 3 - 1 = 2
    // matches the shortened list, so the item must leave the list before the table counts again.
    EXPECT_FALSE(table.lastUpdateError());
    EXPECT_EQ(history->list()->size(), 2u);
    EXPECT_EQ(history->list()->front()->num_iid(), 2) << "the newest (3) went";
    // The deletion has to reach the stored list as well, or the item would come back when the
    // history is next read.
    const fnd::Value stored = fnd::UserDefaults::standardUserDefaults().objectForKey("AuctionBrowseHistoryList");
    EXPECT_EQ(stored.arrayValue().size(), 2u);
    EXPECT_TRUE(*table.dataSource()->tableViewCanEditRowAtIndexPath(table, {0, 0}));
    tapMode(*screen, 1);
    EXPECT_FALSE(*table.dataSource()->tableViewCanEditRowAtIndexPath(table, {0, 0})) << "no deletion in picture modes";
}

TEST_F(ItemListScreenTest, ClearingTheHistoryAsksFirstAndDisablesTheButton) {
    auto history = zm::AuctionLocalListHelper::browseHistoryHelper();
    history->add(item(1));
    history->add(item(2));
    auto screen = zm::ZMAuctionLocalListController::create();
    show(screen);
    // The same button object is held throughout, so the later checks see the state of the one in
    // the navigation bar.
    auto clear = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isEnabled());

    // The tap on its own deletes nothing; it opens an action sheet, and the list changes after the
    // confirming button.
    clear->sendAction();
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "确认清空?");
    ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
    EXPECT_EQ(history->list()->size(), 2u) << "cancel keeps the list";
    EXPECT_TRUE(clear->isEnabled());

    clear->sendAction();
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    const fnd::Value stored = fnd::UserDefaults::standardUserDefaults().objectForKey("AuctionBrowseHistoryList");
    // Clearing leaves an empty array under the key instead of removing it, so a missing value
    // would fail here before the size is looked at.
    EXPECT_TRUE(stored.isArray());
    EXPECT_TRUE(stored.arrayValue().empty()) << "an empty array is stored";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(clear->isEnabled());

    // Items viewed meanwhile (the history fills while the screen waits on another tab) enable it on return.
    auto other = ui::ViewController::create();
    // Pushed and popped without animation, so the history screen is back before the checks, which
    // follow with no turn of the run loop. The item is added while the screen is covered, so the
    // refresh has to come from its return.
    navigation->pushViewController(other, false);
    history->add(item(9));
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1u);
}

}  // namespace
