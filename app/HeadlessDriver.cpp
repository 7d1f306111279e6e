#include "app/HeadlessDriver.h"

#include "app/DriverMonkey.h"

#include "app/AppHooks.h"
#include "app/CameraPictures.h"
#include "app/LayoutExceptions.h"
#include "app/ShakeMonitor.h"
#include "app/SharedClockJumps.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/geo/LocationProvider.h"
#include "platform/motion/Accelerometer.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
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
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace zm::app {

namespace {

// A text as a person reads it: white space at either end dropped and each run of it inside (spaces, line
// breaks, tabs, the ideographic and the no-break space) read as one space.
std::string readAs(std::string_view text) {
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = 1;
        if (text.compare(i, 3, "\u3000") == 0)
            width = 3;
        else if (text.compare(i, 2, "\u00A0") == 0)
            width = 2;
        else if (!std::isspace(static_cast<unsigned char>(text[i])))
            width = 0;
        if (width != 0) {
            gap = !out.empty();
            i += width;
            continue;
        }
        if (gap)
            out += ' ';
        gap = false;
        out += text[i++];
    }
    return out;
}

// The view shows the text, in its words or as its accessibility label (a picture-only button's), as a
// person reads them.
bool carries(const ui::View& view, const std::string& read) {
    return readAs(view.displayedText()) == read || readAs(view.accessibilityLabel()) == read;
}

// Whether a person sees the view at all: not hidden, not faded out.
bool shown(const ui::View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// The shown views below carrying the text (as read), in drawing order: the front-most last.
void collectText(const ui::Ref<ui::View>& view, const std::string& read, std::vector<ui::Ref<ui::View>>& found) {
    if (!shown(*view))
        return;
    if (carries(*view, read))
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collectText(sub, read, found);
}

// The first shown view below (itself included) showing the text (as read) within its words; the test decides
// whether it counts, else the search goes on.
ui::Ref<ui::View> findPart(const ui::Ref<ui::View>& view, const std::string& read,
                           const std::function<bool(const ui::View&)>& counts) {
    if (!shown(*view))
        return nullptr;
    if ((readAs(view->displayedText()).find(read) != std::string::npos || readAs(view->accessibilityLabel()) == read) &&
        counts(*view))
        return view;
    for (const auto& sub : view->subviews())
        if (auto found = findPart(sub, read, counts))
            return found;
    return nullptr;
}

bool insideControl(const ui::View* view) {
    for (const ui::View* v = view; v; v = v->superview().get())
        if (dynamic_cast<const ui::Control*>(v))
            return true;
    return false;
}

bool isWithin(const ui::View* view, const ui::View* ancestor) {
    for (const ui::View* v = view; v; v = v->superview().get())
        if (v == ancestor)
            return true;
    return false;
}

// Whether the view paints over that point of the window, hiding what lies under it: a colour of its own,
// a picture, words, a bar. A view that only takes touches (a row-wide button over a row's text, a
// custom view with a recognizer) is seen through.
bool paintsAt(const ui::View& view, gfx::Point inWindow) {
    if (const auto& colour = view.backgroundColor(); colour && colour->alpha() >= 0.5)
        return true;
    if (const auto* image = dynamic_cast<const ui::ImageView*>(&view))
        return image->image() != nullptr;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view))
        return !label->text().empty();
    if (dynamic_cast<const ui::TabBar*>(&view) || dynamic_cast<const ui::NavigationBar*>(&view) ||
        dynamic_cast<const ui::Toolbar*>(&view))
        return true;
    if (const auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (button->currentBackgroundImage())
            return true;
        const auto over = [&](const ui::View& part) {
            return !part.isHidden() && part.convertRectToView(part.bounds(), nullptr).contains(inWindow);
        };
        return (button->currentImage() && over(*button->imageView())) ||
               (!button->currentTitle().empty() && over(*button->titleLabel()));
    }
    return false;
}

// Whether the view or a shown view inside it paints over that point of the window.
bool paintsWithin(const ui::View& view, gfx::Point inWindow) {
    if (!shown(view))
        return false;
    if (view.convertRectToView(view.bounds(), nullptr).contains(inWindow) && paintsAt(view, inWindow))
        return true;
    const auto& subs = view.subviews();
    return std::any_of(subs.begin(), subs.end(), [&](const auto& sub) { return paintsWithin(*sub, inWindow); });
}

// A view as an error names it: its class, its words and where it lies in its window.
std::string describe(const ui::View& view) {
    const gfx::Rect f = view.convertRectToView(view.bounds(), nullptr);
    std::ostringstream out;
    out << view.className();
    if (const std::string text = view.displayedText(); !text.empty())
        out << " \"" << text.substr(0, 40) << "\"";
    else if (const std::string label = view.accessibilityLabel(); !label.empty())
        out << " [" << label << "]";
    if (const ui::ViewController* controller = view.viewController(); controller && !controller->className().empty())
        out << " of " << controller->className();
    out << " (" << f.origin.x << "," << f.origin.y << " " << f.size.width << "x" << f.size.height << ")";
    return out.str();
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

// A tap recognizer of the view or its ancestors, nearest first, takes the tap when it recognises it.
bool offerToRecognizers(ui::View& view, gfx::Point inWindow) {
    for (ui::View* v = &view; v; v = v->superview().get())
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->handleTap(1, 1, inWindow) && recognizer->cancelsTouchesInView())
                return true;
    return false;
}

// Lets that much time pass on the main loop's clock: a manual clock (tests) is moved on, the real one is
// waited for while the loop runs (a test clock's jumps get there sooner).
void passTime(double seconds) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (loop.clock().isManual()) {
        loop.advance(seconds);
        return;
    }
    const double end = loop.clock().now() + seconds;
    loop.runUntil([&] { return loop.clock().now() >= end; }, seconds);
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
    const std::string text = view.displayedText();
    if (!text.empty())
        out << " \"" << escapedText(text) << "\"";
    if (const std::string label = view.accessibilityLabel(); !label.empty() && label != text)
        out << " label \"" << escapedText(label) << "\"";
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

bool HeadlessDriver::useTestClock(const std::string& sharedJumps) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    auto clock = std::make_shared<fnd::TestClock>();
    loop.reset(clock);
    // The messaging login runs on the messaging client's threads under a time-out of the main loop's, and a
    // call's answer comes through the main loop: no jump while either is under way.
    loop.setJumpCondition([] { return !workOffTheMainLoop(); });
    if (sharedJumps.empty())
        return true;
    // The clock never jumps while an exchange is under way: the jumps kept as each goes out are the ones the
    // server answers it by. Kept for the whole run.
    static const auto shared = SharedClockJumps::open(sharedJumps);
    if (!shared)
        return false;
    clock->jumpTo(fnd::SystemClock().now() + shared->load());
    static const auto watching =
        net::watchExchanges([clock](const net::HttpRequest&) { shared->store(clock->jumped()); });
    return true;
}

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
    while (std::getline(in, line)) {
        const bool more = execute(line);
        ui::releaseLoadsHeldForFirstFrame();
        if (!more)
            break;
    }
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

std::vector<std::string> HeadlessDriver::layoutReports() const {
    std::vector<std::string> lines;
    for (const ui::LayoutReport& report : ui::checkLayout(*m_window))
        if (!acceptedException(report))
            lines.push_back(report.line());
    return lines;
}

fnd::Status HeadlessDriver::checkCommand() {
    settle();
    const auto lines = layoutReports();
    for (const std::string& line : lines)
        m_out << "layout " << line << "\n";
    if (lines.empty())
        return {};
    return fnd::makeError("app.driver", 1, std::to_string(lines.size()) + " layout report" + (lines.size() == 1 ? "" : "s"));
}

void HeadlessDriver::checkStep(const std::string& line) const {
    const char* path = std::getenv("ZM_LAYOUT_REPORTS");
    if (!path || !*path)
        return;
    const auto lines = layoutReports();
    if (lines.empty())
        return;
    std::ofstream out(path, std::ios::app);
    for (const std::string& report : lines)
        out << line << ": " << report << "\n";
    // A dump leaves no picture of its own: the screen it judged goes beside the reports.
    if (line.starts_with("dump "))
        (void)ui::writeSnapshotPng(*m_window, std::string(path) + "." + line.substr(5) + ".png");
}

bool HeadlessDriver::animating() {
    return animatingOnScreen() != nullptr;
}

ui::Ref<ui::View> HeadlessDriver::animatingOnScreen() {
    // Endless ones (a spinner's turns) do not count, nor those that move nothing a person sees (a strip
    // turning in a tab that is not shown, views already gone).
    for (const auto& record : ui::Animation::recorded()) {
        if (record.finished || !std::isfinite(record.delay + record.duration))
            continue;
        for (const auto& weak : record.views)
            if (auto view = weak.lock(); view && onScreen(*view))
                return view;
    }
    return nullptr;
}

bool HeadlessDriver::onScreen(const ui::View& view) {
    // Not by its alpha: a view fading out is still seen until its animation ends.
    const ui::View* top = &view;
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden())
            return false;
        top = v;
    }
    return dynamic_cast<const ui::Window*>(top) &&
           !view.convertRectToView(view.bounds(), nullptr).intersection(top->bounds()).isEmpty();
}

std::optional<HeadlessDriver::Unrest> HeadlessDriver::workOffTheMainLoop() {
    if (net::exchangesInProgress() != 0)
        return Unrest{"request", "an HTTP exchange"};
    if (fnd::backgroundWorkUnderWay() != 0)
        return Unrest{"background work", "work of the program's threads"};
    if (const auto& messaging = appHooks().messaging; messaging && messaging->callsUnderWay() != 0)
        return Unrest{"messaging call", "a call to the messaging server"};
    if (const auto& chat = appHooks().chat; chat && chat->isLoggingIn())
        return Unrest{"messaging login", "the messaging login"};
    return std::nullopt;
}

std::optional<HeadlessDriver::Unrest> HeadlessDriver::unrest(double until) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (auto away = workOffTheMainLoop())
        return away;
    if (loop.pendingTaskCount() != 0)
        return Unrest{"posted task", "work posted to the main loop"};
    if (const auto moving = animatingOnScreen())
        return Unrest{"animation", "an animation of " + describe(*moving)};
    if (const auto due = loop.nextOneShotDue(kWorkEcho); due && *due <= until) {
        std::ostringstream out;
        out << "a timer due in " << std::max(0.0, *due - loop.clock().now()) << " s";
        return Unrest{"timer", out.str()};
    }
    return std::nullopt;
}

bool HeadlessDriver::waitUntilQuiet(double seconds, std::string* busyWith, std::vector<std::string>* waitedOn) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    const double end = loop.clock().now() + seconds;
    // At rest the moment nothing the program does is under way or due soon: every source counts its work from
    // the moment it is asked for, so no quiet time is waited out. On a test clock idle jumps no further than
    // the horizon: to an animation's end or a timer it waits for.
    const auto horizon = [&] { return std::min(end, loop.clock().now() + kTimerHorizonSeconds); };
    std::optional<Unrest> why;
    const bool rested = loop.runUntil(
        [&] {
            why = unrest(horizon());
            if (why && waitedOn && std::find(waitedOn->begin(), waitedOn->end(), why->kind) == waitedOn->end())
                waitedOn->push_back(why->kind);
            return !why;
        },
        seconds, horizon);
    if (busyWith)
        *busyWith = why ? why->why : std::string();
    return rested;
}

bool HeadlessDriver::execute(const std::string& rawLine) {
    const std::string line = expandPlaceholders(rawLine);
    // ZM_DRIVER_TIMES=<file>: each command's real time appended to the file, to see where a walk's seconds go, and
    // how far a test clock jumped meanwhile (the time it waited on the program's own timers and animations).
    static std::ofstream times = [] {
        const char* path = std::getenv("ZM_DRIVER_TIMES");
        return path && *path ? std::ofstream(path, std::ios::app) : std::ofstream();
    }();
    const auto jumped = [] {
        const auto* test = dynamic_cast<const fnd::TestClock*>(&fnd::MainLoop::main().clock());
        return test ? test->jumped() : 0.0;
    };
    const auto started = std::chrono::steady_clock::now();
    const double jumpedBefore = jumped();
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty() || command[0] == '#')
        return true;
    // The launch's held loads go once its first frame is drawn and answered (run()); a session that begins
    // otherwise draws none to wait for.
    if (command != "draw")
        ui::releaseLoadsHeldForFirstFrame();
    std::string rest;
    std::getline(words >> std::ws, rest);
    // A screenshot or dump straight after another one shows the moment that one settled at: an animation
    // that does not end (the reels while the draw is held) costs its bound once.
    const bool settled = std::exchange(m_settled, command == "screenshot" || command == "dump");
    // What an idle waited on, for the times file.
    std::vector<std::string> waitedOn;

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
    } else if (command == "outside") {
        status = openFromOutside(rest);
    } else if (command == "push") {
        status = push(rest);
    } else if (command == "notify") {
        status = notify(rest);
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
    } else if (command == "monkey") {
        std::istringstream numbers(rest);
        long count = 0;
        unsigned long seed = 0;
        std::string tail;
        if (!(numbers >> count >> seed) || (numbers >> tail) || count <= 0 || count > kMonkeyMaxSteps)
            status = fnd::makeError("app.driver", 1, "monkey needs a count (1 to " + std::to_string(kMonkeyMaxSteps) + ") and a seed");
        else
            runMonkey(count, seed);
    } else if (command == "waitfor" || command == "waitstill") {
        status = waitFor(rest, command == "waitstill");
    } else if (command == "waitfile") {
        status = waitForFile(rest);
    } else if (command == "wait") {
        char* end = nullptr;
        const double seconds = std::strtod(rest.c_str(), &end);
        if (rest.empty() || *end != '\0' || !(seconds >= 0) || seconds > 600)
            status = fnd::makeError("app.driver", 1, "wait needs seconds between 0 and 600");
        else if (fnd::MainLoop::main().clock().isManual())  // a test in the process moves its clock itself
            fnd::MainLoop::main().runUntil([] { return false; }, seconds);
        else
            passTime(seconds);
    } else if (command == "idle") {
        char* end = nullptr;
        const double seconds = rest.empty() ? 30 : std::strtod(rest.c_str(), &end);
        if (!rest.empty() && (*end != '\0' || !(seconds > 0) || seconds > 600))
            status = fnd::makeError("app.driver", 1, "idle needs seconds between 0 and 600");
        else if (std::string busyWith; !waitUntilQuiet(seconds, &busyWith, &waitedOn))
            status = fnd::makeError("app.driver", 2,
                                    "still busy after " + rest + (rest.empty() ? "30" : "") + " s (" + busyWith + ")");
    } else if (command == "screenshot") {
        if (!settled)
            settle();
        status = rest.empty() ? fnd::Status(fnd::makeError("app.driver", 1, "screenshot needs a path"))
                              : ui::writeSnapshotPng(*m_window, rest);
        if (!settled)
            checkStep(line);
    } else if (command == "snapshot") {
        ui::View::flushPendingUpdates();
        status = rest.empty() ? fnd::Status(fnd::makeError("app.driver", 1, "snapshot needs a path"))
                              : ui::writeSnapshotPng(*m_window, rest);
    } else if (command == "draw") {
        const gfx::Size size = m_window->bounds().size;
        if (!m_frame || m_frame->size() != size || m_frame->scale() != ui::Screen::scale()) {
            auto canvas = gfx::RasterContext::create(size, ui::Screen::scale());
            m_frame = canvas ? std::move(*canvas) : nullptr;
            if (!canvas)
                status = canvas.error();
        }
        if (m_frame)
            ui::renderFrame(*m_window, *m_frame);
    } else if (command == "check") {
        status = checkCommand();
    } else if (command == "dump") {
        ++m_dumps;
        if (!settled) {
            settle();
            checkStep(line + " " + std::to_string(m_dumps));
        }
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
    // Whatever the command started that is due now runs before the next one. A wait for a view at rest starts
    // nothing and leaves the screen as it found it: a message's hide fallen due meanwhile would start its fade.
    if (command != "waitstill")
        fnd::MainLoop::main().runUntilIdle();
    report(command, status);
    reportOpenedURLs();
    if (times.is_open()) {
        const std::string waited = waitedOn.empty() ? "nothing" : fnd::componentsJoinedByString(waitedOn, ", ");
        times << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s, "
              << jumped() - jumpedBefore << " s jumped" << (command == "idle" ? ", waited on " + waited : "")
              << ": " << line << std::endl;
    }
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

HeadlessDriver::Reach HeadlessDriver::reach(const ui::Ref<ui::Window>& window, const ui::Ref<ui::View>& view) const {
    // What the view's ancestors leave of it: a touch reaches a view only inside every ancestor's bounds.
    gfx::Rect visible = view->convertRectToView(view->bounds(), nullptr);
    for (const ui::View* a = view->superview().get(); a; a = a->superview().get()) {
        visible = visible.intersection(a->convertRectToView(a->bounds(), nullptr));
        if (visible.isEmpty())
            return {std::nullopt, "is out of sight (outside " + describe(*a) + ")"};
    }
    if (visible.isEmpty())
        return {std::nullopt, "has no size"};
    // The middle of what shows first, then points spread over it: a person taps the part they see.
    std::vector<gfx::Point> points{visible.center()};
    constexpr int kGrid = 5;
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column)
            points.push_back({visible.minX() + visible.width() * (column + 0.5) / kGrid,
                              visible.minY() + visible.height() * (row + 0.5) / kGrid});
    // A finger's touch goes to whatever the hit test answers there, painted or not: a point reaches the view
    // only where that is the view, a view inside it, or one that holds it (the row around a row's text).
    std::string why;
    for (const gfx::Point inWindow : points) {
        const gfx::Point screen{inWindow.x + window->frame().x(), inWindow.y + window->frame().y()};
        if (auto front = windowAt(screen); front != window) {
            if (why.empty()) {
                const gfx::Point there{screen.x - front->frame().x(), screen.y - front->frame().y()};
                const auto hit = front->hitTest(there, nullptr);
                why = front == ui::Keyboard::window() ? "is covered by the keyboard" : "is covered by a window in front of it";
                if (hit)
                    why += ": " + describe(*hit);
            }
            continue;
        }
        const auto hit = window->hitTest(inWindow, nullptr);
        if (hit && (isWithin(hit.get(), view.get()) || isWithin(view.get(), hit.get())))
            return {screen, {}};
        if (!hit || !why.empty())
            continue;
        // The branch in front that holds the view that takes the touch, named with it.
        const ui::View* branch = hit.get();
        while (branch->superview() && !isWithin(view.get(), branch->superview().get()))
            branch = branch->superview().get();
        why = "is covered by " + describe(*hit) + (branch != hit.get() ? " in " + describe(*branch) : std::string());
        if (!paintsWithin(*branch, inWindow))
            why += ", which takes the touch there though it shows nothing";
    }
    return {std::nullopt, why.empty() ? "takes no touches" : why};
}

fnd::Result<gfx::Point> HeadlessDriver::targetIn(const ui::Ref<ui::Window>& window, const std::string& text) const {
    ui::View::flushPendingUpdates();
    std::vector<ui::Ref<ui::View>> found;
    collectText(window, readAs(text), found);
    // In the tree's order, a control before anything else (a tab's title also stands in its navigation
    // bar, where a finger does nothing). Of two that overlap, the one behind is covered by the one in front
    // and passed over, so the visible front-most wins.
    std::stable_partition(found.begin(), found.end(), [](const auto& view) { return insideControl(view.get()); });
    std::optional<std::string> firstWhy;
    for (const auto& view : found) {
        const Reach reached = reach(window, view);
        if (reached.screen)
            return *reached.screen;
        if (!firstWhy)
            firstWhy = "\"" + text + "\" " + reached.why;
    }
    if (firstWhy)
        return fnd::makeError("app.driver", 2, *firstWhy);
    return fnd::makeError("app.driver", kNotShown, "no visible view shows \"" + text + "\"");
}

fnd::Result<gfx::Point> HeadlessDriver::targetOf(const std::string& text) const {
    for (const auto& window : shownWindows()) {
        auto target = targetIn(window, text);
        if (target || target.error().code != kNotShown)
            return target;
    }
    return fnd::makeError("app.driver", kNotShown, "no visible view shows \"" + text + "\"");
}

fnd::Status HeadlessDriver::tapText(const std::string& text) {
    if (readAs(text).empty())
        return fnd::makeError("app.driver", 1, "tap needs a text or a point");
    // The frontmost window that shows it takes the tap: a view showing the text where a finger reaches
    // it, else a link of a shown web page by its text.
    std::optional<fnd::Error> refused;
    for (const auto& window : shownWindows()) {
        auto target = targetIn(window, text);
        if (target)
            return tapPoint(*target);
        if (!refused && target.error().code != kNotShown)
            refused = target.error();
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
    if (refused)
        return *refused;
    return fnd::makeError("app.driver", kNotShown, "no visible view shows \"" + text + "\"");
}

fnd::Status HeadlessDriver::waitFor(const std::string& arguments, bool still) {
    const auto [text, seconds] = splitSeconds(arguments, kWaitForSeconds);
    const char* command = still ? "waitstill" : "waitfor";
    const std::string read = readAs(text);
    if (read.empty())
        return fnd::makeError("app.driver", 1, std::string(command) + " needs a text");
    const auto counts = [still](const ui::View& view) { return !still || !animatingAround(view); };
    const auto isShown = [&] {
        ui::View::flushPendingUpdates();
        const auto windows = shownWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& window) { return findPart(window, read, counts) != nullptr; });
    };
    if (fnd::MainLoop::main().runUntil(isShown, seconds))
        return {};
    return fnd::makeError("app.driver", 2,
                          "no visible view showed \"" + text + "\"" + (still ? " still" : "") + " in time");
}

fnd::Status HeadlessDriver::waitForFile(const std::string& arguments) {
    const auto [path, seconds] = splitSeconds(arguments, kWaitForSeconds);
    if (path.empty())
        return fnd::makeError("app.driver", 1, "waitfile needs a path");
    fnd::MainLoop& loop = fnd::MainLoop::main();
    const auto exists = [&file = path] {
        std::error_code error;
        return std::filesystem::exists(file, error);
    };
    // The other side acts on the real clock: a jump would let the program's time run ahead of it.
    if (loop.runUntil(exists, seconds, [&] { return loop.clock().now(); }))
        return {};
    return fnd::makeError("app.driver", 2, "no file " + path + " in time");
}

ui::Ref<ui::View> HeadlessDriver::animatingAround(const ui::View& view) {
    for (const auto& record : ui::Animation::recorded()) {
        if (record.finished || record.allowsUserInteraction || !std::isfinite(record.delay + record.duration))
            continue;
        for (const auto& weak : record.views)
            if (auto moving = weak.lock(); moving && isWithin(&view, moving.get()))
                return moving;
    }
    return nullptr;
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
    // A view in the middle of an animation ignores touches, as on the phone.
    if (auto moving = animatingAround(*hit))
        return fnd::makeError("app.driver", 2,
                              "the tap was swallowed: " + describe(*moving) + " was animating (idle waits for it)");
    ui::touchWillBegin(*hit);
    event.touches = {ui::Touch{inWindow, hit, 1}};
    hit->touchesBegan(event.touches, event);
    if (!insideControl(hit.get()) && offerToRecognizers(*hit, inWindow))
        hit->touchesCancelled(event.touches, event);
    else
        hit->touchesEnded(event.touches, event);
    ui::View::flushPendingUpdates();
    return {};
}

fnd::Status HeadlessDriver::keysReachable() const {
    const auto keyboard = ui::Keyboard::window();
    if (!keyboard || !ui::Keyboard::isVisible())
        return {};
    const gfx::Point keys = ui::Keyboard::frame().center();
    const auto front = windowAt(keys);
    if (front == keyboard)
        return {};
    const auto hit = front->hitTest({keys.x - front->frame().x(), keys.y - front->frame().y()}, nullptr);
    return fnd::makeError("app.driver", 2,
                          "the keyboard is covered by a window in front of it" + (hit ? ": " + describe(*hit) : std::string()));
}

fnd::Status HeadlessDriver::typeText(const std::string& text) {
    if (auto reachable = keysReachable(); !reachable)
        return reachable;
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
    if (auto reachable = keysReachable(); !reachable)
        return reachable;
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
    ui::touchWillBegin(*hit);
    const unsigned direction = ui::swipeDirectionOf({dx, dy});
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
    ui::ScrollView* fallback = nullptr;
    ui::Ref<ui::Control> control;  // the one under the finger, inside the innermost scroll view
    for (ui::View* v = hit.get(); v; v = v->superview().get()) {
        if (!control && !fallback)
            control = std::dynamic_pointer_cast<ui::Control>(v->shared_from_this());
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->handleSwipe(direction, start, end))
                return {};
        // The toolkit's rule for which scroll view takes a movement, as the desktop window's drag and wheel.
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && scroll->isScrollEnabled()) {
            if (scroll->takesMovement({dx, dy})) {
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

fnd::Status HeadlessDriver::openFromOutside(const std::string& url) {
    if (url.empty())
        return fnd::makeError("app.driver", 1, "outside needs a URL");
    auto& application = ui::Application::sharedApplication();
    return application.handleOpenURL(url) ? fnd::Status{} : fnd::Status(fnd::makeError("app.driver", 2, "nothing opens " + url));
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

fnd::Status HeadlessDriver::notify(const std::string& arguments) {
    static constexpr std::string_view kBackground = "background";
    const bool background = arguments.starts_with(kBackground) &&
                            (arguments.size() == kBackground.size() || std::isspace(static_cast<unsigned char>(arguments[kBackground.size()])));
    std::string_view body = background ? std::string_view(arguments).substr(kBackground.size()) : arguments;
    body.remove_prefix(std::min(body.size(), body.find_first_not_of(" \t")));
    // A bare URL is a push that carries only it.
    const bool bareURL = !body.empty() && body.find_first_of("{[") != 0 && body.find("://") != std::string_view::npos;
    const auto payload = bareURL ? fnd::Result<fnd::Value>(fnd::Value::dictionary({{"url", fnd::Value(std::string(body))}}))
                                 : fnd::Json::parse(body);
    if (!payload || !payload->isDictionary())
        return fnd::makeError("app.driver", 1, "notify needs the push's payload, a JSON object: notify [background] {...}");
    auto& application = ui::Application::sharedApplication();
    if (!background) {
        // In front, the phone shows nothing of its own: the program hears the payload at once.
        application.receiveRemoteNotification(*payload);
        return {};
    }
    // In the background the phone shows the push's alert and badge; the person opens the program from it.
    const fnd::Value aps = (*payload)["aps"];
    const fnd::Value alert = aps["alert"].isDictionary() ? aps["alert"]["body"] : aps["alert"];
    if (!alert.isString() || alert.string().empty())
        return fnd::makeError("app.driver", 2, "a push without an alert shows nothing while the program is in the background");
    fnd::MainLoop& loop = fnd::MainLoop::main();
    application.resignActive();
    application.enterBackground();
    loop.runUntilIdle();
    if (aps["badge"].isInteger())
        application.setApplicationIconBadgeNumber(static_cast<int>(aps["badge"].intValue()));
    application.enterForeground();
    application.receiveRemoteNotification(*payload);
    application.becomeActive();
    return {};
}

fnd::Status HeadlessDriver::back() {
    // An alert or an action sheet waits for one of its buttons: the screen under it takes no gesture.
    if (const auto alerts = ui::AlertView::visibleAlertViews(); !alerts.empty())
        return fnd::makeError("app.driver", 2, "an alert is up (\"" + alerts.back()->displayedText() + "\"): tap one of its buttons");
    if (const auto sheets = ui::ActionSheet::visibleActionSheets(); !sheets.empty())
        return fnd::makeError("app.driver", 2, "an action sheet is up (\"" + sheets.back()->displayedText() + "\"): tap one of its buttons");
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
    gfx::Point screen;
    if (numbers >> x >> y && !(numbers >> tail)) {
        screen = {x, y};
    } else {
        if (target.empty())
            return fnd::makeError("app.driver", 1, "press needs a text or a point");
        auto found = targetOf(target);
        if (!found)
            return found.error();
        screen = *found;
    }
    auto window = windowAt(screen);
    inWindow = {screen.x - window->frame().x(), screen.y - window->frame().y()};
    view = window->hitTest(inWindow, nullptr);
    if (!view)
        return fnd::makeError("app.driver", 2, "nothing takes touches there");
    m_press = Press{view, inWindow, fnd::MainLoop::main().clock().now()};
    ui::Event event;
    ui::touchWillBegin(*view);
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
    net::Reachability::setNetworkCut(state == "off");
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

void HeadlessDriver::runMonkey(long count, unsigned long seed) { DriverMonkey(*this, seed).walk(count); }

std::string HeadlessDriver::describeView(const ui::View& view) { return describe(view); }

void HeadlessDriver::report(const std::string& command, const fnd::Status& status) {
    if (status) {
        m_out << "ok " << command << std::endl;
    } else {
        ++m_failures;
        m_out << "error " << command << ": " << status.error().message << std::endl;
    }
}

}  // namespace zm::app
