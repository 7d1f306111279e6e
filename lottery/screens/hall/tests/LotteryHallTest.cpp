// The hall against the sandbox: its rows in each state, pulling, the issue alerts, what a selection opens,
// and the class operations other screens return through.
#include "lottery/screens/hall/tests/HallTestSupport.h"

#include "lottery/screens/hall/LotteryHallTableViewCell.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/service/CPPayUtilities.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/URLCache.h"

namespace {

using namespace halltest;
using zm::lottery::LotteryHallController;
using zm::lottery::LotteryHallTableViewCell;
using zm::sandbox::LotteryIssueScenario;

// Reaches rows by lottery type instead of by position, so a test can name the type it set up in
// the sandbox. The helpers call the hall's table methods directly, without layout or touches.
class LotteryHallTest : public HallTest {
protected:
    // The row of the type as the data source makes it now.
    Ref<LotteryHallTableViewCell> row(LotteryHallController& hall, int type) {
        const auto& types = LotteryHallController::hallLotteryTypes();
        // The type has to be in the hall's list; for another one the index would be the list's
        // size, one past the last row.
        const auto index = static_cast<std::size_t>(std::find(types.begin(), types.end(), type) - types.begin());
        return std::dynamic_pointer_cast<LotteryHallTableViewCell>(
            hall.tableViewCellForRowAtIndexPath(*hall.tableView(), ui::IndexPath::indexPathForRowInSection(index, 0)));
    }
    Ref<StandIn> top() { return std::dynamic_pointer_cast<StandIn>(m_navigation->topViewController()); }
    void select(LotteryHallController& hall, int type) {
        const auto& types = LotteryHallController::hallLotteryTypes();
        const auto index = static_cast<std::size_t>(std::find(types.begin(), types.end(), type) - types.begin());
        // Calls the selection handler itself, so a row's disabled interaction would not hold it
        // back.
        hall.tableViewDidSelectRowAtIndexPath(*hall.tableView(), ui::IndexPath::indexPathForRowInSection(index, 0));
    }
    std::string leftTitle(LotteryHallController& hall) {
        // An empty string means that the left item holds no button.
        auto button = std::dynamic_pointer_cast<ui::Button>(hall.navigationItem()->leftBarButtonItem()->customView());
        return button ? button->currentTitle() : std::string();
    }
};

TEST_F(LotteryHallTest, TwelveRowsInOrderWithTheStateOfEachIssue) {
    // The scenarios must be set before openHall, which fetches the issues and waits for them. Each
    // one stands for a state whose text or badge is checked below.
    zm::sandbox::setLotteryIssueScenario(1, LotteryIssueScenario::DrawsToday);
    zm::sandbox::setLotteryIssueScenario(2, LotteryIssueScenario::DrawsTomorrow);
    zm::sandbox::setLotteryIssueScenario(21, LotteryIssueScenario::DrawsToday);
    zm::sandbox::setLotteryIssueScenario(8, LotteryIssueScenario::Suspended);
    zm::sandbox::setLotteryIssueScenario(20, LotteryIssueScenario::Closed);
    zm::sandbox::setLotteryIssueScenario(16, LotteryIssueScenario::Failed);
    auto hall = openHall();
    auto title = std::dynamic_pointer_cast<ui::Label>(hall->navigationItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "购彩大厅");
    EXPECT_EQ(leftTitle(*hall), "我的祖玛罗") << "the account screen is on the stack";

    const auto& table = hall->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 12u);
    // The names follow the order of hallLotteryTypes, so the loop checks order and naming
    // together; a new type needs an entry at the same place.
    const std::vector<std::string> names{"双色球", "大乐透", "竞彩篮球", "足球单场", "竞彩足球", "十一运夺金",
                                         "新时时彩", "福彩3D", "七星彩", "合买大厅", "开奖公告", "我的订单"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(row(*hall, LotteryHallController::hallLotteryTypes()[i])->lotteryNameLabel()->text(), names[i]) << i;

    auto today = row(*hall, 1);
    EXPECT_FALSE(today->todayDrawImageView()->isHidden()) << "drawn today: the badge";
    EXPECT_TRUE(today->issueNameLabel()->isHidden());
    const gfx::Rect name = today->lotteryNameLabel()->frame();
    // The badge starts 10 to the right of the name and is centred on it: its height is 30, so its
    // top lies 15 above the name's middle.
    EXPECT_EQ(today->todayDrawImageView()->frame(), (gfx::Rect{name.maxX() + 10, name.midY() - 15, 70, 30}));
    auto tomorrow = row(*hall, 2);
    EXPECT_TRUE(tomorrow->todayDrawImageView()->isHidden());
    EXPECT_EQ(tomorrow->endTimeLabel()->text(), "每天开奖") << "no state text: the description";
    EXPECT_TRUE(row(*hall, 21)->todayDrawImageView()->isHidden()) << "a match lottery has no badge";

    auto suspended = row(*hall, 8);
    EXPECT_EQ(suspended->endTimeLabel()->text(), LotteryHallTableViewCell::kSuspendedText);
    // A suspended row differs in four ways: text, interaction, arrow and name colour. The end of
    // this test checks that the last three are undone.
    EXPECT_FALSE(suspended->isUserInteractionEnabled());
    EXPECT_TRUE(suspended->arrowImageView()->isHidden());
    EXPECT_EQ(suspended->lotteryNameLabel()->textColor(), gfx::Color::rgb255(170, 151, 135));
    EXPECT_EQ(row(*hall, 20)->endTimeLabel()->text(), LotteryHallTableViewCell::kClosedText);
    EXPECT_EQ(row(*hall, 16)->endTimeLabel()->text(), LotteryHallTableViewCell::kFailedText);

    // The time lottery counts down every second on the manual clock.
    auto fast = row(*hall, 14);
    EXPECT_TRUE(fast->issueNameLabel()->text().starts_with("第")) << fast->issueNameLabel()->text();
    // The same row object is read before and after the second passes, which shows that the
    // countdown changes a row already made and does not need a new one.
    const std::string before = fast->endTimeLabel()->text();
    EXPECT_TRUE(before.starts_with("投注截止：")) << before;
    advance(1);
    EXPECT_NE(fast->endTimeLabel()->text(), before);
    auto daily = row(*hall, 13);
    // Type 13 ignores a countdown text even when it is handed over directly, so its label must
    // keep a different text.
    daily->setCountdowntText("投注截止：00:00:01");
    EXPECT_NE(daily->endTimeLabel()->text(), "投注截止：00:00:01") << "only types 14 and 15 show a countdown";

    auto notices = row(*hall, 82);
    const double h = notices->lotteryNameLabel()->frame().height();
    // A row without an issue centres its name on y = 36: a label 20 high would start at 26. The
    // width is taken from the label itself, so it is not checked here.
    EXPECT_EQ(notices->lotteryNameLabel()->frame(), (gfx::Rect{77, 36 - h / 2, notices->lotteryNameLabel()->frame().width(), h}));
    EXPECT_EQ(notices->endTimeLabel()->text(), "");
    EXPECT_EQ(notices->issueNameLabel()->text(), "");

    // A later fill with the issue on sale makes the suspended row selectable again.
    zm::sandbox::resetLotteryIssueScenarios();
    // The reload fetches again with the default scenarios, and the row is asked for anew after the
    // hall has settled.
    hall->reloadTableViewDataSource();
    settleHall(*hall);
    auto again = row(*hall, 8);
    EXPECT_TRUE(again->isUserInteractionEnabled());
    EXPECT_EQ(again->lotteryNameLabel()->textColor(), gfx::Color::black());
    EXPECT_FALSE(again->arrowImageView()->isHidden());
}

TEST_F(LotteryHallTest, RowLogosAreDecodedOffTheMainThreadOnceAndEachRowShowsItsOwn) {
    useRepositoryBundle();  // the shipped logos
    auto hall = openHall();
    // The logos the opening asked for are decoded before the cache is emptied: a late one would join the rows below.
    ASSERT_TRUE(runUntil([] { return fnd::backgroundWorkUnderWay() == 0; }));
    // Empties the cache so that the rows below have to decode their logos, although the hall has
    // already shown them.
    ui::URLCache::resetShared();  // a first visit: no logo decoded yet
    std::vector<Ref<LotteryHallTableViewCell>> rows;
    for (const int type : {1, 2, 8})
        rows.push_back(row(*hall, type));
    // Checked before the loop runs again: an image present at this point would mean that making
    // the row waited for the decoding.
    for (const auto& made : rows)
        EXPECT_FALSE(made->iconImageView()->image()) << "not decoded while the row is made";
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r->iconImageView()->image() != nullptr; });
    }));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string url = zm::lottery::lotteryImageURL(LotteryHallTableViewCell::GetImageNameByLotteryType(rows[i]->lotteryType()));
        // Compares with the image cached under the row's own address, so a logo delivered to the
        // wrong row fails the test.
        EXPECT_EQ(rows[i]->iconImageView()->image(), ui::URLCache::shared()->imageInMemory(url)) << i;
    }
    // Decoded once: a row made again shows its logo at once.
    EXPECT_TRUE(row(*hall, 1)->iconImageView()->image());
}

TEST_F(LotteryHallTest, FetchingOfflineAndOnlineTextsAndTheFailureAlert) {
    auto hall = openHall();
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty()) << "a successful fetch alerts nothing";

    zm::sandbox::setLotteryIssuesRefused(true);
    // Forgets the issues of the opening fetch; with them still held, the rows could show those
    // instead of the fetching text.
    manager().cleanIssueInfos();
    hall->reloadTableViewDataSource();
    // Must hold right after the call, before the loop has run, since the next check reads the row
    // while the fetch is under way.
    EXPECT_TRUE(hall->reloading());
    EXPECT_EQ(row(*hall, 1)->issueNameLabel()->text(), LotteryHallTableViewCell::kFetchingText);
    settleHall(*hall);
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u) << "one alert for the failed fetch";
    auto alert = ui::AlertView::visibleAlertViews().front();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "网络连接不可用，请检查网络设置");
    EXPECT_EQ(row(*hall, 1)->endTimeLabel()->text(), LotteryHallTableViewCell::kNoIssueText) << "online";
    // The network flag alone changes the text of the next row made; no further fetch is needed.
    zm::lottery::HttpEngine::httpEnging()->setIsExistNetwork(false);
    EXPECT_EQ(row(*hall, 1)->endTimeLabel()->text(), LotteryHallTableViewCell::kOfflineText);
    // Closes the first alert, so that the empty list at the end speaks for the two notifications
    // posted below.
    ui::testing::tapAlertButton("确定");

    // The notification with code 0, or without a code, shows nothing.
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.postNotification({zm::lottery::CPIssuePickerManager::kIssuesGetFailed, &manager(),
                             fnd::Value::dictionary({{"errorCode", 0}}), {}});
    center.postNotification({zm::lottery::CPIssuePickerManager::kIssuesGetFailed, &manager(), {}, {}});
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

TEST_F(LotteryHallTest, APullDownFetchesOnceAndTheHeaderShowsTheServerTime) {
    auto hall = openHall();
    const auto& header = hall->refreshHeaderView();
    ASSERT_TRUE(header);
    // The header's lower edge lies at 0, where the rows begin, so it comes into view when the
    // table is pulled down.
    EXPECT_EQ(header->frame().maxY(), 0) << "the header lies above the rows";
    // Drops the record of the opening fetch; the count below then covers the pulls alone.
    zm::sandbox::clearLotteryRequests();
    ui::testing::pullDown(*hall->tableView(), 80);
    EXPECT_TRUE(hall->reloading());
    EXPECT_EQ(header->statusLabel()->text(), "正在更新...");
    ui::testing::pullDown(*hall->tableView(), 80);  // while loading: no second fetch
    settleHall(*hall);
    int fetches = 0;
    for (const auto& request : zm::sandbox::lotteryRequests())
        fetches += request.path == "/api/lottery/issues";
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(header->statusLabel()->text(), "向下拉动更新");
    EXPECT_EQ(header->lastUpdatedLabel()->text(), "上次更新时间: " + manager().serverTime());
    // After loading, the table must give back any space it kept for the header.
    EXPECT_EQ(hall->tableView()->contentInset().top, 0);
}

TEST_F(LotteryHallTest, SelectionOpensTheScreensByName) {
    auto hall = openHall();
    select(*hall, 20);
    ASSERT_TRUE(top());
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("ZMCompeteBettingController")));
    // The type handed to the initialising selector shows that the screen was opened for the
    // selected row, not just that the right class was chosen.
    EXPECT_EQ(top()->argument.intValue(), 20);
    // Each selection has to start from the hall, so the opened screen is popped without animation
    // first.
    m_navigation->popViewControllerAnimated(false);
    select(*hall, 2);
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("ZMBettingViewController")));
    EXPECT_EQ(top()->argument.intValue(), 2);
    m_navigation->popViewControllerAnimated(false);
    select(*hall, 82);
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("NoticeController")));
    m_navigation->popViewControllerAnimated(false);
    select(*hall, 81);
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("LotteryCooperateHallController")));
    m_navigation->popViewControllerAnimated(false);

    // My orders: logged out, the login screen; cancelling leaves the hall; a login pushes the orders.
    select(*hall, 83);
    // SetUp has cleared the session, so the orders row has to ask for a login before anything is
    // pushed.
    auto login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login) << "the login screen is presented";
    login->finish(false);
    EXPECT_EQ(m_navigation->topViewController(), hall);
    // Selecting again after the cancel shows that a cancelled login does not block the next one.
    select(*hall, 83);
    login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    login->finish(true);
    ASSERT_TRUE(top());
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("MylotteryController")));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    m_navigation->popViewControllerAnimated(false);
    // Sets up a logged-in session by hand, so the last selection can be checked without the login
    // screen in between.
    zm::RYX::setSession("sandbox-session");
    zm::RYX::setWapSID("sandbox-sid-1");
    zm::RYX::setUserNick("sandbox_buyer");
    select(*hall, 83);
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("MylotteryController"))) << "logged in: the orders at once";
}

TEST_F(LotteryHallTest, ReturningToTheHallAndItsClassOperations) {
    // 20 opens a betting screen, while 81 has a row in the hall but stands for no lottery. 24 is
    // refused as well.
    EXPECT_TRUE(LotteryHallController::isSurpportLottery(20));
    EXPECT_FALSE(LotteryHallController::isSurpportLottery(24));
    EXPECT_FALSE(LotteryHallController::isSurpportLottery(81));

    // [A, B] with n = 1 gives [A, hall].
    auto a = m_navigation->topViewController();
    auto b = makeStandIn("NoticeController");
    m_navigation->pushViewController(b, false);
    // The count says how many screens, beginning with the given one, make way for the new hall.
    auto hall = LotteryHallController::creatLotteryHallFromControllerAndPopPreviewCount(*b, 1);
    ASSERT_TRUE(hall);
    EXPECT_EQ(m_navigation->viewControllers(), (std::vector<Ref<ui::ViewController>>{a, hall}));
    settleHall(*hall);

    auto page = makeStandIn("CPStakeListController");
    m_navigation->pushViewController(page, false);
    // Compares the object and not just its class: the search has to find the hall already in the
    // stack and not create another.
    EXPECT_EQ(LotteryHallController::findLotteryHallFromController(*page), hall);
    EXPECT_TRUE(LotteryHallController::goLotteryHallFromController(*page));
    // The return to the hall is animated, so the loop and the manual clock have to move on before
    // the top screen is read.
    runUntilIdle();
    advance(1);
    EXPECT_EQ(m_navigation->topViewController(), hall);
    // This screen is in no navigation stack, so there is no hall to return to and the call reports
    // false.
    EXPECT_FALSE(LotteryHallController::goLotteryHallFromController(*makeStandIn("CPStakeListController")));

    // Leaving by the left button stops the countdowns and lets the manager go.
    hall->goBack();
    advance(1);
    EXPECT_EQ(m_navigation->topViewController(), a);
    // Type 14 has a countdown while the hall is open, which makes it a fitting witness that
    // leaving has stopped it.
    EXPECT_FALSE(manager().issuePickerForLotteryType(14)->isCountingDown());
}

TEST_F(LotteryHallTest, LeftButtonFromTheHomeTabAndNumberBettingByType) {
    // Replaces the stack from SetUp, whose account screen gives the left button its other title.
    // m_navigation has to change as well, because openHall pushes onto it.
    m_navigation = ui::NavigationController::createWithRootViewController(makeStandIn("NoticeController"));
    m_window->setRootViewController(m_navigation);
    auto hall = openHall();
    EXPECT_EQ(leftTitle(*hall), "首页");

    // Type 2 opens from its row, as the selection test shows, but not through this method; type 15
    // does.
    hall->gotoBetView(2);
    EXPECT_EQ(m_navigation->topViewController(), hall) << "type 2 is not opened this way";
    hall->gotoBetView(15);
    ASSERT_TRUE(top());
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("ZMBettingViewController")));
    EXPECT_EQ(top()->argument.intValue(), 15);
    EXPECT_TRUE(zm::lottery::CPPayUtilities::sharedInstance().bettingHelper()) << "the helper is registered for paying";
}

// Works on plain data without a hall or the sandbox's answers; the method changes the issues in
// place.
TEST_F(LotteryHallTest, LateTimeLotteryIssuesLoseTheirLastBuyTime) {
    zm::lottery::Issues answer;
    auto issue = [](int type, int status, std::string lastBuy) {
        auto made = std::make_shared<zm::lottery::IssueInfo>();
        made->lotteryType = type;
        made->status = status;
        made->lastBuyTime = std::move(lastBuy);
        return made;
    };
    // One issue should change and four should stay. The first has type 14, status 0 and the time
    // 23:50, the limit itself; the others differ by one minute, by status, by type, or by a time
    // without a date.
    answer.issueList = std::vector<Ref<zm::lottery::IssueInfo>>{
        issue(14, 0, "2026-12-17 23:50:00"), issue(14, 0, "2026-12-17 23:49:00"), issue(14, 1, "2026-12-17 23:55:00"),
        issue(1, 0, "2026-12-17 23:55:00"), issue(14, 0, "23:55")};
    LotteryHallController::adjustmentIssueInfoOfJXSSC(&answer);
    const auto& list = *answer.issueList;
    EXPECT_EQ(list[0]->lastBuyTime, "");
    // 23:49 is the last minute before the limit and keeps its time, which fixes the edge from
    // below.
    EXPECT_EQ(list[1]->lastBuyTime, "2026-12-17 23:49:00");
    EXPECT_EQ(list[2]->lastBuyTime, "2026-12-17 23:55:00");
    EXPECT_EQ(list[3]->lastBuyTime, "2026-12-17 23:55:00");
    // A bare "23:55" is late too, but lacks the date part, so it has to pass through unchanged.
    EXPECT_EQ(list[4]->lastBuyTime, "23:55");
    // Passes if the call returns: a missing answer must be accepted without being read.
    LotteryHallController::adjustmentIssueInfoOfJXSSC(nullptr);
}

}  // namespace
