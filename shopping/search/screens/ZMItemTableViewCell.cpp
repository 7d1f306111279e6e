/*
 * Connects table rows to the views that draw items: a cell picks its item view in loadView, by
 * class name or, for small pictures, as a row container, then passes row objects, refreshes and
 * the queue down to it. The cell keeps the object, so a view made later still receives it, but it
 * does not keep the queue. Set the queue again after the item view or the number per line changes.
 */
#include "shopping/search/screens/ZMItemTableViewCell.h"

#include "shopping/search/screens/AuctionTableViewCell.h"
#include "shopping/search/screens/ZMItemViews.h"

#include "shell/common/ImageCategories.h"

#include "platform/ui/ImageView.h"

namespace zm {

void ZMItemTableViewCell::setItemViewName(const std::string& name) {
    if (name == m_itemViewName)
        return;
    m_itemViewName = name;
    if (name.empty() || (m_itemView && m_itemView->className() == name))
        return;
    if (m_itemView) {
        m_itemView->removeFromSuperview();
        m_itemView = nullptr;
    }
    m_itemView = ZMItemView::makeNamed(name, contentView()->bounds());
    if (!m_itemView)
        return;
    // A null object is not passed on, because setConnectedObj would hide the new view.
    if (!m_connectedObject.isNull())
        m_itemView->setConnectedObj(m_connectedObject);
    contentView()->addSubview(m_itemView);
}

void ZMItemTableViewCell::setConnectedObject(const fnd::Value& object) {
    if (object == m_connectedObject)
        return;
    m_connectedObject = object;
    if (m_itemView)
        m_itemView->setConnectedObj(object);
    refreshDisplay();
}

void ZMItemTableViewCell::refreshDisplay() {
    if (m_itemView)
        m_itemView->refreshDisplay();
}

void ZMItemTableViewCell::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    if (m_itemView)
        m_itemView->setNetworkQueue(queue);
}

void ZMItemListTableViewCell::loadView() {
    setSelectedBackgroundView(rowBackground("auction_cell_selected_bg"));
    setItemViewName("ZMItemListView");
}

void ZMItemBigPicTableViewCell::loadView() { setItemViewName("ZMItemBigView"); }

void ZMItemSmallPicTableViewCell::loadView() {
    auto row = ZMItemsSmallView::create(bounds());
    setItemView(row);
    setBackgroundView(nullptr);
    // The count is still 0 at creation, so naming the class builds nothing yet; the small views
    // appear once setNumberOfItemsPerLine gives a count.
    row->setItemViewName("ZMItemSmallView");
    row->setNumberOfItems(static_cast<unsigned>(m_numberOfItemsPerLine));
    contentView()->addSubview(row);
}

void ZMItemSmallPicTableViewCell::setNumberOfItemsPerLine(int count) {
    m_numberOfItemsPerLine = count;
    if (auto row = std::dynamic_pointer_cast<ZMItemsSmallView>(itemView()))
        row->setNumberOfItems(static_cast<unsigned>(count));
}

}  // namespace zm
