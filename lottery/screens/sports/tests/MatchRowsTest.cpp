// The option buttons and rows of the match lists: handicap texts and colours, the chosen look and its
// delayed repaint, slot widths, the first row of a day, the information row's ranks, and the taps on the
// shared match bet with the money cap.

#include "lottery/screens/sports/CPMatchBasketBallCell.h"
#include "lottery/screens/sports/CPMatchButtons.h"
#include "lottery/screens/sports/FootballMatchCells.h"
#include "lottery/screens/sports/tests/SportsRowsTestSupport.h"

#include "platform/graphics/TextMetrics.h"

namespace sportsrows {
namespace {

// Builds single option buttons and rows from made-up matches, without a screen or a service, and
// calls their handlers directly. The tests read colours, texts and frames back from the views, and
// the picks from the match and the shared match bet. A tap goes from the row to the match's odds
// and on to the bet, which counts stakes and money and may refuse it; countChanges tells how often
// that was announced. Colours are painted on state changes, so the order of filling, selecting and
// pressing matters.
class MatchButtonTest : public RowsTest {
protected:
    // Name, handicap and odds are filled in before the layout, because the positions of the upper
    // line depend on the width of the texts.
    Ref<CPBasketballBettingButton> button(float handicap) {
        auto b = CPBasketballBettingButton::create();
        b->setFrame({66, 3, 146, 59});
        b->setTeamName("洛杉矶湖人");
        b->setHandicap(handicap);
        b->setSp(1.75f);
        m_window->addSubview(b);
        b->layoutIfNeeded();
        return b;
    }
    // One label in another colour is enough for false, so a half-painted button does not count as
    // chosen.
    static bool white(const CPBasketballBettingButton& b) {
        for (const auto& label : {b.teamNameLabel(), b.handicapLabel(), b.spTitleLabel(), b.spLabel()})
            if (rgbOf(label->textColor()) != 0xFFFFFF)
                return false;
        return true;
    }
};

TEST_F(MatchButtonTest, HandicapTextAndColourFollowTheSign) {
    struct Case {
        float handicap;
        const char* text;
        std::uint32_t colour;
    };
    // Zero shares the colour of a negative handicap but has no text. A positive one is written
    // without a plus sign, (4.5), unlike in the football row, which shows (+1).
    for (const Case& c : {Case{0, "", 0x396C0B}, Case{-3.5f, "(-3.5)", 0x396C0B}, Case{4.5f, "(4.5)", 0xA30D0D}}) {
        auto b = button(c.handicap);
        // Setting the state is what paints: the handicap's sign picks the colour at this moment,
        // not when the handicap was set.
        b->setSelected(false);
        EXPECT_EQ(b->handicapLabel()->text(), c.text) << c.handicap;
        EXPECT_EQ(rgbOf(b->handicapLabel()->textColor()), c.colour) << c.handicap;
        EXPECT_EQ(b->spLabel()->text(), " 1.75");
        EXPECT_EQ(b->spTitleLabel()->text(), "SP ");
    }
    // Without a handicap the team name stands alone in the middle of the upper line.
    auto plain = button(0);
    const double tw = gfx::sizeWithFont("洛杉矶湖人", gfx::Font::systemFont(15)).width;
    // Half of the free width lies on the left. A name 76 wide would start at (146 - 76) / 2 = 35.
    EXPECT_DOUBLE_EQ(plain->teamNameLabel()->frame().x(), (146 - tw) / 2);
    EXPECT_DOUBLE_EQ(plain->handicapLabel()->frame().width(), 0);
}

TEST_F(MatchButtonTest, SelectionFromCodePaintsAtOnceAndWhilePressedAfterADelay) {
    auto b = button(-3.5f);
    b->setSelected(true);
    EXPECT_TRUE(white(*b));
    b->setSelected(false);
    EXPECT_FALSE(white(*b)) << "not pressed: the normal colours at once";

    b->setSelected(true);
    // Pressed before the selection is taken away: that order is what leads to the delayed repaint
    // instead of the immediate one above.
    b->setHighlighted(true);
    b->setSelected(false);
    EXPECT_TRUE(white(*b)) << "still pressed: the white colours stay for a moment";
    ui::testing::advance(0.05);
    EXPECT_TRUE(white(*b));
    // 0.05 + 0.06 = 0.11 after the change the normal colours are back, while at 0.05 they were
    // not, so the delay lies between the two.
    ui::testing::advance(0.06);
    EXPECT_EQ(rgbOf(b->teamNameLabel()->textColor()), 0x000000u);
    EXPECT_EQ(rgbOf(b->handicapLabel()->textColor()), 0x396C0Bu);
}

TEST_F(MatchButtonTest, PressAndReleaseOutsideAndTheResetBeforeRefilling) {
    auto b = button(-3.5f);
    b->setSelected(false);
    b->setHighlighted(true);
    EXPECT_TRUE(white(*b)) << "pressing an unchosen option";
    b->setHighlighted(false);
    EXPECT_EQ(rgbOf(b->spTitleLabel()->textColor()), 0x686868u) << "released outside: normal again";

    // Refilled for a match with a positive handicap: only a reset makes the same set repaint.
    b->setHandicap(2.5f);
    b->setSelected(false);
    EXPECT_EQ(rgbOf(b->handicapLabel()->textColor()), 0x396C0Bu) << "the normal set is already shown";
    // Makes the button forget which set of colours it shows. Without this a reused button would
    // keep the colour of the match it showed before, since setting the same state again paints
    // nothing.
    b->resetStatus();
    b->setSelected(false);
    EXPECT_EQ(rgbOf(b->handicapLabel()->textColor()), 0xA30D0Du);
}

TEST_F(MatchButtonTest, PlainOptionLooksPerState) {
    auto b = CPPickspalButton::create();
    struct Case {
        unsigned state;
        const char* image;
        std::uint32_t title;
    };
    // Selected and highlighted together is a state of its own and needs its own look, so that a
    // chosen option stays white while it is pressed again.
    for (const Case& c : {Case{ui::ControlStateNormal, "normal", 0x411F1D}, Case{ui::ControlStateDisabled, "forbiden", 0xB9B2A7},
                          Case{ui::ControlStateSelected, "selected", 0xFFFFFF},
                          Case{ui::ControlStateSelected | ui::ControlStateHighlighted, "selected", 0xFFFFFF}}) {
        ASSERT_TRUE(b->titleColorForState(c.state)) << c.image;
        EXPECT_EQ(rgbOf(*b->titleColorForState(c.state)), c.title) << c.image;
    }
    EXPECT_FALSE(b->adjustsImageWhenHighlighted());
}

// --- football rows ---

class FootballRowTest : public RowsTest {
protected:
    // The match is set before the layout, since it decides the texts and whether the row has a
    // separator.
    Ref<ZMFootBallViewCell> row(const Ref<CPFootballMatch>& match) {
        auto cell = placed(ZMFootBallViewCell::create("footBallCell"), 63);
        cell->setData(match);
        cell->layoutIfNeeded();
        return cell;
    }
};

TEST_F(FootballRowTest, HandicapShowsTruncatedWithItsColour) {
    struct Case {
        float handicap;
        const char* text;
        std::uint32_t colour;
    };
    // The fraction is cut off towards zero: -1.5 becomes (-1), not (-2), and 2.5 becomes (+2). The
    // colour follows the sign of the handicap.
    for (const Case& c : {Case{0, "", 0x396C0B}, Case{-1, "(-1)", 0x396C0B}, Case{1, "(+1)", 0xA30D0D},
                          Case{-1.5f, "(-1)", 0x396C0B}, Case{2.5f, "(+2)", 0xA30D0D}}) {
        auto cell = row(makeMatch("1", "", c.handicap));
        EXPECT_EQ(cell->concedePoint()->text(), c.text) << c.handicap;
        EXPECT_EQ(rgbOf(cell->concedePoint()->textColor()), c.colour) << c.handicap;
    }
    auto cell = row(makeMatch("1", "", 1));
    // The labels are numbered as the options stand in the row: 0 for the home win, 1 for the draw,
    // 2 for the visitors' win.
    EXPECT_EQ(cell->spLabel(1)->text(), " 3.20");
    EXPECT_EQ(cell->competeTeamVSName()->titleForState(ui::ControlStateNormal), "VS");
    EXPECT_EQ(cell->competeTeamName1()->frame(), (gfx::Rect{65, 3, 99, 60}));
    EXPECT_EQ(cell->competeTeamName2()->frame(), (gfx::Rect{224, 3, 95, 60}));
}

TEST_F(FootballRowTest, TapsJoinAndLeaveTheSelectionAndTheChosenLookIsWhite) {
    auto match = makeMatch("1", "", 1);
    pickAll({match});
    auto cell = row(match);
    cell->btnClicked(*cell->competeTeamName1());
    ASSERT_EQ(matchBet().selectedMatchsArray().size(), 1u);
    EXPECT_TRUE(match->matchProportion->isHostWinSelected);
    for (const auto& label : {cell->concedePoint(), cell->spLabel(0), cell->spWord(0)})
        EXPECT_EQ(rgbOf(label->textColor()), 0xFFFFFFu) << label->text();
    // A match is in the bet once, however many of its options are picked. It leaves only with the
    // last of them: after two picks, the first removal still leaves a size of 1.
    cell->btnClicked(*cell->competeTeamVSName());
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 1u) << "the second pick only recomputes";
    cell->btnClicked(*cell->competeTeamName1());
    EXPECT_EQ(rgbOf(cell->concedePoint()->textColor()), 0xA30D0Du) << "unchosen: the handicap colour again";
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 1u);
    cell->btnClicked(*cell->competeTeamVSName());
    EXPECT_TRUE(matchBet().selectedMatchsArray().empty()) << "the last pick taken away";
    // Four taps, four notifications, including the two that did not change the number of matches.
    EXPECT_EQ(countChanges, 4);
}

TEST_F(FootballRowTest, TouchDownShowsTheChosenLookWithoutChoosing) {
    auto match = makeMatch("1");
    auto cell = row(match);
    // Touching down changes only the colours. The pick is made by btnClicked, so a finger that
    // slides off leaves both the row's choice and the match's odds untouched.
    cell->btnTouchDown(*cell->competeTeamName2());
    EXPECT_EQ(rgbOf(cell->spLabel(2)->textColor()), 0xFFFFFFu);
    EXPECT_FALSE(cell->isChoose(ZMFootBallViewCell::kVistorWinTag));
    cell->btnTouchUpOutside(*cell->competeTeamName2());
    EXPECT_EQ(rgbOf(cell->spLabel(2)->textColor()), 0x000000u);
    EXPECT_FALSE(match->matchProportion->isVistorWinSelected);
}

TEST_F(FootballRowTest, ATapOverTheMoneyCapIsUndoneWithTheAlertAndOneNotification) {
    auto first = makeMatch("1", "3");
    auto second = makeMatch("2", "3");
    pickAll({first, second});
    choosePass("2串1");
    // Two matches with one pick each make one stake, and 5000 / 2500 = 2 is its price at a
    // multiple of 1. A second pick in the first match would make 2 stakes and 2 x 2 x 2500 =
    // 10000, which is over the cap.
    matchBet().setMultiNum(2500);
    // Comes after the pass type and the multiple, as the amount depends on both.
    matchBet().computeStakeCount();
    ASSERT_EQ(matchBet().money(), 5000);
    auto cell = row(first);
    cell->btnClicked(*cell->competeTeamVSName());
    EXPECT_EQ(alertMessage(), pickspalBettingInfo::kOverMaxMoneyText);
    EXPECT_FALSE(first->matchProportion->isDeuceSelected);
    EXPECT_FALSE(cell->isChoose(ZMFootBallViewCell::kDeuceTag));
    EXPECT_EQ(matchBet().stackNum(), 1);
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 2u);
    // The tap is made and taken back, yet listeners hear of it once, with the bet already back at
    // one stake.
    EXPECT_EQ(countChanges, 1);
}

TEST_F(FootballRowTest, TheFirstRowOfADayHasNoSeparatorAndItsButtonsReachTheTop) {
    auto match = makeMatch("1", "", -1);
    auto cell = row(match);
    ASSERT_TRUE(cell->hasHSepLine());
    EXPECT_EQ(cell->concedePoint()->frame().y(), 8);
    // The buttons move from 3 to 0 and grow from 60 to 63, so their lower edge stays at 63. The
    // handicap label's y grows by the same 3, from 8 to 11.
    cell->setHasHSepLine(false);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->sepHLineView()->isHidden());
    EXPECT_EQ(cell->competeTeamName1()->frame(), (gfx::Rect{65, 0, 99, 63}));
    EXPECT_EQ(cell->concedePoint()->frame().y(), 11);
    EXPECT_FALSE(match->hasSepLine) << "a reused row gets it back from the match";
}

TEST_F(FootballRowTest, TheArrowOpensOnceAndAClosingRunsOnce) {
    auto cell = row(makeMatch("1"));
    cell->setIsExpandWithAnimation(true, true);
    EXPECT_FALSE(cell->arrowView()->isHidden());
    cell->setIsExpandWithAnimation(true, true);
    EXPECT_TRUE(cell->isExpand());
    cell->setIsExpandWithAnimation(false, true);
    EXPECT_TRUE(cell->isArrowAnimation());
    // The request to open during the closing is dropped and not kept for later: after 0.31 the
    // animation is over and the row is closed.
    cell->setIsExpandWithAnimation(true, true);
    EXPECT_TRUE(cell->isArrowAnimation()) << "a closing animation runs to its end";
    ui::testing::advance(0.31);
    EXPECT_FALSE(cell->isArrowAnimation());
    EXPECT_TRUE(cell->arrowView()->isHidden());
    EXPECT_FALSE(cell->isExpand());
}

TEST_F(FootballRowTest, InformationRowShowsRanksOnlyWhenBothAreLatin) {
    struct Case {
        const char* host;
        const char* visitor;
        bool shown;
    };
    // One rank that is missing or in Chinese is enough to hide both. The percentages below are
    // shown either way.
    for (const Case& c : {Case{"[3]", "[8]", true}, Case{"", "[8]", false}, Case{"第三", "[8]", false}, Case{"[3]", "十", false}}) {
        auto match = makeMatch("1");
        match->hostTeamLev = c.host;
        match->visTeamLev = c.visitor;
        // The row gets the height the list would give it: 60 with ranks and 30 without.
        auto info = placed(ZMFootBallViewInfoCell::create("footBallCellInfo"), c.shown ? 60 : 30);
        info->setData(match);
        EXPECT_EQ(info->ranksShown(), c.shown) << c.host << " " << c.visitor;
        EXPECT_EQ(ZMFootBallViewInfoCell::showsRanks(*match), c.shown);
        EXPECT_EQ(info->hostWinBp()->text(), "45.5 %");
        EXPECT_EQ(info->deuceBp()->text(), "30.0 %");
    }
}

// --- the basketball row ---

class BasketballRowTest : public RowsTest {
protected:
    void SetUp() override {
        // The common set-up runs first; the lottery type is changed on top of it, before a test
        // makes its rows.
        RowsTest::SetUp();
        useLottery(20);
    }
    // Does not lay the row out, unlike the football helper, so that a test can set the slot widths
    // first.
    Ref<CPMatchBasketBallCell> row(const Ref<CPFootballMatch>& match) {
        auto cell = placed(CPMatchBasketBallCell::create("footBallCell"), 63);
        cell->setData(match);
        return cell;
    }
};

TEST_F(BasketballRowTest, SlotWidthsFollowThePlayMethod) {
    struct Case {
        float left;
        float right;
    };
    for (const Case& c : {Case{126, 127}, Case{105, 148}}) {
        auto cell = row(makeMatch("1", "", -3.5f));
        cell->setWidthOfHostTeam(c.left);
        cell->setWidthOfVistorTeam(c.right);
        cell->layoutIfNeeded();
        // For slots of 126 and 127 the visitors' button is 126 - 2 = 124 wide from 66, the home
        // button starts at 66 + 126 = 192 and is 127 - 1 = 126 wide, and the line between them is
        // at 65 + 126 = 191.
        EXPECT_EQ(cell->vistorTeamBtn()->frame(), (gfx::Rect{66, 3, c.left - 2, 59})) << c.left;
        EXPECT_EQ(cell->hostTeamBtn()->frame(), (gfx::Rect{66 + c.left, 3, c.right - 1, 59})) << c.left;
        EXPECT_EQ(cell->seqlineView()->frame().x(), 65 + c.left);
    }
    auto first = row(makeMatch("1"));
    first->setIsShowShadow(false);
    first->layoutIfNeeded();
    // No widths were set here, so the row's own slot of 105 applies and gives 103. The button
    // starts 2 higher and is 2 taller, so its lower edge is at 62 as in other rows: 1 + 61 and 3 +
    // 59.
    EXPECT_EQ(first->vistorTeamBtn()->frame(), (gfx::Rect{66, 1, 103, 61})) << "the first row of a day";
    EXPECT_TRUE(first->shadowView()->isHidden());
}

TEST_F(BasketballRowTest, HomeTeamCarriesTheHandicapAndBothPicksJoinOnce) {
    auto match = makeMatch("1", "", -3.5f);
    pickAll({match});
    auto cell = row(match);
    cell->layoutIfNeeded();
    // The buttons place their own labels, so they are laid out separately after the row.
    cell->hostTeamBtn()->layoutIfNeeded();
    cell->vistorTeamBtn()->layoutIfNeeded();
    EXPECT_EQ(cell->hostTeamBtn()->handicapLabel()->text(), "(-3.5)");
    EXPECT_EQ(rgbOf(cell->hostTeamBtn()->handicapLabel()->textColor()), 0x396C0Bu);
    EXPECT_EQ(cell->vistorTeamBtn()->handicapLabel()->text(), "");
    cell->btnClicked(*cell->hostTeamBtn());
    cell->btnClicked(*cell->vistorTeamBtn());
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 1u);
    EXPECT_TRUE(match->matchProportion->isVistorWinSelected);
    // Taking one of two picks away must not remove the match from the bet; only the second removal
    // empties it.
    cell->btnClicked(*cell->hostTeamBtn());
    EXPECT_EQ(matchBet().selectedMatchsArray().size(), 1u) << "one pick is left";
    cell->btnClicked(*cell->vistorTeamBtn());
    EXPECT_TRUE(matchBet().selectedMatchsArray().empty());
    EXPECT_EQ(countChanges, 4);
}

TEST_F(BasketballRowTest, ATapOverTheMoneyCapLeavesButtonAndOddsAsTheyWere) {
    auto first = makeMatch("1", "3");
    auto second = makeMatch("2", "3");
    pickAll({first, second});
    choosePass("2串1");
    matchBet().setMultiNum(2500);
    // The starting point is again one stake at 5000, so a second pick in the first match would
    // double it to 10000.
    matchBet().computeStakeCount();
    auto cell = row(first);
    cell->btnClicked(*cell->vistorTeamBtn());
    EXPECT_EQ(alertMessage(), pickspalBettingInfo::kOverMaxMoneyText);
    // The button keeps a selected state apart from the odds, so both have to be taken back, or the
    // row would show a pick the bet does not hold.
    EXPECT_FALSE(cell->vistorTeamBtn()->isSelected());
    EXPECT_FALSE(first->matchProportion->isVistorWinSelected);
    EXPECT_EQ(matchBet().money(), 5000);
    EXPECT_EQ(countChanges, 1);
}

}  // namespace
}  // namespace sportsrows
