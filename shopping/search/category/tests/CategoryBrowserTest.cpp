// The category browser against the sandbox: the layout's sections and rows, the loading row, the layout cache
// file shown while the download runs, retries, fallback categories, the failure alert, and the screen every
// kind of item opens, with the login step of gated items and the configuration keys applied.

#include "shopping/search/category/tests/CategoryTestSupport.h"

#include "platform/net/HttpActivity.h"
#include "shopping/search/category/HomeStrollAroundController.h"
#include "shopping/search/category/ZMCategoryBrowseController.h"
#include "shopping/search/category/ZMCategoryTableViewCell.h"
#include "shopping/search/category/ZMCategoryViewController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/screens/ZMAuctionListController.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "models/KGWSearchRequest.h"
#include "platform/net/HttpActivity.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/common/PathHelper.h"
#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "core/testing/StandInLogin.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/DownloadCache.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using zm::ZMCategoryBrowseController;
using zm::coretest::StandInLogin;

// Fixture for the browser's tests. A test calls open, which returns before the network has been
// served, can look at the loading state, then calls waitForLayout and compares the result of rows
// with the expected titles. screenFor goes another way: it hands one fixture item straight to
// controllerForItem, without showing a browser.
class CategoryBrowserTest : public categorytest::CategoryScreenTest {
protected:
    // configure runs after the source is set and before the push, so a test's cache name, retry
    // count or fallback is in place when the browser goes on the stack.
    ui::Ref<ZMCategoryBrowseController> open(const std::string& source, const std::function<void(ZMCategoryBrowseController&)>& configure = {}) {
        auto browser = ZMCategoryBrowseController::create();
        browser->setSourceURL(source);
        if (configure)
            configure(*browser);
        // Pushed without serving the loop: no answer can have come yet, so the loading row is there to see.
        stack->pushViewController(browser, false);
        return browser;
    }
    // ASSERT_TRUE in a helper leaves just the helper: after a timeout the calling test goes on
    // with its own checks.
    void waitForLayout(ZMCategoryBrowseController& browser) {
        // A cached layout shows at once: the download's answer is waited for too.
        ASSERT_TRUE(runUntil([&] { return !browser.categoriesIsEmpty() && net::exchangesInProgress() == 0; }))
            << browser.sourceURL();
        runUntilIdle();
    }
    // The rows as "title" per section, with "[header]" before a section's rows.
    static std::vector<std::string> rows(ZMCategoryBrowseController& browser) {
        // Asks the browser for its cells directly instead of reading the visible ones, so rows
        // below the screen's edge are listed as well. A cell that is not a category cell counts as
        // "loading", and a tile without a title gives an empty string.
        std::vector<std::string> texts;
        auto& table = *browser.tableView();
        for (std::size_t section = 0; section < browser.numberOfSections(); ++section) {
            if (auto header = browser.titleForHeaderInSection(section))
                texts.push_back("[" + *header + "]");
            for (std::size_t row = 0; row < browser.numberOfRowsInSection(section); ++row) {
                auto cell = browser.cellForRowAtIndexPath(table, {section, row});
                auto categoryCell = std::dynamic_pointer_cast<zm::ZMCategoryTableViewCell>(cell);
                texts.push_back(categoryCell ? categoryCell->item()->title() : "loading");
            }
        }
        return texts;
    }
    // The screen an item of the rows layout opens.
    ui::Ref<ui::ViewController> screenFor(const std::string& title) {
        // The first item with the title is taken. A null result alone can also mean that the item
        // opens nothing, so a missing row is reported as a failure of its own.
        for (const auto& entry : layout("rows"))
            if (entry->title() == title)
                return ZMCategoryBrowseController::controllerForItem(entry);
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    }
    std::vector<rt::Ref<zm::ZMCategoryItem>> layout(const std::string& name) {
        // Reads the fixture from the source tree and passes it through withHost before parsing, as
        // the port has to come from the running sandbox.
        const std::string text = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "sandbox/fixtures/category/" + name + ".json")).value();
        return zm::ZMModel::modelArrayWithJSON<zm::ZMCategoryItem>(
            fnd::Json::read(zm::sandbox::withHost(text, "127.0.0.1:" + std::to_string(sandbox->port()))));
    }
    static std::string cacheFile(const std::string& name) { return ZMCategoryBrowseController::cacheFilePath(name).value(); }
    // Every file under the caches folder, as paths relative to it.
    static std::vector<std::string> cachedFiles() {
        std::vector<std::string> files;
        const std::filesystem::path caches = zm::PathHelper::cacheDirectory();
        // With an error code, a caches folder that does not exist yet gives an empty list instead
        // of an exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(caches, error))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), caches).string());
        return files;
    }
};

// Rows are read twice, before and after the loop is served, so the test sees the one loading row
// give way to the layout. The second section alone has a header, which is why the list holds 12
// entries for 11 rows.
TEST_F(CategoryBrowserTest, ALayoutShowsSectionsAndRowsAfterTheLoadingRow) {
    auto browser = open(content("root"));
    EXPECT_EQ(browser->title(), "类目浏览");
    EXPECT_EQ(rows(*browser), (std::vector<std::string>{"loading"}));
    EXPECT_EQ(browser->tableViewHeightForRowAtIndexPath(*browser->tableView(), {0, 0}), browser->view()->bounds().size.height);
    waitForLayout(*browser);
    EXPECT_EQ(rows(*browser), (std::vector<std::string>{"精选", "[热门类目]", "茶具 Tea sets", "文具 Stationery", "随便逛逛", "", "",
                                                        "", "单页", "静止", "更多类目", "所有跳转"}));
    EXPECT_EQ(browser->tableViewHeightForRowAtIndexPath(*browser->tableView(), {0, 0}), 130);
    EXPECT_EQ(browser->tableViewHeightForRowAtIndexPath(*browser->tableView(), {1, 0}), 80) << "a row with a picture";
    EXPECT_EQ(browser->itemAtIndexPath({1, 2})->title(), "随便逛逛");
    EXPECT_FALSE(browser->itemAtIndexPath({40, 0}));

    // Each paged tile keeps a cell of its own.
    auto& table = *browser->tableView();
    // The paged tile's title is part of its cell identifier, so a queue lookup for a row with
    // another title cannot return it. The first row of section 7 uses the plain "Cell" instead.
    EXPECT_EQ(browser->cellForRowAtIndexPath(table, {0, 0})->reuseIdentifier(), "Cell-sublayout-scroll-精选");
    EXPECT_EQ(browser->cellForRowAtIndexPath(table, {6, 0})->reuseIdentifier(), "Cell-sublayout-scroll-静止");
    EXPECT_EQ(browser->cellForRowAtIndexPath(table, {7, 0})->reuseIdentifier(), "Cell");
    EXPECT_EQ(browser->dataForUserTrack()["sourceURL"], fnd::Value(content("root")));
    shoot("category-browser-root.png");
}

// An unset title and an empty one are different cases: the first is replaced by 类目浏览, the second
// is kept. An empty title leaves nothing to label a back button with, so the browser then has a
// back item reading 返回.
TEST_F(CategoryBrowserTest, TheTitleDefaultsAndAnEmptyTitleOffersABackButton) {
    auto untitled = open(content("more"));
    EXPECT_EQ(untitled->title(), "类目浏览");
    EXPECT_FALSE(untitled->navigationItem()->backBarButtonItem());
    auto blank = open(content("more"), [](ZMCategoryBrowseController& b) { b.setTitle(""); });
    EXPECT_EQ(blank->title(), "");
    ASSERT_TRUE(blank->navigationItem()->backBarButtonItem());
    EXPECT_EQ(blank->navigationItem()->backBarButtonItem()->title(), "返回");
}

// Three browsers share one cache name in turn. The first fills the file with 3 entries, the second
// starts from those and replaces them with 1, and the third gets an answer that is no array and
// must leave that 1 in place.
TEST_F(CategoryBrowserTest, TheCachedLayoutShowsWhileTheDownloadRunsAndOnlyAnArrayReplacesIt) {
    const std::string name = "browser_layout.plist";
    auto first = open(content("more"), [&](ZMCategoryBrowseController& b) { b.setCachDataPath(name); });
    waitForLayout(*first);
    const auto stored = fnd::PropertyList::read(fnd::readFile(cacheFile(name)).value());
    EXPECT_EQ(stored["data"].count(), 3u);
    EXPECT_TRUE(stored["timeStamp"].isDate());

    // A slow source: the cached layout is there before its answer.
    zmtest::ScriptedAnswer slow;
    slow.body = R"([{"title": "新的"}])";
    slow.contentType = "application/json";
    // The server holds this answer until releaseAll, which keeps the download open while the
    // cached rows are checked.
    slow.hold = true;
    server().route("/slow.json", slow);
    // The source differs from the first browser's but the name is the same, so the rows of the
    // first layout appear: the cache goes by name, not by address.
    auto second = open(server().url("/slow.json"), [&](ZMCategoryBrowseController& b) { b.setCachDataPath(name); });
    EXPECT_FALSE(second->categoriesIsEmpty());
    EXPECT_EQ(rows(*second), (std::vector<std::string>{"手机配件 Phone accessories", "手机壳 Cases", "找茶壶"}));
    ASSERT_TRUE(server().waitForRequests(1));
    server().releaseAll();
    // The cached layout already makes categoriesIsEmpty false, so the wait is for the new layout's
    // size of 1 instead.
    ASSERT_TRUE(runUntil([&] { return second->categories() && second->categories()->size() == 1; }));
    EXPECT_EQ(rows(*second), (std::vector<std::string>{"新的"}));

    // Not an array: nothing is written, the fallback (none) shows and no alert comes.
    auto broken = open(content("not_array"), [&](ZMCategoryBrowseController& b) { b.setCachDataPath(name); });
    waitForLayout(*broken);
    EXPECT_EQ(rows(*broken), (std::vector<std::string>{}));
    EXPECT_FALSE(ui::testing::currentAlert());
    EXPECT_EQ(fnd::PropertyList::read(fnd::readFile(cacheFile(name)).value())["data"].count(), 1u);

    // The name only names the cache: the file is the program's own, in its folder, whatever the name holds.
    const std::string folder = fnd::Paths::join(zm::PathHelper::cacheDirectory(), ZMCategoryBrowseController::kLayoutFolder);
    // Names with parent steps or slashes could lead out of the folder if joined to it as they are.
    // The expected file name is a hash of the given name plus ".plist", so "planted.plist" gets a
    // hashed name too and not its own.
    for (const std::string given : {"../x", "..", "a/b", "a-b_c.1", "/etc/passwd", "planted.plist"}) {
        SCOPED_TRACE(given);
        const auto path = ZMCategoryBrowseController::cacheFilePath(given);
        ASSERT_TRUE(path);
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(folder));
        EXPECT_EQ(std::filesystem::path(*path).filename(), fnd::hashedFileName(given) + ".plist");
    }
    EXPECT_FALSE(ZMCategoryBrowseController::cacheFilePath(""));
    auto escaping = open(content("more"), [](ZMCategoryBrowseController& b) { b.setCachDataPath("../x"); });
    waitForLayout(*escaping);
    // Joined unhashed, the name would land beside the caches folder, in its parent.
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(zm::PathHelper::cacheDirectory(), "../x")));
    EXPECT_TRUE(fnd::fileExists(cacheFile("../x")));
}

// A link that names a cache file and a source of its own choosing: the source off the data hosts is not
// taken, no request goes out and no file of that name appears; a layout bigger than the browser takes is
// refused before any cache keeps it; however many names a link brings, the browser keeps a few layouts.
TEST_F(CategoryBrowserTest, APlantedLayoutIsRefusedAndADownloadIsBounded) {
    zmtest::ScriptedAnswer huge;
    // The brackets with 20 * 1024 * 1024 spaces between them are 20971522 bytes of valid JSON, an
    // empty array, so its size is what the refusal rests on.
    huge.body = "[" + std::string(20 * 1024 * 1024, ' ') + "]";
    huge.contentType = "application/json";
    server().route("/cat", huge);
    const std::string planted = R"({"cachDataPath":"planted.plist","retryCount":100000,"sourceURL":")" +
                                server().url("/cat?n=20000000") + R"("})";
    const auto before = cachedFiles();
    for (const std::string& link : {"controller://ZMCategoryBrowseController?_data_params_=" + fnd::percentEscape(planted),
                                    "categorybrowser://" + server().url("/cat?n=20000000").substr(7)}) {
        SCOPED_TRACE(link);
        const auto before = stack->viewControllers().size();
        // The loop accepts a link that yields no screen. If a browser comes, it must have no
        // source, and the 100000 retries asked for in the JSON must have been cut to the maximum.
        if (auto opened = zm::ZMURLRecognizeHelper::controllerForUrl(link)) {
            auto browser = std::dynamic_pointer_cast<ZMCategoryBrowseController>(opened);
            ASSERT_TRUE(browser);
            EXPECT_EQ(browser->sourceURL(), "");
            EXPECT_EQ(browser->retryCount(), ZMCategoryBrowseController::kMaxRetryCount);
            stack->pushViewController(browser, false);
            runUntilIdle();
            stack->popToRootViewControllerAnimated(false);
        }
        EXPECT_EQ(stack->viewControllers().size(), before);
    }
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/cat"), 0u);
    for (const auto& file : cachedFiles())
        EXPECT_EQ(file.find("planted"), std::string::npos) << file;

    // The same answer from a source the browser was given in the program: refused, and kept nowhere.
    auto bounded = open(server().url("/cat?n=20000000"), [](ZMCategoryBrowseController& b) { b.setCachDataPath("planted.plist"); });
    ASSERT_TRUE(runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_TRUE(bounded->categoriesIsEmpty());
    EXPECT_FALSE(net::DownloadCache::shared()->isCached(server().url("/cat?n=20000000")));
    EXPECT_FALSE(fnd::fileExists(cacheFile("planted.plist")));
    // Adds up files that were not there before, whatever their name or folder, so a copy of the
    // body kept under an unexpected name would push the sum over the limit.
    std::uintmax_t grown = 0;
    for (const auto& file : cachedFiles())
        if (std::find(before.begin(), before.end(), file) == before.end())
            grown += std::filesystem::file_size(std::filesystem::path(zm::PathHelper::cacheDirectory()) / file);
    EXPECT_LT(grown, ZMCategoryBrowseController::kMaxLayoutBytes);

    // Many names: the newest few layouts stay.
    std::optional<std::filesystem::file_time_type> written;  // the file system's own time of the first layout
    for (std::size_t i = 0; i < ZMCategoryBrowseController::kMaxLayoutFiles + 4; ++i) {
        auto named = open(content("more"), [i](ZMCategoryBrowseController& b) { b.setCachDataPath("name" + std::to_string(i)); });
        waitForLayout(*named);
        // Each layout a minute newer than the one before, whatever the file system's clock resolution, and older
        // than the next one written (times from the file system, which may not follow the process's clock).
        const std::string file = cacheFile("name" + std::to_string(i));
        if (!written)
            written = std::filesystem::last_write_time(file);
        // File i gets the first layout's time less 60 minutes plus i minutes: 60 minutes earlier
        // for i = 0, 57 for i = 3. A layout written next carries the present time and is therefore
        // newer than the adjusted ones, so the order of age is the order of the numbers.
        std::filesystem::last_write_time(file, *written - std::chrono::hours(1) + std::chrono::minutes(i));
    }
    const auto layouts = fnd::contentsOfDirectory(
        fnd::Paths::join(zm::PathHelper::cacheDirectory(), ZMCategoryBrowseController::kLayoutFolder));
    ASSERT_TRUE(layouts.ok());
    EXPECT_EQ(layouts->size(), ZMCategoryBrowseController::kMaxLayoutFiles);
    EXPECT_FALSE(fnd::fileExists(cacheFile("name0")));
    EXPECT_TRUE(fnd::fileExists(cacheFile("name19")));
}

// The first browser makes one attempt and two retries before its alert, the second turns to its
// fallback rows, and the third is not put on the stack and stays silent.
TEST_F(CategoryBrowserTest, AFailedDownloadIsRetriedThenFallsBackThenOffersToLeave) {
    zmtest::ScriptedAnswer failing;
    failing.status = 500;
    server().route("/down.json", failing);
    auto retried = open(server().url("/down.json"), [](ZMCategoryBrowseController& b) { b.setRetryCount(2); });
    // retryCount is the number of retries left: it has dropped from 2 to 1 once the first failure
    // is handled.
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/down.json") == 1 && retried->retryCount() == 1; }));
    ui::testing::advance(4.9);
    EXPECT_EQ(server().requestCount("/down.json"), 1u) << "the retry waits 5 s";
    ui::testing::advance(0.2);
    ASSERT_TRUE(runUntil([&] { return retried->retryCount() == 0; }));
    ui::testing::advance(5.1);
    ASSERT_TRUE(runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(server().requestCount("/down.json"), 3u);
    auto alert = ui::testing::currentAlert();
    EXPECT_EQ(alert->title(), "数据加载失败");
    EXPECT_EQ(alert->message(), "请检查您的设备是否已联网");
    EXPECT_TRUE(retried->categoriesIsEmpty()) << "the loading row stays";
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    ui::testing::advance(1);
    EXPECT_EQ(stack->topViewController(), root) << "closing the alert leaves the browser";

    // No retry count is set, so the first failure goes straight to the fallback rows, and these
    // take the alert's place.
    auto fallback = open(server().url("/down.json"), [&](ZMCategoryBrowseController& b) {
        b.setFallbackCategories({item(R"({"title": "备用"})")});
    });
    ASSERT_TRUE(runUntil([&] { return !fallback->categoriesIsEmpty(); }));
    EXPECT_EQ(rows(*fallback), (std::vector<std::string>{"备用"}));
    EXPECT_FALSE(ui::testing::currentAlert());

    // A browser that is not showing fails silently.
    auto hidden = ZMCategoryBrowseController::create();
    hidden->setSourceURL(server().url("/down.json"));
    // Asking for the view loads it and starts the download without a place on the stack.
    hidden->view();
    // Request 5 in the running count: 3 from the retried browser, 1 from the fallback one and this
    // one.
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/down.json") == 5; }));
    runUntilIdle();
    ui::testing::advance(1);
    EXPECT_FALSE(ui::testing::currentAlert());
}

// Goes through the kinds of item by calling controllerForItem and looking at the type and settings
// of the screen returned. A null result stands for an item that opens nothing, such as an empty
// list or a screen name that is not known.
TEST_F(CategoryBrowserTest, EachKindOfItemOpensItsScreen) {
    auto stroll = std::dynamic_pointer_cast<zm::HomeStrollAroundController>(screenFor("逛一逛随机宝贝"));
    ASSERT_TRUE(stroll);
    EXPECT_EQ(stroll->randomItemsSource(), content("random_items"));
    EXPECT_FALSE(stroll->loadMoreItemsFromWap());
    EXPECT_FALSE(stroll->randomItemsUseRandomSort());
    EXPECT_EQ(stroll->title(), "逛一逛随机宝贝");

    auto list = std::dynamic_pointer_cast<zm::ZMAuctionListController>(screenFor("宝贝清单"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dataURL(), "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/lists/mixed.json");
    EXPECT_FALSE(screenFor("空清单"));

    EXPECT_TRUE(std::dynamic_pointer_cast<zm::NewAuctionSearchController>(screenFor("搜索页面")));
    EXPECT_FALSE(screenFor("未知页面"));
    auto unsupported = ui::testing::currentAlert();
    ASSERT_TRUE(unsupported);
    EXPECT_EQ(unsupported->title(), "对不起，您的版本暂不支持“未知页面”，请升级到最新版本");
    // Closed here, since a leftover alert could be taken for one raised by a later step.
    ui::testing::tapAlertButton("确定");

    auto next = std::dynamic_pointer_cast<ZMCategoryBrowseController>(screenFor("下一层"));
    // The children travel with the item, so the next browser has its categories before it is
    // shown.
    ASSERT_TRUE(next && next->categories());
    EXPECT_EQ(next->categories()->front()->title(), "子项");
    EXPECT_EQ(next->title(), "下一层");
    // Shown, it lists its rows at their own heights, not the loading row it measured while its view was made.
    stack->pushViewController(next, false);
    runUntilIdle();
    EXPECT_FALSE(next->categoriesIsEmpty());
    EXPECT_EQ(rows(*next), (std::vector<std::string>{"子项"}));
    EXPECT_LT(next->tableView()->rectForRowAtIndexPath({0, 0}).size.height, next->view()->bounds().size.height);

    auto routed = std::dynamic_pointer_cast<zm::NewAuctionSearchController>(screenFor("搜索地址"));
    ASSERT_TRUE(routed);
    EXPECT_FALSE(routed->showSearchButton());
    EXPECT_TRUE(routed->forceLoadData());
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::SimpleWebBrowserController>(screenFor("帮助网页"))) << "no route: the web browser";

    auto byKeyword = std::dynamic_pointer_cast<zm::NewAuctionSearchController>(screenFor("关键字搜索"));
    ASSERT_TRUE(byKeyword);
    EXPECT_EQ(byKeyword->searchKeyword(), "Teapot");
    auto emptyCategory = std::dynamic_pointer_cast<zm::ZMCategoryViewController>(screenFor("空类目"));
    ASSERT_TRUE(emptyCategory) << "an empty category id drills down";
    auto inCategory = std::dynamic_pointer_cast<zm::NewAuctionSearchController>(screenFor("类目搜索"));
    ASSERT_TRUE(inCategory);
    EXPECT_EQ(inCategory->searchItemListModel()->searchRequest()->categoryId(), "50011");
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMCategoryViewController>(screenFor("类目下钻")));
    EXPECT_FALSE(screenFor("什么都没有"));

    // Stroll around from a search address, or marked as one.
    auto fromSearch = ZMCategoryBrowseController::controllerForItem(
        item(R"({"data_type": "strollaround", "url": "http://list.m.sandbox.test/list.htm?q=Mug", "children": [{"title": "x"}]})"));
    auto searchStroll = std::dynamic_pointer_cast<zm::HomeStrollAroundController>(fromSearch);
    ASSERT_TRUE(searchStroll) << "stroll around wins over a next level";
    EXPECT_EQ(searchStroll->moreItemsSourceURL(), "http://list.m.sandbox.test/list.htm?q=Mug");
    EXPECT_TRUE(searchStroll->loadMoreItemsFromWap());
    EXPECT_EQ(searchStroll->randomItemsSource(), "");
    auto marked = std::dynamic_pointer_cast<zm::HomeStrollAroundController>(ZMCategoryBrowseController::controllerForItem(
        item(R"({"data_type": "strollaround", "url": "http://elsewhere.test/s?q=a", "data_params": {"url_is_searchresult": true}})")));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->moreItemsSourceURL(), "http://elsewhere.test/s?q=a");
    auto defaults = std::dynamic_pointer_cast<zm::HomeStrollAroundController>(
        ZMCategoryBrowseController::controllerForItem(item(R"({"data_type": "strollaround"})")));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->randomItemsSource(), fnd::Settings::shared().stringValue("category.randomItemsAddress"));
    EXPECT_TRUE(defaults->loadMoreItemsFromWap() && defaults->randomItemsUseRandomSort());

    // Through the name the router knows the browser by.
    auto byName = zm::makeNamedController("ZMCategoryBrowseController");
    ASSERT_TRUE(byName && byName->respondsToSelector("controllerForItem:"));
    // The selector call carries objects inside fnd::Value: the item is wrapped as an rt::Object
    // and the screen is taken out again with objectValue.
    const fnd::Value made = byName->performSelector("controllerForItem:", fnd::Value(std::static_pointer_cast<rt::Object>(item(R"({"keyword": "Mug"})"))));
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::NewAuctionSearchController>(made.objectValue()));
}

// The item's data_params are applied to the screen key by key. A value of the wrong kind is
// skipped by itself and leaves the default (0 retries, an empty cache name), while the others
// still take effect.
TEST_F(CategoryBrowserTest, OnlyDeclaredTopLevelKeysOfTheRightKindConfigureTheOpenedScreen) {
    auto next = std::dynamic_pointer_cast<ZMCategoryBrowseController>(screenFor("下一层浏览"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->retryCount(), 2u);
    EXPECT_EQ(next->cachDataPath(), "more_layout.plist");
    EXPECT_EQ(next->sourceURL(), content("more")) << "the key path is skipped";
    EXPECT_EQ(next->title(), "下一层浏览") << "a number is no title, and the title is no configuration key";

    // "many" is text where a number belongs and 7 a number where text belongs; neither is
    // converted.
    auto wrongKind = std::dynamic_pointer_cast<ZMCategoryBrowseController>(ZMCategoryBrowseController::controllerForItem(
        item(R"({"children": [{"title": "a"}], "data_params": {"retryCount": "many", "cachDataPath": 7, "sourceURL": ")" + content("l") + R"("}})")));
    ASSERT_TRUE(wrongKind);
    EXPECT_EQ(wrongKind->retryCount(), 0u);
    EXPECT_EQ(wrongKind->cachDataPath(), "");
    EXPECT_EQ(wrongKind->sourceURL(), content("l")) << "the remaining keys still apply";
}

TEST_F(CategoryBrowserTest, TappedRowsOpenOnTheStackAndAGatedItemOpensAfterTheLogin) {
    auto browser = open(content("rows"));
    waitForLayout(*browser);
    browser->tableViewDidSelectRowAtIndexPath(*browser->tableView(), {11, 0});
    runUntilIdle();
    auto drill = std::dynamic_pointer_cast<zm::ZMCategoryViewController>(stack->topViewController());
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->title(), "类目下钻");
    // Back to the browser, because the gated tap below is checked against the top of the stack.
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    // Nobody logged in: the login route shows first and the item opens after it.
    StandInLogin::registerLoginRoute();
    // The login screen is looked for as a modal of the tab bar controller, so the stack is placed
    // in one and the shared tab bar delegate is told about it.
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({stack});
    window->setRootViewController(tabs);
    auto delegate = zm::SystemTabBarDelegate::sharedDelegate();
    delegate->setTabBarController(tabs);
    runUntilIdle();
    browser->tableViewDidSelectRowAtIndexPath(*browser->tableView(), {13, 0});
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<StandInLogin>(tabs->modalViewController())) << "the login route was opened";
    EXPECT_EQ(stack->topViewController(), browser) << "nothing opens before the login";
    ASSERT_TRUE(StandInLogin::lastTarget() && StandInLogin::lastTarget()->respondsToSelector("loginSuccess:"));
    // Plays the end of a login by hand: the modal goes away first, then the remembered target
    // hears of the success and the held-back item opens.
    tabs->dismissModalViewControllerAnimated(false);
    (void)StandInLogin::lastTarget()->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    runUntilIdle();
    auto gated = std::dynamic_pointer_cast<zm::ZMCategoryViewController>(stack->topViewController());
    ASSERT_TRUE(gated);
    EXPECT_EQ(gated->title(), "登录后可见");
    // The shared delegate outlives this test, so it must not keep pointing at the test's tab bar.
    delegate->setTabBarController(nullptr);
}

}  // namespace
