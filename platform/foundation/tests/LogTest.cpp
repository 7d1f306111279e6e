/*
 * Checks the process-wide log: level filtering, formatting, nested sinks, the standard-error
 * default and logging from several threads. Each test installs a sink through ScopedLogSink, which
 * puts back the previous sink and level when it ends, so tests do not leak settings into one
 * another. Lines reach the sink through a Logger, which carries a category, or through the free
 * functions, which are given one.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using fnd::LogLevel;

// One delivered line, with owned strings; the defaulted comparison lets whole vectors of lines be
// compared at once.
struct Line {
    LogLevel level;
    std::string category;
    std::string text;
    bool operator==(const Line&) const = default;
};

// Collects lines; the log calls sinks one at a time, so no locking here.
struct Capture {
    std::vector<Line> lines;
    // The sink holds a pointer to this Capture, so the Capture must outlive every scope that uses
    // it; the tests declare it first for that reason. The views are copied into strings because
    // they need not outlive the call.
    fnd::LogSink sink() {
        return [this](LogLevel level, std::string_view category, std::string_view text) {
            lines.push_back({level, std::string(category), std::string(text)});
        };
    }
};

TEST(LogTest, LinesBelowTheLogLevelNeverReachTheSink) {
    struct Case {
        LogLevel minimum;
        std::vector<LogLevel> delivered;
    };
    const std::vector<Case> cases{
        {LogLevel::Debug, {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Info, {LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Warning, {LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Error, {LogLevel::Error}},
    };
    const fnd::Logger log("test.levels");
    for (const Case& c : cases) {
        Capture capture;
        fnd::ScopedLogSink scope(capture.sink(), c.minimum);
        log.debug("d");
        log.info("i");
        log.warning("w");
        log.error("e");
        // The free function obeys the same minimum: its Debug line may arrive only in the first
        // case.
        fnd::logText(LogLevel::Debug, "test.levels", "plain");
        std::vector<LogLevel> levels;
        for (const Line& line : capture.lines)
            levels.push_back(line.level);
        // With Debug as minimum five lines arrive, the fifth from logText; dropping it leaves the
        // four levels the table lists.
        if (c.minimum == LogLevel::Debug)
            levels.pop_back();  // the plain line
        EXPECT_EQ(levels, c.delivered) << fnd::logLevelName(c.minimum);
        // The scope is still installed here, so this asks about the case's own minimum.
        for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
            EXPECT_EQ(fnd::isLogEnabled(level), level >= c.minimum);
    }
}

TEST(LogTest, TheSinkReceivesLevelCategoryAndFormattedText) {
    Capture capture;
    {
        // With no level given the scope lets Info through, although the process default is
        // Warning.
        fnd::ScopedLogSink scope(capture.sink());
        const fnd::Logger log("msg.test");
        EXPECT_EQ(log.category(), "msg.test");
        log.warning("fd=%d cmdid=0x%x host=%@ size=%zu", 7, 0xABu, std::string("127.0.0.1"), std::size_t{12});
        fnd::logFormat(LogLevel::Error, "other", "%s%%", "100");
        // logText does no formatting, so the lone % and the line break reach the sink untouched.
        fnd::logText(LogLevel::Info, "raw", "50% kept as it is\n");
    }
    EXPECT_EQ(capture.lines, (std::vector<Line>{{LogLevel::Warning, "msg.test", "fd=7 cmdid=0xab host=127.0.0.1 size=12"},
                                                {LogLevel::Error, "other", "100%"},
                                                {LogLevel::Info, "raw", "50% kept as it is\n"}}));
}

TEST(LogTest, AScopedSinkRestoresTheSinkAndLevelBeforeIt) {
    Capture outer;
    Capture inner;
    {
        fnd::ScopedLogSink outerScope(outer.sink(), LogLevel::Info);
        {
            fnd::ScopedLogSink innerScope(inner.sink(), LogLevel::Error);
            EXPECT_EQ(fnd::logLevel(), LogLevel::Error);
            // A line below the inner level is dropped outright; it does not fall back to the outer
            // sink, which would have accepted a Warning.
            fnd::logText(LogLevel::Warning, "c", "dropped");
            fnd::logText(LogLevel::Error, "c", "inner");
        }
        EXPECT_EQ(fnd::logLevel(), LogLevel::Info);
        fnd::logText(LogLevel::Info, "c", "outer");
    }
    // Holds only while no other code in the process has left a different level behind.
    EXPECT_EQ(fnd::logLevel(), LogLevel::Warning);  // the process default
    EXPECT_EQ(inner.lines, (std::vector<Line>{{LogLevel::Error, "c", "inner"}}));
    EXPECT_EQ(outer.lines, (std::vector<Line>{{LogLevel::Info, "c", "outer"}}));
}

TEST(LogTest, TheDefaultSinkWritesOneLineToStandardError) {
    fnd::ScopedLogSink scope({}, LogLevel::Warning);  // an empty sink is the standard-error one
    testing::internal::CaptureStderr();
    fnd::logText(LogLevel::Warning, "ui.tableView", "no cell for row 3");
    fnd::logText(LogLevel::Info, "ui.tableView", "below the level");
    fnd::logText(LogLevel::Error, "msg.net", "ends with its own break\n");
    // The sink adds a line break only when the text lacks one, so the second message does not end
    // in a blank line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warning] ui.tableView: no cell for row 3\n[error] msg.net: ends with its own break\n");
}

TEST(LogTest, ThreadsLogSafelyWhileTheSinkIsReplaced) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    Capture first;
    Capture second;
    std::atomic<int> started{0};
    {
        fnd::ScopedLogSink scope(first.sink());
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([t, &started] {
                const fnd::Logger log("test.threads");
                started.fetch_add(1);
                for (int i = 0; i < kLinesEach; ++i)
                    log.debug("thread %d line %d", t, i);
            });
        }
        // Waits until each writer is running, so that the swaps overlap with logging instead of
        // finishing before it starts.
        while (started.load() < kThreads)
            std::this_thread::yield();
        // Swap sinks while the writers run; a replaced sink is never called again.
        for (int swap = 0; swap < 20; ++swap) {
            // The swap must leave Debug lines enabled, or the counts below would come up short.
            fnd::setLogSink(swap % 2 == 0 ? second.sink() : first.sink());
            std::this_thread::yield();
        }
        // The writers are joined inside the scope; a line logged after it ended would meet the
        // restored sink and level and go missing from both captures.
        for (std::thread& writer : writers)
            writer.join();
    }
    // Every line arrives whole, exactly once, in one of the sinks, and each sink sees a thread's lines in order.
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kLinesEach, 0));
    for (const Capture* capture : {&first, &second}) {
        std::vector<int> last(kThreads, -1);
        for (const Line& line : capture->lines) {
            ASSERT_EQ(line.category, "test.threads");
            int thread = -1;
            int number = -1;
            ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &thread, &number), 2) << line.text;
            ASSERT_TRUE(thread >= 0 && thread < kThreads && number >= 0 && number < kLinesEach) << line.text;
            EXPECT_GT(number, last[static_cast<size_t>(thread)]) << line.text;
            last[static_cast<size_t>(thread)] = number;
            ++seen[static_cast<size_t>(thread)][static_cast<size_t>(number)];
        }
    }
    // A 0 in this grid would be a lost line and a 2 a line delivered twice.
    EXPECT_EQ(seen, std::vector<std::vector<int>>(kThreads, std::vector<int>(kLinesEach, 1)));
}

}  // namespace
