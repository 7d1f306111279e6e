/*
 * Checks a thread wrapper that, unlike std::thread, joins its running body when it is destroyed or
 * assigned over. The fixture binds the main loop to the thread running the test, so that threads
 * can be started both from the main thread and from a plain worker. Bodies report through atomics
 * declared before the threads, which therefore outlive them.
 */
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A body that takes a moment, so that a join which did not wait would see it unfinished.
void slowlySet(std::atomic<int>& flag, int value) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    flag = value;
}

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override { fnd::MainLoop::main().bindToCurrentThread(); }
};

TEST_F(ThreadTest, BodiesAskedForOnAndOffTheMainThreadRunOnceAndJoinWaitsForThem) {
    std::atomic<int> onMain{0};
    // The new value is computed before the sleep, so a body run a second time after the first
    // would leave 2.
    fnd::Thread fromMain([&] { slowlySet(onMain, onMain + 1); });
    EXPECT_TRUE(fromMain.joinable());
    fromMain.join();
    EXPECT_EQ(onMain, 1);
    EXPECT_FALSE(fromMain.joinable());

    std::atomic<int> offMain{0};
    std::thread([&] {
        fnd::Thread fromWorker([&] { slowlySet(offMain, offMain + 1); });
        fromWorker.join();
    }).join();
    EXPECT_EQ(offMain, 1);
}

TEST_F(ThreadTest, ManyThreadsAskedForAtOnceAllRunAndJoinInAnyOrder) {
    std::atomic<int> ran{0};
    std::vector<fnd::Thread> threads;
    for (int i = 0; i < 24; ++i)
        threads.emplace_back([&] { ++ran; });
    // Joining from last to first shows that no thread needs an earlier one to be joined before it.
    for (auto it = threads.rbegin(); it != threads.rend(); ++it)
        it->join();
    EXPECT_EQ(ran, 24);
}

TEST_F(ThreadTest, ReplacingOrDroppingAThreadJoinsItFirst) {
    std::atomic<int> first{0}, second{0}, dropped{0};
    fnd::Thread thread([&] { slowlySet(first, 1); });
    thread = fnd::Thread([&] { slowlySet(second, 1); });
    // No join() has been called yet: the assignment itself must have waited for the first body.
    EXPECT_EQ(first, 1);
    thread.join();
    EXPECT_EQ(second, 1);
    {
        fnd::Thread goes([&] { slowlySet(dropped, 1); });
    }
    EXPECT_EQ(dropped, 1);

    fnd::Thread moved([&] { slowlySet(first, 2); });
    fnd::Thread taker(std::move(moved));
    EXPECT_FALSE(moved.joinable());
    taker.join();
    EXPECT_EQ(first, 2);
}

TEST_F(ThreadTest, JoiningWithoutAThreadThrows) {
    fnd::Thread none;
    EXPECT_FALSE(none.joinable());
    EXPECT_THROW(none.join(), std::system_error);
    fnd::Thread once([] {});
    once.join();
    // The first join used up the thread, so the second has nothing to wait for.
    EXPECT_THROW(once.join(), std::system_error);
}

}  // namespace
