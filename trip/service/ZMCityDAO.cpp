/*
 * Answers look-ups of cities, airports, airlines and flight numbers from a bundled SQLite database
 * and builds the titled groups of a city list. A look-up passes a constant statement and at most
 * one text parameter to column() or groupedCities(), which run it through CityDatabase::forEachRow
 * on the shared connection and copy the rows out. The hot cities come from a property list
 * instead. A ZMBaseDAO can also hold a connection of its own, opened by connectionDatabase() and
 * closed by closeDatabase(). Opening either kind takes the same lock.
 */
#include "trip/service/ZMCityDAO.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

namespace zm {
namespace {

// SQLite is loaded with the first look-up in the city database: a start that looks nothing up maps
// none of it.
#define ZM_CITY_SQLITE_FUNCTIONS(X)                                                                        \
    X(sqlite3_bind_text) X(sqlite3_clear_bindings) X(sqlite3_close) X(sqlite3_column_text)                   \
    X(sqlite3_finalize) X(sqlite3_open_v2) X(sqlite3_prepare_v3) X(sqlite3_reset) X(sqlite3_step)

ZM_LAZY_LIBRARY(CitySqlite, "libsqlite3.so.0", ZM_CITY_SQLITE_FUNCTIONS)

// The loaded functions: only called once a connection is open, which loading made possible. The table
// outlives the static objects (the shared connection closed at exit); the load's result may not.
const CitySqlite& api() { return *findCitySqlite(); }

// Opens the file for reading; false (and no connection) when it cannot be, or SQLite cannot be loaded.
bool openReadOnly(const std::string& path, sqlite3*& db) {
    // The library is checked first because api() dereferences the loader's result. SQLite can hand
    // back a handle even when opening fails, so the callers close db on false as well.
    return findCitySqlite() &&
           api().sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
}

std::mutex& openLock() {
    static std::mutex lock;
    return lock;
}

void logOpenFailure() { fnd::logText(fnd::LogLevel::Error, "trip.citydb", "Error:Failed to open database"); }

// The process's one read-only connection to the bundle's city database, opened on first use, with each
// statement prepared once and kept. The file is told by its identity (device, inode, size, time), so a file
// put in its place (a new bundle) is opened afresh. One lock serialises every lookup.
class CityDatabase {
  public:
    static CityDatabase& shared() {
        static CityDatabase database;
        return database;
    }

    // Runs a statement with its one optional text parameter, handing each row to onRow until it answers
    // false. False when the file cannot be opened; a statement that does not prepare gives no rows.
    bool forEachRow(const char* statementText, const std::optional<std::string>& parameter,
                    const std::function<bool(sqlite3_stmt*)>& onRow) {
        // The lock stays held while onRow runs and a std::mutex is not recursive, so a callback
        // must not start another look-up.
        std::lock_guard lock(openLock());
        if (!isOpenOnCurrentFile())
            return false;
        // A new text gets a null entry, and the reference lets the prepare call fill it in place.
        // After a failed prepare the entry is null again, so the next look-up tries once more.
        sqlite3_stmt*& statement = m_statements[statementText];
        if (!statement && api().sqlite3_prepare_v3(m_db, statementText, -1, SQLITE_PREPARE_PERSISTENT,
                                                   &statement, nullptr) != SQLITE_OK) {
            api().sqlite3_finalize(statement);
            statement = nullptr;
            return true;
        }
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how long
        // the caller's string lives.
        if (parameter)
            api().sqlite3_bind_text(statement, 1, parameter->data(), static_cast<int>(parameter->size()),
                                    SQLITE_TRANSIENT);
        while (api().sqlite3_step(statement) == SQLITE_ROW) {
            if (!onRow(statement))
                break;
        }
        // The statement is kept for the next look-up, so it is rewound even when onRow stopped
        // early. A reset leaves the bound text in place, hence the separate clearing.
        api().sqlite3_reset(statement);
        api().sqlite3_clear_bindings(statement);
        return true;
    }

  private:
    struct Identity {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Identity& o) const {
            return path == o.path && device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
        }
    };

    ~CityDatabase() { close(); }

    static std::optional<Identity> currentFile() {
        const auto path = ZMBaseDAO::databasePath();
        struct stat info {};
        // A missing path and a failing stat both give no identity, which isOpenOnCurrentFile()
        // takes as a failure to open.
        if (!path || ::stat(path->c_str(), &info) != 0)
            return std::nullopt;
        return Identity{*path, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }

    bool isOpenOnCurrentFile() {
        const auto file = currentFile();
        // The file is checked on each look-up, and an unchanged identity keeps the connection with
        // its prepared statements. A file replaced under the same path differs in, say, its inode,
        // and so leads to the closing and reopening below.
        if (m_db && file && *file == m_file)
            return true;
        close();
        if (!file || !openReadOnly(file->path, m_db)) {
            // This frees the handle that a failed open can leave and sets m_db to null, so the
            // next look-up starts afresh.
            close();
            logOpenFailure();
            return false;
        }
        m_file = *file;
        return true;
    }

    void close() {
        // Statements go before the connection, because sqlite3_close() refuses with SQLITE_BUSY
        // while one is left. If nothing was opened there is nothing to loop over or close, and
        // api() is not called, so this also works when SQLite could not be loaded.
        for (auto& [text, statement] : m_statements)
            api().sqlite3_finalize(statement);
        m_statements.clear();
        if (m_db)
            api().sqlite3_close(m_db);
        m_db = nullptr;
    }

    sqlite3* m_db = nullptr;
    Identity m_file;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;  // by the text's address: texts are constants
};

std::string columnText(sqlite3_stmt* statement, int index) {
    const auto* text = api().sqlite3_column_text(statement, index);
    // A NULL column comes back as a null pointer and becomes an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The group's title: the first character of the pinyin, upper-cased.
std::string initialOf(const std::string& pinyin) {
    if (pinyin.empty())
        return {};
    // The lead byte of a UTF-8 character tells its length, so a first character outside ASCII is
    // kept whole: 0xE5 gives three bytes. The "h" of "hangzhou" is a single byte and becomes "H".
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(pinyin[0]);
    if (lead >= 0xf0)
        length = 4;
    else if (lead >= 0xe0)
        length = 3;
    else if (lead >= 0xc0)
        length = 2;
    std::string initial = pinyin.substr(0, length);
    if (length == 1 && initial[0] >= 'a' && initial[0] <= 'z')
        initial[0] = static_cast<char>(initial[0] - 'a' + 'A');
    return initial;
}

// Appends the city to its initial's group, making the group (in order of first appearance) when new.
class Grouper {
  public:
    void add(const rt::Ref<ZMCity>& city, const std::string& initial) {
        // The index maps a title to its position in m_groups, which stays valid because groups are
        // only appended. Initials B, S, B give a group B with two cities and then a group S with
        // one.
        auto it = m_index.find(initial);
        if (it == m_index.end()) {
            it = m_index.emplace(initial, m_groups.size()).first;
            m_groups.push_back({initial, std::vector<rt::Ref<ZMCity>>()});
        }
        m_groups[it->second].cities->push_back(city);
    }
    // The groups are moved out while the index keeps its positions, so nothing may be added after
    // this call.
    ZMCityGroups take() { return std::move(m_groups); }

  private:
    ZMCityGroups m_groups;
    std::map<std::string, std::size_t> m_index;
};

}  // namespace

ZMBaseDAO::~ZMBaseDAO() {
    closeDatabase();
}

std::optional<std::string> ZMBaseDAO::databasePath() {
    return fnd::Bundle::main().pathForResource(dbName(), "");
}

bool ZMBaseDAO::connectionDatabase() {
    // Closing first keeps a second call from leaking the earlier handle.
    closeDatabase();
    const auto path = databasePath();
    bool opened = false;
    if (path) {
        std::lock_guard lock(openLock());
        opened = openReadOnly(*path, m_db);
    }
    if (!opened) {
        closeDatabase();
        logOpenFailure();
        return false;
    }
    return true;
}

void ZMBaseDAO::closeDatabase() {
    if (m_db) {
        api().sqlite3_close(m_db);
        m_db = nullptr;
    }
}

std::vector<std::string> ZMCityDAO::column(const char* statementText, const std::optional<std::string>& parameter,
                                           bool allRows) {
    std::vector<std::string> values;
    // The callback's answer ends the loop after the first row unless all rows are wanted. The
    // result of forEachRow is dropped, so a database that cannot be opened looks like a search
    // without a match.
    CityDatabase::shared().forEachRow(statementText, parameter, [&](sqlite3_stmt* row) {
        values.push_back(columnText(row, 0));
        return allRows;
    });
    return values;
}

std::string ZMCityDAO::firstValue(const char* statement, const std::string& parameter) {
    auto values = column(statement, parameter, false);
    // An empty string stands for no matching row, a NULL column and an unopened database alike.
    return values.empty() ? std::string() : std::move(values.front());
}

std::string ZMCityDAO::searchCityId(const std::string& cityName) {
    return firstValue("SELECT city_code FROM ticket_city WHERE city_name=?", cityName);
}

std::string ZMCityDAO::searchCityName(const std::string& cityCode) {
    // PEK is looked up under BJS; other codes are used as given.
    return firstValue("SELECT city_name FROM ticket_city WHERE city_code=?", cityCode == "PEK" ? "BJS" : cityCode);
}

std::string ZMCityDAO::airlineCName(const std::string& airlineCode) {
    return firstValue("SELECT alsn FROM ticket_airline WHERE alc=?", airlineCode);
}

std::string ZMCityDAO::airportCName(const std::string& airportCode) {
    return firstValue("SELECT airport_name FROM ticket_airport WHERE airport_code=?", airportCode);
}

std::string ZMCityDAO::searchCityNameByAirportCode(const std::string& airportCode) {
    // The airport's row leads to its city through city_code, so an airport whose city is not in
    // ticket_city gives an empty string.
    return firstValue("SELECT ticket_city.city_name FROM ticket_airport,ticket_city WHERE "
                      "ticket_airport.airport_code=? and ticket_airport.city_code = ticket_city.city_code",
                      airportCode);
}

std::string ZMCityDAO::searchHotelCityCode(const std::string& cityName) {
    return firstValue("SELECT citycode FROM hotel_citycode WHERE cityname=?", cityName);
}

std::string ZMCityDAO::searchTuangouCityCode(const std::string& areaName) {
    // The wildcard is part of the bound value, so the name matches as a prefix. The statement sets
    // no order, so with several matches it is up to SQLite which one comes first.
    return firstValue("SELECT areacode FROM tuangou_areacode WHERE areaname like ?", areaName + "%");
}

std::string ZMCityDAO::getPinyinByChineseName(const std::string& cityName) {
    return firstValue("SELECT citypinyin FROM hotel_citycode WHERE cityname like ?", cityName + "%");
}

std::vector<std::string> ZMCityDAO::flightNoArray(const std::string& prefix) {
    // The order is that of text, not of numbers: for "CA1" the pattern is "CA1%", and CA1501 comes
    // before CA16.
    return column("SELECT flight_no FROM ticket_flight WHERE flight_no LIKE ?     ORDER BY flight_no", prefix + "%",
                  true);
}

std::optional<std::vector<rt::Ref<ZMCity>>> ZMCityDAO::getHotCities() {
    const auto path = fnd::Bundle::main().pathForResource("HotCity", "plist");
    // A list that is missing, unreadable or not an array gives nullopt, while an empty array gives
    // an empty vector.
    if (!path)
        return std::nullopt;
    auto bytes = fnd::readFile(*path);
    if (!bytes.ok())
        return std::nullopt;
    const fnd::Value list = fnd::PropertyList::read(bytes.value());
    if (!list.isArray())
        return std::nullopt;
    std::vector<rt::Ref<ZMCity>> cities;
    for (const auto& entry : list.arrayValue()) {
        auto city = std::make_shared<ZMCity>();
        city->cityCode = entry["city_code"].asString();
        city->cName = entry["city_name"].asString();
        city->eName = entry["city_py"].asString();
        city->simplePY = city->eName;
        cities.push_back(std::move(city));
    }
    return cities;
}

std::optional<ZMCityGroups> ZMCityDAO::groupedCities(const char* statementText,
                                                     const std::optional<std::string>& parameter, bool hotel) {
    Grouper grouper;
    const bool opened = CityDatabase::shared().forEachRow(statementText, parameter, [&](sqlite3_stmt* row) {
        auto city = std::make_shared<ZMCity>();
        city->cityCode = columnText(row, 0);
        city->cName = columnText(row, 1);
        city->eName = columnText(row, 2);
        // Only the hotel statement selects a fourth column; the flight statement has three, so its
        // short pinyin is the full one.
        city->simplePY = hotel ? columnText(row, 3) : *city->eName;
        grouper.add(city, initialOf(*city->eName));
        return true;
    });
    if (!opened)
        return std::nullopt;
    ZMCityGroups groups = grouper.take();
    // The hot group goes in front once the others are complete. If its list cannot be read, the
    // group stays without cities and the rest still stands; nullopt for the whole result means
    // that the database did not open.
    groups.insert(groups.begin(), ZMCityGroup{kHotGroupTitle, getHotCities()});
    return groups;
}

std::optional<ZMCityGroups> ZMCityDAO::getAllCitiesForFlight() {
    // The order by pinyin also orders the groups, because Grouper keeps them as they first appear.
    return groupedCities("SELECT city_code,city_name,city_py FROM ticket_city WHERE country_code = ? ORDER BY city_py",
                         std::string("CN"), false);
}

std::optional<ZMCityGroups> ZMCityDAO::getAllCitiesForHotel() {
    return groupedCities("SELECT citycode,cityname,citypinyin,cityjianpin FROM hotel_citycode ORDER BY citypinyin",
                         std::nullopt, true);
}

ZMCityGroups ZMCityDAO::getTuangouCitiesFromCityInfos(const std::vector<rt::Ref<ZMCity>>& cities) {
    Grouper grouper;
    for (const auto& city : cities) {
        std::string pinyin = getPinyinByChineseName(city->cName.value_or(std::string()));
        // This writes to the caller's own city objects. A city without a pinyin in the hotel table
        // falls back to its short one.
        city->eName = pinyin.empty() ? city->simplePY : TripText(pinyin);
        grouper.add(city, initialOf(city->eName.value_or(std::string())));
    }
    ZMCityGroups groups = grouper.take();
    // The cities come in the caller's order, so the groups have to be sorted here; within a group
    // that order is kept. A group with an empty title sorts to the front.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.title < b.title; });
    auto nationwide = std::make_shared<ZMCity>();
    nationwide->cName = "全国";
    nationwide->eName = "  ";
    // Inserted after the sorting, which would otherwise place "ALL" between "A" and "B".
    groups.insert(groups.begin(), ZMCityGroup{"ALL", std::vector<rt::Ref<ZMCity>>{nationwide}});
    return groups;
}

}  // namespace zm
