/*
 * Draws the footer under the list and shows how far a pull has come, by an arrow, a line of text
 * and a spinner. It decides nothing itself: the list's screen reads the release margin and passes
 * in a status, and setStatus turns that into a look. pre_render must have run first, as setStatus
 * uses the parts it creates; initWithFrame takes care of that.
 */
#include "ar/game/activities/FVPullFreshView.h"

#include "ar/game/views/FVGameViews.h"
#include "platform/ui/PageLoader.h"

namespace zm::ar {
namespace {

constexpr double kLabelShare = 0.6;
constexpr double kTurnDuration = 0.2;
// Half a turn, as a single-precision value.
constexpr double kHalfTurn = static_cast<float>(3.14159265358979323846);

}  // namespace

ui::Ref<FVPullFreshView> FVPullFreshView::initWithFrame(gfx::Rect frame) {
    auto footer = ui::makeRef<FVPullFreshView>(frame);
    footer->pre_render();
    return footer;
}

void FVPullFreshView::pre_render() {
    setBackgroundColor(gfx::Color::white(249.0 / 255));
    // The footer takes no touches itself, so a drag that starts on it can still move the list.
    setUserInteractionEnabled(false);
    const double w = bounds().width();

    m_arrowLayer = ui::Layer::create();
    m_arrowLayer->bounds = {0, 0, kArrowWidth, kArrowHeight};
    m_arrowLayer->contents = fvPicture("fv_grayarrow.png");
    m_arrowLayer->contentsGravity = gfx::ContentMode::Center;

    // The label gets 0.6 of the width left beside the arrow. Both then form a group centred in the
    // footer, with the arrow at its left edge and the label's right end at its right edge.
    const double labelWidth = (w - kArrowWidth) * kLabelShare;
    m_lbl = ui::Label::create({0, 0, labelWidth, kArrowHeight});
    m_lbl->setText(kFVPullText);
    m_lbl->setBackgroundColor(gfx::Color::clear());
    m_lbl->setTextColor(gfx::Color::darkGray());
    m_lbl->setTextAlignment(gfx::TextAlignment::Center);
    m_lbl->setFont(gfx::Font::systemFont(15));
    m_lbl->setNumberOfLines(1);

    m_indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    m_indicator->setHidden(true);

    // The arrow and the label side by side, centred as one group; the spinner stands where the arrow is.
    const double group = kArrowWidth + labelWidth;
    const double left = w / 2 - group / 2;
    const double y = kArrowHeight / 2 + 5;
    m_arrowLayer->position = {left + kArrowWidth / 2, y};
    m_lbl->setCenter({w / 2 + group / 2 - labelWidth / 2, y});
    m_indicator->setCenter(m_arrowLayer->position);

    layer().addSublayer(m_arrowLayer);
    addSubview(m_lbl);
    addSubview(m_indicator);
    m_status = kFVPullIdle;
}

void FVPullFreshView::setStatus(std::int32_t status) {
    // Scrolling sends the same status again and again; stopping here keeps the half turn from
    // being restarted on each call.
    if (status == m_status)
        return;
    const std::int32_t old = m_status;
    m_status = status;
    switch (status) {
    // Idle and failed look alike but for the text. The arrow is turned back here in both cases,
    // including after loading, which hides it while still turned.
    case kFVPullIdle:
    case kFVPullFailed:
        // Also after loading then letting go without pulling back first: the spinner never keeps running.
        if (old == kFVPullLoading || m_indicator->isAnimating()) {
            m_indicator->stopAnimating();
            m_indicator->setHidden(true);
            m_arrowLayer->hidden = false;
        }
        ui::LayerTransaction::begin();
        m_arrowLayer->transform = gfx::Transform3D::identity();
        ui::LayerTransaction::commit();
        m_lbl->setText(status == kFVPullFailed ? ui::PageLoader::kPullUpFailedText : kFVPullText);
        break;
    case kFVPullRelease:
        ui::LayerTransaction::begin();
        ui::LayerTransaction::setAnimationDuration(kTurnDuration);
        // The arrow turns by half a circle around the axis pointing out of the screen, so it ends
        // upside down.
        m_arrowLayer->transform = gfx::Transform3D::rotation(kHalfTurn, 0, 0, 1);
        ui::LayerTransaction::commit();
        m_lbl->setText(kFVReleaseText);
        break;
    case kFVPullLoading:
        // The spinner stands at the arrow's position, so the arrow has to be hidden while it runs.
        m_arrowLayer->hidden = true;
        m_indicator->setHidden(false);
        m_indicator->startAnimating();
        m_lbl->setText(kFVLoadingActivitiesText);
        break;
    default:
        break;
    }
    setNeedsDisplay();
}

}  // namespace zm::ar
