/*
 * Passes jobs through one queue: run() appends under the lock and wakes the thread, and work()
 * takes them from the front and runs them unlocked. A process-wide counter rises in run() and
 * falls once a job is finished or dropped.
 */
#include "platform/foundation/BackgroundWorker.h"

#include <atomic>

namespace fnd {

namespace {

std::atomic<std::size_t> g_workUnderWay = 0;

}  // namespace

void backgroundWorkBegins(std::size_t count) { g_workUnderWay += count; }

void backgroundWorkEnds(std::size_t count) { g_workUnderWay -= count; }

std::size_t backgroundWorkUnderWay() { return g_workUnderWay.load(); }

BackgroundWorker::BackgroundWorker() { (void)MainLoop::main(); }  // the loop outlives the worker at exit

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Covers only the jobs still queued: one already running has left the queue, and work()
        // counts it off.
        backgroundWorkEnds(m_jobs.size());
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWorker::run(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    // Counted before the lock is released, so work() cannot finish the job first and take the
    // unsigned count below zero.
    backgroundWorkBegins();
    if (!m_thread.joinable())
        m_thread = Thread([this] { work(); });
    m_wake.notify_one();
}

BackgroundWorker& BackgroundWorker::shared() {
    // Jobs post to the main loop: made first, it goes after the worker has joined its thread at exit.
    (void)MainLoop::main();
    static BackgroundWorker worker;
    return worker;
}

void BackgroundWorker::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
        // Destroys what the job captured before it stops counting as under way.
        job = nullptr;
        backgroundWorkEnds();
    }
}

}  // namespace fnd
