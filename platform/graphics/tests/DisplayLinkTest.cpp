/*
 * Checks a display link's frame callbacks by moving the test loop's time forward with advance()
 * and counting the calls. The first test is one long sequence of scheduling, pausing, slowing and
 * invalidating, where each step builds on the frame count left by the one before. The second lets
 * a callback unschedule its link and drop the test's reference to it.
 */
#include "platform/graphics/DisplayLink.h"

#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DisplayLinkTest : public zmtest::LoopTest {};

TEST_F(DisplayLinkTest, FramesArriveSixtyTimesASecondWithTheirTimeStamps) {
    std::vector<double> stamps;
    auto link = gfx::DisplayLink::displayLinkWithTarget([&](gfx::DisplayLink& l) { stamps.push_back(l.timestamp()); });
    const double start = gfx::DisplayLink::currentMediaTime();
    advance(0.1);
    EXPECT_TRUE(stamps.empty());  // not scheduled yet
    link->addToRunLoop();
    link->addToRunLoop();  // once is enough
    // The extra millisecond keeps the thirtieth frame, due at 30/60 s, clear of rounding at the
    // end of the span.
    advance(0.5 + 0.001);
    ASSERT_EQ(stamps.size(), 30u);
    EXPECT_NEAR(stamps.front(), start + 0.1 + 1.0 / 60, 1e-6);
    EXPECT_NEAR(stamps.back() - stamps.front(), 29.0 / 60, 1e-6);

    link->setPaused(true);
    advance(0.1);
    EXPECT_EQ(stamps.size(), 30u);
    link->setPaused(false);
    link->removeFromRunLoop();
    EXPECT_FALSE(link->isScheduled());
    advance(0.1);
    EXPECT_EQ(stamps.size(), 30u);

    link->setFrameInterval(2);
    link->addToRunLoop();
    // At every second frame a third of a second gives 10 calls, from 30 to 40.
    advance(1.0 / 3 + 0.001);
    EXPECT_EQ(stamps.size(), 40u);
    link->invalidate();
    link->addToRunLoop();
    advance(0.5);
    EXPECT_EQ(stamps.size(), 40u);
}

TEST_F(DisplayLinkTest, AnActionMayReleaseItsLink) {
    int frames = 0;
    std::shared_ptr<gfx::DisplayLink> link;
    link = gfx::DisplayLink::displayLinkWithTarget([&](gfx::DisplayLink& l) {
        ++frames;
        l.removeFromRunLoop();
        link.reset();
    });
    link->addToRunLoop();
    advance(0.2);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

}  // namespace
