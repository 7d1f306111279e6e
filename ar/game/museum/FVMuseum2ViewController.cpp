/*
 * Builds a vertical list of boards, one per stored activity, and decides which of them may load
 * pictures. The first appearance shows the loading bezel and starts a one-shot timer, whose
 * callback reads the activities, builds boards and banner, and either reveals the list or swaps it
 * for the exception view. After that the scroll callbacks move the loading window; the last offset
 * is remembered so that the old window can be stopped before the next one starts. Boards report
 * taps back here as their delegate, which leads to the detail screen or the banner.
 */
#include "ar/game/museum/FVMuseum2ViewController.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/forms/FVLabViewController.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace zm::ar {
namespace {

constexpr fnd::Logger kMuseumLog{"ar.game.museum"};
constexpr double kRenderDelay = 0.1;
constexpr int kTagStep = 100;
constexpr int kStopSweep = 300;   // four boards
constexpr int kStartSweep = 400;  // five boards
constexpr double kCalloutDuration = 3.0;

const gfx::Color kShadowGrey = gfx::Color::rgb255(220, 220, 220);

// A shadow strip outside the list's content, seen only while the list bounces.
ui::Ref<ui::GradientLayer> bounceShadow(gfx::Rect frame, double topAlpha, double bottomAlpha) {
    auto layer = ui::GradientLayer::create();
    layer->setFrame(frame);
    layer->colors = {kShadowGrey.withAlpha(topAlpha), kShadowGrey.withAlpha(bottomAlpha)};
    layer->startPoint = {0.5, 0};
    layer->endPoint = {0.5, 1};
    return layer;
}

}  // namespace

ui::Ref<FVMuseum2ViewController> FVMuseum2ViewController::create() { return ui::makeRef<FVMuseum2ViewController>(); }

ui::Ref<FVMuseum2ViewController> FVMuseum2ViewController::initWithFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) {
    // Refuses a null context up front. A screen from create() alone has none until it is set, and
    // renderSpecimenBoards() then finds no activities.
    if (!helper)
        return nullptr;
    auto screen = create();
    screen->setFluvaneHelper(std::move(helper));
    return screen;
}

FVMuseum2ViewController::~FVMuseum2ViewController() {
    // A screen released within the delay still has its timer pending, so the timer is taken off
    // the loop here.
    if (m_renderTimer)
        m_renderTimer->invalidate();
    if (m_slotCalloutView)
        m_slotCalloutView->layer().removeAnimation(kFVSlotCalloutAnimationKey);
}

bool FVMuseum2ViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

int FVMuseum2ViewController::boardTagAt(double offsetY) {
    // The cast cuts towards zero: offset 250 gives 250 / 120 = 2, hence tag 300, the board
    // covering 240 to 360. Offsets of -120 and below would give a tag of 0 or less, which no board
    // carries, so the caller clamps first.
    return (static_cast<int>(offsetY / kBoardHeight) + 1) * kTagStep;
}

void FVMuseum2ViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    const gfx::Rect b = root->bounds();

    m_specimenScrollView = ui::ScrollView::create(b);
    m_specimenScrollView->setBackgroundColor(gfx::Color::clear());
    m_specimenScrollView->setScrollEnabled(true);
    m_specimenScrollView->setBounces(true);
    m_specimenScrollView->setShowsHorizontalScrollIndicator(false);
    m_specimenScrollView->setShowsVerticalScrollIndicator(false);
    m_specimenScrollView->setAlwaysBounceVertical(true);
    m_specimenScrollView->setClipsToBounds(true);
    m_specimenScrollView->setDelegate(std::static_pointer_cast<FVMuseum2ViewController>(self()));
    // List and exception view both start hidden; renderSpecimenBoards() shows one of them once it
    // knows whether there are activities.
    m_specimenScrollView->setHidden(true);
    root->addSubview(m_specimenScrollView);

    m_exceptionView = FVExceptionView::initWithExceptionTypeAndFrame(kFVExceptionNoButterfly,
                                                                     {0, 0, 0.9 * b.width(), 0.6 * b.height()});
    m_exceptionView->setHidden(true);
    root->addSubview(m_exceptionView);

    // Only created here: viewDidAppear() puts it on screen and renderSpecimenBoards() releases it
    // after the build.
    m_bezelView = FVBezelView::initWithTitle(std::string(kFVLoadingTitle));
    setView(root);
}

void FVMuseum2ViewController::viewDidLoad() {
    setTitle(kFVMuseumTitle);
    // Weak, so that the buttons in the screen's own navigation item do not keep the screen alive.
    const std::weak_ptr<FVMuseum2ViewController> weak = std::static_pointer_cast<FVMuseum2ViewController>(self());
    auto back = ui::BarButtonItem::createWithImage(fvPicture("fv_capture.png"), ui::BarButtonItemStyle::Bordered);
    back->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->btnActivityFluvaneTouchUpInside();
    });
    // Enabled again in renderSpecimenBoards(), so this button cannot leave the screen while the
    // build is pending.
    back->setEnabled(false);
    navigationItem()->setLeftBarButtonItem(back);
    auto lab = ui::BarButtonItem::createWithTitle(kFVLabTitle, ui::BarButtonItemStyle::Bordered);
    lab->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->btnActivityLabTouchUpInside();
    });
    navigationItem()->setRightBarButtonItem(lab);
    navigationItem()->setHidesBackButton(true);
    m_shouldFresh = true;
}

void FVMuseum2ViewController::viewDidAppear(bool) {
    // A running timer means the build is already on its way, a cleared flag that it has been done.
    // The bezel is null after the build, so the lines below rely on this return.
    if (!m_shouldFresh || m_renderTimer)
        return;
    const gfx::Rect b = view()->bounds();
    const gfx::Point middle{b.width() / 2, b.height() / 2};
    m_bezelView->setCenter(middle);
    m_exceptionView->setCenter(middle);
    m_specimenScrollView->setFrame(b);
    m_bezelView->showsInView(view());
    const std::weak_ptr<FVMuseum2ViewController> weak = std::static_pointer_cast<FVMuseum2ViewController>(self());
    // The build runs in one go on the main thread; the delay gives the loop a chance to draw the
    // bezel first.
    m_renderTimer = fnd::MainLoop::main().scheduleTimer(kRenderDelay, false, [weak](fnd::Timer&) {
        if (auto screen = weak.lock())
            screen->renderSpecimenBoards();
    });
}

void FVMuseum2ViewController::renderSpecimenBoards() {
    // A direct call may come before the timer fires; dropping the timer then saves a second,
    // useless call.
    if (m_renderTimer) {
        m_renderTimer->invalidate();
        m_renderTimer = nullptr;
    }
    if (!m_shouldFresh)
        return;
    m_shouldFresh = false;
    navigationItem()->leftBarButtonItem()->setEnabled(true);
    // No context and no result from the store both become an empty list, and so end in the
    // exception view.
    auto stored = m_fluvaneHelper ? m_fluvaneHelper->dalHelper()->getAllPersistenceActivities() : std::nullopt;
    m_activities = stored ? std::move(*stored) : std::vector<std::shared_ptr<FVActivityPreview>>{};
    kMuseumLog.info("%zu activities in the museum", m_activities.size());

    const gfx::Rect b = view()->bounds();
    if (!m_activities.empty()) {
        m_specimenScrollView->setHidden(false);
        const auto me = std::static_pointer_cast<FVMuseum2ViewController>(self());
        for (std::size_t k = 0; k < m_activities.size(); ++k) {
            auto board = FVSpecimenBoard2View::initWithTagAndFluvaneHelper(static_cast<unsigned>(kTagStep * (k + 1)),
                                                                           m_fluvaneHelper);
            board->setSpecimenBoardDelegate(me);
            board->pre_renderWithActivityPreview(m_activities[k]);
            // Tag and position must agree, because boardTagAt() computes one from the other. For k
            // = 2 the tag is 300 and the centre 60 + 240 = 300, so the board spans 240 to 360, and
            // offset 240 maps back to tag 300.
            board->setCenter({b.width() / 2, kBoardHeight / 2 + kBoardHeight * static_cast<double>(k)});
            m_specimenScrollView->addSubview(board);
        }
        const double contentHeight = kBoardHeight * static_cast<double>(m_activities.size());
        m_specimenScrollView->setContentSize({b.width(), contentHeight});
        const double width = m_specimenScrollView->bounds().width();
        // Both strips are strongest at the edge of the content: the upper one fades in from y =
        // -32 to 0, the lower one fades out over the 32 points after the last board.
        m_specimenScrollView->layer().addSublayer(bounceShadow({0, -kShadowHeight, width, kShadowHeight}, 0, 0.6));
        m_specimenScrollView->layer().addSublayer(bounceShadow({0, contentHeight, width, kShadowHeight}, 0.6, 0));

        m_slotCalloutView = FVSlotCalloutView::create();
        // Placed as if anchored at its bottom edge: that edge lies where its centre was made.
        m_slotCalloutView->setCenter({m_slotCalloutView->center().x,
                                      m_slotCalloutView->center().y - FVSlotCalloutView::kHeight / 2});
        view()->addSubview(m_slotCalloutView);

        // Created with neither butterfly nor activity; pushDetailWithPreview() fills it before
        // each push.
        m_butterflyDetailViewController =
            FVButterflyDetailViewController::initWithButterflyEntityActivityPreviewAndZMFluvaneHelper(nullptr, nullptr,
                                                                                                      m_fluvaneHelper);
        // The boards show only placeholders so far. This starts the first window, since no scroll
        // callback comes until the user drags.
        renderBoardWithScrollViewOffsetY(0);
    } else {
        m_specimenScrollView->removeFromSuperview();
        m_exceptionView->setHidden(false);
    }
    m_bezelView->dismiss();
    m_bezelView = nullptr;
}

ui::Ref<FVSpecimenBoard2View> FVMuseum2ViewController::boardWithTag(int tag) const {
    if (!m_specimenScrollView)
        return nullptr;
    // Returning null for an unknown tag lets the window loops run past the last board without a
    // bounds check.
    for (const auto& view : m_specimenScrollView->subviews())
        if (view->tag() == tag)
            return std::dynamic_pointer_cast<FVSpecimenBoard2View>(view);
    return nullptr;
}

void FVMuseum2ViewController::renderBoardWithScrollViewOffsetY(double y) {
    // While the list bounces at its top the offset is negative, which counts as the first board.
    y = std::max(y, 0.0);
    const int stopFrom = boardTagAt(m_scrollViewOffsetY);
    // Stopping has to come before starting: a stop flushes the download queue that all boards
    // share, and would throw away what the new window had just asked for. Moving from offset 0 to
    // 250 stops tags 100 to 400, then starts 300 to 700, so boards in both ranges simply ask
    // again.
    for (int tag = stopFrom; tag <= stopFrom + kStopSweep; tag += kTagStep)
        if (auto board = boardWithTag(tag))
            board->stopRenderingSlotPreview();
    m_scrollViewOffsetY = y;
    const int startFrom = boardTagAt(y);
    for (int tag = startFrom; tag <= startFrom + kStartSweep; tag += kTagStep)
        if (auto board = boardWithTag(tag))
            board->renderSlotPreview();
}

void FVMuseum2ViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) {
    // If the list keeps gliding, scrollViewDidEndDecelerating() moves the window instead, once the
    // final offset is known.
    if (!decelerate)
        renderBoardWithScrollViewOffsetY(scrollView.contentOffset().y);
}

void FVMuseum2ViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    renderBoardWithScrollViewOffsetY(scrollView.contentOffset().y);
}

void FVMuseum2ViewController::pushDetailWithPreview(const std::shared_ptr<FVActivityPreview>& preview,
                                                    const std::shared_ptr<FVButterflyEntity>& entity) {
    auto* navigation = navigationController();
    // There is no detail screen until a build has found activities.
    if (!m_butterflyDetailViewController || !navigation)
        return;
    // The one screen is reused, so its content is replaced before it slides in.
    m_butterflyDetailViewController->re_renderWithButterflyEntityAndActivityPreview(entity, preview);
    navigation->pushViewController(m_butterflyDetailViewController, true);
}

void FVMuseum2ViewController::pushSlotCalloutViewInPos(gfx::Point, FVSpecimenSlot2View&) {
    if (!m_slotCalloutView)
        return;
    // Centre values of a banner whose bottom edge goes from where it rests down to the top of the screen's
    // content (fully shown), stays, and goes back up out of sight.
    const double h = FVSlotCalloutView::kHeight;
    auto bounce = ui::KeyframeAnimation::create("position.y");
    // With h = 35 the centre goes from -35 to 17.5 (banner at 0 to 35), holds, then rises to
    // -52.5. Over 3 s that is 0.6 s down, still until 2.2 s, and 0.8 s up. Only the layer's
    // animated position is driven; the view's own centre remains -35, so each drop starts from the
    // same place.
    bounce->values = {m_slotCalloutView->center().y, h - h / 2, h - h / 2, -h - h / 2};
    bounce->keyTimes = {0, 0.2, 0.7333333, 1.0};
    bounce->duration = kCalloutDuration;
    bounce->repeatCount = 0;
    bounce->autoreverses = false;
    bounce->curve = ui::AnimationCurve::EaseInOut;
    m_slotCalloutView->layer().addAnimation(bounce, kFVSlotCalloutAnimationKey);
}

void FVMuseum2ViewController::btnActivityFluvaneTouchUpInside() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The bar goes first and without animation, so it is already gone when the pop starts to move.
    navigation->setNavigationBarHidden(true, false);
    navigation->popViewControllerAnimated(true);
}

void FVMuseum2ViewController::btnActivityLabTouchUpInside() {
    auto* navigation = navigationController();
    // Unlike the detail screen, a new lab screen is made for each tap; none is pushed if its
    // creation yields null.
    if (auto lab = FVLabViewController::initWithFluvaneHelper(m_fluvaneHelper); lab && navigation)
        navigation->pushViewController(lab, true);
}

void FVMuseum2ViewController::didReceiveMemoryWarning() { kMuseumLog.info("memory warning"); }

}  // namespace zm::ar
