/*
 * Checks how links and phone numbers are found in text: one mixed text checks what the matches
 * hold, and a table of short texts checks only how many there are.
 */
#include "platform/foundation/DataDetector.h"

#include <gtest/gtest.h>

namespace {

using fnd::DataMatch;

TEST(DataDetectorTest, LinksAndPhoneNumbersInMixedChineseAndLatinText) {
    const std::string text = "亲，详情见http://m.zumaro.com/item?id=12。或打13812345678咨询，座机010-12345678，"
                             "400-123-4567 也行；www.zumaro.com, thanks!";
    const auto found = fnd::detectData(text);
    // Fatal on purpose: with fewer than five matches the indexing below would read past the end.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].type, fnd::DataDetectorTypeLink);
    EXPECT_EQ(found[0].text, "http://m.zumaro.com/item?id=12") << "the Chinese full stop ends the link";
    EXPECT_EQ(found[0].range, (fnd::TextRange{5, 30})) << "UTF-16 units: five Chinese characters first";
    EXPECT_EQ(found[1].text, "13812345678");
    EXPECT_EQ(found[1].url, "tel:13812345678");
    // The link ends at 5 + 30 = 35 and three Chinese characters, one unit each, follow it, so the
    // number starts at 38.
    EXPECT_EQ(found[1].range, (fnd::TextRange{38, 11}));
    EXPECT_EQ(found[2].text, "010-12345678");
    EXPECT_EQ(found[2].url, "tel:01012345678");
    EXPECT_EQ(found[3].text, "400-123-4567");
    EXPECT_EQ(found[4].text, "www.zumaro.com") << "the comma after it is not part of it";
    EXPECT_EQ(found[4].url, "http://www.zumaro.com");
}

TEST(DataDetectorTest, TypesLongDigitRunsAndNumbersInsideLinks) {
    struct Case {
        const char* text;
        unsigned types;
        std::size_t count;
    };
    // The mask limits the search: the text holding both a link and a number gives one match under
    // either single type. Bytes that are not valid UTF-8 give no match.
    const Case cases[] = {
        {"订单号 2012121613812345678 已发货", fnd::DataDetectorTypeAll, 0},  // part of a longer number
        {"+86 13912345678", fnd::DataDetectorTypePhoneNumber, 1},
        {"http://a.cn/13812345678", fnd::DataDetectorTypeAll, 1},  // the link only
        {"http://a.cn 13812345678", fnd::DataDetectorTypeLink, 1},
        {"http://a.cn 13812345678", fnd::DataDetectorTypePhoneNumber, 1},
        {"www.", fnd::DataDetectorTypeAll, 0},
        {"\xff\xfe", fnd::DataDetectorTypeAll, 0},
        {"", fnd::DataDetectorTypeAll, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fnd::detectData(c.text, c.types).size(), c.count) << c.text;
    EXPECT_EQ(fnd::detectData("+86 13912345678")[0].url, "tel:+8613912345678");
}

}  // namespace
