/*
 * Filters log lines by a process-wide level, then hands them to one replaceable sink. The level is
 * an atomic read before the mutex is taken, so a dropped line never waits for a running sink.
 * ScopedLogSink saves and swaps both settings, so nested scopes must end in reverse order.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace fnd {

namespace {

std::atomic<LogLevel> g_level{LogLevel::Warning};

// The lock is also held while the sink runs, so lines never interleave and a replaced sink is done.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "unknown";
}

void setLogLevel(LogLevel minimum) { g_level.store(minimum, std::memory_order_relaxed); }

LogLevel logLevel() { return g_level.load(std::memory_order_relaxed); }

bool isLogEnabled(LogLevel level) { return level >= g_level.load(std::memory_order_relaxed); }

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    // The old sink leaves in the return value, so its captures are destroyed after the lock is
    // released.
    return std::exchange(sinkSlot(), std::move(sink));
}

void writeLogToStandardError(LogLevel level, std::string_view category, std::string_view text) {
    std::string line;
    // 16 covers the fixed parts: for "warning", 1 + 7 + 2 + 2 characters and the line break make
    // 13.
    line.reserve(category.size() + text.size() + 16);
    line.append("[").append(logLevelName(level)).append("] ").append(category).append(": ").append(text);
    if (line.back() != '\n')
        line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void logText(LogLevel level, std::string_view category, std::string_view text) {
    if (!isLogEnabled(level))
        return;
    std::lock_guard lock(sinkMutex());
    // Used by reference under the lock: a sink that called setLogSink would lock this
    // non-recursive mutex twice.
    const LogSink& sink = sinkSlot();
    if (sink)
        sink(level, category, text);
    else
        writeLogToStandardError(level, category, text);
}

ScopedLogSink::ScopedLogSink(LogSink sink, LogLevel minimum)
    : m_previousSink(setLogSink(std::move(sink))), m_previousLevel(logLevel()) {
    setLogLevel(minimum);
}

ScopedLogSink::~ScopedLogSink() {
    setLogLevel(m_previousLevel);
    setLogSink(std::move(m_previousSink));
}

}  // namespace fnd
