/*
 * Prepares the process for a flight screen test and puts it back afterwards. SetUp fixes time zone
 * and locale, fills the test's bundle, registers the classes and builds a window whose root is an
 * empty navigation stack, which show() then fills. The other helpers change the settings file or
 * the session, and TearDown stops the requests before it releases the screens.
 */
#include "TripScreenTestSupport.h"

#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripScreensClasses.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tripscreentest {

void TripScreenTest::SetUp() {
    SandboxFixture::SetUp();
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    // The flight screens' pictures, the shipped city database and hot cities.
    namespace fs = std::filesystem;
    const fs::path resources = fs::path(zmtest::sourceDir()) / "resources";
    for (const auto& entry : fs::directory_iterator(resources)) {
        const std::string name = entry.path().filename().string();
        // The two data files match by full name, while a picture needs both the .png extension and
        // one of these prefixes. A picture with a new prefix must be added here before a test can
        // see it.
        const bool wanted = name == "trip.db" || name == "HotCity.plist" ||
                            (entry.path().extension() == ".png" &&
                             (name.starts_with("trip_") || name.starts_with("tarv_") || name.starts_with("btn_") ||
                              name.starts_with("shadow_") || name.starts_with("icon_regard") ||
                              name.starts_with("tejia_") || name.starts_with("leftseg") ||
                              name.starts_with("rightseg") || name.starts_with("blueArrow") ||
                              name.starts_with("defaultAirline") || name.starts_with("recharge") ||
                              name.starts_with("home_background") || name.starts_with("jipiao") ||
                              name.starts_with("icon_sorry") || name.starts_with("tgbtn") ||
                              name.starts_with("prevpage") || name.starts_with("nextpage") ||
                              name.starts_with("webview_refresh")));
        if (wanted)
            fs::copy_file(entry.path(), fs::path(bundleFolder()) / name, fs::copy_options::overwrite_existing);
    }
    // Reloading has to follow the copying, so that look-ups in the bundle take in the new files.
    fnd::Bundle::main().reload();
    zm::tripscreens::registerClasses();
    rt::registerClass<StandInLogin, ui::ViewController>(zm::kLoginControllerClass);
    // The counter is static and outlives a test, so without this a wait for one login would start
    // from an earlier test's count.
    StandInLogin::made = 0;
    m_window = makeWindow();
    m_navigation = ui::NavigationController::create();
    m_window->setRootViewController(m_navigation);
}

void TripScreenTest::TearDown() {
    // Requests and queued work are cancelled and the loop is drained first, so that no late answer
    // arrives while the stack and the window are being released.
    zm::ZMHttpEngine::sharedInstance().cancelAllRequests();
    zm::ZMHttpEngine::queue()->cancelAll();
    runUntilIdle();
    m_navigation.reset();
    m_window.reset();
    zm::PlugInManager::removeAllPluginsForTesting();
    SandboxFixture::TearDown();
    fnd::TimeZone::resetDefaultTimeZone();
    fnd::Locale::resetCurrentLocale();
}

void TripScreenTest::useFlightHost(const std::string& host) {
    fnd::Value settings = fnd::Settings::shared().all();
    // The trip settings are edited as a value of their own and set back below; the whole settings
    // are then written, so the other keys survive.
    fnd::Value trip = settings["trip"];
    trip.set("apiHost", host);
    settings.set("trip", trip);
    writeBundleFile("settings.json", fnd::Json::write(settings));
}

void TripScreenTest::signIn(bool in) {
    const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
    zm::RYX::setSession(in ? "session" : "");
    zm::RYX::setWapSID(in ? account["sid"].string() : "");
    zm::RYX::setUserNick(in ? "沙盒用户" : "");
}

void TripScreenTest::show(const ui::Ref<ui::ViewController>& screen) {
    // The first screen becomes the root of the stack, with nothing to go back to; a test of going
    // back calls show() twice.
    if (m_navigation->viewControllers().empty())
        m_navigation->setViewControllers({screen}, false);
    else
        m_navigation->pushViewController(screen, false);
    runUntilIdle();
    layout();
}

}  // namespace tripscreentest
