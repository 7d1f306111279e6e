#pragma once
// Lookups in the city database "trip.db" of the application bundle (flight cities, airports, airlines, flight
// numbers, and the city tables of the hotel and group-buying services) and the grouped city lists of the city
// picker, whose first group, the hot cities, comes from the bundle's "HotCity.plist".
//
// Lookups share one read-only connection of the process, opened on first use (and again when the file is
// replaced), with each statement prepared once; the argument is bound as parameter 1. One process-wide lock
// serialises opening and lookups. A lookup that finds nothing answers the empty text. connectionDatabase()
// still opens a connection of the DAO's own for a caller that wants one.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "trip/service/ZMFlightModels.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace zm {

// One group of the city picker: its title ("CA": an upper-case initial, "热点城市" or "ALL") and its cities
// ("CL"; absent for the hot group when "HotCity.plist" cannot be read).
struct ZMCityGroup {
    std::string title;
    std::optional<std::vector<rt::Ref<ZMCity>>> cities;
};
using ZMCityGroups = std::vector<ZMCityGroup>;

class ZMBaseDAO {
  public:
    ZMBaseDAO() = default;
    virtual ~ZMBaseDAO();
    ZMBaseDAO(const ZMBaseDAO&) = delete;
    ZMBaseDAO& operator=(const ZMBaseDAO&) = delete;

    static std::string dbName() { return "trip.db"; }
    // The bundle's resource of that name; none when the bundle has no such file.
    static std::optional<std::string> databasePath();
    // Opens the file read-only into db(); false (and a log line) when it cannot be opened.
    bool connectionDatabase();
    void closeDatabase();
    sqlite3* db() const { return m_db; }

  private:
    sqlite3* m_db = nullptr;
};

class ZMCityDAO : public ZMBaseDAO {
  public:
    static constexpr const char* kHotGroupTitle = "热点城市";

    std::string searchCityId(const std::string& cityName);
    // "PEK" is read as "BJS".
    std::string searchCityName(const std::string& cityCode);
    std::string airlineCName(const std::string& airlineCode);
    std::string airportCName(const std::string& airportCode);
    std::string searchCityNameByAirportCode(const std::string& airportCode);
    std::string searchHotelCityCode(const std::string& cityName);
    // The argument is followed by "%" and matched with LIKE, so "%" and "_" in it act as wildcards.
    std::string searchTuangouCityCode(const std::string& areaName);
    std::string getPinyinByChineseName(const std::string& cityName);
    std::vector<std::string> flightNoArray(const std::string& prefix);

    // The cities of "HotCity.plist" in file order; none when it cannot be read.
    std::optional<std::vector<rt::Ref<ZMCity>>> getHotCities();
    // The hot group, then the domestic cities grouped by the initial of their pinyin; none when the database
    // cannot be opened.
    std::optional<ZMCityGroups> getAllCitiesForFlight();
    std::optional<ZMCityGroups> getAllCitiesForHotel();
    // The nationwide group "ALL" ("全国"), then the given cities (their eName set to the hotel table's pinyin,
    // else their simplePY) grouped by initial, groups in ascending order.
    ZMCityGroups getTuangouCitiesFromCityInfos(const std::vector<rt::Ref<ZMCity>>& cities);

  private:
    std::vector<std::string> column(const char* statement, const std::optional<std::string>& parameter, bool allRows);
    std::string firstValue(const char* statement, const std::string& parameter);
    std::optional<ZMCityGroups> groupedCities(const char* statement, const std::optional<std::string>& parameter,
                                              bool hotel);
};

}  // namespace zm
