/*
 * Drives the flight filter screen and its two kinds of choice list by tapping table rows, then
 * reads back titles, tick marks and what was stored. A tap on a filter row pushes a list, and the
 * choice made there goes through the shared ZMFlightFilterForm and shows again as that row's value
 * once the list has closed. Because the form is shared by the whole process, the fixture resets it
 * before and after each test. A tap starts transitions, so results are read only after the run
 * loop has settled, a second has passed and layout has run.
 */
#include "TripScreenTestSupport.h"

#include "platform/ui/NavigationItem.h"
#include "trip/screens/ZMFlightFilterViewController.h"
#include "trip/screens/ZMSelectCell.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlightFilterViewController;
using zm::ZMMultipSelectViewController;
using zm::ZMSelectViewController;

class FilterListener : public zm::ZMFilterDelegate {
  public:
    void flightFilterWithCondition() override { ++filters; }
    int filters = 0;
};

class ChoiceRecorder : public zm::ZMSelectDelegate {
  public:
    // Appending each call, rather than keeping the last one, makes a choice that is reported twice
    // fail the comparison.
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parent) override {
        choices.emplace_back(index, parent);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> choices;
};

// The two keys are the ones the filter reads back: ALSN ends up in the row text and the joined
// result, ALC identifies the stored entry.
fnd::Value airline(const char* name, const char* code) { return fnd::Dictionary{{"ALSN", name}, {"ALC", code}}; }

class ChoiceListsTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        // The reset has to come before the filter screen is created, or choices left in the shared
        // form could decide what its rows first show.
        zm::ZMFlightFilterForm::shareZMFLFilterFrom()->reset();
        // A plain screen goes underneath first, so that the filter has something to return to when
        // it closes.
        show(zm::ZMTripBaseViewController::create());
        m_filter = ZMFlightFilterViewController::create();
        m_filter->setAirlineArray({airline("全部", "ALL"), airline("国航", "CA"), airline("东航", "MU"),
                                   airline("海航", "HU"), airline("", "ZZ")});
        m_filter->setDelegate(m_listener);
        show(m_filter);
    }
    void TearDown() override {
        zm::ZMFlightFilterForm::shareZMFLFilterFrom()->reset();
        TripScreenTest::TearDown();
    }
    ui::Ref<ui::ViewController> top() { return m_navigation->topViewController(); }
    // The marker text keeps an absent cell distinguishable from a row whose value is empty.
    std::string rowValue(std::size_t row) {
        auto cell = std::dynamic_pointer_cast<zm::ZMSelectCell>(
            m_filter->filterTableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->label()->text() : "<no cell>";
    }
    // Taps a row of a table, then lets the transitions finish.
    void tapRow(ui::TableView& table, std::size_t row) {
        table.userSelectRowAtIndexPath({0, row});
        runUntilIdle();
        advance(1);
        layout();
    }
    // One flag per row of section 0. A row that yields no cell counts as unticked, so the vector
    // always has as many entries as the table has rows.
    std::vector<bool> ticks(ui::TableView& table) {
        std::vector<bool> result;
        for (std::size_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            result.push_back(cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark);
        }
        return result;
    }
    ui::Ref<ZMMultipSelectViewController> openAirlines() {
        tapRow(*m_filter->filterTableView(), 1);
        auto list = std::dynamic_pointer_cast<ZMMultipSelectViewController>(top());
        // ASSERT_TRUE returns from the function without a value, which does not compile here, so
        // callers must assert on the returned list before using it.
        EXPECT_TRUE(list);
        return list;
    }

    std::shared_ptr<FilterListener> m_listener = std::make_shared<FilterListener>();
    ui::Ref<ZMFlightFilterViewController> m_filter;
};

TEST_F(ChoiceListsTest, TheTimeSlotChoiceIsStoredAndTickedOnReopening) {
    EXPECT_EQ(m_filter->title(), "筛选");
    EXPECT_EQ(rowValue(0), "全天");
    EXPECT_EQ(rowValue(1), "全部") << "no airline chosen: the 全部 entry is stored";
    ASSERT_EQ(zm::ZMFlightFilterForm::shareZMFLFilterFrom()->airNameArray().size(), 1u);

    tapRow(*m_filter->filterTableView(), 0);
    auto list = std::dynamic_pointer_cast<ZMSelectViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "起飞时段");
    EXPECT_EQ(ticks(*list->selectTableView()), (std::vector<bool>{true, false, false, false, false}));
    // Row 3 is stored as timeIndex 3, shown as 12:00-18:00 on the filter, and ticked in place of
    // row 0 when the list is opened again.
    tapRow(*list->selectTableView(), 3);
    EXPECT_EQ(top(), m_filter);
    EXPECT_EQ(zm::ZMFlightFilterForm::shareZMFLFilterFrom()->timeIndex(), 3);
    EXPECT_EQ(rowValue(0), "12:00-18:00");

    tapRow(*m_filter->filterTableView(), 0);
    list = std::dynamic_pointer_cast<ZMSelectViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(ticks(*list->selectTableView()), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(ChoiceListsTest, TheSingleChoiceListClosesOnTheFirstTapEvenOnTheCurrentChoice) {
    auto recorder = std::make_shared<ChoiceRecorder>();
    auto list = ZMSelectViewController::create();
    list->setTitle("证件类型");
    list->setData({"身份证", "护照", "其他"});
    list->setOldSelectedIndex(1);
    list->setParentSelectedIndex(1);
    list->setDelegate(recorder);
    show(list);
    // The old index decides nothing about the new one: selectedIndex stays -1 until a row is
    // tapped, although row 1 was handed in as the earlier choice.
    EXPECT_EQ(list->selectedIndex(), -1);
    auto cell = list->selectTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->font(), gfx::Font::boldSystemFont(18));
    tapRow(*list->selectTableView(), 1);
    // The pair is the tapped row and then the parent index, which comes back as it was set. Both
    // are 1 here.
    EXPECT_EQ(recorder->choices, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}}));
    EXPECT_EQ(top(), m_filter) << "closed although the row was the current choice";
}

TEST_F(ChoiceListsTest, AllTicksEverythingAndTheConfirmButtonFollowsTheTicks) {
    auto list = openAirlines();
    ASSERT_TRUE(list);
    auto& table = *list->selectTableView();
    EXPECT_EQ(ticks(table), (std::vector<bool>{true, true, true, true, true})) << "全部 chosen: every row ticked";
    EXPECT_TRUE(list->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 4})->textLabel()->text(), "") << "an airline without a short name";

    tapRow(table, 0);
    EXPECT_EQ(ticks(table), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_FALSE(list->navigationItem()->rightBarButtonItem()) << "nothing ticked: no confirm button";
    tapRow(table, 0);
    EXPECT_EQ(ticks(table), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_TRUE(list->navigationItem()->rightBarButtonItem());

    // From all five ticked, this tap clears row 2 and with it row 0, leaving rows 1, 3 and 4.
    tapRow(table, 2);
    EXPECT_EQ(ticks(table), (std::vector<bool>{false, true, false, true, true})) << "unticking one unticks 全部";
    list->filter();
    runUntilIdle();
    advance(1);
    layout();
    EXPECT_EQ(top(), m_filter);
    // The names are joined with commas. Rows 1, 3 and 4 give 国航, 海航 and an empty name, so the last
    // comma is the separator before that empty name and not a terminator.
    EXPECT_EQ(m_filter->airLineResult(), "国航,海航,");
    EXPECT_EQ(rowValue(1), "国航,海航,");
}

TEST_F(ChoiceListsTest, AirlinesTickedLaterComeLaterAndFilterAsksTheResultList) {
    auto list = openAirlines();
    ASSERT_TRUE(list);
    auto& table = *list->selectTableView();
    tapRow(table, 0);
    tapRow(table, 3);
    tapRow(table, 1);
    EXPECT_EQ(ticks(table), (std::vector<bool>{false, true, false, true, false}));
    tapRow(table, 2);
    tapRow(table, 4);
    // Ticking order so far is HU, CA, MU, ZZ. Unticking CA and ticking it again moves it to the
    // end, giving HU, MU, ZZ, CA, so the result follows the taps and not the row order.
    tapRow(table, 1);
    tapRow(table, 1);
    EXPECT_FALSE(ticks(table)[0]) << "ticking every airline one by one does not tick 全部";
    list->filter();
    runUntilIdle();
    advance(1);
    layout();
    // The two adjacent commas enclose the empty short name of ZZ, which was ticked third.
    EXPECT_EQ(m_filter->airLineResult(), "海航,东航,,国航");
    const auto& stored = zm::ZMFlightFilterForm::shareZMFLFilterFrom()->airNameArray();
    // Four entries, one for each airline: the 全部 entry is not among them, since row 0 was never
    // ticked again.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0]["ALC"].stringValue(), "HU");

    const auto& footer = m_filter->filterTableView()->tableFooterView();
    ASSERT_TRUE(footer);
    // The button is found by position, so it has to stay the first subview of the table's footer.
    auto foot = std::dynamic_pointer_cast<ui::Button>(footer->subviews().at(0));
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->currentTitle(), "筛选");
    ui::testing::tap(*foot);
    runUntilIdle();
    EXPECT_EQ(m_listener->filters, 1);
    EXPECT_NE(top(), m_filter) << "the filter screen left";
}

}  // namespace
}  // namespace tripscreentest
