/*
 * Shows a fixed-size loading panel over a window or view and takes it away with a short fade. The
 * static calls either work on one shared panel, made on first use, or put a separate panel in a
 * given view, which borrows the shared one's title and pictures. A panel must be in its parent
 * before beginAnimation, which reads the superview to place the blocking view just beneath it. The
 * completion in endAnimation removes both views, clears the running flag and restores frames and
 * alphas, so the same panel can be shown again.
 */
#include "lottery/screens/common/ZMLoadingView.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ValueForms.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace zm::lottery {
namespace {

// Fixed caps of 20 and 15 keep the picture's edges undistorted while the animation makes it
// taller; a null image passes through as null.
gfx::ImageRef flowPicture(const gfx::ImageRef& image) { return image ? image->stretchableImage(20, 15) : nullptr; }

}  // namespace

rt::Ref<ZMLoadingView> ZMLoadingView::create(gfx::Rect parentFrame) {
    auto panel = ui::makeRef<ZMLoadingView>(parentFrame);
    panel->initLoadingView();
    panel->renderTitle();
    return panel;
}

ZMLoadingView::ZMLoadingView(gfx::Rect parentFrame) : ui::View({}) { reloadPositionWithParentFrame(parentFrame); }

// Gives access to the shared panel without making it, so showAnimationInView can ask whether one
// exists.
rt::Ref<ZMLoadingView>& ZMLoadingView::sharedSlot() {
    static rt::Ref<ZMLoadingView> shared;
    return shared;
}

const rt::Ref<ZMLoadingView>& ZMLoadingView::shareInstance() {
    auto& shared = sharedSlot();
    if (!shared) {
        auto window = ui::Application::sharedApplication().keyWindow();
        // Without a key window the empty rectangle clamps the origin to (0, 0).
        shared = create(window ? window->frame() : gfx::Rect{});
    }
    return shared;
}

void ZMLoadingView::showAnimation() {
    const auto& shared = shareInstance();
    if (shared->isAnimationing())
        return;
    if (auto window = ui::Application::sharedApplication().keyWindow())
        window->addSubview(shared);
    shared->beginAnimation();
}

void ZMLoadingView::stopAnimation() { shareInstance()->endAnimation(); }

rt::Ref<ZMLoadingView> ZMLoadingView::showAnimationInView(const rt::Ref<ui::View>& view) {
    if (!view)
        return nullptr;
    // Works on a copy of the list, since ending a panel leads to its removal from this view.
    for (const auto& subview : std::vector<rt::Ref<ui::View>>(view->subviews()))
        if (auto panel = std::dynamic_pointer_cast<ZMLoadingView>(subview))
            panel->endAnimation();
    auto panel = create(view->frame());
    if (const auto& shared = sharedSlot()) {
        panel->setZMLoadingViewTiTleAttribute(shared->titleAttributes());
        panel->renderTitle();
        // These fields are filled by setImageWithBgNameAndMiddleAndTop, not by initLoadingView.
        // Unless all three are set, the new panel keeps the default pictures it was created with.
        if (shared->m_loadingBg && shared->m_loadingFont && shared->m_loadingFlow) {
            panel->m_loadingBg = shared->m_loadingBg;
            panel->m_loadingFont = shared->m_loadingFont;
            panel->m_loadingFlow = shared->m_loadingFlow;
            panel->m_isBlockScreen = shared->m_isBlockScreen;
            panel->constructImageView();
        }
    }
    view->addSubview(panel);
    panel->beginAnimation();
    return panel;
}

void ZMLoadingView::stopAnimationInView(const ui::View& view) {
    const auto& subviews = view.subviews();
    // Searches from the back because showAnimationInView adds its panel last, while older ones may
    // still be fading out earlier in the list.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto panel = std::dynamic_pointer_cast<ZMLoadingView>(*it)) {
            panel->endAnimation();
            return;
        }
}

void ZMLoadingView::setBlockScreen(bool block) {
    const auto& shared = shareInstance();
    if (shared->m_isBlockScreen == block)
        return;
    shared->m_isBlockScreen = block;
    if (!block) {
        shared->m_blockView->removeFromSuperview();
    } else if (auto parent = shared->superview()) {
        // The blocking view is a sibling of the panel, not a child, so it goes into the parent
        // directly below. With no parent yet only the flag is stored, and beginAnimation does the
        // inserting.
        parent->insertSubviewBelowSubview(shared->m_blockView, shared);
    }
}

void ZMLoadingView::setImageWithBgNameAndMiddleAndTop(const std::string& background, const std::string& middle,
                                                      const std::string& top) {
    const auto& shared = shareInstance();
    shared->m_loadingBg = lotteryImage(background);
    shared->m_loadingFont = lotteryImage(top);
    shared->m_loadingFlow = flowPicture(lotteryImage(middle));
    shared->constructImageView();
}

void ZMLoadingView::setTitleAttribute(const fnd::Value& attributes) {
    const auto& shared = shareInstance();
    shared->m_titleAttributes = attributes;
    shared->renderTitle();
}

void ZMLoadingView::initLoadingView() {
    m_loadingBgView = ui::ImageView::createWithImage(lotteryImage("lottery_loading_background"));
    m_loadingFontView = ui::ImageView::createWithImage(lotteryImage("lottery_loading_title"));
    m_loadingFlowView = ui::ImageView::createWithImage(flowPicture(lotteryImage("lottery_loading_flow")));
    m_titleLabel = ui::Label::create();
    m_titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_titleLabel->setShadowOffset({0, 1});
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_blockView = ui::View::create();
    m_blockView->setUserInteractionEnabled(true);
    // The order of adding is the drawing order: background, flow, top picture, then title.
    addSubview(m_loadingBgView);
    addSubview(m_loadingFlowView);
    addSubview(m_loadingFontView);
    addSubview(m_titleLabel);
    resetLoadingView();
}

// Sets the resting state both for a new panel and after a fade, which leaves every alpha at 0.
void ZMLoadingView::resetLoadingView() {
    m_loadingFlowView->setFrame({11, 55, 172, 25});
    m_loadingFontView->setFrame({0, 0, kWidth, kHeight});
    m_loadingBgView->setFrame({0, 0, kWidth, kHeight});
    m_titleLabel->setFrame({0, 66, kWidth, 15});
    m_blockView->setBackgroundColor(gfx::Color::black());
    m_blockView->setAlpha(0.5);
    // The explicit element type lets image views and the label share one list.
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_loadingFlowView, m_titleLabel, m_loadingBgView, m_loadingFontView})
        view->setAlpha(1);
}

void ZMLoadingView::constructImageView() {
    m_loadingBgView->setImage(m_loadingBg);
    m_loadingFontView->setImage(m_loadingFont);
    m_loadingFlowView->setImage(m_loadingFlow);
}

void ZMLoadingView::computeOrginPointWithParentFrame(const gfx::Rect& parentFrame) {
    // Only the parent's size counts, as the result is in its own coordinates. A 320 x 480 parent
    // gives (62.5, 192.5); one smaller than the panel gives 0 on that axis.
    m_orginPoint = {std::max(0.0, (parentFrame.width() - kWidth) / 2), std::max(0.0, (parentFrame.height() - kHeight) / 2)};
}

void ZMLoadingView::reloadPositionWithParentFrame(const gfx::Rect& parentFrame) {
    computeOrginPointWithParentFrame(parentFrame);
    setFrame({m_orginPoint.x, m_orginPoint.y, kWidth, kHeight});
}

void ZMLoadingView::beginAnimation() {
    if (m_isAnimationing)
        return;
    if (m_isBlockScreen) {
        if (auto parent = superview()) {
            m_blockView->setFrame({0, 0, parent->frame().width(), parent->frame().height()});
            parent->insertSubviewBelowSubview(m_blockView, shared_from_this());
        }
    }
    const auto forever = std::numeric_limits<double>::infinity();
    auto grow = ui::BasicAnimation::create("bounds.size");
    // The flow picture rests at y 55 to 80 with its centre at (97, 67.5). Growing to 65 high
    // around (97, 42.5) takes it to y 10 to 75, so it mostly extends upwards.
    grow->toValue = gfx::Size{172, 65};
    auto rise = ui::BasicAnimation::create("position");
    rise->toValue = gfx::Point{97, 42.5};
    auto group = ui::AnimationGroup::create();
    for (const auto& part : {grow, rise}) {
        part->duration = kFlowDuration;
        part->repeatCount = forever;
        group->animations.push_back(part);
    }
    group->duration = kFlowDuration;
    group->repeatCount = forever;
    group->removedOnCompletion = false;
    m_loadingFlowView->layer().addAnimation(group, kFlowAnimationKey);
    m_isAnimationing = true;
}

void ZMLoadingView::endAnimation() {
    if (!m_isAnimationing)
        return;
    // The flow picture and title vanish at once; only the background, top picture and blocking
    // view take part in the fade.
    m_loadingFlowView->setAlpha(0);
    m_titleLabel->setAlpha(0);
    // The callbacks hold a strong reference, so the panel outlives its removal from the parent
    // until the completion has run.
    auto self = std::static_pointer_cast<ZMLoadingView>(shared_from_this());
    ui::Animation::animateWithDuration(
        kFadeDuration,
        [self] {
            self->m_loadingBgView->setAlpha(0);
            self->m_loadingFontView->setAlpha(0);
            self->m_blockView->setAlpha(0);
        },
        [self](bool) {
            self->removeFromSuperview();
            // Cleared only here, so the panel counts as animating throughout the fade and
            // beginAnimation does nothing until then.
            self->m_isAnimationing = false;
            self->m_blockView->ui::View::removeFromSuperview();
            // Comes after both removals, so the restored alphas don't flash on screen.
            self->resetLoadingView();
        });
}

// Null attributes leave the label as it is. Otherwise every property is set anew, and a missing or
// unreadable one falls back to its default instead of keeping the earlier value.
void ZMLoadingView::renderTitle() {
    if (m_titleAttributes.isNull())
        return;
    const auto colour = ui::readColor(m_titleAttributes[kTitleColor]);
    m_titleLabel->setTextColor(colour ? *colour : colorFromRGB(0x686868));
    const auto font = ui::readFont(m_titleAttributes[kTitleFont]);
    m_titleLabel->setFont(font ? *font : gfx::Font::systemFont(12));
    const fnd::Value& content = m_titleAttributes[kTitleContent];
    m_titleLabel->setText(content.isString() ? content.stringValue() : std::string());
    const auto shadow = ui::readColor(m_titleAttributes[kTitleShadowColor]);
    m_titleLabel->setShadowColor(shadow ? *shadow : gfx::Color::whiteColor());
}

// Orientation 3 with a current orientation of 1 reads row 1, column 0: -90 degrees, or -pi/2.
// Values outside the table give 0.
double ZMLoadingView::getRotateAngle(int deviceOrientation) const {
    // Degrees by device orientation (rows) and the orientation laid out for (columns 1 to 4).
    static constexpr int kDegrees[3][4] = {{180, 0, -90, 90}, {-90, 90, 0, 0}, {90, -90, 0, 0}};
    double degrees = 0;
    if (deviceOrientation >= 2 && deviceOrientation <= 4 && m_currentOrientation >= 1 && m_currentOrientation <= 4)
        degrees = kDegrees[deviceOrientation - 2][m_currentOrientation - 1];
    return degrees * std::numbers::pi / 180;
}

void ZMLoadingView::orientationChanged() {
    auto parent = superview();
    if (!parent)
        return;
    // A window gets a rotation, with the table's angle negated; the transform is set outright, so
    // repeated calls don't add up.
    if (auto* window = dynamic_cast<ui::Window*>(parent.get())) {
        const int orientation = static_cast<int>(window->interfaceOrientation());
        if (orientation >= 2 && orientation <= 4)
            setTransform(gfx::AffineTransform::rotation(-getRotateAngle(orientation)));
        return;
    }
    computeOrginPointWithParentFrame(parent->frame());
    // Moves the centre and leaves the size alone: a 320 x 480 parent gives (160, 240).
    setCenter({m_orginPoint.x + frame().width() / 2, m_orginPoint.y + frame().height() / 2});
}

// Acts only when the parent is a window; for a panel in a plain view, recentring takes a direct
// call to orientationChanged.
void ZMLoadingView::layoutSubviews() {
    if (auto* window = dynamic_cast<ui::Window*>(superview().get())) {
        const int orientation = static_cast<int>(window->interfaceOrientation());
        if (orientation >= 2 && orientation <= 4)
            orientationChanged();
    }
}

// Stops the endless flow animation before detaching. The running flag and the blocking view are
// left to endAnimation.
void ZMLoadingView::removeFromSuperview() {
    m_loadingFlowView->layer().removeAllAnimations();
    ui::View::removeFromSuperview();
}

}  // namespace zm::lottery
