#pragma once
// The table cells of the three list modes. A cell hosts one item view made by class name and hands it the
// row's object (an item, or the array of a small-picture row) and the list's picture queue.

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zm {

class DroppableNetworkQueue;
class ZMItemView;

class ZMItemTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
        return make<ZMItemTableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZMItemTableViewCell"; }

    const ui::Ref<ZMItemView>& itemView() const { return m_itemView; }
    const std::string& itemViewName() const { return m_itemViewName; }
    // A new name makes a new item view of that class (given the row's object); a name outside the
    // ZMItemView family leaves the cell without one. The current name again changes nothing.
    void setItemViewName(const std::string& name);
    const fnd::Value& connectedObject() const { return m_connectedObject; }
    // A new object goes to the item view, which refreshes; the same object again changes nothing.
    void setConnectedObject(const fnd::Value& object);
    void refreshDisplay();
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue);

protected:
    ZMItemTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
    template <class T>
    static ui::Ref<T> make(ui::TableViewCellStyle style, std::string reuseIdentifier) {
        auto cell = ui::makeRef<T>(style, std::move(reuseIdentifier));
        cell->setUp();
        static_cast<ZMItemTableViewCell&>(*cell).loadView();
        return cell;
    }
    // Chooses the item view (a hook for the subclasses).
    virtual void loadView() {}
    void setItemView(ui::Ref<ZMItemView> view) { m_itemView = std::move(view); }

private:
    ui::Ref<ZMItemView> m_itemView;
    std::string m_itemViewName;
    fnd::Value m_connectedObject;
};

// List mode: one item with the selected-row picture behind it.
class ZMItemListTableViewCell : public ZMItemTableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemListTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
        return make<ZMItemListTableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZMItemListTableViewCell"; }

protected:
    using ZMItemTableViewCell::ZMItemTableViewCell;
    void loadView() override;
};

class ZMItemBigPicTableViewCell : public ZMItemTableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemBigPicTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
        return make<ZMItemBigPicTableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZMItemBigPicTableViewCell"; }

protected:
    using ZMItemTableViewCell::ZMItemTableViewCell;
    void loadView() override;
};

// Small-picture mode: a row of numberOfItemsPerLine small item views.
class ZMItemSmallPicTableViewCell : public ZMItemTableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemSmallPicTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
        return make<ZMItemSmallPicTableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZMItemSmallPicTableViewCell"; }

    int numberOfItemsPerLine() const { return m_numberOfItemsPerLine; }
    // Rebuilds the row with that many views.
    void setNumberOfItemsPerLine(int count);

protected:
    using ZMItemTableViewCell::ZMItemTableViewCell;
    void loadView() override;

private:
    int m_numberOfItemsPerLine = 0;
};

}  // namespace zm
