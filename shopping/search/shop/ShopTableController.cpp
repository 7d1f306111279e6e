/*
 * Makes a table the screen's whole view and points the table's data source and delegate back at
 * the screen. Both links are cut on unload and on destruction, since another holder could keep the
 * table longer than the screen.
 */
#include "shopping/search/shop/ShopTableController.h"

namespace zm {

ShopTableController::~ShopTableController() {
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

void ShopTableController::loadView() {
    m_tableView = ui::TableView::create({0, 0, 320, 416}, m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setView(m_tableView);
}

void ShopTableController::viewDidUnload() {
    m_tableView->setDataSource({});
    m_tableView->setDelegate({});
    m_tableView.reset();
    ui::ViewController::viewDidUnload();
}

}  // namespace zm
