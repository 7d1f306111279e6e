#pragma once
// A table row showing one category item through a tile that fills its content; taps on the tile's
// sub-tiles go to the cell's delegate (the category browser).

#include "shopping/search/category/ZMCategoryItemView.h"

#include "platform/ui/TableViewCell.h"

namespace zm {

class ZMCategoryTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMCategoryTableViewCell> initWithReuseIdentifier(std::string reuseIdentifier);
    std::string className() const override { return "ZMCategoryTableViewCell"; }

    const rt::Ref<ZMCategoryItem>& item() const { return m_item; }
    void setItem(const rt::Ref<ZMCategoryItem>& item);
    void setDelegate(std::weak_ptr<ZMCategoryItemViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ZMCategoryItemView>& itemView() const { return m_itemView; }

    // A disclosure indicator only for a plain item whose picture does not fill the row.
    void refreshDisplay();
    void setSelected(bool selected, bool animated = false) override;

protected:
    ZMCategoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    void loadView();

    rt::Ref<ZMCategoryItem> m_item;
    ui::Ref<ZMCategoryItemView> m_itemView;
    std::weak_ptr<ZMCategoryItemViewDelegate> m_delegate;
};

}  // namespace zm
