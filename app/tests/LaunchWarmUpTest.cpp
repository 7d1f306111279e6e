// The launch's warm-up works on a thread of its own while the main thread launches: what the main thread
// formats and draws while it runs is what it formats and draws once it has finished.

#include "app/Shell.h"
#include "app/program/LaunchWarmUp.h"
#include "shopping/home/ZMHomeSearchBar.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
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

class LaunchWarmUpPictureTest : public ui::testing::ScreenTest {};

// The home search bar made after the warm-up shows the picture the warm-up decoded: the file is gone by then.
TEST_F(LaunchWarmUpPictureTest, TheSearchBarFindsItsBackgroundDecodedByTheWarmUp) {
    const std::string picture = fnd::Paths::join(bundleFolder(), "search_bar_container_background.png");
    ASSERT_TRUE(fnd::copyItem(fnd::Paths::join(zmtest::sourceDir(), "resources/search_bar_container_background.png"),
                              picture)
                    .ok());
    { const std::jthread warmUp = startLaunchWarmUp(); }
    ASSERT_TRUE(fnd::removeItem(picture).ok());
    const auto bar = ZMHomeSearchBar::create({0, 0, 320, 84});
    const gfx::ImageRef background = bar->backgroundImageView()->image();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->pixelWidth(), 640);
    EXPECT_EQ(background->scale(), 2);
}

}  // namespace
}  // namespace zm::app
