/*
 * Keeps HTTP answers as one binary file per URL and reads them back. A store encodes the answer,
 * writes it under the URL's hashed file name and then stamps the file's modification time. A
 * lookup goes to the same path, reads the file whole, decodes it and compares the URL written
 * inside before it answers. Clearing by age goes by the modification times and does not open the
 * entries. The operations that touch the files share one recursive lock, so one of them may call
 * another while holding it.
 */
#include "platform/net/DownloadCache.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace net {

namespace fs = std::filesystem;

namespace {

// Four characters without a terminating zero, so the length is given wherever this is made into a
// view.
constexpr char kMagic[4] = {'Z', 'M', 'D', 'C'};
// An entry with another version fails to decode and is then deleted by the lookup, so raising this
// number drops old entries as they are asked for.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::string_view kCacheErrorDomain = "net.cache";
enum CacheErrorCode {
    FailedToTraverseCacheDirectory = 1,
    FailedToRemoveCacheFile = 2,
    FailedToWriteCacheFile = 3
};
// Entries are kept in the folder of their storage policy; only permanent storage exists so far.
// Room for the status line and header fields of an entry beside its body.
constexpr std::uintmax_t kMaxEntryOverhead = 1024 * 1024;
constexpr const char* kPermanentStoreFolder = "PermanentStore";

fnd::Error cacheError(CacheErrorCode code, std::string message) {
    return fnd::makeError(std::string(kCacheErrorDomain), code, std::move(message));
}

// Goes through file_clock because its epoch need not be 1970. Fractions are kept down to the
// nanosecond: 1.5 becomes 1,500,000,000 ns.
fs::file_time_type toFileTime(fnd::TimeInterval secondsSince1970) {
    using namespace std::chrono;
    auto sys = sys_time<nanoseconds>(duration_cast<nanoseconds>(duration<double>(secondsSince1970)));
    return file_clock::from_sys(sys);
}

fnd::TimeInterval fromFileTime(fs::file_time_type time) {
    using namespace std::chrono;
    return duration<double>(file_clock::to_sys(time).time_since_epoch()).count();
}

// --- entry format: "ZMDC", version, status, reason, url, header fields, body; little-endian lengths ---

class Writer {
  public:
    void u32(std::uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 0x0102 is written as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void raw(std::string_view bytes) { m_bytes.append(bytes); }
    // The length goes first, in bytes, so a text may hold zeros or line breaks: "abc" takes 4 + 3
    // = 7 bytes.
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        raw(s);
    }
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// Keeps its first error: every read after it answers empty values.
class Reader {
  public:
    // Only views the bytes: they must outlive the reader and the views that raw() hands out.
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_rest.empty(); }

    std::uint64_t number(int size) {
        if (!take(static_cast<std::size_t>(size)))
            return 0;
        std::uint64_t v = 0;
        // Each byte passes through unsigned char first; a signed char of 0xff would widen to all
        // ones and spoil the higher bytes.
        for (int i = 0; i < size; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_taken[i])) << (8 * i);
        return v;
    }
    std::string_view raw(std::uint64_t size) {
        if (size > m_rest.size()) { // the length is checked against what is left before anything is made
            m_ok = false;
            return {};
        }
        take(static_cast<std::size_t>(size));
        return m_taken;
    }
    std::string text() { return std::string(raw(number(4))); }

  private:
    // On failure the rest is left where it was and m_taken is emptied, so raw() returns an empty
    // view even when its own length check passed.
    bool take(std::size_t size) {
        if (!m_ok || size > m_rest.size()) {
            m_ok = false;
            m_taken = {};
            return false;
        }
        m_taken = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return true;
    }

    std::string_view m_rest;
    std::string_view m_taken;
    bool m_ok = true;
};

// The order and widths here must match decodeEntry step by step; a change to either needs a new
// kFormatVersion. The body's length has 64 bits, the other lengths and the header count 32.
std::string encodeEntry(const std::string& url, const HttpResponse& response) {
    Writer w;
    w.raw(std::string_view(kMagic, 4));
    w.u32(kFormatVersion);
    w.u32(static_cast<std::uint32_t>(response.statusCode));
    w.text(response.reasonPhrase);
    w.text(url);
    w.u32(static_cast<std::uint32_t>(response.headers.size()));
    for (const auto& [name, value] : response.headers.fields()) {
        w.text(name);
        w.text(value);
    }
    w.u64(response.body.size());
    w.raw(response.bodyBytes());
    return w.bytes();
}

struct Entry {
    std::string url;
    HttpResponse response;
};

std::optional<Entry> decodeEntry(std::string_view bytes) {
    Reader r(bytes);
    if (r.raw(4) != std::string_view(kMagic, 4) || r.number(4) != kFormatVersion)
        return std::nullopt;
    Entry entry;
    HttpResponse& response = entry.response;
    response.statusCode = static_cast<int>(r.number(4));
    response.reasonPhrase = r.text();
    entry.url = r.text();
    const auto headerCount = r.number(4);
    // The count comes from the file, so the loop also ends at the first failed read; a damaged
    // count in the billions does not keep it running.
    for (std::uint64_t i = 0; i < headerCount && r.ok(); ++i) {
        std::string name = r.text();
        std::string value = r.text();
        response.headers.add(std::move(name), std::move(value));
    }
    std::string_view body = r.raw(r.number(8));
    // The body must end exactly where the file ends: a cut file fails the read, and one with extra
    // bytes fails atEnd().
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    // Copied, because the view points into the caller's bytes.
    response.body.assign(body.begin(), body.end());
    response.url = entry.url;
    response.fromCache = true;
    return entry;
}

// The size is checked before memory is taken for it. A file that turns out shorter than measured
// fails the read, and an empty one comes back as an empty string, which decodeEntry refuses.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxResponseBytes + kMaxEntryOverhead)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

} // namespace

std::shared_ptr<DownloadCache> DownloadCache::shared() {
    static std::mutex mutex;
    static std::shared_ptr<DownloadCache> cache;
    std::lock_guard lock(mutex);
    const fs::path folder = fs::path(fnd::Paths::cachesFolder()) / "DownloadCache";
    // Holders of the earlier cache keep it alive and go on using the old folder.
    if (!cache || cache->storagePath() != folder)
        cache = create(folder);
    return cache;
}

std::shared_ptr<DownloadCache> DownloadCache::create(fs::path storagePath) {
    return std::shared_ptr<DownloadCache>(new DownloadCache(std::move(storagePath)));
}

fs::path DownloadCache::pathForUrl(const std::string& url) const {
    return m_storagePath / kPermanentStoreFolder / fnd::hashedFileName(url);
}

// Reads and decodes the whole entry, so it costs as much as fetching it, and it removes a damaged
// entry on the way.
bool DownloadCache::isCached(const std::string& url) const {
    return cachedResponse(url).has_value();
}

std::optional<HttpResponse> DownloadCache::cachedResponse(const std::string& url) const {
    std::lock_guard lock(m_lock);
    const fs::path path = pathForUrl(url);
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    auto bytes = readFile(path);
    auto entry = bytes ? decodeEntry(*bytes) : std::nullopt;
    if (!entry) {
        fs::remove(path, ec); // a damaged entry would never answer again
        return std::nullopt;
    }
    // The file stays, as it is valid for its own URL; a later store for this URL replaces it.
    if (entry->url != url)
        return std::nullopt; // another URL with the same hash
    return std::move(entry->response);
}

fnd::Status DownloadCache::storeResponse(const std::string& url, const HttpResponse& response) {
    std::lock_guard lock(m_lock);
    const fs::path path = pathForUrl(url);
    std::error_code ec;
    // The folder comes first: the write is not tried when it cannot be made.
    if (!fnd::createDirectory(path.parent_path().string()) ||
        !fnd::writeFileAtomically(path.string(), encodeEntry(url, response))) {
        return cacheError(FailedToWriteCacheFile, "Failed to write cached data at path '" + path.string() + "'");
    }
    // An error here is ignored; the entry then keeps the time the file system gave it.
    fs::last_write_time(path, toFileTime(fnd::now()), ec); // the stored time, on the loop's clock
    return fnd::Status::success();
}

fnd::Status DownloadCache::removeCachedResponse(const std::string& url) {
    std::lock_guard lock(m_lock);
    const fs::path path = pathForUrl(url);
    std::error_code ec;
    // A file that does not exist is no error for fs::remove, so removing an uncached URL succeeds.
    fs::remove(path, ec);
    if (ec)
        return cacheError(FailedToRemoveCacheFile,
                          "Failed to remove cached data at path '" + path.string() + "'");
    return fnd::Status::success();
}

fnd::Status DownloadCache::clearCachedDataOlderThan(double seconds) {
    // The sign turns an age into an offset from now: 3600 becomes -3600, an hour back.
    return clearCachedDataSinceNow(-seconds);
}

fnd::Status DownloadCache::clearCachedDataSinceNow(double interval) {
    std::lock_guard lock(m_lock);
    std::error_code ec;
    if (!fs::exists(m_storagePath, ec))
        return fnd::Status::success();
    fs::directory_iterator policies(m_storagePath, ec);
    if (ec)
        return cacheError(FailedToTraverseCacheDirectory,
                          "Listing cache directory failed at path '" + m_storagePath.string() + "'");
    for (const auto& policyFolder : policies) {
        if (!policyFolder.is_directory(ec))
            continue;
        // Takes m_lock a second time on this thread, which is why the mutex has to be recursive.
        fnd::Status cleared = clearCachedResponsesInDirectorySinceNow(policyFolder.path().filename().string(), interval);
        if (!cleared)
            return cleared;
    }
    return fnd::Status::success();
}

fnd::Status DownloadCache::clearCachedResponsesInDirectorySinceNow(const std::string& folder, double interval) {
    std::lock_guard lock(m_lock);
    // With now at 1000 and an interval of -60 the limit is 940: an entry stored at 939 goes, one
    // stored at 940 stays.
    const fnd::TimeInterval limit = fnd::now() + interval;
    const fs::path folderPath = m_storagePath / folder;
    std::error_code ec;
    fs::directory_iterator entries(folderPath, ec);
    if (ec)
        return cacheError(FailedToTraverseCacheDirectory,
                          "Listing cache directory failed at path '" + folderPath.string() + "'");
    // Gathered first and removed after the listing, since it is unspecified whether a directory
    // iterator notices files removed while it runs.
    std::vector<fs::path> expired;
    for (const auto& entry : entries) {
        auto stored = entry.last_write_time(ec);
        // An entry whose time or type cannot be read is left in place.
        if (!ec && entry.is_regular_file(ec) && fromFileTime(stored) < limit)
            expired.push_back(entry.path());
    }
    for (const auto& path : expired) {
        fs::remove(path, ec);
        if (ec)
            return cacheError(FailedToRemoveCacheFile,
                              "Failed to remove cached data at path '" + folderPath.string() + "'");
    }
    return fnd::Status::success();
}

} // namespace net
