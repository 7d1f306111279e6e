#pragma once
// The three process-wide forms that carry the user's flight choices from screen to screen: the search, the
// result list's filter and the order being filled in. Each is made on first request and never destroyed.
// Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"
#include "trip/service/ZMFlightModels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

// The current search. The city names and the flight number live in the preferences store (written and saved
// at once); the departure dates in memory only.
class ZMFLTicketSearchForm : public rt::Object {
  public:
    static constexpr const char* kDepartCityNameKey = "ZMFLIGHTDEPARTCITYNAME";
    static constexpr const char* kArriveCityNameKey = "ZMFLIGHTARRIVECITYNAME";
    static constexpr const char* kFlightNumberKey = "ZMFLIGHTNUMBER";
    static constexpr const char* kDefaultDepartCityName = "杭州";
    static constexpr const char* kDefaultArriveCityName = "北京";

    static rt::Ref<ZMFLTicketSearchForm> shareZMFLTicketSearchForm();

    // The stored name, else "杭州"; an absent name removes the stored one.
    std::string departCityName() const;
    void setDepartCityName(const std::optional<std::string>& name);
    // The stored name, else "北京".
    std::string arriveCityName() const;
    void setArriveCityName(const std::optional<std::string>& name);
    // Always looked up from the current name in the city database; "" for an unknown name.
    std::string departCityCode() const;
    std::string arriveCityCode() const;
    // Kept, but never what the code getters answer.
    void setDepartCityCode(std::optional<std::string> code) { m_departCityCode = std::move(code); }
    void setArriveCityCode(std::optional<std::string> code) { m_arriveCityCode = std::move(code); }
    // The dates set (several may be joined by ","), else tomorrow ("yyyy-MM-dd", device time zone), computed
    // at every read.
    std::string departDates() const;
    void setDepartDates(std::optional<std::string> dates) { m_departDates = std::move(dates); }
    std::optional<std::string> flightNumber() const;
    void setFlightNumber(const std::optional<std::string>& number);

  private:
    std::optional<std::string> m_departCityCode, m_arriveCityCode, m_departDates;
};

// The result list's filter: the two indices live in the preferences store only, the chosen airlines in
// memory ({"ALC": code or "ALL", "ALSN": short name or "全部"}).
class ZMFlightFilterForm : public rt::Object {
  public:
    static constexpr const char* kPriceIndexKey = "PRICEINDEX";
    static constexpr const char* kTimeIndexKey = "TIMEINDEX";

    static rt::Ref<ZMFlightFilterForm> shareZMFLFilterFrom();

    std::int64_t priceIndex() const;
    void setPriceIndex(std::int64_t index);
    // 0 all day; 1 to 4 the departure hours 0-5, 6-11, 12-17, 18-24 (bounds included).
    std::int64_t timeIndex() const;
    void setTimeIndex(std::int64_t index);
    // Whether an offer departing at that hour passes the chosen time slot.
    bool acceptsDepartureHour(std::int64_t hour) const;
    fnd::Array& airNameArray() { return m_airNameArray; }
    void setAirNameArray(fnd::Array airlines) { m_airNameArray = std::move(airlines); }
    // Both indices 0 (stored), no airlines.
    void reset();

  private:
    fnd::Array m_airNameArray;
};

// The order being filled in; in memory only.
class ZMFlightOrderForm : public rt::Object {
  public:
    static rt::Ref<ZMFlightOrderForm> shareZMFlightOrderForm();

    TripText departDate;
    rt::Ref<ZMFlight> flight;  // the very offer of the result list
    TripText departContactName, departContactPhone;
    TripText trafficAddress, trafficPostCode, trafficPhone, trafficReceiver;
    std::vector<rt::Ref<ZMPassenger>> departPassengers;
    TripText checkcodeId, checkCode;
    TripNumber promotionType;
    TripText trafficAddressId;

    // The passengers' descriptions joined by ","; "" without passengers. None when a name or certificate
    // number holds ";", "," or a control character, which would change the text's meaning.
    std::optional<std::string> passengersDescription() const;
    // Empties the passengers and the itinerary delivery fields; the contact, flight, date, check code and
    // promotion stay.
    void resetFlightOrderForm();
};

}  // namespace zm
