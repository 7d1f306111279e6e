// The item search results against the sandbox's search page: the route, keyword changes, the sort bar, the
// count in the keyword bar, the keyword editor with its suggestions and the screen without a keyword bar.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "core/PlugInManager.h"
#include "models/KGWSearchRequest.h"
#include "models/ZMItem.h"
#include "shell/navigation/ZMSearchBar.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"
#include "shopping/search/screens/AuctionDetailCellView.h"
#include "shopping/search/screens/AuctionSearchFilterController.h"
#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"
#include "shopping/search/screens/NewAuctionSearchController.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "core/RYXRequest.h"
#include "sandbox/FaultModes.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ValueForms.h"
#include "platform/ui/Window.h"

namespace {

using zm::AuctionSearchSuggestController;
using zm::NewAuctionSearchController;
using zm::SearchSuggestionFetcher;

// Each test builds a controller, gives it a keyword and hands it to show(), then works on it
// through results. What an action changes at once, such as the request, the button styles or a
// load having started, is checked right after the action. What depends on the answer, such as the
// rows and the count, is checked after settle(). Running idle work alone doesn't wait for an
// answer: the first test still finds the model loading after show() returns.
class SearchResultsTest : public listtest::SandboxListScreenTest {
protected:
    // The screen, its stack and the window are released first, and the idle run then works off
    // what is still queued, all before the base fixture takes down what it set up.
    void TearDown() override {
        results.reset();
        stack.reset();
        window.reset();
        runUntilIdle();
        SandboxListScreenTest::TearDown();
    }
    // The screen on a stack below a root, as the search tab pushes it.
    void show(const ui::Ref<NewAuctionSearchController>& screen, bool asRoot = false) {
        // Replaces the references of an earlier call, so a test can show several screens one after
        // the other, as the failing page test does in its loop.
        results = screen;
        if (asRoot) {
            // As the root, the screen is alone on the stack. Otherwise a plain controller lies
            // below it, so the stack counts two, which the keyword editor test uses to prove that
            // nothing was pushed.
            stack = ui::NavigationController::createWithRootViewController(screen);
        } else {
            stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
            stack->pushViewController(screen, false);
        }
        window = makeWindow();
        window->setRootViewController(stack);
        runUntilIdle();
    }
    // Waits for the model to stop loading, then lets queued work bring the table and labels up to
    // date. If the wait fails, the assertion leaves only this helper and the calling test goes on.
    // It must not come before a check that a load has started, because it waits until that load is
    // over.
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !results->searchItemListModel()->isDataLoading(); }));
        runUntilIdle();
    }
    // Gives the model's own request, so a setter called through it changes what the next search
    // asks for, and a getter reads what the screen has set.
    const rt::Ref<zm::KGWSearchRequest>& request() { return results->searchItemListModel()->searchRequest(); }
    // Prices are compared as numbers because as text "100" would sort before "20". A price that
    // doesn't start with a number makes std::stod throw, which fails the test.
    std::vector<double> prices() {
        std::vector<double> list;
        for (const auto& item : results->searchItemListModel()->currentItemList())
            list.push_back(std::stod(item->price()));
        return list;
    }
    // Sets the segment and sends the event by hand. That way a second tap on the selected segment
    // is reported too, although the index stays the same, and the price order can turn from
    // ascending to descending.
    void tapSort(int segment) {
        results->resultOrderSegment()->setSelectedSegmentIndex(segment);
        results->resultOrderSegment()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }

    // Set by show(). The helpers above use it without a check, so show() has to run before any of
    // them.
    ui::Ref<NewAuctionSearchController> results;
    ui::Ref<ui::NavigationController> stack;
    ui::Ref<ui::Window> window;
};

// The route's q becomes the keyword, and its forceLoadData makes show() start the load without any
// further call. The keyword is one that finds no items, so the count has to go from its
// placeholder to a written zero.
TEST_F(SearchResultsTest, TheRouteLoadsAtOnceAndAnEmptyResultCountsNothing) {
    auto made = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("itemSearch://xxx?q=ss"), nullptr);
    auto screen = std::dynamic_pointer_cast<NewAuctionSearchController>(made);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->searchKeyword(), "ss");
    EXPECT_TRUE(screen->forceLoadData());
    show(screen);
    // Both checks belong before settle(): the request is still on its way, so the total isn't
    // known and the label shows dots.
    EXPECT_TRUE(results->searchItemListModel()->isDataLoading()) << "loading at once";
    EXPECT_EQ(results->searchCountLabel()->text(), "...");
    settle();
    EXPECT_EQ(results->searchKeywordLabel()->text(), "“ss”");
    EXPECT_EQ(results->searchCountLabel()->text(), "共0件宝贝");
}

TEST_F(SearchResultsTest, TheRouterOpensTheScreenWithoutTheKeywordBarWithTheLinksFilters) {
    // The loc value is percent-encoded UTF-8: E4 B8 8A is 上 and E6 B5 B7 is 海. The request below
    // must hold the decoded text.
    auto made = zm::ZMURLRecognizeHelper::searchController("http://s.example/search?q=Mug&loc=%E4%B8%8A%E6%B5%B7&sort=_bid");
    auto screen = std::dynamic_pointer_cast<NewAuctionSearchController>(made);
    ASSERT_TRUE(screen);
    // Shown as the root on purpose. Another root screen, made with create(), gets a search button
    // on the left, so its absence here comes from the way the router set the screen up and not
    // from its place on the stack.
    show(screen, true);
    EXPECT_FALSE(results->customView()) << "no keyword bar";
    EXPECT_FALSE(results->navigationItem()->leftBarButtonItem()) << "no search button";
    settle();
    EXPECT_EQ(request()->location(), "上海");
    for (const auto& item : results->searchItemListModel()->currentItemList())
        EXPECT_NE(item->title().find("Mug"), std::string::npos);
}

TEST_F(SearchResultsTest, SortTapsFollowTheBar) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Teapot");
    show(screen);
    settle();
    EXPECT_EQ(results->resultOrderSegment()->selectedSegmentIndex(), 0);
    // One tap and what it must leave behind: the segment touched, the request's order afterwards,
    // whether a load starts and the name that is tracked. The orders are 0 for 人气, 1 and 2 for the
    // price going up and down, 3 for 信用 and 4 for the last segment.
    struct Step {
        int segment;
        std::int32_t order;
        bool searches;
        const char* tracked;
    };
    // 人气 again sends nothing; 价格 twice ascends then descends; 价格 after 信用 ascends. Every tap is tracked
    // under the order it asks for.
    const Step steps[] = {{0, 0, false, "Page_SearchItemList_Button-Populate"},
                          {2, 1, true, "Page_SearchItemList_Button-Price-Asc"},
                          {2, 2, true, "Page_SearchItemList_Button-Price-Desc"},
                          {1, 3, true, "Page_SearchItemList_Button-Credit"},
                          {2, 1, true, "Page_SearchItemList_Button-Price-Asc"},
                          {3, 4, true, "Page_SearchItemList_Button-Sale"}};
    // The steps build on each other and can't be reordered. The third finds the price segment at
    // order 1 and so asks for 2. The fifth touches the same segment but comes from order 3, so it
    // begins again at 1.
    for (const Step& step : steps) {
        tapSort(step.segment);
        EXPECT_EQ(lastTrackedControl(), step.tracked) << step.segment;
        EXPECT_EQ(request()->orderBy(), step.order) << step.segment;
        // Read before settle(), while a load started by the tap is still running. For the first
        // step it proves that no search was sent.
        EXPECT_EQ(results->searchItemListModel()->isDataLoading(), step.searches) << step.segment;
        settle();
        EXPECT_EQ(results->resultOrderSegment()->selectedSegmentIndex(), step.segment);
        const auto list = prices();
        ASSERT_FALSE(list.empty());
        if (step.order == 1) {
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "ascending prices";
        } else if (step.order == 2) {
            // Reading the list from its end turns descending into ascending. Equal neighbours pass
            // in both directions.
            EXPECT_TRUE(std::is_sorted(list.rbegin(), list.rend())) << "descending prices";
        }
    }
    shoot("search-results-sorted.png");
}

TEST_F(SearchResultsTest, PagesAddUpAndTheCountShowsTheTotal) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Teapot");
    show(screen);
    settle();
    const auto& model = results->searchItemListModel();
    // With one page or less there would be nothing more to load, so this stops the test before the
    // second half could mislead.
    ASSERT_GT(model->totalCount(), static_cast<std::int64_t>(zm::ZMKgwSearchItemListModel::kPageSize));
    EXPECT_EQ(results->searchCountLabel()->text(), "共" + std::to_string(model->totalCount()) + "件宝贝");
    EXPECT_EQ(model->currentItemList().size(), zm::ZMKgwSearchItemListModel::kPageSize);
    shoot("search-results.png");
    model->loadMoreData();
    settle();
    // The second page is added to the first, not put in its place. It has to be a full one, so the
    // sandbox needs at least two pages of items for this keyword.
    EXPECT_EQ(model->currentItemList().size(), 2 * zm::ZMKgwSearchItemListModel::kPageSize);
}

// A later page against a failing search service: one request while the loading row is in sight, the
// row's failure text, and a tap on it brings the page once the service answers.
TEST_F(SearchResultsTest, AFailedPageWaitsOnItsRowForATap) {
    using zm::sandbox::FaultMode;
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    // Each kind of failure gets a new screen with a first page loaded normally, so a round doesn't
    // start from the failed row of the round before.
    for (const FaultMode mode : {FaultMode::Error, FaultMode::Timeout, FaultMode::Close}) {
        SCOPED_TRACE(zm::sandbox::faultModeName(mode));
        auto screen = NewAuctionSearchController::create();
        screen->searchKeywordDidSetting("Teapot");
        show(screen);
        settle();
        const auto& model = results->searchItemListModel();
        ASSERT_EQ(model->currentItemList().size(), zm::ZMKgwSearchItemListModel::kPageSize);
        // Done only after the first page is in, so that page is spared and the hits counted below
        // belong to the second page alone. The fault is used up by one request: the retry after
        // the tap is answered.
        sandbox->faults().clear();
        sandbox->faults().set("/search.htm", {mode, 1});
        auto& table = *results->tableView();
        // The last row is the loading row and not an item, as the cast to the prompt cell below
        // confirms. The index is taken while only the first page is there and stays right through
        // the failure, since no items are added.
        const std::size_t last = table.numberOfRowsInSection(0) - 1;
        // Bringing the row into sight is what asks for the next page. The first pass sends the
        // request and settle() waits for it to fail. The two later passes show the row again, and
        // without a remembered failure each would send another request, giving three hits instead
        // of one.
        for (int sight = 0; sight < 3; ++sight) {
            table.scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
            table.reloadData();
            table.layoutSubviews();
            runUntilIdle();
            settle();
        }
        EXPECT_EQ(sandbox->faults().hits("/search.htm"), 1u) << "one request until the user acts";
        auto row = std::dynamic_pointer_cast<ui::LoadingPromptTableViewCell>(table.cellForRowAtIndexPath({0, last}));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->promptLabel()->text(), zm::ZMItemListViewController::kFailedTitle);
        EXPECT_EQ(row->detailLabel()->text(), zm::ZMItemListViewController::kFailedDetail);
        table.userSelectRowAtIndexPath({0, last});
        settle();
        // The failure kept the first page, so the retry adds the second to it and the list holds
        // two pages.
        EXPECT_EQ(model->currentItemList().size(), 2 * zm::ZMKgwSearchItemListModel::kPageSize) << "whole again";
        // One hit for the failed request and one for the tap.
        EXPECT_EQ(sandbox->faults().hits("/search.htm"), 2u);
    }
}

TEST_F(SearchResultsTest, KeywordsThatChangeNothingAndANewKeywordThatClearsTheFilters) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Teapot");
    show(screen);
    settle();
    // The filters are written straight into the request, without the filter pages. The sort tap
    // that follows sends a search with all of them and moves the order to 3, so every value
    // differs from what a new keyword must restore.
    request()->setLocation(std::string("江苏,浙江,上海"));
    request()->setCategoryId(std::string("50011"));
    request()->setIsMall(true);
    request()->setIsFreeShipping(true);
    request()->setStartPrice(10);
    request()->setEndPrice(100);
    tapSort(1);
    settle();
    // The number of items is whatever these filters leave, so the loop compares with it and not
    // with a fixed count.
    const std::size_t shown = results->searchItemListModel()->currentItemList().size();
    // An empty keyword and the current one must both be ignored. No load starts, the items stay,
    // and the order still being 3 shows that the filters weren't reset on the way.
    for (const char* same : {"", "Teapot"}) {
        results->setSearchKeyword(same);
        EXPECT_FALSE(results->searchItemListModel()->isDataLoading()) << same;
        EXPECT_EQ(results->searchItemListModel()->currentItemList().size(), shown) << same;
        EXPECT_EQ(request()->orderBy(), 3) << same;
    }
    // Called by its selector name so that a null value can be passed, where the direct calls pass
    // text.
    EXPECT_TRUE(results->performSelector("setSearchKeyword:", fnd::Value()).isNull());
    EXPECT_EQ(results->searchKeyword(), "Teapot") << "nil changes nothing";

    // The setter resets the filters itself, before the answer arrives, so the checks down to the
    // segment need no settle(). Location and category become unset and both price limits go back
    // to 0.
    results->setSearchKeyword("Mug");
    EXPECT_EQ(request()->keyword(), "Mug");
    EXPECT_FALSE(request()->location());
    EXPECT_FALSE(request()->categoryId());
    EXPECT_FALSE(request()->isMall());
    EXPECT_FALSE(request()->isFreeShipping());
    EXPECT_EQ(request()->startPrice(), 0u);
    EXPECT_EQ(request()->endPrice(), 0u);
    EXPECT_EQ(request()->orderBy(), 0);
    // The bar has to follow the request: it stood on segment 1 after the tap, and would otherwise
    // show an order that the new search doesn't use.
    EXPECT_EQ(results->resultOrderSegment()->selectedSegmentIndex(), 0) << "人气";
    settle();
    for (const auto& item : results->searchItemListModel()->currentItemList())
        EXPECT_NE(item->title().find("Mug"), std::string::npos);
}

TEST_F(SearchResultsTest, TheKeywordEditorSuggestsOtherKeywordsAndAChoiceSearchesInPlace) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Teapot");
    show(screen);
    settle();
    results->searchKeyBtnClicked();
    runUntilIdle();
    ASSERT_TRUE(results->isEditingKeyword());
    // While the editor is open, the keyword bar's place has the height of the search bar, and the
    // results below it don't scroll.
    EXPECT_EQ(results->customView()->frame().height(), results->auctionSearchBar()->frame().height());
    EXPECT_FALSE(results->tableView()->isScrollEnabled());
    EXPECT_TRUE(results->auctionSearchBar()->isFirstResponder());
    EXPECT_EQ(results->auctionSearchBar()->text(), "Teapot");
    EXPECT_FALSE(results->suggestFetcher()->isScheduled()) << "the current keyword asks for nothing";
    EXPECT_TRUE(results->suggestTableview()->isHidden());

    // The keyboard's notice is made by hand and passed straight to the screen. The frame is 216
    // high and begins at 264, so it ends at 480.
    fnd::Value info = fnd::Value::dictionary();
    info.set(ui::kKeyboardFrameEndUserInfoKey, ui::rectValue({0, 264, 320, 216}));
    results->keyboardWillShow(info);
    const double layer = results->auctionSearchView()->frame().height();
    // The table gets the height of the editor's layer less the keyboard, plus 49, less the keyword
    // bar. If the layer were 400 high and the bar 44, that would be 400 - 216 + 49 - 44 = 189.
    EXPECT_EQ(results->suggestTableview()->frame().height(), layer - 216 + 49 - results->customViewHeight());

    // Typing adds to the text in the field, so without emptying it the keyword would become
    // "TeapotMug".
    results->auctionSearchBar()->setText("");
    ASSERT_GT(ui::testing::typeText(*results->auctionSearchBar()->searchField(), "Mug"), 0u);
    // The fetch starts only when the delay has passed. Waiting for the loading to end before that
    // would succeed at once, with no request sent.
    advance(SearchSuggestionFetcher::kFetchDelay);
    ASSERT_TRUE(runUntil([&] { return !results->suggestFetcher()->isLoading(); }));
    runUntilIdle();
    EXPECT_FALSE(results->suggestTableview()->isHidden());
    ASSERT_EQ(results->suggestTableview()->numberOfRowsInSection(0), 3u);
    shoot("search-results-editor.png");

    // Chooses the third suggestion through the table's delegate method. The expected keyword below
    // relies on the order in which the sandbox lists the three.
    results->searchSuggestController()->tableViewDidSelectRowAtIndexPath(*results->suggestTableview(), {0, 2});
    runUntilIdle();
    EXPECT_EQ(results->searchKeyword(), "Mug 陶瓷马克杯 蓝");
    EXPECT_FALSE(results->isEditingKeyword()) << "the editor closed";
    EXPECT_TRUE(results->tableView()->isScrollEnabled());
    // The plain root and this screen: the choice searched in the screen that was already open.
    EXPECT_EQ(stack->viewControllers().size(), 2u) << "nothing pushed";
    settle();
    EXPECT_EQ(results->searchItemListModel()->currentItemList().size(), 7u);
}

TEST_F(SearchResultsTest, AScreenAtTheRootOfItsStackOffersTheSearchEntry) {
    auto screen = NewAuctionSearchController::create();
    screen->setSearchKeyword("Mug");
    show(screen, true);
    auto button = results->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "搜索");
    // No search tab has handed its suggestion controller over here, so the screen has to provide
    // one. It names itself as the delegate, which ties the controller to these results.
    ASSERT_TRUE(results->searchSuggestController()) << "made for the screen";
    EXPECT_EQ(results->searchSuggestController()->delegate(), results);
    // Puts the suggestion controller on top of the same stack, with the current keyword already in
    // its bar.
    results->showSearchKeyword();
    runUntilIdle();
    ASSERT_EQ(stack->topViewController(), results->searchSuggestController());
    EXPECT_EQ(results->searchSuggestController()->searchBar()->text(), "Mug");
}

TEST_F(SearchResultsTest, OneSwipePanelAtATimeAndDraggingClosesThem) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Teapot");
    show(screen);
    settle();
    auto& table = *results->tableView();
    // Finds the panel by its tag inside the row's cell. It gives null both when the table has no
    // cell for the row and when the cell has no panel, so a closed panel has to be gone from the
    // cell and not just moved aside.
    const auto panelOf = [&](std::size_t row) -> ui::Ref<zm::AuctionDetailCellView> {
        auto cell = table.cellForRowAtIndexPath({0, row});
        return cell ? std::dynamic_pointer_cast<zm::AuctionDetailCellView>(
                          cell->viewWithTag(NewAuctionSearchController::kDetailCellViewTag))
                    : nullptr;
    };
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 0}));
    runUntilIdle();
    // Moves the clock past the slide, so the panel's position is the final one.
    advance(1);
    EXPECT_EQ(results->editingRow(), 0);
    ASSERT_TRUE(panelOf(0));
    EXPECT_EQ(panelOf(0)->frame().x(), 0) << "slid in over the row";
    EXPECT_EQ(panelOf(0)->auction(), results->searchItemListModel()->currentItemList()[0]);
    EXPECT_FALSE(table.swipedRow()) << "no delete confirmation under the panel";
    shoot("search-results-panel.png");

    // The table must refuse the swipe on a row whose panel is open. The next swipe, on another
    // row, is accepted and closes the first panel.
    EXPECT_FALSE(table.swipeToDeleteRowAtIndexPath({0, 0})) << "the open row again";
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 1}));
    runUntilIdle();
    advance(1);
    EXPECT_EQ(results->editingRow(), 1);
    // Two rows are remembered: the one now open and the one open before it. With row 0 and then
    // row 1 swiped, they are 1 and 0. The value -1 stands for no row, and dragging sets both to
    // it.
    EXPECT_EQ(results->prevEditingRow(), 0);
    EXPECT_FALSE(panelOf(0)) << "the first row's panel closed";
    ASSERT_TRUE(panelOf(1));
    EXPECT_EQ(panelOf(1)->frame().x(), 0);

    // Calls the method the table would call when a drag begins. The clock then moves on so that
    // the panel can finish closing and leave the cell.
    results->scrollViewWillBeginDragging(table);
    advance(1);
    EXPECT_EQ(results->editingRow(), -1);
    EXPECT_EQ(results->prevEditingRow(), -1);
    EXPECT_FALSE(panelOf(1)) << "dragging closes the panels";
    EXPECT_EQ(results->searchItemListModel()->currentItemList().size(), zm::ZMKgwSearchItemListModel::kPageSize)
        << "no row deleted";
}

TEST_F(SearchResultsTest, FilterPopoversReloadOnlyOnChangeAndGoBackToTheirFirstPage) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Mug");
    show(screen);
    settle();
    using Filter = NewAuctionSearchController::Filter;
    results->filterBtnClicked();
    runUntilIdle();
    const auto& popover = results->popoverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    auto page = results->searchFilterController();
    ASSERT_TRUE(page);
    // The page's whole height is the content's; the view, centred under the keyword bar, shows up to 320
    // of it with round corners and a shadow.
    const gfx::Size size = popover->popoverContentSize();
    EXPECT_EQ(size, (gfx::Size{NewAuctionSearchController::kPopoverWidth, page->heightOfControllerView()}));
    const auto box = popover->popoverView();
    ASSERT_TRUE(box);
    // A width of 250 centred in 320 leaves (320 - 250) / 2 = 35 on each side. The height is
    // capped: a page of 400 would show 320, one of 300 its full 300.
    EXPECT_EQ(box->frame(), gfx::Rect(35, 98, 250, std::min(page->heightOfControllerView(), 320.0)));
    EXPECT_EQ(box->layer().cornerRadius, 3.5);
    EXPECT_TRUE(box->clipsToBounds());
    EXPECT_EQ(box->layer().shadowRadius, 4);
    EXPECT_EQ(box->layer().shadowOpacity, 1);
    EXPECT_EQ(box->layer().shadowOffset, (gfx::Size{0, 0}));
    EXPECT_EQ(popover->containerProperties().contentMargin, 0) << "the container adds nothing";
    // The page's own navigation stack has to fill the box exactly, without a margin.
    EXPECT_EQ(page->navigationController()->view()->frame(), box->bounds());
    advance(ui::kPopoverAnimationDuration);
    shoot("search-filter-popover.png");
    page->finishFilterSetting();
    runUntilIdle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(results->searchItemListModel()->isDataLoading()) << "nothing changed: no reload";
    EXPECT_EQ(results->filterButton(Filter::Options)->style(), ui::BarButtonItemStyle::Bordered);

    // A change reloads and marks the button; finishing again unchanged does not reload again.
    results->filterBtnClicked();
    // Writes the choice into the page's settings as a switch would. It reaches the request only
    // through finishFilterSetting(), which also closes the popover and starts the load.
    page->filterSettings()->set("isFreeShipping", fnd::Value(true));
    page->finishFilterSetting();
    EXPECT_TRUE(request()->isFreeShipping());
    EXPECT_TRUE(results->searchItemListModel()->isDataLoading());
    EXPECT_EQ(results->filterButton(Filter::Options)->style(), ui::BarButtonItemStyle::Done);
    settle();
    // The settings are compared with those last applied and not with the defaults. Free shipping
    // is still on and the button still marked, yet nothing is loaded.
    results->filterBtnClicked();
    page->finishFilterSetting();
    EXPECT_FALSE(results->searchItemListModel()->isDataLoading()) << "the same settings again";

    // The filter's stack shows its first page again; the category stack keeps its place.
    results->filterBtnClicked();
    // The first row opens the sort page on the stack inside the popover. Closing the popover from
    // there, without finishing, sets up the check that the next opening starts at the first page.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, 0});
    runUntilIdle();
    ASSERT_NE(page->navigationController()->topViewController(), page) << "the sort page";
    popover->dismissPopoverAnimated(false);
    results->filterBtnClicked();
    runUntilIdle();
    EXPECT_EQ(page->navigationController()->topViewController(), page);
    popover->dismissPopoverAnimated(false);

    results->catBtnClicked();
    // The categories have to be loaded before there is a row to choose, so this waits for the page
    // to exist and to have its content.
    ASSERT_TRUE(runUntil([&] { return results->catFilterController() && results->catFilterController()->isLoaded(); }));
    runUntilIdle();
    EXPECT_LE(popover->popoverView()->frame().height(), NewAuctionSearchController::kPopoverMaxHeight);
    auto category = results->catFilterController();
    // Choosing a category applies it at once: the popover closes, the request gets the id and the
    // load starts, with no finishing step as on the filter page.
    category->tableViewDidSelectRowAtIndexPath(*category->tableView(), {1, 0});
    runUntilIdle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(request()->categoryId(), "50012") << "the one category of the mugs";
    EXPECT_EQ(results->filterButton(Filter::Category)->style(), ui::BarButtonItemStyle::Done);
    EXPECT_TRUE(results->searchItemListModel()->isDataLoading());
    settle();
    // The same category controller is shown again. Its id equals the one in the request, so the
    // choice closes the popover without a search.
    results->catBtnClicked();
    runUntilIdle();
    category->tableViewDidSelectRowAtIndexPath(*category->tableView(), {1, 0});
    EXPECT_FALSE(results->searchItemListModel()->isDataLoading()) << "the chosen category again only closes";

    // The two pages are treated differently. The category page is dropped, since its list was
    // loaded for the old keyword, while the filter page stays and only its choices are reset. The
    // local references keep both objects alive for these checks.
    results->setSearchKeyword("Teapot");
    EXPECT_FALSE(results->catFilterController()) << "made again for the new keyword";
    EXPECT_EQ(results->filterButton(Filter::Category)->style(), ui::BarButtonItemStyle::Bordered);
    EXPECT_FALSE(page->hasOptionChanged()) << "the filter page forgot its choices";
}

TEST_F(SearchResultsTest, TheCategoryLocationAndKeywordButtonsAreTracked) {
    auto screen = NewAuctionSearchController::create();
    screen->searchKeywordDidSetting("Mug");
    show(screen);
    settle();
    // The handler is kept as a pointer to a member function, so one loop can call all four
    // buttons.
    struct Case {
        const char* button;
        void (NewAuctionSearchController::*touch)();
        const char* tracked;
    };
    // 筛选 records nothing: the probe before it stays the last.
    const Case cases[] = {{"类目", &NewAuctionSearchController::catBtnClicked, "Page_SearchItemList_Button-Category"},
                          {"所在地", &NewAuctionSearchController::locationBtnClicked, "Page_SearchItemList_Button-Location"},
                          {"筛选", &NewAuctionSearchController::filterBtnClicked, "Page_probe_probe"},
                          {"搜索", &NewAuctionSearchController::searchKeyBtnClicked, "Page_SearchItemList_Button-ChargeSearch"}};
    for (const Case& c : cases) {
        // Called for its effect, with the result dropped: it leaves a probe in the record. A
        // button that tracks nothing then reads back the probe, and not the name left by the
        // button before it.
        lastTrackedControl();
        ((*results).*c.touch)();
        runUntilIdle();
        EXPECT_EQ(lastTrackedControl(), c.tracked) << c.button;
        // Closes what the button opened, so the next one starts from the plain results. There may
        // be no popover controller, hence the check.
        if (results->popoverController())
            results->popoverController()->dismissPopoverAnimated(false);
    }
    // The last case opened the keyword editor, which is no popover, so the loop didn't close it.
    results->searchKeyViewCancelButtonClicked();
}

// The data comes from the keyword and the request alone, so the screen is never shown. The
// fixture's results stays null, and the helpers that use it can't be called here. With neither
// keyword nor category the data is null and not an empty dictionary.
TEST_F(SearchResultsTest, TrackingNamesTheKeywordOrElseTheCategory) {
    auto screen = NewAuctionSearchController::create();
    EXPECT_TRUE(screen->dataForUserTrack().isNull());
    screen->searchItemListModel()->searchRequest()->setCategoryId(std::string("50011"));
    EXPECT_EQ(screen->dataForUserTrack()["search_catid"], fnd::Value("50011"));
    screen->setSearchKeyword("Mug");
    EXPECT_EQ(screen->dataForUserTrack()["search_keyword"], fnd::Value("Mug"));
}

}  // namespace
