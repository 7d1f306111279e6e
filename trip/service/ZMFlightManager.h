#pragma once
// The one door of the flight screens to the flight service: each class operation starts exactly one call
// whose request object reports to the screen (the delegate, held weakly) and returns at once.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMFlightDelegate.h"
#include "trip/service/ZMFlightForms.h"

#include <optional>
#include <string>

namespace zm {

class ZMFlightManager {
  public:
    using Delegate = rt::Weak<ZMFlightDelegate>;

    // The search form argument is not read: the shared search form is what is searched.
    static void searchTicket(const rt::Ref<ZMFLTicketSearchForm>& form, Delegate delegate);
    static void getMoreTickets(const fnd::Dictionary& parameters, bool includeOtherCabin, Delegate delegate);
    static void getTicketDetail(const ZMFlight& flight, Delegate delegate);
    static void getZMTuigaiqianInfo(const ZMFlight& flight, Delegate delegate);
    static void getTicketNumwithFlight(const ZMFlight& flight, Delegate delegate);
    static void getFlightPriceCalendarWithDepartCityCode(const std::string& departCityCode,
                                                         const std::string& arriveCityCode, Delegate delegate);
    static void getThirtyDayFlightTrendWithDepartCityCode(const std::string& departCityCode,
                                                          const std::string& arriveCityCode, Delegate delegate);

    // Sends nothing when a passenger's name or certificate number cannot stand in the order's passenger text;
    // the screen then hears the service's "isv.invalid-parameter:PASSENGER" error.
    static void confirmOrder(const ZMFlightOrderForm& form, Delegate delegate);
    static void payFlightOrder(const fnd::Value& orderId, Delegate delegate);
    static void cancelFlightOrder(const fnd::Value& orderId, Delegate delegate);
    static void getFlightOrder(const fnd::Value& page, const fnd::Value& rows, Delegate delegate);
    static void getPassenerListwithDelegate(Delegate delegate);
    static void addPassenerList(const ZMPassenger& passenger, Delegate delegate);
    static void deletePassenerList(const fnd::Value& passengerId, Delegate delegate);

    static void getHotFlightListByDepartCity(const std::optional<std::string>& departCityCode, Delegate delegate);
    static void getHotFlightListWithLocation(const std::optional<std::string>& departCityCode, Delegate delegate);
    static void addFocusFlightWithDiscount(const fnd::Value& discount, const std::string& earlyDepartDate,
                                           const std::string& lateDepartDate, const std::string& departCityCode,
                                           const std::string& arriveCityCode, Delegate delegate);
    static void removeFocusFlightByID(const std::string& routeId, Delegate delegate);
    static void getAllFocusFlightsWithDelegate(Delegate delegate);
    static void getRobVerifiedCodeWithDelegate(Delegate delegate);
};

class ZMFlightSearchOperation {
  public:
    // The grouped flight cities of the city picker; none when the city database cannot be opened.
    static std::optional<ZMCityGroups> getAllFlightCities();
};

}  // namespace zm
