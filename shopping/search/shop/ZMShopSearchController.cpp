/*
 * Searches shops by keyword and shows the results as a table that grows page by page. A keyword
 * set before the view loads is searched by viewDidLoad, a later one by searchKeywordDidSetting;
 * that method and the type segments both go through resetData and then loadNextPage. The pager
 * picks the page and calls askPage, which fills and sends the one request. Its answer reaches
 * requestSucceeded or requestFailed, which tell the pager first and then let the table read the
 * new state. A total of -1 keeps the table without sections until page 1 has arrived.
 */
#include "shopping/search/shop/ZMShopSearchController.h"

#include "shopping/search/shop/ShopLook.h"

#include "models/KGWShopSearchRequest.h"
#include "models/ZMWapShop.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"
#include "shopping/account/favourites/ZMShopItemTableViewCell.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace zm {
namespace {
// Kept in the order of kSearchTypes, because the selected segment's index picks the type: the
// third title, at index 2, searches with "tag".
constexpr const char* kSegmentTitles[] = {"所有店铺", "搜索店铺名称", "搜索主营宝贝"};
constexpr const char* kShopCellId = "Cell";
constexpr double kFadeInDuration = 0.5;
}  // namespace

ui::Ref<ZMShopSearchController> ZMShopSearchController::create() {
    auto screen = ui::makeRef<ZMShopSearchController>();
    // The pager is a member of the screen, so its callback holds the screen weakly; a strong
    // reference would make the screen keep itself alive.
    screen->m_pager.setAskPage([weak = ui::Weak<ZMShopSearchController>(screen)](int page) {
        if (auto found = weak.lock())
            found->askPage(page);
    });
    screen->m_pager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedDetail);
    return screen;
}

ZMShopSearchController::~ZMShopSearchController() {
    // The request's blocks hold weak references that no longer lock here, so an answer that still
    // arrives finds no screen to call.
    if (m_searchRequest)
        m_searchRequest->cancel();
}

void ZMShopSearchController::describeClass(rt::ClassDescription<ZMShopSearchController>& d) {
    // These names let the two methods be called by selector at run time. The colon stands for the
    // one argument and belongs to the name, so it has to stay if the C++ method is renamed.
    d.method("setSearchKeyword:", &ZMShopSearchController::setSearchKeyword)
        .method("searchKeywordDidSetting:", &ZMShopSearchController::searchKeywordDidSetting);
}

// Puts the search state back to its start but leaves the keyword alone, since viewDidLoad calls
// this before it reads a keyword that was set earlier.
void ZMShopSearchController::setup() {
    m_shops.clear();
    m_searchType = kSearchTypes[0];
    m_totalCount = -1;
    m_pager.restart();
}

void ZMShopSearchController::loadView() {
    ShopTableController::loadView();
    const auto& table = tableView();
    table->setRowHeight(kRowHeight);
    table->setBackgroundColor(gfx::Color::white(0.976));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(gfx::Color::white(0.933));

    auto header = ui::ImageView::create({0, 0, table->bounds().width(), 44});
    header->setImage(imageWithName("auction_sort_bg"));
    // The image view must accept touches itself for the segment inside it to receive them.
    header->setUserInteractionEnabled(true);
    m_resultOrderSegment = GrayedSegmentedControl::createWithItems({std::begin(kSegmentTitles), std::end(kSegmentTitles)});
    m_resultOrderSegment->setFrame({5, 7, 309, 30});
    // Index 0 matches the type "all" that setup gives each newly loaded view.
    m_resultOrderSegment->setSelectedSegmentIndex(0);
    m_resultOrderSegment->addTarget(std::static_pointer_cast<ZMShopSearchController>(self()),
                                    &ZMShopSearchController::quickResultOrderClicked, ui::ControlEventValueChanged);
    header->addSubview(m_resultOrderSegment);
    table->setTableHeaderView(header);

    auto titleView = ui::View::create({0, 0, 320, 45});
    titleView->setBackgroundColor(gfx::Color::clear());
    m_searchTitleLabel = shoplook::titleLine({0, 6, 268, 21}, gfx::Font::boldSystemFont(17));
    // The two lines share three points of height: the keyword line runs from 6 to 27 and the count
    // line starts at 24.
    m_searchCountLabel = shoplook::titleLine({0, 24, 268, 21}, gfx::Font::systemFont(11));
    titleView->addSubview(m_searchTitleLabel);
    titleView->addSubview(m_searchCountLabel);
    navigationItem()->setTitleView(titleView);
}

void ZMShopSearchController::viewDidLoad() {
    ShopTableController::viewDidLoad();
    navigationItem()->setTitle("");
    // Has to run before the search below; afterwards it would restart the pager that has just been
    // asked for page 1.
    setup();
    // The button belongs to this screen's own navigation item, so its action must not hold the
    // screen strongly.
    ui::Weak<ZMShopSearchController> weak = std::static_pointer_cast<ZMShopSearchController>(self());
    navigationItem()->setBackBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "返回", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = weak.lock())
                screen->popViewController();
        }));
    // Gives the labels their text even without a keyword: an empty first line and "..." as the
    // count.
    refreshTitle();
    // The keyword survives viewDidUnload, so a view that is loaded again repeats its search from
    // page 1.
    if (!m_searchKeyword.empty())
        searchKeywordDidSetting(m_searchKeyword);
}

void ZMShopSearchController::viewWillAppear(bool animated) {
    ShopTableController::viewWillAppear(animated);
    // Runs on each appearance, when the place in the navigation stack is known. Repeating it is
    // harmless, as the button and the keyword entry are made only if they are absent.
    setupSearchButton();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    view()->setAlpha(0);
    // The animation holds this copy of the view reference, so the view outlives the fade without
    // the screen being captured.
    const auto shown = view();
    ui::Animation::animateWithDuration(kFadeInDuration, [shown] { shown->setAlpha(1); });
}

void ZMShopSearchController::viewWillDisappear(bool animated) {
    ShopTableController::viewWillDisappear(animated);
    // The overlay may sit on the navigation controller's view, where it would otherwise stay on
    // top of the next screen.
    hideLoadingHUD();
}

void ZMShopSearchController::viewDidUnload() {
    if (m_searchRequest) {
        // The delegate is detached before the cancel, so cancelling cannot report back to a
        // delegate during the unload.
        m_searchRequest->setDelegate(nullptr);
        m_searchRequest->cancel();
    }
    // With the request gone, the next askPage builds a fresh one, including its fixed parameters
    // and blocks.
    m_searchRequest.reset();
    m_pager.restart();
    // The shops go, but the keyword and the keyword entry stay; setup returns the total to -1 when
    // the view loads again.
    m_shops.clear();
    m_resultOrderSegment.reset();
    m_searchTitleLabel.reset();
    m_searchCountLabel.reset();
    hideLoadingHUD();
    m_noResultView.reset();
    ShopTableController::viewDidUnload();
}

// A screen pushed on top of another gets neither the button nor the keyword entry, and
// showSearchKeyword then returns without doing anything.
void ZMShopSearchController::setupSearchButton() {
    auto* navigation = navigationController();
    // Only the root of its stack (or a screen without one) searches from here.
    if (navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() != this)
        return;
    if (!navigationItem()->leftBarButtonItem()) {
        ui::Weak<ZMShopSearchController> weak = std::static_pointer_cast<ZMShopSearchController>(self());
        navigationItem()->setLeftBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
            "搜索", ui::BarButtonItemStyle::Bordered, [weak] {
                if (auto screen = weak.lock())
                    screen->showSearchKeyword();
            }));
    }
    // The keyword entry is made once and reused; showSearchKeyword gives it the current keyword
    // and the shop type before each push.
    if (!m_searchSuggestController) {
        m_searchSuggestController = AuctionSearchSuggestController::create();
        m_searchSuggestController->setDelegate(shared_from_this());
        m_searchSuggestController->setSearchStartSelector(AuctionSearchSuggestController::kDefaultStartSelector);
    }
}

void ZMShopSearchController::showSearchKeyword() {
    if (!m_searchSuggestController || !navigationController())
        return;
    m_searchSuggestController->setSearchKeyword(m_searchKeyword);
    m_searchSuggestController->setSearchType(AuctionSearchSuggestController::kShopSearch);
    navigationController()->pushViewController(m_searchSuggestController, false);
}

void ZMShopSearchController::popViewController() {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Without a keyword the dictionary is empty, so the tracking data has no "search_keyword" entry at
// all instead of an empty one.
fnd::Value ZMShopSearchController::dataForUserTrack() const {
    if (m_searchKeyword.empty())
        return fnd::Value(fnd::Dictionary{});
    return fnd::Value(fnd::Dictionary{{"search_keyword", fnd::Value(m_searchKeyword)}});
}

// --- searching ---

void ZMShopSearchController::searchKeywordDidSetting(const std::string& keyword) {
    // Holds the screen until the method ends, in case something called below releases its last
    // other owner.
    auto protector = self();
    removeNoResultView();
    m_searchKeyword = keyword;
    LocalSearchListHelper::searchHistoryHelper()->add(LocalSearchListHelper::shopEntry(keyword));
    // The type and the visible segment go back to the first choice together, or the switch would
    // show something other than what is searched. The segment is null while no view is loaded.
    m_searchType = kSearchTypes[0];
    if (m_resultOrderSegment)
        m_resultOrderSegment->setSelectedSegmentIndex(0);
    // The reset comes first so that loadNextPage starts at page 1, and refreshTitle follows it so
    // that the count reads "..." for the new keyword.
    resetData();
    loadNextPage();
    refreshTitle();
    showLoadingHUD();
}

void ZMShopSearchController::quickResultOrderClicked(ui::Control&) {
    const int selected = m_resultOrderSegment->selectedSegmentIndex();
    // An index outside the types, such as a negative one when no segment is selected, leaves the
    // current search as it is. Index 1 gives "name".
    if (selected < 0 || selected >= static_cast<int>(std::size(kSearchTypes)))
        return;
    m_searchType = kSearchTypes[selected];
    resetData();
    loadNextPage();
    showLoadingHUD();
}

// Empties the results before the table reloads: with the total at -1 the table reports no
// sections, so rows of the former search cannot remain or ask for a shop that is gone. Without a
// loaded table only the state changes.
void ZMShopSearchController::resetData() {
    m_totalCount = -1;
    m_currentPage = 0;
    m_pager.restart();
    m_shops.clear();
    if (const auto& table = tableView()) {
        table->setContentOffset({0, 0}, false);
        table->reloadData();
    }
}

void ZMShopSearchController::loadNextPage() {
    // A failed page takes precedence; a further page is asked for only if retry had nothing to
    // repeat. The tap on the failure view comes through here as well.
    if (!m_pager.retry())
        (void)m_pager.askNow();
}

void ZMShopSearchController::askPage(int page) {
    m_currentPage = page;
    // Page size, sort order and blocks are set once, when the first page is asked for; page, type
    // and keyword below are written before each sending because the same object serves later pages
    // and searches.
    if (!m_searchRequest) {
        m_searchRequest = KGWShopSearchRequest::create();
        m_searchRequest->setPageSize(std::to_string(kPageSize));
        m_searchRequest->setSort("coefp");
        m_searchRequest->addTopParamForKey(fnd::Value("1.0"), "v");
        // The screen owns the request and the request owns its blocks, so a strong capture would
        // close a circle of ownership.
        ui::Weak<ZMShopSearchController> weak = std::static_pointer_cast<ZMShopSearchController>(self());
        m_searchRequest->setSuccessBlock([weak](RYXRequest&) {
            if (auto screen = weak.lock())
                screen->requestSucceeded();
        });
        m_searchRequest->setFailBlock([weak](RYXRequest&) {
            if (auto screen = weak.lock())
                screen->requestFailed();
        });
    }
    m_searchRequest->setCurrentPage(std::to_string(m_currentPage));
    m_searchRequest->setType(m_searchType);
    m_searchRequest->setQ(m_searchKeyword);
    // Sending again cancels the page under way: its answer belongs to the search before.
    m_searchRequest->sendRequest();
}

void ZMShopSearchController::requestSucceeded() {
    auto protector = self();
    // A retry leaves the failure view in place, so it is taken away here, once shops can be shown;
    // this also turns scrolling on again.
    removeNoResultView();
    const fnd::Value& answer = m_searchRequest->responseJSON();
    // Only page 1 sets the total; a different "num" in a later page is ignored.
    if (m_currentPage == 1) {
        // Limits the number before it is narrowed to int: -5 becomes 0, which keeps it apart from
        // the -1 for unknown, and 3000000000 becomes 2147483647.
        m_totalCount = static_cast<int>(std::clamp<std::int64_t>(answer["num"].intValue(), 0, INT32_MAX));
        refreshTitle();
    }
    // Entries that are not dictionaries are skipped, so the pager is told how many shops were
    // really added, not how long the list was.
    const std::size_t before = m_shops.size();
    for (const fnd::Value& entry : answer["list"].arrayValue()) {
        if (entry.isDictionary())
            m_shops.push_back(ZMModel::modelWithJSON<ZMWapShop>(entry));
    }
    // With a total of 23, page 2 leaves 20 shops and 20 < 23 promises more, while page 3 makes it
    // 23 and ends the list. Skipped entries can keep the comparison true, and then a page that
    // adds 0 shops ends it.
    m_pager.pageLoaded(m_shops.size() - before, static_cast<int>(m_shops.size()) < m_totalCount);
    hideLoadingHUD();
    if (const auto& table = tableView())
        table->reloadData();
}

void ZMShopSearchController::requestFailed() {
    auto protector = self();
    // The pager must know of the failure before the table reloads, because its row is drawn from
    // the pager's state.
    m_pager.pageFailed();
    if (m_currentPage == 1) {
        // A repeated failure keeps the view that is already up, and without a loaded view there is
        // nothing to lay it on.
        if (!m_noResultView && isViewLoaded()) {
            ui::Weak<ZMShopSearchController> weak = std::static_pointer_cast<ZMShopSearchController>(self());
            m_noResultView = ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败",
                                                 "请检查您的设备是否已联网, 点击重新加载", [weak](ui::Control&) {
                                                     if (auto screen = weak.lock())
                                                         screen->loadNextPage();
                                                 });
            m_noResultView->setBackgroundColor(gfx::Color::white(1));
            m_noResultView->setFrame(view()->bounds());
            view()->addSubview(m_noResultView);
            // Paired with removeNoResultView, which allows scrolling again; dropping the failure
            // view in another way would leave a loaded table fixed.
            tableView()->setScrollEnabled(false);
        }
    } else if (const auto& table = tableView()) {
        table->reloadData();  // the loading row turns into the failure row
    }
    // The same page is asked again by the failure view's or the failure row's tap.
    --m_currentPage;
    hideLoadingHUD();
}

void ZMShopSearchController::removeNoResultView() {
    if (!m_noResultView)
        return;
    m_noResultView->removeFromSuperview();
    m_noResultView.reset();
    if (const auto& table = tableView())
        table->setScrollEnabled(true);
}

void ZMShopSearchController::refreshTitle() {
    // A total of -1 reads "...", whereas 0 is a real answer and reads "共0个店铺".
    if (m_searchCountLabel)
        m_searchCountLabel->setText(m_totalCount < 0 ? "..." : "共" + std::to_string(m_totalCount) + "个店铺");
    if (m_searchTitleLabel)
        m_searchTitleLabel->setText(m_searchKeyword.empty() ? "" : "“" + m_searchKeyword + "”");
}

void ZMShopSearchController::showLoadingHUD() {
    auto* navigation = navigationController();
    // Inside a stack the overlay covers the navigation controller's whole view. Otherwise
    // isViewLoaded is asked first, since calling view() would load the view just to show an
    // overlay.
    ui::View* host = navigation ? navigation->view().get() : (isViewLoaded() ? view().get() : nullptr);
    if (!host)
        return;
    // Takes an earlier overlay down first; replacing only the reference would leave it on screen
    // with nothing here able to remove it.
    hideLoadingHUD();
    m_hudLoadingView = HUDActivityView::create(host->bounds());
    host->addSubview(m_hudLoadingView);
}

void ZMShopSearchController::hideLoadingHUD() {
    if (!m_hudLoadingView)
        return;
    m_hudLoadingView->removeFromSuperview();
    m_hudLoadingView.reset();
}

// --- table ---

std::optional<std::size_t> ZMShopSearchController::numberOfSectionsInTableView(ui::TableView&) {
    // Until page 1 has answered there is not even an empty shop section. Afterwards section 0
    // holds the shops and section 1 exists only while the pager has a row to show.
    if (m_totalCount < 0)
        return 0;
    return m_pager.hasRow() ? 2 : 1;
}

std::size_t ZMShopSearchController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? m_shops.size() : 1;
}

ui::Ref<ui::TableViewCell> ZMShopSearchController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    if (path.section == 0 && path.row < m_shops.size()) {
        // The cast also yields null when no cell is waiting for reuse, so one check covers both
        // cases.
        auto cell = std::dynamic_pointer_cast<ZMShopItemTableViewCell>(table.dequeueReusableCellWithIdentifier(kShopCellId));
        if (!cell)
            cell = ZMShopItemTableViewCell::create(kShopCellId);
        cell->setShop(m_shops[path.row]);
        return cell;
    }
    // Whatever is not a shop gets the pager's row, which shows loading or failure.
    auto loading = m_pager.rowForTable(table);
    // A row that comes back for reuse already has its background, so the image view is made once
    // for each cell.
    if (!loading->backgroundView()) {
        auto background = ui::ImageView::create(loading->bounds());
        background->setImage(imageWithName("auction_cell_bg"));
        loading->setBackgroundView(background);
    }
    return loading;
}

std::optional<double> ZMShopSearchController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void ZMShopSearchController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Section 1 is the pager's row. The result of retry does not matter here: tapping the row
    // while it is loading repeats nothing.
    if (path.section == 1) {
        (void)m_pager.retry();
        return;
    }
    if (path.row >= m_shops.size())
        return;
    const auto& shop = m_shops[path.row];
    // The shop page is found by class name and started by selector, so the values must follow the
    // selector's order: nick, then seller id.
    auto page = makeNamedController("NewShopController", "initWithSellerNick:sellerId:",
                                    {fnd::Value(shop->nick()), fnd::Value(shop->uid())});
    auto* navigation = navigationController();
    if (!page || !navigation)
        return;
    page->setTitle(shop->title());
    navigation->pushViewController(page, true);
}

}  // namespace zm
