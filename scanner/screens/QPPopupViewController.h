#pragma once
// Pop-up presentation: a controller's view floats in the middle of the source view over a darkened,
// vignetted background, and a tap outside it dismisses it. Any controller can present this way; the
// presenting controller may keep the presented one (`showPopup`), say whether a pop-up is shown
// (`isShowPopup`, which decides whether a dismissal is honoured) and hear about a dismissal
// 0.55 s after it started (`dismissToRoot`) by implementing QPPopupPresenter. Main thread only.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Control;
}

namespace zm {

// Tags of the views the presentation finds again.
inline constexpr int kPopupSourceViewTag = 23941;
inline constexpr int kPopupViewTag = 23942;
inline constexpr int kPopupBackgroundViewTag = 23943;
inline constexpr int kPopupOverlayViewTag = 23945;

inline constexpr double kPopupAnimationDuration = 0.35;
inline constexpr double kPopupDismissToRootDelay = 0.55;

// Animation types: 1 slide bottom-top, 2 slide right-left, 3 slide bottom-bottom, 4 fade, 5 expand.
enum QPPopupAnimationType : int {
    kPopupSlideBottomTop = 1,
    kPopupSlideRightLeft = 2,
    kPopupSlideBottomBottom = 3,
    kPopupFade = 4,
    kPopupExpand = 5,
};

// What a presenting controller may answer.
class QPPopupPresenter {
public:
    virtual ~QPPopupPresenter() = default;
    // Keeps the presented controller while it is shown.
    virtual void showPopup(const ui::Ref<ui::ViewController>& controller) = 0;
    // Whether a pop-up is shown; a dismissal is ignored while it says no.
    virtual bool isShowPopup() const = 0;
    // 0.55 s after a dismissal started, with its reset flag.
    virtual void dismissToRoot(bool reset) = 0;
};

// The vignette behind a pop-up: a radial gradient from clear in the middle to black at 0.75.
class QPPopupBackgroundView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<QPPopupBackgroundView> create(gfx::Rect frame = {}) { return ui::makeRef<QPPopupBackgroundView>(frame); }
    std::string className() const override { return "QPPopupBackgroundView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit QPPopupBackgroundView(gfx::Rect frame) : View(frame) {}
};

// The presentation's operations, on the presenting controller (`receiver`).
class QPPopupViewController {
public:
    QPPopupViewController() = delete;

    static void presentPopupViewControllerAnimationType(ui::ViewController& receiver,
                                                        const ui::Ref<ui::ViewController>& controller, int type);
    static void dismissPopupViewControllerWithanimationTypeResetCap(ui::ViewController& receiver, int type, bool reset);
    static void presentPopupViewAnimationType(ui::ViewController& receiver, const ui::Ref<ui::View>& popupView, int type);
    // The view that takes pop-ups: the first subview of the first scanner screen met going up the
    // parents, else the view of the topmost parent.
    static ui::Ref<ui::View> topView(ui::ViewController& receiver);

    static void dismissPopupViewControllerWithanimationTypeSlideBottomTop(ui::ViewController& receiver);
    static void dismissPopupViewControllerWithanimationTypeSlideBottomBottom(ui::ViewController& receiver);
    static void dismissPopupViewControllerWithanimationTypeSlideRightLeft(ui::ViewController& receiver);
    static void dismissPopupViewControllerWithanimationTypeExpand(ui::ViewController& receiver);
    // Only for a button sender, which is disabled so that a second tap does nothing.
    static void dismissPopupViewControllerWithanimationTypeFade(ui::ViewController& receiver, ui::View* sender);

    static void slideViewInSourceViewOverlayViewWithAnimationType(const ui::Ref<ui::View>& popupView,
                                                                  const ui::Ref<ui::View>& sourceView,
                                                                  const ui::Ref<ui::View>& overlayView, int type);
    static void slideViewOutSourceViewOverlayViewWithAnimationType(const ui::Ref<ui::View>& popupView,
                                                                   const ui::Ref<ui::View>& sourceView,
                                                                   const ui::Ref<ui::View>& overlayView, int type);
    static void fadeViewInSourceViewOverlayView(const ui::Ref<ui::View>& popupView, const ui::Ref<ui::View>& sourceView,
                                                const ui::Ref<ui::View>& overlayView);
    static void fadeViewOutSourceViewOverlayView(const ui::Ref<ui::View>& popupView, const ui::Ref<ui::View>& sourceView,
                                                 const ui::Ref<ui::View>& overlayView);
};

}  // namespace zm
