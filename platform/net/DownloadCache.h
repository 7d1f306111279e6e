#pragma once
// Answers kept on disk, keyed by URL: one file per URL (named by a hash of it) under the cache's storage
// folder, with one subfolder per storage policy. An entry's modification time is the moment it was
// stored on the main loop's clock, which is what clearing by age compares.
//
// One recursive lock guards the folder. The HTTP workers take it while they read or store an entry, and
// callers that work on the folder themselves take accessLock() so that clearing and caching never overlap.

#include "platform/foundation/Result.h"
#include "platform/net/HttpResponse.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace net {

class DownloadCache {
  public:
    // The process-wide cache, in "DownloadCache" under the Caches folder of the application data folder
    // (a new one when that folder has changed since the last call).
    static std::shared_ptr<DownloadCache> shared();
    static std::shared_ptr<DownloadCache> create(std::filesystem::path storagePath);

    const std::filesystem::path& storagePath() const { return m_storagePath; }
    std::recursive_mutex& accessLock() const { return m_lock; }

    bool isCached(const std::string& url) const;
    // The stored answer, marked fromCache; none when absent or unreadable (an unreadable entry is removed).
    std::optional<HttpResponse> cachedResponse(const std::string& url) const;
    fnd::Status storeResponse(const std::string& url, const HttpResponse& response);
    fnd::Status removeCachedResponse(const std::string& url);

    // Removes every entry stored more than `seconds` before now.
    fnd::Status clearCachedDataOlderThan(double seconds);
    // Removes, in every storage folder, each entry stored before now + interval (a negative interval
    // reaches back); the lock is held throughout. Stops at the first folder that cannot be listed or
    // entry that cannot be removed.
    fnd::Status clearCachedDataSinceNow(double interval);
    // The same for one storage folder, named relative to the storage path.
    fnd::Status clearCachedResponsesInDirectorySinceNow(const std::string& folder, double interval);

    // The file of a URL's entry.
    std::filesystem::path pathForUrl(const std::string& url) const;

  private:
    explicit DownloadCache(std::filesystem::path storagePath) : m_storagePath(std::move(storagePath)) {}

    std::filesystem::path m_storagePath;
    mutable std::recursive_mutex m_lock;
};

} // namespace net
