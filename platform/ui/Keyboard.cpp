#include "platform/ui/Keyboard.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

struct KeyboardState {
    bool visible = false;
    bool handingOver = false;
    std::uint64_t generation = 0;  // a later show or hide supersedes a pending "did" notification
    Ref<View> inputView;           // the first responder's replacement for the keys, if any
    Ref<View> accessoryView;
};

KeyboardState& keyboardState() {
    static KeyboardState instance;
    return instance;
}

double inputHeight() {
    const auto& view = keyboardState().inputView;
    return view && view->frame().height() > 0 ? view->frame().height() : Keyboard::kHeight;
}

double accessoryHeight() {
    return keyboardState().accessoryView ? keyboardState().accessoryView->frame().height() : 0;
}

gfx::Rect shownFrame() {
    const gfx::Rect screen = Screen::bounds();
    const double height = inputHeight() + accessoryHeight();
    return {0, screen.height() - height, screen.width(), height};
}

gfx::Rect hiddenFrame() {
    const gfx::Rect screen = Screen::bounds();
    return {0, screen.height(), screen.width(), inputHeight() + accessoryHeight()};
}

void unhostViews() {
    for (const auto& view : {keyboardState().inputView, keyboardState().accessoryView})
        if (view)
            view->removeFromSuperview();
    keyboardState().inputView = nullptr;
    keyboardState().accessoryView = nullptr;
}

// The accessory on top, the input view below it, both across the window's width where the keys would be.
void hostViews(Window& window, const Responder& input) {
    unhostViews();
    keyboardState().inputView = input.inputView();
    keyboardState().accessoryView = input.inputAccessoryView();
    const gfx::Rect frame = shownFrame();
    if (const auto& accessory = keyboardState().accessoryView) {
        accessory->setFrame({frame.x(), frame.y(), frame.width(), accessoryHeight()});
        window.addSubview(accessory);
    }
    if (const auto& view = keyboardState().inputView) {
        view->setFrame({frame.x(), frame.y() + accessoryHeight(), frame.width(), inputHeight()});
        window.addSubview(view);
    }
}

void announce(const char* willName, const char* didName, const gfx::Rect& begin, const gfx::Rect& end) {
    const fnd::Value info = fnd::Value::dictionary({
        {kKeyboardFrameBeginUserInfoKey, valueWithRect(begin)},
        {kKeyboardFrameEndUserInfoKey, valueWithRect(end)},
        {kKeyboardAnimationDurationUserInfoKey, fnd::Value(Keyboard::kAnimationDuration)},
        {kKeyboardAnimationCurveUserInfoKey, fnd::Value(static_cast<int>(AnimationCurve::EaseInOut))},
    });
    const std::uint64_t generation = ++keyboardState().generation;
    fnd::NotificationCenter::defaultCenter().postNotificationName(willName, nullptr, info);
    fnd::MainLoop::main().postAfter(Keyboard::kAnimationDuration, [generation, didName, info] {
        if (generation == keyboardState().generation)
            fnd::NotificationCenter::defaultCenter().postNotificationName(didName, nullptr, info);
    });
}

}  // namespace

fnd::Value valueWithRect(const gfx::Rect& r) {
    return fnd::Value::dictionary({{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

gfx::Rect rectFromValue(const fnd::Value& v) {
    return {v["x"].doubleValue(), v["y"].doubleValue(), v["width"].doubleValue(), v["height"].doubleValue()};
}

bool Keyboard::isVisible() {
    return keyboardState().visible;
}

gfx::Rect Keyboard::frame() {
    return keyboardState().visible ? shownFrame() : hiddenFrame();
}

void Keyboard::show(Window& window, const Responder& input) {
    if (keyboardState().visible) {
        // Handed over to another input: its own views replace the previous ones, and a change of height
        // is announced like a new showing.
        const gfx::Rect before = shownFrame();
        hostViews(window, input);
        if (shownFrame() != before)
            announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, before, shownFrame());
        return;
    }
    keyboardState().visible = true;
    hostViews(window, input);
    announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    if (!keyboardState().visible || keyboardState().handingOver)
        return;
    const gfx::Rect begin = shownFrame(), end = hiddenFrame();
    keyboardState().visible = false;
    unhostViews();
    announce(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, end);
}

void Keyboard::setHandingOver(bool handingOver) {
    keyboardState().handingOver = handingOver;
}
bool Keyboard::isHandingOver() {
    return keyboardState().handingOver;
}

Ref<View> Keyboard::hostedInputView() {
    return keyboardState().inputView;
}
Ref<View> Keyboard::hostedAccessoryView() {
    return keyboardState().accessoryView;
}

void Keyboard::resetForTesting() {
    unhostViews();
    keyboardState() = KeyboardState{};
}

}  // namespace ui
