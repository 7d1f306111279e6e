// Launch to the first drawn tab bar. Each launch runs in a fresh process forked from this one before
// anything is set up, with a fresh data folder (a first run), against the sandbox on loopback (a process
// of its own, so its memory is not counted). The child registers the modules, runs the application
// delegate's launch and first activation, serves what is due now and draws the window once at 640 x 960
// pixels; it reports its wall time, its processor time and its peak resident memory. Service calls are on their way when the tab
// bar is drawn, as on the phone. Goal: under 50 ms and under 40 MB.
//
// Beside it, the program itself started as a new process (exec), as a person starts it, so the dynamic
// loader, the libraries' own set-up and the static initialisers count too: start to the first frame drawn
// (headless, the driver's "draw") and to its exit, with the time from the driver's "quit" to the exit (the
// shutdown: the last screens, the messaging threads, the stores), and a bare start that only prints its usage and exits.
// Each reports the median wall time, the median processor time of the whole process and its peak RSS.
// Then the main thread's time from a route's URL to the first frame of its push (BM_OpenRouteToFirstFrame).
// Last, a walk of every tab and route four times in one run of the program, with its resident memory after
// each round (the game's GL stack and what else a visit keeps for the rest of the session).
// ZM_LAUNCH_PROGRAM names another build of the program to start instead (before and after a change, run
// alternately under the same load).

#include "app/AppDelegate.h"
#include "app/MainTabs.h"
#include "app/program/LaunchWarmUp.h"
#include "app/program/ProgramHooks.h"
#include "app/program/Registrations.h"
#include "core/PlugInManager.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/RasterContext.h"
#include "platform/security/CryptoSetUp.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "sandbox/SandboxServer.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct LaunchFigures {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the launching process (all its threads)
    long peakKilobytes = 0;
    long minorFaults = 0;  // pages touched for the first time: on a virtual machine each one is dear
    bool drawn = false;
};

std::string g_workFolder;

// In the child: the program's launch and first activation as the program makes them, then what is due now.
// The set-up threads are joined when the answer goes.
struct Launched {
    std::jthread cryptoSetUp;
    std::jthread warmUp;
    rt::Ref<zm::app::zumaro4zezevoAppDelegate> delegate;
};

Launched launchApplication() {
    Launched launched;
    fnd::Thread::prepareStarts();  // as the program does
    launched.cryptoSetUp = sec::startCryptoSetUp();
    launched.warmUp = zm::app::startLaunchWarmUp();
    fnd::MainLoop::main().bindToCurrentThread();
    zm::app::registerModules();
    zm::app::installProgramHooks();
    launched.delegate = zm::app::zumaro4zezevoAppDelegate::create();
    auto& application = ui::Application::sharedApplication();
    application.setDelegate(launched.delegate);
    application.finishLaunching();
    application.becomeActive();
    fnd::MainLoop::main().runUntilIdle();
    return launched;
}

// One display pass of the window at 640 x 960, as the program draws a frame; false when nothing was drawn.
bool drawFrame(ui::Window& window) {
    auto canvas = gfx::RasterContext::create(window.bounds().size, 2);
    if (!canvas)
        return false;
    ui::renderFrame(window, **canvas);
    return (*canvas)->pixelWidth() == 640;
}

// In the child: one launch, up to the first drawn frame.
LaunchFigures launchOnce() {
    const auto start = std::chrono::steady_clock::now();
    const Launched launched = launchApplication();
    LaunchFigures figures;
    figures.drawn = drawFrame(*launched.delegate->window());
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.peakKilobytes = usage.ru_maxrss;
    figures.minorFaults = usage.ru_minflt;
    figures.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return figures;
}

// Runs measure() in a forked child, so every run starts from a fresh process, and hands its figures back
// through a pipe; nothing when the child could not be made or did not answer.
template <class Figures, class Measure>
std::optional<Figures> inFreshProcess(Measure measure) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures figures = measure();
        (void)!write(fds[1], &figures, sizeof figures);
        _exit(0);
    }
    close(fds[1]);
    Figures figures;
    const bool complete = child > 0 && read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(fds[0]);
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    if (!complete)
        return std::nullopt;
    return figures;
}

void BM_LaunchToFirstDrawnTabBar(benchmark::State& state) {
    long peak = 0;
    std::vector<double> wall;
    double cpu = 0;
    double faults = 0;
    int run = 0;
    for (auto _ : state) {
        const std::string data = g_workFolder + "/data" + std::to_string(run++);
        setenv("ZUMARO_DATA", data.c_str(), 1);
        const auto measured = inFreshProcess<LaunchFigures>(launchOnce);
        if (!measured || !measured->drawn) {
            state.SkipWithError("the launch did not draw its tab bar");
            return;
        }
        const LaunchFigures& figures = *measured;
        state.SetIterationTime(figures.seconds);
        wall.push_back(figures.seconds);
        peak = std::max(peak, figures.peakKilobytes);
        cpu += figures.cpuSeconds;
        faults += static_cast<double>(figures.minorFaults);
    }
    // The mean (the benchmark's time) follows the odd launch that waited for a busy core; the median does not.
    if (!wall.empty()) {
        std::nth_element(wall.begin(), wall.begin() + wall.size() / 2, wall.end());
        state.counters["median_ms"] = wall[wall.size() / 2] * 1000.0;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    // On a busy machine the wall time waits for the cores; the processor time does not.
    state.counters["launch_cpu_ms"] = run > 0 ? cpu * 1000.0 / run : 0.0;
    // Counted in the child from the fork (copy-on-write copies of the parent's pages included).
    state.counters["page_faults"] = run > 0 ? faults / run : 0.0;
}
BENCHMARK(BM_LaunchToFirstDrawnTabBar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double secondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Opening a route to its first frame, as the driver's "open" and "draw" do: a fresh process per run (forked,
// a first run), launched, its launch's answers and timers left to run out for two seconds of the real clock
// and its home drawn; then the main thread's processor time from the route's URL through the work due now
// to the first drawn frame of the push. Service calls the screen makes are on their way, not answered.
// Goal: as cheap as the other pushes, about 10 ms.
struct PushFigures {
    double mainCpuSeconds = 0;
    double seconds = 0;
    bool opened = false;
    bool drawn = false;
};

double mainThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

PushFigures openRouteOnce(const std::string& url) {
    const Launched launched = launchApplication();
    ui::Window& window = *launched.delegate->window();
    (void)fnd::MainLoop::main().runUntil([] { return false; }, 2.0);
    PushFigures figures;
    if (!drawFrame(window))
        return figures;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = mainThreadCpuSeconds();
    figures.opened = zm::ZMURLRecognizeHelper::handleOpenURL(url);
    fnd::MainLoop::main().runUntilIdle();
    figures.drawn = drawFrame(window);
    figures.mainCpuSeconds = mainThreadCpuSeconds() - cpu;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return figures;
}

void BM_OpenRouteToFirstFrame(benchmark::State& state, const std::string& url) {
    std::vector<double> cpu, wall;
    int run = 0;
    for (auto _ : state) {
        setenv("ZUMARO_DATA", (g_workFolder + "/push" + std::to_string(run++)).c_str(), 1);
        const auto measured = inFreshProcess<PushFigures>([&] { return openRouteOnce(url); });
        if (!measured || !measured->opened || !measured->drawn) {
            state.SkipWithError(("the route did not open and draw: " + url).c_str());
            return;
        }
        const PushFigures& figures = *measured;
        state.SetIterationTime(figures.mainCpuSeconds);
        cpu.push_back(figures.mainCpuSeconds * 1000.0);
        wall.push_back(figures.seconds * 1000.0);
    }
    state.counters["main_cpu_median_ms"] = median(cpu);
    state.counters["wall_median_ms"] = median(wall);
}
// The two that cost most before, beside others of the home's kind.
BENCHMARK_CAPTURE(BM_OpenRouteToFirstFrame, lotteryHall, std::string("lotteryHall://bench"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_OpenRouteToFirstFrame, tripSearch, std::string("tripSearch://home"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_OpenRouteToFirstFrame, tripOrder, std::string("tripOrder://bench"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_OpenRouteToFirstFrame, itemDetail, std::string("itemDetail://XXX?itemId=2002"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_OpenRouteToFirstFrame, itemSearch, std::string("itemSearch://bench"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// A full redraw of a settled screen, as a display pass draws it into the frame it keeps: main-thread processor
// time of each pass (the window's tree, its pictures and texts, the status bar), median of 30 passes, in a fresh
// forked process launched against the sandbox, its pictures and answers left to land for three seconds of the
// real clock. The item page (a screen of the usual kind) runs in the same program as the reference. Goal: the
// home tab at most 8.3 ms on one core (twice the display's rate), the game screen at most 6 ms.
struct RedrawFigures {
    double medianMainCpuSeconds = 0;
    bool drawn = false;
};

RedrawFigures redrawOnce(const std::string& url) {
    const Launched launched = launchApplication();
    ui::Window& window = *launched.delegate->window();
    (void)fnd::MainLoop::main().runUntil([] { return false; }, 3.0);
    RedrawFigures figures;
    if (!url.empty() && !zm::ZMURLRecognizeHelper::handleOpenURL(url))
        return figures;
    (void)fnd::MainLoop::main().runUntil([] { return false; }, 3.0);
    auto canvas = gfx::RasterContext::create(window.bounds().size, 2);
    if (!canvas)
        return figures;
    std::vector<double> passes;
    // ZM_REDRAW_PASSES asks for more passes, for a profiler to see the redraw rather than the launch.
    const char* asked = std::getenv("ZM_REDRAW_PASSES");
    const int count = asked ? std::max(2, std::atoi(asked)) : 31;
    for (int pass = 0; pass < count; ++pass) {
        const double cpu = mainThreadCpuSeconds();
        ui::renderFrame(window, **canvas);
        if (pass > 0)  // the first pass makes what a screen keeps for its next frames
            passes.push_back(mainThreadCpuSeconds() - cpu);
    }
    figures.medianMainCpuSeconds = median(passes);
    figures.drawn = (*canvas)->pixelWidth() == 640;
    return figures;
}

double g_itemPageRedrawMs = 0;

void BM_FullRedraw(benchmark::State& state, const std::string& url) {
    std::vector<double> cpu;
    int run = 0;
    for (auto _ : state) {
        setenv("ZUMARO_DATA", (g_workFolder + "/redraw" + std::to_string(run++)).c_str(), 1);
        const auto measured = inFreshProcess<RedrawFigures>([&] { return redrawOnce(url); });
        if (!measured || !measured->drawn) {
            state.SkipWithError(("the screen did not open and draw: " + url).c_str());
            return;
        }
        state.SetIterationTime(measured->medianMainCpuSeconds);
        cpu.push_back(measured->medianMainCpuSeconds * 1000.0);
    }
    const double ms = median(cpu);
    state.counters["main_cpu_median_ms"] = ms;
    if (url.rfind("itemDetail:", 0) == 0)
        g_itemPageRedrawMs = ms;
    else if (g_itemPageRedrawMs > 0)
        state.counters["ratio_to_item_page"] = ms / g_itemPageRedrawMs;
}
// The reference first, so the others can print their ratio to it.
BENCHMARK_CAPTURE(BM_FullRedraw, itemPage, std::string("itemDetail://XXX?itemId=2002"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FullRedraw, homeTab, std::string())
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FullRedraw, gameScreen, std::string("fluvane://game"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A figure of a running process's status in MiB ("VmRSS:" resident now, "VmHWM:" its peak so far); 0 when it
// cannot be read.
double statusMegabytes(pid_t process, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
    return 0;
}

double residentMegabytes(pid_t process) { return statusMegabytes(process, "VmRSS:"); }

struct ProcessFigures {
    double firstFrameSeconds = 0;  // to the marker line on its output
    double quitSeconds = 0;  // to the quit's answer on its output
    double exitSeconds = 0;
    double cpuSeconds = 0;  // user and system time of the process and its threads
    double peakMegabytes = 0;  // the largest of its own and its waited-for children's (wait4)
    double markedPeakMegabytes = 0;  // the peak up to the marker line (the first frame's answer)
    double minorFaults = 0;  // pages first touched: steadier than the times on a shared machine
    bool ok = false;  // exited with status 0, the marker seen when one was asked for
    bool exited = false;  // ended by itself (whatever its status)
};

// The program started with `arguments` (ZM_LAUNCH_PROGRAM names another build to start instead, to compare
// before and after a change under the same load), its standard input and output on pipes.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments) : m_start(std::chrono::steady_clock::now()) {
        int in[2], out[2];
        if (pipe(in) != 0)
            return;
        if (pipe(out) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        const char* other = std::getenv("ZM_LAUNCH_PROGRAM");
        const char* program = other ? other : ZM_BENCH_PROGRAM;
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execv(program, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    ~Program() {
        closeInput();
        if (m_output >= 0)
            close(m_output);
        if (m_pid > 0 && !m_waited)
            waitpid(m_pid, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return m_pid; }
    const std::string& output() const { return m_text; }
    double secondsSinceStart() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

    void send(const std::string& text) {
        if (m_input >= 0)
            (void)!write(m_input, text.data(), text.size());
    }
    void closeInput() {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }
    // Appends what the program wrote next to the output; false at its end.
    bool readMore() {
        char buffer[4096];
        const ssize_t n = m_output >= 0 ? read(m_output, buffer, sizeof buffer) : 0;
        if (n <= 0)
            return false;
        m_text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Sends one driver command and answers what the program wrote up to and including the command's
    // answer ("ok ..." or "error ..."; a dump's tree comes before it). Empty when the program ended first.
    std::string ask(const std::string& command) {
        const std::size_t from = m_text.size();
        send(command + "\n");
        for (std::size_t line = from;;) {
            const std::size_t end = m_text.find('\n', line);
            if (end == std::string::npos) {
                if (!readMore())
                    return {};
                continue;
            }
            const std::string_view text(m_text.data() + line, end - line);
            if (text == "ok" || text.starts_with("ok ") || text.starts_with("error "))
                return m_text.substr(from, end + 1 - from);
            line = end + 1;
        }
    }

    // Waits for the exit (after the input is closed) and fills in what the process cost.
    ProcessFigures wait() {
        ProcessFigures figures;
        closeInput();
        while (readMore()) {
        }
        int status = 0;
        rusage usage{};
        if (m_pid <= 0 || wait4(m_pid, &status, 0, &usage) != m_pid)
            return figures;
        m_waited = true;
        figures.exitSeconds = secondsSinceStart();
        figures.quitSeconds = figures.exitSeconds;
        figures.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
        figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        figures.minorFaults = static_cast<double>(usage.ru_minflt);
        figures.exited = WIFEXITED(status);
        figures.ok = figures.exited && WEXITSTATUS(status) == 0;
        return figures;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_waited = false;
    std::string m_text;
};

// Starts the program with `arguments` and `input` on its standard input, and times the first output line
// equal to `marker` (unless empty), the quit's answer and the exit.
ProcessFigures runProgram(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& marker) {
    Program program(arguments);
    program.send(input);
    program.closeInput();
    bool marked = marker.empty();
    double markedSeconds = 0;
    double markedPeak = 0;
    double quitSeconds = -1;
    while (program.readMore()) {
        if (!marked && program.output().find(marker + "\n") != std::string::npos) {
            marked = true;
            markedSeconds = program.secondsSinceStart();
            markedPeak = statusMegabytes(program.pid(), "VmHWM:");
        }
        if (quitSeconds < 0 && program.output().find("ok quit\n") != std::string::npos)
            quitSeconds = program.secondsSinceStart();
    }
    ProcessFigures figures = program.wait();
    figures.firstFrameSeconds = markedSeconds;
    figures.markedPeakMegabytes = markedPeak;
    if (quitSeconds >= 0)
        figures.quitSeconds = quitSeconds;
    figures.ok = figures.ok && marked;
    return figures;
}

// Runs the program once per iteration (a first run each time, its own data folder) and reports medians.
void runProcessBenchmark(benchmark::State& state, const std::vector<std::string>& arguments,
                         const std::string& input, const std::string& marker) {
    std::vector<double> firstFrame, quitToExit, exit, cpu, peak, firstFramePeak, faults;
    int run = 0;
    for (auto _ : state) {
        const std::string data = g_workFolder + "/process" + std::to_string(run++);
        setenv("ZUMARO_DATA", data.c_str(), 1);
        const ProcessFigures figures = runProgram(arguments, input, marker);
        if (!figures.ok) {
            state.SkipWithError("the program did not run to the end");
            return;
        }
        state.SetIterationTime(marker.empty() ? figures.exitSeconds : figures.firstFrameSeconds);
        firstFrame.push_back(figures.firstFrameSeconds * 1000.0);
        quitToExit.push_back((figures.exitSeconds - figures.quitSeconds) * 1000.0);
        exit.push_back(figures.exitSeconds * 1000.0);
        cpu.push_back(figures.cpuSeconds * 1000.0);
        peak.push_back(figures.peakMegabytes);
        firstFramePeak.push_back(figures.markedPeakMegabytes);
        faults.push_back(figures.minorFaults);
    }
    if (!marker.empty()) {
        state.counters["first_frame_ms"] = median(firstFrame);
        state.counters["quit_to_exit_ms"] = median(quitToExit);
        // What the launch holds back for its first frame loads after it: the peak at the frame's answer, beside
        // the whole run's (the quit writes what was recorded, with the libraries that takes).
        state.counters["first_frame_peak_rss_MiB"] = median(firstFramePeak);
    }
    state.counters["exit_ms"] = median(exit);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["peak_rss_MiB"] = median(peak);
    state.counters["page_faults"] = median(faults);
}

void BM_ProgramStartToFirstFrame(benchmark::State& state) {
    runProcessBenchmark(state, {"--headless"}, "draw\nquit\n", "ok draw");
}
BENCHMARK(BM_ProgramStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProgramBareStart(benchmark::State& state) {
    runProcessBenchmark(state, {"--help"}, "", "");
}
BENCHMARK(BM_ProgramBareStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The text of the first button of the frontmost alert in a dump of the windows; empty when none is up.
std::string frontAlertButton(const std::string& dump) {
    const std::size_t alert = dump.rfind(" AlertView (");
    if (alert == std::string::npos)
        return {};
    std::istringstream lines(dump.substr(dump.find('\n', alert) + 1));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t name = line.find_first_not_of(' ');
        const std::size_t open = line.find(" (");
        const std::size_t first = line.find('"');
        if (name == std::string::npos || open == std::string::npos || first == std::string::npos)
            continue;
        if (open >= 6 && line.compare(open - 6, 6, "Button") == 0 && line.back() == '"')
            return line.substr(first + 1, line.size() - first - 2);
    }
    return {};
}

// Answers the frontmost alert as a finger would (its first button), as long as one is up (a few at most);
// answers how many were answered.
int answerAlerts(Program& program) {
    int answered = 0;
    for (; answered < 4; ++answered) {
        const std::string button = frontAlertButton(program.ask("dump"));
        if (button.empty())
            break;
        program.ask("tap " + button);
        program.ask("wait 0.3");
    }
    return answered;
}

// A person's walk through the whole program, four times in one run: logged in, every tab, then every
// registered route opened from the home tab, drawn once it has settled and left again (the game's screen among
// them); an alert a screen puts up is answered before leaving it, and the game's first-run tutorial passed, as a
// finger would. The resident memory after each round shows what a visit leaves behind: the later rounds should
// cost about nothing over the first, so the first round shows what the later ones do (the home tab's own page, not
// the first start's stand-in; each screen's content, not its loading state; the hunt past the tutorial). Goal: at
// most 80 MiB. A route that needs more than its scheme may refuse to open; the walk goes on. ZM_WALK_ROUNDS=<n>
// walks n rounds instead (a longer run shows whether the later rounds stay flat).
std::size_t walkRounds() {
    const char* rounds = std::getenv("ZM_WALK_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? static_cast<std::size_t>(std::atoi(rounds)) : 4;
}

void BM_WalkOfEveryRouteFourTimes(benchmark::State& state) {
    zm::app::registerModules();
    const auto walk = [](Program& program, std::vector<double>& afterRound, double& walkPeak, int& alerts,
                         std::set<std::string>& stuck) {
        const auto steps = [&program](std::initializer_list<std::string> commands) {
            for (const std::string& command : commands)
                program.ask(command);
        };
        // A first start shows the bundle's home page until the network's configuration replaces it, 3 s on.
        steps({"idle 5", "wait 3.5", "idle 5"});
        steps({"tap 我的", "wait 1", "type buyer@sandbox.test", "tap 密码", "type zumaro密码1", "tap 登录", "idle"});
        for (std::size_t round = 0; round < walkRounds(); ++round) {
            for (const auto& tab : zm::app::mainTabs())
                steps({"tap " + std::string(tab.title), "wait 0.3", "idle 5", "draw"});
            steps({"tap 首页", "wait 0.3"});
            for (const auto& entry : zm::PlugInManager::scheme2ControllerMap()) {
                steps({"open " + entry.first + "://walk", "wait 0.5", "idle 5"});
                // The tutorial's first page swiped to its second, whose tap starts the hunt.
                if (program.ask("dump").find(" FVTutorialView (") != std::string::npos)
                    steps({"swipe 300 240 20 240", "idle 5", "tap 160 240", "idle 5"});
                steps({"draw"});
                alerts += answerAlerts(program);
                // At the root already: the screen left by itself (answering its alert), or it did not open.
                const std::string back = program.ask("back");
                const bool refused = back.find("error back") != std::string::npos;
                if (refused && back.find("already at the root") == std::string::npos)
                    stuck.insert(entry.first);
                steps({"wait 0.5", "idle 5"});
                alerts += answerAlerts(program);
            }
            steps({"tap 首页", "idle 5"});
            afterRound.push_back(residentMegabytes(program.pid()));
        }
        walkPeak = statusMegabytes(program.pid(), "VmHWM:");
        program.ask("quit");
    };
    for (auto _ : state) {
        setenv("ZUMARO_DATA", (g_workFolder + "/walk").c_str(), 1);
        std::vector<double> afterRound;
        double walkPeak = 0;
        int alerts = 0;
        std::set<std::string> stuck;
        Program program({"--headless"});
        walk(program, afterRound, walkPeak, alerts, stuck);
        const ProcessFigures figures = program.wait();
        if (!figures.exited || afterRound.size() != walkRounds()) {
            state.SkipWithError("the walk did not run to its end");
            return;
        }
        state.SetIterationTime(figures.exitSeconds);
        state.counters["routes"] = static_cast<double>(zm::PlugInManager::scheme2ControllerMap().size());
        // Alerts answered on the way, and the routes whose back was refused (a screen that could not be left,
        // or one that did not open).
        state.counters["alerts_answered"] = alerts;
        std::string refused;
        for (const std::string& scheme : stuck)
            refused += (refused.empty() ? "back refused: " : " ") + scheme;
        state.SetLabel(refused);
        for (std::size_t i = 0; i < afterRound.size(); ++i)
            state.counters["rss_after_round" + std::to_string(i + 1) + "_MiB"] = afterRound[i];
        // The program's own peak up to the quit (the quit adds nothing to it), and the peak the system reports at its
        // exit: the largest of the program's and its helper processes', the game's GL process among them.
        state.counters["walk_peak_rss_MiB"] = walkPeak;
        state.counters["peak_rss_with_helpers_MiB"] = figures.peakMegabytes;
        // What the later rounds keep beyond the first: nothing, when a visit keeps nothing for the rest of the run.
        state.counters["growth_after_round1_MiB"] = afterRound.back() - afterRound.front();
    }
}
BENCHMARK(BM_WalkOfEveryRouteFourTimes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the sandbox in a process of its own; answers its port (0 on failure). It stops when this
// process closes the returned pipe.
int startSandbox(int& keepAlive) {
    int portPipe[2], lifePipe[2];
    if (pipe(portPipe) != 0 || pipe(lifePipe) != 0)
        return 0;
    if (fork() == 0) {
        close(portPipe[0]);
        close(lifePipe[1]);
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        int port = 0;
        std::unique_ptr<zm::sandbox::SandboxServer> server;
        if (config) {
            config->port = 0;
            config->messagingPort = 0;
            if (auto started = zm::sandbox::SandboxServer::start(*config)) {
                server = std::move(*started);
                port = server->port();
            }
        }
        (void)!write(portPipe[1], &port, sizeof port);
        char byte;
        while (read(lifePipe[0], &byte, 1) > 0) {
        }
        if (server)
            server->stop();
        _exit(0);
    }
    close(portPipe[1]);
    close(lifePipe[0]);
    keepAlive = lifePipe[1];
    int port = 0;
    if (read(portPipe[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        port = 0;
    close(portPipe[0]);
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/zm-launch-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    g_workFolder = folder;
    setenv("ZUMARO_BUNDLE", ZM_BENCH_RESOURCES, 0);
    setenv("ZUMARO_DATA", (g_workFolder + "/sandbox-data").c_str(), 1);

    int keepAlive = -1;
    const int port = startSandbox(keepAlive);
    if (port <= 0) {
        std::fprintf(stderr, "launch bench: the sandbox did not start\n");
        return 1;
    }
    // The shipped settings with every sandbox address moved to its port.
    const std::string settings = g_workFolder + "/settings.json";
    std::ofstream(settings) << fnd::stringByReplacingOccurrencesOfString(
        readText(std::string(getenv("ZUMARO_BUNDLE")) + "/settings.json"), "18080", std::to_string(port));
    setenv("ZUMARO_SETTINGS", settings.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    close(keepAlive);
    wait(nullptr);
    std::filesystem::remove_all(g_workFolder);
    return 0;
}
