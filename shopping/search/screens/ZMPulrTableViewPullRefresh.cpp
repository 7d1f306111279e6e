/*
 * Restyles the toolkit's pull-to-refresh header by letting the base class build its parts and then
 * changing their pictures, frames, colours and fonts.
 */
#include "shopping/search/screens/ZMPulrTableViewPullRefresh.h"

#include "shell/common/ImageCategories.h"

namespace zm {

ui::Ref<ZMPulrTableViewPullRefresh> ZMPulrTableViewPullRefresh::create(gfx::Rect frame) {
    auto header = ui::makeRef<ZMPulrTableViewPullRefresh>(frame);
    header->build();
    return header;
}

void ZMPulrTableViewPullRefresh::build() {
    // Must come first, because the arrow and labels changed below are taken from the base class.
    ui::PullRefreshHeaderView::build();
    const double height = bounds().size.height;
    setBackgroundColor(gfx::Color::rgb255(147, 155, 172));
    arrowView()->setImage(imageWithName("pull_refresh_arrow"));
    // Placed from the bottom edge: in a header 60 high the arrow runs from 15 to 50, leaving 10
    // points below it.
    arrowView()->setFrame({20, height - 45, 20, 35});
    const gfx::Color light = gfx::Color::whiteColor();
    for (const auto& label : {statusLabel(), lastUpdatedLabel()}) {
        const gfx::Rect f = label->frame();
        // Starts 10 points right of the arrow, which ends at 40; the other frame values stay as
        // the base class set them.
        label->setFrame({50, f.y(), f.width(), f.height()});
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setTextColor(light);
        label->setShadowOffset({0, 0});
        label->setBackgroundColor(gfx::Color::clear());
    }
    statusLabel()->setFont(gfx::Font::systemFont(14));
    lastUpdatedLabel()->setFont(gfx::Font::systemFont(12));
}

}  // namespace zm
