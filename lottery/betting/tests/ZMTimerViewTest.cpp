/*
 * Checks the countdown bar in its two uses: showing texts handed to it by a picker, and running a
 * countdown of its own that tells a delegate when it ends. The loop's pending timer count shows
 * whether a countdown is still alive, and the last test swaps in a manual clock to part the time
 * passed from the ticks run.
 */
#include "lottery/betting/ZMTimerView.h"

#include "platform/foundation/Clock.h"
#include "platform/testing/LoopTest.h"

namespace {

using namespace zm::lottery;

class Over : public ZMTimerViewDelegate {
public:
    void zmTimerViewTimerOver() override { ++overs; }
    int overs = 0;
};

class ZMTimerViewTest : public zmtest::LoopTest {};

TEST_F(ZMTimerViewTest, BarLayoutAndPickerTexts) {
    auto bar = ZMTimerView::create({0, 0, 320, 30});
    ASSERT_EQ(bar->subviews().size(), 3u);
    EXPECT_EQ(bar->subviews()[2]->frame(), (gfx::Rect{0, 30, 320, 10}));
    EXPECT_EQ(bar->timeLabel()->text(), "");
    EXPECT_EQ(bar->timeLabel()->textAlignment(), ui::TextAlignment::Center);
    bar->setBettingPagePromptText("投注截止：03分20秒");
    EXPECT_EQ(bar->timeLabel()->text(), "投注截止：03分20秒");
    bar->timeLabel()->setFrame({5, 5, 10, 10});
    // State 7 leaves the label where it was put; state 1 lays it over the whole bar again.
    bar->setIssueState(7);
    EXPECT_EQ(bar->timeLabel()->frame(), (gfx::Rect{5, 5, 10, 10}));
    bar->setIssueState(1);
    EXPECT_EQ(bar->timeLabel()->frame(), (gfx::Rect{0, 0, 320, 30}));
}

TEST_F(ZMTimerViewTest, OwnCountdownEndsAtZeroAndTellsTheDelegate) {
    auto bar = ZMTimerView::create({0, 0, 320, 30});
    auto over = std::make_shared<Over>();
    bar->setDelegate(over);
    bar->startTimerWithTimeInterval(0);
    // With nothing to count, no timer may be started.
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    bar->startTimerWithTimeInterval(3725);
    EXPECT_EQ(bar->timeLabel()->text(), "1小时02分05秒");
    advance(3600);
    EXPECT_EQ(bar->timeLabel()->text(), "02分05秒");
    // 3600 + 125 uses up the 3725 s, so this is the tick that reaches zero, tells the delegate
    // once and ends the timer.
    advance(125);
    EXPECT_EQ(bar->timeLabel()->text(), "00分00秒");
    EXPECT_EQ(over->overs, 1);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(ZMTimerViewTest, ACountdownThatFellBehindCatchesUpWithTheTimeReallyLeft) {
    auto clock = std::make_shared<fnd::ManualClock>(zmtest::kTestEpoch);
    loop().reset(clock);
    auto bar = ZMTimerView::create({0, 0, 320, 30});
    bar->startTimerWithTimeInterval(300);
    // The device slept for 100 seconds and no tick ran.
    clock->set(zmtest::kTestEpoch + 100);
    bar->handleTimer();
    // A plain tick would go from 300 to 299, but the clock leaves 200, and the bar takes the
    // clock's value.
    EXPECT_EQ(bar->timeInterval(), 200);
    EXPECT_EQ(bar->timeLabel()->text(), "03分20秒");
    // One second behind is not corrected.
    clock->set(zmtest::kTestEpoch + 102);
    bar->handleTimer();
    // The clock leaves 198 and the tick gives 199; a gap of one second is let stand.
    EXPECT_EQ(bar->timeInterval(), 199);
    bar->stop();
}

}  // namespace
