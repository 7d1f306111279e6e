#pragma once
// Shared pieces of the navigation-layer tests: a screen test with the repository's bundle (its skin
// pictures) and the navigation classes registered, and a snapshot writer that keeps a copy of each PNG in
// ZM_UI_SCREENSHOT_DIR when that is set, so a person can look at the screens.

#include "shell/navigation/NavigationClasses.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace navtest {

class NavigationScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        zm::navigation::registerClasses();
    }

    // A screenshot of the key window, decoded; also copied to ZM_UI_SCREENSHOT_DIR as <name>.png.
    gfx::ImageRef snapshot(const std::string& name) {
        const std::string path = fnd::Paths::join(temporaryFolder(), name + ".png");
        const auto written = ui::testing::screenshot(path);
        EXPECT_TRUE(written.ok()) << written.error().describe();
        if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
            auto bytes = fnd::readFile(path);
            if (bytes.ok())
                (void)fnd::writeFileAtomically(fnd::Paths::join(folder, name + ".png"), bytes.value());
        }
        auto picture = gfx::Image::imageWithContentsOfFile(path);
        EXPECT_TRUE(picture.ok());
        return picture.ok() ? picture.value() : nullptr;
    }

    static int red(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }
    static int green(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xff); }
    static int blue(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xff); }
};

}  // namespace navtest
