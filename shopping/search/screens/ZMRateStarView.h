#pragma once
// A rating of 0 to 5 drawn as a band of five stars 85 x 16: the yellow stars ("zmrate_fivestar_yellow")
// cover the left part in proportion to the rate, the white ones ("zmrate_fivestar_white") the rest. Clear
// background. Used by the shop information screen.

#include "platform/ui/ImageView.h"

namespace zm {

class ZMRateStarView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kBandWidth = 85;
    static constexpr double kBandHeight = 16;
    static ui::Ref<ZMRateStarView> create(gfx::Rect frame = {0, 0, kBandWidth, kBandHeight});
    std::string className() const override { return "ZMRateStarView"; }

    float rate() const { return m_rate; }
    // Capped at 5 (and at 0 below); the yellow band is the whole points of rate / 5 x 85.
    void setRate(float rate);
    const ui::Ref<ui::ImageView>& yellowStar() const { return m_yellowStar; }
    const ui::Ref<ui::ImageView>& whiteStar() const { return m_whiteStar; }

protected:
    explicit ZMRateStarView(gfx::Rect frame);

private:
    void setUp();

    ui::Ref<ui::ImageView> m_yellowStar;
    ui::Ref<ui::ImageView> m_whiteStar;
    float m_rate = 0;
};

}  // namespace zm
