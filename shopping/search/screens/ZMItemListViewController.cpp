/*
 * Drives a table of model items in three interchangeable row layouts, with optional views stacked
 * above row 0. Control runs in a loop: the loading row or a pull asks the model for data, the
 * model answers by selector name, and the answer updates the pager before the table is reloaded.
 * The current mode sets row height, items per row, cell class and picture queue limit, so a mode
 * change goes through one method that updates them together. The stacked views' heights are shared
 * between layout, scroll handling and inset animation. The picture queue is shared with the cells
 * and paused during deceleration.
 */
#include "shopping/search/screens/ZMItemListViewController.h"

#include "shopping/search/screens/ZMItemTableViewCell.h"
#include "shopping/search/screens/ZMPulrTableViewPullRefresh.h"

#include "core/ZMUserTrack.h"
#include "models/ZMItem.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/tabs/NamedScreens.h"
#include "shopping/search/DroppableNetworkQueue.h"
#include "shopping/search/ZMItemListModel.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"
#include "shopping/search/ZMShopItemListModel.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <cmath>

namespace zm {
namespace {

// One reuse identifier per mode, so a cell dequeued after a mode change has the layout of the mode
// now showing.
constexpr const char* kListCellIdentifier = "listCellIdentifier";
constexpr const char* kSmallCellIdentifier = "smallCellIdentifier";
constexpr const char* kBigCellIdentifier = "bigCellIdentifier";
// This table and the ones below are indexed by ListType, so their entries must keep the order
// list, small, big.
constexpr double kModeRowHeights[] = {100, 125, 335};
constexpr const char* kModeTrackControls[] = {"Button-List", "Button-Smallpic", "Button-BigPic"};
constexpr const char* kModeTitles[] = {"列表", "小图", "大图"};
constexpr const char* kModePictures[] = {"ZMItemList_list", "ZMItemList_smallPic", "ZMItemList_bigPic"};
constexpr const char* kModeSelectedPictures[] = {"ZMItemList_listSelected", "ZMItemList_smallPicSelected",
                                                 "ZMItemList_bigPicSelected"};
constexpr double kModeButtonX[] = {10, 112, 214};
constexpr double kBackdropHeight = 480;
constexpr double kInsetDuration = 0.2;
constexpr double kHideHeaderDuration = 0.3;

// Guards the kMode tables: a button tag or caller value outside 0 to 2 would index past their
// ends.
bool validListType(int type) { return type >= 0 && type <= 2; }

}  // namespace

ZMItemListViewController::ZMItemListViewController()
    : m_auctionImageNetworkQueue(std::make_shared<DroppableNetworkQueue>("ItemListPictures")) {
    // This starting limit holds until the first real mode change, when queueLimitForCurrentMode()
    // replaces it.
    m_auctionImageNetworkQueue->setMaxQueuedOperationCount(kMaxQueuedPictures);
}

ZMItemListViewController::~ZMItemListViewController() {
    // The model is held by shared reference and can outlive this screen, so its link back is cut
    // here.
    if (m_itemListModel)
        m_itemListModel->setDelegate(nullptr);
    // The queue is also handed to the cells, so the end of this screen alone need not end its
    // pending downloads.
    m_auctionImageNetworkQueue->cancelAllOperations();
}

ui::Ref<ZMItemListViewController> ZMItemListViewController::create() {
    return ui::makeRef<ZMItemListViewController>();
}

ui::Ref<ZMItemListViewController> ZMItemListViewController::createWithItemListModel(
    const rt::Ref<ZMItemListModel>& model) {
    auto screen = create();
    screen->setItemListModel(model);
    // Registration needs shared_from_this(), which works only once makeRef has an owner for the
    // object, so it cannot move into the constructor. setItemListModel() alone does not register
    // the screen; a subclass with its own factory has to call becomeModelDelegate() itself.
    screen->becomeModelDelegate();
    return screen;
}

void ZMItemListViewController::becomeModelDelegate() {
    if (!m_itemListModel)
        return;
    m_itemListModel->setDelegate(shared_from_this());
    // These strings must match the names registered in describeClass(), the colon included.
    m_itemListModel->setLoadDataSuccessSelector("loadDataSuccess");
    m_itemListModel->setLoadDataFailedSelector("loadDataFailed:");
}

void ZMItemListViewController::describeClass(rt::ClassDescription<ZMItemListViewController>& d) {
    // The pointers name virtual methods, so a call by name reaches a subclass's override.
    d.method("loadDataSuccess", &ZMItemListViewController::loadDataSuccess)
        .method("loadDataFailed:", &ZMItemListViewController::loadDataFailed)
        .method("loadData", &ZMItemListViewController::loadData);
}

void ZMItemListViewController::setInitialItemListType(int type) {
    m_initialItemListType = type;
    setCurrentListType(type);
}

// Stores the mode without redrawing; switchToListType() is the path that also updates buttons,
// separators and rows. Pass 0 to 2, since the row height is looked up with this value.
void ZMItemListViewController::setCurrentListType(int type) {
    m_currentListType = type;
    // The small-mode count is copied here, so a later setNumberOfItemsPerLineInSmallMode() takes
    // effect at the next call of this method.
    m_currentNumberOfItemsPerLine = type == ListTypeSmallPicture ? m_numberOfItemsPerLineInSmallMode : 1;
}

// Before the table exists the flags are just stored for loadView() to read. Afterwards they show
// or hide views already built: a bit whose view was not created in loadView() has nothing to show.
void ZMItemListViewController::setListViewFlag(int flags) {
    m_listViewFlag = flags;
    if (isVisible() || m_tableView)
        resetViewsHeight();
}

// Null for an unknown mode, and also while the mode bar has not been built, so callers check the
// result.
ui::Button* ZMItemListViewController::modeButton(int type) const {
    switch (type) {
        case ListTypeList: return m_listBtn.get();
        case ListTypeSmallPicture: return m_smallBtn.get();
        case ListTypeBigPicture: return m_bigBtn.get();
        default: return nullptr;
    }
}

// --- views ---

void ZMItemListViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    const gfx::Rect frame{0, 0, application.size.width, application.size.height - 44};
    auto root = ui::ImageView::create(frame);
    root->setUserInteractionEnabled(true);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    m_tableView = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Uses the mode set before loading, so a screen that starts in small-picture mode has no
    // separators from the first layout.
    setSeparatorForListType(m_currentListType);
    root->addSubview(m_tableView);

    // What shows above the list while it is pulled down.
    auto pulled = ui::ImageView::create({0, -kBackdropHeight, frame.size.width, kBackdropHeight});
    pulled->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto line = ui::View::create({0, kBackdropHeight - 1, frame.size.width, 1});
    line->setBackgroundColor(gfx::Color::rgb255(90, 92, 100));
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    pulled->addSubview(line);
    m_tableView->addSubview(pulled);
    // The backdrop (a full-screen picture) shows behind the opaque rows and above them only while the list is
    // pulled down, never on the push's first frame: it is decoded on the toolkit's worker, not in the push.
    ui::loadPictureInBackground(imageURLWithName("refreshBackground"),
                                [root = ui::Weak<ui::ImageView>(root), pulled = ui::Weak<ui::ImageView>(pulled)](
                                    const gfx::ImageRef& picture, const fnd::Error*) {
                                    // Decoding may finish after the views are gone. The weak
                                    // references keep the callback from holding them, and a view
                                    // that no longer exists is skipped.
                                    for (const ui::Weak<ui::ImageView>& weak : {root, pulled}) {
                                        if (auto view = weak.lock())
                                            view->setImage(picture);
                                    }
                                });

    // The table must exist by now: the header takes its width from the table's bounds, and
    // building the mode bar runs switchToListType(), which touches the table too.
    m_refreshView = createRefreshView();
    m_listSwitchView = createListTypeSwitchView();
    m_customView = createCustomView();
    // Measured from the view the subclass returns, 0 without one. The inset, the pinning and the
    // places of the bar and header are all derived from it.
    m_customViewHeight = m_customView ? m_customView->frame().height() : 0;
    setView(root);
}

void ZMItemListViewController::viewDidLoad() {
    // Each of the three may be null, depending on the flags and the subclass. Their final places
    // are set by resetViewsHeight() below.
    for (const ui::Ref<ui::View>& extra : {m_customView, m_listSwitchView, ui::Ref<ui::View>(m_refreshView)}) {
        if (extra)
            m_tableView->addSubview(extra);
    }
    m_tableView->setContentInset({m_customViewHeight, 0, 0, 0});
    // The offset matches the inset, so the list opens with the custom view in sight: with a height
    // of 40 it starts at -40 and row 0 lies just under the view.
    m_tableView->setContentOffset({0, -m_customViewHeight});
    resetViewsHeight();
}

// Drops the views but keeps the model, mode, flags and paging state, from which loadView() can
// build the screen again. The null m_tableView is what the other methods test before they touch
// the table.
void ZMItemListViewController::viewDidUnload() {
    m_tableView = nullptr;
    m_refreshView = nullptr;
    m_listSwitchView = nullptr;
    m_customView = nullptr;
    m_listBtn = m_smallBtn = m_bigBtn = nullptr;
    m_noResultView = nullptr;
}

ui::Ref<ZMPulrTableViewPullRefresh> ZMItemListViewController::createRefreshView() {
    if (!(m_listViewFlag & ShowRefreshView)) {
        // A height of 0 keeps the missing header out of the pull distances used while scrolling.
        m_refreshViewHeight = 0;
        return nullptr;
    }
    const double width = m_tableView->bounds().size.width;
    auto header = ZMPulrTableViewPullRefresh::create({0, -m_refreshViewHeight, width, m_refreshViewHeight});
    header->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    return header;
}

ui::Ref<ui::View> ZMItemListViewController::createListTypeSwitchView() {
    if (!(m_listViewFlag & ShowListSwitchView)) {
        m_listSwitchViewHeight = 0;
        return nullptr;
    }
    auto bar = ui::View::create({0, 0, 320, m_listSwitchViewHeight});
    bar->setBackgroundColor(gfx::Color::clear());
    bar->setOpaque(false);
    // The position in this array becomes the button's tag and so the mode it selects; it must
    // follow ListType.
    ui::Ref<ui::Button>* buttons[] = {&m_listBtn, &m_smallBtn, &m_bigBtn};
    const auto self = std::static_pointer_cast<ZMItemListViewController>(shared_from_this());
    for (int type = 0; type < 3; ++type) {
        auto button = ui::Button::create({kModeButtonX[type], 0, 95, m_listSwitchViewHeight});
        button->setTag(type);
        button->setTitle(kModeTitles[type]);
        button->titleLabel()->setFont(gfx::Font::systemFont(12));
        button->setTitleColor(gfx::Color::rgb255(179, 181, 185));
        button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateSelected);
        button->setImage(imageWithName(kModePictures[type]));
        button->setImage(imageWithName(kModeSelectedPictures[type]), ui::ControlStateSelected);
        button->addTarget(self, &ZMItemListViewController::searchTypeBtnTouched, ui::ControlEventTouchUpInside);
        bar->addSubview(button);
        *buttons[type] = button;
    }
    // Runs after the loop because modeButton() reads the members filled there.
    resetSearchTypeView();
    return bar;
}

// Takes the same path as a touch to mark the current mode's button. Since the mode does not
// change, no reload or new queue limit follows.
void ZMItemListViewController::resetSearchTypeView() {
    if (ui::Button* button = modeButton(m_currentListType))
        searchTypeBtnTouched(*button);
}

// Stacks the views upward from row 0 at negative y. With heights of 40 for the custom view, 55 for
// the bar and 60 for the header, their tops come out at -40, -95 and -155.
void ZMItemListViewController::resetViewsHeight() {
    if (!m_tableView)
        return;
    auto place = [this](const ui::Ref<ui::View>& view, int bit, double& height, double top) {
        if (!view)
            return;
        if (m_listViewFlag & bit) {
            if (view->superview() != m_tableView)
                m_tableView->addSubview(view);
            // Read back from the frame, because the stored height was set to 0 if the view was
            // hidden earlier.
            height = view->frame().height();
            const gfx::Rect f = view->frame();
            view->setFrame({f.x(), top - height, f.width(), height});
        } else {
            view->removeFromSuperview();
            // With its height at 0, the views placed after this one move down and close the gap.
            height = 0;
        }
    };
    // The order matters: each call updates a height that the next call uses for its own top.
    place(m_customView, ShowCustomView, m_customViewHeight, 0);
    place(m_listSwitchView, ShowListSwitchView, m_listSwitchViewHeight, -m_customViewHeight);
    place(m_refreshView, ShowRefreshView, m_refreshViewHeight, -(m_customViewHeight + m_listSwitchViewHeight));
    gfx::EdgeInsets inset = m_tableView->contentInset();
    // Only the custom view gets room at rest. The bar and the header lie beyond the inset and come
    // into sight when the list is pulled down.
    inset.top = m_alwaysShowCustomView ? m_customViewHeight : 0;
    m_tableView->setContentInset(inset);
}

// Needs an existing table; callers check or have just created it. A small-picture row holds
// several items, so it has no line under it.
void ZMItemListViewController::setSeparatorForListType(int type) {
    m_tableView->setSeparatorStyle(type == ListTypeSmallPicture ? ui::TableViewCellSeparatorStyle::None
                                                                : ui::TableViewCellSeparatorStyle::SingleLine);
}

void ZMItemListViewController::refreshDisplay() {
    if (!m_tableView)
        return;
    setSeparatorForListType(m_currentListType);
    m_tableView->reloadData();
}

// Twice the items of the full rows that fit in a height of 480, with partial rows dropped. List:
// 480/100 gives 4, so 1*4*2 = 8. Small with three a row: 480/125 gives 3, so 3*3*2 = 18. Big:
// 480/335 gives 1, so 2.
int ZMItemListViewController::queueLimitForCurrentMode() const {
    const double rowHeight = kModeRowHeights[m_currentListType];
    return m_currentNumberOfItemsPerLine * static_cast<int>(std::trunc(480 / rowHeight)) * 2;
}

void ZMItemListViewController::searchTypeBtnTouched(ui::Control& button) {
    switchToListType(button.tag());
}

void ZMItemListViewController::switchToListType(int type) {
    if (!validListType(type))
        return;
    // Buttons not built yet are skipped, which lets a mode be chosen before the view is loaded.
    for (int other = 0; other < 3; ++other) {
        if (ui::Button* modeBtn = modeButton(other))
            modeBtn->setSelected(other == type);
    }
    if (m_tableView)
        setSeparatorForListType(type);
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), kModeTrackControls[type]);
    // Preloading is requested per mode. Choosing big pictures or leaving them clears what was
    // preloaded, while a change between list and small pictures keeps it.
    if ((m_currentListType == ListTypeBigPicture || type == ListTypeBigPicture) && m_itemListModel)
        m_itemListModel->clearPreloadItems();
    if (type != m_currentListType) {
        // The mode must be stored before the reload, because row count, row height and cell type
        // are all read from it. The queue limit is computed from it as well.
        setCurrentListType(type);
        refreshDisplay();
        m_auctionImageNetworkQueue->setMaxQueuedOperationCount(queueLimitForCurrentMode());
    }
    if (m_tableView) {
        // Tucks the bar away again after a choice: a pull may have left the inset at 40 + 55 = 95,
        // and this takes it back to 40.
        const double top = m_customViewHeight;
        animateTopInset(top, kInsetDuration);
    }
}

// Callers make sure the table exists. Only the top inset changes; the other three sides are read
// back and kept.
void ZMItemListViewController::animateTopInset(double top, double duration) {
    // A copy of the reference, so the animation block does not depend on m_tableView, which
    // viewDidUnload() clears.
    const auto table = m_tableView;
    ui::Animation::animateWithDuration(duration, [table, top] {
        gfx::EdgeInsets inset = table->contentInset();
        inset.top = top;
        table->setContentInset(inset);
    });
}

// --- answers ---

void ZMItemListViewController::hidePullRefreshView() {
    if (!m_tableView)
        return;
    // The answer handlers update the pager and the failure view before calling here, because this
    // reload rebuilds the loading row from both.
    m_tableView->reloadData();
    // Ends the wider inset that scrollViewDidEndDraggingWillDecelerate() leaves open while a
    // refresh is running.
    animateTopInset(m_alwaysShowCustomView ? m_customViewHeight : 0, kHideHeaderDuration);
    if (m_refreshView) {
        m_refreshView->setState(ui::PullRefreshHeaderView::kStateNormal);
        m_refreshView->refreshLastUpdatedDate();
    }
}

// Takes the view off but keeps the reference, so whether the list is covered is told by
// superview(), not by m_noResultView being set.
void ZMItemListViewController::removeNoResultView() {
    if (m_noResultView && m_noResultView->superview())
        m_noResultView->removeFromSuperview();
}

// Set up on first use rather than in the constructor, where shared_from_this() has no owner yet.
ui::PageLoader& ZMItemListViewController::pager() {
    if (!m_pagerReady) {
        m_pagerReady = true;
        // The pager is a member and stores this callback; a strong reference in it would make the
        // screen keep itself alive.
        ui::Weak<ZMItemListViewController> weak = std::static_pointer_cast<ZMItemListViewController>(shared_from_this());
        m_pager.setAskPage([weak](int) {
            auto screen = weak.lock();
            if (screen && screen->m_itemListModel)
                screen->m_itemListModel->loadMoreData();
        });
        m_pager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedDetail);
    }
    return m_pager;
}

void ZMItemListViewController::loadDataSuccess() {
    // The model ends its list on a short page; a page that added nothing ends the paging too.
    const std::size_t count = m_itemListModel ? m_itemListModel->currentItemList().size() : 0;
    // A larger count is the old list plus a page: 20 then 40 gives 20 added. A count that is not
    // larger is taken as a list started over, so all of it is new: 40 then 20 gives 20.
    const std::size_t added = count > m_itemsPaged ? count - m_itemsPaged : count;
    m_itemsPaged = count;
    // Must come before the reload in hidePullRefreshView(), so that the loading row is rebuilt
    // from the new paging state.
    pager().pageLoaded(added, m_itemListModel && !m_itemListModel->isDataLoadFinished());
    removeNoResultView();
    // A list that ended without any of the items its count claims says so; a count of 0 is an empty list.
    if (count == 0 && m_itemListModel && m_itemListModel->isDataLoadFinished() && m_itemListModel->totalCount() > 0 &&
        isViewLoaded())
        showNoResultView(kNoItemsTitle, kNoItemsDetail);
    hidePullRefreshView();
}

// Replaces a view already showing. It is sized to and added to view(), so callers test
// isViewLoaded() first.
void ZMItemListViewController::showNoResultView(const std::string& title, const std::string& detail) {
    removeNoResultView();
    const auto self = std::static_pointer_cast<ZMItemListViewController>(shared_from_this());
    m_noResultView = ZMErrorView::create(imageWithName("loadingFailed"), title, detail,
                                         [weak = ui::Weak<ZMItemListViewController>(self)](ui::Control&) {
                                             // The screen owns this view and the view owns the
                                             // handler, so a strong capture would form a cycle.
                                             if (auto screen = weak.lock())
                                                 screen->loadData();
                                         });
    m_noResultView->setBackgroundColor(gfx::Color::whiteColor());
    m_noResultView->setFrame(view()->bounds());
    m_noResultView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(m_noResultView);
}

// The error object is not used. The loading row turns to its failed state; a first page of a
// search or shop list also gets the covering view, and other models show the failure in the row.
void ZMItemListViewController::loadDataFailed(const rt::Ref<rt::Object>&) {
    pager().pageFailed();
    const bool pagedList = std::dynamic_pointer_cast<ZMKgwSearchItemListModel>(m_itemListModel) ||
                           std::dynamic_pointer_cast<ZMShopItemListModel>(m_itemListModel);
    // pagedList is true only if a cast succeeded, which also proves that the model is not null.
    if (pagedList && m_itemListModel->pageNo() == 1 && isViewLoaded())
        showNoResultView(kFailedTitle, kFailedDetail);
    hidePullRefreshView();
}

// --- rows ---

ui::Ref<ui::TableViewCell> ZMItemListViewController::loadingRowForTable(ui::TableView& table) {
    // Behind the failure view only its retry asks again: the table lays out while it is covered.
    if (m_noResultView && m_noResultView->superview())
        return dequeueReusableLoadingPromptCell(table);
    // A list that ended, then started over (a new search), pages again.
    if (pager().state() == ui::PageLoader::State::Ended) {
        pager().restart();
        // With the baseline at 0, the whole first page of the new list counts as added.
        m_itemsPaged = 0;
    }
    return pager().rowForTable(table);
}

// The reload builds the loading row again, which is what shows the pager's new state; without a
// retry the table stays as it is.
void ZMItemListViewController::loadingRowTapped(ui::TableView& table) {
    if (pager().retry())
        table.reloadData();
}

void ZMItemListViewController::restartPaging() {
    pager().restart();
    // Entries already in the model must not count as new: with 20 here, a next total of 40 is 20
    // added.
    m_itemsPaged = m_itemListModel ? m_itemListModel->currentItemList().size() : 0;
}

// Rounds up so that a partly filled last row counts: 7 items at three a row give (7 + 2) / 3 = 3
// rows. The check for less than 1 prevents a division by zero.
std::size_t ZMItemListViewController::itemRowCount() const {
    if (!m_itemListModel || m_currentNumberOfItemsPerLine < 1)
        return 0;
    const std::size_t items = m_itemListModel->currentItemList().size();
    const auto perRow = static_cast<std::size_t>(m_currentNumberOfItemsPerLine);
    return (items + perRow - 1) / perRow;
}

// Null past the end is relied on by the small-picture rows, whose last row may have fewer items
// than places.
rt::Ref<rt::Object> ZMItemListViewController::itemAtIndex(std::size_t index) const {
    if (!m_itemListModel)
        return nullptr;
    const auto& items = m_itemListModel->currentItemList();
    return index < items.size() ? rt::Ref<rt::Object>(items[index]) : nullptr;
}

std::size_t ZMItemListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The extra row disappears once the model reports its list finished, and with it the request
    // for further pages.
    const bool more = m_itemListModel && !m_itemListModel->isDataLoadFinished();
    return itemRowCount() + (more ? 1 : 0);
}

// Holds back both the cells' pictures and the model's preloading while the list coasts. Whatever
// suspends them here is undone by the scroll callbacks below, so a new queue needs the same
// handling there.
void ZMItemListViewController::updateQueueSuspension() {
    const bool decelerating = m_tableView && m_tableView->isDecelerating();
    m_auctionImageNetworkQueue->setSuspended(decelerating);
    if (m_itemListModel)
        m_itemListModel->preLoadingImageQueue().setSuspended(decelerating);
}

ui::Ref<ui::TableViewCell> ZMItemListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    updateQueueSuspension();
    // The row after the last item row is the loading row; building it is what can ask for the next
    // page.
    if (path.row >= itemRowCount())
        return loadingRowForTable(table);
    ui::Ref<ui::TableViewCell> cell;
    switch (m_currentListType) {
        case ListTypeSmallPicture: cell = tableViewSmallCellForRowAtIndexPath(table, path); break;
        case ListTypeBigPicture: cell = tableViewBigCellForRowAtIndexPath(table, path); break;
        default: cell = tableViewListCellForRowAtIndexPath(table, path); break;
    }
    // The rows on screen by geometry: asking the table for its visible cells would lay it out again from
    // inside its own layout.
    const std::size_t visible = table.indexPathsForRowsInRect(table.bounds()).size();
    if (m_needPreLoad && visible > 0 && m_itemListModel) {
        const int perRow = m_currentNumberOfItemsPerLine;
        // Starts one screenful past this row. Row 5 with 4 rows in view and three a row gives
        // ahead = 9, so the model gets the item bounds 27 and 9 + 4 rows, that is 39.
        const int ahead = static_cast<int>(path.row + visible);
        m_itemListModel->preLoadDataFromTo(ahead * perRow, (ahead + m_preLoadCellCount) * perRow, m_currentListType);
    }
    return cell;
}

ui::Ref<ui::TableViewCell> ZMItemListViewController::tableViewListCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMItemTableViewCell>(table.dequeueReusableCellWithIdentifier(kListCellIdentifier));
    // The cast yields null both for an empty reuse pool and for a cell of another class, so either
    // case creates a new cell.
    if (!cell) {
        cell = ZMItemListTableViewCell::create(ui::TableViewCellStyle::Default, kListCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        // Set once, as reused cells come from this branch too. Sharing one queue puts the cells'
        // downloads under the same limit and suspension.
        cell->setNetworkQueue(m_auctionImageNetworkQueue);
    }
    if (auto item = itemAtIndex(path.row))
        cell->setConnectedObject(fnd::Value(item));
    return cell;
}

ui::Ref<ui::TableViewCell> ZMItemListViewController::tableViewSmallCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<ZMItemSmallPicTableViewCell>(table.dequeueReusableCellWithIdentifier(kSmallCellIdentifier));
    if (!cell) {
        cell = ZMItemSmallPicTableViewCell::create(ui::TableViewCellStyle::Default, kSmallCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Given to a cell at its creation and not again on reuse, so the count should be settled
        // before the first small row is built.
        cell->setNumberOfItemsPerLine(m_currentNumberOfItemsPerLine);
        cell->setNetworkQueue(m_auctionImageNetworkQueue);
    }
    const auto perRow = static_cast<std::size_t>(m_currentNumberOfItemsPerLine);
    fnd::Value row = fnd::Value::array();
    // Row 2 at three a row covers the indexes 6, 7 and 8. With 7 items in the model only index 6
    // is added.
    for (std::size_t index = path.row * perRow; index < (path.row + 1) * perRow; ++index) {
        if (auto item = itemAtIndex(index))
            row.append(fnd::Value(item));
    }
    if (!row.arrayValue().empty())
        cell->setConnectedObject(row);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMItemListViewController::tableViewBigCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMItemTableViewCell>(table.dequeueReusableCellWithIdentifier(kBigCellIdentifier));
    if (!cell) {
        cell = ZMItemBigPicTableViewCell::create(ui::TableViewCellStyle::Default, kBigCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setNetworkQueue(m_auctionImageNetworkQueue);
    }
    if (auto item = itemAtIndex(path.row))
        cell->setConnectedObject(fnd::Value(item));
    return cell;
}

std::optional<double> ZMItemListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The loading row gets the height of the current mode as well.
    return kModeRowHeights[m_currentListType];
}

// Hands the question to the current mode's hook, which a subclass overrides to allow editing. The
// loading row is not filtered out here, so an override should compare path.row with
// itemRowCount().
std::optional<bool> ZMItemListViewController::tableViewCanEditRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    switch (m_currentListType) {
        case ListTypeSmallPicture: return tableViewCanEditSmallRowAtIndexPath(table, path);
        case ListTypeBigPicture: return tableViewCanEditBigRowAtIndexPath(table, path);
        default: return tableViewCanEditListRowAtIndexPath(table, path);
    }
}

// Uses the same choice by mode as the question above, so a subclass overrides the two hooks of a
// mode together.
void ZMItemListViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                           ui::TableViewCellEditingStyle style,
                                                                           const ui::IndexPath& path) {
    switch (m_currentListType) {
        case ListTypeSmallPicture: tableViewCommitEditingStyleForSmallRowAtIndexPath(table, style, path); break;
        case ListTypeBigPicture: tableViewCommitEditingStyleForBigRowAtIndexPath(table, style, path); break;
        default: tableViewCommitEditingStyleForListRowAtIndexPath(table, style, path); break;
    }
}

void ZMItemListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    // Tested before the mode, so the loading row can be tapped in small-picture mode too.
    if (path.row >= itemRowCount()) {
        loadingRowTapped(table);
        return;
    }
    // A small-picture row holds several items, so a tap on the row does not tell which one is
    // meant.
    if (m_currentListType == ListTypeSmallPicture)
        return;
    auto item = std::dynamic_pointer_cast<ZMItem>(itemAtIndex(path.row));
    // Entries that are not a ZMItem, or have no id to open, do nothing when tapped.
    if (!item || !item->num_iid() || !navigationController())
        return;
    if (auto detail = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*item->num_iid())}))
        navigationController()->pushViewController(detail, true);
}

// --- scrolling ---

void ZMItemListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Covers a finger that stops a coasting list: the queues resume at the next movement without
    // waiting for the end of deceleration.
    if (!scrollView.isDecelerating()) {
        m_auctionImageNetworkQueue->setSuspended(false);
        if (m_itemListModel)
            m_itemListModel->preLoadingImageQueue().setSuspended(false);
    }
    const double offset = scrollView.contentOffset().y;
    if (m_customView) {
        const gfx::Rect f = m_customView->frame();
        // Pins the custom view to the top edge. With a height of 40, an offset of 100 puts it at
        // 100, while a pull to -70 leaves it at -40, directly above row 0.
        m_customView->setFrame({f.x(), offset > -m_customViewHeight ? offset : -m_customViewHeight, f.width(), f.height()});
    }
    if (!(m_listViewFlag & ShowRefreshView) || !m_refreshView || !scrollView.isDragging())
        return;
    // The header starts above this line. With no custom view and a bar of 55 it is -55, and the
    // header of 60 is fully in sight from -115.
    const double barTop = -(m_listSwitchViewHeight + m_customViewHeight);
    if (offset >= barTop)
        return;
    const bool past = offset <= barTop - m_refreshViewHeight;
    // Only the normal and pulling states change with the finger, so a header that is already
    // loading is left alone.
    const int state = m_refreshView->state();
    if (state == ui::PullRefreshHeaderView::kStatePulling && !past)
        m_refreshView->setState(ui::PullRefreshHeaderView::kStateNormal);
    else if (state == ui::PullRefreshHeaderView::kStateNormal && past)
        m_refreshView->setState(ui::PullRefreshHeaderView::kStatePulling);
}

// The last scroll event may still report deceleration, so the queues are released here when it
// ends.
void ZMItemListViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    m_auctionImageNetworkQueue->setSuspended(false);
    if (m_itemListModel)
        m_itemListModel->preLoadingImageQueue().setSuspended(false);
}

void ZMItemListViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    const double offset = scrollView.contentOffset().y;
    double top = 0;
    // Leaves the bar open after a pull: with a custom view of 40, a negative offset rests at 95
    // and a positive one at 40.
    if (m_listViewFlag & ShowListSwitchView)
        top = offset < 0 ? m_listSwitchViewHeight + m_customViewHeight : offset > 0 ? m_customViewHeight : 0;
    if ((m_listViewFlag & ShowRefreshView) && m_refreshView &&
        offset <= -(m_refreshViewHeight + m_listSwitchViewHeight + m_customViewHeight)) {
        if (m_itemListModel)
            m_itemListModel->reloadData();
        m_refreshView->setState(ui::PullRefreshHeaderView::kStateLoading);
        // Keeps the header in sight while the model reloads; hidePullRefreshView() closes it when
        // the answer arrives, whether success or failure.
        top = m_refreshViewHeight + m_listSwitchViewHeight + m_customViewHeight;
    }
    animateTopInset(top, kInsetDuration);
}

}  // namespace zm
