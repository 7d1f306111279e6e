// The shop page against the sandbox's shop items: opening by nick, by id and by route with a keyword,
// the tabs and the "筛选" button, the sort bar, the in-shop search, the categories tab with the left
// button stepping back, the filter popover and the failure view.

#include "shopping/search/shop/tests/ShopTestSupport.h"

#include "core/PlugInManager.h"
#include "models/KGWShopItemsRequest.h"
#include "models/ZMItem.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/TabBarLook.h"
#include "shopping/search/ZMShopItemListModel.h"
#include "shopping/search/screens/AuctionSearchFilterController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"
#include "shopping/search/shop/NewShopController.h"
#include "shopping/search/shop/ZMShopInfoController.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

using zm::NewShopController;

// Tests hand a page to open(), drive it through its public methods and then compare three things:
// the page's own state, the request held by its list model, and what the navigation bar draws.
// Most steps are followed by a wait, since answers and animations arrive through the run loop;
// where a test checks that nothing was sent, it looks at the requests in flight before waiting.
class ShopPageTest : public shoptest::ShopScreenTest {
protected:
    // Returns null, with a failure recorded and nothing pushed, when the controller made is not a
    // NewShopController. EXPECT is used because gtest's ASSERT macros return without a value and
    // so do not compile in a function that returns one.
    ui::Ref<NewShopController> open(const ui::Ref<ui::ViewController>& made) {
        auto page = std::dynamic_pointer_cast<NewShopController>(made);
        EXPECT_TRUE(page);
        if (!page)
            return page;
        push(page);
        settle();
        return page;
    }
    // Reaches the request through the page's list model, so a test can check the parameters the
    // page has set and also plant one by hand, as the in-shop search test does with setStartPrice.
    const rt::Ref<zm::KGWShopItemsRequest>& request(NewShopController& page) { return page.shopItemModel()->searchRequest(); }
    // Plays a tap in two steps: the index first, then the value-changed event, so the page's
    // handler finds the new segment in place. It waits for the answer, so a test that must look
    // before the answer has to do the two steps itself.
    void tapSort(NewShopController& page, int segment) {
        page.resultOrderSegment()->setSelectedSegmentIndex(segment);
        page.resultOrderSegment()->sendActionsForControlEvents(ui::ControlEventValueChanged);
        settle();
    }
    // Gives an empty string when there is no left item or its custom view is not a button, so a
    // missing button fails the comparison instead of crashing the test.
    static std::string leftTitle(NewShopController& page) {
        // What the bar shows: the item's own button.
        const auto& item = page.navigationItem()->leftBarButtonItem();
        const auto* button = item ? dynamic_cast<const ui::Button*>(item->customView().get()) : nullptr;
        return button ? button->titleForState(ui::ControlStateNormal) : std::string();
    }
    std::int64_t total(NewShopController& page) { return page.shopItemModel()->totalCount(); }
    // What the navigation bar draws now (after its layout).
    bool barShows(const std::string& text) {
        const auto& bar = stack->navigationBar();
        // A changed item reaches the bar's views with the next layout; without forcing it here the
        // search could still find the text drawn before. The match is on the whole text, so a
        // longer title that contains it does not count.
        bar->layoutIfNeeded();
        return !ui::testing::findViews(*bar, [&](const ui::View& view) { return view.displayedText() == text; }).empty();
    }
};

TEST_F(ShopPageTest, ByNickTheIdIsLookedUpFirstAndTheTitleNamesTheSeller) {
    auto page = open(zm::makeNamedController("NewShopController", "initWithSellerNick:", {fnd::Value("tea_house_seller")}));
    EXPECT_EQ(page->shopOwnerUserId(), "4101") << "looked up by nick";
    EXPECT_EQ(page->title(), "tea_house_seller的店铺");
    EXPECT_EQ(page->titleLabel()->text(), "tea_house_seller的店铺");
    EXPECT_EQ(page->resultCountLabel()->text(), "共50件宝贝");
    // The label gives the count of the whole shop, 50, while the list holds one page of it.
    EXPECT_EQ(page->shopItemModel()->currentItemList().size(), zm::ZMShopItemListModel::kPageSize);
    EXPECT_EQ(leftTitle(*page), "离开店铺");
    EXPECT_TRUE(page->isShowingFilterButton());
    ASSERT_TRUE(page->shopTabBar());
    std::vector<int> tags;
    for (const auto& item : page->shopTabBar()->items())
        tags.push_back(item->tag());
    // The tags are gathered in the bar's order, so this fixes the positions as well as the set:
    // 103 stands before 102.
    EXPECT_EQ(tags, (std::vector<int>{100, 101, 103, 102}));
    EXPECT_EQ(page->selectedTab(), NewShopController::HomeTab);
    EXPECT_EQ(page->shopTabBar()->superview(), page->view()) << "no tab bar controller: over the page's own bottom";
    EXPECT_EQ(page->dataForUserTrack()["seller_nick"], fnd::Value("tea_house_seller"));
    EXPECT_EQ(page->dataForUserTrack()["seller_id"], fnd::Value("4101"));
}

TEST_F(ShopPageTest, ByIdOnlyTheTitleComesFromTheFirstAnswer) {
    auto page = open(zm::makeNamedController("NewShopController", "initWithSellerNick:sellerId:",
                                             {fnd::Value(), fnd::Value("4102")}));
    // The nick passed in is a null value, so there is no "…的店铺" title to build as in the test
    // above; the shop's name serves as title and as shopOwner.
    EXPECT_EQ(page->title(), "Sandbox Ceramics Mall 陶瓷旗舰店");
    EXPECT_EQ(page->shopOwner(), "Sandbox Ceramics Mall 陶瓷旗舰店");
    EXPECT_EQ(page->resultCountLabel()->text(), "共41件宝贝");
}

TEST_F(ShopPageTest, TheRoutesKeywordFiltersTheFirstPage) {
    // The keyword travels percent-encoded as UTF-8: %E7%B4%AB is 紫 and %E7%A0%82 is 砂. The page
    // has to hold it decoded, and so does the request, hence the two checks below.
    auto made = zm::PlugInManager::getPluginFromURLTarget(
        fnd::Url::urlWithString("shop://xxx?sellerNick=tea_house_seller&searchKeyword=%E7%B4%AB%E7%A0%82"), nullptr);
    auto page = open(made);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->searchKeyword(), "紫砂");
    EXPECT_EQ(request(*page)->keyword(), "紫砂");
    EXPECT_EQ(total(*page), 12) << "only the clay teapots";
    for (const auto& item : page->shopItemModel()->currentItemList())
        EXPECT_NE(item->title().find("紫砂"), std::string::npos) << item->title();

    // The router's shop host opens it by nick.
    auto routed = zm::ZMURLRecognizeHelper::shopController("http://shop.m.sandbox.test/shop.htm?nick=gadget_corner");
    // The type is all that is checked; this page is not pushed.
    ASSERT_TRUE(std::dynamic_pointer_cast<NewShopController>(routed));
}

TEST_F(ShopPageTest, TheSortBarAsksForEachOrderOnceAndPriceTurnsAround) {
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller", "4101"));
    struct Step {
        int segment;
        int order;
        bool descendingSign;
    };
    // The steps build on each other and cannot be reordered. Segment 2 comes twice in a row: the
    // first tap gives order 1 with the ascending arrow, the second, on the segment already chosen,
    // turns it to order 2 with the descending one. Segment 0 comes last, when another one is
    // selected, so that its tap is a real change.
    for (const Step& step : {Step{1, 5, true}, Step{2, 1, false}, Step{2, 2, true}, Step{3, 4, true}, Step{0, 0, true}}) {
        tapSort(*page, step.segment);
        EXPECT_EQ(request(*page)->orderBy(), step.order) << step.segment;
        EXPECT_EQ(page->resultOrderSegment()->selectedSegmentIndex(), step.segment);
        EXPECT_EQ(page->resultOrderSegment()->selectedSignView()->image(),
                  zm::imageWithName(step.descendingSign ? "ZMItemList_decendArrows" : "ZMItemList_ascendArrows"))
            << step.order;
        EXPECT_EQ(page->reason(), NewShopController::SortChanged);
        // Sorting reorders the shop and filters nothing, so the count stays at 50 through all the
        // steps.
        EXPECT_EQ(total(*page), 50);
    }
    const auto& items = page->shopItemModel()->currentItemList();
    ASSERT_FALSE(items.empty());
    // Price was left descending (order 2) in the loop, with segments 3 and 0 tapped since.
    // Entering the segment afresh starts with ascending again, so the first item is the cheapest.
    tapSort(*page, 2);
    const double cheapest = std::stod(page->shopItemModel()->currentItemList().front()->price());
    EXPECT_EQ(cheapest, 33.0);
    tapSort(*page, 0);
    // "人气" again: nothing is sent.
    page->resultOrderSegment()->setSelectedSegmentIndex(0);
    // Sent by hand rather than by tapSort, whose wait would let a request finish and hide it from
    // the count below.
    page->resultOrderSegment()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
}

TEST_F(ShopPageTest, InShopSearchIgnoresAnEmptyTextResetsSortAndFilterAndACancelWithoutKeywordGoesHome) {
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller", "4101"));
    // Gives the search something to reset: the price order, and below it a start price of 40
    // written straight into the request without the filter. The keyword search must bring both
    // back to 0.
    tapSort(*page, 2);
    request(*page)->setStartPrice(40);
    page->selectTab(NewShopController::SearchTab);
    runUntilIdle();
    ASSERT_TRUE(page->shopSearchView());
    EXPECT_EQ(page->shopSearchView()->superview(), page->view());
    EXPECT_FALSE(page->isShowingFilterButton());
    EXPECT_EQ(leftTitle(*page), "取消");
    // leftTitle reads the item that was set, barShows the bar as drawn; the two can differ if the
    // item changes and the bar does not follow.
    EXPECT_TRUE(barShows("取消"));

    page->shopSearchBar()->setText("");
    // The bar's callback is called directly and nothing waits after it, so a request it had sent
    // would still be in flight at the next check.
    page->searchBarSearchButtonClicked(*page->shopSearchBar());
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "an empty text does nothing";

    page->shopSearchBar()->setText("紫砂");
    page->searchBarSearchButtonClicked(*page->shopSearchBar());
    settle();
    // Lets the overlay's slide-out run to its end; the overlay leaves its superview with that,
    // which is checked further down.
    ui::testing::advance(0.5);
    EXPECT_EQ(request(*page)->orderBy(), 0);
    EXPECT_EQ(request(*page)->startPrice(), 0u);
    EXPECT_EQ(page->resultOrderSegment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(page->reason(), NewShopController::KeywordSearched);
    EXPECT_EQ(total(*page), 12);
    // With a keyword set the label names it before the count; without one it reads just "共50件宝贝",
    // as in the first test.
    EXPECT_EQ(page->resultCountLabel()->text(), "搜索“紫砂”,共12件宝贝");
    EXPECT_TRUE(page->isShowingFilterButton());
    EXPECT_EQ(leftTitle(*page), "离开店铺");
    EXPECT_FALSE(page->shopSearchView()->superview()) << "the overlay slid away";

    // The home tab drops the keyword and shows the whole shop again.
    page->selectTab(NewShopController::HomeTab);
    // The count going from 12 back to 50 shows that the list was really asked for again and not
    // merely that the keyword was cleared.
    settle();
    EXPECT_EQ(total(*page), 50);
    EXPECT_FALSE(page->searchKeyword());

    // Cancelling without a keyword: back on the home tab.
    page->selectTab(NewShopController::SearchTab);
    // The home tab has just dropped the keyword, so there is no search result for the cancel to go
    // back to.
    page->cancelShopSearch();
    EXPECT_EQ(page->selectedTab(), NewShopController::HomeTab);
    EXPECT_TRUE(page->isShowingFilterButton());
    EXPECT_EQ(leftTitle(*page), "离开店铺");
}

TEST_F(ShopPageTest, ACategoryShowsItsNameAndTheLeftButtonStepsBackALevelBeforeLeaving) {
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller"));
    page->selectTab(NewShopController::CategoriesTab);
    settle();
    const auto& categories = page->shopCategoriesController();
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->view()->superview(), page->view());
    // The label joins the name of the category level in view with the total of the last item
    // search, here the whole shop opened at the start.
    EXPECT_EQ(page->resultCountLabel()->text(), "所有分类,共50件宝贝");
    EXPECT_EQ(leftTitle(*page), "离开店铺");
    auto top = std::dynamic_pointer_cast<zm::ZMShopCategoriesViewController>(categories->topViewController());
    ASSERT_TRUE(top && top->categories());
    ASSERT_EQ(top->categories()->size(), 3u);

    // Into "茶壶 Teapots": the title follows, the left button steps back.
    top->tableViewDidSelectRowAtIndexPath(*top->tableView(), {0, 1});
    runUntilIdle();
    ASSERT_EQ(categories->viewControllers().size(), 2u);
    // Still 50: going down a level asks for no items, so the total is that of the search before.
    EXPECT_EQ(page->resultCountLabel()->text(), "茶壶 Teapots,共50件宝贝");
    EXPECT_EQ(leftTitle(*page), "返回");
    EXPECT_TRUE(barShows("返回"));
    EXPECT_FALSE(barShows("离开店铺"));
    auto level = std::dynamic_pointer_cast<zm::ZMShopCategoriesViewController>(categories->topViewController());
    ASSERT_TRUE(level);
    // "紫砂 Clay", a leaf: its items.
    level->tableViewDidSelectRowAtIndexPath(*level->tableView(), {0, 1});
    // A leaf sends a request, unlike the level above, so this waits for the answer and not just
    // for an idle loop.
    settle();
    EXPECT_EQ(request(*page)->categoryId(), "8011");
    EXPECT_EQ(page->reason(), NewShopController::CategoryChosen);
    EXPECT_EQ(total(*page), 25);
    EXPECT_EQ(page->resultCountLabel()->text(), "紫砂 Clay,共25件宝贝");
    // Only the view is taken off. The categories' stack keeps its two levels, which is why the
    // first step back below can show the same level again.
    EXPECT_FALSE(categories->view()->superview()) << "the list gives way to the items";
    EXPECT_TRUE(page->isShowingFilterButton());

    // The page's own popViewController decides by what is in view. From the items it puts the
    // categories back, from a deeper level it goes up one, and from the top level it leaves the
    // shop. The three calls below walk through these in that order.
    page->popViewController();  // "返回": the categories again
    EXPECT_EQ(categories->view()->superview(), page->view());
    EXPECT_EQ(stack->topViewController(), page);
    page->popViewController();  // a level up
    // The pop is animated; the level count is read once it has run its course.
    ui::testing::advance(0.5);
    runUntilIdle();
    EXPECT_EQ(categories->viewControllers().size(), 1u);
    // The 25 comes from the clay items, the last search made: stepping back up changes the name in
    // the label and asks for nothing.
    EXPECT_EQ(page->resultCountLabel()->text(), "所有分类,共25件宝贝") << "the top level announced itself again";
    EXPECT_EQ(leftTitle(*page), "离开店铺");
    page->popViewController();  // out of the shop
    ui::testing::advance(0.5);
    runUntilIdle();
    EXPECT_EQ(stack->topViewController(), root);
}

TEST_F(ShopPageTest, TabsShowTheirViewsAndTheFilterButtonAsTheTableSays) {
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller", "4101"));
    // One page runs through all the steps, so each starts from the button the step before left
    // behind. That is why the categories tab stands here twice with different results, and why the
    // steps must keep their order.
    struct Step {
        int tab;
        bool filterShown;
    };
    // Categories leave the button as it was: hidden after the info tab, shown after home.
    for (const Step& step : {Step{NewShopController::InfoTab, false}, Step{NewShopController::CategoriesTab, false},
                             Step{NewShopController::HomeTab, true}, Step{NewShopController::CategoriesTab, true},
                             Step{NewShopController::SearchTab, false}, Step{99, false}}) {
        page->selectTab(step.tab);
        runUntilIdle();
        EXPECT_EQ(page->isShowingFilterButton(), step.filterShown) << step.tab;
        EXPECT_EQ(barShows("筛选"), step.filterShown) << "drawn as set: " << step.tab;
        EXPECT_EQ(page->selectedTab(), step.tab == 99 ? NewShopController::SearchTab : step.tab)
            << "tags outside 100-103 are ignored";
    }
    // The loop ends on the search tab, as tag 99 changed nothing. Cancelling without a keyword
    // goes home and clears the overlay away before the info tab is opened.
    page->cancelShopSearch();
    page->selectTab(NewShopController::InfoTab);
    settle();
    ASSERT_TRUE(page->shopInfoController());
    EXPECT_EQ(page->shopInfoController()->view()->superview(), page->view());
    // With no title view the bar falls back to the item's plain title; the home tab puts the
    // page's title view back, as the end of the test checks.
    EXPECT_FALSE(page->navigationItem()->titleView()) << "the plain title on the info tab";
    EXPECT_EQ(page->navigationItem()->title(), "tea_house_seller的店铺");
    // The controller exists because the loop has visited its tab; its view must not stay on the
    // page under the info tab.
    EXPECT_FALSE(page->shopCategoriesController()->view()->superview());
    EXPECT_TRUE(page->dataForUserTrack()["shop_id"].stringValue() == "3101");
    page->selectTab(NewShopController::HomeTab);
    EXPECT_FALSE(page->shopInfoController()->view()->superview());
    EXPECT_EQ(page->navigationItem()->titleView(), page->titleView());
}

TEST_F(ShopPageTest, TheFilterStartsFromTheRequestAtEachOpeningAndMarksANarrowedSearch) {
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller", "4101"));
    page->showSearchFilter();
    runUntilIdle();
    ASSERT_TRUE(page->popoverController());
    EXPECT_TRUE(page->popoverController()->isPopoverVisible());
    EXPECT_EQ(page->popoverController()->popoverContentSize().width, NewShopController::kPopoverWidth);
    // The height has an upper bound here and no fixed value, while the width is exact.
    EXPECT_LE(page->popoverController()->popoverContentSize().height, NewShopController::kPopoverMaxHeight);
    const auto& filter = page->searchFilterController();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->filterType(), zm::AuctionSearchFilterController::kShopFilter);

    // A price range chosen in the filter: the list reloads and the button takes the done style.
    filter->filterSettings()->set("startPrice", fnd::Value(40));
    filter->filterSettings()->set("endPrice", fnd::Value(60));
    filter->finishFilterSetting();
    settle();
    EXPECT_FALSE(page->popoverController()->isPopoverVisible());
    EXPECT_EQ(page->reason(), NewShopController::FilterApplied);
    EXPECT_EQ(request(*page)->startPrice(), 40u);
    EXPECT_EQ(page->rightFilterButton()->style(), ui::BarButtonItemStyle::Done);
    for (const auto& item : page->shopItemModel()->currentItemList())
        EXPECT_TRUE(std::stod(item->price()) >= 40 && std::stod(item->price()) <= 60) << item->price();

    // Opened again: pending options are gone; the request's range shows.
    filter->filterSettings()->set("startPrice", fnd::Value(10));
    page->showSearchFilter();
    runUntilIdle();
    EXPECT_EQ(filter->objectForKey("startPrice"), request(*page)->filterValue("startPrice"));
    // Null values take the bounds away. Both have to go for the search to count as no longer
    // narrowed, which turns the button back to the bordered style.
    filter->filterSettings()->set("startPrice", fnd::Value());
    filter->filterSettings()->set("endPrice", fnd::Value());
    filter->finishFilterSetting();
    settle();
    EXPECT_EQ(page->rightFilterButton()->style(), ui::BarButtonItemStyle::Bordered);
}

TEST_F(ShopPageTest, AFailedFirstPageShowsTheFailureViewWhoseTapAsksAgain) {
    // Must come before open(), which already sends the first page's request. Nothing listens on
    // the port, so the connection fails.
    changeSetting("gateway", "endpoint",
                  fnd::Value("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/rest/api3.do"));
    auto page = open(NewShopController::initWithSellerNick("tea_house_seller", "4101"));
    ASSERT_TRUE(page->noResultView());
    EXPECT_EQ(page->noResultView()->superview(), page->view());
    EXPECT_EQ(page->noResultView()->titleLabel()->text(), "数据加载失败");
    // Gives the page a further second in which it could ask again by itself.
    ui::testing::advance(1);
    settle();
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "no page is asked by itself behind the failure view";

    // Restoring the endpoint does not reload anything; the tap on the failure view's button does.
    changeSetting("gateway", "endpoint", sandboxSettings["gateway"]["endpoint"]);
    page->noResultView()->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    // The page keeps its failure view and only takes it off the screen, so noResultView() can
    // still be used here. The shop search screen drops its own to null instead.
    EXPECT_FALSE(page->noResultView()->superview());
    EXPECT_EQ(total(*page), 50);
}

}  // namespace
