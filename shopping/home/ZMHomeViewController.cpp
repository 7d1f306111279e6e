/*
 * Runs the home page: it shows the page document from the cache or the bundle while a newer one
 * loads, and drives the search box in its title view. Each shown page leads through didShowModel
 * to a new search display controller, whose table this class fills while the page's own tables go
 * to the base class. m_currentSearchType decides the placeholder, the results table and the screen
 * a search opens. Beginning a search moves the page out of the home container's strip and ending
 * it moves it back. Delayed work is posted under this object and cancelled in the destructor.
 */
#include "shopping/home/ZMHomeViewController.h"

#include "shopping/home/ZMPageUtil.h"
#include "shopping/home/ZMScrollContainerController.h"

#include "core/RYX.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMUserTrack.h"
#include "shell/common/ImageCategories.h"
#include "shell/router/QueryString.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"
#include "shopping/search/SearchSuggestionList.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/ui/URLCache.h"

#include <cstdlib>
#include <limits>

namespace zm {
namespace {

constexpr gfx::Point kSearchMenuAnchor{8, 66};
constexpr double kSearchMenuRowHeight = 36;
constexpr double kSearchMenuWidth = 90;
constexpr double kShopDimming = 0.553;

struct SearchTypeRow {
    const char* title;
    const char* image;
    const char* highlightedImage;
};
// A tapped row's index is stored in m_currentSearchType as it is, so the order must match
// kItemSearch and kShopSearch. setSearchTypeTitle relies on it too and reads row 1 for shops.
constexpr SearchTypeRow kSearchTypeRows[] = {
    {"宝贝", "auction_search_type", "auction_search_type_highlighted"},
    {"店铺", "shop_search_type", "shop_search_type_highlighted"},
};

std::string bundleURL(const char* file) { return std::string("bundle://") + file; }

// The root of the home tab's stack when it is the home container.
ZMScrollContainerController* homeContainer() {
    // The pointer returned is not an owning one; the callers use it at once and do not keep it. It
    // is null when the home tab has no navigation stack, an empty one, or another kind of root.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    return dynamic_cast<ZMScrollContainerController*>(navigation->viewControllers().front().get());
}

}  // namespace

rt::Ref<ZMHomeViewController> ZMHomeViewController::create() {
    auto page = ui::makeRef<ZMHomeViewController>();
    // Below 4.0 the page does not register, and returning to the application does not reload it.
    // The registration is made here and not in a constructor because the weak reference needs an
    // existing owner; being weak, it does not keep the page alive.
    if (fnd::Device::compareVersions(fnd::Device::current().systemVersion(), "4.0") >= 0) {
        std::weak_ptr<ZMHomeViewController> weak = page;
        fnd::NotificationCenter::defaultCenter().addObserver(page, ui::kApplicationWillEnterForegroundNotification, nullptr,
                                                             [weak](const fnd::Notification&) {
                                                                 if (auto self = weak.lock())
                                                                     self->autoReload();
                                                             });
    }
    return page;
}

void ZMHomeViewController::describeClass(rt::ClassDescription<ZMHomeViewController>&) {}

ZMHomeViewController::~ZMHomeViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops what this page posted under its own address: the version hint, the fallback refresh
    // and the scroll back.
    fnd::MainLoop::main().cancelDelayed(this);
    cancelSuggestionRequest();
    detachSearchDisplayController();
}

void ZMHomeViewController::setupWithPageURL(const std::string& url) {
    // Comes first, because the page model below is created from pageURL(), which the base class
    // takes from the address. A new address also starts again with an item search and no
    // suggestions.
    ZMPageTableViewController::setupWithPageURL(url);
    m_currentSearchType = kItemSearch;
    m_suggestionList.clear();
    // The page document serves from the cache whatever its age; the age decides only when to reload.
    setPageModel(ZMPageModel::create(pageURL(), std::numeric_limits<double>::infinity()));
}

// --- loading ---

void ZMHomeViewController::viewWillAppear(bool animated) {
    // Fills an empty cache before the base class appears, so that its load finds something to
    // show, and then decides whether the server has to be asked as well.
    auto cache = ui::URLCache::shared();
    if (!pageURL().empty() && !cache->hasDataForURL(pageURL())) {
        if (auto bundled = cache->dataForURL(bundleURL(kBundlePageFile))) {
            // Stored under the page's own address the copy looks new, so the age test below would
            // accept it. The flag asks for the server's page all the same.
            cache->storeData(*bundled, pageURL());
            // The bundle's page stands in until the server's arrives.
            m_needForceReload = true;
        }
    }
    ZMPageTableViewController::viewWillAppear(animated);
    // Presence alone was enough to show the page; here its age counts. A page older than
    // pageExpirationAge() is shown first and reloaded after.
    if (!cache->hasDataForURL(pageURL(), pageExpirationAge()))
        m_needForceReload = true;
    // A load from the cache still running reloads when it ends.
    if (m_needForceReload && !model()->isLoading()) {
        // Cleared before the reload starts. Left set, it would make modelDidFinishLoad start
        // another reload when this one ends.
        m_needForceReload = false;
        reload();
    }
}

// Carries out the reload viewWillAppear had to put off because a load was running. Other models
// finish through here too, so the flag is acted on for the page model alone.
void ZMHomeViewController::modelDidFinishLoad(ui::Model& finished) {
    // Holds the page for the whole call, since what the base class sets off could release the last
    // other reference.
    auto protector = self();
    ZMPageTableViewController::modelDidFinishLoad(finished);
    if (&finished == pageModel().get() && m_needForceReload && !finished.isLoading()) {
        m_needForceReload = false;
        reload();
    }
}

void ZMHomeViewController::didShowModel() {
    ZMPageTableViewController::didShowModel();
    if (!pageModel() || !pageModel()->page())
        return;
    // A page that shows gives a later failure both fallbacks again.
    m_fallbacks = 0;
    // The page shown may have brought a new title view, and a search display controller is tied to
    // one bar.
    rebuildSearchDisplayController();
    // Set for a page from the cache as well, so autoReload measures the time since a page was last
    // shown.
    m_lastForceReloadTime = fnd::Date::now();
    // Ending the hint stores the application's version, and from then on this is false as long as
    // that version is not below kHintVersion. It needs no page, so the delayed task can keep its
    // own copy.
    const auto hintWanted = [] { return ZMPrefsHelper::currentAppVersion() < kHintVersion; };
    if (hintWanted()) {
        std::weak_ptr<ZMHomeViewController> weak = std::static_pointer_cast<ZMHomeViewController>(self());
        // Asked again when due: a tap may have ended the hint of the page shown before this one meanwhile.
        fnd::MainLoop::main().postAfter(kHintDelay, [weak, hintWanted] {
            if (auto page = weak.lock(); page && page->isViewLoaded() && hintWanted())
                page->showNewVersionHintView();
        }, this, "newVersionHint");
    }
}

// A failed reload is not reported while the model still has a page. Without one the stored pages
// are tried first, and the base class's error view appears when they are used up.
void ZMHomeViewController::showError(bool show) {
    if (!show || (pageModel() && pageModel()->page()))
        return;
    fallBackToStoredPage();
}

// m_fallbacks counts the steps taken since a page last showed. With a cached copy the first
// failure uses it (1), the second takes the bundle's page (2) and the third shows the error.
// Without one the first failure goes straight to the bundle's page (2) and the second shows the
// error, so a page that cannot be shown does not loop.
void ZMHomeViewController::fallBackToStoredPage() {
    auto cache = ui::URLCache::shared();
    std::optional<ui::URLCache::Bytes> stored;
    if (m_fallbacks == 0)
        stored = cache->dataForURL(pageURL());
    const bool cached = stored.has_value();
    if (!stored && m_fallbacks < 2)
        stored = cache->dataForURL(bundleURL(kBundlePageFile));
    if (!stored) {
        // The bundle's page failed as well: only now the failure shows.
        ZMPageTableViewController::showError(true);
        return;
    }
    m_fallbacks = cached ? 1 : 2;
    // Put under the page's address because the model loads from there. The data model and the page
    // model's state belong to the failed page, so both are cleared before the refresh.
    cache->storeData(*stored, pageURL());
    dropPageDataModel();
    pageModel()->reset();
    std::weak_ptr<ZMHomeViewController> weak = std::static_pointer_cast<ZMHomeViewController>(self());
    // Run later from the main loop, so the model is not loaded again from inside the call that
    // reports its failure.
    fnd::MainLoop::main().postAfter(kFallbackRefreshDelay, [weak] {
        if (auto page = weak.lock())
            page->updateView();
    }, this, "fallbackRefresh");
}

// Called when the application returns to the foreground. A load in progress is left alone, and a
// model that has neither loaded nor failed waits for the page's first appearance.
void ZMHomeViewController::autoReload() {
    const auto& current = model();
    if (!current || current->isLoading())
        return;
    if (!current->isLoaded() && !modelError())
        return;
    // The interval to a past date is negative, hence the minus sign: a page shown 90 seconds ago
    // gives -90 and is compared as 90. If no page has shown yet there is no time and no reload.
    if (m_lastForceReloadTime && -m_lastForceReloadTime->timeIntervalSinceNow() > kForegroundReloadAge)
        reload();
}

// --- search box ---

ui::Ref<ZMHomeSearchBar> ZMHomeViewController::searchBarContainer() {
    // Asked first so that a look for the bar does not itself cause the view to be made. After that
    // the result is null when the page has no title view of this kind.
    if (!isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<ZMHomeSearchBar>(view()->viewWithTag(kTitleViewTag));
}

// Finds the bar and, the first time it meets one, wires it. A missing delegate marks a bar that is
// not wired yet, so a new page's bar gets its delegate and type button once, however often this is
// called.
ui::Ref<ZMSearchBar> ZMHomeViewController::searchBar() {
    auto container = searchBarContainer();
    if (!container)
        return nullptr;
    const auto& bar = container->searchBar();
    if (!bar->delegate()) {
        container->setIsActive(false);
        bar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
        // The search type's button at the left of the text.
        m_searchTypeButton = ui::Button::create({0, 0, 30, 28});
        m_searchTypeButton->addTarget(selfAs<ZMHomeViewController>(this), &ZMHomeViewController::onClickSearchTypeMenu,
                                      ui::ControlEventTouchUpInside);
        bar->searchField()->setLeftView(m_searchTypeButton);
        bar->searchField()->setLeftViewMode(ui::TextFieldViewMode::Always);
        // Goes through searchBarContainer() and not through this method, so the two do not call
        // each other in a circle.
        setSearchTypeTitle();
    }
    return bar;
}

void ZMHomeViewController::setSearchTypeTitle() {
    // Without a title view nothing changes, but the type stays in m_currentSearchType and is
    // applied when searchBar() wires the next bar.
    auto container = searchBarContainer();
    if (!container)
        return;
    const bool shops = m_currentSearchType == kShopSearch;
    container->searchBar()->setPlaceholder(shops ? kShopPlaceholder : kItemPlaceholder);
    if (m_searchTypeButton) {
        const SearchTypeRow& row = kSearchTypeRows[shops ? 1 : 0];
        m_searchTypeButton->setImage(imageWithName(row.image));
        m_searchTypeButton->setImage(imageWithName(row.highlightedImage), ui::ControlStateHighlighted);
    }
}

// Built on first use and kept until the view unloads. With two rows of 36 points the menu is 72
// high and the second button starts at 36.
const ui::Ref<ui::View>& ZMHomeViewController::searchMenu() {
    if (!m_searchMenu) {
        const std::size_t rows = std::size(kSearchTypeRows);
        m_searchMenu = ui::View::create({kSearchMenuAnchor, {kSearchMenuWidth, kSearchMenuRowHeight * static_cast<double>(rows)}});
        m_searchMenu->setBackgroundColor(gfx::Color::white(0.15, 0.9));
        m_searchMenu->layer().cornerRadius = 4;
        for (std::size_t index = 0; index < rows; ++index) {
            const SearchTypeRow& row = kSearchTypeRows[index];
            auto button = ui::Button::create({0, kSearchMenuRowHeight * static_cast<double>(index), kSearchMenuWidth, kSearchMenuRowHeight});
            button->setTitle(row.title);
            button->setTitleColor(gfx::Color::whiteColor());
            button->setImage(imageWithName(row.image));
            button->setImage(imageWithName(row.highlightedImage), ui::ControlStateHighlighted);
            // The page owns the menu and the menu owns its buttons, so a strong reference in the
            // action would close a cycle and keep the page alive.
            std::weak_ptr<ZMHomeViewController> weak = std::static_pointer_cast<ZMHomeViewController>(self());
            button->addAction([weak, index](ui::Control&) {
                if (auto page = weak.lock())
                    page->searchMenuClickedButtonIndex(static_cast<std::uint32_t>(index));
            }, ui::ControlEventTouchUpInside);
            m_searchMenu->addSubview(button);
        }
    }
    return m_searchMenu;
}

// searchMenu() returns the same view each time, so a second tap does not put a second menu on the
// page.
void ZMHomeViewController::onClickSearchTypeMenu(ui::Control&) {
    if (isViewLoaded())
        view()->addSubview(searchMenu());
}

// The menu closes whatever the index. The index is checked before it is stored, because it becomes
// the search type that the rest of the class reads. The table is refreshed last, as it depends on
// the new type.
void ZMHomeViewController::searchMenuClickedButtonIndex(std::uint32_t index) {
    if (m_searchMenu)
        m_searchMenu->removeFromSuperview();
    if (index >= std::size(kSearchTypeRows))
        return;
    m_currentSearchType = index;
    setSearchTypeTitle();
    refreshSearchDisplayBackground();
}

// A clear button laid over the results table in a shop search, which has no suggestions to offer:
// a tap on it ends the search.
const ui::Ref<ui::Button>& ZMHomeViewController::shopSearchBackgroundView() {
    if (!m_shopSearchBackgroundView) {
        m_shopSearchBackgroundView = ui::Button::create();
        m_shopSearchBackgroundView->setBackgroundColor(gfx::Color::clear());
        m_shopSearchBackgroundView->addTarget(selfAs<ZMHomeViewController>(this), &ZMHomeViewController::deactiveSearchDisplay,
                                              ui::ControlEventTouchUpInside);
    }
    return m_shopSearchBackgroundView;
}

// Fits the results table to the search type: dimmed and without lines under the button for shops,
// white with lines for items. It runs when a search begins and when the type changes.
void ZMHomeViewController::refreshSearchDisplayBackground() {
    if (!m_searchDisplayController)
        return;
    const auto& table = m_searchDisplayController->searchResultsTableView();
    if (m_currentSearchType == kShopSearch) {
        const auto& button = shopSearchBackgroundView();
        // Set each time, since the button is kept while the table's size may have changed or the
        // table may be a new one.
        button->setFrame(table->bounds());
        table->addSubview(button);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(gfx::Color::white(0, kShopDimming));
    } else {
        if (m_shopSearchBackgroundView)
            m_shopSearchBackgroundView->removeFromSuperview();
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
        table->setBackgroundColor(gfx::Color::whiteColor());
    }
    // The number of rows and their height depend on the search type, so the table has to ask
    // again.
    table->reloadData();
}

void ZMHomeViewController::deactiveSearchDisplay(ui::Control&) {
    if (m_searchDisplayController)
        m_searchDisplayController->setActive(false, true);
}

// The old controller goes even when no bar is found, so none stays tied to a bar of an earlier
// page. searchBar() also wires a new bar on the way.
void ZMHomeViewController::rebuildSearchDisplayController() {
    detachSearchDisplayController();
    auto bar = searchBar();
    if (!bar)
        return;
    m_searchDisplayController = ui::SearchDisplayController::create(bar, self());
    m_searchDisplayController->setSearchResultsDataSource(selfAs<ui::TableViewDataSource>(this));
    m_searchDisplayController->setSearchResultsDelegate(selfAs<ui::TableViewDelegate>(this));
    m_searchDisplayController->setDelegate(selfAs<ui::SearchDisplayDelegate>(this));
}

void ZMHomeViewController::detachSearchDisplayController() {
    if (!m_searchDisplayController)
        return;
    // The page is taken off before the search is ended. Otherwise setActive would call back into
    // searchDisplayControllerWillEndSearch, which moves the page and posts a task, while the page
    // is being unloaded or destroyed.
    m_searchDisplayController->setSearchResultsDataSource({});
    m_searchDisplayController->setSearchResultsDelegate({});
    m_searchDisplayController->setDelegate({});
    m_searchDisplayController->setActive(false);
    m_searchDisplayController = nullptr;
}

std::optional<bool> ZMHomeViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // Takes the page out of the strip for the time of the search;
    // searchDisplayControllerWillEndSearch makes the opposite move. Outside a home container there
    // is nothing to move.
    if (auto* container = homeContainer())
        container->moveViewControllerToSuper(self());
    return true;
}

void ZMHomeViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) {
    if (auto container = searchBarContainer())
        container->setIsActive(true);
    refreshSearchDisplayBackground();
}

void ZMHomeViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) {
    if (auto container = searchBarContainer())
        container->setIsActive(false);
    if (auto* container = homeContainer())
        container->moveViewControllerToScrollView(self());
    std::weak_ptr<ZMHomeViewController> weak = std::static_pointer_cast<ZMHomeViewController>(self());
    // Everything is looked up again when the task is due, as the page may be gone or unloaded by
    // then. A page whose parent is not a scroll view is left where it is.
    fnd::MainLoop::main().postAfter(kScrollBackDelay, [weak] {
        auto page = weak.lock();
        if (!page || !page->isViewLoaded())
            return;
        // The strip that holds the page again shows it.
        if (auto strip = std::dynamic_pointer_cast<ui::ScrollView>(page->view()->superview()))
            strip->setContentOffset({page->view()->frame().origin.x, 0}, true);
    }, this, "scrollBack");
}

std::optional<bool> ZMHomeViewController::searchDisplayControllerShouldReloadTableForSearchString(
    ui::SearchDisplayController& controller, const std::string& text) {
    // Shop searches have no suggestions and an empty text has nothing to suggest for, so the list
    // is emptied without a request.
    if (m_currentSearchType == kShopSearch || text.empty()) {
        m_suggestionList.clear();
        controller.searchResultsTableView()->reloadData();
    } else {
        getSearchSuggestions();
    }
    // The table is not to reload by itself: it is reloaded above, or in requestFinished once the
    // suggestions are there.
    return false;
}

// --- suggestions ---

void ZMHomeViewController::cancelSuggestionRequest() {
    // An id of 0 stands for no request, so calling this with nothing in flight does nothing.
    if (m_suggestionRequest)
        ui::requestQueue()->cancel(m_suggestionRequest);
    m_suggestionRequest = 0;
}

void ZMHomeViewController::getSearchSuggestions() {
    // One request at a time: a change of the text while one runs sends nothing. Both
    // requestFinished and requestFailed clear the flag, and without that no further request would
    // go out.
    if (m_loadingSuggestions)
        return;
    auto bar = searchBar();
    if (!bar || bar->text().empty())
        return;
    m_loadingSuggestions = true;
    cancelSuggestionRequest();
    // The typed text becomes part of the address, so it is put through stringForHttpRequest first.
    net::HttpRequest request(fnd::Settings::shared().stringValue("appServices.suggestBase") + kSuggestionPath +
                             stringForHttpRequest(bar->text()));
    std::weak_ptr<ZMHomeViewController> weak = std::static_pointer_cast<ZMHomeViewController>(self());
    net::HttpHandlers handlers;
    // The queue may hold the handlers longer than the page lives; an answer for a page that is
    // gone is dropped.
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto page = weak.lock())
            page->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto page = weak.lock())
            page->requestFailed();
    };
    m_suggestionRequest = ui::requestQueue()->send(std::move(request), std::move(handlers));
}

void ZMHomeViewController::requestFinished(const net::HttpResponse& response) {
    m_suggestionRequest = 0;
    m_suggestionList.clear();
    const auto list = parseSearchSuggestions(
        std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    // An answer that does not parse counts as an empty list, so the earlier suggestions disappear.
    // The loop keeps the list that value_or returns alive until it ends.
    for (const SearchSuggestion& suggestion : list.value_or(SearchSuggestionList{}))
        m_suggestionList.emplace_back(suggestion.keyword, suggestion.count);
    if (m_searchDisplayController)
        m_searchDisplayController->searchResultsTableView()->reloadData();
    m_loadingSuggestions = false;
}

// The suggestions on show stay; just the request's marks are cleared, so the next change of the
// text can ask again.
void ZMHomeViewController::requestFailed() {
    m_suggestionRequest = 0;
    m_loadingSuggestions = false;
}

// --- starting a search ---

void ZMHomeViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    if (bar.text().empty())
        return;
    // Opening the result and closing the search can both change who holds the page, and members
    // are still used afterwards.
    auto protector = self();
    // Comes before the search display closes, because gotoSearchResult reads the text from the bar
    // again and needs it still there.
    gotoSearchResult(bar.text());
    bar.resignFirstResponder();
    if (m_searchDisplayController)
        m_searchDisplayController->setActive(false, false);
}

// The argument is not used: the keyword comes from the bar. A caller with another text has to put
// it into the bar first, as the selection of a suggestion does.
void ZMHomeViewController::gotoSearchResult(const std::string&) {
    auto bar = searchBar();
    if (!bar)
        return;
    const fnd::Value keyword(bar->text());
    auto tabs = SystemTabBarDelegate::sharedDelegate();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->controllerForTabWithTag(kTabSearch));
    // The tag is compared as well, so that the stack of another tab is not used. Up to here
    // nothing has changed on the screen.
    if (!navigation || navigation->tabBarItem()->tag() != kTabSearch)
        return;
    tabs->switchToTabWithTag(kTabSearch);
    // Clears an earlier result from the stack, so going back from the new one leads to the search
    // tab's root.
    navigation->popToRootViewControllerAnimated(false);
    const bool items = m_currentSearchType == kItemSearch;
    auto screen = makeNamedController(items ? "NewAuctionSearchController" : "ZMShopSearchController");
    if (!screen)
        return;
    // The screen is made by name and known just as a controller, so each message is sent only if
    // it answers to it. The keyword is set before the push, and searchKeywordDidSetting: follows
    // when the screen is on the stack.
    if (screen->respondsToSelector("setSearchKeyword:"))
        (void)screen->performSelector("setSearchKeyword:", keyword);
    ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), items ? kItemSearchClick : kShopSearchClick);
    // For items the root of the search tab is passed along as the suggestion controller; the shop
    // screen does not get one.
    if (items && screen->respondsToSelector("setSearchSuggestController:") && !navigation->viewControllers().empty())
        (void)screen->performSelector("setSearchSuggestController:", fnd::Value(navigation->viewControllers().front()));
    navigation->pushViewController(screen, true);
    if (screen->respondsToSelector("searchKeywordDidSetting:"))
        (void)screen->performSelector("searchKeywordDidSetting:", keyword);
}

// --- new-version hint ---

ui::Ref<ui::View> ZMHomeViewController::newVersionHint() {
    auto hint = m_newVersionHint.lock();
    // A hint taken off the window may still be held somewhere for a moment, so having a superview
    // is what counts as showing.
    return hint && hint->superview() ? hint : nullptr;
}

void ZMHomeViewController::showNewVersionHintView() {
    // The hint is the front-most view of the page's window while it shows: the strip's page dots lie under it,
    // the container's notice waits for its end, and one tap on it ends it. It covers the screen from the status
    // bar down to the tab bar, which stays usable (leaving the tab ends the hint too).
    auto* window = view()->window();
    // A page in no window shows no hint now; the preference is unchanged, so the next page shown
    // asks again.
    if (!window)
        return;
    // A page that replaced the one that showed it (a newer home configuration) takes the shown hint over.
    if (auto shown = window->viewWithTag(kHintTag)) {
        m_newVersionHint = shown;
        return;
    }
    // Both edges are converted to window coordinates. In a window of 320 by 480 with a 20-point
    // status bar and a 49-point tab bar the area starts at 20, the tab bar at 431, and the hint is
    // 411 high.
    gfx::Rect area = window->convertRectFromView(ui::Screen::applicationFrame(), nullptr);
    if (auto* tabs = tabBarController()) {
        const auto& bar = tabs->tabBar();
        const double barTop = window->convertRectFromView(bar->bounds(), bar.get()).minY();
        area = {area.x(), area.y(), area.width(), barTop - area.y()};
    }
    auto button = ui::Button::create(area);
    button->setTag(kHintTag);
    button->setImage(ZMPageUtil::bundlePicture("bundle://zm_v2_hint.png"));
    // The picture carries its words; a screen reader (and the driver) reads what it asks.
    button->setAccessibilityLabel("点击任意处开始");
    // The hint does not hang on the page: a newer home configuration may replace the page while it shows.
    button->addAction(&ZMHomeViewController::onClickNewVersionHintButton, ui::ControlEventTouchUpInside);
    window->addSubview(button);
    m_newVersionHint = button;
}

// The single way a hint ends, for a tap and for leaving the page, so the version is stored and the
// container told in both cases. It uses no page, which lets it work after the page that showed the
// hint has been replaced.
void ZMHomeViewController::onClickNewVersionHintButton(ui::Control& hint) {
    hint.removeFromSuperview();
    // strtof stops at the second dot, so "2.4.1" is stored as 2.4, the form in which hintWanted
    // compares it with kHintVersion. Text that begins with no number gives 0.
    ZMPrefsHelper::setCurrentAppVersion(std::strtof(RYX::getAppVersion().c_str(), nullptr));
    if (auto* container = homeContainer())
        container->firstRunHintEnded();
}

// --- appearance ---

void ZMHomeViewController::viewWillDisappear(bool animated) {
    // The menu is a subview of the page and would still be open on return.
    if (m_searchMenu)
        m_searchMenu->removeFromSuperview();
    ZMPageTableViewController::viewWillDisappear(animated);
}

void ZMHomeViewController::viewDidDisappear(bool animated) {
    // The hint lies in the window and not in the page, so it would stay on top of the next tab if
    // it were not ended here.
    if (auto hint = std::dynamic_pointer_cast<ui::Control>(newVersionHint()))
        onClickNewVersionHintButton(*hint);
    ZMPageTableViewController::viewDidDisappear(animated);
}

void ZMHomeViewController::viewDidUnload() {
    // Comes first, while the bar is still there. The views kept by this class belong to the
    // unloaded page and are made again on demand; the search type and the suggestions stay.
    detachSearchDisplayController();
    m_searchMenu = nullptr;
    m_shopSearchBackgroundView = nullptr;
    m_searchTypeButton = nullptr;
    ZMPageTableViewController::viewDidUnload();
}

// --- tables: the results table here, the page's to the renderer ---

bool ZMHomeViewController::isResultsTable(const ui::TableView& table) const {
    // Tables are told apart by address. Without a search display controller the answer is false,
    // and the calls go to the base class.
    return m_searchDisplayController && m_searchDisplayController->searchResultsTableView().get() == &table;
}

std::optional<std::size_t> ZMHomeViewController::numberOfSectionsInTableView(ui::TableView& table) {
    return isResultsTable(table) ? 1 : ZMPageTableViewController::numberOfSectionsInTableView(table);
}

std::size_t ZMHomeViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
    if (!isResultsTable(table))
        return ZMPageTableViewController::tableViewNumberOfRowsInSection(table, section);
    // The single shop row has no suggestion behind it; tableViewCellForRowAtIndexPath and the
    // height below follow the same rule.
    return m_currentSearchType == kShopSearch ? 1 : m_suggestionList.size();
}

ui::Ref<ui::TableViewCell> ZMHomeViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    if (!isResultsTable(table))
        return ZMPageTableViewController::tableViewCellForRowAtIndexPath(table, path);
    if (m_currentSearchType == kShopSearch) {
        // One empty row over the dimmed page: a tap on it ends the search.
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
        cell->setBackgroundColor(gfx::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kSuggestionCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kSuggestionCellIdentifier);
    // The row is checked against the list as it is now, since the list can be emptied between two
    // reloads. A count of "120" reads "约120个宝贝".
    if (path.row < m_suggestionList.size()) {
        const auto& [keyword, count] = m_suggestionList[path.row];
        cell->textLabel()->setText(keyword);
        cell->detailTextLabel()->setText("约" + count + "个宝贝");
    }
    return cell;
}

std::optional<double> ZMHomeViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (!isResultsTable(table))
        return ZMPageTableViewController::tableViewHeightForRowAtIndexPath(table, path);
    // The one shop row is as high as the table, so it covers all of it.
    return m_currentSearchType == kShopSearch ? table.bounds().size.height : kSuggestionRowHeight;
}

std::optional<double> ZMHomeViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::size_t section) {
    // An explicit 0, and a null view further down, leave the results table without headers and
    // footers, whatever the page's renderer uses for its own.
    return isResultsTable(table) ? std::optional<double>(0)
                                 : ZMPageTableViewController::tableViewHeightForHeaderInSection(table, section);
}

std::optional<double> ZMHomeViewController::tableViewHeightForFooterInSection(ui::TableView& table, std::size_t section) {
    return isResultsTable(table) ? std::optional<double>(0)
                                 : ZMPageTableViewController::tableViewHeightForFooterInSection(table, section);
}

ui::Ref<ui::View> ZMHomeViewController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    return isResultsTable(table) ? nullptr : ZMPageTableViewController::tableViewViewForHeaderInSection(table, section);
}

ui::Ref<ui::View> ZMHomeViewController::tableViewViewForFooterInSection(ui::TableView& table, std::size_t section) {
    return isResultsTable(table) ? nullptr : ZMPageTableViewController::tableViewViewForFooterInSection(table, section);
}

void ZMHomeViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                                    const ui::IndexPath& path) {
    // The renderer did not make the suggestion cells, so it is not told about them.
    if (!isResultsTable(table))
        ZMPageTableViewController::tableViewWillDisplayCellForRowAtIndexPath(table, cell, path);
}

void ZMHomeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (!isResultsTable(table)) {
        ZMPageTableViewController::tableViewDidSelectRowAtIndexPath(table, path);
        return;
    }
    // Ending the search or opening a result runs a good deal of other code, so the page is held
    // until the row is deselected.
    auto protector = self();
    if (m_currentSearchType == kShopSearch) {
        // Used without a check: isResultsTable has already shown that the controller exists.
        m_searchDisplayController->setActive(false, true);
        return;
    }
    if (path.row < m_suggestionList.size()) {
        if (auto bar = searchBar()) {
            // The keyword goes into the bar first, because the search reads it from there. From
            // then on a suggestion takes the same path as the keyboard's search button.
            bar->searchField()->setText(m_suggestionList[path.row].first);
            searchBarSearchButtonClicked(*bar);
        }
    }
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace zm
