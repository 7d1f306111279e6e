#pragma once
// Diagnostic lines of the messaging transport. They carry no secrets and no message bodies. Nothing is
// written until a sink is set (the application routes them to its log; tests may capture them).

#include <functional>
#include <string>

namespace zm::msg {

using NetLogSink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty function turns logging off. Safe from any thread.
void setNetLogSink(NetLogSink sink);

// printf-style; the line is formatted only when a sink is set.
void netLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zm::msg
