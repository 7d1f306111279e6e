#include "platform/ui/RequestQueue.h"

#include "platform/net/HttpQueue.h"

namespace ui {

std::shared_ptr<net::HttpQueue> requestQueue() {
    // A new queue has no content-length limit of its own (0).
    return net::HttpQueue::named(kRequestQueueName, kRequestQueueMaxConcurrent, kRequestQueueTimeout);
}

}  // namespace ui
