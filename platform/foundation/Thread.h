#pragma once
// A joinable thread whose start never holds up the main thread.
//
// Creating a thread takes the dynamic loader's TLS lock, which a library being opened on another thread
// holds for the whole load (the HTTP library's chain of some twenty libraries takes 10-15 ms). Threads
// asked for on the main thread are therefore created by a starter thread, and the main thread goes on at
// once; elsewhere they are created in place. The body runs as soon as its thread exists; join() waits for
// both. Like std::jthread, a thread still joinable when its object goes is joined.

#include <functional>
#include <memory>

namespace fnd {

class Thread {
public:
    Thread() noexcept = default;
    explicit Thread(std::function<void()> body);
    ~Thread();
    Thread(Thread&& other) noexcept = default;
    // Joins the thread this one held first.
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Makes the main thread's starter now, if it is not made yet: a launch does it first, before any
    // library loads, so that making it never waits either.
    static void prepareStarts();

    // Until join(): a thread was asked for (it may still be on its way).
    bool joinable() const noexcept { return m_start != nullptr; }
    // Waits until the thread exists and its body has returned. A thread that could not be created (the
    // system refused) throws its std::system_error here.
    void join();

    struct Start;

private:
    std::shared_ptr<Start> m_start;
};

}  // namespace fnd
