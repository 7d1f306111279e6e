/*
 * Gives the flight records their behaviour beyond plain fields: copying an offer, writing a
 * passenger as order text or into an archive, and pairing city codes with names. Encoding and
 * decoding use the same keys, and absent values are not written. The city code setters look up the
 * name at once, so code and name change together.
 */
#include "trip/service/ZMFlightModels.h"

#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "trip/service/ZMCityDAO.h"

namespace zm {
namespace {

// These names are part of the archived data: after a rename, decoding no longer finds the values
// stored under the old key.
constexpr const char* kPassengerIdKey = "PASSENGER_ID";
constexpr const char* kPassengerNameKey = "PASSENGER_NAME";
constexpr const char* kPassengerTypeKey = "PASSENGER_TYPE";
constexpr const char* kCertificateTypeKey = "PASSENGER_CERTIFICATETYPE";
constexpr const char* kCertificateIdKey = "PASSENGER_CERTIFICATEID";
constexpr const char* kBirthdayKey = "PASSENGER_BIRTHDAY";

void encodeText(rt::KeyedArchiver& coder, const TripText& text, const char* key) {
    if (text)
        coder.encodeValueForKey(*text, key);
}

void encodeNumber(rt::KeyedArchiver& coder, const TripNumber& number, const char* key) {
    if (!number.isNull())
        coder.encodeValueForKey(number, key);
}

TripText decodeText(const rt::KeyedUnarchiver& coder, const char* key) {
    const fnd::Value& value = coder.decodeValueForKey(key);
    return value.isString() ? TripText(value.string()) : std::nullopt;
}

// Strings are accepted too, since encodeNumber() writes any value that is not null; other kinds
// come back as null.
TripNumber decodeNumber(const rt::KeyedUnarchiver& coder, const char* key) {
    const fnd::Value& value = coder.decodeValueForKey(key);
    return value.isNumber() || value.isString() ? value : TripNumber();
}

TripText cityName(const TripText& code) {
    if (!code)
        return std::nullopt;
    // An unknown code gives an empty name, while a missing code gives none, so the two cases stay
    // distinct.
    return ZMCityDAO().searchCityName(*code);
}

}  // namespace

rt::Ref<ZMFlight> ZMFlight::copy() const {
    auto flight = std::make_shared<ZMFlight>();
    // Assigns the whole data part at once, so a field added to ZMFlightData is carried over unless
    // it is cleared below.
    static_cast<ZMFlightData&>(*flight) = *this;
    flight->leftNumber = TripNumber();
    flight->specialFlag = TripNumber();
    flight->departTimeIndex = TripNumber();
    flight->payType = 0;
    flight->payTypeDescription.reset();
    flight->isSupport_itinerary = false;
    return flight;
}

std::string ZMPassenger::description() const {
    std::string text;
    // An absent part is dropped together with its ";". Id "7", name "Li", certificate type "1",
    // number "A1", no birthday and type "0" give "7;Li;1;A1;0".
    auto add = [&text](const std::optional<std::string>& part, bool separator) {
        if (!part)
            return;
        text += *part;
        if (separator)
            text += ';';
    };
    add(passengerId.asString(), true);
    add(passengerName, true);
    add(certificateType.asString(), true);
    add(certificateId, true);
    add(birthday, true);
    add(passengerType.asString(), false);
    return text;
}

bool ZMPassenger::isDescribableText(const TripText& text) {
    if (!text)
        return true;
    // The bytes must be unsigned: "李" begins with 0xE6, which as a signed char is -26 and would
    // fall below 0x20, rejecting Chinese names.
    for (unsigned char c : *text) {
        if (c == ';' || c == ',' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool ZMPassenger::isDescribable() const {
    return isDescribableText(passengerName) && isDescribableText(certificateId);
}

void ZMPassenger::encodeWithCoder(rt::KeyedArchiver& coder) const {
    encodeNumber(coder, passengerId, kPassengerIdKey);
    encodeText(coder, passengerName, kPassengerNameKey);
    encodeNumber(coder, passengerType, kPassengerTypeKey);
    encodeNumber(coder, certificateType, kCertificateTypeKey);
    encodeText(coder, certificateId, kCertificateIdKey);
    encodeText(coder, birthday, kBirthdayKey);
}

void ZMPassenger::initWithCoder(const rt::KeyedUnarchiver& coder) {
    passengerId = decodeNumber(coder, kPassengerIdKey);
    passengerName = decodeText(coder, kPassengerNameKey);
    passengerType = decodeNumber(coder, kPassengerTypeKey);
    certificateType = decodeNumber(coder, kCertificateTypeKey);
    certificateId = decodeText(coder, kCertificateIdKey);
    birthday = decodeText(coder, kBirthdayKey);
}

void ZMHotFlight::setDepartCityCode(TripText code) {
    // The lookup reads the member, as the argument has been moved from by then.
    m_departCityCode = std::move(code);
    m_departCityName = cityName(m_departCityCode);
}

void ZMHotFlight::setArriveCityCode(TripText code) {
    m_arriveCityCode = std::move(code);
    m_arriveCityName = cityName(m_arriveCityCode);
}

void ZMFocusFlightInfo::setDepartCityCode(TripText code) {
    m_departCityCode = std::move(code);
    m_departCityName = cityName(m_departCityCode);
}

void ZMFocusFlightInfo::setArriveCityCode(TripText code) {
    m_arriveCityCode = std::move(code);
    m_arriveCityName = cityName(m_arriveCityCode);
}

}  // namespace zm
