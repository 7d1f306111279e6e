/*
 * Lays out the two tutorial pictures as pages of one scroll view. initWithFrame constructs the
 * view and at once runs pre_render, which picks the pictures by frame height and places them, so
 * callers get the view complete.
 */
#include "ar/game/forms/FVTutorialView.h"

#include "ar/game/views/FVGameViews.h"

namespace zm::ar {
namespace {

// Frames of this height or less take the short pictures.
constexpr double kShortScreenHeight = 480;

}  // namespace

ui::Ref<FVTutorialView> FVTutorialView::initWithFrame(gfx::Rect frame) {
    auto view = ui::makeRef<FVTutorialView>(frame);
    view->pre_render();
    return view;
}

std::pair<std::string, std::string> FVTutorialView::pictureNames(double height) {
    // Exactly 480 still takes the short pictures; 481 takes the tall ones.
    if (height > kShortScreenHeight)
        return {"fv_tutorial1-568h.png", "fv_tutorial2-568h.png"};
    return {"fv_tutorial1.png", "fv_tutorial2.png"};
}

void FVTutorialView::pre_render() {
    setBackgroundColor(gfx::Color::clear());
    setClipsToBounds(true);
    const double w = bounds().width();
    const double h = bounds().height();

    m_pages = ui::ScrollView::create(frame());
    m_pages->setScrollEnabled(true);
    m_pages->setPagingEnabled(true);
    m_pages->setShowsHorizontalScrollIndicator(false);
    m_pages->setShowsVerticalScrollIndicator(false);
    m_pages->setBounces(false);

    const auto [first, second] = pictureNames(frame().height());
    m_tutorial1 = ui::ImageView::createWithImage(fvPicture(first));
    m_tutorial2 = ui::ImageView::createWithImage(fvPicture(second));
    m_tutorial1->setCenter({w / 2, h / 2});
    // One page width to the right of the first: in a frame 320 wide the centres are at 160 and
    // 480.
    m_tutorial2->setCenter({w / 2 + w, h / 2});
    m_pages->addSubview(m_tutorial1);
    m_pages->addSubview(m_tutorial2);
    // Two frame widths give paging exactly two stops.
    m_pages->setContentSize({2 * w, h});
    addSubview(m_pages);
}

}  // namespace zm::ar
