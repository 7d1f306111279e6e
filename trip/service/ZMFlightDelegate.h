#pragma once
// What a flight screen hears from the flight calls: the transport's connection events and errors (its base),
// then the one result operation of the call. Every operation answers whether the screen implements it; the
// defaults do not, and a call whose result operation is not implemented ends silently.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "trip/service/ZMFlightModels.h"
#include "trip/service/ZMHttpEngine.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

template <class T>
using TripList = std::vector<rt::Ref<T>>;

class ZMFlightDelegate : public ZMHttpEngineConnDelegate {
  public:
    // --- search and fares ---
    virtual bool handleFlightSearch(const TripList<ZMFlight>&) { return false; }
    virtual bool handleMoreTicketsArray(const std::optional<TripList<ZMCabinInfo>>&,
                                        const std::optional<fnd::Dictionary>& /*extraData*/) {
        return false;
    }
    virtual bool handleGetTicketDetail(const TripList<ZMTicketPrice>&) { return false; }
    virtual bool ZMHandleTuigaiqian(const fnd::Value& /*answer*/) { return false; }
    virtual bool handleGetTicketNum(const fnd::Value& /*cabinNumber*/) { return false; }
    virtual bool handleFlightPriceCalendarArray(const std::optional<TripList<ZMHotFlightPrice>>&) { return false; }
    virtual bool handleFlightTrendArray(const std::optional<TripList<ZMHotFlightPrice>>&) { return false; }
    virtual bool handleHttpEngineError(const std::string& /*text*/) { return false; }

    // --- orders and passengers ---
    virtual bool handleTicketOrderConfirm(const fnd::Value& /*answer*/) { return false; }
    virtual bool handleFlightOrder(const fnd::Value& /*answer*/) { return false; }
    virtual bool handleFlightOrderCancel(const fnd::Value& /*answer*/) { return false; }
    // The answer with the parsed orders under "zmOrderArray" (ZMFlightOrder objects); null for no answer.
    virtual bool handleFlightOrders(const fnd::Value& /*answer*/) { return false; }
    virtual bool handleGetPassener(const TripList<ZMPassenger>&) { return false; }
    virtual bool handlePassengerAdd(const fnd::Value& /*answer*/) { return false; }
    virtual bool handleDeletePassenger() { return false; }

    // --- discount flights, watched routes, check code ---
    virtual bool handleHotFlightsArray(const std::optional<TripList<ZMHotFlight>>&,
                                       const std::optional<std::string>& /*departCityCode*/) {
        return false;
    }
    virtual bool handleHotFlightsArrayByLocation(const std::optional<TripList<ZMHotFlight>>&,
                                                 const std::optional<std::string>& /*departCityCode*/) {
        return false;
    }
    virtual bool handleFocusFlightList(const TripList<ZMFocusFlightInfo>&) { return false; }
    virtual bool handleFocusFlightAdded(const fnd::Value& /*routeId*/) { return false; }
    virtual bool handleFocusFlightCanceld(bool /*removed*/, const std::optional<std::string>& /*message*/) {
        return false;
    }
    virtual bool handleFocusFlightZeroResults() { return false; }
    virtual bool handleVerifiedCode(const fnd::Value& /*answer*/) { return false; }
};

}  // namespace zm
