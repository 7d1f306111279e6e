#pragma once
// How busy the process's HTTP queues are, for whoever waits for the network to be quiet (the headless driver).

#include <cstddef>

namespace net {

// Exchanges of every queue (HttpQueue.h) that may still report: waiting, running, or answered and not yet
// delivered on the main loop.
std::size_t exchangesInProgress();

}  // namespace net
