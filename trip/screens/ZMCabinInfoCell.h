#pragma once
// One seller's offer under an open flight (320 x 52): seller name (moved right when "[旗舰]" shows),
// price, discount, class badge, "少量" badge, the three service badges, the "购买" button and an order
// surface under everything that takes the taps no other button takes.

#include "platform/ui/TableViewCell.h"

namespace zm {

class ZMCabinInfoCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static constexpr double kHeight = 52;
    static ui::Ref<ZMCabinInfoCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMCabinInfoCell"; }

    const ui::Ref<ui::Label>& price() const { return m_price; }
    const ui::Ref<ui::Label>& discount() const { return m_discount; }
    const ui::Ref<ui::Button>& cabinType() const { return m_cabinType; }
    const ui::Ref<ui::Button>& lessTickets() const { return m_lessTickets; }
    const ui::Ref<ui::Label>& agentName() const { return m_agentName; }
    const ui::Ref<ui::Button>& buyButton() const { return m_buyButton; }
    const ui::Ref<ui::Label>& shipFlag() const { return m_shipFlag; }
    const ui::Ref<ui::Button>& orderBtn() const { return m_orderBtn; }

    void layoutSubviews() override;

  protected:
    ZMCabinInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  private:
    void build();

    ui::Ref<ui::Label> m_price, m_discount;
    ui::Ref<ui::Button> m_cabinType, m_lessTickets;
    ui::Ref<ui::Label> m_agentName;
    ui::Ref<ui::Button> m_buyButton;
    ui::Ref<ui::Label> m_shipFlag;
    ui::Ref<ui::Button> m_orderBtn;
};

}  // namespace zm
