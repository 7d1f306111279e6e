// A pointer's press, drag and release as a finger's touch: the drag reaches its innermost taker (a swipe
// recognizer of its direction or a scroll view along it), a short one is a tap.

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchTracker.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Refuses : ui::GestureRecognizerDelegate {
    std::optional<bool> gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
};

class TouchTrackerTest : public ui::testing::UiTest {
protected:
    ui::Ref<ui::Window> window;
    // A page over the window's top with a left swipe recognizer, a button on it.
    ui::Ref<ui::View> page;
    ui::Ref<ui::SwipeGestureRecognizer> swipe;
    ui::Ref<ui::Button> button;
    std::shared_ptr<Refuses> refuses = std::make_shared<Refuses>();
    int swipes = 0, taps = 0, pressed = 0;

    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        build();
    }

    // A new page in place of the last one, nothing felt yet.
    void build() {
        if (page)
            page->removeFromSuperview();
        swipes = taps = pressed = 0;
        page = ui::View::create({0, 0, 320, 300});
        window->addSubview(page);
        swipe = ui::SwipeGestureRecognizer::create();
        swipe->setDirection(ui::SwipeDirectionLeft);
        swipe->addAction([this](ui::GestureRecognizer&) { ++swipes; });
        page->addGestureRecognizer(swipe);
        auto tap = ui::TapGestureRecognizer::create();
        tap->addAction([this](ui::GestureRecognizer&) { ++taps; });
        page->addGestureRecognizer(tap);
        button = ui::Button::create({10, 10, 100, 40});
        button->addAction([this](ui::Control&) { ++pressed; }, ui::ControlEventTouchUpInside);
        page->addSubview(button);
    }

    // Pressed at `from`, moved there in four steps, released.
    void drag(gfx::Point from, gfx::Point to) {
        ui::TouchTracker touch(window);
        touch.press(from);
        for (int step = 1; step <= 4; ++step)
            touch.move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        touch.release(to);
    }

    // A scroll view over the page's lower part with content of that size.
    ui::Ref<ui::ScrollView> scrollView(gfx::Size content) {
        auto scroll = ui::ScrollView::create({0, 100, 320, 200});
        scroll->setContentSize(content);
        page->addSubview(scroll);
        return scroll;
    }
};

TEST_F(TouchTrackerTest, ADragReachesTheSwipeItsDirectionAsAFingersSwipeDoes) {
    struct Case {
        const char* name;
        std::function<void()> scene;  // changes to the page before the drag
        gfx::Point from, to;
        int swipes, taps;
        bool buttonPressed;
    };
    const Case cases[] = {
        {"left from the button: the swipe takes the touch from it", [] {}, {100, 30}, {20, 30}, 1, 0, false},
        {"left beside the button", [] {}, {250, 200}, {150, 210}, 1, 0, false},
        {"right: not the recognizer's way", [] {}, {150, 200}, {250, 200}, 0, 0, false},
        {"within the slop: a tap", [] {}, {250, 200}, {244, 200}, 0, 1, false},
        {"within the slop on the button: the button's", [] {}, {60, 30}, {54, 30}, 0, 0, true},
        {"the recognizer turned off", [this] { swipe->setEnabled(false); }, {250, 200}, {150, 200}, 0, 0, false},
        {"its delegate refuses", [this] { swipe->setDelegate(refuses); }, {250, 200}, {150, 200}, 0, 0, false},
        {"a slider keeps its touch",
         [this] { page->addSubview(ui::Slider::create({100, 180, 200, 30})); }, {250, 195}, {150, 195}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.scene();
        ui::View::flushPendingUpdates();
        drag(c.from, c.to);
        EXPECT_EQ(swipes, c.swipes);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(pressed > 0, c.buttonPressed);
    }
}

// The innermost taker wins: a list that scrolls up and down under the page leaves a sideways drag to the
// page's swipe (as a table's swipe to delete) and takes an upward one; a strip that scrolls sideways takes a
// sideways drag before the page's swipe sees it.
TEST_F(TouchTrackerTest, TheInnermostTakerOfTheMovementGetsIt) {
    struct Case {
        const char* name;
        gfx::Size content;
        gfx::Point from, to;
        int swipes;
        gfx::Point scrolled;  // the scroll view's offset after the drag
    };
    const Case cases[] = {
        {"a list, sideways", {320, 1000}, {250, 200}, {150, 200}, 1, {0, 0}},
        {"a list, up", {320, 1000}, {160, 250}, {160, 150}, 0, {0, 100}},
        {"a strip, sideways", {960, 200}, {250, 200}, {150, 200}, 0, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        auto scroll = scrollView(c.content);
        // A swipe recognizer of the list's own, as every table has for its rows' deletion.
        if (c.content.height > 200) {
            auto own = ui::SwipeGestureRecognizer::create();
            own->setDirection(ui::SwipeDirectionLeft);
            own->addAction([this](ui::GestureRecognizer&) { ++swipes; });
            scroll->addGestureRecognizer(own);
            page->removeGestureRecognizer(swipe);
        }
        ui::View::flushPendingUpdates();
        drag(c.from, c.to);
        EXPECT_EQ(swipes, c.swipes);
        EXPECT_EQ(scroll->contentOffset(), c.scrolled);
    }
}

// A date picker's wheels take an up or down drag as their swipe: a day a row of 44 points, up for later.
TEST_F(TouchTrackerTest, ADragTurnsADatePickersWheels) {
    auto picker = ui::DatePicker::create({0, 100, 320, 216});
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    page->addSubview(picker);
    ui::View::flushPendingUpdates();
    const double start = picker->date();
    drag({160, 250}, {160, 162});
    EXPECT_DOUBLE_EQ(picker->date() - start, 2 * 24 * 3600.0);
    drag({160, 200}, {100, 200});
    EXPECT_DOUBLE_EQ(picker->date() - start, 2 * 24 * 3600.0) << "sideways is not the wheels' way";
    EXPECT_EQ(swipes, 1) << "the page's left swipe had it";
}

}  // namespace
