#pragma once
// The crypto library builds its tables of algorithms and names on first use: milliseconds of work that
// the first digest or cipher of a process would wait for. A program that will hash and decrypt soon
// (the launch: the device identifier, the request signatures) starts the set-up early; it runs on a
// thread of its own while the program goes on, and the first digest finds it done or waits only for the
// rest. It starts once the loads a launch holds back for its first frame may go (fnd::FirstLoads). The returned
// thread joins when it is destroyed: keep it in main() (or shorter), never in a
// static, so that it is gone before the library's own clean-up at exit.

#include <thread>

namespace sec {

[[nodiscard]] std::jthread startCryptoSetUp();

}  // namespace sec
