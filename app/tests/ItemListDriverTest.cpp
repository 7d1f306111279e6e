// The item lists in the running program against the sandbox: the data-address list opened by the
// "itemlist" route (its rows, and the failing list's alert), and the browse history of an earlier run.

#include "DriverTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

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
    const int status = runProgram("open itemlist://" + sandboxHost() + "/lists/mixed.json\nwait 1\ndump\nscreenshot " + list +
                                      "\nopen itemlist://" + sandboxHost() + "/lists/failing.json\nwait 1\ndump\nscreenshot " +
                                      failed + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string rows = section(output, "ok open");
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

    expectScreenshot(list);
    expectScreenshot(failed);
    auto shot = readScreenshot(list);
    ASSERT_TRUE(shot);
    // A row's price in orange red under the bar (first row: y 64 .. 156, price at x 96, y 45).
    bool orange = false;
    for (double x = 97; x < 140 && !orange; x += 1)
        for (double y = 64 + 46; y < 64 + 64 && !orange; y += 1) {
            const std::uint32_t c = shot->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8;
            orange = (c >> 16) > 220 && ((c >> 8) & 0xFF) > 50 && ((c >> 8) & 0xFF) < 120 && (c & 0xFF) < 60;
        }
    EXPECT_TRUE(orange) << "the first row's price";
    auto alerted = readScreenshot(failed);
    ASSERT_TRUE(alerted);
    EXPECT_NE(alerted->pixelAt(320, 480), shot->pixelAt(320, 480)) << "the alert's panel in the middle";
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        for (const std::string& png : {list, failed})
            (void)std::system(("cp '" + png + "' '" + keep + "'").c_str());
}

TEST_F(ItemListDriverTest, BrowseHistoryOfAnEarlierRun) {
    seedHistory(7);
    const std::string shot = temporaryFolder() + "/history.png";
    std::string output;
    const int status = runProgram("push ZMAuctionLocalListController\nwait 1\ndump\nscreenshot " + shot + "\nquit\n", output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string list = section(output, "ok push");
    EXPECT_NE(list.find("\"浏览过的宝贝\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"清空\""), std::string::npos);
    EXPECT_NE(list.find("ZMItemListTableViewCell"), std::string::npos);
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
    bool orange = false;
    for (double x = 100; x < 150 && !orange; x += 1)
        for (double y = 64 + 46; y < 64 + 64 && !orange; y += 1) {
            const std::uint32_t c = picture->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8;
            orange = (c >> 16) > 220 && ((c >> 8) & 0xFF) > 50 && ((c >> 8) & 0xFF) < 120 && (c & 0xFF) < 60;
        }
    EXPECT_TRUE(orange);
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        (void)std::system(("cp '" + shot + "' '" + keep + "'").c_str());
}

}  // namespace
