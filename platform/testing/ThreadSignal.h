#pragma once
// Synchronisation for tests that hand work between threads without sleeping.

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace zmtest {

// A one-way signal between threads: set once, waited for by any number.
class ThreadSignal {
public:
    void set() {
        std::lock_guard lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

// The name the calling thread carries (at most 15 bytes).
inline std::string currentThreadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

}  // namespace zmtest
