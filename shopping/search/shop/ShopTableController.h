#pragma once
// The base of the shop's list screens: a screen whose view is one table of the given style, with the
// screen as its data source and delegate.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace zm {

class ShopTableController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    ~ShopTableController() override;
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    void loadView() override;
    void viewDidUnload() override;

protected:
    explicit ShopTableController(ui::TableViewStyle style) : m_style(style) {}

private:
    ui::TableViewStyle m_style;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
