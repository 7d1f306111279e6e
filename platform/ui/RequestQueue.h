#pragma once
// The toolkit's main request queue: the shared HTTP queue of its URL requests and URL request models,
// with a 20 s default time-out and no content-length limit of its own.

#include <memory>

namespace net {
class HttpQueue;
}

namespace ui {

inline constexpr const char* kRequestQueueName = "ui.requests";
inline constexpr int kRequestQueueMaxConcurrent = 4;
inline constexpr double kRequestQueueTimeout = 20.0;

std::shared_ptr<net::HttpQueue> requestQueue();

}  // namespace ui
