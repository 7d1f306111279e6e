/*
 * Walks through the running program by itself, choosing weighted random steps from a seed and
 * writing what each one did. A step goes through the driver, the screen comes to rest, and the
 * name of the screen reached is stored under the key of the target that led there. Those names and
 * the visit counts weigh the next choices, so targets leading to seldom seen screens are
 * preferred. Meanwhile a watch on network exchanges counts requests that come without a step, to
 * report endpoints asked over and over. The walk ends after the given number of steps, or earlier
 * when the screen stops changing.
 */
#include "app/DriverMonkey.h"

#include "core/PlugInManager.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/Class.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageLayout.h"
#include "platform/ui/WebView.h"
#include "platform/ui/HtmlDocument.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <variant>

namespace zm::app {

namespace {

// Views a finger would try on a screen: controls that are enabled, table rows, views with a recognizer.
void collectFingerTargets(const ui::Ref<ui::View>& view, std::vector<ui::Ref<ui::View>>& found) {
    // One such view cuts off its whole subtree: an enabled button inside a hidden panel is not
    // offered.
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled())
        return;
    const auto* control = dynamic_cast<const ui::Control*>(view.get());
    // A disabled control still counts if it carries a recognizer. The search goes on below a found
    // view, so a row and a button inside it are separate targets.
    if ((control && control->isEnabled()) || dynamic_cast<const ui::TableViewCell*>(view.get()) ||
        !view->gestureRecognizers().empty())
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collectFingerTargets(sub, found);
}

// The shown web views below.
void collectPages(const ui::Ref<ui::View>& view, std::vector<ui::Ref<ui::View>>& found) {
    if (view->isHidden())
        return;
    if (std::dynamic_pointer_cast<ui::WebView>(view))
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collectPages(sub, found);
}

// The first words shown inside the view (a row's title), for a target without words of its own.
std::string firstWordsIn(const ui::View& view) {
    // The view's own text wins; otherwise the subviews are searched depth first, in order, and the
    // first text found ends the search.
    if (std::string text = view.displayedText(); !text.empty())
        return text;
    for (const auto& sub : view.subviews())
        if (!sub->isHidden())
            if (std::string text = firstWordsIn(*sub); !text.empty())
                return text;
    return {};
}

// The controller a person looks at under a container: the selected tab's, a stack's top, what it presents.
ui::Ref<ui::ViewController> frontController(ui::Ref<ui::ViewController> controller) {
    // Each turn goes one level down, and a presented controller wins over a tab or a stack. A tab
    // controller whose selected tab is a stack resolves to the stack's top, then to whatever that
    // presents. An empty container is itself the answer; null comes back only for a null start.
    for (;;) {
        if (!controller)
            return nullptr;
        if (const auto& presented = controller->presentedViewController()) {
            controller = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
            auto selected = tabs->selectedViewController();
            if (!selected)
                return controller;
            controller = selected;
        } else if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
            auto top = stack->topViewController();
            if (!top)
                return controller;
            controller = top;
        } else {
            return controller;
        }
    }
}

const std::vector<std::string>& monkeyTexts() {
    // Words of the sandbox's world and a buyer's login, so that a walk may also log in.
    static const std::vector<std::string> texts = {"上海", "茶", "abc", "13800138000", "buyer@sandbox.test", "zumaro密码1",
                                                   " ", "1"};
    return texts;
}

}  // namespace

DriverMonkey::DriverMonkey(HeadlessDriver& driver, unsigned long seed)
    : m_driver(driver), m_seed(seed), m_random(static_cast<std::mt19937::result_type>(seed)),
      m_watching(net::watchExchanges([this](const net::HttpRequest& request) { heard(request); })) {}

DriverMonkey::~DriverMonkey() = default;

// Reduces a request to what identifies its API, so that calls differing in other parameters count
// together: "/router?page=2&method=item.get" becomes "/router?method=item.get". Query items are
// looked at before form fields of the same name.
std::string DriverMonkey::endpointOf(const net::HttpRequest& request) {
    const auto url = fnd::Url::urlWithString(request.url());
    std::string path = url ? url->path() : request.url();
    if (path.empty())
        path = "/";
    std::vector<std::pair<std::string, std::string>> named;
    if (url)
        if (const auto items = url->queryItems())
            for (const auto& item : *items)
                named.emplace_back(item.name, item.value);
    for (const auto& entry : request.form())
        if (const auto* field = std::get_if<net::HttpRequest::FormField>(&entry))
            named.emplace_back(field->name, field->value);
    // The name is the outer loop, so "method" wins over "api" wherever the two stand in the
    // request.
    for (const char* name : {"method", "api"})
        for (const auto& [key, value] : named)
            if (key == name)
                return path + "?" + name + "=" + value;
    return path;
}

void DriverMonkey::heard(const net::HttpRequest& request) {
    const std::string endpoint = endpointOf(request);
    const double now = fnd::MainLoop::main().clock().now();
    std::lock_guard lock(m_asksMutex);
    // What a step asks while it comes to rest is that step's doing (a page of four order counts asks one API
    // four times): bounded by it, not counted.
    if (m_prompted)
        return;
    auto& times = m_asks[endpoint];
    times.push_back(now);
    // Times are in order of arrival, so dropping from the front leaves just the asks of the last
    // kReadSeconds.
    while (!times.empty() && times.front() < now - kReadSeconds)
        times.pop_front();
    // Exactly kLoopAsks is still accepted; one more is a loop. The insert succeeds once per
    // endpoint, and stepBegins() does not empty that set, so an endpoint is reported a single time
    // in the walk.
    if (times.size() > kLoopAsks && m_loopEndpoints.insert(endpoint).second) {
        std::ostringstream out;
        out << endpoint << " asked " << times.size() << " times in " << kReadSeconds << " s without a step";
        m_loops.push_back(out.str());
    }
}

// Starts the span in which heard() ignores requests; it lasts until stepRested(). Earlier asks are
// dropped, so the count after this step starts from nothing.
void DriverMonkey::stepBegins() {
    std::lock_guard lock(m_asksMutex);
    m_asks.clear();
    m_prompted = true;
}

void DriverMonkey::stepRested() {
    std::lock_guard lock(m_asksMutex);
    m_prompted = false;
}

void DriverMonkey::reportLoops(long step) {
    std::vector<std::string> found;
    {
        // Taking the lines out by swap empties m_loops, so none is printed twice, and the lock is
        // not held while writing.
        std::lock_guard lock(m_asksMutex);
        found.swap(m_loops);
    }
    for (const auto& loop : found)
        m_driver.m_out << "monkey loop " << loop << ", on " << screenName() << " at step " << step << "\n";
}

// The name doubles as the key of m_visits and as the value in m_leadsTo, so a controller with an
// alert over it counts as a screen of its own. An alert hides the mention of a sheet.
std::string DriverMonkey::screenName() const {
    const auto front = frontController(m_driver.m_window->rootViewController());
    std::string name = !front ? std::string("nothing") : front->className().empty() ? std::string("ViewController") : front->className();
    if (!ui::AlertView::visibleAlertViews().empty())
        name += " + alert";
    else if (!ui::ActionSheet::visibleActionSheets().empty())
        name += " + sheet";
    return name;
}

// Collects for the closing summary the class names of controllers whose views are on screen,
// containers and children included, not just the front one. The lambda receives itself as an
// argument so that it can recurse.
void DriverMonkey::noteControllers() {
    const auto note = [this](const auto& self, const ui::View& view) -> void {
        if (view.isHidden())
            return;
        if (const ui::ViewController* controller = view.viewController();
            controller && !controller->className().empty() && HeadlessDriver::onScreen(view))
            m_controllers.insert(controller->className());
        for (const auto& sub : view.subviews())
            self(self, *sub);
    };
    for (const auto& window : m_driver.shownWindows())
        note(note, *window);
}

std::string DriverMonkey::keyOf(const ui::View& view) const {
    std::string words = view.accessibilityLabel();
    if (words.empty())
        words = firstWordsIn(view);
    if (words.empty()) {
        // Unnamed: by where it lies, on a coarse grid.
        const gfx::Rect at = view.convertRectToView(view.bounds(), nullptr);
        // The division is cut to whole cells of 40 points: a view at (130, 415) becomes "@3,10",
        // and a shift within the cell keeps the key.
        words = "@" + std::to_string(static_cast<int>(at.x() / 40)) + "," + std::to_string(static_cast<int>(at.y() / 40));
    }
    // The screen is part of the key, so equally named buttons on two screens are learned
    // separately.
    return screenName() + " | " + view.className() + " " + words;
}

std::vector<DriverMonkey::Target> DriverMonkey::targets() const {
    // Every shown window's: what a window in front covers (an alert's dimming, the keyboard) no finger reaches.
    std::vector<Target> found;
    for (const auto& window : m_driver.shownWindows()) {
        std::vector<ui::Ref<ui::View>> touchable;
        collectFingerTargets(window, touchable);
        for (const auto& view : touchable)
            if (const auto reached = m_driver.reach(window, view); reached.screen)
                found.push_back({view, *reached.screen, keyOf(*view)});
        // The links of its shown pages, where a finger on them reaches the page.
        std::vector<ui::Ref<ui::View>> pages;
        collectPages(window, pages);
        for (const auto& page : pages) {
            // The cast holds because collectPages() gathers web views and nothing else.
            const auto& web = static_cast<const ui::WebView&>(*page);
            const ui::WebPageLayout* layout = web.pageLayout();
            if (!layout || !web.document())
                continue;
            for (const ui::HtmlLink& link : web.document()->links()) {
                const auto box = layout->rectOfLink(link.href);
                if (!box)
                    continue;
                // The link's centre goes from page content to window coordinates, then to the
                // screen by adding the window's origin: (60, 20) in a window at (0, 100) is (60,
                // 120).
                const gfx::Point inWindow = web.contentView().convertPointToView(box->center(), nullptr);
                const gfx::Point screen{inWindow.x + window->frame().x(), inWindow.y + window->frame().y()};
                // Two conditions: this window is the front one at that point, and the view hit
                // there is the page or lies inside it.
                const auto hit = m_driver.windowAt(screen) == window ? window->hitTest(inWindow, nullptr) : nullptr;
                // The target's view is the page itself, so the links of one page are told apart by
                // their key and point.
                if (hit && hit->isDescendantOfView(page.get()))
                    found.push_back({page, screen, screenName() + " | link " + (link.text.empty() ? link.href : link.text)});
            }
        }
    }
    return found;
}

// An unvisited screen gives 1, one with three visits 0.25. The result never reaches zero, so every
// choice keeps some chance.
double DriverMonkey::rarity(const std::string& screen) const {
    const auto visits = m_visits.find(screen);
    return 1.0 / (1.0 + (visits == m_visits.end() ? 0.0 : static_cast<double>(visits->second)));
}

// Draws from 0 to n - 1 inclusive. n must be at least 1, since 0 - 1 wraps around for an unsigned
// type.
std::size_t DriverMonkey::below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
}

// Weights 1, 0.5 and 0.25 total 1.75; a draw of 600000 gives 1.05, which passes the first sum (1)
// but not the second (1.5), so index 1 is chosen. The list must not be empty, which the callers
// check first.
std::size_t DriverMonkey::pick(const std::vector<double>& weights) {
    double total = 0;
    for (const double w : weights)
        total += w;
    // Weights in millionths of the total, drawn as integers: the same choice from the same generator anywhere.
    const auto target = static_cast<double>(below(1000000)) / 1000000.0 * total;
    double sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (target < sum)
            return i;
    }
    // Reached only if rounding keeps the target from falling below the last sum.
    return weights.size() - 1;
}

fnd::Status DriverMonkey::tapSomething(std::string& what, std::string& key) {
    const auto found = targets();
    // Even with targets at hand, one tap in twelve goes to a random point, as does every tap when
    // there are none.
    if (!found.empty() && below(12) != 0) {
        std::vector<double> weights;
        for (const auto& target : found) {
            const auto led = m_leadsTo.find(target.key);
            // A target not tried yet weighs as much as one leading to an unvisited screen; a known
            // one weighs less the more its screen was visited.
            weights.push_back(led == m_leadsTo.end() ? 1.0 : rarity(led->second));
        }
        const Target& chosen = found[pick(weights)];
        what = "tap " + HeadlessDriver::describeView(*chosen.view);
        key = chosen.key;
        return m_driver.tapPoint(chosen.screen);
    }
    // The key stays empty on this path, so walk() learns nothing from a random point.
    const gfx::Size size = m_driver.m_window->bounds().size;
    const gfx::Point at{static_cast<double>(below(static_cast<std::size_t>(size.width))),
                        static_cast<double>(below(static_cast<std::size_t>(size.height)))};
    what = "tap " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
    return m_driver.tapPoint(at);
}

fnd::Status DriverMonkey::tapTab(std::string& what, std::string& key) {
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(m_driver.m_window->rootViewController());
    if (!tabs || tabs->tabBar()->isHidden() || !HeadlessDriver::onScreen(*tabs->tabBar())) {
        what = "tab";
        return fnd::makeError("app.driver", 2, "no tab bar shows");
    }
    const auto buttons = tabs->tabBar()->buttons();
    std::vector<std::size_t> others;
    std::vector<double> weights;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The selected tab is left out, so positions in the weights are not button indices, and
        // others maps them back: with tab 1 of four selected it holds 0, 2, 3, and a pick of 1
        // means button 2.
        if (i == tabs->selectedIndex())
            continue;
        others.push_back(i);
        // Tab keys carry no screen name, so what a tab led to is known from whichever screen it is
        // tapped.
        const auto led = m_leadsTo.find("tab " + buttons[i]->displayedText());
        weights.push_back(led == m_leadsTo.end() ? 1.0 : rarity(led->second));
    }
    if (others.empty()) {
        what = "tab";
        return fnd::makeError("app.driver", 2, "no other tab");
    }
    const auto& button = buttons[others[pick(weights)]];
    what = "tab " + button->displayedText();
    key = "tab " + button->displayedText();
    // A finger on the tab: what lies over the bar takes it instead.
    const auto reached = m_driver.reach(m_driver.m_window, button);
    if (!reached.screen)
        return fnd::makeError("app.driver", 2, "\"" + button->displayedText() + "\" " + reached.why);
    return m_driver.tapPoint(*reached.screen);
}

fnd::Status DriverMonkey::openRoute(std::string& what) {
    std::vector<std::string> schemes;
    std::vector<double> weights;
    for (const auto& [scheme, cls] : PlugInManager::scheme2ControllerMap()) {
        if (!cls)
            continue;
        schemes.push_back(scheme);
        // The class name is looked up as a screen name, so routes to controllers seldom seen in
        // front are preferred.
        weights.push_back(rarity(cls->name()));
    }
    if (schemes.empty()) {
        what = "open";
        return fnd::makeError("app.driver", 2, "no route is registered");
    }
    const std::string url = schemes[pick(weights)] + "://";
    what = "open " + url;
    return m_driver.openURL(url);
}

fnd::Status DriverMonkey::swipeSomewhere(std::string& what) {
    const gfx::Size size = m_driver.m_window->bounds().size;
    // Starts keep 20 points from the sides and 80 from top and bottom: in a 320 by 480 window, x
    // is 20 to 299 and y 80 to 399. The window must be wider than 40 and taller than 160 for
    // below() to have a range.
    const gfx::Point from{static_cast<double>(20 + below(static_cast<std::size_t>(size.width) - 40)),
                          static_cast<double>(80 + below(static_cast<std::size_t>(size.height) - 160))};
    static const gfx::Point kMoves[] = {{0, -200}, {0, 200}, {-200, 0}, {200, 0}};
    const gfx::Point move = kMoves[below(4)];
    // The end is held one point inside the window: from (100, 120), the upward move would reach y
    // = -80 and stops at 1.
    const gfx::Point to{std::clamp(from.x + move.x, 1.0, size.width - 1), std::clamp(from.y + move.y, 1.0, size.height - 1)};
    what = "swipe " + std::to_string(static_cast<int>(from.x)) + " " + std::to_string(static_cast<int>(from.y)) + " " +
           std::to_string(static_cast<int>(to.x)) + " " + std::to_string(static_cast<int>(to.y));
    return m_driver.swipe(from, to);
}

void DriverMonkey::rest() {
    // A person's pace: the screen comes to rest (within a bound) before the next step, so that the same seed
    // meets the same screens whatever the machine's speed. A manual clock (tests in the process) is moved on.
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (loop.clock().isManual()) {
        // Time moves in small steps so that the loop can end as soon as nothing animates, not only
        // at the bound.
        constexpr double kTick = 0.05;
        for (double waited = 0; waited < HeadlessDriver::kMonkeyRestSeconds && HeadlessDriver::animating(); waited += kTick)
            loop.advance(kTick);
    } else {
        (void)m_driver.waitUntilQuiet(HeadlessDriver::kMonkeyRestSeconds);
    }
    loop.runUntilIdle();
}

// Lets kReadSeconds pass without touching anything. Outside a prompted step, heard() counts
// requests during this time, which is how self-repeating ones show up.
void DriverMonkey::read() {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (loop.clock().isManual()) {
        loop.advance(kReadSeconds);
        return;
    }
    const double end = loop.clock().now() + kReadSeconds;
    loop.runUntil([&] { return loop.clock().now() >= end; }, kReadSeconds);
}

void DriverMonkey::walk(long count) {
    // The screen the walk starts on is one reached for the first time too.
    std::string screen = screenName();
    read();
    ++m_visits[screen];
    noteControllers();
    reportLoops(0);
    long stay = 0;       // steps since the walk came to this screen
    long unchanged = 0;  // steps in a row that left the screen as it was
    std::string lastBack = "not tried", lastTab = "not tried";
    long step = 1;
    for (; step <= count; ++step) {
        // Done before the step is chosen, because targets() judges views by where they lie now.
        ui::View::flushPendingUpdates();
        std::string what, key;
        fnd::Status outcome;
        const auto focused = ui::Application::sharedApplication().frontmostFirstResponder();
        const bool typing = std::dynamic_pointer_cast<ui::TextField>(focused) || std::dynamic_pointer_cast<ui::TextView>(focused);
        const bool restless = stay >= kRestlessSteps;
        // One draw picks the kind of step. Without a focused text field, a walk that is not
        // restless taps in 68 of 100 cases, swipes in 15, goes back in 8, changes tabs in 4, opens
        // routes in 3 and reads in 2; while typing, 15 of the taps become text.
        const std::size_t roll = below(100);
        std::string kind;
        // After kRestlessSteps on one screen the choice leans to ways out: back 50, tabs 30, taps
        // 20. While typing, the return key takes 20 of the share for back.
        if (restless && typing && roll < 20)
            kind = "returns";  // the keyboard's return key, which puts many keyboards away
        else if (restless)
            kind = roll < 50 ? "backs" : roll < 80 ? "tabs" : "taps";
        else if (typing && roll < 15)
            kind = "texts";
        else if (roll < 60)
            kind = "taps";
        else if (roll < 75)
            kind = "swipes";
        else if (roll < 83)
            kind = "backs";
        else if (roll < 87)
            kind = "tabs";
        else if (roll < 90)
            kind = "routes";
        else if (roll < 92)
            kind = "reads";
        else
            kind = "taps";
        // A read is no prompt: requests during it must be counted, and the asks gathered since the
        // last step stay.
        if (kind != "reads")
            stepBegins();
        if (kind == "texts") {
            const std::string& text = monkeyTexts()[below(monkeyTexts().size())];
            what = "type " + text;
            outcome = m_driver.typeText(text);
            // Return follows in one case of three, and only if the text was accepted; the outcome
            // is then that of the return key.
            if (outcome && below(3) == 0) {
                what += " and return";
                outcome = m_driver.pressReturn();
            }
        } else if (kind == "returns") {
            what = "return";
            outcome = m_driver.pressReturn();
        } else if (kind == "taps") {
            outcome = tapSomething(what, key);
        } else if (kind == "swipes") {
            outcome = swipeSomewhere(what);
        } else if (kind == "backs") {
            what = "back";
            outcome = m_driver.back();
            lastBack = outcome ? "went back" : outcome.error().message;
        } else if (kind == "tabs") {
            outcome = tapTab(what, key);
            lastTab = what + (outcome ? "" : ": " + outcome.error().message);
        } else if (kind == "routes") {
            outcome = openRoute(what);
            key = what;
        } else {
            what = "read";
            read();
        }
        ++m_done[kind];
        // The order matters: requests made while the screen settles still belong to the step, so
        // heard() resumes counting afterwards, and the screen is named once it is at rest.
        rest();
        stepRested();
        if (!outcome)
            ++m_done["refused"];
        const std::string now = screenName();
        // The latest result replaces the earlier one. A tap that changes nothing is stored as
        // leading to its own screen, whose growing visit count makes it less likely.
        if (!key.empty() && outcome)
            m_leadsTo[key] = now;
        std::string arrived;
        if (now != screen) {
            // Asked before the visit is counted below; afterwards no screen would be new.
            const bool fresh = !m_visits.contains(now);
            arrived = " -> " + now + (fresh ? " (new: read " + std::to_string(static_cast<int>(kReadSeconds)) + " s)" : "");
            screen = now;
            stay = 0;
            unchanged = 0;
            if (fresh)
                read();
        } else {
            ++stay;
            ++unchanged;
        }
        // Counts steps ended on the screen, not just arrivals, so lingering also lowers its
        // rarity.
        ++m_visits[screen];
        noteControllers();
        m_driver.m_out << "monkey " << step << " " << what << (outcome ? "" : " (refused: " + outcome.error().message + ")")
                       << arrived << "\n";
        reportLoops(step);
        if (unchanged >= kStuckSteps) {
            m_driver.m_out << "monkey stuck on " << screen << ": " << kStuckSteps
                           << " steps left the screen as it was (back: " << lastBack << "; " << lastTab << ")\n";
            break;
        }
    }
    m_driver.m_out << "monkey screens " << m_controllers.size() << ":";
    for (const auto& name : m_controllers)
        m_driver.m_out << " " << name;
    // After a full walk step is one past count, so 100 steps leave it at 101 and 100 is printed;
    // after an early break at 40 it is 40.
    m_driver.m_out << "\nmonkey done " << std::min(step, count) << " steps, seed " << m_seed << ":";
    // The kinds add up to the steps done; "refused" counts some of those steps a second time.
    for (const auto& [kind, number] : m_done)
        m_driver.m_out << " " << kind << " " << number;
    m_driver.m_out << std::endl;
}

}  // namespace zm::app
