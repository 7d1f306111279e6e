/*
 * Drives a cover flow with drags and a tap and checks which covers it requests, which one it
 * selects and what it reports. The data source just records requests, and the test hands over a
 * cover later through setImageForIndex, so the default image is seen in between.
 */
#include "platform/ui/CoverFlowView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

struct Covers : ui::CoverFlowViewDataSource {
    std::vector<int> asked;
    std::vector<int> selections;
    gfx::ImageRef fallback = gfx::Image::create(1, 1, std::vector<std::uint8_t>(4, 0));
    void coverFlowViewRequestImageAtIndex(ui::CoverFlowView&, int index) override { asked.push_back(index); }
    gfx::ImageRef coverFlowViewDefaultImage(ui::CoverFlowView&) override { return fallback; }
    void coverFlowViewSelectionDidChange(ui::CoverFlowView&, int index) override { selections.push_back(index); }
};

using CoverFlowViewTest = ui::testing::UiTest;

TEST_F(CoverFlowViewTest, AsksForCoversNearTheSelectionAndFlicksOneAtATime) {
    auto covers = std::make_shared<Covers>();
    auto flow = ui::CoverFlowView::create({0, 0, 320, 240});
    flow->setDataSource(covers);
    flow->setNumberOfImages(10);
    // With cover 0 selected the view asks for it and the three after it. Moving to 1 later brings
    // 1 + 3 = 4 into reach, which is then the last request.
    EXPECT_EQ(covers->asked, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(flow->imageAtIndex(2), covers->fallback) << "the default until a cover arrives";
    auto cover = gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 255));
    flow->setImageForIndex(cover, 2);
    // Index 99 lies beyond the 10 images and must leave the stored covers alone.
    flow->setImageForIndex(cover, 99);
    EXPECT_EQ(flow->imageAtIndex(2), cover);
    EXPECT_EQ(flow->frameOfCover(0).size, (gfx::Size{160, 160})) << "the selected cover faces the viewer";
    EXPECT_LT(flow->frameOfCover(1).width(), 160);

    auto window = makeWindow();
    window->addSubview(flow);
    ui::testing::drag(*flow, {-80, 0});
    EXPECT_EQ(flow->selectedIndex(), 1);
    EXPECT_EQ(covers->asked.back(), 4) << "asked once each, as they come near";
    ui::testing::drag(*flow, {80, 0});
    ui::testing::drag(*flow, {80, 0});
    EXPECT_EQ(flow->selectedIndex(), 0) << "clamped at the first";
    // The second drag to the right ends on 0 again, so it adds no entry.
    EXPECT_EQ(covers->selections, (std::vector<int>{1, 0}));
    // A tap on a side cover selects it.
    ui::testing::tapAtPoint(*window, {flow->frameOfCover(1).midX() + 20, 120});
    // The tap point is taken from the cover's frame unconverted, which works because the flow sits
    // at the window's origin.
    EXPECT_EQ(flow->selectedIndex(), 1);
}

}  // namespace
