/*
 * Declares the flight calls as small classes over one base that keeps the screen weakly and sends
 * through the transport. A public call method starts the exchange; the answer comes back later
 * through the httpEngineDidReceiveDataSuccessWithResponse override. The transport reports the
 * statuses "unauthorized_user", "digest_validate_fail" and "unknown_error" to the connection
 * delegate itself, so the overrides see the other answers, including a null value when the body
 * was no JSON object. Most parsers are static and work on a plain value, so they can run without a
 * request having been sent.
 */
#pragma once
// The request objects of the flight calls: each serves one call, sends it through the transport and turns
// the answer into models for its screen's one result operation. The transport's HTTP request holds the
// request object; the screen is held weakly. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "trip/service/ZMFlightDelegate.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMHttpEngine.h"

#include <memory>
#include <optional>
#include <string>

namespace zm {

// An object must already be owned by a shared pointer when shared_from_this is called on it; on a
// stack object that call throws std::bad_weak_ptr.
class ZMFlightRequest : public ZMHttpEngineDataDelegate, public std::enable_shared_from_this<ZMFlightRequest> {
  public:
    rt::Weak<ZMFlightDelegate> delegate() const { return m_delegate; }
    // Replaces the screen at any time; a result goes to whichever screen is set when target() is
    // called, not to the one set when the call was sent.
    void setDelegate(rt::Weak<ZMFlightDelegate> delegate) { m_delegate = std::move(delegate); }

  protected:
    // Sends the call with this object as data delegate and the screen as connection delegate.
    void send(const char* method, const char* path, std::optional<fnd::Dictionary> parameters);
    // Turns the weak pointer into an owning one for as long as the caller keeps it. Empty when no
    // screen was set or it has gone, so test it before reporting a result.
    rt::Ref<ZMFlightDelegate> target() const { return m_delegate.lock(); }

  private:
    // Weak, so a call still under way does not keep a closed screen alive.
    rt::Weak<ZMFlightDelegate> m_delegate;
};

// --- search and fares ---------------------------------------------------------------------------------------

class ZMTickSearchRequest : public ZMFlightRequest {
  public:
    // Searches the shared search form's cities and dates ("api_version" 2.0).
    void searchTicket();
    // Must cope with a null response, since the transport passes on an unreadable body as null.
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static TripList<ZMFlight> parseFlightArrayFromRespnose(const fnd::Value& response);
    static rt::Ref<ZMFlight> parseFlightFromDict(const fnd::Value& entry);
};

// The one request here that keeps part of its answer: its list parser is a member, not static,
// because it also fills m_extraData.
class ZMMoreTicketsRequest : public ZMFlightRequest {
  public:
    void getMoreTickets(const fnd::Dictionary& parameters, bool includeOtherCabinType);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    // Sorted by ascending fare; none unless the status is "ok". Fills extraData.
    std::optional<TripList<ZMCabinInfo>> parseCabinInfoArrayFromDic(const fnd::Value& response);
    static rt::Ref<ZMCabinInfo> parseCabinInfoFromDic(const fnd::Value& entry);
    // "condition#low-high℃" of a city-weather entry; "" without both temperatures.
    static std::string getWeatherString(const fnd::Value& cityWeather);
    // Empty until parseCabinInfoArrayFromDic has filled it, so read it after the parse and not
    // right after sending.
    const std::optional<fnd::Dictionary>& extraData() const { return m_extraData; }

  private:
    std::optional<fnd::Dictionary> m_extraData;
};

class ZMTicketDetailGetRequest : public ZMFlightRequest {
  public:
    void getTicketDetail(const ZMFlight& flight);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    // Static and apart from the sending, so the parameters for a flight can be built without
    // starting a call.
    static fnd::Dictionary parametersFor(const ZMFlight& flight);
};

class ZMFlightTuiGaiqianRequest : public ZMFlightRequest {
  public:
    void getTuigaiqianInfo(const ZMFlight& flight);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static fnd::Dictionary parametersFor(const ZMFlight& flight);
};

class ZMTicketNumInfoRequest : public ZMFlightRequest {
  public:
    void getTicketNum(const ZMFlight& flight);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static fnd::Dictionary parametersFor(const ZMFlight& flight);
};

// The 180-day price calendar and the 30-day trend share a path and a parser.
class ZMFlightPriceCalendarRequest : public ZMFlightRequest {
  public:
    void getFlightPriceCalendarWithDepartCityCode(const std::string& departCityCode, const std::string& arriveCityCode);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    // An empty optional and an empty list are different results; test the optional before reading
    // the list. The trend request uses this parser too, so a change here reaches both calls.
    static std::optional<TripList<ZMHotFlightPrice>> parseFlightTrendFromDic(const fnd::Value& response);
};

// Declares no parser of its own: the one in the calendar request serves it as well.
class ZMFlightTrendRequest : public ZMFlightRequest {
  public:
    void getFlightTrendWithDepartCityCode(const std::string& departCityCode, const std::string& arriveCityCode);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

// --- orders and passengers ----------------------------------------------------------------------------------

class ZMTicketOrderConfirmRequest : public ZMFlightRequest {
  public:
    // Takes a plain dictionary while parametersFor may answer none, so the caller has to check
    // that result before passing it on.
    void orderConfirm(const fnd::Dictionary& parameters);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    // The submission's parameters; none when the passengers cannot be described.
    static std::optional<fnd::Dictionary> parametersFor(const ZMFlightOrderForm& form);
};

class ZMFlightPayOrderRequest : public ZMFlightRequest {
  public:
    // The id is a Value, so an id from a parsed answer can be passed on without first being turned
    // into text.
    void payOrder(const fnd::Value& orderId);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

class ZMFlightCancelOrderRequest : public ZMFlightRequest {
  public:
    void cancelOrder(const fnd::Value& orderId);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

// The static parsers come in pairs, one for a list and one for a single entry, covering orders,
// flights and passengers. The flight parsers are separate from those of ZMTickSearchRequest, so a
// field added there does not appear here by itself.
class ZMFlightOrderRequest : public ZMFlightRequest {
  public:
    void getFlightOrder(const fnd::Dictionary& parameters);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static TripList<ZMFlightOrder> parseFlightOrderArray(const fnd::Value& response);
    static rt::Ref<ZMFlightOrder> parseFlightOrder(const fnd::Value& entry);
    static TripList<ZMFlight> parseFlightArray(const fnd::Value& list);
    static rt::Ref<ZMFlight> parseFlightInfo(const fnd::Value& entry);
    static TripList<ZMPassenger> parsePassengerArray(const fnd::Value& list);
    static rt::Ref<ZMPassenger> parsePassengerFromDict(const fnd::Value& entry);
};

// passengerType is static yet reads the shared search form, so the same birthday can give another
// result after the departure date changes.
class ZMPassenerGetRequest : public ZMFlightRequest {
  public:
    void getPassenerList();
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static std::optional<TripList<ZMPassenger>> parsePassenerListFromResponse(const fnd::Value& response);
    // Unrelated to the function of the same name in ZMFlightOrderRequest: neither class derives
    // from the other, so a changed passenger field may have to be handled in both.
    static rt::Ref<ZMPassenger> parsePassengerFromDict(const fnd::Value& entry);
    // Against the shared search form's departure date (its first date).
    static std::optional<int> passengerType(const std::string& birthday);
};

class ZMPassengerAddRequest : public ZMFlightRequest {
  public:
    void addPassengerWithPassengerInfo(const ZMPassenger& passenger);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

class ZMPassengerDeleteRequest : public ZMFlightRequest {
  public:
    void deletePassenger(const fnd::Value& passengerId);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    // A member returning nothing, unlike the parsers that hand back models to their caller.
    void parseDeletePassengerResponse(const fnd::Value& response);
};

// --- discount flights, watched routes, check code -----------------------------------------------------------

class ZMHotFlightsRequest : public ZMFlightRequest {
  public:
    void getHotFlightsByDepartCity(const std::optional<std::string>& departCityCode);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
    static std::optional<TripList<ZMHotFlight>> parseHotFlightsFromDic(const fnd::Value& response);
    const std::optional<std::string>& departCityCode() const { return m_departCityCode; }

  protected:
    // Protected rather than private so that the location variant can use it; outsiders read it
    // through departCityCode().
    std::optional<std::string> m_departCityCode;
};

// Inherits the parser and the city code but overrides the answer handler, so its answers can go to
// the screen differently from those of the plain city call.
class ZMHotFlightsByLocationRequest : public ZMHotFlightsRequest {
  public:
    void getHotFlightsWithLocation(const std::optional<std::string>& departCityCode);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

// Serves three calls, add, remove and list, through one handler. No field records which of them
// was sent, so handleResponse has just the answer to go by.
class ZMFlightFocusRequest : public ZMFlightRequest {
  public:
    void addFocusFlightWithDiscount(const fnd::Value& discount, const std::string& earlyDepartDate,
                                    const std::string& lateDepartDate, const std::string& departCityCode,
                                    const std::string& arriveCityCode);
    void removeFocusFlightByID(const std::string& routeId);
    void getAllFocusFlights();
    // The path comes first and the method last, the reverse of send(). Both are const char*, so
    // swapped arguments still compile.
    void sendRequestWithPath(const char* path, std::optional<fnd::Dictionary> parameters, const char* method);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override { handleResponse(response); }
    void handleResponse(const fnd::Value& response);
    static TripList<ZMFocusFlightInfo> handleFocusFlightsResponse(const fnd::Value& airlines);
    static rt::Ref<ZMFocusFlightInfo> parseFocusFlightFromDic(const fnd::Value& entry);
};

class ZMFlightVerifiedCodeRequest : public ZMFlightRequest {
  public:
    void getVerifiedCode(const fnd::Dictionary& parameters);
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override;
};

}  // namespace zm
