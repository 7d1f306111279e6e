// The launch's warm-up works on a thread of its own while the main thread launches: what the main thread
// formats and draws while it runs is what it formats and draws once it has finished.

#include "app/Shell.h"
#include "app/program/LaunchWarmUp.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::app {
namespace {

class LaunchWarmUpTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
    }

    // The request timestamp and the window's frame at the window's scale.
    std::pair<std::string, gfx::ImageRef> stampAndFrame(const Shell& shell) {
        const std::string stamp = fnd::DateFormatter("yyyyMMddHHmmss").stringFromDate(fnd::Date::now());
        auto frame = ui::snapshotImage(*shell.window, 2);
        EXPECT_TRUE(frame) << (frame ? "" : frame.error().message);
        return {stamp, frame ? *frame : nullptr};
    }
};

TEST_F(LaunchWarmUpTest, TheShellDrawsAndTimestampsReadTheSameWhileItRunsAsAfterIt) {
    const Shell shell = launchShell();
    std::pair<std::string, gfx::ImageRef> during;
    {
        const std::jthread warmUp = startLaunchWarmUp();
        during = stampAndFrame(shell);
    }
    const auto after = stampAndFrame(shell);
    EXPECT_EQ(during.first, after.first);
    EXPECT_FALSE(during.first.empty());
    ASSERT_TRUE(during.second && after.second);
    EXPECT_EQ(during.second->pixelWidth(), after.second->pixelWidth());
    EXPECT_TRUE(during.second->rgba() == after.second->rgba()) << "the frame drawn during the warm-up differs";
}

}  // namespace
}  // namespace zm::app
