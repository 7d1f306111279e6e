#pragma once
// Shared pieces of the flight screen tests: Shanghai time and a Chinese locale, the bundle's flight pictures,
// city database and hot cities, a window with a navigation stack, the sandbox's flight service and a
// stand-in for the login screen that records the target and answers as a login screen does.

#include "core/PluginCategory.h"
#include "platform/foundation/Url.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/SandboxServer.h"
#include "trip/screens/ZMTripBaseViewController.h"

#include <memory>
#include <string>

namespace tripscreentest {

// The login screen's stand-in: keeps the target and selectors of its route and sends one on finish.
class StandInLogin : public ui::ViewController, public zm::PluginCategory {
  public:
    friend struct ui::Access;
    static ui::Ref<StandInLogin> create() { return ui::makeRef<StandInLogin>(); }
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    // A finished login (true) or a cancel (false).
    void finish(bool loggedIn);
    static int made;

  protected:
    StandInLogin() = default;

  private:
    rt::Weak<rt::Object> m_target;
    std::string m_success, m_cancel;
};

class TripScreenTest : public ui::testing::ScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the sandbox and points the flight host at it.
    void startSandbox();
    // Signs in as the sandbox's first account (its session and wap session id), or out.
    static void signIn(bool in = true);
    // Points the flight host at a loopback server ("http://127.0.0.1:port").
    void useFlightHost(const std::string& host);
    // Pushes the screen (without animation) on the window's navigation stack and lays everything out.
    void show(const ui::Ref<ui::ViewController>& screen);
    void layout() { ui::View::flushPendingUpdates(); }

    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::NavigationController> m_navigation;
    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;
};

}  // namespace tripscreentest
