// The flight screens opened by name in the running program (`push`), walked against the sandbox: the city
// picker with a search, the date picker with a chosen day, the filter with a chosen time slot.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class TripScreensDriverTest : public zmtest::DriverTest {
protected:
    // The height of the calendar's first row (the month list's cell at the top) in a dump.
    static double firstRowHeight(const std::string& dump) {
        const std::string cell = "TableViewCell (0,0 320x";
        const auto at = dump.find(cell);
        return at == std::string::npos ? 0 : std::stod(dump.substr(at + cell.size()));
    }
};

TEST_F(TripScreensDriverTest, CityPickerSearchesAndChooses) {
    const std::string list = temporaryFolder() + "/cities.png", found = temporaryFolder() + "/search.png";
    std::string output;
    // The home tab under the picker settles first: the last dump shows it again, and judges it settled.
    const int status = runProgram("wait 2\nidle\npush ZMCitySelectViewController\nwait 1\ndump\nscreenshot " + list +
                                      "\ntap 160 86\ntype sh\nwait 1\ndump\nscreenshot " + found +
                                      "\ntap 160 186\nwait 1\ndump\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto firstDump = output.find("ok push");
    ASSERT_NE(firstDump, std::string::npos) << output;
    EXPECT_NE(output.find("\"城市选择\""), std::string::npos);
    EXPECT_NE(output.find("\"热点城市\""), std::string::npos);
    const auto typed = output.find("ok type");
    ASSERT_NE(typed, std::string::npos);
    const std::string results = output.substr(typed, output.find("ok screenshot", typed) - typed);
    EXPECT_NE(results.find("\"上海\""), std::string::npos) << results;
    EXPECT_NE(results.find("\"S\""), std::string::npos);
    const std::string last = output.substr(output.rfind("ok tap"));
    EXPECT_EQ(last.find("城市选择"), std::string::npos) << "the choice closed the picker";

    expectScreenshot(list);
    expectScreenshot(found);
    auto shot = readScreenshot(list);
    ASSERT_TRUE(shot);
    // The hot cities' section bar under the search bar, and the bar's field.
    EXPECT_EQ(rgbAt(*shot, 280, 64 + 44 + 5), 0xE9E9E8u);
    // Searching, the bar is 75 high with its prompt; the results below it.
    auto search = readScreenshot(found);
    ASSERT_TRUE(search);
    EXPECT_EQ(rgbAt(*search, 280, 64 + 75 + 5), 0xE9E9E8u) << "the results' section bar";
    EXPECT_EQ(rgbAt(*search, 280, 64 + 75 + 25 + 30), 0xFFFFFFu) << "a result row";
}

// The index down the list's right edge takes a person to a letter's cities; the search prompt stands over
// the field while searching.
TEST_F(TripScreensDriverTest, CityListIndexAndSearchPrompt) {
    const std::string list = temporaryFolder() + "/index.png", prompt = temporaryFolder() + "/prompt.png";
    std::string output;
    // The home tab under the picker settles first: the last dump shows it again, and judges it settled.
    const int status = runProgram("wait 2\nidle\npush ZMCitySelectViewController\nwait 1\ndump\nscreenshot " + list +
                                      "\ntap 160 86\nwait 1\ndump\nscreenshot " + prompt + "\ntap 取消\nwait 1\ntap S\nwait 1\ndump\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), 3u) << output;
    // The index: B H N S among its titles, over the list's right edge.
    EXPECT_TRUE(has(trees[0], "SectionIndex (290,")) << trees[0];
    const std::string index = trees[0].substr(trees[0].find("SectionIndex ("));
    for (const char* letter : {"\"B\"", "\"H\"", "\"N\"", "\"S\""})
        EXPECT_TRUE(has(index, letter)) << letter << "\n" << index;
    expectScreenshot(list);
    // Out of the search, S brought its cities to the top: 上海 shows.
    EXPECT_TRUE(has(trees[2], "\"上海\"")) << trees[2];
    // Searching: the prompt above the field, the bar grown for it.
    EXPECT_TRUE(has(trees[1], "SearchBar (0,0 320x75)")) << trees[1];
    EXPECT_TRUE(has(trees[1], "Label (0,2 320x31) \"输入城市拼音、首字母或汉字进行搜索\"")) << trees[1];
    expectScreenshot(prompt);
}

TEST_F(TripScreensDriverTest, DatePickerChoosesADay) {
    std::string output;
    ASSERT_EQ(runProgram("push ZMDatePickerViewController\nwait 1\ndump\nquit\n", output), 0) << output;
    // The week days read as the device's Chinese locale writes them.
    EXPECT_TRUE(has(output, "\"周日\"") && has(output, "\"周六\"")) << output;
    EXPECT_FALSE(has(output, "\"Sun\"")) << output;
    const double height = firstRowHeight(output);
    ASSERT_GT(height, 0) << output;
    // A row is its weeks and the 46-point month header.
    const int weeks = static_cast<int>(height / 46) - 1;
    // The last day of the first month's grid: the month's last day or a day after it, never before today.
    const double y = 64 + 46 + (weeks - 1) * 46 + 23;

    const std::string calendar = temporaryFolder() + "/calendar.png";
    const int status = runProgram("push ZMDatePickerViewController\nwait 1\nscreenshot " + calendar +
                                      "\ntap 299 " + std::to_string(y) + "\nwait 1\ndump\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string last = output.substr(output.rfind("ok tap"));
    EXPECT_EQ(last.find("TarvMonthView"), std::string::npos) << "the chosen day closed the picker";
    expectScreenshot(calendar);
    auto shot = readScreenshot(calendar);
    ASSERT_TRUE(shot);
    EXPECT_EQ(rgbAt(*shot, 10, 64 + 5), 0xE9E9E8u) << "the month header";
    EXPECT_EQ(rgbAt(*shot, 23, 64 + 46 + 46 + 40), 0xFFFFFFu) << "a day of the grid";
}

TEST_F(TripScreensDriverTest, FilterTakesATimeSlot) {
    const std::string filter = temporaryFolder() + "/filter.png";
    std::string output;
    const int status = runProgram("push ZMFlightFilterViewController\nwait 1\ntap 起飞时段\nwait 1\ntap 12:00-18:00\n"
                                  "wait 1\ndump\nscreenshot " + filter + "\ntap 筛选\nwait 1\ndump\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto chosen = output.find("ok tap\nok wait\nok tap\nok wait\n");
    ASSERT_NE(chosen, std::string::npos) << output;
    const std::string shown = output.substr(chosen, output.find("ok screenshot", chosen) - chosen);
    EXPECT_NE(shown.find("\"12:00-18:00\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"航空公司\""), std::string::npos);
    const std::string last = output.substr(output.rfind("ok tap"));
    EXPECT_EQ(last.find("航空公司"), std::string::npos) << "筛选 closed the filter";

    expectScreenshot(filter);
    auto shot = readScreenshot(filter);
    ASSERT_TRUE(shot);
    // The yellow "筛选" button under the two rows.
    bool yellow = false;
    for (double y = 64; y < 400 && !yellow; y += 2) {
        const std::uint32_t c = rgbAt(*shot, 40, y);
        yellow = (c >> 16) > 230 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) < 110;
    }
    EXPECT_TRUE(yellow);
}

}  // namespace
