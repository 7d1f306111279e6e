/*
 * Draws a rating by splitting a fixed band between two clipped pictures that meet at one x
 * position. setUp creates both image views once, and setRate afterwards only moves the border
 * between them.
 */
#include "shopping/search/screens/ZMRateStarView.h"

#include "shell/common/ImageCategories.h"

#include <algorithm>
#include <cmath>

namespace zm {

ZMRateStarView::ZMRateStarView(gfx::Rect frame) : ui::View(frame) {}

ui::Ref<ZMRateStarView> ZMRateStarView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMRateStarView>(frame);
    view->setUp();
    return view;
}

void ZMRateStarView::setUp() {
    setBackgroundColor(gfx::Color::clear());
    m_yellowStar = ui::ImageView::create({0, 0, kBandWidth, kBandHeight});
    m_yellowStar->setImage(imageWithName("zmrate_fivestar_yellow"));
    // Anchored left and clipped, the picture is cut at its right end as the frame narrows instead
    // of being squeezed. The white one mirrors this from the right.
    m_yellowStar->setContentMode(ui::ContentMode::Left);
    m_yellowStar->setClipsToBounds(true);
    addSubview(m_yellowStar);
    m_whiteStar = ui::ImageView::create({kBandWidth, 0, 0, kBandHeight});
    m_whiteStar->setImage(imageWithName("zmrate_fivestar_white"));
    m_whiteStar->setContentMode(ui::ContentMode::Right);
    m_whiteStar->setClipsToBounds(true);
    addSubview(m_whiteStar);
}

void ZMRateStarView::setRate(float rate) {
    // A NaN from a broken answer draws no stars rather than an undefined width.
    m_rate = std::isnan(rate) ? 0.0f : std::clamp(rate, 0.0f, 5.0f);
    // A rate of 3.5 gives 59.5, cut to 59, so white starts at 59 and is 26 wide. The two widths
    // add up to the full 85.
    const double yellow = std::trunc(static_cast<double>(m_rate) / 5.0 * kBandWidth);
    m_yellowStar->setFrame({0, 0, yellow, kBandHeight});
    m_whiteStar->setFrame({yellow, 0, kBandWidth - yellow, kBandHeight});
}

}  // namespace zm
