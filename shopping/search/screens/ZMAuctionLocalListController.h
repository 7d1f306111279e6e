#pragma once
// A local item list (the browse history by default) as an item list screen: rows can be deleted one by one
// in list mode, and the clear-all button "清空" empties the list after a confirming sheet. The screen's model
// shares the list object's array, so changes made through the list object show at the next reload.

#include "shopping/search/screens/ZMItemListViewController.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"

namespace zm {

class AuctionLocalListHelper;

class ZMAuctionLocalListController : public ZMItemListViewController, public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kHistoryTitle = "浏览过的宝贝";
    // The browse history with the clear-all button.
    static ui::Ref<ZMAuctionLocalListController> create();
    // Any list, without the clear-all button.
    static ui::Ref<ZMAuctionLocalListController> createWithHelper(const rt::Ref<AuctionLocalListHelper>& helper);

    const rt::Ref<AuctionLocalListHelper>& helper() const { return m_helper; }
    // Shows that list (no paging row).
    void setHelper(rt::Ref<AuctionLocalListHelper> helper);
    bool showClearButton() const { return m_showClearButton; }
    void setShowClearButton(bool show) { m_showClearButton = show; }
    bool showEditButton() const { return m_showEditButton; }
    void setShowEditButton(bool show) { m_showEditButton = show; }

    void loadView() override;
    // The button is enabled exactly when the list holds items.
    void viewWillAppear(bool animated) override;
    void editButtonClicked();
    // Asks "确认清空?" in a sheet.
    void clearList();
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

protected:
    ZMAuctionLocalListController();
    bool tableViewCanEditListRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForListRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                          const ui::IndexPath& path) override;

private:
    void enableRightButtonForList();

    rt::Ref<AuctionLocalListHelper> m_helper;
    bool m_showClearButton = false;
    bool m_showEditButton = false;
};

}  // namespace zm
