#pragma once
// The share account settings: the bound social accounts ("账号设置"), which can be deleted (logged out),
// and "添加新帐号", which lists the services not yet bound ("添加新帐号") and signs the chosen one in. A
// service bound there has auto-share on and returns to the account list.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class BarButtonItem;
}

namespace zm::sharing {

class PXWShareController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "PXWShareController";
    static constexpr const char* kAddRowText = "添加新帐号";
    static constexpr const char* kNoAccountMessage = "no account needs to edit";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";

    static rt::Ref<PXWShareController> create(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    static void describeClass(rt::ClassDescription<PXWShareController>& d);
    // The style chosen before the view loads (1 grouped, 0 plain).
    void initWithStyle(int style);

    ui::TableView* tableView() const { return m_table.get(); }
    const ui::Ref<ui::BarButtonItem>& editButton() const { return m_editButton; }
    // Sharer id to account name, in id order.
    const std::map<std::string, std::string>& accountDictionary() const { return m_accounts; }

    void loadSharedServiceData();
    // Turns the auto-share flag of the switch's account (its tag, the row) on or off.
    void switchValueChanged(int row, bool on);
    // Closes the screen when it was presented.
    void backAction();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    explicit PXWShareController(ui::TableViewStyle style) : m_style(style) {}

  private:
    bool everyServiceBound() const;
    std::size_t sectionCount() const;
    bool isAddRow(const ui::IndexPath& path) const;
    void updateEditButton();

    ui::TableViewStyle m_style;
    ui::Ref<ui::TableView> m_table;
    ui::Ref<ui::BarButtonItem> m_editButton;
    std::vector<std::string> m_shareServiceList;
    std::map<std::string, std::string> m_accounts;
};

class PXWServTypeController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWServTypeController> create(std::vector<std::string> shareServiceList);

    ui::TableView* tableView() const { return m_table.get(); }
    // Sharer id and title of each unbound service, in the registry's order.
    const std::vector<std::pair<std::string, std::string>>& serviceDictionary() const { return m_services; }

    void prepareServiceNeedAuthorized();
    // A service signed in: it leaves the list, gets auto-share, and the account list comes back.
    void updateService(const std::string& className);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_services.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    explicit PXWServTypeController(std::vector<std::string> list) : m_shareServiceList(std::move(list)) {}

  private:
    ui::Ref<ui::TableView> m_table;
    std::vector<std::string> m_shareServiceList;
    std::vector<std::pair<std::string, std::string>> m_services;
    fnd::ObserverHandle m_authorizedObserver;
};

}  // namespace zm::sharing
