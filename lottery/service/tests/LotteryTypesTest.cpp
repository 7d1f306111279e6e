/*
 * Checks the lottery value types from three sides: literals handed to the parser or a constructor,
 * a clock moved by the test, and answers fetched through the engine from the sandbox. The literal
 * tests need no server. The clock tests fix the device's zone and time, because an issue's
 * validity depends on how far server and device clocks lie apart. In the sandbox tests a request
 * fills an Outcome, and settle must run before that Outcome is read. The default time zone is
 * shared by the whole process, so tests that change it reset it afterwards.
 */
#include "lottery/service/LotteryTypes.h"

#include "lottery/service/LotteryParser.h"
#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/TimeZone.h"
#include "platform/testing/LoopTest.h"

namespace {

using namespace zm::lottery;

TEST(LotteryNumbering, TypeNamesLogosAndOrderTypes) {
    EXPECT_EQ(LotteryGlobalMethod::LotteryNameByType(1), "双色球");
    EXPECT_EQ(LotteryGlobalMethod::LotteryNameByType(21), "竞彩足球");
    // Type numbers without a name, gaps as well as zero and negatives, give an empty name and one
    // common logo instead of failing.
    for (int type : {10, 23, 99, 0, -1}) {
        EXPECT_EQ(LotteryGlobalMethod::LotteryNameByType(type), "") << type;
        EXPECT_EQ(LotteryGlobalMethod::LotteryLogoByType(type), "lottery_logo_gengduo") << type;
    }
    // The logos are compared with each other, so the test pins which types share one without
    // naming the picture.
    EXPECT_EQ(LotteryGlobalMethod::LotteryLogoByType(17), LotteryGlobalMethod::LotteryLogoByType(14));
    EXPECT_EQ(LotteryGlobalMethod::LotteryLogoByType(24), LotteryGlobalMethod::LotteryLogoByType(16));
    EXPECT_EQ(LotteryGlobalMethod::OrderTypeNameByType(0), "代购");
    EXPECT_EQ(LotteryGlobalMethod::OrderTypeNameByType(4), "定制跟单");
    // An unknown order type gives no value at all, unlike an unknown lottery type, which gives an
    // empty string.
    EXPECT_EQ(LotteryGlobalMethod::OrderTypeNameByType(5), std::nullopt);
}

TEST(LotteryNumbering, StatusWords) {
    IssueInfo issue;
    issue.setStatusByString("issue_stop_sale");
    EXPECT_EQ(issue.status, 3);
    issue.setStatusByString("paused");  // unknown: left as it was
    EXPECT_EQ(issue.status, 3);
    // An empty word is not treated like an unknown one: it moves the status from 3 to 6.
    issue.setStatusByString("");
    EXPECT_EQ(issue.status, 6);
    // On a new object "left as it was" means 0, the starting status.
    PursueIssueInfo fresh;
    fresh.setStatusByString("paused");
    EXPECT_EQ(fresh.status, 0);
    fresh.setStatusByString("get_issue_fail");
    EXPECT_EQ(fresh.status, 5);
}

// The service writes Beijing time; the readers hand its times on in the device's zone (a device in UTC here),
// and leave a day without a time as it is.
TEST(IssuesReader, PursueListIsNoneForOneIssueAndPresentForTwo) {
    fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::utc());
    // The four lotteries cover the cases the reader tells apart: one issue, two issues, no
    // "issues" key, and an empty array.
    auto issues = LotteryParser::issuesPareser(R"({"status":"ok","results":{"server_time":"2012-06-11 08:00:00",
        "lotteries":[
          {"lottery_type":1,"lottery_desc":"每周二四日开奖","issues":[{"index":0,"issue":"2012068","issue_id":"12068",
            "issue_status":"state_normal","last_buy_time":"2012-06-11 20:00:00","totalaward":"1000","isSupportUnited":1}]},
          {"lottery_type":14,"issues":[{"index":1,"issue":"a","issue_id":"1","issue_status":"stop_sale"},
                                       {"index":2,"issue":"b","issue_id":"2"}]},
          {"lottery_type":15},
          {"lottery_type":8,"issues":[]}]}})");
    ASSERT_TRUE(issues.ok());
    ASSERT_TRUE((*issues)->issueList);
    const auto& list = *(*issues)->issueList;
    ASSERT_EQ(list.size(), 3u);  // the lottery without "issues" is left out
    EXPECT_EQ(list[0]->issueName, "2012068");
    // Beijing is eight hours ahead of UTC, so 08:00 becomes 00:00 and, below, 20:00 becomes 12:00.
    EXPECT_EQ(list[0]->serverTime, "2012-06-11 00:00:00");
    EXPECT_EQ(list[0]->lastBuyTime, "2012-06-11 12:00:00");
    EXPECT_TRUE(list[0]->isSupportCooperate);
    // A single issue is read into the entry itself, so there is nothing left to list for pursuing.
    EXPECT_FALSE(list[0]->pursueIssueList.has_value());

    // With two issues the entry's own name stays empty; the issues are found only in the pursue
    // list.
    EXPECT_EQ(list[1]->issueName, "");
    ASSERT_TRUE(list[1]->pursueIssueList);
    ASSERT_EQ(list[1]->pursueIssueList->size(), 2u);
    EXPECT_EQ((*list[1]->pursueIssueList)[0]->status, 2);
    EXPECT_EQ((*list[1]->pursueIssueList)[1]->index, 2);
    // An empty "issues" array makes an issue with no pursue list.
    EXPECT_EQ(list[2]->lotteryType, 8);
    EXPECT_FALSE(list[2]->pursueIssueList.has_value());

    // A server time that cannot be read is passed on unchanged, and a missing "lotteries" leaves
    // the list absent, not empty.
    auto none = LotteryParser::issuesPareser(R"({"status":"ok","results":{"server_time":"x"}})");
    ASSERT_TRUE(none.ok());
    EXPECT_EQ((*none)->serverTime, "x");
    EXPECT_FALSE((*none)->issueList.has_value());
    fnd::TimeZone::resetDefaultTimeZone();
}

class IssueClockTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();  // 2012-06-11 00:00:00 UTC, 08:00 in Shanghai
        // The service's zone and the device's are the same here, so times in the JSON reach the
        // issue unshifted and can be compared as written.
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    }
    void TearDown() override {
        fnd::TimeZone::resetDefaultTimeZone();
        LoopTest::TearDown();
    }
    // Builds the issue through the parser, so that the server time is taken in as it is from a
    // real answer. The issue is on normal sale and started the evening before, which leaves the
    // two arguments to decide validity. Both are pasted into the JSON unescaped, so they must not
    // contain quotes.
    static Ref<IssueInfo> issueWith(const std::string& serverTime, const std::string& lastBuy) {
        auto issues = LotteryParser::issuesPareser(
            R"({"status":"ok","results":{"server_time":")" + serverTime + R"(","lotteries":[{"lottery_type":1,
            "issues":[{"index":0,"issue":"1","issue_status":"state_normal","startTime":"2012-06-10 20:00:00",
            "last_buy_time":")" + lastBuy + R"("}]}]}})");
        return (*(*issues)->issueList)[0];
    }
};

TEST_F(IssueClockTest, ValidityFollowsTheServerClockWhenTheDeviceIsAnHourBehind) {
    // The server says 09:00 while the device says 08:00.
    EXPECT_EQ(issueWith("2012-06-11 09:00:00", "2012-06-11 09:00:01")->mistiming(), 3600);
    // Device time 08:00:00 plus the 3600 seconds of mistiming is 09:00:00, one second before the
    // last buy time.
    EXPECT_TRUE(issueWith("2012-06-11 09:00:00", "2012-06-11 09:00:01")->isValid());
    // The last buy time itself is already too late.
    EXPECT_FALSE(issueWith("2012-06-11 09:00:00", "2012-06-11 09:00:00")->isValid());
    // By the device's clock 08:30 is still to come; the issue is over only because the offset is
    // added.
    EXPECT_FALSE(issueWith("2012-06-11 09:00:00", "2012-06-11 08:30:00")->isValid());
    // Without a server time the device clock counts.
    EXPECT_TRUE(issueWith("", "2012-06-11 08:30:00")->isValid());

    // A last buy time that cannot be read makes the issue invalid, not open without end.
    auto unreadable = issueWith("2012-06-11 09:00:00", "soon");
    EXPECT_FALSE(unreadable->isValid());
    auto stopped = issueWith("2012-06-11 09:00:00", "2012-06-11 20:00:00");
    // The status outranks the clock: eleven hours remain, yet an overdue issue is not valid.
    stopped->status = kIssueOverdue;
    EXPECT_FALSE(stopped->isValid());
}

// The first argument is the lottery type and the second picks the text: 1 the issue, 2 the
// deadline, 3 the prize pool, 4 a YES or NO.
TEST_F(IssueClockTest, HallTexts) {
    auto issue = issueWith("2012-06-11 08:00:00", "2012-06-11 20:00:00");
    issue->issueName = "2012068";
    issue->totalAward = "5000";
    issue->openAwardTime = "2012-06-11 20:30:00";
    EXPECT_EQ(issue->GetIssueInfo(1, 1), "第2012068期");
    EXPECT_EQ(issue->GetIssueInfo(21, 1), "");
    EXPECT_EQ(issue->GetIssueInfo(1, 2), "投注截止：2012-06-11 20:00");
    // Type 14 drops the year and keeps the seconds, while type 1 does the reverse.
    EXPECT_EQ(issue->GetIssueInfo(14, 2), "投注截止：06-11 20:00:00");
    // Type 21 shows opening hours that depend on the weekday and ignores the issue's own last buy
    // time of 20:00.
    EXPECT_EQ(issue->GetIssueInfo(21, 2), "开售:09:00 停售:23:30");  // a Monday
    EXPECT_EQ(issue->GetIssueInfo(1, 3), "奖池滚存：5000元");
    EXPECT_EQ(issue->GetIssueInfo(1, 4), "YES");
    // The issue is the same as in the line above, so the type takes part in this answer.
    EXPECT_EQ(issue->GetIssueInfo(15, 4), "NO");
    // The last buy time and the pool are still set, but without an issue on sale their texts must
    // be empty.
    issue->status = kIssueNoIssue;
    EXPECT_EQ(issue->GetIssueInfo(1, 1), "暂无在售彩期");
    EXPECT_EQ(issue->GetIssueInfo(1, 2), "");
    EXPECT_EQ(issue->GetIssueInfo(1, 3), "");
}

TEST(WinningNumbers, SplitByLotteryType) {
    using Numbers = std::optional<std::vector<int>>;
    struct Case {
        int type;
        std::string text;
        Numbers red;
        Numbers blue;
    };
    // Types 1, 7 and 8 use two digits a ball with a bar before the blue ones; 22 uses two digits
    // without a bar; 2 and 18 use one digit a ball, so leading zeros count as balls; 11, 14 and 15
    // are split at commas. A "*" becomes -1 and keeps its place, so later positions do not shift.
    // Text of the wrong length is refused whole: the good red half of "0102030405|060" is not
    // kept.
    const Case cases[] = {
        {1, "010203040506|07", std::vector<int>{1, 2, 3, 4, 5, 6}, std::vector<int>{7}},
        {8, "0102030405|0607", std::vector<int>{1, 2, 3, 4, 5}, std::vector<int>{6, 7}},
        {8, "0102030405|060", std::nullopt, std::nullopt},  // one character short
        {2, "507", std::vector<int>{5, 0, 7}, std::nullopt},
        {18, "00981", std::vector<int>{0, 0, 9, 8, 1}, std::nullopt},
        {7, "01020304050607|08", std::vector<int>{1, 2, 3, 4, 5, 6, 7}, std::vector<int>{8}},
        {15, "01,05,11", std::vector<int>{1, 5, 11}, std::nullopt},
        {14, "1,2,3,4,5", std::vector<int>{1, 2, 3, 4, 5}, std::nullopt},
        {11, "3,1,0,*,3,1,0,3,1,0,3,1,0,3", std::vector<int>{3, 1, 0, -1, 3, 1, 0, 3, 1, 0, 3, 1, 0, 3}, std::nullopt},
        {22, "0105", std::vector<int>{1, 5}, std::nullopt},
        {1, "", std::nullopt, std::nullopt},
        {99, "123", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        AwardInfo award(c.type, "n", "i", "t", c.text);
        EXPECT_EQ(award.redBallNumberArray, c.red) << c.type << " " << c.text;
        EXPECT_EQ(award.blueBallNumberArray, c.blue) << c.type << " " << c.text;
        // The other fields are filled even when the numbers cannot be split.
        EXPECT_EQ(award.issueName, "n");
    }
    // For type 16 the last argument is a time and not a draw, so it is stored in totalAward and no
    // balls are made.
    AwardInfo single(16, "n", "i", "t", "2013-05-12 11:00:00");
    EXPECT_FALSE(single.redBallNumberArray);
    EXPECT_EQ(single.totalAward, "2013-05-12 11:00:00");
}

TEST(DrawHistory, CopyKeepsTheFirstPageApart) {
    auto first = std::make_shared<MultiAwardInfo>();
    first->totalRows = 100;
    first->awards.push_back(std::make_shared<AwardInfo>());
    auto copy = MultiAwardInfo::initWithObject(first);
    // The copy has a list of its own but shares the draws in it: adding two gives 1 and 3 entries,
    // while entry 0 is the same object in both.
    copy->addArray({std::make_shared<AwardInfo>(), std::make_shared<AwardInfo>()});
    EXPECT_EQ(first->awards.size(), 1u);
    EXPECT_EQ(copy->awards.size(), 3u);
    EXPECT_EQ(copy->awards[0], first->awards[0]);
    EXPECT_EQ(copy->totalRows, 100);
    // Copying from null gives an empty history, so the result can be used without a check.
    EXPECT_TRUE(MultiAwardInfo::initWithObject(nullptr)->awards.empty());
}

class DrawServiceTest : public lotterytest::LotteryTest {};

TEST_F(DrawServiceTest, IssuesAndDrawsFromTheSandboxClock) {
    lotterytest::Outcome<Ref<Issues>> issues;
    // Types are joined with colons, and the entries checked below come back in the order asked.
    engine->GetLotteryIssues(IssuesReq{"1:14:15:21"}, issues.completion(), issues.failure());
    ASSERT_TRUE(settle(issues));
    ASSERT_TRUE(issues.value && *issues.value);
    const auto& list = *(*issues.value)->issueList;
    ASSERT_EQ(list.size(), 4u);
    // 08:00 in Shanghai: the daily draw closes at 20:00; type 14 sells its first issue until 10:10.
    EXPECT_EQ(list[0]->lastBuyTime, "2012-06-11 20:00:00");
    EXPECT_TRUE(list[0]->isValid());
    EXPECT_EQ(list[0]->pursueIssueList->size(), 5u);
    EXPECT_EQ(list[1]->issueName, "20120611001");
    EXPECT_EQ(list[1]->lastBuyTime, "2012-06-11 10:10:00");
    EXPECT_EQ(list[1]->pursueIssueList->size(), 10u);
    EXPECT_EQ(list[2]->issueName, "2012061101");
    EXPECT_FALSE(list[3]->pursueIssueList.has_value());

    advance(14 * 3600 + 30);  // 22:00:30: type 14 sells issue 72, type 15 has closed for the day
    // Each request gets a new Outcome: settle waits for a call count above zero, so a used one
    // would count as done at once.
    lotterytest::Outcome<Ref<Issues>> later;
    engine->GetLotteryIssues(IssuesReq{"14:15"}, later.completion(), later.failure());
    ASSERT_TRUE(settle(later));
    // Counting ten minutes an issue from the first close at 10:10, issue 72 ends 71 × 10 minutes
    // later, at 22:00. The extra 30 seconds step past that edge into 73.
    EXPECT_EQ((*(*later.value)->issueList)[0]->issueName, "20120611073");
    // Once the day's sales are over, the first issue of the next day is offered.
    EXPECT_EQ((*(*later.value)->issueList)[1]->issueName, "2012061201");

    lotterytest::Outcome<std::optional<AwardList>> awards;
    engine->GetLotteryAwards(AwardInfoReq{"1:8:2", ""}, awards.completion(), awards.failure());
    ASSERT_TRUE(settle(awards));
    ASSERT_TRUE(awards.value && *awards.value);
    ASSERT_EQ((*awards.value)->size(), 3u);
    // The ball counts 6, 2 and 3 show that each draw was split by the rule of its own type.
    EXPECT_EQ((**awards.value)[0]->redBallNumberArray->size(), 6u);
    EXPECT_EQ((**awards.value)[1]->blueBallNumberArray->size(), 2u);
    EXPECT_EQ((**awards.value)[2]->redBallNumberArray->size(), 3u);

    lotterytest::Outcome<Ref<MultiAwardInfo>> page;
    // Page 5 of 20 rows ends at row 100, the last of the history, so page 6 is the first one past
    // it.
    engine->GetLotteryMultiAwards(MultiAwardInfoReq{"1", 5, 20}, page.completion(), page.failure());
    ASSERT_TRUE(settle(page));
    ASSERT_TRUE(page.value && *page.value);
    EXPECT_EQ((*page.value)->totalRows, 100);
    EXPECT_EQ((*page.value)->awards.size(), 20u);
    lotterytest::Outcome<Ref<MultiAwardInfo>> past;
    engine->GetLotteryMultiAwards(MultiAwardInfoReq{"1", 6, 20}, past.completion(), past.failure());
    ASSERT_TRUE(settle(past));
    // The outer value shows that the completion block ran; only the pointer it received is null.
    ASSERT_TRUE(past.value);
    EXPECT_EQ(*past.value, nullptr);  // beyond the history: no page
    const auto sent = lastParameters("lottery/multi_awards");
    EXPECT_EQ(sent.at("page_number"), "6");
    EXPECT_EQ(sent.at("rows_per_page"), "20");
}

}  // namespace
