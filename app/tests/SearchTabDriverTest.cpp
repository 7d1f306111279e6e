// The search tab in the running program against the sandbox: typing shows the keyword suggestions, a
// suggestion opens the item results, the sort bar sorts by price both ways, the filter popover narrows by
// price and the location popover to a region, and the tab then lists the search in its history.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class SearchTabDriverTest : public zmtest::DriverTest {
protected:
    static bool shows(const std::string& tree, const std::string& text) { return tree.find(text) != std::string::npos; }
    std::string shot(const std::string& name) { return temporaryFolder() + "/" + name + ".png"; }
    std::string step(const std::string& commands, const std::string& name) {
        names.push_back(name);
        return commands + "\ndump\nscreenshot " + shot(name) + "\n";
    }
    const std::string& state(const std::vector<std::string>& trees, const std::string& name) {
        return trees[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
    }

    std::vector<std::string> names;
};

TEST_F(SearchTabDriverTest, SuggestionsResultsSortingFiltersAndTheHistory) {
    std::string script;
    script += step("tap 搜索\nidle", "tab");
    script += step("tap 200 42\ntype Mug\nidle", "suggestions");
    script += step("tap Mug 陶瓷马克杯 白\nidle", "results");
    script += step("tap 价格\nidle", "price-up");
    script += step("tap 价格\nidle", "price-down");
    script += step("tap 筛选\nidle", "filter");
    // The number pad covers the price row: a tap on another row puts it away before the second side.
    script += step("tap 低\ntype 20\ntap 免运费\ntap 高\ntype 60\ntap 完成\nidle", "filtered");
    script += step("tap 所在地\nidle", "location");
    script += step("tap 江浙沪\nidle", "located");
    script += step("back\nidle", "tab-again") + "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        for (const auto& name : names)
            (void)std::system(("cp '" + shot(name) + "' '" + keep + "/search-" + name + ".png'").c_str());
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), names.size()) << output;
    for (const auto& name : names)
        expectScreenshot(shot(name));

    EXPECT_TRUE(shows(state(trees, "tab"), "controller SearchTabRootController")) << state(trees, "tab");
    EXPECT_TRUE(shows(state(trees, "tab"), "\"搜索历史\""));
    // The empty history's lines lie on the list's grey without boxes of their own.
    auto empty = readScreenshot(shot("tab"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(rgbAt(empty, 111, 282), rgbAt(empty, 60, 282)) << "没有搜索历史";
    EXPECT_EQ(rgbAt(empty, 29, 322), rgbAt(empty, 10, 322)) << "您还没有搜索过宝贝";
    // The search type button stands inside its field's border, centred on it: its arrow, drawn a little left of
    // the button, stays on the field's white, and the bar's colour beside the field is untouched.
    EXPECT_TRUE(shows(state(trees, "tab"), "Button (8,1 41x26) \"宝贝:\"")) << state(trees, "tab");
    EXPECT_EQ(rgbAt(empty, 7, 21), rgbAt(empty, 3, 21)) << "nothing pokes out of the field";
    EXPECT_GT(pixelsWhere(empty, {14, 17, 9, 8}, [](int r, int g, int b) { return r < 200 && r == g && g == b; }), 0u)
        << "the arrow inside the field";
    const std::string& suggestions = state(trees, "suggestions");
    for (const char* row : {"\"Mug 陶瓷马克杯 红\"", "\"Mug 陶瓷马克杯 白\"", "\"约7个宝贝\""})
        EXPECT_TRUE(shows(suggestions, row)) << row << "\n" << suggestions;
    const std::string& results = state(trees, "results");
    EXPECT_TRUE(shows(results, "controller NewAuctionSearchController")) << results;
    EXPECT_TRUE(shows(results, "\"共7件宝贝\"")) << results;
    EXPECT_TRUE(shows(results, "\"“Mug 陶瓷马克杯 白”\""));
    EXPECT_TRUE(shows(state(trees, "filter"), "\"帕沃物品\"")) << state(trees, "filter");
    EXPECT_TRUE(shows(state(trees, "filter"), "\"价格区间\""));
    EXPECT_TRUE(shows(state(trees, "filter"), "PopoverView")) << "the filter page in its popover";
    EXPECT_TRUE(shows(state(trees, "filtered"), "\"共5件宝贝\"")) << "white mugs from 20 to 60 yuan\n" << state(trees, "filtered");
    EXPECT_FALSE(shows(state(trees, "filtered"), "PopoverView"));
    EXPECT_TRUE(shows(state(trees, "location"), "\"江浙沪\"")) << state(trees, "location");
    EXPECT_TRUE(shows(state(trees, "location"), "\"所有地区\""));
    EXPECT_FALSE(shows(state(trees, "located"), "\"所有地区\"")) << "the popover closed";
    EXPECT_TRUE(shows(state(trees, "located"), "\"共4件宝贝\"")) << "those of Jiangsu, Zhejiang and Shanghai\n"
                                                                  << state(trees, "located");
    const std::string& again = state(trees, "tab-again");
    EXPECT_TRUE(shows(again, "controller SearchTabRootController")) << again;
    EXPECT_TRUE(shows(again, "\"Mug 陶瓷马克杯 白\"")) << "the history lists the search\n" << again;
}

}  // namespace
