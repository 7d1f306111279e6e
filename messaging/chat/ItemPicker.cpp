/*
 * Shows a list of strings in a table, marks the chosen one with a checkmark and reports it to the
 * delegate. The choice is stored as text in m_selectedItem, and both the cell builder and the
 * selection handler keep the checkmarks in step with it. The table exists only after loadView()
 * has run. Choosing a row does not leave the screen; backButtonOnClick() does that.
 */
#include "messaging/chat/ItemPicker.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace zm::msg {

ui::Ref<ItemPicker> ItemPicker::create() { return ui::makeRef<ItemPicker>(); }

ui::Ref<ItemPicker> ItemPicker::createWithTitle(std::string title, std::string buttonTitle) {
    auto picker = create();
    picker->setTitle(std::move(title));
    picker->m_buttonTitle = std::move(buttonTitle);
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame({0, 0, 66, 29});
    back->setBackgroundImage(gfx::Image::imageNamed("leftButton"));
    back->setTitle(picker->m_buttonTitle);
    back->titleLabel()->setFont(gfx::Font::systemFont(14));
    back->setTitleEdgeInsets({0, 5, 0, 0});
    // The picker holds this button through its navigation item, so the action keeps only a weak
    // pointer back; a strong one would form a cycle.
    back->addAction([weak = ui::Weak<ItemPicker>(picker)](ui::Control&) {
        if (auto screen = weak.lock())
            screen->backButtonOnClick();
    }, ui::ControlEventTouchUpInside);
    picker->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(back));
    return picker;
}

void ItemPicker::loadView() {
    auto root = ui::View::create({0, 0, 320, 367});
    root->setBackgroundColor(gfx::Color::clear());
    auto background = ui::ImageView::create(root->bounds());
    background->setImage(gfx::Image::imageNamed("background"));
    root->addSubview(background);
    m_tableView = ui::TableView::create({0, 0, 320, 367}, ui::TableViewStyle::Grouped);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
}

void ItemPicker::backButtonOnClick() {
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

std::size_t ItemPicker::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return m_items.size(); }

ui::Ref<ui::TableViewCell> ItemPicker::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    // The at() call throws for a row past the end, so m_items must not shrink without the table
    // being told.
    const std::string& item = m_items.at(path.row);
    cell->textLabel()->setText(item);
    // Set both ways because a reused cell still carries the mark of its former row. The comparison
    // is by text, so equal strings are all marked when the table builds their cells.
    cell->setAccessoryType(item == m_selectedItem ? ui::TableViewCellAccessoryType::Checkmark
                                                  : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ItemPicker::deselectAllCells() {
    // There is no table before loadView(), and so no mark to clear.
    if (!m_tableView)
        return;
    for (std::size_t row = 0; row < m_items.size(); ++row)
        if (auto cell = m_tableView->cellForRowAtIndexPath({0, row}))
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
}

void ItemPicker::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row >= m_items.size())
        return;
    // The old mark goes before the new one is set, since clearing afterwards would wipe both. With
    // the second row marked, a tap on the third clears every visible row and then marks the third.
    deselectAllCells();
    // Kept, so the checkmark stays on this row when rows are made again.
    m_selectedItem = m_items[path.row];
    if (auto cell = table.cellForRowAtIndexPath(path))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    table.deselectRowAtIndexPath(path, true);
    // Told last, so the delegate finds the selection and the marks already up to date. Tapping the
    // row already chosen reports it again.
    if (auto delegate = m_delegate.lock())
        delegate->itemPickerSelectedItem(*this, m_selectedItem);
}

}  // namespace zm::msg
