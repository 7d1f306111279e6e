#pragma once
// A shop row: the shop's picture, its title, the seller's nick and the seller's grade picture.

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

    void setShop(const rt::Ref<ZMShop>& shop);
    const ui::Ref<ui::Label>& titleLabel() const { return m_title; }
    const ui::Ref<ui::Label>& nickLabel() const { return m_nick; }

protected:
    explicit ZMShopItemTableViewCell(const std::string& reuseIdentifier);

private:
    void build();

    ui::Ref<HTTPImageView> m_picture;
    ui::Ref<ui::Label> m_title;
    ui::Ref<ui::Label> m_nick;
    ui::Ref<ui::ImageView> m_grade;
};

}  // namespace zm
