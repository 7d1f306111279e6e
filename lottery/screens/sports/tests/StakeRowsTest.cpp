// The stake list's rows of a match bet: banker statuses, a forbidden banker, refusals only when the stakes
// grew past the money cap, the flags of a match without picks, and the swipe cover.

#include "lottery/screens/sports/MatchStakeListCells.h"
#include "lottery/screens/sports/tests/SportsRowsTestSupport.h"

namespace sportsrows {
namespace {

// Rows are placed at a height of 52 and laid out before they get their match, so tests see the
// state that setData leaves. Flags on the match must therefore be set before calling row, or
// setData must be called again.
class StakeRowsTest : public RowsTest {
protected:
    template <class Row>
    Ref<Row> row(const Ref<CPFootballMatch>& match) {
        auto cell = placed(Row::create(), 52);
        cell->setData(match);
        return cell;
    }
};

TEST_F(StakeRowsTest, FootballRowPaintsItsBankerOnTheFirstFillingAndEachStatus) {
    auto match = makeMatch("1", "3");
    // The match has no banker flags yet, so this filling has to arrive at the normal status and
    // still paint the button, although nothing has changed from an earlier status.
    auto cell = row<ZMCompeteFootBallStakeListCell>(match);
    EXPECT_EQ(cell->courageStatus(), MatchStakeRow::kCourageNormal) << "unset before: always painted";
    EXPECT_EQ(rgbOf(*cell->courage()->titleColorForState(ui::ControlStateNormal)), 0x411F1Du);
    EXPECT_EQ(cell->team1Win()->titleForState(ui::ControlStateNormal), "阿森纳");
    EXPECT_EQ(cell->teamDecue()->titleForState(ui::ControlStateNormal), "平");
    EXPECT_TRUE(cell->isSelect(0));
    // The last option ends at 148 + 75 = 223, which leaves 20 points before the banker button at
    // 243.
    EXPECT_EQ(cell->team2Win()->frame(), (gfx::Rect{148, 13, 75, 30}));
    EXPECT_EQ(cell->courage()->frame(), (gfx::Rect{243, 13, 40, 30}));
    struct Case {
        int status;
        bool enabled;
        bool selected;
        std::uint32_t title;
    };
    // The order matters: the row starts out normal, so each case differs from the status before it
    // and the first call can answer true. With the normal case first, that call would answer
    // false.
    for (const Case& c : {Case{MatchStakeRow::kCourageForbidden, false, false, 0xB9B2A7},
                          Case{MatchStakeRow::kCourageBanker, true, true, 0xFFFFFF},
                          Case{MatchStakeRow::kCourageNormal, true, false, 0x411F1D}}) {
        EXPECT_TRUE(cell->setCourageBtnWithStatus(*cell->courage(), c.status)) << c.status;
        EXPECT_FALSE(cell->setCourageBtnWithStatus(*cell->courage(), c.status)) << "the same status changes nothing";
        EXPECT_EQ(cell->courage()->isEnabled(), c.enabled) << c.status;
        EXPECT_EQ(cell->courage()->isSelected(), c.selected) << c.status;
        EXPECT_EQ(rgbOf(*cell->courage()->titleColorForState(ui::ControlStateNormal)), c.title) << c.status;
        // The status is written through to the match: its banker flag is set for the banker status
        // and cleared for the other two.
        EXPECT_EQ(match->isCourageMatch, c.status == MatchStakeRow::kCourageBanker) << c.status;
    }
    // The mark comes from the first case of the loop and survives the later change to banker and
    // then to normal.
    EXPECT_TRUE(match->isCourageForbiden) << "only the sports bet clears a forbidden mark";
}

TEST_F(StakeRowsTest, BasketballRowShowsTheVisitorsLeftAndItsLeftButtonIsTheirWin) {
    // The code "0" is the visiting win, so the left button must start selected and the right one,
    // the home win, unselected.
    auto match = makeMatch("1", "0");
    auto cell = row<CPBasketballStakeListCell>(match);
    EXPECT_EQ(cell->team1Win()->titleForState(ui::ControlStateNormal), "利物浦");
    EXPECT_EQ(cell->team2Win()->titleForState(ui::ControlStateNormal), "阿森纳");
    EXPECT_TRUE(cell->team1Win()->isSelected());
    EXPECT_FALSE(cell->team2Win()->isSelected());
    EXPECT_EQ(cell->team2Win()->frame(), (gfx::Rect{123, 13, 100, 30}));
    // The answer tells whether the pick changed: true when the home win is newly set in the match,
    // false when the same call is repeated.
    EXPECT_TRUE(cell->setBtnWithSelect(*cell->team2Win(), true));
    EXPECT_TRUE(match->matchProportion->isHostWinSelected);
    EXPECT_FALSE(cell->setBtnWithSelect(*cell->team2Win(), true));
}

TEST_F(StakeRowsTest, AForbiddenBankerIgnoresTaps) {
    auto first = makeMatch("1", "3");
    auto second = makeMatch("2", "3");
    pickAll({first, second});
    // Set by hand after pickAll and before the row is made, so setData finds the mark and shows
    // the forbidden status.
    first->isCourageForbiden = true;
    auto cell = row<ZMCompeteFootBallStakeListCell>(first);
    ASSERT_EQ(cell->courageStatus(), MatchStakeRow::kCourageForbidden);
    // The tap is handed straight to the row's handler instead of going through the disabled
    // button, so it is the row's own handling that is tested.
    cell->tapped(*cell->courage());
    EXPECT_EQ(cell->courageStatus(), MatchStakeRow::kCourageForbidden);
    EXPECT_FALSE(first->isCourageMatch);
    // The counter runs from SetUp, so this also shows that pickAll posts no such notification.
    EXPECT_EQ(infoChanges, 0);
}

TEST_F(StakeRowsTest, TakingTheLastPickClearsTheBankerFlagsAndKeepsTheRow) {
    auto first = makeMatch("1", "3");
    auto second = makeMatch("2", "3");
    auto third = makeMatch("3", "3");
    pickAll({first, second, third});
    first->isCourageMatch = true;
    first->isCourageForbiden = true;
    auto cell = row<ZMCompeteFootBallStakeListCell>(first);
    // The home win is the match's only pick, so clearing it leaves none, and both banker flags
    // have to fall with it.
    EXPECT_TRUE(cell->setBtnWithSelect(*cell->team1Win(), false));
    EXPECT_FALSE(first->isCourageMatch);
    EXPECT_FALSE(first->isCourageForbiden);
    // The first tap picks the draw and the second takes it back, so the match is again without
    // picks. Each tap posts one notification, while the direct setBtnWithSelect call above posts
    // none, which gives the 2 expected below.
    cell->tapped(*cell->teamDecue());
    cell->tapped(*cell->teamDecue());
    EXPECT_EQ(cell->data(), first) << "the row shows the match until the list drops it";
    EXPECT_EQ(infoChanges, 2);
}

TEST_F(StakeRowsTest, ARefusalOnlyWhenTheStakesGrewPastTheCap) {
    struct Case {
        const char* name;
        bool basketball;
    };
    for (const Case& c : {Case{"football", false}, Case{"basketball", true}}) {
        // Type 20 goes with the basketball row and 21 with the football row; switching also
        // empties the bet left by the previous case.
        useLottery(c.basketball ? 20 : 21);
        auto first = makeMatch("1", "3");
        auto second = makeMatch("2", "3");
        pickAll({first, second});
        choosePass("2串1");
        // Two matches with one pick each make one stake in this pass, and 1 stake * 2 * 2500 =
        // 5000. A second pick on one match makes two stakes, so 10000, which is past the cap.
        matchBet().setMultiNum(2500);
        matchBet().HandleSelectedMatchsEdition();
        ASSERT_EQ(matchBet().money(), 5000) << c.name;
        // Cleared so that only the taps below count; the first case leaves the counter at 1.
        infoChanges = 0;
        // Both branches are cast to the base row pointer, as the two cell types would otherwise
        // give the conditional no common type.
        Ref<MatchStakeRow> cell = c.basketball ? Ref<MatchStakeRow>(row<CPBasketballStakeListCell>(first))
                                               : Ref<MatchStakeRow>(row<ZMCompeteFootBallStakeListCell>(first));
        // The visitors' win: the left button of basketball, the last of football.
        auto& visitors = *(c.basketball ? cell->optionButtons().front() : cell->optionButtons().back());
        // The refused pick must be undone completely: the match loses it again, the stake count is
        // back at 1 and no notification goes out.
        cell->tapped(visitors);
        EXPECT_EQ(alertMessage(), pickspalBettingInfo::kOverMaxMoneyText) << c.name;
        EXPECT_FALSE(first->matchProportion->isVistorWinSelected) << c.name;
        EXPECT_EQ(matchBet().stackNum(), 1) << c.name;
        EXPECT_EQ(infoChanges, 0) << c.name;
        // The alert is closed here so that it cannot be mistaken for the one the next case
        // expects.
        ui::testing::tapAlertButton("确定");

        // Over the cap already, a change that lowers the stakes is kept.
        first->matchProportion->isVistorWinSelected = true;
        // The pick was set directly in the match, so the row must read it again before the next
        // tap can count as taking it away.
        cell->setData(first);
        matchBet().HandleSelectedMatchsEdition();
        ASSERT_TRUE(matchBet().isOverMaxMoney()) << c.name;
        cell->tapped(visitors);
        EXPECT_FALSE(first->matchProportion->isVistorWinSelected) << c.name;
        EXPECT_EQ(matchBet().stackNum(), 1) << c.name;
        EXPECT_EQ(infoChanges, 1) << c.name;
    }
}

TEST_F(StakeRowsTest, TheCoverHidesTheBankerButtonUntilItIsTakenAway) {
    auto match = makeMatch("1", "3");
    // A banker is used because it differs from the normal status, so the last check would notice a
    // status lost under the cover.
    match->isCourageMatch = true;
    for (Ref<MatchStakeRow> cell : {Ref<MatchStakeRow>(row<ZMCompeteFootBallStakeListCell>(match)),
                                    Ref<MatchStakeRow>(row<CPBasketballStakeListCell>(match))}) {
        // The row is laid out again at its height of 52 before the swipe. Both expected cover
        // heights are 5 less than the row height they come from: 52 - 5 = 47 and 44 - 5 = 39.
        cell->layoutIfNeeded();
        cell->swipeOn();
        EXPECT_TRUE(cell->courage()->isHidden()) << cell->className();
        EXPECT_EQ(cell->blockView()->superview(), cell->contentView()) << cell->className();
        // Football places it once from the row's first frame (320 x 44), basketball at each layout.
        const double height = cell->className() == "CPBasketballStakeListCell" ? 47 : 39;
        EXPECT_EQ(cell->blockView()->frame(), (gfx::Rect{5, 7, 290, height})) << cell->className();
        cell->removeBlockView();
        EXPECT_FALSE(cell->courage()->isHidden());
        EXPECT_FALSE(cell->blockView()->superview());
        EXPECT_EQ(cell->courageStatus(), MatchStakeRow::kCourageBanker) << "the status is kept";
    }
}

}  // namespace
}  // namespace sportsrows
