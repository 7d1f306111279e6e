// The match results screen against the sandbox: football by day (today, a picked day, the pull-down
// repeating it), folding a day, the separators between days, the single-match issue picker, win-lose pass
// and the texts by lottery type.

#include "lottery/screens/notices/LotteryMatchDetailViewController.h"
#include "lottery/screens/notices/MatchNoticeCells.h"
#include "lottery/screens/notices/tests/NoticesTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using namespace noticetest;
using zm::lottery::AwardInfo;
using zm::lottery::LotteryMatchDetailViewController;
using zm::lottery::MatchNoticeCell;

constexpr const char* kFootballPath = "/api/lottery/query_matchaward";
constexpr const char* kSinglePath = "/api/lottery/query_matchaward_dc";

// Each test opens the real screen for one lottery type and checks both sides of it: the parameters
// of the requests the sandbox received, and the rows, headers and pickers the screen made from the
// answers.
class MatchResultsTest : public NoticesTest {
protected:
    // Type and delegate are set before the screen is shown, because the first request has already
    // gone out and been answered when the tests look at the screen, and the report to the notices
    // comes with that answer.
    Ref<LotteryMatchDetailViewController> openResults(int type) {
        auto screen = LotteryMatchDetailViewController::create();
        screen->initWithLotteryType(type);
        screen->setNoticeDelegate(m_notices);
        return show(screen);
    }
    // The number is the total for this path since the test began, not the number of new requests.
    // Waiting for it as well as for the idle state matters: before a request has started the
    // screen is idle too, and the wait would end at once.
    void waitForAnswer(LotteryMatchDetailViewController& screen, const char* path, std::size_t requests) {
        EXPECT_TRUE(runUntil([&] { return requestsOf(path).size() == requests && !screen.isRequestRunning(); }));
        settle();
    }
    // Asks the screen for the cell directly, so a row can be checked without scrolling to it. The
    // cell gets its frame here and is laid out by hand. The result is null if the row is of
    // another class.
    static Ref<MatchNoticeCell> footballRow(LotteryMatchDetailViewController& screen, std::size_t section, std::size_t row) {
        auto cell = std::dynamic_pointer_cast<MatchNoticeCell>(
            screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {section, row}));
        if (cell) {
            cell->setFrame({0, 0, 320, 45});
            cell->layoutIfNeeded();
        }
        return cell;
    }
    // Shows the date picker, turns it to 1 June 2012, before the test's today and touches "完成".
    void filterAndPick(LotteryMatchDetailViewController& screen) {
        // A failed ASSERT in this helper leaves only the helper, and the calling test goes on.
        screen.filterWithDay();
        ASSERT_TRUE(screen.datePicker());
        EXPECT_FALSE(screen.datePicker()->isHidden());
        const auto day = fnd::DateFormatter("yyyy-MM-dd HH:mm").dateFromString("2012-06-01 12:00");
        ASSERT_TRUE(day);
        // Turning the wheel in code is not yet a choice; the new request follows from the touch on
        // the right button.
        screen.datePicker()->pickerView()->setDate(day->timeIntervalSince1970());
        ui::testing::tap(*screen.datePicker()->rightButton());
    }
    // A day's header is itself a button, whose title and tag the tests read. The result is null
    // for any other kind of view.
    static Ref<ui::Button> dayHeader(LotteryMatchDetailViewController& screen, std::size_t section) {
        return std::dynamic_pointer_cast<ui::Button>(screen.tableViewViewForHeaderInSection(*screen.tableView(), section));
    }

    std::shared_ptr<RecordingNotices> m_notices = std::make_shared<RecordingNotices>();
};

// The date sent moves from today to 20120601 and has to stay there: the pull-down must repeat the
// picked day and not fall back to today.
TEST_F(MatchResultsTest, FootballAsksForTodayThenAPickedDayWhichAPullDownRepeats) {
    auto screen = openResults(21);
    const std::string today = fnd::DateFormatter("yyyyMMdd").stringFromDate(fnd::Date(fnd::now()));
    ASSERT_EQ(requestsOf(kFootballPath).size(), 1u);
    EXPECT_EQ(parameterOf(requestsOf(kFootballPath)[0], "date_time"), today);
    ASSERT_EQ(screen->itemData().size(), 3u);
    ASSERT_TRUE(screen->titleBar());
    for (const char* column : {"赛事/编号", "主队/让球", "赛果", "客队"})
        EXPECT_TRUE(ui::testing::findViewByText(*screen->titleBar(), column)) << column;
    // The table starts below the column titles; win-lose pass, which has no title bar, starts at
    // 0.
    EXPECT_EQ(screen->tableView()->frame().y(), 30);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, 0}), 45);

    // The three kinds of result on today's first day, and the separators between days.
    const std::pair<const char*, const char*> results[] = {{"取消", ""}, {"平", "(1:0)"}, {"-:-", ""}};
    // A cancelled match, a 1:0 that a handicap of -1 makes level, and a match still to be drawn.
    for (std::size_t row = 0; row < 3; ++row) {
        auto cell = footballRow(*screen, 0, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->labelResult()->text(), results[row].first);
        EXPECT_EQ(cell->labelScore()->text(), results[row].second);
    }
    EXPECT_EQ(footballRow(*screen, 0, 1)->labelconcedeCount()->text(), "(-1)");
    EXPECT_EQ(footballRow(*screen, 0, 0)->labelweek()->text().substr(0, 3), "周");
    // The last row of a day has no separator, except on the last of the three days. A day with a
    // single row has its first row as its last, which is why the first check lets that case
    // through.
    for (std::size_t day = 0; day < 3; ++day) {
        const std::size_t rows = screen->tableView()->numberOfRowsInSection(day);
        EXPECT_TRUE(footballRow(*screen, day, 0)->hasSepLine() || rows == 1) << day;
        EXPECT_EQ(footballRow(*screen, day, rows - 1)->hasSepLine(), day == 2) << day;
    }
    EXPECT_EQ(dayHeader(*screen, 0)->titleForState(ui::ControlStateNormal),
              screen->itemData()[0]->matchsDate + " 12场比赛");

    // Another day through the date picker.
    filterAndPick(*screen);
    waitForAnswer(*screen, kFootballPath, 2);
    EXPECT_EQ(parameterOf(requestsOf(kFootballPath).back(), "date_time"), "20120601");
    EXPECT_EQ(screen->strMatchDate(), "20120601");
    ASSERT_EQ(screen->itemData().size(), 1u);
    EXPECT_EQ(screen->itemData()[0]->matchsDate, "2012-06-01 星期五");
    // The only day shown is also the last one, so its third row has a separator whether or not
    // more rows follow.
    EXPECT_EQ(footballRow(*screen, 0, 2)->hasSepLine(), true);

    ui::testing::pullDown(*screen->tableView(), 80);
    waitForAnswer(*screen, kFootballPath, 3);
    EXPECT_EQ(parameterOf(requestsOf(kFootballPath).back(), "date_time"), "20120601");
}

// Shutting a day clears its isExpand and the table then reports no rows for it, while the day
// itself stays in itemData. The count goes from 12 to 0 and back to 12.
TEST_F(MatchResultsTest, TouchingADayHeaderShutsItAndTouchingItAgainOpensIt) {
    auto screen = openResults(21);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 12u);
    auto header = dayHeader(*screen, 0);
    ASSERT_TRUE(header);
    // The tag is how sectionTitleClicked learns which day was touched; the first day's is 1234,
    // not 0.
    EXPECT_EQ(header->tag(), 1234);
    screen->sectionTitleClicked(header->tag());
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(screen->itemData()[0]->isExpand);
    screen->sectionTitleClicked(1234);
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 12u);
}

// An empty issue_id asks for the current issue. The answer also fills the issue wheel, for which
// the screen supplies the row count and titles, and the current issue, 051, is reported to the
// notices.
TEST_F(MatchResultsTest, TheSingleMatchIssuePickerNamesItsIssuesAndAsksForThePickedOne) {
    auto screen = openResults(16);
    ASSERT_EQ(requestsOf(kSinglePath).size(), 1u);
    EXPECT_EQ(parameterOf(requestsOf(kSinglePath)[0], "issue_id"), "");
    ASSERT_EQ(m_notices->reported.size(), 1u);
    EXPECT_EQ(m_notices->reported[0]->issueName, "051");
    ASSERT_TRUE(screen->dcIssuePicker());
    auto& wheel = *screen->dcIssuePicker()->pickerView();
    ASSERT_EQ(screen->pickerViewNumberOfRowsInComponent(wheel, 0), 2u);
    EXPECT_EQ(screen->pickerViewTitleForRowForComponent(wheel, 0, 0), "051期：6月7日-6月10日");
    EXPECT_EQ(screen->pickerViewTitleForRowForComponent(wheel, 1, 0), "050期");

    // Done without turning the wheel asks for the current issue again.
    screen->filterWithDay();
    EXPECT_FALSE(screen->dcIssuePicker()->isHidden());
    // Calls the screen as the picker's delegate directly, without a tap on the bar.
    screen->rightButtonClicked(*screen->dcIssuePicker());
    waitForAnswer(*screen, kSinglePath, 2);
    EXPECT_EQ(parameterOf(requestsOf(kSinglePath).back(), "issue_id"), "");

    screen->filterWithDay();
    // Turns the wheel as a user would, so that the screen hears of it. The choice first waits in
    // pickerDcIssueId, and after "完成" it is sent with the request and found in dcIssueId.
    wheel.userSelectRowInComponent(1, 0);
    EXPECT_EQ(screen->pickerDcIssueId(), "16050");
    screen->rightButtonClicked(*screen->dcIssuePicker());
    waitForAnswer(*screen, kSinglePath, 3);
    EXPECT_EQ(parameterOf(requestsOf(kSinglePath).back(), "issue_id"), "16050");
    EXPECT_EQ(screen->dcIssueId(), "16050");
    ASSERT_EQ(screen->itemData().size(), 1u);
    EXPECT_EQ(screen->itemData()[0]->matchList.size(), 1u);
    // The picker counts as hidden only once its 0.2 second slide has ended.
    ui::testing::advance(0.25);
    EXPECT_TRUE(screen->dcIssuePicker()->isHidden());
}

// This type gets neither the date picker nor the issue picker, so filterWithDay has nothing to
// show and must leave the loaded day as it is.
TEST_F(MatchResultsTest, WinLosePassHasTallRowsNoTitleBarAndACalendarButtonThatDoesNothing) {
    auto screen = openResults(24);
    EXPECT_FALSE(screen->titleBar());
    EXPECT_EQ(screen->tableView()->frame().y(), 0);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, 0}), 75);
    EXPECT_FALSE(screen->datePicker());
    EXPECT_FALSE(screen->dcIssuePicker());
    screen->filterWithDay();
    ASSERT_EQ(screen->itemData().size(), 1u);
    EXPECT_EQ(footballRow(*screen, 0, 1)->labelResult()->text(), "取消");
}

TEST_F(MatchResultsTest, TextsByLotteryTypeAndAFailureKeepsTheDaysShown) {
    struct Case {
        int type;
        const char* loading;
        const char* failure;
    };
    const Case cases[] = {
        {20, "正在加载竞彩篮球", "获取开奖公告信息失败，请下拉刷新重试"},
        {21, "正在加载竞彩足球", "获取开奖公告信息失败，请下拉刷新重试"},
        {16, "正在加载足球单场", "获取足球单场开奖公告信息失败，请下拉刷新重试"},
        {24, "正在加载胜负过关", "获取胜负过关开奖公告信息失败，请下拉刷新重试"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LotteryMatchDetailViewController::loadingTextOf(c.type), c.loading);
        EXPECT_EQ(LotteryMatchDetailViewController::failureTextOf(c.type), c.failure);
    }
    auto screen = openResults(20);
    ASSERT_EQ(screen->itemData().size(), 1u);
    for (const char* column : {"赛事/编号", "客队", "赛果", "主队"})
        EXPECT_TRUE(ui::testing::findViewByText(*screen->titleBar(), column)) << column;
    // Refused only after the first answer has come, so there are days on the screen for the
    // failure to leave alone. The refused request still counts, hence the wait for two.
    zm::sandbox::setLotteryRequestRefused("/api/lottery/query_matchaward_basketball", true);
    ui::testing::pullDown(*screen->tableView(), 80);
    waitForAnswer(*screen, "/api/lottery/query_matchaward_basketball", 2);
    EXPECT_EQ(screen->itemData().size(), 1u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3u);
}

}  // namespace
