// The grid, the separator, the check boxes and the button group panel.
#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/CPCheckBox.h"
#include "lottery/screens/common/SeparatorView.h"
#include "lottery/screens/common/ZMGridView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using ui::Ref;

// A cell that writes down the finger events and selection calls it gets.
class RecordingCell : public ZMGridViewCell {
public:
    // Lets ui::makeRef reach the protected constructor, so that outside code has to go through
    // create().
    friend struct ui::Access;
    // The log is a plain pointer that the cell doesn't own, so it has to outlive the cell's use. A
    // null log is allowed and makes the cell record nothing.
    static Ref<RecordingCell> create(gfx::Rect frame, std::vector<std::string>* log) {
        auto cell = ui::makeRef<RecordingCell>(frame);
        cell->m_log = log;
        return cell;
    }
    void moveInCell() override { note("in"); }
    void moveOutCell() override { note("out"); }
    void moveEnd() override { note("end"); }
    // Replaces the base behaviour and keeps just the flag, so the tests read the state the grid
    // last asked for.
    void setSelected(bool selected) override {
        this->selected = selected;
        note(selected ? "select" : "deselect");
    }
    bool selected = false;

protected:
    explicit RecordingCell(gfx::Rect frame) : ZMGridViewCell(frame) {}

private:
    // Adds the index the cell has at this moment, as in "in 2". After a removal has moved the
    // cells up, the same cell would write another number.
    void note(const std::string& what) {
        if (m_log)
            m_log->push_back(what + " " + std::to_string(index()));
    }
    std::vector<std::string>* m_log = nullptr;
};

// Serves the same cell again for the same index and never uses the grid's reuse queue. The tests
// can therefore reach a cell through m_cells by its source index, even after the grid has
// renumbered its own cells.
class CellSource : public ZMGridViewDataSource {
public:
    CellSource(int count, gfx::Size size) : m_count(count), m_size(size) {}
    int GridViewNumberOfCellsInSection(ZMGridView&, int) override { return m_count; }
    Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView&, int index) override {
        // Grown here on first use and not in the constructor. The count doesn't change after
        // construction, so this happens once and references into the vector stay good.
        if (m_cells.size() < static_cast<std::size_t>(m_count))
            m_cells.resize(static_cast<std::size_t>(m_count));
        auto& cell = m_cells[static_cast<std::size_t>(index)];
        if (!cell)
            cell = RecordingCell::create({0, 0, m_size.width, m_size.height}, &log);
        return cell;
    }
    // These return an optional that holds 0, not an empty one, unless a test sets other numbers.
    // The fixed grid test sets 2 rows and 3 columns.
    std::optional<int> numOfRowInGrid() override { return rows; }
    std::optional<int> numOfColInGrid() override { return columns; }
    // The cells hold the address of this member, so the source must stay alive as long as its
    // cells can still record.
    std::vector<std::string> log;
    std::vector<Ref<RecordingCell>> m_cells;
    int rows = 0, columns = 0;

private:
    int m_count;
    gfx::Size m_size;
};

class GridAndChoiceWidgetsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::registerClasses();
    }
    // The betting grid's measures: width 300, cells 40 x 40, columns 8 apart, rows 3 apart.
    Ref<ZMGridView> grid(const std::shared_ptr<CellSource>& source, double width = 300) {
        // The frame has height 0, so a test that needs touches or scrolling has to set a real
        // frame first. The data source goes in after both margins because the tests read
        // contentSize() straight after this helper, without a load call.
        auto g = ZMGridView::create({0, 0, width, 0}, ZMGridView::kStyleCellSized);
        g->setColMargin(8);
        g->setRowMargin(3);
        g->setDataSource(source);
        return g;
    }
    // Takes a point in the grid's coordinates and converts it for the touch. Tests put the grid
    // into a window before they use it.
    static ui::Touch touchAt(ZMGridView& g, gfx::Point p) {
        return ui::Touch{g.convertPointToView(p, nullptr), {}, 1};
    }
};

TEST_F(GridAndChoiceWidgetsTest, GridMeasuresRowsColumnsContentAndSlots) {
    auto fourteen = std::make_shared<CellSource>(14, gfx::Size{40, 40});
    auto g = grid(fourteen);
    // Six columns fit, 6 * 40 + 5 * 8 = 280, and a seventh would need 328. Fourteen cells then
    // take three rows: 3 * 40 + 2 * 3 = 126.
    EXPECT_EQ(g->contentSize(), (gfx::Size{300, 126}));
    EXPECT_EQ(g->colCount(), 6);
    EXPECT_EQ(g->rowCount(), 3);
    // Index 7 is row 1, column 1, so x is 40 + 8 = 48 and y is 40 + 3 = 43.
    EXPECT_EQ(g->getItemFrameAtIndex(7), (gfx::Rect{48, 43, 40, 40}));
    // The measures above are there without a layout, but the cells get their frames and their grid
    // in this call.
    g->layoutSubviews();
    ASSERT_TRUE(g->cellViewArrayCache());
    EXPECT_EQ(g->cellViewArrayCache()->size(), 14u);
    EXPECT_EQ(fourteen->m_cells[7]->frame(), (gfx::Rect{48, 43, 40, 40}));
    EXPECT_EQ(fourteen->m_cells[7]->gridView(), g) << "an added cell knows its grid";
    EXPECT_EQ(g->getIndexOfObject(*fourteen->m_cells[9]), 9);
    EXPECT_EQ(g->getCellIndexWithPoint({50, 45}), 7);
    // Column 0 ends at 40 and column 1 starts at 48, so x 44 hits neither. A point in a gap gives
    // -1 and not the nearest cell.
    EXPECT_EQ(g->getCellIndexWithPoint({44, 45}), -1) << "between the columns";

    auto four = std::make_shared<CellSource>(4, gfx::Size{40, 40});
    // With a single row that isn't full, the width is that of the cells, 4 * 40 + 3 * 8 = 184, and
    // not the width of the grid.
    EXPECT_EQ(grid(four)->contentSize(), (gfx::Size{184, 40}));

    auto none = std::make_shared<CellSource>(0, gfx::Size{40, 40});
    auto empty = grid(none);
    // No cells counts as a failed load. The result is false and the sizes stay zero, and a layout
    // after it has to cope with that.
    EXPECT_FALSE(empty->loadFromDataSource());
    EXPECT_EQ(empty->contentSize(), (gfx::Size{0, 0}));
    empty->layoutSubviews();
    EXPECT_TRUE(empty->subviews().empty());

    // A first cell wider than the grid, or a grid without width: one column, no division by zero.
    auto wide = std::make_shared<CellSource>(3, gfx::Size{400, 40});
    auto narrow = grid(wide, 0);
    EXPECT_EQ(narrow->contentSize().height, 3 * 40 + 2 * 3);
    EXPECT_EQ(narrow->colCount(), 1);

    auto fixed = std::make_shared<CellSource>(6, gfx::Size{10, 10});
    fixed->rows = 2;
    fixed->columns = 3;
    // In this style the frame is divided by the row and column counts and the 10 x 10 cells don't
    // matter. No margins are set here, so the 20 and the 10 taken off below are the default gaps
    // of 10.
    auto g2 = ZMGridView::create({0, 0, 310, 100}, ZMGridView::kStyleFixedGrid);
    g2->setDataSource(fixed);
    ASSERT_TRUE(g2->loadFromDataSource());
    // The expected value is an integer division, 290 / 3 = 96, so the item width has to be cut to
    // whole points.
    EXPECT_EQ(g2->itemWidth(), (310 - 20) / 3);
    EXPECT_EQ(g2->itemHeight(), (100 - 10) / 2);
}

TEST_F(GridAndChoiceWidgetsTest, GridInsertsRemovesAndSelects) {
    auto source = std::make_shared<CellSource>(14, gfx::Size{40, 40});
    auto g = grid(source);
    g->layoutSubviews();
    auto extra = RecordingCell::create({0, 0, 40, 40}, nullptr);
    EXPECT_FALSE(g->insertViewAtIndex(-1, extra));
    // Valid places run from 0 to the item count. With 14 cells, 14 appends and 16 is refused.
    EXPECT_FALSE(g->insertViewAtIndex(16, extra));
    EXPECT_TRUE(g->insertViewAtIndex(14, extra)) << "one past the last appends";
    EXPECT_EQ(g->itemCount(), 15);
    EXPECT_EQ(extra->index(), 14);

    // Held here because the source's numbering and the grid's part ways after the removal: source
    // cell 3 becomes grid index 2.
    auto fading = source->m_cells[2];
    EXPECT_TRUE(g->removeViewAtIndex(2, true));
    EXPECT_EQ(g->itemCount(), 14) << "lowered at once";
    EXPECT_EQ(fading->superview(), g) << "visible until the fade ends";
    // The fade runs on the test clock, so the time is moved past its end before the superview is
    // checked.
    advance(1.1);
    EXPECT_FALSE(fading->superview());
    EXPECT_EQ(source->m_cells[3]->index(), 2) << "the cells after it move up";
    EXPECT_TRUE(g->removeViewAtIndex(0, false));
    // Only the cell removed without animation is in the queue; the one that faded out is not.
    EXPECT_EQ(g->reuseGridCellQueue().size(), 1u);
    EXPECT_EQ(g->dequeueReusableCellWithIdentifier(), source->m_cells[0]);
    // Fifteen cells less two leaves 13, so the last valid index is 12.
    EXPECT_FALSE(g->removeViewAtIndex(13, false)) << "past the cached cells";

    auto single = std::make_shared<CellSource>(10, gfx::Size{40, 40});
    auto s = grid(single);
    s->layoutSubviews();
    // In single mode a new selection first takes the old one back, both on the cell and in the
    // index list.
    s->setIsSingle(true);
    s->selectItemWithIndex(5);
    s->selectItemWithIndex(7);
    EXPECT_FALSE(single->m_cells[5]->selected);
    EXPECT_TRUE(single->m_cells[7]->selected);
    EXPECT_EQ(s->selectIndex(), std::vector<int>{7});
    s->setIsSingle(false);
    // Leaving single mode keeps the recorded index, so the list is emptied by hand to start the
    // next check from nothing.
    s->setSelectIndex({});
    s->selectItemWithIndex(5);
    s->selectItemWithIndex(5);
    // In multiple mode the list works like a record of calls: selecting 5 twice enters it twice,
    // with no toggle and no check for duplicates.
    EXPECT_EQ(s->selectIndex(), (std::vector<int>{5, 5}));
    s->clearSelectedCells();
    EXPECT_FALSE(single->m_cells[5]->selected);
    EXPECT_EQ(s->selectIndex().size(), 2u) << "clearing leaves the indexes";

    // A cell's tap recognizer selects it through the grid.
    auto tap = ui::TapGestureRecognizer::create();
    // The action holds the cell weakly because the cell keeps the recognizer and the recognizer
    // keeps the action. A strong reference would close that ring and the cell would never be
    // freed.
    tap->addAction([w = ui::Weak<RecordingCell>(single->m_cells[3])](ui::GestureRecognizer& g) {
        if (auto cell = w.lock())
            cell->handleTap(g);
    });
    single->m_cells[3]->addGestureRecognizer(tap);
    auto window = makeWindow();
    // The helper's frame has no height, and a tap on a cell would not land inside the grid.
    s->setFrame({0, 0, 300, 100});
    window->addSubview(s);
    ui::testing::tap(*single->m_cells[3]);
    EXPECT_TRUE(single->m_cells[3]->selected);
    // Only the last entry is compared, since the two fives from before are still in the list.
    EXPECT_EQ(s->selectIndex().back(), 3);

    // Scrolled out of sight, cells go to the reuse queue.
    auto rows = std::make_shared<CellSource>(14, gfx::Size{40, 40});
    auto scrolled = grid(rows);
    scrolled->setFrame({0, 0, 300, 50});
    scrolled->layoutSubviews();
    scrolled->setContentOffset({0, 60});
    // At offset 60 the view shows 60 to 110. Row 0 ends at 40 and is out, while rows 1 (43 to 83)
    // and 2 (86 to 126) are in, so exactly the six cells of row 0 are queued.
    EXPECT_EQ(scrolled->reuseGridCellQueue().size(), 6u) << "the first row";
}

TEST_F(GridAndChoiceWidgetsTest, FingerSlidingOverCellsSendsMoveInOutAndEndInOrder) {
    auto source = std::make_shared<CellSource>(14, gfx::Size{40, 40});
    auto window = makeWindow();
    auto g = grid(source);
    g->setFrame({0, 0, 300, 126});
    window->addSubview(g);
    g->layoutSubviews();
    const auto centre = [&](int i) { return g->getItemFrameAtIndex(i).center(); };
    ui::Event event;
    // The touch methods are called directly, so the order of the log depends on the grid alone and
    // not on gesture recognition.
    g->touchesBegan({touchAt(*g, centre(2))}, event);
    g->touchesMoved({touchAt(*g, centre(3))}, event);
    g->touchesMoved({touchAt(*g, centre(3))}, event);
    g->touchesMoved({touchAt(*g, centre(4))}, event);
    g->touchesEnded({touchAt(*g, centre(4))}, event);
    // The new cell hears "in" before the old one hears "out". The second move within cell 3 adds
    // nothing, and lifting the finger sends "out" and then "end" to the last cell.
    EXPECT_EQ(source->log, (std::vector<std::string>{"in 2", "in 3", "out 2", "in 4", "out 3", "out 4", "end 4"}));

    source->log.clear();
    g->touchesBegan({touchAt(*g, centre(1))}, event);
    g->touchesMoved({touchAt(*g, {44, 20})}, event);
    EXPECT_EQ(source->log, (std::vector<std::string>{"in 1", "out 1"})) << "off the cells: the current cell moves out";

    source->log.clear();
    // With selection off the grid passes on no finger events at all, not even the move-in of the
    // first touch.
    g->setAllowSelection(false);
    g->touchesBegan({touchAt(*g, centre(0))}, event);
    g->touchesEnded({touchAt(*g, centre(0))}, event);
    EXPECT_TRUE(source->log.empty());
}

TEST_F(GridAndChoiceWidgetsTest, SeparatorTabFollowsItsTitle) {
    auto sep = SeparatorView::create({0, 0, 320, 20});
    EXPECT_EQ(sep->tabRect(), (gfx::Rect{0, 0, 15, 20})) << "without a title";
    sep->setTitle("赛事选择");
    const gfx::Rect label = sep->titleLabel()->frame();
    EXPECT_EQ(label.origin, (gfx::Point{5, -1}));
    EXPECT_GT(label.width(), 0);
    // The 15 points are the 5 in front of the label and 10 behind it, so an empty title leaves a
    // tab of exactly 15.
    EXPECT_EQ(sep->tabRect().width(), label.width() + 15);
    sep->setTitle("让球选择让球选择");
    EXPECT_GT(sep->titleLabel()->frame().width(), label.width()) << "a longer title widens the tab";
    // Records the drawing calls in place of painting, so the number of operations can be checked
    // without comparing pixels.
    gfx::RecordingContext ctx({320, 20});
    sep->drawRect(ctx, {0, 0, 320, 20});
    ASSERT_EQ(ctx.operations().size(), 2u) << "the line, then the tab";
}

// Serves as delegate for single boxes and for groups, with a counter for each, so a test can see
// which of the two paths reported.
class BoxListener : public CPCheckBoxDelegate, public CPCheckBoxGroupDelegate {
public:
    void checkBoxStateChange(CPCheckBox&) override { ++boxChanges; }
    void CPCheckBoxGroupSelectChanged(const std::vector<Ref<CPCheckBox>>& items) override {
        ++groupChanges;
        lastCount = items.size();
    }
    int boxChanges = 0, groupChanges = 0;
    std::size_t lastCount = 0;
};

TEST_F(GridAndChoiceWidgetsTest, CheckBoxTogglesByBoxAndTitleAndStaysDeafWhileDisabled) {
    auto window = makeWindow();
    auto box = CPCheckBox::create({10, 10, 200, 30});
    EXPECT_FALSE(box->isSelect());
    EXPECT_TRUE(box->canSelect());
    EXPECT_EQ(box->style(), CPCheckBox::kStyleCheck);
    EXPECT_EQ(box->checkBoxSize(), (gfx::Size{21, 21}));
    auto listener = std::make_shared<BoxListener>();
    box->setDelegate(listener);
    box->setPromptText("追加投注");
    window->addSubview(box);
    // Runs the pending layout; the frames of the two buttons are read right after it.
    ui::View::flushPendingUpdates();
    // The box is centred in the height, (30 - 21) / 2 = 4.5, and the title starts 5 points behind
    // it at 21 + 5 = 26.
    EXPECT_EQ(box->checkBoxBtn()->frame(), (gfx::Rect{0, 4.5, 21, 21}));
    EXPECT_EQ(box->promptLabelBtn()->frame().x(), 26);
    const auto unchecked = box->checkBoxBtn()->imageForState(ui::ControlStateNormal);
    ui::testing::tap(*box->promptLabelBtn());
    EXPECT_TRUE(box->isSelect()) << "the title toggles the box";
    EXPECT_NE(box->checkBoxBtn()->imageForState(ui::ControlStateNormal), unchecked);
    ui::testing::tap(*box->checkBoxBtn());
    EXPECT_FALSE(box->isSelect());
    EXPECT_EQ(listener->boxChanges, 2);

    box->setIsSelect(true);
    EXPECT_EQ(listener->boxChanges, 2) << "setting it in code tells nobody";
    // Disabling blocks both ways of changing the state, the click and the setter. To change a
    // disabled box, code has to enable it first.
    box->setCanSelect(false);
    EXPECT_EQ(box->promptLabelBtn()->titleColorForState(ui::ControlStateNormal), gfx::Color::rgb255(0x8D, 0x8D, 0x8D));
    box->checkBoxClicked();
    box->setIsSelect(false);
    EXPECT_TRUE(box->isSelect()) << "a disabled box keeps its state";
    EXPECT_EQ(listener->boxChanges, 2);
    box->setCanSelect(true);
    EXPECT_TRUE(box->isSelect());
    EXPECT_EQ(box->promptLabelBtn()->titleColorForState(ui::ControlStateNormal), gfx::Color::black());

    box->setHintText("(可选)");
    const gfx::Size fit = box->sizeThatFits({});
    EXPECT_EQ(fit.height, 21);
    // The width is held only to a lower bound: the box, the gap of 5 and twice the fitted width of
    // the title's text.
    EXPECT_GT(fit.width, 21 + 5 + 2 * box->promptLabelBtn()->titleLabel()->sizeThatFits({}).width);
}

TEST_F(GridAndChoiceWidgetsTest, CheckBoxGroupsInSingleAndMultipleMode) {
    auto group = CPCheckBoxGroup::create({0, 0, 320, 30});
    auto listener = std::make_shared<BoxListener>();
    group->setDelegate(listener);
    std::vector<Ref<CPCheckBox>> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(CPCheckBox::create({i * 100.0, 0, 90, 30}, CPCheckBox::kStyleRadio));
        group->addItem(boxes.back());
    }
    EXPECT_TRUE(group->getChoice().empty());
    boxes[0]->checkBoxClicked();
    // The second click changes no state but is still reported, so the delegate can't take a call
    // as proof of a change.
    boxes[0]->checkBoxClicked();
    EXPECT_TRUE(boxes[0]->isSelect()) << "touching the box that is on leaves it on";
    EXPECT_EQ(listener->groupChanges, 2);
    // The delegate gets every box of the group, not just the chosen ones, and has to look at each
    // box's state itself.
    EXPECT_EQ(listener->lastCount, 3u);
    boxes[2]->checkBoxClicked();
    EXPECT_EQ(group->getChoice(), std::vector<int>{2});

    // Set on the box itself and not through the group, so the choice at 2 is not cleared. The box
    // is then locked while it is on.
    boxes[1]->setIsSelect(true);
    boxes[1]->setCanSelect(false);
    group->setSelectIndex(0);
    // Box 2 goes off and box 0 comes on, but the locked box 1 can't be cleared. Two choices can
    // therefore stand even in single mode.
    EXPECT_EQ(group->getChoice(), (std::vector<int>{0, 1})) << "a disabled box keeps its state through the group";
    group->setSelectIndex(7);
    EXPECT_EQ(group->getChoice(), (std::vector<int>{0, 1})) << "an index outside the list changes nothing";

    boxes[1]->setCanSelect(true);
    group->setSingleSelect(false);
    boxes[2]->checkBoxClicked();
    boxes[0]->checkBoxClicked();
    EXPECT_EQ(group->getChoice(), (std::vector<int>{1, 2}));
    // Five counts the five clicks. The two setSelectIndex() calls and the switch to multiple mode
    // reported nothing.
    EXPECT_EQ(listener->groupChanges, 5);
    group->removeItem(boxes[1]);
    EXPECT_EQ(group->itemArray().size(), 2u);
    EXPECT_FALSE(boxes[1]->superview());
}

class PanelListener : public ButtonGroupDelegate {
public:
    void btnGroupViewWillDisapper() override { ++closes; }
    int closes = 0;
};

TEST_F(GridAndChoiceWidgetsTest, ButtonGroupListModeChoosesAndCloses) {
    auto window = makeWindow();
    auto panel = ButtonGroupView::create({20, 52, 270, 95}, {80, 30});
    auto listener = std::make_shared<PanelListener>();
    int chosen = -1;
    // The callback reads the index from the panel, so the panel has to store the choice before it
    // runs the action.
    panel->addTarget([&](ButtonGroupView& p) { chosen = p.selectIndex(); });
    panel->setDelegate(listener);
    panel->addButtonItemWithStringArray({"单式", "复式", "胆拖", "和值"});
    // The buttons start 10 points in and 20 points down from the panel's corner: 20 + 10 and 52 +
    // 20.
    EXPECT_EQ(panel->buttonGroup()->frame().origin, (gfx::Point{30, 72}));
    EXPECT_EQ(panel->buttonGroup()->colCount(), 3);
    EXPECT_EQ(panel->displayRect(), (gfx::Rect{20, 52, 270, 95})) << "two rows: 65 + 30";
    // The panel itself covers the whole screen and displayRect() is only its visible part. That is
    // how it can catch the touches beside it that close it.
    EXPECT_EQ(panel->frame(), (gfx::Rect{0, 0, 320, 480}));
    panel->setPadding(130);
    EXPECT_EQ(panel->backGroud()->padding(), 130);
    window->addSubview(panel);
    ui::View::flushPendingUpdates();
    // Four buttons in three columns make two rows, 2 * 30 + 5 = 65 high.
    EXPECT_EQ(panel->buttonGroup()->frame().size, (gfx::Size{270, 65}));
    ASSERT_TRUE(ui::testing::tap(*panel->buttonArray()[2]));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_EQ(listener->closes, 1);
    EXPECT_FALSE(panel->superview());

    // A touch outside the visible rectangle closes without a choice; one inside does nothing.
    chosen = -1;
    // The same panel is shown a second time, so closing must leave it usable, with its buttons and
    // the last choice in place.
    window->addSubview(panel);
    // This point is inside the visible rectangle but left of the buttons, which start at x 30. The
    // next one is below the rectangle's lower edge at 147.
    ui::testing::tapAtPoint(*window, {25, 60});
    EXPECT_TRUE(panel->superview());
    ui::testing::tapAtPoint(*window, {100, 400});
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_EQ(listener->closes, 2);

    // No action at all: the delegate still hears the close.
    auto bare = ButtonGroupView::create({20, 52, 270, 95}, {80, 30});
    bare->setDelegate(listener);
    bare->addButtonItemWithStringArray({"一", "二"});
    window->addSubview(bare);
    ui::View::flushPendingUpdates();
    ui::testing::tap(*bare->buttonArray()[1]);
    EXPECT_EQ(listener->closes, 3);
    EXPECT_FALSE(bare->superview());
}

TEST_F(GridAndChoiceWidgetsTest, ButtonGroupGridModePlacesSpansAndAsksForRoom) {
    int posted = 0;
    const void* sender = nullptr;
    // The null sender lets the observer hear the notification from any panel, and the handler
    // notes which one posted it.
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kAdjustRectNotification, nullptr, [&](const fnd::Notification& n) {
            ++posted;
            sender = n.object;
        });
    auto panel = ButtonGroupView::initButtonGroupWithFrame({40, 52, 225, 95}, 2, 4);
    panel->setMargin(5);
    panel->setButtonSize({100, 30});
    // The place reads column, row, columns spanned, rows spanned. With 2 columns and 4 rows,
    // column 2 and row 4 are each one past the end, so the next two buttons are dropped.
    panel->addbuttonWithTitle("全部", {0, 3, 2, 1});
    panel->addbuttonWithTitle("外", {2, 0, 1, 1});
    panel->addbuttonWithTitle("外", {0, 4, 1, 1});
    EXPECT_EQ(panel->buttonArray().size(), 1u) << "places outside the grid add nothing";
    panel->layoutSubviews();
    // Each place takes the button plus one margin: 2 * 105 = 210 and 4 * 35 = 140.
    EXPECT_EQ(panel->mainView()->frame().size, (gfx::Size{210, 140}));
    // Row 3 starts at 3 * 35 = 105. Two columns wide means two buttons and the margin between
    // them, 2 * 100 + 5 = 205.
    EXPECT_EQ(panel->buttonArray()[0]->frame(), (gfx::Rect{0, 105, 205, 30}));
    EXPECT_EQ(panel->displayRect().height(), 165);
    EXPECT_EQ(posted, 0) << "it fits on the screen";

    auto low = ButtonGroupView::initButtonGroupWithFrame({40, 320, 225, 95}, 2, 4);
    low->setMargin(5);
    low->setButtonSize({100, 30});
    low->layoutSubviews();
    // The lower edge is at 320 + 165 = 485 on a screen 480 high, so the panel asks for 5 points.
    // The first panel ended at 52 + 165 = 217 and posted nothing.
    EXPECT_EQ(low->scrollLength(), 320 + 165 - 480);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(sender, low.get());
    low->setCenter({160, 300});
    EXPECT_EQ(low->displayRect(), low->backGroud()->frame());
    EXPECT_EQ(low->center(), (gfx::Point{160, 300}));
    // The observer refers to locals of this test, so it has to be gone from the shared center
    // before they are.
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

}  // namespace
