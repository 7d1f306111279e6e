#pragma once
// The item row at the top of the buy page: picture, two-line title, price, postage note (beside the price
// when it fits on the line, else under it) and recent sales; its height follows the content. And the plain
// item cell that only keeps the inherited behaviour.

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

class HTTPImageView;
class ZMKgwItemDetailModel_v3;

class ZMKgwBuyItemCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMKgwBuyItemCell> initWithStyleReuseIdentifier(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMKgwBuyItemCell"; }

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    // Shows the model's item and sets the cell's bounds (the buy page's row height).
    void setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model);
    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& shippingLabel() const { return m_shippingLabel; }
    const ui::Ref<ui::Label>& soldLabel() const { return m_soldLabel; }

protected:
    using ui::TableViewCell::TableViewCell;

private:
    void setupSubviews();
    void refreshDisplay();

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_shippingLabel;
    ui::Ref<ui::Label> m_soldLabel;
};

class ZMKgwItemTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMKgwItemTableViewCell> initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                       std::string reuseIdentifier);
    std::string className() const override { return "ZMKgwItemTableViewCell"; }

protected:
    using ui::TableViewCell::TableViewCell;
};

}  // namespace zm
