/*
 * Drives the issue pickers and their manager against a fetcher that only stores requests, so a
 * test decides when and how an ask is answered. The fixture installs that fetcher for the pickers
 * before a test and removes it afterwards. Recording observers keep what the pickers push out, and
 * the loop's clock moves only through advance. Issue times are built relative to the present
 * clock, so an expected countdown text follows from the seconds advanced since the answer.
 */
#include "lottery/betting/IssuePicker.h"

#include "lottery/betting/tests/BettingTestSupport.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/LoopTest.h"

namespace {

using namespace zm::lottery;

// Keeps every request; the test answers them.
class FakeFetcher : public IssueFetcher {
public:
    struct Request {
        std::string types;
        Completion<Ref<Issues>> ok;
        ErrorBlock error;
    };
    Ref<LotteryOperation> fetchIssues(const IssuesReq& req, Completion<Ref<Issues>> ok, ErrorBlock error) override {
        requests.push_back({req.lotteryTypes, std::move(ok), std::move(error)});
        // No operation handle is given back. The picker counts as fetching until the test calls
        // the stored ok or error.
        return nullptr;
    }
    std::vector<Request> requests;
};

class IssuePickerRecordingBar : public issuePickerObserver {
  public:
    void setIssueState(int state) override { states.push_back(state); }
    void setBettingPagePromptText(const std::string& text) override { texts.push_back(text); }
    std::vector<int> states;
    std::vector<std::string> texts;
};

class RecordingRow : public LotteryHallRow {
public:
    void setUIWithIssuePicker(issuePickerBase&) override { ++redraws; }
    void setCountdowntText(const std::string& text) override { texts.push_back(text); }
    int redraws = 0;
    std::vector<std::string> texts;
};

class RecordingHall : public LotteryHall {
public:
    void doneLoadingTableViewData() override { ++done; }
    int done = 0;
};

class IssuePickerTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        setIssueFetcher(fetcher);
    }
    void TearDown() override {
        // The fetcher is set outside the fixture, so it is cleared here lest later code still
        // reach this test's recorder.
        setIssueFetcher(nullptr);
        LoopTest::TearDown();
    }
    // A date `seconds` from now, as the service writes it.
    static std::string at(double seconds) {
        // The format carries whole seconds only, so the tests below advance by whole seconds to
        // keep the countdowns exact.
        return fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(fnd::now() + seconds));
    }
    // Times are offsets in seconds from now, negative for the past; by default the sale began an
    // hour ago and the draw is due now. The id follows from the type: type 8 gets "id8".
    static Ref<IssueInfo> issue(int type, int status, double lastBuyIn, double startIn = -3600, double drawIn = 0) {
        auto i = std::make_shared<IssueInfo>();
        i->lotteryType = type;
        i->issueID = "id" + std::to_string(type);
        i->status = status;
        i->lastBuyTime = at(lastBuyIn);
        i->startTime = at(startIn);
        i->openAwardTime = at(drawIn);
        return i;
    }
    static Ref<Issues> answerOf(std::vector<Ref<IssueInfo>> list) {
        auto a = std::make_shared<Issues>();
        a->issueList = std::move(list);
        return a;
    }
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
};

// 90061 is 86400 + 3600 + 60 + 1, one of each unit. From an hour upwards the numbers are unpadded,
// below it they take two digits, and under one second only the prefix is left.
TEST(CountDownText, Forms) {
    struct Case {
        double s;
        const char* text;
    } cases[] = {{90061, "P1天1小时1分1秒"}, {3725, "P1小时2分5秒"}, {125, "P02分05秒"}, {9, "P09秒"}, {0, "P"}, {0.5, "P"}};
    for (const auto& c : cases) EXPECT_EQ(issuePickerBase::getCountDownStrFromTimeInterval(c.s, "P"), c.text);
}

TEST_F(IssuePickerTest, CountsDownToLastBuyThenToNextStartThenFetches) {
    auto picker = issuePickerBase::create(15);
    auto bar = std::make_shared<IssuePickerRecordingBar>();
    auto row = std::make_shared<RecordingRow>();
    picker->setObserver(bar);
    picker->setHallCell(row);
    picker->pickIssues();
    ASSERT_EQ(fetcher->requests.size(), 1u);
    EXPECT_EQ(fetcher->requests[0].types, "15");
    EXPECT_EQ(bar->texts.back(), "正在刷新彩期！");
    picker->pickIssues();  // already fetching
    EXPECT_EQ(fetcher->requests.size(), 1u);

    // Measured from this answer, the sale closes at 3725 s and the draw is at 3785 s. 3725 s is 1
    // h 2 min 5 s, the text both observers get.
    fetcher->requests[0].ok(answerOf({issue(15, 0, 3725, -600, 3725 + 60)}));
    EXPECT_FALSE(picker->isIssueGetting());
    EXPECT_EQ(bar->texts.back(), "投注截止：1小时2分5秒");
    EXPECT_EQ(row->texts.back(), "投注截止：1小时2分5秒");
    EXPECT_EQ(picker->CountDownStr(), std::optional<std::string>("投注截止：1小时2分5秒"));
    advance(3725);
    // At the very second of the close the picker itself moves the issue from status 0 to 1; no new
    // answer is needed for that.
    EXPECT_EQ(picker->issueInfo()->status, 1);
    advance(1);
    // The 11-choose-5 picker counts to the draw time plus 5 seconds.
    EXPECT_EQ(bar->texts.back(), "距下一期：01分04秒");
    // The second countdown ends at 3785 + 5 = 3790 s. At 3726 s there are 64 s left, shown as
    // 01分04秒, and these 64 s bring the end, where the picker asks again and stops counting.
    advance(64);
    ASSERT_EQ(fetcher->requests.size(), 2u);
    EXPECT_FALSE(picker->isCountingDown());

    // A second answer leaves exactly one timer.
    fetcher->requests[1].ok(answerOf({issue(15, 0, 100)}));
    // This answer arrives while the previous one's countdown runs, so the old timer must be
    // replaced. Two timers would count the same picker down twice.
    picker->setIssueInfoFromLotteryHall(issue(15, 0, 100), LotteryError{});
    EXPECT_EQ(loop().pendingTimerCount(), 1u);
}

TEST_F(IssuePickerTest, NextStartRulesAndStatuses) {
    auto daily = issuePickerBase::create(1);
    // Started at -1 day, sale ends in 2 days minus 10 minutes: next start 2 days after the start.
    auto i = issue(1, 1, 2 * 86400 - 600 - 86400, -86400);
    daily->setIssueInfo(i);
    daily->calculateTimes();
    // The start lies 86400 s back and the sale lasts 172200 s, ten minutes short of two days. The
    // expected start is two full days after the old one and a further 60 s, which is 86460 s from
    // now.
    EXPECT_DOUBLE_EQ(daily->nextStartTime(), fnd::now() - 86400 + 2 * 86400 + 60);

    // The 11-choose-5 lottery after its sale: the draw time plus 15 seconds.
    auto elevenChooseFive = issuePickerBase::create(15);
    elevenChooseFive->setIssueInfo(issue(15, 1, -10, -600, 100));
    elevenChooseFive->calculateTimes();
    EXPECT_DOUBLE_EQ(elevenChooseFive->nextStartTime(), fnd::now() + 115);

    auto bar = std::make_shared<IssuePickerRecordingBar>();
    // Two pickers write to this one bar, so a check of its last text holds only for the call right
    // before it.
    daily->setObserver(bar);
    // An answer without this lottery's issue leaves the picker without one: a failed fetch.
    auto empty = issuePickerBase::create(2);
    empty->setObserver(bar);
    empty->handleOkCallBack(answerOf({issue(1, 0, 100)}));
    EXPECT_FALSE(empty->issueInfo());
    EXPECT_EQ(bar->texts.back(), "获取彩期失败");
    EXPECT_FALSE(empty->isCountingDown());

    // Status 3 wins over the times: the last buy time is still 100 s ahead, yet the picker shows
    // the suspended text and does not count.
    daily->setIssueInfoFromLotteryHall(issue(1, 3, 100), LotteryError{});
    EXPECT_EQ(bar->texts.back(), "抱歉，该彩种暂停销售");
    EXPECT_FALSE(daily->isCountingDown());

    // A fresh answer whose next start already passed stops without fetching.
    daily->setIssueInfoFromLotteryHall(issue(1, 1, -7200, -90000), LotteryError{});
    EXPECT_FALSE(daily->isCountingDown());
    advance(5);
    // Answers are handed in directly and pickIssues is not called in this test, so a request here
    // could only come from a picker acting by itself. The five seconds give a leftover timer the
    // chance to do so.
    EXPECT_TRUE(fetcher->requests.empty());

    // An error with no issue also drops the issue held before, and code -1 selects the network
    // text.
    daily->setIssueInfoFromLotteryHall(nullptr, LotteryError::withCode(-1));
    EXPECT_EQ(bar->texts.back(), "网络连接不可用，请检查网络!");
    EXPECT_FALSE(daily->issueInfo());
}

TEST_F(IssuePickerTest, ManagerFetchesAllHallLotteriesAndAnswersQuestions) {
    CPIssuePickerManager manager;
    auto hall = std::make_shared<RecordingHall>();
    manager.setLotteryHallController(hall);
    EXPECT_EQ(manager.getLotteryTypesString(), "1:8:20:16:21:15:14:2:13");
    // Both handlers append to this list, so it shows the outcomes in order as well as their codes.
    std::vector<std::int64_t> codes;
    auto& centre = fnd::NotificationCenter::defaultCenter();
    auto okHandle = centre.addObserverForName(CPIssuePickerManager::kIssuesGetSuccess, &manager,
                                              [&](const fnd::Notification& n) { codes.push_back(n.userInfo["errorCode"].intValue()); });
    auto failHandle = centre.addObserverForName(CPIssuePickerManager::kIssuesGetFailed, &manager,
                                                [&](const fnd::Notification& n) { codes.push_back(n.userInfo["errorCode"].intValue()); });

    manager.getIssues();
    ASSERT_EQ(fetcher->requests.size(), 1u);
    // One request serves the whole hall, yet the single pickers are marked as fetching until its
    // answer comes.
    EXPECT_TRUE(manager.issuePickerForLotteryType(8)->isIssueGetting());
    auto dlt = issue(8, 0, 3600);
    dlt->isSupportCooperate = true;
    auto ssq = issue(1, 1, -10);
    ssq->isSupportCooperate = true;
    // Only types 8, 1 and 21 are answered, and type 1 is already past its sale.
    fetcher->requests[0].ok(answerOf({dlt, ssq, issue(21, 0, 3600)}));
    EXPECT_EQ(codes, std::vector<std::int64_t>{0});
    EXPECT_EQ(hall->done, 1);
    EXPECT_FALSE(manager.issuePickerForLotteryType(8)->isIssueGetting());
    EXPECT_EQ(manager.readIssueId(8), std::optional<std::string>("id8"));
    // Type 1 has an issue but is off sale, and type 2 got none; both read as "-1". Type 20 got
    // none either, yet it reads as no value at all, so callers have to handle both forms.
    EXPECT_EQ(manager.readIssueId(1), std::optional<std::string>("-1"));
    EXPECT_EQ(manager.readIssueId(2), std::optional<std::string>("-1"));
    EXPECT_EQ(manager.readIssueId(21), std::optional<std::string>("id21"));
    EXPECT_FALSE(manager.readIssueId(20));
    // Types 8 and 1 both carry the flag, but only 8 is on sale, so only 8 is listed.
    EXPECT_EQ(manager.getSupportCooperateLotterys(), std::vector<int>{8});
    EXPECT_TRUE(manager.isSupportCooperate(8));
    // Type 21 is on sale for another hour and still runs no countdown, unlike type 8.
    EXPECT_FALSE(manager.issuePickerForLotteryType(21)->isCountingDown());
    EXPECT_TRUE(manager.issuePickerForLotteryType(8)->isCountingDown());
    manager.stopTimeOfIssuePickers();
    EXPECT_FALSE(manager.issuePickerForLotteryType(8)->isCountingDown());

    auto row = std::make_shared<RecordingRow>();
    manager.setHallCellObserver(row, 8);
    EXPECT_EQ(row->redraws, 1);
    manager.setHallCellObserver(row, 1);
    // A row serves one lottery at a time: giving it to type 1 takes it away from type 8.
    EXPECT_FALSE(manager.issuePickerForLotteryType(8)->hallCell());

    manager.getIssues();
    // A failed fetch clears the issues of the earlier answer too, so no old issue stays on offer.
    fetcher->requests[1].error(LotteryError::withCode(-1));
    EXPECT_EQ(codes, (std::vector<std::int64_t>{0, -1}));
    EXPECT_FALSE(manager.issueInfoForLotteryType(8));
    EXPECT_FALSE(manager.issueInfoForLotteryType(21));
    // The handlers hold codes by reference and the centre outlives this test, so they must be
    // removed before codes goes out of scope.
    centre.removeObserver(okHandle);
    centre.removeObserver(failHandle);
}

}  // namespace
