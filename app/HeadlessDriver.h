#pragma once
// Drives the client without a display, one command a line (from a script file or standard input), so a
// person or a CI step can use it from a terminal:
//
//   tap <text>          taps, as a finger does, a shown view showing that text or carrying it as its
//                       accessibility label (a picture-only button by its picture's name, see dump), the texts
//                       read as a person reads them (blanks at either end dropped, each run of white space
//                       inside one space): of several, the frontmost window's first (an alert's or action
//                       sheet's button, a key of the keyboard), then one inside a control, then the first in
//                       the tree that a finger reaches. A finger's touch goes where the window's hit testing
//                       sends it, painted or not: the tap is made only at a point where that is the view, a
//                       view inside it or one that holds it (the row around its text). Else nothing is
//                       tapped and the error names what takes the touch there ("is covered by Button
//                       \"移到收藏夹\" ...", "is covered by the keyboard: ...", a view that "takes the touch
//                       there though it shows nothing") or where the view is (scrolled away, outside what
//                       holds it). Failing a view: a link of a shown web page by its text, or an item of the
//                       shown edit menu
//   tap <x> <y>         taps a point of the screen (points): the frontmost window there takes it. A tap
//                       that falls on a view in the middle of an animation is swallowed, as on the
//                       phone, and is an error that says so
//   type <text>         types into the first responder (refused while a window covers the keyboard)
//   return              presses the keyboard's return key for the first responder (the same)
//   swipe <x1> <y1> <x2> <y2>
//                       a finger moved from one point of the window to the other: a swipe recognizer
//                       under the first point takes it, else the scroll view there that scrolls; the innermost wins
//                       (sideways: the innermost that scrolls sideways, so a list in a paged strip turns the strip);
//                       a slider's thumb under the first point is dragged along to the second; where nothing
//                       scrolls along the swipe, a control under the first point gets the finger (lifted inside
//                       it, a touch up inside)
//   open <url>          opens the URL through the router (as a link inside the program would); a page's
//                       own schemes ("talkTo://<nick>", "bookCoverScan://") go to the page hook, as a tap
//                       inside a page sends them; when nothing opens it, the error says "unknown scheme"
//                       or "class X not registered"
//   outside <url>       another program opens the URL (through the application's delegate, as the system
//                       hands it); an error when nothing opens it
//   push <class>        pushes a new screen of the registered view-controller class on the selected tab's
//                       stack (screens that nothing opens yet)
//   notify [background] <json> | notify [background] <url>
//                       a push notification with that payload ({"aps": {"alert": "...", "badge": 1}, "url": ...})
//                       as the phone delivers it: in front, the program hears it at once; with background, the
//                       person has left the program for the home screen, the phone shows the push (its alert,
//                       the icon's badge) and the person opens it, so the program comes to the front, hears the
//                       payload and becomes active. A push without an alert cannot be opened from the background
//   back                pops the selected tab's navigation stack (or dismisses what it presents); an
//                       error while an alert or an action sheet is up (a finger must answer it)
//   hold <text> [s]     presses the view showing that text, keeps it pressed that long on the main
//   hold <x> <y> [s]    loop's clock (1 s unless told) and releases it: press, then release
//   press <text>        puts a finger down on the view showing that text (or the point) and keeps it
//   press <x> <y>       there, so that screenshots and dumps show what a held press shows
//   release [<x> <y>]   lifts the pressed finger, moved first to that point of the screen if given; the
//                       long-press recognizers judge by the time since the press
//   frames <path>       the camera's pictures from now on: a picture file or a folder of them
//   camera              takes the picture on the shown image picker's camera
//   pick <n>            chooses the album picture at index n of the shown image picker
//   motion shake [axes] [s]
//                       shakes the device along x (the default), x and y together, or z (through the
//                       screen), for 0.6 s unless told (up to 60 s); the accelerometer feeds the window's
//                       shake, which x and xy make; a later motion command ends it
//   motion tilt x y z   holds the device still with gravity along (x, y, z) in g
//   network off|on      cuts the program off the network from now on, as when every link is down: the
//                       reachability says so, and every connection fails as on an unreachable network
//                       (HTTP exchanges and picture loads, the messaging socket; open ones break too).
//                       on brings it back
//   location <lat> <lng>
//                       the position the location service gives to each search from now on
//   wait <seconds>      runs the main loop on the real clock for that long
//   idle [seconds]      runs the main loop until the screen is at rest: no HTTP exchange, work of the program's
//                       threads, messaging call or login, or task of the main loop under way, no animation
//                       moving a view on screen, and no one-shot timer of work due within half a second (one
//                       set by an answer, a touch or a task, or by the timer such work set: a login's follow-up
//                       half a second after its answer; the timers a screen re-arms for its own rhythm, a strip
//                       turning in a hidden tab, are not waited for). Each source counts its work from the
//                       moment it is asked for, so no quiet time is waited out. An error naming what kept it
//                       busy when still busy after that long (30 s unless told)
//   waitfor <text> [s]  runs the main loop until a shown view shows that text within its words (a line of
//                       a label of two) or as its accessibility label (at most 20 s of real time unless told)
//   waitstill <text> [s]
//                       as waitfor, until such a view is also still: nothing animates it or what holds it (a
//                       message that fades in has come up whole, whatever else on the screen runs on); the
//                       screen stays as found for the next command (a `snapshot` of the message whole)
//   waitfile <path> [s] runs the main loop until the file exists: a test's sign that it has acted on what the
//                       last command showed (the sandbox's answers changed, counts read). A test clock does not
//                       jump meanwhile: what the program does in that time takes real time, as the other side
//                       does. At most 20 s unless told
//   monkey <count> <seed>
//                       a random walk of that many steps that aims at what it has not yet seen, its choices
//                       drawn from a generator of that seed (the same walk from the same screens): taps on
//                       what a finger reaches in the frontmost window, weighted by how rarely the screen they
//                       led to was reached (now and then anywhere), swipes, backs, tabs, routes opened as
//                       URLs from outside, texts typed into a focused input, pauses to read; back and the
//                       tabs once it has stayed on a screen for a while. Each step comes to rest (a second at
//                       most); a screen reached the first time is read for 10 s of the clock. One line a step
//                       ("monkey 12 tap Button \"登录\" ... -> LoginViewController", refused ones say why), a
//                       line "monkey loop <endpoint> asked <n> times in 10 s without a step ..." for an endpoint
//                       asked in a loop, "monkey stuck on <screen> ..." when 50 steps in a row left the screen
//                       as it was (the walk stops there), "monkey screens <n>: <classes>" (the view
//                       controllers reached), then "monkey done <steps> steps, seed <seed>:" with the count of
//                       each kind (app/DriverMonkey.h)
//   screenshot <path>   writes a PNG of the window
//   snapshot <path>     writes a PNG of the window as it is now, without letting animations end first (a
//                       message that shows for a second while a screen's own animation runs on)
//   draw                draws the window once, as a display pass does (a launch's first frame: the loads the
//                       launch holds back go after it, or before the first command of a session that is not a draw)
//   check               judges what the window shows now (ui::checkLayout, after letting animations end as
//                       dump does): one line "layout <report>" for each fault the accepted exceptions
//                       (app/LayoutExceptions.h) leave, and an error when there is one
//   dump                writes the view tree of every shown window (back to front), one view a line,
//                       line breaks in texts escaped, an accessibility label other than the text as
//                       label "<label>", "hidden" and "disabled" marked; a shown edit menu
//                       follows as one line: EditMenu "<item>" ...
//   pasteboard          writes the general pasteboard's text: pasteboard "<text>" (none: pasteboard none)
//   quit                ends the session
//
// screenshot and dump first let animations end and the work they leave run (a push is shown where it
// ends); one straight after the other shows the same moment. "{sandbox}" anywhere in a line stands for the sandbox's address from the settings (scheme, host
// and port, as scripts/run chose them).
//
// With ZM_LAYOUT_REPORTS=<file> in the environment, every dump and screenshot also checks (one check for a
// screenshot straight after a dump) and appends each report to the file as "<command>: <report>" (a dump
// numbered: "dump 3" is the session's third, and the screen it judged written beside the file as
// "<file>.3.png"), so a walk's every screen is judged without a check command of its own.
//
// After a command's answer, each URL the program handed to another program meanwhile (a browser page, the
// payment app, a phone number) follows on a line of its own: "opened <url>".
//
// Blank lines and lines starting with '#' are skipped. Answers and errors are written to the output, one
// line each ("ok ...", "error ..."); a failed command does not end the session.

#include "platform/foundation/Result.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/Window.h"

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zm::app {

class HeadlessDriver {
public:
    HeadlessDriver(ui::Ref<ui::Window> window, std::ostream& out) : m_window(std::move(window)), m_out(out) {}

    // Runs commands until quit or the end of the input; answers how many commands failed.
    int run(std::istream& in);
    // One command line; false once the session should end.
    bool execute(const std::string& rawLine);
    int failures() const { return m_failures; }

    // The tree below root: class, frame, text and "hidden" (a tab bar adds "badge <title>=<value>" per
    // badge, a screen's own view "controller <class>"), indented by depth.
    static std::string dumpTree(const ui::View& root);
    // The sandbox's address from the settings ("http://127.0.0.1:18080"), which "{sandbox}" in a command
    // stands for.
    static std::string sandboxAddress();
    static std::string expandPlaceholders(const std::string& line);

    // How long screenshot and dump wait at most for animations to end.
    static constexpr double kSettleSeconds = 5;
    // How far ahead idle looks for one-shot timers that are work still to come (a login's follow-up half a second
    // after its answer; a later one is the screen's own pace, which a person waits for), and the echo such a timer
    // has at most (fnd::MainLoop::nextOneShotDue): set by a task, an answer or a touch, or by the timer such work
    // set (a message's hiding after it faded in). A screen's own rhythm, re-armed from its timers, is no work.
    static constexpr double kTimerHorizonSeconds = 0.5;
    static constexpr unsigned kWorkEcho = 1;
    static constexpr double kWaitForSeconds = 20;
    static constexpr long kMonkeyMaxSteps = 1000000;
    // How long a monkey step waits at most for the screen to come to rest (of real time, as idle's bound).
    static constexpr double kMonkeyRestSeconds = 3;

    // Puts the main loop on a test clock (fnd::TestClock): waits jump over the gaps where the program only
    // waits on its own timers and animations, while no HTTP exchange, queued background task, owed sound
    // buffer or messaging login is under way (answers and workers stay on the real clock). Before the launch:
    // it drops the loop's pending work. With a file of shared jumps (SharedClockJumps.h) the clock goes on from
    // the jumps kept there and keeps its own there, so that the test's sandbox follows it; false when that file
    // cannot be opened.
    static bool useTestClock(const std::string& sharedJumps = {});

    // Takes the pages' own schemes for `open` (the program sets it over the page actions); answers
    // whether something took the URL. Without one, such URLs are errors.
    using PageSchemeHook = std::function<bool(const std::string& url)>;
    static void setPageSchemeHook(PageSchemeHook hook);
    static bool isPageSchemeURL(const std::string& url);

private:
    void settle();
    // The reports of the check on what the window shows now that no exception accepts, one line each.
    std::vector<std::string> layoutReports() const;
    fnd::Status checkCommand();
    // After a dump or screenshot, when ZM_LAYOUT_REPORTS names a file: the reports appended to it.
    void checkStep(const std::string& line) const;
    // Writes a line "opened <url>" for each URL the program opened outside since the last command.
    void reportOpenedURLs();
    // Whether an animation with an end still moves a view on screen.
    static bool animating();
    static ui::Ref<ui::View> animatingOnScreen();
    // Whether the view lies on screen: in a window, inside its bounds, neither it nor an ancestor hidden.
    static bool onScreen(const ui::View& view);
    // What keeps the program from rest: its kind ("request", "background work", "messaging call", "messaging
    // login", "posted task", "animation", "timer") and in words ("an HTTP exchange"); none at rest: no HTTP
    // exchange, work of its threads, messaging call or login, task of the main loop or animation on screen under
    // way, and no one-shot timer of work due by until.
    struct Unrest {
        const char* kind;
        std::string why;
    };
    static std::optional<Unrest> unrest(double until);
    // The part of that unrest under way off the main loop (an exchange, the threads' work, a messaging call or
    // login), whose answers come at their own pace: the test clock does not jump while it lasts.
    static std::optional<Unrest> workOffTheMainLoop();
    // Runs the loop until the program is at rest; false when still busy after seconds (with what, in busyWith).
    // The kinds of what it waited on, each once in the order met, go to waitedOn.
    bool waitUntilQuiet(double seconds, std::string* busyWith = nullptr, std::vector<std::string>* waitedOn = nullptr);
    // The shown windows, the frontmost first (the driver's own window always among them).
    std::vector<ui::Ref<ui::Window>> shownWindows() const;
    // The window a touch at that screen point goes to.
    ui::Ref<ui::Window> windowAt(gfx::Point screen) const;
    // Where a finger on the view lands so that the window's hit testing gives the touch to it (or to a
    // view inside it, or to the control around it): a point of the screen; else why none does ("is
    // covered by ...", "is out of sight (outside ...)").
    struct Reach {
        std::optional<gfx::Point> screen;
        std::string why;
    };
    Reach reach(const ui::Ref<ui::Window>& window, const ui::Ref<ui::View>& view) const;
    // The point a finger on the text takes in the window: of its shown views carrying it (words or
    // accessibility label), those inside a control first, the first a finger reaches; an error of code
    // kNotShown when none carries it.
    fnd::Result<gfx::Point> targetIn(const ui::Ref<ui::Window>& window, const std::string& text) const;
    // The same in the frontmost window that carries the text.
    fnd::Result<gfx::Point> targetOf(const std::string& text) const;
    static constexpr int kNotShown = 3;
    // The view of an animation running now that ignores touches, around the view; none when it is still.
    static ui::Ref<ui::View> animatingAround(const ui::View& view);
    fnd::Status tapText(const std::string& text);
    fnd::Status tapPoint(gfx::Point point);
    // Until a shown view shows the text (and, when still, nothing animates it or what holds it).
    fnd::Status waitFor(const std::string& arguments, bool still);
    fnd::Status waitForFile(const std::string& arguments);
    fnd::Status typeText(const std::string& text);
    fnd::Status pressReturn();
    // Keys reach the input only while the keyboard that shows them is uncovered: an alert over the keyboard
    // takes the finger (its error names what covers it).
    fnd::Status keysReachable() const;
    fnd::Status swipe(gfx::Point from, gfx::Point to);
    fnd::Status openURL(const std::string& url);
    fnd::Status openFromOutside(const std::string& url);
    fnd::Status push(const std::string& className);
    fnd::Status notify(const std::string& arguments);
    fnd::Status back();
    fnd::Status hold(const std::string& arguments);
    fnd::Status press(const std::string& target);
    fnd::Status release(const std::string& arguments);
    fnd::Status choosePicture(const std::string& command, const std::string& arguments);
    fnd::Status feedMotion(const std::string& arguments);
    fnd::Status useFrames(const std::string& path);
    fnd::Status setNetwork(const std::string& state);
    fnd::Status setLocation(const std::string& arguments);
    // count steps of the walk of DriverMonkey.h from the generator seeded so.
    void runMonkey(long count, unsigned long seed);
    friend class DriverMonkey;
    static std::string describeView(const ui::View& view);
    void report(const std::string& command, const fnd::Status& status);

    ui::Ref<ui::Window> m_window;
    // The frame `draw` passes into, kept as a display keeps its own.
    std::unique_ptr<gfx::RasterContext> m_frame;
    std::ostream& m_out;
    int m_failures = 0;
    int m_dumps = 0;  // dumps so far
    bool m_settled = false;  // the last command was a screenshot or dump, which settled
    std::size_t m_openedReported = 0;  // openedURLs already written
    // The finger that press put down, until release.
    struct Press {
        ui::Ref<ui::View> view;
        gfx::Point inWindow;
        double since = 0;
    };
    std::optional<Press> m_press;
};

}  // namespace zm::app
