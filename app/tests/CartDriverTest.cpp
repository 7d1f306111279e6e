// The cart tab in the running program against the sandbox: log in through the tab, choose a group, edit a
// line's quantity and step to the next line, delete a line by swiping, move a group's two lines to the
// favourites in edit mode, settle two lines (the order confirmation asks this account, which has no
// address, for one; cancelling goes back) and then too many. Each state is dumped and photographed.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CartDriverTest : public zmtest::DriverTest {
protected:
    static bool shows(const std::string& tree, const std::string& text) {
        return tree.find("\"" + text + "\"") != std::string::npos;
    }
    // One colour part of a point of the screenshot (points, at the 2x scale): shift 24 red, 16 green, 8 blue.
    static unsigned channel(const gfx::ImageRef& image, int x, int y, int shift) {
        return (image->pixelAt(x * 2, y * 2) >> shift) & 0xff;
    }
};

TEST_F(CartDriverTest, ChooseEditDeleteMoveAndSettle) {
    const std::vector<std::string> steps = {"list", "group",  "editor", "raised",   "next",   "back",
                                            "swiped", "edit", "moved",  "settled", "tooMany"};
    auto shot = [&](const std::string& step) { return screenshotFolder() + "/cart-" + step + ".png"; };
    std::string script = "tap 购物车\nwait 1\ntype cart@sandbox.test\ntap 密码\ntype zumaro密码4\ntap 登录\nwait 3\nidle\n";
    const std::vector<std::string> actions = {
        "",                                            // the list
        "tap 活动:茶具节 满3件8折",                     // the promotion group's check
        "tap Teapot 玻璃 No.9\nwait 1",                 // the editor of 82002
        "tap 增加数量\nwait 2",                         // 1 -> 2
        "tap 300 42\nwait 1",                           // the next line: the next group's first
        "back\nwait 2",                                 // the cart reloads
        "swipe 250 250 60 250\ntap 删除\nwait 2",        // 82001, the first line
        "tap 编辑\nwait 1",
        "tap 活动:满2件9折\ntap 移到收藏夹\nwait 2",        // the group's two lines to the favourites
        "tap 完成\nwait 1\ntap 活动:茶具节 满3件8折\ntap 结算\nwait 1",  // three lines chosen, one let go
        // Back in the cart (its choices made again), three lines, limit 2: the alert, last.
        "tap 取消\nwait 2\ntap 活动:茶具节 满3件8折\ntap 活动:茶具节 满3件8折\ntap 结算\nwait 1",
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!actions[i].empty())
            script += actions[i] + "\n";
        script += "dump\nscreenshot " + shot(steps[i]) + "\n";
    }
    script += "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), steps.size()) << output;
    for (const auto& step : steps)
        expectScreenshot(shot(step));

    // The list: groups, nothing chosen (nine units), the badge at the six valid lines.
    EXPECT_TRUE(shows(trees[0], "活动:茶具节 满3件8折")) << trees[0];
    EXPECT_TRUE(shows(trees[0], "0 件"));
    EXPECT_TRUE(shows(trees[0], "¥ 0.00"));
    EXPECT_NE(trees[0].find("badge 购物车=6"), std::string::npos);
    // The group chosen: its units and its price with the add-ons.
    EXPECT_TRUE(shows(trees[1], "4 件")) << trees[1];
    EXPECT_TRUE(shows(trees[1], "¥ 298.00"));
    // The editor, the raised quantity, the next line.
    EXPECT_TRUE(shows(trees[2], "宝贝详情")) << trees[2];
    EXPECT_TRUE(shows(trees[2], "1"));
    EXPECT_TRUE(shows(trees[3], "2")) << trees[3];
    EXPECT_TRUE(shows(trees[4], "Teapot 玻璃 No.53")) << trees[4];
    // Back on the cart: ten units now, nothing chosen; then the swiped line is gone and with it the
    // group's discount.
    EXPECT_TRUE(shows(trees[5], "0 件")) << trees[5];
    EXPECT_TRUE(shows(trees[5], "共5件, ¥340.40"));
    EXPECT_FALSE(shows(trees[6], "Teapot 青花 No.2")) << trees[6];
    EXPECT_TRUE(shows(trees[6], "共2件, ¥106.00"));
    EXPECT_NE(trees[6].find("badge 购物车=5"), std::string::npos);
    // Edit mode: the bar over the tab bar and the title.
    EXPECT_TRUE(shows(trees[7], "编辑购物车")) << trees[7];
    EXPECT_TRUE(shows(trees[7], "移到收藏夹"));
    EXPECT_TRUE(shows(trees[7], "完成"));
    // The second promotion group went to the favourites.
    EXPECT_FALSE(shows(trees[8], "活动:满2件9折")) << trees[8];
    EXPECT_NE(trees[8].find("badge 购物车=3"), std::string::npos);
    // Two lines settle: the order confirmation opens and, without an address, offers the address editor;
    // three lines give the alert.
    EXPECT_TRUE(shows(trees[9], "确认订单")) << trees[9];
    EXPECT_TRUE(shows(trees[9], "请先添加收货地址")) << trees[9];
    EXPECT_TRUE(shows(trees[10], "5 件")) << trees[10];
    EXPECT_FALSE(shows(trees[10], "确认订单")) << trees[10];

    // Pixels: the total bar's light background, the tab's red badge that the dark edit bar covers, the
    // alert's dark blue panel in the middle of the last state.
    auto list = readScreenshot(shot("list"));
    auto edit = readScreenshot(shot("edit"));
    auto alert = readScreenshot(shot("tooMany"));
    ASSERT_TRUE(list && edit && alert);
    EXPECT_GT(channel(list, 300, 70, 24), 0xd0u);
    EXPECT_GT(channel(list, 145, 442, 24), 0xb0u);
    EXPECT_LT(channel(list, 145, 442, 8), 0x60u);
    EXPECT_LT(channel(edit, 145, 442, 24), 0x60u);
    EXPECT_GT(channel(alert, 160, 200, 8), channel(alert, 160, 200, 24) + 40);

    // The promotion row (30 high, the table's second row at 158) and the group's sum row (35 high, at 388) have
    // their lines at their bottoms, clear of their orange texts: a new cell is 44 high until the table sizes it.
    EXPECT_TRUE(has(trees[0], "View (0,29 320x1)")) << trees[0];
    EXPECT_TRUE(has(trees[0], "View (0,34 320x1)"));
    EXPECT_FALSE(has(trees[0], "View (0,15 320x1)"));
    EXPECT_FALSE(has(trees[0], "View (0,25 320x1)"));
    struct Row {
        const char* name;
        double top, height;
        std::uint32_t line;
    };
    for (const Row& row : {Row{"promotion", 158, 30, 0xeeeeee}, Row{"sum", 388, 35, 0xdddddd}}) {
        EXPECT_EQ(rgbAt(list, 5, row.top + row.height - 1), row.line) << row.name << ": its line";
        for (double y = row.top + 2; y < row.top + row.height - 2; y += 1)
            EXPECT_NE(rgbAt(list, 5, y), row.line) << row.name << ": a line across its text at " << y;
    }
}

// In edit mode the cart's bar of 全选, 删除 and 移到收藏夹 lies over the tab bar: with every line chosen, a finger
// on 我的 lands on 移到收藏夹's button, so the driver taps nothing and names it, and the cart keeps its lines.
TEST_F(CartDriverTest, TheEditBarOverTheTabsTakesTheFingerAndNothingMoves) {
    std::string output;
    const int status = runProgram("tap 购物车\nwait 1\n" + std::string(zmtest::kBuyerLogIn) +
                                      "\nwait 3\nidle\ndump\ntap 编辑\nwait 1\nidle\ntap 全选\nwait 1\nidle\ntap 我的\nwait 2\nidle\ndump\nquit\n",
                                  output);
    EXPECT_EQ(status, 1) << "the tap fails\n" << output;
    EXPECT_NE(output.find("error tap: \"我的\" is covered by Button \"移到收藏夹\""), std::string::npos) << output;
    EXPECT_EQ(output.find("error", output.find("error tap") + 1), std::string::npos) << "nothing else failed\n" << output;
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), 2u) << output;
    EXPECT_TRUE(shows(trees[0], "共3件, ¥466.00")) << trees[0];
    EXPECT_TRUE(shows(trees[1], "5 件")) << "every line chosen\n" << trees[1];
    EXPECT_TRUE(shows(trees[1], "共3件, ¥466.00")) << "nothing moved to the favourites\n" << trees[1];
    EXPECT_TRUE(shows(trees[1], "移到收藏夹")) << "still editing\n" << trees[1];
}

}  // namespace
