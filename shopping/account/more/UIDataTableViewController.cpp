/*
 * Draws a table from rows held as plain data and runs a row's action when it is selected.
 * setTableData stores the sections, and the data source methods read them whenever the table asks.
 * Storing new data does not reload the table, so a caller that changes the rows of a visible table
 * must reload it as well.
 */
#include "shopping/account/more/UIDataTableViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

// Asking for the view first runs loadView if needed, so the table exists before the reference is
// returned.
const ui::Ref<ui::TableView>& UIDataTableViewController::tableView() {
    (void)view();
    return m_tableView;
}

void UIDataTableViewController::loadView() {
    ui::ViewController::loadView();
    m_tableView = ui::TableView::create(view()->bounds(), m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

void UIDataTableViewController::viewDidLoad() {
    m_tableView->setBackgroundColor(gfx::Color::white(kBackgroundWhite));
    m_tableView->setSeparatorColor(gfx::Color::white(kSeparatorWhite));
}

// The pointer leads into the stored data, so it holds only until setTableData replaces that.
const DataRow* UIDataTableViewController::itemAtIndexAtIndexPath(const ui::IndexPath& path) const {
    if (path.section >= m_tableData.size() || path.row >= m_tableData[path.section].size())
        return nullptr;
    return &m_tableData[path.section][path.row];
}

std::size_t UIDataTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_tableData.size() ? m_tableData[section].size() : 0;
}

ui::Ref<ui::TableViewCell> UIDataTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
        cell->setBackgroundColor(gfx::Color::whiteColor());
    }
    const DataRow* row = itemAtIndexAtIndexPath(path);
    cell->textLabel()->setText(row ? row->title : std::string());
    // A reused cell still carries its last row's accessory and styles; they are cleared before
    // this row's own are applied.
    cell->setAccessoryView(nullptr);
    cell->detailTextLabel()->setText("");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (row) {
        if (row->detailMaker) {
            // A maker from bound() whose screen is gone answers a default Detail, an empty string,
            // so the detail stays blank.
            const DataRow::Detail detail = row->detailMaker(path);
            if (const auto* text = std::get_if<std::string>(&detail))
                cell->detailTextLabel()->setText(*text);
            else
                cell->setAccessoryView(std::get<ui::Ref<ui::View>>(detail));
        } else {
            cell->detailTextLabel()->setText(row->detail);
        }
        if (row->action) {
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
    }
    // This comes last to override the action's styling: a row with an action loses its disclosure
    // indicator here, and one without still highlights.
    if (path.section == 2) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
    return cell;
}

void UIDataTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const DataRow* row = itemAtIndexAtIndexPath(path);
    // The action may change the data: it runs on its own copy.
    if (row && row->action) {
        auto action = row->action;
        action(path);
    }
    // The action may have replaced the data, so the row pointer is not used past this point.
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace zm
