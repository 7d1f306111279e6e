#pragma once
// The flight module's data classes, filled from the flight service's answers and the city database. Plain
// data: fields are public and named as the service's models name them. A text is absent until set, a number
// (as the service sent it, integer or decimal) is null until set, a flag is false and an integer 0.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

using TripText = std::optional<std::string>;
using TripNumber = fnd::Value;

// The values of a flight offer (copyable, unlike the object).
struct ZMFlightData {
    TripText departAirportCode, departAirportName, arriveAirportCode, arriveAirportName;
    TripText departTerminal, arriveTerminal;
    TripNumber stop, flightId;
    TripText flightName, flightType, flightSize;
    TripText departTime, departDate, arriveTime;  // "HH:mm", "yyyy-MM-dd", "HH:mm" (an order's: as sent)
    TripText airlineCode, airlineName;
    TripNumber fees, taxes, priceDiscount, priceStandard, discount;
    TripText rules;
    TripNumber supplyUserId, leftNumber;
    TripText supplyUserName, supplyUserPhone;
    TripNumber cabinId;
    TripText cabin;
    TripNumber cabinType, cabinClass;
    TripText autoBook, flagship;
    TripNumber spId, opId, specialFlag, departTimeIndex;
    TripText departCityWeather, arriveCityWeather, departCity, arriveCity, tuigaiqian, shareInfo;
    bool isQijian = false;
    bool isSupport_children = false;
    bool isdisabled = false;
    std::int32_t payType = 0;
    TripText specialInstruction;
    TripNumber promotionType;
    TripText promotionText;
    TripNumber promotionHeaderType;
    TripText promotionHeaderText, specialTitle, payTypeDescription, sellerNick, sellerPhone;
    bool isSupport_itinerary = false;
};

// One flight offer: a flight with one chosen cabin and seller.
class ZMFlight : public rt::Object, public ZMFlightData {
  public:
    // Every field but leftNumber, specialFlag, departTimeIndex, payType, payTypeDescription and
    // isSupport_itinerary, which stay unset in the copy.
    rt::Ref<ZMFlight> copy() const;
};

// Another cabin or seller of a flight.
class ZMCabinInfo : public rt::Object {
  public:
    TripNumber fees, taxes, priceDiscount, priceStandard, discount;
    TripText rules;
    TripNumber supplyUserId, soldCount, leftNumber;
    TripText supplyUserName, supplyUserPhone;
    TripNumber cabinId, cabinType, cabinClass;
    TripText autoBook, flagship;
    TripNumber spId, opId, specialFlag;
    TripText outSpeed, promotionrule;
    TripNumber promotionType;
    TripText promotionText;
    bool isQijian = false;
    bool isSupport_children = false;
    bool isdisabled = false;
    std::int32_t payType = 0;
    TripText payTypeDescription, specialIntroduction, specialTitle;
    bool isSupport_itinerary = false;
};

// The fare of one passenger type.
class ZMTicketPrice : public rt::Object {
  public:
    TripNumber price, fees, taxes, type;
};

// A traveller: a frequent passenger of the user's list or a passenger of an order.
class ZMPassenger : public rt::Object {
  public:
    TripNumber passengerId;
    TripText passengerName;
    TripNumber passengerType;  // 0 adult, 1 child, 2 infant
    TripNumber certificateType;
    TripText certificateId;
    TripText birthday;  // "yyyy-MM-dd"

    // "id;name;certificate type;certificate number;birthday;type", an absent field left out with its ";".
    std::string description() const;
    // Whether the name and the certificate number can stand in a description: no ";", "," or control character.
    bool isDescribable() const;
    static bool isDescribableText(const TripText& text);

    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;
};

class ZMFlightOrder : public rt::Object {
  public:
    TripNumber orderId;
    TripText createDate;
    TripNumber price, postprice, status;
    TripText relationName, relationPhone;
    TripText trafficAddress, trafficPostcode, trafficReceiver, trafficPhone;
    std::vector<rt::Ref<ZMFlight>> flights;
    std::vector<rt::Ref<ZMPassenger>> passengers;
    std::int32_t payStatus = 0;
    std::int32_t cabinType = 0;
    TripText departCityName, arriveCityName;
};

// The lowest price of one day on a route.
class ZMHotFlightPrice : public rt::Object {
  public:
    TripText departDate;
    TripNumber price, discount;
};

// A discount route. Setting a city code also sets the city's name from the city database.
class ZMHotFlight : public rt::Object {
  public:
    const TripText& departCityCode() const { return m_departCityCode; }
    void setDepartCityCode(TripText code);
    const TripText& departCityName() const { return m_departCityName; }
    void setDepartCityName(TripText name) { m_departCityName = std::move(name); }
    const TripText& arriveCityCode() const { return m_arriveCityCode; }
    void setArriveCityCode(TripText code);
    const TripText& arriveCityName() const { return m_arriveCityName; }
    void setArriveCityName(TripText name) { m_arriveCityName = std::move(name); }

    std::vector<rt::Ref<ZMHotFlightPrice>> priceArray;

  private:
    TripText m_departCityCode, m_departCityName, m_arriveCityCode, m_arriveCityName;
};

// A watched route with the wished discount; its city names follow from the codes only.
class ZMFocusFlightInfo : public rt::Object {
  public:
    TripText focusId;
    const TripText& departCityCode() const { return m_departCityCode; }
    void setDepartCityCode(TripText code);
    const TripText& arriveCityCode() const { return m_arriveCityCode; }
    void setArriveCityCode(TripText code);
    const TripText& departCityName() const { return m_departCityName; }
    const TripText& arriveCityName() const { return m_arriveCityName; }
    TripText startDate, endDate;
    TripNumber expectDiscount, lowestDiscount, lowestPrice;
    TripText lowestDepartDate;
    bool toBeDeleted = false;

  private:
    TripText m_departCityCode, m_arriveCityCode, m_departCityName, m_arriveCityName;
};

// A city of the city picker. cityId, latitude and longitude are never filled by the city database.
class ZMCity : public rt::Object {
  public:
    TripText cityId, cityCode, cName, eName, simplePY;
    TripNumber latitude, longitude;
};

// A flight-status record.
class ZMDynamicInfo : public rt::Object {
  public:
    TripText flightName, departTime, actualDepartTime, arriveTime, actualArriveTime, departAirport, departTerminal,
        arriveAirport, arriveTerminal, flightStatus, startPlaceName, arrivePlaceName;
};

}  // namespace zm
