#include "platform/ui/Keyboard.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

struct State {
    bool visible = false;
    bool handingOver = false;
    std::uint64_t generation = 0;  // a later show or hide supersedes a pending "did" notification
    Ref<View> inputView;           // the first responder's replacement for the keys, if any
    Ref<View> accessoryView;
};

State& state() {
    static State instance;
    return instance;
}

double inputHeight() {
    const auto& view = state().inputView;
    return view && view->frame().height() > 0 ? view->frame().height() : Keyboard::kHeight;
}

double accessoryHeight() { return state().accessoryView ? state().accessoryView->frame().height() : 0; }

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
    for (const auto& view : {state().inputView, state().accessoryView})
        if (view)
            view->removeFromSuperview();
    state().inputView = nullptr;
    state().accessoryView = nullptr;
}

// The accessory on top, the input view below it, both across the window's width where the keys would be.
void hostViews(Window& window, const Responder& input) {
    unhostViews();
    state().inputView = input.inputView();
    state().accessoryView = input.inputAccessoryView();
    const gfx::Rect frame = shownFrame();
    if (const auto& accessory = state().accessoryView) {
        accessory->setFrame({frame.x(), frame.y(), frame.width(), accessoryHeight()});
        window.addSubview(accessory);
    }
    if (const auto& view = state().inputView) {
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
    const std::uint64_t generation = ++state().generation;
    fnd::NotificationCenter::defaultCenter().postNotificationName(willName, nullptr, info);
    fnd::MainLoop::main().postAfter(Keyboard::kAnimationDuration, [generation, didName, info] {
        if (generation == state().generation)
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

bool Keyboard::isVisible() { return state().visible; }

gfx::Rect Keyboard::frame() { return state().visible ? shownFrame() : hiddenFrame(); }

void Keyboard::show(Window& window, const Responder& input) {
    if (state().visible) {
        // Handed over to another input: its own views replace the previous ones, and a change of height
        // is announced like a new showing.
        const gfx::Rect before = shownFrame();
        hostViews(window, input);
        if (shownFrame() != before)
            announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, before, shownFrame());
        return;
    }
    state().visible = true;
    hostViews(window, input);
    announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    if (!state().visible || state().handingOver)
        return;
    const gfx::Rect begin = shownFrame(), end = hiddenFrame();
    state().visible = false;
    unhostViews();
    announce(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, end);
}

void Keyboard::setHandingOver(bool handingOver) { state().handingOver = handingOver; }
bool Keyboard::isHandingOver() { return state().handingOver; }

Ref<View> Keyboard::hostedInputView() { return state().inputView; }
Ref<View> Keyboard::hostedAccessoryView() { return state().accessoryView; }

void Keyboard::resetForTesting() {
    unhostViews();
    state() = State{};
}

}  // namespace ui
