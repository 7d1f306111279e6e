/*
 * Checks the calendar's month list, its day tiles and the date picker screen built on them. A
 * range of dates becomes a TarvTableView with one TarvLogic per month; the tests either put such a
 * logic into a month view by hand and read the tiles' types, or tap and draw the tiles themselves.
 * The texts under the days and the idea of which day is today are shared by the whole process, so
 * the fixture resets both around each test. The picker tests push real screens, and need the run
 * loop and the clock moved on before they look at the result.
 */
#include "TripScreenTestSupport.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleCalendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/TimeChange.h"
#include "trip/screens/TarvTableView.h"
#include "trip/screens/ZMDatePickerViewController.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::TarvDate;
using zm::TarvLogic;
using zm::TarvTableView;
using zm::TarvTileView;
using Type = TarvTileView::Type;

// The hour defaults to midnight, which matters for the end of a range: an end at 00:00 on the
// first of a month leaves that month out. The result is dereferenced unchecked, so pass real
// dates.
fnd::Date shanghai(int year, int month, int day, int hour = 0) {
    return *fnd::Calendar().dateFromComponents({year, month, day, hour});
}

// Keeps the reported days in order of arrival, so a refused touch shows as an unchanged list.
class DayRecorder : public zm::TarvTableViewDateSelectDelegate {
  public:
    bool handleDateSelected(const std::string& day) override {
        days.push_back(day);
        return true;
    }
    std::vector<std::string> days;
};

class PickerOpener : public zm::ZMDatePickerDelegate {
  public:
    bool dateSelectedForCallerDate(const std::optional<std::string>& caller, const std::string& day) override {
        picks.push_back(caller.value_or("<none>") + " " + day);
        return true;
    }
    std::vector<std::string> picks;
};

class CalendarTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        // Today is a stored day that does not follow the clock by itself, so it is read anew once
        // the base fixture is set up.
        TarvDate::refreshToday();
        zm::TarvTileInfoManager::sharedTileInfoMgr().setExtraInfoMap(std::nullopt);
    }
    void TearDown() override {
        // The map outlives the test, and texts left in it would be drawn by later tests' tiles.
        zm::TarvTileInfoManager::sharedTileInfoMgr().setExtraInfoMap(std::nullopt);
        TripScreenTest::TearDown();
        // Runs after the base tear-down, so that a test which moved the clock past midnight does
        // not leave its own day behind as today.
        TarvDate::refreshToday();
    }
    // The month view of a logic, as a month row shows it.
    ui::Ref<zm::TarvMonthView> monthOf(const std::shared_ptr<TarvLogic>& logic) {
        // The width is seven tiles of 46 points. The height of 300 is just a start: showing the
        // dates sets it from the number of weeks.
        auto month = zm::TarvMonthView::create({0, 0, 322, 300});
        month->showDatesLeadingAdjacentDatesTrailingAdjacentDatesFirstSelectableDateLastSelectableDate(
            logic->daysInSelectedMonth(), logic->daysInFinalWeekOfPreviousMonth(),
            logic->daysInFirstWeekOfFollowingMonth(), logic->firstSelectableDate(), logic->lastSelectableDate());
        return month;
    }
    // Day and month are both compared because a grid also holds days of the neighbouring months: a
    // grid for May may show a 1 May and a 1 June. A missing tile is recorded as a failure, so the
    // Regular returned then cannot let the test pass.
    Type typeOf(const ui::Ref<zm::TarvMonthView>& month, int day, int monthNumber) {
        for (const auto& tile : month->tiles())
            if (tile->date() && tile->date()->day() == unsigned(day) && tile->date()->month() == unsigned(monthNumber))
                return tile->type();
        ADD_FAILURE() << "no tile for " << day;
        return Type::Regular;
    }
};

TEST_F(CalendarTest, AYearFromMidMayListsThirteenMonthsWithPaleEnds) {
    // 15 May 2025 plus 365 days is 15 May 2026, so May is listed twice, once at each end: 13 rows.
    // The limits fall on the 15th in both, and that day itself stays selectable.
    auto list = TarvTableView::create({0, 0, 320, 416}, shanghai(2025, 5, 15, 10), 365u);
    const auto& logics = list->logicArray();
    ASSERT_EQ(logics.size(), 13u);
    EXPECT_EQ(fnd::Calendar().components(logics.front()->baseDate()).month, 5);
    EXPECT_EQ(fnd::Calendar().components(logics.back()->baseDate()).year, 2026);
    EXPECT_EQ(fnd::Calendar().components(logics.back()->baseDate()).month, 5);
    EXPECT_FALSE(logics[1]->firstSelectableDate()) << "months in between have no limits";

    auto first = monthOf(logics.front());
    for (int day = 1; day <= 14; ++day)
        EXPECT_EQ(typeOf(first, day, 5), Type::Unselectable) << day;
    EXPECT_EQ(typeOf(first, 15, 5), Type::Regular);
    auto last = monthOf(logics.back());
    EXPECT_EQ(typeOf(last, 15, 5), Type::Regular);
    for (int day = 16; day <= 31; ++day)
        EXPECT_EQ(typeOf(last, day, 5), Type::Unselectable) << day;
}

TEST_F(CalendarTest, MonthEndsAndEmptyRanges) {
    // An end at 00:00 on a first day does not list that month.
    EXPECT_EQ(TarvTableView::create({0, 0, 320, 416}, shanghai(2025, 5, 15, 10), shanghai(2025, 6, 1))->logicArray().size(), 1u);
    // One hour past midnight is enough for June to count, which gives a second row.
    EXPECT_EQ(TarvTableView::create({0, 0, 320, 416}, shanghai(2025, 5, 15, 10), shanghai(2025, 6, 1, 1))->logicArray().size(), 2u);

    // Both limits fall in one month here, so the same grid is pale before the 15th and after the
    // 20th.
    auto one = TarvTableView::create({0, 0, 320, 416}, shanghai(2025, 5, 15, 10), shanghai(2025, 5, 20, 12));
    ASSERT_EQ(one->logicArray().size(), 1u);
    auto month = monthOf(one->logicArray().front());
    EXPECT_EQ(typeOf(month, 14, 5), Type::Unselectable);
    EXPECT_EQ(typeOf(month, 15, 5), Type::Regular);
    EXPECT_EQ(typeOf(month, 20, 5), Type::Regular);
    EXPECT_EQ(typeOf(month, 21, 5), Type::Unselectable);

    // An end equal to the start and an end before it, though in the same month, both give a list
    // without rows.
    for (const auto& end : {shanghai(2025, 5, 15, 10), shanghai(2025, 5, 1)}) {
        auto none = TarvTableView::create({0, 0, 320, 416}, shanghai(2025, 5, 15, 10), end);
        EXPECT_TRUE(none->logicArray().empty());
        EXPECT_EQ(none->calendarTable()->numberOfRowsInSection(0), 0u);
    }
}

TEST_F(CalendarTest, WeeksFollowTheLocalesFirstWeekday) {
    // February 2026 begins on a Sunday: four whole weeks where the week starts on Sunday (en_US).
    fnd::Locale::setCurrentLocale(fnd::Locale("en_US"));
    ASSERT_EQ(fnd::firstWeekday(fnd::Locale("en_US")), 1);
    auto list = TarvTableView::create({0, 0, 320, 416}, shanghai(2026, 2, 1, 8), shanghai(2026, 2, 27));
    ASSERT_EQ(list->logicArray().size(), 1u);
    const auto& february = list->logicArray().front();
    EXPECT_TRUE(february->daysInFinalWeekOfPreviousMonth().empty());
    EXPECT_TRUE(february->daysInFirstWeekOfFollowingMonth().empty());
    // The row is 45 points higher than its month view, whose 185 points are four weeks of 46 and
    // one more.
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->calendarTable(), {0, 0}), 230.0);
    auto month = monthOf(february);
    EXPECT_EQ(month->numWeeks(), 4);
    EXPECT_EQ(month->frame().height(), 185);

    // A row's header: its weekday names start on the locale's first weekday.
    list->calendarTable()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<zm::TarvView>(
        list->calendarTable()->cellForRowAtIndexPath({0, 0})->contentView()->viewWithTag(TarvTableView::kMonthViewTag));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->headerTitleLabel()->text(), february->selectedMonthNameAndYear());
    // The weekday names are told from the row's other labels by their y of 30, so moving the
    // header in the view means changing this number too.
    const auto weekdayHeader = [](ui::View& month) {
        std::vector<std::string> names;
        for (const auto& label : ui::testing::findViewsOfClass(month, "Label"))
            if (label->frame().y() == 30)
                names.push_back(label->displayedText());
        return names;
    };
    // The symbols start on Sunday whatever the locale, so index 0 matches a first weekday of 1.
    const auto enSymbols = fnd::shortWeekdaySymbols(fnd::Locale("en_US"));
    ASSERT_EQ(weekdayHeader(*row).size(), 7u);
    EXPECT_EQ(weekdayHeader(*row).front(), enSymbols[0]);

    // Monday-first (zh_CN in the locale data): six days of January lead, five weeks, the header starts on
    // Monday ("周一") and ends on Sunday.
    fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    ASSERT_EQ(fnd::firstWeekday(fnd::Locale("zh_CN")), 2);
    auto monday = TarvLogic::initForDate(shanghai(2026, 2, 10));
    // 1 February 2026 is a Sunday, the last column of a week that starts on Monday, so 26 to 31
    // January fill the six places before it.
    EXPECT_EQ(monday->daysInFinalWeekOfPreviousMonth().size(), 6u);
    EXPECT_EQ(monday->daysInFinalWeekOfPreviousMonth().front(), TarvDate::dateForDayMonthYear(26, 1, 2026));
    // Six days of January, 28 of February and 1 March make 35, five whole weeks.
    EXPECT_EQ(monday->numberOfShownDays(), 35u);
    auto view = zm::TarvView::create({0, 0, 320, 250}, {}, monday);
    const auto header = weekdayHeader(*view);
    ASSERT_EQ(header.size(), 7u);
    EXPECT_EQ(header.front(), "周一");
    EXPECT_EQ(header.back(), "周日");
}

TEST_F(CalendarTest, PaleDaysRefuseTouchesAndNeighbouringDaysReportTheirOwnDates) {
    auto recorder = std::make_shared<DayRecorder>();
    // The list is 2000 points high so that the rows of May and June are both laid out and can be
    // touched.
    auto list = TarvTableView::create({0, 0, 320, 2000}, shanghai(2025, 5, 15, 10), shanghai(2025, 8, 20));
    list->setDelegate(recorder);
    m_window->addSubview(list);
    layout();
    auto rowView = [&](std::size_t row) {
        return std::dynamic_pointer_cast<zm::TarvView>(
            list->calendarTable()->cellForRowAtIndexPath({0, row})->contentView()->viewWithTag(TarvTableView::kMonthViewTag));
    };
    auto may = rowView(0);
    ASSERT_TRUE(may);
    const auto& mayGrid = may->gridView();
    // Weeks start on Monday (zh_CN). May 2025 begins on a Thursday: 1 May is the fourth tile; 11 May (pale)
    // ends the second row.
    auto tapTile = [&](const ui::Ref<zm::TarvGridView>& grid, std::size_t index) {
        // The tile's centre is converted to window coordinates and the touch is sent to the
        // window, so it takes the same way as a user's touch instead of calling the tile directly.
        const auto& tile = grid->frontMonthView()->tiles()[index];
        ui::testing::tapAtPoint(*m_window, tile->convertPointToView(tile->bounds().center(), nullptr));
        return tile;
    };
    // Three days of April lead the grid, so a day of May has the index day + 2: 11 May is 13 and
    // 18 May is 20.
    auto pale = tapTile(mayGrid, 13);
    EXPECT_EQ(pale->date()->day(), 11u);
    EXPECT_TRUE(pale->isUnSelectable());
    EXPECT_FALSE(mayGrid->selectedTile());
    EXPECT_TRUE(recorder->days.empty());

    auto chosen = tapTile(mayGrid, 20);
    EXPECT_EQ(recorder->days, std::vector<std::string>{"2025-05-18"});
    EXPECT_TRUE(chosen->isSelected());
    // Index 20 is column 6 of row 2. The chosen tile starts one point left of its column, at 275,
    // and is 47 points wide instead of 46.
    EXPECT_EQ(chosen->frame(), (gfx::Rect{6 * 46 - 1, 2 * 46, 47, 47})) << "a selected day grows by a point";

    // June's first row begins with days of May, which report May's dates.
    auto june = rowView(1);
    ASSERT_TRUE(june);
    // 1 June 2025 is a Sunday, so the row starts on Monday 26 May. That day lies inside the range
    // and can be chosen, although it belongs to the month before.
    auto leading = tapTile(june->gridView(), 0);
    EXPECT_TRUE(leading->belongsToAdjacentMonth());
    EXPECT_EQ(recorder->days.back(), "2025-05-26");
    EXPECT_TRUE(chosen->isSelected()) << "each month row keeps its own selection";
}

TEST_F(CalendarTest, TodayMovesOnlyAtTheTimeChangeNotification) {
    // The test clock starts at 08:00 in Shanghai.
    const TarvDate today = TarvDate::dateFromNSDate(fnd::Date::now());
    EXPECT_TRUE(today.isToday());
    EXPECT_TRUE(ui::SignificantTimeChange::isWatching());
    advance(15 * 3600);
    EXPECT_TRUE(today.isToday()) << "23:00, the same day";
    // 23:00 plus two hours is 01:00 of the next day; crossing midnight sends the notification that
    // moves the stored today.
    advance(2 * 3600);
    EXPECT_FALSE(today.isToday()) << "midnight announced a time change";
    EXPECT_TRUE(TarvDate::dateFromNSDate(fnd::Date::now()).isToday());

    // A today tile that is selectable uses the today picture, and does not grow again when chosen.
    auto logic = TarvLogic::initForDate(fnd::Date::now());
    auto month = monthOf(logic);
    ui::Ref<TarvTileView> tile;
    for (const auto& candidate : month->tiles())
        if (candidate->isToday())
            tile = candidate;
    ASSERT_TRUE(tile);
    // Today's tile already has the extra point before it is chosen, so selecting it must leave the
    // frame as it is.
    const gfx::Rect grown = tile->frame();
    EXPECT_EQ(grown.width(), 47);
    tile->setSelected(true);
    EXPECT_EQ(tile->frame(), grown);
    gfx::RecordingContext ctx({46, 46});
    tile->drawRect(ctx, tile->bounds());
    const auto images = ctx.operationsOfKind(gfx::RecordedOperation::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, (gfx::Rect{0, 1, 45, 45}));
}

TEST_F(CalendarTest, DayTextsDrawUnderTheNumber) {
    // The three cases are a text for the 20th, an empty text for the 21st and no entry at all for
    // the 22nd.
    zm::TarvTileInfoManager::sharedTileInfoMgr().setExtraInfoMap(
        zm::TarvTileInfoManager::Map{{"2025-05-20", "¥1234"}, {"2025-05-21", ""}});
    auto draw = [](int day) {
        auto tile = TarvTileView::create({0, 0});
        tile->setDate(TarvDate::dateForDayMonthYear(day, 5, 2025));
        gfx::RecordingContext ctx({46, 46});
        tile->drawRect(ctx, tile->bounds());
        return ctx.operationsOfKind(gfx::RecordedOperation::Kind::Text);
    };
    // Both kinds of tile draw two texts, so the count alone does not tell them apart. A priced day
    // draws its number without a shadow and then the price in orange; a plain day draws a white
    // shadow first and the number over it.
    const auto priced = draw(20);
    ASSERT_EQ(priced.size(), 2u) << "the number once, then the text";
    EXPECT_EQ(priced[0].text, "20");
    EXPECT_EQ(priced[1].text, "¥1234");
    EXPECT_EQ(priced[1].state.fillColor, gfx::Color::rgb255(255, 102, 0));
    for (int day : {21, 22}) {
        const auto plain = draw(day);
        ASSERT_EQ(plain.size(), 2u) << "an empty text draws like none: shadow, then number";
        EXPECT_EQ(plain[0].state.fillColor, gfx::Color::whiteColor());
        EXPECT_EQ(plain[1].state.fillColor, gfx::Color::rgb255(76, 76, 76));
    }
}

TEST_F(CalendarTest, FareTextsAndTheDatePickersOpeners) {
    // The price is a loose value, so a fare can also come without one.
    auto fare = [](const char* day, fnd::Value price) {
        auto item = std::make_shared<zm::ZMHotFlightPrice>();
        item->departDate = day;
        item->price = price;
        return item;
    };
    // Prices are cut to whole numbers, not rounded: 1234.6 gives 1234. Zero, a missing price and
    // 0.5 all give the text without a number. 23 May comes twice and the later fare wins, so its
    // 99 is gone.
    const auto texts = zm::ZMDatePickerViewController::priceTexts(
        {fare("2025-05-20", 1234.6), fare("2025-05-21", 0), fare("2025-05-22", fnd::Value()), fare("2025-05-23", 99),
         fare("2025-05-23", 0.5)});
    EXPECT_EQ(texts, (zm::TarvTileInfoManager::Map{
                         {"2025-05-20", "¥1234"}, {"2025-05-21", "查看"}, {"2025-05-22", "查看"}, {"2025-05-23", "查看"}}));

    auto opener = std::make_shared<PickerOpener>();
    // A base screen is shown first, so a count of one controller later means that the picker has
    // closed.
    show(zm::ZMTripBaseViewController::create());
    auto priced = zm::ZMDatePickerViewController::showWithNaviCallerDelegateTitlePriceInfos(
        *m_navigation, std::string("ddd"), opener, "价格日历", {fare("2025-05-20", 880)});
    // The push has to finish before the screen and its calendar are examined; the same pair of
    // calls follows each opening and closing below.
    runUntilIdle();
    advance(1);
    EXPECT_EQ(priced->title(), "日期选择");
    // The opener's title goes to the head title, while title() keeps the picker's own text.
    EXPECT_EQ(priced->headTitle(), "价格日历");
    EXPECT_EQ(zm::TarvTileInfoManager::sharedTileInfoMgr().extraInfoMap().size(), 1u);
    EXPECT_EQ(priced->calendar()->logicArray().size(), 13u) << "365 days from today";
    // The day is handed straight to the screen, as the calendar would do after a touch. The screen
    // passes it on with the caller's string and then closes.
    priced->handleDateSelected("2027-01-05");
    runUntilIdle();
    advance(1);
    EXPECT_EQ(opener->picks, std::vector<std::string>{"ddd 2027-01-05"});
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);

    // The plain opener clears the fares' texts.
    auto plain = zm::ZMDatePickerViewController::showWithNaviCallerDelegateTitle(*m_navigation, std::nullopt, {}, "出发日期");
    runUntilIdle();
    advance(1);
    EXPECT_TRUE(zm::TarvTileInfoManager::sharedTileInfoMgr().extraInfoMap().empty());
    EXPECT_EQ(plain->calendar()->frame().y(), 0);
    plain->handleDateSelected("2027-01-06");
    runUntilIdle();
    advance(1);
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "no delegate: the screen still closes";

    auto ranged = zm::ZMDatePickerViewController::showWithNaviCallerDelegateTitleStartDaysLength(
        *m_navigation, std::nullopt, opener, "出发日期", std::string("2025-05-15"), 30);
    runUntilIdle();
    advance(1);
    EXPECT_EQ(ranged->calendar()->frame().y(), 10) << "an end date was given";
    ASSERT_EQ(ranged->calendar()->logicArray().size(), 2u);
    // The length is added to the start day: 15 May plus 30 days is 14 June, and that last day can
    // still be chosen. The range therefore touches two months.
    EXPECT_EQ(ranged->calendar()->logicArray().back()->lastSelectableDate(), TarvDate::dateForDayMonthYear(14, 6, 2025));
    auto back = ui::testing::findViewByText(*m_window, "返回");
    ASSERT_TRUE(back);
    ui::testing::tap(*back);
    runUntilIdle();
    advance(1);
    // The one pick is still that of the first picker.
    EXPECT_EQ(opener->picks.size(), 1u) << "the back button closes without a callback";
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace tripscreentest
