/*
 * Formats each line into a stack buffer and passes it to one process-wide sink, calling it with
 * the mutex held, so a sink must not call either function here.
 */
#include "messaging/core/NetLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace zm::msg {

namespace {
std::mutex g_sinkMutex;
NetLogSink g_sink;
std::atomic<bool> g_enabled{false};
}  // namespace

void setNetLogSink(NetLogSink sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
    g_enabled.store(static_cast<bool>(g_sink));
}

void netLog(const char* format, ...) {
    // This unlocked test keeps logging cheap while no sink is set.
    if (!g_enabled.load(std::memory_order_relaxed))
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard lock(g_sinkMutex);
    // Tested again because the sink may have been cleared since the flag was read.
    if (g_sink)
        g_sink(line);
}

}  // namespace zm::msg
