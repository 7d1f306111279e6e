/*
 * Runs HTTP exchanges on worker threads and reports them on the main loop. send() files an
 * exchange as live and waiting; a worker takes it, gets an answer from the cache or the network
 * and posts reports, which are delivered only while the token is still live. Cancelling takes the
 * token out of the live set, which silences the exchange, and wakes a running transfer. One mutex
 * per queue guards its lists, settings and transfer pointers, and is released while an exchange
 * loads. sendSynchronous() loads on the calling thread and returns the outcome instead.
 */
#include "platform/net/HttpQueue.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/DownloadCache.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <pthread.h>

namespace net {

namespace {

// Starts at 1 so that 0 can mean no token: send() returns it when the queue is stopping, and
// sendSynchronous() takes it for an exchange that cannot be cancelled.
std::atomic<HttpToken> g_nextToken{1};

// Compares the ownership, not the address, so it needs no lock() and still works once the owner
// has expired.
bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

std::optional<HttpResponse> answerFromCache(const HttpRequest& request) {
    if (!request.downloadCache() || request.cachePolicy() != CachePolicy::UseCacheElseLoad)
        return std::nullopt;
    auto response = request.downloadCache()->cachedResponse(request.url());
    // The charset is not part of the stored entry, so it is taken from the present request.
    if (response)
        response->charset = request.responseCharset();
    return response;
}

// Looks at the status but not at the cache policy, so a request that skips the lookup still
// refreshes the entry.
void storeInCache(const HttpRequest& request, const HttpResponse& response) {
    if (request.downloadCache() && response.statusCode == 200)
        (void)request.downloadCache()->storeResponse(request.url(),
                                                     response); // a failed store costs a later load
}

// The work shared by workers and synchronous callers, who both call it without the queue's mutex,
// as it may block on disk and network. A cached answer also goes through onHead, so the listener
// hears the status either way.
fnd::Result<HttpResponse> load(const HttpRequest& request, CurlTransfer& transfer,
                               CurlTransfer::Limits limits, const std::atomic<bool>& cancelled,
                               const CurlTransfer::HeadCallback& onHead = {}) {
    if (auto cached = answerFromCache(request)) {
        if (onHead)
            onHead(cached->statusCode);
        return std::move(*cached);
    }
    auto outcome = transfer.perform(request, limits, cancelled, onHead);
    if (outcome.ok())
        storeInCache(request, outcome.value());
    return outcome;
}

struct Exchange {
    HttpToken token = 0;
    HttpRequest request;
    HttpHandlers handlers;
    // Two levels: an empty optional means no owner was named and the reports go out regardless; a
    // weak pointer that has expired means the owner is gone and they are dropped.
    std::optional<std::weak_ptr<const void>> owner;
    // Atomic because the transfer and the worker read it without the queue's mutex.
    std::atomic<bool> cancelled{false};
    CurlTransfer* transfer = nullptr; // while it runs; guarded by the queue's mutex
};

// Exchanges that may still report, in every queue of the process.
std::atomic<std::size_t> g_inProgress{0};

// The watchers of asked exchanges; each is held for its call, so that one may stop watching meanwhile.
std::mutex g_watcherMutex;
std::vector<std::shared_ptr<const ExchangeWatcher>> g_watchers;

// The list is copied under the lock and called outside it, so a watcher may itself add or drop a
// watcher without a deadlock. One dropped meanwhile may still hear this request.
void tellWatcher(const HttpRequest& request) {
    std::vector<std::shared_ptr<const ExchangeWatcher>> watchers;
    {
        std::lock_guard lock(g_watcherMutex);
        watchers = g_watchers;
    }
    for (const auto& watcher : watchers)
        (*watcher)(request);
}

// A queue's exchanges that may still report (waiting, running or delivering), and synchronous ones with a
// token; the process-wide count follows every change.
class LiveExchanges {
public:
    using Map = std::unordered_map<HttpToken, std::shared_ptr<Exchange>>;
    LiveExchanges() = default;
    LiveExchanges(const LiveExchanges&) = delete;
    LiveExchanges& operator=(const LiveExchanges&) = delete;
    ~LiveExchanges() { clear(); }

    Map::iterator begin() { return m_map.begin(); }
    Map::iterator end() { return m_map.end(); }
    Map::iterator find(HttpToken token) { return m_map.find(token); }
    void put(HttpToken token, std::shared_ptr<Exchange> exchange) {
        // The flag is true only for a new key; replacing the exchange of a known token leaves the
        // count as it is.
        if (m_map.insert_or_assign(token, std::move(exchange)).second)
            ++g_inProgress;
    }
    void erase(Map::iterator it) {
        m_map.erase(it);
        --g_inProgress;
    }
    // The map answers 0 or 1 here, so an unknown token does not change the count.
    void erase(HttpToken token) { g_inProgress -= m_map.erase(token); }
    void clear() {
        g_inProgress -= m_map.size();
        m_map.clear();
    }

private:
    Map m_map;
};

} // namespace

struct HttpQueue::Impl : std::enable_shared_from_this<HttpQueue::Impl> {
    std::string name;
    mutable std::mutex mutex;
    std::condition_variable wake;
    int maxConcurrent = 4;
    double defaultTimeout = 10.0;
    std::size_t maxContentLength = 0;
    std::deque<std::shared_ptr<Exchange>> waiting;
    LiveExchanges live;
    // Exchanges that workers have taken up; synchronous ones are not counted here or held to
    // maxConcurrent.
    std::size_t running = 0;
    bool suspended = false;
    bool stopping = false;
    // A list, because each worker keeps an iterator to its own entry, which must stay valid while
    // others come and go.
    std::list<fnd::Thread> workers;
    std::vector<fnd::Thread> leftWorkers;  // ended by themselves, joined at the next spawn or the shutdown

    // The request's own values win over the queue's. The result is a copy, so a setting changed
    // later does not touch an exchange already running.
    CurlTransfer::Limits limitsLocked(const HttpRequest& request) const {
        return {request.timeout().value_or(defaultTimeout), maxContentLength, request.idleTimeout().value_or(0)};
    }

    // Workers are made on demand, up to the concurrency limit, and leave once idle for a while: each holds a thread,
    // its stack and a connection, and a queue a screen used once would hold them to the exit. The next burst's
    // threads take over the heaps the last ones left (the allocator hands a new thread a free arena first).
    static constexpr std::chrono::seconds kIdleWorkerLife{2};

    // Needs the mutex. Makes one worker for each exchange running or waiting, up to the limit:
    // with a limit of 4, 1 running, 2 waiting and 1 worker, it adds two and stops at 3. Idle
    // workers count, so they are used before new ones are made.
    void spawnWorkersLocked() {
        leftWorkers.clear();  // joined: each left its loop (and the lock) for good
        while (!stopping && workers.size() < static_cast<std::size_t>(maxConcurrent) &&
               workers.size() < running + waiting.size()) {
            // The entry is made before its thread, which needs the iterator to take itself off the
            // list later.
            const auto self = workers.emplace(workers.end());
            *self = fnd::Thread([this, self] { workerLoop(self); });  // the loop waits for the lock held here
        }
    }

    void cancelLocked(HttpToken token) {
        auto it = live.find(token);
        if (it == live.end())
            return;
        // A copy of the pointer, not a reference, as the erase below destroys the map's own.
        auto exchange = it->second;
        live.erase(it);
        // Set before the wake, so that the transfer finds it when it looks.
        exchange->cancelled = true;
        if (exchange->transfer)
            exchange->transfer->wake();
        else
            std::erase(waiting, exchange);
    }

    void workerLoop(std::list<fnd::Thread>::iterator self) {
        // Linux allows a thread name 16 bytes with its terminator and refuses longer ones, hence
        // the cut to 15.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());  // the queue's name in thread lists
        // One per worker, taken outside the lock: making the first waits until the program's first frame is out.
        // When the worker leaves, its transfer, with its open connection, goes to the next worker of any queue.
        std::unique_ptr<CurlTransfer> owned = takeIdleTransfer();
        CurlTransfer& transfer = *owned;
        std::unique_lock lock(mutex);
        for (;;) {
            // Gives the condition's value, so false means that nothing could be taken for the
            // whole idle time. That includes a suspended queue with exchanges waiting;
            // setSuspended() makes workers again.
            const bool woken = wake.wait_for(lock, kIdleWorkerLife, [&] {
                return stopping ||
                       (!suspended && !waiting.empty() && running < static_cast<std::size_t>(maxConcurrent));
            });
            if (stopping)
                break;
            if (!woken) {
                // A thread cannot join itself, so it hands its own handle over for another thread
                // to join, and then drops its emptied entry.
                leftWorkers.push_back(std::move(*self));
                workers.erase(self);
                break;
            }
            auto exchange = waiting.front();
            waiting.pop_front();
            if (exchange->owner && exchange->owner->expired()) {
                live.erase(exchange->token); // nobody is left to hear the answer
                continue;
            }
            ++running;
            // Set under the lock, so that a cancel from here on finds a transfer to wake.
            exchange->transfer = &transfer;
            const auto limits = limitsLocked(exchange->request);
            lock.unlock();

            postStarted(exchange);
            CurlTransfer::HeadCallback onHead;
            // postHead calls this handler without testing it, so the callback is made only when
            // there is one.
            if (exchange->handlers.responseHead)
                onHead = [this, exchange](int status) { postHead(exchange, status); };
            auto outcome = load(exchange->request, transfer, limits, exchange->cancelled, onHead);
            // Saves a pointless post; a cancel that comes just after this test is caught by
            // stillWanted() at delivery.
            if (!exchange->cancelled)
                postOutcome(exchange, std::move(outcome));

            lock.lock();
            // Cleared under the lock before the transfer serves another exchange, so a late cancel
            // cannot wake the wrong one.
            exchange->transfer = nullptr;
            --running;
            // A free place may let another worker go ahead, since the wait condition looks at the
            // running count.
            wake.notify_all();
        }
        lock.unlock();  // a worker that left must not touch the queue from here on
        keepIdleTransfer(std::move(owned));
    }

    // Main thread: whether the exchange may still report; a final report also retires its token.
    bool stillWanted(HttpToken token, bool final) {
        std::lock_guard lock(mutex);
        auto it = live.find(token);
        if (it == live.end())
            return false;
        // The token is retired before the handler runs, so cancelling it from inside the handler
        // does nothing.
        if (final)
            live.erase(it);
        return true;
    }

    // Whether a report is wanted is decided at delivery, not at posting, so a cancel on the main
    // thread also stops reports already in the loop. The closure holds the Impl, which therefore
    // outlives its HttpQueue until the last posted report has run.
    template <class Report>
    void postReport(const std::shared_ptr<Exchange>& exchange, bool final, Report report) {
        fnd::MainLoop::main().post([self = shared_from_this(), exchange, final, report = std::move(report)] {
            if (!self->stillWanted(exchange->token, final))
                return;
            std::shared_ptr<const void> keepOwner;
            if (exchange->owner) {
                keepOwner =
                    exchange->owner->lock(); // held for the call: the handler may drop the last reference
                if (!keepOwner)
                    return;
            }
            report(exchange->handlers);
        });
    }

    void postStarted(const std::shared_ptr<Exchange>& exchange) {
        postReport(exchange, false, [](const HttpHandlers& handlers) {
            if (handlers.started)
                handlers.started();
        });
    }

    void postHead(const std::shared_ptr<Exchange>& exchange, int status) {
        postReport(exchange, false, [status](const HttpHandlers& handlers) { handlers.responseHead(status); });
    }

    void postOutcome(const std::shared_ptr<Exchange>& exchange, fnd::Result<HttpResponse> outcome) {
        // Shared so that copying the closure does not copy the answer's body.
        auto shared = std::make_shared<fnd::Result<HttpResponse>>(std::move(outcome));
        postReport(exchange, true, [shared](const HttpHandlers& handlers) {
            if (shared->ok()) {
                if (handlers.finished)
                    handlers.finished(shared->value());
            } else if (handlers.failed) {
                handlers.failed(shared->error());
            }
        });
    }

    // Silences and cancels what is live, then waits for the workers. The joins come after the lock
    // is released, because a worker needs it to leave its loop. The joinable() tests allow a
    // second call, as when the destructor follows stopNamedQueues(). A synchronous exchange
    // without a token is not in the live set and is not reached.
    void shutdown() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            for (auto& [token, exchange] : live) {
                exchange->cancelled = true;
                if (exchange->transfer)
                    exchange->transfer->wake();
            }
            live.clear();
            waiting.clear();
        }
        wake.notify_all();
        // No worker starts or leaves once stopping is set, so the lists no longer change.
        for (auto& worker : workers)
            if (worker.joinable())
                worker.join();
        for (auto& worker : leftWorkers)
            if (worker.joinable())
                worker.join();
    }
};

namespace {

// The named queues with the settings each was made with.
struct NamedQueues {
    // Keeps the settings of the first named() call, which restoreNamedQueues() puts back after
    // others have changed them.
    struct Entry {
        std::shared_ptr<HttpQueue> queue;
        int maxConcurrentExchanges;
        double defaultTimeout;
    };
    std::mutex mutex;
    std::map<std::string, Entry> queues;

    static NamedQueues& shared() {
        // The loop is made before the registry so that it outlives the queues at exit.
        fnd::MainLoop::main();
        static NamedQueues registry;
        return registry;
    }
};

} // namespace

// The numbers count only for the first call with a name; later calls get the same queue and their
// numbers are ignored.
std::shared_ptr<HttpQueue> HttpQueue::named(const std::string& name, int maxConcurrentExchanges,
                                            double defaultTimeout) {
    NamedQueues& registry = NamedQueues::shared();
    std::lock_guard lock(registry.mutex);
    auto& entry = registry.queues[name];
    if (!entry.queue)
        entry = {create(name, maxConcurrentExchanges, defaultTimeout), maxConcurrentExchanges, defaultTimeout};
    return entry.queue;
}

// Blocks until the workers have ended. The queues stay registered but stopped, so send() on them
// answers 0, and restoreNamedQueues() does not start them again.
void HttpQueue::stopNamedQueues() {
    NamedQueues& registry = NamedQueues::shared();
    std::lock_guard lock(registry.mutex);
    for (auto& [name, entry] : registry.queues)
        entry.queue->m_impl->shutdown();
}

void HttpQueue::restoreNamedQueues() {
    NamedQueues& registry = NamedQueues::shared();
    std::lock_guard lock(registry.mutex);
    for (auto& [name, entry] : registry.queues) {
        entry.queue->setMaxConcurrentExchanges(entry.maxConcurrentExchanges);
        entry.queue->setDefaultTimeout(entry.defaultTimeout);
        // Not kept in the entry: 0 is what every queue begins with.
        entry.queue->setMaxContentLength(0);
        entry.queue->setSuspended(false);
    }
}

std::shared_ptr<HttpQueue> HttpQueue::create(const std::string& name, int maxConcurrentExchanges,
                                             double defaultTimeout) {
    fnd::MainLoop::main();
    auto impl = std::make_shared<Impl>();
    impl->name = name;
    // A limit below 1 would let nothing run, so 0 or -2 becomes 1.
    impl->maxConcurrent = std::max(1, maxConcurrentExchanges);
    impl->defaultTimeout = defaultTimeout;
    return std::shared_ptr<HttpQueue>(new HttpQueue(std::move(impl)));
}

std::size_t exchangesInProgress() {
    return g_inProgress;
}

std::shared_ptr<void> watchExchanges(ExchangeWatcher watcher) {
    auto held = std::make_shared<const ExchangeWatcher>(std::move(watcher));
    {
        std::lock_guard lock(g_watcherMutex);
        g_watchers.push_back(held);
    }
    // The pointer is null and only its deleter matters: it runs when the last copy goes and takes
    // the watcher off the list. The handle therefore tests false although it is in force.
    return std::shared_ptr<void>(nullptr, [held](void*) {
        std::lock_guard lock(g_watcherMutex);
        std::erase(g_watchers, held);
    });
}

HttpToken HttpQueue::makeToken() {
    return g_nextToken.fetch_add(1);
}

HttpQueue::HttpQueue(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Workers use the Impl through a plain pointer, so they must have ended before it can go.
HttpQueue::~HttpQueue() {
    m_impl->shutdown();
}

const std::string& HttpQueue::name() const {
    return m_impl->name;
}

std::size_t HttpQueue::workerCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->workers.size();
}

int HttpQueue::maxConcurrentExchanges() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->maxConcurrent;
}

// Raising the limit starts workers for what is waiting. Lowering it stops no running exchange; new
// ones wait until the running count falls below the limit.
void HttpQueue::setMaxConcurrentExchanges(int count) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->maxConcurrent = std::max(1, count);
        m_impl->spawnWorkersLocked();
    }
    m_impl->wake.notify_all();
}

double HttpQueue::defaultTimeout() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->defaultTimeout;
}

void HttpQueue::setDefaultTimeout(double seconds) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->defaultTimeout = seconds;
}

std::size_t HttpQueue::maxContentLength() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->maxContentLength;
}

void HttpQueue::setMaxContentLength(std::size_t bytes) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->maxContentLength = bytes;
}

HttpToken HttpQueue::send(HttpRequest request, HttpHandlers handlers, HttpCaller caller) {
    // Called before the queue's mutex is taken, so a watcher may use the queue.
    tellWatcher(request);
    auto exchange = std::make_shared<Exchange>();
    exchange->token = makeToken();
    exchange->request = std::move(request);
    exchange->handlers = std::move(handlers);
    exchange->owner = std::move(caller.owner);
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopping)
            return 0;
        if (caller.supersede && exchange->owner) {
            // Collected first, because cancelLocked() erases from the map being walked. The new
            // exchange is not in it yet and so cannot cancel itself.
            std::vector<HttpToken> earlier;
            for (const auto& [token, other] : m_impl->live)
                if (other->owner && sameOwner(*other->owner, *exchange->owner))
                    earlier.push_back(token);
            for (HttpToken token : earlier)
                m_impl->cancelLocked(token);
        }
        m_impl->live.put(exchange->token, exchange);
        m_impl->waiting.push_back(exchange);
        // Comes after the exchange joins the waiting list, whose length decides how many workers
        // are made.
        m_impl->spawnWorkersLocked();
    }
    m_impl->wake.notify_all();
    return exchange->token;
}

// A token that is unknown, already reported or already cancelled is ignored.
void HttpQueue::cancel(HttpToken token) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->cancelLocked(token);
}

// Reaches synchronous exchanges as well, if they were given a token.
void HttpQueue::cancelAll() {
    std::lock_guard lock(m_impl->mutex);
    std::vector<HttpToken> tokens;
    for (const auto& [token, exchange] : m_impl->live)
        tokens.push_back(token);
    for (HttpToken token : tokens)
        m_impl->cancelLocked(token);
}

// Runs at once on the calling thread, even while the queue is suspended. A nonzero token, made
// beforehand with makeToken(), lets another thread cancel it while this one blocks.
fnd::Result<HttpResponse> HttpQueue::sendSynchronous(const HttpRequest& request, HttpToken token) {
    tellWatcher(request);
    auto exchange = std::make_shared<Exchange>();
    exchange->token = token;
    std::unique_ptr<CurlTransfer> transfer = takeIdleTransfer();
    CurlTransfer::Limits limits;
    {
        std::lock_guard lock(m_impl->mutex);
        limits = m_impl->limitsLocked(request);
        if (token != 0) {
            exchange->transfer = transfer.get();
            m_impl->live.put(token, exchange);
        }
    }
    auto outcome = load(request, *transfer, limits, exchange->cancelled);
    {
        std::lock_guard lock(m_impl->mutex);
        exchange->transfer = nullptr;
        auto it = m_impl->live.find(token);
        // A cancel may have removed the entry, or another exchange may have taken the token, so
        // only this exchange's own entry is erased.
        if (token != 0 && it != m_impl->live.end() && it->second == exchange)
            m_impl->live.erase(it);
    }
    keepIdleTransfer(std::move(transfer));
    return outcome;
}

bool HttpQueue::isSuspended() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->suspended;
}

// Suspending holds back waiting exchanges only; those already running go on and report.
void HttpQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->suspended = suspended;
        m_impl->spawnWorkersLocked();  // workers left while it was suspended
    }
    m_impl->wake.notify_all();
}

std::size_t HttpQueue::runningCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->running;
}

std::size_t HttpQueue::waitingCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->waiting.size();
}

} // namespace net
