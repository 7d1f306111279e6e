#include "platform/foundation/Clock.h"
#include "platform/foundation/MainLoop.h"
#include "platform/testing/LoopTest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zmtest::LoopTest;

class MainLoopTest : public LoopTest {};

TEST_F(MainLoopTest, TimersAndDelayedCallsFireInDueOrderFifoForEqualTimes) {
    std::vector<std::string> order;
    loop().postAfter(2.0, [&] { order.push_back("b@2"); });
    loop().postAfter(1.0, [&] { order.push_back("a@1"); });
    loop().postAfter(2.0, [&] { order.push_back("c@2"); });
    loop().post([&] { order.push_back("posted"); });
    advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@1"}));
    EXPECT_DOUBLE_EQ(fnd::now(), zmtest::kTestEpoch + 1.5);
    advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@1", "b@2", "c@2"}));
}

// Worker threads ask the time while the main thread replaces the clock (the program's exit resets its loop while
// the messaging thread still polls): the clock a reading uses stays alive for it.
TEST_F(MainLoopTest, TheTimeIsReadSafelyWhileAnotherThreadReplacesTheClock) {
    std::atomic<bool> done{false};
    std::atomic<long> readings{0};
    std::thread reader([&] {
        while (!done.load()) {
            if (fnd::now() > 0)
                readings.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000 || readings.load() < 1000; ++i)
        loop().reset(std::make_shared<fnd::TestClock>());
    done.store(true);
    reader.join();
    EXPECT_GT(readings.load(), 0);
}

TEST_F(MainLoopTest, TimerFiresAtItsOwnTimeWhileAdvancing) {
    std::vector<double> seen;
    loop().postAfter(3.0, [&] { seen.push_back(fnd::now() - zmtest::kTestEpoch); });
    advance(10.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0], 3.0);
}

TEST_F(MainLoopTest, CancelledDelayedCallNeverRuns) {
    int target = 0, other = 0;
    int runs = 0;
    loop().postAfter(1.0, [&] { runs += 1; }, &target, "refresh");
    loop().postAfter(1.0, [&] { runs += 10; }, &target, "reload");
    loop().postAfter(1.0, [&] { runs += 100; }, &other);
    loop().cancelDelayed(&target, "refresh");
    advance(0.5);
    loop().cancelDelayed(&other);
    advance(1.0);
    EXPECT_EQ(runs, 10);
}

TEST_F(MainLoopTest, TheNextOneShotDueLeavesRepeatingTimersAside) {
    EXPECT_FALSE(loop().nextOneShotDue());
    auto ticking = loop().scheduleTimer(0.5, true, [](fnd::Timer&) {});
    EXPECT_FALSE(loop().nextOneShotDue()) << "a repeating timer is no work still to come";
    loop().postAfter(3.0, [] {});
    auto soon = loop().scheduleTimer(1.0, false, [](fnd::Timer&) {});
    EXPECT_DOUBLE_EQ(loop().nextOneShotDue().value_or(0), zmtest::kTestEpoch + 1.0);
    soon->invalidate();
    EXPECT_DOUBLE_EQ(loop().nextOneShotDue().value_or(0), zmtest::kTestEpoch + 3.0);
    advance(3.0);
    EXPECT_FALSE(loop().nextOneShotDue());
    ticking->invalidate();
    loop().cancelDelayed(nullptr);
    // Housekeeping stands past every echo bound, and what it sets too; it still fires, and counts without a bound.
    bool kept = false;
    loop().postHousekeepingAfter(0.5, [&] { kept = true; });
    EXPECT_FALSE(loop().nextOneShotDue(100));
    EXPECT_TRUE(loop().nextOneShotDue());
    advance(0.5);
    EXPECT_TRUE(kept);
}

TEST_F(MainLoopTest, ATimerSetByATimerEchoesItAndARepeatingOnesActionSetsEchoesOfTwo) {
    const unsigned kAny = ~0u;
    // A chain that re-arms from its own action, as a strip turning its notices does.
    std::function<void()> turn = [&] { loop().postAfter(1.0, [&] { turn(); }); };
    loop().postAfter(1.0, [&] { turn(); });
    const auto echoOfNext = [&] {
        for (unsigned echo = 0; echo < 10; ++echo)
            if (loop().nextOneShotDue(echo))
                return echo;
        return kAny;
    };
    EXPECT_EQ(echoOfNext(), 0u) << "set by the test's own work";
    advance(1.0);
    EXPECT_EQ(echoOfNext(), 1u);
    advance(1.0);
    EXPECT_EQ(echoOfNext(), 2u);
    // A task a timer's action posts carries its echo to what the task sets.
    loop().cancelDelayed(nullptr);
    loop().postAfter(0.5, [&] { loop().post([&] { loop().postAfter(0.5, [] {}); }); });
    advance(0.5);
    EXPECT_FALSE(loop().nextOneShotDue(0));
    EXPECT_TRUE(loop().nextOneShotDue(1));
    advance(0.5);
    // What a task posted from another thread sets (an answer's delivery) is work of its own: echo 0.
    std::thread([&] { loop().post([&] { loop().postAfter(0.5, [] {}); }); }).join();
    runUntilIdle();
    EXPECT_TRUE(loop().nextOneShotDue(0));
    advance(0.5);
    // A repeating timer's ticks are a rhythm: what they set has an echo of two at least.
    auto ticking = loop().scheduleTimer(1.0, true, [&](fnd::Timer&) { loop().postAfter(0.5, [] {}); });
    advance(1.0);
    EXPECT_FALSE(loop().nextOneShotDue(1));
    EXPECT_TRUE(loop().nextOneShotDue(2));
    ticking->invalidate();
    loop().cancelDelayed(nullptr);
    // A rhythm's beat is one from its first, even when an answer or a touch starts the rhythm; it still fires.
    bool beat = false;
    loop().scheduleBeat(0.5, [&](fnd::Timer&) { beat = true; });
    EXPECT_FALSE(loop().nextOneShotDue(1));
    EXPECT_TRUE(loop().nextOneShotDue(2));
    advance(0.5);
    EXPECT_TRUE(beat);
}

TEST_F(MainLoopTest, RepeatingTimerStopsWhenInvalidated) {
    int fired = 0;
    auto timer = loop().scheduleTimer(1.0, true, [&](fnd::Timer& t) {
        if (++fired == 3)
            t.invalidate();
    });
    advance(10.0);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(MainLoopTest, PendingWorkWhoseCapturesCancelAndPostGoesWithTheLoop) {
    // An object that, going away, cancels its own delayed calls and posts a farewell on the same loop,
    // as a view held by a pending timer does when the program ends.
    struct Leaver {
        Leaver(fnd::MainLoop* l, int* g) : loop(l), gone(g) {}
        Leaver(const Leaver&) = delete;
        fnd::MainLoop* loop;
        int* gone;
        ~Leaver() {
            loop->cancelDelayed(this);
            loop->post([gone = gone] { *gone += 100; });
            *gone += 1;
        }
    };
    int gone = 0;
    {
        fnd::MainLoop ending;
        auto first = std::make_shared<Leaver>(&ending, &gone);
        auto second = std::make_shared<Leaver>(&ending, &gone);
        ending.scheduleTimer(5.0, false, [first](fnd::Timer&) {});
        ending.postAfter(1.0, [second] {}, second.get());
        ending.post([keep = std::move(first)] {});
        second.reset();
    }
    EXPECT_EQ(gone, 2) << "both went with the loop; their farewells were dropped, not run";
}

TEST_F(MainLoopTest, PerformOnMainAndWaitFromWorkerRunsOnMainThread) {
    std::atomic<bool> workerDone{false};
    int answer = 0;
    bool ranOnMain = false;
    std::thread worker([&] {
        answer = fnd::MainLoop::main().performOnMainAndWait([&] {
            ranOnMain = fnd::MainLoop::main().isMainThread();
            return 42;
        });
        workerDone = true;
    });
    EXPECT_TRUE(runUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(loop().performOnMainAndWait([] { return 7; }), 7);  // inline on the main thread
}

TEST_F(MainLoopTest, ARepeatingTimerBehindItsTimeFiresOnceAndLetsTheLoopReturn) {
    loop().reset(std::make_shared<fnd::SystemClock>());
    int fired = 0;
    auto timer = loop().scheduleTimer(0.001, true, [&](fnd::Timer&) {
        ++fired;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Behind by several intervals, it fires once and skips the times it missed.
    runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(runUntil([&] { return fired >= 3; }, 5.0));
    timer->invalidate();
}

// The loop held past both of them: a message shown by one timer and hidden a second later by the next falls due
// in one pass; a run waiting for it sees it between the two.
TEST_F(MainLoopTest, ARunUntilSeesAStateThatTheNextDueTimerUndoes) {
    auto clock = std::make_shared<fnd::ManualClock>(zmtest::kTestEpoch);
    loop().reset(clock);
    bool shown = false;
    std::vector<std::string> order;
    loop().postAfter(0.3, [&] {
        shown = true;
        order.push_back("shown");
    });
    loop().postAfter(1.3, [&] {
        shown = false;
        order.push_back("hidden");
    });
    clock->set(zmtest::kTestEpoch + 2.0);
    EXPECT_TRUE(runUntil([&] { return shown; }, 0.2));
    EXPECT_EQ(order, (std::vector<std::string>{"shown"}));
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"shown", "hidden"}));
}

TEST_F(MainLoopTest, LoopOnOwnThreadServesABlockedCaller) {
    loop().startOnOwnThread();
    EXPECT_FALSE(loop().isMainThread());
    auto id = loop().performOnMainAndWait([] { return std::this_thread::get_id(); });
    EXPECT_NE(id, std::this_thread::get_id());
    loop().stopOwnThread();
    EXPECT_TRUE(loop().isMainThread());
}

// A test clock: the loop jumps it over the gaps where it only waits for a timer, while the program says
// nothing else is under way, by the run's timeout at most and never past the limit it is given; the run
// itself lasts its timeout of wall time unless done.
TEST_F(MainLoopTest, ATestClockJumpsToTheNextTimerOnlyWhileNothingElseIsUnderWay) {
    struct Case {
        const char* name;
        bool quiet;         // the jump condition
        double timeout;     // the run's: how far the jumps may move the clock
        double jumpLimit;   // from the start; 0: none
        bool fires;         // the timer due in 30 s
        double jumpedAtMost;
    } const cases[] = {
        {"quiet", true, 60, 0, true, 31},
        {"busy", false, 0.2, 0, false, 0},
        {"past the run's end", true, 0.3, 0, false, 0.31},
        {"past the limit", true, 0.3, 0.1, false, 0.11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<fnd::TestClock>();
        loop().reset(clock);
        loop().setJumpCondition([&] { return c.quiet; });
        const double start = clock->now();
        bool fired = false;
        loop().postAfter(30, [&] {
            fired = true;
            EXPECT_GE(fnd::now(), start + 30);
        });
        const auto realStart = std::chrono::steady_clock::now();
        const bool done = c.jumpLimit > 0
                              ? loop().runUntil([&] { return fired; }, c.timeout, [&] { return start + c.jumpLimit; })
                              : loop().runUntil([&] { return fired; }, c.timeout);
        EXPECT_EQ(done, c.fires);
        EXPECT_EQ(fired, c.fires);
        EXPECT_LE(clock->jumped(), c.jumpedAtMost);
        if (c.fires) {
            EXPECT_GE(clock->jumped(), 29.0);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5)) << "waited on the real clock";
    }
    loop().setJumpCondition({});
    auto clock = std::make_shared<fnd::TestClock>();
    const double before = clock->now();
    clock->jumpTo(before - 100);
    EXPECT_GE(clock->now(), before) << "never back";
}

}  // namespace
