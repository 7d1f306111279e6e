/*
 * Runs the favourites screen over one model that holds both kinds; the model's current type
 * decides which kind shows, and showsShops reads it afresh. favTypeChanged is the one switch: it
 * sets that type, then brings pager, table, flags and edit button into line. Rows, cells and
 * heights of items come from the base list screen, those of shops from here. The row count decides
 * whether the empty view lies over the table, and empty and failure views share one slot.
 */
#include "shopping/account/favourites/ZMFavoriteListController.h"

#include "shopping/account/favourites/ZMFavoriteItemListModel.h"
#include "shopping/account/favourites/ZMShopItemTableViewCell.h"
#include "shopping/search/ZMFavoriteHelper.h"

#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"
#include "models/ZMFavoriteItem.h"
#include "models/ZMShop.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"

namespace zm {

namespace {

constexpr const char* kShopCellId = "ShopCell";
constexpr gfx::Size kSegmentSize{75, 30};
constexpr double kSmallSystemFontSize = 12;

struct Segment {
    const char* title;
    const char* picture;
    const char* selectedPicture;
};
// The order is the segment index: 0 items, 1 shops. favTypeChanged tests for index 1 and loadView
// computes the index, so a new order here must be followed there.
constexpr Segment kSegments[] = {
    {ZMFavoriteListController::kItemsTitle, "left_text_bar_button.png", "left_text_bar_button_selected.png"},
    {ZMFavoriteListController::kShopsTitle, "right_text_bar_button.png", "right_text_bar_button_selected.png"},
};

}  // namespace

// The model must be in place before the view loads, as showsShops and the table methods use it
// without a null check. The clear selector is passed as a name and must match the one registered
// in describeClass.
ui::Ref<ZMFavoriteListController> ZMFavoriteListController::create() {
    auto screen = ui::makeRef<ZMFavoriteListController>();
    screen->m_favoriteListModel = ZMFavoriteItemListModel::create();
    screen->setItemListModel(screen->m_favoriteListModel);
    screen->becomeModelDelegate();
    screen->m_favoriteListModel->setClearDataFinishedSelector("clearDataFinished");
    screen->setListViewFlag(kItemsAndRefresh);
    screen->m_favoriteListModel->setCurrentFavType(ZMFavoriteItemListModel::kItemType);
    return screen;
}

bool ZMFavoriteListController::showsShops() const {
    return m_favoriteListModel->currentFavType() == ZMFavoriteItemListModel::kShopType;
}

void ZMFavoriteListController::track(const char* control) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), control);
}

// The initial list counts the other way round from the segments: 1 gives (1 + 1) % 2 = 0, the
// items, and 0 gives (0 + 1) % 2 = 1, the shops.
void ZMFavoriteListController::loadView() {
    ZMItemListViewController::loadView();
    const int selected = (m_initDisplayList + 1) % 2;
    m_favTypeSwitcher = ZMSegmentControl::create(2, kSegmentSize, imageWithName("bar_button_seperator.png"), 0,
                                                 selfAs<ZMSegmentControlDelegate>(this));
    navigationItem()->setTitleView(m_favTypeSwitcher);
    m_favTypeSwitcher->setSelectedSegmentIndex(selected);
    // Takes the same path as a tap, so model, pager and table flags fit the selected segment from
    // the start. The edit button is still null here, hence the second setEditBtnStatus at the end.
    touchUpInsideSegmentIndex(static_cast<std::size_t>(selected));
    m_editButton = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "编辑", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMFavoriteListController>(self()),
                                    &ZMFavoriteListController::editButtonClicked));
    navigationItem()->setRightBarButtonItem(m_editButton);
    setEditBtnStatus();
}

void ZMFavoriteListController::viewDidLoad() {
    ZMItemListViewController::viewDidLoad();
    setTitle(kTitle);
}

void ZMFavoriteListController::viewWillAppear(bool animated) {
    ZMItemListViewController::viewWillAppear(animated);
    if (tableView())
        tableView()->reloadData();
}

// An index past kSegments gives a bare button of the usual size, not null.
ui::Ref<ui::Button> ZMFavoriteListController::buttonFor(ZMSegmentControl&, std::size_t index) {
    auto button = ui::Button::create({0, 0, kSegmentSize.width, kSegmentSize.height});
    if (index >= std::size(kSegments))
        return button;
    const Segment& segment = kSegments[index];
    button->setTitle(segment.title);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(kSmallSystemFontSize));
    button->titleLabel()->setShadowOffset({0, -1});
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    button->setTitleColor(gfx::Color::white(1));
    button->setTitleColor(gfx::Color::white(1).withAlpha(0.5), ui::ControlStateDisabled);
    button->setTitleShadowColor(gfx::Color::white(0.25));
    button->setAdjustsImageWhenHighlighted(false);
    button->setBackgroundImage(imageWithName(segment.picture));
    for (unsigned state : {ui::ControlStateHighlighted, ui::ControlStateSelected})
        button->setBackgroundImage(imageWithName(segment.selectedPicture), state);
    return button;
}

void ZMFavoriteListController::touchUpInsideSegmentIndex(std::size_t index) { favTypeChanged(index); }

// Makes the kind at index current; an index past the segments changes nothing. The type is set
// first because the row count and the edit button read it, and the table is reloaded only once
// pager and flags fit the new kind.
void ZMFavoriteListController::favTypeChanged(std::size_t index) {
    if (index >= std::size(kSegments))
        return;
    setTitle(kSegments[index].title);
    const bool shops = index == 1;
    m_favoriteListModel->setCurrentFavType(shops ? ZMFavoriteItemListModel::kShopType : ZMFavoriteItemListModel::kItemType);
    // One loader pages whichever kind shows: the other kind's failure or end is not this one's.
    restartPaging();
    track(shops ? "Page_Favorite_Button-ShopFavorite" : "Page_Favorite_Button-ItemFavorite");
    if (auto table = tableView()) {
        // The top of the list rests at minus the inset: with a top inset of 44 the offset is -44,
        // which puts the first row just below it.
        table->setContentOffset({0, -table->contentInset().top});
        const bool lines = shops || currentListType() == ListTypeList;
        table->setSeparatorStyle(lines ? ui::TableViewCellSeparatorStyle::SingleLine : ui::TableViewCellSeparatorStyle::None);
    }
    setListViewFlag(shops ? kRefreshOnly : kItemsAndRefresh);
    if (tableView())
        tableView()->reloadData();
    setEditBtnStatus();
}

// Editing needs entries and a mode that allows it: shops at any time, items in list mode, the same
// rule as tableViewCanEditRowAtIndexPath. Call it after a change of kind, mode or entries.
void ZMFavoriteListController::setEditBtnStatus() {
    if (!m_editButton)
        return;
    const bool editableMode = showsShops() || currentListType() == ListTypeList;
    m_editButton->setEnabled(editableMode && !m_favoriteListModel->favorites().empty());
}

// Flips the table's editing state; tracking, title and style all follow the new state, so the
// first tap sends Edit and shows "完成".
void ZMFavoriteListController::editButtonClicked() {
    auto table = tableView();
    if (!table)
        return;
    const bool editing = !table->isEditing();
    table->setEditing(editing, true);
    const bool shops = showsShops();
    track(editing ? (shops ? "Page_Favorite_Shoplist_Button-Edit" : "Page_Favorite_ItemList_Button-Edit")
                  : (shops ? "Page_Favorite_Shoplist_Button-Complete" : "Page_Favorite_ItemList_Button-Complete"));
    m_editButton->setTitle(editing ? "完成" : "编辑");
    m_editButton->setStyle(editing ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
}

void ZMFavoriteListController::refreshDisplay() {
    ZMItemListViewController::refreshDisplay();
    setEditBtnStatus();
}

void ZMFavoriteListController::loadDataSuccess() {
    ZMItemListViewController::loadDataSuccess();
    setEditBtnStatus();
}

// Stands in for the base's handling, which is not called. The pager is told of the failure even
// without a loaded view; only the overlay needs one. An error that isn't a ZMErrorResponse gets
// the general connection text.
void ZMFavoriteListController::loadDataFailed(const rt::Ref<rt::Object>& error) {
    pager().pageFailed();
    hidePullRefreshView();
    if (isViewLoaded()) {
        auto response = std::dynamic_pointer_cast<ZMErrorResponse>(error);
        const bool rejected = response && response->code() == "ERRCODE_AUTH_REJECT";
        // The screen keeps the error view and the view is given this handler, so a strong
        // reference here could keep the screen alive through its own view.
        ui::Weak<ZMFavoriteListController> weak = std::static_pointer_cast<ZMFavoriteListController>(self());
        auto failure = ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败",
                                           rejected ? "对不起，您的登录信息可能已经过期，请重新登录"
                                                    : "请检查您的设备是否已联网, 点击重新加载",
                                           [weak](ui::Control&) {
                                               if (auto screen = weak.lock())
                                                   screen->reloadfavoriteList();
                                           });
        failure->setBackgroundColor(gfx::Color::white(1));
        failure->setFrame(view()->bounds());
        failure->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        replaceNoResultView(failure);
        view()->addSubview(failure);
    }
    setEditBtnStatus();
}

void ZMFavoriteListController::replaceNoResultView(ui::Ref<ZMErrorView> view) {
    if (m_noResultView)
        m_noResultView->removeFromSuperview();
    m_noResultView = std::move(view);
}

// Runs on each row count, so it must be cheap to repeat. With rows it removes whichever overlay is
// up, a failure view too. Without rows it compares titles: a failure view or the other kind's
// empty view has another title and is replaced.
void ZMFavoriteListController::showEmptyView(bool empty) {
    auto table = tableView();
    if (!table)
        return;
    if (!empty) {
        replaceNoResultView(nullptr);
        table->setScrollEnabled(true);
        return;
    }
    const std::string title = showsShops() ? "没有店铺" : "没有宝贝";
    if (m_noResultView && m_noResultView->superview() && m_noResultView->titleLabel()->text() == title)
        return;  // the same empty view is up already
    ui::Weak<ZMFavoriteListController> weak = std::static_pointer_cast<ZMFavoriteListController>(self());
    auto emptyView = ZMErrorView::create(imageWithName("no_favorite"), title,
                                         kEmptySubtitle, imageWithName("gray_button"),
                                         imageWithName("gray_button_highlighted"), [weak](ui::Control&) {
                                             if (auto screen = weak.lock())
                                                 screen->gotoLoveView();
                                         });
    if (const auto& button = emptyView->actionButton()) {
        button->setImage(nullptr);
        button->setTitle("斯特罗");
        button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    }
    // The frame is in the coordinates of the table's superview, so the view is added there and not
    // to the table.
    emptyView->setFrame(table->frame());
    replaceNoResultView(emptyView);
    // Laid over the table once the table's own layout is done.
    table->superview()->addSubview(emptyView);
    table->setScrollEnabled(false);
}

void ZMFavoriteListController::gotoLoveView() {
    if (auto love = makeNamedController("ZMLoveViewController"); love && navigationController())
        navigationController()->pushViewController(love, true);
}

void ZMFavoriteListController::reloadfavoriteList() { m_favoriteListModel->reloadData(); }

// Named to the model as its clear selector. Both lists are empty by then, so the table drops its
// old rows before the stack returns to its root.
void ZMFavoriteListController::clearDataFinished() {
    if (tableView())
        tableView()->reloadData();
    if (auto* navigation = navigationController())
        (void)navigation->popToRootViewControllerAnimated(true);
}

// --- table ---

std::size_t ZMFavoriteListController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
    // For shops a loading row follows the entries until the kind is finished: 21 shops with more
    // to come give 22 rows, later 21. An empty kind that isn't finished gives 1, which holds back
    // the empty view.
    std::size_t rows;
    if (showsShops())
        rows = m_favoriteListModel->favorites().size() + (m_favoriteListModel->isDataLoadFinished() ? 0 : 1);
    else
        rows = ZMItemListViewController::tableViewNumberOfRowsInSection(table, section);
    showEmptyView(rows == 0);
    return rows;
}

ui::Ref<ui::TableViewCell> ZMFavoriteListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    if (!showsShops())
        return ZMItemListViewController::tableViewCellForRowAtIndexPath(table, path);
    const auto& entries = m_favoriteListModel->favorites();
    // The loading row counted above: with 21 shops, rows 0 to 20 are entries and row 21 lands
    // here.
    if (path.row >= entries.size())
        return loadingRowForTable(table);
    auto cell = std::dynamic_pointer_cast<ZMShopItemTableViewCell>(table.dequeueReusableCellWithIdentifier(kShopCellId));
    if (!cell) {
        cell = ZMShopItemTableViewCell::create(kShopCellId);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (auto entry = std::dynamic_pointer_cast<ZMFavoriteItem>(entries[path.row]))
        cell->setShop(entry->shopItem());
    return cell;
}

std::optional<double> ZMFavoriteListController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    return showsShops() ? std::optional<double>(kShopRowHeight)
                        : ZMItemListViewController::tableViewHeightForRowAtIndexPath(table, path);
}

ui::Ref<ui::View> ZMFavoriteListController::tableViewViewForFooterInSection(ui::TableView&, std::size_t) {
    return ui::View::create();
}

// The loading row's index isn't below the entry count, so it can't be deleted. Items in the
// picture modes can't be edited at all.
std::optional<bool> ZMFavoriteListController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (!showsShops() && currentListType() != ListTypeList)
        return false;
    return path.row < m_favoriteListModel->favorites().size();
}

// The entry leaves the model before the row leaves the table, because the table counts its rows
// again and must find one fewer. Deleting the last shop of a finished kind takes the count from 1
// to 0, which brings up the empty view. The row goes before the helper is asked to remove the
// favourite.
void ZMFavoriteListController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                           ui::TableViewCellEditingStyle style,
                                                                           const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || path.row >= m_favoriteListModel->favorites().size())
        return;
    track(showsShops() ? "Page_Favorite_Shoplist_Button-Delete" : "Page_Favorite_ItemList_Button-Delete");
    auto entry = std::dynamic_pointer_cast<ZMFavoriteItem>(m_favoriteListModel->removeEntryAt(path.row));
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
    // The entry's own type picks the helper, 1 for items and the shop helper otherwise, not the
    // kind on screen.
    if (entry)
        (entry->favoriteType() == 1 ? ZMFavoriteHelper::sharedHelper() : ZMFavoriteHelper::sharedShopHelper())->remove(entry);
    setEditBtnStatus();
}

// The loading row is dealt with before entries is indexed, which it would overrun, and before the
// navigation check, so its tap works without a stack. A missing shop or a page that can't be made
// ends the tap quietly.
void ZMFavoriteListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    const auto& entries = m_favoriteListModel->favorites();
    auto* navigation = navigationController();
    if (path.row >= entries.size()) {
        loadingRowTapped(table);
        return;
    }
    if (!navigation)
        return;
    auto entry = std::dynamic_pointer_cast<ZMFavoriteItem>(entries[path.row]);
    if (!entry)
        return;
    if (showsShops()) {
        auto shop = entry->shopItem();
        if (!shop)
            return;
        auto page = makeNamedController("NewShopController", "initWithSellerNick:sellerId:",
                                        {fnd::Value(shop->nick()), fnd::Value(entry->ownerNumid())});
        if (!page)
            return;
        page->setTitle(shop->title());
        navigation->pushViewController(page, true);
        return;
    }
    // num_iid is optional and is dereferenced below, so an entry without one opens nothing;
    // neither does a row in small picture mode.
    if (currentListType() == ListTypeSmallPicture || !entry->num_iid())
        return;
    auto detail = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*entry->num_iid())});
    if (!detail)
        return;
    // An item of this list is a favourite already, so the page is told before it is shown. It is
    // made by name, hence the check that it knows the selector.
    if (detail->respondsToSelector("setFavorStatus:"))
        (void)detail->performSelector("setFavorStatus:", fnd::Value(true));
    navigation->pushViewController(detail, true);
}

// Binds the names by which these methods can be called, so a string changed here must change at
// its callers too. Some names end in a colon though the method takes no argument.
void ZMFavoriteListController::describeClass(rt::ClassDescription<ZMFavoriteListController>& d) {
    d.method("setInitDisplayList:", &ZMFavoriteListController::setInitDisplayList)
        .method("clearDataFinished", &ZMFavoriteListController::clearDataFinished)
        .method("loadDataSuccess", &ZMFavoriteListController::loadDataSuccess)
        .method("loadDataFailed:", &ZMFavoriteListController::loadDataFailed)
        .method("editButtonClicked:", &ZMFavoriteListController::editButtonClicked)
        .method("gotoLoveView:", &ZMFavoriteListController::gotoLoveView)
        .method("reloadfavoriteList", &ZMFavoriteListController::reloadfavoriteList);
}

}  // namespace zm
