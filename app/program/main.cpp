// zumaro: the phone client on a computer.
//
//   zumaro [--headless] [--script FILE] [--test-clock [--clock-jumps FILE]] | --help
//
// With a display (X11 or Wayland, or a driver named by SDL_VIDEODRIVER) it opens the desktop window.
// Without one it says so in one line and, as with --headless, runs without a window, reading driver
// commands (app/HeadlessDriver.h) from FILE or standard input; the exit status is 1 when a command failed.
// --test-clock (the driver tests) lets the driver's waits jump over the times the program only waits on itself;
// --clock-jumps FILE shares those jumps with the test's sandbox through the file (app/SharedClockJumps.h).

#include "app/AppDelegate.h"
#include "app/BrowserStandIn.h"
#include "app/HeadlessDriver.h"
#include "app/PaymentAppStandIn.h"
#include "app/program/LaunchWarmUp.h"
#include "app/program/ProgramHooks.h"
#include "app/program/Registrations.h"

#include "core/RYXRequest.h"
#include "core/ZMUserTrack.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "platform/desktop/DesktopWindow.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Heap.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/GLContext.h"
#include "platform/net/HttpQueue.h"
#include "platform/security/CryptoSetUp.h"
#include "platform/security/Keychain.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TimeChange.h"
#include "platform/ui/URLCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kExitDropRounds = 8;  // what dropped work lets go of may post again

constexpr const char* kUsage =
    "usage: zumaro [--headless] [--script FILE] [--test-clock [--clock-jumps FILE]] | --help\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The process's keychain: its store in the Library folder, its key in the file the setting names (a relative
// path is the data folder's). Without it no session, token or verifier is kept.
void configureKeychain() {
    std::string keyFile = fnd::Settings::shared().stringValue("security.keychainKeyFile");
    if (keyFile.empty()) {
        std::fputs("zumaro: no security.keychainKeyFile setting; nothing secret is kept\n", stderr);
        return;
    }
    if (keyFile.front() != '/')
        keyFile = fnd::Paths::join(fnd::Paths::applicationDataFolder(), keyFile);
    sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), keyFile);
}

// The desktop window's loop, or the driver's session; answers the exit status.
int run(const ui::Ref<ui::Window>& window, bool headless, const std::string& script) {
    if (!headless) {
        auto desktop = desktop::DesktopWindow::open(window);
        if (desktop) {
            (*desktop)->run();
            return 0;
        }
        std::fprintf(stderr, "zumaro: %s; running headless\n", desktop.error().message.c_str());
    }
    zm::app::HeadlessDriver driver(window, std::cout);
    if (script.empty())
        return driver.run(std::cin) == 0 ? 0 : 1;
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "zumaro: cannot read %s\n", script.c_str());
        return 1;
    }
    return driver.run(in) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool testClock = false;
    std::string clockJumps;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--headless")
            headless = true;
        else if (option == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (option == "--test-clock")
            testClock = true;
        else if (option == "--clock-jumps" && i + 1 < argc)
            clockJumps = argv[++i];
        else
            return usage();
    }
    if (!script.empty())
        headless = true;
    // A driver session of the tests: the main loop's waits jump over its idle gaps (HeadlessDriver.h).
    if (!clockJumps.empty() && !testClock)
        return usage();
    if (testClock && !zm::app::HeadlessDriver::useTestClock(clockJumps)) {
        std::fprintf(stderr, "zumaro: cannot share the clock's jumps through %s\n", clockJumps.c_str());
        return 2;
    }
    fnd::keepFreedHeapForReuse();
    // The game's GL contexts are drawn in the helper beside the program: the GL stack it loads (some 60 MiB
    // resident, never unloaded) then goes when the user leaves the game instead of staying for the session.
    std::error_code noPath;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", noPath).parent_path();
    gfx::GLContext::drawInHelperProcess((folder / "zumaro-gl-helper").string());
    // The HTTP library brings GnuTLS along (for its LDAP and RTMP support; transfers here speak only HTTP
    // and HTTPS, through OpenSSL), whose set-up at load would cost a few milliseconds and most of a
    // megabyte. Set before any thread starts: nothing reads the environment yet.
    setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);

    // The launch draws its first frame while the fonts set themselves up; what the frame does not need (the
    // requests and the HTTP library, the crypto library, ICU's zone data, the usage track's store) waits for
    // it. The starter of the main thread's later threads is made before any of them loads a library (see
    // fnd::Thread), and the main loop is this thread's before any of them asks to wait (the main thread never
    // does).
    fnd::Thread::prepareStarts();
    fnd::MainLoop::main().bindToCurrentThread();
    ui::holdLoadsUntilFirstFrame();
    const std::jthread cryptoSetUp = sec::startCryptoSetUp();
    const std::jthread warmUp = zm::app::startLaunchWarmUp();
    fnd::Device::current().applySettings(fnd::Settings::shared());
    configureKeychain();
    zm::app::registerModules();
    zm::app::installProgramHooks();
    zm::app::installPaymentAppStandIn(fnd::Settings::shared());
    zm::app::installBrowserStandIn();
    auto delegate = zm::app::zumaro4zezevoAppDelegate::create();
    auto& application = ui::Application::sharedApplication();
    application.setDelegate(delegate);
    application.finishLaunching();
    application.becomeActive();
    // The next local midnight is worked out in the zone's calendar (ICU): after the first frame.
    fnd::afterFirstLoads(&ui::SignificantTimeChange::start);
    fnd::MainLoop::main().runUntilIdle();

    const int status = run(delegate->window(), headless, script);
    // A run that ends before its first frame: what waited for it goes now, so that the quit can wait for it.
    ui::releaseLoadsHeldForFirstFrame();
    application.resignActive();
    application.enterBackground();
    application.terminate();
    // The quit does not wait for slow services: requests still on their way stop and let themselves go, and
    // the usage track's upload that the resign started stops with them (its records wait in the store for the
    // next start, which sends them).
    zm::RYXRequest::cancelAllInFlight();
    zm::ZMUserTrack::shutdown();
    // Answers and pictures stored by then reach the disk.
    ui::URLCache::flushShared();
    // The window's screens go first, here, while everything their teardown reaches (the messaging client,
    // the notification centre, the request queues they cancel) still exists; the process-wide services go
    // after main. The shared tab bar delegate lives to the end of the process: it lets go of them now.
    const std::weak_ptr<ui::Window> window = delegate->window();
    // Alerts and sheets still up go unanswered, first: what waits only on their answer goes with them.
    ui::dropShownPanels();
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
    application.setDelegate({});
    delegate.reset();
    // Work still pending (a transition's end holding the screens it moves) goes now too.
    fnd::MainLoop& loop = fnd::MainLoop::main();
    for (int round = 0; round < kExitDropRounds && loop.pendingTaskCount() + loop.pendingTimerCount() > 0; ++round)
        loop.reset(std::make_shared<fnd::SystemClock>());
    // Something process-wide that still holds a screen would tear it down after the services it uses.
    if (!window.expired())
        std::fputs("zumaro: the window's screens are still held after the quit\n", stderr);
    net::HttpQueue::stopNamedQueues();
    return status;
}
