#include "lottery/betting/IssuePickerJXSSC.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/testing/LoopTest.h"

#include <string>

namespace {

using namespace zm::lottery;

class CountingFetcher : public IssueFetcher {
public:
    Ref<LotteryOperation> fetchIssues(const IssuesReq& req, Completion<Ref<Issues>>, ErrorBlock) override {
        types.push_back(req.lotteryTypes);
        return nullptr;
    }
    std::vector<std::string> types;
};

class Bar : public issuePickerObserver {
public:
    void setIssueState(int state) override { states.push_back(state); }
    void setBettingPagePromptText(const std::string& text) override { texts.push_back(text); }
    std::vector<int> states;
    std::vector<std::string> texts;
};

// The device in China's zone, the clock at 22:00 Beijing time on the test day.
class TimeLotteryPickerTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::timeZoneForSecondsFromGMT(8 * 3600));
        advance(14 * 3600);  // the epoch is 08:00 local
        setIssueFetcher(fetcher);
        picker->setObserver(bar);
    }
    void TearDown() override {
        setIssueFetcher(nullptr);
        fnd::TimeZone::resetDefaultTimeZone();
        LoopTest::TearDown();
    }
    static std::string at(double seconds) {
        return fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(fnd::now() + seconds));
    }
    // An answer whose server clock runs `serverAhead` seconds before the device's.
    Ref<IssueInfo> answer(const std::string& name, int status, double lastBuyIn, double serverAhead = 0) {
        auto issue = std::make_shared<IssueInfo>();
        issue->lotteryType = 14;
        issue->issueName = name;
        issue->status = status;
        issue->serverTime = at(serverAhead);
        issue->lastBuyTime = at(serverAhead + lastBuyIn);
        picker->setIssueInfoFromLotteryHall(issue, LotteryError{});
        return issue;
    }
    std::shared_ptr<CountingFetcher> fetcher = std::make_shared<CountingFetcher>();
    std::shared_ptr<issuePickerJXSSC> picker = std::make_shared<issuePickerJXSSC>();
    std::shared_ptr<Bar> bar = std::make_shared<Bar>();
};

TEST_F(TimeLotteryPickerTest, ShortSaleRunsToLastBuyThenWaitsForTheNextIssue) {
    answer("2012061150", 0, 200);
    EXPECT_EQ(bar->states.back(), 1);
    EXPECT_EQ(bar->texts.back(), "投注截止：03分20秒");
    advance(199);
    EXPECT_EQ(bar->texts.back(), "投注截止：00分01秒");
    advance(1);
    EXPECT_FALSE(picker->isOpen());
    advance(1);
    EXPECT_EQ(bar->texts.back(), "距下一期：01分59秒");
    EXPECT_TRUE(fetcher->types.empty());
    advance(119);
    EXPECT_EQ(fetcher->types, std::vector<std::string>{"14"});
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(TimeLotteryPickerTest, LongSaleCountsToAProvisionalPointAndChecksAt180) {
    answer("2012061150", 0, 1000);
    EXPECT_TRUE(picker->isNeedCorrect());
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 390);
    advance(209);
    EXPECT_TRUE(fetcher->types.empty());
    advance(1);
    EXPECT_EQ(fetcher->types.size(), 1u);

    // A later answer with the sale still long: 420 seconds.
    answer("2012061150", 0, 700);
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 420);
    // The first issue of the day counts to its real last buy time.
    answer("2012061101", 0, 3725);
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 3725);
    EXPECT_EQ(bar->texts.back(), "投注截止：1小时02分05秒");
    EXPECT_EQ(loop().pendingTimerCount(), 1u);
}

TEST_F(TimeLotteryPickerTest, AfterTheLastIssueItWaitsForPresaleFetchingEveryMinute) {
    answer("2012061184", 0, 100);
    advance(101);
    EXPECT_TRUE(picker->isPostStopTime());
    EXPECT_EQ(bar->texts.back(), "距下一期：2小时03分19秒");  // 00:05 is 7500 s after 22:00
    advance(18);
    EXPECT_TRUE(fetcher->types.empty());
    advance(1);
    EXPECT_EQ(fetcher->types.size(), 1u);
}

// A service whose clock runs behind the phone's answers the day's last issue as on sale again at the minute's
// check: the picker counts to its last buy time, closes it there and waits for the next full minute again.
TEST_F(TimeLotteryPickerTest, TheLastIssueAnsweredOnSaleAgainClosesAtItsTimeAndWaitsForTheMinute) {
    answer("2012061184", 0, 100);
    advance(120);
    ASSERT_EQ(fetcher->types.size(), 1u);
    answer("2012061184", 0, 2);
    EXPECT_TRUE(picker->isOpen());
    advance(3);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(fetcher->types.size(), 1u) << "no question at the close";
    advance(56);
    EXPECT_EQ(fetcher->types.size(), 1u);
    advance(1);
    EXPECT_EQ(fetcher->types.size(), 2u) << "the next full minute";
}

TEST_F(TimeLotteryPickerTest, ClosedIssuePastTheStopTimeWaitsForPresale) {
    advance(80 * 60);  // 23:20
    answer("2012061180", 1, -60);
    EXPECT_TRUE(picker->isPostStopTime());
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 45 * 60);
    EXPECT_EQ(bar->texts.back(), "距下一期：45分00秒");
    advance(60);
    EXPECT_EQ(fetcher->types.size(), 1u);
}

TEST_F(TimeLotteryPickerTest, ClosedIssueBeforeTheStopTimeWaits120ThenRefetches) {
    answer("2012061150", 1, -10);
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 120);
    advance(120);
    EXPECT_EQ(fetcher->types.size(), 1u);
    answer("2012061150", 1, -10);
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 30);
}

// At the turn of an issue the service may still answer the closing one as on sale, its last buy time already
// reached by its own clock (that very second, or past): the picker takes it as ended and waits for the next issue,
// not asking again each second.
TEST_F(TimeLotteryPickerTest, AnIssueOnSaleAtOrPastItsLastBuyTimeWaitsLikeAnEndedOne) {
    for (const double lastBuyIn : {-5.0, 0.0}) {
        SCOPED_TRACE(lastBuyIn);
        fetcher->types.clear();
        picker->resetMemVariables();
        answer("2012061150", 0, lastBuyIn);
        EXPECT_FALSE(picker->isOpen());
        EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 120);
        advance(10);
        EXPECT_TRUE(fetcher->types.empty()) << "no question each second";
        advance(110);
        EXPECT_EQ(fetcher->types, std::vector<std::string>{"14"});
        answer("2012061150", 0, -1);
        EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 30);
        advance(29);
        EXPECT_EQ(fetcher->types.size(), 1u);
    }
}

TEST_F(TimeLotteryPickerTest, ALaterAnswerUpTo15SecondsPastTheTargetKeepsIt) {
    struct Step {
        double lastBuyIn;
        double target;  // seconds from now
    };
    // The first answer sets the target; later ones move it only when earlier or more than 15 s later.
    const Step steps[] = {{200, 200}, {200, 200}, {215, 200}, {216, 216}, {100, 100}};
    for (const Step& step : steps) {
        answer("2012061150", 0, step.lastBuyIn);
        EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + step.target) << step.lastBuyIn;
    }
}

TEST_F(TimeLotteryPickerTest, IssueNotOnSaleStopsWithItsPromptAndStillSetsClockAndDay) {
    answer("2012061150", 0, 1000);
    ASSERT_TRUE(picker->isNeedCorrect());
    const auto closed = answer("2012061150", 2, 100, 90);
    EXPECT_EQ(bar->states.back(), 3);
    EXPECT_EQ(bar->texts.back(), "抱歉，该彩种暂停销售");
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    EXPECT_EQ(CPIssuePickerManager::sharedIssueManager().issueInfoForLotteryType(14), closed);
    EXPECT_FALSE(picker->isNeedCorrect());
    EXPECT_EQ(picker->mistiming(), 90);
    EXPECT_DOUBLE_EQ(picker->stopTime(), fnd::now() + 75 * 60);           // 23:15
    EXPECT_DOUBLE_EQ(picker->preSaleTime(), fnd::now() + 2 * 3600 + 300);  // 00:05 of the next day
}

// The sales day, its 23:15 stop and the 00:05 presale are Beijing's whatever zone the device is set to: around the
// day's last close and the presale the waits read the same, and the picker asks at the same moments, in each zone.
class TimeLotteryPickerZoneTest : public TimeLotteryPickerTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TimeLotteryPickerTest::SetUp();
        const auto zone = fnd::TimeZone::timeZoneWithName(GetParam());
        ASSERT_TRUE(zone) << GetParam();
        fnd::TimeZone::setDefaultTimeZone(*zone);
    }
};

TEST_P(TimeLotteryPickerZoneTest, TheDaysLastCloseWaitsForThePresale) {
    advance(3500);  // 22:58:20
    answer("2012061184", 0, 100);
    EXPECT_EQ(bar->texts.back(), "投注截止：01分40秒");
    advance(100);  // 23:00, the close
    EXPECT_TRUE(picker->isPostStopTime());
    EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + 65 * 60);
    advance(1);
    EXPECT_EQ(bar->texts.back(), "距下一期：1小时04分59秒");
    advance(58);
    EXPECT_TRUE(fetcher->types.empty());
    advance(1);
    EXPECT_EQ(fetcher->types.size(), 1u) << "the first full minute of the wait";
}

// An ended issue answered after the stop waits for the presale, checking each full minute; one answered after the
// presale (a service late to put the day's first issue on sale) waits the usual 30 seconds, where the presale it
// counted to had passed and it asked again at every tick.
TEST_P(TimeLotteryPickerZoneTest, AnEndedIssueWaitsForThePresaleOnlyBeforeIt) {
    struct Case {
        double at;  // seconds after 22:00 Beijing time
        const char* issue;
        double wait;
        const char* text;
        double askAfter;
    };
    const Case cases[] = {{80 * 60, "2012061180", 45 * 60, "距下一期：45分00秒", 60},   // 23:20
                          {122 * 60, "2012061184", 3 * 60, "距下一期：03分00秒", 60},  // 00:02 of the next day
                          {126 * 60, "2012061201", 30, "距下一期：00分30秒", 30}};     // 00:06
    const double start = fnd::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fetcher->types.clear();
        advance(start + c.at - fnd::now());
        answer(c.issue, 1, -60);
        EXPECT_DOUBLE_EQ(picker->targetTime(), fnd::now() + c.wait);
        EXPECT_EQ(bar->texts.back(), c.text);
        advance(c.askAfter - 1);
        EXPECT_TRUE(fetcher->types.empty());
        advance(1);
        EXPECT_EQ(fetcher->types.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceZones, TimeLotteryPickerZoneTest,
                         ::testing::Values("UTC", "Asia/Shanghai", "America/Los_Angeles", "Asia/Kolkata"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char ch) { return ch == '/' || ch == '_'; });
                             return name;
                         });

}  // namespace
