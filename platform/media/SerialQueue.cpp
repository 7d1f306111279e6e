/*
 * Runs queued tasks on one detached thread. The queue and its thread share a State: async()
 * appends under the mutex and wakes run(), which takes tasks from the front. Destroying the queue
 * sets quit and empties the list, and the thread leaves its loop at the next check, keeping State
 * alive until then.
 */
#include "platform/media/SerialQueue.h"

#include "platform/foundation/BackgroundWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace media {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool quit = false;
    std::thread::id threadId;
};

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label) {
    auto state = std::make_shared<State>();
    std::thread thread([state] { run(state); });
    // Linux allows 16 bytes for a thread name with its terminator and refuses a longer one.
    pthread_setname_np(thread.native_handle(), label.substr(0, 15).c_str());
    {
        std::lock_guard lock(state->mutex);
        state->threadId = thread.get_id();
    }
    // The thread keeps its state alive and ends by itself once the queue is gone.
    thread.detach();
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(label), std::move(state)));
}

SerialQueue::~SerialQueue() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
        dropped.swap(m_state->tasks);
        // With three tasks waiting, three are taken off the count here; one already running is
        // taken off by run().
        fnd::backgroundWorkEnds(dropped.size());
    }
    m_state->wake.notify_one();
    // `dropped` lets the tasks' captures go here, outside the lock.
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
        // Counted under the lock, so the thread cannot take the task and end its count before it
        // has begun.
        fnd::backgroundWorkBegins();
    }
    m_state->wake.notify_one();
}

bool SerialQueue::isCurrent() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->threadId == std::this_thread::get_id();
}

void SerialQueue::run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->quit || !state->tasks.empty(); });
        if (state->quit)
            return;
        SerialQueue::Task task = std::move(state->tasks.front());
        state->tasks.pop_front();
        // Tasks run unlocked, so one may call async() or isCurrent() on its own queue without
        // deadlock.
        lock.unlock();
        task();
        task = nullptr;  // the task's captures go before the next wait
        fnd::backgroundWorkEnds();
        lock.lock();
    }
}

}  // namespace media
