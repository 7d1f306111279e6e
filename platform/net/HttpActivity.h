#pragma once
// How busy the process's HTTP queues are, for whoever waits for the network to be quiet (the headless driver).

#include <cstddef>
#include <functional>
#include <memory>

namespace net {

class HttpRequest;

// Exchanges of every queue (HttpQueue.h) that may still report: waiting, running, or answered and not yet
// delivered on the main loop.
std::size_t exchangesInProgress();

// Hears every exchange asked of any queue (sent or synchronous), on the asking thread, before it goes out: a
// watcher counts what the program asks and when. Several may watch at once, each until its answered handle goes.
using ExchangeWatcher = std::function<void(const HttpRequest&)>;
[[nodiscard]] std::shared_ptr<void> watchExchanges(ExchangeWatcher watcher);

}  // namespace net
