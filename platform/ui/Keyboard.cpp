#include "platform/ui/Keyboard.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

struct KeyboardState {
    bool visible = false;
    bool handingOver = false;
    std::uint64_t generation = 0;  // a later show or hide supersedes a pending "did" notification
    Ref<Window> window;            // the keyboard's own window, above the application's
    Weak<Window> inputWindow;      // the window of the input the keys type into
    Ref<View> inputView;           // the first responder's replacement for the keys, if any
    Ref<View> accessoryView;
    Ref<KeyboardView> keys;        // the system keys when there is no input view
    Weak<ScrollView> overlapped;   // the scroll view around the input, told how far the keys cover it
};

KeyboardState& keyboardState() {
    static KeyboardState instance;
    return instance;
}

double inputHeight() {
    const auto& view = keyboardState().inputView;
    if (view && view->frame().height() > 0)
        return view->frame().height();
    return keyboardState().keys ? keyboardState().keys->preferredHeight() : Keyboard::kHeight;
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

Ref<KeyboardView> keysFor(const Responder& input) {
    if (auto* field = dynamic_cast<const TextField*>(&input))
        return KeyboardView::create(field->keyboardType(), field->returnKeyType());
    if (auto* text = dynamic_cast<const TextView*>(&input))
        return KeyboardView::create(text->keyboardType(), text->returnKeyType());
    return KeyboardView::create(KeyboardType::Default);
}

void unhostViews() {
    for (const auto& view : {keyboardState().inputView, keyboardState().accessoryView, Ref<View>(keyboardState().keys)})
        if (view)
            view->removeFromSuperview();
    keyboardState().inputView = nullptr;
    keyboardState().accessoryView = nullptr;
    keyboardState().keys = nullptr;
}

// The keyboard window over the keyboard's frame: the accessory on top, the input view or the system keys
// below it, across the screen's width.
void hostViews(Window& inputWindow, const Responder& input) {
    unhostViews();
    KeyboardState& s = keyboardState();
    s.inputWindow = std::static_pointer_cast<Window>(inputWindow.shared_from_this());
    s.inputView = input.inputView();
    s.accessoryView = input.inputAccessoryView();
    if (!s.inputView)
        s.keys = keysFor(input);
    const gfx::Rect frame = shownFrame();
    if (!s.window)
        s.window = Window::create(frame);
    s.window->setWindowLevel(std::max(kKeyboardWindowLevel, inputWindow.windowLevel() + 1));
    // Listed again after the application forgot its windows (tests start over).
    Application::sharedApplication().addWindow(s.window);
    s.window->setFrame(frame);
    s.window->setHidden(false);
    if (const auto& accessory = s.accessoryView) {
        accessory->setFrame({0, 0, frame.width(), accessoryHeight()});
        s.window->addSubview(accessory);
    }
    const gfx::Rect below{0, accessoryHeight(), frame.width(), inputHeight()};
    if (const auto& view = s.inputView) {
        view->setFrame(below);
        s.window->addSubview(view);
    } else {
        s.keys->setFrame(below);
        s.window->addSubview(s.keys);
    }
}

// The innermost scroll view around the input (a paged strip aside; one a finger cannot scroll still moves, as a
// popover's list that fits its content) makes room for the keys and shows the input above them, after the screen
// heard the keyboard (it may have moved or shortened its views); the one it had before forgets the keys.
void revealInput(const View* input) {
    KeyboardState& s = keyboardState();
    ScrollView* around = nullptr;
    for (View* v = input ? input->superview().get() : nullptr; v && !around; v = v->superview().get())
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && !scroll->isPagingEnabled())
            around = scroll;
    if (auto before = s.overlapped.lock(); before && before.get() != around)
        before->setKeyboardOverlap(0);
    s.overlapped.reset();
    if (!around)
        return;
    s.overlapped = std::static_pointer_cast<ScrollView>(around->shared_from_this());
    gfx::Rect onScreen = around->convertRectToView(around->bounds(), nullptr);
    if (const Window* window = around->window())
        onScreen = onScreen.offset(window->frame().x(), window->frame().y());
    around->setKeyboardOverlap(onScreen.maxY() - shownFrame().y());
    around->scrollRectToVisible(input->convertRectToView(input->bounds(), around), false);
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

bool Keyboard::isVisible() { return keyboardState().visible; }

gfx::Rect Keyboard::frame() { return keyboardState().visible ? shownFrame() : hiddenFrame(); }

void Keyboard::show(Window& window, const Responder& input) {
    if (keyboardState().visible) {
        // Handed over to another input: its own views replace the previous ones, and a change of height
        // is announced like a new showing.
        const gfx::Rect before = shownFrame();
        hostViews(window, input);
        if (shownFrame() != before)
            announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, before, shownFrame());
        revealInput(dynamic_cast<const View*>(&input));
        return;
    }
    keyboardState().visible = true;
    hostViews(window, input);
    announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, hiddenFrame(), shownFrame());
    revealInput(dynamic_cast<const View*>(&input));
}

void Keyboard::hide() {
    if (!keyboardState().visible || keyboardState().handingOver)
        return;
    const gfx::Rect begin = shownFrame(), end = hiddenFrame();
    keyboardState().visible = false;
    unhostViews();
    if (keyboardState().window)
        keyboardState().window->setHidden(true);
    // A view a screen laid over the keys goes with them.
    if (keyboardState().window)
        for (const auto& view : std::vector<Ref<View>>(keyboardState().window->subviews()))
            view->removeFromSuperview();
    keyboardState().inputWindow.reset();
    announce(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, end);
    revealInput(nullptr);
}

void Keyboard::reloadInputViews() {
    auto inputWindow = keyboardState().inputWindow.lock();
    auto first = inputWindow ? inputWindow->firstResponderView() : nullptr;
    if (!keyboardState().visible || !first)
        return;
    const gfx::Rect before = shownFrame();
    hostViews(*inputWindow, *first);
    if (shownFrame() != before)
        announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, before, shownFrame());
    revealInput(first.get());
}

Ref<Window> Keyboard::window() { return keyboardState().visible ? keyboardState().window : nullptr; }
Ref<KeyboardView> Keyboard::keyView() { return keyboardState().visible ? keyboardState().keys : nullptr; }

Ref<View> Keyboard::input() {
    auto inputWindow = keyboardState().inputWindow.lock();
    return keyboardState().visible && inputWindow ? inputWindow->firstResponderView() : nullptr;
}

void Keyboard::setHandingOver(bool handingOver) { keyboardState().handingOver = handingOver; }
bool Keyboard::isHandingOver() { return keyboardState().handingOver; }

Ref<View> Keyboard::hostedInputView() { return keyboardState().inputView; }
Ref<View> Keyboard::hostedAccessoryView() { return keyboardState().accessoryView; }

void Keyboard::resetForTesting() {
    unhostViews();
    keyboardState() = KeyboardState{};
    KeyboardView::resetForTesting();
}

}  // namespace ui
