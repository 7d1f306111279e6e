// The co-buy hall: the wait for the issues, the lottery type choice, the sort columns, paging and the pull-up
// footer, the plan rows' drawing, the join rows, the grey opened plans, coming back from the detail and from
// the rules page, the first visit, and a request that a newer one overtakes.
#include "lottery/screens/cobuy/tests/CoBuyTestSupport.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PageLoader.h"
#include "sandbox/testing/PageFaults.h"

namespace cobuytest {
namespace {

using Hall = LotteryCooperateHallController;
using Drawing = LotteryCooperateHallCellContentView;

TEST_F(CoBuyTest, WaitsForTheIssuesThenListsTheFirstPageOfTheChosenType) {
    // Forgetting the issues forces the hall to fetch them again, so the wait before the first list
    // can be observed.
    manager().cleanIssueInfos();
    zm::sandbox::clearLotteryRequests();
    auto hall = std::dynamic_pointer_cast<Hall>(zm::makeNamedController(Hall::kClassName));
    ASSERT_TRUE(hall);
    m_navigation->pushViewController(hall, false);
    // Checked straight after the push, before the run loop has had a chance to deliver the issues.
    EXPECT_TRUE(lists().empty()) << "no list before the issues are known";
    ASSERT_TRUE(runUntil([&] { return !lists().empty(); }));
    waitForList(*hall);
    // The wait above ends with the first request, so the count is taken once the list is in: a
    // second request for the same page would show here.
    ASSERT_EQ(lists().size(), 1u);
    const auto first = lists().front();
    EXPECT_EQ(param(first, "lottery_type"), "1");
    EXPECT_EQ(param(first, "sort_obj"), "process");
    EXPECT_EQ(param(first, "sort"), "desc");
    EXPECT_EQ(param(first, "page"), "1");
    EXPECT_EQ(param(first, "page_size"), "20");
    EXPECT_EQ(param(first, "issue"), manager().issueInfoForLotteryType(1)->issueName);
    EXPECT_EQ(BettingInfo::sharedBettingInfo().lotteryType(), 1);
    EXPECT_TRUE(ui::testing::findViewByText(*m_navigation->navigationBar(), "- 双色球")) << "the subheading";
    EXPECT_TRUE(ui::testing::findViewByText(*m_navigation->navigationBar(), "购彩大厅")) << "the back button";

    // The service holds 25 plans of this type. At 20 a page that makes two pages, the second with
    // 5.
    EXPECT_EQ(hall->planCount(), 20);
    EXPECT_EQ(hall->totalPage(), 2);
    EXPECT_FALSE(hall->refreshFooterView()->isHidden()) << "page 1 of 2";
    // The empty page is shown by adding it to the table and hidden by taking it out, so its
    // superview tells whether it is visible.
    EXPECT_FALSE(hall->noResultView()->superview());

    // The footer's delegate method is called directly in place of a drag, here and in the tests
    // below.
    hall->pulrRefreshTableFooterDidTriggerRefresh(*hall->refreshFooterView());
    waitForList(*hall);
    EXPECT_EQ(param(lists().back(), "page"), "2");
    EXPECT_EQ(hall->planCount(), 25) << "the second page is appended";
    EXPECT_TRUE(hall->refreshFooterView()->isHidden()) << "the last page";
}

TEST_F(CoBuyTest, TypeChoiceOffersTheSupportingTypesAndAnEmptyTypeShowsTheEmptyPage) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    hall->chooseLotteryType();
    settle();
    auto group = ui::testing::findViewOfType<ButtonGroupView>(*m_navigation->view());
    ASSERT_TRUE(group);
    std::vector<std::string> titles;
    for (const auto& button : group->buttonArray())
        titles.push_back(button->titleForState(ui::ControlStateNormal));
    // Built from the manager's own list and compared as a whole, so the order of the buttons
    // counts as well as their titles.
    std::vector<std::string> expected;
    for (int type : manager().getSupportCooperateLotterys())
        expected.push_back(BettingCreater::GetTitleNameByLotteryType(type));
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(titles.size(), 3u) << "types 1, 2 and 8 sell co-buying";

    ui::testing::tap(*ui::testing::findViewByText(*group, "大乐透"));
    waitForList(*hall);
    EXPECT_EQ(param(lists().back(), "lottery_type"), "8");
    EXPECT_EQ(hall->lotteryType(), 8);
    EXPECT_EQ(hall->planCount(), 4);
    EXPECT_TRUE(hall->refreshFooterView()->isHidden()) << "4 plans never page";
    EXPECT_TRUE(ui::testing::findViewByText(*m_navigation->navigationBar(), "- 大乐透"));

    const int other = 2;  // no plans of its own
    hall->chooseLotteryType();
    settle();
    // Looked up again, since the choice has been opened a second time and the earlier pointer may
    // belong to a view that is gone.
    group = ui::testing::findViewOfType<ButtonGroupView>(*m_navigation->view());
    ui::testing::tap(*ui::testing::findViewByText(*group, BettingCreater::GetTitleNameByLotteryType(other)));
    waitForList(*hall);
    EXPECT_EQ(hall->planCount(), 0);
    EXPECT_EQ(hall->noResultView()->superview().get(), hall->tableView().get());
    EXPECT_TRUE(ui::testing::findViewByText(*hall->tableView(), Hall::kEmptyText));
}

TEST_F(CoBuyTest, NoSupportingTypeShowsTheEmptyPageWithoutAList) {
    // These are the three types that sell co-buying. They are closed before the issues are
    // forgotten, so the next fetch finds none that can be offered.
    for (int type : {1, 2, 8})
        zm::sandbox::setLotteryIssueScenario(type, zm::sandbox::LotteryIssueScenario::Closed);
    manager().cleanIssueInfos();
    zm::sandbox::clearLotteryRequests();
    auto hall = std::dynamic_pointer_cast<Hall>(zm::makeNamedController(Hall::kClassName));
    m_navigation->pushViewController(hall, false);
    // The view is tested for null first, because the condition is polled from the moment of the
    // push and the hall may not have created it yet.
    EXPECT_TRUE(runUntil([&] { return hall->noResultView() && hall->noResultView()->superview(); }));
    EXPECT_TRUE(lists().empty());
    hall->chooseLotteryType();
    settle();
    EXPECT_FALSE(ui::testing::findViewOfType<ButtonGroupView>(*m_navigation->view())) << "nothing to choose";
}

TEST_F(CoBuyTest, SortColumnsOrderTheirWayAndTwoWayColumnsKeepTheirOwnTurn) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // Taps a column, waits for the new list and returns the sort of the latest request, such as
    // "totalFee desc". Reading the request and not the buttons checks what the service was really
    // asked.
    const auto tapColumn = [&](int column) {
        ui::testing::tap(*hall->sortButtons()[static_cast<std::size_t>(column)]);
        waitForList(*hall);
        return param(lists().back(), "sort_obj") + " " + param(lists().back(), "sort");
    };
    EXPECT_EQ(tapColumn(1), "totalFee desc");
    EXPECT_EQ(tapColumn(1), "totalFee asc");
    EXPECT_EQ(tapColumn(2), "perFee desc") << "the share price's own first turn";
    // Column 1 went desc, then asc, so desc is its next turn. Had the tap on column 2 reset or
    // shared the turn, the sequence would differ.
    EXPECT_EQ(tapColumn(1), "totalFee desc") << "the tap in between changes nothing";
    EXPECT_EQ(hall->currentSelectColumnIndex(), 1);
    EXPECT_EQ(hall->sortButtons()[1]->titleColorForState(ui::ControlStateNormal), colorFromRGB(0xFF5000));
    EXPECT_EQ(hall->sortButtons()[2]->titleColorForState(ui::ControlStateNormal), colorFromRGB(0xA1866C));
    EXPECT_EQ(tapColumn(3), "unitedRoi desc");
    EXPECT_EQ(tapColumn(3), "unitedRoi desc") << "the return rate always descends";
    EXPECT_EQ(tapColumn(0), "process desc");

    // The answer's order: the highest total first.
    tapColumn(1);
    // Two taps are needed: the last turn of column 1 was desc, so the first tap gives asc and this
    // one desc again, which puts the highest total in front.
    tapColumn(1);
    ASSERT_FALSE(hall->rows().empty());
    EXPECT_EQ(hall->rows().front().plan->unitedId, 5019) << "the biggest plan";
}

TEST_F(CoBuyTest, PlanDrawingFollowsTheExamples) {
    struct Case {
        const char* name;
        float process;
        int totalFee;
        // Amounts are in hundredths of a yuan. A total is cut to whole yuan, so 199 becomes 1元,
        // while the price of a share keeps its decimals and shows 1.99元.
        float perFee;
        // The return rate is capped in its text: 999 itself already shows as >999%.
        float roi;
        // The badge shows the reserved part in percent. 4 of 40 is 10 and 30 of 100 is 30, both
        // without decimals; 5 of 100 gives 5.0, and 1 of 2000, which is 0.05, shows as 0.1 and not
        // as zero.
        int reserve, total;
        std::string number, total_, share, rate, badge;
        // The colour follows the progress in bands: 0 has one colour, 25 and 30 share the next,
        // then come 40, then 60 and 79.9, and 100 has its own. Only the full plan gives the number
        // and the percent sign different colours.
        std::uint32_t numberColour, percentColour;
    } cases[] = {
        {"full", 100, 4000, 100, 3, 4, 40, "100", "40元", "1.00元", "3%", "10", 0xB00000, 0xA30D0D},
        {"79.9", 79.9f, 100000, 100, 88, 0, 1000, "79", "1000元", "1.00元", "88%", "", 0xD72617, 0xD72617},
        {"roi 999", 60, 20000, 200, 999, 0, 100, "60", "200元", "2.00元", ">999%", "", 0xD72617, 0xD72617},
        {"199 fen", 0, 199, 199, 50, 0, 1, "0", "1元", "1.99元", "50%", "", 0xFFB61C, 0xFFB61C},
        {"1 of 2000", 25, 200000, 100, 20, 1, 2000, "25", "2000元", "1.00元", "20%", "0.1", 0xFF9600, 0xFF9600},
        {"5 of 100", 40, 10000, 100, 30, 5, 100, "40", "100元", "1.00元", "30%", "5.0", 0xF56108, 0xF56108},
        {"30 of 100", 30, 10000, 100, 40, 30, 100, "30", "100元", "1.00元", "40%", "30", 0xFF9600, 0xFF9600},
    };
    for (const auto& c : cases) {
        buyTogetherGeneral plan;
        plan.process = c.process;
        plan.totalFee = c.totalFee;
        plan.perFee = c.perFee;
        plan.unitedRoi = c.roi;
        plan.reserveShare = c.reserve;
        plan.totalShare = c.total;
        plan.creator = "someone";
        auto drawing = Drawing::create({0, 0, 320, 67});
        drawing->setData(plan, kSortByProcess);
        // Laid out before the checks, so that they see the view as it would be drawn.
        drawing->layoutIfNeeded();
        EXPECT_EQ(drawing->joinProressLabel()->text(), c.number) << c.name;
        EXPECT_EQ(drawing->joinProressLabel()->textColor(), colorFromRGB(c.numberColour)) << c.name;
        EXPECT_EQ(drawing->percent()->textColor(), colorFromRGB(c.percentColour)) << c.name;
        EXPECT_EQ(drawing->schemeTotalMoneyLabel()->text(), c.total_) << c.name;
        EXPECT_EQ(drawing->moneyPerPortion()->text(), c.share) << c.name;
        EXPECT_EQ(drawing->returnRate()->text(), c.rate) << c.name;
        EXPECT_EQ(drawing->baodiBackImage()->isHidden(), c.reserve < 1) << c.name;
        // The text matters only where the badge is visible; without a reserved share the hidden
        // image is all there is to check.
        if (c.reserve >= 1) {
            EXPECT_EQ(drawing->baodiView()->text(), c.badge) << c.name;
        }
        EXPECT_EQ(drawing->initiator()->text(), "发起人:someone");
    }
    // Above 100 the band's colours stay.
    buyTogetherGeneral over;
    // The view is first drawn at 100 to take on that band's colours and then reused at 120. A
    // fresh view would have no earlier colours to keep. The number itself is not capped.
    over.process = 100;
    auto drawing = Drawing::create({0, 0, 320, 67});
    drawing->setData(over, -1);
    over.process = 120;
    over.creator = "x";
    drawing->setData(over, -1);
    EXPECT_EQ(drawing->joinProressLabel()->textColor(), colorFromRGB(0xB00000));
    EXPECT_EQ(drawing->joinProressLabel()->text(), "120");

    // The recommended badge sits above the guarantee badge; alone the guarantee badge is centred.
    buyTogetherGeneral both;
    // The same view is used again on purpose: drawn first with both badges and then with one, it
    // shows that the earlier badge and its offset are undone.
    both.recommFlag = 1;
    both.reserveShare = 2;
    both.totalShare = 10;
    drawing->setData(both, -1);
    drawing->layoutIfNeeded();
    EXPECT_FALSE(drawing->dingView()->isHidden());
    // The offset is measured from the upper badge and not from the row, so the check holds
    // wherever the pair is placed.
    EXPECT_EQ(drawing->baodiBackImage()->frame().y(), drawing->dingView()->frame().y() + 17);
    both.recommFlag = 0;
    drawing->setData(both, -1);
    drawing->layoutIfNeeded();
    EXPECT_TRUE(drawing->dingView()->isHidden());
    // (67 - 36) / 2 is 15.5, cut to 15, so the badge starts on a whole point. 67 is the height
    // given to the view above.
    EXPECT_EQ(drawing->baodiBackImage()->frame().y(), std::trunc((67 - 36) / 2.0));
}

TEST_F(CoBuyTest, HallRowsDrawTheirPlansAndGreyOpenedOnesUntilAPullDown) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // Rows are found by plan number and not by position, as the order of the list is up to the
    // service.
    auto full = cellAt<LotteryCooperateHallCell>(*hall, rowOf(*hall, 5003));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mainView()->joinProressLabel()->text(), "100");
    EXPECT_EQ(full->mainView()->joinProressLabel()->textColor(), colorFromRGB(0xB00000));
    auto recommended = cellAt<LotteryCooperateHallCell>(*hall, rowOf(*hall, 5001));
    EXPECT_FALSE(recommended->mainView()->dingView()->isHidden());
    // Black is the colour of a plan not yet opened. It is checked before the visit so that the
    // grey afterwards is known to come from it.
    EXPECT_EQ(recommended->mainView()->schemeTotalMoneyLabel()->textColor(), colorFromRGB(0x000000));
    EXPECT_TRUE(cellAt<LotteryCooperateHallCell>(*hall, 0)->sepLine()->isHidden()) << "no line above the first row";

    auto detail = openDetail(*hall, 5001);
    ASSERT_TRUE(detail);
    goBackFrom(*detail);
    EXPECT_EQ(top(), hall);
    EXPECT_TRUE(hall->dicHadRead().count(5001));
    // Fetched again, because the cell held from before the visit need not be the one the table
    // shows now.
    recommended = cellAt<LotteryCooperateHallCell>(*hall, rowOf(*hall, 5001));
    EXPECT_EQ(recommended->mainView()->schemeTotalMoneyLabel()->textColor(), colorFromRGB(Drawing::kGreyColour));

    // A pull down reloads from page 1 and also empties the set of opened plans, which turns the
    // row black again.
    hall->pulrRefreshTableHeaderDidTriggerRefresh(*hall->refreshHeaderView());
    waitForList(*hall);
    EXPECT_TRUE(hall->dicHadRead().empty());
    recommended = cellAt<LotteryCooperateHallCell>(*hall, rowOf(*hall, 5001));
    EXPECT_EQ(recommended->mainView()->schemeTotalMoneyLabel()->textColor(), colorFromRGB(0x000000));
}

TEST_F(CoBuyTest, JoinRowsTypeBuyAllAndForgetOnClosing) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    auto join = openJoinRow(*hall, 5002);  // 5 shares left at 1.50
    ASSERT_TRUE(join);
    // This index stays valid through the test, since the join row is inserted below its plan and
    // moves only the rows after it.
    const int row = rowOf(*hall, 5002);
    EXPECT_EQ(rowOf(*hall, 5002, true), row + 1) << "the join row stands under its plan";
    EXPECT_TRUE(hall->rows()[static_cast<std::size_t>(row)].plan->isExpand);
    EXPECT_EQ(join->inputField()->placeholder(), " 剩5份");
    EXPECT_EQ(join->totalMoney()->text(), "0元");

    type(*join->inputField(), "0");
    EXPECT_EQ(join->inputField()->text(), "") << "no leading 0";
    // 9 is more than the 5 shares left, so the field falls back to 5, and 5 x 1.50 makes the
    // 7.50元.
    typeAndDone(*join->inputField(), "9");
    EXPECT_EQ(join->inputField()->text(), "5") << "capped at the shares left";
    EXPECT_EQ(join->totalMoney()->text(), "7.50元");

    // A typed count is not kept; a buy-all choice is, until the row closes.
    ui::testing::tap(*join->getAllBtn());
    EXPECT_EQ(join->inputField()->text(), "5");
    // The buy-all count is stored in the plan and not just in the field, which is what could bring
    // it back when the row opens again. The close below has to clear it.
    EXPECT_EQ(hall->rows()[static_cast<std::size_t>(row)].plan->willBuyStackCount, 5);
    // The plan's own row is passed, not that of the join row beneath it.
    hall->setCellExpand(false, ui::IndexPath{0, static_cast<std::size_t>(row)});
    settle();
    EXPECT_EQ(rowOf(*hall, 5002, true), -1);
    join = openJoinRow(*hall, 5002);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->inputField()->text(), "");
    EXPECT_EQ(join->totalMoney()->text(), "0元");

    // Pay with an empty field; pay for a full plan, whose field offers no shares.
    zm::sandbox::clearLotteryRequests();
    ui::testing::tap(*join->goBettingButton());
    EXPECT_EQ(alertMessage(), LotteryCooperateHallAddtionCell::kNoShares);
    // Closed before the next attempt, so that the second message is read from its own alert.
    ASSERT_TRUE(ui::testing::tapAlertButton(ui::testing::currentAlert()->buttonTitleAtIndex(0)));
    // A full plan still opens its join row and can be tapped. It is the pay button that refuses,
    // with a different text from the one for an empty field.
    auto full = openJoinRow(*hall, 5003);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->inputField()->placeholder(), " 剩0份");
    ui::testing::tap(*full->goBettingButton());
    EXPECT_EQ(alertMessage(), LotteryCooperateHallAddtionCell::kPlanFull);
    EXPECT_TRUE(requestsTo("united_create_order").empty());
}

TEST_F(CoBuyTest, ShareFieldRuleTable) {
    struct Case {
        // The text before the edit. The typed string replaces length characters from position at,
        // so {"12", 0, 1, ""} deletes the 1 and leaves "2".
        std::string current;
        std::size_t at, length;
        std::string typed;
        int max;
        bool accept;
        // The text the field must hold afterwards. When the edit is accepted it is the plain
        // outcome; when refused it is what to show instead: "1" followed by "0" would be 10, over
        // a limit of 5, so 5 is shown.
        std::string text;
    } cases[] = {
        {"", 0, 0, "0", 5, false, ""},
        {"", 0, 0, "3", 5, true, "3"},
        {"1", 1, 0, "0", 20, true, "10"},
        {"1", 1, 0, "0", 5, false, "5"},
        {"3", 1, 0, "a", 5, false, "3"},
        {"3", 1, 0, "00", 500, false, "3"},
        {"12", 1, 1, "", 20, true, "1"},
        {"12", 0, 1, "", 20, true, "2"},
        {"5", 0, 0, "0", 100, false, "5"},
        {"", 0, 0, "99999999999", 7, false, "7"},
    };
    // Refused edits do not all lead to the limit. A letter, "00" typed at once or a 0 put in front
    // leaves the old text, while 99999999999, too big for a 32-bit int, still ends at the limit of
    // 7.
    for (const auto& c : cases) {
        const auto edit = shareFieldEdit(c.current, {c.at, c.length}, c.typed, c.max);
        EXPECT_EQ(edit.accept, c.accept) << c.current << " + " << c.typed;
        EXPECT_EQ(edit.text, c.text) << c.current << " + " << c.typed;
    }
    // 5 shares at 150 hundredths make 750, written as 7.50元.
    EXPECT_EQ(shareAmountText(5, 150), "7.50元");
}

TEST_F(CoBuyTest, BackFromTheDetailKeepsTheListBackFromTheRulesPageReloads) {
    logInBuyer();  // the detail answers a logged-in user
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    auto join = openJoinRow(*hall, 5002);
    ASSERT_TRUE(join);
    typeAndDone(*join->inputField(), "3");
    // Taken after the join row is open and filled, so both later comparisons start from the same
    // count.
    const auto listsBefore = lists().size();
    auto detail = openDetail(*hall, 5002);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->inputFeild()->text(), "3") << "the join row's count carries over";
    goBackFrom(*detail);
    EXPECT_EQ(lists().size(), listsBefore) << "no reload";
    EXPECT_EQ(rowOf(*hall, 5002, true), rowOf(*hall, 5002) + 1) << "the join row is still open";
    // Returning from the detail skips one reload only. The flag is set again by then, which is why
    // coming back from the rules page asks for the list.
    EXPECT_TRUE(hall->needRefresh());

    hall->showRules();
    settle();
    // Makes sure a page was really pushed, because the pop below would otherwise remove the hall
    // itself.
    ASSERT_NE(top(), hall);
    m_navigation->popViewControllerAnimated(false);
    waitForList(*hall);
    EXPECT_EQ(lists().size(), listsBefore + 1) << "page 1 again";
    EXPECT_EQ(param(lists().back(), "page"), "1");
    EXPECT_EQ(rowOf(*hall, 5002, true), -1) << "the new page has no open row";
}

TEST_F(CoBuyTest, FirstVisitOpensTheFirstRowOnce) {
    // The hall appears before its list arrives (no push animation), or the list arrives while the hall is
    // still sliding in: the first row opens either way.
    for (const bool listBeforeAppearing : {false, true}) {
        SCOPED_TRACE(listBeforeAppearing ? "list before appearing" : "appeared before the list");
        // Removed in both rounds, as the first round stores the key and the second would no longer
        // count as a first visit.
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(Hall::kFirstLaunchKey);
        auto hall = std::dynamic_pointer_cast<Hall>(zm::makeNamedController(Hall::kClassName));
        ASSERT_TRUE(hall);
        // The animation decides the order: without it the hall appears at once, before its list;
        // with it the list can arrive during the slide.
        m_navigation->pushViewController(hall, listBeforeAppearing);
        // This wait ends as soon as the list is in. It must not run the slide to its end, because
        // the check below needs the hall still moving.
        ASSERT_TRUE(runUntil([&] { return !hall->isLoading() && !hall->listOperation(); }));
        if (listBeforeAppearing) {
            EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey(Hall::kFirstLaunchKey).isNull())
                << "still sliding in";
            // The first row is open as the push ends, and nothing moves on after it.
            ui::testing::advance(ui::kNavigationTransitionDuration + 0.1);
            EXPECT_TRUE(ui::testing::isSettled()) << "settled within 0.1 s of the push";
        }
        waitForList(*hall);
        // Asserted, because rows()[1] is read next and would lie outside a shorter list.
        ASSERT_GE(hall->rows().size(), 2u);
        EXPECT_TRUE(hall->rows()[1].joinRow) << "row 0's join row";
        EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().objectForKey(Hall::kFirstLaunchKey).isNull());
        // The key is stored by now, so a fresh page 1 comes back with its first row closed.
        hall->pulrRefreshTableHeaderDidTriggerRefresh(*hall->refreshHeaderView());
        waitForList(*hall);
        EXPECT_FALSE(hall->rows()[1].joinRow) << "only once";
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(CoBuyTest, AnOvertakenListAnswerIsDropped) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    zm::sandbox::LotteryFaults slow;
    // The delay applies to lists sorted by progress alone, so the later request by total is
    // answered first although it was sent second.
    slow.slowUnitedListSort = "process";
    slow.slowUnitedListSeconds = 0.5;
    zm::sandbox::setLotteryFaults(slow);
    hall->pulrRefreshTableHeaderDidTriggerRefresh(*hall->refreshHeaderView());  // slow, by progress
    ui::testing::tap(*hall->sortButtons()[1]);                                    // fast, by total
    waitForList(*hall);
    EXPECT_EQ(hall->rows().front().plan->unitedId, 5019);
    (void)runUntil([] { return false; }, 1.0);  // the slow answer's time has passed
    settle();
    // The chosen column and the rows must agree: a late answer that slipped through would leave
    // the total column selected above plans ordered by progress.
    EXPECT_EQ(hall->sortMethod(), kSortByTotalFee);
    EXPECT_EQ(hall->rows().front().plan->unitedId, 5019) << "the slow answer by progress did not replace the list";
    EXPECT_EQ(hall->planCount(), 20);
}

// A failed reload or further page keeps the plans shown and tells the code's text; with nothing shown yet the
// empty page stays under the alert.
TEST_F(CoBuyTest, AFailedListKeepsThePlansShownAndTellsTheCodesText) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // Refused once the hall is open, so there are 20 plans on screen that a failure could lose.
    zm::sandbox::setLotteryRequestRefused("/api/lottery/united_list", true);
    for (const char* pull : {"up", "down"}) {
        SCOPED_TRACE(pull);
        if (pull[0] == 'u')
            hall->pulrRefreshTableFooterDidTriggerRefresh(*hall->refreshFooterView());
        else
            hall->pulrRefreshTableHeaderDidTriggerRefresh(*hall->refreshHeaderView());
        waitForList(*hall);
        // This holds for the pull down too, so a reload must not clear the old plans before the
        // new answer is there.
        EXPECT_EQ(hall->planCount(), 20);
        EXPECT_FALSE(hall->noResultView()->superview());
        auto alert = ui::testing::currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_FALSE(alert->message().empty());
        // Closed at the end of each round, or the second round would find the alert of the first
        // and pass without one of its own.
        ui::testing::tapAlertButton(alert->buttonTitleAtIndex(0));
        settle();
    }
}

// Against a failing or lying co-buy service a pull up costs one request: a failure keeps the plans, says so in
// the alert and the footer and waits for the next pull, a page without plans ends the list (the footer says
// so), and the hall is whole again once the service answers.
TEST_F(CoBuyTest, EachFaultOfTheCoBuyServiceCostsOnePullUpOneRequest) {
    using zm::sandboxtest::PageFaultShows;
    const std::string path = "/api/lottery/united_list";
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // Taken by copy, since the timeout case shortens its delay below.
    for (auto c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // Starts every round from page 1 with 20 plans, whatever the round before left behind.
        // Page 2 is then what the fault strikes.
        hall->pulrRefreshTableHeaderDidTriggerRefresh(*hall->refreshHeaderView());
        waitForList(*hall);
        ASSERT_EQ(hall->planCount(), 20);
        if (c.fault.mode == zm::sandbox::FaultMode::Timeout)
            c.fault.seconds = 0.3;  // held, then cut off: the client sees the exchange fail soon
        // Cleared first, so that the hit count below starts at zero for this fault.
        sandbox->faults().clear();
        sandbox->faults().set(path, c.fault);
        auto& footer = *hall->refreshFooterView();
        hall->pulrRefreshTableFooterDidTriggerRefresh(footer);
        waitForList(*hall);
        // Runs on after the list has come to rest, so that a retry sent without a pull would be
        // counted as a second hit.
        runUntilIdle();
        EXPECT_EQ(sandbox->faults().hits(path), 1u);
        switch (c.shows) {
            case PageFaultShows::FailureRow: {
                auto alert = ui::testing::currentAlert();
                ASSERT_TRUE(alert) << "the failure is told";
                EXPECT_FALSE(alert->message().empty());
                ui::testing::tapAlertButton(alert->buttonTitleAtIndex(0));
                settle();
                EXPECT_EQ(hall->planCount(), 20) << "the plans shown stay";
                EXPECT_FALSE(hall->noResultView()->superview());
                EXPECT_FALSE(footer.isHidden());
                EXPECT_EQ(footer.statusLabel()->text(), ui::PageLoader::kPullUpFailedText);
                runUntilIdle();
                EXPECT_EQ(sandbox->faults().hits(path), 1u) << "nothing asked until the user pulls";
                // The fault is not cleared before this pull, yet the answer is good: it struck the
                // first request alone. The same page is asked for again, which brings the 20 plans
                // to 25.
                hall->pulrRefreshTableFooterDidTriggerRefresh(footer);
                waitForList(*hall);
                EXPECT_EQ(hall->planCount(), 25) << "whole again";
                EXPECT_EQ(sandbox->faults().hits(path), 2u);
                break;
            }
            case PageFaultShows::End:
                EXPECT_EQ(hall->planCount(), 20);
                // A short page still claims more pages: the footer says the list ended. An empty one claims none.
                EXPECT_EQ(footer.isHidden(), c.fault.mode == zm::sandbox::FaultMode::EmptyPage);
                if (!footer.isHidden()) {
                    EXPECT_EQ(footer.statusLabel()->text(), ui::PageLoader::kEndedText);
                }
                hall->pulrRefreshTableFooterDidTriggerRefresh(footer);
                settle();
                EXPECT_EQ(sandbox->faults().hits(path), 1u) << "the end asks nothing";
                break;
            // This fault does no visible harm: page 2 arrives with its 5 plans and, being the
            // last, hides the footer.
            case PageFaultShows::Entries:
                EXPECT_EQ(hall->planCount(), 25);
                EXPECT_TRUE(footer.isHidden());
                break;
        }
        // Checked for every fault. The failure case has closed its alert by now, and the others
        // must not have raised one.
        EXPECT_FALSE(ui::testing::currentAlert());
    }
}

}  // namespace
}  // namespace cobuytest
