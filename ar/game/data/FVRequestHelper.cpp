/*
 * Downloads files by address and reports each result as a notification named after the address,
 * carrying the path of the kept body when there is one. A request either joins the helper's batch,
 * which waits for launchCurrentRequestQueue and reports progress and completion, or goes alone,
 * asynchronously or blocking. Both ways end in outcome, which falls back to a cached answer on
 * failure, writes the body file and looks up its path. The cache object is shared between helpers,
 * and its lock guards the body files against the deletion of the folder.
 */
#include "ar/game/data/FVRequestHelper.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/security/Digest.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <thread>

namespace zm::ar {
namespace {

constexpr fnd::Logger kFVRequestHelperLog("ar.game");
constexpr const char* kBodiesFolderName = "Bodies";
constexpr std::size_t kMaxExtensionLength = 8;

// One cache per folder in the process, so that every helper and the folder's deletion share its lock.
std::shared_ptr<net::DownloadCache> sharedCache(bool createFolder) {
    static std::mutex mutex;
    static std::shared_ptr<net::DownloadCache> cache;
    const std::string folder = FVRequestHelper::cacheFolder();
    // The folder is made only for a new helper. The deletion passes false, so that it does not
    // create the very folder it is about to remove.
    if (createFolder && !fnd::createDirectory(folder).ok()) {
        kFVRequestHelperLog.error(
            "the download cache folder could not be made; downloads go without a cache");
        return nullptr;
    }
    std::lock_guard lock(mutex);
    // A change of the caches folder yields a new cache object; helpers made earlier go on holding
    // the old one.
    if (!cache || cache->storagePath() != std::filesystem::path(folder))
        cache = net::DownloadCache::create(folder);
    return cache;
}

// The address's own file-name extension (".png", ".zip"), so the file reads as what it holds.
std::string extensionOf(const std::string& url) {
    // The query and fragment go first, so "a/pic.png?v=1.2" gives ".png" and not ".2".
    const std::size_t end = url.find_first_of("?#");
    const std::string path = url.substr(0, end);
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "v1.2/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    const std::string extension = path.substr(dot + 1);
    if (extension.empty() || extension.size() > kMaxExtensionLength)
        return {};
    // Only letters and digits are let into the file name.
    for (const char c : extension) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return {};
    }
    return "." + extension;
}

// Each body in a folder of its own (named by the address's digest), so that a pack unpacked beside its body
// shares its folder with nothing else.
std::string bodyFolder(const std::string& url) {
    // The digest gives a name of fixed length without separators, whatever characters the address
    // holds.
    return fnd::Paths::join(fnd::Paths::join(FVRequestHelper::cacheFolder(), kBodiesFolderName), sec::sha256Hex(url));
}

std::string bodyPath(const std::string& url) { return fnd::Paths::join(bodyFolder(url), "body" + extensionOf(url)); }

// Writes the body file of a stored answer: always for a fresh load, only when missing for a cached one.
void keepBody(const net::DownloadCache& cache, const std::string& url, const net::HttpResponse& response) {
    // Holding the lock over both the check and the write keeps the folder's deletion from running
    // between them.
    std::lock_guard lock(cache.accessLock());
    const std::string path = bodyPath(url);
    if (response.fromCache && fnd::fileExists(path))
        return;
    if (!fnd::createDirectory(bodyFolder(url)).ok() ||
        !fnd::writeFileAtomically(path, response.bodyBytes()).ok())
        kFVRequestHelperLog.warning("a downloaded body could not be kept");
}

void fvRequestHelperPost(const fnd::Notification& notification) {
    fnd::NotificationCenter::defaultCenter().postNotification(notification);
}

}  // namespace

std::string FVRequestHelper::cacheFolder() { return fnd::Paths::join(fnd::Paths::cachesFolder(), kCacheFolderName); }

std::shared_ptr<FVRequestHelper> FVRequestHelper::create() {
    std::shared_ptr<FVRequestHelper> helper(new FVRequestHelper());
    helper->m_cache = sharedCache(true);
    helper->m_queue = net::HttpQueue::named(kQueueName, kMaxConcurrentDownloads, kDownloadTimeout);
    return helper;
}

FVRequestHelper::~FVRequestHelper() {
    // Only queued downloads are recorded in m_running. Those sent alone are not cancelled here;
    // their handlers hold a weak reference and post nothing once the helper is gone.
    for (const auto& [id, token] : m_running)
        m_queue->cancel(token);
}

net::HttpRequest FVRequestHelper::makeRequest(const std::string& url, bool cacheEnable) const {
    net::HttpRequest request(url);
    request.setMethod("GET");
    // Without a cache folder the request simply goes uncached. Later steps ask the request itself
    // whether it has a cache, so this is the one place that decides it.
    if (cacheEnable && m_cache)
        request.setDownloadCache(m_cache, net::CachePolicy::UseCacheElseLoad);
    return request;
}

void FVRequestHelper::requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(const std::optional<std::string>& url,
                                                                          bool cacheEnable, bool asyncEnable,
                                                                          bool queueEnable) {
    kFVRequestHelperLog.debug("download (cache %d, async %d, queue %d)", cacheEnable, asyncEnable,
                              queueEnable);
    // No address means no notification at all, whereas an empty one is answered at once with a
    // bare notification and no download.
    if (!url)
        return;
    if (url->empty()) {
        fnd::NotificationCenter::defaultCenter().postNotificationName(*url);
        return;
    }
    net::HttpRequest request = makeRequest(*url, cacheEnable);
    // For a queued request asyncEnable plays no part.
    if (queueEnable)
        enqueue(std::move(request));
    else
        downloadAlone(request, asyncEnable);
}

void FVRequestHelper::requestImgByUrl(const std::optional<std::string>& url) {
    // Neither queued nor asynchronous, so this blocks the calling thread and is refused on the
    // main thread. The same holds for requestImgByUrlAndCacheEnable.
    requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(url, false, false, false);
}

void FVRequestHelper::requestImgByUrlAndCacheEnable(const std::optional<std::string>& url, bool cacheEnable) {
    requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(url, cacheEnable, false, false);
}

void FVRequestHelper::requestImgByUrlCacheEnableAndAsyncEnable(const std::optional<std::string>& url,
                                                               bool cacheEnable, bool asyncEnable) {
    requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(url, cacheEnable, asyncEnable, false);
}

void FVRequestHelper::requestImgViaQueueByUrl(const std::optional<std::string>& url) {
    requestImgByUrlCacheEnableAsyncEnableAndQueueEnable(url, true, true, true);
}

void FVRequestHelper::batchRequestFromUrlArrayWithProgressDelegate(
    const std::vector<std::string>& urls, std::weak_ptr<FVRequestProgressDelegate> progressDelegate) {
    if (!m_queue || urls.empty())
        return;
    // The earlier batch is dropped before the new delegate is stored, because flushing clears the
    // delegate as well.
    if (getCurrentQueueCount() > 0)
        flushCurrentRequestQueue();
    m_progressDelegate = std::move(progressDelegate);
    for (const std::string& url : urls)
        requestImgViaQueueByUrl(url);
}

void FVRequestHelper::launchCurrentRequestQueue() {
    if (getCurrentQueueCount() == 0)
        return;
    // Nothing in these methods sets the flag back, not even a flush or a finished batch. After the
    // first launch, new queued requests are therefore sent at once instead of waiting.
    m_launched = true;
    // The waiting list is taken out first, so the loop does not walk a member that could change
    // while requests are being sent.
    std::vector<net::HttpRequest> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (net::HttpRequest& request : waiting)
        sendQueued(std::move(request));
}

bool FVRequestHelper::flushCurrentRequestQueue() {
    if (getCurrentQueueCount() == 0)
        return true;
    for (const auto& [id, token] : m_running)
        m_queue->cancel(token);
    // Forgetting the ids also silences downloads whose end is still on its way, since
    // queuedDownloadEnded ignores an unknown id. The flushed requests get no notification, and no
    // completion is announced.
    m_running.clear();
    m_waiting.clear();
    m_progressDelegate.reset();
    m_batchTotal = m_batchDone = 0;
    return true;
}

void FVRequestHelper::enqueue(net::HttpRequest request) {
    ++m_batchTotal;
    if (m_launched)
        sendQueued(std::move(request));
    else
        m_waiting.push_back(std::move(request));
}

void FVRequestHelper::sendQueued(net::HttpRequest request) {
    const std::uint64_t id = m_nextId++;
    std::weak_ptr<FVRequestHelper> weak = weak_from_this();
    net::HttpHandlers handlers;
    handlers.responseHead = [](int status) {
        kFVRequestHelperLog.debug("head of a queued download: %d", status);
    };
    // The handlers keep their own copy of the request, since the original is moved into send
    // below, and only a weak reference to the helper, so that a running download does not keep it
    // alive.
    handlers.finished = [weak, id, request](const net::HttpResponse& response) {
        if (auto self = weak.lock())
            self->queuedDownloadEnded(id, request, &response, nullptr);
    };
    handlers.failed = [weak, id, request](const fnd::Error& error) {
        if (auto self = weak.lock())
            self->queuedDownloadEnded(id, request, nullptr, &error);
    };
    // The id is recorded once send has returned, so this relies on the handlers not running inside
    // send: an ending reported that early would find no entry and be ignored.
    m_running.emplace(id, m_queue->send(std::move(request), std::move(handlers), net::HttpCaller{weak_from_this()}));
}

void FVRequestHelper::queuedDownloadEnded(std::uint64_t id, const net::HttpRequest& request,
                                          const net::HttpResponse* response, const fnd::Error* error) {
    // Each download is reported at most once, and one that was flushed not at all.
    if (m_running.erase(id) == 0)
        return;
    auto self = shared_from_this();  // observers may let the helper go
    fvRequestHelperPost(outcome(request, response, error));
    // Failures count as done too, so the progress still reaches 1. With four requests the first
    // ending reports 0.25, whatever its result.
    ++m_batchDone;
    // An observer of the notification above may have flushed the queue, which sets the total to 0;
    // the test avoids dividing by it.
    if (auto delegate = m_progressDelegate.lock(); delegate && m_batchTotal > 0)
        delegate->updateProgressWithValue(static_cast<float>(m_batchDone) / static_cast<float>(m_batchTotal));
    if (getCurrentQueueCount() == 0)
        queueDidFinished();
}

void FVRequestHelper::queueDidFinished() {
    // The batch state is cleared before the notification goes out, so that an observer can start a
    // new batch from it without having its delegate and counts wiped afterwards.
    m_progressDelegate.reset();
    m_batchTotal = m_batchDone = 0;
    fnd::NotificationCenter::defaultCenter().postNotificationName(kFVRequestQueueCompletionFlag);
}

void FVRequestHelper::downloadAlone(const net::HttpRequest& request, bool asyncEnable) {
    if (asyncEnable) {
        std::weak_ptr<FVRequestHelper> weak = weak_from_this();
        net::HttpHandlers handlers;
        handlers.started = [] { kFVRequestHelperLog.debug("download started"); };
        handlers.finished = [weak, request](const net::HttpResponse& response) {
            if (auto self = weak.lock())
                fvRequestHelperPost(self->outcome(request, &response, nullptr));
        };
        handlers.failed = [weak, request](const fnd::Error& error) {
            if (auto self = weak.lock())
                fvRequestHelperPost(self->outcome(request, nullptr, &error));
        };
        m_queue->send(request, std::move(handlers), net::HttpCaller{weak});
        return;
    }
    if (fnd::MainLoop::main().isMainThread()) {
        // The notifications are posted on the main loop, which a waiting main thread would block.
        kFVRequestHelperLog.error("a synchronous download was refused on the main thread");
        fnd::NotificationCenter::defaultCenter().postNotificationName(request.url());
        return;
    }
    const fnd::Result<net::HttpResponse> answer = m_queue->sendSynchronous(request);
    // The outcome is worked out on the calling thread, file writing included; only the posting
    // moves to the main loop. The posted step holds the notification and not the helper, so it is
    // delivered even if the helper is released meanwhile.
    fnd::Notification told = outcome(request, answer.ok() ? &answer.value() : nullptr, answer.ok() ? nullptr : &answer.error());
    fnd::MainLoop::main().post([told = std::move(told)] { fvRequestHelperPost(told); });
}

fnd::Notification FVRequestHelper::outcome(const net::HttpRequest& request, const net::HttpResponse* response,
                                           const fnd::Error* error) const {
    const std::string& url = request.url();
    // Declared out here because response may point into it until the end of the method.
    std::optional<net::HttpResponse> stored;
    if (!response && request.downloadCache()) {
        stored = request.downloadCache()->cachedResponse(url);
        if (stored)
            response = &*stored;
    }
    if (!response) {
        kFVRequestHelperLog.warning("download failed: %@", error ? error->describe() : std::string());
        return {url, nullptr, fnd::Value(), fnd::Value()};
    }
    kFVRequestHelperLog.debug("download finished: %d", response->statusCode);
    // An answer with another status, such as 404, is not written as a body. The lookup below may
    // still find a body from an earlier download, and that path is then reported. The same goes
    // for a request sent without the cache.
    if (request.downloadCache() && response->statusCode == 200)
        keepBody(*request.downloadCache(), url, *response);
    const std::optional<std::string> path = pathToCachedDataForUrl(url);
    return {url, nullptr, fnd::Value(), path ? fnd::Value(*path) : fnd::Value()};
}

std::optional<std::string> FVRequestHelper::pathToCachedDataForUrl(const std::optional<std::string>& url) const {
    if (!url || !m_cache)
        return std::nullopt;
    // The lock is held while keepBody takes it again on the same thread, so accessLock() has to be
    // a recursive lock.
    std::lock_guard lock(m_cache->accessLock());
    // The cache's own entry decides: a body file left without one is not offered.
    if (!fnd::fileExists(m_cache->pathForUrl(*url).string()))
        return std::nullopt;
    const std::string path = bodyPath(*url);
    if (fnd::fileExists(path))
        return path;
    // The entry exists but its body file does not, so the body is written again from the cached
    // answer. The path is returned only if the file is really there afterwards.
    const std::optional<net::HttpResponse> cached = m_cache->cachedResponse(*url);
    if (!cached)
        return std::nullopt;
    keepBody(*m_cache, *url, *cached);
    return fnd::fileExists(path) ? std::optional<std::string>(path) : std::nullopt;
}

bool FVRequestHelper::flushCurrentCacheRepositoryWithSync(bool sync) {
    const std::string folder = cacheFolder();
    if (!fnd::isDirectory(folder)) {
        kFVRequestHelperLog.info("no download cache folder to delete");
        return false;
    }
    std::shared_ptr<net::DownloadCache> cache = sharedCache(false);
    // Captures by value, since the detached thread below may outlive both this call and the
    // helper.
    auto removeFolder = [cache, folder] {
        std::lock_guard lock(cache->accessLock());
        const fnd::Status removed = fnd::removeItem(folder);
        if (!removed.ok())
            kFVRequestHelperLog.warning("the download cache folder could not be deleted: %@",
                                        removed.error().describe());
        else
            kFVRequestHelperLog.info("the download cache folder was deleted");
        return removed.ok();
    };
    if (sync)
        return removeFolder();
    std::thread(removeFolder).detach();
    // Here true means only that the deletion was started; its result goes to the log. With sync
    // set, the answer is the result itself.
    return true;
}

}  // namespace zm::ar
