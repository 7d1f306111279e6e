// The zumaro program itself, headless, driven by a command script.

#include "platform/graphics/Image.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

class SmokeTest : public zmtest::AppTest {
protected:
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
        const char* source = std::getenv("ZM_SOURCE_DIR");
        const std::string bundle = source ? std::string(source) + "/resources" : "resources";
        const std::string command = "ZUMARO_BUNDLE='" + bundle + "' ZUMARO_DATA='" + folder + "/data' '" +
                                    ZM_APP_PROGRAM + "' --script '" + folder + "/script.txt' > '" + folder +
                                    "/out.txt' 2> '" + folder + "/err.txt'";
        const int status = std::system(command.c_str());
        output = readFile(folder + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SmokeTest, LaunchesSwitchesTabsAndTakesAPicture) {
    const std::string png = temporaryFolder() + "/shot.png";
    std::string output;
    const int status = runProgram("# smoke\n"
                                  "tap 搜索\n"
                                  "tap 我的\n"
                                  "dump\n"
                                  "screenshot " + png + "\n"
                                  "quit\n"
                                  "tap never reached\n",
                                  output);
    EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_NE(output.find("ok tap\nok tap\nMotionWindow"), std::string::npos) << output;
    EXPECT_NE(output.find("NavigationBar"), std::string::npos) << output;
    EXPECT_NE(output.find("ok screenshot\nok quit\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("never"), std::string::npos);

    const std::string bytes = readFile(png);
    ASSERT_FALSE(bytes.empty());
    auto image = gfx::Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->pixelWidth(), 640);
    EXPECT_EQ((*image)->pixelHeight(), 960);
}

TEST_F(SmokeTest, AFailedCommandMakesTheExitStatusOne) {
    std::string output;
    EXPECT_EQ(runProgram("tap nothing like this\nquit\n", output), 1);
    EXPECT_NE(output.find("error tap: no visible view shows"), std::string::npos) << output;
}

}  // namespace
