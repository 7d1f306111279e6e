#pragma once
// One thread that runs jobs in order, away from the main thread (reading files, decoding). A job that
// has something for the main thread posts it to the main loop. The thread starts with the first job and
// is joined when the worker goes; jobs still waiting then are dropped.

#include "platform/foundation/Thread.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace fnd {

class BackgroundWorker {
public:
    BackgroundWorker();
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Any thread.
    void run(std::function<void()> job);

    // The process-wide worker for small reads of the bundle and the data folder.
    static BackgroundWorker& shared();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    Thread m_thread;
};

// Work of the process's own threads that will report to the main loop (a job waiting or running, a sound buffer
// owed), counted process-wide, for whoever waits for the process to be quiet: the driver's test clock jumps only
// while none is under way. Workers count what they take on and what they finish or drop.
void backgroundWorkBegins(std::size_t count = 1);
void backgroundWorkEnds(std::size_t count = 1);
std::size_t backgroundWorkUnderWay();

// Runs work on the shared worker and hands its result to done on the main loop.
template <class Work, class Done>
void runInBackground(Work work, Done done);

}  // namespace fnd

#include "platform/foundation/MainLoop.h"

namespace fnd {

template <class Work, class Done>
void runInBackground(Work work, Done done) {
    BackgroundWorker::shared().run([work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        MainLoop::main().post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    });
}

}  // namespace fnd
