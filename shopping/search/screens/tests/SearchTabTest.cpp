// The search tab: its keyword suggestions (delay, one request at a time, escaping, the item type only), the
// type menu, the panel's choices and the submit that pushes the item results and records the search.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "sandbox/SearchPages.h"
#include "shell/navigation/ZMSearchBar.h"
#include "shell/tabs/NamedScreens.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/screens/ZMMenuController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

using zm::AuctionSearchSuggestController;
using zm::LocalSearchListHelper;
using zm::NewAuctionSearchController;
using zm::SearchSuggestionFetcher;

// Every test that uses this fixture calls open() and then acts on the tab through its field, menu
// or delegate methods. A keystroke only schedules a fetch; the request goes out when the test
// clock has moved past the delay, and the rows change after the answer. Tests that need a certain
// answer, a failure or a held request point the suggestion service at the test server, the others
// use the sandbox.
class SearchTabTest : public listtest::SandboxListScreenTest {
protected:
    // Lets go of the screen before the base fixture ends, and runs what its release leaves queued
    // while that fixture is still up.
    void TearDown() override {
        tab.reset();
        stack.reset();
        window.reset();
        runUntilIdle();
        SandboxListScreenTest::TearDown();
    }
    // The tab's root as the tab bar makes it, in its stack in a window.
    void open(double height = 411) {
        // Made by name, so the test also fails if the name stands for another kind of screen.
        auto made = zm::makeNamedController("SearchTabRootController");
        tab = std::dynamic_pointer_cast<AuctionSearchSuggestController>(made);
        ASSERT_TRUE(tab) << "the tab's root is the search entry";
        stack = ui::NavigationController::createWithRootViewController(tab);
        window = makeWindow();
        window->setRootViewController(stack);
        // Comes after the window has taken the stack, so this frame is the last one set. The
        // default height gives a stack 411 + 44 = 455 high.
        stack->view()->setFrame({0, 20, 320, height + 44});
        runUntilIdle();
    }
    // Adds to the text already in the field: "ab", "c" and "d" make "abcd". The idle run doesn't
    // wait out the fetch delay, so a fetch is still only scheduled when this returns.
    void type(const std::string& text) {
        ASSERT_GT(ui::testing::typeText(*tab->searchBar()->searchField(), text), 0u);
        runUntilIdle();
    }
    // Waits out the fetch delay and the answer.
    void settleSuggestions() {
        // The clock has to move first. Until the delay is over nothing is loading, and the wait
        // below would end at once.
        advance(SearchSuggestionFetcher::kFetchDelay);
        ASSERT_TRUE(runUntil([&] { return !tab->loadingSuggest(); }));
        runUntilIdle();
    }
    // Each row reads as "keyword|count text". A row without a cell gives an empty string, so it
    // shows up as a difference in the comparison and isn't used as a null cell.
    std::vector<std::string> suggestionRows() {
        std::vector<std::string> rows;
        const auto& table = tab->tableView();
        for (std::size_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = table->cellForRowAtIndexPath({0, row});
            rows.push_back(cell ? cell->textLabel()->text() + "|" + cell->detailTextLabel()->text() : "");
        }
        return rows;
    }
    // Sets the answer before sending the service's address there, so no request can find the route
    // missing. It can be called before open() or after it; the failure test switches while the
    // screen is up.
    void useTestServerForSuggestions(zmtest::ScriptedAnswer answer) {
        server().route("/sug", answer);
        changeSetting("appServices", "suggestBase", fnd::Value(server().url()));
    }
    // The type's value is also the button's index: the first button is 宝贝, the second 店铺. The menu
    // is held in a local reference because it closes itself during the touch.
    void chooseType(int index) {
        tab->showSearchTypeMenu();
        auto menu = tab->typeMenu();
        ASSERT_TRUE(menu);
        menu->menuContainer()->buttons().at(static_cast<std::size_t>(index))->sendActionsForControlEvents(
            ui::ControlEventTouchUpInside);
        runUntilIdle();
    }

    ui::Ref<AuctionSearchSuggestController> tab;
    ui::Ref<ui::NavigationController> stack;
    ui::Ref<ui::Window> window;
};

TEST_F(SearchTabTest, TheTabShowsTheBarThePanelAndHiddenSuggestions) {
    open();
    EXPECT_TRUE(tab->tabBarItem()->image()) << "the tab's picture";
    EXPECT_TRUE(stack->isNavigationBarHidden()) << "the tab has its own bar";
    EXPECT_TRUE(tab->tableView()->isHidden());
    ASSERT_TRUE(tab->ctrl());
    // The panel begins where the tab's own bar ends. It belongs to the tab's view and isn't a
    // screen on the stack.
    EXPECT_EQ(tab->ctrl()->view()->frame().y(), AuctionSearchSuggestController::kBarHeight);
    EXPECT_EQ(tab->ctrl()->view()->superview(), tab->view());
    // The type button sits in the field's left view, so it has to be cast before its title can be
    // read.
    auto typeButton = std::dynamic_pointer_cast<ui::Button>(tab->searchBar()->searchField()->leftView());
    ASSERT_TRUE(typeButton);
    EXPECT_EQ(typeButton->titleForState(ui::ControlStateNormal), "宝贝:");
    ASSERT_TRUE(tab->searchBar()->cancelButton());
    EXPECT_FALSE(tab->searchBar()->cancelButton()->isEnabled()) << "nothing to cancel yet";
    shoot("search-tab.png");
}

// Needs no screen, as the height comes from a static function. Views of 411 and 480 both give 200,
// so a lower view doesn't shorten the table. At 499 the table is 239, which is 39 more for a view
// only 19 higher than 480.
TEST(SearchTabLayoutTest, ViewsTallerThanTheLayoutLengthenTheSuggestionTable) {
    struct Case {
        double viewHeight;
        double tableHeight;
    };
    for (const Case c : {Case{499, 239}, Case{480, 200}, Case{411, 200}})
        EXPECT_EQ(AuctionSearchSuggestController::suggestTableHeightForViewHeight(c.viewHeight), c.tableHeight)
            << c.viewHeight;
}

TEST_F(SearchTabTest, SuggestionsComeFourTenthsOfASecondAfterTheLastKeystroke) {
    open();
    type("M");
    advance(0.3);
    type("u");
    advance(0.3);
    // The keys come at 0 and 0.3 and this check at 0.6. With a delay of 0.4 the first fetch was
    // due at 0.4 and would be running by now. The second is due at 0.7, and the third key replaces
    // it before that.
    EXPECT_FALSE(tab->loadingSuggest()) << "the second keystroke dropped the first fetch";
    type("g");
    // Stops just short of the third fetch. settleSuggestions() then adds a whole delay, which is
    // more than the 0.01 left.
    advance(SearchSuggestionFetcher::kFetchDelay - 0.01);
    EXPECT_FALSE(tab->loadingSuggest());
    settleSuggestions();
    EXPECT_FALSE(tab->tableView()->isHidden());
    // The rows must follow the order of the list, so they are compared first. The expected rows
    // are then sorted, because the order in which the service names them isn't part of this test.
    std::vector<std::string> expected;
    for (const auto& suggestion : tab->suggestList())
        expected.push_back(suggestion.keyword + "|约7个宝贝");
    EXPECT_EQ(suggestionRows(), expected);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, (std::vector<std::string>{"Mug 陶瓷马克杯 白|约7个宝贝", "Mug 陶瓷马克杯 红|约7个宝贝",
                                                  "Mug 陶瓷马克杯 蓝|约7个宝贝"}));
    shoot("search-tab-suggestions.png");
    ASSERT_TRUE(tab->searchBar()->cancelButton());
    EXPECT_TRUE(tab->searchBar()->cancelButton()->isEnabled());
}

TEST_F(SearchTabTest, AnswersWithoutResultShowAnEmptyListAndFailuresHideIt) {
    open();
    // The service answers this keyword without a list. That counts as an answer, so the table
    // shows with no rows, unlike after the failure at the end.
    type(zm::sandbox::kQuietSuggestionKeyword);
    settleSuggestions();
    EXPECT_FALSE(tab->tableView()->isHidden()) << "an answer without a list shows an empty one";
    EXPECT_TRUE(tab->suggestList().empty());
    // Empties the field, since the next keyword would otherwise be added to the first.
    tab->searchBar()->setText("");
    type(zm::sandbox::kMixedSuggestionKeyword);
    settleSuggestions();
    EXPECT_EQ(suggestionRows(), (std::vector<std::string>{"mixed tea|约12个宝贝", "mixed cups|约3个宝贝"}))
        << "entries that are no keyword and count are left out";

    zmtest::ScriptedAnswer broken;
    broken.status = 500;
    useTestServerForSuggestions(broken);
    // Adds a letter to the keyword before it, and the changed text is asked again. The table was
    // showing two rows, so finding it hidden proves that the failure took them away.
    type("x");
    settleSuggestions();
    EXPECT_TRUE(tab->tableView()->isHidden()) << "a failure hides the list";
    EXPECT_TRUE(tab->suggestList().empty());
}

TEST_F(SearchTabTest, TheKeywordReachesTheServiceEscaped) {
    zmtest::ScriptedAnswer answer;
    // The count is text in the answer. The keyword comes with a plain & and must be shown that
    // way, not escaped as in the query.
    answer.body = R"({"result": [["a&b", "3"]]})";
    useTestServerForSuggestions(answer);
    open();
    type("a&b=c/d?e#f 茶");
    settleSuggestions();
    ASSERT_EQ(server().requestCount("/sug"), 1u) << "one request for the whole word";
    // Left as it is, the & would end the q value and the # would cut the query off. The space
    // becomes %20 and not a plus sign, and 茶 its three UTF-8 bytes E8 8C B6.
    EXPECT_EQ(server().requests().back().query, "code=utf-8&q=a%26b%3Dc%2Fd%3Fe%23f%20%E8%8C%B6");
    EXPECT_EQ(suggestionRows(), (std::vector<std::string>{"a&b|约3个宝贝"}));
}

TEST_F(SearchTabTest, OneRequestRunsAtATimeAndAnAnswerForAnOldTextAsksOnceMore) {
    zmtest::ScriptedAnswer held;
    held.body = R"({"result": [["ab", "1"]]})";
    // The server keeps each request on this route open until release() is called, so the test
    // decides how long a fetch runs.
    held.hold = true;
    useTestServerForSuggestions(held);
    open();
    type("ab");
    advance(SearchSuggestionFetcher::kFetchDelay);
    ASSERT_TRUE(tab->loadingSuggest());
    // Waits until the request has reached the server. Released earlier, there might be nothing to
    // let go.
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/sug") == 1; }));
    type("c");
    type("d");
    // The delay for "abcd" runs out while "ab" is still unanswered. The fetch isn't sent, and the
    // changed text is noticed when the answer arrives.
    advance(SearchSuggestionFetcher::kFetchDelay);
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/sug"), 1u) << "no second request while one runs";
    server().release("/sug");
    // The answer was for "ab" and the field holds "abcd", so one more request follows. It asks for
    // the newest text; "abc" is never sent.
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/sug") == 2; })) << "the text changed since: one more";
    EXPECT_EQ(server().requests().back().query, "code=utf-8&q=abcd");
    // The second request is held as well and needs its own release. This time the text asked for
    // is the text in the field, so the chain ends.
    server().release("/sug");
    ASSERT_TRUE(runUntil([&] { return !tab->loadingSuggest(); }));
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/sug"), 2u) << "the text is the one asked: nothing more";
}

TEST_F(SearchTabTest, ShopSearchesAndTheSubmittedKeywordAskForNothing) {
    open();
    type("Mug");
    settleSuggestions();
    ASSERT_FALSE(tab->tableView()->isHidden());
    chooseType(AuctionSearchSuggestController::kShopSearch);
    EXPECT_EQ(tab->searchType(), AuctionSearchSuggestController::kShopSearch);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(tab->searchBar()->searchField()->leftView())->titleForState(ui::ControlStateNormal), "店铺:");
    EXPECT_TRUE(tab->tableView()->isHidden()) << "switching to shops hides the suggestions";
    EXPECT_FALSE(tab->typeMenu()) << "the menu closed itself";
    // The field now holds "Mug cup". Even a whole second later, well past the delay, no fetch may
    // be scheduled or running for a shop search.
    type(" cup");
    advance(1);
    EXPECT_FALSE(tab->loadingSuggest());
    EXPECT_FALSE(tab->fetcher()->isScheduled());

    chooseType(AuctionSearchSuggestController::kItemSearch);
    EXPECT_TRUE(tab->fetcher()->isScheduled()) << "back to items: the text is asked again";
    // Drops the fetch that the change of type has scheduled. Left in place, it would make the last
    // check fail whatever the text change does.
    tab->fetcher()->cancel();
    // The keyword counts as submitted once it is set here. A text change that reports the same
    // words must then schedule nothing.
    tab->setSearchKeyword("Mug cup");
    tab->searchBarTextDidChange(*tab->searchBar(), "Mug cup");
    EXPECT_FALSE(tab->fetcher()->isScheduled()) << "the submitted keyword asks for nothing";
}

TEST_F(SearchTabTest, TheTypeMenuLaysOutTwoButtonsAndIgnoresOtherMenus) {
    open();
    tab->showSearchTypeMenu();
    auto menu = tab->typeMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tag(), AuctionSearchSuggestController::kTypeMenuTag);
    EXPECT_EQ(menu->frame(), tab->view()->bounds());
    // The buttons fill the box with 7 on each side: 7 + 140 + 7 = 154. The first ends at 15 + 44 =
    // 59 and the second begins at 60, one point below it.
    EXPECT_EQ(menu->menuContainer()->frame(), (gfx::Rect{10, 23, 154, 112}));
    const auto& buttons = menu->menuContainer()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->frame(), (gfx::Rect{7, 15, 140, 44}));
    EXPECT_EQ(buttons[1]->frame(), (gfx::Rect{7, 60, 140, 44}));
    EXPECT_EQ(buttons[0]->titleForState(ui::ControlStateNormal), "宝贝");
    EXPECT_EQ(buttons[1]->titleForState(ui::ControlStateNormal), "店铺");
    shoot("search-tab-menu.png");

    // A menu with another tag reports index 1, which would mean shops if it came from the type
    // menu. The tab has to look at the tag before it takes the index.
    auto other = zm::ZMMenuController::initWithItems({});
    other->setTag(7);
    tab->zmMenuControllerClickedButtonIndex(*other, 1);
    EXPECT_EQ(tab->searchType(), AuctionSearchSuggestController::kItemSearch) << "another menu's choice";
    // A touch beside the box closes the menu without a choice.
    ui::testing::tap(*menu->subviews().front());
    runUntilIdle();
    // The local reference keeps the menu alive after it has left the view, so its missing
    // superview can be checked.
    EXPECT_FALSE(menu->superview());
    EXPECT_EQ(tab->searchType(), AuctionSearchSuggestController::kItemSearch);
}

TEST_F(SearchTabTest, ASubmitPushesTheResultsRecordsTheSearchAndHandsOverTheSuggestions) {
    open();
    ui::testing::pressReturn(*tab->searchBar()->searchField());
    runUntilIdle();
    EXPECT_EQ(stack->viewControllers().size(), 1u) << "an empty submit does nothing";

    type("Mug");
    ASSERT_TRUE(ui::testing::pressReturn(*tab->searchBar()->searchField()));
    // The fetch scheduled by typing is still waiting here, because the clock hasn't moved. The
    // submit has to cancel it, or suggestions would be fetched behind the results.
    runUntilIdle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto results = std::dynamic_pointer_cast<NewAuctionSearchController>(stack->topViewController());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->searchKeyword(), "Mug");
    // The link goes both ways. The results use the tab's controller and don't need one of their
    // own, and the tab reports to the results as its delegate.
    EXPECT_EQ(results->searchSuggestController(), tab);
    EXPECT_EQ(tab->delegate(), results);
    EXPECT_EQ(tab->searchKeyword(), "Mug");
    EXPECT_FALSE(tab->fetcher()->isScheduled()) << "no suggestions for the submitted keyword";
    // The newest search stands first and carries its type's title, so an item search and a shop
    // search for the same word are different entries.
    EXPECT_EQ(LocalSearchListHelper::searchHistoryHelper()->list().front(), "宝贝:Mug");
}

TEST_F(SearchTabTest, PanelChoicesSearchByTypeAndAnEmptyOneOnlyPutsTheKeyboardAway) {
    open();
    // The keyboard has to be up first, or the check that it was put away would prove nothing.
    ASSERT_TRUE(tab->searchBar()->becomeFirstResponder());
    tab->searchWithTypeString(std::nullopt, std::nullopt);
    EXPECT_FALSE(tab->searchBar()->isFirstResponder());
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // The type comes as text: "1" is a shop search and "0" an item search. The tab takes over the
    // type in both cases, even where no screen opens.
    tab->searchWithTypeString(std::string("1"), std::string("茶具店"));
    runUntilIdle();
    EXPECT_EQ(tab->searchType(), AuctionSearchSuggestController::kShopSearch);
    EXPECT_EQ(stack->viewControllers().size(), 1u) << "the shop results are not there yet: nothing opens";

    tab->searchWithTypeString(std::string("0"), std::string("Teapot"));
    runUntilIdle();
    EXPECT_EQ(tab->searchType(), AuctionSearchSuggestController::kItemSearch);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<NewAuctionSearchController>(stack->topViewController())->searchKeyword(), "Teapot");
}

TEST_F(SearchTabTest, ChoosingASuggestionSearchesItAndLeavingEmptiesTheList) {
    open();
    type("Mug");
    settleSuggestions();
    ASSERT_EQ(tab->suggestList().size(), 3u);
    // Copied before the choice, because choosing empties the list.
    const std::string chosen = tab->suggestList()[1].keyword;
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableView(), {0, 1});
    runUntilIdle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<NewAuctionSearchController>(stack->topViewController())->searchKeyword(), chosen);
    EXPECT_TRUE(tab->suggestList().empty()) << "left: the list is emptied";
    EXPECT_TRUE(tab->tableView()->isHidden());

    // Coming back, the chosen keyword and not the typed "Mug" must be in the bar, and the stack's
    // navigation bar must be hidden for the tab's own.
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(tab->searchBar()->text(), chosen) << "the keyword is back in the bar";
    EXPECT_TRUE(stack->isNavigationBarHidden());
}

}  // namespace
