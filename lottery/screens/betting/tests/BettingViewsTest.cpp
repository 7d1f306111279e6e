// The ball cell, the selection rows, the selection area and prompt bar, the stake row: geometry, texts
// and colours, and every tap going through the bet helper.
#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/BettingUtils.h"
#include "lottery/screens/betting/BettingScreensClasses.h"
#include "lottery/screens/betting/CPBallGridViewCell.h"
#include "lottery/screens/betting/CPBettingItemViews.h"
#include "lottery/screens/betting/CPBettingView.h"
#include "lottery/screens/betting/CPStackCell.h"
#include "lottery/service/CPPayUtilities.h"
#include "shell/screens/Colors.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using ui::Ref;
using zm::colorFromRGB;

// Counts notifications, so a test can tell both that a change was reported and that a refused or
// repeated choice was not.
class Observer : public BettingItemObserver {
public:
    void bettingItemChanged() override { ++changes; }
    int changes = 0;
};

class BettingViewsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        registerBettingScreenClasses();
        m_window = makeWindow();
    }
    // The helper and the random source are set process-wide, so both are cleared here or the next
    // test would inherit them. The random source set by the mechanical test also refers to a local
    // of that test, which is gone by now.
    void TearDown() override {
        CPPayUtilities::sharedInstance().setBettingHelper(nullptr);
        BettingUtils::setRandomSource(nullptr);
        m_window.reset();
        ScreenTest::TearDown();
    }
    // Installs the new helper as the shared one that taps go through and returns the same object,
    // so a test can tap a ball and then read the result from the returned helper.
    Ref<BettingHelperBase> useHelper(int type, int playMethod = -1) {
        auto helper = BettingCreater::createBettingHelperBase(type, playMethod);
        CPPayUtilities::sharedInstance().setBettingHelper(helper);
        return helper;
    }
    // The helper's rows in a laid-out selection area on the window.
    Ref<CPBettingView> area(const Ref<BettingHelperBase>& helper) {
        // The items and the lottery type go in before instantiationSubViews, because the rows are
        // made from them. The height is asked for only once the rows exist, and the flush at the
        // end lets tests read final frames.
        auto view = CPBettingView::create();
        view->setItemArray(helper->bettingItemsArray());
        view->setLotteryType(helper->lotteryType());
        view->instantiationSubViews();
        view->setFrame({0, 0, 325, view->sizeThatFits({320, 100000}).height});
        view->setItemObserver(m_observer);
        m_window->addSubview(view);
        ui::View::flushPendingUpdates();
        return view;
    }
    // The index counts cells from zero, so index 4 of the red row is the ball "05". A cell of
    // another class gives null.
    static Ref<CPBallGridViewCell> ball(const CPBettingItemBaseView& row, int index) {
        return std::dynamic_pointer_cast<CPBallGridViewCell>(row.gridView()->getCellFromSubviewAtIndex(index));
    }
    static std::string text(const CPBallGridViewCell& cell) { return cell.smallBall()->label()->text(); }

    Ref<ui::Window> m_window;
    // One observer serves each area a test builds, so its count runs on through the whole test and
    // is not reset between steps.
    std::shared_ptr<Observer> m_observer = std::make_shared<Observer>();
};

// Checks the row class, column count and stacking for four lottery types, then the frames inside
// the two kinds of row, and last a type that gets no rows.
TEST_F(BettingViewsTest, RowsTakeTheirKindsGridsAndHeights) {
    struct Case {
        int type;
        const char* kind;
        std::vector<double> heights;
        int columns;
    };
    // Heights follow from balls 36 high with gaps of 3: 33 balls in 7 columns need 5 lines, 5 * 36
    // + 4 * 3 = 192, and 16 need 3 lines, 114. Columns repeat every 43 points, so width 207 = 4 *
    // 43 + 35 holds 5 and width 250 holds 6. The added 20 is the row's own margin.
    const Case cases[] = {
        {1, "CPBettingItemMechSelBallView", {192 + 20, 114 + 20}, 7},  // 33 red balls, 16 blue
        {2, "CPBettingItemFreqSelBallView", {95, 95, 95}, 5},         // ten digits at width 207
        {15, "CPBettingItemFreqSelBallView", {20 + 75}, 6},           // eleven numbers at width 250
        {13, "CPBettingItemFreqSelBallView", {95, 95, 95, 95, 95, 95, 95}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto view = area(useHelper(c.type));
        const auto rows = view->rowViews();
        ASSERT_EQ(rows.size(), c.heights.size());
        // Rows follow each other without gaps: y adds up the heights, gives the next row's origin,
        // and at the end must equal the height the whole area asks for.
        double y = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->className(), c.kind);
            EXPECT_EQ(rows[i]->frame(), (gfx::Rect{0, y, 320, c.heights[i]}));
            EXPECT_EQ(rows[i]->gridView()->colCount(), c.columns);
            y += c.heights[i];
        }
        EXPECT_EQ(view->sizeThatFits({320, 1}).height, y);
        EXPECT_FALSE(rows.back()->isShowSeperatorLine()) << "the last row draws no line";
        // Takes the area off the window so that the areas of the different types do not pile up
        // there.
        view->removeFromSuperview();
    }
    auto red = area(useHelper(1))->rowViews()[0];
    EXPECT_EQ(red->gridView()->frame(), (gfx::Rect{13, 10, 320, 192}));
    EXPECT_FALSE(std::dynamic_pointer_cast<CPBettingItemMechSelBallView>(red)->separatorBar()->isHidden());
    auto digits = area(useHelper(2))->rowViews()[0];
    // The narrower grid is centred in the 320 wide row: (320 - 207) / 2 = 56.5.
    EXPECT_EQ(digits->gridView()->frame(), (gfx::Rect{56.5, 20, 207, 75}));
    EXPECT_EQ(std::dynamic_pointer_cast<CPBettingItemFreqSelBallView>(digits)->sep()->titleLabel()->text(), "百位");
    EXPECT_EQ(digits->rinderLabel()->text(), "至少要选择" + std::to_string(digits->itemData()->minCount) + "个数字");
    EXPECT_EQ(digits->rinderLabel()->frame(), gfx::Rect{}) << "kept without a frame";

    auto none = CPBettingView::create();
    // The items are valid ones of type 1; only the type number differs, which shows that the type
    // and not the items decides whether rows are made.
    none->setItemArray(useHelper(1)->bettingItemsArray());
    none->setLotteryType(16);
    none->instantiationSubViews();
    EXPECT_TRUE(none->subviews().empty()) << "a type outside the table has no rows";
    EXPECT_EQ(none->sizeThatFits({320, 1}).height, 0);
}

// Follows one red and one blue ball from resting to chosen, then checks the texts with a hand-made
// row, and last a ball type that is neither of the two.
TEST_F(BettingViewsTest, BallsShowTheirFacesAndColoursByRowTypeAndState) {
    auto helper = useHelper(1);
    auto view = area(helper);
    auto red = ball(*view->rowViews()[0], 4);
    auto blue = ball(*view->rowViews()[1], 0);
    ASSERT_TRUE(red && blue);
    // Fifth column: 4 * 43 = 172.
    EXPECT_EQ(red->frame(), (gfx::Rect{172, 0, 35, 36}));
    // The floating ball is 70 by 105 over a cell of 35 by 36, so x is (35 - 70) / 2 = -17.5 and y
    // is 36 - 105 = -69.
    EXPECT_EQ(red->bigBall()->frame(), (gfx::Rect{-17.5, -69, 70, 105})) << "rises above the ball, bottoms aligned";
    EXPECT_EQ(red->bigBall()->aboveNum()->frame(), (gfx::Rect{10, 19, 50, 30}));
    EXPECT_EQ(red->bigBall()->belowNum()->frame(), (gfx::Rect{10, 74, 50, 20}));
    EXPECT_EQ(text(*red), "05");
    EXPECT_EQ(red->bigBall()->aboveNum()->text(), "05");
    EXPECT_EQ(red->smallBall()->label()->textColor(), colorFromRGB(0xBF0000));
    EXPECT_EQ(blue->smallBall()->label()->textColor(), colorFromRGB(0x0D53B1));
    EXPECT_EQ(blue->smallBall()->label()->shadowColor(), colorFromRGB(0xF0F0F1));
    // Keeps the picture of the ball before it is chosen, to compare with the one shown after the
    // tap.
    const auto white = red->smallBall()->image();

    // A finger on the ball shows the floating ball; lifting it chooses the ball through the helper.
    red->moveInCell();
    EXPECT_FALSE(red->bigBall()->isHidden());
    EXPECT_TRUE(red->smallBall()->isHidden());
    red->moveEnd();
    EXPECT_TRUE(red->bigBall()->isHidden());
    // The choice is read from the helper's own item, not from the cell, which proves that the tap
    // reached the helper.
    EXPECT_TRUE(helper->bettingItemsArray()[0]->range[4].isSelected);
    EXPECT_NE(red->smallBall()->image(), white);
    EXPECT_EQ(red->smallBall()->label()->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(red->smallBall()->label()->shadowColor(), colorFromRGB(0xC0302C));
    EXPECT_EQ(red->smallBall()->label()->shadowOffset(), (gfx::Size{0, -1}));
    // Lifting alone is enough to choose; no moveInCell came before it here.
    blue->moveEnd();
    EXPECT_EQ(blue->smallBall()->label()->shadowColor(), colorFromRGB(0x1969C0));
    EXPECT_EQ(blue->bigBall()->aboveNum()->shadowColor(), colorFromRGB(0x1969C0));
    EXPECT_NE(blue->smallBall()->image(), red->smallBall()->image()) << "blue, not red";
    EXPECT_EQ(m_observer->changes, 2);

    // Faces: "..." for -1, the size-and-parity words, one digit or two.
    auto row = std::make_shared<CPBettingItem>();
    // These balls belong to no helper, so only the data decides the text. The bare 5 gives "05",
    // while 5 with its flags gives "5". The same flags give "单" on 2 and an empty text on 7.
    row->range = {{-1}, {2, true, false, false, true}, {5, true, false, true}, {5}, {7, true, false, false, true}};
    for (int i = 0; i < 5; ++i) {
        auto cell = CPBallGridViewCell::create();
        cell->setFrame({0, 0, 35, 36});
        cell->setBallData(row, i);
        cell->layoutSubviews();
        const char* expected[] = {"...", "单", "5", "05", ""};
        EXPECT_EQ(text(*cell), expected[i]) << i;
    }
    // A ball of another colour family turns white when not chosen and keeps its picture when chosen.
    auto odd = CPBallGridViewCell::create();
    odd->setBallData(row, 3);
    odd->setBallType(2);
    odd->layoutSubviews();
    EXPECT_TRUE(odd->smallBall()->image());
    const auto before = odd->smallBall()->label()->textColor();
    // Sets the flag directly, past the helper, so nothing tells the cell and updateShow has to be
    // called by hand.
    row->range[3].isSelected = true;
    odd->updateShow();
    EXPECT_TRUE(odd->smallBall()->image()) << "kept";
    EXPECT_EQ(odd->smallBall()->label()->textColor(), before);
}

// Fills the red row up to its limit of 12 and taps once more. The refusal must show in the alert
// and leave the data, the picture and the observer's count as they were.
TEST_F(BettingViewsTest, ARefusedTapShowsTheHelpersTextAndLeavesTheBallWhite) {
    auto helper = useHelper(1);
    auto view = area(helper);
    const auto reds = view->rowViews()[0];
    for (int i = 0; i < 12; ++i)
        ball(*reds, i)->moveEnd();
    EXPECT_EQ(m_observer->changes, 12);
    auto thirteenth = ball(*reds, 12);
    // Taken before the tap, since a refused ball must end with this same picture.
    const auto white = thirteenth->smallBall()->image();
    thirteenth->moveInCell();
    thirteenth->moveEnd();
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "最多选择12个红球");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_FALSE(helper->bettingItemsArray()[0]->range[12].isSelected);
    EXPECT_EQ(thirteenth->smallBall()->image(), white);
    EXPECT_TRUE(thirteenth->bigBall()->isHidden()) << "the floating ball goes all the same";
    EXPECT_EQ(m_observer->changes, 12) << "the observer hears nothing of a refusal";

    // Choosing a chosen ball again sends nothing; clearing asks the helper once per chosen ball.
    ball(*reds, 0)->setSelected(true);
    EXPECT_EQ(m_observer->changes, 12);
    // Each of the 12 chosen balls is cleared through the helper and reported, so the count goes
    // from 12 to 24.
    view->resetSelectedStatus();
    EXPECT_EQ(m_observer->changes, 24);
    EXPECT_FALSE(helper->isHadSelected());
}

// In type 1 the second row is blue, so the colour cannot come from the row's position alone.
// Digits count from 0 and show one character, so index 3 reads "3", not "04".
TEST_F(BettingViewsTest, FrequencyRowsAreRedAlsoForTheirSecondRow) {
    auto helper = useHelper(2);
    auto view = area(helper);
    auto tens = ball(*view->rowViews()[1], 3);
    EXPECT_EQ(tens->ballType(), CPBallGridViewCell::kRed);
    tens->moveEnd();
    EXPECT_TRUE(helper->bettingItemsArray()[1]->range[3].isSelected);
    EXPECT_EQ(tens->smallBall()->label()->shadowColor(), colorFromRGB(0xC0302C));
    EXPECT_EQ(text(*tens), "3");
}

// Sends touches straight to the grid: down on the first ball, across to the second, and up there.
// The first ball is only passed over and must stay unchosen.
TEST_F(BettingViewsTest, SlidingAFingerOverTheGridMovesTheFloatingBall) {
    auto helper = useHelper(15);
    auto view = area(helper);
    const auto grid = view->rowViews()[0]->gridView();
    // Makes a single touch at the middle of a cell, converted from the grid's coordinates to the
    // window's.
    auto at = [&](int i) {
        return ui::Touch{grid->convertPointToView(grid->getItemFrameAtIndex(i).center(), nullptr), {}, 1};
    };
    ui::Event event;
    grid->touchesBegan({at(0)}, event);
    EXPECT_FALSE(ball(*view->rowViews()[0], 0)->bigBall()->isHidden());
    grid->touchesMoved({at(1)}, event);
    EXPECT_TRUE(ball(*view->rowViews()[0], 0)->bigBall()->isHidden());
    EXPECT_FALSE(ball(*view->rowViews()[0], 1)->bigBall()->isHidden());
    grid->touchesEnded({at(1)}, event);
    EXPECT_TRUE(ball(*view->rowViews()[0], 1)->bigBall()->isHidden());
    EXPECT_FALSE(helper->bettingItemsArray()[0]->range[0].isSelected);
    EXPECT_TRUE(helper->bettingItemsArray()[0]->range[1].isSelected) << "the ball under the lifted finger";
}

// Covers the automatic pick: the six balls it starts with, a count above the limit, and a count
// chosen from the panel. The holder that feeds a grid comes last.
TEST_F(BettingViewsTest, MechanicalRowPicksByCountAndNamesItsNumbers) {
    auto helper = useHelper(1);
    auto view = area(helper);
    auto reds = std::dynamic_pointer_cast<CPBettingItemMechSelBallView>(view->rowViews()[0]);
    EXPECT_EQ(reds->meshSelectCount(), 6);
    int draw = 0;
    // Yields 0, 7, 14 and so on instead of chance, so that each run draws the same balls.
    BettingUtils::setRandomSource([&] { return static_cast<std::uint32_t>(draw++ * 7); });
    auto button = ZMMechanicalSeleButton::create({0, 0}, "机选", "6个");
    reds->setMechSeleBtn(button);
    EXPECT_EQ(reds->resMechSeletedStatus(), 6);
    // The title gets two trailing spaces once the row has taken the button over; it was created
    // with a plain "6个".
    EXPECT_EQ(button->rightButton()->titleForState(ui::ControlStateNormal), "6个  ");
    int chosen = 0;
    for (const auto& b : helper->bettingItemsArray()[0]->range)
        chosen += b.isSelected;
    EXPECT_EQ(chosen, 6);
    const auto run = reds->attributedLabelComponent();
    ASSERT_TRUE(run && run->text());
    // Each number takes three bytes, two digits and one separator, so six balls make 18.
    EXPECT_EQ(run->text()->size(), 6u * 3) << *run->text();
    EXPECT_EQ(run->color(), colorFromRGB(0xD81A1A));
    // The qualified call skips the override: the base row has no run of numbers to offer, only the
    // mechanical one does.
    EXPECT_FALSE(view->rowViews()[0]->CPBettingItemBaseView::attributedLabelComponent());

    // Thirteen asked: the helper refuses the thirteenth and the pick stops there.
    reds->setMeshSelectCount(13);
    // The result is the number of balls really chosen, 12, not the 13 asked for.
    EXPECT_EQ(reds->resMechSeletedStatus(), 12);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "最多选择12个红球");
    ui::testing::tapAlertButton("确定");

    // The count button: its right part opens the counts from minimum to maximum; a choice picks again.
    reds->setMeshSelectCount(6);
    // The button only reports that its value changed; the row reads the button and opens the panel
    // on the window it is given.
    button->setValueChangedAction([&](ZMMechanicalSeleButton&) { reds->mechSeleBtnValueChanged(m_window.get()); });
    ui::testing::tap(*button->rightButton());
    EXPECT_EQ(button->currentSelect(), 1);
    auto panel = ui::testing::findViewOfType<ButtonGroupView>(*m_window);
    ASSERT_TRUE(panel);
    const auto& counts = panel->buttonArray();
    EXPECT_EQ(counts.front()->titleForState(ui::ControlStateNormal), "6");
    EXPECT_EQ(counts.back()->titleForState(ui::ControlStateNormal), std::to_string(reds->itemData()->maxCount));
    // Both ends are included, so a maximum of 12 would give 12 - 6 + 1 = 7 buttons. The button at
    // index 1 therefore stands for 7.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(reds->itemData()->maxCount - 6 + 1));
    // Lays the new panel out before one of its buttons is tapped.
    ui::View::flushPendingUpdates();
    ui::testing::tap(*counts[1]);
    EXPECT_EQ(reds->meshSelectCount(), 7);
    // With the panel's choice made, neither part of the button stays selected.
    EXPECT_EQ(button->currentSelect(), -1);
    EXPECT_EQ(button->rightButton()->titleForState(ui::ControlStateNormal), "7个  ");

    // The holder of a row feeds a grid with its balls.
    ballBetWithMechanical holder;
    // The second row of type 1 has 16 blue balls, so the last index, 15, must give ball 16 in
    // blue.
    holder.subItemInfo = helper->bettingItemsArray()[1];
    auto grid = ZMGridView::create({0, 0, 310, 0}, ZMGridView::kStyleCellSized);
    EXPECT_EQ(holder.GridViewNumberOfCellsInSection(*grid, 0), 16);
    auto cell = std::dynamic_pointer_cast<CPBallGridViewCell>(holder.GridViewItemForIndex(*grid, 15));
    ASSERT_TRUE(cell && cell->ballData());
    EXPECT_EQ(cell->ballData()->ballNumber, 16);
    EXPECT_EQ(cell->ballType(), CPBallGridViewCell::kBlue);
}

// The helper makes the bar itself, and the same bar must take the new text after the play method
// changes.
TEST_F(BettingViewsTest, PromptBarIsMadeForTheHelpers) {
    auto helper = useHelper(14);
    auto made = helper->promptViewWithFrame({0, 30, 320, 35});
    auto bar = std::dynamic_pointer_cast<CPBettingPromptBarView>(made);
    ASSERT_TRUE(bar);
    // The label ends 5 points before the right edge: 135 + 180 = 315 of 320.
    EXPECT_EQ(bar->promptLabel()->frame(), (gfx::Rect{135, 0, 180, 35}));
    EXPECT_EQ(bar->promptLabel()->text(), helper->promptText());
    EXPECT_EQ(bar->promptLabel()->textAlignment(), gfx::TextAlignment::Right);
    EXPECT_TRUE(bar->promptLabel()->adjustsFontSizeToFitWidth());
    // An empty answer counts as a failed switch, and the assertion then stops the test before the
    // texts are compared.
    ASSERT_TRUE(helper->switchToPlayMethodWithIndex(1).value_or(false));
    helper->refreshPromptBar(made.get());
    EXPECT_EQ(bar->promptLabel()->text(), helper->promptText());
}

// Runs one cell through its layouts in turn: short text, wrapped text, one line only, and the
// cover shown on a swipe. Each step builds on the cell as the step before left it.
TEST_F(BettingViewsTest, StakeRowLaysOutOneAndTwoLines) {
    auto cell = CPStackCell::create();
    EXPECT_EQ(cell->reuseIdentifier(), "stakeCell");
    cell->setFrame({0, 0, 320, 60});
    cell->mainLabel()->addLabelText("01 02 03 04 05 06 | 07", 0xD81A1A, 15);
    cell->subLabel()->setText("1注 2元");
    cell->layoutSubviews();
    const gfx::Rect main = cell->mainLabel()->frame();
    // A height of 20 is the border between the two layouts, so this must hold before the one-line
    // positions below mean anything.
    ASSERT_LE(main.height(), 20);
    EXPECT_EQ(main.origin, (gfx::Point{18, 14}));
    EXPECT_EQ(cell->subLabel()->frame(), (gfx::Rect{18, 14 + main.height() + 8, 250, 15}));
    EXPECT_EQ(cell->arrow()->frame(), (gfx::Rect{296, 23, 9, 14}));
    EXPECT_EQ(cell->separator()->frame(), (gfx::Rect{3, 0, 314, 2}));

    // Forty numbers are far too wide for one line, which forces the label to wrap.
    std::string numbers;
    for (int i = 0; i < 40; ++i)
        numbers += "08 ";
    cell->mainLabel()->addLabelText(numbers, 0xD81A1A, 15);
    cell->layoutSubviews();
    const gfx::Rect tall = cell->mainLabel()->frame();
    ASSERT_GT(tall.height(), 20);
    // Wrapped text starts higher, at 8 instead of 14, and the gap to the second label shrinks from
    // 8 to 2.
    EXPECT_EQ(tall.y(), 8);
    EXPECT_EQ(cell->subLabel()->frame().y(), 8 + tall.height() + 2);

    cell->setIsOnlyOneLine(true);
    cell->layoutSubviews();
    EXPECT_TRUE(cell->subLabel()->isHidden());
    // The centred position is cut to a whole number: a text 41 high in the 60 high cell gives 9.5
    // and lands at 9.
    EXPECT_EQ(cell->mainLabel()->frame().y(), static_cast<int>((60 - tall.height()) / 2));

    cell->swipeOn();
    EXPECT_EQ(cell->blockView()->superview(), cell->contentView());
    // swipeOn only adds the cover; its frame, 3 points in from each edge of the 320 by 60 cell, is
    // set by the next layout.
    cell->layoutSubviews();
    EXPECT_EQ(cell->blockView()->frame(), (gfx::Rect{3, 3, 314, 54}));
    EXPECT_EQ(cell->blockView()->backgroundColor(), colorFromRGB(0xFBFAF8, 0.5));
    cell->removeBlockView();
    // The cover object is still there after removal; it just has no parent.
    EXPECT_FALSE(cell->blockView()->superview());
}

}  // namespace
