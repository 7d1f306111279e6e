#pragma once
// The row of one shop (92 high), in the shop search and the favourite shops: the shop's logo, its title,
// "掌柜: <nick>", the seller's grade picture (the mall mark for a mall shop of the shop search) and
// "主营宝贝: <business>" on up to two lines.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

class HTTPImageView;
class ZMShop;

class ZMShopItemTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kHeight = 92;
    static ui::Ref<ZMShopItemTableViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ZMShopItemTableViewCell"; }

    const rt::Ref<ZMShop>& shop() const { return m_shop; }
    // Keeps the shop and shows it.
    void setShop(const rt::Ref<ZMShop>& shop);
    const ui::Ref<HTTPImageView>& iconView() const { return m_iconView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& sellerLabel() const { return m_sellerLabel; }
    const ui::Ref<ui::ImageView>& sellerGradeView() const { return m_sellerGradeView; }
    const ui::Ref<ui::Label>& shopKeyBizLabel() const { return m_shopKeyBizLabel; }

protected:
    explicit ZMShopItemTableViewCell(const std::string& reuseIdentifier);

private:
    void build();
    void refreshDisplay();

    rt::Ref<ZMShop> m_shop;
    ui::Ref<HTTPImageView> m_iconView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_sellerLabel;
    ui::Ref<ui::ImageView> m_sellerGradeView;
    ui::Ref<ui::Label> m_shopKeyBizLabel;
};

}  // namespace zm
