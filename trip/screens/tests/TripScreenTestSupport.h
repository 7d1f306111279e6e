#pragma once
// Shared pieces of the flight screen tests: Shanghai time and a Chinese locale, the bundle's flight pictures,
// city database and hot cities, a window with a navigation stack, the sandbox's flight service and a
// stand-in for the login screen that records the target and answers as a login screen does.

#include "core/testing/StandInLogin.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/SandboxFixture.h"
#include "trip/screens/ZMTripBaseViewController.h"

#include <memory>
#include <string>

namespace tripscreentest {

using zm::coretest::StandInLogin;

class TripScreenTest : public zm::sandboxtest::SandboxFixture<ui::testing::ScreenTest, zm::sandboxtest::SandboxStart::OnDemand> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in as the sandbox's first account (its session and wap session id), or out.
    static void signIn(bool in = true);
    // Points the flight host at a loopback server ("http://127.0.0.1:port").
    void useFlightHost(const std::string& host);
    // Pushes the screen (without animation) on the window's navigation stack and lays everything out.
    void show(const ui::Ref<ui::ViewController>& screen);
    void layout() { ui::View::flushPendingUpdates(); }

    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::NavigationController> m_navigation;
};

}  // namespace tripscreentest
