// The driver's check: the layout check's reports of what the window shows as lines of the answer, an error when
// one stands, and with ZM_LAYOUT_REPORTS every dump and screenshot judged into that file.

#include "app/HeadlessDriver.h"
#include "DriverScreenTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using zm::app::HeadlessDriver;

class LayoutCheckDriverTest : public zmtest::DriverScreenTest {
protected:
    ui::Ref<ui::Label> addLabel(const std::string& text, gfx::Rect frame) {
        auto label = ui::Label::create(frame);
        label->setText(text);
        screen->addSubview(label);
        return label;
    }
};

TEST_F(LayoutCheckDriverTest, CheckAnswersEachReportAndFailsOnOne) {
    HeadlessDriver driver(window, out);
    addLabel("\u8FD0\u8D39", {20, 100, 60, 21});
    driver.execute("check");
    EXPECT_EQ(out.str(), "ok check\n");
    out.str("");
    addLabel("\u00A512.00", {40, 100, 60, 21});
    driver.execute("check");
    // The owning screen is named when its class is registered (by whatever ran before in the process).
    const std::string report = out.str();
    EXPECT_EQ(report.rfind("layout overlap Label \"\u8FD0\u8D39\" ", 0), 0u) << report;
    for (const char* part : {" (20,164 60x21) and Label \"\u00A512.00\"", ": texts drawn over each other"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_NE(out.str().find("\nerror check: 1 layout report\n"), std::string::npos) << out.str();
    EXPECT_EQ(driver.failures(), 1);
}

TEST_F(LayoutCheckDriverTest, DumpsAndScreenshotsJudgeIntoTheNamedFile) {
    const std::string folder = ::testing::TempDir() + "layout-check-driver";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string reports = folder + "/reports.txt";
    const std::string shot = folder + "/shot.png";
    ::setenv("ZM_LAYOUT_REPORTS", reports.c_str(), 1);
    HeadlessDriver driver(window, out);
    addLabel("\u8FD0\u8D39", {20, 100, 60, 21});
    driver.execute("dump");
    // A dump straight after another shows the moment that one judged; a command between moves on.
    driver.execute("wait 0");
    auto price = addLabel("\u00A512.00", {40, 100, 60, 21});
    driver.execute("dump");
    // Straight after the dump, the screenshot shows the moment it judged.
    driver.execute("screenshot " + shot);
    price->removeFromSuperview();
    driver.execute("wait 0");
    driver.execute("screenshot " + shot);
    screen->addSubview(price);
    driver.execute("wait 0");
    driver.execute("screenshot " + shot);
    ::unsetenv("ZM_LAYOUT_REPORTS");
    std::ifstream in(reports);
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = text.str();
    EXPECT_EQ(lines.rfind("dump 2: overlap Label \"\u8FD0\u8D39\"", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nscreenshot " + shot + ": overlap Label \"\u8FD0\u8D39\""), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    // The reports do not fail the commands: the walk reads the file.
    EXPECT_EQ(driver.failures(), 0) << out.str();
    std::filesystem::remove_all(folder);
}

}  // namespace
