/*
 * Builds a table cell around one tile and passes item, delegate and selection on to it. The tile
 * is created in the factory, before the cell is handed out, so the other methods use it without a
 * null check.
 */
#include "shopping/search/category/ZMCategoryTableViewCell.h"

namespace zm {

ui::Ref<ZMCategoryTableViewCell> ZMCategoryTableViewCell::initWithReuseIdentifier(std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMCategoryTableViewCell>(ui::TableViewCellStyle::Default, std::move(reuseIdentifier));
    cell->setUp();
    cell->loadView();
    return cell;
}

void ZMCategoryTableViewCell::loadView() {
    m_itemView = ZMCategoryItemView::initWithFrame(contentView()->bounds());
    m_itemView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    contentView()->addSubview(m_itemView);
}

void ZMCategoryTableViewCell::setItem(const rt::Ref<ZMCategoryItem>& item) {
    m_item = item;
    // The tile gets the delegate here and not in setDelegate, so a delegate must be set before the
    // item to take effect.
    m_itemView->setDelegate(m_delegate);
    refreshDisplay();
}

void ZMCategoryTableViewCell::refreshDisplay() {
    const bool plain = m_item && m_item->type().empty() && !m_item->full_image();
    setAccessoryType(plain ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None);
    m_itemView->setItem(m_item);
}

void ZMCategoryTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    m_itemView->setSelected(selected, animated);
}

}  // namespace zm
