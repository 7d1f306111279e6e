// The match filter against the sandbox's lists: the boxes of the filter in force, the radio groups and the
// live count, the league buttons, twelve leagues, the empty result, and confirming or cancelling.

#include "lottery/screens/sports/tests/SportsScreenTestSupport.h"

namespace sportsscreens {
namespace {

// Opens the filter from a loaded match list, works its boxes and buttons, and reads the result in
// two places: the live count on the screen and the filter kept in the shared match bet. Taps write
// to that shared filter at once, before anything is confirmed, so cancelling has to restore it.
// Only confirming changes the days the list shows. The counts rest on the sandbox's fixed matches,
// nine of them for type 21.
class MatchFilterScreenTest : public SportsScreenTest {
protected:
    // Reports a wrong top screen with EXPECT, because a function that returns a value cannot use
    // ASSERT. The tests stop on the null themselves.
    Ref<CPFilterCompeteController> openFilter(ZMCompeteBettingController& screen) {
        screen.showFilterCompete();
        settle();
        auto filter = std::dynamic_pointer_cast<CPFilterCompeteController>(top());
        EXPECT_TRUE(filter);
        if (filter) {
            filter->view()->layoutIfNeeded();
            settle();
        }
        return filter;
    }
    static std::string count(const CPFilterCompeteController& filter) { return filter.promptTitle()->timeLabel()->text(); }
    static std::vector<int> choice(const CPCheckBoxGroup& group) { return group.getChoice(); }
    // Reads the leagues from the shared filter and not from the buttons, in the order of its
    // array. Expected lists therefore have to follow that order.
    static std::vector<std::string> chosenLeagues() {
        std::vector<std::string> names;
        for (const auto& league : matchBet().matchFilter().gamePredicateArray())
            if (league->isSelected)
                names.push_back(league->gameName);
        return names;
    }
    // Searches only the scrolled part of the screen, so a title in the navigation bar cannot be
    // hit by mistake.
    void tapTitle(CPFilterCompeteController& filter, const std::string& title) {
        auto button = ui::testing::findViewByText(*filter.scrollView(), title);
        ASSERT_TRUE(button) << title;
        ui::testing::tap(*button);
        settle();
    }
};

TEST_F(MatchFilterScreenTest, OpensWithTheFilterInForceAndCountsWhatPassesBoth) {
    auto screen = openMatches(21);
    // Both flags are set before the screen opens, since the test is about boxes taken over from a
    // filter that is already in force.
    matchBet().matchFilter().setConcedeFlag(1);
    matchBet().matchFilter().setProportionFlag(3);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    EXPECT_EQ(choice(*filter->concedeGroup()), std::vector<int>{1});
    EXPECT_EQ(choice(*filter->oddsGroup()), std::vector<int>{3});
    // With a handicap and an SP above 2.0: 1001, 1002, 1004, 1006, 1007, 1008, 1009.
    EXPECT_EQ(count(*filter), "共有7场比赛");
    EXPECT_EQ(filter->promptTitle()->frame(), (gfx::Rect{0, 0, 320, 25}));
}

TEST_F(MatchFilterScreenTest, TheHandicapBoxesAreRadioButtonsWithALiveCount) {
    auto screen = openMatches(21);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    EXPECT_EQ(count(*filter), "共有9场比赛");
    const auto& boxes = filter->concedeGroup()->itemArray();
    ASSERT_EQ(boxes.size(), 3u);
    // The box at index 2 stands for flag 2, matches without a handicap: of the nine only 1003 and
    // 1005 remain. The count changes at once, with no confirmation.
    ui::testing::tap(*boxes[2]->checkBoxBtn());
    settle();
    EXPECT_EQ(choice(*filter->concedeGroup()), std::vector<int>{2});
    EXPECT_EQ(matchBet().matchFilter().concedeFlag(), 2);
    EXPECT_EQ(count(*filter), "共有2场比赛") << "1003 and 1005 have no handicap";
    ui::testing::tap(*boxes[2]->checkBoxBtn());
    settle();
    EXPECT_EQ(choice(*filter->concedeGroup()), std::vector<int>{2}) << "a second tap keeps it";
}

TEST_F(MatchFilterScreenTest, LeagueButtonsAndTheFiveMajorLeagues) {
    auto screen = openMatches(21);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    // Remembered before the first tap, to compare with what the button for all leagues brings
    // back.
    const auto all = chosenLeagues();
    tapTitle(*filter, CPFilterCompeteController::kOnly5Title);
    EXPECT_EQ(chosenLeagues(), (std::vector<std::string>{"英超", "德甲", "西甲", "意甲", "法甲"}));
    EXPECT_TRUE(filter->isOnly5Select());
    // Reversing twice gives the same five leagues, but the mark for the five major leagues stays
    // off: it records that the button was used and is not worked out again from the set.
    tapTitle(*filter, CPFilterCompeteController::kReverseTitle);
    tapTitle(*filter, CPFilterCompeteController::kReverseTitle);
    EXPECT_EQ(chosenLeagues(), (std::vector<std::string>{"英超", "德甲", "西甲", "意甲", "法甲"})) << "反选 twice";
    EXPECT_FALSE(filter->isOnly5Select());
    tapTitle(*filter, CPFilterCompeteController::kAllTitle);
    EXPECT_EQ(chosenLeagues(), all);
    // One league off by its button.
    auto league = ui::testing::findViewByText(*filter->gridView(), "中超");
    ASSERT_TRUE(league);
    ui::testing::tap(*league);
    settle();
    // Kept in a local because begin and end have to come from the same vector, and chosenLeagues()
    // returns a new one on each call.
    const auto left = chosenLeagues();
    EXPECT_EQ(std::count(left.begin(), left.end(), "中超"), 0);
    // Two of the nine matches are in the league just switched off, so 9 - 2 = 7 are left.
    EXPECT_EQ(count(*filter), "共有7场比赛");
}

TEST_F(MatchFilterScreenTest, NoLeagueLeftIsRefusedAndCancelRestoresTheFilter) {
    auto screen = openMatches(21);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    // With every league chosen, one reversal leaves none, which is the quickest way to an empty
    // result.
    tapTitle(*filter, CPFilterCompeteController::kReverseTitle);
    EXPECT_EQ(count(*filter), "共有0场比赛");
    filter->done();
    settle();
    EXPECT_EQ(alertMessage(), CPFilterCompeteController::kEmptyResult);
    EXPECT_EQ(top(), filter) << "the screen stays";
    ui::testing::tapAlertButton("确定");
    // Changes a second part of the filter after the refusal, so that cancelling has both the
    // leagues and the handicap flag to put back.
    ui::testing::tap(*filter->concedeGroup()->itemArray()[1]->checkBoxBtn());
    filter->goCompeteBetting();
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(matchBet().matchFilter().concedeFlag(), 0);
    EXPECT_EQ(chosenLeagues().size(), matchBet().matchFilter().gamePredicateArray().size()) << "every league again";
    EXPECT_FALSE(screen->isFilterResult());
}

TEST_F(MatchFilterScreenTest, ConfirmingShowsOnlyTheFilteredDaysWithTheirRowsClosed) {
    auto screen = openMatches(21);
    // An information row is opened beforehand to show that filtering closes it, in the table as
    // well as in the match's own flag.
    screen->setCellExpand(true, {0, 0});
    settleTable(*screen);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    tapTitle(*filter, CPFilterCompeteController::kOnly5Title);
    filter->done();
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(screen->isFilterResult());
    // All three days survive because each still has a match in one of the five leagues; only the
    // rows within them become fewer.
    ASSERT_EQ(screen->itemData().size(), 3u);
    EXPECT_EQ(screen->itemData()[0]->matchList.size(), 1u) << "英超 only on the first day";
    EXPECT_FALSE(screen->isInfoRow({0, 1}));
    EXPECT_FALSE(screen->itemData()[0]->matchList[0]->isExpand);
    EXPECT_EQ(screen->itemData()[2]->matchList.size(), 3u) << "西甲, 意甲 and 法甲";
}

TEST_F(MatchFilterScreenTest, TwelveLeaguesMakeFourLinesOfThree) {
    auto screen = openMatches(16);
    auto filter = openFilter(*screen);
    ASSERT_TRUE(filter);
    ASSERT_EQ(matchBet().matchFilter().gamePredicateArray().size(), 12u);
    // Twelve leagues at three a line need 12 / 3 = 4 lines, for which the grid is 150 high. It
    // ends at 246 + 150 = 396 and the content is 10 longer, 406.
    EXPECT_EQ(filter->gridView()->frame(), (gfx::Rect{15, 246, 290, 150}));
    EXPECT_EQ(filter->scrollView()->contentSize().height, 406);
    EXPECT_EQ(filter->scrollView()->frame().y(), 25);
}

}  // namespace
}  // namespace sportsscreens
