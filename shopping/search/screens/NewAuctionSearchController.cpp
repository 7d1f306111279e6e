/*
 * Shows the results of an item search and lets the user change keyword, sort order, category and
 * filters. Those choices end up in the search request held by the list model;
 * applyFilterSettingsInThisViewHasChanged then empties the list, brings the sort bar and filter
 * button in line with the request and loads again. Around the list work a keyword editor with
 * suggestions, three filter pages sharing one popover, and a detail panel that slides over a
 * swiped row. setup has to run before the model is used, and views can be null before loadView and
 * after viewDidUnload.
 */
#include "shopping/search/screens/NewAuctionSearchController.h"

#include "shopping/search/screens/AuctionDetailCellView.h"
#include "shopping/search/screens/AuctionLocationFilterController.h"
#include "shopping/search/screens/AuctionSearchFilterController.h"
#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"
#include "shopping/search/screens/ZMItemTableViewCell.h"
#include "shopping/search/screens/ZMItemViews.h"

#include "core/ZMUserTrack.h"
#include "models/KGWSearchRequest.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "models/ZMItemNavCat.h"
#include "models/ZMWapItem.h"
#include "shell/common/SmallViews.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/router/QueryString.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"

#include <cstdio>

namespace zm {
namespace {

// Titles by segment position. The order number behind a segment comes from the model's lists, so a
// position here is not an order: the tracked names below are indexed by order, and their entry 1
// is ascending price, not the second title.
constexpr const char* kSortTitles[] = {"人气", "信用", "价格", "销量"};
// The tracked control of each sort order (0 to 4).
constexpr const char* kSortTrackControls[] = {"Page_SearchItemList_Button-Populate", "Page_SearchItemList_Button-Price-Asc",
                                              "Page_SearchItemList_Button-Price-Desc", "Page_SearchItemList_Button-Credit",
                                              "Page_SearchItemList_Button-Sale"};
constexpr double kEditorWidenDuration = 0.4;
// The keyboard also covers the tab bar, which lies below this screen's view, so the suggestion
// table's height adds this part back after the keyboard is subtracted.
constexpr double kTabBarHeight = 49;

// One value shared by all instances and built on first use. viewDidLoad only asks whether it is
// set: while it is, a screen with a keyword does not start its own search unless loading is
// forced.
std::optional<std::string>& autoKeyword() {
    static std::optional<std::string> keyword;
    return keyword;
}

}  // namespace

NewAuctionSearchController::NewAuctionSearchController() = default;

// setup takes a weak pointer through shared_from_this, which works only once a shared owner
// exists. That is why it runs here, after makeRef, and not in the constructor.
ui::Ref<NewAuctionSearchController> NewAuctionSearchController::create() {
    auto screen = ui::makeRef<NewAuctionSearchController>();
    screen->initSetup();
    screen->setup();
    return screen;
}

// Delayed calls and observers are registered under this object's address, so both are withdrawn
// before it goes. The search bar and suggestion table may be held by their parent views a little
// longer, so their delegates are cleared as well.
NewAuctionSearchController::~NewAuctionSearchController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_auctionSearchBar)
        m_auctionSearchBar->setDelegate({});
    if (m_suggestTableview) {
        m_suggestTableview->setDataSource({});
        m_suggestTableview->setDelegate({});
    }
}

// The strings are the names under which members are reached at run time, with a colon where an
// argument is taken. They have to stay the same when a C++ method is renamed.
void NewAuctionSearchController::describeClass(rt::ClassDescription<NewAuctionSearchController>& d) {
    d.add("showSearchButton", &NewAuctionSearchController::showSearchButton, &NewAuctionSearchController::setShowSearchButton)
        .add("forceLoadData", &NewAuctionSearchController::forceLoadData, &NewAuctionSearchController::setForceLoadData)
        .add("searchItemListModel", &NewAuctionSearchController::searchItemListModel,
             &NewAuctionSearchController::setSearchItemListModel)
        .method("setShowSearchButton:", &NewAuctionSearchController::setShowSearchButton)
        .method("setForceLoadData:", &NewAuctionSearchController::setForceLoadData)
        .method("setSearchKeyword:", &NewAuctionSearchController::setSearchKeyword)
        .method("searchKeywordDidSetting:", &NewAuctionSearchController::searchKeywordDidSetting)
        .method("setSearchSuggestController:", &NewAuctionSearchController::setSearchSuggestController)
        .method("configureFromQueryUrl:", &NewAuctionSearchController::configureFromQueryUrl)
        .method("searchKeyViewCancelButtonClicked:", &NewAuctionSearchController::searchKeyViewCancelButtonClicked);
}

const std::optional<std::string>& NewAuctionSearchController::autoSearchKeyword() { return autoKeyword(); }

void NewAuctionSearchController::setAutoSearchKeyword(std::optional<std::string> keyword) {
    autoKeyword() = std::move(keyword);
}

void NewAuctionSearchController::initSetup() {
    // Set directly and not through setForceLoadData, since the model that would receive a copy is
    // only made in setup.
    m_forceLoadData = false;
    setInitialItemListType(ListTypeList);
    setListViewFlag(ShowListSwitchView | ShowCustomView);
}

void NewAuctionSearchController::setup() {
    // create calls this and viewDidLoad calls it again. Without the flag the second run would
    // replace the model, and with it the request that a link or a keyword had already filled.
    if (m_inited)
        return;
    m_inited = true;
    m_searchItemListModel = ZMKgwSearchItemListModel::create();
    setItemListModel(m_searchItemListModel);
    becomeModelDelegate();
    m_showSearchButton = true;
    // -1 stands for no row: m_editingRow is the row whose panel is open, m_prevEditingRow the one
    // whose panel is closing. The index below picks which of the two panels is handed out next.
    m_editingRow = m_prevEditingRow = -1;
    m_availableDetailCellViewIdx = 0;
    // The screen owns the fetcher and the fetcher owns these callbacks, so a strong pointer in
    // them would form a cycle and the screen would never be freed.
    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    m_suggestFetcher = SearchSuggestionFetcher::create(
        [weak]() -> std::optional<std::string> {
            auto self = weak.lock();
            // The fetcher asks for the text through this callback, as schedule passes none, so it
            // gets what the bar holds at that moment. Nullopt tells it that there is nothing to
            // ask for, because the editor is closed or the screen is gone.
            if (!self || !self->m_auctionSearchBar || !self->isEditingKeyword())
                return std::nullopt;
            return self->m_auctionSearchBar->text();
        },
        [weak](std::optional<SearchSuggestionList> list) {
            auto self = weak.lock();
            if (!self)
                return;
            // A missing list means that the request failed. The table is reloaded after either
            // outcome, because the suggestion controller is its data source and may now hold other
            // rows.
            if (self->m_searchSuggestController) {
                if (list)
                    self->m_searchSuggestController->requestFinished(std::move(*list));
                else
                    self->m_searchSuggestController->requestFailed();
            }
            if (self->m_suggestTableview)
                self->m_suggestTableview->reloadData();
        });
}

// Kept twice: viewDidLoad reads the screen's copy to decide whether to load at once, and the model
// gets its own.
void NewAuctionSearchController::setForceLoadData(bool force) {
    m_forceLoadData = force;
    if (m_searchItemListModel)
        m_searchItemListModel->setForceLoadData(force);
}

// The controller feeds the suggestion table as data source and delegate. It can be set before the
// table exists, so buildKeywordEditor calls this again with the same controller once the table is
// made.
void NewAuctionSearchController::setSearchSuggestController(const rt::Ref<AuctionSearchSuggestController>& controller) {
    m_searchSuggestController = controller;
    if (m_suggestTableview && controller) {
        m_suggestTableview->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(controller));
        m_suggestTableview->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(controller));
    }
}

// The typed pointer and the base class's model must be the same object, so both are set together
// before the screen becomes its delegate. The model must not be null: loadData, refreshTitle and
// the sorting methods use it without a test.
void NewAuctionSearchController::setSearchItemListModel(const rt::Ref<ZMKgwSearchItemListModel>& model) {
    m_searchItemListModel = model;
    setItemListModel(model);
    becomeModelDelegate();
}

// --- routes ---

void NewAuctionSearchController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    configureFromQueryUrl(url.absoluteString());
}

void NewAuctionSearchController::configureFromQueryUrl(const std::string& url) {
    // An address without a readable query counts as an empty one. Loading is forced all the same,
    // so a link that names only a category, with no keyword, still loads in viewDidLoad.
    const fnd::Dictionary query = queryParamsFromString(url).value_or(fnd::Dictionary{});
    setForceLoadData(true);
    // The keyword goes first because setSearchKeyword resets the request's parameters. Were the
    // dictionary applied before it, the link's other parameters would be wiped again.
    if (const fnd::Value* keyword = query.find("q"))
        setSearchKeyword(keyword->stringValue());
    if (const fnd::Value* title = query.find("title"))
        setTitle(title->stringValue());
    m_searchItemListModel->searchRequest()->configureWithDictionary(fnd::Value(query));
}

// The keyword wins over the category: a search for "shoes" inside a category reports only
// search_keyword. With neither, an empty value is returned.
fnd::Value NewAuctionSearchController::dataForUserTrack() const {
    if (m_searchKeyword)
        return fnd::Value(fnd::Dictionary{{"search_keyword", fnd::Value(*m_searchKeyword)}});
    if (const auto& category = m_searchItemListModel->searchRequest()->categoryId())
        return fnd::Value(fnd::Dictionary{{"search_catid", fnd::Value(*category)}});
    return {};
}

// --- keyword ---

void NewAuctionSearchController::removeFailureView() { removeNoResultView(); }

void NewAuctionSearchController::setSearchKeyword(const std::string& keyword) {
    // An empty or unchanged keyword changes nothing, so the list, the sort order and the filter
    // choices stay as they are.
    if (keyword.empty() || (m_searchKeyword && *m_searchKeyword == keyword))
        return;
    // Holds the screen until the method returns, in case one of the calls below lets go of its
    // last other owner.
    auto protector = shared_from_this();
    m_searchKeyword = keyword;
    removeFailureView();
    refreshTitle();
    resetData();
    const auto& request = m_searchItemListModel->searchRequest();
    // The reset comes first because it would wipe the keyword and order set after it. Order 0 goes
    // with segment 0, which is selected further down.
    request->resetParams();
    request->setOrderBy(0);
    request->setKeyword(keyword);
    // The categories are asked again for the new keyword; the other pages forget their choices.
    if (m_popoverController && m_popoverController->contentViewController() == m_catFilterNavController)
        m_popoverController->dismissPopoverAnimated(false);
    // A category page is built for one keyword. With both pointers empty, filterStack makes a new
    // page with the new keyword the next time the filter is opened.
    m_catFilterController.reset();
    m_catFilterNavController.reset();
    if (m_locationFilterController)
        m_locationFilterController->resetFilterOptions();
    if (m_searchFilterController)
        m_searchFilterController->resetFilterOptions();
    // Bordered is the look of a filter at its default and Done that of one that narrows the
    // search. The buttons are null until loadView has run.
    for (const auto& button : {m_catBtn, m_locationBtn, m_filterBtn})
        if (button)
            button->setStyle(ui::BarButtonItemStyle::Bordered);
    if (m_resultOrderSegment)
        m_resultOrderSegment->setSelectedSegmentIndex(0);
    if (tableView())
        tableView()->reloadData();
}

// Also does its work for a repeated keyword, where setSearchKeyword returns at once: the search
// still goes into the history and the no-result view is still removed, which is why that call
// stands here too.
void NewAuctionSearchController::searchKeywordDidSetting(const std::string& keyword) {
    LocalSearchListHelper::searchHistoryHelper()->add(LocalSearchListHelper::itemEntry(keyword));
    removeFailureView();
    setSearchKeyword(keyword);
}

// --- views ---

ui::Ref<ui::View> NewAuctionSearchController::createCustomView() {
    // Without the search button there is no bar from here, and its labels stay null. The methods
    // that fill or resize the bar test for that.
    if (!m_showSearchButton)
        return nullptr;
    auto bar = ui::View::create({0, 0, 320, kKeywordBarHeight});
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto background = ui::ImageView::create(bar->bounds());
    background->setImage(imageWithName("auctionSearchCustomViewBackground"));
    // The tag is how setCustomViewHeight finds the background later, as no field holds it.
    background->setTag(kKeywordBarBackgroundTag);
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    bar->addSubview(background);
    m_searchKeyButton = ui::Button::create({2, 2, 122, 25});
    m_searchKeyButton->setBackgroundImage(imageWithName("ZMItemList_search"));
    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    m_searchKeyButton->addAction([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->searchKeyBtnClicked();
    }, ui::ControlEventTouchUpInside);
    m_searchKeywordLabel = ui::Label::create({25, 3, 90, 22});
    m_searchKeywordLabel->setFont(gfx::Font::systemFont(13));
    m_searchKeywordLabel->setTextAlignment(gfx::TextAlignment::Left);
    m_searchKeywordLabel->setBackgroundColor(gfx::Color::clear());
    // Placeholder until refreshTitle writes the quoted keyword. The label sits inside the button,
    // so hiding the button for the editor hides it too, while the count label sits on the bar and
    // has to be hidden separately.
    m_searchKeywordLabel->setText("搜索结果");
    m_searchKeyButton->addSubview(m_searchKeywordLabel);
    bar->addSubview(m_searchKeyButton);
    m_searchCountLabel = ui::Label::create({100, 9, 210, 15});
    m_searchCountLabel->setFont(gfx::Font::systemFont(13));
    m_searchCountLabel->setTextColor(gfx::Color::black());
    m_searchCountLabel->setTextAlignment(gfx::TextAlignment::Right);
    m_searchCountLabel->setBackgroundColor(gfx::Color::clear());
    m_searchCountLabel->setText("共有N个结果");
    bar->addSubview(m_searchCountLabel);
    return bar;
}

void NewAuctionSearchController::loadView() {
    // The base class comes first because the sort bar below is measured against the table view and
    // becomes its header.
    ZMItemListViewController::loadView();
    setupQuickOrderView();
    setFilterButton();
    if (m_showSearchButton) {
        setSearchButtonAndRequest();
        navigationItem()->setTitle("");
    }
}

void NewAuctionSearchController::setupQuickOrderView() {
    auto header = ui::ImageView::create({0, 0, tableView()->bounds().width(), kSortBarHeight});
    header->setImage(imageWithName("auction_sort_bg"));
    header->setUserInteractionEnabled(true);
    m_resultOrderSegment = GrayedSegmentedControl::createWithItems({std::begin(kSortTitles), std::end(kSortTitles)});
    m_resultOrderSegment->setFrame({0, 1, 320, 37});
    m_resultOrderSegment->setNormalLabelFont(gfx::Font::systemFont(16));
    m_resultOrderSegment->setSelectedLabelFont(gfx::Font::systemFont(16));
    m_resultOrderSegment->setNeedSelectedSymbol(false);
    // Both flags go before setFrameType, which creates the mark and arrow views according to them.
    // Set afterwards, the arrow would be missing.
    m_resultOrderSegment->setNeedSelectedSign(true);
    m_resultOrderSegment->setFrameType(1);
    m_resultOrderSegment->addTarget(std::static_pointer_cast<NewAuctionSearchController>(shared_from_this()),
                                    &NewAuctionSearchController::quickResultOrderClicked, ui::ControlEventValueChanged);
    // Selecting from code sends no event, so this does not start a search. If the current order
    // belongs to no segment the index is -1 and none is selected.
    m_resultOrderSegment->setSelectedSegmentIndex(segmentOfCurrentOrder());
    // The arrow points up for order 1 alone, ascending price, and down for the others.
    m_resultOrderSegment->setSelectedSignDesend(m_searchItemListModel->searchRequest()->orderBy() != 1);
    header->addSubview(m_resultOrderSegment);
    tableView()->setTableHeaderView(header);
}

void NewAuctionSearchController::setSearchButtonAndRequest() {
    auto* navigation = navigationController();
    // Only the first screen of a navigation stack gets the search button on the left; a pushed one
    // keeps that place free for going back. The screen must already be in its navigation
    // controller when loadView runs, or nothing is set up here.
    if (!navigation || navigation->viewControllers().empty() || navigation->viewControllers().front().get() != this)
        return;
    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "搜索", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto self = weak.lock())
                self->showSearchKeyword();
        }));
    // A controller given earlier through setSearchSuggestController is kept. showSearchKeyword
    // needs one and does nothing without it.
    if (!m_searchSuggestController) {
        m_searchSuggestController = AuctionSearchSuggestController::create();
        m_searchSuggestController->setDelegate(shared_from_this());
        m_searchSuggestController->setSearchStartSelector(AuctionSearchSuggestController::kDefaultStartSelector);
    }
}

void NewAuctionSearchController::viewDidLoad() {
    ZMItemListViewController::viewDidLoad();
    tableView()->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setup();
    refreshTitle();
    m_changeShakeCell = false;
    // A forced load, as after a link, goes straight to the model with the request as it stands. A
    // plain keyword search takes the longer way, which also empties the list and updates the sort
    // bar. With neither, the list waits for a keyword or a filter.
    if (m_forceLoadData)
        loadData();
    else if (m_searchKeyword && !autoKeyword())
        applyFilterSettingsInThisViewHasChanged(true);
}

void NewAuctionSearchController::viewWillAppear(bool animated) {
    ZMItemListViewController::viewWillAppear(animated);
    // Only the search tab's name is cleared, so that the keyword bar speaks for the list. A title the link
    // gave ("title=") names the list and stays: clearing it would blank the bar on every appearance and leave
    // refreshTitle's titled case to the first one only.
    setTitle(title() == "搜索" ? "" : title());
    // Runs after the title change because it looks at the title: with an empty one it goes on to
    // the keyword case, which also prepares the back button.
    refreshTitle();
    if (auto selected = tableView()->indexPathForSelectedRow())
        tableView()->deselectRowAtIndexPath(*selected, animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void NewAuctionSearchController::viewWillDisappear(bool animated) {
    ZMItemListViewController::viewWillDisappear(animated);
    hideAllDetailCellView();
}

// --- swipe panels ---

ui::Ref<ui::TableViewCell> NewAuctionSearchController::tableViewListCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    // The base class builds the cell, and the panel is then brought in line with the two row
    // numbers. A swipe only changes those numbers and reloads the table, so opening and closing
    // both start here.
    auto cell = ZMItemListViewController::tableViewListCellForRowAtIndexPath(table, path);
    const int row = static_cast<int>(path.row);
    auto panel = cell->viewWithTag(kDetailCellViewTag);
    // An open panel stands at x 0, a closed or closing one at minus the row's width. The test
    // keeps a reload from sliding in a panel that is already open.
    const bool open = panel && panel->frame().x() >= 0;
    if (row == m_editingRow) {
        if (!open)
            showDetailCellView(*cell);
    } else if (row == m_prevEditingRow) {
        hideDetailCellView(*cell);
    } else if (panel) {
        // A reused cell that carried another row's panel.
        panel->removeFromSuperview();
        // showDetailCellView had pushed the item view out to the right. If it were not put back,
        // the reused cell would show an empty row.
        if (auto* itemCell = dynamic_cast<ZMItemTableViewCell*>(cell.get()); itemCell && itemCell->itemView())
            itemCell->itemView()->setFrame(cell->contentView()->bounds());
    }
    return cell;
}

ui::Ref<ui::TableViewCell> NewAuctionSearchController::visibleCellOfRow(int row) const {
    // Lets callers pass -1 for no row; cast to an unsigned row number it would become a huge
    // index. The result can be null for a valid row too, so callers test it.
    if (row < 0 || !tableView())
        return nullptr;
    return tableView()->cellForRowAtIndexPath({0, static_cast<std::size_t>(row)});
}

std::optional<ui::TableViewCellEditingStyle> NewAuctionSearchController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    const int row = static_cast<int>(path.row);
    // The flag is set below when a swipe is turned down and cleared by hideDetailCellView. So
    // swiping a row that is already open closes its panel at the next question about that row.
    if (m_changeShakeCell)
        if (auto cell = visibleCellOfRow(row))
            hideDetailCellView(*cell);
    // Delete only makes the table accept the swipe. Rows after the items get None: with 20 items,
    // row 19 can be swiped and row 20 cannot. The small-picture layout and the row already open
    // are turned down as well.
    if (currentListType() != ListTypeSmallPicture && row != m_editingRow)
        return path.row < itemRowCount() ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
    m_changeShakeCell = true;
    return ui::TableViewCellEditingStyle::None;
}

void NewAuctionSearchController::tableViewWillBeginEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row >= itemRowCount() || static_cast<int>(path.row) == m_editingRow)
        return;
    // With row 2 open, a swipe on row 5 makes 2 the previous row and 5 the current one; the reload
    // then closes the panel in row 2 and opens one in row 5. The test above keeps the two numbers
    // from becoming equal.
    m_prevEditingRow = m_editingRow;
    m_editingRow = static_cast<int>(path.row);
    table.reloadData();
    // The panel covers the row: its delete confirmation is not wanted (no row is ever deleted).
    std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    // Posted and not called directly, so that the table has finished its own begin-editing step
    // before the swipe is ended. The table is held weakly, as it may be gone by then.
    fnd::MainLoop::main().postAfter(0, [weakTable] {
        if (auto swiped = weakTable.lock())
            swiped->endSwipeToDelete();
    }, this, "endSwipe");
}

// Panels are closed before the rows move, since a cell that scrolls away is reused for another
// row.
void NewAuctionSearchController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    ZMItemListViewController::scrollViewWillBeginDragging(scrollView);
    hideAllDetailCellView();
}

void NewAuctionSearchController::showDetailCellView(ui::TableViewCell& cell) {
    // Two panels take turns, the index going 0, 1, 0, so one can slide out of the old row while
    // the other slides into the new one. Each is created at its first use and kept, and the
    // reference makes the new panel land in the array.
    auto& panel = m_detailCellViews[m_availableDetailCellViewIdx];
    m_availableDetailCellViewIdx = 1 - m_availableDetailCellViewIdx;
    if (!panel)
        panel = AuctionDetailCellView::create();
    const gfx::Rect bounds = cell.bounds();
    panel->setTag(kDetailCellViewTag);
    // Starts one row width to the left. In a row 320 wide the panel moves from x -320 to 0 while
    // the item view moves from 0 to 320, so the item seems to be pushed out.
    panel->setFrame({-bounds.width(), 0, bounds.width(), bounds.height()});
    cell.addSubview(panel);
    cell.bringSubviewToFront(panel);
    auto* itemCell = dynamic_cast<ZMItemTableViewCell*>(&cell);
    // If the cell's object is not a ZMWapItem, the cast gives null and the panel is handed no
    // item.
    if (itemCell)
        panel->setAuction(std::dynamic_pointer_cast<ZMWapItem>(itemCell->connectedObject().objectValue()));
    ui::Ref<ui::View> itemView = itemCell ? ui::Ref<ui::View>(itemCell->itemView()) : nullptr;
    // The capture copies the pointer, although panel is a reference into the array, so the
    // animation keeps its own hold on the view.
    ui::Animation::animateWithDuration(0.2, 0, ui::AnimationOptionCurveEaseOut, [panel, itemView, bounds] {
        panel->setFrame({0, 0, bounds.width(), bounds.height()});
        if (itemView)
            itemView->setFrame({bounds.width(), itemView->frame().y(), itemView->frame().width(), itemView->frame().height()});
    });
    shakeView(cell);
}

void NewAuctionSearchController::hideDetailCellView(ui::TableViewCell& cell) {
    // Cleared before the early return, so asking to close a row without a panel also ends the
    // turned-down state.
    m_changeShakeCell = false;
    auto panel = cell.viewWithTag(kDetailCellViewTag);
    if (!panel || !panel->superview())
        return;
    auto* itemCell = dynamic_cast<ZMItemTableViewCell*>(&cell);
    ui::Ref<ui::View> itemView = itemCell ? ui::Ref<ui::View>(itemCell->itemView()) : nullptr;
    // The item view goes back to the content view's bounds, as for a reused cell, while the panel
    // is measured by the whole cell.
    const gfx::Rect content = cell.contentView()->bounds();
    const gfx::Rect bounds = cell.bounds();
    ui::Animation::animateWithDuration(0.1, 0, ui::AnimationOptionCurveEaseOut, [panel, itemView, bounds, content] {
        panel->setFrame({-bounds.width(), 0, bounds.width(), bounds.height()});
        if (itemView)
            itemView->setFrame(content);
    });
    shakeView(cell);
    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    // The removal waits 0.2 seconds so that the 0.1 second slide can finish first. The panel is
    // held strongly until then, the screen only weakly.
    fnd::MainLoop::main().postAfter(0.2, [weak, panel] {
        if (auto self = weak.lock())
            self->removeDetailCellView(panel);
    }, this, "removePanel");
}

void NewAuctionSearchController::removeDetailCellView(const ui::Ref<ui::View>& panel) {
    // A panel shown again on another row since stays.
    if (panel->frame().x() < 0)
        panel->removeFromSuperview();
}

void NewAuctionSearchController::hideAllDetailCellView() {
    // A row that is off screen may have no cell to close; its panel is then taken off when the
    // cell is used for another row. Clearing both numbers keeps later reloads from opening a panel
    // again.
    for (const int row : {m_editingRow, m_prevEditingRow})
        if (auto cell = visibleCellOfRow(row))
            hideDetailCellView(*cell);
    m_editingRow = m_prevEditingRow = -1;
}

void NewAuctionSearchController::shakeView(ui::View& view) {
    // By the transform: the table may still place the (reused) cell while it bounces.
    auto shaken = view.shared_from_this();
    // Two steps of 0.12 seconds: 12 points to the right, then back once the first has finished.
    // The captured pointer keeps the view alive until the second step has been set up.
    ui::Animation::animateWithDuration(0.12, 0, ui::AnimationOptionCurveLinear,
                                       [shaken] { shaken->setTransform(gfx::AffineTransform::translation(12, 0)); },
                                       [shaken](bool) {
                                           ui::Animation::animateWithDuration(0.12, 0, ui::AnimationOptionCurveLinear, [shaken] {
                                               shaken->setTransform(gfx::AffineTransform::identity());
                                           });
                                       });
}

void NewAuctionSearchController::viewDidUnload() {
    // The results go together with the views, so a later viewDidLoad starts from an empty model.
    m_searchItemListModel->resetData();
    m_suggestFetcher->cancel();
    // buildKeywordEditor adds the keyboard observer each time it runs, and it runs again once the
    // search bar pointer is null. Without the removal a rebuilt editor would be told twice.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    m_resultOrderSegment.reset();
    m_auctionSearchView.reset();
    m_auctionSearchBar.reset();
    m_suggestTableview.reset();
    m_searchKeyButton.reset();
    m_searchKeywordLabel.reset();
    m_searchCountLabel.reset();
    // Dismissed before the pages it shows are released.
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(false);
    m_popoverController.reset();
    m_locationFilterController.reset();
    m_locationFilterNavController.reset();
    m_searchFilterController.reset();
    m_filterNavController.reset();
    // Has to be null for setFilterButton to build the buttons again, since it returns early while
    // the toolbar is set.
    m_rightNavigationBarItem.reset();
    m_catBtn = m_locationBtn = m_filterBtn = nullptr;
    ZMItemListViewController::viewDidUnload();
}

// --- loading and titles ---

void NewAuctionSearchController::loadData() {
    // The screen's keyword is written into the request before each load, so it replaces what the
    // request held. loadMoreData continues from what the model has; for a new search, resetData
    // has to come first.
    m_searchItemListModel->searchRequest()->setKeyword(m_searchKeyword);
    m_searchItemListModel->loadMoreData();
}

void NewAuctionSearchController::resetData() {
    // The table must be reloaded after the model is emptied, or it would go on counting on rows
    // that no longer exist. The panels are closed in between, while their rows still have cells.
    m_searchItemListModel->resetData();
    hideAllDetailCellView();
    if (tableView())
        tableView()->reloadData();
}

void NewAuctionSearchController::loadDataSuccess() {
    // The total may have changed with the answer, so the count text is written again before the
    // base class handles the new rows.
    refreshTitle();
    ZMItemListViewController::loadDataSuccess();
}

void NewAuctionSearchController::refreshTitle() {
    const std::string keywordText = "“" + m_searchKeyword.value_or("") + "”";
    const std::int64_t total = m_searchItemListModel->totalCount();
    // Large enough for any total: four Chinese characters take 12 bytes in UTF-8, the longest
    // 64-bit number 20 and the end mark 1, together 33 of 48.
    char count[48];
    std::snprintf(count, sizeof count, "共%lld件宝贝", static_cast<long long>(total));
    // A negative total means that the count is not known yet and shows as dots. A total of 1234
    // gives "共1234件宝贝".
    const std::string countText = total < 0 ? "..." : count;
    // A screen with a title of its own gets the two texts and nothing more; the back button below
    // is prepared only for a plain keyword search. "搜索" is the search tab's name and does not
    // count as a title.
    if (!title().empty() && title() != "搜索") {
        setSearchKeyWordWithNumberString(keywordText, countText);
        return;
    }
    if (!m_searchKeyword || m_searchKeyword->empty())
        return;
    setSearchKeyWordWithNumberString(keywordText, countText);
    auto item = navigationItem();
    // This method runs at each appearance and after each load, so the item is made once and then
    // kept.
    if (!item->backBarButtonItem()) {
        std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
        item->setBackBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
            "返回", ui::BarButtonItemStyle::Bordered, [weak] {
                if (auto self = weak.lock())
                    self->popViewController();
            }));
    }
    item->backBarButtonItem()->setTitle("返回");
}

void NewAuctionSearchController::setSearchKeyWordWithNumberString(const std::string& keyword, const std::string& count) {
    // Either label can be null, when the bar is switched off or its view is not loaded.
    if (m_searchKeywordLabel)
        m_searchKeywordLabel->setText(keyword);
    if (m_searchCountLabel)
        m_searchCountLabel->setText(count);
}

void NewAuctionSearchController::setCustomViewHeight(double height) {
    const auto& bar = customView();
    if (!bar)
        return;
    // The bar lies just above the first row, at a negative y. For the editor's height of 44 it
    // runs from -44 to 0, and scrolling the table to offset -44 below brings it fully into view.
    bar->setFrame({bar->frame().x(), -height, bar->frame().width(), height});
    // The background and the line are placed after the bar's own frame is set, because they follow
    // its new bounds. The line takes the last point, y 43 at a height of 44.
    if (auto background = bar->viewWithTag(kKeywordBarBackgroundTag))
        background->setFrame(bar->bounds());
    if (auto line = bar->viewWithTag(kKeywordBarLineTag))
        line->setFrame({0, height - 1, bar->bounds().width(), 1});
    tableView()->setContentOffset({0, -height}, false);
}

void NewAuctionSearchController::showSearchKeyword() {
    // The suggestion page is pushed only from a navigation stack and starts with the current
    // keyword, or with an empty text when there is none.
    if (!m_searchSuggestController || !navigationController())
        return;
    m_searchSuggestController->setSearchKeyword(m_searchKeyword.value_or(""));
    navigationController()->pushViewController(m_searchSuggestController, false);
}

void NewAuctionSearchController::popViewController() {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- sorting and filters ---

int NewAuctionSearchController::segmentOfCurrentOrder() const {
    // The model lists its orders as text, so the number is turned into text for the comparison. -1
    // means that no segment stands for the order, and the bar then selects none.
    const std::string order = std::to_string(m_searchItemListModel->searchRequest()->orderBy());
    const auto types = m_searchItemListModel->quickOrderTypesForSetting();
    for (std::size_t index = 0; index < types.size(); ++index)
        if (types[index] == order)
            return static_cast<int>(index);
    return -1;
}

void NewAuctionSearchController::quickResultOrderClicked(ui::Control&) {
    const auto& request = m_searchItemListModel->searchRequest();
    const int selected = m_resultOrderSegment->selectedSegmentIndex();
    const auto types = m_searchItemListModel->quickOrderTypes();
    // The entry must be a number, as std::stoi throws on other text. A selection outside the list
    // falls back to the current order, so nothing is reloaded.
    const std::int32_t order = selected >= 0 && static_cast<std::size_t>(selected) < types.size()
                                   ? std::stoi(types[static_cast<std::size_t>(selected)])
                                   : request->orderBy();
    // Tracked by order, not by segment, so the two price directions are told apart. It comes
    // before the comparison below, so a touch that leaves the order as it was is counted too.
    if (order >= 0 && order < static_cast<std::int32_t>(std::size(kSortTrackControls)))
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kPageName), kSortTrackControls[order]);
    if (order == request->orderBy())
        return;
    request->setOrderBy(order);
    applyFilterSettingsInThisViewHasChanged(true);
}

void NewAuctionSearchController::applyFilterSettingsInThisViewHasChanged(bool changed) {
    if (!changed)
        return;
    // Emptied before loading, as loadMoreData would otherwise add the results of the new settings
    // to the old ones.
    resetData();
    if (m_resultOrderSegment) {
        m_resultOrderSegment->setSelectedSignDesend(m_searchItemListModel->searchRequest()->orderBy() != 1);
        m_resultOrderSegment->setSelectedSegmentIndex(segmentOfCurrentOrder());
    }
    if (m_filterBtn) {
        // Before the options page has been opened, the order alone decides: order 2 marks the
        // button as Done, order 0 leaves it Bordered. Once the page exists, its own answer counts.
        const bool narrowed = m_searchFilterController ? !m_searchFilterController->isDefaultSetting()
                                                       : m_searchItemListModel->searchRequest()->orderBy() != 0;
        m_filterBtn->setStyle(narrowed ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
    }
    loadData();
}

// --- filter buttons and popovers ---

void NewAuctionSearchController::setFilterButton() {
    // Built once for each loaded view; viewDidUnload clears the pointer so that the next loadView
    // builds it again.
    if (m_rightNavigationBarItem)
        return;
    auto toolbar = ZMMutableBarButtonItems::create({0, 0, 170, 44});
    toolbar->setBarStyle(ui::BarStyle::BlackTranslucent);
    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    // Makes one button from a title and the method it opens. The last argument asks for a button
    // with a view of its own, which popoverAnchor needs to find the button's place.
    const auto button = [weak](const char* title, void (NewAuctionSearchController::*open)()) {
        return ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
            title, ui::BarButtonItemStyle::Bordered,
            [weak, open] {
                if (auto self = weak.lock())
                    ((*self).*open)();
            },
            true);
    };
    m_catBtn = button("类目", &NewAuctionSearchController::catBtnClicked);
    m_locationBtn = button("所在地", &NewAuctionSearchController::locationBtnClicked);
    m_filterBtn = button("筛选", &NewAuctionSearchController::filterBtnClicked);
    toolbar->setItems({m_catBtn, m_locationBtn, m_filterBtn});
    // At least 170 wide, and wider if the buttons need it: a fitting width of 190 gives 190.
    toolbar->setFrame({0, 0, std::max(170.0, toolbar->sizeThatFits({}).width), 44});
    m_rightNavigationBarItem = toolbar;
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(toolbar));
}

const ui::Ref<ui::BarButtonItem>& NewAuctionSearchController::filterButton(Filter filter) const {
    switch (filter) {
        case Filter::Category: return m_catBtn;
        case Filter::Location: return m_locationBtn;
        default: return m_filterBtn;
    }
}

const ui::Ref<ui::NavigationController>& NewAuctionSearchController::filterStack(Filter filter) {
    // Each filter's pages are built at the first opening and then kept, so the user's choices are
    // still there the next time. root is set only in that case.
    const auto& request = m_searchItemListModel->searchRequest();
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController>* stack = nullptr;
    double alpha = 0.9;
    switch (filter) {
        case Filter::Category:
            stack = &m_catFilterNavController;
            if (!*stack) {
                // The category page gets just the keyword and reports a choice to
                // didChooseCategoryItem, which writes it to the request. The other two pages get
                // the request itself and report to searchFilterFinishedSetting.
                m_catFilterController = ZMHDAuctionCategoryFilterViewController::initWithSearchKeyword(request->keyword().value_or(""));
                m_catFilterController->setDelegate(selfAs<ZMHDAuctionCategoryFilterDelegate>(this));
                m_catFilterController->setSizeFitDelegate(selfAs<PopoverViewRectChanged>(this));
                m_catFilterController->setShowAuctionCount(true);
                root = m_catFilterController;
            }
            break;
        case Filter::Location:
            stack = &m_locationFilterNavController;
            alpha = 0.98;
            if (!*stack) {
                m_locationFilterController = AuctionLocationFilterController::initWithStyle(ui::TableViewStyle::Grouped);
                m_locationFilterController->setDelegate(selfAs<AuctionFilterDelegate>(this));
                m_locationFilterController->setSearchRequest(request);
                root = m_locationFilterController;
            }
            break;
        case Filter::Options:
            stack = &m_filterNavController;
            if (!*stack) {
                m_searchFilterController = AuctionSearchFilterController::initWithFilterTypeStyle(
                    AuctionSearchFilterController::kItemSearchFilter, ui::TableViewStyle::Plain);
                m_searchFilterController->setDelegate(selfAs<AuctionFilterDelegate>(this));
                m_searchFilterController->setSearchRequest(request);
                root = m_searchFilterController;
            }
            break;
    }
    // Runs only for a filter opened for the first time, when its case above has just set root.
    if (!*stack)
        *stack = makeFilterPopoverStack(root, selfAs<ui::NavigationControllerDelegate>(this), alpha);
    return *stack;
}

// The category and options pages tell their own height. The location page, and a page that has not
// been built, gets the largest one.
double NewAuctionSearchController::popoverHeightFor(Filter filter) {
    if (filter == Filter::Category && m_catFilterController)
        return m_catFilterController->heightOfControllerView();
    if (filter == Filter::Options && m_searchFilterController)
        return m_searchFilterController->heightOfControllerView();
    return kPopoverMaxHeight;
}

gfx::Rect NewAuctionSearchController::popoverViewFrame(double height) {
    // Centred across the view at a fixed top. The height is capped for this frame only; the
    // popover's content size is given the page's full height.
    return {(view()->bounds().width() - kPopoverWidth) / 2, kPopoverTop, kPopoverWidth, std::min(height, kPopoverMaxHeight)};
}

ui::PopoverContainerProperties NewAuctionSearchController::popoverViewProperties() {
    return ui::PopoverContainerProperties::plain();
}

void NewAuctionSearchController::addShadowForPopover(ui::PopoverController& popover) {
    auto box = popover.popoverView();
    // The box is there only while the popover has a view, so this is called after presenting and
    // after moving it.
    if (!box)
        return;
    ui::Layer& layer = box->layer();
    layer.shadowColor = gfx::Color::black();
    layer.shadowOffset = {0, 0};
    layer.shadowRadius = 4;
    layer.shadowOpacity = 1;
    // The renderer casts a layer's shadow under its background: the box takes the pages' dark colour.
    box->setBackgroundColor(gfx::Color::rgb255(61, 62, 64));
}

// Looks for the button's own view, then for the toolbar. The host is two levels up where possible,
// else the direct parent, else the view itself, and the rectangle is given in the host's
// coordinates. Callers have to test for a null host.
std::pair<ui::View*, gfx::Rect> NewAuctionSearchController::popoverAnchor(Filter filter) const {
    const auto& button = filterButton(filter);
    ui::View* sender = button ? button->customView().get() : nullptr;
    if (!sender)
        sender = m_rightNavigationBarItem.get();
    if (!sender)
        return {nullptr, {}};
    ui::View* host = sender->superview() && sender->superview()->superview() ? sender->superview()->superview().get()
                                                                             : sender->superview().get();
    if (!host)
        return {sender, sender->bounds()};
    return {host, host->convertRectFromView(sender->bounds(), sender)};
}

fnd::Dictionary NewAuctionSearchController::filterSnapshot() const {
    // Compared by value in searchFilterFinishedSetting, so it has to be taken before the page can
    // change the request.
    return m_searchItemListModel->searchRequest()->filterValues();
}

void NewAuctionSearchController::openFilter(Filter filter) {
    static constexpr const char* kTracked[] = {"Page_SearchItemList_Button-Category", "Page_SearchItemList_Button-Location"};
    if (filter != Filter::Options)
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kPageName), kTracked[filter == Filter::Category ? 0 : 1]);
    auto protector = shared_from_this();
    // Copied from the returned reference, so the stack stays alive through the calls below even if
    // its field is cleared.
    const auto stack = filterStack(filter);
    // The location and options pages start from their first page each time. The category page
    // stays where the user left it, inside the chosen branch.
    if (filter != Filter::Category)
        stack->popToRootViewControllerAnimated(false);
    (void)stack->view();
    if (!m_popoverController) {
        m_popoverController = ui::PopoverController::create(stack);
        m_popoverController->setContainerProperties(popoverViewProperties());
    } else {
        m_popoverController->setContentViewController(stack, false);
    }
    // Asked after the stack's view has been loaded above, so the page can measure what it shows.
    const double height = popoverHeightFor(filter);
    m_popoverController->setPopoverContentSize({kPopoverWidth, height}, false);
    // heightChangedTobe needs to know which page is open, and the snapshot is what
    // searchFilterFinishedSetting compares with when the page closes.
    m_openFilter = filter;
    m_settingsWhenOpened = filterSnapshot();
    const auto [host, rect] = popoverAnchor(filter);
    // A popover can only be shown from a view that is in a window. Otherwise it stays prepared but
    // invisible, and heightChangedTobe ignores it.
    if (!host || !host->window())
        return;
    m_popoverController->presentPopoverFromRect(
        rect, *host, filter == Filter::Category ? ui::PopoverArrowDirectionAny : ui::PopoverArrowDirectionUp, true);
    addShadowForPopover(*m_popoverController);
    // Set after presenting, because the popover places its box by the anchor. This moves the box
    // to the fixed, centred frame.
    if (auto box = m_popoverController->popoverView()) {
        box->setFrame(popoverViewFrame(height));
        box->layer().cornerRadius = kPopoverCornerRadius;
        box->setClipsToBounds(true);
    }
}

void NewAuctionSearchController::heightChangedTobe(ui::ViewController&) {
    // Pages may report a height while the popover is closed or before one was ever opened; there
    // is nothing to resize then.
    if (!m_popoverController || !m_popoverController->isPopoverVisible() || !m_openFilter)
        return;
    auto box = m_popoverController->popoverView();
    // Taken before the size and position are changed, because both calls may move the box and the
    // slide has to begin where the user last saw it.
    const gfx::Rect previous = box ? box->frame() : gfx::Rect{};
    const double height = popoverHeightFor(*m_openFilter);
    m_popoverController->setPopoverContentSize({kPopoverWidth, height}, true);
    const auto [host, rect] = popoverAnchor(*m_openFilter);
    if (host)
        m_popoverController->repositionPopoverFromRect(rect, *host, ui::PopoverArrowDirectionUp);
    addShadowForPopover(*m_popoverController);
    if (!box)
        return;
    // From where it was, the view slides to its place for the new height.
    box->setFrame(previous);
    ui::Animation::animateWithDuration(ui::kPopoverAnimationDuration,
                                       [box, target = popoverViewFrame(height)] { box->setFrame(target); });
}

void NewAuctionSearchController::navigationControllerWillShowViewControllerAnimated(ui::NavigationController&,
                                                                                    ui::ViewController&, bool) {
    // Going to another page ends the keyword editing, so the editor is not left open over the
    // list.
    if (isEditingKeyword())
        searchKeyViewCancelButtonClicked();
}

void NewAuctionSearchController::navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation,
                                                                                   ui::ViewController& shown, bool) {
    // A page deeper in these two stacks can have another height, so the popover is measured again.
    // The location stack is left out because its height is fixed.
    if (&navigation == m_filterNavController.get() || &navigation == m_catFilterNavController.get())
        heightChangedTobe(shown);
}

void NewAuctionSearchController::didChooseCategoryItem(const rt::Ref<ZMItemNavCat>& category) {
    auto protector = shared_from_this();
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(true);
    const auto& request = m_searchItemListModel->searchRequest();
    // A null category stands for no restriction. Choosing the category that is already in the
    // request only closes the popover.
    const std::optional<std::string> chosen = category ? std::optional<std::string>(category->categoryId()) : std::nullopt;
    if (chosen == request->categoryId())
        return;
    // The page must know its new category before isDefaultSetting is asked below, or the button's
    // style would follow the previous choice.
    if (m_catFilterController)
        m_catFilterController->setCurrentCategoryItem(category);
    request->setCategoryId(chosen);
    const bool narrowed = m_catFilterController && !m_catFilterController->isDefaultSetting();
    if (m_catBtn)
        m_catBtn->setStyle(narrowed ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
    applyFilterSettingsInThisViewHasChanged(true);
}

void NewAuctionSearchController::searchFilterFinishedSetting(AuctionFilterBaseController& page) {
    auto protector = shared_from_this();
    // Only a page that left the search as it was reloads nothing, also after earlier changes.
    const bool changed = page.hasOptionChanged() && filterSnapshot() != m_settingsWhenOpened;
    if (changed) {
        // The location and options pages share this callback, so the page's address tells which
        // button to mark.
        const auto& button = &page == m_locationFilterController.get() ? m_locationBtn : m_filterBtn;
        if (button)
            button->setStyle(page.isDefaultSetting() ? ui::BarButtonItemStyle::Bordered : ui::BarButtonItemStyle::Done);
    }
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(true);
    applyFilterSettingsInThisViewHasChanged(changed);
}

// --- the keyword editor ---

void NewAuctionSearchController::buildKeywordEditor() {
    // Needs the keyword bar and its button, which searchKeyBtnClicked has checked. The parts are
    // made hidden or unattached and are shown only there.
    const gfx::Rect bounds = view()->bounds();
    const double buttonWidth = m_searchKeyButton->frame().width();
    m_auctionSearchBar = ui::SearchBar::create({0, 0, buttonWidth + 10, 44});
    m_auctionSearchBar->setShowsCancelButton(true);
    m_auctionSearchBar->setTintColor(gfx::Color::rgb255(168, 173, 183));
    m_auctionSearchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
    m_auctionSearchBar->setHidden(true);
    customView()->addSubview(m_auctionSearchBar);

    std::weak_ptr<NewAuctionSearchController> weak = std::static_pointer_cast<NewAuctionSearchController>(shared_from_this());
    fnd::NotificationCenter::defaultCenter().addObserver(weak_from_this(), ui::kKeyboardWillShowNotification, nullptr,
                                                         [weak](const fnd::Notification& notification) {
                                                             if (auto self = weak.lock())
                                                                 self->keyboardWillShow(notification.userInfo);
                                                         });
    const double barHeight = m_auctionSearchBar->frame().height();
    // The layer starts below the search bar and dims the list at half strength. The button over
    // its whole area closes the editor; the suggestion table is added after it and so takes the
    // touches on its own rows.
    m_auctionSearchView = ui::View::create({0, barHeight, bounds.width(), bounds.height() - barHeight});
    m_auctionSearchView->setBackgroundColor(gfx::Color::white(0, 0.5));
    auto closer = ui::Button::create(m_auctionSearchView->bounds());
    closer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    closer->addAction([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->searchKeyViewCancelButtonClicked();
    }, ui::ControlEventTouchUpInside);
    m_auctionSearchView->addSubview(closer);
    if (!m_searchSuggestController) {
        m_searchSuggestController = AuctionSearchSuggestController::create();
        m_searchSuggestController->setDelegate(shared_from_this());
        m_searchSuggestController->setSearchStartSelector(AuctionSearchSuggestController::kDefaultStartSelector);
    }
    const double layerHeight = m_auctionSearchView->frame().height();
    // A first guess with the usual keyboard height; keyboardWillShow corrects it once the real one
    // is known.
    m_suggestTableview = ui::TableView::create(
        {0, 0, bounds.width(), layerHeight - kKeyboardHeight - kKeywordBarHeight + kTabBarHeight}, ui::TableViewStyle::Plain);
    m_suggestTableview->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_suggestTableview->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_suggestTableview->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_suggestTableview->setHidden(true);
    // Goes through the setter although the controller is already stored, because that call
    // connects it to the new table.
    setSearchSuggestController(m_searchSuggestController);
    m_auctionSearchView->addSubview(m_suggestTableview);
}

void NewAuctionSearchController::searchKeyBtnClicked() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kPageName), "Page_SearchItemList_Button-ChargeSearch");
    if (!customView() || !m_searchKeyButton)
        return;
    // Built at the first touch and kept until viewDidUnload, so later openings only show it again.
    if (!m_auctionSearchBar)
        buildKeywordEditor();
    // What is switched from here on (the layer, the big-picture button, the bar's height, the
    // hidden views and scrolling) is put back by searchKeyViewCancelButtonClicked. A new change
    // here needs its counterpart there.
    view()->addSubview(m_auctionSearchView);
    if (ui::Button* big = modeButton(ListTypeBigPicture))
        big->setEnabled(false);
    setCustomViewHeight(m_auctionSearchBar->frame().height());
    m_auctionSearchBar->setHidden(false);
    m_searchKeyButton->setHidden(true);
    m_searchCountLabel->setHidden(true);
    tableView()->setScrollEnabled(false);
    gfx::Rect barFrame = m_auctionSearchBar->frame();
    // Starts a little wider than the button and grows to the full width: with the button at 122 it
    // goes from 212 to 320 in a view 320 wide, within 0.4 seconds.
    barFrame.size.width = m_searchKeyButton->frame().width() + 90;
    m_auctionSearchBar->setFrame(barFrame);
    const auto bar = m_auctionSearchBar;
    const double width = view()->bounds().width();
    ui::Animation::animateWithDuration(kEditorWidenDuration, [bar, width] {
        gfx::Rect frame = bar->frame();
        frame.size.width = width;
        bar->setFrame(frame);
    });
    const std::string keyword = m_searchKeyword.value_or("");
    m_auctionSearchBar->setText(keyword);
    // Called by hand so that the suggestion state matches the text just set. As that text is the
    // current keyword, the table starts hidden and no request is scheduled.
    searchBarTextDidChange(*m_auctionSearchBar, keyword);
    // Comes last because it brings up the keyboard, and keyboardWillShow then resizes the table,
    // which must exist by that time.
    m_auctionSearchBar->becomeFirstResponder();
}

void NewAuctionSearchController::keyboardWillShow(const fnd::Value& userInfo) {
    if (!m_suggestTableview || !m_auctionSearchView)
        return;
    const double keyboard = ui::rectFromValue(userInfo[ui::kKeyboardFrameEndUserInfoKey]).height();
    gfx::Rect frame = m_suggestTableview->frame();
    // With a layer 372 high, a keyboard of 216 and a keyword bar of 44, the table gets 372 - 216 +
    // 49 - 44 = 161 points and ends at the keyboard's upper edge.
    frame.size.height = m_auctionSearchView->frame().height() - keyboard + kTabBarHeight - customViewHeight();
    m_suggestTableview->setFrame(frame);
}

void NewAuctionSearchController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    // Suggestions are wanted only for a text that differs from the current keyword. After a search
    // for "shoes", typing "shoes r" schedules a request, and deleting back to "shoes" cancels it
    // and hides the table.
    if (!text.empty() && (!m_searchKeyword || text != *m_searchKeyword)) {
        m_suggestFetcher->schedule();
        m_suggestTableview->setHidden(false);
        return;
    }
    m_suggestFetcher->cancel();
    m_suggestTableview->setHidden(true);
}

void NewAuctionSearchController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    // Setting the keyword and closing the editor both reach other objects, so the screen is held
    // until both are done. An empty text starts no search and only closes the editor.
    auto protector = shared_from_this();
    if (!bar.text().empty())
        searchKeywordDidSetting(bar.text());
    searchKeyViewCancelButtonClicked();
}

void NewAuctionSearchController::searchKeyViewCancelButtonClicked() {
    // Also called when pages change and by name from outside, so it has to cope with an editor
    // that was never built.
    if (!m_auctionSearchView)
        return;
    // Cancelled first, so that no suggestions are fetched for an editor that is closing.
    m_suggestFetcher->cancel();
    // Besides shrinking the bar, this scrolls the table to its top, where the bar is visible.
    setCustomViewHeight(kKeywordBarHeight);
    m_auctionSearchBar->setHidden(true);
    tableView()->setScrollEnabled(true);
    if (ui::Button* big = modeButton(ListTypeBigPicture))
        big->setEnabled(true);
    m_searchKeyButton->setHidden(false);
    m_searchCountLabel->setHidden(false);
    // The keyboard is sent away before the layer leaves the screen. The bar and the layer are kept
    // for the next opening.
    m_auctionSearchBar->resignFirstResponder();
    m_auctionSearchView->removeFromSuperview();
}

}  // namespace zm
