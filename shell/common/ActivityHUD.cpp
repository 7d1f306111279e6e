/*
 * Shows that something is loading, in two ways. HUDActivityView is a dark rounded box with a
 * spinner or picture; it sits in a scroll view whose zoom and bounds are animated to make it grow
 * or shrink. Hiding runs in two steps on the main loop: animateToHide() shrinks the box, and a
 * delayed resetView() detaches it and restores its normal look for the next use.
 * showScreenLoadingView() reuses one such view per screen without animation, and
 * ZMProgressHUDHelper keeps a single captioned HUD shared by its callers.
 */
#include "shell/common/ActivityHUD.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ViewController.h"

#include <cmath>

namespace zm {

namespace {
// The delayed calls are posted under these names with the view as owner; the destructor cancels by
// owner, so it needs no names.
constexpr const char* kHUDHideCall = "HUDActivityView.animateToHide";
constexpr const char* kHUDResetCall = "HUDActivityView.resetView";
}  // namespace

ui::Ref<HUDActivityView> HUDActivityView::create(gfx::Rect frame, bool showTip) {
    auto hud = ui::makeRef<HUDActivityView>(frame, showTip);
    // build() calls shared_from_this(), which works only once a shared pointer owns the object.
    // Running it from the constructor would throw.
    hud->build();
    return hud;
}

HUDActivityView::HUDActivityView(gfx::Rect frame, bool showTip)
    : ui::View(frame), m_needShowTip(showTip),
      m_tablet(fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad) {}

// Pending calls are dropped with the view. They also hold only weak references, so one that still
// ran would do nothing.
HUDActivityView::~HUDActivityView() { fnd::MainLoop::main().cancelDelayed(this); }

void HUDActivityView::build() {
    const gfx::Rect f = frame();
    constexpr double box = 80;
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setUserInteractionEnabled(true);

    // Centres the box on whole points: a 320 by 460 frame gives (320 - 80) / 2 = 120 and (460 -
    // 80) / 2 = 190.
    m_scrollView = ui::ScrollView::create(
        {std::floor((f.width() - box) / 2), std::floor((f.height() - box) / 2), box, box});
    m_scrollView->setScrollEnabled(false);
    m_scrollView->setContentMode(gfx::ContentMode::Center);
    // The animations below use scales from 0.1 to 1.5, so this range has to include both.
    m_scrollView->setMinimumZoomScale(0.1);
    m_scrollView->setMaximumZoomScale(2.0);
    auto self = std::static_pointer_cast<HUDActivityView>(shared_from_this());
    m_scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    m_scrollView->setContentSize({box, box});
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                      ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    addSubview(m_scrollView);

    m_maskView = ui::View::create({0, 0, box, box});
    m_maskView->setBackgroundColor(gfx::Color::black());
    m_maskView->layer().cornerRadius = 8;
    m_maskView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_maskView->setAlpha(0.7);
    m_scrollView->addSubview(m_maskView);

    // The contents sit beside the dark mask, not inside it, so changing the mask's alpha is
    // separate from the spinner and caption.
    m_backView = ui::View::create({0, 0, box, box});
    m_backView->setBackgroundColor(gfx::Color::clear());
    m_scrollView->addSubview(m_backView);
    m_scrollView->setZoomScale(1.0);

    m_activityView = ui::ActivityIndicatorView::create(m_tablet ? ui::ActivityIndicatorViewStyle::WhiteLarge
                                                                : ui::ActivityIndicatorViewStyle::White);
    m_activityView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    m_activityView->sizeToFit();
    placeIndicator(*m_activityView);
    m_activityView->startAnimating();
    m_backView->addSubview(m_activityView);

    // A tablet without the tip has no caption, and m_textLabel stays null. A phone gets the
    // caption whatever showTip says.
    if (m_tablet && !m_needShowTip)
        return;
    // The caption starts at floor(80 * 0.5 + 6) = 46 and is 25 high, so it ends at 71, inside the
    // box.
    m_textLabel = ui::Label::create({0, std::floor(box * 0.5 + 6), box, 25});
    m_textLabel->setTextAlignment(ui::TextAlignment::Center);
    m_textLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleRightMargin);
    m_textLabel->setContentMode(gfx::ContentMode::Redraw);
    m_textLabel->setText("正在加载");
    m_textLabel->setAdjustsFontSizeToFitWidth(false);
    m_textLabel->setFont(gfx::Font::boldSystemFont(12));
    m_textLabel->setTextColor(gfx::Color::whiteColor());
    m_textLabel->setBackgroundColor(gfx::Color::clear());
    m_backView->addSubview(m_textLabel);
}

void HUDActivityView::placeIndicator(ui::View& indicator) {
    const gfx::Size size = indicator.bounds().size;
    // Tablets centre the indicator exactly. On phones it is raised by a quarter of its height to
    // leave room for the caption: a 20 point indicator has its centre 5 points above the middle.
    if (m_tablet) {
        indicator.setFrame({std::floor((m_indicatorWidth - size.width) / 2),
                            std::floor((m_indicatorHeight - size.height) / 2), size.width, size.height});
    } else {
        indicator.setCenter({std::floor(m_indicatorWidth * 0.5), std::floor(m_indicatorHeight * 0.5 - size.height * 0.25)});
    }
}

void HUDActivityView::setImageView(ui::Ref<ui::ImageView> imageView) {
    m_imageView = std::move(imageView);
    // The spinner goes even when the new picture is null, which leaves nothing in its place.
    m_activityView->removeFromSuperview();
    if (!m_imageView)
        return;
    placeIndicator(*m_imageView);
    m_backView->addSubview(m_imageView);
}

void HUDActivityView::setIndicatorImage(gfx::ImageRef image) {
    auto view = ui::ImageView::create({0, 0, 20, 20});
    view->setImage(std::move(image));
    // The picture is stretched to 20 by 20, whatever its proportions.
    view->setContentMode(gfx::ContentMode::ScaleToFill);
    setImageView(view);
}

void HUDActivityView::sizeToIndicator() {
    const gfx::Rect f = frame();
    // Has to be taken before the frame changes, because it adds the overlay's old origin to the
    // box's position.
    const gfx::Rect boxInWindow = m_scrollView->frame().offset(f.x(), f.y());
    // Shrinks the overlay around its centre. With an 80 point indicator, a 320 by 460 frame at the
    // origin becomes 80 by 80 at (120, 190), and the box moves from (120, 190) to (0, 0) inside
    // it.
    setFrame(f.inset(std::floor((f.width() - m_indicatorWidth) / 2), std::floor((f.height() - m_indicatorHeight) / 2)));
    // The box keeps its place on screen.
    m_scrollView->setFrame(boxInWindow.offset(-frame().x(), -frame().y()));
}

void HUDActivityView::resetView() {
    removeFromSuperview();
    // Undoes what the shrinking left behind, a scale of 0.1 and a transparent mask, so that simply
    // adding the view again shows it at full size.
    m_scrollView->setBounds({0, 0, m_indicatorWidth, m_indicatorHeight});
    m_scrollView->setZoomScale(1.0);
    m_maskView->setAlpha(0.7);
}

void HUDActivityView::animateShowInView(const ui::Ref<ui::View>& view) {
    // The superview may hold the last strong reference, so this one keeps the view alive between
    // leaving the old parent and joining the new.
    auto keep = shared_from_this();
    removeFromSuperview();
    // The starting state is set outside the animation: half as large again and with a transparent
    // mask. The block then brings it to normal size. A null view leaves the HUD detached.
    m_scrollView->setBounds({0, 0, std::floor(m_indicatorWidth * 1.5), std::floor(m_indicatorHeight * 1.5)});
    m_scrollView->setZoomScale(1.5);
    m_maskView->setAlpha(0);
    if (view)
        view->addSubview(keep);
    ui::Animation::animateWithDuration(kZoomDuration, 0, ui::AnimationOptionCurveEaseOut, [this] {
        m_scrollView->setBounds({0, 0, m_indicatorWidth, m_indicatorHeight});
        m_scrollView->setZoomScale(1.0);
        m_maskView->setAlpha(0.7);
    });
}

void HUDActivityView::animateShowInView(const ui::Ref<ui::View>& view, double autoHideAfter) {
    animateShowInView(view);
    ui::Weak<ui::View> weak = weak_from_this();
    fnd::MainLoop::main().postAfter(
        autoHideAfter + kZoomDuration,
        [weak] {
            if (auto self = std::static_pointer_cast<HUDActivityView>(weak.lock()))
                self->animateToHide();
        },
        this, kHUDHideCall);
}

void HUDActivityView::animateToHide() {
    // Already off screen, so there is nothing to shrink; this makes a late automatic hide after a
    // manual one harmless.
    if (!superview())
        return;
    ui::Animation::animateWithDuration(kZoomDuration, 0, ui::AnimationOptionCurveEaseOut, [this] {
        m_scrollView->setBounds({0, 0, 0, 0});
        m_scrollView->setZoomScale(0.1);
        m_maskView->setAlpha(0);
    });
    ui::Weak<ui::View> weak = weak_from_this();
    // The view stays in its parent while it shrinks. This call, timed to the animation's length,
    // is what detaches it.
    fnd::MainLoop::main().postAfter(
        kZoomDuration,
        [weak] {
            if (auto self = std::static_pointer_cast<HUDActivityView>(weak.lock()))
                self->resetView();
        },
        this, kHUDResetCall);
}

ui::Ref<HUDActivityView> HUDActivityView::createCentred(gfx::Rect area) {
    auto activity = create(area);
    // Replaces the stretching set in build(): the small overlay keeps its size and its margins
    // flex, so it stays centred when the parent is resized.
    activity->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                  ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    activity->sizeToIndicator();
    return activity;
}

void showScreenLoadingView(ui::Ref<HUDActivityView>& overlay, ui::ViewController& screen, bool shown) {
    if (!shown) {
        // Hiding only detaches the overlay. The caller's reference keeps it for the next time, and
        // hiding before any show does nothing.
        if (overlay)
            overlay->removeFromSuperview();
        return;
    }
    // The request is dropped, not remembered, so the caller has to ask again once the view is
    // loaded.
    if (!screen.isViewLoaded())
        return;
    // Created on the first show with the bounds of that moment. Repeated shows add the same
    // object, so overlays do not stack up.
    if (!overlay)
        overlay = HUDActivityView::create(screen.view()->bounds());
    screen.view()->addSubview(overlay);
}

ZMProgressHUDHelper& ZMProgressHUDHelper::sharedHUDHelper() {
    static ZMProgressHUDHelper helper;
    return helper;
}

void ZMProgressHUDHelper::showLoadingInView(const ui::Ref<ui::View>& view, const std::string& text) {
    // At most one HUD is kept, so a new request takes the old one away at once, even from another
    // view. A null view therefore just clears it.
    if (m_hud) {
        m_hud->removeFromSuperview();
        m_hud = nullptr;
    }
    if (!view)
        return;
    m_hud = ui::ProgressHUD::createForView(*view);
    m_hud->setAnimationType(ui::ProgressHUDAnimation::Zoom);
    m_hud->setMode(ui::ProgressHUDMode::Indeterminate);
    m_hud->setLabelText(text);
    view->addSubview(m_hud);
    m_hud->show(true);
}

void ZMProgressHUDHelper::hideWithText(const std::string& text, double delay) {
    // The text changes first and stays readable for the length of the delay. With no HUD showing,
    // both steps do nothing.
    if (m_hud)
        m_hud->setLabelText(text);
    hideAfterDelay(delay);
}

void ZMProgressHUDHelper::hideAfterDelay(double delay) {
    // The reference is kept after hiding; the next showLoadingInView() releases it.
    if (m_hud)
        m_hud->hideAfterDelay(true, delay);
}

}  // namespace zm
