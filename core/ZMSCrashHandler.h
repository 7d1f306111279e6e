#pragma once
// The crash recorder. turnOn installs handlers for SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS and SIGPIPE
// and a terminate handler for uncaught exceptions. A handler takes no lock, allocates nothing and does not
// compress: it formats one line into a buffer made at turnOn and writes it with write(2) to a side file
// ("usertrack.crash" beside the trace store), removes the handlers and lets the signal (or the previous
// terminate handler) end the process. The tracker turns each line into event 1 at the next start.
//
// Side file line: milliseconds since 1970 (server-corrected), TAB, page, TAB, reason, LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class ZMSCrashHandler {
public:
    static constexpr const char* kSideFileName = "usertrack.crash";
    static constexpr std::size_t kMaxPageBytes = 256;
    static constexpr std::size_t kMaxReasonBytes = 512;

    struct RecordedCrash {
        double time = 0;  // seconds since 1970
        std::string page;
        std::string reason;
    };

    // Opens the side file and installs the handlers (once; again after turnOff).
    static void turnOn();
    // Puts the default handlers back and closes the side file.
    static void turnOff();
    static bool isOn();
    // Event 1 on the current page with the text as arg3.
    static void logException(const std::string& reason);

    // What a handler writes: the current page (kept in a buffer of its own) and the offset of the
    // server-corrected time from the system clock. Called by the tracker on the main thread.
    static void noteCurrentPage(std::string_view page);
    static void noteTimeOffset(double serverTimeMinusSystemTime);

    // Reads and removes a side file.
    static std::vector<RecordedCrash> takeRecordedCrashes(const std::string& path);
    static std::string sideFilePath();
};

}  // namespace zm
