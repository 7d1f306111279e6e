// The toolkit's URL cache in memory at 1,000 and 40,000 answers: a hit, the replacement of an answer and a
// store that evicts the oldest, beside a plain hash map with an O(1) least-recently-stored order holding the
// same answers. Each runs with its URLs in the order they were stored (second argument 0) and in a random
// order (1): in order, the entries' memory is walked in the order it was allocated and stays in the
// processor's caches, which real use does not do. Before a random evicting store the answers are replaced in
// a random order, so the oldest ones lie scattered in memory. The figures after the table are CPU
// microseconds per operation. Last, a store to disk as its caller sees it.

#include "bench/support/AnchorReport.h"
#include "platform/ui/URLCache.h"

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <list>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = ui::URLCache::Bytes;
constexpr std::size_t kAnswerBytes = 64;
constexpr std::int64_t kSizes[] = {1000, 40000};

std::string urlOf(std::int64_t i) { return "http://img.zumaro.test/bao/uploaded/i" + std::to_string(i) + ".jpg"; }

// The anchor: answers by URL in a hash map, each with its place in a list of the order of storing.
class PlainCache {
public:
    explicit PlainCache(std::size_t capacity) : m_capacity(capacity) {}
    std::optional<Bytes> get(const std::string& url) {
        auto found = m_entries.find(url);
        return found == m_entries.end() ? std::nullopt : std::optional(found->second.first);
    }
    void put(const std::string& url, const Bytes& bytes) {
        if (auto found = m_entries.find(url); found != m_entries.end()) {
            m_order.erase(found->second.second);
            m_entries.erase(found);
        }
        m_order.push_back(url);
        m_entries.emplace(url, std::make_pair(bytes, std::prev(m_order.end())));
        while (m_entries.size() > m_capacity) {
            m_entries.erase(m_order.front());
            m_order.pop_front();
        }
    }

private:
    std::size_t m_capacity;
    std::list<std::string> m_order;
    std::unordered_map<std::string, std::pair<Bytes, std::list<std::string>::iterator>> m_entries;
};

std::unique_ptr<ui::URLCache> filledCache(std::int64_t entries) {
    auto cache = std::make_unique<ui::URLCache>((std::filesystem::temp_directory_path() / "zm-urlcache-bench").string());
    cache->setMaxMemoryBytes(static_cast<std::size_t>(entries) * kAnswerBytes);
    const Bytes bytes(kAnswerBytes, 7);
    for (std::int64_t i = 0; i < entries; ++i)
        cache->storeData(bytes, urlOf(i), true, false);
    return cache;
}

PlainCache filledPlain(std::int64_t entries) {
    PlainCache cache(static_cast<std::size_t>(entries));
    const Bytes bytes(kAnswerBytes, 7);
    for (std::int64_t i = 0; i < entries; ++i)
        cache.put(urlOf(i), bytes);
    return cache;
}

// URLs made before the timing, so that both sides time only the cache.
std::vector<std::string> urls(std::int64_t from, std::int64_t count) {
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < count; ++i)
        out.push_back(urlOf(from + i));
    return out;
}

// The stored URLs in the order of the benchmark's second argument: as stored, or shuffled (fixed seed).
std::vector<std::string> storedURLs(const benchmark::State& state) {
    auto keys = urls(0, state.range(0));
    if (state.range(1)) {
        std::mt19937_64 random(20261219);
        std::shuffle(keys.begin(), keys.end(), random);
    }
    return keys;
}

void BM_CacheHit(benchmark::State& state) {
    auto cache = filledCache(state.range(0));
    const auto keys = storedURLs(state);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache->dataForURL(keys[i++ % keys.size()], ui::kCacheExpirationAgeNever, true, false));
}

void BM_PlainHit(benchmark::State& state) {
    auto cache = filledPlain(state.range(0));
    const auto keys = storedURLs(state);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.get(keys[i++ % keys.size()]));
}

void BM_CacheReplace(benchmark::State& state) {
    auto cache = filledCache(state.range(0));
    const auto keys = storedURLs(state);
    const Bytes bytes(kAnswerBytes, 8);
    std::size_t i = 0;
    for (auto _ : state)
        cache->storeData(bytes, keys[i++ % keys.size()], true, false);
}

void BM_PlainReplace(benchmark::State& state) {
    auto cache = filledPlain(state.range(0));
    const auto keys = storedURLs(state);
    const Bytes bytes(kAnswerBytes, 8);
    std::size_t i = 0;
    for (auto _ : state)
        cache.put(keys[i++ % keys.size()], bytes);
}

// Each store is of a new URL into a full cache, so the oldest answer goes.
void BM_CacheEvictingStore(benchmark::State& state) {
    auto cache = filledCache(state.range(0));
    const Bytes bytes(kAnswerBytes, 9);
    if (state.range(1))
        for (const auto& url : storedURLs(state))
            cache->storeData(bytes, url, true, false);
    const auto keys = urls(state.range(0), 1 << 20);
    std::size_t i = 0;
    for (auto _ : state)
        cache->storeData(bytes, keys[i++ % keys.size()], true, false);
}

void BM_PlainEvictingStore(benchmark::State& state) {
    auto cache = filledPlain(state.range(0));
    const Bytes bytes(kAnswerBytes, 9);
    if (state.range(1))
        for (const auto& url : storedURLs(state))
            cache.put(url, bytes);
    const auto keys = urls(state.range(0), 1 << 20);
    std::size_t i = 0;
    for (auto _ : state)
        cache.put(keys[i++ % keys.size()], bytes);
}

// A store that also goes to disk, as the caller sees it: the write (an fsync'd file) is queued to the
// cache's own thread. A fixed count, so the queue stays bounded; the wait for it is not timed.
void BM_CacheStoreToDisk(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("zm-urlcache-bench-disk-" + std::to_string(getpid()));
    auto cache = std::make_unique<ui::URLCache>(folder.string());
    const auto keys = urls(0, static_cast<std::int64_t>(state.max_iterations));
    const Bytes bytes(kAnswerBytes, 5);
    std::size_t i = 0;
    for (auto _ : state)
        cache->storeData(bytes, keys[i++], false, true);
    // After the loop: not timed.
    cache->flush();
    cache.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

#define ZM_SIZES(bench) BENCHMARK(bench)->ArgsProduct({{kSizes[0], kSizes[1]}, {0, 1}})
ZM_SIZES(BM_CacheHit);
ZM_SIZES(BM_PlainHit);
ZM_SIZES(BM_CacheReplace);
ZM_SIZES(BM_PlainReplace);
ZM_SIZES(BM_CacheEvictingStore);
ZM_SIZES(BM_PlainEvictingStore);
BENCHMARK(BM_CacheStoreToDisk)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using zmbench::joined;
    for (const char* op : {"Hit", "Replace", "EvictingStore"})
        for (std::int64_t size : kSizes)
            for (const char* order : {"0", "1"}) {
                const std::string n = std::to_string(size) + "/" + order;
                reporter.printPair(joined({op, " at ", std::to_string(size), " entries, ",
                                           *order == '1' ? "random keys" : "keys in order"}),
                                   joined({"BM_Cache", op, "/", n}), joined({"BM_Plain", op, "/", n}));
            }
    benchmark::Shutdown();
    return 0;
}
