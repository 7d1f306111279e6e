/*
 * Takes a keyword from the user and opens the matching results screen. Typing goes through
 * searchBarTextDidChange to the fetcher, whose answer fills a table lying over the default panel.
 * The search button, a tapped suggestion on this screen and a keyword from the panel all end in
 * searchBarSearchButtonClicked, which creates the results screen by name and starts it by
 * selector. initSetup has to run before anything else, since it makes the fetcher; the views come
 * with loadView and go with viewDidUnload, so code that can run without them checks for null.
 */
#include "shopping/search/screens/AuctionSearchSuggestController.h"

#include "shell/common/ImageCategories.h"
#include "shell/navigation/ZMSearchBar.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLCache.h"

namespace zm {
namespace {

constexpr const char* kSuggestCellIdentifier = "AuctionSearchSuggestCell";
const gfx::Color kBarTint = gfx::Color::rgb255(245, 138, 0);

gfx::ImageRef bundleImage(const char* name) { return ui::URLCache::shared()->imageForURL(std::string("bundle://") + name); }

gfx::ImageRef stretched(const char* name) {
    // The left 5 points keep their shape while the picture is widened; a picture that was not
    // found stays null.
    const gfx::ImageRef image = bundleImage(name);
    return image ? image->stretchableImage(5, 0) : image;
}

// The screen whose view holds a view, found up the responder chain.
ui::ViewController* owningController(const ui::View& view) {
    // Climbs from the view through its superviews, and the first controller met wins. For the
    // suggestion table this need not be the suggest screen, as its view may sit inside another
    // screen.
    for (ui::Responder* next = view.nextResponder(); next; next = next->nextResponder())
        if (auto* controller = dynamic_cast<ui::ViewController*>(next))
            return controller;
    return nullptr;
}

}  // namespace

// No setup happens here: initSetup calls shared_from_this, which works only once a shared pointer
// owns the object.
AuctionSearchSuggestController::AuctionSearchSuggestController() = default;

ui::Ref<AuctionSearchSuggestController> AuctionSearchSuggestController::create() {
    auto screen = ui::makeRef<AuctionSearchSuggestController>();
    screen->initSetup();
    return screen;
}

// Does the setup for a screen that did not come from create, which is why it ends in initSetup as
// well.
void AuctionSearchSuggestController::setUpAsTabRoot() {
    // The tab's pictures go on the screen's own item; the tab bar gives them to the stack's item.
    auto& item = *tabBarItem();
    item.setImage(bundleImage("NewSearchTab_selected.png"));
    item.setFinishedSelectedImageWithFinishedUnselectedImage(bundleImage("NewSearchTab_selected.png"),
                                                             bundleImage("NewSearchTab_unselected.png"));
    initSetup();
}

void AuctionSearchSuggestController::initSetup() {
    m_suggestList.clear();
    // Name of the method that is called on the results screen to start the search; an empty name
    // would skip that call.
    m_searchStartSelector = kDefaultStartSelector;
    m_searchKeyword.clear();
    m_searchType = kItemSearch;
    setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // The screen owns the fetcher and the fetcher its two closures, so a strong pointer in them
    // would keep the screen alive for good.
    std::weak_ptr<AuctionSearchSuggestController> weak =
        std::static_pointer_cast<AuctionSearchSuggestController>(shared_from_this());
    m_fetcher = SearchSuggestionFetcher::create(
        [weak]() -> std::optional<std::string> {
            // The text is read when the fetcher asks for it and not when the fetch was scheduled,
            // so it is the text in the field at that moment.
            auto self = weak.lock();
            // Only while the person is typing in the field.
            if (!self || !self->m_searchBar || !self->m_searchBar->isFirstResponder())
                return std::nullopt;
            return self->m_searchBar->text();
        },
        [weak](std::optional<SearchSuggestionList> list) {
            auto self = weak.lock();
            if (!self)
                return;
            // No list means the fetch failed, which hides the table instead of leaving old
            // suggestions on view.
            if (list)
                self->requestFinished(std::move(*list));
            else
                self->requestFailed();
        });
}

// Table and bar are shared objects that may outlive the screen, so they are told to forget it.
// Both are null if the view was never loaded or has been unloaded.
AuctionSearchSuggestController::~AuctionSearchSuggestController() {
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
    if (m_searchBar)
        m_searchBar->setDelegate({});
}

void AuctionSearchSuggestController::describeClass(rt::ClassDescription<AuctionSearchSuggestController>& d) {
    // The keyword is written straight into the member and reaches the bar at the next
    // viewWillAppear, while the type goes through its setter so that the bar's title follows at
    // once.
    d.add("searchKeyword", &AuctionSearchSuggestController::m_searchKeyword)
        .add("searchType", &AuctionSearchSuggestController::searchType, &AuctionSearchSuggestController::setSearchType);
}

std::string AuctionSearchSuggestController::titleForSearchType(int type) {
    switch (type) {
        case kItemSearch: return "宝贝";
        case kShopSearch: return "店铺";
        default: return "";
    }
}

void AuctionSearchSuggestController::setSearchType(int type) {
    m_searchType = type;
    // The type may be set before the view exists; viewDidLoad then writes the title from
    // m_searchType.
    if (m_searchBar)
        setMultiTypeTitle(*m_searchBar, titleForSearchType(type) + ":");
}

// --- views ---

void AuctionSearchSuggestController::loadView() {
    const gfx::Rect frame{0, 0, 320, kLayoutHeight - 20 - 49};
    auto root = ui::View::create(frame);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(gfx::Color::white(249 / 255.0));

    // Four layers share this frame, and each one added later lies in front, so the search bar has
    // to come last to be seen and touched.
    m_searchNavBarView = ui::ImageView::create({0, 0, frame.width(), kBarHeight});
    m_searchNavBarView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(m_searchNavBarView);
    m_navBar = SearchSuggestNavigationBar::create({0, 0, frame.width(), kBarHeight});
    m_navBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(m_navBar);
    m_searchBgView = ui::ImageView::create({0, 0, frame.width(), kBarHeight});
    m_searchBgView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(m_searchBgView);
    m_searchBar = ZMSearchBar::create({0, 0, frame.width(), kBarHeight});
    m_searchBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_searchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
    m_searchBar->setShowsCancelButton(true);
    root->addSubview(m_searchBar);

    m_tableView = ui::TableView::create({0, kBarHeight, frame.width(), kSuggestTableHeight}, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Stays hidden until requestFinished has something to show, leaving the default panel visible.
    m_tableView->setHidden(true);
    root->addSubview(m_tableView);
    setView(root);

    const gfx::Rect bounds = root->bounds();
    // viewDidUnload drops the panel, so a view that is loaded again gets a new one.
    if (!m_ctrl) {
        m_ctrl = ZMSearchSuggestDefaultViewController::create();
        m_ctrl->view()->setFrame({0, kBarHeight, bounds.width(), bounds.height() - kBarHeight});
        m_ctrl->view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // Placed below the table, so that suggestions cover the panel when they appear.
        root->insertSubviewBelowSubview(m_ctrl->view(), m_tableView);
        m_ctrl->setDelegate(selfAs<ZMSearchSuggestDefaultDelegate>(this));
    }
    gfx::Rect table = m_tableView->frame();
    table.size.height = suggestTableHeightForViewHeight(bounds.height());
    m_tableView->setFrame(table);
}

double AuctionSearchSuggestController::suggestTableHeightForViewHeight(double viewHeight) {
    // A view of exactly kLayoutHeight adds nothing, while one a single point taller adds 1 + 20 =
    // 21.
    return kSuggestTableHeight + (viewHeight > kLayoutHeight ? viewHeight - kLayoutHeight + 20 : 0);
}

void AuctionSearchSuggestController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_searchBgView->setImage(imageWithName("auction_search_bg"));
    m_searchNavBarView->setImage(imageWithName("auction_search_navbar_bg"));
    setTitle("");
    m_navBar->setTintColor(kBarTint);
    m_navBar->setBarStyle(ui::BarStyle::Black);
    m_navBar->setBackgroundColor(gfx::Color::clear());
    m_searchBar->setTintColor(kBarTint);
    m_searchBar->setBackgroundImage(imageWithName("navigationbar_bg"));
    m_searchBar->setCancelButtonBackgroundImageForState(stretched("bar_button_bg.png"), ui::ControlStateNormal);
    m_searchBar->setCancelButtonBackgroundImageForState(stretched("bar_button_bg_highlighted.png"),
                                                        ui::ControlStateHighlighted);
    m_searchBar->setCancelButtonBackgroundImageForState(stretched("bar_button_bg_disabled.png"),
                                                        ui::ControlStateDisabled);
    // The closure stays with the bar, which the screen owns, so it holds the screen weakly.
    std::weak_ptr<AuctionSearchSuggestController> weak =
        std::static_pointer_cast<AuctionSearchSuggestController>(shared_from_this());
    makeMultiTypeSearchBar(*m_searchBar, [weak] {
        if (auto self = weak.lock())
            self->showSearchTypeMenu();
    });
    setMultiTypeTitle(*m_searchBar, titleForSearchType(m_searchType) + ":");
}

void AuctionSearchSuggestController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    m_tableView->setHidden(true);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    // Only the panel's view was inserted into this one, so its controller is told by hand that it
    // is about to appear.
    m_ctrl->viewWillAppear(animated);
    // Restores the last searched keyword; text that was typed but never searched is dropped.
    m_searchBar->setText(m_searchKeyword);
    setSearchBarActive(false);
    m_searchBar->resignFirstResponder();
}

void AuctionSearchSuggestController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The list is emptied before the reload, so the table never asks for rows that are gone.
    m_suggestList.clear();
    m_tableView->reloadData();
    m_tableView->setHidden(true);
}

void AuctionSearchSuggestController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // Cancelled before the views go, as a fetch still running would have nowhere to show its
    // answer. Keyword, type and the fetcher itself survive for the next loadView.
    m_fetcher->cancel();
    if (auto menu = m_typeMenu.lock())
        menu->hideZMMenu();
    m_ctrl.reset();
    m_navBar.reset();
    m_tableView.reset();
    m_searchBar.reset();
    m_searchNavBarView.reset();
    m_searchBgView.reset();
}

void AuctionSearchSuggestController::setSearchBarActive(bool active) {
    // The bar or its button may not exist yet, in which case the state is simply not set.
    if (m_searchBar && m_searchBar->cancelButton())
        m_searchBar->cancelButton()->setEnabled(active);
}

// --- the panel and the type menu ---

void AuctionSearchSuggestController::searchWithTypeString(const std::optional<std::string>& type,
                                                          const std::optional<std::string>& keyword) {
    // A missing or empty keyword only ends the editing; type and text stay as they are.
    if (!keyword || keyword->empty()) {
        m_searchBar->resignFirstResponder();
        setSearchBarActive(false);
        return;
    }
    // Only "0" means items; any other text, and also a missing type, searches shops.
    setSearchType(type && *type == "0" ? kItemSearch : kShopSearch);
    m_searchBar->setText(*keyword);
    // For an item search this may schedule a fetch, which the search on the next line cancels
    // again; for a shop search it hides suggestions that are still open.
    searchBarTextDidChange(*m_searchBar, *keyword);
    searchBarSearchButtonClicked(*m_searchBar);
}

void AuctionSearchSuggestController::showSearchTypeMenu() {
    // The order matters: the index of the chosen entry is used directly as the search type, so the
    // entries must follow the values of kItemSearch and kShopSearch.
    fnd::Array items;
    items.push_back(fnd::Value(fnd::Dictionary{{"title", fnd::Value("宝贝")}, {"image", fnd::Value("auction_search_type")}}));
    items.push_back(fnd::Value(fnd::Dictionary{{"title", fnd::Value("店铺")}, {"image", fnd::Value("shop_search_type")}}));
    auto menu = ZMMenuController::initWithItems(std::move(items));
    menu->setDelegate(selfAs<ZMMenuControllerDelegate>(this));
    menu->setTag(kTypeMenuTag);
    menu->showInView(*view(), {10, 23, 0, 0});
    // Kept weakly, so that viewDidUnload can hide a menu that is still there without this screen
    // keeping it alive.
    m_typeMenu = menu;
}

void AuctionSearchSuggestController::zmMenuControllerClickedButtonIndex(ZMMenuController& menu, int index) {
    // The tag tells the type menu from other menus that might report to the same delegate.
    if (menu.tag() != kTypeMenuTag)
        return;
    setSearchType(index);
    // The suggestions follow the new type.
    searchBarTextDidChange(*m_searchBar, m_searchBar->text());
}

// --- suggestions ---

void AuctionSearchSuggestController::requestFinished(SearchSuggestionList list) {
    m_suggestList = std::move(list);
    // The view may have been unloaded by the time the answer arrives; the list is kept all the
    // same.
    if (m_tableView) {
        m_tableView->setHidden(false);
        m_tableView->reloadData();
    }
}

void AuctionSearchSuggestController::requestFailed() { hideSuggestions(); }

void AuctionSearchSuggestController::hideSuggestions() {
    m_suggestList.clear();
    if (m_tableView) {
        m_tableView->reloadData();
        m_tableView->setHidden(true);
    }
}

ui::Ref<ui::TableViewCell> AuctionSearchSuggestController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kSuggestCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kSuggestCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // Guards against a row number from before the list shrank; such a row gets its cell without
    // new texts.
    if (path.row < m_suggestList.size()) {
        const SearchSuggestion& suggestion = m_suggestList[path.row];
        cell->textLabel()->setText(suggestion.keyword);
        cell->detailTextLabel()->setText("约" + suggestion.count + "个宝贝");
    }
    return cell;
}

void AuctionSearchSuggestController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row >= m_suggestList.size())
        return;
    // Keeps the screen alive, since the calls below may close the screen it is shown in.
    auto protector = shared_from_this();
    // Copied, not referenced: opening the results can lead to viewWillDisappear, which clears the
    // list.
    const std::string keyword = m_suggestList[path.row].keyword;
    // Inside the item results screen's keyword editor: that screen searches the keyword in place.
    if (ui::ViewController* owner = owningController(table);
        owner && owner != this && owner->respondsToSelector("searchKeyViewCancelButtonClicked:")) {
        // Also held strongly over the three calls, whose order counts: the keyword is set first,
        // the load then uses it, and the editor is closed last.
        auto results = owner->shared_from_this();
        (void)results->performSelector("setSearchKeyword:", fnd::Value(keyword));
        if (results->respondsToSelector("loadData"))
            (void)results->performSelector("loadData");
        (void)results->performSelector("searchKeyViewCancelButtonClicked:", fnd::Value());
        return;
    }
    // The search reads its keyword from the bar, so the suggestion has to be put there first.
    m_searchBar->setText(keyword);
    searchBarSearchButtonClicked(*m_searchBar);
    table.deselectRowAtIndexPath(path, true);
}

// --- the bar ---

void AuctionSearchSuggestController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    // Suggestions exist for items only, and not for the keyword just searched. After a search for
    // "ab", typing "abc" schedules a fetch, and deleting back to "ab" cancels it and hides the
    // table.
    if (m_searchType == kItemSearch && !text.empty() && text != m_searchKeyword) {
        m_fetcher->schedule();
        setSearchBarActive(true);
        return;
    }
    m_fetcher->cancel();
    if (m_tableView && !m_tableView->isHidden())
        hideSuggestions();
    setSearchBarActive(true);
}

void AuctionSearchSuggestController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    if (text.empty())
        return;
    auto protector = shared_from_this();
    // Stored before the results open: viewWillAppear puts it back into the bar, and
    // searchBarTextDidChange compares new text with it.
    m_searchKeyword = text;
    // Otherwise a late answer could show the table again after the search has begun.
    m_fetcher->cancel();
    auto results = makeNamedController(m_searchType == kItemSearch ? "NewAuctionSearchController" : "ZMShopSearchController");
    // The shop results come with the shop screens; until they are there nothing opens.
    if (!results)
        return;
    const fnd::Value keyword(text);
    // The two results screens are known only by name, so each selector is tried before it is
    // called.
    if (results->respondsToSelector("setSearchKeyword:"))
        (void)results->performSelector("setSearchKeyword:", keyword);
    if (results->respondsToSelector("setSearchSuggestController:"))
        (void)results->performSelector("setSearchSuggestController:", fnd::Value(shared_from_this()));
    m_delegate = results;
    if (auto* navigation = navigationController())
        navigation->pushViewController(results, true);
    // Comes after the push, so the results screen is already on the stack when its search starts.
    if (!m_searchStartSelector.empty() && results->respondsToSelector(m_searchStartSelector))
        (void)results->performSelector(m_searchStartSelector, keyword);
}

void AuctionSearchSuggestController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    // Stops a pending fetch first, so its answer cannot bring the table back. The text in the bar
    // and the last searched keyword are left alone.
    m_fetcher->cancel();
    if (m_tableView)
        m_tableView->setHidden(true);
    if (bar.isFirstResponder())
        bar.resignFirstResponder();
    setSearchBarActive(false);
}

}  // namespace zm
