// City database lookups of the flight and hotel screens on the shipped resources/trip.db: a city name search,
// a city code search and a pinyin search by name prefix, each through ZMCityDAO and, as the anchor, through one
// prepared statement on a connection opened once. The figures after the table are CPU microseconds per
// lookup.

#include "bench/support/AnchorReport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Paths.h"
#include "trip/service/ZMCityDAO.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// An Anchor keeps a pointer to the Lookup it prepared, so a Lookup must outlive it; the three
// constants below do.
struct Lookup {
    const char* sql;
    std::string argument;
};

const Lookup kCityId{"SELECT city_code FROM ticket_city WHERE city_name=?", "杭州"};
const Lookup kCityName{"SELECT city_name FROM ticket_city WHERE city_code=?", "HGH"};
// The % travels inside the bound value, so this argument differs from the bare name that
// BM_DaoPinyin passes.
const Lookup kPinyin{"SELECT citypinyin FROM hotel_citycode WHERE cityname like ?", "杭州%"};

class Anchor {
public:
    Anchor() {
        const auto path = zm::ZMBaseDAO::databasePath();
        // A read-only open fails on a missing file instead of creating an empty one, so a wrong
        // path ends the program here.
        if (!path || sqlite3_open_v2(path->c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "no city database\n");
            std::exit(1);
        }
    }
    ~Anchor() {
        // The statement goes first, because sqlite3_close refuses a connection that still has one.
        // Finalizing null does nothing, so this also holds when prepare() was never called.
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    void prepare(const Lookup& lookup) {
        sqlite3_finalize(m_statement);
        sqlite3_prepare_v2(m_db, lookup.sql, -1, &m_statement, nullptr);
        m_lookup = &lookup;
    }
    // The first row's value, as the DAO's lookups answer.
    std::string run() {
        // The previous run stopped at its first row and left the statement active; SQLite rejects
        // a new binding until it is reset.
        sqlite3_reset(m_statement);
        sqlite3_bind_text(m_statement, 1, m_lookup->argument.data(), static_cast<int>(m_lookup->argument.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(m_statement) != SQLITE_ROW)
            return {};
        // SQLite owns this text only until the statement is stepped, reset or finalized, so the
        // caller gets a copy. An SQL NULL arrives as a null pointer and becomes an empty answer,
        // the same as no row.
        const auto* text = sqlite3_column_text(m_statement, 0);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    const Lookup* m_lookup = nullptr;
};

void BM_DaoCityId(benchmark::State& state) {
    // The DAO is made anew in each iteration, so its construction counts in the figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(zm::ZMCityDAO().searchCityId(kCityId.argument));
}
void BM_DaoCityName(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zm::ZMCityDAO().searchCityName(kCityName.argument));
}
void BM_DaoPinyin(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zm::ZMCityDAO().getPinyinByChineseName("杭州"));
}

void anchor(benchmark::State& state, const Lookup& lookup) {
    // Opening and preparing come before the loop and stay out of the timing.
    Anchor a;
    a.prepare(lookup);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.run());
}
void BM_AnchorCityId(benchmark::State& state) { anchor(state, kCityId); }
void BM_AnchorCityName(benchmark::State& state) { anchor(state, kCityName); }
void BM_AnchorPinyin(benchmark::State& state) { anchor(state, kPinyin); }

BENCHMARK(BM_DaoCityId)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorCityId)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DaoCityName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorCityName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DaoPinyin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorPinyin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    fnd::Paths::setBundleFolder(fnd::Paths::join(ZM_BENCH_SOURCE_DIR, "resources"));
    fnd::Bundle::main().reload();
    benchmark::Initialize(&argc, argv);
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions: CityId becomes BM_DaoCityId and
    // BM_AnchorCityId. A mismatch prints the no-ratio line.
    for (const char* op : {"CityId", "CityName", "Pinyin"})
        reporter.printPair(zmbench::joined({op, " search"}), zmbench::joined({"BM_Dao", op}),
                           zmbench::joined({"BM_Anchor", op}));
    benchmark::Shutdown();
    return 0;
}
