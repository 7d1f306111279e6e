/*
 * Drives synthetic touches through a window and checks who receives them: hit testing, control
 * events, weakly held targets, gesture recognizers and shakes. The fixture stacks two overlapping
 * buttons whose touch-up actions append their names to events, so a test can tell both which view
 * a tap helper returned and which action ran. Other tests attach their own actions or recognizers
 * and compare counters, recorded states or event names after each gesture.
 */
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using ui::testing::tapAtPoint;

class TouchTest : public ui::testing::UiTest {
protected:
    ui::Ref<ui::Window> window;
    ui::Ref<ui::Button> back;   // fills the left half
    ui::Ref<ui::Button> front;  // on top of back, at (10, 10, 100, 40)
    std::vector<std::string> events;

    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        back = ui::Button::create({0, 0, 160, 200});
        front = ui::Button::create({10, 10, 100, 40});
        window->addSubview(back);
        // Added after back, so it lies on top where the two overlap.
        window->addSubview(front);
        back->addAction([this](ui::Control&) { events.push_back("back"); }, ui::ControlEventTouchUpInside);
        front->addAction([this](ui::Control&) { events.push_back("front"); }, ui::ControlEventTouchUpInside);
    }
};

TEST_F(TouchTest, TapReachesTheTopmostControlUnderThePoint) {
    // Front spans x 10 to 110 and y 10 to 50, so (50, 30) lies in both buttons and the upper one
    // wins. At (50, 100) only back is left, and (300, 300) is outside both, which leaves the
    // window itself and adds no event.
    EXPECT_EQ(tapAtPoint(*window, {50, 30}), front);
    EXPECT_EQ(tapAtPoint(*window, {50, 100}), back);
    EXPECT_EQ(tapAtPoint(*window, {300, 300}), window);
    EXPECT_EQ(events, (std::vector<std::string>{"front", "back"}));
}

TEST_F(TouchTest, TouchesPassThroughViewsThatDoNotTakeThem) {
    struct Case {
        const char* name;
        std::function<void(ui::Button&)> change;
    } cases[] = {
        {"hidden", [](ui::Button& b) { b.setHidden(true); }},
        {"alpha 0", [](ui::Button& b) { b.setAlpha(0); }},
        {"alpha below 0.01", [](ui::Button& b) { b.setAlpha(0.009); }},
        {"disabled", [](ui::Button& b) { b.setEnabled(false); }},
        {"no user interaction", [](ui::Button& b) { b.setUserInteractionEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Has front's exact frame and is added last, so front gets the tap only if hit testing
        // skips the blocker.
        auto blocker = ui::Button::create({10, 10, 100, 40});
        window->addSubview(blocker);
        bool blockerFired = false;
        // Listens to all touch events, so even a touch down that never becomes a tap would be
        // noticed.
        blocker->addAction([&](ui::Control&) { blockerFired = true; }, ui::ControlEventAllTouchEvents);
        c.change(*blocker);
        events.clear();
        EXPECT_EQ(tapAtPoint(*window, {50, 30}), front) << c.name;
        EXPECT_FALSE(blockerFired) << c.name;
        EXPECT_EQ(events, (std::vector<std::string>{"front"})) << c.name;
        // Leaves the next case with its own blocker alone on top of front.
        blocker->removeFromSuperview();
    }
    // A non-interactive parent hides its children from touches too.
    auto parent = ui::View::create({0, 0, 320, 480});
    parent->setUserInteractionEnabled(false);
    // Enabled and interactive itself, and right over front: only its parent's setting keeps the
    // touch from it.
    auto child = ui::Button::create({10, 10, 100, 40});
    parent->addSubview(child);
    window->addSubview(parent);
    EXPECT_EQ(tapAtPoint(*window, {50, 30}), front);
    // Nearly transparent but visible enough.
    parent->removeFromSuperview();
    // The limit itself still takes touches: 0.009 was passed over above, 0.01 is not.
    front->setAlpha(0.01);
    EXPECT_EQ(tapAtPoint(*window, {50, 30}), front);
}

TEST_F(TouchTest, ControlEventsFireInOrder) {
    std::vector<std::string> order;
    struct Named {
        unsigned event;
        const char* name;
    } names[] = {{ui::ControlEventTouchDown, "down"},           {ui::ControlEventTouchDragInside, "drag inside"},
                 {ui::ControlEventTouchDragOutside, "drag outside"}, {ui::ControlEventTouchDragEnter, "enter"},
                 {ui::ControlEventTouchDragExit, "exit"},       {ui::ControlEventTouchUpInside, "up inside"},
                 {ui::ControlEventTouchUpOutside, "up outside"}};
    // The name is copied into each action, because n lasts only for its turn of the loop, while
    // order is shared by reference to collect the sequence across actions.
    for (const Named& n : names)
        front->addAction([&order, name = n.name](ui::Control&) { order.push_back(name); }, n.event);
    // Records the state seen from inside the touch-down action, which shows that the highlight is
    // set before the action runs; after the tap it must be off again.
    std::vector<bool> highlightedDuring;
    front->addAction([&](ui::Control& c) { highlightedDuring.push_back(c.isHighlighted()); }, ui::ControlEventTouchDown);

    ui::testing::tap(*front);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(highlightedDuring, std::vector<bool>{true});
    EXPECT_FALSE(front->isHighlighted());

    order.clear();
    // Front's bottom edge is at y 50, so the slop ends at y 120. From a start inside front, 200
    // points down lands at y 210 or lower, which is outside and gives one exit before the outside
    // events.
    ui::testing::drag(*front, {0, 200});  // well beyond the 70-point slop
    EXPECT_EQ(order, (std::vector<std::string>{"down", "exit", "drag outside", "up outside"}));
    order.clear();
    // From a start inside front this ends at y 110 at most, still short of 120, so the touch
    // counts as inside although it has left the button's frame.
    ui::testing::drag(*front, {0, 60});  // inside the slop
    EXPECT_EQ(order, (std::vector<std::string>{"down", "drag inside", "up inside"}));
}

TEST_F(TouchTest, TargetsAreHeldWeakly) {
    struct Target {
        int hits = 0;
        void hit(ui::Control&) { ++hits; }
    };
    auto target = std::make_shared<Target>();
    front->addTarget(target, &Target::hit, ui::ControlEventTouchUpInside);
    ui::testing::tap(*front);
    EXPECT_EQ(target->hits, 1);
    // The action that SetUp added with a lambda is not listed: only objects given to addTarget
    // count as targets.
    EXPECT_EQ(front->allTargets(), std::vector<const void*>{target.get()});
    front->removeTarget(target.get(), ui::ControlEventTouchUpInside);
    ui::testing::tap(*front);
    EXPECT_EQ(target->hits, 1);
    // Added again so that the control has a registration whose target can disappear.
    front->addTarget(target, &Target::hit, ui::ControlEventTouchUpInside);
    std::weak_ptr<Target> weak = target;
    // Drops the test's only strong reference. Had the control kept one of its own, weak would not
    // be expired below.
    target.reset();
    ui::testing::tap(*front);  // the target is gone: nothing runs
    EXPECT_TRUE(weak.expired());
}

TEST_F(TouchTest, GestureRecognizersReceiveTapsAndControlsKeepTheirs) {
    auto area = ui::View::create({0, 250, 320, 200});
    window->addSubview(area);
    auto doubleTap = ui::TapGestureRecognizer::create();
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = ui::TapGestureRecognizer::create();
    int singles = 0, doubles = 0;
    gfx::Point where;
    singleTap->addAction([&](ui::GestureRecognizer& g) {
        // The location is taken in area's coordinates: area starts at y 250, so a tap at window
        // point (20, 260) must give (20, 10).
        ++singles;
        where = g.locationInView(area.get());
        EXPECT_EQ(g.state(), ui::GestureRecognizerState::Recognized);
    });
    doubleTap->addAction([&](ui::GestureRecognizer&) { ++doubles; });
    area->addGestureRecognizer(singleTap);
    area->addGestureRecognizer(doubleTap);
    tapAtPoint(*window, {20, 260});
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(where, (gfx::Point{20, 10}));
    tapAtPoint(*window, {20, 260}, 2);
    EXPECT_EQ(doubles, 1);
    // A recognizer returns to Possible after its gesture, ready for the next one.
    EXPECT_EQ(singleTap->state(), ui::GestureRecognizerState::Possible);

    // A button inside the area takes its tap; the area's recognizer stays quiet.
    auto button = ui::Button::create({0, 0, 50, 50});
    area->addSubview(button);
    int buttonTaps = 0;
    button->addAction([&](ui::Control&) { ++buttonTaps; }, ui::ControlEventTouchUpInside);
    ui::testing::tap(*button);
    EXPECT_EQ(buttonTaps, 1);
    // Still the one from the first tap: neither the double tap nor the button's tap has run
    // singleTap's action.
    EXPECT_EQ(singles, 1);

    // Disabled recognizers and the other kinds.
    singleTap->setEnabled(false);
    // This is (200, 150) within area, clear of the button, so only the disabled recognizer
    // explains the missing tap.
    tapAtPoint(*window, {200, 400});
    EXPECT_EQ(singles, 1);
    auto swipe = ui::SwipeGestureRecognizer::create();
    swipe->setDirection(ui::SwipeDirectionLeft);
    int swipes = 0;
    swipe->addAction([&](ui::GestureRecognizer&) { ++swipes; });
    area->addGestureRecognizer(swipe);
    // The helper's result tells whether the gesture was taken, so the wrong direction gives false
    // and adds nothing to swipes.
    EXPECT_FALSE(ui::testing::swipeGesture(*area, ui::SwipeDirectionRight));
    EXPECT_TRUE(ui::testing::swipeGesture(*area, ui::SwipeDirectionLeft));
    EXPECT_EQ(swipes, 1);
    auto pan = ui::PanGestureRecognizer::create();
    std::vector<ui::GestureRecognizerState> panStates;
    pan->addAction([&](ui::GestureRecognizer& g) { panStates.push_back(g.state()); });
    area->addGestureRecognizer(pan);
    // Moving (30, -10) in 0.5 seconds makes a velocity of (60, -20) points a second.
    EXPECT_TRUE(ui::testing::pan(*area, {30, -10}, 0.5));
    EXPECT_EQ(pan->translation(), (gfx::Point{30, -10}));
    EXPECT_EQ(pan->velocity(), (gfx::Point{60, -20}));
    EXPECT_EQ(panStates, (std::vector<ui::GestureRecognizerState>{ui::GestureRecognizerState::Began,
                                                                  ui::GestureRecognizerState::Changed,
                                                                  ui::GestureRecognizerState::Ended}));
    auto press = ui::LongPressGestureRecognizer::create();
    area->addGestureRecognizer(press);
    int presses = 0;
    // Counts only Began, so the other states of the same press do not add to presses.
    press->addAction([&](ui::GestureRecognizer& g) { presses += g.state() == ui::GestureRecognizerState::Began; });
    // No minimum duration is set here: under the default one 0.2 seconds is too short and 0.6 is
    // enough.
    EXPECT_FALSE(ui::testing::longPress(*area, 0.2));
    EXPECT_TRUE(ui::testing::longPress(*area, 0.6));
    EXPECT_EQ(presses, 1);
}

TEST_F(TouchTest, ShakeGoesToTheFirstResponderElseTheWindow) {
    struct ShakeView : ui::View {
        // Lets makeRef reach the protected constructor.
        friend struct ui::Access;
        int shakes = 0;
        static ui::Ref<ShakeView> create() { return ui::makeRef<ShakeView>(); }
        // The comparison adds 1 for a shake and 0 for other motions.
        void motionEnded(ui::EventSubtype m, const ui::Event&) override { shakes += m == ui::EventSubtype::MotionShake; }

    protected:
        ShakeView() : View({0, 0, 10, 10}) {}
    };
    auto view = ShakeView::create();
    window->addSubview(view);
    ui::testing::shake(*window);
    EXPECT_EQ(view->shakes, 0);  // not the first responder
    // Being in the window was not enough above; the same view gets the shake once it is the first
    // responder.
    window->setFirstResponderView(view);
    ui::testing::shake(*window);
    EXPECT_EQ(view->shakes, 1);
}

}  // namespace
