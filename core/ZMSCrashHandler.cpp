/*
 * Records a crash as one text line in a side file, which a later run reads back. turnOn opens the
 * file and fills the shared state with the page and clock offset before it installs the signal and
 * terminate handlers, which then work from that state. takeRecordedCrashes parses the lines, so
 * its three tab-separated fields (milliseconds, page, reason) must stay in step with
 * writeCrashLine. logException is separate and goes straight to the tracker.
 */
#include "core/ZMSCrashHandler.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};

// Everything a handler touches is here, made before any handler can run.
struct CrashState {
    std::atomic<int> fd{-1};
    // Two page slots: the main thread writes the one not in use, then flips the index.
    char pages[2][ZMSCrashHandler::kMaxPageBytes + 1] = {};
    std::atomic<int> pageSlot{0};
    std::atomic<std::int64_t> offsetMs{0};
    std::atomic_flag writing = ATOMIC_FLAG_INIT;
    // Sized for the longest line: beyond the page and reason limits come at most 20 characters
    // each for the time and the signal number, two tabs and a line break, 43 in all, within the
    // spare 64.
    char line[64 + ZMSCrashHandler::kMaxPageBytes + ZMSCrashHandler::kMaxReasonBytes] = {};
    std::terminate_handler previousTerminate = nullptr;
    bool on = false;
};

CrashState g_crash;

// Appends text without tabs or line breaks, at most limit bytes; answers the new end.
std::size_t appendClean(char* out, std::size_t at, const char* text, std::size_t limit) {
    // A tab or line break let through here would shift the fields that takeRecordedCrashes splits
    // on.
    for (std::size_t i = 0; text[i] && i < limit; ++i)
        out[at++] = (text[i] == '\t' || text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    return at;
}

std::size_t appendDecimal(char* out, std::size_t at, std::int64_t value) {
    char digits[24];
    std::size_t count = 0;
    const bool negative = value < 0;
    // Negating as unsigned keeps the smallest 64-bit value defined. Digits come out last first,
    // 120 as 0, 2, 1, and the final loop reverses them.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        out[at++] = '-';
    while (count)
        out[at++] = digits[--count];
    return at;
}

// Async-signal-safe: clock_gettime and write only, into the buffer made beforehand. The first crash
// wins; a second thread crashing at the same time writes nothing.
void writeCrashLine(const char* reasonHead, int signal, const char* reasonTail) {
    const int fd = g_crash.fd.load();
    if (fd < 0 || g_crash.writing.test_and_set())
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // For example, 1000 s and 250000000 ns with an offset of -50 give 1000200.
    const std::int64_t ms = std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + g_crash.offsetMs.load();
    char* out = g_crash.line;
    std::size_t at = appendDecimal(out, 0, ms);
    out[at++] = '\t';
    at = appendClean(out, at, g_crash.pages[g_crash.pageSlot.load()], ZMSCrashHandler::kMaxPageBytes);
    out[at++] = '\t';
    // 32 bytes of the reason's share are held back for the tail after the signal number.
    at = appendClean(out, at, reasonHead, ZMSCrashHandler::kMaxReasonBytes - 32);
    if (signal >= 0) {
        at = appendDecimal(out, at, signal);
        at = appendClean(out, at, reasonTail, 32);
    }
    out[at++] = '\n';
    // write may take only part of the line, so the rest is sent again; an error ends the attempt.
    for (std::size_t done = 0; done < at;) {
        const ssize_t n = write(fd, out + done, at - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

void restoreDefaultSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

void onSignal(int signal) {
    writeCrashLine("Signal ", signal, " was raised.");
    // The defaults must be back before raise, or the signal would enter this handler again; with
    // them, the process ends by the signal's default action.
    restoreDefaultSignals();
    raise(signal);
}

void onTerminate() {
    const char* reason = "uncaught exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
    }
    writeCrashLine(reason, -1, nullptr);
    // abort raises SIGABRT, which would otherwise land in onSignal.
    restoreDefaultSignals();
    std::terminate_handler previous = g_crash.previousTerminate;
    std::set_terminate(previous);
    if (previous)
        previous();
    std::abort();
}

}  // namespace

std::string ZMSCrashHandler::sideFilePath() { return fnd::Paths::join(fnd::Paths::libraryFolder(), kSideFileName); }

void ZMSCrashHandler::turnOn() {
    // An earlier run's crashes are merged (their file taken) before this run's file opens.
    ZMUserTrack::initialize();
    ZMUserTrack::waitUntilStored();
    if (g_crash.on)
        return;
    const int fd = open(sideFilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    g_crash.fd.store(fd);
    g_crash.writing.clear();
    g_crash.on = true;
    // The page and offset must be in place before sigaction below, since a signal can arrive as
    // soon as a handler is installed.
    noteCurrentPage(ZMUserTrack::currentPage());
    noteTimeOffset(RYX::timestamp().timeIntervalSince1970() -
                   std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    g_crash.previousTerminate = std::set_terminate(onTerminate);
}

void ZMSCrashHandler::turnOff() {
    if (!g_crash.on)
        return;
    // The handlers are taken out first, so that a signal arriving later does not reach them while
    // the descriptor closes.
    restoreDefaultSignals();
    std::set_terminate(g_crash.previousTerminate);
    close(g_crash.fd.exchange(-1));
    g_crash.on = false;
}

bool ZMSCrashHandler::isOn() { return g_crash.on; }

void ZMSCrashHandler::logException(const std::string& reason) {
    const std::string page = ZMUserTrack::currentPage();
    ZMUserTrack::addTraceRecordEventIdArg1Arg2Arg3Args(page, ZMUserTrack::kEventCrash, page, "", reason, "");
}

void ZMSCrashHandler::noteCurrentPage(std::string_view page) {
    const int next = 1 - g_crash.pageSlot.load();
    const std::size_t length = std::min(page.size(), kMaxPageBytes);
    // A handler that interrupts this copy still reads the other slot, whole, because the index
    // moves only after the terminating zero is set. From slot 0 the text goes to slot 1.
    std::memcpy(g_crash.pages[next], page.data(), length);
    g_crash.pages[next][length] = '\0';
    g_crash.pageSlot.store(next);
}

void ZMSCrashHandler::noteTimeOffset(double serverTimeMinusSystemTime) {
    g_crash.offsetMs.store(static_cast<std::int64_t>(serverTimeMinusSystemTime * 1000.0));
}

std::vector<ZMSCrashHandler::RecordedCrash> ZMSCrashHandler::takeRecordedCrashes(const std::string& path) {
    std::vector<RecordedCrash> crashes;
    if (!fnd::fileExists(path))
        return crashes;
    constexpr std::uint64_t kMaxSideFile = 1 << 20;
    // Removal follows whether or not the read worked, so that the same records are not taken
    // twice.
    auto contents = fnd::readFile(path, kMaxSideFile);
    (void)fnd::removeItem(path);
    if (!contents)
        return crashes;
    for (const std::string& line : fnd::componentsSeparatedByString(*contents, "\n")) {
        const std::vector<std::string> fields = fnd::componentsSeparatedByString(line, "\t");
        // Drops the empty piece after the last line break and any line cut off before its second
        // tab. A line of 1000200, Home and a reason comes out as 1000.2 seconds, Home and that
        // reason.
        if (fields.size() != 3 || fields[0].empty())
            continue;
        const std::int64_t ms = fnd::prefixInteger(fields[0]);
        crashes.push_back({static_cast<double>(ms) / 1000.0, fields[1], fields[2]});
    }
    return crashes;
}

}  // namespace zm
