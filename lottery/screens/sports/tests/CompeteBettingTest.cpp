// The match list against the sandbox: loading behind the overlay, day sections, information rows and the
// footer line, the first-use hint, pulling to reload, play methods, the bar's buttons, confirming, a reload
// that drops a chosen match, a failure, a superseded answer, and the manual-add mode from the stake list.

#include "lottery/screens/sports/tests/SportsScreenTestSupport.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/sports/CPMatchBasketBallCell.h"
#include "lottery/screens/sports/MatchStakeListCells.h"
#include "lottery/service/HttpEngine.h"

#include "platform/net/HttpActivity.h"
#include "platform/ui/NavigationItem.h"

namespace sportsscreens {
namespace {

// Drives a whole match list screen on a navigation stack, with a sandbox answering its requests,
// and then compares three things: what the screen shows, what the shared match bet holds and which
// requests went out. A test pushes the screen, waits for the answer to be laid out, scrolls to a
// row and taps it. Picks go into matchBet(), which outlives the screens, so later screens in the
// same test see them. Sandbox settings such as delays, left-out matches or refusals have to be
// made before the load they are meant to affect.
class CompeteBettingTest : public SportsScreenTest {
protected:
    // Scrolls the row into view and lays the visible rows out.
    void showRow(ZMCompeteBettingController& screen, const ui::IndexPath& path) {
        // The scroll is not animated, so the offset is final when settleTable lays the rows out;
        // an animated one could leave the wanted row off screen when cellAt asks for it.
        screen.tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
        settleTable(screen);
    }
    // Taps the home-win option of a football match row.
    void chooseHome(ZMCompeteBettingController& screen, const ui::IndexPath& path) {
        // The row has to be on screen before its cell is asked for, so tests can pick from any day
        // without scrolling themselves.
        showRow(screen, path);
        auto cell = cellAt<ZMFootBallViewCell>(screen, path.section, path.row);
        // A failed ASSERT leaves only this helper and the calling test goes on. Callers therefore
        // check chosenIds() after their taps, to stop when a pick did not arrive.
        ASSERT_TRUE(cell) << path.section << "," << path.row;
        ui::testing::tap(*cell->competeTeamName1());
        settle();
    }
    std::string headerTitle(ZMCompeteBettingController& screen, std::size_t section) {
        // The cast gives null for a missing header as well as for one that is not a button. Both
        // come back as an empty text, so a comparison fails with a readable message instead of a
        // crash.
        auto header = std::dynamic_pointer_cast<ui::Button>(screen.tableView()->headerViewForSection(section));
        return header ? header->currentTitle() : std::string();
    }
    // Calls the title's click handler directly and hands out whatever panel the screen then has.
    // The result may be null, which choosePlayMethod checks before it searches the panel.
    Ref<ButtonGroupView> openPanel(ZMCompeteBettingController& screen) {
        screen.middleTitleClick();
        settle();
        return screen.playMethodPanel();
    }
    // Picks a method by its visible name inside the panel, so equal text elsewhere on the screen
    // cannot be hit. It only settles the tap: a test that expects a new load must wait for
    // reLoading() to end itself.
    void choosePlayMethod(ZMCompeteBettingController& screen, const std::string& name) {
        auto panel = openPanel(screen);
        ASSERT_TRUE(panel);
        auto button = ui::testing::findViewByText(*panel, name);
        ASSERT_TRUE(button) << name;
        ui::testing::tap(*button);
        settle();
    }
};

TEST_F(CompeteBettingTest, LoadsBehindTheOverlayIntoDaysWithTheirCounts) {
    // Set before the push, because the push leads to the load that has to be slow. With a delay of
    // 1.0 the look at the overlay after 0.25 falls well before the answer.
    zm::sandbox::setMatchListDelay("200", 1.0);
    auto screen = std::dynamic_pointer_cast<ZMCompeteBettingController>(
        zm::makeNamedController("ZMCompeteBettingController", "initWithLotteryType:", {fnd::Value(21)}));
    ASSERT_TRUE(screen);
    m_navigation->pushViewController(screen, false);
    settle();
    ui::testing::advance(0.25);
    auto shown = sharedLoadingOverlay();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), screen->view()) << "the overlay shows while the list is on its way";
    EXPECT_TRUE(runUntil([&] { return !screen->reLoading(); }));
    settleTable(*screen);
    // Asked for again after the answer. The overlay may be gone altogether or exist without a
    // parent view; only one that is still attached to a view fails the check.
    auto overlay = sharedLoadingOverlay();
    EXPECT_FALSE(overlay && overlay->superview()) << "the answer takes the overlay away";
    ASSERT_EQ(screen->itemData().size(), 3u) << "the day without matches is left out";
    EXPECT_EQ(headerTitle(*screen, 0), "2012-06-11 星期一 3场比赛可以投");
    EXPECT_EQ(headerTitle(*screen, 2), "2012-06-14 星期四 5场比赛可以投");
    // The list is asked for exactly once, with play type 200, although no play method was chosen:
    // that is the starting method.
    EXPECT_EQ(playTypesAsked("query_matchinfo"), std::vector<std::string>{"200"});
    EXPECT_FALSE(screen->connectTime().empty());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->titleBar(), "主胜(让球)"));
    // The table leaves 30 free at the top and 45 at the bottom. For a view 400 high it would start
    // at 30 and be 400 - 30 - 45 = 325 high, ending where the lowest 45 begin.
    EXPECT_EQ(screen->tableView()->frame(), (gfx::Rect{0, 30, 320, screen->view()->bounds().height() - 30 - 45}));
    EXPECT_EQ(screen->bottomBar()->frame().maxY(), screen->view()->bounds().height());
    EXPECT_EQ(screen->tableView()->tableFooterView(), screen->footerLine());
}

TEST_F(CompeteBettingTest, DaysCloseAndOpenKeepingTheirInformationRows) {
    auto screen = openMatches(21);
    // The section is looked up by its date, so the test does not depend on how many days come
    // before it.
    const std::size_t day = dayNamed(*screen, "2012-06-14");
    showRow(*screen, {day, 1});
    // Opening row 1 puts an extra row right behind it, at index 2, and pushes the later matches
    // down by one. The day then has 5 + 1 = 6 rows, while matchAt on the extra row still gives the
    // match it belongs to, 1006.
    screen->setCellExpand(true, {day, 1});
    settleTable(*screen);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(day), 6u) << "five matches and one information row";
    EXPECT_EQ(headerTitle(*screen, day), "2012-06-14 星期四 5场比赛可以投") << "the marker is not counted";
    EXPECT_TRUE(screen->isInfoRow({day, 2}));
    EXPECT_EQ(screen->cellHeightWithIndex({day, 2}), 60) << "Latin ranks show";
    EXPECT_EQ(screen->matchAt({day, 2})->matchId, "1006");

    auto header = std::dynamic_pointer_cast<ui::Button>(screen->tableView()->headerViewForSection(day));
    ASSERT_TRUE(header);
    screen->sectionTitleClicked(*header);
    // A closed day reports no rows, yet its open information row is remembered: after the second
    // click the count is 6 again, not 5.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(day), 0u);
    // The footer line is only hidden here and stays the table's footer view. Opening the
    // information of the last row is different, as it takes the footer view away from the table.
    EXPECT_TRUE(screen->footerLine()->isHidden()) << "the last day closed";
    // The header is fetched again because closing the section may have put another view in its
    // place.
    header = std::dynamic_pointer_cast<ui::Button>(screen->tableView()->headerViewForSection(day));
    screen->sectionTitleClicked(*header);
    showRow(*screen, {day, 1});
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(day), 6u);
    auto row = cellAt<ZMFootBallViewCell>(*screen, day, 1);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isExpand()) << "the arrow is still open";
    EXPECT_FALSE(screen->footerLine()->isHidden());
}

TEST_F(CompeteBettingTest, TheLastRowsInformationTakesTheFooterLineAway) {
    auto screen = openMatches(21);
    const std::size_t day = dayNamed(*screen, "2012-06-14");
    // Row 4 is the last of the five matches in the last day, so its information row becomes the
    // very end of the table, where the footer line would otherwise follow.
    showRow(*screen, {day, 4});
    screen->setCellExpand(true, {day, 4});
    settleTable(*screen);
    EXPECT_FALSE(screen->tableView()->tableFooterView());
    // An information row is 30 high without ranks and 60 with them, so the height alone tells
    // which kind it is.
    EXPECT_EQ(screen->cellHeightWithIndex({day, 5}), 30) << "ranks in Chinese are not shown";
    // A second opening must not insert a second extra row: the count stays 5 + 1 = 6, and one
    // closing brings it back to 5.
    screen->setCellExpand(true, {day, 4});
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(day), 6u) << "opening twice changes nothing";
    screen->setCellExpand(false, {day, 4});
    settleTable(*screen);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(day), 5u);
    EXPECT_EQ(screen->tableView()->tableFooterView(), screen->footerLine());
    // A tap on the row's left column does the same.
    screen->tableView()->userSelectRowAtIndexPath({day, 4});
    settleTable(*screen);
    EXPECT_TRUE(screen->isInfoRow({day, 5}));
}

TEST_F(CompeteBettingTest, TheFirstUseHintOpensTheFirstMatchOncePerType) {
    // The key ends in the lottery type, so the hint is remembered per type. It has to be removed
    // before the screen opens, or an earlier run would already have used the hint up.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey("isFirstLauchLottery21");
    auto screen = openMatches(21);
    // The hint row need not be there as soon as openMatches returns, so the test waits for it.
    // Once it is open the key is set, which is why the second screen of the same type stays
    // closed.
    EXPECT_TRUE(runUntil([&] { return screen->isInfoRow({0, 1}); }));
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("isFirstLauchLottery21").isNull() == false);
    m_navigation->popViewControllerAnimated(false);
    settle();
    auto again = openMatches(21);
    EXPECT_FALSE(again->isInfoRow({0, 1}));
    m_navigation->popViewControllerAnimated(false);
    settle();

    // A list that came while the screen slid in: the hint row is open as the push ends, and nothing moves
    // on after it.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey("isFirstLauchLottery21");
    auto sliding = std::dynamic_pointer_cast<zm::lottery::ZMCompeteBettingController>(
        zm::makeNamedController("ZMCompeteBettingController", "initWithLotteryType:", {fnd::Value(21)}));
    ASSERT_TRUE(sliding);
    // This push is animated, unlike the others here, so that the answer can arrive before the
    // transition has ended.
    m_navigation->pushViewController(sliding, true);
    // Both conditions are needed to be sure the load is over: the screen has stopped loading and
    // no exchange is still under way. Only then does a closed hint row show that it is waiting for
    // the push.
    ASSERT_TRUE(runUntil([&] { return !sliding->reLoading() && net::exchangesInProgress() == 0; }));
    EXPECT_FALSE(sliding->isInfoRow({0, 1})) << "still sliding in";
    // Goes just 0.1 past the end of the transition. The row must be open by then, with no
    // animation of its own still running.
    ui::testing::advance(ui::kNavigationTransitionDuration + 0.1);
    EXPECT_TRUE(sliding->isInfoRow({0, 1}));
    EXPECT_TRUE(ui::testing::isSettled()) << "settled within 0.1 s of the push";
}

TEST_F(CompeteBettingTest, PullingDownReloadsAndTellsTheConnectTime) {
    auto screen = openMatches(21);
    // Opening the screen has already sent requests, so the test counts from here and expects
    // exactly one more.
    const auto before = requestsTo("query_matchinfo").size();
    reload(*screen);
    EXPECT_EQ(requestsTo("query_matchinfo").size(), before + 1);
    ASSERT_FALSE(screen->connectTime().empty());
    // Searches for the time anywhere in the label, so the words around it are free to change.
    EXPECT_NE(screen->refreshHeaderView()->lastUpdatedLabel()->text().find(screen->connectTime()), std::string::npos)
        << screen->refreshHeaderView()->lastUpdatedLabel()->text();
}

TEST_F(CompeteBettingTest, BasketballFromTheHandicapMethodToWinLoseStartsAfresh) {
    auto screen = openMatches(20);
    EXPECT_EQ(playTypesAsked("query_matchinfo_basketball"), std::vector<std::string>{"200"});
    auto row = cellAt<CPMatchBasketBallCell>(*screen, 0, 1);
    ASSERT_TRUE(row);
    // In this method the slots are 105 and 148 wide and the home button is 1 narrower than its
    // slot, which gives 147. Under win-lose they are 126 and 127: the visitors' button loses 2 and
    // gets 124, the home button loses 1 and gets 126.
    EXPECT_EQ(row->hostTeamBtn()->frame().width(), 147) << "the handicap method's widths";
    ui::testing::tap(*row->hostTeamBtn());
    // A multiple other than 1 is needed to see the reset: changing the method puts it back to 1 as
    // well as dropping the picks, whereas the clear button leaves the multiple alone.
    matchBet().setMultiNum(5);
    ASSERT_EQ(chosenIds().size(), 1u);

    choosePlayMethod(*screen, "胜负");
    EXPECT_TRUE(runUntil([&] { return !screen->reLoading(); }));
    settleTable(*screen);
    EXPECT_EQ(playTypesAsked("query_matchinfo_basketball"), (std::vector<std::string>{"200", "201"}));
    EXPECT_TRUE(chosenIds().empty());
    EXPECT_EQ(matchBet().multiNum(), 1);
    EXPECT_TRUE(ui::testing::findViewByText(*screen->titleBar(), "主胜"));
    EXPECT_FALSE(ui::testing::findViewByText(*screen->view(), "主胜(动态让分)"));
    // The list was loaded anew, so the row is fetched again; the earlier cell need not be the one
    // on screen now.
    row = cellAt<CPMatchBasketBallCell>(*screen, 0, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->vistorTeamBtn()->frame().width(), 124);
    EXPECT_EQ(row->hostTeamBtn()->frame().width(), 126);
    EXPECT_FLOAT_EQ(screen->matchAt({0, 0})->matchProportion->hostWinSp, 1.40f) << "the win-lose odds";
    // The current method again changes nothing.
    choosePlayMethod(*screen, "胜负");
    EXPECT_EQ(playTypesAsked("query_matchinfo_basketball").size(), 2u);
}

TEST_F(CompeteBettingTest, AnAnswerOverTakenByANewerRequestChangesNothing) {
    // Only type 200 is slowed down. The request for 201 that follows is not, so it can be answered
    // first although it was sent later.
    zm::sandbox::setMatchListDelay("200", 1.0);
    auto screen = std::dynamic_pointer_cast<ZMCompeteBettingController>(
        zm::makeNamedController("ZMCompeteBettingController", "initWithLotteryType:", {fnd::Value(20)}));
    ASSERT_TRUE(screen);
    m_navigation->pushViewController(screen, false);
    settle();
    // Kept in a local before the method changes, since the screen may hold the newer request
    // afterwards and the cancelled one could no longer be checked.
    const auto slow = screen->currencyOperation();
    ASSERT_TRUE(slow);
    // The slow request has reached the sandbox before the newer one overtakes it (queued, it would just be dropped).
    ASSERT_TRUE(runUntil([] { return requestsTo("query_matchinfo_basketball").size() == 1; }));
    choosePlayMethod(*screen, "胜负");
    EXPECT_TRUE(slow->isCancelled());
    // Loading ends with the newer answer. The test then goes on until the first request has a
    // status too, because only an answer that has really come in late can show that it is ignored.
    EXPECT_TRUE(runUntil([&] { return !screen->reLoading(); }));
    // The slow answer reaches the program too, after the newer one.
    EXPECT_TRUE(runUntil([] { return requestsTo("query_matchinfo_basketball").size() == 2 &&
                                     !requestsTo("query_matchinfo_basketball")[0].status.empty(); }));
    settleTable(*screen);
    // 1.40 belongs to the win-lose odds. Had the late answer been taken, these odds and a handicap
    // other than 0 would have replaced it under the wrong title.
    EXPECT_FLOAT_EQ(screen->matchAt({0, 0})->matchProportion->hostWinSp, 1.40f);
    EXPECT_FLOAT_EQ(screen->matchAt({0, 0})->concedeCount, 0) << "no handicap odds under the win-lose title";
}

TEST_F(CompeteBettingTest, ClearingKeepsTheMultiple) {
    auto screen = openMatches(21);
    for (std::size_t row : {0u, 1u, 2u})
        chooseHome(*screen, {0, row});
    ASSERT_EQ(chosenIds().size(), 3u);
    matchBet().setMultiNum(5);
    ui::testing::tap(*screen->bottomBar()->leftBtn());
    settle();
    EXPECT_TRUE(chosenIds().empty());
    // Contrast with a change of the play method, which sets the multiple back to 1.
    EXPECT_EQ(matchBet().multiNum(), 5);
    auto row = cellAt<ZMFootBallViewCell>(*screen, 0, 0);
    ASSERT_TRUE(row);
    // The tap changed the bet and not this cell directly, so the row is read again to see that its
    // look followed.
    EXPECT_FALSE(row->isChoose(ZMFootBallViewCell::kHostWinTag));
}

TEST_F(CompeteBettingTest, ConfirmingNeedsTwoFootballMatchesOrOneSingleMatch) {
    struct Case {
        int type;
        const char* alert;
    };
    // The same single pick is tried in both types: 21 demands a second match and shows the alert,
    // 16 accepts one match and goes on to the stake list.
    for (const Case& c : {Case{21, ZMCompeteBettingController::kTwoMatchesNeeded}, Case{16, ""}}) {
        auto screen = openMatches(c.type);
        // Opened only so that there is an information row which confirming can close; the check
        // comes after the stake list is on top.
        screen->setCellExpand(true, {0, 0});
        chooseHome(*screen, {0, 0});
        ui::testing::tap(*screen->bottomBar()->rightBtn());
        settle();
        EXPECT_EQ(alertMessage(), c.alert) << c.type;
        if (*c.alert) {
            EXPECT_EQ(top(), screen) << "the screen stays";
            ui::testing::tapAlertButton("确定");
            // Both turns of the loop share the match bet and the navigation stack, so this one
            // puts them back before the next screen opens.
            matchBet().prepareToLotteryHall();
            m_navigation->popToRootViewControllerAnimated(false);
            settle();
            continue;
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<CPStakeListController>(top())) << c.type;
        EXPECT_FALSE(screen->isInfoRow({0, 1})) << "the information rows are closed first";
        EXPECT_FALSE(matchBet().selectedMatchsArray().front()->isExpand);
        // Right after confirming the stack is hall, match list, stake list. The match list is
        // taken out from under the top only a little later, hence the 0.35; after that the hall
        // lies directly below the stake list.
        EXPECT_EQ(m_navigation->viewControllers().size(), 3u);
        ui::testing::advance(0.35);
        EXPECT_EQ(m_navigation->viewControllers().size(), 2u) << "the match list leaves the stack under the stake list";
        EXPECT_EQ(m_navigation->viewControllers()[0], m_hall);
    }
}

TEST_F(CompeteBettingTest, AReloadKeepsTheChosenMatchesThatAreStillOffered) {
    auto screen = openMatches(21);
    const std::size_t day = dayNamed(*screen, "2012-06-14");
    chooseHome(*screen, {0, 0});
    chooseHome(*screen, {1, 0});
    chooseHome(*screen, {day, 0});
    ASSERT_EQ(chosenIds(), (std::vector<std::string>{"1001", "1004", "1005"}));
    // Takes away the middle one of three picks, so the test sees that its neighbours on both sides
    // survive and keep their order.
    zm::sandbox::setMatchListLeftOut({"1004"});
    reload(*screen);
    EXPECT_EQ(chosenIds(), (std::vector<std::string>{"1001", "1005"}));
    // Compares the objects and not just the ids. The reload makes new records, and the bet must
    // hold those; a pick left on an old record would no longer follow taps in the list.
    EXPECT_EQ(matchBet().selectedMatchsArray().front(), screen->matchAt({0, 0})) << "taken over by the new records";
    EXPECT_TRUE(screen->matchAt({0, 0})->matchProportion->isHostWinSelected);
    // The bar must say two matches and no longer three. Looking for the bare digits works only as
    // long as the rest of the text contains neither.
    EXPECT_NE(barText(*screen).find("2"), std::string::npos) << barText(*screen);
    EXPECT_EQ(barText(*screen).find("3"), std::string::npos) << barText(*screen);
}

TEST_F(CompeteBettingTest, AFailureEmptiesTheListAndShowsTheEmptyPage) {
    auto screen = openMatches(21);
    chooseHome(*screen, {0, 0});
    // The service is still there and answers with a refusal; the end of the test removes it, so
    // that the transport itself fails.
    zm::sandbox::setLotteryRequestRefused("/api/lottery/query_matchinfo", true);
    reload(*screen);
    EXPECT_TRUE(screen->itemData().empty());
    // A failed reload drops the picks too, because without a list there is no match left they
    // could belong to.
    EXPECT_TRUE(chosenIds().empty());
    EXPECT_EQ(screen->noDataView()->superview(), screen->tableView());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->tableView(), ZMCompeteBettingController::kEmptyPrompt));

    // The refusal is lifted first, or the empty answer would never be reached and the test would
    // see the same failure twice.
    zm::sandbox::setLotteryRequestRefused("/api/lottery/query_matchinfo", false);
    zm::sandbox::setMatchListEmpty(true);
    reload(*screen);
    EXPECT_EQ(screen->noDataView()->superview(), screen->tableView()) << "an answer without days";
    zm::sandbox::setMatchListEmpty(false);
    reload(*screen);
    // The empty page's view is kept by the screen and only taken out of the table, so the check is
    // on its parent and not on the view being null.
    EXPECT_FALSE(screen->noDataView()->superview());
    EXPECT_EQ(screen->itemData().size(), 3u);

    // Without the service the transport's failure is told.
    sandbox.reset();
    reload(*screen);
    EXPECT_EQ(alertMessage(), "网络连接不可用，请检查网络设置");
    EXPECT_TRUE(screen->itemData().empty());
    EXPECT_EQ(screen->noDataView()->superview(), screen->tableView());
}

TEST_F(CompeteBettingTest, ManualAddCancelRestoresAndDoneCommitsToTheStakeList) {
    auto screen = openMatches(21);
    chooseHome(*screen, {0, 0});
    chooseHome(*screen, {0, 1});
    ui::testing::tap(*screen->bottomBar()->rightBtn());
    settle();
    auto list = std::dynamic_pointer_cast<CPStakeListController>(top());
    ASSERT_TRUE(list);
    // Rows are made during layout, so it is forced before a cell is asked for.
    list->tableView()->layoutIfNeeded();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMCompeteFootBallStakeListCell>(list->tableView()->cellForRowAtIndexPath({0, 0})))
        << "the stake list makes the match rows by name";

    // Opens the match list from the stake list in its adding mode. An ASSERT cannot be used in a
    // lambda that returns a value, so a wrong top screen is reported here and the null is stopped
    // by the caller's ASSERT_TRUE.
    const auto addMatches = [&] {
        list->goManualAddController();
        settle();
        auto adder = std::dynamic_pointer_cast<ZMCompeteBettingController>(top());
        EXPECT_TRUE(adder);
        if (adder)
            settleTable(*adder);
        return adder;
    };
    auto adder = addMatches();
    ASSERT_TRUE(adder);
    EXPECT_TRUE(adder->isManualAddStack());
    EXPECT_EQ(adder->bottomBar()->rightBtn()->currentTitle(), "完成");
    EXPECT_TRUE(ui::testing::findViewByText(*adder->navigationItem()->leftBarButtonItem()->customView(), "取消"));
    // A missing title view passes as well; what counts is that no arrow invites a tap.
    EXPECT_FALSE(adder->navigationItem()->titleView() &&
                 ui::testing::findViewWithTag(*adder->navigationItem()->titleView(), kTitleArrowTag))
        << "the title is not tappable";
    EXPECT_EQ(requestsTo("query_matchinfo").size(), 1u) << "the list the bet holds, without a load";
    chooseHome(*adder, {0, 2});
    EXPECT_EQ(chosenIds().size(), 3u);
    // The third pick already stands in the shared bet, as the count of 3 shows. Cancelling
    // therefore has to restore the earlier selection, 1001 and 1002, and not merely close the
    // screen.
    adder->cancleManaulAddMatchs();
    settle();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(chosenIds(), (std::vector<std::string>{"1001", "1002"}));

    // A second screen repeats the same pick, so the only difference from the cancelled attempt is
    // the button that ends it.
    adder = addMatches();
    ASSERT_TRUE(adder);
    chooseHome(*adder, {0, 2});
    ui::testing::tap(*adder->bottomBar()->rightBtn());
    settle();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(chosenIds(), (std::vector<std::string>{"1001", "1002", "1003"}));
    list->tableView()->layoutIfNeeded();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3u);
}

TEST_F(CompeteBettingTest, BasketballStakeListRowsAndLeavingForTheHallAsksFirst) {
    auto screen = openMatches(20);
    for (std::size_t row : {0u, 1u}) {
        auto cell = cellAt<CPMatchBasketBallCell>(*screen, 0, row);
        ASSERT_TRUE(cell);
        ui::testing::tap(*cell->vistorTeamBtn());
    }
    settle();
    screen->goLotteryHall();
    // With picks in the bet, leaving asks first, and 取消 must leave the screen on top. The picks
    // are needed again for the stake list below.
    EXPECT_EQ(alertMessage(), ZMCompeteBettingController::kLeaveHallMessage);
    ui::testing::tapAlertButton("取消");
    EXPECT_EQ(top(), screen);
    screen->goBetting();
    settle();
    auto list = std::dynamic_pointer_cast<CPStakeListController>(top());
    ASSERT_TRUE(list);
    list->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<CPBasketballStakeListCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->team1Win()->isSelected()) << "the visitors' win on the left";
    // Back to the hall from the match bet's stake list, confirmed.
    list->goLotteryMallController();
    // The result of the tap is asserted because it proves that the stake list asked too; without
    // the question there would be no button to press.
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    settle();
    EXPECT_EQ(top(), m_hall);
    EXPECT_TRUE(chosenIds().empty());
}

}  // namespace
}  // namespace sportsscreens
