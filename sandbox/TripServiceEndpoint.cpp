/*
 * Answers a flight-ticket service's requests from the "trip" fixtures. Each call is matched to a
 * route by path and HTTP method, then its app key, its digest and, for routes that need one, its
 * account are checked, and a handler builds the JSON body with the date placeholders filled in.
 * Passengers, orders and watched routes live in memory per account, together with the flights that
 * searches have answered, and one mutex guards them all. Handlers take that mutex themselves,
 * while the helpers that touch the state expect it to be held already. A search therefore
 * influences a later order: the order line takes its cities and airports from the flight
 * remembered for that day.
 */
#include "sandbox/TripServiceEndpoint.h"

#include "sandbox/ServiceConfig.h"

#include "core/ServiceDigest.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Url.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace zm::sandbox {
namespace {

// Seconds in a day, the unit in which day() moves the sandbox's clock forward.
constexpr double kTripServiceEndpointDay = 86400.0;

// What the service keeps for one account while the sandbox runs.
struct AccountState {
    // Set on the first access, so that a passenger list emptied by deletions is not filled from
    // the fixture again.
    bool seeded = false;
    fnd::Array passengers;
    // Unlike the passengers and orders, these start empty and hold what createRoute() adds.
    fnd::Array routes;
    fnd::Array orders;  // newest first
    // One key per accepted order, made in submitOrder() from date, flight and passengers.
    // Cancelling an order leaves its key here, so the same booking is still refused as a
    // duplicate.
    std::set<std::string> orderKeys;
    // One counter for new orders, passengers and routes alike, so two entries created in the same
    // account cannot share an id.
    std::int64_t nextId = 1000;
};

// The server may run handlers on several threads at once, so both maps are read and written under
// this one mutex. It is not recursive: a helper called with the lock held must not lock it again.
struct TripState {
    std::mutex mutex;
    std::map<std::string, AccountState> accounts;  // by gateway session id
    // Each flight as a search last answered it on its day ("<date>|<flight id>"), with the searched cities'
    // codes: an order names the flight only, and its line shows the route that was searched.
    std::map<std::string, fnd::Value> searchedFlights;
};

// The account stays null on routes that do not ask for one, so a handler of such a route must not
// call state(), which dereferences it.
struct TripServiceEndpointCall {
    fnd::Dictionary parameters;
    const SandboxAccount* account = nullptr;
};

// Builds the envelope shared by the answers made in code. Null results leave the "results" key out
// altogether, so a bare status such as "digest_validate_fail" has a body of one key.
fnd::Value tripServiceEndpointAnswer(std::string status, fnd::Value results = {}) {
    fnd::Value body;
    body.set("status", std::move(status));
    if (!results.isNull())
        body.set("results", std::move(results));
    return body;
}

// The status is the same for every such failure; the caller tells them apart by "error_code".
fnd::Value unknownError(std::string code) {
    fnd::Value body = tripServiceEndpointAnswer("unknown_error");
    body.set("error_code", std::move(code));
    return body;
}

// A parameter that has no text value reads as empty text, which lets handlers check for a missing
// and an empty parameter with a single empty() test.
std::string text(const fnd::Dictionary& parameters, std::string_view key) {
    return parameters[key].asString().value_or(std::string());
}

// Accepts exactly three capital ASCII letters: "PEK" passes, while "pek", "PE" and "PEKX" do not.
// Whether the city exists is not checked here.
bool isCityCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// One instance serves all requests. The configuration, app key and secret are set at construction
// and only read afterwards, so m_state is the one member that needs the lock.
class TripService {
  public:
    // The flight web site's special-price page ("{{D+n}}" filled in) and an address that always fails.
    static constexpr const char* kSpecialPagePath = "/trip/web/special.htm";
    static constexpr const char* kFailingPagePath = "/trip/web/failing.htm";

    // The app key and the secret are taken once, here; a setting changed later does not reach a
    // service that is already running.
    explicit TripService(const ServiceConfig& config)
        : m_config(config),
          m_appKey(fnd::Settings::shared().stringValue("trip.appKey")),
          m_secret(serviceAppSecret()) {}

    // Turns an HTTP request into a call and its result into a response. The route path is the
    // first capture group of the pattern registered in addTripServiceEndpoint(), so a pattern
    // without that group would break the lookup.
    void serve(const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.matches[1];
        // A POST carries its parameters in the body and its query string is ignored; any other
        // method carries them in the query.
        const std::string raw = request.method == "POST" ? request.body : queryOf(request);
        auto items = fnd::Url::parseQuery(raw);
        // Input that cannot be split into parameters ends here with a plain 400, before any key or
        // digest check and without a JSON body.
        if (!items) {
            response.status = 400;
            return;
        }
        TripServiceEndpointCall call;
        for (auto& item : *items)
            call.parameters.set(item.name, std::move(item.value));
        respond(response, handle(path, request.method, call), request.get_header_value("Host"));
    }

    // Serves the page without app key, digest or account. The file is read for each request, and a
    // missing file gives 404.
    void servePage(httplib::Response& response) const {
        const auto page = fnd::readFile(m_config.fixturesFolder + "/trip/special_page.htm");
        if (!page) {
            response.status = 404;
            return;
        }
        // The page text is wrapped in a value so that withDates() can treat it like any fixture
        // string; "{{DATE}}" becomes tomorrow.
        response.set_content(withDates(fnd::Value(*page), day(1)).stringValue(), "text/html; charset=utf-8");
    }

  private:
    // Cuts the query out of the raw request target, so parseQuery() gets it as it was sent:
    // "/x?a=1&b=2" gives "a=1&b=2", and a target without "?" gives empty text.
    static std::string queryOf(const httplib::Request& request) {
        const auto mark = request.target.find('?');
        return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    }

    // No body means that no route matched and gives 404. Refusals by the service itself do have a
    // body, so the client finds them in the JSON "status" and not in the HTTP status.
    static void respond(httplib::Response& response, const std::optional<fnd::Value>& body, const std::string& host) {
        if (!body) {
            response.status = 404;
            return;
        }
        // The host is applied to the finished JSON text, so it covers fixture answers and answers
        // built in code in the same way.
        response.set_content(withHost(fnd::Json::write(*body), host), "application/json; charset=utf-8");
    }

    // The order of the checks decides which refusal a caller sees when several apply: route, app
    // key, digest, account, then the handler's own rules. Nothing is returned only for an unknown
    // pair of path and method, so a GET on a POST route ends as 404.
    std::optional<fnd::Value> handle(const std::string& path, const std::string& method,
                                     TripServiceEndpointCall& call) {
        const auto* route = findRoute(path, method);
        if (!route)
            return std::nullopt;
        if (text(call.parameters, "app_key") != m_appKey)
            return unknownError("isp.remote-service-error:INVALID_APPKEY");
        // The digest is computed again from the received parameters and the shared secret, so a
        // parameter changed after signing no longer matches the one sent.
        if (text(call.parameters, "digest") != serviceRequestDigest(call.parameters, m_secret))
            return tripServiceEndpointAnswer("digest_validate_fail");
        if (route->needsAccount) {
            call.account = m_config.accountWithSid(text(call.parameters, "token"));
            // The test for an empty token stands beside the lookup so that a request without a
            // token is refused even if the lookup were to find an account for empty text.
            if (!call.account || text(call.parameters, "token").empty())
                return tripServiceEndpointAnswer("unauthorized_user");
        }
        return route->handler(*this, call);
    }

    // The service is passed to the handler as an argument, so the table can be static and hold
    // both member functions and lambdas: std::function calls a member function on its first
    // argument.
    struct Route {
        const char* path;
        const char* method;
        // Must be true for every handler that reaches state(), because handle() fills in the
        // call's account for these routes alone.
        bool needsAccount;
        std::function<fnd::Value(TripService&, TripServiceEndpointCall&)> handler;
    };

    // Compares the whole path, so "ticket/search" does not catch "ticket/search/agent" and the
    // order of the rows does not matter. The table is built on the first call and lives until the
    // program ends, which keeps the returned pointer valid.
    static const Route* findRoute(const std::string& path, const std::string& method) {
        static const std::vector<Route> routes = {
            {"ticket/search", "GET", false, &TripService::search},
            {"ticket/search/discount", "GET", false,
             [](TripService& s, TripServiceEndpointCall&) { return s.fixture("more_tickets"); }},
            {"ticket/search/agent", "GET", false, &TripService::agents},
            // Fares by cabin: a cabin of its own fixture answers that, every other one the common fares.
            {"ticket/detail", "GET", false,
             [](TripService& s, TripServiceEndpointCall& call) {
                 return s.fixtureFor("ticket_detail", text(call.parameters, "cabin_id"));
             }},
            {"ticket/tuigaiqian", "GET", false,
             [](TripService& s, TripServiceEndpointCall&) { return s.fixture("tuigaiqian"); }},
            // Seats left by cabin: a cabin of its own fixture answers that, every other one the common count.
            {"ticket/cabin/check", "GET", false,
             [](TripService& s, TripServiceEndpointCall& call) {
                 return s.fixtureFor("cabin_check", text(call.parameters, "cabin_id"));
             }},
            {"ticket/onsale/price_calendar", "GET", false, &TripService::priceCalendar},
            {"ticket/onsale/flights_by_city", "GET", false, &TripService::onSale},
            {"ticket/onsale/flights", "GET", false, &TripService::onSale},
            {"captcha", "GET", false,
             [](TripService& s, TripServiceEndpointCall&) { return s.fixture("captcha"); }},
            {"ticket/submit_order", "POST", true, &TripService::submitOrder},
            {"ticket/pay_order", "POST", true, &TripService::payOrder},
            {"ticket/cancel_order", "POST", true, &TripService::cancelOrder},
            {"ticket/orders", "GET", true, &TripService::orders},
            {"ticket/passengers", "GET", true, &TripService::passengers},
            {"ticket/add_passenger", "POST", true, &TripService::addPassenger},
            {"ticket/delete_passenger", "POST", true, &TripService::deletePassenger},
            {"ticket/airlines", "GET", true, &TripService::routes},
            {"ticket/airline/create", "POST", true, &TripService::createRoute},
            {"ticket/airline/remove", "POST", true, &TripService::removeRoute},
        };
        for (const auto& route : routes) {
            if (path == route.path && method == route.method)
                return &route;
        }
        return nullptr;
    }

    // "yyyy-MM-dd" of the sandbox's day plus days, in the service's time zone.
    std::string day(int days) const {
        // The fixed locale keeps the digits and the calendar independent of the machine. The zone
        // decides which day it is: at 17:00 UTC it is already 01:00 of the next day in Shanghai,
        // so day(0) gives that next day.
        fnd::DateFormatter formatter("yyyy-MM-dd", fnd::Locale("en_US_POSIX"),
                                     fnd::TimeZone::timeZoneWithName("Asia/Shanghai").value_or(fnd::TimeZone::utc()));
        return formatter.stringFromDate(fnd::Date(m_config.now() + days * kTripServiceEndpointDay));
    }

    // Replaces "{{DATE}}" by the date asked for (tomorrow by default) and "{{D+n}}" by the day n days on.
    fnd::Value withDates(const fnd::Value& value, const std::string& date) const {
        // Works through strings, arrays and dictionaries recursively and returns a new value;
        // dictionary keys, numbers and other kinds pass through unchanged.
        if (value.isString()) {
            const std::string& in = value.string();
            std::string out;
            std::size_t last = 0;
            // "last" marks the end of the input already copied. For "a{{D+2}}b" the braces open at
            // 1 and close at 6, the name is "D+2", "a" and the day two days on are written, "last"
            // becomes 8, and the "b" is added after the loop.
            for (std::size_t open = in.find("{{"); open != std::string::npos; open = in.find("{{", last)) {
                const std::size_t close = in.find("}}", open + 2);
                // An opening without a closing pair ends the search, and the rest of the text is
                // kept as it stands.
                if (close == std::string::npos)
                    break;
                const std::string_view name(in.data() + open + 2, close - open - 2);
                std::optional<std::string> text;
                if (name == "DATE") {
                    text = date;
                } else if (name.size() > 2 && name.size() <= 6 && name.starts_with("D+") &&
                           name.find_first_not_of("0123456789", 2) == std::string_view::npos) {
                    // The length limit above allows at most four digits, such as "D+9999", so the
                    // conversion to int cannot overflow or throw.
                    text = day(std::stoi(std::string(name.substr(2))));
                }
                // For an unknown name just the opening braces are passed over, so a placeholder
                // further inside is still found: "{{x{{DATE}}" becomes "{{x" followed by the date.
                const std::size_t end = text ? close + 2 : open + 2;
                out.append(in, last, open - last);
                out += text ? *text : std::string("{{");
                last = end;
            }
            out.append(in, last);
            return out;
        }
        if (value.isArray()) {
            fnd::Value copy = fnd::Array();
            for (const auto& element : value.arrayValue())
                copy.append(withDates(element, date));
            return copy;
        }
        if (value.isDictionary()) {
            fnd::Value copy = fnd::Dictionary();
            for (const auto& [key, element] : value.dictionaryValue())
                copy.set(key, withDates(element, date));
            return copy;
        }
        return value;
    }

    // A fixture missing from the catalogue becomes a "zero_results" body instead of an error, and
    // handlers may return it directly. An empty date stands for tomorrow.
    fnd::Value fixture(std::string_view name, const std::string& date = {}) const {
        auto value = m_config.fixture("trip", name);
        if (!value)
            return tripServiceEndpointAnswer("zero_results");
        return withDates(*value, date.empty() ? day(1) : date);
    }

    // The fixture of one route, flight or city ("<name>_<key>") when the catalogue has one, else the common one.
    fnd::Value fixtureFor(std::string_view name, const std::string& key, const std::string& date = {}) const {
        // For the name "search" and the key "PEK" this looks for "search_PEK" first and falls back
        // to "search". An empty key goes straight to the common fixture.
        const std::string specific = std::string(name) + "_" + key;
        if (!key.empty() && m_config.fixture("trip", specific))
            return fixture(specific, date);
        return fixture(name, date);
    }

    // Needs the state's mutex held and the call's account set. The first call for a session id
    // creates the entry and seeds it, with dates filled in as of that moment. The reference stays
    // valid when other accounts are added, since a map does not move its elements.
    AccountState& state(const TripServiceEndpointCall& call) {
        AccountState& account = m_state.accounts[call.account->sid];
        if (!account.seeded) {
            account.seeded = true;
            account.passengers = fixture("passengers")["results"]["passengers"].arrayValue();
            account.orders = fixture("orders")["results"]["orders"].arrayValue();
        }
        return account;
    }

    fnd::Value search(TripServiceEndpointCall& call) {
        const std::string from = text(call.parameters, "depart_city_code");
        const std::string to = text(call.parameters, "arrive_city_code");
        // Malformed codes and a trip from a city to itself are refused before any fixture is read.
        if (!isCityCode(from) || !isCityCode(to) || from == to)
            return unknownError("isv.invalid-parameter:CITY_CODE");
        // Days the catalogue marks as without flights or as failing, for every route.
        const std::string date = text(call.parameters, "depart_dates");
        // The marked days come from a fixture whose placeholders are filled in, so they can move
        // along with the sandbox's clock.
        const fnd::Value days = fixture("search_days");
        if (date == days["zero_results"].stringValue())
            return tripServiceEndpointAnswer("zero_results");
        if (date == days["failing"].stringValue())
            return unknownError("isp.remote-service-error:SEARCH_FAILED");
        // The arrival city picks the fixture and the searched date fills in "{{DATE}}"; fromCity()
        // then moves the flights to the searched cities' airports where needed.
        fnd::Value answer = fromCity(fixtureFor("search", to, date), from, to);
        // Locked only from here on, as the steps above use fixtures and no shared state.
        std::lock_guard lock(m_state.mutex);
        // Works on copies: the city codes go into the remembered flights but not into the answer.
        // A later search that returns the same flight id for the same day replaces the entry, so
        // an order follows the latest search.
        for (fnd::Value flight : answer["results"]["flights"].arrayValue()) {
            flight.set("depart_city_code", from);
            flight.set("arrive_city_code", to);
            m_state.searchedFlights[date + "|" + flight["flight_id"].asString().value_or("")] = std::move(flight);
        }
        return answer;
    }

    // The route fixtures fly from one city (and the common one to one city): a search between other cities of
    // the airport table gets the same flights between those cities' airports.
    fnd::Value fromCity(fnd::Value answer, const std::string& from, const std::string& to) const {
        // The table lists each city's airports as pairs of code and name, and names the cities
        // that the fixtures were made for.
        const fnd::Value table = fixture("airports");
        const fnd::Value& departures = table["airports"][from];
        // Repeats the choice made by fixtureFor() in search(): a fixture of its own already
        // arrives at the right city, so only flights from the common one need a new arrival
        // airport.
        const bool commonRoute = !m_config.fixture("trip", "search_" + to);
        const fnd::Value& arrivals = table["airports"][to];
        // A city without airports in the table keeps the fixture's airport. The test for an empty
        // list also protects the remainder below from a division by zero.
        const bool moveDeparture = from != table["fixtureCity"].stringValue() && !departures.arrayValue().empty();
        const bool moveArrival =
            commonRoute && to != table["fixtureArrival"].stringValue() && !arrivals.arrayValue().empty();
        if (!moveDeparture && !moveArrival)
            return answer;
        fnd::Value results = answer["results"];
        fnd::Value flights = fnd::Value::array();
        std::size_t n = 0;
        for (fnd::Value flight : results["flights"].arrayValue()) {
            if (moveDeparture) {
                // Deals the flights out over the city's airports in turn: with two airports,
                // flights 0, 1 and 2 get airports 0, 1 and 0.
                const fnd::Value& airport = departures.arrayValue()[n % departures.arrayValue().size()];
                flight.set("depart_airport_code", airport.at(0));
                flight.set("depart_airport_name", airport.at(1));
                // The terminal belonged to the airport just replaced and would be wrong for the
                // new one.
                flight.remove("depart_airport_terminal");
            }
            if (moveArrival) {
                const fnd::Value& airport = arrivals.arrayValue()[n % arrivals.arrayValue().size()];
                flight.set("arrive_airport_code", airport.at(0));
                flight.set("arrive_airport_name", airport.at(1));
                flight.remove("arrive_airport_terminal");
            }
            flights.append(std::move(flight));
            ++n;
        }
        results.set("flights", std::move(flights));
        answer.set("results", std::move(results));
        return answer;
    }

    // The sellers of the flight asked for: its own fixture when there is one, answered under its name.
    fnd::Value agents(TripServiceEndpointCall& call) {
        const std::string flight = text(call.parameters, "flight_name");
        fnd::Value answer = fixtureFor("more_tickets", flight);
        // Without a flight name, or when the fixture has no results to relabel, the answer goes
        // out as it is.
        if (flight.empty() || !answer["results"].isDictionary())
            return answer;
        fnd::Value results = answer["results"];
        fnd::Value named;
        named.set("flight_name", flight);
        fnd::Value flights = fnd::Array();
        // The fixture's list of flights is replaced by a single entry holding just the requested
        // name, while the other results, such as the cabins, stay.
        flights.append(std::move(named));
        results.set("flights", std::move(flights));
        answer.set("results", std::move(results));
        return answer;
    }

    fnd::Value priceCalendar(TripServiceEndpointCall& call) {
        const fnd::Value prices = fixtureFor("price_calendar", text(call.parameters, "arrive_city_code"))["prices"];
        // A missing or unreadable number of days counts as 30.
        const std::int64_t days = call.parameters.contains("day_number") ? call.parameters["day_number"].asInt().value_or(30)
                                                                         : 30;
        fnd::Value list = fnd::Array();
        // The calendar starts tomorrow and repeats the fixture's prices as often as needed: with 7
        // prices, the entry for i = 7 is dated 8 days on and takes price 0 again. The count is
        // held between 0 and 365, and an empty price list gives an empty calendar with status
        // "ok".
        for (std::int64_t i = 0; i < std::clamp<std::int64_t>(days, 0, 365) && prices.count() > 0; ++i) {
            const fnd::Value& price = prices.at(static_cast<std::size_t>(i) % prices.count());
            fnd::Value entry;
            entry.set("depart_date", day(static_cast<int>(i + 1)));
            entry.set("price", price["price"]);
            entry.set("discount", price["discount"]);
            list.append(std::move(entry));
        }
        fnd::Value results;
        results.set("thirty_day_flights", std::move(list));
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    // Serves both on-sale flight routes. The departure city is optional here: leaving it out gives
    // the common list, but a malformed code is refused.
    fnd::Value onSale(TripServiceEndpointCall& call) {
        const std::string from = text(call.parameters, "depart_city_code");
        if (!from.empty() && !isCityCode(from))
            return unknownError("isv.invalid-parameter:CITY_CODE");
        return fixtureFor("onsale_flights", from);
    }

    // The refusals are tested in a fixed order: sold-out flight, no passengers, contact phone with
    // unpaid orders, duplicate. Only the last needs the account's state, so the lock is taken just
    // before it.
    fnd::Value submitOrder(TripServiceEndpointCall& call) {
        const fnd::Value order = fixture("submit_order");
        if (text(call.parameters, "depart_flight_id") == order["soldOutFlightId"].asString().value_or(""))
            return unknownError("isp.remote-service-error:TICKET_NOT_ENOUGH");
        if (text(call.parameters, "depart_passengers").empty())
            return unknownError("isv.invalid-parameter:PASSENGER");
        // Contact phones that stand for an account with unpaid orders.
        if (auto code = order["unpaidCodesByContactPhone"][text(call.parameters, "depart_contact_phone")].asString())
            return unknownError(*code);
        // The passengers are compared as the text that was sent, so the same people listed in
        // another order make a different key.
        const std::string key = text(call.parameters, "depart_date") + "|" + text(call.parameters, "depart_flight_id") +
                                "|" + text(call.parameters, "depart_passengers");
        std::lock_guard lock(m_state.mutex);
        AccountState& account = state(call);
        // insert() reports whether the key was new, which makes the test and the recording a
        // single step. A refused duplicate uses up no id.
        if (!account.orderKeys.insert(key).second)
            return unknownError("isv.invalid-parameter:DUPLICATEORDER");
        fnd::Value answer = order["answer"];
        fnd::Value results = answer["results"];
        // The same id goes into the answer and into the stored order, so that a later payment or
        // cancellation can find it.
        const std::int64_t id = account.nextId++;
        results.set("order_id", id);
        // A seller that applies for seats first answers without payment ids.
        const std::string seller = text(call.parameters, "depart_seller_id");
        for (const auto& applying : order["applyingSellerIds"].arrayValue()) {
            if (applying.asString() == seller)
                results.remove("ostrino_ids");
        }
        answer.set("results", results);
        // Inserting at the front keeps the newest order first, as orders() expects for its pages.
        // The lock must still be held, because building the entry reads the remembered flights.
        account.orders.insert(account.orders.begin(), submittedOrder(call, order, id));
        return answer;
    }

    // The order's flight line: the template's, with the flight of that id as the search on the booked day
    // answered it (the route fixture's when none did) and the seller of the booked cabin when the catalogue
    // has them. Called with the state locked.
    fnd::Value bookedFlight(const TripServiceEndpointCall& call, const fnd::Value& order) const {
        // Starts from the template's first line, so whatever is not found below keeps the
        // template's value.
        fnd::Value line = order["orderTemplate"]["flight"].at(0);
        const std::string id = text(call.parameters, "depart_flight_id");
        const std::string date = text(call.parameters, "depart_date");
        fnd::Array candidates;
        // The key has the form that search() writes. Without a match, the common search fixture
        // for the booked day supplies the candidates.
        if (const auto searched = m_state.searchedFlights.find(date + "|" + id); searched != m_state.searchedFlights.end())
            candidates.push_back(searched->second);
        else
            candidates = fixture("search", date)["results"]["flights"].arrayValue();
        for (const auto& flight : candidates) {
            if (flight["flight_id"].asString() != id)
                continue;
            // Flights remembered by search() carry these codes, while those of the fallback may
            // not; submittedOrder() turns them into city names.
            for (const char* key : {"depart_city_code", "arrive_city_code"})
                if (flight.contains(key))
                    line.set(key, flight[key]);
            line.set("flight_name", flight["flight_name"]);
            if (auto airline = order["airlineNames"][flight["airline_code"].stringValue()].asString())
                line.set("airline_name", *airline);
            line.set("depart_date", flight["depart_time"]);
            line.set("arrive_date", flight["arrive_time"]);
            for (const char* key : {"depart_airport_code", "depart_airport_name", "arrive_airport_code", "arrive_airport_name"})
                line.set(key, flight[key]);
        }
        // The seller is looked up in the common list of sellers; a cabin that is not there, or has
        // no "nick", keeps the template's seller.
        const std::string cabin = text(call.parameters, "depart_cabin_id");
        const fnd::Value sellers = fixture("more_tickets");
        for (const auto& offered : sellers["results"]["cabins"].arrayValue()) {
            if (offered["cabin_id"].asString() == cabin && offered.contains("nick"))
                line.set("seller_nick", offered["nick"]);
        }
        return line;
    }

    // The order list's entry of a submitted order: the catalogue's template with the booked flight, the
    // contact, the passengers and the total at the cabin's adult fare.
    fnd::Value submittedOrder(const TripServiceEndpointCall& call, const fnd::Value& order, std::int64_t id) const {
        fnd::Value entry = order["orderTemplate"];
        fnd::Value flights = fnd::Array();
        fnd::Value line = bookedFlight(call, order);
        // The cities of the searched route, as the city database names them.
        const fnd::Value cities = fixture("airports")["cities"];
        // The codes serve just to find the names: the names go on the order itself and the codes
        // are taken off the flight line. A city missing from the table leaves the template's name
        // in place.
        for (const auto& [code, name] : {std::pair{"depart_city_code", "depart_city_name"}, std::pair{"arrive_city_code", "arrive_city_name"}}) {
            if (const fnd::Value& city = cities[line[code].stringValue()]; city.isString())
                entry.set(name, city);
            line.remove(code);
        }
        flights.append(std::move(line));
        entry.set("flight", std::move(flights));
        entry.set("id", id);
        // Status 1 is what unpaidOrder() looks for, so a new order can be paid or cancelled at
        // once.
        entry.set("status", 1);
        entry.set("pay_status", 0);
        entry.set("relation_name", call.parameters["depart_contact_name"]);
        entry.set("relation_phone", call.parameters["depart_contact_phone"]);
        fnd::Value passengers = fnd::Array();
        // Passengers are separated by commas and their fields by semicolons; field 1 is the name
        // and field 3 the certificate number. For "a;LI;b;123" that gives "LI" and "123", and a
        // field that is missing becomes empty text.
        for (const auto& description : fnd::componentsSeparatedByString(text(call.parameters, "depart_passengers"), ",")) {
            const auto fields = fnd::componentsSeparatedByString(description, ";");
            fnd::Value passenger;
            passenger.set("passenger_name", fields.size() > 1 ? fields[1] : std::string());
            passenger.set("certificate_id", fields.size() > 3 ? fields[3] : std::string());
            passengers.append(std::move(passenger));
        }
        std::int64_t fare = 0;
        const fnd::Value fares = fixtureFor("ticket_detail", text(call.parameters, "depart_cabin_id"));
        for (const auto& price : fares["results"]["ticket_prices"].arrayValue()) {
            // The adult fare is the entry of type 0 with its fees and taxes: 500 + 50 + 20 makes
            // 570, and two passengers pay 1140. Without such an entry the total is 0.
            if (price["type"].intValue() == 0)
                fare = price["price"].intValue() + price["fees"].intValue() + price["taxes"].intValue();
        }
        // Has to come before the passengers are moved into the entry, as the count is taken from
        // them.
        entry.set("price", fare * static_cast<std::int64_t>(passengers.count()));
        entry.set("passengers", std::move(passengers));
        return entry;
    }

    // The account's orders, newest first, a page at a time ("page_number" from 1, "rows_per_number").
    fnd::Value orders(TripServiceEndpointCall& call) {
        // Pages below 1 are read as page 1, and the page size is held between 1 and 100, with 10
        // as the default.
        const std::int64_t page = std::max<std::int64_t>(1, call.parameters["page_number"].asInt().value_or(1));
        const std::int64_t rows = std::clamp<std::int64_t>(call.parameters["rows_per_number"].asInt().value_or(10), 1, 100);
        std::lock_guard lock(m_state.mutex);
        const fnd::Array& all = state(call).orders;
        fnd::Value list = fnd::Array();
        // With 25 orders and 10 rows, page 2 starts at index 10 and page 3 at index 20, where 5
        // orders are left. A page past the end gives an empty list with status "ok".
        const auto first = static_cast<std::size_t>((page - 1) * rows);
        for (std::size_t i = first; i < all.size() && i < first + static_cast<std::size_t>(rows); ++i)
            list.append(withDates(all[i], day(1)));
        fnd::Value results;
        results.set("orders", std::move(list));
        // A flag and not a page number: in the example of 25 orders it is 1 on page 2 and 0 on
        // page 3.
        results.set("next_page", first + static_cast<std::size_t>(rows) < all.size() ? 1 : 0);
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    // The unpaid order asked for, unless the catalogue marks its payment and cancellation as failing.
    fnd::Value* unpaidOrder(TripServiceEndpointCall& call) {
        // Needs the lock held, also for as long as the caller uses the result, which points into
        // the account's own list. Null covers an unknown id, an order no longer unpaid and one
        // marked as failing, so callers answer all three with the same error.
        const std::string id = text(call.parameters, "order_id");
        const fnd::Value catalogue = fixture("orders");
        for (const auto& failing : catalogue["failingOrderIds"].arrayValue()) {
            if (failing.asString() == id)
                return nullptr;
        }
        for (auto& order : state(call).orders) {
            if (order["id"].asString() == id && order["status"].intValue() == 1)
                return &order;
        }
        return nullptr;
    }

    // Checks that the order can be paid and answers the fixture; the stored order is left
    // unchanged.
    fnd::Value payOrder(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        if (!unpaidOrder(call))
            return unknownError("isp.remote-service-error:ORDER_STATUS_ERROR");
        return fixture("pay_order");
    }

    fnd::Value cancelOrder(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        fnd::Value* order = unpaidOrder(call);
        if (!order)
            return unknownError("isp.remote-service-error:ORDER_STATUS_ERROR");
        // Changes the stored order through the pointer, so the next order list shows the new
        // status.
        order->set("status", fixture("orders")["cancelledStatus"]);
        return fixture("cancel_order");
    }

    // An account without passengers still gets "ok" with an empty list, whereas routes() answers
    // "zero_results" when it has none.
    fnd::Value passengers(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        fnd::Value results;
        results.set("passengers", state(call).passengers);
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    // Name and certificate number are required; certificate type and birthday are stored as sent,
    // without a check.
    fnd::Value addPassenger(TripServiceEndpointCall& call) {
        const std::string certificate = text(call.parameters, "certificate_id");
        if (text(call.parameters, "name").empty() || certificate.empty())
            return unknownError("isv.invalid-parameter");
        std::lock_guard lock(m_state.mutex);
        AccountState& account = state(call);
        // A certificate number may occur once per account, and the passengers seeded from the
        // fixture count as well.
        for (const auto& passenger : account.passengers) {
            if (passenger["certificate_id"].asString() == certificate)
                return unknownError("isv.invalid-parameter:SAME_CERTNO");
        }
        const std::int64_t id = account.nextId++;
        fnd::Value passenger;
        passenger.set("id", id);
        passenger.set("name", call.parameters["name"]);
        passenger.set("certificate_type", call.parameters["certificate_type"]);
        passenger.set("certificate_id", certificate);
        passenger.set("birthday", call.parameters["birthday"]);
        account.passengers.push_back(std::move(passenger));
        fnd::Value results;
        results.set("id", id);
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    // Compares the list's size before and after, so the callers can tell a removal from an unknown
    // id, which they answer with "not_exist_id".
    static bool removeById(fnd::Array& list, const std::string& id) {
        const auto before = list.size();
        std::erase_if(list, [&](const fnd::Value& entry) { return entry["id"].asString() == id; });
        return list.size() != before;
    }

    fnd::Value deletePassenger(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        return removeById(state(call).passengers, text(call.parameters, "id"))
                   ? tripServiceEndpointAnswer("ok")
                   : tripServiceEndpointAnswer("not_exist_id");
    }

    fnd::Value routes(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        const fnd::Array& list = state(call).routes;
        if (list.empty())
            return tripServiceEndpointAnswer("zero_results");
        fnd::Value results;
        results.set("airlines", list);
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    fnd::Value createRoute(TripServiceEndpointCall& call) {
        const std::string from = text(call.parameters, "depart_city_code");
        const std::string to = text(call.parameters, "arrive_city_code");
        if (!isCityCode(from) || !isCityCode(to))
            return unknownError("isv.invalid-parameter:CITY_CODE");
        // The dates are compared as text, which gives the right order as long as both are written
        // "yyyy-MM-dd". Equal dates pass, and a start date without an end date is refused.
        if (text(call.parameters, "end_date") < text(call.parameters, "start_date"))
            return unknownError("date_order_error");
        std::lock_guard lock(m_state.mutex);
        AccountState& account = state(call);
        // Kept as text, unlike the numeric ids of new orders and passengers, and answered in the
        // same form.
        const std::string id = std::to_string(account.nextId++);
        fnd::Value route;
        route.set("id", id);
        for (const char* key : {"depart_city_code", "arrive_city_code", "start_date", "end_date"})
            route.set(key, call.parameters[key]);
        // The request's "discount" is stored under another name, which is the one the route list
        // shows.
        route.set("expect_discount", call.parameters["discount"]);
        account.routes.push_back(std::move(route));
        fnd::Value results;
        results.set("id", id);
        return tripServiceEndpointAnswer("ok", std::move(results));
    }

    fnd::Value removeRoute(TripServiceEndpointCall& call) {
        std::lock_guard lock(m_state.mutex);
        return removeById(state(call).routes, text(call.parameters, "id"))
                   ? tripServiceEndpointAnswer("ok")
                   : tripServiceEndpointAnswer("not_exist_id");
    }

    ServiceConfig m_config;
    std::string m_appKey;
    std::string m_secret;
    // Locked through its own mutex inside the handlers and lost when the service is destroyed, so
    // a new start begins from the fixtures again.
    TripState m_state;
};

}  // namespace

void addTripServiceEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // The handlers share ownership of the service, which keeps it alive as long as the server
    // holds them. GET and POST must use the same instance, or an order submitted by POST would be
    // missing from the list fetched by GET.
    auto service = std::make_shared<TripService>(config);
    // The pattern is a regular expression. Its group leaves out the prefix, so serve() sees
    // "ticket/search" or "captcha", the form used in the route table; a new route outside these
    // two shapes has to be added here too.
    const std::string pattern = std::string(kTripServicePrefix) + "(ticket/.+|captcha)";
    auto handler = [service](const httplib::Request& request, httplib::Response& response) {
        service->serve(request, response);
    };
    server.Get(pattern, handler);
    server.Post(pattern, handler);
    server.Get(TripService::kSpecialPagePath, [service](const httplib::Request&, httplib::Response& response) {
        service->servePage(response);
    });
    // Not a page: the web view cannot show it and fails the load.
    server.Get(TripService::kFailingPagePath, [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("unavailable", "application/octet-stream");
    });
}

}  // namespace zm::sandbox
