#pragma once
// The zumaro program run headless on a command script against the sandbox on loopback: a fixture that starts
// the sandbox, runs the built program on a script and reads its screenshots.

#include "app/SharedClockJumps.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AppTest.h"
#include "sandbox/SandboxServer.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zmtest {

// A driver script of named steps: each step's commands end in a dump and a screenshot named after it
// (in folder); after the run, each step's dump is read back by its name.
class StepScript {
public:
    explicit StepScript(std::string folder) : m_folder(std::move(folder)) {}
    // Commands, then the step's dump and screenshot.
    void step(const std::string& commands, const std::string& name);
    // Commands without a dump.
    void then(const std::string& commands) { m_script += commands + "\n"; }
    const std::string& script() const { return m_script; }
    const std::vector<std::string>& names() const { return m_names; }
    std::string shot(const std::string& name) const { return m_folder + "/" + name + ".png"; }
    // Splits the program's output into the steps' dumps (each from the command before it up to its "ok
    // dump"); false when their number is not the steps'.
    bool readDumps(const std::string& output);
    // The dump of the named step (empty before readDumps or for an unknown name).
    const std::string& dump(const std::string& name) const;
    static bool shows(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

private:
    std::string m_folder;
    std::string m_script;
    std::vector<std::string> m_names;
    std::vector<std::string> m_dumps;
};

// The sandbox buyer's login typed into the login window on screen (the nick field focused), then sent.
inline constexpr const char* kBuyerLogIn = "type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录";
// Past a first start's notice and the home tab's new-version hint, a tap each: the home tab reloads its
// configuration 3 s after the cached one, and its pages land before the taps. What follows waits for the last tap.
inline constexpr const char* kPastTheHomeHint = "wait 5\nidle\ntap 160 300\nwait 1\ntap 160 300\n";

// The zumaro program in the build folder (app/CMakeLists.txt).
extern const char kZumaroProgram[];

class DriverTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The device's time zone the program runs in, whatever the machine's: UTC, eight hours behind the Beijing time
    // the sandbox's lottery service writes.
    virtual std::string deviceTimeZone() const { return "UTC"; }
    // The sandbox tells the test's manual clock unless a test wants the time of day the program lives in: then
    // the real clock (and its offset) plus the jumps of the program's test clock (app/SharedClockJumps.h), so
    // that a walk's jumps move the world's time with the phone's.
    virtual bool sandboxOnRealClock() const { return false; }
    // On the real clock, the seconds the sandbox's clock runs ahead of it (behind when negative): a walk that
    // wants a time of day of its own, which the program takes from the sandbox's answers.
    virtual double sandboxClockOffset() const { return 0; }
    // The program runs its script on the test clock (zumaro --test-clock): waits jump over the times it only
    // waits on its own timers and animations. A few walks keep the real clock, so that path stays tested.
    virtual bool programOnRealClock() const { return false; }

    std::string readFile(const std::string& path);
    // Where screenshots go: ZM_UI_SCREENSHOT_DIR when set (kept for a person to look at), else the test's folder.
    std::string screenshotFolder() const {
        const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
        return kept && *kept ? kept : temporaryFolder();
    }
    // Runs the program on the script (on the test clock unless programOnRealClock); answers its exit status,
    // its output in `output`. Environment: variable settings put before the program ("ZM_DRIVER_TIMES=...").
    int runProgram(const std::string& script, std::string& output, const std::string& environment = "");
    // The same with the program's data, script and output (out.txt, err.txt) in a folder of its own, so that two
    // programs can run at once against the test's sandbox (two people in one world).
    int runProgramIn(const std::string& folder, const std::string& script, std::string& output,
                     const std::string& environment = "");
    // Runs the program as a person would on a machine without a display: no options, no display variables,
    // SDL left to its own choice of driver, the script on its standard input.
    int runProgramWithoutDisplay(const std::string& script, std::string& output);
    // Answers the sandbox holds back (its hold switches) while a step shows the client waiting, or whatever
    // the test does once a step is shown (faults set, counts read): let go once that step's screenshot is on
    // disk, or when the program ended without it. A script that goes on only after the test has acted puts
    // awaitRelease() after the step: the program waits there, on either clock, until release has run.
    struct HeldAnswers {
        std::string step;
        std::function<void()> release;
    };
    // The driver command that waits until the held answers' release has run (the last one's, of several).
    std::string awaitRelease() const { return "waitfile " + releasedMark(); }
    // Runs the program on the steps' script, reads back their dumps and checks every step's screenshot; false
    // when the dumps do not match the steps (the program's exit status is checked, not answered). The program's
    // output in `output` when asked for. Several holds act in their order, each once its step is on disk (a
    // snapshot's file counts too: "message" for steps.shot("message")).
    bool runSteps(StepScript& steps, std::string* output = nullptr, const HeldAnswers* held = nullptr);
    bool runSteps(StepScript& steps, std::string* output, const std::vector<HeldAnswers>& holds);
    // Each text is in the named step's dump.
    static void expectShows(const StepScript& steps, const std::string& step, const std::vector<const char*>& texts);
    // A 640 x 960 picture with more than three colours on a coarse grid.
    void expectScreenshot(const std::string& png);
    // The decoded picture; none (and a failure) when it cannot be read.
    gfx::ImageRef readScreenshot(const std::string& png);
    static bool has(const std::string& tree, const std::string& text) { return tree.find(text) != std::string::npos; }
    // The view trees a script dumped, in order (each from the command before up to its "ok dump").
    static std::vector<std::string> dumpsOf(const std::string& output);
    // The frame (in its parent) of the first view whose dump line holds the text; none without one.
    static std::optional<gfx::Rect> frameOf(const std::string& tree, const std::string& text);
    // The colour at a point of the screen (points; the pictures are 2x), as 0xRRGGBB.
    static std::uint32_t rgbAt(const gfx::Image& image, double x, double y) {
        return image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8;
    }
    static std::uint32_t rgbAt(const gfx::ImageRef& image, double x, double y) { return rgbAt(*image, x, y); }
    // Pixels near the colour (each channel within 40) in the rectangle of points (the pictures are 2x).
    static std::size_t pixelsNear(const gfx::ImageRef& image, gfx::Rect points, int r, int g, int b);
    // The pixels of the area (points) in a colour of the sandbox's drawn pictures: their channels spread over
    // 40 levels, where the screens' white, greys and black do not.
    static std::size_t picturePixels(const gfx::ImageRef& image, gfx::Rect points);
    // The pixels of the area (points) whose channels (r, g, b) pass the test.
    static std::size_t pixelsWhere(const gfx::ImageRef& image, gfx::Rect points,
                                   const std::function<bool(int, int, int)>& passes);

    // The requests the sandbox answered with that status so far, as its log writes them ("GET <path> ...").
    std::vector<std::string> requestsAnswered(int status) const;

    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;

private:
    // The sandbox's log of answered requests, written on its threads.
    struct RequestLog {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<RequestLog> m_requestLog = std::make_shared<RequestLog>();
    // The program's clock jumps the sandbox follows (sandboxOnRealClock).
    std::shared_ptr<zm::app::SharedClockJumps> m_clockJumps;
    std::string clockJumpsFile() const { return temporaryFolder() + "/clock-jumps"; }
    int m_layoutRuns = 0;
    // The file runSteps writes once the held answers' release has run.
    std::string releasedMark() const { return temporaryFolder() + "/released"; }

    // With ZM_UI_SCREENSHOT_DIR set, the pictures of the screens the layout check reported on are kept there, named
    // "<suite>.<test>.run<n>.layout-<step>.png" (n counts the test's runs of the program).
    void keepLayoutPictures(const std::string& reports);
    // The layout reports with each dump's step named by the screenshot that follows it in the script.
    static std::string namedSteps(const std::string& reports, const std::string& script);
    // Runs a shell command line of the program (its options and input) with the test's bundle and settings, its
    // data in the folder's data and its output in the folder's out.txt and err.txt.
    int run(const std::string& folder, const std::string& environment, const std::string& arguments,
            std::string& output);
};

}  // namespace zmtest
