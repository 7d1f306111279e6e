/*
 * Starts a sandbox server for each test, runs the built program as a child process against it, and
 * judges the run by its exit status, its text output and its pictures. SetUp must come first: it
 * writes the settings file, holding the sandbox's real port, that each run hands to the program.
 * The public run methods write a script into a folder and meet in run(), which builds the shell
 * command and checks the layout reports. runSteps adds a second thread when the test must act
 * while the program is still going. The files in the test's temporary folder are the channel
 * between the two processes.
 */
#include "DriverTestSupport.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "sandbox/ProcessSwitches.h"
#include "sandbox/testing/SandboxFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace zmtest {

// Each ASSERT here leaves SetUp at once, so m_sandbox may still be null when TearDown runs.
void DriverTest::SetUp() {
    zm::sandbox::resetProcessSwitches();
    AppTest::SetUp();
    auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
    ASSERT_TRUE(config) << config.error().message;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
    // port chosen is read back from the started server below.
    config->port = 0;
    config->messagingPort = 0;
    if (sandboxOnRealClock()) {
        // One clock for the world and the phone: the program's test clock jumps are the sandbox's too.
        std::filesystem::remove(clockJumpsFile());
        // The old file is removed first, so that jumps of an earlier run do not move this test's
        // clock. A non-null m_clockJumps also tells runProgramIn to pass the file to the program.
        m_clockJumps = zm::app::SharedClockJumps::open(clockJumpsFile());
        ASSERT_TRUE(m_clockJumps) << clockJumpsFile();
        // The offset is taken once, here, while the jumps are read at each call. With an offset of
        // -3600 and 5 s jumped so far, the sandbox tells real time minus 3595 s.
        config->services.clock = [offset = sandboxClockOffset(), jumps = m_clockJumps] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + offset +
                   jumps->load();
        };
    }
    // The callback holds its own share of the log, not `this`, and locks it because the server
    // calls it from its threads while the test may be reading.
    config->requestLog = [log = m_requestLog](const std::string& line) {
        const std::lock_guard<std::mutex> lock(log->mutex);
        log->lines.push_back(line);
    };
    auto server = zm::sandbox::SandboxServer::start(*config);
    ASSERT_TRUE(server) << server.error().message;
    m_sandbox = std::move(*server);
    auto settings = zm::sandboxtest::shippedSettingsOnPort(m_sandbox->port());
    ASSERT_TRUE(settings) << settings.error().message;
    // The device's time zone is the walk's, not the machine's: every date is shown in it. The text stays as shipped
    // otherwise (tests edit it in place).
    std::string text = *settings;
    const std::string machineZone = "\"timeZone\": \"\"";
    // The match is on the exact text, spacing included; a differently written setting fails the
    // test here rather than leaving the machine's zone in force.
    const std::size_t zone = text.find(machineZone);
    ASSERT_NE(zone, std::string::npos) << "the shipped settings name the device's time zone";
    text.replace(zone, machineZone.size(), "\"timeZone\": \"" + deviceTimeZone() + "\"");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // run names it in ZUMARO_SETTINGS.
    std::ofstream(temporaryFolder() + "/sandbox-settings.json") << text;
}

void DriverTest::TearDown() {
    // Held answers let go first, so that stopping does not wait on them.
    zm::sandbox::resetProcessSwitches();
    // Null when SetUp stopped at a failed assertion.
    if (m_sandbox)
        m_sandbox->stop();
    AppTest::TearDown();
}

std::vector<std::string> DriverTest::requestsAnswered(int status) const {
    // "<method> <path> <status> <ms>ms": the status is the word before the last.
    const std::string mark = " " + std::to_string(status) + " ";
    const std::lock_guard<std::mutex> lock(m_requestLog->mutex);
    std::vector<std::string> found;
    for (const std::string& line : m_requestLog->lines) {
        // For "GET /a 200 5ms" and status 200 the last space is at 10 and the mark " 200 " has 5
        // characters, so the comparison starts at 6, the space after the path. A 200 inside the
        // path does not match. The size test keeps the unsigned subtraction from wrapping on a
        // short line.
        const std::size_t timing = line.rfind(' ');
        if (timing != std::string::npos && timing >= mark.size() - 1 &&
            line.compare(timing - (mark.size() - 1), mark.size(), mark) == 0)
            found.push_back(line);
    }
    return found;
}

// A file that cannot be opened reads as an empty string, the same as an empty file; run() relies
// on this when no layout report was written.
std::string DriverTest::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int DriverTest::run(const std::string& folder, const std::string& environment, const std::string& arguments,
                    std::string& output) {
    const std::string bundle = sourceDir() + "/resources";
    // Every screen the walk dumps or photographs is judged by the layout check (HeadlessDriver.h): a report fails
    // the walk. The program lives in the zone the sandbox of the test tells its times in.
    const std::string reports = folder + "/layout-reports.txt";
    // Reports left by an earlier run in this folder would otherwise fail this one.
    std::filesystem::remove(reports);
    const std::string zone = fnd::TimeZone::defaultTimeZone().name();
    // The environment text stands first, so it may be plain assignments or an `env -u ...`
    // command, which takes the assignments after it as its own. The values are in single quotes
    // for the shell, so paths may hold spaces but no single quote.
    const std::string command = environment + " TZ='" + zone + "' ZM_LAYOUT_REPORTS='" + reports + "' ZUMARO_BUNDLE='" +
                                bundle + "' ZUMARO_DATA='" + folder + "/data' ZUMARO_SETTINGS='" + temporaryFolder() +
                                "/sandbox-settings.json' '" + kZumaroProgram + "' " + arguments + " > '" + folder +
                                "/out.txt' 2> '" + folder + "/err.txt'";
    const int status = std::system(command.c_str());
    output = readFile(folder + "/out.txt");
    const std::string layout = readFile(reports);
    // Counted before the check, since both the failure message and the names of the kept pictures
    // use this run's number.
    ++m_layoutRuns;
    // An EXPECT, not an ASSERT: the pictures are still kept and the exit status still returned
    // after a report.
    EXPECT_EQ(layout, "") << "the layout check reports what a person would see wrong (run " << m_layoutRuns << "):\n"
                          << namedSteps(layout, readFile(folder + "/script.txt"));
    keepLayoutPictures(reports);
    // -1 stands for a shell that did not exit normally, so callers that compare with 0 see a
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DriverTest::namedSteps(const std::string& reports, const std::string& script) {
    // The screenshot after each dump of the script names its step.
    std::vector<std::string> stepOfDump;
    std::istringstream lines(script);
    bool dumped = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "dump") {
            // Every dump gets an entry, empty until a screenshot names it, so that the entries
            // keep the numbering of the dumps even where one has no screenshot.
            stepOfDump.emplace_back();
            dumped = true;
        } else if (dumped && line.starts_with("screenshot ")) {
            stepOfDump.back() = std::filesystem::path(line.substr(11)).stem().string();
            dumped = false;
        } else if (!line.empty() && line[0] != '#') {
            // Any other command may change the screen, so a later screenshot no longer names this
            // dump; blank lines and # lines do not count as commands.
            dumped = false;
        }
    }
    std::string named;
    std::istringstream in(reports);
    for (std::string line; std::getline(in, line);) {
        std::size_t k = 0;
        // Reports count dumps from 1. If the first dump is followed by "screenshot /t/cart.png",
        // the line "dump 1: x" becomes "dump 1 (cart): x". A number outside the script's dumps, or
        // a dump without a name, leaves the line as it is.
        if (std::sscanf(line.c_str(), "dump %zu:", &k) == 1 && k >= 1 && k <= stepOfDump.size() &&
            !stepOfDump[k - 1].empty())
            line.insert(line.find(':'), " (" + stepOfDump[k - 1] + ")");
        named += line + "\n";
    }
    return named;
}

void DriverTest::keepLayoutPictures(const std::string& reports) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    if (!kept || !*kept)
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The run number keeps several runs of one test from overwriting each other's pictures, as in
    // "Suite.Test.run2.layout-dump3.png".
    const std::string name =
        std::string(test->test_suite_name()) + "." + test->name() + ".run" + std::to_string(m_layoutRuns);
    std::istringstream in(readFile(reports));
    std::set<std::string> copied;
    for (std::string line; std::getline(in, line);) {
        // The picture of the screen each report was found on: a dump's beside the reports, a screenshot's its own.
        std::string picture, as;
        std::size_t k = 0;
        if (std::sscanf(line.c_str(), "dump %zu:", &k) == 1) {
            picture = reports + "." + std::to_string(k) + ".png";
            as = "dump" + std::to_string(k);
        } else if (line.starts_with("screenshot ")) {
            picture = line.substr(11, line.find(": ") - 11);
            as = std::filesystem::path(picture).stem().string();
        }
        // Several reports can concern one screen; its picture is copied once. Lines of neither
        // form have no picture and are passed over.
        if (picture.empty() || !copied.insert(picture).second)
            continue;
        // A picture that cannot be copied does not fail the test or throw: the copies are only an
        // aid.
        std::error_code ignored;
        std::filesystem::copy_file(picture, std::string(kept) + "/" + name + ".layout-" + as + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

int DriverTest::runProgram(const std::string& script, std::string& output, const std::string& environment) {
    return runProgramIn(temporaryFolder(), script, output, environment);
}

int DriverTest::runProgramIn(const std::string& folder, const std::string& script, std::string& output,
                             const std::string& environment) {
    std::filesystem::create_directories(folder);
    // run() reads the script back from this same name to put step names on the layout reports.
    std::ofstream(folder + "/script.txt") << script;
    // The real clock wins even when a jumps file is open. That file lies in the test's temporary
    // folder, not in `folder`, so two programs started in different folders share one set of jumps
    // with the sandbox.
    const std::string clock = programOnRealClock() ? ""
                              : m_clockJumps    ? " --test-clock --clock-jumps '" + clockJumpsFile() + "'"
                                                : " --test-clock";
    return run(folder, environment, "--script '" + folder + "/script.txt'" + clock, output);
}

int DriverTest::runProgramWithoutDisplay(const std::string& script, std::string& output) {
    const std::string folder = temporaryFolder();
    std::ofstream(folder + "/script.txt") << script;
    // No clock option is passed, whatever programOnRealClock answers.
    return run(folder, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "< '" + folder + "/script.txt'", output);
}

bool DriverTest::runSteps(StepScript& steps, std::string* output, const HeldAnswers* held) {
    return runSteps(steps, output, held ? std::vector<HeldAnswers>{*held} : std::vector<HeldAnswers>{});
}

bool DriverTest::runSteps(StepScript& steps, std::string* output, const std::vector<HeldAnswers>& holds) {
    std::string out;
    int status = -1;
    if (holds.empty()) {
        status = runProgram(steps.script(), out);
    } else {
        // A screenshot kept from an earlier run would let the answers go at once.
        for (const HeldAnswers& held : holds)
            std::filesystem::remove(steps.shot(held.step));
        // A mark left by an earlier run in this test would let waitfile pass before the release.
        std::filesystem::remove(releasedMark());
        std::atomic<bool> ended = false;
        // The program runs on its own thread so that this one can watch for screenshots. `out` and
        // `status` belong to that thread until the join; only `ended` is read before it.
        std::thread program([&] {
            status = runProgram(steps.script(), out);
            ended = true;
        });
        // The screenshot appears whole under its name, and the program handles no answer while it writes it.
        for (const HeldAnswers& held : holds) {
            // A program that ends early also ends the wait, and the release still runs, so no
            // answer stays held. Holds are taken strictly in order: a later step's screenshot is
            // not looked at before the earlier hold is released.
            while (!ended && !std::filesystem::exists(steps.shot(held.step)))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            held.release();
        }
        // Written after the last release, so a script with several holds that waits on this file
        // waits for all of them.
        std::ofstream(releasedMark()) << "released\n";
        program.join();
    }
    EXPECT_EQ(status, 0) << out << readFile(temporaryFolder() + "/err.txt");
    const bool read = steps.readDumps(out);
    EXPECT_TRUE(read) << "the program's dumps do not match the steps\n" << out;
    // Without matching dumps the run probably broke off midway, and checking each missing
    // screenshot would only bury that failure.
    if (read)
        for (const auto& name : steps.names())
            expectScreenshot(steps.shot(name));
    if (output)
        *output = std::move(out);
    return read;
}

void DriverTest::expectShows(const StepScript& steps, const std::string& step, const std::vector<const char*>& texts) {
    for (const char* text : texts)
        EXPECT_TRUE(StepScript::shows(steps.dump(step), text)) << step << ": " << text << "\n" << steps.dump(step);
}

// Each tree starts after the previous "ok dump" (7 characters): "A ok dump B ok dump C" gives "A "
// and " B ", and the tail C is dropped. StepScript::readDumps differs in that its later pieces
// begin with the "ok dump" itself.
std::vector<std::string> DriverTest::dumpsOf(const std::string& output) {
    std::vector<std::string> trees;
    std::size_t from = 0;
    for (auto at = output.find("ok dump"); at != std::string::npos; at = output.find("ok dump", from)) {
        trees.push_back(output.substr(from, at - from));
        from = at + 7;
    }
    return trees;
}

std::optional<gfx::Rect> DriverTest::frameOf(const std::string& tree, const std::string& text) {
    const std::size_t at = tree.find(text);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t line = tree.rfind('\n', at);
    // The frame is the first parenthesis on the line that holds the text; on the first line there
    // is no newline before it, so the search starts at 0.
    const std::size_t open = tree.find('(', line == std::string::npos ? 0 : line);
    gfx::Rect frame;
    // A parenthesis past the line's end belongs to another view and is refused. On a last line
    // without a newline, find gives npos and the test lets it through. "(20,100 200x44)" reads as
    // origin 20,100 and size 200 by 44.
    if (open == std::string::npos || open > tree.find('\n', at) ||
        std::sscanf(tree.c_str() + open, "(%lf,%lf %lfx%lf)", &frame.origin.x, &frame.origin.y, &frame.size.width,
                    &frame.size.height) != 4)
        return std::nullopt;
    return frame;
}

namespace {

// The pixels of a rectangle of points (the pictures are 2x) whose channels pass the test.
template <class Test>
std::size_t countPixels(const gfx::ImageRef& image, gfx::Rect points, Test passes) {
    std::size_t found = 0;
    // A picture that readScreenshot could not read counts as no pixels instead of crashing the
    // test.
    if (!image)
        return found;
    // The far edges are left out: a rectangle at 10,5 of 20 x 10 points covers x 20 to 59 and y 10
    // to 29, 800 pixels.
    for (int y = static_cast<int>(points.y() * 2); y < static_cast<int>(points.maxY() * 2); ++y)
        for (int x = static_cast<int>(points.x() * 2); x < static_cast<int>(points.maxX() * 2); ++x) {
            // Red is in the top byte, then green and blue; the lowest byte is not looked at.
            const std::uint32_t p = image->pixelAt(x, y);
            if (passes(static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)))
                ++found;
        }
    return found;
}

}  // namespace

std::size_t DriverTest::picturePixels(const gfx::ImageRef& image, gfx::Rect points) {
    // A colour of 250, 240, 235 spreads over 15 and is not counted; 200, 150, 150 spreads over 50
    // and is.
    return countPixels(image, points, [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 40; });
}

std::size_t DriverTest::pixelsWhere(const gfx::ImageRef& image, gfx::Rect points,
                                    const std::function<bool(int, int, int)>& passes) {
    return countPixels(image, points, passes);
}

std::size_t DriverTest::pixelsNear(const gfx::ImageRef& image, gfx::Rect points, int r, int g, int b) {
    return countPixels(image, points, [&](int pr, int pg, int pb) {
        // The bound is strict: a channel 39 away passes, one 40 away does not.
        return std::abs(pr - r) < 40 && std::abs(pg - g) < 40 && std::abs(pb - b) < 40;
    });
}

gfx::ImageRef DriverTest::readScreenshot(const std::string& png) {
    const std::string bytes = readFile(png);
    EXPECT_FALSE(bytes.empty()) << png;
    auto image = gfx::Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(image) << png;
    // The failures above do not stop the test, so callers get null and must check it before using
    // the picture directly.
    return image ? *image : nullptr;
}

void DriverTest::expectScreenshot(const std::string& png) {
    auto image = readScreenshot(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);
    // Something is drawn: the picture is not one colour.
    std::set<std::uint32_t> colours;
    // Every 16th pixel each way gives 60 x 40 = 2400 samples, enough to tell a drawn screen from a
    // blank one without reading every pixel.
    for (int y = 0; y < 960; y += 16)
        for (int x = 0; x < 640; x += 16)
            colours.insert(image->pixelAt(x, y));
    EXPECT_GT(colours.size(), 3u);
}

void StepScript::step(const std::string& commands, const std::string& name) {
    m_names.push_back(name);
    // The screenshot follows the dump directly because namedSteps names a dump only by a
    // screenshot with no command between them. Names and dumps pair by position, so a dump added
    // through then() would upset the count in readDumps.
    m_script += commands + "\ndump\nscreenshot " + shot(name) + "\n";
}

bool StepScript::readDumps(const std::string& output) {
    // Cleared so that one StepScript can be run and read more than once.
    m_dumps.clear();
    std::size_t from = 0;
    for (std::size_t at = output.find("ok dump"); at != std::string::npos; at = output.find("ok dump", at + 1)) {
        m_dumps.push_back(output.substr(from, at - from));
        from = at;
    }
    return m_dumps.size() == m_names.size();
}

const std::string& StepScript::dump(const std::string& name) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string none;
    // Both bounds are needed, as the two lists differ in length after a failed readDumps. When two
    // steps share a name, the first one's dump is returned.
    for (std::size_t i = 0; i < m_names.size() && i < m_dumps.size(); ++i)
        if (m_names[i] == name)
            return m_dumps[i];
    return none;
}

}  // namespace zmtest
