/*
 * Shows a list of texts with the current choice ticked and reports the row that is tapped. The
 * opener sets the texts, the old index and the delegate beforehand; viewDidLoad then builds the
 * table and makes the screen its data source and delegate. A tap goes to the delegate first and
 * then closes the screen. The table builder is a free function, so other screens can use it too.
 */
#include "trip/screens/ZMSelectViewController.h"

#include "platform/ui/NavigationController.h"

namespace zm {

// The table is added to the screen's view here; connecting a data source and a delegate is left to
// the caller.
ui::Ref<ui::TableView> makeTripListTable(ui::ViewController& screen) {
    const gfx::Rect page = screen.view()->bounds();
    auto table = ui::TableView::create({0, 0, page.width(), page.height() - 44}, ui::TableViewStyle::Grouped);
    table->setBackgroundView(nullptr);
    screen.view()->addSubview(table);
    return table;
}

void ZMSelectViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    // Rows count from 0, so -1 matches none and only the old index is ticked when the list opens.
    m_selectedIndex = -1;
    m_selectTableView = makeTripListTable(*this);
    m_selectTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_selectTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
}

std::size_t ZMSelectViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return m_data.size(); }

ui::Ref<ui::TableViewCell> ZMSelectViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
        cell->textLabel()->setTextColor(gfx::Color::darkGray());
        cell->setBackgroundColor(gfx::Color::whiteColor());
    }
    // The row is made signed to compare it with indexes that may be -1.
    const auto row = static_cast<std::int64_t>(path.row);
    cell->textLabel()->setText(m_data[path.row]);
    // Set for both outcomes because cells are reused: a cell that had a tick would otherwise carry
    // it to another row.
    cell->setAccessoryType(row == m_selectedIndex || row == m_oldSelectedIndex
                               ? ui::TableViewCellAccessoryType::Checkmark
                               : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ZMSelectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Popping may release the last other reference to this screen, so one is held until the method
    // returns.
    auto protector = self();
    m_selectedIndex = static_cast<std::int64_t>(path.row);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectedWithIndexParentIndex(m_selectedIndex, m_parentSelectedIndex);
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

}  // namespace zm
