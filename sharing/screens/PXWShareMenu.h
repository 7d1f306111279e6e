#pragma once
// The kit's two share pickers and its rotating wrapper. The sheet ("分享") offers the item kind's favourite
// services, "更多..." and "取消"; "更多..." opens the menu, which lists the registry's actions ("行为") and
// services ("服务") that can share the item, hides the ones the user excluded ("PXWExcluded") and, while
// editing, shows every one with a switch that excludes it. Nothing in the program opens them; an
// application may.

#include "sharing/PXWItem.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace ui {
class BarButtonItem;
}

namespace zm::sharing {

class PXWActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kMoreTitle = "更多...";
    // The favourite services of the kind that exist and can share.
    static ui::Ref<PXWActionSheet> actionSheetForType(int type);
    // The same for the item's kind, keeping the item for the chosen service.
    static ui::Ref<PXWActionSheet> actionSheetForItem(const PXWItemRef& item);
    std::string className() const override { return "PXWActionSheet"; }

    const PXWItemRef& item() const { return m_item; }
    // The services' class names, one per service button.
    const std::vector<std::string>& sharers() const { return m_sharers; }

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  protected:
    PXWActionSheet() : ui::ActionSheet("分享") {}

  private:
    PXWItemRef m_item;
    std::vector<std::string> m_sharers;
};

class PXWShareMenu : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    struct Entry {
        std::string className;
        std::string name;
    };
    static ui::Ref<PXWShareMenu> initWithStyle(ui::TableViewStyle style);
    std::string className() const { return "PXWShareMenu"; }

    const PXWItemRef& item() const { return m_item; }
    // Takes the item and lists the services that can share it.
    void setItem(const PXWItemRef& item);
    // Two sections (actions, services) of entries sorted by name; outside editing without the excluded ones.
    void rebuildTableDataAnimated(bool animated);
    // The services of the registry's list ("actions" or "services") that exist and can share the item.
    std::vector<Entry> section(const std::string& listName) const;
    void edit();
    void save();
    void cancel();

    const std::vector<std::vector<Entry>>& tableData() const { return m_tableData; }
    // Class name to "1" for the services the user excluded.
    const fnd::Value& exclusions() const { return m_exclusions; }
    ui::TableView* tableView() const { return m_table.get(); }

    void loadView() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    explicit PXWShareMenu(ui::TableViewStyle style) : m_style(style) {}

  private:
    bool isExcluded(const std::string& className) const;
    void showEditButton();

    ui::TableViewStyle m_style;
    ui::Ref<ui::TableView> m_table;
    PXWItemRef m_item;
    std::vector<std::vector<Entry>> m_tableData;
    fnd::Value m_exclusions = fnd::Value::dictionary({});
};

// The kit creates these so that an application can restyle them; they add nothing.
class PXWCustomShareMenu : public PXWShareMenu {
  public:
    friend struct ui::Access;
    static ui::Ref<PXWCustomShareMenu> initWithStyle(ui::TableViewStyle style) {
        return ui::makeRef<PXWCustomShareMenu>(style);
    }

  protected:
    using PXWShareMenu::PXWShareMenu;
};

// A controller that turns to every orientation.
class PXWViewControllerWrapper : public ui::ViewController {
  public:
    friend struct ui::Access;
    static ui::Ref<PXWViewControllerWrapper> create() { return ui::makeRef<PXWViewControllerWrapper>(); }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    unsigned supportedInterfaceOrientations() const override {
        return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown |
               ui::InterfaceOrientationMaskLandscapeLeft | ui::InterfaceOrientationMaskLandscapeRight;
    }

  protected:
    PXWViewControllerWrapper() = default;
};

}  // namespace zm::sharing
