/*
 * Exercises the toolkit's controls, pickers, bars, search, interface files, pasteboard and edit
 * menu through simulated taps, drags, swipes and typing, then compares state, geometry and
 * notifications with worked-out values. GoogleTest builds a new fixture for each test, so the
 * window and the change counter start afresh, while the interface-file registry, the image bundle
 * directory, the pasteboard and the menu controller are static and outlive a test. Several tests
 * pair a setter called from code with the same change made by a user, because only the latter is
 * expected to notify. Delegates and data sources are small local structs that record the calls
 * they get, so the order and number of callbacks can be checked too.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class WidgetsTest : public ui::testing::UiTest {
protected:
    // Made in SetUp; controls that are tapped by window coordinates have to be added to it first.
    ui::Ref<ui::Window> window;
    // One running total for the controls passed to countChanges, so expectations later in a test
    // include earlier changes.
    int changes = 0;
    // This override replaces the base version, so the base SetUp must be called explicitly; the
    // window is made after it.
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
    }
    // The action captures the fixture, so a control must not send value changes once the test
    // object is gone. Controls registered one after another add to the same total; register after
    // the initial setup if that setup should stay out of the count.
    void countChanges(ui::Control& c) {
        c.addAction([this](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
    }
};

// The counter runs through the whole test: 1 after the switch, 2 after the segments, 4 after the
// pages, 5 after the slider. Adding a step that notifies shifts the expectations below it.
TEST_F(WidgetsTest, SimpleControlsChangeOnTouchAndTellTheirTargets) {
    // Zero width and height are passed in, yet the frame comes out as 79 x 27: the switch brings
    // its own size.
    auto toggle = ui::Switch::create({10, 10, 0, 0});
    window->addSubview(toggle);
    countChanges(*toggle);
    EXPECT_EQ(toggle->frame().size, (gfx::Size{79, 27}));
    ui::testing::tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    toggle->setOn(false);  // code changes send nothing
    EXPECT_EQ(changes, 1);

    // Three segments share 300 points, 100 each, so x = 250 falls in the third, index 2.
    auto segments = ui::SegmentedControl::create({"全部", "待付款", "待收货"}, {0, 100, 300, 30});
    window->addSubview(segments);
    countChanges(*segments);
    ui::testing::tapAtPoint(*window, {250, 110});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    ui::testing::tapAtPoint(*window, {250, 110});  // the same segment again: no change
    EXPECT_EQ(changes, 2);
    // x = 50 lies in segment 0, now disabled: the tap must neither select it nor notify.
    segments->setEnabledForSegmentAtIndex(false, 0);
    ui::testing::tapAtPoint(*window, {50, 110});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    // Inserting before the selection keeps the same segment selected, so its index goes from 2 to
    // 3. Four segments now share 300 points, 75 each, which puts segment 1 at x = 75.
    segments->insertSegmentWithTitle("新", 0);
    EXPECT_EQ(segments->selectedSegmentIndex(), 3);
    EXPECT_EQ(segments->frameForSegmentAtIndex(1), gfx::Rect(75, 0, 75, 30));

    auto pages = ui::PageControl::create({0, 200, 320, 20});
    window->addSubview(pages);
    countChanges(*pages);
    // A tap at the right end moves one page on: 0 to 1, then 1 to 2. The third tap has nowhere to
    // go, so the counter rises by two, from 2 to 4.
    pages->setNumberOfPages(3);
    ui::testing::tapAtPoint(*window, {300, 210});
    ui::testing::tapAtPoint(*window, {300, 210});
    ui::testing::tapAtPoint(*window, {300, 210});  // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 4);
    pages->setHidesForSinglePage(true);
    // Dropping to one page must also pull the current page back from 2 into range, as well as hide
    // the control.
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
    EXPECT_EQ(pages->currentPage(), 0);

    auto slider = ui::Slider::create({0, 300, 200, 0});
    countChanges(*slider);
    slider->setMaximumValue(10);
    // slideToValue acts as the user, so it notifies, unlike setValue; 12 is clamped to the maximum
    // of 10 and reported once. The slider needs no window for this.
    slider->slideToValue(12);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(changes, 5);

    auto progress = ui::ProgressView::create();
    // Progress is clamped at 1, so 1.5 reads back as 1.
    progress->setProgress(1.5);
    EXPECT_EQ(progress->progress(), 1);

    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
    // The spinner is visible only while it animates, so it starts out hidden and hides again on
    // stopping.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, (gfx::Size{37, 37}));
}

// A finger that lands on the thumb drags it (where it grabbed the thumb stays under it); a slider that does not
// report continuously reports once when the finger lifts; a touch on the track away from the thumb moves nothing.
TEST_F(WidgetsTest, AFingerDragsTheSlidersThumbAndOnlyTheThumb) {
    // Expected outcome per drag. At 20 points per unit, moving 40 right from 5 gives 7, and 20
    // left gives 4 wherever the thumb was grabbed; 140 left would be -2 and stops at 0. Continuous
    // sliders report twice, once for the move and once for the lift.
    struct Case {
        const char* what;
        bool continuous;
        // The thumb reaches 11.5 points to either side of its centre, so -8 and 5 grab it while 60
        // misses.
        double grabOffset;  // from the thumb's centre
        // Total travel: half of it arrives with touchesMoved, the rest with touchesEnded, so the
        // lift itself must also update the value.
        double moveBy;
        double value;
        int changes;
    };
    // 223 points wide with a 23-point thumb: 200 points of travel for 0 to 10, the thumb's centre at 111.5 for 5.
    for (const Case& c : {Case{"right", true, 0, 40, 7, 2}, Case{"grabbed off-centre", true, -8, -20, 4, 2},
                          Case{"past the end", true, 0, -140, 0, 2}, Case{"reported on lifting", false, 5, 60, 8, 1},
                          Case{"the track beside the thumb", true, 60, 40, 5, 0}}) {
        SCOPED_TRACE(c.what);
        auto slider = ui::Slider::create({0, 300, 223, 23});
        slider->setMaximumValue(10);
        slider->setValue(5);
        slider->setContinuous(c.continuous);
        window->addSubview(slider);
        // The fixture's counter lives across the loop, so each case has to start from zero.
        changes = 0;
        countChanges(*slider);
        // The slider starts at x = 0 and y = 300 in the window, so its middle is at 223 / 2 =
        // 111.5 and 300 + 23 / 2 = 311.5.
        const gfx::Point from{111.5 + c.grabOffset, 311.5};
        ui::Event event;
        // The touches are handed straight to the slider, without hit testing, and the one event is
        // reused for the three phases with only its position changed.
        event.touches = {ui::Touch{from, slider, 1}};
        slider->touchesBegan(event.touches, event);
        event.touches.front().locationInWindow = {from.x + c.moveBy / 2, from.y};
        slider->touchesMoved(event.touches, event);
        // 30 points lower is y = 341.5, below the slider's bottom edge at 323; the drag must still
        // follow x alone.
        event.touches.front().locationInWindow = {from.x + c.moveBy, from.y + 30};  // a finger drifting off the track
        slider->touchesEnded(event.touches, event);
        EXPECT_DOUBLE_EQ(slider->value(), c.value);
        EXPECT_EQ(changes, c.changes);
        // The thumb's centre runs from 11.5 at value 0 to 211.5 at value 10; for 7 it is 11.5 +
        // 140 = 151.5.
        EXPECT_NEAR(slider->thumbRectForBounds(slider->bounds()).midX(), 11.5 + 20 * c.value, 1e-9);
        slider->removeFromSuperview();
    }
}

// Image insets place the picture (half their difference, as for titles) and never shrink it.
TEST_F(WidgetsTest, ButtonImageInsetsMoveThePictureAndKeepItsSize) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 80, 74});
    // 20 x 20 pixels at four bytes each make the 1600 bytes.
    button->setImage(gfx::Image::create(20, 20, std::vector<std::uint8_t>(1600, 255)));
    // Frames are read after a layout pass. Without insets the picture is centred: (80 - 20) / 2 =
    // 30 and (74 - 20) / 2 = 27.
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (gfx::Rect{30, 27, 20, 20}));
    // Centred in the 30 points 10 from the left, and in a 70-point row.
    button->setImageEdgeInsets({25, 10, 29, 40});
    // Half the difference of opposite insets is the shift: x = 30 + (10 - 40) / 2 = 15, y = 27 +
    // (25 - 29) / 2 = 25.
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (gfx::Rect{15, 25, 20, 20}));
}

// A picture larger than the button's content shrinks to it, never reaching past the button.
TEST_F(WidgetsTest, AButtonsPictureLargerThanItsContentShrinksToIt) {
    // The placed rectangle is in the button's own coordinates, so the button's y of 20 plays no
    // part in it.
    struct Case {
        const char* what;
        gfx::Size picture;
        gfx::EdgeInsets content;
        gfx::Rect placed;
    };
    // Each axis is limited on its own and the proportions are not kept: 320 x 460 becomes 320 x
    // 411, and 400 x 100 becomes 320 x 100, centred at y = (411 - 100) / 2 = 155.5. Insets of 10
    // and 20 leave 320 - 40 = 280 by 411 - 20 = 391. A smaller picture keeps its size and is
    // centred.
    for (const Case& c : {Case{"taller", {320, 460}, {}, {0, 0, 320, 411}}, Case{"wider", {400, 100}, {}, {0, 155.5, 320, 100}},
                          Case{"within the content's insets", {320, 460}, {10, 20, 10, 20}, {20, 10, 280, 391}},
                          Case{"smaller", {100, 100}, {}, {110, 155.5, 100, 100}}}) {
        SCOPED_TRACE(c.what);
        auto button = ui::Button::create({0, 20, 320, 411});
        const auto w = static_cast<int>(c.picture.width), h = static_cast<int>(c.picture.height);
        button->setImage(gfx::Image::create(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255)));
        button->setContentEdgeInsets(c.content);
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.placed);
    }
}

// Order of precedence for a button's label: one set explicitly, then the title, then the picture's
// file name.
TEST_F(WidgetsTest, ButtonsAndImageViewsAreLabelledByTitleOrPictureName) {
    // The process id keeps test processes running side by side out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("zm_ui_labels_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 200))->pngRepresentation();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before imageNamed reads it.
    std::ofstream(dir / "filter_btn.png", std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
    // The bundle directory is static, so it is put back as soon as the picture is loaded.
    // Restoring it and removing the files before the ASSERT means a failed load leaves neither
    // behind.
    const std::string previous = gfx::Image::bundleDirectory();
    gfx::Image::setBundleDirectory(dir.string());
    const auto picture = gfx::Image::imageNamed("filter_btn.png");
    gfx::Image::setBundleDirectory(previous);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(picture);

    auto pictured = ui::Button::buttonWithType(ui::ButtonType::Custom);
    pictured->setImage(picture);
    auto backed = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backed->setBackgroundImage(picture);
    backed->setTitle("筛选");
    auto told = ui::Button::buttonWithType(ui::ButtonType::Custom);
    told->setImage(picture);
    told->setAccessibilityLabel("订单");
    auto image = ui::ImageView::createWithImage(picture);
    // Built from pixels rather than loaded by name, so there is no file name to fall back on and
    // the label stays empty.
    auto unnamed = ui::ImageView::createWithImage(gfx::Image::create(1, 1, std::vector<std::uint8_t>(4, 0)));
    EXPECT_EQ(pictured->accessibilityLabel(), "filter_btn.png");
    EXPECT_EQ(backed->accessibilityLabel(), "筛选") << "the title before the picture";
    EXPECT_EQ(told->accessibilityLabel(), "订单") << "a label set before either";
    EXPECT_EQ(image->accessibilityLabel(), "filter_btn.png");
    EXPECT_EQ(unnamed->accessibilityLabel(), "");
}

TEST_F(WidgetsTest, ImageViewPlaysFramesForItsRepeatCount) {
    auto red = gfx::Image::create(1, 1, {255, 0, 0, 255});
    auto blue = gfx::Image::create(1, 1, {0, 0, 255, 255});
    auto view = ui::ImageView::createWithImage(red);
    EXPECT_EQ(view->frame().size, (gfx::Size{1, 1}));
    view->setAnimationImages({red, blue});
    // The duration covers one pass over both frames, so each shows for half a second.
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), red);
    ui::testing::advance(0.5);
    EXPECT_EQ(view->displayedImage(), blue);
    // 0.5 + 1.5 = 2 seconds, exactly two passes of one second: the animation ends by itself and
    // the view's own image is shown again.
    ui::testing::advance(1.5);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), red);
}

TEST_F(WidgetsTest, PickersSelectRowsAndDates) {
    struct Cities : ui::PickerViewDataSource, ui::PickerViewDelegate {
        std::vector<std::pair<std::size_t, std::size_t>> picked;
        std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
        // Component 1 is left empty on purpose: with no rows its selected row is -1, while
        // component 0 starts on row 0.
        std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t c) override { return c == 0 ? 3 : 0; }
        // The row indexes the three names unchecked, so it must stay below 3; component 0 has just
        // these three rows and component 1 has none to ask for.
        std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t r, std::size_t) override {
            return std::vector<std::string>{"北京", "上海", "杭州"}[r];
        }
        void pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t r, std::size_t c) override {
            picked.emplace_back(r, c);
        }
    };
    auto cities = std::make_shared<Cities>();
    auto picker = ui::PickerView::create();
    picker->setDataSource(cities);
    picker->setDelegate(cities);
    EXPECT_EQ(picker->numberOfComponents(), 2u);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    // Selecting from code moves the wheel without telling the delegate; only the user's selection
    // does.
    picker->selectRowInComponent(1, 0, false);
    EXPECT_TRUE(cities->picked.empty());
    picker->userSelectRowInComponent(2, 0);
    // Row 5 of a three-row component is ignored, so the list of picks still holds just the one for
    // row 2.
    picker->userSelectRowInComponent(5, 0);  // no such row
    EXPECT_EQ(cities->picked, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 0}}));
    EXPECT_EQ(picker->titleForRowForComponent(2, 0), "杭州");
    // The delegate gives neither width nor height: two components share 320 points, 160 each, with
    // the default row height of 44.
    EXPECT_EQ(picker->rowSizeForComponent(0), (gfx::Size{160, 44}));

    auto dates = ui::DatePicker::create();
    countChanges(*dates);
    EXPECT_EQ(dates->date(), zmtest::kTestEpoch);
    // With steps of 15 minutes, a pick 20 minutes on lands on 15. The later pick at two hours is
    // cut to the maximum of one hour. Both move the date, hence two changes.
    dates->setMinuteInterval(15);
    dates->setMaximumDate(zmtest::kTestEpoch + 3600);
    dates->userSelectDate(zmtest::kTestEpoch + 20 * 60);
    EXPECT_EQ(dates->date(), zmtest::kTestEpoch + 15 * 60);
    dates->userSelectDate(zmtest::kTestEpoch + 7200);
    EXPECT_EQ(dates->date(), zmtest::kTestEpoch + 3600);
    EXPECT_EQ(changes, 2);
}

TEST_F(WidgetsTest, AFingerSwipedAlongTheDateWheelsTurnsThemARowAtATime) {
    // The swipe is turned into whole rows, and the sign flips: dragging up brings later dates.
    struct Case {
        ui::DatePickerMode mode;
        double dragged;  // points, up is negative
        double moved;    // seconds
    };
    // Rows are 44 points high: -44 is one row, a day later; 90 is two full rows with 2 points left
    // over, two days earlier; 10 is less than a row and moves nothing. In Time mode a row is one
    // 15-minute step, so -88 adds 30 minutes. In countdown mode the date stays put.
    const Case cases[] = {
        {ui::DatePickerMode::Date, -44, 86400},      {ui::DatePickerMode::Date, 90, -2 * 86400},
        {ui::DatePickerMode::Date, 10, 0},           {ui::DatePickerMode::Time, -88, 2 * 15 * 60},
        {ui::DatePickerMode::CountDownTimer, -88, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragged);
        auto picker = ui::DatePicker::create();
        picker->setDatePickerMode(c.mode);
        picker->setMinuteInterval(15);
        window->addSubview(picker);
        const gfx::Point from = picker->convertPointToView(picker->bounds().center(), nullptr);
        // ASSERT rather than EXPECT, since the next statement indexes the first recognizer.
        ASSERT_EQ(picker->gestureRecognizers().size(), 1u);
        // The recognizer accepts the swipe even when it turns no wheel, as in the 10-point and
        // countdown cases.
        EXPECT_TRUE(picker->gestureRecognizers()[0]->handleSwipe(
            c.dragged < 0 ? ui::SwipeDirectionUp : ui::SwipeDirectionDown, from, {from.x, from.y + c.dragged}));
        EXPECT_EQ(picker->date(), zmtest::kTestEpoch + c.moved);
        // Leaves the window empty for the next case's picker.
        picker->removeFromSuperview();
    }
}

TEST_F(WidgetsTest, ATapOnARowSpinsItsWheelAndNarrowWheelsStandInTheMiddle) {
    struct Wheels : ui::PickerViewDataSource, ui::PickerViewDelegate {
        std::vector<std::pair<std::size_t, std::size_t>> picked;
        std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
        std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t) override { return 5; }
        std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t r, std::size_t c) override {
            return std::to_string(c) + "." + std::to_string(r);
        }
        // Widths and row heights from the delegate replace the even split and the default 44
        // points; the tap positions below depend on 100 and 30.
        std::optional<double> pickerViewWidthForComponent(ui::PickerView&, std::size_t) override { return 100; }
        std::optional<double> pickerViewRowHeightForComponent(ui::PickerView&, std::size_t) override { return 30; }
        void pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t r, std::size_t c) override {
            picked.emplace_back(r, c);
        }
    };
    auto wheels = std::make_shared<Wheels>();
    auto picker = ui::PickerView::create();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    // Three wheels of 100 in 320 points: from x = 10; the selected row centred at y = 93.
    auto first = picker->viewForRowForComponent(0, 0);
    ASSERT_TRUE(first);
    // The wheels take 300 of 320 points, leaving 10 on each side; a 30-point row centred in 216
    // points starts at 108 - 15 = 93.
    EXPECT_EQ(first->frame(), (gfx::Rect{10, 93, 100, 30}));
    EXPECT_EQ(first->backgroundColor(), gfx::Color::clear()) << "the band shows behind the title";

    // picked is the whole list so far, not just what this tap adds, because the recorder is never
    // cleared between taps.
    struct Tap {
        gfx::Point at;
        std::vector<std::pair<std::size_t, std::size_t>> picked;
    };
    // The wheel is (x - 10) / 100 and the row offset is (y - 93) / 30 from the selected row. For
    // the first tap that is 150 / 100, wheel 1, and 35 / 30, one row down. The order matters: the
    // third tap hits the selected row only because the first one spun row 1 into the middle.
    const Tap taps[] = {
        {{160, 93 + 30 + 5}, {{1, 1}}},          // the row below the selected one of the middle wheel
        {{260, 93 + 2 * 30 + 5}, {{1, 1}, {2, 2}}},  // two rows down on the right
        {{160, 93 + 5}, {{1, 1}, {2, 2}}},        // the selected row again: nothing new
        {{5, 93 + 30 + 5}, {{1, 1}, {2, 2}}},     // left of the wheels
        {{60, 93 - 30 + 5}, {{1, 1}, {2, 2}}},    // above the first row
    };
    for (const Tap& tap : taps) {
        // The picker is tapped directly, outside any window, so the points are in its own
        // coordinates.
        ui::testing::tapAtPoint(*picker, tap.at);
        EXPECT_EQ(wheels->picked, tap.picked) << tap.at.x << "," << tap.at.y;
    }
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(picker->viewForRowForComponent(1, 1)->frame().y(), 93) << "the picked row now in the middle";
}

TEST_F(WidgetsTest, PickerRowsShowTheDelegatesViewsAndReuseThem) {
    // Component 0 has the delegate's views, component 1 titles only.
    struct Wheels : ui::PickerViewDataSource, ui::PickerViewDelegate {
        // Null stands for a request with nothing to reuse. The pointers serve only to compare
        // identity.
        std::vector<ui::View*> reusing;  // what the picker handed back, per row asked
        std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
        std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t c) override { return c == 0 ? 10 : 1; }
        std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t r, std::size_t c) override {
            return "title " + std::to_string(c) + "." + std::to_string(r);
        }
        ui::Ref<ui::View> pickerViewViewForRowForComponentReusingView(ui::PickerView&, std::size_t r, std::size_t c,
                                                                      const ui::Ref<ui::View>& view) override {
            // Returning null makes the picker fall back on the title for this component.
            if (c == 1)
                return nullptr;
            reusing.push_back(view.get());
            auto shown = view ? view : ui::View::create();
            // A reused view still carries its former row's tag, so the tag has to be set on every
            // request, not only on creation.
            shown->setTag(static_cast<int>(r));
            return shown;
        }
    };
    auto wheels = std::make_shared<Wheels>();
    auto picker = ui::PickerView::create();  // 216 high: the selected row and two on each side
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);

    auto first = picker->viewForRowForComponent(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag(), 0);
    EXPECT_EQ(first->frame(), gfx::Rect(0, 86, 160, 44));  // centred
    // Row 3 would start at 86 + 3 x 44 = 218, just past the 216-point height.
    EXPECT_EQ(picker->viewForRowForComponent(3, 0), nullptr);  // off screen
    // Only rows 0 to 2 exist on screen, as there is nothing above row 0; each was asked for once,
    // with no view to offer yet.
    EXPECT_EQ(wheels->reusing, (std::vector<ui::View*>{nullptr, nullptr, nullptr}));
    // Without a view from the delegate the title shows.
    auto title = picker->viewForRowForComponent(0, 1);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->displayedText(), "title 1.0");
    EXPECT_EQ(title->frame().minX(), 160);
    EXPECT_EQ(ui::testing::findViewByText(*picker, "title 0.0"), nullptr);

    // Spinning to row 5: rows 0-2 leave and their views come back for rows 3-5.
    std::vector<ui::View*> old;
    // Remembers which view belonged to which row before the spin, so reuse can be told from new
    // creation.
    for (std::size_t r = 0; r < 3; ++r)
        old.push_back(picker->viewForRowForComponent(r, 0).get());
    wheels->reusing.clear();
    picker->userSelectRowInComponent(5, 0);
    EXPECT_EQ(picker->viewForRowForComponent(5, 0)->frame().minY(), 86);
    // Rows 3 to 7 are now on screen and asked for in that order. The three freed views are handed
    // out last first, and rows 6 and 7 get none, so the delegate creates theirs.
    EXPECT_EQ(wheels->reusing, (std::vector<ui::View*>{old[2], old[1], old[0], nullptr, nullptr}));
    EXPECT_EQ(picker->viewForRowForComponent(3, 0).get(), old[2]);
    // Same view as row 2 had, but retagged by the delegate for its new row.
    EXPECT_EQ(picker->viewForRowForComponent(3, 0)->tag(), 3);
    EXPECT_EQ(picker->viewForRowForComponent(1, 0), nullptr);

    // A reload asks every row again with the views it had; nothing piles up.
    wheels->reusing.clear();
    picker->reloadAllComponents();
    EXPECT_TRUE(picker->viewForRowForComponent(7, 0));
    EXPECT_EQ(wheels->reusing.size(), 5u);
    EXPECT_TRUE(std::find(wheels->reusing.begin(), wheels->reusing.end(), nullptr) == wheels->reusing.end());
    // Five rows of component 0 plus the single title row of component 1.
    EXPECT_EQ(picker->subviews().size(), 6u);
}

TEST_F(WidgetsTest, SearchDisplayControllerShowsResultsWhileThereIsText) {
    struct Results : ui::TableViewDataSource, ui::SearchDisplayDelegate {
        std::vector<std::string> events;
        std::string query;
        // One row per character of the query, so the table's row count shows whether the typed
        // text reached the delegate.
        std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return query.size(); }
        ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
            return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "r");
        }
        void searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) override { events.push_back("begin"); }
        void searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) override { events.push_back("end"); }
        // Stores the query before returning true, which asks for the reload; the row count read
        // afterwards then matches the new text.
        std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                                   const std::string& s) override {
            query = s;
            return true;
        }
    };
    auto results = std::make_shared<Results>();
    auto contents = ui::ViewController::create();
    window->setRootViewController(contents);
    auto bar = ui::SearchBar::create();
    bar->setPlaceholder("搜索宝贝");
    contents->view()->addSubview(bar);
    auto search = ui::SearchDisplayController::create(bar, contents);
    // Delegate and data source are set before typing, since typing into the field is what begins
    // the search.
    search->setDelegate(results);
    search->setSearchResultsDataSource(results);

    EXPECT_EQ(ui::testing::typeText(*bar->searchField(), "ab"), 2u);
    EXPECT_TRUE(search->isActive());
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_EQ(bar->text(), "ab");
    EXPECT_TRUE(search->isSearchResultsTableVisible());
    EXPECT_EQ(search->searchResultsTableView()->numberOfRowsInSection(0), 2u);
    // The results start at y = 44, leaving the search bar uncovered above them.
    EXPECT_EQ(search->searchResultsTableView()->frame().y(), 44);
    // Cancelling undoes the whole session: the table goes, the text is cleared, the field gives up
    // focus and the delegate hears the end once.
    bar->tapCancelButton();
    EXPECT_FALSE(search->isActive());
    EXPECT_FALSE(search->isSearchResultsTableVisible());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(results->events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(WidgetsTest, ToolbarSharesFlexibleSpaceAndItemsSendActions) {
    auto toolbar = ui::Toolbar::create({0, 0, 320, 44});
    auto left = ui::BarButtonItem::createWithTitle("编辑", ui::BarButtonItemStyle::Bordered);
    auto flexible = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace);
    auto fixed = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FixedSpace);
    fixed->setWidth(20);
    auto right = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Done);
    toolbar->setItems({left, flexible, fixed, right});
    // "编辑" in bold 12: 2 x 12 = 24, + 20 = 44; fixed 20; done 30; gaps 5 x 10.
    EXPECT_EQ(toolbar->frameForItemAtIndex(0), gfx::Rect(10, 7, 44, 30));
    // What the other items and the gaps leave over: 320 - 44 - 20 - 30 - 50 = 176. The five gaps
    // are the two outer margins and the three between items.
    EXPECT_EQ(toolbar->frameForItemAtIndex(1).width(), 320 - 44 - 20 - 30 - 50);
    EXPECT_EQ(toolbar->frameForItemAtIndex(3).maxX(), 310);
    int taps = 0;
    right->setAction([&](ui::BarButtonItem&) { ++taps; });
    right->sendAction();
    // A disabled item sends nothing even when asked directly, so the count stays at 1.
    right->setEnabled(false);
    right->sendAction();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(right->style(), ui::BarButtonItemStyle::Done);

    // Ordinary items are views in the bar, found and tapped like any button; spaces have none.
    auto window = makeWindow();
    // This local window hides the fixture's member of the same name for the rest of the test.
    window->addSubview(toolbar);
    int edits = 0;
    left->setAction([&](ui::BarButtonItem&) { ++edits; });
    auto picture = ui::BarButtonItem::createWithImage(gfx::Image::create(10, 10, std::vector<std::uint8_t>(400, 255)),
                                                      ui::BarButtonItemStyle::Plain);
    int pictureTaps = 0;
    picture->setAction([&](ui::BarButtonItem&) { ++pictureTaps; });
    // The order sets the indexes used below: the picture is 2 and the Done item 4. Spaces keep
    // their index but have no view.
    toolbar->setItems({left, flexible, picture, fixed, right});
    toolbar->layoutIfNeeded();
    EXPECT_EQ(toolbar->viewForItemAtIndex(1), nullptr);
    auto editView = ui::testing::findViewByText(*window, "编辑");
    ASSERT_TRUE(editView);
    EXPECT_EQ(editView->frame(), toolbar->frameForItemAtIndex(0));
    ui::testing::tap(*editView);
    ui::testing::tap(*toolbar->viewForItemAtIndex(2));
    // The Done item is still disabled from above, so this tap must leave taps at 1.
    ui::testing::tap(*toolbar->viewForItemAtIndex(4));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(pictureTaps, 1);
    EXPECT_EQ(taps, 1) << "a disabled item's view passes the tap on";
    toolbar->setItems({right});
    // editView still holds a reference, so the removed view can be asked for its superview.
    EXPECT_FALSE(editView->superview()) << "the old items' views leave the bar";
    EXPECT_EQ(toolbar->subviews().size(), 1u);
}

TEST_F(WidgetsTest, InterfaceFilesBuildGraphsAndFillOutlets) {
    struct Owner : rt::Object {
        ui::Ref<ui::Window> window;
    };
    // Registers a builder under a name; load runs it with the owner passed in. The builder lists
    // what it made and fills the owner's outlet itself. dynamic_cast yields null for a null owner
    // or another type, and the outlet is then skipped while the objects are still returned.
    ui::InterfaceFile::registerFactory("MainWindow", [](rt::Object* owner) {
        ui::InterfaceObjects objects;
        auto window = ui::Window::create();
        auto tabs = ui::TabBarController::create();
        window->setRootViewController(tabs);
        objects.views.push_back(window);
        objects.controllers.push_back(tabs);
        if (auto* o = dynamic_cast<Owner*>(owner))
            o->window = window;
        return objects;
    });
    auto owner = std::make_shared<Owner>();
    auto loaded = ui::InterfaceFile::load("MainWindow", owner.get());
    ASSERT_TRUE(loaded);
    // The outlet and the lookup by type must give the very same window, not two copies.
    EXPECT_EQ(owner->window, loaded->first<ui::Window>());
    EXPECT_TRUE(loaded->first<ui::TabBarController>());
    // A type the builder did not list gives an empty result, and so does loading a name nobody
    // registered.
    EXPECT_FALSE(loaded->first<ui::NavigationController>());
    EXPECT_FALSE(ui::InterfaceFile::load("Missing"));
    // The registry is static, so the entry is taken out again to keep the name from reaching other
    // tests.
    ui::InterfaceFile::unregisterFactory("MainWindow");
    EXPECT_FALSE(ui::InterfaceFile::exists("MainWindow"));
}

TEST_F(WidgetsTest, PasteboardEditMenuAndTextView) {
    auto& board = ui::Pasteboard::generalPasteboard();
    // The general pasteboard is shared and may have been written before, so the count is compared
    // with its starting value.
    const int before = board.changeCount();
    board.setString("订单号 123");
    EXPECT_EQ(board.string(), "订单号 123");
    // A URL replaces the string instead of joining it; the two writes raise the change count by
    // one each.
    board.setURL("http://m.zumaro.test/item");
    EXPECT_FALSE(board.string());
    EXPECT_EQ(board.changeCount(), before + 2);
    EXPECT_EQ(ui::Pasteboard::pasteboardWithName("x", false), nullptr);

    auto& menu = ui::MenuController::sharedMenuController();
    bool copied = false;
    menu.setMenuItems({{"复制", [&] { copied = true; }}});
    // Tapping by title works only while the menu is visible; a successful tap runs the item's
    // action and hides the menu.
    EXPECT_FALSE(menu.tapMenuItem("复制"));  // not shown yet
    menu.setMenuVisible(true);
    EXPECT_TRUE(menu.tapMenuItem("复制"));
    EXPECT_TRUE(copied);
    EXPECT_FALSE(menu.isMenuVisible());

    // Shown, it is a window of its own pointing at the target: above it when there is room, else below.
    auto bubble = ui::View::create({100, 200, 120, 40});
    window->addSubview(bubble);
    bool deleted = false;
    menu.setMenuItems({{"复制", [&] { copied = true; }}, {"删除", [&] { deleted = true; }}});
    // At y = 200 there is room above, so the menu's bottom edge meets the target's top at 200. At
    // y = 30 there is not, so its top edge sits at the target's bottom, 30 + 40 = 70.
    for (const auto& [targetY, above] : {std::pair{200.0, true}, std::pair{30.0, false}}) {
        bubble->setFrame({100, targetY, 120, 40});
        // The target is given in the bubble's own coordinates, set anew after each move and before
        // the menu is shown.
        menu.setTargetRectInView(bubble->bounds(), bubble);
        menu.setMenuVisible(true);
        auto shown = menu.window();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->isHidden());
        EXPECT_GT(shown->windowLevel(), window->windowLevel());
        if (above)
            EXPECT_EQ(shown->frame().maxY(), targetY) << shown->frame();
        else
            EXPECT_EQ(shown->frame().minY(), targetY + 40) << shown->frame();
        // The target's middle is 100 + 120 / 2 = 160; one point of tolerance is allowed.
        EXPECT_NEAR(shown->frame().midX(), 160, 1);
        menu.setMenuVisible(false);
        EXPECT_FALSE(menu.window());
    }
    // A tap on an item's button runs it and hides the menu.
    menu.setMenuVisible(true);
    ui::Ref<ui::View> deleteButton;
    for (const auto& sub : menu.window()->subviews())
        if (sub->displayedText() == "删除")
            deleteButton = sub;
    ASSERT_TRUE(deleteButton);
    // The button is a direct subview of the menu's window, so the centre of its frame is already
    // in that window's coordinates.
    ui::testing::tapAtPoint(*menu.window(), deleteButton->frame().center());
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(menu.isMenuVisible());

    auto text = ui::TextView::create({0, 0, 100, 50});
    window->addSubview(text);
    text->setFont(gfx::Font::systemFont(10));
    // The result counts characters, not UTF-8 bytes: ten typed. At 10 points each they wrap after
    // the eighth, leaving two on the second line.
    EXPECT_EQ(ui::testing::typeText(*text, "一二三四五六七八九十"), 10u);
    // 84 points of text width: 8 per line, two lines of 12 points plus 8-point insets.
    EXPECT_EQ(text->contentSize().height, 24 + 16);
    text->setEditable(false);
    // Focus is given up first, so the next call really asks for it again; a text view that is not
    // editable must refuse.
    text->resignFirstResponder();
    EXPECT_FALSE(text->becomeFirstResponder());
}

}  // namespace
