#pragma once
// The cell of one cart line: picture, title, unit text, seller or the reason the line is invalid, the
// current price under a struck original one, the quantity, and for a valid line with after-sale add-ons a
// box with the add-ons, their price for one set and the count. It only displays. The flags take effect at
// the next refreshDisplay, so callers set them before setCartItem.

#include "platform/ui/TableViewCell.h"

namespace zm {

class HTTPImageView;
class UIDeleteLineLabel;
class ZMCartBagListItem;
class ZMSegmentLabelsLayout;

class ZMCartTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMCartTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMCartTableViewCell"; }

    const rt::Ref<ZMCartBagListItem>& cartItem() const { return m_cartItem; }
    void setCartItem(rt::Ref<ZMCartBagListItem> item);
    void refreshDisplay();

    bool isCartItemValid() const { return m_isCartItemValid; }
    void setIsCartItemValid(bool valid) { m_isCartItemValid = valid; }
    bool showSellerLabel() const { return m_showSellerLabel; }
    void setShowSellerLabel(bool show) { m_showSellerLabel = show; }
    bool showAfterSale() const { return m_showAfterSale; }
    void setShowAfterSale(bool show) { m_showAfterSale = show; }
    // The right edge the prices are aligned against.
    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width) { m_contentWidth = width; }
    // The add-on box, built on first use.
    const ui::Ref<ui::View>& afterSaleView();

    const ui::Ref<HTTPImageView>& pictureView() const { return m_picture; }
    const ui::Ref<ui::Label>& titleTextLabel() const { return m_title; }
    const ui::Ref<ui::Label>& skuLabel() const { return m_sku; }
    const ui::Ref<ui::Label>& sellerLabel() const { return m_seller; }
    const ui::Ref<ui::Label>& invalidReasonLabel() const { return m_invalidReason; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_price; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPrice; }
    const ui::Ref<ui::Label>& quantityLabel() const { return m_quantity; }
    const ui::Ref<ZMSegmentLabelsLayout>& quantityRow() const { return m_quantityRow; }
    const ui::Ref<ui::Label>& afterSaleNamesLabel() const { return m_afterSaleNames; }
    const ui::Ref<ui::Label>& afterSalePriceLabel() const { return m_afterSalePrice; }
    const ui::Ref<ui::Label>& afterSaleCountLabel() const { return m_afterSaleCount; }

protected:
    ZMCartTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

private:
    void build();

    rt::Ref<ZMCartBagListItem> m_cartItem;
    bool m_isCartItemValid = true;
    bool m_showSellerLabel = true;
    bool m_showAfterSale = true;
    double m_contentWidth = 0;
    ui::Ref<HTTPImageView> m_picture;
    ui::Ref<ui::Label> m_title;
    ui::Ref<ui::Label> m_sku;
    ui::Ref<ui::Label> m_seller;
    ui::Ref<ui::Label> m_invalidReason;
    ui::Ref<ui::Label> m_price;
    ui::Ref<UIDeleteLineLabel> m_originalPrice;
    ui::Ref<ui::Label> m_quantity;
    ui::Ref<ZMSegmentLabelsLayout> m_quantityRow;
    ui::Ref<ui::View> m_afterSaleView;
    ui::Ref<ui::Label> m_afterSaleNames;
    ui::Ref<ui::Label> m_afterSalePrice;
    ui::Ref<ui::Label> m_afterSaleCount;
    ui::Ref<ZMSegmentLabelsLayout> m_afterSaleCountRow;
};

}  // namespace zm
