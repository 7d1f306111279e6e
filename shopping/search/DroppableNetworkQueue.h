#pragma once
// The picture queue of scrolling lists: an HTTP queue of its own that, while suspended (the list is being
// flung), holds at most maxQueuedOperationCount requests and drops the oldest when another arrives, so
// only the pictures of the rows where the list comes to rest are fetched. Resuming hands the held
// requests to the queue, oldest first. A dropped request is never sent and never reports. Main thread.

#include "platform/foundation/Value.h"
#include "platform/net/HttpQueue.h"

#include <deque>
#include <memory>
#include <string>

namespace zm {

class DroppableNetworkQueue {
public:
    // One request with its handlers; userInfo travels with it for whoever looks at the held requests.
    struct Operation {
        net::HttpRequest request;
        net::HttpHandlers handlers;
        net::HttpCaller caller;
        fnd::Value userInfo;
    };

    static constexpr int kDefaultMaxQueuedOperationCount = 5;

    explicit DroppableNetworkQueue(const std::string& name, int maxConcurrentExchanges = 4, double defaultTimeout = 10.0);
    // Going away cancels every exchange, held, waiting or running.
    ~DroppableNetworkQueue();
    DroppableNetworkQueue(const DroppableNetworkQueue&) = delete;
    DroppableNetworkQueue& operator=(const DroppableNetworkQueue&) = delete;

    // Held while suspended (dropping the oldest beyond the limit), else sent at once.
    void addOperation(Operation operation);
    bool isSuspended() const { return m_queue->isSuspended(); }
    // Resuming hands the held requests on in their order (reAddOperations).
    void setSuspended(bool suspended);
    void reAddOperations();
    // Drops the held requests and cancels those sent.
    void cancelAllOperations();

    int maxQueuedOperationCount() const { return m_maxQueuedOperationCount; }
    // At least 1.
    void setMaxQueuedOperationCount(int count);
    const std::deque<Operation>& queuedOperations() const { return m_queuedOperations; }
    net::HttpQueue& queue() { return *m_queue; }

private:
    std::shared_ptr<net::HttpQueue> m_queue;
    int m_maxQueuedOperationCount = kDefaultMaxQueuedOperationCount;
    std::deque<Operation> m_queuedOperations;
};

}  // namespace zm
