// The draw history of one number lottery against the sandbox: paging through 45 draws, starting again
// with a pull-down, a failed next page asked again, the date texts, the report of the newest draw and a
// lottery without draws.

#include "lottery/screens/notices/LotteryResultDetailController.h"
#include "lottery/screens/notices/tests/NoticesTestSupport.h"

#include "platform/ui/PageLoader.h"
#include "sandbox/testing/PageFaults.h"

#include <cstdlib>

namespace {

using namespace noticetest;
using zm::lottery::AwardInfo;
using zm::lottery::LotteryResultDetailCell;
using zm::lottery::LotteryResultDetailController;

constexpr const char* kHistoryPath = "/api/lottery/multi_awards";

class DrawHistoryTest : public NoticesTest {
protected:
    Ref<LotteryResultDetailController> openHistory(int type) {
        auto screen = LotteryResultDetailController::create();
        screen->setAwardInfo(std::make_shared<AwardInfo>(type, "", "", "", ""));
        screen->setNoticeDelegate(m_notices);
        return show(screen);
    }
    // Drags the end of the list well above the bottom of the view and lets go, as a finger pulls up.
    void pullUp(LotteryResultDetailController& screen) {
        auto& table = *screen.tableView();
        const double beyond = table.contentSize().height - table.bounds().height() - table.contentOffset().y;
        ui::testing::swipe(table, {0, -(std::max(0.0, beyond) + 80)});
        EXPECT_TRUE(runUntil([&] { return !screen.isRequestRunning(); }));
        settle();
    }
    std::size_t rows(LotteryResultDetailController& screen) { return screen.tableView()->numberOfRowsInSection(0); }
    bool footerShown(LotteryResultDetailController& screen) {
        return screen.refreshFooterView() && !screen.refreshFooterView()->isHidden();
    }
    // Leaves a picture of the window for people to look at when a folder is named for them.
    static void keepForPeople(const std::string& name) {
        if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
            EXPECT_TRUE(ui::testing::screenshot(std::string(folder) + "/" + name + ".png").ok());
        }
    }
    std::string lastPageAsked() {
        const auto requests = requestsOf(kHistoryPath);
        return requests.empty() ? std::string() : parameterOf(requests.back(), "page_number");
    }

    std::shared_ptr<RecordingNotices> m_notices = std::make_shared<RecordingNotices>();
};

TEST_F(DrawHistoryTest, FortyFiveDrawsComeInPagesOfTwentyAndAPullDownStartsAgain) {
    zm::sandbox::setLotteryHistoryLength(1, 45);
    auto screen = openHistory(1);
    EXPECT_EQ(parameterOf(requestsOf(kHistoryPath).back(), "rows_per_page"), "20");
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(rows(*screen), 20u);
    EXPECT_TRUE(footerShown(*screen));
    EXPECT_TRUE(ui::testing::screenshot(temporaryFolder() + "/history.png").ok());

    struct Step {
        std::size_t rows;
        const char* page;
        bool footer;
    };
    for (const Step& step : {Step{40, "2", true}, Step{45, "3", false}}) {
        pullUp(*screen);
        EXPECT_EQ(lastPageAsked(), step.page);
        EXPECT_EQ(rows(*screen), step.rows);
        EXPECT_EQ(footerShown(*screen), step.footer);
    }
    // Nothing more to load: a pull-up asks for nothing.
    const auto asked = requestsOf(kHistoryPath).size();
    pullUp(*screen);
    EXPECT_EQ(requestsOf(kHistoryPath).size(), asked);

    ui::testing::pullDown(*screen->tableView(), 80);
    EXPECT_TRUE(runUntil([&] { return requestsOf(kHistoryPath).size() == asked + 1 && !screen->isRequestRunning(); }));
    settle();
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(rows(*screen), 20u);
    EXPECT_TRUE(footerShown(*screen));
    pullUp(*screen);
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(rows(*screen), 40u);
}

TEST_F(DrawHistoryTest, AFailedNextPageIsAskedForAgainByTheNextPullUp) {
    zm::sandbox::setLotteryHistoryLength(1, 45);
    auto screen = openHistory(1);
    zm::sandbox::setLotteryRequestRefused(kHistoryPath, true);
    pullUp(*screen);
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(rows(*screen), 20u);
    EXPECT_EQ(screen->currentPage(), 0);
    EXPECT_FALSE(screen->reloading());

    zm::sandbox::setLotteryRequestRefused(kHistoryPath, false);
    pullUp(*screen);
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(rows(*screen), 40u);
    EXPECT_EQ(screen->currentPage(), 1);
}

// Against a failing or lying draw service a pull up costs one request: a failure tells the list's text and
// waits for the next pull, a page without draws ends the list (the footer says so), and the list is whole
// again once the service answers.
TEST_F(DrawHistoryTest, EachFaultOfTheDrawServiceCostsOnePullUpOneRequest) {
    using zm::sandboxtest::PageFaultShows;
    zm::sandbox::setLotteryHistoryLength(1, 45);
    auto screen = openHistory(1);
    for (auto c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        ui::testing::pullDown(*screen->tableView(), 80);
        EXPECT_TRUE(runUntil([&] { return !screen->isRequestRunning() && !screen->reloading(); }));
        settle();
        ASSERT_EQ(rows(*screen), 20u);
        if (c.fault.mode == zm::sandbox::FaultMode::Timeout)
            c.fault.seconds = 0.3;  // held, then cut off: the client sees the exchange fail soon
        sandbox->faults().clear();
        sandbox->faults().set(kHistoryPath, c.fault);
        pullUp(*screen);
        EXPECT_EQ(sandbox->faults().hits(kHistoryPath), 1u);
        switch (c.shows) {
            case PageFaultShows::FailureRow: {
                auto alert = ui::testing::currentAlert();
                ASSERT_TRUE(alert) << "the failure is told";
                EXPECT_FALSE(alert->message().empty());
                if (c.fault.mode == zm::sandbox::FaultMode::Error)
                    keepForPeople("draws-failed");
                ui::testing::tapAlertButton(alert->buttonTitleAtIndex(0));
                settle();
                EXPECT_EQ(rows(*screen), 20u) << "the draws held stay";
                EXPECT_TRUE(footerShown(*screen));
                EXPECT_EQ(screen->refreshFooterView()->statusLabel()->text(), ui::PageLoader::kPullUpFailedText);
                if (c.fault.mode == zm::sandbox::FaultMode::Error) {
                    // The failure look under the last draw, as a finger holds the list up.
                    auto& table = *screen->tableView();
                    ui::testing::advance(2);  // the swipe's bounce has ended
                    table.setContentOffset({0, table.contentSize().height + LotteryResultDetailController::kFooterHeight -
                                                   table.bounds().height()});
                    settle();
                    keepForPeople("draws-failed-footer");
                }
                runUntilIdle();
                EXPECT_EQ(sandbox->faults().hits(kHistoryPath), 1u) << "nothing asked until the user pulls";
                pullUp(*screen);
                EXPECT_EQ(rows(*screen), 40u) << "whole again";
                EXPECT_EQ(sandbox->faults().hits(kHistoryPath), 2u);
                if (c.fault.mode == zm::sandbox::FaultMode::Error)
                    keepForPeople("draws-retried");
                break;
            }
            case PageFaultShows::End:
                EXPECT_EQ(rows(*screen), 20u);
                EXPECT_TRUE(footerShown(*screen));
                EXPECT_EQ(screen->refreshFooterView()->statusLabel()->text(), ui::PageLoader::kEndedText);
                if (c.fault.mode == zm::sandbox::FaultMode::ShortPage) {
                    // The list's end with the footer under it, as a finger holds it up.
                    auto& table = *screen->tableView();
                    ui::testing::advance(2);  // the swipe's bounce has ended
                    table.setContentOffset({0, table.contentSize().height + LotteryResultDetailController::kFooterHeight -
                                                   table.bounds().height()});
                    settle();
                    keepForPeople("draws-ended");
                }
                pullUp(*screen);
                EXPECT_EQ(sandbox->faults().hits(kHistoryPath), 1u) << "the end asks nothing";
                break;
            case PageFaultShows::Entries:
                EXPECT_EQ(rows(*screen), 40u);
                break;
        }
        EXPECT_FALSE(ui::testing::currentAlert());
    }
}

TEST_F(DrawHistoryTest, DateTextsDropTheYearForLotteriesDrawnSeveralTimesADay) {
    struct Case {
        int type;
        const char* time;
        const char* date;
        const char* weekday;
    };
    const Case cases[] = {
        {14, "2013-05-20 10:05:00", "05-20 10:05:00", "一"},
        {1, "2013-05-20 10:05:00", "2013-05-20", "一"},
        {17, "2013-05-26 23:55:00", "05-26 23:55:00", "日"},
        {2, "2013-05-25 20:30:00", "2013-05-25", "六"},
        {1, "2013-05", "2013-05", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const AwardInfo award(c.type, "2013056", "id", c.time, "");
        EXPECT_EQ(LotteryResultDetailCell::dateTextOf(award), c.date);
        EXPECT_EQ(LotteryResultDetailCell::weekdayOf(c.time), c.weekday);
    }
    // The same through the screen: the sandbox's newest draws of both lotteries at that time.
    for (int type : {14, 1}) {
        zm::sandbox::setLotteryNewestDrawTime(type, "2013-05-20 10:05:00");
        auto screen = openHistory(type);
        auto cell = std::dynamic_pointer_cast<LotteryResultDetailCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->timeLabel()->text(), type == 14 ? "05-20 10:05:00  星期一" : "2013-05-20  星期一");
        EXPECT_EQ(cell->issueLabel()->text(), "第" + screen->multiAwardInfo()->awards[0]->issueName + "期  ");
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(DrawHistoryTest, TheNewestDrawOfEveryFirstPageIsReportedToTheNotices) {
    zm::sandbox::setLotteryHistoryLength(8, 45);
    auto screen = openHistory(8);
    ASSERT_EQ(m_notices->reported.size(), 1u);
    EXPECT_EQ(m_notices->reported[0], screen->multiAwardInfo()->awards.front());
    pullUp(*screen);
    EXPECT_EQ(m_notices->reported.size(), 1u);
    ui::testing::pullDown(*screen->tableView(), 80);
    EXPECT_TRUE(runUntil([&] { return m_notices->reported.size() == 2; }));
}

TEST_F(DrawHistoryTest, ALotteryWithoutDrawsShowsTheEmptyPageAndReportsNothing) {
    zm::sandbox::setLotteryHistoryLength(13, 0);
    auto screen = openHistory(13);
    EXPECT_EQ(rows(*screen), 0u);
    EXPECT_FALSE(footerShown(*screen));
    ASSERT_TRUE(screen->noDataView());
    EXPECT_EQ(screen->noDataView()->superview().get(), screen->tableView().get());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->noDataView(), LotteryResultDetailController::kEmptyText));
    EXPECT_TRUE(m_notices->reported.empty());
}

}  // namespace
