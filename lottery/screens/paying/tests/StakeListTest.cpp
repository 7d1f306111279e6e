// The stake list of a number bet and of a match bet: rows, adding, editing, deleting, clearing and leaving,
// and the option bar's clamps.

#include "lottery/screens/paying/tests/PayingTestSupport.h"

#include "lottery/screens/betting/CPStackCell.h"
#include "lottery/screens/betting/ZMBettingViewController.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/TextField.h"

namespace payingtest {
namespace {

using zm::lottery::CPStackCell;

// The double-colour-ball helper with another multiple maximum.
class HelperWithMaximum : public zm::lottery::BettingHelperSSQ {
public:
    // Changes the maximum alone and leaves the rest of the helper as it is, so a test can choose
    // whether the helper or the order limit is the tighter bound.
    explicit HelperWithMaximum(int maximum) { m_maxMultiNum = maximum; }
};

// Drives the list through its own buttons, rows and option bar, and checks the outcome in the
// shared bet as well as on screen. Both bets outlive a screen, so a test that opens several lists
// in turn has to reset what the previous one left.
class StakeListTest : public PayingTest {
protected:
    // Types the multiple (or pursue) field as a person would, then ends the editing.
    void typeInto(ui::TextField& field, const std::string& text, CPStakeListController& list) {
        // Setting the text alone commits nothing. The clamping and the write to the bet happen
        // when the list ends the edit, so both calls are needed in this order.
        field.setText(text);
        list.optionViewEndEdit();
        settle();
    }
    static std::string barText(const CPStakeListController& list) {
        // Joins the bar's three labels, so a test can look for a piece of text without depending
        // on which label shows it.
        const auto& bar = *list.bottomBar();
        return bar.topLabel()->displayedText() + bar.label()->displayedText() + bar.bottomLabel()->displayedText();
    }
    // Matches of one day of the match list, each with a pick, chosen in the shared match bet.
    static void chooseMatches(int type, int count) {
        auto& bet = matchBet();
        bet.setLotteryType(type);
        // The list decides between a number bet and a match bet by the type held in the shared
        // number bet, so that one must be given the match type as well.
        numberBet().resetContentBasedLotteryType(type);
        auto day = std::make_shared<zm::lottery::CPDayMatchList>();
        for (int i = 0; i < count; ++i) {
            auto match = std::make_shared<zm::lottery::CPFootballMatch>();
            match->matchId = "m" + std::to_string(i);
            match->matchOrder = "周一00" + std::to_string(i + 1);
            match->hostTeam = "主队" + std::to_string(i);
            match->visTeam = "客队" + std::to_string(i);
            match->lotteryTypeId = type;
            // The closing times lie one hour apart and the first match closes earliest.
            match->buyTime = fnd::Date(1'700'000'000 + 3600.0 * i);
            // The pick is made before the match is inserted, so no match enters the bet without a
            // chosen outcome.
            match->matchProportion->isHostWinSelected = true;
            bet.insertMatch(match);
            // The day list and the bet share the same match object, so a pick changed through one
            // is seen through the other.
            day->matchList.push_back(match);
        }
        bet.setDayMatchsArray(std::vector<Ref<zm::lottery::CPDayMatchList>>{day});
        // Comes last, when the picks and the day list are both in place. With a count of 0 the day
        // is simply empty.
        bet.HandleSelectedMatchsEdition();
    }
};

// Row heights and kinds by lottery type: one-line types are short, 11-choose-5 a little taller.
TEST_F(StakeListTest, NumberRowsTakeTheirHeightAndLinesFromTheType) {
    struct Case {
        int type;
        double height;
        bool oneLine;
    };
    for (const Case c : {Case{1, 70, false}, Case{8, 70, false}, Case{13, 70, false}, Case{2, 35, true},
                         Case{14, 35, true}, Case{15, 45, true}}) {
        SCOPED_TRACE(c.type);
        // Height and line kind are separate answers: type 15 is a one-line type, too, but 45 high
        // where types 2 and 14 are 35.
        EXPECT_EQ(CPStakeListController::numberRowHeight(c.type), c.height);
        EXPECT_EQ(CPStakeListController::isOnlyOneLineType(c.type), c.oneLine);
    }
    auto list = openNumberList(1, 2);
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2u);
    // Asks the table itself, to show that the rows on screen really use the height of type 1 and
    // not just that the static function returns it.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), 70);
    auto cell = std::dynamic_pointer_cast<CPStackCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isOnlyOneLine());
    // The label is compared with the plain form of the bet text, because it holds styled text.
    EXPECT_EQ(cell->mainLabel()->displayedText(), zm::lottery::plainText(numberBet().getStakeAtIndex(0)->getBetNumText()));
    EXPECT_EQ(cell->subLabel()->text(), numberBet().getStakeAtIndex(0)->getBetStackText());
    // The screen's parts: both add buttons, the pay button, the option bar of a number bet and the agreement.
    EXPECT_TRUE(ui::testing::findViewByText(*list->view(), CPStakeListController::kManualAddTitle));
    EXPECT_TRUE(ui::testing::findViewByText(*list->view(), CPStakeListController::kRandomAddTitle));
    EXPECT_EQ(list->payButton()->currentTitle(), "付款");
    EXPECT_EQ(list->bettingOptionView()->type(), zm::lottery::CPBettingOptionView::kTypeNumber);
    ASSERT_TRUE(list->licenseCheckBox());
    EXPECT_TRUE(list->licenseCheckBox()->isSelect());
    // Each random line counts as one stake, so two lines show as 2注.
    EXPECT_NE(barText(*list).find("2注"), std::string::npos) << barText(*list);
}

TEST_F(StakeListTest, ARandomLineGoesOnTopUntilTheOrderReachesTwoThousandYuan) {
    auto list = openNumberList(1, 1);
    ASSERT_TRUE(list);
    // Keeps the line itself, so the test can tell that it moved from index 0 to 1 and was not
    // copied or replaced.
    const auto before = numberBet().getStakeAtIndex(0);
    ui::testing::tap(*ui::testing::findViewByText(*list->view(), CPStakeListController::kRandomAddTitle));
    settle();
    ASSERT_EQ(numberBet().getStakeCount(), 2u);
    EXPECT_EQ(numberBet().getStakeAtIndex(1), before) << "the new line is inserted at the top";
    EXPECT_EQ(numberBet().getStakeAtIndex(0)->lotteryType(), 1);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2u);
    EXPECT_NE(barText(*list).find("2注"), std::string::npos) << barText(*list);

    // 999 stakes at 2 yuan: one more passes 2000 yuan.
    numberBet().setMultiNum(999);
    ui::testing::tap(*ui::testing::findViewByText(*list->view(), CPStakeListController::kRandomAddTitle));
    settle();
    EXPECT_EQ(alertMessage(), CPStakeListController::kLimitReached);
    // A refused add must leave the bet untouched; the message alone would not show that.
    EXPECT_EQ(numberBet().getStakeCount(), 2u);
    // Closed before the manual add, so that the next message read belongs to that button and not
    // to this one.
    ui::testing::tapAlertButton("确定");
    // The manual add is refused the same way and opens nothing.
    const auto depth = m_navigation->viewControllers().size();
    ui::testing::tap(*ui::testing::findViewByText(*list->view(), CPStakeListController::kManualAddTitle));
    settle();
    EXPECT_EQ(alertMessage(), CPStakeListController::kLimitReached);
    EXPECT_EQ(m_navigation->viewControllers().size(), depth);
}

// Both ways lead to the same betting screen, and both set it to return to this list. What tells
// them apart is the edit index in the shared number bet, which a tap on a line sets to that line's
// row.
TEST_F(StakeListTest, ManualAddAndTappingALineOpenTheBettingScreenInTheirModes) {
    auto list = openNumberList(1, 2);
    ASSERT_TRUE(list);
    ui::testing::tap(*ui::testing::findViewByText(*list->view(), CPStakeListController::kManualAddTitle));
    settle();
    auto adder = std::dynamic_pointer_cast<zm::lottery::ZMBettingViewController>(top());
    ASSERT_TRUE(adder);
    EXPECT_TRUE(adder->returnsToList());
    // The list has to be on top again before one of its rows is tapped.
    m_navigation->popViewControllerAnimated(false);
    settle();

    list->tableView()->userSelectRowAtIndexPath({0, 1});
    settle();
    auto editor = std::dynamic_pointer_cast<zm::lottery::ZMBettingViewController>(top());
    ASSERT_TRUE(editor);
    // Row and stake share one index, so tapping the second row marks stake 1 as the one being
    // edited.
    EXPECT_EQ(numberBet().editStakeIndex(), 1);
    EXPECT_TRUE(editor->returnsToList());
}

TEST_F(StakeListTest, AGroupThreeLineCannotBeEditedOnlyDeleted) {
    // Opened without random lines, so the single line in the bet is one whose play method the test
    // has chosen.
    auto list = openNumberList(2, 0);
    ASSERT_TRUE(list);
    numberBet().insertStake(zm::lottery::BettingHelper3D::createRandonStakeWithPlayMethod(3), 0);
    ASSERT_EQ(numberBet().getStakeAtIndex(0)->playMethod(), 3);
    // The stake went into the bet without the list knowing, so the table must be reloaded before
    // the row can be tapped.
    list->reloadData();
    settle();
    const auto depth = m_navigation->viewControllers().size();
    list->tableView()->userSelectRowAtIndexPath({0, 0});
    settle();
    EXPECT_EQ(alertMessage(), CPStakeListController::kGroupThreeNotEditable);
    // The refusal comes before any screen is opened: the stack is as deep as it was before the
    // tap.
    EXPECT_EQ(m_navigation->viewControllers().size(), depth);
}

TEST_F(StakeListTest, SwipeToDeleteShowsTheCoverAndRemovesTheLine) {
    auto list = openNumberList(1, 2);
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<CPStackCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::testing::swipeGesture(*cell, ui::SwipeDirectionLeft));
    EXPECT_EQ(cell->deleteConfirmationButton()->titleLabel()->text(), "删除");
    EXPECT_EQ(cell->blockView()->superview(), cell->contentView()) << "the cover lies over the swiped row";
    // Taken before the deletion, when it is still at index 1. Afterwards it must be the one left
    // at index 0, which shows that the swiped line went and not its neighbour.
    const auto kept = numberBet().getStakeAtIndex(1);
    ui::testing::tap(*cell->deleteConfirmationButton());
    settle();
    // The cover must come off once the deletion is confirmed, or it would still lie over the cell
    // afterwards.
    EXPECT_FALSE(cell->blockView()->superview());
    ASSERT_EQ(numberBet().getStakeCount(), 1u);
    EXPECT_EQ(numberBet().getStakeAtIndex(0), kept);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1u);
    // The stake must be gone from the bet by the time the table removes the row, because the table
    // compares its new row count with the one it is given.
    EXPECT_FALSE(table.lastUpdateError());
    EXPECT_NE(barText(*list).find("1注"), std::string::npos) << barText(*list);
}

// Both actions destroy the chosen lines, so they ask while there is something to lose and stay
// quiet when the bet is empty.
TEST_F(StakeListTest, ClearingAndLeavingForTheHallAskFirstAndEmptyTheBet) {
    auto list = openNumberList(1, 2);
    ASSERT_TRUE(list);
    // Clearing: "取消" keeps everything, "确定" empties the bet and the rows.
    list->clearStakes();
    EXPECT_EQ(alertMessage(), "您确定要清空当前的投注内容？");
    ui::testing::tapAlertButton("取消");
    // Checked between the two questions, because a bet emptied on cancel would look the same as
    // one emptied on confirm.
    EXPECT_EQ(numberBet().getStakeCount(), 2u);
    list->clearStakes();
    ui::testing::tapAlertButton("确定");
    settle();
    EXPECT_EQ(numberBet().getStakeCount(), 0u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0u);
    // Emptying the bet keeps its lottery type, so the list can still be used to add lines of the
    // same lottery.
    EXPECT_EQ(CPStakeListController::trackingLotteryType(), 1);
    // Nothing to clear: no question.
    list->clearStakes();
    EXPECT_FALSE(ui::testing::currentAlert());

    // With lines the hall asks; with none it leaves at once.
    numberBet().insertStake(zm::lottery::BettingHelperSSQ::createRandonStake(), 0);
    // The line was put into the bet directly, so the list is told to read it before the hall is
    // asked for.
    list->reloadData();
    list->goLotteryMallController();
    EXPECT_EQ(alertMessage(), "返回购彩大厅将清空所有的已选号码");
    ui::testing::tapAlertButton("确定");
    settle();
    EXPECT_EQ(top(), m_hall);
    EXPECT_EQ(numberBet().getStakeCount(), 0u);

    // A new list over the bet that was just emptied, to take the way out that needs no question.
    auto empty = pushList();
    ASSERT_TRUE(empty);
    empty->goLotteryMallController();
    settle();
    EXPECT_FALSE(ui::testing::currentAlert());
    EXPECT_EQ(top(), m_hall);
}

// The multiple's clamp: the helper's maximum, and one issue at most 2000 yuan.
TEST_F(StakeListTest, TheMultipleIsClampedByTheHelperAndTheOrderLimit) {
    auto list = openNumberList(1, 3);
    ASSERT_TRUE(list);
    const auto& multiple = *list->bettingOptionView()->multipleInput();
    // Three lines at 2 yuan make 6 yuan an issue at a multiple of 1. The order limit therefore
    // allows 2000 / 6, rounded down to 333, and 334 would cost 2004.
    ASSERT_EQ(numberBet().totalFeeOneIssue(), 6);
    struct Case {
        int helperMax;
        const char* typed;
        // Expected both in the field and in the bet, because a clamp that corrected just one of
        // them would show one price and charge another.
        const char* shown;
    };
    // The smaller bound wins: a helper maximum of 99 cuts 999 to 99, while one of 500 leaves the
    // order limit of 333 in force. A zero or an empty field brings back the previous multiple.
    // Those two cases rely on the 333 left by the case before them, so their order matters.
    for (const Case c : {Case{99, "999", "99"}, Case{500, "999", "333"}, Case{500, "0", "333"}, Case{500, "", "333"},
                         Case{500, "7", "7"}}) {
        SCOPED_TRACE(c.typed);
        zm::lottery::CPPayUtilities::sharedInstance().setBettingHelper(std::make_shared<HelperWithMaximum>(c.helperMax));
        // Sets a known 333 ahead of the last case, so that 7 is a visible change. For the other
        // cases it writes back the value already there.
        numberBet().setMultiNum(c.typed == std::string("7") ? 333 : numberBet().getMultiNum());
        typeInto(*list->bettingOptionView()->multipleInput(), c.typed, *list);
        EXPECT_EQ(multiple.text(), c.shown);
        EXPECT_EQ(std::to_string(numberBet().getMultiNum()), c.shown);
    }
}

TEST_F(StakeListTest, PursuedIssuesAreCutToTheOfferedOnesAndTheOptionsFollowTheType) {
    auto list = openNumberList(1, 1);
    ASSERT_TRUE(list);
    // Read from the same store as the screen, so the expectation follows whatever the sandbox
    // offers. No list at all counts as no further issues.
    const auto offered = manager().readPursueIssueList(1);
    const std::size_t pursuable = (offered ? offered->size() : 0) + 1;
    typeInto(*list->bettingOptionView()->addNumInput(), "99", *list);
    // The issue on sale counts as one, and 13 is the most that can be asked for. With 5 offered,
    // 99 is cut to 6; with 20 offered, it is cut to 13.
    const std::size_t expected = std::min<std::size_t>(pursuable, 13);
    EXPECT_EQ(list->bettingOptionView()->addNumInput()->text(), std::to_string(expected));
    EXPECT_EQ(numberBet().pursueIssueCount(), static_cast<int>(expected));
    // A count of 1 is the current issue alone and does not make the bet a pursuing one.
    EXPECT_EQ(numberBet().isPursueIssue(), expected > 1);
    typeInto(*list->bettingOptionView()->addNumInput(), "0", *list);
    EXPECT_EQ(list->bettingOptionView()->addNumInput()->text(), std::to_string(expected)) << "0 restores the count";

    // The append box only for the 5+2 lottery; stop-when-win preset for the time lottery.
    EXPECT_FALSE(list->bettingOptionView()->isDLTPursue());
    // The old list leaves before the next one opens, because opening it resets the shared bet to
    // another type and the option bar is fitted to the type.
    m_navigation->popViewControllerAnimated(false);
    auto dlt = openNumberList(8, 1);
    ASSERT_TRUE(dlt);
    EXPECT_TRUE(dlt->bettingOptionView()->isDLTPursue());
    EXPECT_FALSE(dlt->bettingOptionView()->isStopWhenWin());
    m_navigation->popViewControllerAnimated(false);
    auto ssc = openNumberList(14, 1);
    ASSERT_TRUE(ssc);
    EXPECT_TRUE(ssc->bettingOptionView()->isStopWhenWin());
    EXPECT_FALSE(ssc->bettingOptionView()->isDLTPursue());
}

TEST_F(StakeListTest, TheBettingScreensConfirmOpensTheStakeListWithItsOptionBar) {
    auto betting = std::dynamic_pointer_cast<zm::lottery::ZMBettingViewController>(openBetting(1));
    ASSERT_TRUE(betting);
    betting->bettingHelper()->createRandonStakeFromInstance();
    auto line = betting->bettingHelper()->createRandonStakeFromInstance();
    // Gives the screen a complete line to confirm, as if its balls had been picked by hand.
    betting->updateWithStake(*line);
    betting->goBetting();
    settle();
    ASSERT_FALSE(ui::testing::currentAlert()) << alertMessage();
    ASSERT_EQ(numberBet().getStakeCount(), 1u);
    // The betting screen removes itself from the stack a little after the list has opened, so the
    // depth is checked once that delay is over. The two screens left are the hall and the list.
    advance(zm::lottery::ZMBettingViewController::kLeaveDelay);
    settle();
    auto list = std::dynamic_pointer_cast<CPStakeListController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(m_navigation->viewControllers().size(), 2u) << "the betting screen leaves from under the list";
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1u);
    ASSERT_TRUE(list->bettingOptionView());
    // The bar must really be attached to the list's view; a bar that merely exists would not be
    // seen.
    EXPECT_EQ(list->bettingOptionView()->superview(), list->view());
}

// --- match bets ---

TEST_F(StakeListTest, AMatchBetListsItsMatchesWithThePromptLine) {
    // A match bet has no random add, its rows are 52 high, and its option bar is of the sports
    // kind. The prompt above the rows counts the chosen matches.
    chooseMatches(21, 3);
    auto list = pushList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->competePromptTitle());
    // rfind from position 0 tests for a prefix. The closing time that follows is left out of the
    // comparison.
    EXPECT_EQ(list->competePromptTitle()->timeLabel()->text().rfind("您共选3场 投注截止时间 ", 0), 0u)
        << list->competePromptTitle()->timeLabel()->text();
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    EXPECT_EQ(table.numberOfRowsInSection(0), 3u);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 52);
    EXPECT_EQ(list->bettingOptionView()->type(), zm::lottery::CPBettingOptionView::kTypeSports);
    EXPECT_FALSE(ui::testing::findViewByText(*list->view(), CPStakeListController::kRandomAddTitle));
    // "添加赛事" keeps a copy of the chosen matches; the match screen is not in this program.
    const auto depth = m_navigation->viewControllers().size();
    list->goManualAddController();
    settle();
    EXPECT_EQ(m_navigation->viewControllers().size(), depth) << "nothing opens until the match screen lands";
    // One match is taken out first, so that the three found after the restore can only have come
    // from the copy.
    ASSERT_TRUE(matchBet().removeStakeAtIndex(0));
    matchBet().restoreSelectedMathsFromBackup();
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 3u) << "the copy kept before adding brings the matches back";
}

// A match bet's bar ending its edit as its list leaves, after the hall has reset the shared number bet's type
// (a person who went to the hall and came back by the tabs): the multiple is clamped as a match bet's, the
// bar having no issue-count field.
TEST_F(StakeListTest, AMatchBarEndsItsEditAsAMatchBarAfterTheHallResetTheBet) {
    chooseMatches(21, 3);
    auto list = pushList();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->bettingOptionView()->addNumInput());
    // Puts the shared type out of step with the open list. From here on, isPickspal() gives the
    // wrong answer for this screen, so ending the edit has to go by the kind of bar the list was
    // built with.
    numberBet().resetContentBasedLotteryType(1);
    ASSERT_FALSE(CPStakeListController::isPickspal());
    typeInto(*list->bettingOptionView()->multipleInput(), "5", *list);
    EXPECT_EQ(list->bettingOptionView()->multipleInput()->text(), "5");
    // The multiple belongs in the match bet. Handling the edit as a number bet's would also reach
    // for the issue count field that this bar does not have.
    EXPECT_EQ(matchBet().multiNum(), 5);
}

TEST_F(StakeListTest, ThePassButtonWantsEnoughMatches) {
    struct Case {
        int type;
        int matches;
        const char* message;
    };
    // Each type is given one match fewer than it needs: 21 and 20 want two, while 16 is content
    // with one and so gets none.
    for (const Case c : {Case{21, 1, CPStakeListController::kTwoMatchesNeeded},
                         Case{20, 1, CPStakeListController::kTwoMatchesNeeded},
                         Case{16, 0, CPStakeListController::kOneMatchNeeded}}) {
        SCOPED_TRACE(c.type);
        chooseMatches(c.type, c.matches);
        auto list = pushList();
        ASSERT_TRUE(list);
        list->passMethodChooseBtnCliked();
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_FALSE(list->passMethodView());
        ui::testing::tapAlertButton("确定");
        m_navigation->popViewControllerAnimated(false);
        settle();
        // The match bet is shared, so the matches of this round are cleared before the next. The
        // last case needs an empty selection and would otherwise find the match of the one before.
        matchBet().prepareToLotteryHall();
    }
}

TEST_F(StakeListTest, DeletingTheLastMatchRefreshesThreeTenthsOfASecondLater) {
    chooseMatches(21, 1);
    auto list = pushList();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    // Calls the table's delete directly, since the swipe has a test of its own and the timing
    // after the delete is what matters here.
    table.commitEditingStyleForRowAtIndexPath(ui::TableViewCellEditingStyle::Delete, {0, 0});
    settle();
    EXPECT_EQ(matchBet().selectedMatchsCount(), 0);
    // The bet is already empty while the prompt still shows its old text. Code that runs within
    // this delay must go by the bet and not by what is on screen.
    EXPECT_NE(list->competePromptTitle()->timeLabel()->text(), "") << "not yet refreshed";
    advance(CPStakeListController::kMatchRefreshDelay);
    settle();
    // With no match left there is no closing time to show, so the refreshed prompt is blank.
    EXPECT_EQ(list->competePromptTitle()->timeLabel()->text(), "");
}

}  // namespace
}  // namespace payingtest
