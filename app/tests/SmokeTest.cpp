// The zumaro program itself, headless, driven by a command script, against the sandbox on loopback.

#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AppTest.h"
#include "platform/foundation/StringUtils.h"
#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/ClientPages.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace zmtest {
// The zumaro program in the build folder (app/CMakeLists.txt).
extern const char kZumaroProgram[];
}  // namespace zmtest

namespace {

class SmokeTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config) << config.error().message;
        config->port = 0;
        config->messagingPort = 0;
        auto server = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(server) << server.error().message;
        m_sandbox = std::move(*server);
        zm::sandbox::clearAppServiceRequests();
        // The shipped settings with every address of the sandbox moved to this one's port.
        const std::string shipped = readFile(bundleFolder() + "/settings.json");
        std::ofstream(temporaryFolder() + "/sandbox-settings.json")
            << fnd::stringByReplacingOccurrencesOfString(shipped, "18080", std::to_string(m_sandbox->port()));
    }
    void TearDown() override {
        if (m_sandbox)
            m_sandbox->stop();
        AppTest::TearDown();
    }

    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the program on the script; answers its exit status, its output in `output`.
    int runProgram(const std::string& script, std::string& output) {
        const std::string folder = temporaryFolder();
        std::ofstream(folder + "/script.txt") << script;
        const std::string bundle = zmtest::sourceDir() + "/resources";
        const std::string command = "ZUMARO_BUNDLE='" + bundle + "' ZUMARO_DATA='" + folder + "/data' ZUMARO_SETTINGS='" +
                                    folder + "/sandbox-settings.json' '" + zmtest::kZumaroProgram + "' --script '" +
                                    folder + "/script.txt' > '" + folder + "/out.txt' 2> '" + folder + "/err.txt'";
        const int status = std::system(command.c_str());
        output = readFile(folder + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void expectScreenshot(const std::string& png) {
        const std::string bytes = readFile(png);
        ASSERT_FALSE(bytes.empty());
        auto image = gfx::Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ((*image)->pixelWidth(), 640);
        EXPECT_EQ((*image)->pixelHeight(), 960);
        // Something is drawn: the picture is not one colour.
        std::set<std::uint32_t> colours;
        for (int y = 0; y < 960; y += 16)
            for (int x = 0; x < 640; x += 16)
                colours.insert((*image)->pixelAt(x, y));
        EXPECT_GT(colours.size(), 3u);
    }

    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;
};

TEST_F(SmokeTest, LaunchesAgainstTheSandboxSwitchesTabsAndTakesAPicture) {
    const std::string png = temporaryFolder() + "/shot.png";
    std::string output;
    const int status = runProgram("# smoke\n"
                                  "tap 搜索\n"
                                  "tap 首页\n"
                                  "wait 1\n"
                                  "dump\n"
                                  "screenshot " + png + "\n"
                                  "quit\n"
                                  "tap never reached\n",
                                  output);
    EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_NE(output.find("ok tap\nok tap\nok wait\nMotionWindow"), std::string::npos) << output;
    EXPECT_NE(output.find("ZMTabBar"), std::string::npos) << output;
    EXPECT_NE(output.find("NavigationBar"), std::string::npos) << output;
    EXPECT_NE(output.find("ok screenshot\nok quit\n"), std::string::npos) << output;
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
    EXPECT_EQ(runProgram("tap nothing like this\nswipe 1 2\nquit\n", output), 1)
        << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_NE(output.find("error tap: no visible view shows"), std::string::npos) << output;
    EXPECT_NE(output.find("error swipe: swipe needs two points"), std::string::npos) << output;
}

}  // namespace
