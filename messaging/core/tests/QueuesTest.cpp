// Queues, events and locks between the transport's threads, and the small helpers beside them.

#include "messaging/core/INetException.h"
#include "messaging/core/Locks.h"
#include "messaging/core/Mycost2.h"
#include "messaging/core/SafeQueue.h"
#include "messaging/core/WaitObject.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zm::msg {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Queue = SafeQueue<std::shared_ptr<int>>;

std::shared_ptr<int> item(int v) { return std::make_shared<int>(v); }

// PutFront comes last but its item leaves first, so the order out is 0, 1, 2.
TEST(SafeQueueTest, ItemsLeaveInOrderAndPutFrontGoesFirst) {
    Queue queue;
    ASSERT_TRUE(queue.Put(item(1)));
    ASSERT_TRUE(queue.Put(item(2)));
    queue.PutFront(item(0));
    EXPECT_EQ(queue.size(), 3u);
    std::shared_ptr<int> out;
    for (int expected = 0; expected < 3; ++expected) {
        ASSERT_TRUE(queue.Get(out));
        EXPECT_EQ(*out, expected);
    }
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.TryGet(out));
}

// The capacity binds a plain Put and nothing else: at 2 of 2 a Put is refused and the size stays,
// PutFront then makes it 3 and a forced Put 4.
TEST(SafeQueueTest, PutRefusesAtCapacityUnlessForcedAndPutFrontNever) {
    Queue queue(2);
    EXPECT_TRUE(queue.Put(item(1)));
    EXPECT_TRUE(queue.Put(item(2)));
    EXPECT_FALSE(queue.Put(item(3)));
    EXPECT_EQ(queue.size(), 2u);
    queue.PutFront(item(0));
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_TRUE(queue.Put(item(4), true));
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(Queue().capacity(), 10'000'000u);
}

TEST(SafeQueueTest, GetWithADeadlineOnAnEmptyQueueLeavesOutUntouched) {
    Queue queue;
    // The -1 is a marker: a failed Get must neither replace nor clear what the caller passed in.
    auto out = item(-1);
    const auto deadline = Clock::now() + 30ms;
    EXPECT_FALSE(queue.Get(deadline, out));
    EXPECT_GE(Clock::now(), deadline);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, -1);
    // The explicit type selects the overload that takes a number instead of a point in time.
    EXPECT_FALSE(queue.Get(std::int64_t{10}, out));
}

TEST(SafeQueueTest, AnItemPutDuringAWaitIsReturned) {
    Queue queue;
    std::thread producer([&] {
        // The pause makes it likely that the taker is already waiting when the item arrives; the
        // result is the same if it is not.
        std::this_thread::sleep_for(20ms);
        queue.Put(item(7));
    });
    std::shared_ptr<int> out;
    EXPECT_TRUE(queue.Get(Clock::now() + 10s, out));
    producer.join();
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, 7);

    std::thread late([&] {
        std::this_thread::sleep_for(20ms);
        queue.Put(item(8));
    });
    EXPECT_TRUE(queue.Get(out));  // no time-out at all
    late.join();
    EXPECT_EQ(*out, 8);
}

// A taker without a deadline ends when its owner stops: items still come first, the stop flag and WakeAll
// end the wait (a lost wake would hang here), and the queue stays open for other takers.
TEST(SafeQueueTest, ATakerWaitingOnAStopFlagTakesItemsAndEndsWhenWoken) {
    Queue queue;
    std::atomic<bool> stop{false};
    queue.Put(item(3));
    std::shared_ptr<int> out;
    ASSERT_TRUE(queue.Get(out, stop));
    EXPECT_EQ(*out, 3);

    std::atomic<bool> ended{false};
    std::thread taker([&] {
        std::shared_ptr<int> taken;
        EXPECT_FALSE(queue.Get(taken, stop));
        EXPECT_FALSE(taken);
        ended = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ended) << "waits while the queue is empty";
    // The flag has to be set before the wake: a taker woken while it is still false would find no
    // reason to stop and wait again.
    stop = true;
    queue.WakeAll();
    taker.join();
    EXPECT_TRUE(ended);

    queue.Put(item(4));
    ASSERT_TRUE(queue.Get(Clock::now() + 1s, out));
    EXPECT_EQ(*out, 4);
}

// The values run from 0 to 1999 without repeats, for example 3 * 500 + 499 = 1999, and a multiset
// keeps duplicates, so the size and the counts together reveal both a lost item and one delivered
// twice.
TEST(SafeQueueTest, ManyProducersAndConsumersPassEveryItemOnce) {
    Queue queue;
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    std::mutex seenMutex;
    std::multiset<int> seen;
    std::vector<std::thread> threads;
    for (int c = 0; c < 2; ++c)
        threads.emplace_back([&] {
            std::shared_ptr<int> out;
            // The deadline turns a lost item or wake into a failed check rather than a hang. The
            // order of the conditions matters, since out may be empty when Get fails.
            while (queue.Get(Clock::now() + 2s, out) && *out >= 0) {
                std::lock_guard guard(seenMutex);
                seen.insert(*out);
            }
        });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                queue.Put(item(p * kPerProducer + i));
        });
    for (auto& t : producers)
        t.join();
    // One negative marker per consumer, put after the producers are joined so that it queues
    // behind all their items; a consumer stops at its first marker and leaves the other one.
    queue.Put(item(-1));
    queue.Put(item(-1));
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kProducers * kPerProducer));
    for (int v = 0; v < kProducers * kPerProducer; ++v)
        EXPECT_EQ(seen.count(v), 1u);
}

TEST(SafeQueueTest, QueuedItemsAreReleasedWithTheQueue) {
    auto held = item(1);
    std::weak_ptr<int> watch = held;
    {
        Queue queue;
        // Moving the pointer in makes the queue the sole owner, so the watch expires just when the
        // queue releases its items.
        queue.Put(std::move(held));
    }
    EXPECT_TRUE(watch.expired());
}

// The signal stays set and a wait does not use it up, so the second wait returns at once like the
// first.
TEST(WaitObjectTest, ASignalBeforeTheWaitEndsEveryWaitAtOnce) {
    WaitObject event;
    event.Signal();
    EXPECT_EQ(event.TimedWait(10'000), 0);
    EXPECT_EQ(event.TimedWait(10'000), 0);
    EXPECT_TRUE(event.signalled());
}

TEST(WaitObjectTest, TimesOutWithoutASignal) {
    WaitObject event;
    // The error code is the return value itself; errno is not consulted.
    EXPECT_EQ(event.TimedWait(20), ETIMEDOUT);
    EXPECT_FALSE(event.signalled());
}

TEST(WaitObjectTest, ASignalFromAnotherThreadWakesTheWaiter) {
    // A time-out of 0 means waiting without limit, not polling: it still returns 0 after the 20 ms
    // pause instead of ETIMEDOUT.
    for (const std::int64_t timeout : {std::int64_t{10'000}, std::int64_t{0}}) {
        WaitObject event;
        std::thread signaller([&] {
            std::this_thread::sleep_for(20ms);
            event.Signal();
        });
        EXPECT_EQ(event.TimedWait(timeout), 0);
        signaller.join();
    }
}

TEST(LocksTest, ConditionWaitWithoutATimeOutWaitsForTheSignal) {
    MutexLock lock;
    ConditionLock cond;
    bool ready = false;
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        std::lock_guard guard(lock);
        ready = true;
        cond.Signal();
    });
    {
        std::lock_guard guard(lock);
        // The loop tests the flag under the lock, so a signal sent before the wait is not missed
        // and a wake without one does no harm. Wait has to release the lock meanwhile, or the
        // signaller could not set the flag.
        while (!ready)
            EXPECT_EQ(cond.Wait(lock, 0), 0);
    }
    signaller.join();

    std::lock_guard guard(lock);
    EXPECT_EQ(cond.Wait(lock, 10), ETIMEDOUT);
}

// Two locks need two unlocks before another thread gets in. The probes run on threads of their own
// because the holder would succeed anyway.
TEST(LocksTest, ARecursiveMutexIsReenteredByItsHolderOnly) {
    RecursiveMutex mutex;
    mutex.lock();
    ASSERT_TRUE(mutex.try_lock());
    // Starts true so that the false checked below must come from the probe.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);
    mutex.unlock();
    std::thread([&] { otherGotIt = mutex.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);  // still held once
    mutex.unlock();
    std::thread([&] {
        otherGotIt = mutex.try_lock();
        // A thread must give back what it took before it ends, since no other thread may unlock
        // it.
        if (otherGotIt)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(LocksTest, APlainMutexExcludesOtherThreads) {
    MutexLock mutex;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                std::lock_guard guard(mutex);
                // Reading and storing the maximum are separate steps, which the lock makes one.
                // Were two threads ever inside together, the counter could reach 2 and the maximum
                // would keep it.
                most = std::max(most.load(), ++inside);
                --inside;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(most.load(), 1);
}

TEST(INetExceptionTest, CopiesItsTextAndTakesNull) {
    std::string text = "invalid pack";
    INetException error(text.c_str());
    // Changing the source afterwards shows that the exception holds its own copy and not the
    // caller's pointer.
    text[0] = 'X';
    EXPECT_STREQ(error.what(), "invalid pack");
    EXPECT_STREQ(INetException(nullptr).what(), "");
    try {
        throw INetException("call timeouted ");
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "call timeouted ");
    }
}

TEST(Mycost2Test, LogsTheElapsedMillisecondsOnDestruction) {
    std::vector<std::string> lines;
    {
        fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
            EXPECT_EQ(level, fnd::LogLevel::Debug);
            EXPECT_EQ(category, "msg.net");
            lines.emplace_back(text);
        });
        // Declared after the sink, so it is destroyed first and its line is still captured.
        Mycost2 cost;
        std::this_thread::sleep_for(5ms);
        EXPECT_GE(cost.elapsedMilliseconds(), 5);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(" cost ", 0), 0u);
    // The prefix " cost " is six characters long, so the number starts at index 6, and stoi stops
    // at the first character that is not a digit.
    EXPECT_GE(std::stoi(lines[0].substr(6)), 5);
    EXPECT_EQ(lines[0].back(), '\n');
}

}  // namespace
}  // namespace zm::msg
