// The driver's groundwork commands in the running program against the sandbox: camera pictures from a
// folder, a screen pushed by name, shakes along x and y or through the screen, and the pages' own
// schemes handed to the page actions.

#include "DriverTestSupport.h"

#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class GroundworkDriverTest : public zmtest::DriverTest {
protected:
    // A folder with one 4 x 4 green picture.
    std::string pictureFolder() {
        const std::string folder = temporaryFolder() + "/frames";
        std::filesystem::create_directories(folder);
        std::vector<std::uint8_t> green;
        for (int i = 0; i < 16; ++i)
            green.insert(green.end(), {30, 200, 60, 255});
        const auto png = gfx::codecs::encodePng(4, 4, green);
        std::ofstream(folder + "/frame.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return folder;
    }
    // The answer lines of the output (dumps left out), in order.
    static std::vector<std::string> answers(const std::string& output) {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("ok ") || line.starts_with("error "))
                lines.push_back(line);
        return lines;
    }
};

TEST_F(GroundworkDriverTest, FramesPushShakesAndPageSchemesInTheRunningProgram) {
    const std::string pushed = temporaryFolder() + "/pushed.png", chat = temporaryFolder() + "/chat.png";
    std::string output;
    const int status = runProgram("frames " + pictureFolder() +
                                      "\n"
                                      "frames " + temporaryFolder() + "/no-such-folder\n"
                                      "push ZMDatePickerViewController\n"
                                      "push NoSuchScreenController\n"
                                      "wait 1\n"
                                      "dump\n"
                                      "screenshot " + pushed + "\n"
                                      "motion shake xy\n"
                                      "wait 1\n"
                                      "motion shake z\n"
                                      "motion shake sideways\n"
                                      "back\n"
                                      "open bookCoverScan://\n"
                                      "open talkTo://seller\n"
                                      "idle\n"
                                      "dump\n"
                                      "screenshot " + chat + "\n"
                                      "quit\n",
                                  output);
    EXPECT_EQ(status, 1) << "three commands fail" << output << readFile(temporaryFolder() + "/err.txt");
    const std::vector<std::string> expected = {
        "ok frames",
        "error frames: no picture at " + temporaryFolder() + "/no-such-folder",
        "ok push",
        "error push: no screen class named \"NoSuchScreenController\"",
        "ok wait",
        "ok dump",
        "ok screenshot",
        "ok motion",
        "ok wait",
        "ok motion",
        "error motion: motion shake takes x, xy or z",
        "ok back",
        "ok open",
        "ok open",
        "ok idle",
        "ok dump",
        "ok screenshot",
        "ok quit",
    };
    EXPECT_EQ(answers(output), expected) << output;

    // The pushed screen is on top of the home tab until `back`.
    const auto firstDump = output.find("ok wait\n");
    const auto secondDump = output.find("ok idle\n", output.find("ok back"));
    ASSERT_NE(firstDump, std::string::npos);
    ASSERT_NE(secondDump, std::string::npos);
    const std::string pushedTree = output.substr(firstDump, output.find("ok dump", firstDump) - firstDump);
    EXPECT_NE(pushedTree.find("TarvGridView"), std::string::npos) << pushedTree;
    // Logged out, a chat starts with the login window over the tabs.
    const std::string lastTree = output.substr(secondDump);
    EXPECT_EQ(lastTree.find("TarvGridView"), std::string::npos) << "back popped the pushed screen";
    EXPECT_NE(lastTree.find("NavigationBar (0,0 320x44) \"登录\""), std::string::npos) << lastTree;
    EXPECT_NE(lastTree.find("\"账户名\""), std::string::npos) << lastTree;
    expectScreenshot(pushed);
    expectScreenshot(chat);
    // The navigation bar beside the title: the home tab's black from launch on under the pushed screen (no
    // blue-grey before a first tab switch), the login's black.
    const auto barColour = [&](const std::string& png) {
        auto shot = readScreenshot(png);
        return shot ? shot->pixelAt(440, 60) >> 8 : 0u;
    };
    const std::uint32_t tabsBar = barColour(pushed), loginBar = barColour(chat);
    EXPECT_LT((tabsBar >> 16) & 0xFF, 0x60u) << std::hex << tabsBar;
    EXPECT_LT(tabsBar & 0xFF, 0x60u) << std::hex << tabsBar;
    EXPECT_LT((loginBar >> 16) & 0xFF, 0x60u) << std::hex << loginBar;
    EXPECT_LT(loginBar & 0xFF, 0x60u) << std::hex << loginBar;
}

}  // namespace
