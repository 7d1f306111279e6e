/*
 * Turns a call from a flight screen into a new request object of the matching class, gives it the
 * screen's weak delegate and starts it; the answer reaches the screen through that delegate, not
 * through a return value. Order confirmation can end before any request is made, in which case the
 * error is reported from here. The flight city list is the exception: it needs no delegate and is
 * returned to the caller.
 */
#include "trip/service/ZMFlightManager.h"

#include "trip/service/ZMFlightRequests.h"
#include "trip/service/ZMTripErrorManager.h"

namespace zm {
namespace {

constexpr const char* kPassengerErrorCode = "isv.invalid-parameter:PASSENGER";

// Sets the delegate before handing the request back, so it is in place when the call starts.
// Callers use the result as a temporary that lasts to the end of their statement; the manager
// keeps no reference, so a request that must live longer has to be held elsewhere.
template <class Request>
rt::Ref<Request> make(ZMFlightManager::Delegate delegate) {
    auto request = std::make_shared<Request>();
    request->setDelegate(std::move(delegate));
    return request;
}

// Runs synchronously, so the screen hears the error before confirmOrder() returns.
void reportPassengerError(const ZMFlightManager::Delegate& delegate) {
    auto screen = delegate.lock();
    // A screen that is already gone gives null here and nobody is told. Otherwise the strong
    // reference keeps it alive until the report is done.
    if (!screen)
        return;
    const std::string text = ZMTripErrorManager::getErrorMsgWithErrorCode(std::string(kPassengerErrorCode)).value_or("");
    const auto separator = text.find("###");
    screen->requestErrorDic(fnd::Dictionary{{"errorTitle", text.substr(0, separator)},
                                            {"errorMsg", text.substr(separator + 3)},
                                            {"errorCode", kPassengerErrorCode}});
}

}  // namespace

void ZMFlightManager::searchTicket(const rt::Ref<ZMFLTicketSearchForm>&, Delegate delegate) {
    make<ZMTickSearchRequest>(std::move(delegate))->searchTicket();
}

void ZMFlightManager::getMoreTickets(const fnd::Dictionary& parameters, bool includeOtherCabin, Delegate delegate) {
    make<ZMMoreTicketsRequest>(std::move(delegate))->getMoreTickets(parameters, includeOtherCabin);
}

void ZMFlightManager::getTicketDetail(const ZMFlight& flight, Delegate delegate) {
    make<ZMTicketDetailGetRequest>(std::move(delegate))->getTicketDetail(flight);
}

void ZMFlightManager::getZMTuigaiqianInfo(const ZMFlight& flight, Delegate delegate) {
    make<ZMFlightTuiGaiqianRequest>(std::move(delegate))->getTuigaiqianInfo(flight);
}

void ZMFlightManager::getTicketNumwithFlight(const ZMFlight& flight, Delegate delegate) {
    make<ZMTicketNumInfoRequest>(std::move(delegate))->getTicketNum(flight);
}

void ZMFlightManager::getFlightPriceCalendarWithDepartCityCode(const std::string& departCityCode,
                                                               const std::string& arriveCityCode, Delegate delegate) {
    make<ZMFlightPriceCalendarRequest>(std::move(delegate))
        ->getFlightPriceCalendarWithDepartCityCode(departCityCode, arriveCityCode);
}

void ZMFlightManager::getThirtyDayFlightTrendWithDepartCityCode(const std::string& departCityCode,
                                                                const std::string& arriveCityCode, Delegate delegate) {
    make<ZMFlightTrendRequest>(std::move(delegate))->getFlightTrendWithDepartCityCode(departCityCode, arriveCityCode);
}

void ZMFlightManager::confirmOrder(const ZMFlightOrderForm& form, Delegate delegate) {
    // Built first, because a form that yields no parameters must not lead to a request. The
    // delegate is still intact for the error report; it is moved only on the path that sends.
    auto parameters = ZMTicketOrderConfirmRequest::parametersFor(form);
    if (!parameters) {
        reportPassengerError(delegate);
        return;
    }
    make<ZMTicketOrderConfirmRequest>(std::move(delegate))->orderConfirm(*parameters);
}

void ZMFlightManager::payFlightOrder(const fnd::Value& orderId, Delegate delegate) {
    make<ZMFlightPayOrderRequest>(std::move(delegate))->payOrder(orderId);
}

void ZMFlightManager::cancelFlightOrder(const fnd::Value& orderId, Delegate delegate) {
    make<ZMFlightCancelOrderRequest>(std::move(delegate))->cancelOrder(orderId);
}

void ZMFlightManager::getFlightOrder(const fnd::Value& page, const fnd::Value& rows, Delegate delegate) {
    fnd::Dictionary parameters;
    // A value with no text form leaves its key out instead of sending an empty one. The two are
    // independent: a page without a row count goes out as "page_number" alone.
    if (auto text = page.asString())
        parameters.set("page_number", *text);
    if (auto text = rows.asString())
        parameters.set("rows_per_number", *text);
    make<ZMFlightOrderRequest>(std::move(delegate))->getFlightOrder(parameters);
}

void ZMFlightManager::getPassenerListwithDelegate(Delegate delegate) {
    make<ZMPassenerGetRequest>(std::move(delegate))->getPassenerList();
}

void ZMFlightManager::addPassenerList(const ZMPassenger& passenger, Delegate delegate) {
    make<ZMPassengerAddRequest>(std::move(delegate))->addPassengerWithPassengerInfo(passenger);
}

void ZMFlightManager::deletePassenerList(const fnd::Value& passengerId, Delegate delegate) {
    make<ZMPassengerDeleteRequest>(std::move(delegate))->deletePassenger(passengerId);
}

void ZMFlightManager::getHotFlightListByDepartCity(const std::optional<std::string>& departCityCode, Delegate delegate) {
    make<ZMHotFlightsRequest>(std::move(delegate))->getHotFlightsByDepartCity(departCityCode);
}

void ZMFlightManager::getHotFlightListWithLocation(const std::optional<std::string>& departCityCode, Delegate delegate) {
    make<ZMHotFlightsByLocationRequest>(std::move(delegate))->getHotFlightsWithLocation(departCityCode);
}

void ZMFlightManager::addFocusFlightWithDiscount(const fnd::Value& discount, const std::string& earlyDepartDate,
                                                 const std::string& lateDepartDate, const std::string& departCityCode,
                                                 const std::string& arriveCityCode, Delegate delegate) {
    // Adding, removing and listing watched routes share one request class, but each call makes its
    // own instance with its own delegate.
    make<ZMFlightFocusRequest>(std::move(delegate))
        ->addFocusFlightWithDiscount(discount, earlyDepartDate, lateDepartDate, departCityCode, arriveCityCode);
}

void ZMFlightManager::removeFocusFlightByID(const std::string& routeId, Delegate delegate) {
    make<ZMFlightFocusRequest>(std::move(delegate))->removeFocusFlightByID(routeId);
}

void ZMFlightManager::getAllFocusFlightsWithDelegate(Delegate delegate) {
    make<ZMFlightFocusRequest>(std::move(delegate))->getAllFocusFlights();
}

void ZMFlightManager::getRobVerifiedCodeWithDelegate(Delegate delegate) {
    make<ZMFlightVerifiedCodeRequest>(std::move(delegate))->getVerifiedCode(fnd::Dictionary());
}

std::optional<ZMCityGroups> ZMFlightSearchOperation::getAllFlightCities() {
    // Finished when it returns: the DAO lives only for this statement and the read runs on the
    // caller's thread, so the caller waits for the database.
    return ZMCityDAO().getAllCitiesForFlight();
}

}  // namespace zm
