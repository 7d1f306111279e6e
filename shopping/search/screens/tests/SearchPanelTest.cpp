// The panel under the search bar: the history tab's rows, deletions and clearing, and the hot searches
// with their day-long cache, against the sandbox's hot-search page.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "platform/foundation/PropertyList.h"

#include "core/CoreClasses.h"
#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/SandboxServer.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/screens/ZMSearchSuggestDefaultViewController.h"

#include "platform/foundation/Date.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using zm::LocalSearchListHelper;
using Panel = zm::ZMSearchSuggestDefaultViewController;
using Choice = std::pair<std::optional<std::string>, std::optional<std::string>>;

// Drives the search panel as its owner would and records what it reports: the Chooser is the
// panel's delegate and keeps each type and keyword pair in order. The fixture builds a panel in a
// window, and the tests then press tabs, choose or delete rows and read the result from the table,
// the stored defaults and the sandbox's request log. In both tabs row 0 holds the tabs, so entries
// start at row 1. Hot words are asked for when the panel first appears, so history, cache and
// sandbox variant must be prepared before show(), and waitForHotWords() must come before the words
// are checked.
class Chooser : public zm::ZMSearchSuggestDefaultDelegate {
public:
    void searchWithTypeString(const std::optional<std::string>& type, const std::optional<std::string>& keyword) override {
        heard.emplace_back(type, keyword);
    }
    std::vector<Choice> heard;
};

class SearchPanelTest : public listtest::SandboxListScreenTest {
protected:
    // The panel and its window go first and the loop runs once more, so that nothing of the screen
    // is left when the base class ends the remaining requests and stops the sandbox.
    void TearDown() override {
        panel.reset();
        window.reset();
        runUntilIdle();
        SandboxListScreenTest::TearDown();
    }

    // May be called again in one test: it replaces the panel and window with new ones, while the
    // recorder, the defaults and the sandbox stay. That is how the tests imitate a later visit.
    void show() {
        panel = Panel::create();
        panel->setDelegate(chooser);
        window = makeWindow();
        window->setRootViewController(panel);
        runUntilIdle();
    }
    static int hotSearchRequests() {
        int count = 0;
        // The log holds requests for the other app services too, so it is filtered by path; a
        // matching comparison adds 1.
        for (const auto& request : zm::sandbox::appServiceRequests())
            count += request.path == zm::sandbox::kHotSearchPath;
        return count;
    }
    // The texts of a row's labels, in order.
    std::vector<std::string> rowTexts(std::size_t row) {
        std::vector<std::string> texts;
        auto cell = panel->defaultView()->cellForRowAtIndexPath({0, row});
        // The table may have no cell for the row; the answer is then an empty list, which fails
        // the comparison in the test instead of crashing it.
        if (!cell)
            return texts;
        for (const auto& view : ui::testing::findViewsOfClass(*cell, "Label")) {
            const std::string text = std::static_pointer_cast<ui::Label>(view)->text();
            // Labels with no text are left out, so the expected lists name just what can be read
            // in the row.
            if (!text.empty())
                texts.push_back(text);
        }
        return texts;
    }
    // Any tag other than the history one presses the hot search tab. The event is sent to the
    // button directly, so its position on the screen does not matter.
    void tapTab(int tag) {
        auto button = tag == Panel::kHistoryTag ? panel->historyBtn() : panel->topSearchBtn();
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        runUntilIdle();
    }
    // Calls the table's delegate method itself, so a row can be chosen without being scrolled into
    // view and no touch is involved.
    void selectRow(std::size_t row) {
        panel->tableViewDidSelectRowAtIndexPath(*panel->defaultView(), {0, row});
    }
    void waitForHotWords() {
        // A failed assertion in a helper returns from the helper alone; the calling test carries
        // on and reports its own failures after it.
        ASSERT_TRUE(runUntil([&] { return !panel->isLoadingTopSearch(); }));
        runUntilIdle();
    }
    // Stores a cache of a given age; a negative age dates it in the future. It holds a single
    // word, while the sandbox answers five, so the number of words tells which of the two the
    // panel used.
    static void cacheHotWords(double secondsAgo) {
        fnd::Value list = fnd::Value::array();
        list.append(fnd::Value::dictionary().set("key", "旧词"));
        fnd::Value cache = fnd::Value::dictionary();
        cache.set("searchList", list);
        cache.set("searchDate", fnd::Value(fnd::Date::now().timeIntervalSinceReferenceDate() - secondsAgo));
        fnd::UserDefaults::standardUserDefaults().setObjectForKey(cache, Panel::kHotSearchCacheKey);
    }

    // One recorder serves all panels of a test, so its list keeps growing across show() unless a
    // test clears it.
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
    ui::Ref<ui::Window> window;
    ui::Ref<Panel> panel;
};

TEST_F(SearchPanelTest, HistoryRowsChooseTheirTypeAndDeletingTheLastShowsTheEmptyView) {
    auto history = LocalSearchListHelper::searchHistoryHelper();
    // The newest entry is listed first: the shop added here ends up in row 2, below the item added
    // after it.
    history->add(LocalSearchListHelper::shopEntry("茶壶"));
    history->add(LocalSearchListHelper::itemEntry("cup"));
    show();
    // Two entries and the tab row.
    ASSERT_EQ(panel->defaultView()->numberOfRowsInSection(0), 3u);
    EXPECT_TRUE(panel->historyBtn()->isSelected());
    EXPECT_FALSE(panel->topSearchBtn()->isSelected());
    EXPECT_FALSE(panel->tableFooterView()->isHidden()) << "the clear button under entries";
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"宝贝:", "cup"}));
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"店铺:", "茶壶"}));
    EXPECT_EQ(panel->defaultView()->frame().height(), panel->view()->bounds().height() - Panel::kPanelHeightReserve);
    shoot("search-panel-history.png");

    // Three rows are chosen but two choices are expected: the tab row reports nothing. Type "0"
    // stands for items and "1" for shops.
    selectRow(0);
    selectRow(1);
    selectRow(2);
    EXPECT_EQ(chooser->heard, (std::vector<Choice>{{"0", "cup"}, {"1", "茶壶"}}));
    EXPECT_FALSE(panel->tableViewCanEditRowAtIndexPath(*panel->defaultView(), {0, 0}).value());
    EXPECT_TRUE(panel->tableViewCanEditRowAtIndexPath(*panel->defaultView(), {0, 1}).value());

    // Row 1 is deleted twice, since the second entry moves up into it after the first deletion.
    for (int i = 0; i < 2; ++i)
        panel->tableViewCommitEditingStyleForRowAtIndexPath(*panel->defaultView(), ui::TableViewCellEditingStyle::Delete, {0, 1});
    runUntilIdle();
    EXPECT_TRUE(history->list().empty());
    // The stored list must be there and be empty; clearing the last entry writes the empty list
    // and does not leave the old one behind.
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().arrayForKey(LocalSearchListHelper::kSearchHistoryKey)->empty());
    EXPECT_EQ(panel->defaultView()->numberOfRowsInSection(0), 1u) << "only the tab row";
    ASSERT_TRUE(panel->noResultView());
    EXPECT_EQ(panel->noResultView()->titleLabel()->text(), "没有搜索历史");
    // The empty view starts one row down, so the tabs stay visible and usable.
    EXPECT_EQ(panel->noResultView()->frame().y(), Panel::kRowHeight);
    EXPECT_TRUE(panel->tableFooterView()->isHidden()) << "no clear button without entries";
    EXPECT_FALSE(panel->defaultView()->isScrollEnabled());
    shoot("search-panel-empty.png");
}

TEST_F(SearchPanelTest, TheClearButtonAsksFirstAndScrollingHidesTheKeyboard) {
    auto history = LocalSearchListHelper::searchHistoryHelper();
    history->add(LocalSearchListHelper::itemEntry("cup"));
    show();
    auto clear = ui::testing::findViewWithTag(*panel->tableFooterView(), Panel::kClearTag);
    ASSERT_TRUE(clear);
    std::static_pointer_cast<ui::Control>(clear)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "确认清空?");
    // Cancelling must leave the entry alone; the button is then pressed again to confirm.
    ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
    EXPECT_EQ(history->list().size(), 1u);
    std::static_pointer_cast<ui::Control>(clear)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    runUntilIdle();
    EXPECT_TRUE(history->list().empty());
    EXPECT_TRUE(panel->tableFooterView()->isHidden());

    // Emptied so that the comparison below sees nothing but the call made here. Scrolling reports
    // a pair with neither type nor keyword, which is the owner's sign to hide the keyboard.
    chooser->heard.clear();
    panel->scrollViewDidScroll(*panel->defaultView());
    EXPECT_EQ(chooser->heard, (std::vector<Choice>{{std::nullopt, std::nullopt}}));
}

TEST_F(SearchPanelTest, HotWordsRankedAndCachedForADayEvenAcrossRestarts) {
    show();
    waitForHotWords();
    EXPECT_EQ(hotSearchRequests(), 1) << "asked at the first appearance";
    // The panel's page name comes from the program's tracking map.
    const auto map = fnd::readFile(fnd::Paths::join(fnd::Paths::bundleFolder(), "Class2PageMap.plist"));
    ASSERT_TRUE(map.ok());
    // Without this map the tracker could not turn the panel's class into the page name that the
    // recorded control starts with. It has to be registered before the tab is pressed.
    zm::ZMUserTrack::registerClassNameToPageMap(fnd::PropertyList::read(*map));
    tapTab(Panel::kTopSearchTag);
    EXPECT_EQ(lastTrackedControl(), "Page_Search_Button-HotSearch");
    waitForHotWords();
    EXPECT_EQ(hotSearchRequests(), 1) << "fresh and loaded: nothing asked";
    EXPECT_TRUE(panel->topSearchBtn()->isSelected());
    EXPECT_TRUE(panel->tableFooterView()->isHidden());
    // Five words and the tab row.
    ASSERT_EQ(panel->defaultView()->numberOfRowsInSection(0), 6u);
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"1", "茶壶"}));
    EXPECT_EQ(rowTexts(5), (std::vector<std::string>{"5", "保温杯"}));
    shoot("search-panel-hot.png");
    // Row 4 is the fourth word, as row 0 holds the tabs.
    selectRow(4);
    EXPECT_EQ(chooser->heard.back(), (Choice{"0", "帆布鞋"})) << "hot words always search items";
    EXPECT_FALSE(panel->tableViewCanEditRowAtIndexPath(*panel->defaultView(), {0, 1}).value());

    const fnd::Value cache = fnd::UserDefaults::standardUserDefaults().objectForKey(Panel::kHotSearchCacheKey);
    EXPECT_EQ(cache["searchList"].arrayValue().size(), 5u);
    // The date is stored in seconds since the reference date; a minute's tolerance covers the time
    // the test itself takes.
    EXPECT_NEAR(cache["searchDate"].realValue(), fnd::Date::now().timeIntervalSinceReferenceDate(), 60);

    // What a new process sees of the same data folder.
    zm::AuctionLocalListHelper::resetSharedHelpers();
    // Dropping the shared defaults along with the list helpers makes the new panel read the stored
    // cache afresh, so five words without another request prove that it was saved.
    fnd::UserDefaults::resetStandardUserDefaults();
    show();
    waitForHotWords();
    EXPECT_EQ(hotSearchRequests(), 1) << "still fresh after a restart";
    EXPECT_EQ(panel->topSearch().size(), 5u);
}

TEST_F(SearchPanelTest, ACacheADayOldOrDatedInTheFutureIsFetchedAgain) {
    struct Case {
        double secondsAgo;
        int requests;
    };
    // A day is 86400 seconds. At 86399 the cache is still used, at exactly 86400 it is too old,
    // and -3600 is an hour ahead of now, which counts as stale rather than as very fresh.
    for (const Case& c : {Case{86399, 0}, Case{86400, 1}, Case{-3600, 1}}) {
        SCOPED_TRACE(c.secondsAgo);
        // The log is emptied for each case, so the expected numbers are not sums over the earlier
        // ones. The cache a previous case fetched is overwritten just below.
        zm::sandbox::clearAppServiceRequests();
        cacheHotWords(c.secondsAgo);
        show();
        waitForHotWords();
        EXPECT_EQ(hotSearchRequests(), c.requests);
        // Five words come from the sandbox, one from the old cache.
        EXPECT_EQ(panel->topSearch().size(), c.requests ? 5u : 1u);
    }
}

TEST_F(SearchPanelTest, FailedAndEmptyAnswersAreNotCached) {
    struct Case {
        const char* variant;
        bool alert;
    };
    // The first two variants count as failures and raise the alert; the last is a proper answer
    // with no words in it, which shows the empty view instead.
    for (const Case& c : {Case{"emptyRet", true}, Case{"failed", true}, Case{"noWords", false}}) {
        SCOPED_TRACE(c.variant);
        // Chosen before the panel is shown, because the first appearance already asks.
        zm::sandbox::setHotSearchVariant(c.variant);
        show();
        waitForHotWords();
        tapTab(Panel::kTopSearchTag);
        waitForHotWords();
        // Nothing may be stored in any of the three cases; a stored empty list would pass for a
        // fresh answer and keep the next visit from asking.
        EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey(Panel::kHotSearchCacheKey).isNull());
        if (c.alert) {
            ASSERT_TRUE(ui::testing::currentAlert());
            EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
            EXPECT_EQ(ui::testing::currentAlert()->message(), "请检查您的设备是否已联网");
            ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
            runUntilIdle();
            // Confirming the alert leaves the hot search tab, so the user is not left on a tab
            // with nothing loaded.
            EXPECT_TRUE(panel->isShowHistory()) << "back to the history tab";
            EXPECT_TRUE(panel->historyBtn()->isSelected());
        } else {
            ASSERT_TRUE(panel->noResultView());
            EXPECT_EQ(panel->noResultView()->titleLabel()->text(), "没有热门搜索");
            EXPECT_EQ(panel->defaultView()->numberOfRowsInSection(0), 1u);
            shoot("search-panel-no-hot.png");
        }
    }
}

}  // namespace
