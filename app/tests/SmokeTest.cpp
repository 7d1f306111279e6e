// The zumaro program itself, headless, driven by a command script, against the sandbox on loopback.

#include "DriverTestSupport.h"

#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/ClientPages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using SmokeTest = zmtest::DriverTest;

TEST_F(SmokeTest, LaunchesAgainstTheSandboxSwitchesTabsAndTakesAPicture) {
    const std::string png = temporaryFolder() + "/shot.png";
    std::string output;
    const int status = runProgram("# smoke\n"
                                  "tap 搜索\n"
                                  "tap 首页\n"
                                  "wait 1\n"
                                  "dump\n"
                                  "draw\n"
                                  "screenshot " + png + "\n"
                                  "quit\n"
                                  "tap never reached\n",
                                  output);
    EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_NE(output.find("ok tap\nok tap\nok wait\nMotionWindow"), std::string::npos) << output;
    EXPECT_NE(output.find("ZMTabBar"), std::string::npos) << output;
    EXPECT_NE(output.find("NavigationBar"), std::string::npos) << output;
    EXPECT_NE(output.find("ok draw\nok screenshot\nok quit\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("never"), std::string::npos);
    expectScreenshot(png);

    // The launch reached the sandbox: the first run's start-up was counted there.
    bool counted = false;
    for (const auto& request : zm::sandbox::appServiceRequests())
        for (const auto& [name, value] : request.query)
            counted = counted || (request.path == zm::sandbox::kStatisticsPath && name == "clt_act" && value == "startup1");
    EXPECT_TRUE(counted);
}

TEST_F(SmokeTest, OpensTheWebBrowserOnASandboxPage) {
    const std::string png = temporaryFolder() + "/browser.png";
    std::string output;
    const int status = runProgram("open zmWebView://" + m_sandbox->baseUrl() + zm::sandbox::kHelpPagePath +
                                      "\nwait 1\ndump\nscreenshot " + png + "\nquit\n",
                                  output);
    EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_NE(output.find("WebView"), std::string::npos) << output;
    expectScreenshot(png);
}

TEST_F(SmokeTest, AFailedCommandMakesTheExitStatusOne) {
    std::string output;
    EXPECT_EQ(runProgram("tap nothing like this\nswipe 1 2\npush NoSuchScreenController\nquit\n", output), 1)
        << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_NE(output.find("error tap: no visible view shows"), std::string::npos) << output;
    EXPECT_NE(output.find("error swipe: swipe needs two points"), std::string::npos) << output;
    EXPECT_NE(output.find("error push: no screen class named \"NoSuchScreenController\""), std::string::npos) << output;
}

// Libraries load at their first use: the desktop window's SDL, the first HTTP exchange's libcurl, the first
// canvas's cairo and fonts, the first GL context's EGL, the first voice's codec, the first cookie's suffix list,
// the first HTML text's parser, the first picture's codec, the first property list's and XML document's
// readers, the first digest's crypto library, the first store's SQLite, the first date's, name comparison's
// or encoding's ICU, the first QR grid's decoder. A start maps none of them, nor what they bring (sound, Wayland, X11, Kerberos, LDAP, SSH,
// IDN).
TEST_F(SmokeTest, TheProgramNeedsNoDesktopSoundHttpDrawingOrGlLibraryToStart) {
    constexpr const char* kLoadedAtFirstUse[] = {
        "libSDL2", "libpulse", "libwayland", "libasound", "libcurl", "libgssapi", "libldap", "libssh2", "libcairo",
        "libpixman", "libfreetype", "libfontconfig", "libX11", "libxcb", "libEGL", "libGLES", "libGLdispatch",
        "libopencore", "libpsl", "libidn2", "libgumbo", "libpng", "libjpeg", "libgif", "libplist", "libxml2",
        "liblzma", "libcrypto", "libssl", "libsqlite3", "libicuuc", "libicui18n", "libicudata", "libZXing"};
    const std::string listing = temporaryFolder() + "/needed.txt";
    ASSERT_EQ(std::system(("ldd '" + std::string(zmtest::kZumaroProgram) + "' > '" + listing + "'").c_str()), 0);
    const std::string needed = readFile(listing);
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
    for (const char* library : kLoadedAtFirstUse)
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;

    // A bare start loads none of them later either (the dynamic loader lists every file it opens).
    const std::string help = "ZUMARO_DATA='" + temporaryFolder() + "/data' LD_DEBUG=files '" +
                             zmtest::kZumaroProgram + "' --help > '" + temporaryFolder() + "/help.txt' 2> '" +
                             temporaryFolder() + "/loads.txt'";
    EXPECT_EQ(std::system(help.c_str()), 0);
    EXPECT_EQ(readFile(temporaryFolder() + "/help.txt").rfind("usage: zumaro", 0), 0u);
    const std::string loads = readFile(temporaryFolder() + "/loads.txt");
    EXPECT_NE(loads.find("libc.so"), std::string::npos) << loads;
    for (const char* library : kLoadedAtFirstUse)
        EXPECT_EQ(loads.find(library), std::string::npos) << library << " loaded by a bare start";
}

}  // namespace
