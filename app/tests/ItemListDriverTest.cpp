// The item lists in the running program against the sandbox: the data-address list opened by the
// "itemlist" route (its rows, and the failing list's alert), and the browse history of an earlier run.

#include "DriverTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

class ItemListDriverTest : public zmtest::DriverTest {
protected:
    std::string sandboxHost() const { return "127.0.0.1:" + std::to_string(m_sandbox->port()); }
    // The output from the first line starting with `from` up to the next "ok screenshot" (or the end).
    static std::string section(const std::string& output, const std::string& from, std::size_t after = 0) {
        const auto start = output.find(from, after);
        if (start == std::string::npos)
            return {};
        const auto end = output.find("ok screenshot", start);
        return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // Whether a pixel in the area (points on the 2x screenshot) matches.
    static bool anyPixelIn(const gfx::Image& image, gfx::Rect area, bool (*match)(std::uint32_t rgb)) {
        for (double x = area.minX(); x < area.maxX(); x += 1)
            for (double y = area.minY(); y < area.maxY(); y += 1)
                if (match(image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8))
                    return true;
        return false;
    }
    static bool orangeRed(std::uint32_t c) {
        return (c >> 16) > 220 && ((c >> 8) & 0xFF) > 50 && ((c >> 8) & 0xFF) < 120 && (c & 0xFF) < 60;
    }
    static bool grey(std::uint32_t c) {
        const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
        return r < 170 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
    }
    // Writes a browse history of `count` catalogue items into the program's user defaults.
    void seedHistory(int count) {
        fnd::Value items = fnd::Value::array();
        for (int i = 0; i < count; ++i) {
            const int id = 2001 + i;
            items.append(fnd::Value::dictionary({{"num_iid", id},
                                                 {"title", "History teapot " + std::to_string(id)},
                                                 {"price", std::to_string(40 + i) + ".00"},
                                                 {"pic_url", "http://" + sandboxHost() + "/img/catalogue/" + std::to_string(id) + ".png"},
                                                 {"freight_payer", i % 2 == 0 ? "seller" : ""},
                                                 {"post_fee", i % 2 == 0 ? "" : "10.00"},
                                                 {"sold", std::to_string(10 * (i + 1))}}));
        }
        const std::string folder = temporaryFolder() + "/data/Library/Preferences";
        ASSERT_TRUE(fnd::createDirectory(folder).ok());
        auto written = fnd::PropertyList::write(fnd::Value::dictionary({{"AuctionBrowseHistoryList", items}}),
                                                fnd::PropertyList::Format::Xml);
        ASSERT_TRUE(written.ok());
        ASSERT_TRUE(fnd::writeFileAtomically(folder + "/com.zumaro.client.plist", *written).ok());
    }
};

TEST_F(ItemListDriverTest, DataAddressListShowsItsRowsAndAFailingListSaysSo) {
    const std::string list = temporaryFolder() + "/itemlist.png";
    const std::string failed = temporaryFolder() + "/itemlist-failed.png";
    std::string output;
    const std::string back = temporaryFolder() + "/itemlist-back.png";
    // The rows, their pictures and the alert are waited for: a loaded machine answers later than a second.
    const int status = runProgram("open itemlist://" + sandboxHost() + "/lists/mixed.json\nwaitfor Teapot 玻璃 No.1 30\nidle\ndump\nscreenshot " + list +
                                      "\nopen itemlist://" + sandboxHost() + "/lists/failing.json\nwaitfor 数据加载失败 30\nidle\ndump\nscreenshot " +
                                      failed + "\ntap 确定\nwait 1\ndump\nscreenshot " + back + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string rows = section(output, "ok open");
    EXPECT_NE(rows.find("controller ZMAuctionListController"), std::string::npos) << rows;
    // The data-address list's rows (no other screen has them).
    EXPECT_NE(rows.find("AuctionTableViewCell"), std::string::npos) << rows;
    EXPECT_NE(rows.find("AuctionCellView"), std::string::npos);
    EXPECT_NE(rows.find("\"Teapot 玻璃 No.1\""), std::string::npos);
    EXPECT_NE(rows.find("\"57.00\""), std::string::npos) << "prices without a sign in these rows";
    EXPECT_NE(rows.find("\"卖家承担运费\""), std::string::npos);
    EXPECT_NE(rows.find("\"运费: 10.00\""), std::string::npos);
    // The failing list shows no rows, and its alert is drawn over the screen.
    const std::string failing = section(output, "ok open", output.find("ok screenshot"));
    EXPECT_EQ(failing.find("\"Teapot 玻璃 No.1\""), std::string::npos) << failing;
    EXPECT_NE(failing.find("\"数据加载失败\""), std::string::npos) << failing;
    EXPECT_NE(failing.find("\"请检查您的设备是否已联网\""), std::string::npos);
    EXPECT_NE(failing.find("\"确定\""), std::string::npos) << "the alert's button";
    // Its button closes the alert and leaves the failed screen: the first list is shown again.
    const std::string left = section(output, "ok tap");
    EXPECT_EQ(left.find("\"数据加载失败\""), std::string::npos) << left;
    EXPECT_NE(left.find("controller ZMAuctionListController"), std::string::npos) << left;
    EXPECT_NE(left.find("\"Teapot 玻璃 No.1\""), std::string::npos) << left;

    expectScreenshot(list);
    expectScreenshot(failed);
    expectScreenshot(back);
    auto shot = readScreenshot(list);
    ASSERT_TRUE(shot);
    // A row's price in orange red under the bar (first row: y 64 .. 156, price at x 96, y 45), and its
    // disclosure arrow over the row's background picture.
    EXPECT_TRUE(anyPixelIn(*shot, {97, 64 + 46, 43, 18}, orangeRed)) << "the first row's price";
    EXPECT_TRUE(anyPixelIn(*shot, {294, 64 + 36, 12, 20}, grey)) << "the first row's arrow";
    // The first row's catalogue picture, loaded from the sandbox the list came from.
    EXPECT_GT(picturePixels(shot, {20, 64 + 20, 50, 50}), 1000u) << "the first row's picture";
    auto returned = readScreenshot(back);
    ASSERT_TRUE(returned);
    EXPECT_TRUE(anyPixelIn(*returned, {97, 64 + 46, 43, 18}, orangeRed)) << "the first list shown again";
    auto alerted = readScreenshot(failed);
    ASSERT_TRUE(alerted);
    EXPECT_NE(alerted->pixelAt(320, 480), shot->pixelAt(320, 480)) << "the alert's panel in the middle";
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        for (const std::string& png : {list, failed, back})
            (void)std::system(("cp '" + png + "' '" + keep + "'").c_str());
}

TEST_F(ItemListDriverTest, BrowseHistoryOfAnEarlierRunInItsThreeModes) {
    seedHistory(7);
    const std::string shot = temporaryFolder() + "/history.png";
    // The modes switched in turn, each shown: small pictures, big pictures, back to the list.
    const std::vector<std::pair<std::string, std::string>> modes = {
        {"小图", temporaryFolder() + "/history-small.png"},
        {"大图", temporaryFolder() + "/history-big.png"},
        {"列表", temporaryFolder() + "/history-list.png"}};
    std::string script = "push ZMAuctionLocalListController\nidle\ndump\nscreenshot " + shot + "\n";
    // A short pull reveals the mode bar above the rows.
    for (const auto& [title, png] : modes)
        script += "swipe 160 150 160 230\nidle\ntap " + title + "\nidle\ndump\nscreenshot " + png + "\n";
    std::string output;
    const int status = runProgram(script + "quit\n", output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string list = section(output, "ok push");
    EXPECT_NE(list.find("controller ZMAuctionLocalListController"), std::string::npos) << list;
    EXPECT_NE(list.find("\"浏览过的宝贝\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"清空\""), std::string::npos);
    EXPECT_NE(list.find("ZMItemListTableViewCell"), std::string::npos);
    EXPECT_NE(list.find("ZMItemListView"), std::string::npos);
    EXPECT_NE(list.find("\"History teapot 2001\""), std::string::npos);
    EXPECT_NE(list.find("\"￥40.00\""), std::string::npos);
    EXPECT_NE(list.find("\"卖家承担运费\""), std::string::npos);
    EXPECT_NE(list.find("\"运费: 10.00\""), std::string::npos);
    EXPECT_NE(list.find("\"最近售出: 10件\""), std::string::npos);
    EXPECT_NE(list.find("Button (112,0 95x55) \"小图\""), std::string::npos) << "the mode bar above the rows";
    expectScreenshot(shot);
    auto picture = readScreenshot(shot);
    ASSERT_TRUE(picture);
    // The first row's price in orange red (row 64 .. 164, price at x 96, y 45).
    EXPECT_TRUE(anyPixelIn(*picture, {100, 64 + 46, 50, 18}, orangeRed));

    // Each mode's item views, the first item's price where the mode puts it, and a picture that differs
    // from the one before.
    const std::vector<std::string> views = {"ZMItemsSmallView", "ZMItemBigView", "ZMItemListView"};
    const std::vector<gfx::Rect> prices = {{30, 168, 50, 20}, {40, 362, 60, 28}, {100, 64 + 46, 50, 18}};
    std::size_t after = output.find("ok screenshot");
    gfx::ImageRef before = picture;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        SCOPED_TRACE(modes[i].first);
        const std::string tree = section(output, "ok tap", after);
        after = output.find("ok screenshot", output.find("ok tap", after));
        EXPECT_NE(tree.find("controller ZMAuctionLocalListController"), std::string::npos) << tree;
        EXPECT_NE(tree.find(views[i]), std::string::npos) << tree;
        EXPECT_NE(tree.find("\"￥40.00\""), std::string::npos);
        expectScreenshot(modes[i].second);
        auto shown = readScreenshot(modes[i].second);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(anyPixelIn(*shown, prices[i], orangeRed)) << "the first price";
        int differing = 0;
        for (int y = 0; y < 960; y += 16)
            for (int x = 0; x < 640; x += 16)
                differing += shown->pixelAt(x, y) != before->pixelAt(x, y);
        EXPECT_GT(differing, 50) << "a new picture for the mode";
        before = shown;
    }
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS")) {
        (void)std::system(("cp '" + shot + "' '" + keep + "'").c_str());
        for (const auto& mode : modes)
            (void)std::system(("cp '" + mode.second + "' '" + keep + "'").c_str());
    }
}

}  // namespace
