// The flight detail: the header's weather and airport lines, the fare row with its notices, the flight facts,
// the seller's rules and receipt notices, and buying (seat check, sold out, login first).

#include "TripScreenTestSupport.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "shell/tabs/NamedScreens.h"
#include "trip/screens/ZMFlightDetailViewController.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlight;
using zm::ZMFlightDetailViewController;

// A complete offer, built anew on each call, so a test can change single fields without touching
// another's flight. The fees are a number and the taxes a string, so the total has to cope with
// both: 1200 + 50 + 110 = 1360. The departure terminal carries a trailing dash that the header is
// expected to drop.
rt::Ref<ZMFlight> offer() {
    auto f = std::make_shared<ZMFlight>();
    f->flightName = "CA1701";
    f->airlineName = "国航";
    f->flightType = "737";
    f->flightSize = "中";
    f->cabinClass = fnd::Value(2);
    f->cabinId = fnd::Value(3102);
    f->departTime = "07:45";
    f->arriveTime = "09:55";
    f->departAirportName = "萧山国际机场";
    f->departTerminal = "T3-";
    f->arriveAirportName = "首都国际机场";
    f->arriveTerminal = "T3";
    f->departCityWeather = "晴#12-20℃";
    f->arriveCityWeather = "多云#3-11℃";
    f->priceDiscount = fnd::Value(1200);
    f->fees = fnd::Value(50);
    f->taxes = fnd::Value("110");
    f->supplyUserName = "沙盒旅行";
    f->isSupport_itinerary = true;
    return f;
}

// The screens read the cities and date from a shared search form and the passengers from a shared
// order form. The fixture therefore fills the first before each test, and afterwards clears the
// date, resets the order form and logs out, so that nothing of these leaks into the next test.
class FlightDetailScreenTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        auto form = zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
        form->setDepartCityName("杭州");
        form->setArriveCityName("北京");
        form->setDepartDates("2012-06-12");
    }
    void TearDown() override {
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(std::nullopt);
        zm::ZMFlightOrderForm::shareZMFlightOrderForm()->resetFlightOrderForm();
        logIn(false);
        TripScreenTest::TearDown();
    }
    // Session, SID and nick are set or cleared together, so no test runs with a login that is only
    // half there.
    static void logIn(bool in) {
        zm::RYX::setSession(in ? "session" : "");
        zm::RYX::setWapSID(in ? "sid" : "");
        zm::RYX::setUserNick(in ? "沙盒用户" : "");
    }
    // Creates the detail from its class name and initializer name, with the arguments in the order
    // the initializer names them: flight, then rules. Each call also pushes a plain screen
    // underneath, so a detail that pops itself always has a screen to return to, even when a loop
    // opens several.
    ui::Ref<ZMFlightDetailViewController> open(rt::Ref<ZMFlight> flight, const std::string& rules = "不得签转") {
        auto detail = std::dynamic_pointer_cast<ZMFlightDetailViewController>(zm::makeNamedController(
            zm::kFlightDetailClass, "initWithFlight:tuigaiqian:",
            {fnd::Value(std::static_pointer_cast<rt::Object>(flight)), fnd::Value(rules)}));
        EXPECT_TRUE(detail) << "made by class name as the result list makes it";
        show(zm::ZMTripBaseViewController::create());
        show(detail);
        return detail;
    }
    // Asks the controller for the cell instead of the table, so the row need not be scrolled into
    // view.
    ui::Ref<ui::TableViewCell> row(ZMFlightDetailViewController& detail, std::size_t index) {
        return detail.tableViewCellForRowAtIndexPath(*detail.detailTableView(), {0, index});
    }
    // A row for which the controller gives no height reads as -1, which no expected height equals.
    double rowHeight(ZMFlightDetailViewController& detail, std::size_t index) {
        return detail.tableViewHeightForRowAtIndexPath(*detail.detailTableView(), {0, index}).value_or(-1);
    }
    // Null when no view has exactly this text or when that view is not a label, so the result
    // serves both as a presence check and as a way to the frame.
    ui::Ref<ui::Label> label(ui::View& root, const std::string& text) {
        return std::dynamic_pointer_cast<ui::Label>(ui::testing::findViewByText(root, text));
    }
};

TEST_F(FlightDetailScreenTest, HeaderShowsWeatherAndMovesAirportLinesUpWithoutIt) {
    struct Case {
        const char* name;
        std::optional<std::string> depart, arrive;
        double height, departAirportY, arriveAirportY;
        std::optional<std::string> departShown, arriveShown;
    };
    // A weather text such as 晴#12-20℃ is shown with a space in place of the #. Without the #, the
    // departure still shows "晴 " but the arrival shows nothing, and yet the layout stays at full
    // size because the text is not empty. An empty and an absent text act alike: the header
    // shrinks from 112 to 90, and that side's airport line moves from 82 to 62 while the other
    // stays.
    const Case cases[] = {
        {"both", "晴#12-20℃", "多云#3-11℃", 112, 82, 82, "晴 12-20℃", "多云 3-11℃"},
        {"arrival without #", "晴", "多云", 112, 82, 82, "晴 ", std::nullopt},
        {"empty departure", "", "多云#3-11℃", 90, 62, 82, std::nullopt, "多云 3-11℃"},
        {"absent arrival", "晴#12-20℃", std::nullopt, 90, 82, 62, "晴 12-20℃", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = offer();
        f->departCityWeather = c.depart;
        f->arriveCityWeather = c.arrive;
        auto detail = open(f);
        auto header = detail->detailTableView()->tableHeaderView();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->frame().height(), c.height);
        // The date and cities come from the search form filled in SetUp, not from the flight.
        EXPECT_TRUE(label(*header, "  2012-06-12 杭州-北京"));
        auto departAirport = label(*header, "萧山国际机场T3");
        ASSERT_TRUE(departAirport) << "the terminal's trailing dash dropped";
        EXPECT_EQ(departAirport->frame().y(), c.departAirportY);
        auto arriveAirport = label(*header, "首都国际机场T3");
        ASSERT_TRUE(arriveAirport);
        EXPECT_EQ(arriveAirport->frame().y(), c.arriveAirportY);
        if (c.departShown) {
            EXPECT_TRUE(label(*header, *c.departShown));
        }
        if (c.arriveShown) {
            EXPECT_TRUE(label(*header, *c.arriveShown));
        } else {
            // The text to look for is what the departure's rule would have made of 多云, so this
            // catches an arrival treated the same way.
            EXPECT_FALSE(label(*header, "多云 ")) << "no arrival weather";
        }
    }
}

TEST_F(FlightDetailScreenTest, AirportLinesLoseEveryTrailingDash) {
    // Dashes go from the end until another character or nothing is left, so "---" becomes empty,
    // while the dash inside "A-B" stays.
    const std::pair<std::string, std::string> cases[] = {
        {"T2-", "T2"}, {"T2---", "T2"}, {"---", ""}, {"", ""}, {"A-B", "A-B"}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ZMFlightDetailViewController::removeFlightNameSpace(text), shown) << text;
}

TEST_F(FlightDetailScreenTest, FareRowTotalsThePartsAndShowsTheSeatNoticeOfCabinType3) {
    auto plain = open(offer());
    EXPECT_EQ(zm::ZMUserTrack::currentPage(), "Page_Flightdetail");
    EXPECT_EQ(plain->title(), "机票详情");
    auto cell = row(*plain, 0);
    // 1200 + 50 + 110, with the parts spelled out in the label below it.
    EXPECT_TRUE(label(*cell, "¥1360"));
    EXPECT_TRUE(label(*cell, "(含机票¥1200+机建费¥50+燃油¥110)"));
    auto buy = ui::testing::findViewOfType<ui::Button>(*cell);
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->currentTitle(), "购买") << "no pay-type description";
    EXPECT_EQ(rowHeight(*plain, 0), 120);
    EXPECT_TRUE(plain->specialTextArray().empty());

    // The cabin type is given as the string "3". It adds the notice at y 100, within the plain
    // row's 120 points, and the row has to grow to hold it. The growth depends on the measured
    // text, so only "more than 120" is required.
    auto f = offer();
    f->cabinType = fnd::Value("3");
    f->payTypeDescription = "在线支付";
    auto special = open(f);
    EXPECT_EQ(special->applyText(), ZMFlightDetailViewController::kApplyText);
    auto specialCell = row(*special, 0);
    EXPECT_EQ(ui::testing::findViewOfType<ui::Button>(*specialCell)->currentTitle(), "在线支付");
    auto notice = label(*specialCell, ZMFlightDetailViewController::kApplyText);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->frame().y(), 100);
    EXPECT_GT(rowHeight(*special, 0), 120) << "the row grows by the notice";
}

TEST_F(FlightDetailScreenTest, FactsRowHasAFifthPairOnlyForCodeShares) {
    // 7 stands for a class other than 0 and 1, and is expected to read as 经济舱.
    const std::pair<int, const char*> classes[] = {{0, "头等舱"}, {1, "商务舱"}, {7, "经济舱"}};
    for (const auto& [cabinClass, name] : classes) {
        auto f = offer();
        f->cabinClass = fnd::Value(cabinClass);
        // Only the first class gets share information, so one loop covers rows with and without
        // the fifth pair, which adds 20 points.
        f->shareInfo = cabinClass == 0 ? std::optional<std::string>("实际承运MU5131") : std::nullopt;
        auto detail = open(f);
        auto cell = row(*detail, 1);
        EXPECT_TRUE(label(*cell, name));
        EXPECT_TRUE(label(*cell, "737 (中)"));
        EXPECT_EQ(static_cast<bool>(label(*cell, "共享信息")), cabinClass == 0);
        EXPECT_EQ(rowHeight(*detail, 1), cabinClass == 0 ? 110 : 90);
    }
}

TEST_F(FlightDetailScreenTest, SellerRowShowsTheReceiptNoticeOfItsKind) {
    struct Case {
        bool flagship, receipts;
        const char* notice;
        double extra;
    };
    // The flagship notice sends the buyer to the airport counter and takes 40 points, the one for
    // a seller without receipts takes 20. An ordinary seller who supports receipts gets neither
    // the 行程单 heading nor a notice.
    const Case cases[] = {{true, true, "因航空公司规定，如需行程单（发票）请至机场柜台领取。", 40},
                          {false, false, "此卖家不支持行程单", 20},
                          {false, true, nullptr, 0}};
    // The negative value means not yet measured. The first case sets the base from its own height
    // less 40, and the later cases are compared with it. With a first height of 200, for example,
    // the base is 160 and the others must be 180 and 160. That way the test fixes the differences
    // and not the absolute height, which depends on the text.
    double base = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        auto f = offer();
        f->isQijian = c.flagship;
        f->isSupport_itinerary = c.receipts;
        auto detail = open(f);
        auto cell = row(*detail, 2);
        EXPECT_TRUE(label(*cell, "沙盒旅行"));
        EXPECT_TRUE(label(*cell, "不得签转"));
        EXPECT_EQ(static_cast<bool>(label(*cell, "[旗舰]")), c.flagship);
        EXPECT_EQ(static_cast<bool>(label(*cell, "行程单")), c.notice != nullptr);
        if (c.notice) {
            EXPECT_TRUE(label(*cell, c.notice));
        }
        if (base < 0)
            base = rowHeight(*detail, 2) - c.extra;
        EXPECT_EQ(rowHeight(*detail, 2), base + c.extra);
    }
}

TEST_F(FlightDetailScreenTest, SoldOutGoesBackToAListThatSearchesAgain) {
    startSandbox();
    logIn(true);
    auto f = offer();
    // This cabin id leads the sandbox to the sold-out answer, while the one in the next test still
    // has seats.
    f->cabinId = fnd::Value(3900);
    auto detail = open(f);
    int refreshes = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
        zm::kRefreshFlightListNotification, nullptr, [&](const fnd::Notification&) { ++refreshes; });
    detail->order();
    // The seat check answers later, so the run loop is turned until an alert appears.
    ASSERT_TRUE(runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    auto alert = ui::AlertView::visibleAlertViews().back();
    EXPECT_EQ(alert->message(), ZMFlightDetailViewController::kSoldOutMessage);
    EXPECT_EQ(alert->tag(), ZMFlightDetailViewController::kSoldOutAlertTag);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    // Exactly one notification: the list is told to search again once the alert is confirmed.
    EXPECT_EQ(refreshes, 1);
    EXPECT_NE(m_navigation->topViewController(), detail) << "popped";
    // The observer's block refers to the local counter, so it must be removed before that counter
    // goes out of scope.
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(FlightDetailScreenTest, SeatsLeftOpenTheOrderFormWithAnEmptiedPassengerList) {
    startSandbox();
    logIn(true);
    auto form = zm::ZMFlightOrderForm::shareZMFlightOrderForm();
    // One passenger is put in beforehand, because a list that was empty from the start could not
    // show that the order form was cleared.
    form->departPassengers.push_back(std::make_shared<zm::ZMPassenger>());
    auto f = offer();
    f->cabinId = fnd::Value(3905);
    auto detail = open(f);
    detail->order();
    ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() != detail; }));
    auto next = std::dynamic_pointer_cast<zm::ZMFlightFillOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(next);
    // Compares pointers: the form receives the very flight object the detail was opened with.
    EXPECT_EQ(next->flight(), f);
    EXPECT_TRUE(form->departPassengers.empty());
}

// The counterpart of the test above. Neither a sandbox nor a login is set up, so order() has to
// present the login screen, and a successful login leads straight to the order form. The passenger
// added beforehand is still there at the end, whereas the path through the seat check empties the
// list.
TEST_F(FlightDetailScreenTest, BuyingLoggedOutLogsInThenOpensTheFormWithoutASeatCheck) {
    auto form = zm::ZMFlightOrderForm::shareZMFlightOrderForm();
    form->departPassengers.push_back(std::make_shared<zm::ZMPassenger>());
    auto detail = open(offer());
    detail->order();
    ASSERT_TRUE(runUntil([] { return StandInLogin::made == 1; }));
    // The login is presented over the navigation and not pushed onto it, so it is found through
    // presentedViewController.
    auto login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    login->finish(true);
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMFlightFillOrderViewController>(m_navigation->topViewController()));
    EXPECT_EQ(form->departPassengers.size(), 1u) << "the passengers are kept";
}

}  // namespace
}  // namespace tripscreentest
