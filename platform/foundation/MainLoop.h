#pragma once
// The main loop: posted tasks in order, one-shot and repeating timers, delayed calls cancellable by
// target (and name), and performOnMainAndWait for other threads. One process-wide instance runs on the
// main thread; tests drive it with a manual clock through advance() and runUntilIdle().

#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <string>
#include <thread>
#include <type_traits>

namespace fnd {

class MainLoop;

// A scheduled timer. Keeping the handle is optional: the loop keeps a timer until it fires (one-shot)
// or is invalidated (repeating).
class Timer {
public:
    void invalidate();
    bool isValid() const { return m_valid.load(); }
    TimeInterval interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    TimeInterval fireDate() const;

private:
    friend class MainLoop;
    MainLoop* m_loop = nullptr;
    std::function<void(Timer&)> m_action;
    TimeInterval m_interval = 0;
    bool m_repeats = false;
    std::atomic<bool> m_valid{true};
    const void* m_target = nullptr;
    std::string m_name;
    TimeInterval m_due = 0;  // guarded by the loop's mutex
    unsigned m_echo = 0;     // MainLoop::nextOneShotDue
};

class MainLoop {
public:
    using Task = std::function<void()>;

    // The process-wide loop. The thread that first asks for it is the main thread until
    // bindToCurrentThread() or startOnOwnThread() says otherwise.
    static MainLoop& main();

    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // --- clock ---
    const Clock& clock() const;
    // The clock's time, from any thread: the clock read stays alive while another thread replaces it (a
    // worker asking the time while the program's exit resets the loop).
    TimeInterval now() const;
    // Replaces the clock and drops every pending task and timer (tests start from a clean loop).
    void reset(std::shared_ptr<Clock> clock);
    // With a manual clock: moves time forward, firing due timers in due order (FIFO for equal times)
    // and running the tasks they post.
    void advance(TimeInterval seconds);

    // --- scheduling (any thread) ---
    void post(Task task);
    std::shared_ptr<Timer> scheduleTimer(TimeInterval interval, bool repeats, std::function<void(Timer&)> action,
                                         const void* target = nullptr, std::string name = {});
    // A one-shot delayed call; cancelDelayed(target[, name]) removes it before it runs.
    std::shared_ptr<Timer> postAfter(TimeInterval delay, Task task, const void* target = nullptr,
                                     std::string name = {});
    // A one-shot delayed call of bookkeeping that changes nothing on screen (a stamp written down a second
    // later): nextOneShotDue with an echo bound leaves it aside, as no step's work.
    std::shared_ptr<Timer> postHousekeepingAfter(TimeInterval delay, Task task);
    // The next beat of a screen's own rhythm that re-arms a one-shot timer (a strip turning its notices, each
    // shown for a time of its own): set with the echo of a repeating timer's ticks (2 at least), so that from
    // its first beat no wait for a step's work counts it, however the rhythm was started.
    std::shared_ptr<Timer> scheduleBeat(TimeInterval delay, std::function<void(Timer&)> action);
    void cancelDelayed(const void* target);
    void cancelDelayed(const void* target, const std::string& name);

    // Runs fn on the main thread and returns its result; inline when already there. The caller waits,
    // so it must not hold a lock the main thread needs.
    template <class F>
    auto performOnMainAndWait(F&& fn) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (isMainThread())
            return fn();
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
        auto future = task->get_future();
        post([task] { (*task)(); });
        return future.get();
    }

    // --- threads ---
    bool isMainThread() const;
    void bindToCurrentThread();

    // --- running on the main thread ---
    // Runs posted tasks and timers that are due now until nothing is left to do.
    void runUntilIdle();
    // Runs tasks as they arrive (from any thread) until done() holds or timeout seconds of wall time
    // pass; answers done(). Timers fire only when due on the loop's clock. On a test clock with a jump
    // condition, whenever nothing is left to run and the condition holds, the clock jumps to the next timer,
    // moving timeout seconds at most (and no further than jumpLimit() when given): a run until the clock
    // reaches a time ends as soon as the jumps get there.
    bool runUntil(const std::function<bool()>& done, double timeout = 10.0);
    bool runUntil(const std::function<bool()>& done, double timeout, const std::function<TimeInterval()>& jumpLimit);
    // When a TestClock may jump (called on the main thread with nothing left to run: the program says no
    // work of its other threads is under way); empty: never.
    void setJumpCondition(std::function<bool()> condition);
    // Runs until stop(), sleeping until the next task or timer (the application's loop).
    void run();
    void stop();

    // Runs the loop on a thread of its own, which becomes the main thread (tests whose current thread
    // must block while the main thread works). stopOwnThread() joins it.
    void startOnOwnThread();
    void stopOwnThread();

    std::size_t pendingTaskCount() const;
    std::size_t pendingTimerCount() const;
    // When the next one-shot timer or delayed call is due on the loop's clock (repeating timers aside);
    // none when there is none. Of those whose echo is at most maxEcho, when given (housekeeping aside): a timer's echo is 0 when
    // a task, an answer or a touch set it, and one more than that of the timer whose action set it (directly
    // or through tasks the action posted); a repeating timer's action sets echoes of 2 at least. Work set off
    // by what happened (a follow-up half a second after an answer) has a low echo; a screen's own rhythm (a
    // strip that turns, a countdown), which re-arms from its timers, climbs.
    std::optional<TimeInterval> nextOneShotDue(unsigned maxEcho = ~0u) const;

private:
    friend class Timer;
    using TimerKey = std::pair<TimeInterval, std::uint64_t>;

    void addTimerLocked(const std::shared_ptr<Timer>& timer);
    void removeTimer(Timer* timer);
    void cancelDelayedWhere(const std::function<bool(const Timer&)>& matches);
    // Lets the pending tasks and timers go; true when there were any.
    bool dropPending();
    bool runOneTask();
    bool fireOneTimerDueBy(TimeInterval limit);
    // Runs the tasks and the timers due now, like runUntilIdle(); true as soon as done() holds between them.
    bool runDueWorkUntil(const std::function<bool()>& done);
    // Jumps the clock to the next timer or the limit, whichever comes first; false when it did not move.
    bool jumpOver(TestClock& clock, TimeInterval limit);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<Clock> m_clock;
    std::deque<Task> m_tasks;
    std::map<TimerKey, std::shared_ptr<Timer>> m_timers;
    std::uint64_t m_sequence = 0;
    std::thread::id m_mainThread;
    bool m_stopRequested = false;
    std::thread m_ownThread;
    std::function<bool()> m_jumpCondition;
};

}  // namespace fnd
