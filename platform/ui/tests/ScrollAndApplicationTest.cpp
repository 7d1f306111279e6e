/*
 * Checks scroll views and the shared application by driving them and comparing what their
 * delegates heard. The scroll tests log delegate calls as strings in order, so a whole drag, from
 * first touch to rest, can be compared as one list. Other scroll tests cover which of several
 * nested views takes a movement, and zooming. The application tests follow launch, URLs, push
 * registration, background tasks and the room the status bar takes from screens. Answers that come
 * later need the test clock advanced or the main loop run before they are checked.
 */
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Writes delegate calls down as text in the order they arrive. Two fields let a test steer the
// scroll view: zoomed names the view to be zoomed, and retarget replaces the resting place of a
// drag.
struct ScrollLog : ui::ScrollViewDelegate {
    std::vector<std::string> events;
    ui::Ref<ui::View> zoomed;
    // While empty, the target the scroll view proposes is left as it is.
    std::optional<gfx::Point> retarget;
    void scrollViewDidScroll(ui::ScrollView& s) override { events.push_back("scroll " + gfx::toString(s.contentOffset())); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { events.push_back("begin drag"); }
    // The target is passed by reference, so writing to it changes where the content comes to rest.
    // It is logged before it is replaced, which means the log holds the scroll view's own proposal
    // even when retarget is set.
    void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView&, gfx::Point, gfx::Point& target) override {
        events.push_back("will end drag, target " + gfx::toString(target));
        if (retarget)
            target = *retarget;
    }
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView&, bool d) override {
        events.push_back(std::string("end drag") + (d ? ", decelerate" : ""));
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { events.push_back("begin decelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { events.push_back("end decelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { events.push_back("end animation"); }
    ui::Ref<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return zoomed; }
    void scrollViewDidEndZoomingWithViewAtScale(ui::ScrollView&, ui::View*, double s) override {
        // Tenths as a whole number keep the text short and exact: a scale of 2 is logged as
        // "zoomed 20". Digits past the first decimal are cut off, not rounded.
        events.push_back("zoomed " + std::to_string(static_cast<int>(s * 10)));
    }
};

// Content of 960 in a view 320 wide makes three pages, at offsets 0, 320 and 640. The largest
// offset inside the content is 640, which is 960 less the view's own width.
class ScrollTest : public ui::testing::UiTest {
protected:
    std::shared_ptr<ScrollLog> log = std::make_shared<ScrollLog>();
    ui::Ref<ui::ScrollView> scroll = ui::ScrollView::create({0, 0, 320, 200});
    void SetUp() override {
        UiTest::SetUp();
        scroll->setDelegate(log);
        scroll->setContentSize({960, 200});
    }
};

TEST_F(ScrollTest, SwipeReportsTheDragAndSettlesOnAPage) {
    scroll->setPagingEnabled(true);
    // The finger goes left, so the offset grows: -200 gives 200. That is nearer to the page at 320
    // than to the one at 0, so the drag settles at 320.
    ui::testing::swipe(*scroll, {-200, 0});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{320, 0}));
    EXPECT_EQ(log->events, (std::vector<std::string>{"begin drag", "scroll {200, 0}", "will end drag, target {320, 0}",
                                                     "end drag, decelerate", "begin decelerating", "scroll {320, 0}",
                                                     "end decelerating"}));
    // Cleared so that the positions used below count from the new drag: 0 is its beginning and 1
    // its first scroll.
    log->events.clear();
    // Beyond the content the offset stops at the edge when the view does not bounce; the delegate may
    // pick another target.
    scroll->setBounces(false);
    log->retarget = gfx::Point{0, 0};
    // From 320 the finger asks for 5320, and without bouncing the offset stops at 640. The
    // delegate then sends the content to 0, so the last offset differs from the one logged during
    // the drag.
    ui::testing::swipe(*scroll, {-5000, 0});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 0}));
    EXPECT_EQ(log->events[1], "scroll {640, 0}");

    // A bouncing view follows the finger past the edge, then settles back inside.
    scroll->setBounces(true);
    // Without this the delegate would go on choosing the target, and the return to 0 would not
    // show the view settling by itself.
    log->retarget.reset();
    log->events.clear();
    // The offset starts at 0, so moving right by 100 takes it to -100, outside the content. Coming
    // back counts as deceleration although the finger had no speed.
    ui::testing::swipe(*scroll, {100, 0});
    EXPECT_EQ(log->events[1], "scroll {-100, 0}");
    EXPECT_EQ(log->events[3], "end drag, decelerate");
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 0}));
}

TEST_F(ScrollTest, ADelegateThatMovesTheContentStopsTheDeceleration) {
    // Snapping to a grid of 100 as the finger lifts without speed: no deceleration follows.
    struct Snapper : ScrollLog {
        // The base method runs first so the event is still logged. The snap is made only when no
        // deceleration follows, because then nothing else will move the content.
        void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& s, bool d) override {
            ScrollLog::scrollViewDidEndDraggingWillDecelerate(s, d);
            if (!d)
                s.setContentOffset({std::round(s.contentOffset().x / 100) * 100, 0});
        }
        void scrollViewWillBeginDecelerating(ui::ScrollView& s) override {
            ScrollLog::scrollViewWillBeginDecelerating(s);
            // Moves the content from inside the callback, while the scroll view is just starting
            // its own movement.
            s.setContentOffset({500, 0});
        }
    };
    auto snapper = std::make_shared<Snapper>();
    scroll->setDelegate(snapper);
    // Paging is off in this test and the swipe has no speed, so it ends where the finger lifts.
    // The offset 130 gives 1.3, rounds to 1 and snaps to 100.
    ui::testing::swipe(*scroll, {-130, 0});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{100, 0}));
    EXPECT_EQ(std::count(snapper->events.begin(), snapper->events.end(), "begin decelerating"), 0);
    // With speed it decelerates, and the delegate's move as deceleration begins holds.
    ui::testing::swipe(*scroll, {-10, 0}, {-500, 0});
    // The second swipe brings the offset from 100 to 110 and then decelerates. The 500 set by the
    // delegate must survive: the scroll view may not go on to the target it had worked out before.
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{500, 0}));
}

// A drag reported as the finger moves (a mouse held down) is the swipe's drag in steps: the content follows
// each translation from where the drag began and settles on a page when the finger lifts.
TEST_F(ScrollTest, ADragInStepsFollowsTheFingerAndSettlesWhenItLifts) {
    scroll->setPagingEnabled(true);
    // The result tells whether a drag was begun. The calls below depend on it, so the test stops
    // here if it was refused.
    ASSERT_TRUE(scroll->beginDragging());
    EXPECT_TRUE(scroll->isDragging());
    scroll->dragWithTranslation({-100, 0});
    // Translations are totals, not steps: -100 and then -250 give offsets 100 and 250. Adding them
    // up would give 350.
    scroll->dragWithTranslation({-250, 0});
    // Lifting at 250 leaves the page at 320 nearest, so the closing events are the same as for a
    // swipe.
    scroll->endDragging();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{320, 0}));
    EXPECT_EQ(log->events, (std::vector<std::string>{"begin drag", "scroll {100, 0}", "scroll {250, 0}",
                                                     "will end drag, target {320, 0}", "end drag, decelerate",
                                                     "begin decelerating", "scroll {320, 0}", "end decelerating"}));
    // Moves without a drag begun, and a drag of a view that does not scroll, do nothing.
    log->events.clear();
    // The earlier drag has ended, so neither call finds one to continue or finish, and the log
    // stays empty.
    scroll->dragWithTranslation({-100, 0});
    scroll->endDragging();
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(scroll->beginDragging());
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{320, 0}));
}

// Which scroll view takes a finger's movement (the driver's swipes, the desktop window's drags and wheel): the
// innermost that scrolls along it. A page that scrolls up and down holds a strip that scrolls only sideways,
// and the strip holds a list that scrolls up and down.
TEST_F(ScrollTest, TheInnermostScrollViewThatScrollsAlongAMovementTakesIt) {
    auto page = ui::ScrollView::create({0, 0, 320, 480});
    // As wide as the view and taller than it, so the page scrolls up and down and not sideways.
    // The strip is the reverse, and the list is like the page.
    page->setContentSize({320, 2000});
    auto strip = ui::ScrollView::create({0, 100, 320, 200});
    strip->setContentSize({960, 200});
    auto list = ui::ScrollView::create({0, 0, 320, 200});
    list->setContentSize({320, 800});
    auto inList = ui::View::create({0, 0, 50, 50});
    // Lies at 400, beyond the strip's visible 320. The search goes by a view's ancestors, so it
    // need not be on show.
    auto onStrip = ui::View::create({400, 0, 50, 50});
    auto onPage = ui::View::create({0, 400, 50, 50});
    list->addSubview(inList);
    strip->addSubview(list);
    strip->addSubview(onStrip);
    page->addSubview(strip);
    page->addSubview(onPage);

    // Each row gives the view the finger starts on, its translation and the scroll view expected
    // to take it. Two rows are slightly slanted: {-80, 10} counts as sideways and {5, -80} as up,
    // so the larger part decides.
    const struct {
        const char* what;
        ui::View* from;
        gfx::Point translation;
        ui::ScrollView* taker;
    } cases[] = {
        {"up in the list", inList.get(), {0, -80}, list.get()},
        {"sideways in the list: the strip", inList.get(), {-80, 10}, strip.get()},
        {"up on the strip: the page", onStrip.get(), {5, -80}, page.get()},
        {"sideways on the strip", onStrip.get(), {80, 0}, strip.get()},
        {"up on the page", onPage.get(), {0, 80}, page.get()},
        {"sideways on the page: nothing scrolls sideways", onPage.get(), {80, 0}, nullptr},
        {"from a scroll view itself", strip.get(), {-80, 0}, strip.get()},
    };
    for (const auto& c : cases) {
        // Adds the row's description to a failure message, since the rows share one check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::ScrollView::takingMovement(*c.from, c.translation), c.taker);
    }
    // A list too short to scroll still takes an up or down movement (it bounces back), unless scrolling is off.
    list->setContentSize({320, 200});
    EXPECT_EQ(ui::ScrollView::takingMovement(*inList, {0, -80}), list.get());
    // With scrolling off the list is passed over, and so is the strip, which does not scroll up
    // and down. The movement ends at the page.
    list->setScrollEnabled(false);
    EXPECT_EQ(ui::ScrollView::takingMovement(*inList, {0, -80}), page.get());
    // The strip was the one view that scrolled sideways. The page's content is no wider than its
    // view, so nobody is left and the result is null.
    strip->setScrollEnabled(false);
    EXPECT_EQ(ui::ScrollView::takingMovement(*inList, {-80, 0}), nullptr);
}

TEST_F(ScrollTest, AnimatedScrollsAndZoomAndScrollToTop) {
    scroll->setContentOffset({100, 0}, true);
    // An animated scroll reports its final offset at once, with a single scroll event. Just the
    // end of the animation waits for the clock.
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{100, 0}));
    EXPECT_EQ(log->events, std::vector<std::string>{"scroll {100, 0}"});
    ui::testing::advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(log->events.back(), "end animation");
    // Stays off for the rest of the test. It stops the swipe, while the pinch and the scroll to
    // the top below still work, as neither is a drag.
    scroll->setScrollEnabled(false);
    log->events.clear();
    ui::testing::swipe(*scroll, {50, 0});
    EXPECT_TRUE(log->events.empty());

    log->zoomed = ui::View::create({0, 0, 320, 200});
    // The view to zoom comes from the delegate, so it is set in the log as well as added to the
    // scroll view.
    scroll->addSubview(log->zoomed);
    scroll->setMaximumZoomScale(2);
    // A pinch to 3 is held at the maximum of 2, and the zoomed view's 320 by 200 becomes 640 by
    // 400.
    scroll->pinchWithScale(3);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(log->zoomed->frame().size, (gfx::Size{640, 400}));
    EXPECT_EQ(log->events.back(), "zoomed 20");

    scroll->setContentInset({10, 0, 0, 0});
    EXPECT_TRUE(scroll->scrollToTop());
    // The inset leaves 10 free above the content, so the top is at -10 and not at 0.
    EXPECT_EQ(scroll->contentOffset().y, -10);
}

// Logs application events in order. The push token goes into its own field and leaves no event, so
// after a successful registration the token is what a test has to look at.
struct AppLog : ui::ApplicationDelegate {
    std::vector<std::string> events;
    std::vector<std::uint8_t> token;
    bool applicationDidFinishLaunchingWithOptions(ui::Application&, const fnd::Value&) override {
        events.push_back("launched");
        return true;
    }
    void applicationDidBecomeActive(ui::Application&) override { events.push_back("active"); }
    void applicationDidEnterBackground(ui::Application&) override { events.push_back("background"); }
    std::optional<bool> applicationHandleOpenURL(ui::Application&, const std::string& url) override {
        events.push_back("open " + url);
        // rfind with position 0 can match at the start alone, so this asks whether the URL begins
        // with the scheme, without searching the rest of it.
        return url.rfind("zumaro:", 0) == 0;
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::vector<std::uint8_t>& t) override {
        token = t;
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&, const fnd::Error& e) override {
        events.push_back("push failed: " + e.message);
    }
};

class ApplicationTest : public ui::testing::UiTest {};

TEST_F(ApplicationTest, LifeCycleUrlsBadgeAndPush) {
    auto& app = ui::Application::sharedApplication();
    auto log = std::make_shared<AppLog>();
    app.setDelegate(log);
    EXPECT_TRUE(app.finishLaunching());
    app.becomeActive();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Background);

    // Opening sends a URL out of the application, and what was opened is kept in a list. The
    // refused URL must not appear there, nor the one that is merely asked about with canOpenURL.
    EXPECT_TRUE(app.openURL("tel:10086"));
    EXPECT_FALSE(app.openURL("weixin://pay"));
    app.setCanOpenScheme("weixin", true);
    // The scheme was allowed in lower case and is asked for in capitals, so the comparison must
    // ignore case.
    EXPECT_TRUE(app.canOpenURL("WEIXIN://pay"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel:10086"}));
    // The other direction: a URL coming in goes to the delegate, whose answer is returned. This is
    // why the delegate's log has one "open" event.
    EXPECT_TRUE(app.handleOpenURL("zumaro://item?id=1"));

    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    auto window = makeWindow();
    auto root = ui::ViewController::create();
    window->setRootViewController(root);
    // The visible status bar takes 20 at the top, which leaves 460 of the screen's 480.
    EXPECT_EQ(root->view()->frame(), gfx::Rect(0, 20, 320, 460));
    app.setStatusBarHidden(true);
    EXPECT_EQ(ui::Screen::applicationFrame(), gfx::Rect(0, 0, 320, 480));
    EXPECT_EQ(root->view()->frame(), gfx::Rect(0, 0, 320, 480)) << "the root view takes the status bar's room";
    app.setStatusBarHidden(false);
    EXPECT_EQ(root->view()->frame(), gfx::Rect(0, 20, 320, 460)) << "and gives it back";
    app.setStatusBarHidden(true);

    app.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert | ui::RemoteNotificationBadge);
    EXPECT_TRUE(log->token.empty());  // the answer comes on the main loop
    runUntilIdle();
    EXPECT_EQ(log->token.size(), 32u);
    // Sets how later registrations end. The one before has already been answered by runUntilIdle,
    // so it keeps its token.
    app.setRemoteNotificationOutcome(fnd::makeError("push", 3010, "no push in the simulator"));
    app.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert);
    runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"launched", "active", "background", "open zumaro://item?id=1",
                                                     "push failed: no push in the simulator"}));

    int expired = 0;
    auto task = app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    auto other = app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    // This task ends before time runs out, so its handler must not be called. Expiring the tasks
    // then runs one handler, and the count is 1, not 2.
    app.endBackgroundTask(task);
    EXPECT_EQ(app.activeBackgroundTaskCount(), 1u);
    app.expireBackgroundTasks();
    EXPECT_EQ(expired, 1);
    // The handler just counts and does not end its task, so the test does.
    app.endBackgroundTask(other);
}

// A screen presented over the root, and one it presents in turn, take the status bar's room with the root
// when it hides (a camera fills the screen) and give it back when it shows.
TEST_F(ApplicationTest, PresentedScreensFollowTheStatusBar) {
    auto& app = ui::Application::sharedApplication();
    // The application is shared between tests, so the state this one starts from is set here and
    // not taken for granted.
    app.setStatusBarHidden(false);
    auto window = makeWindow();
    auto root = ui::ViewController::create();
    window->setRootViewController(root);
    auto camera = ui::ViewController::create();
    root->presentViewController(camera, false);
    auto history = ui::ViewController::create();
    camera->presentViewController(history, false);
    // Checks the starting frame, so that the change below is known to come from hiding the status
    // bar.
    ASSERT_EQ(camera->view()->frame(), gfx::Rect(0, 20, 320, 460));

    app.setStatusBarHidden(true);
    // The root and the camera are covered by the history screen at this point, and still have to
    // be resized with it.
    for (const auto& shown : {root, camera, history})
        EXPECT_EQ(shown->view()->frame(), gfx::Rect(0, 0, 320, 480));
    history->dismissViewControllerAnimated(false);
    EXPECT_EQ(camera->view()->superview(), window) << "the covered screen is back";
    // The camera got this frame while it was covered. It must return with it and not with the one
    // it had when the history screen was presented.
    EXPECT_EQ(camera->view()->frame(), gfx::Rect(0, 0, 320, 480));
    app.setStatusBarHidden(false);
    EXPECT_EQ(camera->view()->frame(), gfx::Rect(0, 20, 320, 460));
}

}  // namespace
