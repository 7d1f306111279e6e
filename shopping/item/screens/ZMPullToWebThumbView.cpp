/*
 * Puts an arrow and a label side by side and switches both between two states; create() runs
 * build() before handing the view out, so layoutSubviews() and setIsPulling() can count on both
 * children.
 */
#include "shopping/item/screens/ZMPullToWebThumbView.h"

#include "shell/common/ImageCategories.h"

#include "platform/graphics/Transform3D.h"

#include <cmath>
#include <numbers>

namespace zm {

ui::Ref<ZMPullToWebThumbView> ZMPullToWebThumbView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMPullToWebThumbView>(frame);
    view->build();
    return view;
}

void ZMPullToWebThumbView::build() {
    m_textLabel = ui::Label::create();
    m_textLabel->setBackgroundColor(gfx::Color::clear());
    m_textLabel->setFont(gfx::Font::systemFont(16));
    addSubview(m_textLabel);
    m_arrowImage = ui::Layer::create();
    m_arrowImage->contents = imageWithName("detail_scroll_indicator.png");
    m_arrowImage->contentsGravity = gfx::ContentMode::ScaleAspectFit;
    layer().addSublayer(m_arrowImage);
}

void ZMPullToWebThumbView::layoutSubviews() {
    // Floor keeps the arrow on whole points: a width of 320 gives x 70, and so does 321; the label
    // then starts at 70 + 14 + 8 = 92.
    const gfx::Rect arrow{std::floor((bounds().width() - 180) / 2), 4, 14, 29};
    m_arrowImage->setFrame(arrow);
    m_textLabel->setFrame({arrow.maxX() + 8, 0, 225, bounds().height()});
}

void ZMPullToWebThumbView::setIsPulling(bool pulling) {
    // Inside the transaction the arrow's half turn takes kFlipDuration, not the default time.
    ui::LayerTransaction::begin();
    ui::LayerTransaction::setAnimationDuration(kFlipDuration);
    m_arrowImage->transform =
        pulling ? gfx::Transform3D::rotation(std::numbers::pi, 0, 0, 1) : gfx::Transform3D::identity();
    m_textLabel->setText(pulling ? kReleaseText : kPullText);
    ui::LayerTransaction::commit();
}

}  // namespace zm
