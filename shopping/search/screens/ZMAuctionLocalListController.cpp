/*
 * Puts a helper's local list into the inherited item list screen and lets the user empty it or
 * delete single rows. The helper owns the data: setHelper passes its list to the model, and edits
 * change the helper before the table is told. The factories wire the model, helper and flags
 * before the view loads, because loadView picks the right bar button from those flags once.
 */
#include "shopping/search/screens/ZMAuctionLocalListController.h"

#include "shell/navigation/ZMBarButtonItem.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/ZMItemListModel.h"

#include "platform/ui/NavigationItem.h"

namespace zm {

ZMAuctionLocalListController::ZMAuctionLocalListController() = default;

// The model has to be attached before setHelper runs, since setHelper fills only a model that is
// already there.
ui::Ref<ZMAuctionLocalListController> ZMAuctionLocalListController::create() {
    auto screen = ui::makeRef<ZMAuctionLocalListController>();
    auto model = std::make_shared<ZMItemListModel>();
    screen->setItemListModel(model);
    model->setDelegate(screen);
    model->setLoadDataSuccessSelector("loadDataSuccess");
    screen->setHelper(AuctionLocalListHelper::browseHistoryHelper());
    screen->setShowClearButton(true);
    screen->setTitle(kHistoryTitle);
    return screen;
}

// Starts from create(), so the browse history is installed first and then replaced. The history
// title stays until the caller sets another.
ui::Ref<ZMAuctionLocalListController> ZMAuctionLocalListController::createWithHelper(
    const rt::Ref<AuctionLocalListHelper>& helper) {
    auto screen = create();
    screen->setHelper(helper);
    screen->setShowClearButton(false);
    return screen;
}

// With a null helper the model keeps the list it had; only the stored helper changes.
void ZMAuctionLocalListController::setHelper(rt::Ref<AuctionLocalListHelper> helper) {
    m_helper = std::move(helper);
    if (!m_helper || !itemListModel())
        return;
    itemListModel()->setItemList(m_helper->list());
    itemListModel()->setIsDataLoadFinished(true);
}

void ZMAuctionLocalListController::loadView() {
    ZMItemListViewController::loadView();
    const auto self = std::static_pointer_cast<ZMAuctionLocalListController>(shared_from_this());
    // The clear button wins when both flags are set. With neither, the right item stays as the
    // base class left it.
    if (m_showClearButton) {
        navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
            "清空", ui::BarButtonItemStyle::Bordered, ZMBarButtonItem::weakAction(self, &ZMAuctionLocalListController::clearList)));
    } else if (m_showEditButton) {
        navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithSystemItemTargetAction(
            ui::BarButtonSystemItem::Edit, ZMBarButtonItem::weakAction(self, &ZMAuctionLocalListController::editButtonClicked)));
    }
}

void ZMAuctionLocalListController::enableRightButtonForList() {
    if (auto button = navigationItem()->rightBarButtonItem())
        button->setEnabled(m_helper && !m_helper->list()->empty());
}

// The list may have changed while the screen was hidden, so both the rows and the button's state
// are taken from it again.
void ZMAuctionLocalListController::viewWillAppear(bool animated) {
    ZMItemListViewController::viewWillAppear(animated);
    if (tableView())
        tableView()->reloadData();
    enableRightButtonForList();
}

void ZMAuctionLocalListController::editButtonClicked() {
    if (!tableView())
        return;
    const bool editing = !tableView()->isEditing();
    tableView()->setEditing(editing, true);
    const auto self = std::static_pointer_cast<ZMAuctionLocalListController>(shared_from_this());
    // A system item's kind is given at creation, so switching between Edit and Done replaces the
    // whole button.
    navigationItem()->setRightBarButtonItem(
        ZMBarButtonItem::createBarButtonItemWithSystemItemTargetAction(
            editing ? ui::BarButtonSystemItem::Done : ui::BarButtonSystemItem::Edit,
            ZMBarButtonItem::weakAction(self, &ZMAuctionLocalListController::editButtonClicked)),
        true);
}

void ZMAuctionLocalListController::clearList() {
    auto sheet = ui::ActionSheet::create("确认清空?", selfAs<ui::ActionSheetDelegate>(this), "取消", "确定");
    sheet->showInView(view());
}

void ZMAuctionLocalListController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Every index but the cancel one counts as the confirmation.
    if (index == sheet.cancelButtonIndex() || !m_helper)
        return;
    m_helper->removeAll();
    // Passing the list again before the reload means the model need not rely on removeAll emptying
    // the same array in place.
    itemListModel()->setItemList(m_helper->list());
    itemListModel()->setIsDataLoadFinished(true);
    enableRightButtonForList();
    if (tableView())
        tableView()->reloadData();
}

void ZMAuctionLocalListController::tableViewCommitEditingStyleForListRowAtIndexPath(ui::TableView& table,
                                                                                   ui::TableViewCellEditingStyle,
                                                                                   const ui::IndexPath& path) {
    if (!m_helper || path.row >= m_helper->list()->size())
        return;
    // Holds its own reference, because the removal shifts or frees the slot it was read from.
    const auto item = (*m_helper->list())[path.row];
    m_helper->remove(item);
    // The item must be gone from the list by now: the table expects the row count to be one lower
    // when a row is deleted.
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::None);
}

}  // namespace zm
