// The confirmation (totals, the changed fare, submitting once, the hand-off, the seller that applies for
// seats, unpaid orders) and the flight orders (paging, pictures, the way back, paying and cancelling).

#include "TripScreenTestSupport.h"

#include "core/PaymentHandOff.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/PageFaults.h"
#include "shell/tabs/NamedScreens.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/screens/ZMFlightOrderConfirmViewController.h"
#include "trip/screens/ZMFlightOrderViewController.h"
#include "trip/screens/ZMFlightSearchViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlightOrderConfirmViewController;
using zm::ZMFlightOrderDetailViewController;
using zm::ZMFlightOrderViewController;

// Records what would go to the payment service.
class RecordingHandOff : public zm::PaymentHandOff {
  public:
    // Answers true so that the screen carries on as after a successful hand-off. The controller
    // passed in is ignored.
    bool gotoOstrinoForOrderIds(const std::vector<std::string>& ids, const rt::Ref<ui::ViewController>&) override {
        handed.push_back(ids);
        return true;
    }
    // One entry per hand-off, holding that call's ids, so the outer size tells how often payment
    // was started.
    std::vector<std::vector<std::string>> handed;
};

// The tests use type 0 for the adult fare and 1 for the child's. A passenger's total is the sum of
// the three amounts: 2400, 50 and 110 make 2560.
rt::Ref<zm::ZMTicketPrice> fare(int type, int price, int fees, int taxes) {
    auto p = std::make_shared<zm::ZMTicketPrice>();
    p->type = fnd::Value(type);
    p->price = fnd::Value(price);
    p->fees = fnd::Value(fees);
    p->taxes = fnd::Value(taxes);
    return p;
}

// The certificate number comes from the name's length in bytes, so "王五", six bytes in UTF-8, gives
// "E6". Names of equal length share a number, and no passenger id is set, so use this where
// neither has to be distinct.
rt::Ref<zm::ZMPassenger> person(const std::string& name, const std::string& birthday) {
    auto p = std::make_shared<zm::ZMPassenger>();
    p->passengerName = name;
    p->certificateId = "E" + std::to_string(name.size());
    p->certificateType = fnd::Value(1);
    p->birthday = birthday;
    return p;
}

class FlightOrdersTest : public TripScreenTest {
  protected:
    // The recorder replaces the payment hand-off before a screen can use it, and the test keeps a
    // reference to read it. The receipt wish lives in the user defaults, which outlast a test, so
    // it starts from off.
    void SetUp() override {
        TripScreenTest::SetUp();
        m_handOff = std::make_shared<RecordingHandOff>();
        zm::setPaymentHandOff(m_handOff);
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates("2026-12-18");
        setReceipt(false);
    }
    // Takes the recorder out again and clears the shared forms, the receipt wish and the login, so
    // the next test does not inherit them. The base class goes last.
    void TearDown() override {
        zm::setPaymentHandOff(nullptr);
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(std::nullopt);
        zm::ZMFlightOrderForm::shareZMFlightOrderForm()->resetFlightOrderForm();
        setReceipt(false);
        signIn(false);
        TripScreenTest::TearDown();
    }
    // Writes the stored wish directly, in place of the switch on the order form. The confirmation
    // reads it from there, so set it before the screen is made.
    static void setReceipt(bool on) {
        fnd::UserDefaults::standardUserDefaults().setBoolForKey(on, zm::kReceiptWantedKey);
    }
    // The shared form with a flight listed at 2400 and the passengers.
    rt::Ref<zm::ZMFlightOrderForm> form(std::vector<rt::Ref<zm::ZMPassenger>> passengers, int payType = 1,
                                        int seller = 7001) {
        // This is the one shared form, not a new one: a later call overwrites what an earlier
        // caller still holds. The flight is replaced on each call, but the receipt address fields
        // are not touched.
        auto f = zm::ZMFlightOrderForm::shareZMFlightOrderForm();
        f->flight = std::make_shared<zm::ZMFlight>();
        f->flight->flightId = fnd::Value(5001);
        f->flight->cabinId = fnd::Value(3102);
        f->flight->supplyUserId = fnd::Value(seller);
        // The listed price that the adult fare is compared with. A fare other than 2400 makes the
        // confirmation announce a changed price.
        f->flight->priceDiscount = fnd::Value(2400);
        f->flight->payType = payType;
        f->flight->airlineName = "国航";
        f->flight->flightName = "CA1701";
        f->flight->tuigaiqian = "起飞前2小时可免费退票";
        f->departDate = "2026-12-18";
        f->departContactName = "张三";
        f->departContactPhone = "13900000000";
        f->departPassengers = std::move(passengers);
        return f;
    }
    // Form and fares are set before the screen is shown, and the first cell is requested before it
    // is returned, so that labels such as the old price exist for the tests to read.
    ui::Ref<ZMFlightOrderConfirmViewController> confirm(const rt::Ref<zm::ZMFlightOrderForm>& f,
                                                        zm::TripList<zm::ZMTicketPrice> fares) {
        auto screen = ZMFlightOrderConfirmViewController::create();
        screen->setForm(f);
        screen->setTickePriceInfo(std::move(fares));
        show(zm::ZMTripBaseViewController::create());
        show(screen);
        (void)screen->tableViewCellForRowAtIndexPath(*screen->orderTableView(), {0, 0});
        return screen;
    }
    // Each label adds its text and a bar, so an empty label still leaves its place: "|¥2560||" is
    // an empty label, the total and another empty label. The expected texts therefore fix the
    // order of the labels as well as their words.
    static std::string row0(ZMFlightOrderConfirmViewController& screen) {
        auto cell = screen.tableViewCellForRowAtIndexPath(*screen.orderTableView(), {0, 0});
        std::string texts;
        for (const auto& label : ui::testing::findViews(*cell, [](const ui::View& v) {
                 return dynamic_cast<const ui::Label*>(&v) != nullptr;
             }))
            texts += std::static_pointer_cast<ui::Label>(label)->text() + "|";
        return texts;
    }
    // Waits until no request is running, then drains the run loop so that the answers are handled
    // too. If the wait runs out, the second half is skipped and the result is false; otherwise the
    // comma expression makes it true.
    bool settled() {
        return runUntil([] { return zm::ZMHttpEngine::sharedInstance().runningCount() == 0; }) && (runUntilIdle(), true);
    }
    std::shared_ptr<RecordingHandOff> m_handOff;
};

TEST_F(FlightOrdersTest, TotalsFollowTheFaresPassengersAndReceipt) {
    struct Case {
        const char* name;
        std::vector<std::string> birthdays;
        bool receipt;
        int adultFare;
        std::string texts;
        double rowHeight;
    };
    // The second row adds up to 2 × 2560 for the adults, 1260 for the child and 10 for the
    // courier, 6390 in all. In the third, 2200 + 50 + 110 + 10 gives 2370, while the original
    // price of 2560 leaves the courier fee out. The child's text has no airport fee because that
    // amount is zero.
    const Case cases[] = {
        {"one adult", {"1980-01-02"}, false, 2400, "|¥2560||成人|(含机票¥2400+机建¥50+燃油¥110)|", 60},
        {"two adults and a child with receipt",
         {"1980-01-02", "1981-01-02", "2018-01-02"},
         true,
         2400,
         "|¥6390|(含发票快递费10元)|成人|(含机票¥2400+机建¥50+燃油¥110)x2|儿童|(含机票¥1200+燃油¥60)|",
         80},
        {"a changed fare", {"1980-01-02"}, true, 2200, "|票价变更:¥2370|原价:¥2560|成人|(含机票¥2200+机建¥50+燃油¥110)|", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setReceipt(c.receipt);
        std::vector<rt::Ref<zm::ZMPassenger>> people;
        for (const auto& birthday : c.birthdays)
            people.push_back(person("乘客" + std::to_string(people.size()), birthday));
        // Both fares are passed in every row, as a cabin has both; the child's must not show or
        // count when no child travels.
        auto screen = confirm(form(people), {fare(0, c.adultFare, 50, 110), fare(1, 1200, 0, 60)});
        EXPECT_EQ(screen->title(), "确认订单");
        EXPECT_EQ(row0(*screen), c.texts);
        EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->orderTableView(), {0, 0}), c.rowHeight);
        EXPECT_EQ(screen->oldPriceLabel()->isWithStrikeThrough(), c.adultFare != 2400);
        // Twenty points per passenger and ten over: 30 for one and 70 for three. Passengers count
        // singly here, though row 0 groups them by type.
        EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->orderTableView(), {0, 4}),
                  20.0 * c.birthdays.size() + 10);
        EXPECT_EQ(screen->submitButton()->currentTitle(), "确认付款");
    }
}

// The first order must reach payment once in spite of two taps. The same order sent again later is
// a new submission and gets the service's own refusal.
TEST_F(FlightOrdersTest, SubmittingOnceHandsTheIdsSplitAtSemicolons) {
    startSandbox();
    signIn();
    auto screen = confirm(form({person("王五", "1980-01-02")}), {fare(0, 2400, 50, 110)});
    screen->orderConfirm();
    EXPECT_TRUE(screen->isSubmitting());
    EXPECT_FALSE(screen->submitButton()->isEnabled()) << "one submission at a time";
    // Comes before the first answer, while the button is disabled. Calling the method directly
    // shows that it refuses by itself and does not rely on the button.
    screen->orderConfirm();
    ASSERT_TRUE(settled());
    // The message behind the expectation is evaluated only when it fails, which is when there is
    // an alert to read.
    EXPECT_FALSE(ui::testing::currentAlert()) << "the second tap sent nothing, so no duplicate: "
                                              << ui::testing::currentAlert()->message();
    ASSERT_EQ(m_handOff->handed.size(), 1u);
    EXPECT_EQ(m_handOff->handed[0], (std::vector<std::string>{"2026000001", "2026000002"}));
    // The screen keeps the same two ids as one text joined by a comma, although the hand-off gets
    // them as separate entries.
    EXPECT_EQ(screen->tradesNo(), "2026000001,2026000002");
    EXPECT_TRUE(screen->submitButton()->isEnabled());
    EXPECT_EQ(m_navigation->topViewController(), screen) << "the screen stays";

    // The same order again: the service's duplicate code offers the order list.
    screen->orderConfirm();
    ASSERT_TRUE(settled());
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), ZMFlightOrderConfirmViewController::kOrderListAlertTag);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    auto list = std::dynamic_pointer_cast<ZMFlightOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    // This flag decides where the list's back button leads: with it set, to the flight search and
    // not to this confirmation.
    EXPECT_TRUE(list->isFromTrip());
}

TEST_F(FlightOrdersTest, ASignedOutSubmissionLogsInThenSubmitsOnceMore) {
    startSandbox();
    // The counter is static and keeps its value between tests, so it starts from zero here; the
    // test depends on its exact value twice.
    StandInLogin::made = 0;
    auto screen = confirm(form({person("王五", "1980-01-02")}), {fare(0, 2400, 50, 110)});
    screen->orderConfirm();
    ASSERT_TRUE(runUntil([] { return StandInLogin::made == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(ui::testing::currentAlert());
    // The refused attempt must end properly before the login does. If the screen still counted as
    // submitting, the repeat after the login would be ignored like a second tap.
    EXPECT_FALSE(screen->isSubmitting()) << "the refusal ended the submission";
    EXPECT_TRUE(screen->submitButton()->isEnabled());
    EXPECT_TRUE(m_handOff->handed.empty());
    auto login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    // The session has to be valid before the login reports success, because the repeat goes out
    // during that very call. The check after it runs without a wait for this reason.
    signIn();
    login->finish(true);
    EXPECT_TRUE(screen->isSubmitting()) << "submitted again at once";
    ASSERT_TRUE(settled());
    ASSERT_EQ(m_handOff->handed.size(), 1u);
    EXPECT_EQ(m_handOff->handed[0], (std::vector<std::string>{"2026000001", "2026000002"}));
    // Still one: the repeat was accepted and did not ask for a second login.
    EXPECT_EQ(StandInLogin::made, 1);
}

TEST_F(FlightOrdersTest, UnpaidCodesOfferTheOrderListOtherErrorsOnlyTell) {
    // The sandbox chooses its answer by the contact's phone; each of these numbers brings an error
    // for which the order list is offered.
    const std::string phones[] = {"13900000001", "13900000002", "13900000003", "13900000004", "13900000005"};
    // The counterexample: without seats no unpaid order is involved, so this code must not send
    // the user to the list.
    EXPECT_FALSE(ZMFlightOrderConfirmViewController::isUnpaidOrderCode("isp.remote-service-error:TICKET_NOT_ENOUGH"));
    startSandbox();
    signIn();
    for (const auto& phone : phones) {
        SCOPED_TRACE(phone);
        auto f = form({person("王五", "1980-01-02")});
        // Set after form() has run, because form() writes the ordinary number.
        f->departContactPhone = phone;
        auto screen = confirm(f, {fare(0, 2400, 50, 110)});
        screen->orderConfirm();
        ASSERT_TRUE(settled());
        auto alert = ui::testing::currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), ZMFlightOrderConfirmViewController::kOrderListAlertTag);
        ASSERT_TRUE(ui::testing::tapAlertButton("取消"));
        runUntilIdle();
        EXPECT_EQ(m_navigation->topViewController(), screen) << "cancel only closes the alert";
        EXPECT_TRUE(screen->submitButton()->isEnabled());
    }
    EXPECT_TRUE(m_handOff->handed.empty());

    // A passenger the order's text cannot carry: refused with a single button, the screen stays.
    auto screen = confirm(form({person("王;五", "1980-01-02")}), {fare(0, 2400, 50, 110)});
    // The semicolon in the name is refused on the spot, so draining the run loop is enough and no
    // request is waited for.
    screen->orderConfirm();
    runUntilIdle();
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->tag(), ZMFlightOrderConfirmViewController::kOrderListAlertTag);
    // A refusal before sending must also end the submission, or the screen would take no further
    // attempt.
    EXPECT_FALSE(screen->isSubmitting());
}

// Pay type 2 with this seller changes both ends of the flow: the button offers an application, and
// success brings a notice in place of the payment. Nothing may be handed off, since there is
// nothing to pay yet.
TEST_F(FlightOrdersTest, ASellerThatAppliesForSeatsSendsTheUserToPayLater) {
    startSandbox();
    signIn();
    auto screen = confirm(form({person("王五", "1980-01-02")}, 2, 7009), {fare(0, 2400, 50, 110)});
    EXPECT_EQ(screen->submitButton()->currentTitle(), "立即申请");
    screen->orderConfirm();
    ASSERT_TRUE(settled());
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), ZMFlightOrderConfirmViewController::kApplyingTitle);
    EXPECT_TRUE(m_handOff->handed.empty());
    ASSERT_TRUE(ui::testing::tapAlertButton("我知道了"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), screen);
}

TEST_F(FlightOrdersTest, ReceiptAddressKeepsEveryDashPlace) {
    // The address is written as province, city, area and detail with dashes between. The unset
    // area keeps its place, which gives the double dash, and the dash inside the detail becomes a
    // space so that the text still splits into four parts.
    zm::ZMShippingAddress address;
    address.setProvince("浙江省");
    address.setCity("杭州市");
    address.setAddressDetail("文一路-1号");
    EXPECT_EQ(ZMFlightOrderConfirmViewController::trafficAddressOf(address), "浙江省-杭州市--文一路 1号");
    startSandbox();
    signIn();
    setReceipt(true);
    auto chosen = std::make_shared<zm::ZMShippingAddress>();
    chosen->setDeliverId("77");
    chosen->setFullName("张三");
    chosen->setMobile("13900000000");
    chosen->setDivisionCode("330106");
    chosen->setProvince("浙江省");
    auto f = form({person("王五", "1980-01-02")});
    // Built by hand and not through confirm(), because the chosen address has to be set before the
    // screen is shown.
    auto screen = ZMFlightOrderConfirmViewController::create();
    screen->setForm(f);
    screen->setTickePriceInfo({fare(0, 2400, 50, 110)});
    screen->setSelectedAddress(chosen);
    show(screen);
    screen->orderConfirm();
    // Read straight after the tap: the form is filled before the request goes out, not when the
    // answer comes. With the province alone, three dashes remain for the three empty parts.
    EXPECT_EQ(f->trafficAddress, "浙江省---");
    EXPECT_EQ(f->trafficAddressId, "77");
    EXPECT_EQ(f->trafficReceiver, "张三");
    EXPECT_EQ(f->trafficPostCode, "330106");
    // Lets the request end inside this test, before the sandbox and the shared form are cleared.
    ASSERT_TRUE(settled());
}

// --- the order list and detail ---

class FlightOrderListTest : public FlightOrdersTest {
  protected:
    // Made by class name, with the origin set before it is shown. It returns once ten orders, the
    // first page, have arrived, so a test can start paging or tapping at once.
    ui::Ref<ZMFlightOrderViewController> openList(bool fromTrip = false) {
        auto list = std::dynamic_pointer_cast<ZMFlightOrderViewController>(
            zm::makeNamedController(zm::kFlightOrderListClass));
        EXPECT_TRUE(list);
        list->setIsFromTrip(fromTrip);
        show(list);
        EXPECT_TRUE(runUntil([&] { return list->flightOrderArray().size() >= 10; }));
        runUntilIdle();
        return list;
    }
    // Looks at row 1 of the order's section. A missing image view and a view without an image both
    // count as "none", so the answer does not depend on which of them the screen uses.
    static std::string statusPictureOf(ZMFlightOrderViewController& list, std::size_t section) {
        auto cell = list.tableViewCellForRowAtIndexPath(*list.flightOrderTableView(), {section, 1});
        auto picture = ui::testing::findViewOfType<ui::ImageView>(*cell);
        return picture && picture->image() ? "shown" : "none";
    }
};

// The service has 14 orders: ten fill the first page and allow another, four fall short of a page
// and end the list.
TEST_F(FlightOrderListTest, PagesOfTenThenFourEndWithTheEndText) {
    startSandbox();
    signIn();
    auto list = openList();
    EXPECT_EQ(list->title(), "机票订单");
    auto& table = *list->flightOrderTableView();
    EXPECT_EQ(list->numberOfSectionsInTableView(table), 10u);
    EXPECT_TRUE(list->isNext());
    ASSERT_TRUE(list->refreshPromotView()) << "the pull-up view";
    EXPECT_EQ(table.tableFooterView(), list->refreshPromotView());
    list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshPromotView());
    EXPECT_TRUE(list->isLoading());
    // The page number moves on when the request starts, not when it succeeds, so a failure has to
    // take it back.
    EXPECT_EQ(list->page(), 2);
    ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(list->flightOrderArray().size(), 14u);
    // The pull-up view and the end text take turns as the table's footer; without the view, a
    // further pull cannot be made.
    EXPECT_FALSE(list->refreshPromotView());
    auto end = std::dynamic_pointer_cast<ui::Label>(table.tableFooterView());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->text(), ZMFlightOrderViewController::kNoMoreText);
}

TEST_F(FlightOrderListTest, RowsShowTotalsPassengersAndTheRightPicture) {
    startSandbox();
    signIn();
    auto list = openList();
    auto& table = *list->flightOrderTableView();
    // Collects the main label and then the labels found in the cell, where the main one may turn
    // up again. The checks therefore search for a part of the text and do not compare the whole.
    auto texts = [&](std::size_t section, std::size_t row) {
        auto cell = list->tableViewCellForRowAtIndexPath(table, {section, row});
        std::string all = cell->textLabel()->text();
        for (const auto& view :
             ui::testing::findViews(*cell, [](const ui::View& v) { return dynamic_cast<const ui::Label*>(&v); }))
            all += "|" + std::static_pointer_cast<ui::Label>(view)->text();
        return all;
    };
    // 880001: a delivery fee of 10 and one passenger; special fare not processed (pay status 0).
    EXPECT_NE(texts(0, 0).find("¥1050|(共1人 含发票快递费用10元)"), std::string::npos) << texts(0, 0);
    EXPECT_NE(texts(0, 2).find("订单号:880001"), std::string::npos);
    EXPECT_NE(texts(2, 0).find("(共2人)"), std::string::npos) << "no fee: the first form";
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 1}), 140);
    // Several statuses share a picture, and an empty name means that none is shown. Statuses 6 and
    // 7 are checked once more below on cells from the list.
    const std::pair<int, std::string> pictures[] = {
        {1, "trip_order_unpay.png"},       {2, "trip_order_hasfailed.png"},  {10, "trip_order_hasfailed.png"},
        {22, "trip_order_hasfailed.png"},  {3, "trip_order_payment.png"},    {999, "trip_order_payment.png"},
        {5, "trip_order_alreadybuy.png"},  {26, "trip_order_alreadybuy.png"}, {6, ""}, {7, ""}, {30, ""}, {0, ""}};
    for (const auto& [status, picture] : pictures)
        EXPECT_EQ(ZMFlightOrderViewController::orderStatusDescription(status), picture) << status;
    // The list and the detail each have a function of this name with a rule of its own. For the
    // list, pay status 3 is still pending and 4 is processed; the detail already accepts 1.
    // Changing one does not change the other.
    zm::ZMFlightOrder special;
    special.cabinType = 3;
    special.payStatus = 3;
    EXPECT_FALSE(ZMFlightOrderViewController::specialOrderProcessed(special));
    special.payStatus = 4;
    EXPECT_TRUE(ZMFlightOrderViewController::specialOrderProcessed(special));
    special.payStatus = 1;
    EXPECT_TRUE(ZMFlightOrderDetailViewController::specialOrderProcessed(special)) << "the detail's own test";
    EXPECT_EQ(statusPictureOf(*list, 4), "none") << "status 6";
    EXPECT_EQ(statusPictureOf(*list, 5), "none") << "status 7";
}

TEST_F(FlightOrderListTest, AFailedFurtherPageCanBePulledAgain) {
    startSandbox();
    signIn();
    auto list = openList();
    // Signing out after the first page makes the service refuse the second one, which gives a
    // failure without any fault being set.
    signIn(false);
    list->loadMoreItem();
    ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
    runUntilIdle();
    // Loading had moved the number to 2. Left there, the next pull would ask for page 3 and orders
    // 11 to 14 would be skipped.
    EXPECT_EQ(list->page(), 1) << "the last loaded page";
    ASSERT_TRUE(list->refreshPromotView());
    EXPECT_EQ(list->refreshPromotView()->state(), zm::TripPulrRefreshTableHeaderView::Failed) << "says so, awaiting a pull";
    if (m_navigation->presentedViewController())
        m_navigation->dismissViewControllerAnimated(false);
    runUntilIdle();
    // Signed in again, the same call gets the page that failed, and the ten orders already shown
    // are kept in front of it.
    signIn();
    list->loadMoreItem();
    ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(list->flightOrderArray().size(), 14u);
    EXPECT_EQ(list->page(), 2);
}

// Against a failing or lying order service a pull up costs one request: a failure keeps the pull-up view
// for the next pull, a page without orders ends the list with its end text, and the list is whole again once
// the service answers.
TEST_F(FlightOrderListTest, EachFaultOfTheOrderServiceCostsOnePullUpOneRequest) {
    using zm::sandboxtest::PageFaultShows;
    const std::string path = "/api/ticket/orders";
    startSandbox();
    signIn();
    auto list = openList();
    // Each entry is copied, because the timeout's length is shortened below for this run alone.
    for (auto c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // Brings the list back to its first ten orders, with a pull-up view, whatever the previous
        // fault left behind.
        list->refreshItem();
        ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
        runUntilIdle();
        ASSERT_EQ(list->flightOrderArray().size(), 10u);
        if (c.fault.mode == zm::sandbox::FaultMode::Timeout)
            c.fault.seconds = 0.3;  // held, then cut off: the client sees the exchange fail soon
        // Clearing comes after the refresh, so the count of requests starts from zero just before
        // the pull under test.
        sandbox->faults().clear();
        sandbox->faults().set(path, c.fault);
        list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshPromotView());
        ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
        runUntilIdle();
        // One request for one pull: the list must not try again by itself while the service is
        // failing.
        EXPECT_EQ(sandbox->faults().hits(path), 1u);
        auto& table = *list->flightOrderTableView();
        switch (c.shows) {
            case PageFaultShows::FailureRow: {
                auto alert = ui::testing::currentAlert();
                ASSERT_TRUE(alert) << "the failure is told";
                // The button is looked up by its own title because the alert differs from fault to
                // fault.
                ui::testing::tapAlertButton(alert->buttonTitleAtIndex(0));
                runUntilIdle();
                EXPECT_EQ(list->flightOrderArray().size(), 10u);
                ASSERT_TRUE(list->refreshPromotView()) << "waits for the next pull";
                EXPECT_EQ(list->refreshPromotView()->state(), zm::TripPulrRefreshTableHeaderView::Failed);
                EXPECT_EQ(list->refreshPromotView()->statusLabel()->text(), ui::PageLoader::kPullUpFailedText);
                EXPECT_EQ(sandbox->faults().hits(path), 1u);
                // The fault has not been cleared, yet this pull must succeed: it spoils a single
                // request, while hits() goes on counting, which gives the 2 below.
                list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshPromotView());
                ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
                EXPECT_EQ(list->flightOrderArray().size(), 14u) << "whole again";
                EXPECT_EQ(sandbox->faults().hits(path), 2u);
                break;
            }
            // An empty page is taken as the end and not as a failure, so there is no alert and the
            // ten orders stay.
            case PageFaultShows::End: {
                EXPECT_EQ(list->flightOrderArray().size(), 10u);
                EXPECT_FALSE(list->refreshPromotView()) << "no pull-up view: nothing more is asked";
                auto end = std::dynamic_pointer_cast<ui::Label>(table.tableFooterView());
                ASSERT_TRUE(end);
                EXPECT_EQ(end->text(), ZMFlightOrderViewController::kNoMoreText);
                break;
            }
            // Some faults still leave a usable answer; then the second page is added as usual.
            case PageFaultShows::Entries:
                EXPECT_EQ(list->flightOrderArray().size(), 14u);
                break;
        }
        // Holds for all three outcomes: the failure's alert was closed above, and the other two
        // must not raise one.
        EXPECT_FALSE(ui::testing::currentAlert());
    }
}

// Both lists lie above a plain screen. After booking, back skips it and lands on the search;
// otherwise it goes one step, leaving the search and the plain screen.
TEST_F(FlightOrderListTest, BackGoesToTheSearchHomeAfterBooking) {
    startSandbox();
    signIn();
    auto home = zm::ZMFlightSearchViewController::create();
    show(home);
    show(zm::ZMTripBaseViewController::create());
    auto fromTrip = openList(true);
    fromTrip->popBack();
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), home);
    show(zm::ZMTripBaseViewController::create());
    auto plain = openList(false);
    plain->popBack();
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 2u) << "one screen back";
}

TEST_F(FlightOrderListTest, DetailRowsFollowTheFeeAndTheSpecialFare) {
    startSandbox();
    signIn();
    auto list = openList();
    struct Case {
        std::size_t section;
        std::size_t rows;
        bool buttons;
    };
    // 880001 a fee and a pending special fare; 880002 paid, no fee; 880003 unpaid; 880004 a special fare the
    // seller has processed (pay status 4).
    const Case cases[] = {{0, 12, false}, {1, 9, false}, {2, 9, true}, {3, 9, false}};
    // Of these four, the unpaid order in section 2 has the footer with buttons. The detail is
    // popped at the end of each round so that the next tap starts from the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        list->tableViewDidSelectRowAtIndexPath(*list->flightOrderTableView(), {c.section, 2});
        runUntilIdle();
        auto detail = std::dynamic_pointer_cast<ZMFlightOrderDetailViewController>(m_navigation->topViewController());
        ASSERT_TRUE(detail);
        auto& table = *detail->orderDetailTableView();
        EXPECT_EQ(detail->tableViewNumberOfRowsInSection(table, 0), c.rows);
        EXPECT_EQ(static_cast<bool>(table.tableFooterView()), c.buttons);
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

TEST_F(FlightOrderListTest, PayingHandsTheIdsAndCancellingRebuildsTheList) {
    startSandbox();
    signIn();
    auto list = openList();
    // 880003 fails to pay; the fresh unpaid order 880013 pays.
    list->tableViewDidSelectRowAtIndexPath(*list->flightOrderTableView(), {2, 0});
    runUntilIdle();
    auto failing = std::dynamic_pointer_cast<ZMFlightOrderDetailViewController>(m_navigation->topViewController());
    ASSERT_TRUE(failing);
    failing->orderFlight();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(m_handOff->handed.empty());
    EXPECT_TRUE(ui::testing::currentAlert()) << "the service's refusal is shown";
    // Closed in a loop, since an alert left open would be taken for the confirmation question that
    // cancelling asks later.
    while (ui::testing::currentAlert()) {
        ui::testing::currentAlert()->dismissWithClickedButtonIndex(0, false);
        runUntilIdle();
    }
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();

    // 880001 as an ordinary fare, so that its buttons show.
    auto order = list->flightOrderArray().at(0);
    // The list and this test share the order object, so the change is seen by the detail. It lasts
    // until the list is loaded again.
    order->cabinType = 0;
    auto detail = ZMFlightOrderDetailViewController::create();
    detail->setOrder(order);
    // The detail is made by hand, so it has to be told which list it came from: after cancelling
    // it returns there and has it rebuilt.
    detail->setParentController(list);
    show(detail);
    detail->orderFlight();
    ASSERT_TRUE(settled());
    ASSERT_EQ(m_handOff->handed.size(), 1u);
    EXPECT_EQ(m_handOff->handed[0], (std::vector<std::string>{"2026000001", "2026000002"}));

    detail->cancelOrder();
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // The cancel request goes out half a second after the confirmation. At 0.4 seconds nothing may
    // be running; the 0.2 added below pass the mark.
    advance(0.4);
    runUntilIdle();
    EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u) << "not before half a second";
    advance(0.2);
    ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() == list; }));
    // Being back on the list is not enough: it is loading anew, and its old orders would still be
    // there to read. The first order's status 2 comes from the fresh answer.
    ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(list->flightOrderArray().size(), 10u) << "rebuilt from page 1";
    EXPECT_EQ(list->flightOrderArray().at(0)->status.intValue(), 2) << "the cancelled order";
}

}  // namespace
}  // namespace tripscreentest
