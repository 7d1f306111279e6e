// Stroll around: pages of four or one item on three rotating slots, the extra page that loads the next search
// page, random items mixed two before each pair of search items, switching between four and one per page, the
// buttons, taps on items, the bounded resends of an empty search and the failure alert.

#include "shopping/search/category/tests/CategoryTestSupport.h"

#include "shopping/search/category/HomeStrollAroundController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/ActivityHUD.h"
#include "shell/router/QueryString.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"

namespace {

using zm::HomeStrollAroundController;

// Stands in for the item page: remembers the ids it was opened for.
class ItemPageStandIn : public ui::ViewController {
public:
    // makeRef needs this to reach the protected constructor.
    friend struct ui::Access;
    static rt::Ref<ItemPageStandIn> create() { return ui::makeRef<ItemPageStandIn>(); }
    // The id arrives as a generic value and is kept as a number, so a test can compare it whether
    // it was sent as text or as a number.
    void initWithNumIid(const fnd::Value& id) { numIid = id.intValue(); }
    // The method is found by this name at run time, so the text must match the one used by the
    // code that opens the page; the compiler cannot check it.
    static void describeClass(rt::ClassDescription<ItemPageStandIn>& d) { d.method("initWithNumIid:", &ItemPageStandIn::initWithNumIid); }
    std::int64_t numIid = 0;

protected:
    ItemPageStandIn() = default;
};

class StrollAroundTest : public categorytest::CategoryScreenTest {
protected:
    // Serves n random items ("随机 1" ...) with ids from 1.
    std::string serveRandomItems(int n) {
        // The titles and ids carry the same number, so a shown title tells the item's place in the
        // served list.
        fnd::Value items = fnd::Value::array();
        for (int i = 1; i <= n; ++i)
            items.append(fnd::Value::dictionary({{"title", "随机 " + std::to_string(i)}, {"item_id", std::to_string(i)}}));
        zmtest::ScriptedAnswer answer;
        answer.body = fnd::Json::write(items);
        answer.contentType = "application/json";
        server().route("/random.json", answer);
        return server().url("/random.json");
    }
    // The shuffle is switched off and the generator seeded first, so the served order can be
    // compared with the shown one. configure runs before the screen is pushed, because pushing it
    // starts the loading and the sources must be set by then.
    ui::Ref<HomeStrollAroundController> open(const std::function<void(HomeStrollAroundController&)>& configure) {
        auto stroll = HomeStrollAroundController::create();
        stroll->setRandomItemsUseRandomSort(false);
        stroll->seedRandomGenerator(7);
        configure(*stroll);
        push(stroll);
        return stroll;
    }
    void waitForItems(HomeStrollAroundController& stroll, std::size_t count) {
        // Waiting for the count as well as for the end of loading keeps this from returning early
        // when a screen is momentarily not loading.
        ASSERT_TRUE(runUntil([&] { return !stroll.isLoading() && stroll.auctions().size() >= count; })) << stroll.auctions().size();
        runUntilIdle();
        // Gives the slide-in or page turn time to end, so offsets and slots are read at rest.
        ui::testing::advance(0.5);
    }
    // The titles each slot shows, "-" for a hidden place.
    static std::vector<std::string> slots(HomeStrollAroundController& stroll) {
        // One string per slot, its places joined with "|". A hidden page gives "-" in each place
        // even if its labels still hold old texts.
        std::vector<std::string> shown;
        for (const auto& page : stroll.pageViews()) {
            std::string text;
            for (std::size_t i = 0; i < page->labels().size(); ++i)
                text += (i ? "|" : "") + (page->isHidden() || page->labels()[i]->isHidden() ? std::string("-") : page->labels()[i]->text());
            shown.push_back(text);
        }
        return shown;
    }
    // A swipe of most of a page that settles on the next (or previous) one.
    static void swipe(HomeStrollAroundController& stroll, double direction) {
        // The finger moves against the pages: direction 1 drags 200 points to the left and shows
        // the next page, -1 the previous one.
        ui::testing::swipe(*stroll.scrollView(), {-direction * 200, 0});
    }
    // The answer is a valid search with no items, which is a different case from a failed request.
    // Call this before opening the screen, so that its first search already goes to the scripted
    // server.
    void useEmptySearch() {
        zmtest::ScriptedAnswer empty;
        empty.body = R"({"totalResults": "0", "itemsArray": []})";
        empty.contentType = "application/json";
        server().route("/search.htm", empty);
        changeSetting("gateway", "searchHost", fnd::Value("127.0.0.1:" + std::to_string(server().port())));
    }
};

TEST_F(StrollAroundTest, NineItemsFourToAPageRotateThroughTheSlots) {
    const std::string source = serveRandomItems(9);
    auto stroll = open([&](HomeStrollAroundController& s) {
        s.setRandomItemsSource(source);
        s.setLoadMoreItemsFromWap(false);
    });
    EXPECT_EQ(stroll->title(), "随便逛逛");
    waitForItems(*stroll, 9);
    // Pages count from 0: nine items make two full pages and one with a single item, so the last
    // index is 2.
    EXPECT_EQ(stroll->maxPage(), 2);
    EXPECT_EQ(stroll->scrollView()->contentOffset().x, 0) << "the pages slid in";
    EXPECT_EQ(slots(*stroll), (std::vector<std::string>{"随机 1|随机 2|随机 3|随机 4", "随机 5|随机 6|随机 7|随机 8",
                                                        "随机 9|-|-|-"}));
    EXPECT_FALSE(stroll->backButton()->isEnabled());
    EXPECT_TRUE(stroll->forwardButton()->isEnabled());

    swipe(*stroll, 1);
    EXPECT_EQ(stroll->currentPage(), 1);
    // Once a turn has settled, the previous page has caught up with the current one.
    EXPECT_EQ(stroll->previousPage(), 1);
    EXPECT_TRUE(stroll->backButton()->isEnabled());
    swipe(*stroll, 1);
    EXPECT_EQ(stroll->currentPage(), 2);
    EXPECT_EQ(stroll->previousPage(), 2) << "the last page stays in the last slot";
    EXPECT_FALSE(stroll->forwardButton()->isEnabled());

    // Redisplayed on the last page, one page back shows the page before it.
    stroll->refreshDisplay();
    // The last page is in the third slot, and two slots of 320 points come before it: 640.
    EXPECT_EQ(stroll->scrollView()->contentOffset().x, 640);
    stroll->backButtonClicked();
    // This call comes while the first turn is still moving. If it counted, the screen would end on
    // page 0 instead of 1.
    stroll->backButtonClicked();
    ui::testing::advance(0.5);
    EXPECT_EQ(stroll->currentPage(), 1) << "a second tap during the turn does nothing";
    // A page between the first and the last rests in the middle slot, with its neighbours on
    // either side.
    EXPECT_EQ(slots(*stroll)[1], "随机 5|随机 6|随机 7|随机 8");
    EXPECT_TRUE(stroll->forwardButton()->isEnabled());
    stroll->backButtonClicked();
    ui::testing::advance(0.5);
    EXPECT_EQ(stroll->currentPage(), 0);
    EXPECT_FALSE(stroll->backButton()->isEnabled());
    EXPECT_EQ(slots(*stroll)[0], "随机 1|随机 2|随机 3|随机 4");
}

TEST_F(StrollAroundTest, SwitchingToOneAPageMultipliesThePageByFourAndBackDividesIt) {
    const std::string source = serveRandomItems(9);
    auto stroll = open([&](HomeStrollAroundController& s) {
        s.setRandomItemsSource(source);
        s.setLoadMoreItemsFromWap(false);
    });
    waitForItems(*stroll, 9);
    swipe(*stroll, 1);
    swipe(*stroll, 1);
    ASSERT_EQ(stroll->currentPage(), 2);
    // Goes through the switcher's second button to cover its wiring; the way back below calls
    // listTypeChanged directly.
    stroll->listTypeSwitcher()->buttons().at(1)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(stroll->itemListType(), HomeStrollAroundController::OneItemPerPage);
    // Page 2 of four starts with item index 2 * 4 = 8, the ninth item, and that is page 8 at one a
    // page. The last slot holds it, with the two items before it in the others. Going back, 8 / 4
    // = 2.
    EXPECT_EQ(stroll->currentPage(), 8);
    EXPECT_EQ(stroll->maxPage(), 8);
    EXPECT_EQ(slots(*stroll), (std::vector<std::string>{"随机 7", "随机 8", "随机 9"}));
    EXPECT_FALSE(stroll->itemListViews()[0]->superview()) << "the four-item pages left the paged area";
    EXPECT_TRUE(stroll->itemSingleViews()[2]->superview());
    stroll->listTypeChanged(HomeStrollAroundController::FourItemsPerPage);
    EXPECT_EQ(stroll->currentPage(), 2);
    EXPECT_EQ(slots(*stroll)[2], "随机 9|-|-|-");
}

TEST_F(StrollAroundTest, RandomItemsWaitForTheSearchAndGoTwoBeforeEachPairAndTheExtraPageLoadsMore) {
    const std::string source = serveRandomItems(10);
    auto stroll = open([&](HomeStrollAroundController& s) {
        s.setRandomItemsSource(source);
        // The keyword is taken from the q parameter of this address, as the check on the request's
        // keyword shows.
        s.setMoreItemsSourceURL("http://list.m.sandbox.test/list.htm?q=Teapot");
    });
    // Ten random items and a search page of twenty make 30.
    waitForItems(*stroll, 30);
    ASSERT_EQ(stroll->auctions().size(), 30u);
    const auto& items = stroll->auctions();
    // Each group of four is two random items and then two search items. For pair 1, places 4 and 5
    // hold random items 3 and 4, and place 6 a search item. Five groups use up the ten random
    // items and fill places 0 to 19.
    for (std::size_t pair = 0; pair < 5; ++pair) {
        EXPECT_EQ(items[pair * 4]->title(), "随机 " + std::to_string(pair * 2 + 1));
        EXPECT_EQ(items[pair * 4 + 1]->title(), "随机 " + std::to_string(pair * 2 + 2));
        // rfind from position 0 finds the text only at the very start, so this tests for a prefix.
        EXPECT_EQ(items[pair * 4 + 2]->title().rfind("Teapot", 0), 0u) << pair;
    }
    for (std::size_t i = 20; i < 30; ++i)
        EXPECT_EQ(items[i]->title().rfind("Teapot", 0), 0u) << "the remaining search items in order";
    EXPECT_EQ(stroll->searchRequest()->keyword(), "Teapot");
    // 30 items fill seven pages and leave two for the eighth, index 7. The page that loads more
    // follows as index 8.
    EXPECT_EQ(stroll->maxPage(), 8) << "seven full pages, one part page and the page that loads more";

    for (int page = 1; page <= 7; ++page)
        swipe(*stroll, 1);
    EXPECT_EQ(stroll->currentPage(), 7);
    EXPECT_EQ(slots(*stroll)[2], "-|-|-|-") << "the extra page waits empty";
    // Arriving on the extra page is what starts the next search; seeing it empty in the
    // neighbouring slot did not.
    swipe(*stroll, 1);
    EXPECT_EQ(stroll->currentPage(), 8);
    waitForItems(*stroll, 50);
    EXPECT_EQ(stroll->auctions().size(), 50u) << "the next search page came";
    EXPECT_EQ(stroll->searchRequest()->pageNo(), 2u);
    // With 50 items page 8 is an ordinary page starting at item 32. It is no longer the last one,
    // so it has moved from the third slot to the middle.
    EXPECT_EQ(slots(*stroll)[1].rfind("Teapot", 0), 0u);
}

TEST_F(StrollAroundTest, TapsOpenTheItemPageOrTheRoutedAddressAndNothingElse) {
    rt::registerClass<ItemPageStandIn, ui::ViewController>("ItemDetailViewController");
    auto stroll = open([&](HomeStrollAroundController& s) {
        s.setRandomItemsSource(content("random_items"));
        s.setLoadMoreItemsFromWap(false);
    });
    waitForItems(*stroll, 11);
    const auto& page = stroll->pageViews()[0];
    // Touches the second photo, so the id expected below belongs to the second item and a mix-up
    // with the first would show.
    page->touchOnPhotoView(*page->photoViews()[1]);
    runUntilIdle();
    auto detail = std::dynamic_pointer_cast<ItemPageStandIn>(stack->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->numIid, 2051);
    // The screen must be on top again before the next tap, or the last check would find the page
    // opened earlier.
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    const auto& items = stroll->auctions();
    // This item opens a search screen through its address instead of the item page; the next one
    // has nothing to open.
    stroll->touchedOnItem(items[9]);
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::NewAuctionSearchController>(stack->topViewController())) << "the routed address";
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    stroll->touchedOnItem(items[10]);
    runUntilIdle();
    EXPECT_EQ(stack->topViewController(), stroll) << "no id and no address: nothing";
    EXPECT_EQ(stroll->dataForUserTrack()["randomItemsSource"], fnd::Value(content("random_items")));
}

TEST_F(StrollAroundTest, AnEmptySearchIsAskedAgainThreeTimesThenTheLoadedItemsShow) {
    useEmptySearch();
    const std::string source = serveRandomItems(3);
    auto stroll = open([&](HomeStrollAroundController& s) { s.setRandomItemsSource(source); });
    // Waits for the answer too, not just the request, because the wait before a resend begins only
    // after the empty answer.
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/search.htm") == 1 && zm::RYXRequest::requestsInFlight() == 0; }));
    runUntilIdle();
    EXPECT_TRUE(stroll->isLoading());
    EXPECT_TRUE(stroll->auctions().empty()) << "the random items wait for the search";
    // The waits double: 1, 2, then 4 s. Each is checked from both sides, so after 0.9 s there is
    // still one request and at 1 s the second goes out. With the first search that makes four.
    for (const auto& [delay, count] : std::vector<std::pair<double, std::size_t>>{{1, 2}, {2, 3}, {4, 4}}) {
        ui::testing::advance(delay - 0.1);
        EXPECT_EQ(server().requestCount("/search.htm"), count - 1);
        ui::testing::advance(0.1);
        // The count is copied under a new name because, before C++20, a lambda cannot capture a
        // structured binding.
        ASSERT_TRUE(runUntil([&, expected = count] {
            return server().requestCount("/search.htm") == expected &&
                   zm::RYXRequest::requestsInFlight() == 0;
        }));
        runUntilIdle();
    }
    // The keywords sent: the first resend keeps the search's, the later ones draw from the list.
    std::vector<std::string> sent;
    // The parser takes a whole address, so the recorded query is put behind a dummy one. A query
    // that cannot be read gives an empty keyword, which the checks below would catch.
    for (const auto& request : server().requests())
        if (request.path == "/search.htm")
            sent.push_back(zm::queryParamsFromString("http://x/?" + request.query).value_or(fnd::Dictionary())["q"].stringValue());
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], sent[0]);
    const auto& keywords = HomeStrollAroundController::searchKeywords();
    for (std::size_t i : {2u, 3u})
        EXPECT_NE(std::find(keywords.begin(), keywords.end(), sent[i]), keywords.end()) << sent[i];
    // Well beyond the 8 s that a fourth wait would take if the doubling went on.
    ui::testing::advance(20);
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/search.htm"), 4u) << "no fourth resend";
    EXPECT_FALSE(stroll->isLoading());
    EXPECT_FALSE(stroll->loadingView() && stroll->loadingView()->superview());
    EXPECT_EQ(stroll->auctions().size(), 3u) << "the waiting random items show";
    EXPECT_EQ(slots(*stroll)[0], "随机 1|随机 2|随机 3|-");
    EXPECT_TRUE(stroll->isLoadFinished());
}

TEST_F(StrollAroundTest, AScreenThatLeftAsksNothingMoreAndAFailedSearchOffersToLeave) {
    useEmptySearch();
    auto left = open([](HomeStrollAroundController& s) { s.setRandomItemsSource(""); });
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/search.htm") == 1 && zm::RYXRequest::requestsInFlight() == 0; }));
    runUntilIdle();
    // The test still holds the screen after the pop, so it is leaving the stack, not being
    // destroyed, that must stop the resends.
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    // Longer than the three waits together, 1 + 2 + 4 = 7 s.
    ui::testing::advance(10);
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/search.htm"), 1u);

    // Nothing listens on this port, so the connection fails. That leads to the alert, while an
    // empty answer leads to resends.
    changeSetting("gateway", "searchHost", fnd::Value("127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort())));
    auto failing = open([](HomeStrollAroundController& s) { s.setRandomItemsSource(""); });
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_FALSE(failing->isLoading());
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // Lets the alert close and the screen leave before the top of the stack is read.
    ui::testing::advance(1);
    EXPECT_EQ(stack->topViewController(), root);
}

TEST_F(StrollAroundTest, RandomItemsThatAreNoListLeaveEveryPageEmpty) {
    zmtest::ScriptedAnswer object;
    // A dictionary where a list is expected, although it holds a list inside.
    object.body = R"({"items": []})";
    server().route("/object.json", object);
    auto stroll = open([&](HomeStrollAroundController& s) {
        s.setRandomItemsSource(server().url("/object.json"));
        s.setLoadMoreItemsFromWap(false);
    });
    // The item count stays at 0 and cannot mark the end of loading, so scrolling being enabled is
    // used instead.
    ASSERT_TRUE(runUntil([&] { return stroll->scrollView()->isScrollEnabled(); }));
    runUntilIdle();
    EXPECT_TRUE(stroll->auctions().empty());
    for (const auto& page : stroll->pageViews())
        EXPECT_TRUE(page->isHidden());
}

}  // namespace
