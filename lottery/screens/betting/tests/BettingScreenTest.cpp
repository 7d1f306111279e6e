// The number betting screen against the sandbox: its look per lottery type, taps, confirming, leaving,
// the edit and manual-add modes, play methods and the shake.
#include "lottery/screens/betting/tests/BettingScreenTestSupport.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/hall/WebViewController.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/media/SoundPlayer.h"

#include <filesystem>
#include "platform/ui/Label.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace {

using namespace bettingtest;
using zm::lottery::BettingInfo;
using zm::lottery::ButtonGroupView;
using zm::lottery::ZMBettingViewController;

// Gives an empty string when the title view is missing or is not a Label, since casting a null or
// unrelated pointer yields null; a title of the wrong kind then fails the text comparison instead
// of crashing.
std::string titleOf(ui::ViewController& screen) {
    auto label = std::dynamic_pointer_cast<ui::Label>(screen.navigationItem()->titleView());
    return label ? label->text() : std::string();
}

// The tag lookup can answer with the title view itself when that view carries the tag, so the last
// condition accepts the arrow only as a separate view inside the title. A missing title view
// counts as no arrow.
bool hasTitleArrow(ui::ViewController& screen) {
    const auto& title = screen.navigationItem()->titleView();
    return title && title->viewWithTag(zm::lottery::kTitleArrowTag) && title->viewWithTag(zm::lottery::kTitleArrowTag) != title;
}

// Opens the lottery types one after another on the same navigation stack. The expected positions
// are computed from two properties of the case: whether a countdown takes the top 25 points, and
// whether the type is 1 or 8.
TEST_F(BettingScreenTest, EachLotteryGetsItsRowsBarsAndTitle) {
    struct Case {
        int type;
        const char* title;
        std::size_t rows;
        bool timer;
        bool arrow;
    };
    const Case cases[] = {
        {1, "双色球", 2, false, false}, {8, "大乐透", 2, false, false}, {2, "福彩3D", 3, false, true},
        {13, "七星彩", 7, false, false}, {14, "新时时彩", 3, true, true}, {15, "十一运夺金", 1, true, true},
    };
    for (const auto& c : cases) {
        // Adds the lottery type to any failure message raised in this pass; without it a failing
        // expectation would not tell which row of the table it came from.
        SCOPED_TRACE(c.type);
        auto screen = open(c.type);
        ASSERT_TRUE(screen && screen->bettingHelper());
        EXPECT_EQ(zm::lottery::CPPayUtilities::sharedInstance().bettingHelper(), screen->bettingHelper());
        // Where the title has an arrow, the expected text is the helper's own lotteryName(), so
        // the title column is compared for types 1, 8 and 13 and not for the other three.
        EXPECT_EQ(titleOf(*screen), c.arrow ? screen->bettingHelper()->lotteryName() : std::string(c.title));
        EXPECT_EQ(hasTitleArrow(*screen), c.arrow);
        EXPECT_EQ(screen->bettingView()->rowViews().size(), c.rows);
        EXPECT_EQ(static_cast<bool>(screen->timeView()), c.timer);
        // Height taken by the countdown, which pushes down what lies below it: the prompt bar
        // starts at y 30 with a timer and at y 5 without one.
        const double t = c.timer ? 25 : 0;
        ASSERT_TRUE(screen->promptBar());
        EXPECT_EQ(screen->promptBar()->frame(), (gfx::Rect{0, t + 5, 320, 35}));
        const bool pickAndMatch = c.type == 1 || c.type == 8;
        // Types 1 and 8 sit 12 points higher. Type 1 gives 0 + 45 - 12 = 33, type 13 gives 45, and
        // type 14 with its timer gives 25 + 45 = 70.
        EXPECT_EQ(screen->bettingView()->frame().y(), t + 45 - (pickAndMatch ? 12 : 0));
        EXPECT_EQ(screen->bottomBar()->frame(), (gfx::Rect{0, 416 - 55, 320, 55}));
        EXPECT_EQ(screen->bottomBar()->rightBtn()->titleForState(ui::ControlStateNormal), "确定");
        // The scrollable content has to reach the lower edge of the betting view, or the last rows
        // could not be scrolled into sight.
        EXPECT_GE(screen->scrollView()->contentSize().height, screen->bettingView()->frame().maxY());
        if (c.timer) {
            EXPECT_EQ(screen->timeView()->frame(), (gfx::Rect{0, 0, 320, 25}));
            // The last subview is drawn over its siblings, so being at the back of the list means
            // being frontmost on screen.
            EXPECT_EQ(screen->view()->subviews().back(), screen->timeView()) << "the countdown comes to the front";
        }
        // Takes the screen off again so that the next type opens directly above the hall rather
        // than on top of this one.
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(BettingScreenTest, TapsRewriteTheBottomBarAndTooFewBallsAreRefused) {
    auto screen = open(1);
    // Taken before any ball is touched; the same text must come back after the clear button at the
    // end.
    const std::string empty = barText(*screen->bottomBar());
    ui::testing::tap(*screen->bottomBar()->rightBtn());
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请至少选择6个红球及1个蓝球");
    ui::testing::tapAlertButton("确定");
    EXPECT_EQ(m_navigation->topViewController(), screen) << "stays";

    // Indexes count from 0, so this is six balls of the red row and one of the blue row: the
    // smallest choice the alert above accepts, making exactly one line.
    tapBalls(*screen, 0, {0, 1, 2, 3, 4, 5});
    tapBalls(*screen, 1, {0});
    const std::string one = barText(*screen->bottomBar());
    EXPECT_NE(one, empty);
    EXPECT_NE(one.find("1注"), std::string::npos) << one;
    EXPECT_NE(one.find("2"), std::string::npos) << one;
    // A seventh red ball: choosing 6 out of 7 gives 7 combinations, times one blue ball, makes 7
    // lines.
    tapBalls(*screen, 0, {6});
    EXPECT_NE(barText(*screen->bottomBar()).find("7注"), std::string::npos) << barText(*screen->bottomBar());
    EXPECT_NE(ballOf(*screen, 0, 6)->displayedText().find("chosen"), std::string::npos);

    // The clear button asks the helper for every chosen ball and empties the bar.
    ui::testing::tap(*screen->bottomBar()->leftBtn());
    settle();
    EXPECT_FALSE(screen->bettingHelper()->isHadSelected());
    EXPECT_EQ(barText(*screen->bottomBar()), empty);
}

// Pins the moment at which the betting screen leaves the stack: it is still there 0.29 s after
// confirming and gone by 0.39 s. The list is pushed first and the screen beneath it is taken out
// later.
TEST_F(BettingScreenTest, ConfirmingPushesTheStakeListAndTheScreenLeavesTheStack) {
    auto screen = open(1);
    tapBalls(*screen, 0, {0, 1, 2, 3, 4, 5});
    tapBalls(*screen, 1, {3});
    ui::testing::tap(*screen->bottomBar()->rightBtn());
    EXPECT_FALSE(ui::testing::currentAlert());
    EXPECT_EQ(BettingInfo::sharedBettingInfo().getStakeCount(), 1u);
    // SetUp registers StandInStakeList under kStakeListClass, so a successful cast shows that the
    // screen built its list through that class name.
    auto list = std::dynamic_pointer_cast<StandInStakeList>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    // Hall, betting screen and list, from bottom to top.
    EXPECT_EQ(m_navigation->viewControllers().size(), 3u);
    advance(0.29);
    EXPECT_EQ(m_navigation->viewControllers().size(), 3u);
    advance(0.1);
    ASSERT_EQ(m_navigation->viewControllers().size(), 2u) << "the betting screen left from under the list";
    EXPECT_EQ(m_navigation->viewControllers()[0], m_hall);
    EXPECT_EQ(m_navigation->viewControllers()[1], list);
}

// The pop happens while the delayed removal is still pending. When its time comes, the betting
// screen is no longer beneath a list but on top, so the removal must leave both the screen and the
// hall in place. The 0.5 s wait runs past the 0.39 s by which the removal is done in the test
// above.
TEST_F(BettingScreenTest, ABackTapWithinTheDelayStillLandsOnTheHall) {
    auto screen = open(1);
    tapBalls(*screen, 0, {0, 1, 2, 3, 4, 5});
    tapBalls(*screen, 1, {3});
    ui::testing::tap(*screen->bottomBar()->rightBtn());
    m_navigation->popViewControllerAnimated(false);
    advance(0.5);
    ASSERT_EQ(m_navigation->viewControllers().size(), 2u);
    EXPECT_EQ(m_navigation->viewControllers()[0], m_hall) << "the hall stays";
    EXPECT_EQ(m_navigation->viewControllers()[1], screen) << "the screen is back on top and stays";
}

TEST_F(BettingScreenTest, TheHallButtonAsksOnlyWhenABallIsChosen) {
    auto screen = open(8);
    auto hallButton = ui::testing::findViewByText(*m_window, "购彩大厅");
    ASSERT_TRUE(hallButton);
    ui::testing::tap(*hallButton);
    settle();
    EXPECT_EQ(m_navigation->topViewController(), m_hall) << "nothing chosen: back at once";

    // The first screen was popped, so a new one is opened, and the button is looked up again below
    // because the old one belonged to the old screen.
    screen = open(8);
    tapBalls(*screen, 0, {4});
    ui::testing::tap(*ui::testing::findViewByText(*m_window, "购彩大厅"));
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "返回购彩大厅将清空所有选号");
    ui::testing::tapAlertButton("取消");
    settle();
    EXPECT_EQ(m_navigation->topViewController(), screen);
    ui::testing::tap(*ui::testing::findViewByText(*m_window, "购彩大厅"));
    ui::testing::tapAlertButton("确定");
    advance(0.4);
    EXPECT_EQ(m_navigation->topViewController(), m_hall);
}

TEST_F(BettingScreenTest, EditAndManualAddModesReturnToTheList) {
    auto& bet = BettingInfo::sharedBettingInfo();
    // Confirms through the helper instead of the button, so the line enters the shared bet without
    // the screen pushing a list of its own. The test can then push a list it holds and count its
    // reloads.
    auto first = open(1);
    tapBalls(*first, 0, {0, 1, 2, 3, 4, 5});
    tapBalls(*first, 1, {0});
    ASSERT_TRUE(first->bettingHelper()->onBetconfirm());
    m_navigation->popViewControllerAnimated(false);
    auto list = StandInStakeList::create();
    m_navigation->pushViewController(list, false);
    settle();
    // The composed line as text, kept to tell an untouched line from a replaced one.
    const std::string line = bet.getBetNumFromStakeAtIndex(0);

    // Editing: the line's balls are shown; "取消" keeps the line and resets the edited index.
    bet.setEditStakeIndex(0);
    // The argument is the index of the line in the bet, the same 0 that was just stored as the
    // edited index.
    auto edit = push("initForEditStake:", 0);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->returnsToList());
    EXPECT_EQ(edit->bottomBar()->rightBtn()->titleForState(ui::ControlStateNormal), "完成");
    EXPECT_NE(ballOf(*edit, 0, 5)->displayedText().find("chosen"), std::string::npos);
    // Changes the choice before cancelling; otherwise the line would compare equal below even if
    // cancelling had written it back.
    tapBalls(*edit, 0, {6});
    ui::testing::tap(*ui::testing::findViewByText(*m_window, "取消"));
    advance(0.4);
    EXPECT_EQ(m_navigation->topViewController(), list);
    // -1 stands for no line being edited.
    EXPECT_EQ(bet.editStakeIndex(), -1);
    EXPECT_EQ(bet.getStakeCount(), 1u);
    EXPECT_EQ(bet.getBetNumFromStakeAtIndex(0), line);

    // Editing again and finishing replaces the line and reloads the list.
    bet.setEditStakeIndex(0);
    edit = push("initForEditStake:", 0);
    tapBalls(*edit, 0, {6});
    ui::testing::tap(*edit->bottomBar()->rightBtn());
    advance(0.4);
    EXPECT_EQ(m_navigation->topViewController(), list);
    // The counter runs from the list's creation, so cancelling and finishing together have asked
    // for one reload.
    EXPECT_EQ(list->reloads, 1);
    // Still one line but with different text: finishing an edit overwrites the line at its index
    // and does not append a second one.
    EXPECT_EQ(bet.getStakeCount(), 1u);
    EXPECT_NE(bet.getBetNumFromStakeAtIndex(0), line);

    // Adding by hand: a new line at the top, with the last helper's play method.
    bet.setEditStakeIndex(-1);
    // Here the argument is a lottery type, not a line index as it is for editing.
    auto add = push("initForManaulAdd:", 1);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->bottomBar()->rightBtn()->titleForState(ui::ControlStateNormal), "完成");
    tapBalls(*add, 0, {10, 11, 12, 13, 14, 15});
    tapBalls(*add, 1, {9});
    ui::testing::tap(*add->bottomBar()->rightBtn());
    advance(0.4);
    EXPECT_EQ(m_navigation->topViewController(), list);
    EXPECT_EQ(list->reloads, 2);
    EXPECT_EQ(bet.getStakeCount(), 2u);

    // An index outside the bet opens nothing to edit.
    auto none = zm::makeNamedController(ZMBettingViewController::kClassName, "initForEditStake:", {7});
    ASSERT_TRUE(none);
    // The bet holds two lines, so index 7 is out of range. The controller itself is still created,
    // which is why a caller has to look at the helper and not just at the returned pointer.
    EXPECT_FALSE(std::dynamic_pointer_cast<ZMBettingViewController>(none)->bettingHelper());
}

// Goes through the panel in sequence: choosing the current method, choosing another, a panel too
// low for the window, a touch outside it, and finally a lottery without a choice of methods.
TEST_F(BettingScreenTest, PlayMethodPanelSwitchesRowsAndPrompt) {
    auto screen = open(14);
    const auto helper = screen->bettingHelper();
    const auto names = helper->getPlayMethodNames();
    ASSERT_TRUE(names && names->size() >= 2);
    auto title = screen->navigationItem()->titleView();
    ASSERT_TRUE(title);
    screen->middleTitleClick();
    auto panel = screen->playMethodPanel();
    ASSERT_TRUE(panel);
    // The panel hangs on the navigation controller's view, not on the screen's own. Closing it
    // takes it off that view, so a null superview is the sign of a closed panel in the checks
    // below.
    EXPECT_EQ(panel->superview(), m_navigation->view());
    EXPECT_EQ(panel->buttonArray().size(), names->size());
    EXPECT_EQ(panel->backGroud()->padding(), 130);
    settle();

    // The current method: nothing changes.
    const auto& methods = helper->suppotedPlaymethodArray();
    // Position of the current method in the helper's list, used as the index of its button; the
    // panel's buttons follow the same order.
    const auto current = std::find(methods.begin(), methods.end(), helper->playMethod()) - methods.begin();
    const auto other = current == 2 ? 1 : 2;
    // A copy of the list of row pointers. Comparing it later checks identity: rows that were
    // rebuilt differ even if they look the same.
    const auto rowsBefore = screen->bettingView()->rowViews();
    ui::testing::tap(*panel->buttonArray()[static_cast<std::size_t>(current)]);
    settle();
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(screen->bettingView()->rowViews(), rowsBefore);

    // Another method: new rows, a new prompt and a new title.
    screen->middleTitleClick();
    // Fetched again after the second click on the title, because the earlier pointer refers to the
    // panel that was closed.
    panel = screen->playMethodPanel();
    settle();
    ui::testing::tap(*panel->buttonArray()[static_cast<std::size_t>(other)]);
    settle();
    EXPECT_EQ(helper->playMethod(), methods[static_cast<std::size_t>(other)]);
    EXPECT_NE(screen->bettingView()->rowViews(), rowsBefore);
    EXPECT_EQ(screen->bettingView()->rowViews().size(), helper->bettingItemsArray().size());
    const std::string newPrompt = std::dynamic_pointer_cast<ui::Label>(screen->promptBar()->subviews().back())->text();
    EXPECT_EQ(newPrompt, helper->promptText());
    EXPECT_EQ(titleOf(*screen), helper->lotteryName());
    EXPECT_GE(screen->scrollView()->contentSize().height, screen->scrollView()->bounds().height());

    // A panel reaching below the screen asks for room: the content scrolls by scrollLength.
    screen->middleTitleClick();
    panel = screen->playMethodPanel();
    panel->setDisplayRect({20, 420, 270, 95});
    panel->layoutSubviews();
    // The rectangle ends at 420 + 95 = 515, which is 35 points below 480, so the content must move
    // up by 35.
    EXPECT_EQ(panel->scrollLength(), 420 + 95 - 480);
    EXPECT_EQ(screen->scrollView()->contentOffset().y, panel->scrollLength());
    // The point lies left of the panel's rectangle, which starts at x 20, and above it, since it
    // starts at y 420.
    ui::testing::tapAtPoint(*m_window, {5, 300});
    EXPECT_FALSE(panel->superview()) << "a touch outside closes it";

    // One play method: no arrow, and a tap on the title does nothing.
    m_navigation->popViewControllerAnimated(false);
    auto single = open(1);
    EXPECT_FALSE(hasTitleArrow(*single));
    single->middleTitleClick();
    EXPECT_FALSE(single->playMethodPanel());
}

// Follows the shake through its two states. Strong movement on two axes draws a line and sets the
// excited flag; while the flag is set further strong movement is ignored; a small change clears
// it, and the next shake counts again.
TEST_F(BettingScreenTest, AShakeGivesOneRandomLineUntilTheMotionCalms) {
    // Set before the screen opens, so that the screen already finds an accelerometer as the sensor
    // to listen to.
    motion::MotionHardware::configure(motion::SensorSet::AccelerometerOnly);
    auto screen = open(1);
    auto& accelerometer = motion::Accelerometer::shared();
    // Hands a sample straight to the screen's callback, so the difference between two neighbouring
    // samples is exactly what the test chose.
    const auto feed = [&](double x, double y, double z) { screen->accelerometerDidAccelerate(accelerometer, {x, y, z}); };
    const auto chosen = [&] {
        int n = 0;
        for (const auto& row : screen->bettingHelper()->bettingItemsArray())
            for (const auto& b : row->range)
                n += b.isSelected;
        return n;
    };
    // The sound is read on the worker and arrives on the main loop.
    ASSERT_TRUE(runUntil([&] { return screen->shakeSoundPlayer() != nullptr; }));
    // The first sample has nothing to be compared with and serves as the starting point.
    feed(0, 0, -1);
    feed(1.5, 0, -1);
    EXPECT_EQ(chosen(), 0) << "one axis is no shake";
    // Against the sample before, the changes are 1.5, 1.5 and 1.2, so more than one axis moves
    // strongly.
    feed(0, 1.5, 0.2);
    EXPECT_EQ(chosen(), 7) << "six red and one blue";
    EXPECT_TRUE(screen->histeresisExcited());
    EXPECT_NE(barText(*screen->bottomBar()).find("1注"), std::string::npos);
    // Takes the chosen balls row by row as values, so that a second random draw would show up as a
    // difference.
    const auto line = [&] {
        std::vector<std::vector<int>> rows;
        for (const auto& row : screen->bettingHelper()->bettingItemsArray())
            rows.push_back(row->getValidBallArray());
        return rows;
    };
    const auto firstLine = line();
    // Again changes of 1.5, 1.5 and 1.2, as strong as the shake that was accepted; only the
    // excited flag keeps it from drawing a new line.
    feed(1.5, 0, -1.0);
    EXPECT_EQ(line(), firstLine) << "still excited: no second line";
    // Changes of 0.1, 0.1 and 0, small enough to end the excited state.
    feed(1.6, 0.1, -1.0);
    EXPECT_FALSE(screen->histeresisExcited()) << "calm below 0.2";
    feed(0, 1.5, 0.2);
    EXPECT_TRUE(screen->histeresisExcited());

    const auto vibrations = media::SystemSounds::shared().played();
    // One vibration for each of the two accepted shakes; the strong movement during the excited
    // state added none.
    ASSERT_EQ(vibrations.size(), 2u);
    EXPECT_EQ(vibrations[0].id, media::kSystemSoundVibrate);
    const auto events = media::AudioOutput::shared().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, media::AudioOutputEvent::Kind::Start);

    // Shown on screen: the accelerometer talks to the screen while it is up.
    EXPECT_TRUE(accelerometer.isUpdating());
    m_navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(accelerometer.isUpdating());
}

TEST_F(BettingScreenTest, WithoutTheSoundFileTheShakeIsSilent) {
    // Has to happen before the screen opens, because opening it starts the read. The file removed
    // is the copy SetUp wrote into the test's bundle.
    std::filesystem::remove(bundleFolder() + "/lottery_sound_shake.wav");
    auto screen = open(2);
    // A job queued behind the read reports after it: by then a player would have arrived.
    bool behind = false;
    fnd::runInBackground([] { return 0; }, [&](int) { behind = true; });
    ASSERT_TRUE(runUntil([&] { return behind; }));
    EXPECT_FALSE(screen->shakeSoundPlayer());
    // A starting sample at rest; the next one differs by 2 on two axes and by 0 on the third,
    // which is enough for a shake.
    screen->accelerometerDidAccelerate(motion::Accelerometer::shared(), {0, 0, 0});
    screen->accelerometerDidAccelerate(motion::Accelerometer::shared(), {2, 2, 0});
    EXPECT_TRUE(screen->bettingHelper()->isHadSelected());
    EXPECT_TRUE(media::AudioOutput::shared().events().empty());
    EXPECT_EQ(media::SystemSounds::shared().played().size(), 1u) << "the vibration only";
}

TEST_F(BettingScreenTest, PositionalElevenChooseFiveRedrawsTheOtherRow) {
    // Play method 9: a number stands in one place, so choosing it in the second row takes it out of the first.
    auto screen = push("initForManaulAdd:", 15);
    const auto& methods = screen->bettingHelper()->suppotedPlaymethodArray();
    // The helper switches by position in its list, not by method number, so 9 is first turned into
    // an index.
    const auto index = std::find(methods.begin(), methods.end(), 9) - methods.begin();
    ASSERT_TRUE(screen->bettingHelper()->switchToPlayMethodWithIndex(static_cast<int>(index)).value_or(false));
    // The switch was made on the helper directly, past the panel, so the screen has to be told to
    // rebuild its rows.
    screen->updateBettingArea(true);
    settle();
    ASSERT_EQ(screen->bettingView()->rowViews().size(), 2u);
    const auto ink = [&](int row, int i) { return ballOf(*screen, static_cast<std::size_t>(row), i)->smallBall()->label()->textColor(); };
    // Colour of a ball that is never tapped, taken as the look of an unchosen one.
    const auto white = ink(0, 5);
    tapBalls(*screen, 0, {4});
    EXPECT_NE(ink(0, 4), white);
    tapBalls(*screen, 1, {4});
    // The helper's state and the drawn colour are checked separately: the choice could be gone
    // from the first row while its ball still showed the old colour.
    EXPECT_FALSE(screen->bettingHelper()->bettingItemsArray()[0]->range[4].isSelected);
    EXPECT_EQ(ink(0, 4), white) << "the first row is drawn again";
    EXPECT_NE(ink(1, 4), white);
}

// The chosen balls live in the helper, which belongs to the controller and not to its views.
// Dropping the views on a memory warning must therefore lose the bars and rows but not the choice.
TEST_F(BettingScreenTest, UnloadingTheViewKeepsTheLineBeingComposed) {
    auto screen = open(1);
    tapBalls(*screen, 0, {0, 1});
    // Covers the betting screen with another one, so its view is off screen when the memory
    // warning arrives.
    m_navigation->pushViewController(StandInStakeList::create(), false);
    settle();
    screen->didReceiveMemoryWarning();
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(screen->bottomBar());
    EXPECT_FALSE(screen->bettingView());
    EXPECT_TRUE(screen->bettingHelper()->isHadSelected());
}

TEST_F(BettingScreenTest, TheRulesButtonOpensTheLotterysRulePage) {
    writeBundleFile("lottery_rule_qxc.html", "<html><body>七星彩玩法规则</body></html>");
    auto screen = open(13);
    const auto& rules = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(rules && rules->customView());
    ui::testing::tap(*rules->customView());
    advance(0.4);
    auto page = std::dynamic_pointer_cast<zm::lottery::WebViewController>(m_navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageTitle(), "七星彩玩法");
    // The page title is only the beginning of this text, so finding the longer string shows that
    // the file's body was loaded and not just the title set.
    EXPECT_NE(ui::testing::dumpViewTree(*m_window).find("七星彩玩法规则"), std::string::npos) << "the bundle's page";
}

TEST_F(BettingScreenTest, TheHallsRowOpensTheScreen) {
    const auto& types = zm::lottery::LotteryHallController::hallLotteryTypes();
    // Looks the row up by lottery type, so the test holds when the hall's order changes.
    const auto row = static_cast<std::size_t>(std::find(types.begin(), types.end(), 15) - types.begin());
    m_hall->tableViewDidSelectRowAtIndexPath(*m_hall->tableView(), ui::IndexPath{0, row});
    advance(0.4);
    settle();
    auto screen = std::dynamic_pointer_cast<ZMBettingViewController>(m_navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->lotteryType(), 15);
    ASSERT_TRUE(screen->timeView());
    // Gives the countdown a little more than a second to write its text; the test asks for some
    // text, not for a particular time.
    advance(1.1);
    EXPECT_FALSE(screen->timeView()->timeLabel()->text().empty()) << "the issue picker writes the countdown";
}

}  // namespace
