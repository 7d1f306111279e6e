#pragma once
// Named shared queues of HTTP exchanges. Each queue runs at most maxConcurrentExchanges() exchanges at
// once on worker threads of its own, first in, first out, with its own default time-out.
//
// Every send answers a token. started, responseHead, finished and failed run on the main loop, and only for an exchange
// that is still wanted: cancel(token) or a superseding send of the same owner stops the exchange whether it
// waits in the queue or runs, and it never reports; when the owner is gone the exchange reports nothing.
// An answer with any status code is "finished"; "failed" means no answer (see HttpError.h).

#include "platform/foundation/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

using HttpToken = std::uint64_t; // 0 is no token

struct HttpHandlers {
    std::function<void()> started;
    // The head of the final answer arrived (its status code); the body may still be on its way.
    std::function<void(int statusCode)> responseHead;
    std::function<void(const HttpResponse&)> finished;
    std::function<void(const fnd::Error&)> failed;
};

// Who sent: handlers run only while the owner lives (it is held for the call). With supersede, the send
// cancels the owner's earlier exchanges on this queue that have not reported yet.
struct HttpCaller {
    std::optional<std::weak_ptr<const void>> owner;
    bool supersede = false;
};

class HttpQueue {
  public:
    // The queue of that name, made with these settings on first use; later calls answer the same queue.
    static std::shared_ptr<HttpQueue> named(const std::string& name, int maxConcurrentExchanges = 4,
                                            double defaultTimeout = 10.0);
    // Every named queue back to the settings it was made with: its concurrency and time-out, no size limit of
    // its own, not suspended (tests, so that what one changed does not reach the next).
    static void restoreNamedQueues();
    // The program's end: every named queue drops what it holds and its workers end, before the libraries the
    // transfers used clean up at exit (which would otherwise find their threads still there). Nothing is
    // sent after it.
    static void stopNamedQueues();
    // A queue of its own, outside the registry, for one owner: it lives as long as the owner holds it, and
    // going away cancels its exchanges like the end of the process does for named queues.
    static std::shared_ptr<HttpQueue> create(const std::string& name, int maxConcurrentExchanges = 4,
                                             double defaultTimeout = 10.0);
    // A fresh token for a synchronous exchange that another thread may cancel.
    static HttpToken makeToken();

    ~HttpQueue();
    HttpQueue(const HttpQueue&) = delete;
    HttpQueue& operator=(const HttpQueue&) = delete;

    const std::string& name() const;
    int maxConcurrentExchanges() const;
    void setMaxConcurrentExchanges(int count);
    double defaultTimeout() const;
    void setDefaultTimeout(double seconds);
    // The largest answer body accepted, in bytes; 0: no limit of the queue's own (kMaxResponseBytes holds).
    std::size_t maxContentLength() const;
    void setMaxContentLength(std::size_t bytes);

    // Any thread. The request waits in the queue until a slot is free.
    HttpToken send(HttpRequest request, HttpHandlers handlers, HttpCaller caller = {});
    // Any thread. The exchange never reports; a running one is stopped, a waiting one removed.
    void cancel(HttpToken token);
    // Every exchange of the queue, synchronous ones with a token included.
    void cancelAll();

    // Runs the exchange on the calling thread (main or any other) with the queue's default time-out and
    // size limit, outside its concurrency limit. With a token from makeToken(), cancel(token) from another
    // thread stops it, and it answers the Cancelled kind.
    fnd::Result<HttpResponse> sendSynchronous(const HttpRequest& request, HttpToken token = 0);

    // A suspended queue starts no waiting exchange (running ones go on); resuming starts them in order.
    bool isSuspended() const;
    void setSuspended(bool suspended);

    std::size_t runningCount() const;
    // Worker threads held now: made as exchanges wait, up to the limit; each leaves after 2 s idle.
    std::size_t workerCount() const;
    std::size_t waitingCount() const;

  private:
    struct Impl;
    explicit HttpQueue(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> m_impl;
};

} // namespace net
