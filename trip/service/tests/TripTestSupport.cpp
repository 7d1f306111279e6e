/*
 * Parses recorded request text into ordered name and value pairs, writes the SQLite city database,
 * and prepares and undoes the process-wide state each test starts from. SetUp runs the sandbox
 * fixture first, then fixes zone and locale, clears session and form state, and puts the database
 * in the bundle folder. TearDown cancels requests and lets the loop settle before the sandbox
 * goes. useFlightHost and signIn read the loaded settings, so a test calls them from its body,
 * after SetUp.
 */
#include "TripTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "trip/service/ZMFlightForms.h"

#include <sqlite3.h>

namespace triptest {

std::vector<std::pair<std::string, std::string>> sentPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // A failed parse yields an empty list, so callers cannot tell it from text without parameters.
    // Repeated names are kept as separate pairs.
    auto items = fnd::Url::parseQuery(text);
    if (items) {
        for (auto& item : *items)
            pairs.emplace_back(item.name, item.value);
    }
    return pairs;
}

std::string sentValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key) {
    for (const auto& [name, value] : pairs) {
        if (name == key)
            return value;
    }
    return "<none>";
}

std::vector<std::string> sentKeys(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> keys;
    for (const auto& pair : pairs)
        keys.push_back(pair.first);
    return keys;
}

void writeTestCityDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // City codes tie the tables together: airport PEK leads to BJS, which is 北京. CAN, CTU, HKG and
    // BAV have no airport row. There is no IF NOT EXISTS, so the script needs a database without
    // these tables.
    const char* script = R"(
        CREATE TABLE ticket_city (city_code TEXT PRIMARY KEY, city_name TEXT, city_py TEXT, country_code TEXT);
        CREATE TABLE ticket_airport (airport_code TEXT PRIMARY KEY, airport_name TEXT, city_code TEXT);
        CREATE TABLE ticket_airline (alc TEXT PRIMARY KEY, alsn TEXT);
        CREATE TABLE ticket_flight (flight_no TEXT PRIMARY KEY);
        CREATE TABLE hotel_citycode (citycode TEXT PRIMARY KEY, cityname TEXT, citypinyin TEXT, cityjianpin TEXT);
        CREATE TABLE tuangou_areacode (areacode TEXT PRIMARY KEY, areaname TEXT);
        INSERT INTO ticket_city VALUES ('BJS','北京','beijing','CN'), ('HGH','杭州','hangzhou','CN'),
            ('SHA','上海','shanghai','CN'), ('CAN','广州','guangzhou','CN'), ('CTU','成都','chengdu','CN'),
            ('HKG','香港','xianggang','HK'), ('BAV','包头','Baotou','CN');
        INSERT INTO ticket_airport VALUES ('PEK','首都国际机场','BJS'), ('HGH','萧山国际机场','HGH'),
            ('PVG','浦东国际机场','SHA');
        INSERT INTO ticket_airline VALUES ('CA','国航'), ('MU','东航'), ('FM','上航'), ('HU','海航');
        INSERT INTO ticket_flight VALUES ('CA1701'), ('CA1702'), ('CA_99'), ('MU5131');
        INSERT INTO hotel_citycode VALUES ('1','北京','beijing','bj'), ('2','杭州','hangzhou','hz'),
            ('3','上海','shanghai','sh');
        INSERT INTO tuangou_areacode VALUES ('10','北京市'), ('11','杭州市');
    )";
    char* error = nullptr;
    const int status = sqlite3_exec(db, script, nullptr, nullptr, &error);
    // SQLite leaves error null on success, and the text must be copied before sqlite3_free
    // releases it. The status is asserted only after the close, so a failing script does not leave
    // the handle open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(status, SQLITE_OK) << message;
}

void TripTest::SetUp() {
    SandboxFixture::SetUp();
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    zm::trip::registerClasses();
    zm::RYX::clearSession();
    zm::RYX::setWapTTID(std::nullopt);
    writeTestCityDatabase(bundleFolder() + "/trip.db");
    zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(std::nullopt);
    zm::ZMFlightOrderForm::shareZMFlightOrderForm()->resetFlightOrderForm();
}

void TripTest::TearDown() {
    // Cancelling comes before runUntilIdle, so the loop can finish what is already queued while
    // the sandbox still stands.
    zm::ZMHttpEngine::sharedInstance().cancelAllRequests();
    zm::ZMHttpEngine::queue()->cancelAll();
    runUntilIdle();
    zm::RYX::clearSession();
    SandboxFixture::TearDown();
    fnd::TimeZone::resetDefaultTimeZone();
    fnd::Locale::resetCurrentLocale();
}

void TripTest::useFlightHost(const std::string& host) {
    // Starts from the full settings and changes only apiHost under trip, so the other entries are
    // still there when the whole file is rewritten.
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value trip = settings["trip"];
    trip.set("apiHost", host);
    settings.set("trip", trip);
    writeBundleFile("settings.json", fnd::Json::write(settings));
}

void TripTest::signIn() {
    const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
    zm::RYX::setWapSID(account["sid"].string());
}

}  // namespace triptest
