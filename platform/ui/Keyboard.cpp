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
        s.keys = keysFor(input);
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

bool isPadType(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

// The three rows above the bottom one: letters, or digits and punctuation.
std::vector<std::string> characterRows(KeyboardType type) {
    if (type == KeyboardType::NumbersAndPunctuation)
        return {"1234567890", "-/:;()$&@\"", ".,?!'"};
    return {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
}

// The bottom row of a letter keyboard: an e-mail keyboard puts "@" and "." beside the space bar, a URL
// keyboard has no space bar but ".", "/" and ".com".
std::vector<std::string> bottomRow(KeyboardType type) {
    switch (type) {
    case KeyboardType::EmailAddress: return {"space", "@", ".", "return"};
    case KeyboardType::URL: return {".", "/", ".com", "return"};
    default: return {"space", "return"};
    }
}

std::vector<std::string> keysFor(KeyboardType type) {
    if (isPadType(type)) {
        const char* lowerLeft = type == KeyboardType::DecimalPad ? "." : type == KeyboardType::PhonePad ? "+" : "";
        return {"1", "2", "3", "4", "5", "6", "7", "8", "9", lowerLeft, "0", "delete"};
    }
    std::vector<std::string> keys;
    for (const std::string& row : characterRows(type))
        for (const char c : row)
            keys.emplace_back(1, c);
    keys.emplace_back("delete");
    for (auto& key : bottomRow(type))
        keys.push_back(std::move(key));
    return keys;
}

// The return key's title for each return key type, as the phone's Chinese keyboard reads.
const char* returnKeyTitle(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::Default: return "换行";
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google: return "Google";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Yahoo: return "Yahoo!";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    }
    return "换行";
}

// One key: its cap and title. Touches go to the keyboard view, which knows every key's frame.
class KeyCapView : public View {
public:
    KeyCapView(std::string title, bool function, bool pad)
        : View({}), m_title(std::move(title)), m_function(function), m_pad(pad) {
        setUserInteractionEnabled(false);
        setBackgroundColor(gfx::Color::clear());
    }
    std::string className() const override { return "KeyCap"; }
    std::string displayedText() const override { return m_title; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        const gfx::Rect box = m_pad ? bounds().inset(0.5, 0.5) : bounds();
        ctx.setFillColor(m_function ? gfx::Color::rgb255(172, 179, 190) : gfx::Color::whiteColor());
        ctx.beginPath();
        ctx.addRoundedRect(box, gfx::CornerRadii::all(m_pad ? 0 : 5));
        ctx.fillPath();
        const gfx::Font font = gfx::Font::systemFont(m_pad ? 24 : m_title.size() > 3 ? 15 : 18);
        const gfx::Size size = gfx::sizeWithFont(m_title, font);
        ctx.setFillColor(gfx::Color::black());
        ctx.drawText(m_title, gfx::Point{box.midX() - size.width / 2, box.midY() - size.height / 2}, font);
    }

private:
    std::string m_title;
    bool m_function;
    bool m_pad;
};

}  // namespace

Ref<KeyboardView> KeyboardView::create(KeyboardType type, ReturnKeyType returnKeyType) {
    return makeRef<KeyboardView>(type, returnKeyType);
}

KeyboardView::KeyboardView(KeyboardType type, ReturnKeyType returnKeyType)
    : View({}), m_type(type), m_returnKeyType(returnKeyType), m_keys(keysFor(type)) {
    setBackgroundColor(gfx::Color::rgb255(206, 210, 217));
    for (const std::string& key : m_keys) {
        // The pad's empty key shows the background.
        if (key.empty()) {
            m_caps.push_back(nullptr);
            continue;
        }
        const bool function = key == "delete" || key == "return" || (isPad() && key == ".") || key == "+";
        m_caps.push_back(makeRef<KeyCapView>(titleOfKey(key), function, isPad()));
        addSubview(m_caps.back());
    }
}

bool KeyboardView::isPad() const { return isPadType(m_type); }

std::string KeyboardView::titleOfKey(const std::string& key) const {
    if (key == "delete")
        return "⌫";
    if (key == "space")
        return "空格";
    if (key == "return")
        return returnKeyTitle(m_returnKeyType);
    return key;
}

void KeyboardView::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    placeKeys();
}

void KeyboardView::placeKeys() {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        if (m_caps[i])
            m_caps[i]->setFrame(frames[i]);
}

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
    const auto key = [&](double x, double y, double w, double h) {
        frames.push_back(gfx::Rect(x, y, w, h).inset(kKeyGap / 2, kKeyGap));
    };
    // Three rows of characters, centred (delete after the third), then the bottom row.
    const double h = b.height() / 4;
    const double w = b.width() / 10;
    for (int row = 0; row < 3; ++row) {
        const std::size_t count = characterRows(m_type)[static_cast<std::size_t>(row)].size();
        const double indent = (b.width() - static_cast<double>(count) * w) / 2;
        for (std::size_t i = 0; i < count; ++i)
            key(b.minX() + indent + static_cast<double>(i) * w, b.minY() + row * h, w, h);
    }
    key(b.maxX() - 1.5 * w, b.minY() + 2 * h, 1.5 * w, h);
    // The bottom row: return takes three key widths at the right; the others share the five before it
    // (the space bar wider than "@" and "."), starting two widths in.
    const double bottom = b.minY() + 3 * h;
    const auto row = bottomRow(m_type);
    if (row.size() == 2) {
        key(b.minX() + 2 * w, bottom, 5 * w, h);
    } else if (m_type == KeyboardType::EmailAddress) {
        key(b.minX() + 2 * w, bottom, 3 * w, h);
        key(b.minX() + 5 * w, bottom, w, h);
        key(b.minX() + 6 * w, bottom, w, h);
    } else {
        key(b.minX() + 2 * w, bottom, w, h);
        key(b.minX() + 3 * w, bottom, w, h);
        key(b.minX() + 4 * w, bottom, 3 * w, h);
    }
    key(b.maxX() - 3 * w, bottom, 3 * w, h);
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

}  // namespace ui
