/*
 * Checks the order in which view controllers hear about loading, appearing, disappearing and
 * turning as navigation stacks, tab bars, modal sheets and device rotation change what a window
 * shows. A logging controller appends a line to a shared log for each callback; a test makes a
 * change, moves time on with advance() where a transition runs, then takes the log and compares it
 * whole, so a missing, extra or misplaced call fails. The later tests also check delegates,
 * overlays, layout sizes, the unloading of views and the freeing of a popped screen. Taking the
 * log empties it, so each comparison covers just what happened since the take before it.
 */
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

using ViewControllerAppearanceLog = std::vector<std::string>;

class LoggingController : public ui::ViewController {
public:
    // The constructor is protected, so instances are made through create(); this lets ui::Access
    // reach the non-public members.
    friend struct ui::Access;
    // The log is held by reference, not copied, so it has to outlive the controller. Several
    // controllers given the same log write into one sequence, which is what lets a test check how
    // their calls interleave.
    static ui::Ref<LoggingController> create(std::string name, ViewControllerAppearanceLog& log) {
        return ui::makeRef<LoggingController>(std::move(name), log);
    }
    // The six view callbacks append a name and an event and do nothing else. The animated flag is
    // dropped, so the log can't tell an animated change from an immediate one; tests see the
    // difference in when the did-calls arrive.
    void viewDidLoad() override { m_log.push_back(m_name + " didLoad"); }
    void viewWillAppear(bool) override { m_log.push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + " didDisappear"); }
    void viewDidUnload() override { m_log.push_back(m_name + " didUnload"); }

    bool landscape = false;  // turns to landscape too
    // Portrait is accepted whatever the flag says. With the flag set, any orientation is accepted,
    // upside down included, not just the two landscape ones.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override {
        return o == ui::InterfaceOrientation::Portrait || landscape;
    }
    // Each call with its argument, the orientation the controller is in at the time and its view's width.
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override {
        logRotation("willRotate", o, duration);
    }
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override {
        logRotation("willAnimate", o, duration);
    }
    // The argument here is the orientation that was left, unlike the two will-calls, which get the
    // one being turned to. This callback has no duration, so 0 is logged in its place.
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation o) override { logRotation("didRotate", o, 0); }

protected:
  LoggingController(std::string name, ViewControllerAppearanceLog& log)
      : m_name(std::move(name)), m_log(log) {}

private:
    // Builds one line from the argument and the state at the moment of the call. "B willRotate 4
    // 0.3 in 1 width 320" reads: told of a turn to 4 lasting 0.3 s while still in 1, with a view
    // 320 wide. Orientations are logged as their enum numbers, so the expected strings depend on
    // those values.
    void logRotation(const std::string& what, ui::InterfaceOrientation o, double duration) {
        std::ostringstream out;
        out << m_name << " " << what << " " << static_cast<int>(o) << " " << duration << " in "
            << static_cast<int>(interfaceOrientation()) << " width " << view()->bounds().width();
        m_log.push_back(out.str());
    }

    std::string m_name;
    // A reference to the fixture's vector. It stays valid across take(), which replaces the
    // contents of that vector but not the object.
    ViewControllerAppearanceLog& m_log;
};

class AppearanceTest : public ui::testing::UiTest {
protected:
  // Declared before the window on purpose to be kept that way: members are destroyed in reverse
  // order, so the window lets go of its controllers while the log they refer to still exists.
  ViewControllerAppearanceLog log;
  ui::Ref<ui::Window> window;
  // The name is just a label for the log. It doesn't become the controller's title; tests that
  // need a title set one.
  ui::Ref<LoggingController> make(const std::string& name) { return LoggingController::create(name, log); }
  // Returns what was logged since the last take and leaves the log empty. A bare take() discards
  // set-up noise before the part under test.
  ViewControllerAppearanceLog take() { return std::exchange(log, {}); }

  void SetUp() override {
      UiTest::SetUp();
      window = makeWindow();
    }
};

TEST_F(AppearanceTest, PushPopAndPopToRootFollowThePhonesOrder) {
    auto a = make("A");
    auto nav = ui::NavigationController::createWithRootViewController(a);
    window->setRootViewController(nav);
    // The three calls come in this order for a first showing: the view is loaded before its
    // controller is told that it will appear.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"A didLoad", "A willAppear", "A didAppear"}));

    auto b = make("B");
    nav->pushViewController(b, false);
    // For a push, the new view is loaded before the old screen hears anything. Then both
    // will-calls come, the leaving screen first, and both did-calls in the same order.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"B didLoad", "A willDisappear", "B willAppear",
                                                   "A didDisappear", "B didAppear"}));
    // A was never given a title, its name being only a log label, so the button falls back to
    // "Back".
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Back");

    // Animated: the did-calls wait for the transition.
    auto c = make("C");
    c->setTitle("Third");
    nav->pushViewController(c, true);
    // Right after an animated push only the will-calls are in. The two did-calls appear in the
    // next take, once the whole transition time has passed.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"C didLoad", "B willDisappear", "C willAppear"}));
    advance(ui::kNavigationTransitionDuration);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"B didDisappear", "C didAppear"}));
    EXPECT_EQ(nav->navigationBar()->topItem()->title(), "Third");

    auto popped = nav->popViewControllerAnimated(false);
    // The pop hands back the controller it removed, which no longer knows a navigation controller.
    // The test's own reference keeps it alive, so the same instance can be pushed again below.
    EXPECT_EQ(popped, c);
    EXPECT_EQ(c->navigationController(), nullptr);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"C willDisappear", "B willAppear", "C didDisappear",
                                                   "B didAppear"}));

    nav->pushViewController(c, false);
    take();
    auto toRoot = nav->popToRootViewControllerAnimated(false);
    // The removed controllers come back in stack order, the lowest first: with A, B, C on the
    // stack the result is B, C.
    EXPECT_EQ(toRoot, (std::vector<ui::Ref<ui::ViewController>>{b, c}));
    // The controller in the middle hears nothing.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"C willDisappear", "A willAppear", "C didDisappear",
                                                   "A didAppear"}));
    // Popping with just the root left changes nothing and returns null; the size check confirms
    // that A is still there.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(AppearanceTest, TabSwitchMovesAppearanceBetweenTabs) {
    auto one = make("One");
    auto two = make("Two");
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({one, two});
    std::vector<std::pair<std::size_t, std::size_t>> changes;
    // The observer gets the old index and then the new one. It is added before the tabs are shown,
    // yet a single {0, 1} is expected at the end, so the first showing of tab 0 doesn't count as a
    // change.
    tabs->addSelectedIndexObserver([&](std::size_t o, std::size_t n) { changes.emplace_back(o, n); });
    window->setRootViewController(tabs);
    // Nothing from Two yet: a tab's view is loaded when the tab is first selected, not when it is
    // added.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"One didLoad", "One willAppear", "One didAppear"}));

    // A tap on the second tab button.
    auto buttons = tabs->tabBar()->buttons();
    // An ASSERT, since the next line indexes buttons[1] and must not run with fewer buttons.
    ASSERT_EQ(buttons.size(), 2u);
    ui::testing::tap(*buttons[1]);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"Two didLoad", "One willDisappear", "Two willAppear",
                                                   "One didDisappear", "Two didAppear"}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(changes, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}}));
    // The selected controller's view has to sit inside the tab controller's transition view, and
    // directly so: the next check looks at its immediate superview.
    EXPECT_TRUE(two->view()->isDescendantOfView(tabs->transitionView().get()));
    EXPECT_EQ(two->view()->superview()->className(), "TransitionView");
}

TEST_F(AppearanceTest, TabDelegateCanRefuseASelection) {
    // Refuses the item tagged 7 and allows others. Both callbacks write to one list, which shows
    // the order of question and result and that a refused tab gets no did-call.
    struct Gate : ui::TabBarControllerDelegate {
        std::vector<std::string> events;
        std::optional<bool> tabBarControllerShouldSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
            events.push_back("should " + vc.tabBarItem()->title());
            return vc.tabBarItem()->tag() != 7;
        }
        void tabBarControllerDidSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
            events.push_back("did " + vc.tabBarItem()->title());
        }
    };
    auto gate = std::make_shared<Gate>();
    auto home = make("Home");
    auto cart = make("Cart");
    home->setTabBarItem(ui::TabBarItem::create("Home", nullptr, 1));
    cart->setTabBarItem(ui::TabBarItem::create("Cart", nullptr, 7));
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({home, cart});
    tabs->setDelegate(gate);
    window->setRootViewController(tabs);
    take();
    // Index 1 is Cart, tagged 7, so the delegate answers false: the index stays 0 and no
    // controller hears anything.
    tabs->selectTabByUser(1);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(take(), ViewControllerAppearanceLog{});
    // Home is already selected, but a user's choice of it still asks the delegate and reports the
    // selection. Together with the refusal that gives "should Cart", "should Home", "did Home".
    tabs->selectTabByUser(0);
    EXPECT_EQ(gate->events, (std::vector<std::string>{"should Cart", "should Home", "did Home"}));
}

TEST_F(AppearanceTest, ModalPresentAndDismissInBothModes) {
    auto a = make("A");
    auto nav = ui::NavigationController::createWithRootViewController(a);
    window->setRootViewController(nav);
    take();

    auto m = make("M");
    bool presented = false;
    // Asked of A, but carried out by the navigation controller that contains it, as the
    // presentingViewController check shows. The completion block must not have run before the
    // transition ends.
    a->presentViewController(m, true, [&] { presented = true; });
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"M didLoad", "A willDisappear", "M willAppear"}));
    EXPECT_EQ(m->presentingViewController(), nav);  // the root container presents
    EXPECT_EQ(nav->visibleViewController(), a);
    advance(ui::kModalTransitionDuration);
    EXPECT_TRUE(presented);
    // A sheet's did-calls come in the opposite order to a push: the arriving controller's
    // didAppear first, then the leaving one's didDisappear. The same holds for dismissals below.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"M didAppear", "A didDisappear"}));
    // Once the sheet covers it, the presenter's view is taken out of the window rather than left
    // underneath. Dismissing has to put it back, which is checked a few lines on.
    EXPECT_EQ(nav->view()->window(), nullptr);  // covered

    m->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"M willDisappear", "A willAppear", "A didAppear",
                                                   "M didDisappear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->window(), window.get());

    // M is presented a second time and its view is still loaded, so no didLoad is expected.
    a->presentModalViewController(m, false);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"A willDisappear", "M willAppear", "M didAppear",
                                                   "A didDisappear"}));
    // This time the dismissal is asked of A, the side that presented, not of the sheet itself as
    // before. Both ways take the sheet down.
    a->dismissModalViewControllerAnimated(true);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"M willDisappear", "A willAppear"}));
    advance(ui::kModalTransitionDuration);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"A didAppear", "M didDisappear"}));
}

// The rising sheet holds touches off, but a dismissal that code asks for at any moment of its rise (a login
// answer, a timer; at once or from the main loop) is never lost: the host's view is back in the window, the
// sheet's gone, both transitions ended, and a new sheet presents as usual.
TEST_F(AppearanceTest, ASheetDismissedWhileRisingLeavesItsHostOnScreen) {
    for (const bool fromTheLoop : {false, true}) {
        // The times run from the very start of the rise to 0.3 s later, each tried both with a
        // direct call and with a timer of the main loop.
        for (const double after : {0.0, 0.05, 0.1, 0.2, 0.3}) {
            SCOPED_TRACE(testing::Message() << after << (fromTheLoop ? " s, from a timer" : " s, at once"));
            auto a = make("A");
            auto nav = ui::NavigationController::createWithRootViewController(a);
            window->setRootViewController(nav);
            auto m = make("M");
            bool presented = false;
            a->presentViewController(m, true, [&] { presented = true; });
            // Read straight after presenting, so the last recorded animation is the sheet's rise.
            // Its views are held weakly, hence the lock() below; the ASSERT guards the call to
            // front().
            const ui::AnimationRecord rise = ui::Animation::recorded().back();
            EXPECT_FALSE(rise.allowsUserInteraction);
            ASSERT_FALSE(rise.views.empty());
            EXPECT_EQ(rise.views.front().lock(), m->view());
            if (fromTheLoop) {
                // The sheet is captured by value, so the pending task keeps it alive until it has
                // run.
                fnd::MainLoop::main().postAfter(after, [m] { m->dismissViewControllerAnimated(true); });
            } else {
                advance(after);
                m->dismissViewControllerAnimated(true);
            }
            // Long enough for the rest of the rise and the whole dismissal, plus the delay, which
            // in the timer case has not passed yet when this line is reached.
            advance(2 * ui::kModalTransitionDuration + after);
            EXPECT_TRUE(presented) << "the presentation is finished, not lost";
            EXPECT_EQ(nav->view()->window(), window.get());
            EXPECT_EQ(m->view()->window(), nullptr);
            EXPECT_EQ(nav->presentedViewController(), nullptr);
            EXPECT_EQ(m->presentingViewController(), nullptr);
            EXPECT_TRUE(a->isVisible());
            EXPECT_FALSE(m->isVisible());
            // The events of the interrupted presentation aren't compared here, since this test is
            // about the state they leave. They are dropped so that the next comparison starts with
            // the new sheet.
            take();

            // Presenting again proves that no half-finished transition is left to block or disturb
            // the next one. The order is that of an undisturbed presentation.
            auto again = make("N");
            a->presentViewController(again, true);
            advance(ui::kModalTransitionDuration);
            EXPECT_EQ(take(), (ViewControllerAppearanceLog{"N didLoad", "A willDisappear", "N willAppear", "N didAppear",
                                                           "A didDisappear"}));
            EXPECT_EQ(nav->view()->window(), nullptr);
            again->dismissViewControllerAnimated(false);
            EXPECT_EQ(nav->view()->window(), window.get());
        }
    }
}

// A change of the stack while the last one still slides (a back tapped during a push, a row tapped during a
// back, two rows or two backs in quick succession): the transition under way ends first, as if its animation
// were over, then the new one runs. Only the new top screen's view is left in the stack, every will-call gets
// its did-call, and the first transition's animation, ending later, tells nobody anything.
TEST_F(AppearanceTest, AChangeWhileATransitionRunsEndsThatOneFirst) {
    // Writes into the same log as the controllers, so the expected lists also fix where the
    // delegate's calls fall: "will show" before the views are loaded and told, "did show" after
    // the did-calls.
    struct Logger : ui::NavigationControllerDelegate {
        explicit Logger(ViewControllerAppearanceLog& into) : log(into) {}
        void navigationControllerWillShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc,
                                                                bool) override {
            log.push_back("will show " + vc.title());
        }
        void navigationControllerDidShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc,
                                                               bool) override {
            log.push_back("did show " + vc.title());
        }
        ViewControllerAppearanceLog& log;
    };
    // One row of the table: the stack to begin with, two animated changes, and the delay between
    // them. The second change starts at the given delay, whether or not the first has finished.
    struct Case {
        const char* what;
        std::vector<std::string> stack;  // shown before the first change
        std::string first, second;       // "pop" or the name of a screen to push, both animated
        double after;                    // seconds into the first change
        std::string top;
        ViewControllerAppearanceLog heard;  // from the first change until both have ended
    };
    // Shared by three rows that differ only in when the back comes: at the start, halfway or at
    // the end of the push. The same list is expected each time, so cutting a push short must sound
    // exactly like letting it finish.
    const ViewControllerAppearanceLog pushThenBack{
        "will show B", "B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
        "did show B", "will show A", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear",
        "did show A"};
    // Take "two quick pushes": C is pushed 0.05 s after B. B's did-calls and "did show B" must
    // come before "will show C", although B's slide still had time to run. A didLoad is listed
    // only for screens that the starting stack had not shown.
    const std::vector<Case> cases{
        {"a back at the push's start", {"A"}, "B", "pop", 0, "A", pushThenBack},
        {"a back in the middle of the push", {"A"}, "B", "pop", ui::kNavigationTransitionDuration / 2, "A",
         pushThenBack},
        {"a back at the push's end", {"A"}, "B", "pop", ui::kNavigationTransitionDuration, "A", pushThenBack},
        {"a push during a back", {"A", "B"}, "pop", "C", 0.1, "C",
         {"will show A", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear", "did show A",
          "will show C", "C didLoad", "A willDisappear", "C willAppear", "A didDisappear", "C didAppear",
          "did show C"}},
        {"two quick pushes", {"A"}, "B", "C", 0.05, "C",
         {"will show B", "B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
          "did show B", "will show C", "C didLoad", "B willDisappear", "C willAppear", "B didDisappear",
          "C didAppear", "did show C"}},
        {"two quick backs", {"A", "B", "C"}, "pop", "pop", 0.1, "A",
         {"will show B", "C willDisappear", "B willAppear", "C didDisappear", "B didAppear", "did show B",
          "will show A", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear", "did show A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New controllers for each row. Reused ones would have their views loaded already, and the
        // didLoad lines in the expected lists would be missing.
        std::map<std::string, ui::Ref<LoggingController>> screens;
        for (const char* name : {"A", "B", "C"}) {
            screens[name] = make(name);
            screens[name]->setTitle(name);
        }
        auto nav = ui::NavigationController::createWithRootViewController(screens[c.stack.front()]);
        window->setRootViewController(nav);
        for (std::size_t i = 1; i < c.stack.size(); ++i)
            nav->pushViewController(screens[c.stack[i]], false);
        // The delegate is set after the starting stack is built and the log is then emptied, so
        // the list begins with the first change under test.
        auto logger = std::make_shared<Logger>(log);
        nav->setDelegate(logger);
        take();
        // Turns a table entry into an animated change: "pop" goes back, anything else is the name
        // of a screen to push.
        const auto change = [&](const std::string& move) {
            if (move == "pop")
                nav->popViewControllerAnimated(true);
            else
                nav->pushViewController(screens[move], true);
        };
        change(c.first);
        advance(c.after);
        change(c.second);
        // Two durations cover the second transition and also the first one's animation, should it
        // end late. Had that still reported something, the extra line would show up in the
        // comparison below.
        advance(2 * ui::kNavigationTransitionDuration);
        EXPECT_EQ(take(), c.heard);
        const auto& top = screens[c.top];
        EXPECT_EQ(nav->topViewController(), top);
        // Compares the whole list of subviews, so a view left behind by the interrupted transition
        // fails here even if the right screen is on top.
        EXPECT_EQ(nav->contentView()->subviews(), std::vector<ui::Ref<ui::View>>{top->view()})
            << ui::testing::dumpViewTree(*window);
        EXPECT_EQ(top->view()->window(), window.get());
        EXPECT_EQ(top->view()->frame(), nav->contentView()->bounds());
        // Visibility has to match being on top for each of the three screens, including those that
        // this row never pushed.
        for (const auto& [name, screen] : screens)
            EXPECT_EQ(screen->isVisible(), screen == top) << name;
    }
}

// A screen that asks for a sheet whenever it is about to appear (a page that wants a login).
class AskingController : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<AskingController> create() { return ui::makeRef<AskingController>(); }
    // Empty by default, and called during viewWillAppear. A test sets it after the first
    // appearance, so that it fires on a later one.
    std::function<void()> onWillAppear;
    void viewWillAppear(bool) override {
        if (onWillAppear)
            onWillAppear();
    }
};

// The sheet over such a screen leaves, and the screen asks for a new one as it reappears: the new sheet is
// shown from the screen's root, not from the sheet that leaves, and the one that left takes its view along.
TEST_F(AppearanceTest, ASheetAskedForWhileTheOneAboveLeavesIsShownAndLeavesNothingBehind) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto page = AskingController::create();
        auto nav = ui::NavigationController::createWithRootViewController(page);
        window->setRootViewController(nav);
        advance(0);
        auto first = make("first");
        page->presentViewController(first, false);
        ui::Ref<ui::ViewController> next;
        // Runs while the first sheet is still leaving, which is the moment under test. The guard
        // matters because dismissing the new sheet further down makes the page appear again;
        // without it, the page would ask for yet another sheet.
        page->onWillAppear = [&] {
            if (next)
                return;
            next = make("next");
            page->presentViewController(next, animated);
        };
        first->dismissViewControllerAnimated(animated);
        advance(2 * ui::kModalTransitionDuration);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->presentingViewController(), nav) << "shown from the screen's root";
        EXPECT_EQ(first->presentingViewController(), nullptr);
        EXPECT_EQ(first->view()->window(), nullptr) << "the sheet that left took its view along";
        EXPECT_EQ(next->view()->window(), window.get());
        // One subview while the new sheet is up, and again one after it is dismissed: first the
        // sheet's view, then the stack's. A leftover from the first sheet would make it two.
        EXPECT_EQ(window->subviews().size(), 1u) << ui::testing::dumpViewTree(*window);
        next->dismissViewControllerAnimated(false);
        EXPECT_EQ(nav->view()->window(), window.get());
        EXPECT_EQ(window->subviews().size(), 1u) << ui::testing::dumpViewTree(*window);
    }
}

TEST_F(AppearanceTest, MemoryWarningUnloadsOnlyViewsOffScreen) {
    auto a = make("A");
    auto b = make("B");
    auto nav = ui::NavigationController::createWithRootViewController(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    take();
    // A is covered by B and its view is off screen, so it is unloaded. B is on screen and keeps
    // its view. The controllers themselves stay on the stack.
    ui::Application::sharedApplication().receiveMemoryWarning();
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"A didUnload"}));
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(b->isViewLoaded());
    nav->popViewControllerAnimated(false);
    // Going back to A loads its view anew, before B is told that it will disappear. Screens must
    // therefore be able to build their view more than once.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"A didLoad", "B willDisappear", "A willAppear",
                                                   "B didDisappear", "A didAppear"}));
}

TEST_F(AppearanceTest, DidShowReachesTheDelegateAndTheProcessWideListener) {
    struct Delegate : ui::NavigationControllerDelegate {
        std::vector<std::string> events;
        void navigationControllerWillShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc, bool) override {
            events.push_back("will " + vc.title());
        }
        void navigationControllerDidShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc, bool) override {
            events.push_back("did " + vc.title());
        }
    };
    std::vector<std::string> heard;
    // Unlike the delegate, this listener is shared by the whole process and hears only did-calls.
    // It captures a local list by reference, so it must be removed before the test returns.
    ui::NavigationController::setDidShowListener(
        [&](ui::NavigationController&, ui::ViewController& vc, bool) { heard.push_back(vc.title()); });
    auto delegate = std::make_shared<Delegate>();
    auto a = make("A");
    a->setTitle("first");
    auto nav = ui::NavigationController::createWithRootViewController(a);
    nav->setDelegate(delegate);
    window->setRootViewController(nav);
    auto b = make("B");
    b->setTitle("second");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will first", "did first"})) << "the root, as the stack appears";
    delegate->events.clear();
    nav->pushViewController(b, true);
    // An animated push tells the delegate of the will-call at once; the did-call follows when the
    // transition has run.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will second"}));
    advance(ui::kNavigationTransitionDuration);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will second", "did second"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    // Clears the process-wide listener while the list it writes to still exists. Left in place, a
    // later test that shows a screen would write to a list that is gone.
    ui::NavigationController::setDidShowListener({});
}

// A stack made with its root before its delegate was set still tells the delegate about the root when
// the stack is presented and when its tab is selected.
TEST_F(AppearanceTest, AStacksRootIsShownToTheDelegateOnPresentationAndTabSwitch) {
    // Notes the animated flag for the will-call only, which is enough to tell a tab switch from an
    // animated presentation.
    struct Delegate : ui::NavigationControllerDelegate {
        std::vector<std::string> events;
        void navigationControllerWillShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc,
                                                                bool animated) override {
            events.push_back("will " + vc.title() + (animated ? " animated" : ""));
        }
        void navigationControllerDidShowViewControllerAnimated(ui::NavigationController&, ui::ViewController& vc, bool) override {
            events.push_back("did " + vc.title());
        }
    };
    auto home = make("Home");
    home->setTitle("home");
    auto root = make("Root");
    root->setTitle("root");
    auto other = make("Other");
    other->setTitle("other");
    auto homeStack = ui::NavigationController::createWithRootViewController(home);
    auto stack = ui::NavigationController::createWithRootViewController(root);
    auto delegate = std::make_shared<Delegate>();
    stack->setDelegate(delegate);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({homeStack, stack});
    window->setRootViewController(tabs);
    EXPECT_TRUE(delegate->events.empty()) << "its tab is not shown";

    ui::testing::tap(*tabs->tabBar()->buttons()[1]);
    // Two calls for the first selection. Leaving for tab 0 adds none, and coming back adds two
    // more, which makes the four checked below.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will root", "did root"}));
    ui::testing::tap(*tabs->tabBar()->buttons()[0]);
    ui::testing::tap(*tabs->tabBar()->buttons()[1]);
    EXPECT_EQ(delegate->events.size(), 4u) << "again at each selection";

    // Presented, animated: did-show once the presentation is over.
    auto presented = ui::NavigationController::createWithRootViewController(other);
    auto presentedDelegate = std::make_shared<Delegate>();
    presented->setDelegate(presentedDelegate);
    tabs->presentViewController(presented, true);
    EXPECT_EQ(presentedDelegate->events, (std::vector<std::string>{"will other animated"}));
    advance(ui::kModalTransitionDuration);
    EXPECT_EQ(presentedDelegate->events, (std::vector<std::string>{"will other animated", "did other"}));
}

TEST_F(AppearanceTest, APushedControllerCanHideTheTabBar) {
    auto root = make("Root");
    auto nav = ui::NavigationController::createWithRootViewController(root);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    // The tab controller has 460 points of height and its bar takes 49, which leaves 411 for the
    // content.
    EXPECT_EQ(tabs->transitionView()->frame().height(), 460 - 49);
    auto detail = make("Detail");
    detail->setHidesBottomBarWhenPushed(true);
    // The flag is set on the pushed controller before the push. The bar is hidden with it and the
    // content grows from 411 back to 460; the pop brings the bar back.
    nav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(tabs->transitionView()->frame().height(), 460);
    EXPECT_EQ(detail->tabBarController(), tabs.get());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// A screen's overlays over the tab bar controller's view leave when the screen is covered, popped, covered by a
// sheet or freed; one it has put elsewhere meanwhile is its own business.
TEST_F(AppearanceTest, AScreensOverlaysLeaveWithIt) {
    auto nav = ui::NavigationController::createWithRootViewController(make("Root"));
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    auto screen = make("Screen");
    // The screen is not in the window yet, so the overlay is refused and the call returns false.
    EXPECT_FALSE(screen->showOverlay(ui::View::create(), *tabs->view())) << "not on screen";
    nav->pushViewController(screen, false);
    EXPECT_EQ(&screen->overlayHost(), tabs->view().get());

    // A way for the screen to leave and a way to bring it back. The leaving changes are animated,
    // so there is a moment in which the overlay must still be there; the returns are immediate.
    struct Case {
        const char* leave;
        std::function<void()> away;
        std::function<void()> back;
    };
    // Each row has to end with the screen on top again, as the next one shows a new overlay on it.
    // The last row pushes it back for the same reason, and the part after the loop relies on that
    // too.
    const std::vector<Case> cases{
        {"covered by a push", [&] { nav->pushViewController(make("Next"), true); },
         [&] { nav->popViewControllerAnimated(false); }},
        {"covered by a sheet", [&] { screen->presentViewController(make("Sheet"), true); },
         [&] { screen->dismissViewControllerAnimated(false); }},
        {"popped", [&] { nav->popViewControllerAnimated(true); }, [&] { nav->pushViewController(screen, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        auto overlay = ui::View::create({0, 40, 320, 440});
        ASSERT_TRUE(screen->showOverlay(overlay, screen->overlayHost()));
        EXPECT_EQ(overlay->superview(), tabs->view());
        EXPECT_EQ(tabs->view()->subviews().back(), overlay) << "on top";
        c.away();
        EXPECT_EQ(overlay->superview(), tabs->view()) << "shown while the screen leaves";
        advance(ui::kModalTransitionDuration);
        EXPECT_FALSE(overlay->superview());
        c.back();
        EXPECT_FALSE(overlay->superview()) << "the screen shows it again if it wants to";
    }

    auto moved = ui::View::create();
    auto overWindow = ui::View::create();
    ASSERT_TRUE(screen->showOverlay(moved, *tabs->view()));
    ASSERT_TRUE(screen->showOverlay(overWindow, *window));
    auto elsewhere = ui::View::create();
    // Adding the view to another parent takes it out of the tab controller's view. From then on
    // the screen's departure must leave it alone.
    elsewhere->addSubview(moved);
    std::weak_ptr<LoggingController> gone = screen;
    // Dropped from the stack while it shows, without an appearance change of its own.
    nav->setViewControllers({make("Other")}, false);
    // Drops the test's own reference; the lambdas above capture the variable by reference and hold
    // none. Once the stack has let go as well, the screen can be freed, which the weak pointer
    // shows.
    screen.reset();
    advance(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(overWindow->superview()) << "a freed screen's overlay over the window";
    EXPECT_EQ(moved->superview(), elsewhere);
}

// A stack's top screen fills the room its stack gives it, whatever its own autoresizing: a stack loaded at
// the screen's size and then shown in a tab bar controller, or one whose tab bar goes and comes back.
TEST_F(AppearanceTest, TheTopScreenFillsTheStacksRoomAsItChanges) {
    auto root = make("Root");
    root->view()->setFrame(ui::Screen::applicationFrame());  // a screen made at the screen's size, rigid
    auto nav = ui::NavigationController::createWithRootViewController(root);
    (void)nav->view();
    // 460 less the 44 of the navigation bar gives 416, although the view was set to the full
    // screen size before. Here the stack's view has been loaded on its own, without a window.
    EXPECT_EQ(root->view()->frame().height(), 460 - 44);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    // Inside the tabs the room shrinks by the tab bar as well: 460 - 49 - 44 = 367. The root's
    // view must follow, though it was laid out at 416 before.
    EXPECT_EQ(root->view()->frame(), gfx::Rect(0, 0, 320, 460 - 49 - 44));
    auto detail = make("Detail");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    // The tab bar is hidden for this screen, so it gets 416. After the pop the root is back at
    // 367.
    EXPECT_EQ(detail->view()->frame(), gfx::Rect(0, 0, 320, 460 - 44));
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(root->view()->frame(), gfx::Rect(0, 0, 320, 460 - 49 - 44));
}

TEST_F(AppearanceTest, RotationTellsTheShownControllersInThePhonesOrder) {
    auto a = make("A");
    auto b = make("B");
    // Only B supports landscape. The turn is accepted all the same, so the stack goes by its top
    // screen and not by those beneath.
    b->landscape = true;
    auto nav = ui::NavigationController::createWithRootViewController(a);
    nav->pushViewController(b, false);
    window->setRootViewController(nav);
    take();
    // Empties the list of recorded animations, so that what is found below belongs to the turn and
    // not to the set-up.
    ui::Animation::clearRecorded();

    using O = ui::InterfaceOrientation;
    ASSERT_TRUE(window->deviceOrientationDidChange(O::LandscapeLeft));
    // A, under B in the stack, hears nothing; will-animate sees the new orientation and bounds.
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"B willRotate 4 0.3 in 1 width 320",
                                                   "B willAnimate 4 0.3 in 4 width 480"}));
    EXPECT_EQ(window->bounds(), gfx::Rect(0, 0, 480, 320));
    // The window's sides are swapped, but the 20 points at the top remain: 320 - 20 = 300 high,
    // now 480 wide.
    EXPECT_EQ(nav->view()->frame(), gfx::Rect(0, 20, 480, 300));
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_EQ(ui::Animation::recorded().back().name, "Window.rotate");
    EXPECT_EQ(ui::Animation::recorded().back().duration, 0.3);
    // Stops just short of the 0.3 s to show that didRotate waits for the end of the animation. The
    // next 0.01 s brings it, with 1, the orientation that was left.
    advance(0.29);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"B didRotate 1 0 in 4 width 480"}));
    EXPECT_EQ(b->interfaceOrientation(), O::LandscapeLeft);

    // A half turn takes twice as long; the size stays landscape.
    ASSERT_TRUE(window->deviceOrientationDidChange(O::LandscapeRight));
    advance(0.6);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"B willRotate 3 0.6 in 4 width 480",
                                                   "B willAnimate 3 0.6 in 3 width 480",
                                                   "B didRotate 4 0 in 3 width 480"}));
    // Asking for the current orientation returns false and starts nothing. Had it logged anything,
    // the count of three for the following turn would be off.
    EXPECT_FALSE(window->deviceOrientationDidChange(O::LandscapeRight));  // no change
    ASSERT_TRUE(window->deviceOrientationDidChange(O::Portrait));
    advance(0.3);
    EXPECT_EQ(window->bounds(), gfx::Rect(0, 0, 320, 480));
    EXPECT_EQ(nav->view()->frame(), gfx::Rect(0, 20, 320, 460));
    EXPECT_EQ(take().size(), 3u);
}

TEST_F(AppearanceTest, RotationIsRefusedUnlessTheShownControllersSupportIt) {
    auto one = make("One");
    auto two = make("Two");
    one->landscape = true;
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({one, two});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    take();

    using O = ui::InterfaceOrientation;
    // Two is shown and stays portrait: nothing moves and nobody hears of it.
    EXPECT_FALSE(window->deviceOrientationDidChange(O::LandscapeLeft));
    // Waits well past the 0.3 s that a quarter turn takes, so a late callback would be caught too.
    advance(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window->interfaceOrientation(), O::Portrait);
    EXPECT_EQ(window->bounds(), gfx::Rect(0, 0, 320, 480));

    // With One shown the tabs turn; Two, off screen, is not asked.
    tabs->setSelectedIndex(0);
    take();
    EXPECT_TRUE(window->deviceOrientationDidChange(O::LandscapeLeft));
    advance(0.3);
    EXPECT_EQ(take(), (ViewControllerAppearanceLog{"One willRotate 4 0.3 in 1 width 320",
                                                   "One willAnimate 4 0.3 in 4 width 480",
                                                   "One didRotate 1 0 in 4 width 480"}));

    // A window without a root controller, or with one that stays portrait, does not turn.
    auto bare = ui::Window::create();
    EXPECT_FALSE(bare->deviceOrientationDidChange(O::LandscapeLeft));
    bare->setRootViewController(make("Plain"));
    // Plain has its flag unset and accepts Portrait alone, so upside down is refused as well.
    EXPECT_FALSE(bare->deviceOrientationDidChange(O::PortraitUpsideDown));
    EXPECT_EQ(bare->interfaceOrientation(), O::Portrait);
}

}  // namespace

namespace {

// A screen with a little of everything a real one has: controls whose actions reach back to it,
// a label, bar items and a title.
class BusyScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<BusyScreen> create() { return ui::makeRef<BusyScreen>(); }
    // The base call comes first because it provides the view that the button and label are added
    // to.
    void loadView() override {
        ui::ViewController::loadView();
        auto button = ui::Button::create({10, 10, 100, 40});
        button->setTitle("Go");
        // The button gets a reference to the screen that owns it through its view. If that were
        // held strongly, screen, view and button would keep each other alive, and the test below
        // would find the screen still there. The bar item's target poses the same question.
        button->addTarget(std::static_pointer_cast<BusyScreen>(self()), &BusyScreen::tapped,
                          ui::ControlEventTouchUpInside);
        view()->addSubview(button);
        auto label = ui::Label::create({10, 60, 200, 20});
        label->setText("A line");
        view()->addSubview(label);
        setTitle("Busy");
        auto item = ui::BarButtonItem::createWithTitle("Edit", ui::BarButtonItemStyle::Bordered);
        item->setTarget(std::static_pointer_cast<BusyScreen>(self()), &BusyScreen::edit);
        navigationItem()->setRightBarButtonItem(item);
    }

protected:
    BusyScreen() = default;

private:
    // Both actions are empty; what matters is that they are registered with the screen as their
    // target.
    void tapped(ui::Control&) {}
    void edit(ui::BarButtonItem&) {}
};

}  // namespace

// A screen that was popped and drawn is gone once the loop is idle: nothing in the stack, the bar
// or the transition keeps it (a visit that stayed would keep its whole view tree and pictures).
TEST_F(AppearanceTest, APoppedScreenIsFreed) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto nav = ui::NavigationController::createWithRootViewController(make("A"));
        window->setRootViewController(nav);
        // Weak pointers watch the screen and its view without keeping them alive, so they expire
        // only when nothing else holds them.
        std::weak_ptr<ui::ViewController> screen;
        std::weak_ptr<ui::View> screenView;
        {
            // The inner scope ends the test's own reference to the screen. Otherwise the screen
            // could not expire, whatever the stack did.
            auto busy = BusyScreen::create();
            screen = busy;
            nav->pushViewController(busy, animated);
            advance(ui::kNavigationTransitionDuration);
            screenView = busy->view();
            ui::View::flushPendingUpdates();
            window->layoutIfNeeded();
            // The screen is laid out and drawn before it is popped, so that anything drawing holds
            // on to is in place and has to be let go again.
            ASSERT_TRUE(ui::snapshotImage(*window).ok());
            nav->popViewControllerAnimated(animated);
        }
        advance(ui::kNavigationTransitionDuration);
        // Lays out and draws once more without the screen, then gives the loop a second to finish
        // pending work. Only after that must both pointers be empty.
        ui::View::flushPendingUpdates();
        window->layoutIfNeeded();
        ASSERT_TRUE(ui::snapshotImage(*window).ok());
        advance(1);
        EXPECT_TRUE(screen.expired());
        EXPECT_TRUE(screenView.expired());
    }
}
