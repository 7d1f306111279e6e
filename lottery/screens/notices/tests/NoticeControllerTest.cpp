// The draw notices against the sandbox: the rows in hall order, the numbers of each lottery, the pressed
// look, the empty answer, one request at a time, and newer draws reported back by the detail screens.

#include "lottery/screens/notices/LotteryMatchDetailViewController.h"
#include "lottery/screens/notices/LotteryResultDetailController.h"
#include "lottery/screens/notices/tests/NoticesTestSupport.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/common/UIFactories.h"

namespace {

using namespace noticetest;
using zm::lottery::AwardInfo;
using zm::lottery::NoticeController;
using zm::lottery::NoticeTableViewCell;

constexpr const char* kAwardsPath = "/api/lottery/awards";

// The row as the table gets it (also below the screen), laid out at the row's size.
Ref<NoticeTableViewCell> rowAt(NoticeController& screen, std::size_t row) {
    // The data source is asked directly, so a row the table has not scrolled to can be checked as
    // well.
    auto cell = std::dynamic_pointer_cast<NoticeTableViewCell>(
        screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {0, row}));
    // A cell of another class leaves a null reference, which is handed back for the caller to
    // assert on.
    if (cell) {
        cell->setFrame({0, 0, 320, NoticeController::kRowHeight});
        cell->layoutIfNeeded();
    }
    return cell;
}

// Runs without text are dropped, so the first entry is the first text a user sees and a label with
// nothing to show gives an empty list.
std::vector<ColouredRun> shownRuns(const zm::lottery::CPAttributedLabel& label) {
    auto runs = runsOf(label.attributedString());
    std::erase_if(runs, [](const ColouredRun& run) { return run.first.empty(); });
    return runs;
}

TEST_F(NoticesTest, NineRowsInHallOrderWithTheLatestDrawOfEachNumberLottery) {
    auto screen = openNotices();
    const auto requests = requestsOf(kAwardsPath);
    ASSERT_EQ(requests.size(), 1u);
    // This is the row order below without 20 and 21. Those two have a row but are not asked for,
    // since they show no draw.
    EXPECT_EQ(parameterOf(requests[0], "lottery_types"), "1:8:16:15:14:2:13");
    EXPECT_EQ(screen->noticeLotteryTypeList(), (std::vector<int>{1, 8, 20, 16, 21, 15, 14, 2, 13}));
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 9u);
    // No superview means that the empty page is not attached to the table while there are rows.
    EXPECT_EQ(screen->noDataView()->superview(), nullptr);
    EXPECT_TRUE(screen->connectTime().has_value());

    for (std::size_t row = 0; row < 9; ++row) {
        const int type = screen->noticeLotteryTypeList()[row];
        SCOPED_TRACE(type);
        auto cell = rowAt(*screen, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->lotteryNameLabel()->text(), zm::lottery::BettingCreater::GetTitleNameByLotteryType(type));
        // Such a row carries only its name: no issue and no numbers, so the answer has nothing to
        // fill in for it.
        if (zm::lottery::BettingCreater::isPickspal(type)) {
            EXPECT_TRUE(cell->isSportsRow());
            EXPECT_EQ(cell->issueNameLabel()->text(), "");
            EXPECT_TRUE(shownRuns(*cell->contentLabel()).empty());
            // The name sits centred on the logo.
            EXPECT_NEAR(cell->lotteryNameLabel()->frame().midY(), cell->logo()->frame().midY(), 0.5);
        } else {
            const auto award = screen->GetAwardsInfo(type);
            ASSERT_TRUE(award);
            EXPECT_EQ(cell->issueNameLabel()->text(), "第" + award->issueName + "期");
            const auto runs = shownRuns(*cell->contentLabel());
            ASSERT_FALSE(runs.empty());
            // The leading numbers are red. Each number is followed by two spaces, the last one
            // too, so the run has to end in them.
            EXPECT_EQ(runs[0].second, zm::lottery::kRedNumbersColor);
            EXPECT_EQ(runs[0].first.substr(runs[0].first.size() - 2), "  ");
        }
    }
    // This only checks that the picture could be written; its content is not compared with
    // anything.
    EXPECT_TRUE(ui::testing::screenshot(temporaryFolder() + "/notices.png").ok());
}

TEST_F(NoticesTest, NumbersArePaddedByLotteryTypeAndTurnWhileWhilePressed) {
    struct Case {
        int type;
        const char* luckyNumber;
        std::vector<ColouredRun> runs;
    };
    // The bar parts the red numbers from the blue ones. For type 1, "030912202731|06" is cut into
    // pairs, giving six red numbers and then "06" in blue. Type 2 is cut into single digits, so
    // "507" becomes "5  0  7  ", and without a bar there is no blue run.
    const Case cases[] = {
        {1, "030912202731|06", {{"03  09  12  20  27  31  ", 0xBF0000}, {"06  ", 0x2059CC}}},
        {2, "507", {{"5  0  7  ", 0xBF0000}}},
        {8, "0102030405|0712", {{"01  02  03  04  05  ", 0xBF0000}, {"07  12  ", 0x2059CC}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto cell = NoticeTableViewCell::create("noticecell");
        cell->setFrame({0, 0, 320, 73});
        cell->setData(std::make_shared<AwardInfo>(c.type, "2013056", "id", "2013-05-20 20:30:00", c.luckyNumber));
        EXPECT_EQ(cell->issueNameLabel()->text(), "第2013056期");
        EXPECT_EQ(shownRuns(*cell->contentLabel()), c.runs);

        cell->setHighlighted(true);
        // Both colours give way to white while the row is pressed. The text itself is compared
        // again after the release.
        for (const auto& run : shownRuns(*cell->contentLabel()))
            EXPECT_EQ(run.second, 0xFFFFFFu);
        EXPECT_EQ(cell->lotteryNameLabel()->textColor(), gfx::Color::whiteColor());
        EXPECT_EQ(cell->issueNameLabel()->textColor(), gfx::Color::whiteColor());
        EXPECT_EQ(cell->lotteryNameLabel()->shadowOffset(), (gfx::Size{0, 0}));
        EXPECT_EQ(cell->triangle()->image(), zm::lottery::lotteryImage("lottery_arrow_right_lotteryhall_focus"));

        cell->setHighlighted(false);
        // The full list is compared once more, because the cell has to bring back the red and the
        // blue and not one colour for the whole label.
        EXPECT_EQ(shownRuns(*cell->contentLabel()), c.runs);
        EXPECT_EQ(cell->lotteryNameLabel()->textColor(), gfx::Color::black());
        EXPECT_EQ(rgbOf(cell->issueNameLabel()->textColor()), 0x8D8D8Du);
        EXPECT_EQ(cell->lotteryNameLabel()->shadowOffset(), (gfx::Size{0, 1}));
    }
    // A number lottery the answer left out keeps an empty row.
    auto empty = NoticeTableViewCell::create("noticecell");
    // A null award has to be accepted and must leave neither a name nor a logo.
    empty->setData(nullptr);
    EXPECT_EQ(empty->lotteryNameLabel()->text(), "");
    EXPECT_FALSE(empty->logo()->image());
}

TEST_F(NoticesTest, AnAnswerWithoutDrawsShowsNoRowsAndTheEmptyPage) {
    // These are the seven types the screen asks for. With no history for them the answer has no
    // draws, and then the rows of 20 and 21 go as well, although they need no draw: the count
    // below is 0, not 2.
    for (int type : {1, 8, 16, 15, 14, 2, 13})
        zm::sandbox::setLotteryHistoryLength(type, 0);
    auto screen = openNotices();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0u);
    ASSERT_TRUE(screen->noDataView());
    EXPECT_EQ(screen->noDataView()->superview().get(), screen->tableView().get());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->noDataView(), NoticeController::kEmptyText));
}

TEST_F(NoticesTest, NoSecondRequestWhileOneRunsAndAFailureKeepsTheRows) {
    // The delay holds the first request open long enough for the steps below to run into it.
    zm::sandbox::setLotteryRequestDelay(kAwardsPath, 1);
    auto screen = NoticeController::create();
    // The screen is pushed by hand because openNotices would wait for the answer, and this test
    // needs the time before it.
    m_navigation->pushViewController(screen, false);
    ui::View::flushPendingUpdates();
    ASSERT_TRUE(screen->isRequestRunning());
    // Appearing again and pulling down would each start a request on an idle screen without draws.
    // While one is running neither may, which the count of 1 confirms.
    screen->viewWillAppear(false);
    ui::testing::pullDown(*screen->tableView(), 80);
    EXPECT_TRUE(runUntil([&] { return !screen->isRequestRunning(); }));
    settle();
    EXPECT_EQ(requestsOf(kAwardsPath).size(), 1u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 9u);

    // Coming back with draws asks for nothing; a failed pull keeps the rows.
    zm::sandbox::setLotteryRequestDelay(kAwardsPath, 0);
    screen->viewWillAppear(false);
    EXPECT_FALSE(screen->isRequestRunning());
    zm::sandbox::setLotteryRequestRefused(kAwardsPath, true);
    ui::testing::pullDown(*screen->tableView(), 80);
    // The count is part of the condition, because "not running" alone could already be true before
    // the pull has started its request. The 2 is the first request plus the refused one.
    EXPECT_TRUE(runUntil([&] { return requestsOf(kAwardsPath).size() == 2 && !screen->isRequestRunning(); }));
    settle();
    // The pull header has to close after a failure too, or the table would stay in its reloading
    // state.
    EXPECT_FALSE(screen->reloading());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 9u);
}

TEST_F(NoticesTest, ANewerIssueReportedBackReplacesTheRowAnEqualOrOlderOneDoesNot) {
    auto screen = openNotices();
    const auto shown = screen->GetAwardsInfo(1);
    ASSERT_TRUE(shown);
    const std::string issue = shown->issueName;
    // Issues are compared as numbers one apart: for "2013056" the neighbours are "2013055" and
    // "2013057".
    const std::string older = std::to_string(std::stoll(issue) - 1), newer = std::to_string(std::stoll(issue) + 1);
    struct Case {
        int type;
        std::string issue;
        bool replaces;
    };
    // The replacing case stands last, since the cases before it expect the row to show the
    // original issue. Type 99 has no row, so its high issue number must change nothing.
    const Case cases[] = {{1, older, false}, {1, issue, false}, {99, "99999999", false}, {1, newer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        auto award = std::make_shared<AwardInfo>(c.type, c.issue, "id", "2013-05-20 20:30:00", "010203040506|07");
        screen->updateWithNewAward(award);
        settle();
        // References are compared, not contents: after a replacement the screen holds the very
        // object that was reported.
        EXPECT_EQ(screen->GetAwardsInfo(1) == award, c.replaces);
        EXPECT_EQ(rowAt(*screen, 0)->issueNameLabel()->text(), "第" + (c.replaces ? newer : issue) + "期");
    }
}

TEST_F(NoticesTest, RowsOpenTheHistoryOrTheMatchResultsWithTheNoticesAsDelegate) {
    auto screen = openNotices();
    // Rows 2 and 4 are the types 20 and 21, which open match results instead of a draw history.
    for (std::size_t row : {2u, 4u}) {
        screen->tableView()->userSelectRowAtIndexPath({0, row});
        settle();
        auto results = std::dynamic_pointer_cast<zm::lottery::LotteryMatchDetailViewController>(m_navigation->topViewController());
        ASSERT_TRUE(results) << row;
        EXPECT_EQ(results->lotteryType(), screen->noticeLotteryTypeList()[row]);
        // The cast gives the address of the screen's NoticeDelegate part, the same type as the
        // pointer it is compared with.
        EXPECT_EQ(results->noticeDelegate().get(), static_cast<zm::lottery::NoticeDelegate*>(screen.get()));
        // The results are popped so that the next selection is again made with the notices on top
        // of the stack.
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
    screen->tableView()->userSelectRowAtIndexPath({0, 0});
    settle();
    auto history = std::dynamic_pointer_cast<zm::lottery::LotteryResultDetailController>(m_navigation->topViewController());
    ASSERT_TRUE(history);
    // The history starts from the same award object the row shows, not from an equal one.
    EXPECT_EQ(history->awardInfo(), screen->GetAwardsInfo(1));
    EXPECT_EQ(history->noticeDelegate().get(), static_cast<zm::lottery::NoticeDelegate*>(screen.get()));
}

}  // namespace
