#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMHomeViewController.h"

#include "core/ZMPrefsHelper.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/URLCache.h"

namespace {

using zm::ZMHomeViewController;

// The search tab's results screen as registered by the search screens: it keeps what it was given.
class ResultsStandIn : public ui::ViewController {
public:
    // The constructor is protected, so ui::Access needs this friendship to reach it.
    friend struct ui::Access;
    static ui::Ref<ResultsStandIn> create() { return ui::makeRef<ResultsStandIn>(); }
    static void describeClass(rt::ClassDescription<ResultsStandIn>& d) {
        // Both methods are registered under their selector strings, so a caller that knows the
        // screen only by its registered class name can still reach them.
        d.method("setSearchKeyword:", &ResultsStandIn::setSearchKeyword)
            .method("searchKeywordDidSetting:", &ResultsStandIn::searchKeywordDidSetting);
    }
    // A value that is not a string becomes an empty keyword, which then fails the test's
    // comparison instead of stopping the run.
    void setSearchKeyword(const fnd::Value& value) { keyword = value.asString().value_or(""); }
    void searchKeywordDidSetting(const fnd::Value& value) { searched = value.asString().value_or(""); }
    // Two fields rather than one, so that a handover making only one of the two calls is noticed.
    std::string keyword;
    std::string searched;

protected:
    ResultsStandIn() = default;
};

class HomePageTest : public hometest::PageSandboxTest {
protected:
    void SetUp() override {
        PageSandboxTest::SetUp();
        rt::registerClass<ResultsStandIn, ui::ViewController>("NewAuctionSearchController");
        // The page comes from the source tree, so the fallback tests run on the real resource, and
        // kBundledSections has to follow its section titles. If the read fails, the assertion ends
        // SetUp and the test body does not run.
        auto bundled = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/home_page.json"), 1 << 20);
        ASSERT_TRUE(bundled);
        writeBundleFile(ZMHomeViewController::kBundlePageFile, *bundled);
        setSuggestBase(sandboxBase());
        // The hint tests expect this version back from the preferences as the float 2.4.
        setAppVersion("2.4.0");
    }
    void TearDown() override {
        // The delegate is shared by the whole process, so the tab bar that open gave it is taken
        // back before the next test starts.
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        PageSandboxTest::TearDown();
    }
    // Changes one address and writes all the other settings back unchanged. The edited section is
    // set under its key again, so the file carries the change whether or not the lookup returned a
    // copy. A test may call this while a page is open; the next suggestion request is expected to
    // use the new address.
    void setSuggestBase(const std::string& base) {
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value services = settings["appServices"];
        services.set("suggestBase", base);
        settings.set("appServices", services);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }
    // The page as the home tab's first stack, beside the search tab's.
    rt::Ref<ZMHomeViewController> open(const std::string& url) {
        auto page = ZMHomeViewController::create();
        page->initWithPageURL(fnd::Value(url));
        auto home = ui::NavigationController::createWithRootViewController(page);
        home->setTabBarItem(ui::TabBarItem::create("首页", nullptr, zm::kTabHome));
        searchRoot = ui::ViewController::create();
        searchStack = ui::NavigationController::createWithRootViewController(searchRoot);
        searchStack->setTabBarItem(ui::TabBarItem::create("搜索", nullptr, zm::kTabSearch));
        tabs = ui::TabBarController::create();
        // Home is index 0 and search index 1, the positions that the search test compares with
        // selectedIndex.
        tabs->setViewControllers({home, searchStack});
        // A second open in the same test replaces the window, the tabs and the search stack, so
        // these fields belong to the latest page.
        window = makeWindow();
        window->setRootViewController(tabs);
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
        settle(*page);
        return page;
    }
    // Waits until neither the page document nor its data is loading. Both count, since a page
    // whose document has arrived may still be fetching the data its sections show. A failed wait
    // is reported, but the test goes on.
    void settle(ZMHomeViewController& page) {
        EXPECT_TRUE(runUntil([&] {
            // The page may have no data model, which counts as not loading.
            const bool dataLoading = page.pageDataModel() && page.pageDataModel()->isLoading();
            return !page.model()->isLoading() && !dataLoading;
        }));
        // Work queued by the finished loads has to run before a caller looks at the screen.
        runUntilIdle();
    }
    // Runs the delayed refresh of a fallback and what it loads.
    void settleFallback(ZMHomeViewController& page) {
        // One round covers one delayed refresh and its loads. If that load fails and schedules
        // another refresh, the next round picks it up, for up to four in a row.
        for (int step = 0; step < 4; ++step) {
            advance(ZMHomeViewController::kFallbackRefreshDelay);
            settle(page);
        }
    }
    // Without a table the list is empty, so a comparison fails cleanly instead of reading through
    // null.
    static std::vector<std::string> sectionTitles(ZMHomeViewController& page) {
        std::vector<std::string> titles;
        if (auto table = page.pageTable())
            for (const auto& section : table->sections())
                titles.push_back(section->title());
        return titles;
    }
    // Both conditions are needed: an overlay outside the view tree is not on screen, and one
    // inside it need not hold an error view.
    static bool showsErrorBlock(ZMHomeViewController& page) {
        const auto& overlay = page.overlayView();
        return overlay->superview() && ui::testing::findViewOfType<zm::ZMErrorView>(*overlay);
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::TabBarController> tabs;
    // Kept to check that the results screen is pushed above this root and does not replace it.
    ui::Ref<ui::ViewController> searchRoot;
    ui::Ref<ui::NavigationController> searchStack;
};

// The sandbox server's home page differs only in its first title, 今日服务 instead of 生活服务, and that
// is how the tests tell which page is showing.
const std::vector<std::string> kBundledSections{"生活服务", "工具", "客服"};

TEST_F(HomePageTest, FirstStartWithoutNetworkShowsTheBundledPageNeverTheErrorBlock) {
    const std::string url = "http://127.0.0.1:9/go/rgn/zumaro4zezevo/page/home.php";
    auto page = open(url);
    // No time has been advanced yet, so these sections cannot depend on the delayed refresh.
    EXPECT_EQ(sectionTitles(*page), kBundledSections);
    EXPECT_TRUE(ui::URLCache::shared()->hasDataForURL(url)) << "the bundle's page went into the cache";
    settleFallback(*page);
    EXPECT_TRUE(page->modelError()) << "the network was asked for the server's page";
    EXPECT_EQ(sectionTitles(*page), kBundledSections) << "the page on screen stays";
    EXPECT_FALSE(showsErrorBlock(*page));
    ASSERT_TRUE(page->searchBarContainer());
    EXPECT_EQ(page->searchBar()->placeholder(), "请输入宝贝关键字");
    // The bar's lower edge is at 40 + 44 = 84, which must match the height of its container.
    EXPECT_EQ(page->searchBarContainer()->searchBar()->frame(), (gfx::Rect{0, 40, 320, 44})) << "at the bottom of the box";
}

TEST_F(HomePageTest, TheServersPageAndItsDataReplaceTheBundledOne) {
    auto page = open(pageURL("home"));
    // The idle pass at the end of open can itself start a load, so a second settle covers it.
    settle(*page);
    EXPECT_EQ(sectionTitles(*page), (std::vector<std::string>{"今日服务", "工具", "客服"}));
    EXPECT_FALSE(page->needForceReload());
    EXPECT_TRUE(page->lastForceReloadTime());

    // A later start reads the server's page from the disk, not the bundle's stand-in that it replaced.
    ui::URLCache::resetShared();
    auto later = open(pageURL("home"));
    EXPECT_EQ(sectionTitles(*later), (std::vector<std::string>{"今日服务", "工具", "客服"}));
}

TEST_F(HomePageTest, FailedLoadsFallBackToTheCachedAndThenTheBundledPage) {
    struct Case {
        const char* page;
        const char* why;
    };
    // The two cases fail at different stages: the first at the page document, the second only
    // after the document was read and its data was asked for. Both have to end on the bundled
    // sections.
    for (const Case& c : {Case{"broken", "the page document does not read"}, Case{"bad_data", "its data does not read"}}) {
        SCOPED_TRACE(c.why);
        auto page = open(pageURL(c.page));
        settleFallback(*page);
        EXPECT_EQ(sectionTitles(*page), kBundledSections);
        EXPECT_FALSE(showsErrorBlock(*page));
    }
}

TEST_F(HomePageTest, TheForegroundReloadsOnlyAfterFiveMinutes) {
    auto page = open(pageURL("plain"));
    settle(*page);
    ASSERT_TRUE(page->lastForceReloadTime());
    const auto foreground = [] {
        fnd::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationWillEnterForegroundNotification);
    };
    // The limit is 5 × 60 = 300 seconds. After 299 nothing may load, and 2 more make 301. The
    // first notification must not restart the count, or the second would come only 2 seconds into
    // it.
    advance(299);
    foreground();
    EXPECT_FALSE(page->model()->isLoading()) << "299 s after the display";
    advance(2);
    foreground();
    EXPECT_TRUE(page->model()->isLoading()) << "301 s after the display";
    settle(*page);
}

TEST_F(HomePageTest, TypingWhileASuggestionRequestRunsSendsNoOtherAndBadAnswersGiveAnEmptyList) {
    auto page = open(pageURL("home"));
    auto bar = page->searchBar();
    ASSERT_TRUE(bar && page->theSearchDisplayController());
    // The letters go in one by one: "T" starts a request, and "e" and "a" arrive while it runs, so
    // the list that follows answers "T".
    ui::testing::typeText(*bar->searchField(), "Tea");
    EXPECT_TRUE(page->loadingSuggestions());
    EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
    ASSERT_FALSE(page->suggestionList().empty()) << "the answer for the first letter";
    const auto& results = page->theSearchDisplayController()->searchResultsTableView();
    EXPECT_EQ(results->numberOfRowsInSection(0), page->suggestionList().size());
    auto cell = page->tableViewCellForRowAtIndexPath(*results, {0, 0});
    EXPECT_EQ(cell->textLabel()->text(), page->suggestionList()[0].first);
    // Each suggestion is a pair of keyword and count, so {"mixed tea", "12"} would read 约12个宝贝 in
    // the detail label.
    EXPECT_EQ(cell->detailTextLabel()->text(), "约" + page->suggestionList()[0].second + "个宝贝");
    EXPECT_EQ(page->tableViewHeightForRowAtIndexPath(*results, {0, 0}), 44);

    struct Case {
        const char* keyword;
        std::vector<std::pair<std::string, std::string>> list;
    };
    // The list still holds the typed letter's suggestions when the malformed answer comes, so an
    // empty list shows that a bad answer clears the old one.
    for (const Case& c : {Case{"malformed", {}}, Case{"mixed", {{"mixed tea", "12"}, {"mixed cups", "3"}}}}) {
        bar->searchField()->setText(c.keyword);
        page->getSearchSuggestions();
        EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
        EXPECT_EQ(page->suggestionList(), c.list) << c.keyword;
    }
}

TEST_F(HomePageTest, OneSuggestionRequestIsInFlightAndAFailureKeepsTheList) {
    // Holding the answer back keeps the first request running while the remaining letters are
    // typed.
    server().route("/sug", {.body = R"({"result": [["T", "1"]]})", .hold = true});
    setSuggestBase(server().url());
    auto page = open(pageURL("home"));
    auto bar = page->searchBar();
    ui::testing::typeText(*bar->searchField(), "Tea");
    ASSERT_TRUE(server().waitForRequests(1));
    // Gives a wrongly queued second request the chance to go out before the count is checked.
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/sug"), 1u);
    // The query carries only "T": the request left with the first letter and did not wait for the
    // whole word.
    EXPECT_EQ(server().requests().front().query, "code=utf-8&q=T");
    server().releaseAll();
    EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
    EXPECT_EQ(page->suggestionList().size(), 1u);

    // The next request goes to an address expected to refuse it. Unlike a malformed answer, which
    // empties the list, a failed connection leaves the one earlier row in place.
    setSuggestBase("http://127.0.0.1:9");
    page->getSearchSuggestions();
    EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
    EXPECT_EQ(page->suggestionList().size(), 1u) << "a failure is silent";
}

TEST_F(HomePageTest, ShopModeDimsThePageWithOneFullHeightRowAndSendsNoRequest) {
    auto page = open(pageURL("home"));
    auto bar = page->searchBar();
    bar->searchField()->becomeFirstResponder();
    page->onClickSearchTypeMenu(*bar->searchField());
    ASSERT_TRUE(page->searchMenu()->superview());
    EXPECT_EQ(page->searchMenu()->frame().origin, (gfx::Point{8, 66}));
    ui::testing::tap(*ui::testing::findViewByText(*page->searchMenu(), "店铺"));
    EXPECT_EQ(page->currentSearchType(), ZMHomeViewController::kShopSearch);
    EXPECT_FALSE(page->searchMenu()->superview());
    EXPECT_EQ(bar->placeholder(), "请输入店铺关键字");

    ui::testing::typeText(*bar->searchField(), "Tea");
    // In product mode this flag is up straight after typing, so a low flag here means that no
    // request was started.
    EXPECT_FALSE(page->loadingSuggestions());
    const auto& results = page->theSearchDisplayController()->searchResultsTableView();
    // The single row is no suggestion: it fills the table's whole height, and selecting it ends
    // the search.
    EXPECT_EQ(results->numberOfRowsInSection(0), 1u);
    EXPECT_EQ(page->tableViewHeightForRowAtIndexPath(*results, {0, 0}), results->bounds().size.height);
    EXPECT_EQ(results->backgroundColor(), gfx::Color::white(0, 0.553));
    EXPECT_EQ(page->shopSearchBackgroundView()->superview(), results);
    page->tableViewDidSelectRowAtIndexPath(*results, {0, 0});
    EXPECT_FALSE(page->theSearchDisplayController()->isActive());
}

TEST_F(HomePageTest, SearchingHandsTheKeywordToTheSearchTab) {
    auto page = open(pageURL("home"));
    auto bar = page->searchBar();
    bar->searchField()->becomeFirstResponder();
    page->searchBarSearchButtonClicked(*bar);
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "an empty text does nothing";

    ui::testing::typeText(*bar->searchField(), "mixed");
    EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
    // Typing only fetched suggestions for the first letter. Asking again sends the whole "mixed",
    // whose answer has the two rows used below.
    page->getSearchSuggestions();
    EXPECT_TRUE(runUntil([&] { return !page->loadingSuggestions(); }));
    ASSERT_EQ(page->suggestionList().size(), 2u);
    const auto& results = page->theSearchDisplayController()->searchResultsTableView();
    // Only rows 0 and 1 exist, so row 5 must be ignored without switching tabs.
    page->tableViewDidSelectRowAtIndexPath(*results, {0, 5});
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "no such row";
    page->tableViewDidSelectRowAtIndexPath(*results, {0, 1});
    runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    ASSERT_EQ(searchStack->viewControllers().size(), 2u);
    EXPECT_EQ(searchStack->viewControllers().front(), searchRoot);
    auto shown = std::dynamic_pointer_cast<ResultsStandIn>(searchStack->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->keyword, "mixed cups");
    EXPECT_EQ(shown->searched, "mixed cups");
    EXPECT_FALSE(page->theSearchDisplayController()->isActive());
}

TEST_F(HomePageTest, TheNewVersionHintCoversTheWindowOnceUntilDismissed) {
    auto page = open(pageURL("plain"));
    advance(ZMHomeViewController::kHintDelay);
    // Collects every view with the tag, because viewWithTag returns a single view and would not
    // reveal a second hint.
    const auto hints = [&] {
        return ui::testing::findViews(*window, [](const ui::View& v) { return v.tag() == ZMHomeViewController::kHintTag; });
    };
    auto hint = std::dynamic_pointer_cast<ui::Control>(window->viewWithTag(ZMHomeViewController::kHintTag));
    ASSERT_TRUE(hint);
    // In front of everything else of the window, from the status bar down to the tab bar.
    EXPECT_EQ(hint->superview(), window);
    // The last subview is drawn in front of its siblings.
    EXPECT_EQ(window->subviews().back(), hint);
    EXPECT_EQ(hint->frame(), (gfx::Rect{0, 20, 320, 411}));
    page->showNewVersionHintView();
    EXPECT_EQ(hints().size(), 1u);
    // A newer page lands just before the tap: the hint it asked for is not shown after the tap ended it.
    page->forceReload();
    // The clock is not advanced here, so the newer page's hint delay is still running when the tap
    // comes.
    settle(*page);
    hint->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(hints().empty());
    EXPECT_FLOAT_EQ(zm::ZMPrefsHelper::currentAppVersion(), 2.4f);
    // Lets that pending delay run out after the tap.
    advance(ZMHomeViewController::kHintDelay);
    EXPECT_TRUE(hints().empty()) << "the tap ended it for the page that landed meanwhile too";

    // This load starts after the tap, so nothing is pending from before and only the stored
    // version can hold the hint back.
    page->forceReload();
    settle(*page);
    advance(ZMHomeViewController::kHintDelay);
    EXPECT_TRUE(hints().empty()) << "the stored version keeps it away";
}

TEST_F(HomePageTest, TheHintStillGoesWithATapWhenItsPageIsGone) {
    auto page = open(pageURL("plain"));
    advance(ZMHomeViewController::kHintDelay);
    // The test keeps its own reference, so the control can still be tapped after the window's root
    // has changed.
    auto hint = std::dynamic_pointer_cast<ui::Control>(window->viewWithTag(ZMHomeViewController::kHintTag));
    ASSERT_TRUE(hint);
    // A newer home configuration builds the strip anew: the page that showed the hint leaves the window.
    window->setRootViewController(ui::ViewController::create());
    page.reset();
    hint->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(window->viewWithTag(ZMHomeViewController::kHintTag));
    // The tap has to store the version on this path too, not just take the hint away.
    EXPECT_FLOAT_EQ(zm::ZMPrefsHelper::currentAppVersion(), 2.4f);
}

}  // namespace
