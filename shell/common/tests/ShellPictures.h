#pragma once
// Snapshots of the shell's widgets for the tests: the picture of a view through the raster back end, pixel
// reads in points, and a PNG left for people to look at when ZM_UI_SCREENSHOT_DIR names a folder.

#include "platform/graphics/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zmshelltest {

// Rectangles equal up to rounding noise of curve arithmetic.
inline bool nearRect(const gfx::Rect& a, const gfx::Rect& b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

class ShellPicture {
public:
    // Renders the view at scale 2 and, when a folder is named, writes <name>.png there.
    ShellPicture(ui::View& view, const std::string& name) {
        auto image = ui::snapshotImage(view, 2);
        EXPECT_TRUE(image) << name;
        if (image)
            m_image = *image;
        if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
            EXPECT_TRUE(ui::writeSnapshotPng(view, std::string(folder) + "/" + name + ".png", 2));
        }
    }
    bool valid() const { return m_image != nullptr; }
    gfx::Size size() const { return m_image ? m_image->size() : gfx::Size{}; }
    // The pixel at a point of the view's bounds.
    Pixel at(double x, double y) const {
        if (!m_image)
            return {};
        const std::uint32_t p = m_image->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

private:
    gfx::ImageRef m_image;
};

}  // namespace zmshelltest
