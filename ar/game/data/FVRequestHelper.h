#pragma once
// Downloads of the game's pictures and packs, on the HTTP queue "FVRequestHelper" (10 at once) with a disk
// cache of their own under Library/Caches/zumaroCacheFluvane. Every finished download is told by a
// notification named by its address, carrying as payload the path of the stored body (a plain file holding
// exactly the body, alone in a folder of its own, so a pack may be unpacked beside it) or nothing when the
// body is not stored; a failed one by the same name without payload.
// Notifications are posted on the main loop.
//
// Queued downloads wait until launchCurrentRequestQueue (and run at once when the queue was launched);
// their progress, counted in downloads, goes to the batch's progress delegate, and when the queue has run
// them all "FV_REQUESTQUEUE_COMPLETION_FLAG" is posted.
//
// Cache on: a stored copy is used without a round trip, and one is used when loading fails; cache off:
// the cache is neither read nor written.

#include "platform/net/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class DownloadCache;
class HttpQueue;
struct HttpResponse;
}
namespace fnd {
struct Error;
struct Notification;
}

namespace zm::ar {

inline constexpr const char* kFVRequestQueueCompletionFlag = "FV_REQUESTQUEUE_COMPLETION_FLAG";

class FVRequestProgressDelegate {
public:
    virtual ~FVRequestProgressDelegate() = default;
    // The queue's overall progress, 0 to 1.
    virtual void updateProgressWithValue(float value) = 0;
};

class FVRequestHelper : public std::enable_shared_from_this<FVRequestHelper> {
public:
    static constexpr const char* kQueueName = "FVRequestHelper";
    static constexpr int kMaxConcurrentDownloads = 10;
    static constexpr double kDownloadTimeout = 60.0;
    static constexpr const char* kCacheFolderName = "zumaroCacheFluvane";

    // Makes the cache folder when missing; without it the helper works with the cache off.
    static std::shared_ptr<FVRequestHelper> create();
    // Cancels what its queue holds.
    ~FVRequestHelper();
    FVRequestHelper(const FVRequestHelper&) = delete;
    FVRequestHelper& operator=(const FVRequestHelper&) = delete;

    // Library/Caches/zumaroCacheFluvane of the current data folder.
    static std::string cacheFolder();

    // One download. No address: nothing; an empty address: its failure notification at once. A synchronous
    // download is refused on the main thread (told as a failure), whose loop delivers the notifications.
    void requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(const std::optional<std::string>& url, bool cacheEnable,
                                                             bool asyncEnable, bool queueEnable);
    void requestImgByUrl(const std::optional<std::string>& url);
    void requestImgByUrlAndCacheEnable(const std::optional<std::string>& url, bool cacheEnable);
    void requestImgByUrlCacheEnableAndAsyncEnable(const std::optional<std::string>& url, bool cacheEnable,
                                                  bool asyncEnable);
    // Cache on, asynchronous, queued.
    void requestImgViaQueueByUrl(const std::optional<std::string>& url);
    // Cancels what the queue holds, keeps the progress delegate (not held) and queues every address.
    void batchRequestFromUrlArrayWithProgressDelegate(const std::vector<std::string>& urls,
                                                      std::weak_ptr<FVRequestProgressDelegate> progressDelegate);
    void launchCurrentRequestQueue();
    // Cancels every queued download and forgets the progress delegate; always YES.
    bool flushCurrentRequestQueue();
    // Downloads the queue holds, waiting or running.
    std::size_t getCurrentQueueCount() const { return m_waiting.size() + m_running.size(); }

    // The file holding the stored body of the address; none when the cache does not hold it.
    std::optional<std::string> pathToCachedDataForUrl(const std::optional<std::string>& url) const;
    // Deletes the cache folder under the cache's lock: now (answering whether it did), or on a thread of
    // its own that only logs (answering YES at once). NO when there is no folder.
    static bool flushCurrentCacheRepositoryWithSync(bool sync);

    const std::shared_ptr<net::DownloadCache>& downloadCache() const { return m_cache; }
    const std::shared_ptr<net::HttpQueue>& networkQueue() const { return m_queue; }

private:
    FVRequestHelper() = default;
    net::HttpRequest makeRequest(const std::string& url, bool cacheEnable) const;
    void enqueue(net::HttpRequest request);
    void sendQueued(net::HttpRequest request);
    void downloadAlone(const net::HttpRequest& request, bool asyncEnable);
    // The notification of what one download came to; the stored copy stands in for a failed load.
    fnd::Notification outcome(const net::HttpRequest& request, const net::HttpResponse* response,
                              const fnd::Error* error) const;
    void queuedDownloadEnded(std::uint64_t id, const net::HttpRequest& request, const net::HttpResponse* response,
                             const fnd::Error* error);
    void queueDidFinished();

    std::shared_ptr<net::DownloadCache> m_cache;
    std::shared_ptr<net::HttpQueue> m_queue;
    std::weak_ptr<FVRequestProgressDelegate> m_progressDelegate;
    std::vector<net::HttpRequest> m_waiting;
    std::map<std::uint64_t, std::uint64_t> m_running;  // download id -> queue token
    std::uint64_t m_nextId = 1;
    bool m_launched = false;
    std::size_t m_batchTotal = 0;  // downloads queued since the queue was last empty
    std::size_t m_batchDone = 0;
};

}  // namespace zm::ar
