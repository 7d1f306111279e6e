/*
 * Keeps the user's flight choices between screens, part in the preferences store and part in plain
 * members of three shared objects. The city name, flight number and index accessors go to the
 * store at every call, so there is no cached copy to keep in step. City codes are derived from the
 * stored names through the city database, and the order form joins its passengers into one text or
 * refuses.
 */
#include "trip/service/ZMFlightForms.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "trip/service/ZMCityDAO.h"

namespace zm {
namespace {

constexpr double kOneDay = 86400.0;

fnd::UserDefaults& defaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

// Absence is recorded by removing the key, which lets storedTextOr() fall back to its default. An
// empty text counts as present and is stored.
void storeText(const std::optional<std::string>& text, const char* key) {
    if (text)
        defaults().setObjectForKey(*text, key);
    else
        defaults().removeObjectForKey(key);
    (void)defaults().synchronize();  // a failed save keeps the value in memory
}

std::string storedTextOr(const char* key, const char* fallback) {
    return defaults().stringForKey(key).value_or(fallback);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

rt::Ref<ZMFLTicketSearchForm> ZMFLTicketSearchForm::shareZMFLTicketSearchForm() {
    static rt::Ref<ZMFLTicketSearchForm> form = std::make_shared<ZMFLTicketSearchForm>();
    return form;
}

std::string ZMFLTicketSearchForm::departCityName() const {
    return storedTextOr(kDepartCityNameKey, kDefaultDepartCityName);
}

void ZMFLTicketSearchForm::setDepartCityName(const std::optional<std::string>& name) {
    storeText(name, kDepartCityNameKey);
}

std::string ZMFLTicketSearchForm::arriveCityName() const {
    return storedTextOr(kArriveCityNameKey, kDefaultArriveCityName);
}

void ZMFLTicketSearchForm::setArriveCityName(const std::optional<std::string>& name) {
    storeText(name, kArriveCityNameKey);
}

std::string ZMFLTicketSearchForm::departCityCode() const {
    // The name getter supplies its default when nothing is stored, so the code is then that of
    // "杭州". Deriving it here means a changed name cannot leave an old code behind.
    return ZMCityDAO().searchCityId(departCityName());
}

std::string ZMFLTicketSearchForm::arriveCityCode() const {
    return ZMCityDAO().searchCityId(arriveCityName());
}

std::string ZMFLTicketSearchForm::departDates() const {
    if (m_departDates)
        return *m_departDates;
    // The offset is in seconds from now: read at 10:00 on the 31st, it gives the 1st of the next
    // month.
    return fnd::DateFormatter("yyyy-MM-dd").stringFromDate(fnd::Date::dateWithTimeIntervalSinceNow(kOneDay));
}

std::optional<std::string> ZMFLTicketSearchForm::flightNumber() const {
    return defaults().stringForKey(kFlightNumberKey);
}

void ZMFLTicketSearchForm::setFlightNumber(const std::optional<std::string>& number) {
    storeText(number, kFlightNumberKey);
}

// ---------------------------------------------------------------------------------------------------------

rt::Ref<ZMFlightFilterForm> ZMFlightFilterForm::shareZMFLFilterFrom() {
    static rt::Ref<ZMFlightFilterForm> form = std::make_shared<ZMFlightFilterForm>();
    return form;
}

std::int64_t ZMFlightFilterForm::priceIndex() const {
    return defaults().integerForKey(kPriceIndexKey);
}

void ZMFlightFilterForm::setPriceIndex(std::int64_t index) {
    defaults().setIntegerForKey(index, kPriceIndexKey);
    (void)defaults().synchronize();
}

std::int64_t ZMFlightFilterForm::timeIndex() const {
    return defaults().integerForKey(kTimeIndexKey);
}

void ZMFlightFilterForm::setTimeIndex(std::int64_t index) {
    defaults().setIntegerForKey(index, kTimeIndexKey);
    (void)defaults().synchronize();
}

// With index 2, hour 11 passes and hour 12 does not. An index outside 1 to 4 filters nothing,
// whatever the hour.
bool ZMFlightFilterForm::acceptsDepartureHour(std::int64_t hour) const {
    switch (timeIndex()) {
        case 1: return hour >= 0 && hour <= 5;
        case 2: return hour >= 6 && hour <= 11;
        case 3: return hour >= 12 && hour <= 17;
        case 4: return hour >= 18 && hour <= 24;
        default: return true;
    }
}

void ZMFlightFilterForm::reset() {
    // Writes the store directly instead of through the setters, so one synchronize() saves both
    // indices.
    defaults().setIntegerForKey(0, kPriceIndexKey);
    defaults().setIntegerForKey(0, kTimeIndexKey);
    m_airNameArray.clear();
    (void)defaults().synchronize();
}

// ---------------------------------------------------------------------------------------------------------

rt::Ref<ZMFlightOrderForm> ZMFlightOrderForm::shareZMFlightOrderForm() {
    static rt::Ref<ZMFlightOrderForm> form = std::make_shared<ZMFlightOrderForm>();
    return form;
}

std::optional<std::string> ZMFlightOrderForm::passengersDescription() const {
    std::string text;
    for (std::size_t i = 0; i < departPassengers.size(); ++i) {
        // One failing passenger makes the whole text absent, because a stray ";" or "," would read
        // as a field or passenger boundary. The entries are dereferenced unchecked, so the list
        // must hold no null reference.
        if (!departPassengers[i]->isDescribable())
            return std::nullopt;
        if (i > 0)
            text += ',';
        text += departPassengers[i]->description();
    }
    return text;
}

void ZMFlightOrderForm::resetFlightOrderForm() {
    departPassengers.clear();
    trafficAddress.reset();
    trafficPhone.reset();
    trafficAddressId.reset();
    trafficPostCode.reset();
    trafficReceiver.reset();
}

}  // namespace zm
