// The bottom-sheet pickers: sliding in and out on the manual clock, the bar's buttons reaching only an
// owner that answers them, and the lucky-number rows.

#include "lottery/screens/notices/LuckyPickers.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using zm::lottery::LuckyPickerDataSource;
using zm::lottery::ZMLuckyDatePickerView;
using zm::lottery::ZMLuckyPanelView;
using zm::lottery::ZMLuckyPickerView;
using zm::lottery::ZMPickerViewDelegate;

// Answers "完成" only.
class DoneOnly : public ZMPickerViewDelegate {
public:
    // Leaves the left button's callback alone, so a tap on "取消" must pass without effect. The
    // stored pointers own nothing and serve only to tell which picker called.
    void rightButtonClicked(ZMLuckyPanelView& picker) override { done.push_back(&picker); }
    std::vector<ZMLuckyPanelView*> done;
};

// The window is made after the base set-up and dropped before the base tear-down, so no view in it
// outlives the environment that ScreenTest provides.
class LuckyPickersTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_window = makeWindow();
    }
    void TearDown() override {
        m_window.reset();
        ScreenTest::TearDown();
    }
    rt::Ref<ui::Window> m_window;
};

// Both kinds run through the same steps by way of their common panel type. The panel rests at y
// 480, just under the screen, and rises 250 points to y 230.
TEST_F(LuckyPickersTest, BothPickersSlideInAndOutOverAFifthOfASecond) {
    const std::vector<rt::Ref<ZMLuckyPanelView>> pickers{ZMLuckyDatePickerView::create(), ZMLuckyPickerView::create()};
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker->className());
        m_window->addSubview(picker);
        EXPECT_TRUE(picker->isHidden());
        EXPECT_EQ(picker->belowView()->frame().y(), 480);
        EXPECT_EQ(picker->leftButton()->titleLabel()->text(), "取消");
        EXPECT_EQ(picker->rightButton()->titleLabel()->text(), "完成");

        picker->setHidden(false);
        EXPECT_FALSE(picker->isHidden());
        EXPECT_FALSE(picker->aboveView()->isHidden());
        // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(ui::Animation::recorded().empty());
        const ui::AnimationRecord slide = ui::Animation::recorded().back();
        EXPECT_EQ(slide.duration, 0.2);
        EXPECT_EQ(slide.curve, ui::AnimationCurve::EaseIn);
        ASSERT_EQ(slide.views.size(), 1u);
        EXPECT_EQ(slide.views[0].lock(), picker->belowView());
        // A quarter of a second is past the 0.2 second slide, so the frame read next is the final
        // one.
        ui::testing::advance(0.25);
        EXPECT_EQ(picker->belowView()->frame().y(), 230);
        EXPECT_EQ(picker->belowView()->frame().width(), 320);

        picker->setHidden(true);
        // The view above the panel goes at once, but the picker itself must stay visible while its
        // panel slides. At 0.1 seconds it still shows, at 0.1 + 0.15 = 0.25 the slide is over and
        // it is hidden.
        EXPECT_TRUE(picker->aboveView()->isHidden());
        EXPECT_FALSE(picker->isHidden());  // until the panel is down
        ui::testing::advance(0.1);
        EXPECT_FALSE(picker->isHidden());
        ui::testing::advance(0.15);
        EXPECT_EQ(picker->belowView()->frame().y(), 480);
        EXPECT_TRUE(picker->isHidden());

        // Hiding twice in a row leaves the panel below the screen and the view hidden.
        picker->setHidden(false);
        ui::testing::advance(0.25);
        picker->setHidden(true);
        // The clock has not moved since the first hide, so this one arrives while that slide is
        // still under way.
        picker->setHidden(true);
        ui::testing::advance(0.25);
        EXPECT_EQ(picker->belowView()->frame().y(), 480);
        EXPECT_TRUE(picker->isHidden());
        picker->removeFromSuperview();
    }
}

TEST_F(LuckyPickersTest, TheBarButtonsReachOnlyAnOwnerThatAnswersThem) {
    auto picker = ZMLuckyDatePickerView::create();
    m_window->addSubview(picker);
    auto owner = std::make_shared<DoneOnly>();
    picker->setDelegate(owner);
    picker->setHidden(false);
    ui::testing::advance(0.25);
    ui::testing::tap(*picker->leftButton());
    EXPECT_TRUE(owner->done.empty());
    ui::testing::tap(*picker->rightButton());
    ASSERT_EQ(owner->done.size(), 1u);
    EXPECT_EQ(owner->done[0], picker.get());
    // An owner that is gone is told nothing.
    owner.reset();
    // Nothing is asserted from here on: the test passes when both taps return without a crash.
    ui::testing::tap(*picker->rightButton());
    ui::testing::tap(*picker->leftButton());
}

// One data source serves three row lists, chosen by setStyle, and has to remember a separate
// selected row for each of them.
TEST_F(LuckyPickersTest, TheLuckyNumberRowsKeepASelectionPerStyle) {
    LuckyPickerDataSource rows;
    auto picker = ui::PickerView::create();
    const std::vector<std::vector<std::string>> expected{
        {"星座", "生肖", "生日", "姓名"},
        {"双色球", "大乐透"},
        {"1注 ", "2注 ", "3注 ", "4注 ", "5注 ", "6注 ", "7注 ", "8注 ", "9注 ", "10注 "}};
    for (int style = 0; style < 3; ++style) {
        rows.setStyle(style);
        EXPECT_EQ(rows.rows(), expected[static_cast<std::size_t>(style)]);
        EXPECT_EQ(rows.numberOfComponentsInPickerView(*picker), 1u);
        EXPECT_EQ(rows.pickerViewNumberOfRowsInComponent(*picker, 0), expected[static_cast<std::size_t>(style)].size());
        // Selects the last row of each style, which gives 3, 1 and 9, so a selection shared
        // between styles would show up in the second loop.
        rows.setSelectedIndex(rows.rows().size() - 1);
    }
    // The loop ended on style 2, so 40 is tried against its ten rows and 9 must remain.
    rows.setSelectedIndex(40);  // past the rows: kept as it was
    for (int style = 0; style < 3; ++style) {
        rows.setStyle(style);
        EXPECT_EQ(rows.selectedIndex(), expected[static_cast<std::size_t>(style)].size() - 1);
    }
}

}  // namespace
