#pragma once
// The sandbox's flight service under "/api/": every call is checked for the app key ("trip.appKey") and the
// digest over its parameters (the shared "services.appSecret"); order, passenger and watched-route calls
// also want a "token" that is the gateway session id of a test account. Answers come from the fixtures
// under trip/ with their dates moved to the sandbox's clock. Some requests are scripted to fail with the
// service's "unknown_error" codes:
//   - a city code that is not three capital letters: "isv.invalid-parameter:CITY_CODE";
//   - an order for the flight id of "soldOutFlightId" in trip/submit_order.json: "...:TICKET_NOT_ENOUGH";
//   - the same flight, date and passengers ordered twice by one account: "isv.invalid-parameter:DUPLICATEORDER".
// Passengers, orders and watched routes are kept per account while the sandbox runs.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kTripServicePrefix = "/api/";

void addTripServiceEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
