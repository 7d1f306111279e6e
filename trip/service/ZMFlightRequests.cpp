/*
 * Builds the flight service's requests and turns its answers into the module's model objects. A
 * public call fills a parameter dictionary and passes it to the shared send; when the answer
 * arrives, the same object parses it and hands the result to its delegate, or drops it when
 * target() finds none. Parsers read fields by key and mostly leave missing ones unset, while the
 * status text decides between a result and a failure where it is checked. Some state outlives a
 * call: the shared search form supplies the search and later the date for passenger types, and
 * some requests keep a city code or extra data to deliver with the answer.
 */
#include "trip/service/ZMFlightRequests.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMUtility.h"

#include <algorithm>

namespace zm {
namespace {

// Numbers put in place of the seat count "A". The same "A" becomes 10 in a search offer and 14 in
// a cabin entry, so the two lists' counts are not directly comparable.
constexpr int kPlentyOfSeatsInSearch = 10;
constexpr int kPlentyOfSeatsInCabins = 14;
constexpr int kPriceCalendarDays = 180;

TripText textOf(const fnd::Value& value) {
    return value.asString();
}

// The last count characters; none when the text is absent or shorter.
TripText lastCharacters(const TripText& text, std::size_t count) {
    if (!text)
        return std::nullopt;
    // Lengths and ranges are in UTF-16 units, not bytes, so both must come from the fnd helpers.
    // For "2014-05-01 08:30" the length is 16, and a count of 5 takes the range from 11, "08:30".
    const std::size_t length = fnd::utf16Length(*text);
    // Besides refusing short texts, this keeps the unsigned subtraction below from wrapping round.
    if (length < count)
        return std::nullopt;
    return fnd::substringWithRange(*text, {length - count, count});
}

// All but the last count characters; none when the text is absent or not longer.
TripText withoutLastCharacters(const TripText& text, std::size_t count) {
    if (!text)
        return std::nullopt;
    const std::size_t length = fnd::utf16Length(*text);
    // Equality is refused too, so a result is never empty. With a count of 6, "2014-05-01 08:30"
    // gives its first 10 characters, "2014-05-01", while a bare "08:30" gives none.
    if (length <= count)
        return std::nullopt;
    return fnd::substringWithRange(*text, {0, length - count});
}

// Only the exact text "A" is replaced. Any other value, a null or another text included, passes
// through as sent, so callers can't assume that the result is a number.
TripNumber seatsLeft(const fnd::Value& value, int plenty) {
    if (value.isString() && value.string() == "A")
        return TripNumber(plenty);
    return value;
}

// Sets the parameter to the value's text form, leaving it out when the value is absent.
void putText(fnd::Dictionary& parameters, const char* key, const fnd::Value& value) {
    if (auto text = value.asString())
        parameters.set(key, *text);
}

// Only an absent text drops the parameter; an empty one is still sent.
void putText(fnd::Dictionary& parameters, const char* key, const TripText& text) {
    if (text)
        parameters.set(key, *text);
}

// A status without a text form becomes an empty string. It then fails every comparison with "ok",
// so callers need no separate test for a missing status.
std::string status(const fnd::Value& response) {
    return response["status"].asString().value_or(std::string());
}

// Gives exactly one item per entry, in the service's order. Nothing is filtered out, so an entry
// with missing fields still yields an object with those fields unset.
template <class T, class Parse>
TripList<T> parseList(const fnd::Value& list, Parse parse) {
    TripList<T> items;
    for (const auto& entry : list.arrayValue())
        items.push_back(parse(entry));
    return items;
}

// Shared by the price calendar, the trend and the discount routes, whose day entries use the same
// keys. A changed key here affects all three.
rt::Ref<ZMHotFlightPrice> parseDayPrice(const fnd::Value& entry) {
    auto price = std::make_shared<ZMHotFlightPrice>();
    price->price = entry["price"];
    price->discount = entry["discount"];
    price->departDate = textOf(entry["depart_date"]);
    return price;
}

}  // namespace

void ZMFlightRequest::send(const char* method, const char* path, std::optional<fnd::Dictionary> parameters) {
    auto request = ZMTripHttpRequest::create(method, path, std::move(parameters));
    // shared_from_this needs this object to be owned by a shared pointer already; on one built on
    // the stack it throws instead of sending. The request object therefore has to be created as a
    // shared object before any of its calls is used.
    request->setDataDelegate(std::static_pointer_cast<ZMHttpEngineDataDelegate>(shared_from_this()));
    // The receiver is held weakly, so the request does not own it. If it is already gone, a null
    // connection delegate is set and the request still starts.
    request->setConnDelegate(std::static_pointer_cast<ZMHttpEngineConnDelegate>(m_delegate.lock()));
    // Started last, so that both delegates are in place before anything can be reported to them.
    ZMHttpEngine::sharedInstance().startAsynchronousRequest(request);
}

// --- search ---------------------------------------------------------------------------------------------------

void ZMTickSearchRequest::searchTicket() {
    // The search takes no arguments: it reads the shared form at this moment, so the form must
    // hold the dates and both city codes beforehand. The dates go out as one text, which may list
    // several separated by commas.
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    fnd::Dictionary parameters;
    parameters.set("depart_dates", form->departDates());
    parameters.set("depart_city_code", form->departCityCode());
    parameters.set("arrive_city_code", form->arriveCityCode());
    parameters.set("api_version", "2.0");
    send("GET", "ticket/search", std::move(parameters));
}

void ZMTickSearchRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    const auto flights = parseFlightArrayFromRespnose(response);
    if (auto delegate = target())
        delegate->handleFlightSearch(flights);
}

// A failed status gives an empty list, so the delegate sees it just like a search without flights.
// The cabin, calendar, passenger and discount-route parsers return no list at all in that case.
TripList<ZMFlight> ZMTickSearchRequest::parseFlightArrayFromRespnose(const fnd::Value& response) {
    if (status(response) != "ok")
        return {};
    return parseList<ZMFlight>(response["results"]["flights"], &parseFlightFromDict);
}

// Reads one search offer. Most fields are copied by key; the airline name, the split departure
// time, the price and the shared-flight text are derived. An order's flights have other keys and
// go through ZMFlightOrderRequest::parseFlightInfo.
rt::Ref<ZMFlight> ZMTickSearchRequest::parseFlightFromDict(const fnd::Value& entry) {
    auto flight = std::make_shared<ZMFlight>();
    flight->flightSize = textOf(entry["flight_size"]);
    flight->isQijian = entry["qijian"].boolValue();
    // The name is looked up in the city database from the code, not read from the answer. Without
    // the key both fields stay absent and no lookup is made.
    if (entry.contains("airline_code")) {
        flight->airlineCode = textOf(entry["airline_code"]);
        flight->airlineName = ZMCityDAO().airlineCName(flight->airlineCode.value_or(std::string()));
    }
    flight->arriveTime = lastCharacters(textOf(entry["arrive_time"]), 5);
    // One text supplies both the time and the date. From "2014-05-01 08:30" the last 5 characters
    // give departTime "08:30", and dropping 6, the time and its separator, leaves departDate
    // "2014-05-01".
    const TripText departTime = textOf(entry["depart_time"]);
    flight->departTime = lastCharacters(departTime, 5);
    // The index is derived from the shortened time, so it has to follow it. It stays unset without
    // a time and is 0 when the time yields no integer.
    if (flight->departTime)
        flight->departTimeIndex = fnd::Value(*flight->departTime).asInt().value_or(0);
    flight->departDate = withoutLastCharacters(departTime, 6);
    flight->flightName = textOf(entry["flight_name"]);
    flight->flightType = textOf(entry["flight_type"]);
    flight->arriveAirportCode = textOf(entry["arrive_airport_code"]);
    flight->arriveAirportName = textOf(entry["arrive_airport_name"]);
    flight->departAirportCode = textOf(entry["depart_airport_code"]);
    flight->departAirportName = textOf(entry["depart_airport_name"]);
    // The choice rests on whether the key is present, not on its value: "price" is used only when
    // "price_discount" is missing altogether.
    flight->priceDiscount = entry.contains("price_discount") ? entry["price_discount"] : entry["price"];
    flight->discount = entry["discount"];
    flight->fees = entry["fees"];
    flight->taxes = entry["taxes"];
    flight->supplyUserName = textOf(entry["seller_name"]);
    flight->supplyUserPhone = textOf(entry["seller_phone"]);
    flight->supplyUserId = entry["seller_id"];
    flight->cabinId = entry["cabin_id"];
    flight->cabin = textOf(entry["cabin"]);
    flight->cabinType = entry["cabin_type"];
    flight->cabinClass = entry["cabin_class"];
    flight->spId = entry["sp_id"];
    flight->opId = entry["op_id"];
    flight->flightId = entry["flight_id"];
    flight->leftNumber = seatsLeft(entry["left_number"], kPlentyOfSeatsInSearch);
    flight->stop = entry["is_stop"];
    // The first two characters are taken as the airline code, so shorter texts are skipped. For
    // "MU5101" the airline is looked up under "MU", and the message holds that name followed by
    // the whole "MU5101".
    if (const TripText share = textOf(entry["share"]); share && fnd::utf16Length(*share) >= 2) {
        const std::string airline = ZMCityDAO().airlineCName(fnd::substringWithRange(*share, {0, 2}).value_or(""));
        flight->shareInfo = fnd::stringWithFormat("与%@%@共享航班", airline, *share);
    }
    flight->departTerminal = textOf(entry["depart_airport_terminal"]);
    flight->arriveTerminal = textOf(entry["arrive_airport_terminal"]);
    flight->specialInstruction = textOf(entry["special_instruction"]);
    return flight;
}

// --- other offers ---------------------------------------------------------------------------------------------

void ZMMoreTicketsRequest::getMoreTickets(const fnd::Dictionary& parameters, bool includeOtherCabinType) {
    // The flag changes only the path. Answers from both paths go through the same parser, so both
    // must keep the same layout.
    send("GET", includeOtherCabinType ? "ticket/search/discount" : "ticket/search/agent", parameters);
}

// Without a receiver the answer is left unparsed, which also leaves m_extraData untouched.
void ZMMoreTicketsRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    auto delegate = target();
    if (!delegate)
        return;
    // Parsing has to come before the delegate call, because it fills m_extraData as a side effect.
    const auto cabins = parseCabinInfoArrayFromDic(response);
    delegate->handleMoreTicketsArray(cabins, m_extraData);
}

// Returns the cabins sorted by price and, on "ok", replaces m_extraData with the flight name and
// the weather texts. No list means a failed status; an empty list means that the service sent no
// cabins.
std::optional<TripList<ZMCabinInfo>> ZMMoreTicketsRequest::parseCabinInfoArrayFromDic(const fnd::Value& response) {
    if (status(response) != "ok")
        return std::nullopt;
    const fnd::Value& results = response["results"];
    auto cabins = parseList<ZMCabinInfo>(results["cabins"], &parseCabinInfoFromDic);
    // Collected in a fresh dictionary and moved into the member at the end, so keys from an
    // earlier answer don't linger when this one lacks them.
    fnd::Dictionary extra;
    const fnd::Value& firstFlight = results["flights"].at(0);
    if (auto name = textOf(firstFlight["flight_name"]))
        extra.set("flight_name", *name);
    const fnd::Value& weathers = results["city_weathers"];
    // The entries are told apart by position only: the first is the departure city, the second the
    // arrival city. With fewer than two, neither key is set.
    if (weathers.count() >= 2) {
        extra.set("departCityWeather", getWeatherString(weathers.at(0)));
        extra.set("arriveCityWeather", getWeatherString(weathers.at(1)));
    }
    m_extraData = std::move(extra);
    // Cheapest first, with equal prices left in the service's order by the stable sort. A missing
    // price counts as 0: prices 500, none and 480 end up as none, 480, 500.
    std::stable_sort(cabins.begin(), cabins.end(), [](const auto& a, const auto& b) {
        return a->priceDiscount.asReal().value_or(0) < b->priceDiscount.asReal().value_or(0);
    });
    return cabins;
}

rt::Ref<ZMCabinInfo> ZMMoreTicketsRequest::parseCabinInfoFromDic(const fnd::Value& entry) {
    auto cabin = std::make_shared<ZMCabinInfo>();
    cabin->cabinId = entry["cabin_id"];
    cabin->cabinClass = entry["cabin_class"];
    cabin->cabinType = entry["cabin_type"];
    cabin->supplyUserId = entry["seller_id"];
    cabin->supplyUserName = textOf(entry["nick"]);
    cabin->outSpeed = textOf(entry["out_speed"]);
    // Cabin entries have their selling price under "price"; the parser does not look for
    // "price_discount" as the search parser does.
    cabin->priceDiscount = entry["price"];
    cabin->discount = entry["discount"];
    cabin->soldCount = entry["ticket_sold_count"];
    cabin->autoBook = textOf(entry["is_autobook"]);
    cabin->leftNumber = seatsLeft(entry["left_number"], kPlentyOfSeatsInCabins);
    cabin->specialFlag = entry["special_flag"];
    cabin->spId = entry["sp_id"];
    cabin->opId = entry["op_id"];
    // The same value is kept twice: as text in flagship and as a flag in isQijian.
    cabin->flagship = textOf(entry["qijian"]);
    cabin->isQijian = entry["qijian"].boolValue();
    cabin->fees = entry["fees"];
    cabin->taxes = entry["taxes"];
    cabin->isdisabled = entry["disabled"].boolValue();
    cabin->isSupport_children = entry["support_children"].boolValue();
    cabin->isSupport_itinerary = entry["support_itinerary"].boolValue();
    cabin->payType = static_cast<std::int32_t>(entry["pay_type"].intValue());
    cabin->payTypeDescription = textOf(entry["pay_type_description"]);
    cabin->promotionText = textOf(entry["promotion_text"]);
    cabin->promotionType = entry["promotion_type"];
    cabin->promotionrule = textOf(entry["promotion_rule"]);
    // The key "special_instruction" lands in specialIntroduction here, but in specialInstruction
    // on a flight.
    cabin->specialIntroduction = textOf(entry["special_instruction"]);
    cabin->specialTitle = textOf(entry["special_title"]);
    return cabin;
}

// Packs the first condition into one text with "#" between the weather type and the temperature
// range, for example "晴#12-20℃". Whoever displays it has to split at the "#".
std::string ZMMoreTicketsRequest::getWeatherString(const fnd::Value& cityWeather) {
    const fnd::Value& condition = cityWeather["condition"].at(0);
    const std::string low = textOf(condition["temperature_low"]).value_or("");
    const std::string high = textOf(condition["temperature_high"]).value_or("");
    // A range needs both ends, so one missing temperature empties the whole text. A missing type
    // does not: the text then starts with "#".
    if (low.empty() || high.empty())
        return {};
    return fnd::stringWithFormat("%@#%@", textOf(condition["type"]).value_or(""),
                                 fnd::stringWithFormat("%@-%@℃", low, high));
}

// --- fare detail, rules, seats --------------------------------------------------------------------------------

fnd::Dictionary ZMTicketDetailGetRequest::parametersFor(const ZMFlight& flight) {
    fnd::Dictionary parameters;
    putText(parameters, "flight_id", flight.flightId);
    // An absent cabin id is sent as "0", whereas the other ids here are left out when absent. The
    // order parameters do the same, but the seat check drops the parameter.
    parameters.set("cabin_id", flight.cabinId.asString().value_or("0"));
    putText(parameters, "cabin_type", flight.cabinType);
    putText(parameters, "cabin_class", flight.cabinClass);
    putText(parameters, "seller_id", flight.supplyUserId);
    putText(parameters, "sp_id", flight.spId);
    putText(parameters, "op_id", flight.opId);
    parameters.set("qijian", flight.isQijian ? 1 : 0);
    return parameters;
}

void ZMTicketDetailGetRequest::getTicketDetail(const ZMFlight& flight) {
    send("GET", "ticket/detail", parametersFor(flight));
}

void ZMTicketDetailGetRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    auto delegate = target();
    if (!delegate)
        return;
    const std::string text = status(response);
    // This test is looser than the "ok" test elsewhere. Only an empty status, or one containing
    // "unknown_error", is reported as an error; any other goes on to the fares and may deliver an
    // empty list.
    if (text.empty() || text.find("unknown_error") != std::string::npos) {
        delegate->handleHttpEngineError("调用获取价格信息接口失败");
        return;
    }
    delegate->handleGetTicketDetail(parseList<ZMTicketPrice>(response["results"]["ticket_prices"], [](const fnd::Value& e) {
        auto price = std::make_shared<ZMTicketPrice>();
        price->fees = e["fees"];
        price->price = e["price"];
        price->taxes = e["taxes"];
        price->type = e["type"];
        return price;
    }));
}

fnd::Dictionary ZMFlightTuiGaiqianRequest::parametersFor(const ZMFlight& flight) {
    fnd::Dictionary parameters;
    putText(parameters, "seller_id", flight.supplyUserId);
    putText(parameters, "depart_airport_code", flight.departAirportCode);
    putText(parameters, "arrive_airport_code", flight.arriveAirportCode);
    // Joins again what the search parser split: "2014-05-01" and "08:30" become "2014-05-01
    // 08:30". An absent half counts as empty, and the parameter is sent either way.
    parameters.set("depart_date", fnd::stringWithFormat("%@ %@", flight.departDate.value_or(""), flight.departTime.value_or("")));
    putText(parameters, "airline_code", flight.airlineCode);
    putText(parameters, "cabin", flight.cabin);
    putText(parameters, "cabin_type", flight.cabinType);
    putText(parameters, "sp_id", flight.spId);
    putText(parameters, "op_id", flight.opId);
    return parameters;
}

void ZMFlightTuiGaiqianRequest::getTuigaiqianInfo(const ZMFlight& flight) {
    send("GET", "ticket/tuigaiqian", parametersFor(flight));
}

// The answer is handed over unparsed and its status is not checked, so the delegate has to examine
// it.
void ZMFlightTuiGaiqianRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->ZMHandleTuigaiqian(response);
}

fnd::Dictionary ZMTicketNumInfoRequest::parametersFor(const ZMFlight& flight) {
    fnd::Dictionary parameters;
    // Only the date is sent here, without the time that the tuigaiqian request adds under the same
    // key.
    putText(parameters, "depart_date", flight.departDate);
    putText(parameters, "flight_id", flight.flightId);
    putText(parameters, "cabin_id", flight.cabinId);
    putText(parameters, "cabin_type", flight.cabinType);
    putText(parameters, "cabin_class", flight.cabinClass);
    putText(parameters, "seller_id", flight.supplyUserId);
    putText(parameters, "op_id", flight.opId);
    putText(parameters, "sp_id", flight.spId);
    return parameters;
}

void ZMTicketNumInfoRequest::getTicketNum(const ZMFlight& flight) {
    send("GET", "ticket/cabin/check", parametersFor(flight));
}

void ZMTicketNumInfoRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    // Passed on as sent: the status is not looked at and seatsLeft is not applied, so an "A"
    // reaches the delegate as "A" and not as a number.
    if (auto delegate = target())
        delegate->handleGetTicketNum(response["results"]["cabin_number"]);
}

// --- price calendar and trend ---------------------------------------------------------------------------------

void ZMFlightPriceCalendarRequest::getFlightPriceCalendarWithDepartCityCode(const std::string& departCityCode,
                                                                            const std::string& arriveCityCode) {
    fnd::Dictionary parameters{{"depart_city_code", departCityCode},
                               {"arrive_city_code", arriveCityCode},
                               {"day_number", kPriceCalendarDays}};
    send("GET", "ticket/onsale/price_calendar", std::move(parameters));
}

void ZMFlightPriceCalendarRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleFlightPriceCalendarArray(parseFlightTrendFromDic(response));
}

std::optional<TripList<ZMHotFlightPrice>> ZMFlightPriceCalendarRequest::parseFlightTrendFromDic(const fnd::Value& response) {
    if (status(response) != "ok")
        return std::nullopt;
    // The list is read under "thirty_day_flights" whatever number of days was asked for, including
    // the calendar's 180.
    return parseList<ZMHotFlightPrice>(response["results"]["thirty_day_flights"], &parseDayPrice);
}

void ZMFlightTrendRequest::getFlightTrendWithDepartCityCode(const std::string& departCityCode,
                                                            const std::string& arriveCityCode) {
    // Uses the calendar's path but sends no day_number, which leaves the number of days to the
    // service. The answer has the same layout and goes through the calendar's parser.
    fnd::Dictionary parameters{{"depart_city_code", departCityCode}, {"arrive_city_code", arriveCityCode}};
    send("GET", "ticket/onsale/price_calendar", std::move(parameters));
}

void ZMFlightTrendRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleFlightTrendArray(ZMFlightPriceCalendarRequest::parseFlightTrendFromDic(response));
}

// --- orders ---------------------------------------------------------------------------------------------------

std::optional<fnd::Dictionary> ZMTicketOrderConfirmRequest::parametersFor(const ZMFlightOrderForm& form) {
    // Without a passenger description no parameters are built at all. The caller has to check for
    // that before passing the result to orderConfirm.
    const auto passengers = form.passengersDescription();
    if (!passengers)
        return std::nullopt;
    // Stands in for a form without a flight, so the lines below need no null checks. Its ids are
    // absent and drop out, but depart_cabin_id still goes out as "0" and qijian as 0.
    static const ZMFlight kNoFlight;
    const ZMFlight& flight = form.flight ? *form.flight : kNoFlight;
    fnd::Dictionary parameters;
    putText(parameters, "depart_date", form.departDate);
    putText(parameters, "depart_flight_id", flight.flightId);
    putText(parameters, "depart_cabin_type", flight.cabinType);
    putText(parameters, "depart_cabin_class", flight.cabinClass);
    putText(parameters, "depart_seller_id", flight.supplyUserId);
    putText(parameters, "depart_contact_name", form.departContactName);
    putText(parameters, "depart_contact_phone", form.departContactPhone);
    parameters.set("depart_cabin_id", flight.cabinId.asString().value_or("0"));
    parameters.set("depart_passengers", *passengers);
    putText(parameters, "depart_sp_id", flight.spId);
    putText(parameters, "depart_op_id", flight.opId);
    parameters.set("qijian", flight.isQijian ? 1 : 0);
    putText(parameters, "traffic_address", form.trafficAddress);
    putText(parameters, "traffic_phone", form.trafficPhone);
    putText(parameters, "traffic_postcode", form.trafficPostCode);
    putText(parameters, "traffic_receiver", form.trafficReceiver);
    putText(parameters, "traffic_address_id", form.trafficAddressId);
    // The promotion type decides which of three parameters go out. A 12 sends the type, the check
    // code and its id; a -1 sends the type alone; a 3 sends none of them.
    const std::int64_t promotion = form.promotionType.intValue();
    if (promotion >= 10 || promotion == -1)
        putText(parameters, "promotion_type", form.promotionType);
    if (promotion >= 10) {
        putText(parameters, "checkcode", form.checkCode);
        putText(parameters, "checkcode_id", form.checkcodeId);
    }
    return parameters;
}

// Takes a finished dictionary, normally the one from parametersFor, and adds nothing to it.
void ZMTicketOrderConfirmRequest::orderConfirm(const fnd::Dictionary& parameters) {
    send("POST", "ticket/submit_order", parameters);
}

void ZMTicketOrderConfirmRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleTicketOrderConfirm(response);
}

void ZMFlightPayOrderRequest::payOrder(const fnd::Value& orderId) {
    fnd::Dictionary parameters;
    // The id may be a number or a text, since putText sends its text form. Cancelling an order
    // works the same way.
    putText(parameters, "order_id", orderId);
    send("POST", "ticket/pay_order", std::move(parameters));
}

void ZMFlightPayOrderRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleFlightOrder(response);
}

void ZMFlightCancelOrderRequest::cancelOrder(const fnd::Value& orderId) {
    fnd::Dictionary parameters;
    putText(parameters, "order_id", orderId);
    send("POST", "ticket/cancel_order", std::move(parameters));
}

void ZMFlightCancelOrderRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleFlightOrderCancel(response);
}

void ZMFlightOrderRequest::getFlightOrder(const fnd::Dictionary& parameters) {
    send("GET", "ticket/orders", parameters);
}

void ZMFlightOrderRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    auto delegate = target();
    if (!delegate)
        return;
    // A null answer has nothing to attach orders to, so it goes to the delegate as it is.
    if (response.isNull()) {
        delegate->handleFlightOrders(response);
        return;
    }
    // The parsed orders are wrapped as values so that they can travel inside the answer.
    fnd::Array orders;
    for (auto& order : parseFlightOrderArray(response))
        orders.emplace_back(std::move(order));
    // The response is const, so the orders are added to a copy. The delegate finds them under
    // "zmOrderArray" beside the original fields, among them the status, which is not checked here.
    fnd::Value answer = response;
    answer.set("zmOrderArray", std::move(orders));
    delegate->handleFlightOrders(answer);
}

TripList<ZMFlightOrder> ZMFlightOrderRequest::parseFlightOrderArray(const fnd::Value& response) {
    return parseList<ZMFlightOrder>(response["results"]["orders"], &parseFlightOrder);
}

rt::Ref<ZMFlightOrder> ZMFlightOrderRequest::parseFlightOrder(const fnd::Value& entry) {
    auto order = std::make_shared<ZMFlightOrder>();
    order->orderId = entry["id"];
    order->createDate = textOf(entry["create_date"]);
    order->price = entry["price"];
    order->postprice = entry["post_price"];
    order->status = entry["status"];
    // The key is singular, but its value is read as a list of flights.
    order->flights = parseFlightArray(entry["flight"]);
    // The order's cabin type is that of its first flight; an order without flights keeps 0.
    if (!order->flights.empty())
        order->cabinType = static_cast<std::int32_t>(order->flights.front()->cabinType.intValue());
    order->passengers = parsePassengerArray(entry["passengers"]);
    order->relationName = textOf(entry["relation_name"]);
    order->relationPhone = textOf(entry["relation_phone"]);
    order->trafficAddress = textOf(entry["traffic_address"]);
    order->trafficPostcode = textOf(entry["traffic_postcode"]);
    order->trafficReceiver = textOf(entry["traffic_receiver"]);
    order->trafficPhone = textOf(entry["traffic_phone"]);
    order->payStatus = static_cast<std::int32_t>(entry["pay_status"].intValue());
    order->arriveCityName = textOf(entry["arrive_city_name"]);
    order->departCityName = textOf(entry["depart_city_name"]);
    return order;
}

TripList<ZMFlight> ZMFlightOrderRequest::parseFlightArray(const fnd::Value& list) {
    return parseList<ZMFlight>(list, &parseFlightInfo);
}

// Fills far fewer fields than the search parser and does not cut the times: "2014-05-01 08:30"
// stays whole in departTime, and departDate stays unset. Code that expects "HH:mm" must not be
// given these flights unchanged.
rt::Ref<ZMFlight> ZMFlightOrderRequest::parseFlightInfo(const fnd::Value& entry) {
    auto flight = std::make_shared<ZMFlight>();
    flight->airlineName = textOf(entry["airline_name"]);
    flight->arriveAirportCode = textOf(entry["arrive_airport_code"]);
    flight->arriveAirportName = textOf(entry["arrive_airport_name"]);
    flight->arriveTime = textOf(entry["arrive_date"]);
    flight->departAirportCode = textOf(entry["depart_airport_code"]);
    flight->departAirportName = textOf(entry["depart_airport_name"]);
    flight->departTime = textOf(entry["depart_date"]);
    flight->flightName = textOf(entry["flight_name"]);
    flight->cabinType = entry["cabin_type"];
    flight->tuigaiqian = textOf(entry["tuigaiqian"]);
    flight->sellerNick = textOf(entry["seller_nick"]);
    flight->sellerPhone = textOf(entry["seller_phone"]);
    return flight;
}

TripList<ZMPassenger> ZMFlightOrderRequest::parsePassengerArray(const fnd::Value& list) {
    return parseList<ZMPassenger>(list, &parsePassengerFromDict);
}

// An order names its passenger under "passenger_name", the user's own list under "name", hence two
// parsers. The passenger type is not set here.
rt::Ref<ZMPassenger> ZMFlightOrderRequest::parsePassengerFromDict(const fnd::Value& entry) {
    auto passenger = std::make_shared<ZMPassenger>();
    passenger->birthday = textOf(entry["birthday"]);
    passenger->certificateId = textOf(entry["certificate_id"]);
    passenger->passengerName = textOf(entry["passenger_name"]);
    passenger->passengerId = entry["id"];
    passenger->certificateType = entry["certificate_type"];
    return passenger;
}

// --- passengers -----------------------------------------------------------------------------------------------

void ZMPassenerGetRequest::getPassenerList() {
    send("GET", "ticket/passengers", std::nullopt);
}

void ZMPassenerGetRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    auto passengers = parsePassenerListFromResponse(response);
    auto delegate = target();
    // On a failed status the list is absent and this handler makes no delegate call. An empty list
    // is still delivered.
    if (passengers && delegate)
        delegate->handleGetPassener(*passengers);
}

std::optional<TripList<ZMPassenger>> ZMPassenerGetRequest::parsePassenerListFromResponse(const fnd::Value& response) {
    if (status(response) != "ok")
        return std::nullopt;
    return parseList<ZMPassenger>(response["results"]["passengers"], &parsePassengerFromDict);
}

rt::Ref<ZMPassenger> ZMPassenerGetRequest::parsePassengerFromDict(const fnd::Value& entry) {
    auto passenger = std::make_shared<ZMPassenger>();
    passenger->birthday = textOf(entry["birthday"]);
    // The type is worked out from the birthday, not read from the answer. It stays unset when the
    // birthday is absent or yields no type.
    if (passenger->birthday) {
        if (auto type = passengerType(*passenger->birthday))
            passenger->passengerType = *type;
    }
    passenger->certificateId = textOf(entry["certificate_id"]);
    passenger->passengerName = textOf(entry["name"]);
    passenger->passengerId = entry["id"];
    passenger->certificateType = entry["certificate_type"];
    return passenger;
}

// Judges the type against the first departure date in the shared form. From
// "2014-05-01,2014-05-04" the part before the comma is used; without a comma, find returns npos
// and substr keeps the whole text. The result is fixed at parsing time, so a date changed later
// does not update passengers already read.
std::optional<int> ZMPassenerGetRequest::passengerType(const std::string& birthday) {
    const std::string dates = ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->departDates();
    return ZMUtility::passengerType(birthday, dates.substr(0, dates.find(',')));
}

void ZMPassengerAddRequest::addPassengerWithPassengerInfo(const ZMPassenger& passenger) {
    fnd::Dictionary parameters;
    putText(parameters, "name", passenger.passengerName);
    putText(parameters, "type", passenger.passengerType);
    putText(parameters, "certificate_type", passenger.certificateType);
    putText(parameters, "certificate_id", passenger.certificateId);
    putText(parameters, "birthday", passenger.birthday);
    send("POST", "ticket/add_passenger", std::move(parameters));
}

void ZMPassengerAddRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handlePassengerAdd(response);
}

void ZMPassengerDeleteRequest::deletePassenger(const fnd::Value& passengerId) {
    fnd::Dictionary parameters;
    putText(parameters, "id", passengerId);
    send("POST", "ticket/delete_passenger", std::move(parameters));
}

void ZMPassengerDeleteRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    parseDeletePassengerResponse(response);
}

// Success carries no passenger id, so the delegate has to remember which one it asked to delete.
// Any other status is reported with the fixed text "error", not with the service's own.
void ZMPassengerDeleteRequest::parseDeletePassengerResponse(const fnd::Value& response) {
    auto delegate = target();
    if (!delegate)
        return;
    if (status(response) == "ok")
        delegate->handleDeletePassenger();
    else
        delegate->handleHttpEngineError("error");
}

// --- discount flights -----------------------------------------------------------------------------------------

void ZMHotFlightsRequest::getHotFlightsByDepartCity(const std::optional<std::string>& departCityCode) {
    // Kept so that the answer can be delivered together with the city it belongs to. A second call
    // before the first answer replaces it, so use a separate object for each pending city.
    m_departCityCode = departCityCode;
    fnd::Dictionary parameters;
    if (departCityCode)
        parameters.set("depart_city_code", *departCityCode);
    send("GET", "ticket/onsale/flights_by_city", std::move(parameters));
}

void ZMHotFlightsRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleHotFlightsArray(parseHotFlightsFromDic(response), m_departCityCode);
}

std::optional<TripList<ZMHotFlight>> ZMHotFlightsRequest::parseHotFlightsFromDic(const fnd::Value& response) {
    if (status(response) != "ok")
        return std::nullopt;
    return parseList<ZMHotFlight>(response["results"]["onSale_flights"], [](const fnd::Value& entry) {
        auto route = std::make_shared<ZMHotFlight>();
        // The setters also look up the city names, so no names are read from the entry.
        route->setDepartCityCode(textOf(entry["depart_city_code"]));
        route->setArriveCityCode(textOf(entry["arrive_city_code"]));
        route->priceArray = parseList<ZMHotFlightPrice>(entry["onSale_price"], &parseDayPrice);
        return route;
    });
}

void ZMHotFlightsByLocationRequest::getHotFlightsWithLocation(const std::optional<std::string>& departCityCode) {
    m_departCityCode = departCityCode;
    // Without a city code no dictionary is passed at all, whereas getHotFlightsByDepartCity passes
    // an empty one.
    std::optional<fnd::Dictionary> parameters;
    if (departCityCode)
        parameters = fnd::Dictionary{{"depart_city_code", *departCityCode}};
    send("GET", "ticket/onsale/flights", std::move(parameters));
}

void ZMHotFlightsByLocationRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    if (auto delegate = target())
        delegate->handleHotFlightsArrayByLocation(parseHotFlightsFromDic(response), m_departCityCode);
}

// --- watched routes -------------------------------------------------------------------------------------------

void ZMFlightFocusRequest::addFocusFlightWithDiscount(const fnd::Value& discount, const std::string& earlyDepartDate,
                                                      const std::string& lateDepartDate,
                                                      const std::string& departCityCode,
                                                      const std::string& arriveCityCode) {
    fnd::Dictionary parameters{{"depart_city_code", departCityCode},
                               {"arrive_city_code", arriveCityCode},
                               {"start_date", earlyDepartDate},
                               {"end_date", lateDepartDate}};
    // Added apart from the others because it may be absent; the cities and dates are always sent.
    putText(parameters, "discount", discount);
    sendRequestWithPath("ticket/airline/create", std::move(parameters), "POST");
}

void ZMFlightFocusRequest::removeFocusFlightByID(const std::string& routeId) {
    sendRequestWithPath("ticket/airline/remove", fnd::Dictionary{{"id", routeId}}, "POST");
}

void ZMFlightFocusRequest::getAllFocusFlights() {
    sendRequestWithPath("ticket/airlines", std::nullopt, "GET");
}

// Takes the path first and the method last, the reverse of send. Both are plain character
// pointers, so swapped arguments would still compile.
void ZMFlightFocusRequest::sendRequestWithPath(const char* path, std::optional<fnd::Dictionary> parameters,
                                               const char* method) {
    send(method, path, std::move(parameters));
}

// Serves the answers to listing, adding and removing alike. It does not know which call was made
// and tells them apart by their content, so the order of the tests matters.
void ZMFlightFocusRequest::handleResponse(const fnd::Value& response) {
    auto delegate = target();
    if (!delegate)
        return;
    const std::string text = status(response);
    if (text == "ok") {
        const fnd::Value& results = response["results"];
        // Results that are present but empty mean that no route is watched. Testing for the key
        // keeps a missing "results" out of this branch; that case ends as a successful removal
        // below.
        if (response.contains("results") && results.empty()) {
            delegate->handleFocusFlightList({});
        } else if (results.contains("airlines")) {
            delegate->handleFocusFlightList(handleFocusFlightsResponse(results["airlines"]));
        } else if (!(results.contains("id") && delegate->handleFocusFlightAdded(results["id"]))) {
            // Reached when there is neither a list nor an id, or when the delegate returns false
            // from handleFocusFlightAdded. An id alone therefore counts as an added route only if
            // the delegate accepts it.
            delegate->handleFocusFlightCanceld(true, std::nullopt);
        }
        return;
    }
    // The delegate's return value decides here as well: if it returns false, the status falls
    // through to the general error call at the end.
    if (text == "not_exist_id" && delegate->handleFocusFlightCanceld(false, std::string("该航线不存在")))
        return;
    if (text == "zero_results") {
        delegate->handleFocusFlightZeroResults();
        return;
    }
    // The raw status serves as the error text, and it is empty when the answer had none.
    delegate->handleHttpEngineError(text);
}

TripList<ZMFocusFlightInfo> ZMFlightFocusRequest::handleFocusFlightsResponse(const fnd::Value& airlines) {
    return parseList<ZMFocusFlightInfo>(airlines, &parseFocusFlightFromDic);
}

rt::Ref<ZMFocusFlightInfo> ZMFlightFocusRequest::parseFocusFlightFromDic(const fnd::Value& entry) {
    auto route = std::make_shared<ZMFocusFlightInfo>();
    // Kept as text, the form in which removeFocusFlightByID takes it back.
    route->focusId = textOf(entry["id"]);
    route->setDepartCityCode(textOf(entry["depart_city_code"]));
    route->setArriveCityCode(textOf(entry["arrive_city_code"]));
    route->startDate = textOf(entry["start_date"]);
    route->endDate = textOf(entry["end_date"]);
    route->expectDiscount = entry["expect_discount"];
    route->lowestDiscount = entry["lowest_discount"];
    route->lowestPrice = entry["lowest_price"];
    route->lowestDepartDate = textOf(entry["lowest_depart_date"]);
    return route;
}

void ZMFlightVerifiedCodeRequest::getVerifiedCode(const fnd::Dictionary& parameters) {
    send("GET", "captcha", parameters);
}

void ZMFlightVerifiedCodeRequest::httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) {
    // The status is not checked here; the delegate gets the whole answer and has to read it.
    if (auto delegate = target())
        delegate->handleVerifiedCode(response);
}

}  // namespace zm
