/*
 * Shows one shared panel over the key window and takes it away again with fades. The display calls
 * fill the labels and the spinner, then either fade the panel in or, if it is already in a window,
 * bring it back to full opacity. Hiding runs in stages: an optional named delay, the fade-out,
 * then a check that removes and forgets the panel only if nothing has shown it again meanwhile.
 * The kit reaches all this through the small forwarding class at the end.
 */
#include "sharing/screens/PXWActivityIndicator.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm::sharing {

namespace {

// Names the pending hide on the main loop, so that showing the panel again can cancel it.
constexpr const char* kDelayedHide = "PXWActivityIndicator.hide";

// Holds the strong reference that keeps the panel alive between calls. It is empty until the first
// display and again after a completed fade-out.
ui::Ref<PXWActivityIndicator>& current() {
    static ui::Ref<PXWActivityIndicator> indicator;
    return indicator;
}

ui::Ref<ui::Window> keyWindow() {
    return ui::Application::sharedApplication().keyWindow();
}

}  // namespace

ui::Ref<PXWActivityIndicator> PXWActivityIndicator::currentIndicator() {
    if (!current()) {
        // Without a key window the panel is centred in 320 by 480: x is (320 - 160) / 2 = 80 and y
        // is (480 - 160) / 2 = 160.
        gfx::Rect area{0, 0, 320, 480};
        if (auto window = keyWindow())
            area = window->bounds();
        const gfx::Rect frame{std::round((area.width() - kSide) / 2), std::round((area.height() - kSide) / 2), kSide,
                              kSide};
        current() = ui::makeRef<PXWActivityIndicator>(frame);
        current()->setProperRotation(false);
        current()->followKeyboard();
    }
    return current();
}

void PXWActivityIndicator::followKeyboard() {
    auto& centre = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification})
        centre.addObserver(weak_from_this(), name, nullptr, [weak = me()](const fnd::Notification& keyboard) {
            if (auto panel = weak.lock())
                panel->placeAboveKeyboard(keyboard.name == ui::kKeyboardWillShowNotification
                                              ? std::optional(ui::rectFromValue(
                                                    keyboard.userInfo[ui::kKeyboardFrameEndUserInfoKey]))
                                              : std::nullopt);
        });
}

void PXWActivityIndicator::placeAboveKeyboard(std::optional<gfx::Rect> keyboard) {
    // Centred in what the keyboard leaves of the window: under the keys the panel's lower line (the sub
    // message) would be hidden.
    auto window = keyWindow();
    // The centre is computed in the window's coordinates, so it only fits a panel that is a direct
    // subview of that window.
    if (!window || superview().get() != window.get())
        return;
    gfx::Rect area = window->bounds();
    // With a 480 high window and the keyboard's top edge at 264, the area is 264 high and the
    // centre lies at 132. The height never drops below the panel's side: a top edge at 100 gives
    // 160 and a centre at 80, which keeps the panel's top at the window's edge.
    if (keyboard)
        area = {area.x(), area.y(), area.width(),
                std::max(kSide, window->convertRectFromView(*keyboard, nullptr).minY() - area.y())};
    setCenter({std::round(area.midX()), std::round(area.midY())});
}

ui::Ref<PXWActivityIndicator> PXWActivityIndicator::existingIndicator() {
    return current();
}

void PXWActivityIndicator::resetForTesting() {
    if (auto panel = std::move(current())) {
        fnd::MainLoop::main().cancelDelayed(panel.get());
        panel->removeFromSuperview();
    }
    current() = nullptr;
}

PXWActivityIndicator::PXWActivityIndicator(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white(0, 0.5));
    setOpaque(false);
    // Starts transparent, so that the first show has something to fade in from.
    setAlpha(0);
    layer().cornerRadius = 10;
    setUserInteractionEnabled(false);
    // With all four margins flexible, the panel keeps its size and its relative place when the
    // window is resized.
    setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                        ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
}

ui::Ref<ui::Label> PXWActivityIndicator::makeLabel(gfx::Rect frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setShadowColor(gfx::Color::darkGray());
    label->setShadowOffset({1, 1});
    label->setAdjustsFontSizeToFitWidth(true);
    addSubview(label);
    return label;
}

void PXWActivityIndicator::setCenterMessage(const std::string& text) {
    if (!m_centerMessageLabel)
        m_centerMessageLabel = makeLabel({12, std::round(bounds().height() / 2 - 25), bounds().width() - 24, 50}, 40);
    m_centerMessageLabel->setText(text);
}

void PXWActivityIndicator::setSubMessage(const std::string& text) {
    if (!m_subMessageLabel)
        m_subMessageLabel = makeLabel({12, bounds().height() - 45, bounds().width() - 24, 30}, 17);
    m_subMessageLabel->setText(text);
}

void PXWActivityIndicator::showSpinner() {
    if (!m_spinner) {
        m_spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
        m_spinner->setCenter({std::round(bounds().width() / 2), std::round(bounds().height() / 2)});
        addSubview(m_spinner);
    }
    m_spinner->startAnimating();
}

void PXWActivityIndicator::removeCenterMessage() {
    if (m_centerMessageLabel)
        m_centerMessageLabel->removeFromSuperview();
    // Cleared as well as removed, because setCenterMessage makes and adds a label only when this
    // is null.
    m_centerMessageLabel = nullptr;
}

void PXWActivityIndicator::removeSpinner() {
    if (m_spinner)
        m_spinner->removeFromSuperview();
    m_spinner = nullptr;
}

void PXWActivityIndicator::displayActivity(const std::string& text) {
    setSubMessage(text);
    showSpinner();
    removeCenterMessage();
    // Cancels any hide still pending from an earlier message, so an activity stays up until
    // someone asks for it to be hidden.
    persistOrShow();
}

void PXWActivityIndicator::displayCompleted(const std::string& text) {
    setCenterMessage(kCompletedMark);
    setSubMessage(text);
    removeSpinner();
    persistOrShow();
    // Must come after persistOrShow: both of its branches cancel the pending hide, so one
    // scheduled earlier would be lost and the panel would stay up.
    hideAfterDelay();
}

void PXWActivityIndicator::persistOrShow() {
    // A panel that is still fading out has a superview too, so it is brought back by persist and
    // not added again.
    if (superview())
        persist();
    else
        show();
}

void PXWActivityIndicator::show() {
    if (!superview()) {
        if (auto window = keyWindow())
            window->addSubview(shared_from_this());
    }
    // Runs after the panel was added, since placing does nothing without the window as superview.
    // The keyboard is asked directly because it may have come up before the panel was there to
    // observe it.
    placeAboveKeyboard(ui::Keyboard::isVisible() ? std::optional(ui::Keyboard::frame()) : std::nullopt);
    fnd::MainLoop::main().cancelDelayed(this, kDelayedHide);
    ui::Animation::animateWithDuration(kShowDuration, [this] { setAlpha(1); });
}

void PXWActivityIndicator::persist() {
    fnd::MainLoop::main().cancelDelayed(this, kDelayedHide);
    // Starting from the current state lets a half-faded panel rise from where it is instead of
    // jumping.
    ui::Animation::animateWithDuration(kPersistDuration, 0, ui::AnimationOptionBeginFromCurrentState,
                                       [this] { setAlpha(1); });
}

// Only starts the fade; the panel stays in the window until the completion calls hidden. The
// completion ignores its finished flag and leaves the decision to the alpha check there.
void PXWActivityIndicator::hide() {
    ui::Animation::animateWithDuration(kHideDuration, [this] { setAlpha(0); },
                                       [weak = me()](bool) {
                                           if (auto me = weak.lock())
                                               me->hidden();
                                       });
}

void PXWActivityIndicator::hideAfterDelay() {
    // Cancelling first makes a repeated call restart the delay rather than queue a second hide.
    fnd::MainLoop::main().cancelDelayed(this, kDelayedHide);
    fnd::MainLoop::main().postAfter(
        kHideDelay,
        [weak = me()] {
            if (auto me = weak.lock())
                me->hide();
        },
        this, kDelayedHide);
}

void PXWActivityIndicator::hidden() {
    // If the panel was shown again during the fade, its alpha is back at 1, and this late
    // completion must not remove it.
    if (alpha() > 0)
        return;
    removeFromSuperview();
    // The comparison keeps an older panel from clearing a newer one. The caller's locked reference
    // keeps this object alive while the shared one is dropped.
    if (current().get() == this)
        current() = nullptr;
}

void PXWActivityIndicator::setProperRotation(bool animated) {
    auto window = keyWindow();
    if (!window)
        return;
    double angle = 0;
    switch (window->interfaceOrientation()) {
    case ui::InterfaceOrientation::LandscapeRight:
        angle = -std::numbers::pi / 2;
        break;
    case ui::InterfaceOrientation::LandscapeLeft:
        angle = std::numbers::pi / 2;
        break;
    case ui::InterfaceOrientation::PortraitUpsideDown:
        angle = std::numbers::pi;
        break;
    case ui::InterfaceOrientation::Portrait:
        return;
    }
    auto turn = [this, angle] { setTransform(gfx::AffineTransform::rotation(angle)); };
    if (animated)
        ui::Animation::animateWithDuration(0.3, turn);
    else
        turn();
}

void PXWActivityIndicatorPanel::displayActivity(const std::string& text) {
    PXWActivityIndicator::currentIndicator()->displayActivity(text);
}

void PXWActivityIndicatorPanel::displayCompleted(const std::string& text) {
    PXWActivityIndicator::currentIndicator()->displayCompleted(text);
}

void PXWActivityIndicatorPanel::hide() {
    // Uses the existing panel only, so that hiding does not create one just to fade it out.
    if (auto panel = PXWActivityIndicator::existingIndicator())
        panel->hide();
}

void PXWActivityIndicatorPanel::hideAfterDelay() {
    if (auto panel = PXWActivityIndicator::existingIndicator())
        panel->hideAfterDelay();
}

}  // namespace zm::sharing
