/*
 * Drives a ui::TableView through its whole life with an in-memory data source and delegate:
 * loading visible rows, laying out headers and footers, batching updates, animating, selecting,
 * swiping and editing. A test edits the vectors in the data source and then tells the table what
 * changed. The table pulls counts, cells, titles and heights back through the overridden
 * callbacks, and the test compares those calls and the resulting geometry. The data and the
 * announced change must agree by the time an update ends, or the table reports an error and
 * reloads. Time-dependent results are read after advance().
 */
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Rows are texts in sections; counts what the table asks.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Indexed by section, then row. Tests change it directly, which the table does not notice
    // until it is reloaded or told of an update.
    std::vector<std::vector<std::string>> sections;
    // Keeps the order and any repeats, so a test can clear it and then see exactly which cells one
    // step requested.
    std::vector<ui::IndexPath> asked;
    // Counts cells built because the reuse pool had none. Read against asked, it shows reuse: the
    // thousand-row test asks for 10 + 1 + 10 cells but creates 11.
    int created = 0;
    std::vector<ui::IndexPath> selected;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return sections.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t s) override { return sections[s].size(); }
    // The identifier passed to dequeue has to match the one given to create, since it is what ties
    // a retired cell to later requests. With two different strings every request would build a new
    // cell and the created counts would fail.
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        asked.push_back(p);
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "row");
            ++created;
        }
        // Set on both paths, because a reused cell still carries the text of the row it showed
        // before.
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    // Section 1 alone has a title, so one data source covers both the headerless and the titled
    // case. Any test that ends up with a second section gets this header above it, which shifts
    // that section's rows down.
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t s) override {
        return s == 1 ? std::optional<std::string>("Second") : std::nullopt;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override { selected.push_back(p); }
};

// Builds the texts of one section: numbered(3) gives "row 0", "row 1", "row 2", and numbered(2,
// "a") gives "a0", "a1". A count of zero gives an empty section.
std::vector<std::string> numbered(int n, const std::string& prefix = "row ") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

// Gives each test a fresh table with one Rows object in both roles. The sections start empty, so a
// test fills them before its first layout.
class TableViewTest : public ui::testing::UiTest {
protected:
    // Declared before the table, so it is destroyed after it: members go in reverse order, and the
    // table's teardown never runs with this reference already gone.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    // The height is an exact multiple of the 44-point row, so at offset 0 the tenth row ends on
    // the bottom edge and no eleventh row shows. The row counts in the tests depend on this.
    ui::Ref<ui::TableView> table = ui::TableView::create({0, 0, 320, 440});

    void SetUp() override {
        UiTest::SetUp();
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    // Reads what the cells on screen display, not what the data source holds, so it catches a cell
    // left with an old text. The tests compare the result as an ordered list, from the top row
    // down.
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> out;
        for (auto& cell : table->visibleCells())
            out.push_back(cell->textLabel()->text());
        return out;
    }
};

TEST_F(TableViewTest, ThousandRowsAskOnlyForVisibleRowsAndReuseCells) {
    rows->sections = {numbered(1000)};
    table->layoutIfNeeded();
    // 440 / 44 = 10 rows on screen.
    EXPECT_EQ(rows->asked.size(), 10u);
    // Rows are requested from the top down, so the last path asked for is the bottom visible row.
    EXPECT_EQ(rows->asked.back(), (ui::IndexPath{0, 9}));
    // The content height covers all rows though only ten have cells: 1000 * 44 = 44000.
    EXPECT_EQ(table->contentSize().height, 44000);
    EXPECT_EQ(rows->created, 10);

    rows->asked.clear();
    ui::testing::swipe(*table, {0, -22});  // half a row: row 10 comes in, row 0 stays partly visible
    EXPECT_EQ(rows->asked, (std::vector<ui::IndexPath>{{0, 10}}));
    // The visible span is now 22 to 462, which touches rows 0 to 10. That is eleven cells at once,
    // and with none retired yet an eleventh has to be built.
    EXPECT_EQ(rows->created, 11);

    rows->asked.clear();
    // Row 500 at the top means an offset of 500 * 44 = 22000, so rows 500 to 509 fill the view
    // exactly. No old row stays visible, which frees all eleven cells for the ten requests.
    table->scrollToRowAtIndexPath({0, 500}, ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    EXPECT_EQ(rows->asked.size(), 10u);
    EXPECT_EQ(rows->created, 11);  // every new row came from the reuse pool
    EXPECT_EQ(visibleTexts().front(), "row 500");
    // The point is in content coordinates, not relative to the visible area: y is 22050, and row
    // 501 spans 22044 to 22088.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 500 * 44 + 50}), (ui::IndexPath{0, 501}));
    // A row scrolled off the screen has no cell, so callers must expect null for a valid path.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
}

TEST_F(TableViewTest, SectionsHeadersAndGeometry) {
    // Section 0 takes 2 * 44 = 88 points, the header of section 1 takes 22, and its three rows end
    // at 110 + 132 = 242. Everything fits into 440, so all five rows are visible below.
    rows->sections = {numbered(2, "a"), numbered(3, "b")};
    table->layoutIfNeeded();
    // Plain style: section 0 has no header, section 1 has a 22-point titled header.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), gfx::Rect(0, 88 + 22, 320, 44));
    EXPECT_EQ(table->rectForHeaderInSection(1), gfx::Rect(0, 88, 320, 22));
    // The title stands inset on a bar as wide as the table.
    auto header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().width(), 320);
    ASSERT_EQ(header->subviews().size(), 1u);
    EXPECT_EQ(header->subviews()[0]->displayedText(), "Second");
    EXPECT_EQ(header->subviews()[0]->frame().x(), 12);
    EXPECT_NE(header->backgroundColor(), std::optional<gfx::Color>(gfx::Color::whiteColor()));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a0", "a1", "b0", "b1", "b2"}));
    auto cell = table->cellForRowAtIndexPath({1, 2});
    ASSERT_TRUE(cell);
    // Checks the round trip: the cell found by path must lead back to the same path.
    EXPECT_EQ(table->indexPathForCell(cell.get()), (ui::IndexPath{1, 2}));
}

// A grouped table's titles from the data source: inset over the background, the footer wrapped to its
// lines and as high as they are; a value-2 cell's long title shrinks into its column.
class TitledRows : public ui::TableViewDataSource {
public:
    // The section count is left unanswered here. The table then works with section 0 alone, which
    // is why the test can expect the content to end at that section's footer.
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t) override { return "登机人"; }
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView&, std::size_t) override { return footer; }
    // Read anew each time the table asks for the title, so a test changes it and then calls
    // reloadData().
    std::string footer;
};

TEST_F(TableViewTest, GroupedTitlesStandInsetAndALongFooterWraps) {
    auto titled = std::make_shared<TitledRows>();
    auto grouped = ui::TableView::create({0, 0, 320, 440}, ui::TableViewStyle::Grouped);
    grouped->setDataSource(titled);
    // Gives the title label only if the view exists, has exactly one subview and that subview is a
    // Label. Anything else yields null, which the ASSERT_TRUE after each call turns into a clean
    // stop instead of a crash.
    const auto titleLabel = [](const ui::Ref<ui::View>& view) {
        return view && view->subviews().size() == 1 ? std::dynamic_pointer_cast<ui::Label>(view->subviews()[0]) : nullptr;
    };
    struct Case {
        std::string footer;
        double height;
        int lines;
    };
    // One line keeps the usual footer height; two lines of 15 points and their padding need more.
    for (const Case& c : {Case{"左右滑动删除", 30, 1}, Case{std::string("下拉刷新登机人，左右滑动删除登机人。下拉刷新登机人。"), 48, 2}}) {
        // Adds the footer text to any failure in this pass, since both passes run the same checks.
        SCOPED_TRACE(c.footer);
        // The same table serves both passes, so the second also shows that a reload replaces the
        // earlier 30-point footer height with 48.
        titled->footer = c.footer;
        grouped->reloadData();
        grouped->layoutIfNeeded();
        auto header = titleLabel(grouped->headerViewForSection(0));
        ASSERT_TRUE(header);
        // The label sits inside the header view, so its position is converted to the table's
        // coordinates first. With 19 points on each side, the label is 320 - 38 = 282 wide.
        EXPECT_EQ(header->convertRectToView(header->bounds(), grouped.get()).x(), 19);
        EXPECT_EQ(header->frame().width(), 320 - 38);
        auto footer = titleLabel(grouped->footerViewForSection(0));
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->displayedLines().size(), static_cast<std::size_t>(c.lines));
        EXPECT_EQ(footer->displayedLines().back().find("…"), std::string::npos) << "nothing cut";
        EXPECT_EQ(grouped->rectForFooterInSection(0).height(), c.height);
        // The footer is the last thing in the table, so the content has to end at its bottom edge.
        // A height kept from the previous pass would break this equality.
        EXPECT_EQ(grouped->contentSize().height, grouped->rectForFooterInSection(0).maxY());
    }

    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value2, "info");
    cell->setFrame({0, 0, 320, 44});
    cell->textLabel()->setText("祖玛罗订单号");
    cell->layoutIfNeeded();
    // Shrinking must leave the title whole on one line, so the smaller font and the uncut text are
    // checked together.
    EXPECT_LT(cell->textLabel()->effectiveFont().pointSize(), 12);
    EXPECT_EQ(cell->textLabel()->displayedLines(), std::vector<std::string>{"祖玛罗订单号"});
    // The shrunken size belongs to the text, not to the label: a shorter title gets the full 12
    // points back on the same cell.
    cell->textLabel()->setText("成交时间");
    EXPECT_EQ(cell->textLabel()->effectiveFont().pointSize(), 12) << "a short title keeps its size";
}

TEST_F(TableViewTest, InsertAndDeleteInsideUpdatesStayConsistent) {
    rows->sections = {numbered(3)};
    table->layoutIfNeeded();
    // Deletes name rows by their place before the update and inserts by their place after it.
    // Three rows lose row 0 and become two, so the new ones land at 2 and 3, and the count check
    // is 3 - 1 + 2 = 4.
    table->beginUpdates();
    rows->sections[0].erase(rows->sections[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
    rows->sections[0].push_back("new a");
    rows->sections[0].push_back("new b");
    table->insertRowsAtIndexPaths({{0, 2}, {0, 3}}, ui::TableViewRowAnimation::Automatic);
    const fnd::Status status = table->endUpdates();
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(table->numberOfRowsInSection(0), 4u);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 1", "row 2", "new a", "new b"}));

    // Sections too.
    table->beginUpdates();
    // The braces make one section holding one row. The old section 0 moves to index 1 and its
    // cells must follow without being named in the update.
    rows->sections.insert(rows->sections.begin(), {"first"});
    table->insertSections({0}, ui::TableViewRowAnimation::None);
    EXPECT_TRUE(table->endUpdates().ok());
    EXPECT_EQ(table->numberOfSections(), 2u);
    EXPECT_EQ(visibleTexts().front(), "first");
}

// Rows as high as their texts are long; counts which heights the table asks.
class MeasuredRows : public Rows {
public:
    // Includes repeats and the calls of the first layout, so it has to be cleared before the step
    // under test.
    std::vector<ui::IndexPath> measured;
    // The height depends on the text, so a height attached to the wrong row shows up in the
    // geometry: "row 0" has 5 characters and gets 15 points, "b0" has 2 and gets 12.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        measured.push_back(p);
        return 10.0 + static_cast<double>(sections[p.section][p.row].size());
    }
};

TEST_F(TableViewTest, AnUpdateMeasuresOnlyTheRowsItChanges) {
    // Each case changes the data and announces it in one function. The expected set ignores order
    // and repeats, so asking twice for a changed row passes while asking for an untouched one
    // fails.
    struct Case {
        const char* name;
        std::function<void(ui::TableView&, MeasuredRows&)> change;
        std::set<ui::IndexPath> measured;  // as after the update
    } cases[] = {
        {"a row added at the end",
         [](ui::TableView& t, MeasuredRows& r) {
             r.sections[0].push_back("a longer new row");
             t.insertRowsAtIndexPaths({{0, 5}}, ui::TableViewRowAnimation::Fade);
         },
         {{0, 5}}},
        {"rows deleted and inserted in one update",
         [](ui::TableView& t, MeasuredRows& r) {
             // Section 0 loses rows 1 and 2 and gains one in front: 5 - 2 + 1 = 4. The former row
             // 3 ends up at index 2 and keeps its known height, so only the two inserted rows are
             // measured.
             t.beginUpdates();
             r.sections[0].erase(r.sections[0].begin() + 1, r.sections[0].begin() + 3);
             t.deleteRowsAtIndexPaths({{0, 1}, {0, 2}}, ui::TableViewRowAnimation::Fade);
             r.sections[0].insert(r.sections[0].begin(), "first of all");
             r.sections[1].insert(r.sections[1].begin() + 1, "b between");
             t.insertRowsAtIndexPaths({{0, 0}, {1, 1}}, ui::TableViewRowAnimation::Fade);
             (void)t.endUpdates();
         },
         {{0, 0}, {1, 1}}},
        {"a reloaded row",
         [](ui::TableView& t, MeasuredRows& r) {
             // The text grows from 5 to 21 characters, so the row goes from 15 to 31 points and
             // row 4 must move down by 16 without being measured itself.
             r.sections[0][3] = "row three, now longer";
             t.reloadRowsAtIndexPaths({{0, 3}}, ui::TableViewRowAnimation::None);
         },
         {{0, 3}}},
        {"a section put in front",
         [](ui::TableView& t, MeasuredRows& r) {
             // The braces make a single section with two rows, not two sections. The two old
             // sections shift by one and keep their heights.
             r.sections.insert(r.sections.begin(), {"x", "yy"});
             t.insertSections({0}, ui::TableViewRowAnimation::None);
         },
         {{0, 0}, {0, 1}}},
        {"a reloaded section",
         [](ui::TableView& t, MeasuredRows& r) {
             // The section shrinks from three rows to one, so the heights of the dropped rows must
             // go as well.
             r.sections[1] = {"only one"};
             t.reloadSections({1}, ui::TableViewRowAnimation::None);
         },
         {{1, 0}}},
    };
    for (const Case& c : cases) {
        auto rows = std::make_shared<MeasuredRows>();  // a table of its own for each case
        rows->sections = {numbered(5), numbered(3, "b")};
        auto table = ui::TableView::create({0, 0, 320, 440});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
        // The first layout has measured the rows already. Without this reset those calls would
        // count as part of the update.
        rows->measured.clear();
        c.change(*table, *rows);
        // The functions above pass no result back, so a failed update has to be read from the
        // table. It is checked first because a failed update reloads the table, and the
        // measurements would then mean nothing.
        ASSERT_FALSE(table->lastUpdateError()) << c.name;
        // Must come before the fresh table below is used: it shares this data source, and its own
        // measuring would be added to the same list.
        EXPECT_EQ(std::set<ui::IndexPath>(rows->measured.begin(), rows->measured.end()), c.measured) << c.name;
        // Every row stands where a table built anew puts it.
        auto fresh = ui::TableView::create({0, 0, 320, 440});
        fresh->setDataSource(rows);
        fresh->setDelegate(rows);
        ASSERT_EQ(table->numberOfSections(), fresh->numberOfSections()) << c.name;
        for (std::size_t s = 0; s < fresh->numberOfSections(); ++s)
            for (std::size_t r = 0; r < fresh->numberOfRowsInSection(s); ++r)
                EXPECT_EQ(table->rectForRowAtIndexPath({s, r}), fresh->rectForRowAtIndexPath({s, r}))
                    << c.name << " row " << s << "." << r;
        EXPECT_EQ(table->contentSize(), fresh->contentSize()) << c.name;
    }
}

TEST_F(TableViewTest, AMismatchIsReportedClearlyAndTheTableRecovers) {
    rows->sections = {numbered(3)};
    table->layoutIfNeeded();
    // The cases share one table and run in order. The first two leave the data at three rows, so
    // the second still finds 3 rows before its update. The last adds a section that stays, so it
    // must remain last for its "before the update (1)" to hold.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {"insert without a new row",
         [&] { table->insertRowsAtIndexPaths({{0, 1}}, ui::TableViewRowAnimation::Fade); },
         "Invalid update: invalid number of rows in section 0. The number of rows contained in an existing section "
         "after the update (3) must be equal to the number of rows contained in that section before the update (3), "
         "plus or minus the number of rows inserted or deleted from that section (1 inserted, 0 deleted)."},
        {"delete out of range",
         [&] { table->deleteRowsAtIndexPaths({{0, 7}}, ui::TableViewRowAnimation::Fade); },
         "Invalid update: attempt to delete row 7 from section 0 which only contains 3 rows before the update"},
        {"section count",
         [&] { rows->sections.push_back({"x"}); },
         "Invalid update: invalid number of sections. The number of sections contained in the table view after the "
         "update (2) must be equal to the number of sections contained in the table view before the update (1), plus "
         "or minus the number of sections inserted or deleted (0 inserted, 0 deleted)."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Lives for one pass of the loop, so each case sees its own lines. Other levels and
        // categories are dropped, and the comparison below then demands exactly one error line.
        fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
            if (level == fnd::LogLevel::Error && category == "ui.tableView")
                lines.emplace_back(text);
        });
        // The mismatch is not reported by the change itself but by endUpdates(), which compares
        // the counts once the batch is complete.
        table->beginUpdates();
        c.change();
        const fnd::Status status = table->endUpdates();
        ASSERT_FALSE(status.ok()) << c.name;
        EXPECT_EQ(status.error().message, c.message) << c.name;
        EXPECT_EQ(lines, std::vector<std::string>{status.error().describe()}) << c.name;
        // The table reloaded: its counts are the data source's again.
        EXPECT_EQ(table->numberOfSections(), rows->sections.size()) << c.name;
    }
    // Outside begin/end the outcome is kept.
    table->insertRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
    ASSERT_TRUE(table->lastUpdateError());
    EXPECT_NE(table->lastUpdateError()->message.find("invalid number of rows in section 0"), std::string::npos);
}

TEST_F(TableViewTest, AReloadedSectionMayChangeItsNumberOfRows) {
    rows->sections = {numbered(3), numbered(2)};
    table->layoutIfNeeded();
    // Reloading a section exempts it from the row count check, so 3 to 0 and then 0 to 4 both pass
    // with no insert or delete announced.
    rows->sections[0].clear();
    table->reloadSections({0}, ui::TableViewRowAnimation::None);
    EXPECT_FALSE(table->lastUpdateError()) << "a closed section";
    EXPECT_EQ(table->numberOfRowsInSection(0), 0u);
    rows->sections[0] = numbered(4);
    table->reloadSections({0}, ui::TableViewRowAnimation::None);
    EXPECT_FALSE(table->lastUpdateError());
    EXPECT_EQ(table->numberOfRowsInSection(0), 4u);
    // The others still must keep their rows.
    rows->sections[1].clear();
    // The exemption covers the named section alone: section 1 went from 2 rows to 0 unannounced,
    // so the error names section 1 although section 0 is the one reloaded.
    table->reloadSections({0}, ui::TableViewRowAnimation::None);
    ASSERT_TRUE(table->lastUpdateError());
    EXPECT_NE(table->lastUpdateError()->message.find("invalid number of rows in section 1"), std::string::npos);
}

TEST_F(TableViewTest, UpdatesAreRecordedAsAnimationsAndCompleteAfterThem) {
    rows->sections = {numbered(3)};
    table->layoutIfNeeded();
    // The records are shared by all animations, so earlier ones are dropped before counting.
    ui::Animation::clearRecorded();
    // Gets one entry for each completion that has run, holding its finished flag. Its size
    // therefore tells when a completion ran and its values tell how.
    std::vector<bool> done;
    auto complete = [&](bool finished) { done.push_back(finished); };

    table->beginUpdates();
    rows->sections[0].erase(rows->sections[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
    rows->sections[0].push_back("new a");
    table->insertRowsAtIndexPaths({{0, 2}}, ui::TableViewRowAnimation::Automatic);
    // The table is told of the section before the data source has it. Inside begin/end this order
    // is free, as long as both agree when endUpdates() runs.
    table->insertSections({1}, ui::TableViewRowAnimation::None);
    rows->sections.push_back({"other"});
    ASSERT_TRUE(table->endUpdates(complete).ok());
    // The final state shows at once; the completion waits for the animations.
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 1", "row 2", "new a", "other"}));
    // The finished flags are read through this reference after time has advanced. It is not used
    // again once clearRecorded() is called further down.
    const auto& records = ui::Animation::recorded();
    ASSERT_EQ(records.size(), 3u);
    // One record for each kind of change, rows before sections. Fade and Automatic run for 0.3
    // seconds, while None is still recorded, with a duration of 0.
    const std::string names[] = {"TableView.deleteRows", "TableView.insertRows", "TableView.insertSections"};
    const double durations[] = {0.3, 0.3, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].name, names[i]);
        EXPECT_EQ(records[i].duration, durations[i]) << names[i];
        // Stops the test before front() is called, which is undefined on an empty vector.
        ASSERT_FALSE(records[i].views.empty());
        EXPECT_EQ(records[i].views.front().lock(), table) << names[i];
    }
    // The new row's and the new section's cells are among the changed views.
    ASSERT_EQ(records[1].views.size(), 2u);
    EXPECT_EQ(records[1].views[1].lock(), table->cellForRowAtIndexPath({0, 2}));
    ASSERT_EQ(records[2].views.size(), 2u);
    EXPECT_EQ(records[2].views[1].lock(), table->cellForRowAtIndexPath({1, 0}));
    // The deleted row has no cell in the final state, so its record names the table alone.
    EXPECT_EQ(records[0].views.size(), 1u);
    // Just short of the 0.3 seconds of the row animations: the record without duration is
    // finished, but the shared completion still waits for the longest one.
    advance(0.29);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(records[2].finished);
    advance(0.01);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_TRUE(records[0].finished && records[1].finished);

    // A change of its own outside begin/end is recorded too; without animation it completes next turn.
    ui::Animation::clearRecorded();
    table->reloadRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::None);
    ASSERT_EQ(ui::Animation::recorded().size(), 1u);
    EXPECT_EQ(ui::Animation::recorded()[0].name, "TableView.reloadRows");
    // An empty batch is valid and still owes its caller a completion, which runs on the next turn
    // even though there is nothing to animate.
    table->beginUpdates();
    EXPECT_TRUE(table->endUpdates(complete).ok());
    EXPECT_EQ(done.size(), 1u);  // never inside the call
    advance(0);
    EXPECT_EQ(done, (std::vector<bool>{true, true}));

    // A mismatch animates nothing and completes unfinished; nested completions wait for the outer end.
    ui::Animation::clearRecorded();
    // The inner endUpdates() checks nothing and returns ok. The outer one finds an announced
    // insert with no new row and fails, and both completions then get false, which takes the list
    // from two entries to four.
    table->beginUpdates();
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
    EXPECT_TRUE(table->endUpdates(complete).ok());
    EXPECT_FALSE(table->endUpdates(complete).ok());
    EXPECT_TRUE(ui::Animation::recorded().empty());
    advance(0);
    EXPECT_EQ(done, (std::vector<bool>{true, true, false, false}));
}

TEST_F(TableViewTest, TappingARowSelectsItThroughTheDelegate) {
    // The table goes into a window so that the label can be searched for and tapped through the
    // view tree.
    auto window = makeWindow();
    window->addSubview(table);
    rows->sections = {numbered(5)};
    table->layoutIfNeeded();
    auto label = ui::testing::findViewByText(*window, "row 2");
    ASSERT_TRUE(label);
    // The tap lands on the label inside the cell, and the row around it has to take the selection.
    ui::testing::tap(*label);
    EXPECT_EQ(rows->selected, (std::vector<ui::IndexPath>{{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // The cell is unselected as soon as the call returns, even though the change is asked for with
    // animation.
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // A reused cell comes back unselected.
    table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
    table->reloadData();
    rows->sections = {numbered(5, "other ")};
    table->reloadData();
    table->layoutIfNeeded();
    // Five rows are visible and two reloads have run. Each gives the cells back before asking for
    // new ones, so no sixth cell is built.
    EXPECT_EQ(rows->created, 5);
}

TEST_F(TableViewTest, EditingCommitsAndMovesThroughTheDataSource) {
    struct Editable : Rows {
        std::vector<std::string> log;
        // Asked about the row being moved, not about the place it goes to: row 0 cannot be dragged
        // away, yet another row may be dropped in front of it.
        std::optional<bool> tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
            return p.row != 0;
        }
        // The target index counts in the list with the row already taken out. Moving 2 to 0 turns
        // [0, 1, 2] into [0, 1] and then [2, 0, 1]. The section of the target is not read, so this
        // handles moves within one section.
        void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView&, const ui::IndexPath& from, const ui::IndexPath& to) override {
            auto& rows = sections[from.section];
            // A copy, because the erase below shifts the later elements and a reference would then
            // name another text or none.
            const std::string moved = rows[from.row];
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from.row));
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to.row), moved);
        }
        // The data has to change first: the delete is announced outside begin/end, so the counts
        // are compared right away.
        void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                          const ui::IndexPath& p) override {
            sections[p.section].erase(sections[p.section].begin() + static_cast<std::ptrdiff_t>(p.row));
            table.deleteRowsAtIndexPaths({p}, ui::TableViewRowAnimation::Fade);
        }
    };
    auto editable = std::make_shared<Editable>();
    editable->sections = {numbered(3)};
    table->setDataSource(editable);
    table->setEditing(true);
    table->layoutIfNeeded();
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isEditing());
    EXPECT_FALSE(table->userMoveRowAtIndexPathToIndexPath({0, 0}, {0, 2}));
    EXPECT_TRUE(table->userMoveRowAtIndexPathToIndexPath({0, 2}, {0, 0}));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 2", "row 0", "row 1"}));
    // After the move, index 1 holds "row 0", so that is the text that disappears.
    table->commitEditingStyleForRowAtIndexPath(ui::TableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_FALSE(table->lastUpdateError());
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 2", "row 1"}));
}

// Swipe to delete: which rows offer it, the cell's editing and button, the commit, and what ends it.
TEST_F(TableViewTest, SwipeToDeleteShowsOneRowsButtonAndCommitsThroughIt) {
    struct Deletable : Rows {
        std::vector<ui::IndexPath> committed;
        // "+row" when a row goes into the swipe, "-row" when it leaves it.
        std::vector<std::string> swipes;
        // Each way of ending a swipe must give one "-" for its "+". The test produces five pairs:
        // row 1 ended by the swipe on row 2, then row 2 ended by a tap on a row, a right swipe,
        // setEditing(true) and the delete button.
        void tableViewWillBeginEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
            swipes.push_back("+" + std::to_string(p.row));
        }
        void tableViewDidEndEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
            swipes.push_back("-" + std::to_string(p.row));
        }
        std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath& p) override {
            return p.row == 0 ? ui::TableViewCellEditingStyle::None : ui::TableViewCellEditingStyle::Delete;
        }
        // Records the commit but leaves the row in place, so the table keeps its three rows and
        // the cell of row 2 can still be examined after its button was tapped.
        void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                          const ui::IndexPath& p) override {
            committed.push_back(p);
        }
    };
    auto deletable = std::make_shared<Deletable>();
    deletable->sections = {numbered(3)};
    table->setDataSource(deletable);
    table->setDelegate(deletable);
    table->layoutIfNeeded();
    // Looks the cell up on each use, so a check sees the cell that holds the row at that moment.
    // The three rows fit on the screen, so the result can be used without a null check.
    auto cell = [&](std::size_t row) { return table->cellForRowAtIndexPath({0, row}); };

    // A row whose style is none, and every row of a table that gives no answer, offer nothing: the table
    // does not take the swipe (a paged strip behind it does), nor a right swipe while no row is swiped.
    EXPECT_FALSE(ui::testing::swipeGesture(*cell(0), ui::SwipeDirectionLeft));
    EXPECT_FALSE(ui::testing::swipeGesture(*cell(1), ui::SwipeDirectionRight));
    EXPECT_FALSE(table->swipedRow());
    EXPECT_FALSE(cell(0)->isEditing());

    ASSERT_TRUE(ui::testing::swipeGesture(*cell(1), ui::SwipeDirectionLeft));
    EXPECT_EQ(table->swipedRow(), (ui::IndexPath{0, 1}));
    EXPECT_TRUE(cell(1)->isEditing());
    ASSERT_TRUE(cell(1)->isShowingDeleteConfirmation());
    EXPECT_EQ(cell(1)->deleteConfirmationButton()->titleLabel()->text(), "删除");
    // The content view gets its narrower frame during layout, so this has to run before the width
    // is read. The button leaves it 320 - 73 = 247 points.
    cell(1)->layoutIfNeeded();
    EXPECT_EQ(cell(1)->contentView()->frame().width(), 320 - 73);

    // Another row takes the swipe over; a tap on a row only ends it.
    ASSERT_TRUE(ui::testing::swipeGesture(*cell(2), ui::SwipeDirectionLeft));
    EXPECT_FALSE(cell(1)->isEditing());
    EXPECT_FALSE(cell(1)->isShowingDeleteConfirmation());
    // The tap is on a row other than the swiped one, and it is used up by ending the swipe:
    // nothing is selected, as the check on selected shows.
    ui::testing::tap(*cell(0)->contentView());
    EXPECT_FALSE(table->swipedRow());
    EXPECT_FALSE(cell(2)->isEditing());
    EXPECT_TRUE(deletable->selected.empty());

    // A right swipe and editing the whole table end it; a tap on the button commits the delete once.
    ASSERT_TRUE(ui::testing::swipeGesture(*cell(2), ui::SwipeDirectionLeft));
    ASSERT_TRUE(ui::testing::swipeGesture(*cell(2), ui::SwipeDirectionRight));
    EXPECT_FALSE(table->swipedRow());
    ASSERT_TRUE(ui::testing::swipeGesture(*cell(2), ui::SwipeDirectionLeft));
    table->setEditing(true);
    EXPECT_FALSE(table->swipedRow());
    // While the whole table is being edited, a swipe is refused even when asked for by code. The
    // same call succeeds once editing is off.
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 2}));
    table->setEditing(false);
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 2}));
    auto button = cell(2)->deleteConfirmationButton();
    ui::testing::tap(*button);
    EXPECT_EQ(deletable->committed, (std::vector<ui::IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->swipedRow());
    EXPECT_FALSE(cell(2)->isEditing());
    EXPECT_TRUE(deletable->selected.empty());
    // The delegate heard every row go into the swipe and leave it, in order, the refused ones never.
    EXPECT_EQ(deletable->swipes, (std::vector<std::string>{"+1", "-1", "+2", "-2", "+2", "-2", "+2", "-2", "+2", "-2"}));

    // Without an answer about editing, no row offers it.
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 0}));
}

// Editing the whole table: each deletable row shows its round control, whose tap shows (and a second tap
// hides) the row's delete button; the button commits the delete of the row the cell holds then.
TEST_F(TableViewTest, EditingShowsADeleteControlOnDeletableRows) {
    struct Deletable : Rows {
        std::vector<ui::IndexPath> committed;
        // Answering this alone is enough for the other rows to get a delete control, as no editing
        // style is given here.
        std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
            return p.row != 0;
        }
        // Removes the row for real, so the rows below it move up by one and a later commit can
        // carry the same path for a different text.
        void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                          const ui::IndexPath& p) override {
            committed.push_back(p);
            sections[p.section].erase(sections[p.section].begin() + static_cast<std::ptrdiff_t>(p.row));
            table.deleteRowsAtIndexPaths({p}, ui::TableViewRowAnimation::None);
        }
    };
    auto deletable = std::make_shared<Deletable>();
    deletable->sections = {numbered(4)};
    table->setDataSource(deletable);
    table->setDelegate(deletable);
    table->layoutIfNeeded();
    auto cell = [&](std::size_t row) { return table->cellForRowAtIndexPath({0, row}); };
    EXPECT_FALSE(cell(1)->isShowingEditingControl()) << "only while editing";
    // The delete button can be toggled by this call only in editing mode. Outside it the call does
    // nothing and says so.
    EXPECT_FALSE(table->toggleDeleteConfirmationForRowAtIndexPath({0, 1}));

    table->setEditing(true);
    table->layoutIfNeeded();
    EXPECT_FALSE(cell(0)->isShowingEditingControl()) << "a row that cannot be edited";
    ASSERT_TRUE(cell(2)->isShowingEditingControl());
    cell(2)->layoutIfNeeded();
    // The content has to start to the right of the round control. The 1 leaves a point of
    // tolerance.
    EXPECT_GT(cell(2)->contentView()->frame().x(), cell(2)->editingControl()->frame().maxX() - 1) << "the content gives way";

    ui::testing::tap(*cell(2)->editingControl());
    ASSERT_TRUE(cell(2)->isShowingDeleteConfirmation());
    ui::testing::tap(*cell(1)->editingControl());
    EXPECT_FALSE(cell(2)->isShowingDeleteConfirmation()) << "one row at a time";
    ui::testing::tap(*cell(1)->editingControl());
    EXPECT_FALSE(cell(1)->isShowingDeleteConfirmation()) << "a second tap hides it";
    EXPECT_TRUE(deletable->committed.empty());

    ui::testing::tap(*cell(1)->editingControl());
    ui::testing::tap(*cell(1)->deleteConfirmationButton());
    // This removed "row 1" and left [row 0, row 2, row 3], so the cell at index 1 now holds "row
    // 2".
    EXPECT_EQ(deletable->committed, (std::vector<ui::IndexPath>{{0, 1}}));
    table->layoutIfNeeded();
    // The row that moved up deletes itself at its new place.
    ui::testing::tap(*cell(1)->editingControl());
    ui::testing::tap(*cell(1)->deleteConfirmationButton());
    // The path is that of the row's present place, not the {0, 2} it had when the cell was first
    // filled. Two deletes at index 1 therefore remove "row 1" and "row 2".
    EXPECT_EQ(deletable->committed, (std::vector<ui::IndexPath>{{0, 1}, {0, 1}}));
    table->layoutIfNeeded();
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 0", "row 3"}));

    table->setEditing(false);
    EXPECT_FALSE(cell(1)->isShowingEditingControl());
}

}  // namespace
