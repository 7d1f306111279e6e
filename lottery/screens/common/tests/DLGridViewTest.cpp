// The reusable grid scroll view: item sizes, slot placement in both orientations, the cells kept on the
// visible slots only, reuse, deletion and the cells' gestures.
#include "lottery/screens/common/DLGridView.h"

#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using ui::Ref;

// Hands out cells (reused ones first), numbers them and writes down what it was asked.
class Source : public DLGridViewDatasource, public DLGridViewDelegate {
public:
    // The test keeps its own pointer to the source and can change count between two launches. The
    // grid sees the new number the next time it asks.
    explicit Source(int count) : count(count) {}
    int gridViewNumberOfGridsInSection(DLGridView&, int) override { return count; }
    // Writing the index down before anything else makes asked the exact list of slots the grid
    // wanted filled, whether the cell was queued or new. A cell is created only when the queue
    // gives none, so the tests can tell reuse from creation by comparing views.
    Ref<DLGridViewCell> gridViewCellForGridAtIndexPath(DLGridView& grid, int index) override {
        asked.push_back(index);
        auto cell = grid.dequeueReusableCellWithIdentifier();
        if (!cell)
            cell = DLGridViewCell::create();
        cell->setTag(index);
        return cell;
    }
    void gridViewCommitEditingStyleForGridAtIndexPath(DLGridView&, int style, int index) override {
        deleted.push_back({style, index});
    }
    void HandleGridViewCellGesture(int gesture) override { gestures.push_back(gesture); }

    // Public and not const because SlotsFollowTheOrientation lowers it from 5 to 1 before
    // launching again.
    int count;
    std::vector<int> asked;
    std::vector<std::pair<int, int>> deleted;
    std::vector<int> gestures;
};

class DLGridViewTest : public ui::testing::UiTest {
protected:
    // 320 x 200 grid, margins 10, gaps 5, three cells to a row (scrolling down) unless changed.
    Ref<DLGridView> grid(const std::shared_ptr<Source>& source, int orientation = 1, gfx::Size lines = {3, 0}) {
        // Only sets the grid up. No slot exists until the test calls launchGridCells(), so a test
        // may still change the frame, the item size or the count after this.
        auto g = DLGridView::create({0, 0, 320, 200});
        g->setEdgeInsets({10, 10, 10, 10});
        g->setGapSize({5, 5});
        g->setLineSize(lines);
        g->setOrientation(orientation);
        g->setTheDataSource(source);
        g->setTheDelegate(source);
        return g;
    }
    // Lists the slots that hold a cell at this moment, in slot order. A slot without a cell still
    // stands in cellTagArray() with its frame, so the size of that array says nothing about what
    // is on screen.
    static std::vector<int> shownSlots(const DLGridView& g) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < g.cellTagArray().size(); ++i)
            if (g.cellTagArray()[i].gridCell)
                shown.push_back(static_cast<int>(i));
        return shown;
    }
};

TEST_F(DLGridViewTest, ItemSizeFromLineCountsMarginsAndGaps) {
    // A line count of 0 in one direction makes the item square, with the side taken from the other
    // direction. With both counts given, each side is worked out alone: 285 / 4 = 71.25 gives 71
    // and 170 / 3 = 56.67 gives 56.
    struct Case {
        gfx::Size lines;
        gfx::Size expected;
    } cases[] = {
        {{3, 0}, {96, 96}},    // (320 - 20 - 10) / 3 = 96.67, truncated
        {{0, 2}, {87, 87}},    // (200 - 20 - 5) / 2 = 87.5
        {{4, 3}, {71, 56}},    // (320 - 15 - 20) / 4, (200 - 10 - 20) / 3
        {{0, 0}, {0, 0}},      // nothing to divide by
    };
    for (const auto& c : cases) {
        auto source = std::make_shared<Source>(0);
        auto g = grid(source, 1, c.lines);
        g->calcItemSize();
        EXPECT_EQ(g->itemSize(), c.expected) << c.lines.width << " x " << c.lines.height;
    }
    auto source = std::make_shared<Source>(0);
    auto sized = grid(source);
    // The line counts {3, 0} are still set here and would give 96 x 96, so this shows that an
    // explicit size wins over them.
    sized->setItemSize({40, 30});
    sized->calcItemSize();
    EXPECT_EQ(sized->itemSize(), (gfx::Size{40, 30})) << "a given item size stays";
}

TEST_F(DLGridViewTest, SlotsFollowTheOrientation) {
    auto rows = std::make_shared<Source>(7);
    auto byRow = grid(rows);
    byRow->launchGridCells();
    const auto& r = byRow->cellTagArray();
    ASSERT_EQ(r.size(), 7u);
    // Three slots to a row, each one item plus one gap after the last: 10 + 96 + 5 = 111, both
    // across and down.
    EXPECT_EQ(r[0].contentFrame, (gfx::Rect{10, 10, 96, 96}));
    EXPECT_EQ(r[1].contentFrame, (gfx::Rect{111, 10, 96, 96}));
    EXPECT_EQ(r[3].contentFrame, (gfx::Rect{10, 111, 96, 96})) << "slot 3 under slot 0";
    EXPECT_EQ(r[4].contentFrame, (gfx::Rect{111, 111, 96, 96})) << "slot 4 under slot 1";
    // Measured from the first to the last slot (a short last row gives a narrow extent), margins added.
    EXPECT_EQ(byRow->contentSize(), (gfx::Size{116, 318}));

    auto columns = std::make_shared<Source>(5);
    // Orientation 0 fills each column from the top before it starts the next one. Here the two
    // lines are counted down the height, so the item side is 87 and the step from slot to slot is
    // 87 + 5 = 92.
    auto byColumn = grid(columns, 0, {0, 2});
    byColumn->launchGridCells();
    // This has to stay a reference to the grid's own array, because the checks after the second
    // launch read the added slot through it.
    const auto& c = byColumn->cellTagArray();
    EXPECT_EQ(c[0].contentFrame, (gfx::Rect{10, 10, 87, 87}));
    EXPECT_EQ(c[1].contentFrame, (gfx::Rect{10, 102, 87, 87})) << "slot 1 under slot 0";
    EXPECT_EQ(c[2].contentFrame, (gfx::Rect{102, 10, 87, 87})) << "slot 2 right of slot 0";
    // Slot 4 is the last one and opens the third column at x 10 + 2 * 92 = 194. The width is 194 +
    // 87 - 10 + 20 = 291, and the height is one item plus margins, 87 + 20 = 107, since slot 4
    // sits in the top row.
    EXPECT_EQ(byColumn->contentSize(), (gfx::Size{291, 107})) << "the height held to the bounds";

    // A second launch appends the new slots after the placed ones.
    columns->count = 1;
    byColumn->launchGridCells();
    // The count is now 1, yet the array grows from 5 to 6: the count says how many slots to add,
    // not how many there are. The new slot 5 takes the free place under slot 4.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[5].contentFrame, (gfx::Rect{194, 102, 87, 87}));
    EXPECT_EQ(c[2].contentFrame, (gfx::Rect{102, 10, 87, 87}));
}

TEST_F(DLGridViewTest, NoLineCountsPlacesNothing) {
    auto source = std::make_shared<Source>(4);
    auto g = grid(source, 1, {0, 0});
    g->launchGridCells();
    // The slots are made even though no item size can be worked out. They stay unplaced, and an
    // unplaced slot asks the data source for no cell.
    ASSERT_EQ(g->cellTagArray().size(), 4u);
    for (const auto& slot : g->cellTagArray())
        EXPECT_FALSE(slot.isPlaced());
    EXPECT_EQ(g->contentSize(), (gfx::Size{0, 0}));
    EXPECT_TRUE(source->asked.empty());
    EXPECT_TRUE(g->subviews().empty());

    auto none = std::make_shared<Source>(0);
    auto empty = grid(none);
    empty->launchGridCells();
    EXPECT_EQ(empty->contentSize(), (gfx::Size{0, 0}));
}

TEST_F(DLGridViewTest, OnlyVisibleSlotsHoldViewsAndLeavingOnesAreReused) {
    auto source = std::make_shared<Source>(12);  // four rows of 96 with gaps: 10 .. 414
    auto g = grid(source);
    g->launchGridCells();
    EXPECT_EQ(shownSlots(*g), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "rows 0 and 1 reach into 200";
    EXPECT_EQ(source->asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The grid gives the cell its frame and its link back to the grid; Source sets only the tag.
    EXPECT_EQ(g->cellForGridAtIndex(4)->frame(), g->cellTagArray()[4].contentFrame);
    EXPECT_EQ(g->cellForGridAtIndex(4)->gridView(), g);
    EXPECT_FALSE(g->cellForGridAtIndex(9));
    // Indexes outside the slots give a null cell, just as a slot that is scrolled out does, so a
    // caller can't tell the two apart by the result.
    EXPECT_FALSE(g->cellForGridAtIndex(-1));
    EXPECT_FALSE(g->cellForGridAtIndex(12));

    // Row 0 (10 .. 106) leaves the view (110 .. 310); row 2 comes in, made from the queued views.
    const auto firstRow = g->cellForGridAtIndex(0);
    // Setting the offset is enough to swap the cells, with no layout call. The queue ends up empty
    // because three views leave and three are needed, which works only if row 0 is queued before
    // row 2 is filled.
    g->setContentOffset({0, 110});
    EXPECT_EQ(shownSlots(*g), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(g->cellForGridAtIndex(6), firstRow) << "the first queued view is reused first";
    EXPECT_TRUE(g->reuseGridCellQueue().empty());
    for (const auto& view : g->subviews())
        EXPECT_TRUE(std::dynamic_pointer_cast<DLGridViewCell>(view)) << "no view outside a slot";
    EXPECT_EQ(g->subviews().size(), 6u);

    // Back at the top the data source is asked for row 0 again.
    source->asked.clear();
    g->setContentOffset({0, 0});
    EXPECT_EQ(source->asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(shownSlots(*g), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The queue was empty when row 0 was asked for, so Source made three new cells. Row 2's views
    // were queued only after that, which is why all three are still waiting here.
    EXPECT_EQ(g->reuseGridCellQueue().size(), 3u) << "row 2 gave its views back";

    EXPECT_EQ(g->indexOfGridViewCell(*g->cellForGridAtIndex(5)), 5);
    auto stranger = DLGridViewCell::create({1, 2, 3, 4});
    EXPECT_EQ(g->indexOfGridViewCell(*stranger), -1);
    EXPECT_FALSE(stranger->isOutGridview()) << "a cell in no grid";
    EXPECT_TRUE(g->cellForGridAtIndex(0)->isOutGridview()) << "wholly inside the bounds";
    // Row 1 runs from 111 to 207 while the view ends at 200. The method is true only for a cell
    // that lies completely inside, so a partly visible cell counts as false.
    EXPECT_FALSE(g->cellForGridAtIndex(3)->isOutGridview()) << "cut by the lower edge";
}

TEST_F(DLGridViewTest, DeletionMovesTheViewsBackAndKeepsTheSlotFrames) {
    auto source = std::make_shared<Source>(5);
    auto g = grid(source);
    g->launchGridCells();
    // Copies the frames by value before the deletion, since the slots they are read from change
    // afterwards.
    const auto frames = [&] {
        std::vector<gfx::Rect> f;
        for (const auto& slot : g->cellTagArray())
            f.push_back(slot.contentFrame);
        return f;
    }();
    const auto second = g->cellForGridAtIndex(2);
    const auto deleted = g->cellForGridAtIndex(1);
    // The views of slots 2, 3 and 4 move to slots 1, 2 and 3 and take over the frames there. The
    // slot that disappears is the last one, so the places on screen stay without a gap.
    g->deleteCellAtIndex(1);
    ASSERT_EQ(g->cellTagArray().size(), 4u);
    EXPECT_EQ(g->cellForGridAtIndex(1), second) << "the next view moves into the hole";
    EXPECT_EQ(second->frame(), frames[1]);
    EXPECT_EQ(g->cellTagArray()[3].contentFrame, frames[3]) << "the remaining slots keep their frames";
    EXPECT_EQ(g->reuseGridCellQueue().back(), deleted);
    EXPECT_FALSE(deleted->superview());
    // The delegate hears style 0 and the index the cell had before the deletion.
    EXPECT_EQ(source->deleted, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(g->subviews().size(), 4u);

    // The last slot: only its view goes back.
    const auto last = g->cellForGridAtIndex(3);
    const auto keep = g->cellForGridAtIndex(2);
    g->deleteCellAtIndex(3);
    EXPECT_EQ(g->cellTagArray().size(), 3u);
    EXPECT_EQ(g->cellForGridAtIndex(2), keep);
    EXPECT_EQ(g->reuseGridCellQueue().back(), last);
    // The content size is measured again after a deletion. Three slots fill one row: 3 * 96 + 2 *
    // 5 + 20 = 318 wide and 96 + 20 = 116 high.
    EXPECT_EQ(g->contentSize(), (gfx::Size{318, 116}));

    g->deleteCellAtIndex(7);  // outside the slots: nothing
    EXPECT_EQ(g->cellTagArray().size(), 3u);
    // The two entries are the deletions of slots 1 and 3; the rejected index reached neither the
    // slots nor the delegate.
    EXPECT_EQ(source->deleted.size(), 2u);
}

TEST_F(DLGridViewTest, DeletionFillsAVisibleHoleFromTheDataSource) {
    // Rows from y 10, 111 and 212: the third row lies below the 150-point view and has no views.
    auto source = std::make_shared<Source>(9);
    auto g = grid(source, 1, {3, 0});
    // The height is cut before the launch, so the first fill already works with 150 points. The
    // items stay 96 x 96 because their size comes from the width alone.
    g->setFrame({0, 0, 320, 150});
    g->launchGridCells();
    EXPECT_EQ(shownSlots(*g), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    source->asked.clear();
    g->deleteCellAtIndex(0);
    // The views of slots 1 to 5 move down to 0 to 4. Slot 5 would take the view of slot 6, but
    // that slot was out of sight and empty, so the data source has to supply this one cell.
    EXPECT_EQ(source->asked, (std::vector<int>{5})) << "slot 5 was visible and slot 6 had no view";
    EXPECT_EQ(shownSlots(*g), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(DLGridViewTest, CellsReportTapsAndLongPresses) {
    auto window = makeWindow();
    auto source = std::make_shared<Source>(3);
    auto g = grid(source);
    // The driver's touches reach the cells through the window, so the grid has to be in it before
    // the gestures are played.
    window->addSubview(g);
    g->launchGridCells();
    ui::testing::tap(*g->cellForGridAtIndex(1));
    ASSERT_TRUE(ui::testing::longPress(*g->cellForGridAtIndex(2)));
    EXPECT_EQ(source->gestures, (std::vector<int>{DLGridView::kGestureTap, DLGridView::kGestureLongPress}));
}

}  // namespace
