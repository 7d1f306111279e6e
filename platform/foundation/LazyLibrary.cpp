/*
 * Counts the live FirstLoads holds in one shared state. While the count is above zero,
 * awaitFirstLoads() blocks threads other than the main one and afterFirstLoads() queues its jobs.
 * The release that brings it to zero wakes the waiters and posts the queue to the main loop.
 * Separately, dlopen and dlsym are wrapped to answer errors as values.
 */
#include "platform/foundation/LazyLibrary.h"

#include "platform/foundation/MainLoop.h"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {

namespace {

struct FirstLoadsState {
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<int> held = 0;  // changed under the mutex
    std::vector<std::function<void()>> after;  // afterFirstLoads() while held
};

FirstLoadsState& firstLoadsState() {
    static FirstLoadsState state;
    return state;
}

}  // namespace

FirstLoads::FirstLoads() {
    FirstLoadsState& state = firstLoadsState();
    std::lock_guard lock(state.mutex);
    ++state.held;
}

void FirstLoads::release() {
    // A moved-from or already released object holds nothing, so each hold lowers the count once.
    if (!std::exchange(m_held, false))
        return;
    FirstLoadsState& state = firstLoadsState();
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(state.mutex);
        if (--state.held > 0)
            return;
        state.done.notify_all();
        jobs.swap(state.after);
    }
    for (auto& job : jobs)
        MainLoop::main().post(std::move(job));
}

void awaitFirstLoads() {
    FirstLoadsState& state = firstLoadsState();
    if (state.held == 0 || MainLoop::main().isMainThread())
        return;
    std::unique_lock lock(state.mutex);
    // The count is checked again under the mutex, so a release just before the lock is not missed.
    state.done.wait(lock, [&] { return state.held == 0; });
}

void afterFirstLoads(std::function<void()> job) {
    FirstLoadsState& state = firstLoadsState();
    {
        std::lock_guard lock(state.mutex);
        if (state.held > 0) {
            state.after.push_back(std::move(job));
            return;
        }
    }
    // Runs after the lock is gone, because a job may call back into these functions, which take
    // the same non-recursive mutex.
    job();
}

Result<void*> openLazyLibrary(const char* fileName) {
    if (void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
        return library;
    const char* reason = dlerror();
    return makeError("fnd.library", 1, std::string("cannot load ") + fileName + ": " + (reason ? reason : "unknown"));
}

Result<void*> lazyLibrarySymbol(void* library, const char* fileName, const char* symbol) {
    if (void* address = dlsym(library, symbol))
        return address;
    return makeError("fnd.library", 2, std::string(fileName) + " lacks " + symbol);
}

}  // namespace fnd
