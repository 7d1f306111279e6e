// The sort bar: segment geometry, touches (a repeated one too) and the mark and arrow of the selection.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "shopping/search/screens/GrayedSegmentedControl.h"

namespace {

using zm::GrayedSegmentedControl;

// Holds the window along with the bar, because the touch tests send their taps through the window.
// The counter goes up for value change events alone, so it tells a touch from a selection made in
// code.
class SortBarTest : public listtest::ListScreenTest {
protected:
    // A bar in a window, with the mark and the arrow, counting its value changes.
    ui::Ref<GrayedSegmentedControl> makeBar(std::vector<std::string> titles, double width) {
        auto bar = GrayedSegmentedControl::createWithItems(std::move(titles));
        bar->setNeedSelectedSymbol(true);
        bar->setNeedSelectedSign(true);
        bar->setFrameType(0);
        // With y from 100 to 130, the taps at y 115 land in the middle of the bar.
        bar->setFrame({0, 100, width, 30});
        bar->addAction([this](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
        window = makeWindow();
        window->addSubview(bar);
        // The labels get their frames in layout, so it is forced before a test reads them.
        bar->layoutIfNeeded();
        return bar;
    }
    ui::Ref<ui::Window> window;
    int changes = 0;
};

TEST_F(SortBarTest, FourSegmentsShareTheirBorders) {
    auto bar = makeBar({"人气", "信用", "价格", "销量"}, 320);
    EXPECT_EQ(bar->segmentWidth(), 80);
    std::vector<double> xs;
    for (const auto& label : bar->labels()) {
        xs.push_back(label->frame().x());
        EXPECT_EQ(label->frame().width(), 82);
        EXPECT_EQ(label->frame().y(), -1);
        EXPECT_EQ(label->frame().height(), 32);
    }
    // Each label is 82 wide and starts 81 after the one before, so neighbours overlap by one point
    // and share a border. The last ends at 242 + 82 = 324, which is also the right end of the
    // background.
    EXPECT_EQ(xs, (std::vector<double>{-1, 80, 161, 242}));
    EXPECT_EQ(bar->backgroundView()->frame().maxX(), 324);

    auto three = GrayedSegmentedControl::createWithItems({"宝贝", "店铺", "其他"});
    three->setFrame({0, 0, 320, 30});
    EXPECT_EQ(three->segmentWidth(), 107) << "rounded up from 106.67";
}

TEST_F(SortBarTest, TouchesSelectByPositionAndARepeatedTouchIsStillReported) {
    auto bar = makeBar({"人气", "信用", "价格", "销量"}, 320);
    // Segments are hit by the width of 80, not by label frames: 79 falls in segment 0 and 80 in
    // segment 1, although label 0 reaches to 81.
    ui::testing::tapAtPoint(*window, {79, 115});
    EXPECT_EQ(bar->selectedSegmentIndex(), 0);
    ui::testing::tapAtPoint(*window, {80, 115});
    EXPECT_EQ(bar->selectedSegmentIndex(), 1);
    ui::testing::tapAtPoint(*window, {100, 115});
    EXPECT_EQ(bar->selectedSegmentIndex(), 1);
    EXPECT_EQ(changes, 3) << "the selected segment touched again still reports, for the sort direction";

    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->selectedView()->isHidden());
    EXPECT_EQ(bar->selectedView()->frame(), bar->labels()[1]->frame());
    // The mark is centred on label 1: 80 + 36 = 116. Its y of 31 is the label's lower edge, -1 +
    // 32.
    EXPECT_EQ(bar->selectedSymbolView()->frame(), (gfx::Rect{80 + (82 - 10) / 2.0, 31, 10, 4}));
    EXPECT_EQ(bar->selectedSignView()->superview(), bar->selectedView()) << "the arrow sits in the selection";
    EXPECT_EQ(bar->labels()[1]->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(bar->labels()[0]->textColor(), gfx::Color::white(80 / 255.0));
}

TEST_F(SortBarTest, NoSelectionHidesPictureMarkAndArrow) {
    auto bar = makeBar({"人气", "信用", "价格", "销量"}, 320);
    // Segment 2 is selected first so that -1 has a selection to clear.
    bar->setSelectedSegmentIndex(2);
    bar->setSelectedSegmentIndex(-1);
    EXPECT_EQ(changes, 0) << "setting the selection sends no event";
    EXPECT_TRUE(bar->selectedView()->isHidden());
    EXPECT_TRUE(bar->selectedSymbolView()->isHidden());
    EXPECT_TRUE(bar->selectedSignView()->isHidden());
    for (const auto& label : bar->labels())
        EXPECT_EQ(label->textColor(), gfx::Color::white(80 / 255.0)) << "every label in the normal style";
}

}  // namespace
