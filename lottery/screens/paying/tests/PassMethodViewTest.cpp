// The pass-method pop-up over a match bet: its rows of check boxes, forbidden passes, the totals of the
// edited choice, the 5000-yuan refusal, and closing with the delegate's calls.

#include "lottery/screens/paying/CPCompetePassMethodView.h"
#include "lottery/screens/paying/SharedBets.h"
#include "lottery/screens/paying/tests/PayingTestSupport.h"

#include "lottery/service/MatchModels.h"
#include "lottery/sports/SeriesPass.h"

namespace payingtest {
namespace {

using zm::lottery::CompetePassMethodCell;
using zm::lottery::CPCompetePassMethodView;

// Fills the shared match bet with matches, opens the pass pop-up over it and checks what the rows,
// totals and buttons do. A test calls choose() before show(), because the pop-up is created
// without arguments and takes its passes from that shared bet. Ticks change only the edited choice
// at first; a commit on the bet, or "确定" in the stake list, makes them count. The delegate here
// just records button calls, so tests can compare their order and titles.
class PassDelegate : public zm::lottery::CPCompetePassMethodViewDelegate {
public:
    void commitButtonClicked(ui::Button& button) override { calls.push_back("commit " + button.currentTitle()); }
    void cancelButtonClicked(ui::Button& button) override { calls.push_back("cancel " + button.currentTitle()); }
    std::vector<std::string> calls;
};

class PassMethodViewTest : public PayingTest {
protected:
    // Matches with one pick each (the first `bankers` of them bankers), chosen in the shared match bet.
    static void choose(int type, int count, int bankers = 0) {
        // Both shared bets get the same lottery type, and the matches carry it too.
        auto& bet = matchBet();
        bet.setLotteryType(type);
        numberBet().resetContentBasedLotteryType(type);
        for (int i = 0; i < count; ++i) {
            auto match = std::make_shared<zm::lottery::CPFootballMatch>();
            match->matchId = "p" + std::to_string(i);
            match->matchOrder = "周三00" + std::to_string(i + 1);
            match->lotteryTypeId = type;
            match->matchProportion->isHostWinSelected = true;
            match->isCourageMatch = i < bankers;
            bet.insertMatch(match);
        }
        // Runs once all matches are in; the passes on offer depend on how many matches and bankers
        // there are, so the pass array is updated last.
        bet.HandleSelectedMatchsEdition();
        bet.updateSeriesPassArray();
    }
    // The pop-up on the window, laid out, with its rows on screen.
    Ref<CPCompetePassMethodView> show(const std::shared_ptr<PassDelegate>& delegate = nullptr) {
        auto popUp = CPCompetePassMethodView::create();
        if (delegate)
            popUp->setDelegate(delegate);
        // Fills in the totals before the first layout, so passes committed earlier show at once
        // without a tick.
        popUp->updateStackNumAndMoney();
        m_window->addSubview(popUp);
        popUp->layoutIfNeeded();
        popUp->tableView()->layoutIfNeeded();
        // The pop-up, its table and then the cells are laid out from the outside in, so that grids
        // and boxes have their sizes before a test reads them.
        for (auto& cell : popUp->tableView()->visibleCells())
            cell->layoutIfNeeded();
        return popUp;
    }
    static Ref<CompetePassMethodCell> row(CPCompetePassMethodView& popUp, std::size_t r) {
        return std::dynamic_pointer_cast<CompetePassMethodCell>(popUp.tableView()->cellForRowAtIndexPath({0, r}));
    }
    // The box of the named pass in a row, and its place.
    static Ref<zm::lottery::CPCheckBox> box(CompetePassMethodCell& cell, const std::string& name) {
        // A box has the same index as its pass in the cell's data, so the name is looked up there.
        // The result is null when the row doesn't offer that pass.
        for (std::size_t i = 0; i < cell.data().size(); ++i)
            if (cell.data()[i]->getSeriesPassName() == name)
                return cell.checkBoxAt(static_cast<int>(i));
        return nullptr;
    }
    static std::string totals(const CPCompetePassMethodView& popUp) {
        return popUp.promptStackNum()->text() + " " + popUp.promptStackMoney()->text();
    }
};

TEST_F(PassMethodViewTest, ThreeFootballMatchesShowFreeAndMultiRowsThreeBoxesALine) {
    choose(21, 3);
    auto popUp = show();
    EXPECT_EQ(popUp->frame(), (gfx::Rect{0, 0, 320, 480}));
    EXPECT_EQ(popUp->backGroudView()->frame(), (gfx::Rect{20, 64, 280, 360}));
    EXPECT_EQ(popUp->title()->text(), "选择过关方式");
    EXPECT_EQ(popUp->comfirm()->frame(), (gfx::Rect{145, 310, 120, 35}));
    EXPECT_EQ(popUp->cancel()->frame(), (gfx::Rect{15, 310, 120, 35}));
    ASSERT_EQ(popUp->tableView()->numberOfRowsInSection(0), 2u);
    auto free = row(*popUp, 0);
    auto multi = row(*popUp, 1);
    ASSERT_TRUE(free && multi);
    std::vector<std::string> names;
    for (const auto& pass : free->data())
        names.push_back(pass->getSeriesPassName());
    // Three matches allow free passes of two and of three; both fit on one line of three boxes,
    // hence the single grid row below.
    EXPECT_EQ(names, (std::vector<std::string>{"2串1", "3串1"}));
    EXPECT_FALSE(multi->data().empty());
    EXPECT_EQ(free->gridView()->colCount(), 3) << "truncate((240 + 25) / (60 + 25))";
    EXPECT_EQ(free->gridView()->rowCount(), 1);
    EXPECT_TRUE(free->hasSepLine());
    EXPECT_FALSE(multi->hasSepLine());
    // A row measures itself from its grid: the grid's height and 22 more.
    EXPECT_EQ(free->sizeThatFits({}).height, free->gridView()->contentSize().height + 22);
}

TEST_F(PassMethodViewTest, BasketballHasOneRowAndABankerForbidsTheSmallPass) {
    // Three matches, the first two of them bankers. A pass of three still has a place for the
    // third match, so only 2串1 is barred.
    choose(20, 3, 2);
    auto popUp = show();
    ASSERT_EQ(popUp->tableView()->numberOfRowsInSection(0), 1u);
    auto free = row(*popUp, 0);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->hasSepLine());
    auto small = box(*free, "2串1");
    auto large = box(*free, "3串1");
    ASSERT_TRUE(small && large);
    EXPECT_FALSE(small->canSelect()) << "two bankers leave no room in a pass of two";
    EXPECT_TRUE(large->canSelect());
    // The click handler is called directly, which shows that the box itself refuses the tick and
    // that the totals stay at zero.
    small->checkBoxClicked();
    EXPECT_FALSE(small->isSelect());
    EXPECT_EQ(totals(*popUp), "0注 0元");
}

TEST_F(PassMethodViewTest, TotalsAddTheEditedStakesToTheCommittedOnes) {
    choose(21, 4);
    matchBet().setMultiNum(3);
    // Committed: 2串1 (6 stakes) and 3串1 (4 stakes) of four matches.
    auto first = show();
    auto free = row(*first, 0);
    ASSERT_TRUE(free);
    box(*free, "2串1")->checkBoxClicked();
    box(*free, "3串1")->checkBoxClicked();
    // One pick a match gives 6 + 4 = 10 stakes; at 2 yuan a stake and a multiple of 3 that is 10 ×
    // 2 × 3 = 60 yuan.
    EXPECT_EQ(totals(*first), "10注 60元");
    // Committing moves the ticks into the bet. The second pop-up is a new object, so the totals it
    // opens with can come only from there.
    matchBet().commitSeriesPassSetting();
    first->removeFromSuperview();

    auto popUp = show();
    EXPECT_EQ(totals(*popUp), "10注 60元");
    auto multi = row(*popUp, 1);
    ASSERT_TRUE(multi);
    auto fourOfFour = box(*multi, "4串4");
    ASSERT_TRUE(fourOfFour);
    fourOfFour->checkBoxClicked();
    // 4串4 brings 4 more stakes, and 14 × 2 × 3 = 84 yuan. The committed 10 stakes stay in the sum
    // while the pop-up edits.
    EXPECT_EQ(totals(*popUp), "14注 84元");
    fourOfFour->checkBoxClicked();
    EXPECT_EQ(totals(*popUp), "10注 60元") << "unticking takes its stakes away again";
}

TEST_F(PassMethodViewTest, ATickOverFiveThousandYuanIsRefusedAndUndone) {
    // Six matches at a multiple of 61: 3串1 and 4串1 make 35 stakes (4270 yuan); 5串1 would make 41 (5002).
    choose(21, 6);
    // Of six matches there are 20 triples, 15 fours and 6 fives. A stake costs 2 × 61 = 122 yuan,
    // so 35 stakes are 4270 yuan and 41 are 5002, just over the limit.
    matchBet().setMultiNum(61);
    auto popUp = show();
    auto free = row(*popUp, 0);
    ASSERT_TRUE(free);
    box(*free, "3串1")->checkBoxClicked();
    box(*free, "4串1")->checkBoxClicked();
    EXPECT_EQ(totals(*popUp), "35注 4270元");
    auto five = box(*free, "5串1");
    ASSERT_TRUE(five);
    five->checkBoxClicked();
    EXPECT_EQ(alertMessage(), pickspalBettingInfo::kOverMaxMoneyText);
    EXPECT_FALSE(five->isSelect());
    // The passes run up from 2串1, so index 3 is 5串1. Its flag in the data must be undone along
    // with the box, or the two would disagree.
    EXPECT_FALSE(free->data()[3]->isCheckboxSelect());
    EXPECT_EQ(totals(*popUp), "35注 4270元");
}

TEST_F(PassMethodViewTest, EitherButtonClosesThePopUpAndTellsTheDelegate) {
    choose(21, 3);
    auto delegate = std::make_shared<PassDelegate>();
    auto popUp = show(delegate);
    ui::testing::tap(*popUp->cancel());
    EXPECT_FALSE(popUp->superview());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel 取消"}));
    // The same delegate serves a second pop-up, so its record grows: the cancel entry stays first
    // and the commit entry follows.
    auto again = show(delegate);
    ui::testing::tap(*again->comfirm());
    EXPECT_FALSE(again->superview());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel 取消", "commit 确定"}));
    // Without a delegate the pop-up only goes; a tap on the dimmed layer does nothing.
    auto alone = show();
    // The point lies outside the panel, whose frame starts at x 20 and y 64, so the tap lands on
    // the dimmed layer.
    ui::testing::tapAtPoint(*m_window, {5, 5});
    EXPECT_TRUE(alone->superview());
    ui::testing::tap(*alone->cancel());
    EXPECT_FALSE(alone->superview());
}

// Through the stake list: the pass button opens the pop-up; "确定" commits the passes and "取消" drops them.
TEST_F(PassMethodViewTest, TheStakeListCommitsOrDropsTheEditedPasses) {
    choose(21, 3);
    auto list = pushList();
    ASSERT_TRUE(list);
    list->passMethodChooseBtnCliked();
    auto popUp = list->passMethodView();
    ASSERT_TRUE(popUp);
    // The pop-up sits on the navigation controller's view and not on the list's own, so it is
    // above the pushed screen.
    EXPECT_EQ(popUp->superview(), m_navigation->view());
    popUp->tableView()->layoutIfNeeded();
    box(*row(*popUp, 0), "2串1")->checkBoxClicked();
    ui::testing::tap(*popUp->cancel());
    // The tick was never committed, so the shared bet still has no pass and no stakes.
    EXPECT_EQ(matchBet().passManager().selectSeriesPassCount(), 0);
    EXPECT_EQ(matchBet().stackNum(), 0);

    list->passMethodChooseBtnCliked();
    popUp = list->passMethodView();
    popUp->tableView()->layoutIfNeeded();
    // One click ticks the box only if the cancelled tick was really dropped; had it survived, this
    // click would take it away and the count below would be 0.
    box(*row(*popUp, 0), "2串1")->checkBoxClicked();
    ui::testing::tap(*popUp->comfirm());
    EXPECT_EQ(matchBet().passManager().selectSeriesPassCount(), 1);
    // Three matches with one pick each make three pairs, so 2串1 gives 3 stakes.
    EXPECT_EQ(matchBet().stackNum(), 3);
    EXPECT_EQ(list->bettingOptionView()->passMethodBtnTitle(), "2串1");
    // The list lets go of the pop-up once it closes.
    EXPECT_FALSE(list->passMethodView());
}

}  // namespace
}  // namespace payingtest
