#pragma once
// The header row of one flight in the result list (320 x 80): airline, times, airports, price, discount
// and the badges "少量", "经停", "共享", which pack from the left; the whole row is a press surface whose
// touch turns the texts white. The screens fill the parts and add their own targets.

#include "platform/ui/TableViewCell.h"

namespace zm {

class ZMFlightInfoCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static constexpr double kHeight = 80;
    static ui::Ref<ZMFlightInfoCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMFlightInfoCell"; }

    const ui::Ref<ui::Button>& menuBtn() const { return m_menuBtn; }
    const ui::Ref<ui::ImageView>& logoImageView() const { return m_logoImageView; }
    const ui::Ref<ui::Label>& airlinelbl() const { return m_airlinelbl; }
    const ui::Ref<ui::Label>& arrivetimelbl() const { return m_arrivetimelbl; }
    const ui::Ref<ui::Label>& departtimelbl() const { return m_departtimelbl; }
    const ui::Ref<ui::Label>& pricelbl() const { return m_pricelbl; }
    const ui::Ref<ui::Label>& flightTypelbl() const { return m_flightTypelbl; }
    const ui::Ref<ui::Label>& airportlbl() const { return m_airportlbl; }
    const ui::Ref<ui::Label>& discountlbl() const { return m_discountlbl; }
    const ui::Ref<ui::Button>& isStopBtn() const { return m_isStopBtn; }
    const ui::Ref<ui::Button>& lessBtn() const { return m_lessBtn; }
    const ui::Ref<ui::Button>& shareBtn() const { return m_shareBtn; }
    const ui::Ref<ui::Button>& transBtn() const { return m_transBtn; }
    const ui::Ref<ui::ImageView>& topShadow() const { return m_topShadow; }
    const ui::Ref<ui::ImageView>& bottomShadow() const { return m_bottomShadow; }
    const ui::Ref<ui::View>& line() const { return m_line; }

    // Touch down on the press surface: every text white. Touch up or cancel: the texts' resting colours.
    void btnDown(ui::Control& sender);
    void btnUp(ui::Control& sender);
    void layoutSubviews() override;

  protected:
    ZMFlightInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  private:
    void build();
    std::vector<ui::Ref<ui::Label>> texts() const;

    ui::Ref<ui::Button> m_menuBtn;
    ui::Ref<ui::ImageView> m_logoImageView;
    ui::Ref<ui::Label> m_airlinelbl, m_arrivetimelbl, m_departtimelbl, m_pricelbl, m_flightTypelbl, m_airportlbl,
        m_discountlbl;
    ui::Ref<ui::Button> m_isStopBtn, m_lessBtn, m_shareBtn, m_transBtn;
    ui::Ref<ui::ImageView> m_topShadow, m_bottomShadow;
    ui::Ref<ui::View> m_line;
};

}  // namespace zm
