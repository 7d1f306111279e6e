#include "platform/foundation/Thread.h"

#include "platform/foundation/MainLoop.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace fnd {

struct Thread::Start {
    std::function<void()> body;
    std::mutex mutex;
    std::condition_variable made;
    bool done = false;  // guarded by mutex, as are the two below
    std::thread thread;
    std::exception_ptr failure;

    void create() {
        std::thread thread;
        std::exception_ptr failure;
        try {
            thread = std::thread(std::move(body));
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            this->thread = std::move(thread);
            this->failure = failure;
            done = true;
        }
        made.notify_all();
    }
};

namespace {

// Creates the threads the main thread asks for, in the order asked. Made with the first of them and kept
// to the end of the process (its thread waits for work until then).
class Starter {
public:
    // The starter of this process; null when its own thread cannot be made. A child forked after it was
    // made gets one of its own: the parent's thread does not exist there.
    static Starter* current() {
        static std::mutex mutex;
        static Starter* starter = nullptr;
        static pid_t owner = 0;
        std::lock_guard lock(mutex);
        if (!starter || owner != getpid()) {
            auto* made = new Starter;
            try {
                std::thread([made] { made->run(); }).detach();
            } catch (const std::system_error&) {
                delete made;
                return nullptr;
            }
            starter = made;
            owner = getpid();
        }
        return starter;
    }

    void hand(std::shared_ptr<Thread::Start> start) {
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(start));
        }
        m_wake.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::shared_ptr<Thread::Start> start;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_waiting.empty(); });
                start = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            start->create();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Thread::Start>> m_waiting;
};

}  // namespace

void Thread::prepareStarts() { (void)Starter::current(); }

Thread::Thread(std::function<void()> body) : m_start(std::make_shared<Start>()) {
    m_start->body = std::move(body);
    if (MainLoop::main().isMainThread()) {
        if (Starter* starter = Starter::current()) {
            starter->hand(m_start);
            return;
        }
    }
    m_start->create();
}

Thread::~Thread() {
    if (!m_start)
        return;
    try {
        join();
    } catch (const std::system_error&) {
        // The thread was never made: there is nothing to wait for.
    }
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Thread earlier(std::move(*this));
        m_start = std::move(other.m_start);
    }
    return *this;
}

void Thread::join() {
    if (!m_start)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no thread to join");
    Start& start = *m_start;
    {
        std::unique_lock lock(start.mutex);
        start.made.wait(lock, [&] { return start.done; });
    }
    if (start.failure) {
        const std::exception_ptr failure = start.failure;
        m_start.reset();
        std::rethrow_exception(failure);
    }
    start.thread.join();  // a thread joining itself throws as std::thread does, and stays joinable
    m_start.reset();
}

}  // namespace fnd
