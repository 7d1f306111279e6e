#include "sandbox/SandboxDays.h"

#include "platform/foundation/Json.h"
#include "sandbox/LotteryDraws.h"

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

// The issue results are written around their "day": on another day every sale day and match day moves with
// it, in the way each is written, and the issue ids stay.
TEST(SandboxDays, IssueResultsMoveWithTheDay) {
    const fnd::Value fixture = fnd::Json::read(R"({"day": "2012-06-11", "issues": [
        {"issue_id": 16051, "startTime": "2012-06-07", "endTime": "2012-06-10",
         "matchInfoList": [{"matchsTimes": "2012-06-08 星期五", "matchList": [{"matchId": 1}]}]},
        {"issue_id": 16050, "startTime": "20120603", "endTime": "20120606",
         "matchInfoList": [{"matchsTimes": "2012-06-04 星期一", "matchList": [{"matchId": 2}]}]}]})");
    struct Case {
        double now;
        const char* issue;
        const char* dates;  // both issues' sale days, then the asked issue's match day
    };
    // Noon in China of 2012-06-11 and of 2026-12-19.
    for (const Case& c : {Case{1339387200, "", "2012-06-07 2012-06-10 20120603 20120606 2012-06-08 星期五"},
                          Case{1797652800, "", "2026-12-15 2026-12-18 20261211 20261214 2026-12-16 星期三"},
                          Case{1797652800, "16050", "2026-12-15 2026-12-18 20261211 20261214 2026-12-12 星期六"}}) {
        const fnd::Value answer = zm::sandbox::issueAwardsAnswer(fixture, c.issue, c.now);
        std::string dates;
        for (const fnd::Value& issue : answer["dc_award_issues"].arrayValue())
            dates += issue["startTime"].stringValue() + " " + issue["endTime"].stringValue() + " ";
        dates += answer["matchInfoList"].at(0)["matchsTimes"].stringValue();
        EXPECT_EQ(dates, c.dates) << c.now << " " << c.issue;
        EXPECT_EQ(answer["dc_award_issues"].at(1)["issue_id"].intValue(), 16050);
    }
}

}  // namespace
