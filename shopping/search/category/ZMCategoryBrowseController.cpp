/*
 * Shows a category layout as a table and opens the screen behind a tapped entry. The layout comes
 * from categories handed in, from a web address, from a property list cached on disk or from a
 * fallback list, and ends up in m_categories, which the table methods read through a data source.
 * Until a layout is ready, m_categoriesIsEmpty makes the table show a single loading row. Taps on
 * rows and on tiles meet in navigationToItem, which passes the login gate if needed, and
 * controllerForItem then picks the screen by the entry's type, children, address or category.
 */
#include "shopping/search/category/ZMCategoryBrowseController.h"

#include "shopping/search/category/HomeStrollAroundController.h"
#include "shopping/search/category/ZMCategoryTableViewCell.h"
#include "shopping/search/category/ZMCategoryViewController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/screens/ZMAuctionListController.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/common/PathHelper.h"
#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Url.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpError.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableItemDataSource.h"

#include <algorithm>
#include <filesystem>

namespace zm {
namespace {

constexpr const char* kLog = "category.browser";
constexpr const char* kScrollTileType = "sublayout-scroll";

// Reads a setting under the "category." prefix, so "listHost" is looked up as "category.listHost".
std::string categorySetting(std::string_view name) {
    return fnd::Settings::shared().stringValue(std::string("category.") + std::string(name));
}

// The browser's rows: the layout through the browser's own answers, never an "empty" status over them.
class BrowseDataSource : public ui::ListDataSource {
public:
    // The browser is held weakly, so the source does not keep it alive; once it is gone, the
    // source reports no sections and no rows.
    explicit BrowseDataSource(const ui::Ref<ZMCategoryBrowseController>& browser) : m_browser(browser) {}

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override {
        auto browser = m_browser.lock();
        return browser ? browser->numberOfSections() : 0;
    }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override {
        auto browser = m_browser.lock();
        return browser ? browser->numberOfRowsInSection(section) : 0;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override {
        auto browser = m_browser.lock();
        return browser ? browser->titleForHeaderInSection(section) : std::nullopt;
    }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        auto browser = m_browser.lock();
        return browser ? browser->cellForRowAtIndexPath(table, path) : dequeueReusableLoadingPromptCell(table);
    }
    bool isEmpty() const override { return false; }
    ui::Ref<ui::TableItem> itemAtIndexPath(const ui::IndexPath&) const override { return nullptr; }

private:
    ui::Weak<ZMCategoryBrowseController> m_browser;
};

// The layout caches beyond the newest kMaxLayoutFiles go, so that no number of names fills the disk.
void keepNewestLayoutFiles(const std::string& folder) {
    const auto names = fnd::contentsOfDirectory(folder);
    // Cheap early exit on the raw name count. Directories are dropped only below, so the loop at
    // the end counts again with files alone.
    if (!names.ok() || names->size() <= ZMCategoryBrowseController::kMaxLayoutFiles)
        return;
    std::vector<std::pair<fnd::TimeInterval, std::string>> files;
    for (const auto& name : *names) {
        const std::string path = fnd::Paths::join(folder, name);
        if (const auto attributes = fnd::attributesOfItem(path); attributes.ok() && !attributes->isDirectory)
            files.emplace_back(attributes->modificationDate, path);
    }
    // Pairs sort by date and then by path, so the oldest come first. With a limit of 3 and five
    // files, the loop removes indexes 0 and 1 and stops at 2, because 2 + 3 is no longer below 5.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + ZMCategoryBrowseController::kMaxLayoutFiles < files.size(); ++i)
        (void)fnd::removeItem(files[i].second);
}

// Gives an empty string for an address that does not parse or has no host; callers must test for
// that before comparing hosts.
std::string hostOf(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    return parsed && parsed->host() ? *parsed->host() : std::string();
}

// Accepts a flag given either as a boolean or as a number, where any integer value but zero counts
// as true.
bool isTrue(const fnd::Value& value) { return value.isBool() ? value.boolValue() : value.intValue() != 0; }

}  // namespace

ui::Ref<ZMCategoryBrowseController> ZMCategoryBrowseController::create() {
    return ui::makeRef<ZMCategoryBrowseController>();
}

ZMCategoryBrowseController::ZMCategoryBrowseController() : ZMLeftCancelTableViewController(ui::TableViewStyle::Plain) {}

void ZMCategoryBrowseController::describeClass(rt::ClassDescription<ZMCategoryBrowseController>& d) {
    // The strings are the names the runtime knows these members by. They are separate from the C++
    // names, so renaming a member does not change them, and the spelling "cachDataPath" is part of
    // that contract.
    d.add("sourceURL", &ZMCategoryBrowseController::sourceURL, &ZMCategoryBrowseController::setSourceURL)
        .add("retryCount", &ZMCategoryBrowseController::retryCount, &ZMCategoryBrowseController::setRetryCount)
        .add("cachDataPath", &ZMCategoryBrowseController::cachDataPath, &ZMCategoryBrowseController::setCachDataPath)
        .method("setSourceURL:", &ZMCategoryBrowseController::setSourceURL)
        .method("loadData", &ZMCategoryBrowseController::loadData)
        .method("dataForUserTrack", &ZMCategoryBrowseController::dataForUserTrack)
        .method("controllerForItem:", &ZMCategoryBrowseController::controllerForItemValue);
}

ZMCategoryBrowseController::~ZMCategoryBrowseController() {
    // Drops a retry that requestFailed has posted under this owner but that has not run yet; the
    // running request is cancelled after it.
    fnd::MainLoop::main().cancelDelayed(this);
    cancelRequest();
}

ui::Weak<ZMCategoryBrowseController> ZMCategoryBrowseController::weakSelf() {
    return std::static_pointer_cast<ZMCategoryBrowseController>(self());
}

ui::Ref<ui::TableItemDataSource> ZMCategoryBrowseController::createDataSource() {
    return std::make_shared<BrowseDataSource>(std::static_pointer_cast<ZMCategoryBrowseController>(self()));
}

void ZMCategoryBrowseController::cancelRequest() {
    if (m_queue && m_httpRequest)
        m_queue->cancel(m_httpRequest);
    // Zero stands for no request in flight, which is also what the finish and failure handlers
    // set.
    m_httpRequest = 0;
}

void ZMCategoryBrowseController::loadData() {
    // A new load replaces a running one, so two answers never compete for m_categories.
    cancelRequest();
    if (!m_queue) {
        m_queue = net::HttpQueue::create("CategoryBrowser");
        // A bigger answer is refused: neither the download cache nor the layout cache takes it.
        m_queue->setMaxContentLength(kMaxLayoutBytes);
    }
    net::HttpRequest request(m_sourceURL);
    // A layout is fetched once per run of the program, until the shell empties the download cache.
    request.setDownloadCache(net::DownloadCache::shared(), net::CachePolicy::UseCacheElseLoad);
    // The handlers take a weak reference, so a slow request does not keep a closed browser alive
    // and an answer that arrives too late is ignored.
    const auto weak = weakSelf();
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto browser = weak.lock())
            browser->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error& error) {
        // Only the timeout is told apart from other errors, because requestFailed repeats a
        // timed-out request at once and waits before repeating the others.
        if (auto browser = weak.lock())
            browser->requestFailed(net::httpErrorKind(error) == net::HttpErrorKind::TimedOut);
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    m_httpRequest = m_queue->send(std::move(request), std::move(handlers), caller);
}

void ZMCategoryBrowseController::viewDidLoad() {
    ZMLeftCancelTableViewController::viewDidLoad();
    setPullToRefreshEnabled(false);
    view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Categories handed in beforehand, as navigationToNextLevel does for an entry with children,
    // make the request unnecessary.
    if (!m_categories && !m_sourceURL.empty())
        loadData();
    // The test is on whether a title was given, not on its text: a title deliberately set to an
    // empty string is kept and not replaced by the default.
    if (!m_titleGiven)
        setTitle(kDefaultTitle);
    if (title().empty()) {
        auto back = ui::BarButtonItem::createWithTitle(kBackTitle, ui::BarButtonItemStyle::Bordered);
        back->setAction([weak = weakSelf()](ui::BarButtonItem&) {
            if (auto browser = weak.lock(); browser && browser->navigationController())
                browser->navigationController()->popViewControllerAnimated(true);
        });
        navigationItem()->setBackBarButtonItem(back);
    }
    // The cached layout fills the table while the request is still running. A good answer later
    // replaces it in requestFinished, and if the request finally fails, requestFailed leaves it on
    // screen.
    if (!m_categories && !m_cachDataPath.empty())
        readCacheFile();
    // The table asked its rows while the view was made, when it still showed the loading prompt.
    if (m_categories && m_categoriesIsEmpty) {
        // The flag must fall before the reload, since the table methods look at it first and would
        // answer with the loading row again.
        m_categoriesIsEmpty = false;
        reloadTable();
    }
}

void ZMCategoryBrowseController::setTitle(std::string title) {
    // Set for every caller, so a title given before the view loads survives viewDidLoad.
    m_titleGiven = true;
    ZMLeftCancelTableViewController::setTitle(std::move(title));
}

void ZMCategoryBrowseController::viewWillAppear(bool animated) {
    ZMLeftCancelTableViewController::viewWillAppear(animated);
    // Read by requestFailed, which shows its alert only while the browser is on screen.
    m_isViewShowing = true;
}

void ZMCategoryBrowseController::viewWillDisappear(bool animated) {
    ZMLeftCancelTableViewController::viewWillDisappear(animated);
    m_isViewShowing = false;
}

// Gives no path for an empty name, which is how a browser without a cache name skips both reading
// and writing. The name goes into the file name only as a hash, so the file also stores the name
// itself for readCacheFile to compare.
std::optional<std::string> ZMCategoryBrowseController::cacheFilePath(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    auto path = PathHelper::filePathInCache(std::string(kLayoutFolder) + "/" + fnd::hashedFileName(name) + ".plist");
    return path.ok() ? std::optional<std::string>(*path) : std::nullopt;
}

// Sets m_categories only when the stored name matches and the layout is a non-empty array;
// otherwise it leaves things as they were, and the caller simply waits for the request. It does
// not touch m_categoriesIsEmpty, which viewDidLoad clears afterwards.
void ZMCategoryBrowseController::readCacheFile() {
    const auto path = cacheFilePath(m_cachDataPath);
    if (!path)
        return;
    // The layout of an answer within kMaxLayoutBytes, written as a property list.
    const auto bytes = fnd::readFile(*path, 4 * kMaxLayoutBytes);
    if (!bytes.ok())
        return;
    const fnd::Value stored = fnd::PropertyList::read(*bytes);
    const fnd::Value& layout = stored["data"];
    // Another name of the same hash reads as no cache.
    if (stored["name"].stringValue() == m_cachDataPath && layout.isArray() && !layout.arrayValue().empty())
        m_categories = ZMModel::modelArrayWithJSON<ZMCategoryItem>(layout);
}

void ZMCategoryBrowseController::writeCacheFile(const fnd::Value& layout) const {
    const auto path = cacheFilePath(m_cachDataPath);
    if (!path)
        return;
    // Reading back uses only "data" and "name"; the age of a file is judged by its modification
    // date, not by "timeStamp".
    const auto text = fnd::PropertyList::write(
        fnd::Value::dictionary({{"timeStamp", fnd::Value(fnd::Date::now())}, {"data", layout}, {"name", m_cachDataPath}}),
        fnd::PropertyList::Format::Xml);
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    // The steps run in this order and stop at the first failure, as the folder has to exist before
    // the file is written. A failure costs only the cache: requestFinished goes on to show the
    // layout it has in memory.
    if (!text.ok() || !fnd::createDirectory(folder).ok() || !fnd::writeFileAtomically(*path, *text).ok()) {
        fnd::logText(fnd::LogLevel::Warning, kLog, "the layout cache was not written");
        return;
    }
    // Runs after the write, so the new file counts among the newest and an older one goes in its
    // place.
    keepNewestLayoutFiles(folder);
}

void ZMCategoryBrowseController::requestFinished(const net::HttpResponse& response) {
    m_httpRequest = 0;
    // An answer outside the 200 range, such as 404 or 503, is treated like a failed connection and
    // uses up a retry.
    if (response.statusCode < 200 || response.statusCode >= 300) {
        requestFailed(false);
        return;
    }
    m_categoriesIsEmpty = false;
    const fnd::Value layout =
        fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    if (!layout.isArray()) {
        // An answer that is not an array is not asked for again and does not reach the disk cache,
        // so an earlier cached layout stays there. The fallback replaces whatever was shown, even
        // when the fallback is empty.
        m_categories = m_fallbackCategories;
    } else {
        m_categories = ZMModel::modelArrayWithJSON<ZMCategoryItem>(layout);
        if (!m_cachDataPath.empty())
            writeCacheFile(layout);
    }
    reloadTable();
}

void ZMCategoryBrowseController::requestFailed(bool timedOut) {
    m_httpRequest = 0;
    // Each failure uses up one retry: with a count of 2 the layout is requested at most three
    // times before the code below runs. The count is not refilled by a successful answer.
    if (m_retryCount > 0) {
        --m_retryCount;
        if (timedOut) {
            loadData();
        } else {
            // Posted with this object as owner, so that the destructor can cancel it by the same
            // pointer.
            fnd::MainLoop::main().postAfter(kRetryDelay, [weak = weakSelf()] {
                if (auto browser = weak.lock())
                    browser->loadData();
            }, this, "retry");
        }
        return;
    }
    // Out of retries, but rows from the cache or an earlier answer are already there, so they stay
    // and no alert appears.
    if (m_categories)
        return;
    // The fallback is second choice after existing rows; the loading flag is cleared before the
    // reload so that its entries are shown.
    if (!m_fallbackCategories.empty()) {
        m_categories = m_fallbackCategories;
        m_categoriesIsEmpty = false;
        reloadTable();
        return;
    }
    reloadTable();
    // Dismissing the alert pops the navigation stack, so it is not raised while another screen may
    // be on top.
    if (!m_isViewShowing)
        return;
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void ZMCategoryBrowseController::reloadTable() {
    // Before the view exists there is nothing to refresh: the table asks for its rows when it is
    // made.
    if (isViewLoaded())
        tableView()->reloadData();
}

void ZMCategoryBrowseController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int) {
    // The tag singles out the load failure alert. Whichever button closes it, the browser leaves
    // its stack; outside a stack nothing happens.
    if (alert.tag() == kFailureAlertTag && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

fnd::Value ZMCategoryBrowseController::dataForUserTrack() const {
    return fnd::Value::dictionary({{"sourceURL", m_sourceURL}});
}

// --- table ---

std::size_t ZMCategoryBrowseController::numberOfSections() const {
    if (m_categoriesIsEmpty)
        return 1;
    // Every top-level entry is a table section of its own, whether it has a header or not. A tile,
    // a section with three children and another tile give three sections with 1, 3 and 1 rows.
    return m_categories ? m_categories->size() : 0;
}

std::size_t ZMCategoryBrowseController::numberOfRowsInSection(std::size_t section) const {
    if (m_categoriesIsEmpty)
        return 1;
    if (!m_categories || section >= m_categories->size())
        return 0;
    const auto& item = (*m_categories)[section];
    // An entry that is not a section stands as the one row of its table section.
    return item->isSection() ? item->children().size() : 1;
}

std::optional<std::string> ZMCategoryBrowseController::titleForHeaderInSection(std::size_t section) const {
    if (m_categoriesIsEmpty || !m_categories || section >= m_categories->size() || !(*m_categories)[section]->isSection())
        return std::nullopt;
    return (*m_categories)[section]->title();
}

// The reverse of the counting above: in a layout of a tile, a section with three children and a
// tile, path (1, 2) is the section's third child and (2, 0) is the last tile. Gives null for a
// path outside the layout, which callers must handle, as a table may still hold paths from before
// a reload.
rt::Ref<ZMCategoryItem> ZMCategoryBrowseController::itemAtIndexPath(const ui::IndexPath& path) const {
    if (!m_categories || path.section >= m_categories->size())
        return nullptr;
    const auto& item = (*m_categories)[path.section];
    if (!item->isSection())
        return item;
    return path.row < item->children().size() ? item->children()[path.row] : nullptr;
}

ui::Ref<ui::TableViewCell> ZMCategoryBrowseController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The loading state is tested first, because its single row has no entry behind it even when
    // m_categories is already filled.
    auto item = m_categoriesIsEmpty ? nullptr : itemAtIndexPath(path);
    if (!item)
        return dequeueReusableLoadingPromptCell(table);
    // Each paged tile keeps a cell of its own, so its page and sub-tiles survive scrolling.
    std::string identifier = kCellIdentifier;
    if (item->type() == kScrollTileType)
        identifier += "-sublayout-scroll-" + item->title();
    auto cell = std::dynamic_pointer_cast<ZMCategoryTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = ZMCategoryTableViewCell::initWithReuseIdentifier(identifier);
        // Needed only once per cell, since a reused cell already reports its tile taps to this
        // browser.
        cell->setDelegate(selfAs<ZMCategoryItemViewDelegate>(this));
    }
    // Compared by identity: setting the same entry again is skipped so the cell keeps its state,
    // while the new objects made from a fresh answer are always set.
    if (cell->item() != item)
        cell->setItem(item);
    cell->setSelectionStyle(item->canBeSelected() ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> ZMCategoryBrowseController::tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The table is the browser's view (asked while that view is being made, too).
    auto item = m_categoriesIsEmpty ? nullptr : itemAtIndexPath(path);
    if (!item)
        return table.bounds().size.height;
    // The height depends on the entry and on the table's width and height, whereas the loading row
    // above takes the whole table height.
    return ZMCategoryItemView::heightForItem(*item, table.bounds());
}

void ZMCategoryBrowseController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A tap on the loading row is only deselected; a path without an entry ends in
    // navigationToItem, which ignores null.
    if (!m_categoriesIsEmpty)
        navigationToItem(itemAtIndexPath(path));
}

// --- opening items ---

void ZMCategoryBrowseController::zmCategoryItemClicked(const rt::Ref<ZMCategoryItem>& item) { navigationToItem(item); }

// The common way in for row taps and for tiles inside a row. An entry that needs a login is opened
// from the continuation, which holds the browser weakly but the entry strongly, so the entry
// survives a layout reload in the meantime.
void ZMCategoryBrowseController::navigationToItem(const rt::Ref<ZMCategoryItem>& item) {
    if (!item)
        return;
    if (!item->needs_logged_in()) {
        openItem(item);
        return;
    }
    // The login screen holds its continuation weakly: the browser keeps it until the next gated tap.
    m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak = weakSelf(), item] {
        if (auto browser = weak.lock())
            browser->openItem(item);
    });
}

void ZMCategoryBrowseController::openItem(const rt::Ref<ZMCategoryItem>& item) {
    auto controller = controllerForItem(item);
    if (!controller)
        return;
    // The stack chosen by targetNavigationController comes first, and the browser's own stack is
    // used only when there is none.
    auto target = targetNavigationController();
    if (!target && navigationController())
        target = std::static_pointer_cast<ui::NavigationController>(navigationController()->self());
    if (target) {
        target->pushViewController(controller, true);
        // The stack may have been running without its bar; the pushed screen needs it for its
        // title and the way back.
        if (target->isNavigationBarHidden())
            target->setNavigationBarHidden(false, true);
        return;
    }
    // A browser outside any navigation stack (a page of the home tab) presents the screen in a stack of its own.
    auto stack = ui::NavigationController::createWithRootViewController(controller);
    stack->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    if (auto home = SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(1))
        home->presentModalViewController(stack, true);
}

// The form of controllerForItem that can be called by name. A value that holds no category entry
// casts to null and comes back as an empty value.
fnd::Value ZMCategoryBrowseController::controllerForItemValue(const fnd::Value& item) {
    auto screen = controllerForItem(std::dynamic_pointer_cast<ZMCategoryItem>(item.objectValue()));
    return screen ? fnd::Value(std::static_pointer_cast<rt::Object>(screen)) : fnd::Value();
}

// The order of the tests decides: an explicit data_type beats children, children beat an address,
// and an address beats category and keyword. An entry with both children and an address therefore
// opens the next level. Null means nothing to open, and openItem then does nothing.
ui::Ref<ui::ViewController> ZMCategoryBrowseController::controllerForItem(const rt::Ref<ZMCategoryItem>& item) {
    if (!item)
        return nullptr;
    const ZMCategoryItem& entry = *item;
    ui::Ref<ui::ViewController> controller;
    if (entry.data_type() == "strollaround") {
        controller = navigationToStrollAround(entry);
    } else if (entry.data_type() == "itemlist") {
        controller = navigationToAuctionList(entry);
    } else if (entry.data_type() == "controller") {
        if (entry.url().empty())
            return nullptr;
        controller = ZMURLRecognizeHelper::generateControllerFromClass("controller://" + entry.url());
        if (!controller) {
            // The user is told that the named screen cannot be made, and the null result keeps
            // openItem from pushing anything.
            ui::AlertView::create(fnd::stringWithFormat(kUnsupportedScreenFormat, entry.title()), "", {}, "确定")->show();
            return nullptr;
        }
    } else if (entry.hasNextLevel()) {
        controller = navigationToNextLevel(entry);
    } else if (!entry.url().empty()) {
        controller = navigationToURLTarget(entry);
    } else if (entry.catid().value_or("").empty() && entry.keyword().empty()) {
        // Without address, category or keyword there is nothing to search for.
        return nullptr;
    } else if (!entry.catid() || entry.no_child()) {
        // Reached by an entry with a keyword but no category, or with a category marked as having
        // no children. The address is written into the shared entry, and since entry refers to the
        // same object, navigationToURLTarget reads it at once; a later tap on the entry takes the
        // address branch above.
        item->setUrl(categorySetting("listAddress"));
        controller = navigationToURLTarget(entry);
    } else {
        controller = ZMCategoryViewController::initWithItem(item);
    }
    if (!controller)
        return nullptr;
    // Only fills a gap, so a title the screen has already set for itself is kept.
    if (controller->title().empty())
        controller->setTitle(entry.title());
    // Comes last, after the address and title are in place, so that the entry's own parameters are
    // applied over the settings made above.
    ZMURLRecognizeHelper::applyConfigurationValues(entry.data_params(), *controller);
    return controller;
}

ui::Ref<ui::ViewController> ZMCategoryBrowseController::navigationToStrollAround(const ZMCategoryItem& item) {
    auto stroll = HomeStrollAroundController::create();
    // Without an address the screen keeps the settings it was created with.
    if (item.url().empty())
        return stroll;
    // Both sources are cleared and paging is turned off first, so that only the one chosen below
    // supplies items. Shuffling is off too, so a list from an address keeps its order.
    stroll->setRandomItemsSource("");
    stroll->setMoreItemsSourceURL("");
    stroll->setLoadMoreItemsFromWap(false);
    stroll->setRandomItemsUseRandomSort(false);
    const fnd::Value* searchResult =
        item.data_params().isDictionary() ? item.data_params().dictionaryValue().find("url_is_searchresult") : nullptr;
    const std::string host = hostOf(item.url());
    const bool isSearch = (searchResult && isTrue(*searchResult)) ||
                          (!host.empty() && (host == fnd::Settings::shared().stringValue("router.searchHost") ||
                                             host == categorySetting("listHost")));
    if (isSearch) {
        stroll->setMoreItemsSourceURL(item.url());
        stroll->setLoadMoreItemsFromWap(true);
    } else {
        // A plain list is loaded once from its address, and paging stays off.
        stroll->setRandomItemsSource(item.url());
    }
    return stroll;
}

ui::Ref<ui::ViewController> ZMCategoryBrowseController::navigationToAuctionList(const ZMCategoryItem& item) {
    if (item.url().empty())
        return nullptr;
    auto list = ZMAuctionListController::create();
    list->setDataURL(item.url());
    return list;
}

ui::Ref<ui::ViewController> ZMCategoryBrowseController::navigationToNextLevel(const ZMCategoryItem& item) {
    auto browser = create();
    // Children delivered with the entry win over an address, as they need no request. An address
    // is loaded later, when the new browser's view loads, and the title is added by
    // controllerForItem.
    if (!item.children().empty())
        browser->setCategories(item.children());
    else if (const auto address = item.children_url(); address && !address->empty())
        browser->setSourceURL(*address);
    return browser;
}

ui::Ref<ui::ViewController> ZMCategoryBrowseController::navigationToURLTarget(const ZMCategoryItem& item) {
    auto controller = ZMURLRecognizeHelper::controllerForUrl(item.url());
    // An address the router has no screen for opens as a web page.
    if (!controller)
        return SimpleWebBrowserController::createWithURL(item.url());
    if (auto search = std::dynamic_pointer_cast<NewAuctionSearchController>(controller)) {
        search->setShowSearchButton(false);
        // Keyword and category narrow the search only when the entry has them, so an address that
        // already says enough is not overwritten with empty values. They are set before the screen
        // is returned, and so before it is pushed.
        if (!item.keyword().empty())
            search->setSearchKeyword(item.keyword());
        if (const auto catid = item.catid(); catid && !catid->empty())
            search->searchItemListModel()->searchRequest()->setCategoryId(*catid);
        search->setForceLoadData(true);
    }
    return controller;
}

}  // namespace zm
