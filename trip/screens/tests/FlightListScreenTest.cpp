// The flight result list: sorting, time slots and airlines, the flight headers and offers, booking, other
// days with their answers, pulling and the refresh notification.

#include "TripScreenTestSupport.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpActivity.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "sandbox/FaultModes.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/ZMCabinInfoCell.h"
#include "trip/screens/ZMDatePickerViewController.h"
#include "trip/screens/ZMFlightFilterViewController.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightSearchViewController.h"
#include "trip/screens/ZMFlightTrendViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlight;
using zm::ZMFlightListViewController;

// The manual clock's now is 2012-06-11 08:00 in Shanghai.
constexpr const char* kToday = "2012-06-11";

// Builds one flight from the few fields the tests vary. The time must be "HH:MM" with two digits
// for the hour, since the hour is cut out by position, and the name must start with the two-letter
// airline code. The seats are a Value because an answer may hold a number or a letter such as "A".
rt::Ref<ZMFlight> flight(const std::string& name, const std::string& time, double price, fnd::Value left = fnd::Value(5)) {
    auto f = std::make_shared<ZMFlight>();
    f->flightName = name;
    // "CA1701" gives "CA", the code that the airline filter compares with its ALC entries.
    f->airlineCode = name.substr(0, 2);
    f->airlineName = "航空";
    f->flightSize = "中";
    f->departTime = time;
    f->arriveTime = "23:59";
    // The hour alone, so "05:59" gives 5 and "06:00" gives 6.
    f->departTimeIndex = fnd::Value(std::stoi(time.substr(0, 2)));
    f->priceDiscount = fnd::Value(price);
    f->discount = fnd::Value(5.5);
    f->leftNumber = std::move(left);
    f->departAirportName = "萧山国际机场";
    f->arriveAirportName = "首都国际机场";
    return f;
}

// Keeps the order of the list, so one comparison checks both the filtering and the sorting. A
// flight without a name becomes "" instead of being skipped, which would hide it from the
// comparison.
std::vector<std::string> names(const zm::TripList<ZMFlight>& flights) {
    std::vector<std::string> out;
    for (const auto& f : flights)
        out.push_back(f->flightName.value_or(""));
    return out;
}

// Works on the shared search form, the same object the list reads its cities and day from. What a
// test writes there outlives its screens, so SetUp sets both cities again and TearDown clears the
// rest.
class FlightListScreenTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        m_form = zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
        m_form->setDepartCityName("杭州");
        m_form->setArriveCityName("北京");
    }
    void TearDown() override {
        // The day and the filter live in shared objects. A time slot left behind here would
        // silently narrow the lists of the next test.
        m_form->setDepartDates(std::nullopt);
        zm::ZMFlightFilterForm::shareZMFLFilterFrom()->reset();
        TripScreenTest::TearDown();
    }
    // Puts a list on the navigation stack as if a search for the day had just been answered. The
    // day goes into the form before the list is created, and the flights go in before it is shown.
    // A plain screen is pushed beneath the list, so one call on an empty stack leaves two screens;
    // a further call pushes two more on top.
    ui::Ref<ZMFlightListViewController> open(zm::TripList<ZMFlight> flights, const std::string& day) {
        m_form->setDepartDates(day);
        auto list = ZMFlightListViewController::create();
        list->setFullFlightListArray(std::move(flights));
        show(zm::ZMTripBaseViewController::create());
        show(list);
        return list;
    }
    std::vector<ui::Ref<ui::AlertView>> alerts() { return ui::AlertView::visibleAlertViews(); }
    // Gives an empty string when no alert is up, so a test can compare the message without
    // checking for an alert first.
    std::string lastAlert() { return alerts().empty() ? std::string() : alerts().back()->message(); }
    // alerts() returns its own vector, so the loop is not disturbed when a dismissal changes the
    // set of visible alerts.
    void dismissAlerts() {
        for (const auto& alert : alerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
    rt::Ref<zm::ZMFLTicketSearchForm> m_form;
};

// One direction is shared by both halves of the bar. A tap on either half sorts by that half's key
// in the reverse of the last direction, so changing the half does not start again from a default.
TEST_F(FlightListScreenTest, SortBarReversesTheLastDirectionWhicheverHalfShowedIt) {
    auto list = open({flight("CA1", "07:45", 880), flight("MU2", "13:30", 650), flight("HU3", "21:10", 990)}, "2012-06-12");
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"CA1", "MU2", "HU3"})) << "as given";
    EXPECT_EQ(list->labelNum()->text(), "(3)");
    EXPECT_EQ(list->citylabel()->text(), "杭州 － 北京");
    EXPECT_EQ(list->timeLbl()->text(), "2012-06-12 星期二");
    EXPECT_EQ(zm::ZMUserTrack::currentPage(), "Page_Flightlist");

    // The first tap already sorts downwards: 21:10, 13:30, 07:45. Status 1 stands for this
    // descending order.
    ui::testing::tap(*list->topView()->timeBtn());
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"HU3", "MU2", "CA1"})) << "latest first";
    EXPECT_EQ(list->topView()->status(), 1);
    EXPECT_FALSE(list->topView()->priceBtn()->currentImage()) << "the price half is inactive";
    // The time half left the direction descending, so this tap on the other half turns it to
    // ascending: 650, 880, 990, with status 0.
    ui::testing::tap(*list->topView()->priceBtn());
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"MU2", "CA1", "HU3"})) << "lowest price first";
    EXPECT_EQ(list->topView()->status(), 0);
    ui::testing::tap(*list->topView()->priceBtn());
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"HU3", "CA1", "MU2"}));
    EXPECT_EQ(list->sortIndex(), 0);
}

// The departures are chosen around the slot limits: 05:59 is the last minute of slot 1, 06:00 the
// first of slot 2, 12:00 belongs to slot 3 and 23:30 to slot 4.
TEST_F(FlightListScreenTest, TimeSlotsKeepTheirBoundsAndAirlinesFilterUnlessAllIsChosen) {
    auto list = open({flight("CA1", "05:59", 500), flight("MU2", "06:00", 400), flight("HU3", "23:30", 300),
                      flight("ZZ4", "12:00", 200)},
                     "2012-06-12");
    auto filter = zm::ZMFlightFilterForm::shareZMFLFilterFrom();
    struct Case {
        std::int64_t slot;
        std::vector<std::string> kept;
    };
    for (const auto& c : {Case{1, {"CA1"}}, Case{2, {"MU2"}}, Case{3, {"ZZ4"}}, Case{4, {"HU3"}}}) {
        filter->setTimeIndex(c.slot);
        // Filtering has to start from the full list each time. If it narrowed the flights on show,
        // slot 2 would find only CA1, left over from slot 1, and come out empty.
        list->flightFilterWithCondition();
        EXPECT_EQ(names(list->flightListArray()), c.kept) << c.slot;
    }
    // Slot 0 lifts the time limit, so that from here on the airlines alone decide.
    filter->setTimeIndex(0);
    fnd::Value mu = fnd::Dictionary();
    mu.set("ALC", "MU");
    mu.set("ALSN", "东航");
    fnd::Value zz = fnd::Dictionary();
    zz.set("ALC", "ZZ");
    // MU is chosen before ZZ, yet ZZ4 at 200 comes out ahead of MU2 at 400: the price sets the
    // order, not the order of the choice.
    filter->setAirNameArray({mu, zz});
    list->flightFilterWithCondition();
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"ZZ4", "MU2"})) << "sorted by price, then the airlines";
    EXPECT_EQ(list->labelNum()->text(), "(2)");

    fnd::Value all = fnd::Dictionary();
    all.set("ALC", "ALL");
    // The ALL entry wins over the MU entry beside it. Without that rule only MU2 would stay.
    filter->setAirNameArray({all, mu});
    list->flightFilterWithCondition();
    EXPECT_EQ(list->flightListArray().size(), 4u) << "全部 leaves the airlines alone";

    // A code that no flight has. The list is emptied and the user is told, rather than being left
    // with the earlier flights under a filter they do not match.
    fnd::Value none = fnd::Dictionary();
    none.set("ALC", "XX");
    filter->setAirNameArray({none});
    list->flightFilterWithCondition();
    EXPECT_TRUE(list->flightListArray().empty());
    EXPECT_EQ(lastAlert(), "亲，没有符合条件的航班");
    EXPECT_EQ(list->labelNum()->text(), "(0)");
}

// CA flies twice but is offered once, so three flights give three entries: the entry for all, CA
// and ZZ. An airline without a known name keeps its code and gets an empty name instead of being
// left out.
TEST_F(FlightListScreenTest, FilterGetsEveryAirlineOnceWithAllFirstAndAnUnknownOneNameless) {
    auto list = open({flight("CA1", "07:00", 500), flight("ZZ4", "12:00", 200), flight("CA5", "15:00", 300)}, "2012-06-12");
    list->filterFlight();
    // Lets the push of the filter screen finish before the top of the stack is read.
    runUntilIdle();
    auto filter = std::dynamic_pointer_cast<zm::ZMFlightFilterViewController>(m_navigation->topViewController());
    ASSERT_TRUE(filter);
    const fnd::Array& airlines = filter->airlineArray();
    ASSERT_EQ(airlines.size(), 3u);
    EXPECT_EQ(airlines[0]["ALSN"].stringValue(), "全部");
    EXPECT_EQ(airlines[1]["ALSN"].stringValue(), "国航");
    EXPECT_EQ(airlines[2]["ALC"].stringValue(), "ZZ");
    EXPECT_EQ(airlines[2]["ALSN"].stringValue(), "") << "not in the city database";

    // The filter's "筛选" asks the list to apply the chosen slot.
    zm::ZMFlightFilterForm::shareZMFLFilterFrom()->setTimeIndex(3);
    // Slot 3 drops CA1 at 07:00 and keeps ZZ4 at 12:00 and CA5 at 15:00, listed by price: 200,
    // then 300.
    filter->filter();
    runUntilIdle();
    EXPECT_EQ(names(list->flightListArray()), (std::vector<std::string>{"ZZ4", "CA5"}));

    // With no flights there are no airlines to offer, so the user gets an alert.
    auto empty = open({}, "2012-06-12");
    empty->filterFlight();
    EXPECT_EQ(lastAlert(), "亲，没有机票数据，无法进行筛选");
}

// Asks the list for its section headers directly, as the table would. The three flights differ in
// their seats: 9 and 10 lie on either side of the limit for few seats, and "A" is not a number at
// all.
TEST_F(FlightListScreenTest, HeadersShowFewSeatsStopsSharesAndShortAirports) {
    auto nine = flight("CA1", "07:00", 500, fnd::Value(9));
    nine->stop = fnd::Value(1);
    nine->shareInfo = "与东航MU1共享航班";
    // The leading dashes are dropped and the name is cut to seven characters plus "...", so T2
    // does not appear either. The arrival name has six characters and stays whole.
    nine->departAirportName = "--乌鲁木齐地窝堡国际机场";
    nine->departTerminal = "T2";
    auto ten = flight("MU2", "08:00", 600, fnd::Value(10));
    auto list = open({nine, ten, flight("HU3", "09:00", 700, fnd::Value("A"))}, "2012-06-12");
    auto& table = *list->flightListTableView();
    auto first = std::dynamic_pointer_cast<zm::ZMFlightInfoCell>(list->tableViewViewForHeaderInSection(table, 0));
    auto second = std::dynamic_pointer_cast<zm::ZMFlightInfoCell>(list->tableViewViewForHeaderInSection(table, 1));
    auto third = std::dynamic_pointer_cast<zm::ZMFlightInfoCell>(list->tableViewViewForHeaderInSection(table, 2));
    // The casts give null for another type of view, so this stops the test before the checks below
    // use the pointers.
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(first->lessBtn()->isHidden()) << "9 is few";
    EXPECT_TRUE(second->lessBtn()->isHidden()) << "10 is not";
    EXPECT_TRUE(third->lessBtn()->isHidden()) << "\"A\" is plenty";
    EXPECT_FALSE(first->isStopBtn()->isHidden());
    EXPECT_TRUE(second->isStopBtn()->isHidden());
    EXPECT_FALSE(first->shareBtn()->isHidden());
    EXPECT_EQ(first->airportlbl()->text(), "乌鲁木齐地窝堡...\n首都国际机场 ");
    EXPECT_EQ(first->airlinelbl()->text(), "航空CA1(中)");
    EXPECT_EQ(first->pricelbl()->text(), "¥500");
    EXPECT_EQ(first->discountlbl()->text(), "(5.5折)");
    // Compares the pointers: asking again for a section gives back the same view, not an equal new
    // one.
    EXPECT_EQ(list->tableViewViewForHeaderInSection(table, 0), first) << "made once per section";
}

// Only one flight is open at a time. currentOpenIndex changes at the tap, while openArray stays
// unset until the sellers arrive; an answer is taken only if it belongs to the flight open at that
// moment.
TEST_F(FlightListScreenTest, OpeningFlightsLoadsTheirSellersAndDropsALateAnswerOfAnotherFlight) {
    startSandbox();
    auto list = open({flight("CA1701", "07:45", 880), flight("MU5131", "13:30", 650)}, "2012-06-12");
    list->toggleItemStateByIndex(0);
    EXPECT_EQ(list->currentOpenIndex(), 0);
    EXPECT_FALSE(list->openArray());
    auto& table = *list->flightListTableView();
    // While the sellers are awaited, the open section has exactly one row, which tells the user
    // that they are loading.
    EXPECT_EQ(table.numberOfRowsInSection(0), 1u) << "the loading row";
    auto loading = list->tableViewCellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(loading->reuseIdentifier(), "loadingCell");
    EXPECT_TRUE(ui::testing::findViewByText(*loading, "正在获取代理商信息，请稍候..."));
    list->toggleItemStateByIndex(1);  // B while A still loads
    ASSERT_TRUE(runUntil([&] { return list->openArray().has_value(); }));
    EXPECT_EQ(list->currentOpenIndex(), 1);
    // Gives the answer for flight A time to come in as well. Checking right after B's answer could
    // pass simply because A's had not arrived yet.
    runUntilIdle();
    EXPECT_EQ(list->currentOpenIndex(), 1) << "A's late answer was dropped";
    ASSERT_EQ(list->openArray()->size(), 2u);
    // Two sellers give two rows in B's section, and A's loading row must be gone with its section
    // closed.
    EXPECT_EQ(table.numberOfRowsInSection(1), 2u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0u);
    list->toggleItemStateByIndex(1);
    EXPECT_EQ(list->currentOpenIndex(), -1) << "a second tap closes";

    // The sellers' answer takes over the scroll the tap began: the list settles with it.
    list->toggleItemStateByIndex(0);
    // Waits until no request is running as well, so that only the scroll animation can still keep
    // the list from settling.
    ASSERT_TRUE(runUntil([&] { return list->openArray().has_value() && net::exchangesInProgress() == 0; }));
    ui::testing::advance(ui::ScrollView::kScrollAnimationDuration + 0.1);
    EXPECT_TRUE(ui::testing::isSettled()) << "settled within 0.1 s of the tap's scroll";
}

// A failed call has to undo what the tap did: the index goes back to -1 and the loading row
// disappears. Otherwise the section would wait for sellers that never come.
TEST_F(FlightListScreenTest, AFailedSellersCallClosesTheFlightInsteadOfLoadingForGood) {
    startSandbox();
    const struct {
        zm::sandbox::FaultMode mode;
        const char* alert;
    } cases[] = {{zm::sandbox::FaultMode::Error, "亲！服务暂时不可用，请稍候再试。"},
                 {zm::sandbox::FaultMode::Close, "亲！网络请求出现链接错误，请稍候再试。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.mode));
        // The fault hits a single request. That is why the second tap below succeeds although the
        // fault is not cleared in between.
        sandbox->faults().set("/api/ticket/search/agent", {c.mode, 1});
        auto list = open({flight("CA1701", "07:45", 880), flight("MU5131", "13:30", 650)}, "2012-06-12");
        list->toggleItemStateByIndex(0);
        ASSERT_TRUE(runUntil([&] { return !alerts().empty(); }));
        // The alert may show before everything else is done, so the state is checked only after
        // the loop is idle.
        runUntilIdle();
        EXPECT_EQ(lastAlert(), c.alert);
        EXPECT_EQ(list->currentOpenIndex(), -1);
        EXPECT_FALSE(list->openArray());
        EXPECT_EQ(list->flightListTableView()->numberOfRowsInSection(0), 0u) << "no loading row left behind";
        dismissAlerts();
        // The next tap asks again, and the sellers come.
        list->toggleItemStateByIndex(0);
        ASSERT_TRUE(runUntil([&] { return list->openArray().has_value(); }));
        EXPECT_EQ(list->currentOpenIndex(), 0);
    }
}

// Follows the offers from the sellers' answer through the rows to the booking. The rows are
// requested from the list itself, so the buttons passed to goPreOrder are the ones that the list
// has set up for those offers.
TEST_F(FlightListScreenTest, OffersShowClassLabelsAndADisabledOfferBooksNothing) {
    startSandbox();
    m_form->setArriveCityName("上海");
    auto list = open({flight("FM9301", "12:00", 420)}, "2012-06-12");
    list->toggleItemStateByIndex(0);
    ASSERT_TRUE(runUntil([&] { return list->openArray().has_value(); }));
    auto& table = *list->flightListTableView();
    ASSERT_EQ(list->openArray()->size(), 3u);
    std::vector<ui::Ref<zm::ZMCabinInfoCell>> rows;
    for (std::size_t i = 0; i < 3; ++i)
        rows.push_back(std::dynamic_pointer_cast<zm::ZMCabinInfoCell>(list->tableViewCellForRowAtIndexPath(table, {0, i})));
    // The sellers come lowest price first: class 5 (disabled), class 1 (flagship), class 0.
    EXPECT_EQ(rows[0]->cabinType()->currentTitle(), "经济舱");
    EXPECT_EQ(rows[0]->discount()->text(), "(4.8折)");
    // A disabled offer still has its row with class and discount; only the buy button is taken
    // away.
    EXPECT_TRUE(rows[0]->buyButton()->isHidden());
    EXPECT_FALSE(rows[0]->lessTickets()->isHidden()) << "9 seats";
    EXPECT_EQ(rows[1]->cabinType()->currentTitle(), "商务舱");
    EXPECT_FALSE(rows[1]->shipFlag()->isHidden());
    EXPECT_EQ(rows[1]->buyButton()->currentTitle(), "在线支付");
    EXPECT_TRUE(rows[1]->lessTickets()->isHidden()) << "10 seats";
    EXPECT_EQ(rows[2]->cabinType()->currentTitle(), "头等舱");
    EXPECT_EQ(rows[2]->discount()->text(), "");
    EXPECT_EQ(rows[2]->buyButton()->currentTitle(), "购买");

    // The row's order button still exists, so goPreOrder itself has to turn the offer down. It
    // does so silently: no flight is selected and no alert appears.
    list->goPreOrder(*rows[0]->orderBtn());
    EXPECT_FALSE(list->selectedFlight()) << "a disabled offer starts no booking";
    EXPECT_TRUE(alerts().empty());
    list->goPreOrder(*rows[1]->orderBtn());
    ASSERT_TRUE(list->selectedFlight());
    // The flight was listed at 420. Booking takes the price of the chosen offer, 1200, so later
    // screens see the fare the user picked.
    EXPECT_EQ(list->selectedFlight()->priceDiscount, fnd::Value(1200)) << "the offer copied into the flight";
    // The flight was built without a day, so the list must fill in its own.
    EXPECT_EQ(list->selectedFlight()->departDate, "2012-06-12") << "the day of the list on show";
    // The refund rules are fetched separately and arrive after the flight is selected. Code that
    // reads them must expect them to be unset for a while.
    ASSERT_TRUE(runUntil([&] { return list->selectedFlight()->tuigaiqian.has_value(); }));
    EXPECT_TRUE(list->selectedFlight()->tuigaiqian->ends_with("（退改签规定以航空公司最新公布为准）"));
}

// With the clock at 08:00, 09:59 is 119 minutes away and refused, while 10:00 is exactly 120
// minutes away and allowed. The list must be for today, since on a later day neither time would be
// close.
TEST_F(FlightListScreenTest, BookingRefusesFlightsLeavingWithinTwoHours) {
    for (const auto& [time, refused] : {std::pair<std::string, bool>{"09:59", true}, {"10:00", false}}) {
        SCOPED_TRACE(time);
        auto list = open({flight("CA1", time, 500)}, kToday);
        // The flight has to be open before its sellers are handed over, because an answer for a
        // flight that is not open is dropped.
        list->toggleItemStateByIndex(0);
        auto offer = std::make_shared<zm::ZMCabinInfo>();
        offer->priceDiscount = fnd::Value(480);
        // No sandbox runs here, so the answer goes straight to the handler. The flight name in the
        // dictionary ties it to the open flight.
        ASSERT_TRUE(list->handleMoreTicketsArray(zm::TripList<zm::ZMCabinInfo>{offer},
                                                 fnd::Dictionary{{"flight_name", "CA1"}}));
        auto row = std::dynamic_pointer_cast<zm::ZMCabinInfoCell>(
            list->tableViewCellForRowAtIndexPath(*list->flightListTableView(), {0, 0}));
        list->goPreOrder(*row->buyButton());
        // Selection and alert must exclude each other: a refused flight is not selected, and an
        // allowed one raises no warning.
        EXPECT_EQ(!list->selectedFlight(), refused);
        EXPECT_EQ(lastAlert() == "亲！不能订购两小时内起飞的航班！", refused);
        dismissAlerts();
    }
}

// Changing the day has two steps. The search is noted in nextSearch, and only its answer moves the
// form, the day line and the flights together; nextSearch is -1 when nothing is pending.
TEST_F(FlightListScreenTest, PreviousDayIsRefusedTodayAndOtherDaysMoveWhenTheirAnswerArrives) {
    startSandbox();
    auto today = open({flight("CA1", "20:00", 500)}, kToday);
    today->preDay();
    runUntilIdle();
    EXPECT_EQ(lastAlert(), "无法查更早的日期");
    EXPECT_EQ(today->nextSearch(), -1) << "no search";
    dismissAlerts();

    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-13");
    // Opening the screens may have recorded animations of its own, so they are cleared to leave
    // only those of the day change.
    ui::Animation::clearRecorded();
    list->preDay();
    ASSERT_TRUE(runUntil([&] { return list->shownDay() == "2012-06-12"; }));
    EXPECT_EQ(m_form->departDates(), "2012-06-12");
    EXPECT_EQ(list->timeLbl()->text(), "2012-06-12 星期二");
    // The list was opened with one flight, so three show that the sandbox's answer replaced it.
    EXPECT_EQ(list->fullFlightListArray().size(), 3u);
    EXPECT_EQ(list->nextSearch(), -1);
    bool slid = false;
    for (const auto& record : ui::Animation::recorded())
        slid = slid || record.name == "transition.pushFromLeft";
    EXPECT_TRUE(slid) << "the previous day slides in from the left";

    // A day from the calendar: the form and the day line wait for its answer.
    list->dateSelectedForCallerDate(std::string("ddd"), "2012-06-15");
    EXPECT_EQ(list->nextSearch(), 2);
    EXPECT_EQ(m_form->departDates(), "2012-06-12");
    EXPECT_EQ(list->timeLbl()->text(), "2012-06-12 星期二");
    ASSERT_TRUE(runUntil([&] { return list->shownDay() == "2012-06-15"; }));
    EXPECT_EQ(m_form->departDates(), "2012-06-15");
    EXPECT_EQ(list->timeLbl()->text(), "2012-06-15 星期五");

    // An answer of a day no longer asked for is dropped. It comes before the loop turns again, so the
    // sandbox's own answer for the next day cannot have arrived yet.
    list->nextDay();
    auto stale = flight("XX9", "08:00", 100);
    // The handler is passed nothing but flights, so their own day is what gives the answer away:
    // the list waits for the 16th and this one says the 20th.
    stale->departDate = "2012-06-20";
    list->handleFlightSearch({stale});
    EXPECT_EQ(list->shownDay(), "2012-06-15");
    // The dropped answer must not cancel the pending search: the right one still moves the list.
    ASSERT_TRUE(runUntil([&] { return list->shownDay() == "2012-06-16"; }));
}

TEST_F(FlightListScreenTest, AFailedDayKeepsTheShownDayAndAnEmptyDayShowsNothing) {
    startSandbox();
    // The sandbox fails the 21st day after its own and has no flights on the 20th.
    auto list = open({flight("CA1", "20:00", 500)}, "2012-07-03");
    list->preDay();
    ASSERT_TRUE(runUntil([&] { return !alerts().empty(); }));
    // Leaves time for any late change, so the checks below prove that day, form and flights really
    // stayed.
    runUntilIdle();
    EXPECT_EQ(list->shownDay(), "2012-07-03");
    EXPECT_EQ(m_form->departDates(), "2012-07-03");
    EXPECT_EQ(list->timeLbl()->text(), "2012-07-03 星期二");
    EXPECT_EQ(list->flightListArray().size(), 1u) << "the list keeps what it showed";
    dismissAlerts();

    // One day earlier the previous day is 2012-07-01, the 20th. No flights is still a valid
    // answer, so here the list does move to the new day and empties, unlike after a failure.
    auto before = open({flight("CA1", "20:00", 500)}, "2012-07-02");
    before->preDay();
    ASSERT_TRUE(runUntil([&] { return before->shownDay() == "2012-07-01"; }));
    EXPECT_TRUE(before->flightListArray().empty());
    EXPECT_EQ(before->labelNum()->text(), "(0)");
    EXPECT_EQ(lastAlert(), "亲，没有符合条件的航班");
}

// A pull searches the shown day again. Whether that succeeds or fails, the list must stop
// reloading and put the strip back to Normal, or the strip would stay in its loading state.
TEST_F(FlightListScreenTest, PullingSearchesAgainAndAFailedPullEnds) {
    startSandbox();
    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    auto& strip = *list->refreshHeadView();
    list->pulrRefreshTableHeaderDidTriggerRefresh(strip);
    // The delegate method is called directly, without a drag, so the strip's own change to Loading
    // is made by hand.
    strip.setState(zm::TripPulrRefreshTableHeaderView::Loading);
    EXPECT_TRUE(list->isReloading());
    EXPECT_FALSE(m_navigation->view()->viewWithTag(zm::kProgressingViewTag)) << "a pull shows no overlay";
    ASSERT_TRUE(runUntil([&] { return !list->isReloading(); }));
    EXPECT_EQ(list->fullFlightListArray().size(), 3u);
    EXPECT_EQ(strip.state(), zm::TripPulrRefreshTableHeaderView::Normal);

    // A failing day: the pull ends.
    auto failing = open({flight("CA1", "20:00", 500)}, "2012-07-02");
    // The shown day is itself the one that the sandbox fails, so searching it again ends in an
    // error.
    failing->pulrRefreshTableHeaderDidTriggerRefresh(*failing->refreshHeadView());
    failing->refreshHeadView()->setState(zm::TripPulrRefreshTableHeaderView::Loading);
    // Stands for the 60 points that the strip holds open while loading. They must go back to 0
    // after the failure, or the table would stay pushed down.
    failing->flightListTableView()->setContentInset({60, 0, 0, 0});
    ASSERT_TRUE(runUntil([&] { return !alerts().empty(); }));
    EXPECT_FALSE(failing->isReloading());
    EXPECT_EQ(failing->refreshHeadView()->state(), zm::TripPulrRefreshTableHeaderView::Normal);
    EXPECT_EQ(failing->flightListTableView()->contentInset().top, 0);
}

TEST_F(FlightListScreenTest, RefreshNotificationSearchesTheShownDayAgain) {
    startSandbox();
    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kRefreshFlightListNotification);
    // The day does not change here, so the growth from one flight to three is the sign that the
    // search was made.
    ASSERT_TRUE(runUntil([&] { return list->fullFlightListArray().size() == 3; }));
    EXPECT_EQ(list->shownDay(), "2012-06-12");
}

TEST_F(FlightListScreenTest, TrendOpensWithDaysAndAnEmptyTrendAlerts) {
    startSandbox();
    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    list->priceTrend();
    // Three screens: the plain one, the list and the trend. The trend is pushed only once its data
    // has arrived.
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 3; }));
    auto trend = std::dynamic_pointer_cast<zm::ZMFlightTrendViewController>(m_navigation->topViewController());
    ASSERT_TRUE(trend);
    EXPECT_EQ(trend->priceArray().size(), 30u);

    m_form->setArriveCityName("上海");  // the sandbox has no trend for it
    // The list is opened anew after the city changes, so its trend request is for the route to 上海.
    auto other = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    other->priceTrend();
    ASSERT_TRUE(runUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts().back()->title(), "无趋势数据");
    EXPECT_EQ(lastAlert(), "亲！未获取趋势数据。");
}

// Runs the filter and the trend on the sandbox's own data instead of flights built here, starting
// from an empty list that refreshFlightList fills.
TEST_F(FlightListScreenTest, TheSandboxsSlotBoundFlightsAndItsUnknownAirline) {
    startSandbox();
    m_form->setArriveCityName("上海");
    auto list = open({}, "2012-06-12");
    list->refreshFlightList();
    ASSERT_TRUE(runUntil([&] { return list->fullFlightListArray().size() == 4; }));
    zm::ZMFlightFilterForm::shareZMFLFilterFrom()->setTimeIndex(2);
    list->flightFilterWithCondition();
    EXPECT_EQ(names(list->flightListArray()), std::vector<std::string>{"MU5401"}) << "06:00 kept, 05:59 dropped";
    zm::ZMFlightFilterForm::shareZMFLFilterFrom()->setTimeIndex(4);
    list->flightFilterWithCondition();
    EXPECT_EQ(names(list->flightListArray()), std::vector<std::string>{"CA1901"}) << "23:30";
    // Only CA1901 is on show at this point, yet ZZ is among the airlines below. They are collected
    // from the full list, so a slot already chosen does not shrink the choice.
    list->filterFlight();
    runUntilIdle();
    auto filter = std::dynamic_pointer_cast<zm::ZMFlightFilterViewController>(m_navigation->topViewController());
    ASSERT_TRUE(filter);
    bool unknown = false;
    for (const auto& entry : filter->airlineArray())
        unknown = unknown || (entry["ALC"].stringValue() == "ZZ" && entry["ALSN"].stringValue().empty());
    EXPECT_TRUE(unknown);

    // A trend with fare-less days: the chart keeps only the days with a fare.
    m_navigation->popViewControllerAnimated(false);
    m_form->setArriveCityName("广州");
    list->priceTrend();
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<zm::ZMFlightTrendViewController>(m_navigation->topViewController()) != nullptr; }));
    auto trend = std::dynamic_pointer_cast<zm::ZMFlightTrendViewController>(m_navigation->topViewController());
    EXPECT_EQ(trend->priceArray().size(), 30u);
    // The screen keeps all 30 days, but the chart gets fewer values. A day without a fare counted
    // as 0 would also drag the minimum below 480.
    EXPECT_LT(trend->trendView()->values().size(), 30u);
    EXPECT_EQ(trend->trendView()->min(), 480);
}

TEST_F(FlightListScreenTest, DayChoiceOpensThePriceCalendar) {
    startSandbox();
    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    list->daySelected();
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 3; }));
    auto picker = std::dynamic_pointer_cast<zm::ZMDatePickerViewController>(m_navigation->topViewController());
    ASSERT_TRUE(picker);
    // The calendar hands this name back with the chosen day, which lets the list recognise the
    // answer as its own.
    EXPECT_EQ(picker->caller(), std::optional<std::string>("ddd"));
    EXPECT_EQ(picker->headTitle(), "价格日历");
    // Choosing a day reaches the list without any further call from the test: the search is
    // pending at once, and the shown day follows with the answer.
    picker->handleDateSelected("2012-06-18");
    EXPECT_EQ(list->nextSearch(), 2);
    ASSERT_TRUE(runUntil([&] { return list->shownDay() == "2012-06-18"; }));
}

// popBack looks for the search home in the stack and returns to it, however many lists lie in
// between. Without a home it goes back a single screen.
TEST_F(FlightListScreenTest, BackReturnsToTheSearchHome) {
    auto list = open({flight("CA1", "20:00", 500)}, "2012-06-12");
    auto more = ZMFlightListViewController::create();
    show(more);
    more->popBack();
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), list) << "no home in the stack: one screen back";

    startSandbox();
    auto home = zm::ZMFlightSearchViewController::create();
    // Replaces the whole stack, so the lists from the first half are gone and the home is at the
    // bottom.
    m_navigation->setViewControllers({home}, false);
    runUntilIdle();
    show(ZMFlightListViewController::create());
    auto last = ZMFlightListViewController::create();
    show(last);
    last->popBack();
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), home) << "the home, past every list";
}

}  // namespace
}  // namespace tripscreentest
