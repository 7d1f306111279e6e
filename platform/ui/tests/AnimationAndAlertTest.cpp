/*
 * Checks the toolkit's animation records and its alert and action sheet panels on a clock the
 * tests move by hand. The animation tests change views inside an animation, look at the values and
 * the record at once, then advance the clock to see the completion. The alert tests show a panel,
 * answer it by title or by index, and compare the calls a logging delegate wrote down. Between
 * tests the fixture clears the records and the panels, which is why exact record counts and a null
 * current alert can be expected.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to UiTest; it only groups the tests under a name of their own.
class AnimationTest : public ui::testing::UiTest {};

TEST_F(AnimationTest, FinalStateAtOnceCompletionAfterTheDuration) {
    auto view = ui::View::create({0, 0, 100, 100});
    bool finished = false;
    // The first number is the duration and the second the delay, so the completion is due at 0.1 +
    // 0.3 = 0.4 seconds.
    ui::Animation::animateWithDuration(0.3, 0.1, ui::AnimationOptionCurveEaseOut, [&] {
        view->setAlpha(0);
        view->setFrame({50, 60, 100, 100});
    }, [&](bool done) { finished = done; });
    // No time has passed yet: the views hold their final values as soon as the call returns, and
    // only the completion waits.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), gfx::Rect(50, 60, 100, 100));
    ASSERT_EQ(ui::Animation::recorded().size(), 1u);
    const auto& record = ui::Animation::recorded().front();
    EXPECT_DOUBLE_EQ(record.duration, 0.3);
    EXPECT_EQ(record.curve, ui::AnimationCurve::EaseOut);
    ASSERT_EQ(record.views.size(), 1u);  // two changes, one view
    // The record refers to its views weakly, hence the lock before comparing.
    EXPECT_EQ(record.views.front().lock(), view);

    // 0.39 stops just short of the 0.4 at which the animation ends, and the next 0.01 reaches it.
    // This shows that the delay counts towards the completion.
    ui::testing::advance(0.39);
    EXPECT_FALSE(finished);
    ui::testing::advance(0.01);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ui::Animation::recorded().front().finished);
}

TEST_F(AnimationTest, BeginCommitStyleIsNamedAndCallsDidStop) {
    auto view = ui::View::create({0, 0, 10, 10});
    std::vector<std::string> stopped;
    // Settings made between begin and commit belong to this block, and the name given here comes
    // back both in the record and in the did-stop call.
    ui::Animation::beginAnimations("slide");
    ui::Animation::setAnimationDuration(0.5);
    ui::Animation::setAnimationDidStop([&](const std::string& name, bool) { stopped.push_back(name); });
    view->setCenter({100, 100});
    ui::Animation::commitAnimations();
    EXPECT_EQ(view->center(), (gfx::Point{100, 100}));
    EXPECT_EQ(ui::Animation::recorded().back().name, "slide");
    // With no delay set, advancing by exactly the duration is enough for the did-stop call.
    ui::testing::advance(0.5);
    EXPECT_EQ(stopped, std::vector<std::string>{"slide"});
    // Changes outside an animation are not recorded.
    view->setAlpha(0.5);
    // Still the one record of "slide", although the alpha has just changed.
    EXPECT_EQ(ui::Animation::recorded().size(), 1u);
    // A zero duration still completes on a later turn of the loop, never inside the call.
    bool done = false;
    ui::Animation::animateWithDuration(0, [&] { view->setAlpha(1); }, [&](bool) { done = true; });
    EXPECT_FALSE(done);
    // The clock does not move here; one run of the work already waiting is enough for the
    // completion.
    runUntilIdle();
    EXPECT_TRUE(done);
}

// The history of animations outlives the screens that animated: it must not keep their views' memory.
TEST_F(AnimationTest, TheHistoryLetsGoOfViewsThatAreGone) {
    // Both views go into one record, so the test can tell a record losing one view from a record
    // losing all of them.
    auto kept = ui::View::create({0, 0, 10, 10});
    auto gone = ui::View::create({0, 0, 10, 10});
    ui::Animation::animateWithDuration(0.2, [&] {
        kept->setAlpha(0.5);
        gone->setAlpha(0.5);
    });
    // One still running (a spinner's turns) of a view that goes too.
    auto spinner = ui::View::create({0, 0, 10, 10});
    // This one repeats, so it is still under way when its view goes; advancing by 0.2 does not
    // finish it.
    ui::Animation::animateWithDuration(0.5, 0, ui::AnimationOptionRepeat, [&] { spinner->setAlpha(0); });
    ui::testing::advance(0.2);
    gone.reset();
    spinner.reset();
    // The records are read after another animation has begun, so what is checked is their state
    // from then on, not at the moment a view dies.
    ui::Animation::animateWithDuration(0.1, [&] { kept->setAlpha(1); });

    const auto& records = ui::Animation::recorded();
    // The records themselves stay, even the one whose only view has gone; only the references to
    // dead views are dropped.
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[0].views.size(), 1u);
    EXPECT_EQ(records[0].views[0].lock(), kept);
    EXPECT_TRUE(records[1].views.empty());
    EXPECT_EQ(records[2].views.size(), 1u);
}

TEST_F(AnimationTest, ViewAnimationsAndTransitionsHoldTouchesOffUnlessAllowed) {
    auto view = ui::View::create({0, 0, 10, 10});
    auto other = ui::View::create({0, 0, 10, 10});
    // The four records come in this order: a plain animation, one with the allowing option, a
    // begin and commit block, and a transition. Only the second may let touches through.
    ui::Animation::animateWithDuration(0.3, [&] { view->setAlpha(0.5); });
    ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionAllowUserInteraction, [&] { view->setAlpha(1); });
    ui::Animation::beginAnimations("slide");
    view->setCenter({20, 20});
    ui::Animation::commitAnimations();
    // The view is given a parent before the transition that replaces it with the other one.
    auto holder = ui::View::create({0, 0, 50, 50});
    holder->addSubview(view);
    ui::Animation::transitionFromView(view, other, 0.3, ui::AnimationOptionTransitionFlipFromLeft);
    const auto& records = ui::Animation::recorded();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[0].allowsUserInteraction);
    EXPECT_TRUE(records[1].allowsUserInteraction);
    EXPECT_FALSE(records[2].allowsUserInteraction);
    EXPECT_FALSE(records[3].allowsUserInteraction);
}

class AlertTest : public ui::testing::UiTest {};

// One log serves both kinds of panel. An alert leaves two entries when answered, the click with
// its tag and the dismissal, while a sheet leaves only the click.
struct AlertLog : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    std::vector<std::string> events;
    void alertViewClickedButtonAtIndex(ui::AlertView& a, int i) override {
        events.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override { events.push_back("dismissed " + std::to_string(i)); }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override { events.push_back("sheet " + std::to_string(i)); }
};

TEST_F(AlertTest, AnAlertIsReadableAndItsButtonsReachTheDelegate) {
    auto log = std::make_shared<AlertLog>();
    // The cancel title takes index 0 and the others follow, so "确定" is button 1 and the tap is
    // logged as "clicked 1 tag 12".
    auto alert = ui::AlertView::create("提示", "确认删除吗？", log, std::string("取消"), {"确定"});
    alert->setTag(12);
    EXPECT_EQ(ui::testing::currentAlert(), nullptr);
    alert->show();
    auto shown = ui::testing::currentAlert();
    ASSERT_EQ(shown, alert);
    EXPECT_EQ(shown->title(), "提示");
    EXPECT_EQ(shown->message(), "确认删除吗？");
    EXPECT_EQ(shown->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    EXPECT_EQ(shown->cancelButtonIndex(), 0);
    EXPECT_EQ(shown->firstOtherButtonIndex(), 1);
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 1 tag 12", "dismissed 1"}));
    // The panel has left the list by the time the tap returns, so a second tap finds no alert and
    // answers false.
    EXPECT_EQ(ui::testing::currentAlert(), nullptr);
    EXPECT_FALSE(ui::testing::tapAlertButton("确定"));
}

TEST_F(AlertTest, InputStylesAndActionSheets) {
    auto alert = ui::AlertView::create("Login", "", {}, std::nullopt, {"OK"});
    alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    // The login style gives two fields, with the password at index 1. An index past them answers
    // null.
    ASSERT_TRUE(alert->textFieldAtIndex(1));
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
    EXPECT_FALSE(alert->textFieldAtIndex(2));
    // Without a cancel title there is no cancel index, and the first other button moves down to 0.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);

    auto log = std::make_shared<AlertLog>();
    auto sheet = ui::ActionSheet::create("分享", log, std::string("取消"), std::string("删除"), {"微博", "短信"});
    // A sheet orders its buttons differently from an alert: the destructive one first, then the
    // others, and cancel last. Here that gives 0, then 1 and 2, then 3, so a tap on "短信" is logged
    // as "sheet 2".
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"删除", "微博", "短信", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    auto host = ui::View::create({0, 0, 320, 480});
    sheet->showInView(host);
    EXPECT_EQ(ui::testing::currentActionSheet(), sheet);
    EXPECT_TRUE(ui::testing::tapActionSheetButton("短信"));
    EXPECT_EQ(log->events, std::vector<std::string>{"sheet 2"});
    EXPECT_FALSE(sheet->isVisible());
}

// A text taller than the screen scrolls inside its panel; the panel and its buttons stay on screen and
// its button still answers a tap.
TEST_F(AlertTest, LongTextsScrollInsideTheirPanelAndTheButtonsStayOnScreen) {
    // Eight characters 300 times make 2400, far more than a 320 by 480 screen can show at once.
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "很长的说明文字。";
    auto log = std::make_shared<AlertLog>();
    auto alert = ui::AlertView::create("提示", longText, log, std::nullopt, {"确定"});
    alert->show();
    const gfx::Rect screen{0, 0, 320, 480};
    EXPECT_TRUE(screen.contains(alert->frame())) << alert->frame();
    // Plain pointers are enough, because the alert holds its subviews for as long as the test
    // holds the alert.
    ui::ScrollView* scroller = nullptr;
    ui::View* button = nullptr;
    for (const auto& sub : alert->subviews()) {
        if (auto* s = dynamic_cast<ui::ScrollView*>(sub.get()))
            scroller = s;
        if (sub->displayedText() == "确定")
            button = sub.get();
    }
    ASSERT_TRUE(scroller) << "the message scrolls";
    // Content taller than the visible part is what makes the text scroll; clipping keeps the rest
    // from being drawn over the button.
    EXPECT_GT(scroller->contentSize().height, scroller->bounds().height());
    EXPECT_TRUE(scroller->clipsToBounds());
    ASSERT_TRUE(button);
    EXPECT_LE(button->frame().maxY(), alert->bounds().height()) << "the button lies inside the panel";
    EXPECT_GE(button->frame().minY(), scroller->frame().maxY()) << "and below the message";
    // This tap goes through hit testing at the button's centre, so it also shows that the long
    // text does not cover the button. As the only button it has index 0, and the tag was left at
    // 0.
    ui::testing::tap(*button);
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 0 tag 0", "dismissed 0"}));

    // A sheet's title does the same, below the status bar.
    auto sheet = ui::ActionSheet::create(longText, log, std::string("取消"), std::nullopt, {"好"});
    // The sheet must end exactly at the bottom edge, 480, and may grow upwards only as far as 20.
    sheet->showInView(ui::View::create(screen));
    EXPECT_GE(sheet->frame().minY(), 20) << sheet->frame();
    EXPECT_EQ(sheet->frame().maxY(), 480);
    EXPECT_TRUE(ui::testing::tapActionSheetButton("好"));

    // A short message keeps its plain label.
    auto brief = ui::AlertView::create("提示", "确认删除吗？", {}, std::nullopt, {"确定"});
    brief->show();
    for (const auto& sub : brief->subviews())
        EXPECT_FALSE(dynamic_cast<ui::ScrollView*>(sub.get()));
}

// Each call with whether the panel was on the list of visible ones at that moment.
struct PresentationLog : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    std::vector<std::string> events;
    void note(const std::string& what, bool listed) { events.push_back(what + (listed ? " listed" : "")); }
    static bool listed(ui::AlertView& a) { return ui::testing::currentAlert().get() == &a; }
    static bool listed(ui::ActionSheet& s) { return ui::testing::currentActionSheet().get() == &s; }

    void willPresentAlertView(ui::AlertView& a) override { note("will present", listed(a)); }
    void didPresentAlertView(ui::AlertView& a) override { note("did present", listed(a)); }
    void alertViewClickedButtonAtIndex(ui::AlertView& a, int i) override {
        note("clicked " + std::to_string(i), listed(a));
    }
    void alertViewWillDismissWithButtonIndex(ui::AlertView& a, int i) override {
        note("will dismiss " + std::to_string(i), listed(a));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView& a, int i) override {
        note("did dismiss " + std::to_string(i), listed(a));
    }
    void willPresentActionSheet(ui::ActionSheet& s) override { note("will present", listed(s)); }
    // Separates a sheet shown inside a view from one shown otherwise, which only the sheet can
    // tell.
    void didPresentActionSheet(ui::ActionSheet& s) override {
        note(s.shownInView() ? "did present in view" : "did present", listed(s));
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& s, int i) override {
        note("clicked " + std::to_string(i), listed(s));
    }
    void actionSheetWillDismissWithButtonIndex(ui::ActionSheet& s, int i) override {
        note("will dismiss " + std::to_string(i), listed(s));
    }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& s, int i) override {
        note("did dismiss " + std::to_string(i), listed(s));
    }
};

TEST_F(AlertTest, AlertsAndSheetsTellTheirDelegateAroundShowingTappingAndDismissing) {
    // A panel joins the list between "will present" and "did present", and leaves it between "will
    // dismiss" and "did dismiss". A delegate asking for the current panel in the first or last
    // call therefore does not find this one.
    const std::vector<std::string> tapped{"will present", "did present listed", "clicked 1 listed",
                                          "will dismiss 1 listed", "did dismiss 1"};

    auto alertLog = std::make_shared<PresentationLog>();
    auto alert = ui::AlertView::create("t", "m", alertLog, std::string("Cancel"), {"OK"});
    alert->show();
    alert->show();  // already on screen: nothing more
    // The alert has buttons 0 and 1, so 5 is out of range and must leave no call and keep the
    // alert up.
    alert->tapButtonAtIndex(5);  // no such button
    alert->tapButtonAtIndex(1);
    alert->dismissWithClickedButtonIndex(0, true);  // already gone
    EXPECT_EQ(alertLog->events, tapped);

    auto sheetLog = std::make_shared<PresentationLog>();
    auto sheet = ui::ActionSheet::create("t", sheetLog, std::string("Cancel"), std::nullopt, {"A"});
    sheet->showInView(ui::View::create());
    // With no destructive button "A" is 0 and Cancel is 1. The index matches the alert's tap, so
    // the same expected list serves with only its second entry changed.
    sheet->tapButtonAtIndex(1);
    auto expected = tapped;
    expected[1] = "did present in view listed";
    EXPECT_EQ(sheetLog->events, expected);

    // Dismissing in code tells the delegate too, and each kind keeps its own list.
    sheetLog->events.clear();
    // A dismissed panel can be shown again; both are reused here.
    alert->show();
    sheet->showInView(ui::View::create());
    // A dismissal from code skips the click, leaving four calls where a tap gives five.
    sheet->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(sheetLog->events, (std::vector<std::string>{"will present", "did present in view listed",
                                                          "will dismiss 0 listed", "did dismiss 0"}));
    // Dismissing the sheet leaves the alert up, as the newest on its own list.
    EXPECT_EQ(ui::testing::currentAlert(), alert);
}

// A panel that holds its delegate keeps it while up and lets it go when answered; the panels dropped at the
// program's end go unanswered (their delegates hear nothing) and let go of what they hold.
TEST_F(AlertTest, AHeldDelegateLivesWhileItsPanelIsUpAndGoesWhenAnsweredOrDropped) {
    struct Case {
        const char* name;
        bool sheet;
        bool answered;
    };
    // Covers both kinds of panel with both ways of ending, since each kind must let go of its
    // delegate on either path.
    for (const Case& c : {Case{"alert answered", false, true}, Case{"alert dropped", false, false},
                          Case{"sheet answered", true, true}, Case{"sheet dropped", true, false}}) {
        SCOPED_TRACE(c.name);
        // This is the only strong reference of the test's own; the weak one watches when the log
        // is really destroyed.
        auto log = std::make_shared<AlertLog>();
        const std::weak_ptr<AlertLog> weak = log;
        // The panel variable ends with its branch, so from there on the panel stays up without any
        // reference from the test.
        if (c.sheet) {
            auto sheet = ui::ActionSheet::create("t", log, std::string("取消"), std::nullopt, {"A"});
            sheet->showInView(ui::View::create({0, 0, 320, 480}));
            sheet->holdDelegateUntilDismissed();
        } else {
            auto alert = ui::AlertView::create("t", "m", log, std::string("取消"), {"A"});
            alert->show();
            alert->holdDelegateUntilDismissed();
        }
        // From here only the panel can be keeping the log alive, which the next line checks.
        log.reset();
        ASSERT_FALSE(weak.expired()) << "the panel holds it";
        std::vector<std::string> heard;
        if (c.answered) {
            // The delegate hears the answer, then goes with the dismissal.
            const auto alive = weak.lock();
            EXPECT_TRUE(c.sheet ? ui::testing::tapActionSheetButton("A") : ui::testing::tapAlertButton("A"));
            // The events are copied out while the local strong reference still holds the log. That
            // reference ends with this block, so the expiry check below sees only what the panel
            // kept.
            heard = alive->events;
        } else {
            ui::dropShownPanels();
        }
        EXPECT_TRUE(weak.expired());
        // The tap on "A" is index 0 on the sheet, where cancel comes last, and index 1 on the
        // alert, where cancel comes first. Dropped panels must leave no entry.
        EXPECT_EQ(heard, c.answered ? (c.sheet ? std::vector<std::string>{"sheet 0"}
                                               : std::vector<std::string>{"clicked 1 tag 0", "dismissed 1"})
                                    : std::vector<std::string>{});
        EXPECT_EQ(ui::testing::currentAlert(), nullptr);
        EXPECT_EQ(ui::testing::currentActionSheet(), nullptr);
        // The window that carries the panels must be gone too once none is left.
        EXPECT_FALSE(ui::PanelWindow::shownWindow());
    }
}

}  // namespace
