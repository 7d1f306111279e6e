#pragma once
// The safe-code settings list: turn the safe code on or off, and change it while one is set. Each row
// opens ZMPrivacySetViewController modally in the row's mode; the list is rebuilt from the stored flag
// whenever it appears. Its callers open it only after re-authorisation.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace zm {

class ZMSecuritySettingsViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr int kTableTag = 100;
    static constexpr const char* kFooterText =
        "安全码是为了提高祖玛罗用户密码的安全性而设置的。一旦设置了安全码，在交易的关键环节会提示输入，使您的交易更有保障。";

    static rt::Ref<ZMSecuritySettingsViewController> create();

    ui::TableView* tableView() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMSecuritySettingsViewController() = default;
};

}  // namespace zm
