#pragma once
// The crypto library builds its tables of algorithms and names on first use: milliseconds of work that
// the first digest or cipher of a process would wait for. A program that will hash and decrypt soon
// (the launch: the device identifier, the request signatures) makes a CryptoSetUp early; it does that
// work on a thread of its own while the program goes on, and the first digest finds it done or waits
// only for the rest. Destroying it waits for the thread: keep it in main() (or shorter), never in a
// static, so that it is gone before the library's own clean-up at exit.

#include <thread>

namespace sec {

class CryptoSetUp {
public:
    CryptoSetUp();
    ~CryptoSetUp();
    CryptoSetUp(const CryptoSetUp&) = delete;
    CryptoSetUp& operator=(const CryptoSetUp&) = delete;

private:
    std::thread m_thread;
};

}  // namespace sec
