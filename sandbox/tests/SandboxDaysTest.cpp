#include "sandbox/SandboxDays.h"

#include <gtest/gtest.h>

namespace {

using zm::sandbox::movedDateText;

TEST(SandboxDays, DatesMoveWithTheirWeekdaysAndOtherTextsStay) {
    struct Case {
        const char* text;
        int days;
        const char* moved;
    };
    for (const Case& c : {Case{"2012-06-11 星期一", 9, "2012-06-20 星期三"}, Case{"2012-06-11 19:50:00", 0, "2012-06-11 19:50:00"},
                          Case{"2012-06-30 23:59", 1, "2012-07-01 23:59"}, Case{"2012-06-11", -11, "2012-05-31"},
                          Case{"", 3, ""}, Case{"明天", 3, "明天"}, Case{"2012-13-40", 1, "2012-13-40"}})
        EXPECT_EQ(movedDateText(c.text, std::chrono::days(c.days)), c.moved) << c.text;
    const auto issue = zm::sandbox::dayOfText("20120611", true);
    ASSERT_TRUE(issue);
    EXPECT_EQ(zm::sandbox::dayText(*issue + std::chrono::days(1), true), "20120612");
}

TEST(SandboxDays, TheDayIsChinas) {
    // 2012-06-11 15:59:59 and 16:00:00 UTC: the last second of the 11th and the first of the 12th in China.
    EXPECT_EQ(zm::sandbox::dayText(zm::sandbox::chinaDay(1339430399)), "2012-06-11");
    EXPECT_EQ(zm::sandbox::dayText(zm::sandbox::chinaDay(1339430400)), "2012-06-12");
}

}  // namespace
