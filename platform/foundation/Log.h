#pragma once
// The process-wide diagnostic log. A line has a level, a category naming the part of the program that
// wrote it ("msg.net", "ar.render", "ui.tableView") and a text. Lines below the log level (warning by
// default) are dropped before they are formatted. The rest go to one sink, by default standard error
// ("[warning] ui.tableView: ..."); tests replace it to capture lines.
//
// The sink is called under a lock, one line at a time: it needs no locking of its own, a replaced sink is
// never called after setLogSink returns, and a sink must not log itself. Lines name steps, ids and error
// codes; never secrets, tokens or message bodies.

#include "platform/foundation/StringFormat.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace fnd {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel level, std::string_view category, std::string_view text)>;

// The lowest level that reaches the sink.
void setLogLevel(LogLevel minimum);
LogLevel logLevel();
bool isLogEnabled(LogLevel level);

// Replaces the sink and answers the previous one; an empty sink restores the standard-error sink.
LogSink setLogSink(LogSink sink);
// The default sink: "[level] category: text" and a line break (none added when the text ends with one).
void writeLogToStandardError(LogLevel level, std::string_view category, std::string_view text);

// Writes the text as it is when the level is enabled.
void logText(LogLevel level, std::string_view category, std::string_view text);

// stringWithFormat's conversions; nothing is formatted when the level is off.
template <class... Args>
void logFormat(LogLevel level, std::string_view category, std::string_view format, const Args&... args) {
    if (isLogEnabled(level))
        logText(level, category, stringWithFormat(format, args...));
}

// A category, for modules that log from many places: `kLog.debug("fd=%d", fd)`.
class Logger {
public:
    constexpr explicit Logger(std::string_view category) : m_category(category) {}

    std::string_view category() const { return m_category; }

    template <class... Args>
    void debug(std::string_view format, const Args&... args) const {
        logFormat(LogLevel::Debug, m_category, format, args...);
    }
    template <class... Args>
    void info(std::string_view format, const Args&... args) const {
        logFormat(LogLevel::Info, m_category, format, args...);
    }
    template <class... Args>
    void warning(std::string_view format, const Args&... args) const {
        logFormat(LogLevel::Warning, m_category, format, args...);
    }
    template <class... Args>
    void error(std::string_view format, const Args&... args) const {
        logFormat(LogLevel::Error, m_category, format, args...);
    }

private:
    std::string_view m_category;
};

// Replaces the sink and the log level for its lifetime and restores both afterwards (tests' captures).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink, LogLevel minimum = LogLevel::Debug);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink m_previousSink;
    LogLevel m_previousLevel;
};

}  // namespace fnd
