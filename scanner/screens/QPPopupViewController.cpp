/*
 * Lays a controller's view over the view that topView picks, and takes it away again. Presenting
 * builds an overlay holding the vignette, a full-size button and the popup, then slides, grows or
 * fades the popup in; a tap on the button starts the dismissal of the same type. Dismissing finds
 * the views again by tag, so nothing is remembered here between the two halves. A receiver that is
 * a QPPopupPresenter also takes part: it is told before presenting, asked before dismissing, and
 * told again once the delay has passed.
 */
#include "scanner/screens/QPPopupViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/runtime/Class.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"

namespace zm {
namespace {

using ui::Ref;
using ui::View;

constexpr unsigned kFlexibleSize = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

// Expand counts as a slide because it too animates the frame. Fade and unknown types answer false,
// so a dismissal with them takes the fade path.
bool isSlideType(int type) {
    return type == kPopupSlideBottomTop || type == kPopupSlideRightLeft || type == kPopupSlideBottomBottom ||
           type == kPopupExpand;
}

// Before 5.0 the slides jump to their end without animating.
bool slidesWithoutAnimation() {
    return fnd::Device::current().compareSystemVersion("5.0") < 0;
}

// A 280x200 popup in a 320x480 source gets the origin (20, 140). A popup larger than the source
// gets a negative origin and overhangs equally on both sides.
gfx::Rect centredFrame(gfx::Size popup, gfx::Size source) {
    return {(source.width - popup.width) / 2, (source.height - popup.height) / 2, popup.width, popup.height};
}

// The popup starts just outside the edge it comes from, already aligned on the other axis, so it
// moves in a straight line. With 280x200 in 320x480, right-left starts at (320, 140) and the
// bottom slides at (20, 480). Expand ignores the popup's size and starts as a 10x10 square at
// (160, 240).
gfx::Rect slideStartFrame(gfx::Size popup, gfx::Size source, int type) {
    switch (type) {
    case kPopupSlideRightLeft:
        return {source.width, (source.height - popup.height) / 2, popup.width, popup.height};
    case kPopupExpand:
        return {source.width / 2, source.height / 2, 10, 10};
    default:  // both slides from the bottom
        return {(source.width - popup.width) / 2, source.height, popup.width, popup.height};
    }
}

// Bottom-top leaves through the top edge and right-left through the left one, so both carry on in
// the direction they came from; bottom-bottom goes back down. A popup 200 high leaving by the top
// ends at y = -200, just out of sight. Right-left keeps the current y instead of centring again.
gfx::Rect slideEndFrame(const gfx::Rect& popup, gfx::Size source, int type) {
    switch (type) {
    case kPopupSlideBottomTop:
        return {(source.width - popup.width()) / 2, -popup.height(), popup.width(), popup.height()};
    case kPopupSlideRightLeft:
        return {-popup.width(), popup.y(), popup.width(), popup.height()};
    case kPopupSlideBottomBottom:
        return {(source.width - popup.width()) / 2, source.height, popup.width(), popup.height()};
    default:  // expand
        return {source.width / 2, source.height / 2, 0, 0};
    }
}

// The popup is a subview of the overlay. Taking it out first leaves it without a superview, so the
// same view can be presented again later.
void removeBoth(const Ref<View>& popupView, const Ref<View>& overlayView) {
    popupView->removeFromSuperview();
    overlayView->removeFromSuperview();
}

}  // namespace

void QPPopupBackgroundView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect& area = bounds();
    gfx::Gradient gradient;
    gradient.colors = {gfx::Color::rgba(0, 0, 0, 0), gfx::Color::rgba(0, 0, 0, 0.75)};
    gradient.locations = {0, 1};
    const gfx::Point centre{area.width() / 2, area.height() / 2};
    // The radius is the shorter side, so a 320x480 area has its centre at (160, 240) and radius
    // 320. A corner is about 288 away and reaches roughly 0.68 of black, not the full 0.75. In
    // longer areas, what lies beyond the radius is filled with the end colour.
    ctx.drawRadialGradient(gradient, centre, 0, centre, std::min(area.width(), area.height()),
                           gfx::GradientDrawsAfterEnd);
}

void QPPopupViewController::presentPopupViewControllerAnimationType(ui::ViewController& receiver,
                                                                    const Ref<ui::ViewController>& controller, int type) {
    if (!controller)
        return;
    // The presenter hears first, so it can already hold the controller when the view goes in and a
    // tap can dismiss it. A receiver that is no presenter just gets the view shown.
    if (auto* presenter = dynamic_cast<QPPopupPresenter*>(&receiver))
        presenter->showPopup(controller);
    presentPopupViewAnimationType(receiver, controller->view(), type);
}

void QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(ui::ViewController& receiver, int type,
                                                                                bool reset) {
    // Without a presenter there is nobody to ask, and the dismissal goes ahead.
    auto* presenter = dynamic_cast<QPPopupPresenter*>(&receiver);
    if (presenter && !presenter->isShowPopup())
        return;
    // Presentation used the same topView search, so the tags are looked up under the view that
    // received the overlay.
    const Ref<View> sourceView = topView(receiver);
    if (!sourceView)
        return;
    const Ref<View> popupView = sourceView->viewWithTag(kPopupViewTag);
    const Ref<View> overlayView = sourceView->viewWithTag(kPopupOverlayViewTag);
    // Both views are needed for the animation. If one is missing the animation is skipped, but a
    // presenter is still called back below.
    if (popupView && overlayView) {
        if (isSlideType(type))
            slideViewOutSourceViewOverlayViewWithAnimationType(popupView, sourceView, overlayView, type);
        else
            fadeViewOutSourceViewOverlayView(popupView, sourceView, overlayView);
    }
    if (!presenter)
        return;
    // Held weakly: the presenter may be gone by then.
    const auto weakReceiver = ui::Weak<ui::ViewController>(receiver.self());
    // The wait runs from the start of the dismissal: 0.55 s against an animation of 0.35 s leaves
    // about 0.2 s for the views to be gone before dismissToRoot.
    fnd::MainLoop::main().postAfter(kPopupDismissToRootDelay, [weakReceiver, reset] {
        if (auto target = weakReceiver.lock())
            if (auto* later = dynamic_cast<QPPopupPresenter*>(target.get()))
                later->dismissToRoot(reset);
    });
}

void QPPopupViewController::presentPopupViewAnimationType(ui::ViewController& receiver, const Ref<View>& popupView,
                                                          int type) {
    const Ref<View> sourceView = topView(receiver);
    if (!sourceView || !popupView)
        return;
    sourceView->setTag(kPopupSourceViewTag);
    popupView->setTag(kPopupViewTag);
    if (popupView->superview() == sourceView)
        return;

    // Stacking order matters from here on: vignette at the bottom, then the button over the whole
    // area, then the popup. Taps on the popup therefore don't reach the button, while taps beside
    // it do.
    const gfx::Rect area = sourceView->bounds();
    auto overlayView = View::create(area);
    overlayView->setAutoresizingMask(kFlexibleSize);
    overlayView->setTag(kPopupOverlayViewTag);
    overlayView->setBackgroundColor(gfx::Color::clear());
    auto backgroundView = QPPopupBackgroundView::create(area);
    backgroundView->setAutoresizingMask(kFlexibleSize);
    backgroundView->setTag(kPopupBackgroundViewTag);
    backgroundView->setBackgroundColor(gfx::Color::clear());
    backgroundView->setAlpha(0);
    overlayView->addSubview(backgroundView);
    auto dismissButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    dismissButton->setBackgroundColor(gfx::Color::clear());
    dismissButton->setFrame(area);
    overlayView->addSubview(dismissButton);
    // Invisible until one of the view-in methods shows it: a slide sets the alpha to 1 at once, a
    // fade animates it.
    popupView->setAlpha(0);
    overlayView->addSubview(popupView);
    sourceView->addSubview(overlayView);

    // The button sits in the receiver's own view tree, so a strong reference in its action would
    // form a cycle and keep the receiver alive.
    const auto weakReceiver = ui::Weak<ui::ViewController>(receiver.self());
    auto dismissAs = [weakReceiver](void (*dismiss)(ui::ViewController&)) {
        return [weakReceiver, dismiss](ui::Control&) {
            if (auto target = weakReceiver.lock())
                dismiss(*target);
        };
    };
    // The tap action is paired with the type, so a popup leaves in the style it arrived in.
    switch (type) {
    case kPopupSlideBottomTop:
        dismissButton->addAction(dismissAs(&dismissPopupViewControllerWithanimationTypeSlideBottomTop),
                                 ui::ControlEventTouchUpInside);
        break;
    case kPopupSlideRightLeft:
        dismissButton->addAction(dismissAs(&dismissPopupViewControllerWithanimationTypeSlideRightLeft),
                                 ui::ControlEventTouchUpInside);
        break;
    case kPopupSlideBottomBottom:
        dismissButton->addAction(dismissAs(&dismissPopupViewControllerWithanimationTypeSlideBottomBottom),
                                 ui::ControlEventTouchUpInside);
        break;
    case kPopupExpand:
        dismissButton->addAction(dismissAs(&dismissPopupViewControllerWithanimationTypeExpand),
                                 ui::ControlEventTouchUpInside);
        break;
    // Fade also needs the tapped button, because its dismissal disables the sender; hence the
    // separate action instead of dismissAs.
    case kPopupFade:
        dismissButton->addAction(
            [weakReceiver](ui::Control& sender) {
                if (auto target = weakReceiver.lock())
                    dismissPopupViewControllerWithanimationTypeFade(*target, &sender);
            },
            ui::ControlEventTouchUpInside);
        fadeViewInSourceViewOverlayView(popupView, sourceView, overlayView);
        return;
    default:
        return;  // an unknown type: the overlay stays, the pop-up invisible, the button without action
    }
    slideViewInSourceViewOverlayViewWithAnimationType(popupView, sourceView, overlayView, type);
}

Ref<View> QPPopupViewController::topView(ui::ViewController& receiver) {
    // Found by registered name. If the class isn't registered the pointer is null, the scanner
    // test is skipped and the climb goes on to the topmost parent.
    const rt::Class* scanner = rt::classNamed("fennixViewController");
    Ref<ui::ViewController> current = receiver.self();
    for (;;) {
        if (scanner && current->isKindOfClass(scanner)) {
            // In the scanner's root view the first subview is the content layer, with the back,
            // torch and history buttons above it, so a popup placed there leaves them usable. A
            // view without subviews gives null, and presenting and dismissing then do nothing.
            const auto& subviews = current->view()->subviews();
            return subviews.empty() ? nullptr : subviews.front();
        }
        auto parent = current->parentViewController();
        if (!parent)
            break;
        current = parent;
    }
    return current->view();
}

// The tap dismissals pass reset as true, which reaches the presenter's dismissToRoot; the
// scanner's own back and history buttons pass false.
void QPPopupViewController::dismissPopupViewControllerWithanimationTypeSlideBottomTop(ui::ViewController& receiver) {
    dismissPopupViewControllerWithanimationTypeResetCap(receiver, kPopupSlideBottomTop, true);
}

void QPPopupViewController::dismissPopupViewControllerWithanimationTypeSlideBottomBottom(ui::ViewController& receiver) {
    dismissPopupViewControllerWithanimationTypeResetCap(receiver, kPopupSlideBottomBottom, true);
}

void QPPopupViewController::dismissPopupViewControllerWithanimationTypeSlideRightLeft(ui::ViewController& receiver) {
    dismissPopupViewControllerWithanimationTypeResetCap(receiver, kPopupSlideRightLeft, true);
}

void QPPopupViewController::dismissPopupViewControllerWithanimationTypeExpand(ui::ViewController& receiver) {
    dismissPopupViewControllerWithanimationTypeResetCap(receiver, kPopupExpand, true);
}

void QPPopupViewController::dismissPopupViewControllerWithanimationTypeFade(ui::ViewController& receiver, View* sender) {
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button)
        return;
    button->setEnabled(false);
    dismissPopupViewControllerWithanimationTypeResetCap(receiver, kPopupFade, true);
}

void QPPopupViewController::slideViewInSourceViewOverlayViewWithAnimationType(const Ref<View>& popupView,
                                                                              const Ref<View>& sourceView,
                                                                              const Ref<View>& overlayView, int type) {
    const Ref<View> backgroundView = overlayView->viewWithTag(kPopupBackgroundViewTag);
    const gfx::Size source = sourceView->bounds().size;
    // The popup keeps the size it came with; only its position is computed.
    const gfx::Rect endFrame = centredFrame(popupView->frame().size, source);
    popupView->setAlpha(1);
    if (slidesWithoutAnimation()) {
        if (backgroundView)
            backgroundView->setAlpha(1);
        popupView->setFrame(endFrame);
        return;
    }
    // Set outside the animation block, so that the movement starts from here and not from wherever
    // the view was laid out.
    popupView->setFrame(slideStartFrame(endFrame.size, source, type));
    // The block captures locals by reference, so it has to run before this method returns.
    ui::Animation::animateWithDuration(kPopupAnimationDuration, 0, ui::AnimationOptionAllowUserInteraction, [&] {
        if (backgroundView)
            backgroundView->setAlpha(1);
        // A little larger around the centre first; the centred frame is where it ends.
        popupView->setFrame(endFrame.inset(-endFrame.width() * 0.05, -endFrame.height() * 0.05));
        popupView->setFrame(endFrame);
    });
}

void QPPopupViewController::slideViewOutSourceViewOverlayViewWithAnimationType(const Ref<View>& popupView,
                                                                               const Ref<View>& sourceView,
                                                                               const Ref<View>& overlayView, int type) {
    const Ref<View> backgroundView = overlayView->viewWithTag(kPopupBackgroundViewTag);
    const gfx::Rect endFrame = slideEndFrame(popupView->frame(), sourceView->bounds().size, type);
    // Without an animation there is no completion to wait for, so the views are removed right
    // here.
    if (slidesWithoutAnimation()) {
        popupView->setFrame(endFrame);
        if (backgroundView)
            backgroundView->setAlpha(0);
        removeBoth(popupView, overlayView);
        return;
    }
    // The completion holds both views by value, which keeps them alive until they are removed. It
    // ignores its flag, so an interrupted animation removes them too.
    ui::Animation::animateWithDuration(
        kPopupAnimationDuration, 0, ui::AnimationOptionNone,
        [&] {
            popupView->setFrame(endFrame);
            if (backgroundView)
                backgroundView->setAlpha(0);
        },
        [popupView, overlayView](bool) { removeBoth(popupView, overlayView); });
}

void QPPopupViewController::fadeViewInSourceViewOverlayView(const Ref<View>& popupView, const Ref<View>& sourceView,
                                                            const Ref<View>& overlayView) {
    const Ref<View> backgroundView = overlayView->viewWithTag(kPopupBackgroundViewTag);
    popupView->setFrame(centredFrame(popupView->frame().size, sourceView->bounds().size));
    popupView->setAlpha(0);
    ui::Animation::animateWithDuration(kPopupAnimationDuration, [&] {
        // Half the strength a slide uses: the vignette's darkest 0.75 becomes 0.375 on screen.
        if (backgroundView)
            backgroundView->setAlpha(0.5);
        popupView->setAlpha(1);
    });
}

void QPPopupViewController::fadeViewOutSourceViewOverlayView(const Ref<View>& popupView, const Ref<View>&,
                                                             const Ref<View>& overlayView) {
    const Ref<View> backgroundView = overlayView->viewWithTag(kPopupBackgroundViewTag);
    // The popup is left with alpha 0 after removal, which is harmless to a later presentation
    // since that sets the alpha anew.
    ui::Animation::animateWithDuration(
        kPopupAnimationDuration,
        [&] {
            if (backgroundView)
                backgroundView->setAlpha(0);
            popupView->setAlpha(0);
        },
        [popupView, overlayView](bool) { removeBoth(popupView, overlayView); });
}

}  // namespace zm
