#include "platform/foundation/MainLoop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace fnd {

TimeInterval SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TimeInterval TestClock::now() const { return SystemClock().now() + m_offset.load(); }

void TestClock::jumpTo(TimeInterval t) {
    const TimeInterval gap = t - now();
    if (gap > 0)
        m_offset.store(m_offset.load() + gap);
}

TimeInterval now() { return MainLoop::main().now(); }

namespace {

// The echo of the work the thread runs now (nextOneShotDue): 0 outside timer actions and the tasks they post.
thread_local unsigned t_echo = 0;

// Housekeeping timers stand past every bound but the default one.
constexpr unsigned kHousekeepingEcho = ~0u - 1;

class EchoScope {
public:
    explicit EchoScope(unsigned echo) : m_outer(std::exchange(t_echo, echo)) {}
    ~EchoScope() { t_echo = m_outer; }
    EchoScope(const EchoScope&) = delete;
    EchoScope& operator=(const EchoScope&) = delete;

private:
    unsigned m_outer;
};

}  // namespace

void Timer::invalidate() {
    if (!m_valid.exchange(false))
        return;
    if (m_loop)
        m_loop->removeTimer(this);
}

TimeInterval Timer::fireDate() const {
    if (!m_loop)
        return m_due;
    std::lock_guard lock(m_loop->m_mutex);
    return m_due;
}

MainLoop& MainLoop::main() {
    static MainLoop loop;
    return loop;
}

MainLoop::MainLoop() : m_clock(std::make_shared<SystemClock>()), m_mainThread(std::this_thread::get_id()) {}

MainLoop::~MainLoop() {
    stopOwnThread();
    // What the pending work lets go of may cancel or post more while it goes.
    while (dropPending()) {
    }
}

const Clock& MainLoop::clock() const {
    std::lock_guard lock(m_mutex);
    return *m_clock;
}

TimeInterval MainLoop::now() const {
    std::shared_ptr<Clock> clock;
    {
        std::lock_guard lock(m_mutex);
        clock = m_clock;
    }
    return clock->now();
}

void MainLoop::reset(std::shared_ptr<Clock> clock) {
    {
        std::lock_guard lock(m_mutex);
        m_clock = std::move(clock);
        m_stopRequested = false;
    }
    (void)dropPending();
}

bool MainLoop::dropPending() {
    std::deque<Task> tasks;
    std::map<TimerKey, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
        timers.swap(m_timers);
    }
    for (auto& [key, timer] : timers)
        timer->m_valid = false;
    // tasks and timers are destroyed here, outside the lock and out of the loop's lists: their captures
    // may post or cancel again.
    return !tasks.empty() || !timers.empty();
}

void MainLoop::post(Task task) {
    // A task a timer's action posts carries the action's echo on.
    if (t_echo != 0)
        task = [echo = t_echo, task = std::move(task)] {
            const EchoScope scope(echo);
            task();
        };
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void MainLoop::addTimerLocked(const std::shared_ptr<Timer>& timer) {
    m_timers.emplace(TimerKey{timer->m_due, ++m_sequence}, timer);
}

std::shared_ptr<Timer> MainLoop::scheduleTimer(TimeInterval interval, bool repeats,
                                               std::function<void(Timer&)> action, const void* target,
                                               std::string name) {
    auto timer = std::make_shared<Timer>();
    timer->m_loop = this;
    timer->m_action = std::move(action);
    // A repeating timer of interval 0 would spin forever; the platform treats it as a tiny interval.
    timer->m_interval = (repeats && interval <= 0) ? 0.0001 : std::max(0.0, interval);
    timer->m_repeats = repeats;
    timer->m_target = target;
    timer->m_name = std::move(name);
    timer->m_echo = t_echo;
    {
        std::lock_guard lock(m_mutex);
        timer->m_due = m_clock->now() + timer->m_interval;
        addTimerLocked(timer);
    }
    m_wake.notify_all();
    return timer;
}

std::shared_ptr<Timer> MainLoop::postAfter(TimeInterval delay, Task task, const void* target, std::string name) {
    return scheduleTimer(
        delay, false, [task = std::move(task)](Timer&) { task(); }, target, std::move(name));
}

std::shared_ptr<Timer> MainLoop::postHousekeepingAfter(TimeInterval delay, Task task) {
    const EchoScope scope(kHousekeepingEcho);
    return postAfter(delay, std::move(task));
}

std::shared_ptr<Timer> MainLoop::scheduleBeat(TimeInterval delay, std::function<void(Timer&)> action) {
    const EchoScope scope(std::max(t_echo, 2u));
    return scheduleTimer(delay, false, std::move(action));
}

void MainLoop::removeTimer(Timer* timer) {
    std::shared_ptr<Timer> keep;
    std::lock_guard lock(m_mutex);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.get() == timer) {
            keep = it->second;  // released after the lock: destroying the action may re-enter
            m_timers.erase(it);
            break;
        }
    }
}

void MainLoop::cancelDelayedWhere(const std::function<bool(const Timer&)>& matches) {
    std::vector<std::shared_ptr<Timer>> removed;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (!it->second->m_repeats && matches(*it->second)) {
                removed.push_back(it->second);
                it = m_timers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Released outside the lock: destroying an action may post again.
    for (auto& t : removed)
        t->m_valid = false;
}

void MainLoop::cancelDelayed(const void* target) {
    cancelDelayedWhere([target](const Timer& t) { return t.m_target == target; });
}

void MainLoop::cancelDelayed(const void* target, const std::string& name) {
    cancelDelayedWhere([target, &name](const Timer& t) { return t.m_target == target && t.m_name == name; });
}

bool MainLoop::isMainThread() const {
    std::lock_guard lock(m_mutex);
    return std::this_thread::get_id() == m_mainThread;
}

void MainLoop::bindToCurrentThread() {
    std::lock_guard lock(m_mutex);
    m_mainThread = std::this_thread::get_id();
}

bool MainLoop::runOneTask() {
    Task task;
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty())
            return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task();
    return true;
}

bool MainLoop::fireOneTimerDueBy(TimeInterval limit) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        if (m_timers.empty() || m_timers.begin()->first.first > limit)
            return false;
        timer = m_timers.begin()->second;
        m_timers.erase(m_timers.begin());
        if (m_clock->isManual() && timer->m_due > m_clock->now())
            static_cast<ManualClock&>(*m_clock).set(timer->m_due);
        if (timer->m_repeats && timer->m_valid) {
            timer->m_due += timer->m_interval;
            // On a real clock a repeating timer that fell behind fires once and skips the times it missed.
            const TimeInterval now = m_clock->now();
            if (!m_clock->isManual() && timer->m_interval > 0 && timer->m_due <= now)
                timer->m_due += (std::floor((now - timer->m_due) / timer->m_interval) + 1) * timer->m_interval;
            addTimerLocked(timer);
        }
    }
    if (!timer->m_valid)
        return true;
    if (!timer->m_repeats)
        timer->m_valid = false;
    const EchoScope scope(timer->m_repeats ? std::max(timer->m_echo + 1, 2u) : timer->m_echo + 1);
    timer->m_action(*timer);
    return true;
}

void MainLoop::runUntilIdle() {
    assert(isMainThread());
    runDueWorkUntil({});
}

bool MainLoop::runDueWorkUntil(const std::function<bool()>& done) {
    // Only timers due when the pass began: on a real clock a repeating timer whose work outlasts its
    // interval is due again as soon as it returns, and would keep the pass from ever ending.
    const TimeInterval limit = clock().now();
    for (;;) {
        while (runOneTask()) {
        }
        // Looked at between timers: after the loop was held, a state one timer sets and the next undoes
        // (a message shown for a second) falls due in one pass, and would never be seen at its end.
        if (done && done())
            return true;
        if (!fireOneTimerDueBy(limit))
            return false;
    }
}

void MainLoop::advance(TimeInterval seconds) {
    assert(isMainThread());
    auto manual = std::dynamic_pointer_cast<ManualClock>([this] {
        std::lock_guard lock(m_mutex);
        return m_clock;
    }());
    assert(manual && "advance() needs a manual clock");
    const TimeInterval target = manual->now() + std::max(0.0, seconds);
    for (;;) {
        while (runOneTask()) {
        }
        if (!fireOneTimerDueBy(target))
            break;
    }
    manual->set(target);
    runUntilIdle();
}

bool MainLoop::runUntil(const std::function<bool()>& done, double timeout) {
    return runUntil(done, timeout, {});
}

bool MainLoop::runUntil(const std::function<bool()>& done, double timeout,
                        const std::function<TimeInterval()>& jumpLimit) {
    assert(isMainThread());
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
    std::shared_ptr<TestClock> jumping;
    {
        std::lock_guard lock(m_mutex);
        if (m_jumpCondition)
            jumping = std::dynamic_pointer_cast<TestClock>(m_clock);
    }
    // The run lasts its timeout of wall time, as on any clock; on a test clock the jumps move the clock by the
    // timeout at most.
    const TimeInterval end = jumping ? jumping->now() + timeout : 0;
    const auto ended = [&] { return std::chrono::steady_clock::now() >= deadline; };
    for (;;) {
        if (runDueWorkUntil(done))
            return true;
        if (jumping && jumpOver(*jumping, jumpLimit ? std::min(end, jumpLimit()) : end))
            continue;
        std::unique_lock lock(m_mutex);
        if (m_tasks.empty()) {
            // Wake now and then even without a post, so that timers due on a real clock fire.
            const auto wakeAt = std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(5), deadline);
            m_wake.wait_until(lock, wakeAt, [this] { return !m_tasks.empty(); });
        }
        if (ended() && m_tasks.empty()) {
            lock.unlock();
            runUntilIdle();
            return done();
        }
    }
}

void MainLoop::setJumpCondition(std::function<bool()> condition) {
    std::lock_guard lock(m_mutex);
    m_jumpCondition = std::move(condition);
}

bool MainLoop::jumpOver(TestClock& clock, TimeInterval limit) {
    std::optional<TimeInterval> next;
    std::function<bool()> condition;
    {
        std::lock_guard lock(m_mutex);
        if (!m_tasks.empty())
            return false;
        if (!m_timers.empty())
            next = m_timers.begin()->first.first;
        condition = m_jumpCondition;
    }
    const TimeInterval to = std::min(next.value_or(limit), limit);
    if (to <= clock.now() || !condition || !condition())
        return false;
    clock.jumpTo(to);
    return true;
}

void MainLoop::run() {
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    for (;;) {
        runUntilIdle();
        std::unique_lock lock(m_mutex);
        if (m_stopRequested)
            return;
        if (!m_tasks.empty())
            continue;
        if (m_clock->isManual() || m_timers.empty()) {
            // A manual clock only moves through advance(); a system clock wakes for a new timer.
            m_wake.wait(lock, [this] {
                return !m_tasks.empty() || m_stopRequested || (!m_clock->isManual() && !m_timers.empty());
            });
        } else {
            double wait = m_timers.begin()->first.first - m_clock->now();
            if (wait > 0)
                m_wake.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

void MainLoop::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
}

void MainLoop::startOnOwnThread() {
    std::promise<void> started;
    auto ready = started.get_future();
    m_ownThread = std::thread([this, &started] {
        bindToCurrentThread();
        started.set_value();
        run();
    });
    ready.wait();
}

void MainLoop::stopOwnThread() {
    if (!m_ownThread.joinable())
        return;
    stop();
    m_ownThread.join();
    bindToCurrentThread();
}

std::size_t MainLoop::pendingTaskCount() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

std::size_t MainLoop::pendingTimerCount() const {
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

std::optional<TimeInterval> MainLoop::nextOneShotDue(unsigned maxEcho) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, timer] : m_timers)  // in due order
        if (!timer->m_repeats && timer->isValid() && timer->m_echo <= maxEcho)
            return key.first;
    return std::nullopt;
}

}  // namespace fnd
