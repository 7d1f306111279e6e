// A paged list against a failing service, walked in the program: the reviews of an item while the review
// service answers 500 once. The list asks once, shows its failure row and waits; a tap on the row asks
// again and the reviews come.

#include "DriverTestSupport.h"

#include "sandbox/FaultModes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char* kRatePath = "/detail_rate.htm";

class PagedListFaultDriverTest : public zmtest::DriverTest {};

TEST_F(PagedListFaultDriverTest, TheReviewsShowTheirFailureRowAndATapLoadsThem) {
    m_sandbox->faults().set(kRatePath, {zm::sandbox::FaultMode::Error, 1});
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    zmtest::StepScript steps(kept ? kept : temporaryFolder());
    steps.then("open itemDetail://XXX?itemId=2010\nwait 2\nidle\nswipe 160 400 160 100\nwait 1\nswipe 160 400 160 100\nwait 1");
    steps.step("tap 评价详情\nwait 2\nidle\nwait 1", "reviews-failed");
    steps.step("tap 数据加载失败\nwait 1\nidle", "reviews-retried");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    const std::string& failed = steps.dump("reviews-failed");
    EXPECT_TRUE(has(failed, "controller ItemRateListController")) << failed;
    EXPECT_TRUE(has(failed, "LoadingPromptTableViewCell")) << failed;
    expectShows(steps, "reviews-failed", {"\"数据加载失败\"", "\"请检查您的设备是否已联网, 点击重新加载\""});
    EXPECT_FALSE(has(failed, "第1条评价"));

    const std::string& retried = steps.dump("reviews-retried");
    EXPECT_TRUE(has(retried, "\"第1条评价：茶壶很好用，出水顺畅。\"")) << retried;
    EXPECT_FALSE(has(retried, "数据加载失败"));
    // One request for the failed page, one for the tap: nothing while the failure row was in sight.
    EXPECT_EQ(m_sandbox->faults().hits(kRatePath), 2u);

    // The failure row: its title dark over its grey detail, in the white row under the navigation bar.
    auto shot = readScreenshot(steps.shot("reviews-failed"));
    ASSERT_TRUE(shot);
    EXPECT_GT(pixelsNear(shot, {60, 64, 200, 44}, 64, 64, 64), 20u) << "the title's dark text";
}

}  // namespace
