#include "app/HeadlessDriver.h"

#include "app/CameraPictures.h"
#include "app/ShakeMonitor.h"
#include "platform/foundation/MainLoop.h"
#include "platform/geo/LocationProvider.h"
#include "platform/motion/Accelerometer.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Renderer.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "core/PlugInManager.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

namespace zm::app {

namespace {

void collectText(const ui::Ref<ui::View>& view, const std::string& text, std::vector<ui::Ref<ui::View>>& found) {
    if (view->isHidden())
        return;
    if (view->displayedText() == text)
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collectText(sub, text, found);
}

bool insideControl(const ui::View* view) {
    for (const ui::View* v = view; v; v = v->superview().get())
        if (dynamic_cast<const ui::Control*>(v))
            return true;
    return false;
}

// The visible web views below the view.
std::vector<ui::Ref<ui::View>> shownWebViews(const ui::Ref<ui::View>& view) {
    std::vector<ui::Ref<ui::View>> found;
    if (view->isHidden())
        return found;
    if (std::dynamic_pointer_cast<ui::WebView>(view))
        found.push_back(view);
    for (const auto& sub : view->subviews())
        for (auto& web : shownWebViews(sub))
            found.push_back(std::move(web));
    return found;
}

// The first visible view showing the text, a control before anything else (a tab's title also stands
// in its navigation bar).
ui::Ref<ui::View> findText(const ui::Ref<ui::View>& root, const std::string& text) {
    std::vector<ui::Ref<ui::View>> found;
    collectText(root, text, found);
    for (const auto& view : found)
        if (insideControl(view.get()))
            return view;
    return found.empty() ? nullptr : found.front();
}

// A tap recognizer of the view or its ancestors, nearest first, takes the tap when it recognises it.
bool offerToRecognizers(ui::View& view, gfx::Point inWindow) {
    for (ui::View* v = &view; v; v = v->superview().get())
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->handleTap(1, 1, inWindow) && recognizer->cancelsTouchesInView())
                return true;
    return false;
}

// Lets that much time pass on the main loop's clock: a manual clock (tests) is moved on, the real one is
// waited for while the loop runs.
void passTime(double seconds) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (loop.clock().isManual())
        loop.advance(seconds);
    else
        loop.runUntil([] { return false; }, seconds);
}

// A target, then optionally seconds up to a minute after the last space ("删除 2", "160 458 2.5").
std::pair<std::string, double> splitSeconds(const std::string& arguments, double seconds) {
    if (const auto space = arguments.rfind(' '); space != std::string::npos) {
        char* end = nullptr;
        const double value = std::strtod(arguments.c_str() + space + 1, &end);
        if (*end == '\0' && value > 0 && value <= 60)
            return {arguments.substr(0, space), value};
    }
    return {arguments, seconds};
}

// A text on one line: line breaks, quotes and backslashes escaped.
std::string escapedText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

void dumpInto(const ui::View& view, int depth, std::ostringstream& out) {
    const gfx::Rect f = view.frame();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << view.className() << " (" << f.origin.x << ","
        << f.origin.y << " " << f.size.width << "x" << f.size.height << ")";
    if (const std::string text = view.displayedText(); !text.empty())
        out << " \"" << escapedText(text) << "\"";
    if (view.isHidden())
        out << " hidden";
    if (const auto* control = dynamic_cast<const ui::Control*>(&view); control && !control->isEnabled())
        out << " disabled";
    // A tab bar draws its items' badges: the dump names them.
    if (const auto* bar = dynamic_cast<const ui::TabBar*>(&view))
        for (const auto& item : bar->items())
            if (item->badgeValue())
                out << " badge " << item->title() << "=" << *item->badgeValue();
    // A screen's own view names the screen's class.
    if (const ui::ViewController* controller = view.viewController(); controller && !controller->className().empty())
        out << " controller " << controller->className();
    out << "\n";
    for (const auto& sub : view.subviews())
        dumpInto(*sub, depth + 1, out);
}

// The controller shown on top: the selected tab's, and whatever it presents.
ui::Ref<ui::ViewController> visibleContainer(const ui::Ref<ui::ViewController>& root) {
    ui::Ref<ui::ViewController> current = root;
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(current))
        current = tabs->selectedViewController();
    return current;
}

HeadlessDriver::PageSchemeHook& pageSchemeHook() {
    static HeadlessDriver::PageSchemeHook hook;
    return hook;
}

}  // namespace

void HeadlessDriver::setPageSchemeHook(PageSchemeHook hook) { pageSchemeHook() = std::move(hook); }

bool HeadlessDriver::isPageSchemeURL(const std::string& url) {
    return url.starts_with("talkTo://") || url.starts_with("bookCoverScan://");
}

std::string HeadlessDriver::dumpTree(const ui::View& root) {
    std::ostringstream out;
    dumpInto(root, 0, out);
    return out.str();
}

int HeadlessDriver::run(std::istream& in) {
    std::string line;
    while (std::getline(in, line))
        if (!execute(line))
            break;
    return m_failures;
}

std::string HeadlessDriver::sandboxAddress() {
    const fnd::Settings& settings = fnd::Settings::shared();
    return "http://" + settings.stringValue("sandbox.host", "127.0.0.1") + ":" +
           std::to_string(settings.integerValue("sandbox.port", 18080));
}

std::string HeadlessDriver::expandPlaceholders(const std::string& line) {
    static constexpr std::string_view kSandbox = "{sandbox}";
    std::string out = line;
    const std::string address = sandboxAddress();
    for (auto at = out.find(kSandbox); at != std::string::npos; at = out.find(kSandbox, at + address.size()))
        out.replace(at, kSandbox.size(), address);
    return out;
}

void HeadlessDriver::settle() {
    // Animations run to their end and the work they leave due runs, within a bound: a push is shown
    // where it ends, never half-way.
    fnd::MainLoop& loop = fnd::MainLoop::main();
    loop.runUntil([] { return !animating(); }, kSettleSeconds);
    loop.runUntilIdle();
    ui::View::flushPendingUpdates();
}

bool HeadlessDriver::animating() {
    // Endless ones (a spinner's turns) do not count.
    const auto& records = ui::Animation::recorded();
    return std::any_of(records.begin(), records.end(), [](const ui::AnimationRecord& r) {
        return !r.finished && std::isfinite(r.delay + r.duration);
    });
}

bool HeadlessDriver::waitUntilQuiet(double seconds) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> quietSince;
    return fnd::MainLoop::main().runUntil([&] {
        if (net::exchangesInProgress() != 0 || animating()) {
            quietSince.reset();
            return false;
        }
        const auto now = Clock::now();
        if (!quietSince)
            quietSince = now;
        return now - *quietSince >= std::chrono::duration<double>(kQuietSeconds);
    }, seconds);
}

bool HeadlessDriver::execute(const std::string& rawLine) {
    const std::string line = expandPlaceholders(rawLine);
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty() || command[0] == '#')
        return true;
    std::string rest;
    std::getline(words >> std::ws, rest);

    fnd::Status status;
    if (command == "quit") {
        m_out << "ok quit" << std::endl;
        return false;
    } else if (command == "tap") {
        std::istringstream numbers(rest);
        double x = 0, y = 0;
        std::string tail;
        if (numbers >> x >> y && !(numbers >> tail))
            status = tapPoint({x, y});
        else
            status = tapText(rest);
    } else if (command == "type") {
        status = typeText(rest);
    } else if (command == "return") {
        status = pressReturn();
    } else if (command == "swipe") {
        std::istringstream numbers(rest);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::string tail;
        if (numbers >> x1 >> y1 >> x2 >> y2 && !(numbers >> tail))
            status = swipe({x1, y1}, {x2, y2});
        else
            status = fnd::makeError("app.driver", 1, "swipe needs two points: x1 y1 x2 y2");
    } else if (command == "open") {
        status = openURL(rest);
    } else if (command == "push") {
        status = push(rest);
    } else if (command == "back") {
        status = back();
    } else if (command == "hold") {
        status = hold(rest);
    } else if (command == "press") {
        status = press(rest);
    } else if (command == "release") {
        status = release(rest);
    } else if (command == "camera" || command == "pick") {
        status = choosePicture(command, rest);
    } else if (command == "motion") {
        status = feedMotion(rest);
    } else if (command == "frames") {
        status = useFrames(rest);
    } else if (command == "network") {
        status = setNetwork(rest);
    } else if (command == "location") {
        status = setLocation(rest);
    } else if (command == "waitfor") {
        status = waitFor(rest);
    } else if (command == "wait") {
        char* end = nullptr;
        const double seconds = std::strtod(rest.c_str(), &end);
        if (rest.empty() || *end != '\0' || !(seconds >= 0) || seconds > 600)
            status = fnd::makeError("app.driver", 1, "wait needs seconds between 0 and 600");
        else
            fnd::MainLoop::main().runUntil([] { return false; }, seconds);
    } else if (command == "idle") {
        char* end = nullptr;
        const double seconds = rest.empty() ? 30 : std::strtod(rest.c_str(), &end);
        if (!rest.empty() && (*end != '\0' || !(seconds > 0) || seconds > 600))
            status = fnd::makeError("app.driver", 1, "idle needs seconds between 0 and 600");
        else if (!waitUntilQuiet(seconds))
            status = fnd::makeError("app.driver", 2, "still busy after " + rest + (rest.empty() ? "30" : "") + " s");
    } else if (command == "screenshot") {
        settle();
        status = rest.empty() ? fnd::Status(fnd::makeError("app.driver", 1, "screenshot needs a path"))
                              : ui::writeSnapshotPng(*m_window, rest);
    } else if (command == "draw") {
        auto canvas = gfx::RasterContext::create(m_window->bounds().size, ui::Screen::scale());
        if (canvas)
            ui::renderFrame(*m_window, **canvas);
        status = canvas ? fnd::Status() : fnd::Status(canvas.error());
    } else if (command == "dump") {
        settle();
        // Every shown window, back to front: the application's, then what lies over it.
        const auto windows = shownWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            m_out << dumpTree(**it);
        // The edit menu has no view of its own: its items follow the windows.
        if (const auto& menu = ui::MenuController::sharedMenuController(); menu.isMenuVisible()) {
            m_out << "EditMenu";
            for (const auto& item : menu.menuItems())
                m_out << " \"" << escapedText(item.title) << "\"";
            m_out << "\n";
        }
    } else if (command == "pasteboard") {
        const auto& text = ui::Pasteboard::generalPasteboard().string();
        m_out << "pasteboard " << (text ? "\"" + escapedText(*text) + "\"" : std::string("none")) << "\n";
    } else {
        status = fnd::makeError("app.driver", 1, "unknown command \"" + command + "\"");
    }
    // Whatever the command started that is due now runs before the next one.
    fnd::MainLoop::main().runUntilIdle();
    report(command, status);
    reportOpenedURLs();
    return true;
}

void HeadlessDriver::reportOpenedURLs() {
    // What the program handed to other programs (a browser, the payment app, the phone) since the last look.
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    if (opened.size() < m_openedReported)
        m_openedReported = 0;  // the application started its list over
    for (; m_openedReported < opened.size(); ++m_openedReported)
        m_out << "opened " << opened[m_openedReported] << "\n";
}

std::vector<ui::Ref<ui::Window>> HeadlessDriver::shownWindows() const {
    auto windows = ui::Application::sharedApplication().visibleWindowsFrontToBack();
    if (std::find(windows.begin(), windows.end(), m_window) == windows.end())
        windows.push_back(m_window);
    return windows;
}

ui::Ref<ui::Window> HeadlessDriver::windowAt(gfx::Point screen) const {
    auto window = ui::Application::sharedApplication().windowAtPoint(screen);
    return window ? window : m_window;
}

fnd::Status HeadlessDriver::tapText(const std::string& text) {
    ui::View::flushPendingUpdates();
    if (text.empty())
        return fnd::makeError("app.driver", 1, "tap needs a text or a point");
    // The frontmost window that shows it takes the tap: a view showing the text, else a link of a shown web
    // page by its text.
    for (const auto& window : shownWindows()) {
        if (auto view = findText(window, text)) {
            const gfx::Point inWindow = view->convertPointToView(view->bounds().center(), nullptr);
            const gfx::Point screen{inWindow.x + window->frame().x(), inWindow.y + window->frame().y()};
            if (windowAt(screen) != window)
                return fnd::makeError("app.driver", 2, "\"" + text + "\" is covered by a window in front of it");
            return tapPoint(screen);
        }
        for (const auto& found : shownWebViews(window)) {
            auto* web = static_cast<ui::WebView*>(found.get());
            const auto link = web->revealLinkWithText(text);
            if (!link)
                continue;
            const gfx::Point inWindow = web->contentView().convertPointToView(link->center(), nullptr);
            return tapPoint({inWindow.x + window->frame().x(), inWindow.y + window->frame().y()});
        }
    }
    // An item of the shown edit menu.
    if (auto& menu = ui::MenuController::sharedMenuController(); menu.isMenuVisible() && menu.tapMenuItem(text))
        return {};
    return fnd::makeError("app.driver", 2, "no visible view shows \"" + text + "\"");
}

fnd::Status HeadlessDriver::waitFor(const std::string& arguments) {
    const auto [text, seconds] = splitSeconds(arguments, kWaitForSeconds);
    if (text.empty())
        return fnd::makeError("app.driver", 1, "waitfor needs a text");
    const auto shown = [&] {
        ui::View::flushPendingUpdates();
        const auto windows = shownWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const auto& window) { return findText(window, text) != nullptr; });
    };
    if (fnd::MainLoop::main().runUntil(shown, seconds))
        return {};
    return fnd::makeError("app.driver", 2, "no visible view showed \"" + text + "\" in time");
}

fnd::Status HeadlessDriver::tapPoint(gfx::Point point) {
    ui::View::flushPendingUpdates();
    // The frontmost window there takes the touch, in its own coordinates.
    auto window = windowAt(point);
    const gfx::Point inWindow{point.x - window->frame().x(), point.y - window->frame().y()};
    ui::Event event;
    auto hit = window->hitTest(inWindow, &event);
    if (!hit)
        return fnd::makeError("app.driver", 2, "nothing takes touches there");
    event.touches = {ui::Touch{inWindow, hit, 1}};
    hit->touchesBegan(event.touches, event);
    if (!insideControl(hit.get()) && offerToRecognizers(*hit, inWindow))
        hit->touchesCancelled(event.touches, event);
    else
        hit->touchesEnded(event.touches, event);
    ui::View::flushPendingUpdates();
    return {};
}

fnd::Status HeadlessDriver::typeText(const std::string& text) {
    auto responder = ui::Application::sharedApplication().frontmostFirstResponder();
    if (!responder)
        responder = m_window->firstResponderView();
    bool accepted = false;
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder))
        accepted = field->insertText(text);
    else if (auto area = std::dynamic_pointer_cast<ui::TextView>(responder))
        accepted = area->insertText(text);
    else
        return fnd::makeError("app.driver", 2, "no text input has the focus");
    return accepted ? fnd::Status{} : fnd::Status(fnd::makeError("app.driver", 2, "the input refused the text"));
}

fnd::Status HeadlessDriver::pressReturn() {
    auto responder = ui::Application::sharedApplication().frontmostFirstResponder();
    if (!responder)
        responder = m_window->firstResponderView();
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) {
        (void)field->returnKey();
        return {};
    }
    // A text area hears the return key as a line break it may refuse (a chat's field sends instead).
    if (auto area = std::dynamic_pointer_cast<ui::TextView>(responder)) {
        (void)area->insertText("\n");
        return {};
    }
    return fnd::makeError("app.driver", 2, "no text input has the focus");
}

fnd::Status HeadlessDriver::swipe(gfx::Point from, gfx::Point to) {
    ui::View::flushPendingUpdates();
    auto window = windowAt(from);
    const gfx::Point origin = window->frame().origin;
    auto hit = window->hitTest({from.x - origin.x, from.y - origin.y}, nullptr);
    if (!hit)
        return fnd::makeError("app.driver", 2, "nothing takes touches there");
    const double dx = to.x - from.x, dy = to.y - from.y;
    if (dx == 0 && dy == 0)
        return fnd::makeError("app.driver", 1, "a swipe needs two different points");
    const unsigned direction = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? ui::SwipeDirectionRight : ui::SwipeDirectionLeft)
                                                            : (dy > 0 ? ui::SwipeDirectionDown : ui::SwipeDirectionUp);
    const gfx::Point start{from.x - origin.x, from.y - origin.y};
    const gfx::Point end{to.x - origin.x, to.y - origin.y};
    // The finger down on a control, moved and lifted, as the control sees it without a scroll view around it.
    const auto fingerOn = [&](const ui::Ref<ui::Control>& control) {
        ui::Event event;
        event.touches = {ui::Touch{start, control, 1}};
        control->touchesBegan(event.touches, event);
        event.touches.front().locationInWindow = end;
        control->touchesMoved(event.touches, event);
        control->touchesEnded(event.touches, event);
        ui::View::flushPendingUpdates();
        return fnd::Status{};
    };
    // A slider takes the finger itself: its thumb follows it.
    if (auto slider = std::dynamic_pointer_cast<ui::Slider>(hit))
        return fingerOn(slider);
    // The innermost taker wins, as on the phone: a strip of pictures inside a table row scrolls before the
    // table's swipe-to-delete sees the finger.
    const bool sideways = std::abs(dx) >= std::abs(dy);
    ui::ScrollView* fallback = nullptr;
    ui::Ref<ui::Control> control;  // the one under the finger, inside the innermost scroll view
    for (ui::View* v = hit.get(); v; v = v->superview().get()) {
        if (!control && !fallback)
            control = std::dynamic_pointer_cast<ui::Control>(v->shared_from_this());
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->handleSwipe(direction, start, end))
                return {};
        // Sideways, a scroll view that cannot scroll sideways (a list inside a paged strip) leaves it to the
        // ones around it; up or down, a strip that only scrolls sideways (cards inside a taller page) does.
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && scroll->isScrollEnabled()) {
            const bool sidewaysStrip = scroll->bouncesHorizontally() && !scroll->bouncesVertically();
            if (sideways ? scroll->bouncesHorizontally() : !sidewaysStrip) {
                scroll->swipeWithTranslation({dx, dy});
                ui::View::flushPendingUpdates();
                return {};
            }
            if (!fallback)
                fallback = scroll;
        }
    }
    // Nothing scrolls along the swipe there: a control under the finger feels it, and one lifted inside it (a
    // button over the whole page, such as the home tab's notice and hint) is touched up inside, as on the phone.
    if (control)
        return fingerOn(control);
    if (!fallback)
        return fnd::makeError("app.driver", 2, "nothing there takes a swipe");
    fallback->swipeWithTranslation({dx, dy});
    ui::View::flushPendingUpdates();
    return {};
}

fnd::Status HeadlessDriver::openURL(const std::string& url) {
    if (url.empty())
        return fnd::makeError("app.driver", 1, "open needs a URL");
    if (isPageSchemeURL(url)) {
        // Held for the call: the hook may install another one.
        const PageSchemeHook hook = pageSchemeHook();
        if (!hook)
            return fnd::makeError("app.driver", 2, "no page hook is installed for " + url);
        return hook(url) ? fnd::Status{} : fnd::Status(fnd::makeError("app.driver", 2, "nothing takes " + url));
    }
    if (ZMURLRecognizeHelper::handleOpenURL(url))
        return {};
    // Why nothing opened it: the route registry knows the scheme, or the class its route names.
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || parsed->scheme().empty())
        return fnd::makeError("app.driver", 2, "not a URL: " + url);
    const std::string& scheme = parsed->scheme();
    if (auto missing = PlugInManager::missingClassForScheme(scheme))
        return fnd::makeError("app.driver", 2, "class " + *missing + " not registered (route \"" + scheme + "\")");
    if (!PlugInManager::scheme2ControllerMap().contains(scheme))
        return fnd::makeError("app.driver", 2, "unknown scheme \"" + scheme + "\"");
    return fnd::makeError("app.driver", 2, "nothing opens " + url);
}

fnd::Status HeadlessDriver::push(const std::string& className) {
    if (className.empty())
        return fnd::makeError("app.driver", 1, "push needs a class name");
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(visibleContainer(m_window->rootViewController()));
    if (!navigation)
        return fnd::makeError("app.driver", 2, "the selected tab has no navigation stack");
    auto screen = makeNamedController(className);
    if (!screen)
        return fnd::makeError("app.driver", 2, "no screen class named \"" + className + "\"");
    navigation->pushViewController(screen, false);
    return {};
}

fnd::Status HeadlessDriver::back() {
    auto shown = visibleContainer(m_window->rootViewController());
    if (!shown)
        return fnd::makeError("app.driver", 2, "nothing is shown");
    // A presented screen goes first (presented by the tab bar or by the shown stack), then the top of a stack.
    for (const ui::Ref<ui::ViewController>& base : {m_window->rootViewController(), shown}) {
        ui::Ref<ui::ViewController> top = base;
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        if (top && top != base) {
            top->presentingViewController()->dismissViewControllerAnimated(false);
            return {};
        }
    }
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    if (!navigation || navigation->viewControllers().size() < 2)
        return fnd::makeError("app.driver", 2, "already at the root");
    navigation->popViewControllerAnimated(false);
    return {};
}

fnd::Status HeadlessDriver::hold(const std::string& arguments) {
    // The text or the point, then optionally the seconds ("hold 删除 2", "hold 160 458 2").
    const auto [target, seconds] = splitSeconds(arguments, 1);
    if (auto pressed = press(target); !pressed.ok())
        return pressed;
    passTime(seconds);
    return release({});
}

fnd::Status HeadlessDriver::press(const std::string& target) {
    if (m_press)
        return fnd::makeError("app.driver", 2, "a finger is already down: release it first");
    ui::View::flushPendingUpdates();
    ui::Ref<ui::View> view;
    gfx::Point inWindow;
    std::istringstream numbers(target);
    double x = 0, y = 0;
    std::string tail;
    if (numbers >> x >> y && !(numbers >> tail)) {
        auto window = windowAt({x, y});
        inWindow = {x - window->frame().x(), y - window->frame().y()};
        view = window->hitTest(inWindow, nullptr);
        if (!view)
            return fnd::makeError("app.driver", 2, "nothing takes touches there");
    } else {
        for (const auto& window : shownWindows())
            if (!target.empty() && (view = findText(window, target)))
                break;
        if (!view)
            return fnd::makeError("app.driver", 2, "no visible view shows \"" + target + "\"");
        inWindow = view->convertPointToView(view->bounds().center(), nullptr);
    }
    m_press = Press{view, inWindow, fnd::MainLoop::main().clock().now()};
    ui::Event event;
    event.touches = {ui::Touch{inWindow, view, 1}};
    view->touchesBegan(event.touches, event);
    ui::View::flushPendingUpdates();
    return {};
}

fnd::Status HeadlessDriver::release(const std::string& arguments) {
    std::optional<gfx::Point> movedTo;
    if (!arguments.empty()) {
        std::istringstream numbers(arguments);
        double x = 0, y = 0;
        std::string tail;
        if (!(numbers >> x >> y) || (numbers >> tail))
            return fnd::makeError("app.driver", 1, "release takes a point: x y");
        movedTo = gfx::Point{x, y};
    }
    if (!m_press)
        return fnd::makeError("app.driver", 2, "no finger is down");
    const Press pressed = *m_press;
    m_press.reset();
    ui::View::flushPendingUpdates();
    ui::Event event;
    event.touches = {ui::Touch{pressed.inWindow, pressed.view, 1}};
    if (movedTo) {
        const ui::Window* window = pressed.view->window();
        const gfx::Point origin = window ? window->frame().origin : gfx::Point{};
        event.touches.front().locationInWindow = {movedTo->x - origin.x, movedTo->y - origin.y};
        pressed.view->touchesMoved(event.touches, event);
    }
    const gfx::Point at = event.touches.front().locationInWindow;
    // The recognizers judge the press by how long it lasted on the main loop's clock.
    const double duration = fnd::MainLoop::main().clock().now() - pressed.since;
    bool recognized = false;
    for (ui::View* v = pressed.view.get(); v && !recognized; v = v->superview().get())
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->handleLongPress(duration, at)) {
                recognized = true;
                break;
            }
    if (recognized)
        pressed.view->touchesCancelled(event.touches, event);
    else
        pressed.view->touchesEnded(event.touches, event);
    ui::View::flushPendingUpdates();
    return {};
}

fnd::Status HeadlessDriver::choosePicture(const std::string& command, const std::string& arguments) {
    // Presented screens hang off the root of the containers (the tab bar controller).
    ui::Ref<ui::ViewController> top = m_window->rootViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(top);
    if (!picker)
        return fnd::makeError("app.driver", 2, "no image picker is shown");
    if (command == "camera")
        return picker->takePicture() ? fnd::Status{}
                                     : fnd::Status(fnd::makeError("app.driver", 2, "the camera has no picture"));
    char* end = nullptr;
    const long index = std::strtol(arguments.c_str(), &end, 10);
    if (arguments.empty() || *end != '\0' || index < 0)
        return fnd::makeError("app.driver", 1, "pick needs a picture index");
    return picker->choosePictureAtIndex(static_cast<std::size_t>(index))
               ? fnd::Status{}
               : fnd::Status(fnd::makeError("app.driver", 2, "no album picture at that index"));
}

fnd::Status HeadlessDriver::feedMotion(const std::string& arguments) {
    std::istringstream words(arguments);
    std::string kind;
    words >> kind;
    if (kind == "shake") {
        std::string axes = "x", tail;
        double seconds = 0.6;
        words >> axes;
        if (!words.eof() && !(words >> seconds))
            return fnd::makeError("app.driver", 1, "motion shake takes x, xy or z, then seconds");
        if (words >> tail || (axes != "x" && axes != "xy" && axes != "z"))
            return fnd::makeError("app.driver", 1, "motion shake takes x, xy or z");
        if (!(seconds > 0 && seconds <= 60))
            return fnd::makeError("app.driver", 1, "motion shake lasts up to 60 seconds");
        motion::MotionFeed::shake(seconds, axes == "xy" ? motion::ShakeAxes::XY
                                           : axes == "z" ? motion::ShakeAxes::Z
                                                         : motion::ShakeAxes::X);
    } else if (kind == "tilt") {
        motion::Acceleration gravity;
        std::string tail;
        if (!(words >> gravity.x >> gravity.y >> gravity.z) || (words >> tail))
            return fnd::makeError("app.driver", 1, "motion tilt needs x y z");
        motion::MotionFeed::tilt(gravity);
    } else {
        return fnd::makeError("app.driver", 1, "motion needs shake or tilt");
    }
    ShakeMonitor::watch(m_window);
    return {};
}

fnd::Status HeadlessDriver::useFrames(const std::string& path) {
    if (path.empty())
        return fnd::makeError("app.driver", 1, "frames needs a picture file or folder");
    return CameraPictures::use(path);
}

fnd::Status HeadlessDriver::setNetwork(const std::string& state) {
    if (state != "off" && state != "on")
        return fnd::makeError("app.driver", 1, "network needs off or on");
    net::Reachability::setStatusForTesting(state == "off" ? std::optional(net::NetworkStatus::NotReachable)
                                                          : std::nullopt);
    return {};
}

fnd::Status HeadlessDriver::setLocation(const std::string& arguments) {
    std::istringstream numbers(arguments);
    geo::Coordinate where;
    std::string tail;
    if (!(numbers >> where.latitude >> where.longitude) || (numbers >> tail) || std::abs(where.latitude) > 90 ||
        std::abs(where.longitude) > 180)
        return fnd::makeError("app.driver", 1, "location needs a latitude and a longitude");
    geo::setProvider(std::make_shared<geo::TrackLocationProvider>(std::vector<geo::Coordinate>{where}));
    return {};
}

void HeadlessDriver::report(const std::string& command, const fnd::Status& status) {
    if (status) {
        m_out << "ok " << command << std::endl;
    } else {
        ++m_failures;
        m_out << "error " << command << ": " << status.error().message << std::endl;
    }
}

}  // namespace zm::app
