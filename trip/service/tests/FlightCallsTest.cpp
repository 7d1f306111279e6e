/*
 * Drives the ZMFlightManager calls against the sandbox service and checks what reaches a recording
 * screen: the order of the delegate events, the parsed models and the error texts. Most tests go
 * through the fixture's call(), which starts one request and waits for its screen, while others
 * hand an answer straight to a request object or look at its parameters without sending. The
 * search form and the order form are shared objects, so a test that depends on their content sets
 * it first. The order of calls inside a test matters where the sandbox remembers orders,
 * passengers, searches and watched routes.
 */
#include "TripTestSupport.h"

#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMFlightRequests.h"

namespace {

using namespace zm;
using triptest::RecordingScreen;

// The sandbox runs in every test, but nobody is signed in; a test that needs an account calls
// signIn() itself before its first call.
class FlightCallsTest : public triptest::TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        startSandbox();
    }

    // Start is any callable that takes the screen, so one helper serves manager calls with quite
    // different parameter lists. The wait is only an EXPECT: when it fails, the test is marked as
    // failed but still gets the screen with whatever was recorded so far.
    template <class Start>
    std::shared_ptr<RecordingScreen> call(Start start) {
        auto screen = this->screen();
        start(screen);
        EXPECT_TRUE(waitFor(screen));
        return screen;
    }

    // Leaves out the first two events, which for a request that was sent are requestStart and
    // requestEnd, and keeps what followed. The std::min caps the offset, so a screen with a single
    // event gives an empty list and not an iterator past the end.
    static std::vector<std::string> results(const RecordingScreen& screen) {
        std::vector<std::string> rest(screen.events.begin() + std::min<std::size_t>(2, screen.events.size()),
                                      screen.events.end());
        return rest;
    }
};

TEST_F(FlightCallsTest, SearchReadsTheSharedFormAndParsesEveryFlight) {
    // No form is passed, so the search takes its cities and date from the shared form. Tests that
    // want another route change that form and make this same call.
    auto screen = call([](auto s) { ZMFlightManager::searchTicket(nullptr, s); });
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestEnd", "handleFlightSearch"}));
    ASSERT_TRUE(screen->flights);
    ASSERT_EQ(screen->flights->size(), 3u);
    const ZMFlight& first = *screen->flights->at(0);
    EXPECT_EQ(first.departTime, "07:45");
    // The index is the hour of the departure as a number: "07:45" gives 7.
    EXPECT_EQ(first.departTimeIndex, fnd::Value(7));
    EXPECT_EQ(first.departDate, "2012-06-12") << "the sandbox answers for the date asked: tomorrow";
    EXPECT_EQ(first.arriveTime, "10:05");
    EXPECT_EQ(first.airlineName, "国航");
    EXPECT_EQ(first.leftNumber, fnd::Value(10));
    EXPECT_EQ(first.priceDiscount, fnd::Value(880));
    EXPECT_EQ(first.cabinId, fnd::Value(3101));
    EXPECT_TRUE(first.isQijian);
    EXPECT_EQ(first.departTerminal, "T3");
    const ZMFlight& second = *screen->flights->at(1);
    EXPECT_EQ(second.shareInfo, "与上航FM9101共享航班");
    EXPECT_EQ(second.leftNumber, fnd::Value(4));
    EXPECT_EQ(second.priceDiscount, fnd::Value(650));
    EXPECT_EQ(second.specialInstruction, "不得退改");
    // A missing cabin id stays null, which keeps it apart from a real id such as the 3101 of the
    // first flight. What is sent for a null id is up to each request; see
    // FareDetailRulesSeatsAndPriceCalendars.
    EXPECT_TRUE(second.cabinId.isNull());
}

TEST_F(FlightCallsTest, SearchParsingGuardsShortTexts) {
    fnd::Value entry;
    // "7:45" is one character short of the "HH:mm" shape, so both the time and its hour index stay
    // unset. The well-formed "10:05" in the same entry is still read: one bad field does not void
    // the flight.
    entry.set("depart_time", "7:45").set("arrive_time", "10:05").set("share", "F").set("left_number", "A");
    auto flight = ZMTickSearchRequest::parseFlightFromDict(entry);
    EXPECT_EQ(flight->departTime, std::nullopt);
    EXPECT_TRUE(flight->departTimeIndex.isNull());
    // The entry has no date, and the parser leaves the field unset rather than filling in the day
    // searched for.
    EXPECT_EQ(flight->departDate, std::nullopt);
    EXPECT_EQ(flight->arriveTime, "10:05");
    EXPECT_EQ(flight->shareInfo, std::nullopt);
    // A zero_results status and a null answer both come out as an empty array, so callers need no
    // separate case for them.
    fnd::Value zero;
    zero.set("status", "zero_results");
    EXPECT_TRUE(ZMTickSearchRequest::parseFlightArrayFromRespnose(zero).empty());
    EXPECT_TRUE(ZMTickSearchRequest::parseFlightArrayFromRespnose(fnd::Value()).empty());
}

TEST_F(FlightCallsTest, AnUnknownCityIsTheServicesCityError) {
    ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setArriveCityName(std::string("火星"));
    // The client does not check the city itself. The request is sent, as requestStart and
    // requestEnd show, and the refusal comes back with a title and a code in requestErrorDic. A
    // bad passenger name in SubmittingOrdersSoldOutAndDuplicates is different: there nothing is
    // sent.
    auto screen = call([](auto s) { ZMFlightManager::searchTicket(nullptr, s); });
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestEnd", "requestErrorDic"}));
    EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), "城市信息错误");
    EXPECT_EQ(screen->lastErrorDic["errorCode"].string(), "isv.invalid-parameter:CITY_CODE");
}

TEST_F(FlightCallsTest, OtherOffersArriveSortedWithTheirWeather) {
    fnd::Dictionary parameters{{"flight_name", "CA1701"}};
    // Capturing parameters by reference is enough, because the lambda runs inside call() while the
    // dictionary is still alive.
    auto screen = call([&](auto s) { ZMFlightManager::getMoreTickets(parameters, true, s); });
    ASSERT_TRUE(screen->cabins);
    ASSERT_EQ(screen->cabins->size(), 2u);
    // The checks below go by position, so they hold only while the offers arrive in their sorted
    // order, with the one at 760 first.
    EXPECT_EQ(screen->cabins->at(0)->priceDiscount, fnd::Value(760));
    EXPECT_EQ(screen->cabins->at(0)->leftNumber, fnd::Value(2));
    EXPECT_EQ(screen->cabins->at(1)->leftNumber, fnd::Value(14));
    EXPECT_EQ(screen->cabins->at(1)->outSpeed, "30");
    EXPECT_TRUE(screen->cabins->at(1)->isQijian);
    EXPECT_EQ(screen->cabins->at(1)->flagship, "1");
    // Beside the offers, the screen gets the flight name it asked for and one weather text for
    // each end of the route. A text is the type, "#", the low, "-" and the high temperature: 晴
    // with 12 and 20 gives "晴#12-20℃".
    ASSERT_TRUE(screen->extraData);
    EXPECT_EQ((*screen->extraData)["flight_name"].string(), "CA1701");
    EXPECT_EQ((*screen->extraData)["departCityWeather"].string(), "晴#12-20℃");
    EXPECT_EQ((*screen->extraData)["arriveCityWeather"].string(), "多云#3-11℃");

    // One empty temperature voids the whole text. The result is an empty string, not a half-filled
    // "晴#12-℃".
    fnd::Value oneCity = fnd::Json::read(
        R"({"condition":[{"type":"晴","temperature_low":"12","temperature_high":""}]})");
    EXPECT_EQ(ZMMoreTicketsRequest::getWeatherString(oneCity), "");

    // An answer with the weather of one city only sets neither text.
    auto request = std::make_shared<ZMMoreTicketsRequest>();
    // The one entry is complete, so it is the number of cities and not their content that keeps
    // the texts out. Parsing fills extraData() as a side effect, which is why it is read only
    // after this call. The result is non-null although the cabin list is empty.
    const auto cabins = request->parseCabinInfoArrayFromDic(fnd::Json::read(R"({"status":"ok","results":{
        "cabins":[],"city_weathers":[{"condition":[{"type":"晴","temperature_low":"12","temperature_high":"20"}]}]}})"));
    ASSERT_TRUE(cabins);
    ASSERT_TRUE(request->extraData());
    EXPECT_FALSE(request->extraData()->contains("departCityWeather"));
    EXPECT_FALSE(request->extraData()->contains("arriveCityWeather"));
}

TEST_F(FlightCallsTest, FareDetailRulesSeatsAndPriceCalendars) {
    // cabinId is left unset here, and the requests treat that differently: the fare detail sends
    // "0" for it, while the seat count leaves the key out altogether.
    ZMFlight flight;
    flight.flightId = 5002;
    flight.supplyUserId = 7002;
    flight.isQijian = false;
    flight.departDate = "2012-06-12";
    flight.departTime = "13:30";
    const auto detail = ZMTicketDetailGetRequest::parametersFor(flight);
    EXPECT_EQ(detail["cabin_id"].string(), "0");
    // The flag travels as the number 0 and not as a boolean.
    EXPECT_EQ(detail["qijian"], fnd::Value(0));
    EXPECT_FALSE(detail.contains("sp_id"));
    // The rules request wants one field for day and time, joined by a space: "2012-06-12" and
    // "13:30" give "2012-06-12 13:30".
    EXPECT_EQ(ZMFlightTuiGaiqianRequest::parametersFor(flight)["depart_date"].string(), "2012-06-12 13:30");
    EXPECT_FALSE(ZMTicketNumInfoRequest::parametersFor(flight).contains("cabin_id"));

    auto fares = call([&](auto s) { ZMFlightManager::getTicketDetail(flight, s); });
    ASSERT_TRUE(fares->prices);
    EXPECT_EQ(fares->prices->size(), 3u);
    auto rules = call([&](auto s) { ZMFlightManager::getZMTuigaiqianInfo(flight, s); });
    EXPECT_NE(rules->lastAnswer["results"]["tuigaiqian"].string().find("不得签转"), std::string::npos);
    auto seats = call([&](auto s) { ZMFlightManager::getTicketNumwithFlight(flight, s); });
    // For the seat count the screen receives the bare number, whereas the rules call above hands
    // over the whole answer with its results inside.
    EXPECT_EQ(seats->lastAnswer, fnd::Value(9));

    // The calendar and the trend both end in dayPrices and differ in their span, 180 days against
    // 30. The calendar begins on 2012-06-12, which is tomorrow by the test clock.
    auto calendar = call([](auto s) { ZMFlightManager::getFlightPriceCalendarWithDepartCityCode("HGH", "BJS", s); });
    ASSERT_TRUE(calendar->dayPrices);
    EXPECT_EQ(calendar->dayPrices->size(), 180u);
    EXPECT_EQ(calendar->dayPrices->front()->departDate, "2012-06-12");
    auto trend = call([](auto s) { ZMFlightManager::getThirtyDayFlightTrendWithDepartCityCode("HGH", "BJS", s); });
    EXPECT_EQ(results(*trend), std::vector<std::string>{"handleFlightTrendArray"});
    ASSERT_TRUE(trend->dayPrices);
    EXPECT_EQ(trend->dayPrices->size(), 30u);
}

TEST_F(FlightCallsTest, FareDetailWithoutAnAnswerReportsItsOwnError) {
    auto screen = std::make_shared<RecordingScreen>();
    auto request = std::make_shared<ZMTicketDetailGetRequest>();
    request->setDelegate(screen);
    // The answer goes straight to the request's handler, so neither requestStart nor requestEnd
    // comes before the error. This keeps the check to what the request itself makes of a null
    // answer.
    request->httpEngineDidReceiveDataSuccessWithResponse(fnd::Value());
    EXPECT_EQ(screen->events, std::vector<std::string>{"handleHttpEngineError"});
    EXPECT_EQ(screen->lastErrorText, "调用获取价格信息接口失败");
}

TEST_F(FlightCallsTest, OrderCallsWantASignedInUser) {
    // Without signIn() the call is still sent, and the refusal comes back as a plain text through
    // requestError, not as a dictionary. The page is given as a number here and as text in the
    // next test; the call takes both.
    auto screen = call([](auto s) { ZMFlightManager::getFlightOrder(1, "10", s); });
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestEnd", "requestError"}));
    EXPECT_EQ(screen->lastErrorText, "unauthorized_user");
}

TEST_F(FlightCallsTest, OrderListCarriesTheParsedOrders) {
    signIn();
    auto screen = call([](auto s) { ZMFlightManager::getFlightOrder("1", "10", s); });
    // The parsed orders travel inside the answer itself, as objects held by an fnd::Value under
    // "zmOrderArray". Readers have to cast objectValue() back to ZMFlightOrder, and the cast gives
    // null for an object of another type, hence the assertion before its fields are used.
    const fnd::Value& orders = screen->lastAnswer["zmOrderArray"];
    ASSERT_EQ(orders.count(), 10u) << "the first page";
    auto first = std::dynamic_pointer_cast<ZMFlightOrder>(orders.at(0).objectValue());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cabinType, 3);
    ASSERT_EQ(first->flights.size(), 1u);
    // In an order, departTime carries the date as well, "2012-06-12 07:45". A searched flight
    // keeps "07:45" there and the day in departDate.
    EXPECT_EQ(first->flights[0]->departTime, "2012-06-12 07:45");
    EXPECT_EQ(first->passengers.at(0)->passengerName, "李四");
    EXPECT_EQ(first->relationName, "张三");
    auto second = std::dynamic_pointer_cast<ZMFlightOrder>(orders.at(1).objectValue());
    EXPECT_EQ(second->cabinType, 1);
    ASSERT_EQ(second->flights.size(), 1u);
    EXPECT_EQ(second->flights[0]->departTime, "2012-06-12 13:30");
    EXPECT_EQ(second->passengers.size(), 1u);
    EXPECT_EQ(second->payStatus, 9);

    // From here on, answers are handed to a request directly. The first has a status but no
    // results, and the array must still be present and empty.
    auto request = std::make_shared<ZMFlightOrderRequest>();
    auto offline = std::make_shared<RecordingScreen>();
    request->setDelegate(offline);
    request->httpEngineDidReceiveDataSuccessWithResponse(fnd::Json::read(R"({"status":"ok"})"));
    EXPECT_EQ(offline->lastAnswer["zmOrderArray"].count(), 0u);
    // The count alone would not prove that the key was set, so its presence is checked too.
    EXPECT_TRUE(offline->lastAnswer.contains("zmOrderArray"));
    // An order without flight lines has no cabin.
    request->httpEngineDidReceiveDataSuccessWithResponse(fnd::Json::read(
        R"({"status":"ok","results":{"orders":[{"id":1,"price":650,"status":5,"pay_status":9,"flight":[]}]}})"));
    // The same screen receives the second answer, and lastAnswer now holds this newer one.
    ASSERT_EQ(offline->lastAnswer["zmOrderArray"].count(), 1u);
    auto bare = std::dynamic_pointer_cast<ZMFlightOrder>(offline->lastAnswer["zmOrderArray"].at(0).objectValue());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->cabinType, 0);
    EXPECT_TRUE(bare->flights.empty());
}

TEST_F(FlightCallsTest, SubmitKeysFollowTheFormsFlightDeliveryAndPromotion) {
    ZMFlightOrderForm form;
    form.flight = std::make_shared<ZMFlight>();
    form.flight->flightId = 5001;
    form.departDate = "2012-06-12";
    // Both lambdas build the parameters anew on each call and hold the form by reference, so a
    // change to the form shows in the very next check.
    auto keys = [&] { return ZMTicketOrderConfirmRequest::parametersFor(form).value().keys(); };
    auto has = [&](const char* key) { return ZMTicketOrderConfirmRequest::parametersFor(form)->contains(key); };
    EXPECT_EQ((*ZMTicketOrderConfirmRequest::parametersFor(form))["depart_cabin_id"].string(), "0");
    // A form with just a flight and a date leaves the delivery, promotion and check code keys out
    // entirely instead of sending them empty.
    for (const char* key : {"traffic_address", "traffic_phone", "traffic_postcode", "traffic_receiver",
                            "traffic_address_id", "promotion_type", "checkcode", "checkcode_id"})
        EXPECT_FALSE(has(key)) << key;
    // Delivery keys are decided one by one: setting the address adds traffic_address, while the
    // phone, still unset, stays out.
    form.trafficAddress = "沙盒路1号";
    EXPECT_TRUE(has("traffic_address"));
    EXPECT_FALSE(has("traffic_phone"));
    // The check code is filled in before the loop, so whether it is sent depends on the promotion
    // type alone.
    form.checkCode = "abcd";
    form.checkcodeId = "c1";
    struct Promotion {
        TripNumber type;
        bool typeSent;
        bool codeSent;
    };
    // Types 10 and 12 send the type and the check code, -1 sends the type alone, and 9, 0 and -2
    // send neither. The values 9 and -2 lie right next to accepted ones, so a comparison that is
    // off by one fails here.
    for (const auto& p : {Promotion{10, true, true}, Promotion{12, true, true}, Promotion{-1, true, false},
                          Promotion{9, false, false}, Promotion{0, false, false}, Promotion{-2, false, false}}) {
        form.promotionType = p.type;
        EXPECT_EQ(has("promotion_type"), p.typeSent) << p.type.debugDescription();
        EXPECT_EQ(has("checkcode") && has("checkcode_id"), p.codeSent) << p.type.debugDescription();
    }
    EXPECT_FALSE(keys().empty());
}

TEST_F(FlightCallsTest, SubmittingOrdersSoldOutAndDuplicates) {
    signIn();
    // The form holds li by shared pointer, and each confirmOrder() call below is given the same
    // form. Later edits to the flight id or to the passenger's name therefore show in the next
    // submission without rebuilding anything.
    auto form = ZMFlightOrderForm::shareZMFlightOrderForm();
    form->flight = std::make_shared<ZMFlight>();
    form->flight->flightId = 5001;
    form->departDate = "2012-06-12";
    auto li = std::make_shared<ZMPassenger>();
    li->passengerId = 11;
    li->passengerName = "李四";
    li->certificateType = 1;
    li->certificateId = "E123";
    li->passengerType = 0;
    form->departPassengers = {li};

    auto placed = call([&](auto s) { ZMFlightManager::confirmOrder(*form, s); });
    EXPECT_EQ(results(*placed), std::vector<std::string>{"handleTicketOrderConfirm"});
    // One submission can yield several order numbers, which arrive as a single text joined by ";".
    EXPECT_EQ(placed->lastAnswer["results"]["ostrino_ids"].string(), "2026000001;2026000002");

    // Nothing has changed since the first submission, so the sandbox recognises the order and
    // refuses it.
    auto again = call([&](auto s) { ZMFlightManager::confirmOrder(*form, s); });
    EXPECT_EQ(again->lastErrorDic["errorTitle"].string(), "订单重复");

    // The sandbox has no tickets for flight 9999. As the flight now differs from the order already
    // placed, the duplicate check does not answer first.
    form->flight->flightId = 9999;
    auto soldOut = call([&](auto s) { ZMFlightManager::confirmOrder(*form, s); });
    EXPECT_EQ(soldOut->lastErrorDic["errorTitle"].string(), "没票了");

    // A ";" in the name is refused before anything is sent. requestErrorDic is the only event,
    // with no requestStart before it, and it has arrived when confirmOrder() returns, so there is
    // no waitFor() here. The title and code have the same form as a refusal by the service, and no
    // request is left running.
    li->passengerName = "李;四";
    auto refused = screen();
    ZMFlightManager::confirmOrder(*form, refused);
    EXPECT_EQ(refused->events, std::vector<std::string>{"requestErrorDic"});
    EXPECT_EQ(refused->lastErrorDic["errorTitle"].string(), "登机人信息错误");
    EXPECT_EQ(refused->lastErrorDic["errorCode"].string(), "isv.invalid-parameter:PASSENGER");
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);

    // Paying and cancelling use the same order, and having been paid does not keep it from being
    // cancelled.
    auto paid = call([](auto s) { ZMFlightManager::payFlightOrder(880001, s); });
    EXPECT_EQ(results(*paid), std::vector<std::string>{"handleFlightOrder"});
    auto cancelled = call([](auto s) { ZMFlightManager::cancelFlightOrder(880001, s); });
    EXPECT_EQ(results(*cancelled), std::vector<std::string>{"handleFlightOrderCancel"});
}

// The order names the route its flight was searched on, whichever cities those were; a flight booked without
// a search has the fixture's route.
TEST_F(FlightCallsTest, AnOrderNamesTheRouteItsFlightWasSearchedOn) {
    signIn();
    struct Case {
        const char* departCity;  // none: no search
        // In the row without a search this is only the expected city; nothing puts it into the
        // search form.
        const char* arriveCity;
        const char* departAirport;
    };
    // The rows share one sandbox, so the routes searched in the first two are still known when the
    // last one books. That is why the last row moves to another day further down.
    for (const Case& c : {Case{"上海", "成都", "SHA"}, Case{"广州", "北京", "CAN"}, Case{"", "北京", "HGH"}}) {
        const std::string from = *c.departCity ? c.departCity : "杭州";
        if (*c.departCity) {
            // The shared form has to be filled before the search, because searchTicket() is given
            // no form and reads this one.
            auto searchForm = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
            searchForm->setDepartDates("2012-06-13");
            searchForm->setDepartCityName(c.departCity);
            searchForm->setArriveCityName(c.arriveCity);
            auto searched = call([](auto s) { ZMFlightManager::searchTicket(nullptr, s); });
            ASSERT_TRUE(searched->flights && !searched->flights->empty()) << c.departCity;
        }
        auto form = ZMFlightOrderForm::shareZMFlightOrderForm();
        form->flight = std::make_shared<ZMFlight>();
        form->flight->flightId = 5001;
        form->departDate = "2012-06-13";
        auto passenger = std::make_shared<ZMPassenger>();
        passenger->passengerId = 12;
        passenger->passengerType = 0;
        // The departure city is made part of the name, so the last check of the row proves that
        // the listed order is the one this row placed and not an earlier one.
        passenger->passengerName = "乘客" + from;
        passenger->certificateType = 1;
        passenger->certificateId = "E777";
        form->departPassengers = {passenger};
        if (!*c.departCity)
            form->departDate = "2012-06-14";  // a day no search answered
        auto placed = call([&](auto s) { ZMFlightManager::confirmOrder(*form, s); });
        ASSERT_EQ(results(*placed), std::vector<std::string>{"handleTicketOrderConfirm"}) << from;

        auto listed = call([](auto s) { ZMFlightManager::getFlightOrder("1", "10", s); });
        // The newest order is listed first, so position 0 is the one just placed, in the second
        // and third rows too.
        auto order = std::dynamic_pointer_cast<ZMFlightOrder>(listed->lastAnswer["zmOrderArray"].at(0).objectValue());
        ASSERT_TRUE(order && order->flights.size() == 1u) << from;
        EXPECT_EQ(order->departCityName, from);
        EXPECT_EQ(order->arriveCityName, c.arriveCity) << from;
        EXPECT_EQ(order->flights[0]->departAirportCode, c.departAirport) << from;
        EXPECT_EQ(order->passengers.at(0)->passengerName, "乘客" + from);
    }
}

TEST_F(FlightCallsTest, FrequentPassengersAreKeptPerAccount) {
    signIn();
    // The sandbox account begins with two passengers. The test adds one and deletes it again, so
    // the list at the end must be back at two.
    auto listed = call([](auto s) { ZMFlightManager::getPassenerListwithDelegate(s); });
    ASSERT_TRUE(listed->passengers);
    ASSERT_EQ(listed->passengers->size(), 2u);
    EXPECT_EQ(listed->passengers->at(0)->passengerType, fnd::Value(0));
    EXPECT_EQ(listed->passengers->at(0)->passengerName, "李四");

    ZMPassenger added;
    added.passengerName = "王五";
    added.passengerType = 0;
    added.certificateType = 1;
    added.certificateId = "E777";
    added.birthday = "1990-01-01";
    auto addedScreen = call([&](auto s) { ZMFlightManager::addPassenerList(added, s); });
    // The service assigns the id, and the deletion below has to use the one from this answer;
    // added itself never gets one here.
    const fnd::Value newId = addedScreen->lastAnswer["results"]["id"];
    EXPECT_FALSE(newId.isNull());
    // The passenger is sent again without an id, so the duplicate is recognised by its other
    // fields.
    auto duplicate = call([&](auto s) { ZMFlightManager::addPassenerList(added, s); });
    EXPECT_EQ(duplicate->lastErrorDic["errorTitle"].string(), "登机人信息重复");

    auto removed = call([&](auto s) { ZMFlightManager::deletePassenerList(newId, s); });
    EXPECT_EQ(results(*removed), std::vector<std::string>{"handleDeletePassenger"});
    // The id is gone by now. A second deletion does not count as done but ends in the general
    // error callback.
    auto missing = call([&](auto s) { ZMFlightManager::deletePassenerList(newId, s); });
    EXPECT_EQ(results(*missing), std::vector<std::string>{"handleHttpEngineError"});
    EXPECT_EQ(missing->lastErrorText, "error");

    auto after = call([](auto s) { ZMFlightManager::getPassenerListwithDelegate(s); });
    EXPECT_EQ(after->passengers->size(), 2u);
}

TEST_F(FlightCallsTest, DiscountRoutesByCityAndByLocation) {
    auto byCity = call([](auto s) { ZMFlightManager::getHotFlightListByDepartCity(std::string("HGH"), s); });
    EXPECT_EQ(results(*byCity), std::vector<std::string>{"handleHotFlightsArray"});
    EXPECT_EQ(byCity->hotCityCode, "HGH");
    ASSERT_TRUE(byCity->hotFlights);
    ASSERT_EQ(byCity->hotFlights->size(), 3u);
    EXPECT_EQ(byCity->hotFlights->at(0)->arriveCityName(), "北京");
    // The first route has two dated prices and the third has none. A route without prices stays in
    // the list with an empty array, so code that shows the first price must check for that.
    EXPECT_EQ(byCity->hotFlights->at(0)->priceArray.size(), 2u);
    EXPECT_EQ(byCity->hotFlights->at(0)->priceArray[0]->departDate, "2012-06-14");
    EXPECT_TRUE(byCity->hotFlights->at(2)->priceArray.empty());

    // No coordinate is given, and the call still succeeds, through a callback of its own. As no
    // city was asked for, the city code stays unset.
    auto located = call([](auto s) { ZMFlightManager::getHotFlightListWithLocation(std::nullopt, s); });
    EXPECT_EQ(results(*located), std::vector<std::string>{"handleHotFlightsArrayByLocation"});
    EXPECT_EQ(located->hotCityCode, std::nullopt);
    ASSERT_TRUE(located->hotFlights);
}

TEST_F(FlightCallsTest, WatchedRoutesAreAddedListedAndRemoved) {
    signIn();
    // An account that watches nothing gets its own callback, which is neither an empty list nor an
    // error.
    auto none = call([](auto s) { ZMFlightManager::getAllFocusFlightsWithDelegate(s); });
    EXPECT_EQ(results(*none), std::vector<std::string>{"handleFocusFlightZeroResults"});

    auto added = call([](auto s) {
        ZMFlightManager::addFocusFlightWithDiscount(5, "2012-06-20", "2012-06-30", "HGH", "BJS", s);
    });
    EXPECT_EQ(results(*added), std::vector<std::string>{"handleFocusFlightAdded"});
    // The answer handed over is the new id itself and not the whole reply. value_or() keeps the
    // test from throwing if it is no text; the checks on the removal then fail instead.
    const std::string id = added->lastAnswer.asString().value_or("");

    auto listed = call([](auto s) { ZMFlightManager::getAllFocusFlightsWithDelegate(s); });
    ASSERT_TRUE(listed->routes);
    ASSERT_EQ(listed->routes->size(), 1u);
    EXPECT_EQ(listed->routes->at(0)->departCityName(), "杭州");
    // The discount was given as the number 5 and comes back as the text "5", so a comparison with
    // a number would fail.
    EXPECT_EQ(listed->routes->at(0)->expectDiscount, fnd::Value("5"));

    auto removed = call([&](auto s) { ZMFlightManager::removeFocusFlightByID(id, s); });
    EXPECT_EQ(results(*removed), std::vector<std::string>{"handleFocusFlightCanceld:YES"});
    // Removing a route twice uses the same callback as a success, now with NO and a message that
    // can be shown to the user.
    auto again = call([&](auto s) { ZMFlightManager::removeFocusFlightByID(id, s); });
    EXPECT_EQ(results(*again), std::vector<std::string>{"handleFocusFlightCanceld:NO"});
    EXPECT_EQ(again->message, "该航线不存在");

    // A screen without the cancelled callback still learns of the failure: it gets the general
    // error callback with the raw code "not_exist_id" in place of the readable message.
    auto plain = screen();
    plain->implementsFocusCancelled = false;
    ZMFlightManager::removeFocusFlightByID(id, plain);
    ASSERT_TRUE(waitFor(plain));
    EXPECT_EQ(results(*plain), std::vector<std::string>{"handleHttpEngineError"});
    EXPECT_EQ(plain->lastErrorText, "not_exist_id");
}

TEST_F(FlightCallsTest, WatchedRouteAnswersAreDispatchedInOrder) {
    struct Case {
        const char* answer;
        bool implementsAdded;
        std::vector<std::string> events;
    };
    // The rows pin the order of the decisions. Results without an id are a list, even when there
    // are no airlines in them. Results with an id mean added, but a screen that lacks that
    // callback is told of a cancellation instead. An ok without results also means cancelled, and
    // an unknown status is an error.
    const Case cases[] = {
        {R"({"status":"ok","results":{}})", true, {"handleFocusFlightList"}},
        {R"({"status":"ok","results":{"airlines":[{"id":"1","depart_city_code":"PEK"}]}})", true, {"handleFocusFlightList"}},
        {R"({"status":"ok","results":{"id":"9"}})", true, {"handleFocusFlightAdded"}},
        {R"({"status":"ok","results":{"id":"9"}})", false, {"handleFocusFlightCanceld:YES"}},
        {R"({"status":"ok"})", true, {"handleFocusFlightCanceld:YES"}},
        {R"({"status":"zero_results"})", true, {"handleFocusFlightZeroResults"}},
        {R"({"status":"weird"})", true, {"handleHttpEngineError"}},
        {"", true, {"handleHttpEngineError"}},
    };
    for (const auto& c : cases) {
        auto screen = this->screen();
        screen->implementsFocusAdded = c.implementsAdded;
        auto request = std::make_shared<ZMFlightFocusRequest>();
        request->setDelegate(screen);
        // The request is handed the answer directly, so the events hold no requestStart or
        // requestEnd and are compared whole, without results().
        request->handleResponse(fnd::Json::read(c.answer));
        EXPECT_EQ(screen->events, c.events) << c.answer;
    }
    // PEK resolves to 北京 as well, although the calls above write that city as BJS.
    auto route = ZMFlightFocusRequest::parseFocusFlightFromDic(fnd::Json::read(R"({"depart_city_code":"PEK"})"));
    EXPECT_EQ(route->departCityName(), "北京");
}

TEST_F(FlightCallsTest, CheckCode) {
    auto screen = call([](auto s) { ZMFlightManager::getRobVerifiedCodeWithDelegate(s); });
    EXPECT_EQ(screen->lastAnswer["results"]["checkcode_id"].string(), "sandbox-captcha-1");
}

TEST_F(FlightCallsTest, ADigestMadeWithAnotherSecretIsRefused) {
    // The settings are read whole and written back with only "services" replaced, so the rest of
    // the configuration stays valid. The sandbox has been running since SetUp(), before this
    // change.
    fnd::Value settings = fnd::Settings::shared().all();
    settings.set("services", fnd::Value(fnd::Dictionary{{"appSecret", "AnotherSecretOf25Letters0"}}));
    writeBundleFile("settings.json", fnd::Json::write(settings));
    auto screen = call([](auto s) { ZMFlightManager::getRobVerifiedCodeWithDelegate(s); });
    // The screen gets the general error text, so a wrong digest cannot be told from other failures
    // by its message.
    EXPECT_EQ(screen->lastErrorText, zm::trip::kGenericErrorText);
}

}  // namespace
