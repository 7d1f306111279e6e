#pragma once
// ui::testing: drives the headless toolkit like a person would. Taps go through hit testing (hidden,
// transparent, disabled and non-interactive views let touches through to what lies behind), gesture
// recognizers and controls; typing goes through the text field's delegate; swipes through the scroll
// view's delegate. Alerts and action sheets on screen can be read and answered.

#include "platform/foundation/Result.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/LoopTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui::testing {

// --- touches ---
// Taps at a point of root's coordinates (root is normally the window); answers the view that was hit.
Ref<View> tapAtPoint(View& root, gfx::Point point, int tapCount = 1);
// Taps the centre of the view, through hit testing from the root of its tree.
Ref<View> tap(View& view);
// A finger pressed on the view, moved by delta, then lifted (for drag events of controls).
Ref<View> drag(View& view, gfx::Point delta);
bool longPress(View& view, double seconds = 1.0);
bool swipeGesture(View& view, unsigned direction);
bool pan(View& view, gfx::Point translation, double seconds = 0.3);
bool pinch(View& view, double scale);
// Drags a scroll view's content by translation and lets go with velocity.
void swipe(ScrollView& scrollView, gfx::Point translation, gfx::Point velocity = {});
// Drags the content down until it stands distance past its top (a bouncing view follows the finger
// there: pull-to-refresh), then lets go.
void pullDown(ScrollView& scrollView, double distance);

// --- text ---
// Makes the field first responder, then types one character at a time; answers the characters accepted.
std::size_t typeText(TextField& field, const std::string& text);
bool pressReturn(TextField& field);
std::size_t typeText(TextView& view, const std::string& text);

// --- finding views (hidden subtrees are skipped unless includeHidden) ---
std::vector<Ref<View>> findViews(View& root, const std::function<bool(const View&)>& match, bool includeHidden = false);
Ref<View> findViewByText(View& root, const std::string& text, bool includeHidden = false);
Ref<View> findViewWithTag(View& root, int tag, bool includeHidden = false);
std::vector<Ref<View>> findViewsOfClass(View& root, const std::string& className, bool includeHidden = false);
Ref<View> findViewByAccessibilityLabel(View& root, const std::string& label, bool includeHidden = false);
template <class T>
Ref<T> findViewOfType(View& root, bool includeHidden = false) {
    auto found = findViews(root, [](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }, includeHidden);
    return found.empty() ? nullptr : std::dynamic_pointer_cast<T>(found.front());
}

// --- alerts and action sheets on screen (the newest) ---
Ref<AlertView> currentAlert();
// Taps the button of the current alert with this title; false when there is none.
bool tapAlertButton(const std::string& title);
Ref<ActionSheet> currentActionSheet();
bool tapActionSheetButton(const std::string& title);

// --- pictures ---
// Writes a PNG of the key window (with the alerts and sheets over it) to path.
fnd::Status screenshot(const std::string& path);
// The environment variable naming the folder where a failing UI test leaves a screenshot of the key
// window, as <suite>.<test>.png.
inline constexpr const char* kFailureScreenshotFolderVariable = "ZM_UI_SCREENSHOT_DIR";

// --- the rest ---
void shake(Window& window);
// Moves the manual clock on, running what falls due, then what is left to do now.
void advance(double seconds);
// Nothing on screen is still to move: no animation under way (endless ones, a spinner's turns, aside) and no
// one-shot timer due within the horizon, as a settled screen is judged after a tap.
bool isSettled(double horizonSeconds = 2.0);
// The tree as indented text: class, frame, text and "hidden", one view a line.
std::string dumpViewTree(const View& root);

// A test on the manual clock with the toolkit's process-wide state reset around it.
class UiTest : public zmtest::LoopTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A key, visible window of the whole screen.
    Ref<Window> makeWindow();
};

// A screen test: the toolkit reset as in UiTest, with the application data folder, bundle and settings
// of zmtest::AppTest (so caches and files stay in the test's own folder) and a loopback test server.
class ScreenTest : public zmtest::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    Ref<Window> makeWindow();
    // Started on first use, stopped after the test.
    zmtest::TestHttpServer& server();

private:
    std::unique_ptr<zmtest::TestHttpServer> m_server;
};

}  // namespace ui::testing
