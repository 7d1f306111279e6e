#include "platform/ui/Keyboard.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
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

KeyboardType keyboardTypeOf(const Responder& input) {
    if (auto* field = dynamic_cast<const TextField*>(&input))
        return field->keyboardType();
    if (auto* text = dynamic_cast<const TextView*>(&input))
        return text->keyboardType();
    return KeyboardType::Default;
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
        s.keys = KeyboardView::create(keyboardTypeOf(input));
        s.keys->setFrame(below);
        s.window->addSubview(s.keys);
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
    if (keyboardState().window)
        keyboardState().window->setHidden(true);
    // A view a screen laid over the keys goes with them.
    if (keyboardState().window)
        for (const auto& view : std::vector<Ref<View>>(keyboardState().window->subviews()))
            view->removeFromSuperview();
    keyboardState().inputWindow.reset();
    announce(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, end);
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
}

// --- the system keys ---

namespace {

constexpr double kKeyGap = 4;

std::vector<std::string> keysFor(KeyboardType type) {
    switch (type) {
    case KeyboardType::NumberPad:
    case KeyboardType::PhonePad:
    case KeyboardType::DecimalPad:
        return {"1", "2", "3", "4", "5", "6", "7", "8", "9", type == KeyboardType::DecimalPad ? "." : "", "0",
                "delete"};
    default:
        break;
    }
    std::vector<std::string> keys;
    for (const char* row : {"qwertyuiop", "asdfghjkl", "zxcvbnm"})
        for (const char* c = row; *c; ++c)
            keys.emplace_back(1, *c);
    keys.insert(keys.end(), {"delete", "space", "return"});
    return keys;
}

}  // namespace

Ref<KeyboardView> KeyboardView::create(KeyboardType type) { return makeRef<KeyboardView>(type); }

KeyboardView::KeyboardView(KeyboardType type) : View({}), m_type(type), m_keys(keysFor(type)) {
    setBackgroundColor(gfx::Color::rgb255(206, 210, 217));
}

bool KeyboardView::isPad() const { return m_keys.size() == 12; }

std::vector<gfx::Rect> KeyboardView::keyFrames() const {
    std::vector<gfx::Rect> frames;
    const gfx::Rect b = bounds();
    if (isPad()) {
        // Three columns, four rows, touching as the phone's pad does.
        const double w = b.width() / 3, h = b.height() / 4;
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            frames.push_back({b.minX() + (i % 3) * w, b.minY() + (i / 3) * h, w, h});
        return frames;
    }
    // Rows of 10, 9 and 7 letters (delete after the third), then space and return.
    const double h = b.height() / 4;
    const double w = b.width() / 10;
    const std::size_t rowSizes[] = {10, 9, 7};
    std::size_t index = 0;
    for (int row = 0; row < 3; ++row) {
        const double indent = (b.width() - rowSizes[row] * w) / 2;
        for (std::size_t i = 0; i < rowSizes[row]; ++i, ++index)
            frames.push_back(gfx::Rect(b.minX() + indent + i * w, b.minY() + row * h, w, h).inset(kKeyGap / 2, kKeyGap));
    }
    frames.push_back(gfx::Rect(b.maxX() - 1.5 * w, b.minY() + 2 * h, 1.5 * w, h).inset(kKeyGap / 2, kKeyGap));
    frames.push_back(gfx::Rect(b.minX() + 2 * w, b.minY() + 3 * h, 5 * w, h).inset(kKeyGap / 2, kKeyGap));
    frames.push_back(gfx::Rect(b.maxX() - 3 * w, b.minY() + 3 * h, 3 * w, h).inset(kKeyGap / 2, kKeyGap));
    return frames;
}

gfx::Rect KeyboardView::frameOfKey(const std::string& key) const {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return frames[i];
    return gfx::Rect::zero();
}

std::optional<std::string> KeyboardView::keyAtPoint(gfx::Point point) const {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (frames[i].contains(point))
            return m_keys[i];
    return std::nullopt;
}

void KeyboardView::pressKey(const std::string& key) {
    auto target = Keyboard::input();
    if (key.empty() || !target)
        return;
    auto* field = dynamic_cast<TextField*>(target.get());
    auto* text = dynamic_cast<TextView*>(target.get());
    if (key == "delete") {
        if (field)
            field->deleteBackward();
        else if (text)
            text->deleteBackward();
        return;
    }
    if (key == "return") {
        if (field)
            field->returnKey();
        else if (text)
            text->insertText("\n");
        return;
    }
    const std::string typed = key == "space" ? " " : key;
    if (field)
        field->insertText(typed);
    else if (text)
        text->insertText(typed);
}

void KeyboardView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    if (touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    if (auto key = keyAtPoint(touches.front().locationInView(this)))
        pressKey(*key);
}

void KeyboardView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const auto frames = keyFrames();
    const gfx::Font font = gfx::Font::systemFont(isPad() ? 24 : 18);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const std::string& key = m_keys[i];
        if (key.empty())
            continue;  // the pad's empty key shows the background
        const gfx::Rect box = isPad() ? frames[i].inset(0.5, 0.5) : frames[i];
        ctx.setFillColor(key.size() > 1 ? gfx::Color::rgb255(172, 179, 190) : gfx::Color::whiteColor());
        ctx.beginPath();
        ctx.addRoundedRect(box, gfx::CornerRadii::all(isPad() ? 0 : 5));
        ctx.fillPath();
        const std::string label = key == "delete" ? "⌫" : key == "space" ? "空格" : key == "return" ? "换行" : key;
        const gfx::Size size = gfx::sizeWithFont(label, font);
        ctx.setFillColor(gfx::Color::black());
        ctx.drawText(label, gfx::Point{box.midX() - size.width / 2, box.midY() - size.height / 2}, font);
    }
}

}  // namespace ui
