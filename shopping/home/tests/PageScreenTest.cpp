/*
 * Runs the page screen inside a window and a navigation stack and follows a page from its URL to
 * table rows. The screen loads the page document, then the data document if the page names one,
 * binds the two and shows either a table or an overlay with the loading or error text. The fixture
 * opens a screen and waits for both loads, and the tests then act as a user would: selecting,
 * pulling, dragging and retrying. Most expectations hold only once loading has settled, so the
 * order of open, settle and check matters.
 */
#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMPageTableViewController.h"

#include "shell/common/ErrorAndScrollViews.h"
#include "shell/tabs/TabBarLook.h"
#include "core/SystemHelper.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/ui/ActivityLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/Window.h"

namespace {

using zm::ZMPageTableViewController;
using zm::ZMPageViewController;

class PageScreenTest : public hometest::PageSandboxTest {
protected:
    // The screen in a navigation stack, that stack in a tab bar controller when inTabs.
    rt::Ref<ZMPageTableViewController> open(const std::string& url, bool inTabs = false) {
        auto screen = show(url, inTabs);
        runUntilIdle();
        return screen;
    }
    // The screen on the window, the loop not run: the page's answer cannot have been handled yet.
    rt::Ref<ZMPageTableViewController> show(const std::string& url, bool inTabs = false) {
        auto screen = ZMPageTableViewController::create();
        screen->initWithPageURL(fnd::Value(url));
        // The fixture's members keep the window and navigation stack alive for the test. A second
        // call replaces them, so an earlier screen then lives on through the reference its test
        // holds.
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(screen);
        if (inTabs) {
            tabs = ui::TabBarController::create();
            tabs->setViewControllers({navigation});
            window->setRootViewController(tabs);
        } else {
            window->setRootViewController(navigation);
        }
        return screen;
    }
    // Runs until nothing is loading and the screen shows a page or a block.
    void settle(ZMPageTableViewController& screen) {
        // The data model does not exist until a page has asked for data, so a null one counts as
        // not loading. Both loads have to be over before the screen's final state can be checked.
        EXPECT_TRUE(runUntil([&] {
            const bool dataLoading = screen.pageDataModel() && screen.pageDataModel()->isLoading();
            return !screen.model()->isLoading() && !dataLoading;
        }));
        runUntilIdle();
    }
    static std::string overlayText(ZMPageViewController& screen) {
        const auto& overlay = screen.overlayView();
        // An overlay outside the view hierarchy is not visible, so it reads as an empty text
        // whatever it still contains.
        if (!overlay->superview())
            return "";
        if (auto label = ui::testing::findViewOfType<ui::ActivityLabel>(*overlay))
            return label->text();
        if (auto error = ui::testing::findViewOfType<zm::ZMErrorView>(*overlay))
            return error->titleLabel()->text();
        // Marks an overlay that is shown but holds neither known block. It matches no expected
        // text, so such a state fails the comparison.
        return "?";
    }
    // The JSON is escaped because its quotes, braces and spaces would otherwise break the query of
    // the page URL.
    static std::string params(const std::string& json) { return "?_data_params_=" + fnd::percentEscape(json); }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::TabBarController> tabs;
};

TEST_F(PageScreenTest, ARouteURLBecomesTheConfigurationServersScheme) {
    // The route's scheme becomes http, and host, path and query stay. The scheme is matched
    // without regard to case, and a URL that is http already comes back unchanged.
    EXPECT_EQ(ZMPageViewController::httpPageURL("tablePage://host/p?x=1"), "http://host/p?x=1");
    EXPECT_EQ(ZMPageViewController::httpPageURL("TablePage://host/p"), "http://host/p");
    EXPECT_EQ(ZMPageViewController::httpPageURL("http://host/p"), "http://host/p");
    auto screen = ZMPageTableViewController::create();
    screen->initWithPageURL(fnd::Value("tablePage://host/p?x=1"));
    EXPECT_EQ(screen->pageURL(), "http://host/p?x=1") << "the route's initialiser takes either form";
    // The sample URL carries its own parameters, so the title and track code checked next come
    // from its query, not from a loaded page.
    screen->configureWithTarget(nullptr, *fnd::Url::urlWithString(screen->sampleURL()));
    EXPECT_EQ(screen->title(), "应用中心");
    EXPECT_EQ(screen->trackCode(), "Page_AppCenter");
    EXPECT_TRUE(screen->pageURL().starts_with("http://")) << screen->pageURL();
}

TEST_F(PageScreenTest, DataParametersSetDeclaredScreenKeysAndTheViewsUnderscoreKeys) {
    auto screen = ZMPageTableViewController::create();
    // Nothing is loaded in this test: the initialiser itself reads the parameters from the query
    // and applies them.
    screen->initWithPageURL(fnd::Value(pageURL("plain", params(R"({"title": "A", "_backgroundColor": "rgba_0,0,0,1",
        "trackCode": "Page_X", "pageExpirationAge": 60, "fullScreenMode": true, "pageURL": "http://elsewhere/"})"))));
    EXPECT_EQ(screen->title(), "A");
    EXPECT_EQ(screen->trackCode(), "Page_X");
    EXPECT_EQ(screen->pageExpirationAge(), 60);
    EXPECT_EQ(screen->pageModel()->pageExpirationAge(), 60) << "the model takes the changed age";
    EXPECT_TRUE(screen->fullScreenMode());
    // The parameters try to replace pageURL, but the screen keeps the address it was given,
    // complete with its query.
    EXPECT_EQ(screen->pageURL(), pageURL("plain", params(R"({"title": "A", "_backgroundColor": "rgba_0,0,0,1",
        "trackCode": "Page_X", "pageExpirationAge": 60, "fullScreenMode": true, "pageURL": "http://elsewhere/"})")))
        << "only declared keys are set";
    // A leading underscore sends the key to the screen's view instead of the screen, so the colour
    // appears there.
    EXPECT_EQ(screen->view()->backgroundColor(), gfx::Color::black());
    const fnd::Value track = screen->dataForUserTrack();
    // The track code taken from the parameters serves as the page name in the tracking data.
    EXPECT_EQ(track["_pageName_"].stringValue(), "Page_X");
    EXPECT_EQ(track["pageURL"].stringValue(), screen->pageURL());
}

TEST_F(PageScreenTest, APageWithoutDataIsDrawnAsATableOfItsLayouts) {
    // show does not run the loop, so the loading text can be checked before the answer is handled.
    auto screen = show(pageURL("plain"));
    EXPECT_EQ(overlayText(*screen), "正在载入...");
    settle(*screen);
    EXPECT_EQ(overlayText(*screen), "");
    EXPECT_FALSE(screen->pageDataModel()) << "no data document, no data model";
    EXPECT_EQ(screen->title(), "专题");
    auto table = screen->tableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->superview(), screen->view());
    // Layout makes the visible cells. Without it cellForRowAtIndexPath could find none.
    table->layoutIfNeeded();

    struct RowCase {
        std::size_t row;
        double height;
        ui::TableViewCellAccessoryType accessory;
        ui::TableViewCellSelectionStyle selection;
    };
    // Height, accessory and selection style vary by row, so the cases cover a row with an arrow, a
    // plain one and a lower one that cannot be highlighted.
    const RowCase rows[] = {
        {0, 44, ui::TableViewCellAccessoryType::DisclosureIndicator, ui::TableViewCellSelectionStyle::Blue},
        {1, 44, ui::TableViewCellAccessoryType::None, ui::TableViewCellSelectionStyle::Blue},
        {2, 30, ui::TableViewCellAccessoryType::None, ui::TableViewCellSelectionStyle::None},
    };
    for (const RowCase& c : rows) {
        const ui::IndexPath path{0, c.row};
        EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, path), c.height) << c.row;
        auto cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << c.row;
        // The identifier is made from the class, the section and the row, so a cell is reused just
        // for its own position.
        EXPECT_EQ(cell->reuseIdentifier(), "ZMPageTableViewController_0_" + std::to_string(c.row));
        EXPECT_EQ(cell->accessoryType(), c.accessory) << c.row;
        EXPECT_EQ(cell->selectionStyle(), c.selection) << c.row;
    }
    EXPECT_TRUE(ui::testing::findViewByText(*table, "机票"));
    EXPECT_FALSE(screen->needRemoveTableBgView()) << "cleared by the first cell";

    // A row opens what it names: a route through the router, the pages' own schemes as a view item does.
    for (std::size_t row : {0, 2, 3, 4})
        screen->tableViewDidSelectRowAtIndexPath(*table, {0, row});
    // Four rows are selected but three calls are expected, in the order of selection.
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"open tripSearch://home", "camera", "chat tea_house_seller"}))
        << "a row without URL opens nothing";
}

TEST_F(PageScreenTest, APageWithDataIsBoundAfterTheDataArrives) {
    auto screen = open(pageURL("bound"));
    settle(*screen);
    // The data model is there because this page names a data URL, unlike the plain page above.
    ASSERT_TRUE(screen->pageDataModel());
    // The title comes out of the data document, so it shows that binding took place before the
    // page was read.
    EXPECT_EQ(screen->title(), "今日推荐");
    EXPECT_EQ(overlayText(*screen), "");
    ASSERT_TRUE(screen->tableView());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->tableView(), "旅行精选"));
    EXPECT_TRUE(screen->pageModel()->pageContent().empty()) << "the raw document goes once the page exists";
    EXPECT_EQ(screen->pageDataRequestCachePolicy(), ui::ModelCachePolicy(7));
}

TEST_F(PageScreenTest, FailuresShowTheErrorBlockAndClearTheirCacheEntries) {
    struct Case {
        const char* page;
        const char* dataName;
    };
    // A null dataName marks a page that fails by itself. The other two load their data first:
    // "bad_data" fails on the data document, and "unknown_root" gets good data but builds no page.
    const Case cases[] = {{"broken", nullptr}, {"two_members", nullptr}, {"bad_data", "broken"}, {"unknown_root", "bound"}};
    for (const Case& c : cases) {
        auto screen = open(pageURL(c.page));
        settle(*screen);
        EXPECT_EQ(overlayText(*screen), "数据加载失败") << c.page;
        // This checks the pages without data. With a dataName the condition is false whatever the
        // cache holds, and the data entry is checked below instead.
        EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(pageURL(c.page)) && !c.dataName) << c.page;
        if (c.dataName) {
            // For "unknown_root" the data itself was fine, yet its entry goes too, so a retry
            // fetches both documents again.
            EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(dataURL(c.dataName))) << c.page;
        }
    }
    EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(pageURL("unknown_root"))) << "a bound page that builds nothing";
}

TEST_F(PageScreenTest, ARetryFetchesBothDocumentsFromTheNetworkOnce) {
    auto screen = open(pageURL("bound"));
    settle(*screen);
    // Holding the first model keeps it alive, so the new one cannot get the same address and the
    // comparison below is reliable.
    const auto firstData = screen->pageDataModel();
    ASSERT_TRUE(firstData);
    auto retry = ui::testing::findViewOfType<zm::ZMErrorView>(*screen->view());
    EXPECT_FALSE(retry);
    screen->forceReload();
    // These checks run before the loop does: the reload has to drop the old page, switch the data
    // policy to the network and show the loading text at once.
    EXPECT_FALSE(screen->pageModel()->page());
    EXPECT_EQ(screen->pageDataRequestCachePolicy(), ui::ModelCachePolicyNetwork);
    EXPECT_EQ(overlayText(*screen), "正在载入...");
    settle(*screen);
    ASSERT_TRUE(screen->pageDataModel());
    EXPECT_NE(screen->pageDataModel(), firstData) << "the data model is made again";
    // The first load left the document in the cache, so this shows that the retry went past it.
    EXPECT_FALSE(screen->pageModel()->loadedFromCache());
    EXPECT_EQ(screen->pageDataRequestCachePolicy(), ui::ModelCachePolicy(7)) << "the next data load uses the cache again";
    EXPECT_EQ(screen->title(), "今日推荐");
}

TEST_F(PageScreenTest, APageForANewerApplicationAsksForTheUpdate) {
    // The version is set before opening because the page's limits are compared with it when the
    // page is shown.
    setAppVersion("2.4.0");
    auto screen = open(pageURL("newer"));
    settle(*screen);
    EXPECT_EQ(overlayText(*screen), "您的版本太低");
    auto block = ui::testing::findViewOfType<zm::ZMErrorView>(*screen->overlayView());
    ASSERT_TRUE(block && block->actionButton());
    // The button opens the store through this scheme, so the test application has to report that
    // it can be opened.
    ui::Application::sharedApplication().setCanOpenScheme("itms-apps", true);
    block->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_FALSE(ui::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), zm::SystemHelper::appUpdateURL());
    EXPECT_TRUE(screen->tableView() && screen->tableView()->superview()) << "the table stands below the block";
}

TEST_F(PageScreenTest, ADefaultTitleBarStandsAboveTheOverlayUntilThePageShows) {
    // A page that fails keeps the overlay up, which leaves the title bar in place long enough to
    // be measured.
    auto screen = open(pageURL("broken", params(R"({"defaultTitle": "帮助"})")));
    settle(*screen);
    ASSERT_TRUE(screen->defaultTitleView());
    EXPECT_EQ(screen->defaultTitleView()->frame().size.height, 40);
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), "帮助"));
    // The bar is 40 points high and the overlay begins at 40, so neither covers the other.
    EXPECT_EQ(screen->overlayView()->frame().origin.y, 40) << "the overlay starts below the bar";
    auto plain = open(pageURL("plain", params(R"({"defaultTitle": "帮助"})")));
    settle(*plain);
    EXPECT_FALSE(ui::testing::findViewByText(*plain->view(), "帮助")) << "a shown page drops the bar";
}

TEST_F(PageScreenTest, PullingPastTheEdgeReloadsWithTheLoadingInset) {
    auto screen = open(pageURL("plain"));
    settle(*screen);
    auto table = screen->tableView();
    const auto& header = screen->headerView();
    ASSERT_TRUE(header);
    // The header lies directly above the content: its top is one table height above zero, so it
    // comes into view when the table is pulled down.
    EXPECT_EQ(header->frame().origin.y, -table->bounds().size.height);
    // 64 points stop short of the distance that starts a reload, and 70 go past it. The first pull
    // has to leave the model idle.
    ui::testing::pullDown(*table, 64);
    EXPECT_FALSE(screen->model()->isLoading());
    ui::testing::pullDown(*table, 70);
    EXPECT_TRUE(screen->model()->isLoading());
    EXPECT_EQ(header->state(), ui::PullRefreshHeaderView::kStateLoading);
    EXPECT_EQ(table->contentInset().top, 60);
    // Until the load ends the header shows loading with the inset (however soon the answer comes).
    bool heldWhileLoading = true;
    ASSERT_TRUE(runUntil([&] {
        if (!screen->model()->isLoading())
            return true;
        // The state is sampled on every turn of the loop and one bad sample is remembered, so a
        // header that resets early is caught even if it later looks right.
        heldWhileLoading &= header->state() == ui::PullRefreshHeaderView::kStateLoading && table->contentInset().top == 60;
        return false;
    }));
    EXPECT_TRUE(heldWhileLoading);
    settle(*screen);
    // The clock is moved on before the header and inset are read, which gives their return to
    // normal time to finish.
    advance(1);
    EXPECT_EQ(header->state(), ui::PullRefreshHeaderView::kStateNormal);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_FALSE(screen->pageModel()->loadedFromCache()) << "a pull goes to the network";
}

TEST_F(PageScreenTest, APullToExactlyTheEdgeReloads) {
    auto screen = open(pageURL("plain"));
    settle(*screen);
    auto table = screen->tableView();
    ASSERT_TRUE(screen->headerView());
    // The edge itself counts as reached. A strict comparison in the screen would pass the 64 and
    // 70 point pulls above and fail here.
    ui::testing::pullDown(*table, ZMPageTableViewController::kPullDistance);
    EXPECT_TRUE(screen->model()->isLoading()) << "a release at the edge reloads";
    EXPECT_EQ(screen->headerView()->state(), ui::PullRefreshHeaderView::kStateLoading);
    EXPECT_EQ(table->contentInset().top, ZMPageTableViewController::kLoadingInset);
    settle(*screen);
}

TEST_F(PageScreenTest, ATitleStripPutsTheTableBelowIt) {
    auto screen = open(pageURL("titled"));
    settle(*screen);
    EXPECT_EQ(screen->view()->bounds().size.height, 416);
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), "今日频道"));
    // The strip takes 44 of the 416 points, which leaves 372 for the table, and the table starts
    // where the strip ends.
    EXPECT_EQ(screen->tableView()->frame(), (gfx::Rect{0, 44, 320, 372}));
    auto plain = open(pageURL("plain"));
    settle(*plain);
    EXPECT_EQ(plain->tableView()->frame(), (gfx::Rect{0, 0, 320, 416})) << "without a strip the table fills the screen";
}

TEST_F(PageScreenTest, FullScreenDragsNeedTwoWholePointsAndDoNotEndNearTheContentsEnd) {
    // The screen is opened inside tabs because full-screen mode hides the tab bar as well as the
    // navigation bar.
    auto screen = open(pageURL("plain", params(R"({"fullScreenMode": true})")), true);
    settle(*screen);
    ASSERT_TRUE(screen->fullScreenMode());
    auto table = screen->tableView();
    // A fixed content height makes the distance to the end predictable. At offset 500 fewer than
    // 50 points remain below when the table is taller than 450, and at offset 100 far more do.
    table->setContentSize({320, 1000});
    const auto barsHidden = [&] { return navigation->isNavigationBarHidden() && zm::isTabBarHidden(*tabs); };
    const auto dragTo = [&](double from, double to) {
        table->setContentOffset({0, from});
        // The finger moves against the content: going from 97 to 100 is a movement of -3 points.
        ui::testing::swipe(*table, {0, from - to});
        runUntilIdle();
    };
    struct Case {
        double from, to;
        bool hiddenBefore, hiddenAfter;
        const char* why;
    };
    // The cases run in order on one screen, and each starts from the bars as the last one left
    // them. hiddenBefore guards that chain, so a case cannot be moved or removed alone.
    const Case cases[] = {
        {98.5, 100, false, false, "a drag of 1.5 points changes nothing"},
        {97, 100, false, true, "3 points towards the end at y = 100 starts full-screen mode"},
        {503, 500, true, true, "a drag back with less than 50 points below does not end it"},
        {103, 100, true, false, "a drag back far from the end ends it"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(barsHidden(), c.hiddenBefore) << c.why;
        dragTo(c.from, c.to);
        EXPECT_EQ(barsHidden(), c.hiddenAfter) << c.why;
    }
}

TEST_F(PageScreenTest, UnloadingTheViewLetsTheTableAndHeaderGoAndShowingItBuildsThemAgain) {
    auto screen = open(pageURL("plain"));
    settle(*screen);
    // A weak reference lets the test see the table being released. A strong one would keep it
    // alive and defeat the check.
    ui::Weak<ui::TableView> table = screen->tableView();
    ASSERT_TRUE(screen->headerView());
    // Another controller has to cover the screen first, so that its view is off the window when
    // the memory warning arrives and can be let go.
    navigation->pushViewController(ui::ViewController::create(), false);
    runUntilIdle();
    screen->didReceiveMemoryWarning();
    runUntilIdle();
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(table.lock()) << "the table went with the view";
    // Going back asks for the view again, and the screen has to rebuild table, header and rows
    // without being given its URL anew.
    navigation->popViewControllerAnimated(false);
    settle(*screen);
    ASSERT_TRUE(screen->tableView());
    EXPECT_TRUE(screen->tableView()->superview());
    EXPECT_TRUE(screen->headerView());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), "机票")) << "the rows again";
}

}  // namespace
