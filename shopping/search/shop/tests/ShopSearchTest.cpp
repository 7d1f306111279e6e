// The shop search against the sandbox's shop search: the request's parameters, paging by the load-more
// row, the type switch, failed pages asked again when tapped, each fault of the service costing one
// request, a new search replacing the page under way, the rows and the shop page a row opens.

#include "shopping/search/shop/tests/ShopTestSupport.h"

#include "models/KGWShopSearchRequest.h"
#include "models/ZMWapShop.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shopping/account/favourites/ZMShopItemTableViewCell.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"
#include "shopping/search/shop/NewShopController.h"
#include "shopping/search/shop/ZMShopSearchController.h"

#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/PageFaults.h"

namespace {

using zm::ZMShopSearchController;

// The table has the shops in section 0 and, while more are to come, a load-more row in section 1.
// Paging is driven by asking the screen for that row's cell, since showing it is what requests the
// next page. Failures are made either by pointing the gateway at a closed port or by setting a
// fault in the sandbox, and the tests then count shops, sections and requests.
class ShopSearchTest : public shoptest::ShopScreenTest {
protected:
    // The keyword has to be set before the push, because the screen searches by itself once it is
    // shown. With an empty keyword it opens without asking for anything.
    ui::Ref<ZMShopSearchController> open(const std::string& keyword) {
        auto screen = ZMShopSearchController::create();
        screen->setSearchKeyword(keyword);
        push(screen);
        settle();
        return screen;
    }
    // The screen may leave the number of sections unanswered; that counts as one, the usual
    // default of a table. So 2 means that the load-more or failure row is there, and 1 that the
    // list has ended.
    std::size_t sections(ZMShopSearchController& screen) {
        return screen.numberOfSectionsInTableView(*screen.tableView()).value_or(1);
    }
    // Shows the load-more row, as scrolling to it does, and waits for its page.
    void showLoadMoreRow(ZMShopSearchController& screen) {
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_EQ(sections(screen), 2u);
        (void)screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {1, 0});
        // Read before the loop runs, while currentPage still names the last page loaded: with page
        // 1 in the list, page 2 is expected. After the wait the counter may have moved on, or have
        // stepped back after a failure.
        const int asked = screen.currentPage() + 1;
        runUntilIdle();
        settle();
        // Holds for a failed page too: the screen's counter steps back, but the request keeps the
        // number it was sent with.
        EXPECT_EQ(screen.searchRequest()->currentPage(), std::to_string(asked)) << "the next page was asked for";
    }
    // Does not wait, unlike tapSort in the shop page's tests, so that a test can look at the
    // screen before the answer comes.
    void switchType(ZMShopSearchController& screen, int segment) {
        screen.resultOrderSegment()->setSelectedSegmentIndex(segment);
        screen.resultOrderSegment()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    // Takes a Value so that both the closed address and the endpoint stored in the sandbox
    // settings can be passed as they are.
    void useGateway(const fnd::Value& endpoint) { changeSetting("gateway", "endpoint", endpoint); }
    fnd::Value closedGateway() {
        return fnd::Value("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/rest/api3.do");
    }
};

TEST_F(ShopSearchTest, TwentyFiveShopsComeInPagesOfTenTenAndFiveAsTheLoadMoreRowShows) {
    auto screen = open("Stall");
    const auto& request = screen->searchRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->pageSize(), "10");
    EXPECT_EQ(request->sort(), "coefp");
    EXPECT_EQ(request->currentPage(), "1");
    EXPECT_EQ(request->type(), "all");
    EXPECT_EQ(request->q(), "Stall");
    EXPECT_EQ(request->params()["v"], fnd::Value("1.0"));
    EXPECT_FALSE(request->needsUserSession());
    EXPECT_EQ(screen->totalCount(), 25);
    EXPECT_EQ(screen->searchTitleLabel()->text(), "“Stall”");
    EXPECT_EQ(screen->searchCountLabel()->text(), "共25个店铺");
    EXPECT_FALSE(screen->hudLoadingView()) << "the overlay goes with the answer";
    // The search also goes to the front of the search history, with the prefix "店铺:" before the
    // keyword.
    EXPECT_EQ(zm::LocalSearchListHelper::searchHistoryHelper()->list().front(), "店铺:Stall");

    // Collects the list's size after each page. With 25 shops and pages of 10 it grows to 10, 20
    // and 25, the last page bringing five.
    std::vector<std::size_t> held{screen->shops().size()};
    showLoadMoreRow(*screen);
    held.push_back(screen->shops().size());
    EXPECT_EQ(request->currentPage(), "2");
    showLoadMoreRow(*screen);
    held.push_back(screen->shops().size());
    EXPECT_EQ(held, (std::vector<std::size_t>{10, 20, 25}));
    // 25 held of 25 counted: nothing is left to ask for, so section 1 goes.
    EXPECT_EQ(sections(*screen), 1u) << "no load-more row after the last shop";
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 25u);
    EXPECT_EQ(screen->shops().front()->title(), "茶摊 Stall 1");
    // First and last title together show that later pages are added at the end, in the service's
    // order.
    EXPECT_EQ(screen->shops().back()->title(), "茶摊 Stall 25");
}

TEST_F(ShopSearchTest, ATypeSwitchStartsAgainAtPageOneWithTheSameKeyword) {
    auto screen = open("Stall");
    // Loads a second page first, so that the switch has something to undo: the list must fall from
    // 20 shops back to at most 10.
    showLoadMoreRow(*screen);
    ASSERT_EQ(screen->shops().size(), 20u);
    struct Case {
        int segment;
        const char* type;
        int found;
    };
    // The stalls' titles hold the keyword, their main business does not.
    for (const Case& c : {Case{1, "name", 25}, Case{2, "tag", 0}, Case{0, "all", 25}}) {
        switchType(*screen, c.segment);
        // -1 stands for a count not known yet. It has to differ from 0, which is a real answer, as
        // the "tag" search shows.
        EXPECT_EQ(screen->totalCount(), -1) << "reset at once";
        EXPECT_TRUE(screen->hudLoadingView());
        settle();
        EXPECT_EQ(screen->searchRequest()->type(), c.type);
        EXPECT_EQ(screen->searchRequest()->currentPage(), "1");
        EXPECT_EQ(screen->searchRequest()->q(), "Stall");
        EXPECT_EQ(screen->totalCount(), c.found) << c.type;
        // Just the first page is loaded after a switch: min(25, 10) gives 10 shops, min(0, 10)
        // none.
        EXPECT_EQ(static_cast<int>(screen->shops().size()), std::min(c.found, 10)) << c.type;
    }
    // A new keyword goes back to "all".
    switchType(*screen, 1);
    settle();
    screen->searchKeywordDidSetting("茶叶");
    settle();
    EXPECT_EQ(screen->searchType(), "all");
    EXPECT_EQ(screen->resultOrderSegment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(screen->totalCount(), 26) << "the stalls' main business and the tea house's";
}

TEST_F(ShopSearchTest, NoKeywordAsksWithAnEmptyQAndShowsAnEmptyTitleLine) {
    auto screen = open("");
    EXPECT_EQ(screen->totalCount(), -1) << "nothing is asked before a search";
    // An explicit search with an empty text is sent, unlike the in-shop search of the shop page,
    // which ignores it. The same empty keyword at opening asked for nothing.
    screen->searchKeywordDidSetting("");
    settle();
    EXPECT_EQ(screen->searchRequest()->q(), "");
    EXPECT_EQ(screen->totalCount(), 32) << "the seven catalogue shops and the stalls";
    EXPECT_EQ(screen->searchTitleLabel()->text(), "");
    // Without a keyword there is no search_keyword to report, so the tracking data is empty.
    EXPECT_TRUE(screen->dataForUserTrack().dictionaryValue().empty());
}

TEST_F(ShopSearchTest, AFailedPageIsAskedAgainFirstByTheFailureViewLaterByATapOnItsRow) {
    // Set before open(), so that the very first page fails. That case has its own view over the
    // whole screen, as there are no rows to keep.
    useGateway(closedGateway());
    auto screen = open("Stall");
    ASSERT_TRUE(screen->noResultView());
    EXPECT_EQ(screen->noResultView()->superview(), screen->view());
    EXPECT_EQ(screen->noResultView()->titleLabel()->text(), "数据加载失败");
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    // The counter goes up again with the next attempt, so stepping back from 1 to 0 makes the
    // retry ask for page 1 and not skip to page 2.
    EXPECT_EQ(screen->currentPage(), 0) << "stepped back for the retry";
    EXPECT_FALSE(screen->hudLoadingView());

    useGateway(sandboxSettings["gateway"]["endpoint"]);
    ASSERT_TRUE(screen->noResultView()->actionButton());
    screen->noResultView()->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    // Once the retry succeeds the view is dropped altogether, and the table, held still behind it,
    // can scroll again.
    EXPECT_FALSE(screen->noResultView());
    EXPECT_TRUE(screen->tableView()->isScrollEnabled());
    EXPECT_EQ(screen->shops().size(), 10u);

    // The same failure once more, now for page 2. The counter steps back from 2 to 1, the ten
    // shops stay, and the row in section 1 turns into the failure row.
    useGateway(closedGateway());
    showLoadMoreRow(*screen);
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->shops().size(), 10u);
    EXPECT_FALSE(screen->noResultView()) << "a later page fails on its row";
    auto& table = *screen->tableView();
    EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {1, 0}, ZMShopSearchController::kFailedTitle,
                                                 ZMShopSearchController::kFailedDetail));
    // The service answers again from here on, so a request sent merely by showing the row would be
    // possible; the checks below show that it takes a tap.
    useGateway(sandboxSettings["gateway"]["endpoint"]);
    (void)screen->tableViewCellForRowAtIndexPath(table, {1, 0});
    runUntilIdle();
    EXPECT_FALSE(screen->isLoading()) << "the failure row in sight asks nothing";
    // Goes through the table as a user's tap does. The counter moves from 1 to 2 again, so the
    // page that failed is the one asked for.
    table.userSelectRowAtIndexPath({1, 0});
    settle();
    EXPECT_EQ(screen->searchRequest()->currentPage(), "2");
    EXPECT_EQ(screen->shops().size(), 20u);
}

// Against a failing or lying shop search a later page costs one request until the user taps the failure
// row (or searches again), and the list is whole again once the service answers.
TEST_F(ShopSearchTest, EachFaultOfTheShopSearchCostsOneRequestUntilTheUserActs) {
    using zm::sandboxtest::PageFaultShows;
    const char* api = zm::KGWShopSearchRequest::kApi;
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    for (const auto& c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // Each fault gets a fresh screen whose first page is loaded before the fault is set, so
        // the fault meets page 2.
        auto screen = open("Stall");
        ASSERT_EQ(screen->shops().size(), 10u);
        // Clearing before setting lets each round count from zero; the checks below expect exactly
        // one or two requests.
        sandbox->faults().clear();
        sandbox->faults().set(api, c.fault);
        auto& table = *screen->tableView();
        // The row's first sight asks for page 2, which meets the fault; later sights of the failure row
        // (or of the end) ask nothing.
        for (int sight = 0; sight < (c.shows == PageFaultShows::Entries ? 1 : 3); ++sight) {
            // After an empty page section 1 is gone, and asking for its cell would be out of
            // range. A fault that still brings shops is looked at once only: with 20 of 25 held, a
            // second sight of the row would rightly ask for page 3.
            if (sections(*screen) > 1)
                (void)screen->tableViewCellForRowAtIndexPath(table, {1, 0});
            runUntilIdle();
            settle();
        }
        EXPECT_EQ(sandbox->faults().hits(api), 1u) << "one request until the user acts";
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                ASSERT_EQ(sections(*screen), 2u);
                EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {1, 0}, ZMShopSearchController::kFailedTitle,
                                                             ZMShopSearchController::kFailedDetail));
                // The tap asks for page 2 again and this time gets it: 10 kept and 10 new make 20.
                // The hits count this answered request as well, hence 2.
                table.userSelectRowAtIndexPath({1, 0});
                settle();
                EXPECT_EQ(screen->shops().size(), 20u) << "whole again";
                EXPECT_EQ(sandbox->faults().hits(api), 2u);
                break;
            case PageFaultShows::End:
                EXPECT_EQ(sections(*screen), 1u) << "a page without shops ends the list, whatever its count";
                EXPECT_EQ(screen->shops().size(), 10u);
                // With no row left to tap, searching again is the way back. It starts at page one,
                // so the list holds 10 shops and has its load-more row again.
                screen->searchKeywordDidSetting("Stall");
                settle();
                EXPECT_EQ(screen->shops().size(), 10u) << "whole again";
                EXPECT_EQ(sections(*screen), 2u);
                EXPECT_EQ(sandbox->faults().hits(api), 2u);
                break;
            case PageFaultShows::Entries:
                EXPECT_EQ(screen->shops().size(), 20u);
                break;
        }
        // Takes this round's screen off without an animation, so that the next one is pushed onto
        // the root alone.
        stack->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ShopSearchTest, ANewSearchCancelsThePageUnderWay) {
    auto screen = open("");
    screen->searchKeywordDidSetting("Stall");
    // No wait between the two searches, so the first is still unanswered when the second replaces
    // it. If its answer were let through, the stalls would turn up in the list or the count would
    // be 25 and not 3.
    screen->searchKeywordDidSetting("Sandbox");  // before the first answer
    settle();
    EXPECT_EQ(screen->totalCount(), 3);
    ASSERT_EQ(screen->shops().size(), 3u) << "nothing of the search before";
    for (const auto& shop : screen->shops())
        EXPECT_NE(shop->title().find("Sandbox"), std::string::npos) << shop->title();
    EXPECT_EQ(screen->searchTitleLabel()->text(), "“Sandbox”");
}

TEST_F(ShopSearchTest, RowsShowTheShopAndAMallShopTheMallMark) {
    auto screen = open("Stall");
    // Rows count from 0, so cellFor(4) is the fifth shop. A cell of another class gives null with
    // a failure recorded.
    auto cellFor = [&](std::size_t row) {
        auto cell = std::dynamic_pointer_cast<zm::ZMShopItemTableViewCell>(
            screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, row}));
        EXPECT_TRUE(cell);
        return cell;
    };
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, 0}), 92);
    auto first = cellFor(0);
    EXPECT_EQ(first->titleLabel()->text(), "茶摊 Stall 1");
    EXPECT_EQ(first->sellerLabel()->text(), "掌柜: stall_seller_1");
    EXPECT_EQ(first->shopKeyBizLabel()->text(), "主营宝贝: 茶叶 茶杯 茶盘");
    EXPECT_LE(first->sellerLabel()->frame().maxX(), first->sellerGradeView()->frame().x()) << "the nick stays off the grade";
    EXPECT_EQ(first->shopKeyBizLabel()->frame().y(), 54);
    // The label starts at 54 and may be 32 high, so it ends at 86 at most, inside the row's 92.
    EXPECT_LE(first->shopKeyBizLabel()->frame().height(), 32);
    EXPECT_EQ(first->sellerGradeView()->image(), zm::imageWithName("seller-1-1")) << "rateSum 1";
    EXPECT_NE(first->iconView()->url().find("/tps/"), std::string::npos) << "no logo: the model's default";
    auto fifth = cellFor(4);
    EXPECT_EQ(fifth->titleLabel()->text(), "茶摊 Stall 5");
    // The mall mark takes the place of the grade picture in the same view, so a mall shop shows no
    // grade.
    EXPECT_EQ(fifth->sellerGradeView()->image(), zm::imageWithName("auction_icon_mall"));
    EXPECT_NE(fifth->iconView()->url().find("/shop/3101.png"), std::string::npos);

    // A tap opens the shop page by nick and id, titled with the shop.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 1});
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<zm::NewShopController>(stack->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shopOwner(), "stall_seller_2");
    EXPECT_EQ(page->shopOwnerUserId(), "4202");
    // The shop's own title, not the "stall_seller_2的店铺" that a page opened by nick alone would
    // build.
    EXPECT_EQ(page->title(), "茶摊 Stall 2");
}

TEST_F(ShopSearchTest, TheRouterAndTheSearchTabGiveTheKeywordAndAStackRootSearchesFromItsButton) {
    auto made = zm::ZMURLRecognizeHelper::shopSearchController("http://shopsearch.m.sandbox.test/?q=Sandbox");
    auto screen = std::dynamic_pointer_cast<ZMShopSearchController>(made);
    ASSERT_TRUE(screen);
    // The route's q is already the screen's keyword, so the push is enough to start the search.
    push(screen);
    settle();
    EXPECT_EQ(screen->totalCount(), 3);
    EXPECT_EQ(screen->dataForUserTrack()["search_keyword"], fnd::Value("Sandbox"));
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()) << "pushed onto another: no search button";

    // At the root of its stack: "搜索" opens the keyword entry for shops with the keyword.
    auto rooted = ZMShopSearchController::create();
    rooted->setSearchKeyword("Stall");
    // Whether the screen gets its search button depends on its place in the stack, so it is made
    // the root of a new one. The fixture's stack is replaced along with the window's root, so that
    // the later checks look at the stack on screen.
    stack = ui::NavigationController::createWithRootViewController(rooted);
    window->setRootViewController(stack);
    runUntilIdle();
    settle();
    ASSERT_TRUE(rooted->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(rooted->navigationItem()->leftBarButtonItem()->title(), "搜索");
    ASSERT_TRUE(rooted->searchSuggestController());
    rooted->showSearchKeyword();
    runUntilIdle();
    // The entry pushed is the screen's own suggest controller, filled with the current keyword and
    // set to search for shops.
    EXPECT_EQ(stack->topViewController(), rooted->searchSuggestController());
    EXPECT_EQ(rooted->searchSuggestController()->searchKeyword(), "Stall");
    EXPECT_EQ(rooted->searchSuggestController()->searchType(), zm::AuctionSearchSuggestController::kShopSearch);
}

}  // namespace
