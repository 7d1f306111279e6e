/*
 * Drives a view tree with touches and typing, finds and prints views, and wraps each test in a
 * reset of the toolkit's process-wide state. Taps and drags hit test from the root of the tree and
 * send touches to whatever view answers, which need not be the one named. Long presses, swipes,
 * pans and pinches skip the hit test and go straight to the recognizers of the view and its
 * ancestors. Panel buttons are found by title, then tapped the first way. On the way out the
 * fixtures take the failure picture first, because it needs the key window the test left.
 */
#include "platform/ui/testing/UiDriver.h"

#include "platform/ui/TimeChange.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cstdio>
#include <sstream>

namespace ui::testing {

namespace {

// Climbs to the topmost ancestor; a view with no superview is its own root.
View& rootOf(View& view) {
    View* v = &view;
    while (auto parent = v->superview())
        v = parent.get();
    return *v;
}

// The view itself counts, so a tap on a button and a tap on a label inside it both answer true. A
// null view answers false.
bool insideControl(const View* view) {
    for (const View* v = view; v; v = v->superview().get())
        if (dynamic_cast<const Control*>(v))
            return true;
    return false;
}

// The recognizers of the view and its ancestors, nearest first.
std::vector<Ref<GestureRecognizer>> recognizersFor(View& view) {
    // The references are gathered before any recognizer runs, so a handler that removes views or
    // recognizers does not disturb the walk.
    std::vector<Ref<GestureRecognizer>> out;
    for (View* v = &view; v; v = v->superview().get())
        for (auto& g : v->gestureRecognizers())
            out.push_back(g);
    return out;
}

// Offers a gesture to one recognizer after another until feed answers true. With one on the view
// and one on its parent, the parent's is asked only when the view's declines.
template <class Feed>
bool feedRecognizers(View& view, Feed feed) {
    for (auto& g : recognizersFor(view))
        if (feed(*g))
            return true;
    return false;
}

// Answers in the root's coordinates, the ones tapAtPoint and drag hit test in; they convert to
// window coordinates themselves.
gfx::Point centreInRoot(View& view) {
    const gfx::Rect b = view.bounds();
    return view.convertPointToView(b.center(), &rootOf(view));
}

// Types character by character into a text field or view, made first responder; answers how many
// characters were taken.
template <class TextInput>
std::size_t typeInto(TextInput& input, const std::string& text) {
    // An input that already has the focus is not asked again; one that refuses it takes nothing,
    // and the answer is 0.
    if (!input.isFirstResponder() && !input.becomeFirstResponder())
        return 0;
    // Splitting by code point keeps a multi-byte character whole: "中a" is four bytes but two
    // insertions. A refused character does not stop those after it, so the count can fall short of
    // the text's length.
    std::size_t accepted = 0;
    for (char32_t c : fnd::toUtf32(text))
        if (input.insertText(fnd::fromUtf32(std::u32string(1, c))))
            ++accepted;
    return accepted;
}

// Taps the panel's button with that title through hit testing in the panel window, as a finger would.
template <class Panel>
bool tapButtonTitled(const Ref<Panel>& panel, const std::string& title) {
    if (!panel)
        return false;
    // Pending updates run first, so titles and frames are current when the buttons are compared
    // and tapped.
    View::flushPendingUpdates();
    // Only direct subviews are searched, and the first button with the title decides. If another
    // view covers its centre, that view gets the touch and the answer is false.
    for (const auto& view : panel->subviews())
        if (auto button = std::dynamic_pointer_cast<PanelButton>(view); button && button->displayedText() == title)
            return tap(*button) == button;
    return false;
}

// Visits parents before children, in subview order, so a match comes before any match inside it. A
// hidden view cuts off its whole subtree unless includeHidden is set.
void collect(const Ref<View>& view, const std::function<bool(const View&)>& match, bool includeHidden,
             std::vector<Ref<View>>& out) {
    if (!includeHidden && view->isHidden())
        return;
    if (match(*view))
        out.push_back(view);
    for (auto& sub : view->subviews())
        collect(sub, match, includeHidden, out);
}

// Hidden views are printed too, with their subtrees. Each level indents by two spaces, so a view
// at depth 3 starts after six; empty text and a tag of 0 are left out.
void dump(const View& view, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << view.className() << ' ' << gfx::toString(view.frame());
    const std::string text = view.displayedText();
    if (!text.empty())
        out << " \"" << text << '"';
    if (view.tag() != 0)
        out << " tag=" << view.tag();
    if (view.isHidden())
        out << " hidden";
    out << '\n';
    for (auto& sub : view.subviews())
        dump(*sub, depth + 1, out);
}

}  // namespace

Ref<View> tapAtPoint(View& root, gfx::Point point, int tapCount) {
    View::flushPendingUpdates();
    Event event;
    Ref<View> hit = root.hitTest(point, &event);
    if (!hit)
        return nullptr;
    // Touches and recognizers work in window coordinates while point is in root's; the null target
    // stands for the window.
    const gfx::Point inWindow = root.convertPointToView(point, nullptr);
    Touch touch{inWindow, hit, tapCount};
    event.touches = {touch};
    touchWillBegin(*hit);
    hit->touchesBegan(event.touches, event);
    bool recognized = false;
    // Controls take their own taps; recognizers of the views around them do not see them.
    if (!insideControl(hit.get()))
        recognized = feedRecognizers(*hit, [&](GestureRecognizer& g) {
            // A recognizer that handles the tap without cancelling touches does not end the
            // search: outer recognizers are still asked, and the view still gets touchesEnded if
            // none of them claims the tap.
            const bool ok = g.handleTap(tapCount, 1, inWindow);
            return ok && g.cancelsTouchesInView();
        });
    if (recognized)
        hit->touchesCancelled(event.touches, event);
    else
        hit->touchesEnded(event.touches, event);
    // Layout the handlers asked for is done before the caller looks. The hit view is held by a
    // strong reference, so it can be answered even if a handler took it out of the tree.
    View::flushPendingUpdates();
    return hit;
}

Ref<View> tap(View& view) { return tapAtPoint(rootOf(view), centreInRoot(view)); }

// Recognizers take no part in a drag; the touches go to the hit view alone.
Ref<View> drag(View& view, gfx::Point delta) {
    View& root = rootOf(view);
    const gfx::Point start = centreInRoot(view);
    Event event;
    Ref<View> hit = root.hitTest(start, &event);
    if (!hit)
        return nullptr;
    const gfx::Point startInWindow = root.convertPointToView(start, nullptr);
    const gfx::Point endInWindow{startInWindow.x + delta.x, startInWindow.y + delta.y};
    event.touches = {Touch{startInWindow, hit, 1}};
    touchWillBegin(*hit);
    hit->touchesBegan(event.touches, event);
    // The moved touch keeps the view hit at the start, even when the end point lies outside it, so
    // one view sees the whole sequence.
    event.touches = {Touch{endInWindow, hit, 1}};
    hit->touchesMoved(event.touches, event);
    hit->touchesEnded(event.touches, event);
    return hit;
}

// There is no hit test here, so a covered or hidden view is asked as well. True means a recognizer
// of the view or of an ancestor took the press.
bool longPress(View& view, double seconds) {
    const gfx::Point p = view.convertPointToView(view.bounds().center(), nullptr);
    return feedRecognizers(view, [&](GestureRecognizer& g) { return g.handleLongPress(seconds, p); });
}

bool swipeGesture(View& view, unsigned direction) {
    const gfx::Point from = view.convertPointToView(view.bounds().center(), nullptr);
    // Directions are bits and may be combined: right with down ends 100 to the right and 100 below
    // the start, while left with right cancel out.
    gfx::Point to = from;
    if (direction & SwipeDirectionRight)
        to.x += 100;
    if (direction & SwipeDirectionLeft)
        to.x -= 100;
    if (direction & SwipeDirectionDown)
        to.y += 100;
    if (direction & SwipeDirectionUp)
        to.y -= 100;
    return feedRecognizers(view, [&](GestureRecognizer& g) { return g.handleSwipe(direction, from, to); });
}

bool pan(View& view, gfx::Point translation, double seconds) {
    const gfx::Point from = view.convertPointToView(view.bounds().center(), nullptr);
    const gfx::Point to{from.x + translation.x, from.y + translation.y};
    return feedRecognizers(view, [&](GestureRecognizer& g) { return g.handlePan(from, to, seconds); });
}

bool pinch(View& view, double scale) {
    const gfx::Point p = view.convertPointToView(view.bounds().center(), nullptr);
    return feedRecognizers(view, [&](GestureRecognizer& g) { return g.handlePinch(scale, p); });
}

void swipe(ScrollView& scrollView, gfx::Point translation, gfx::Point velocity) {
    scrollView.swipeWithTranslation(translation, velocity);
    View::flushPendingUpdates();
}

void pullDown(ScrollView& scrollView, double distance) {
    // The way back to the top comes first, then the extra distance. At offset 120 with a minimum
    // of 0 and a distance of 60, the finger moves 180 down, which puts the offset at -60 if the
    // view follows it fully.
    const double toTop = scrollView.contentOffset().y - scrollView.minimumContentOffset().y;
    swipe(scrollView, {0, toTop + distance});
}

std::size_t typeText(TextField& field, const std::string& text) { return typeInto(field, text); }

bool pressReturn(TextField& field) { return field.returnKey(); }

std::size_t typeText(TextView& view, const std::string& text) { return typeInto(view, text); }

std::vector<Ref<View>> findViews(View& root, const std::function<bool(const View&)>& match, bool includeHidden) {
    std::vector<Ref<View>> out;
    // The root is searched too and can be the first match. It must already be owned by a Ref,
    // since shared_from_this throws otherwise.
    collect(root.shared_from_this(), match, includeHidden, out);
    return out;
}

Ref<View> findViewByText(View& root, const std::string& text, bool includeHidden) {
    // The whole text must be equal, not just contain the words. When a view and one inside it show
    // the same text, the outer one is answered.
    auto found = findViews(root, [&](const View& v) { return v.displayedText() == text; }, includeHidden);
    return found.empty() ? nullptr : found.front();
}

Ref<View> findViewWithTag(View& root, int tag, bool includeHidden) {
    auto found = findViews(root, [&](const View& v) { return v.tag() == tag; }, includeHidden);
    return found.empty() ? nullptr : found.front();
}

std::vector<Ref<View>> findViewsOfClass(View& root, const std::string& className, bool includeHidden) {
    return findViews(root, [&](const View& v) { return v.className() == className; }, includeHidden);
}

Ref<View> findViewByAccessibilityLabel(View& root, const std::string& label, bool includeHidden) {
    auto found = findViews(root, [&](const View& v) { return v.accessibilityLabel() == label; }, includeHidden);
    return found.empty() ? nullptr : found.front();
}

Ref<AlertView> currentAlert() {
    auto alerts = AlertView::visibleAlertViews();
    // The last in the list counts as the newest, so with two alerts up the earlier one is out of
    // reach until the later one goes.
    return alerts.empty() ? nullptr : alerts.back();
}

bool tapAlertButton(const std::string& title) { return tapButtonTitled(currentAlert(), title); }

Ref<ActionSheet> currentActionSheet() {
    auto sheets = ActionSheet::visibleActionSheets();
    return sheets.empty() ? nullptr : sheets.back();
}

bool tapActionSheetButton(const std::string& title) { return tapButtonTitled(currentActionSheet(), title); }

fnd::Status screenshot(const std::string& path) {
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return fnd::makeError("ui.testing", 1, "no key window to take a picture of");
    return writeSnapshotPng(*window, path);
}

void shake(Window& window) { window.sendShake(); }

void advance(double seconds) {
    fnd::MainLoop::main().advance(seconds);
    fnd::MainLoop::main().runUntilIdle();
}

bool isSettled(double horizonSeconds) {
    const auto& records = Animation::recorded();
    // A repeating animation with no end has no finite duration, and the isfinite test passes over
    // it; otherwise a spinner would keep a screen unsettled for ever.
    if (std::any_of(records.begin(), records.end(),
                    [](const AnimationRecord& r) { return !r.finished && std::isfinite(r.delay + r.duration); }))
        return false;
    const auto& loop = fnd::MainLoop::main();
    const auto due = loop.nextOneShotDue();
    // A timer due exactly at the horizon still counts as movement to come: at clock 10 with a
    // horizon of 2, one due at 12 is unsettled and one due at 12.5 is settled.
    return !due || *due > loop.clock().now() + horizonSeconds;
}

std::string dumpViewTree(const View& root) {
    std::ostringstream out;
    dump(root, 0, out);
    return out.str();
}

// Runs both before and after a test, so that it neither inherits state nor leaves any behind.
// Process-wide state added to the toolkit needs its reset added here.
static void resetToolkit() {
    Application::sharedApplication().resetForTesting();
    Keyboard::resetForTesting();
    AlertView::resetForTesting();
    ActionSheet::resetForTesting();
    Animation::clearRecorded();
    Animation::setAnimationsEnabled(true);
    MenuController::sharedMenuController().resetForTesting();
    URLImageView::cancelAllLoads();
    URLCache::resetShared();
    StyleSheet::setGlobalStyleSheet(nullptr);
    SignificantTimeChange::stop();
    // Queue settings a test changed (a short time-out for a held answer) do not reach the next.
    net::HttpQueue::restoreNamedQueues();
}

// The exchanges a test started report before its loop is reset: a report the reset drops would leave its
// request waiting for ever, counted as in flight in the tests that follow. Servers are stopped by then, so
// what is left ends at once.
static void letExchangesReport() {
    (void)fnd::MainLoop::main().runUntil([] { return net::exchangesInProgress() == 0; });
}

void UiTest::SetUp() {
    zmtest::LoopTest::SetUp();
    resetToolkit();
    // The text faces open before the test, as the program's launch warm-up opens them before its first screen:
    // opened by a test's first layout, their loading would let answers in during a step that expects a
    // request still open.
    for (const gfx::Font& font : {gfx::Font::systemFont(17), gfx::Font::boldSystemFont(17)})
        (void)gfx::widthOfText("中a", font);
}

// Leaves a picture of the key window of a failing test where ZM_UI_SCREENSHOT_DIR says.
static void screenshotOfFailure() {
    const char* folder = std::getenv(kFailureScreenshotFolderVariable);
    if (!folder || !*folder || !::testing::Test::HasFailure())
        return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // A slash would be read as a folder: suite "P/AlertTest" with test "Shows/0" becomes
    // "P_AlertTest.Shows_0".
    for (char& c : name)
        if (c == '/')
            c = '_';  // parameterised names
    const std::string path = std::string(folder) + "/" + name + ".png";
    // A picture that cannot be written is only reported on stderr; it adds no failure of its own
    // to the test.
    if (auto written = screenshot(path); written)
        std::fprintf(stderr, "screenshot of the failing test: %s\n", path.c_str());
    else
        std::fprintf(stderr, "no screenshot of the failing test: %s\n", written.error().message.c_str());
}

static Ref<Window> makeKeyWindow() {
    auto window = Window::create();
    window->makeKeyAndVisible();
    return window;
}

void UiTest::TearDown() {
    // The picture is taken while the test's window is still key. Work left on the loop and open
    // exchanges then finish before the reset drops what they would report.
    screenshotOfFailure();
    loop().runUntilIdle();
    letExchangesReport();
    resetToolkit();
    zmtest::LoopTest::TearDown();
}

Ref<Window> UiTest::makeWindow() { return makeKeyWindow(); }

void ScreenTest::SetUp() {
    zmtest::AppTest::SetUp();
    resetToolkit();
}

void ScreenTest::TearDown() {
    screenshotOfFailure();
    loop().runUntilIdle();
    // Queued work has run while the server could still answer. Stopping it now ends the requests
    // it holds open, which letExchangesReport then waits for.
    if (m_server)
        m_server->stop();
    m_server.reset();
    letExchangesReport();
    resetToolkit();
    zmtest::AppTest::TearDown();
}

Ref<Window> ScreenTest::makeWindow() { return makeKeyWindow(); }

zmtest::TestHttpServer& ScreenTest::server() {
    // Later calls answer the same server, and the reference is good only until TearDown.
    if (!m_server)
        m_server = std::make_unique<zmtest::TestHttpServer>();
    return *m_server;
}

}  // namespace ui::testing
