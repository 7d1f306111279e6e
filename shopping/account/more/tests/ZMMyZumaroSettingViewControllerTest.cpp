// The account panel: its rows and height with and without quick pay, sliding in and out, the rows'
// actions on the account page, and quick pay storing the choice or showing the install invitation.

#include "shopping/account/more/tests/MoreScreenTest.h"

#include "shopping/account/login/ZMSecuritySettingsViewController.h"
#include "shopping/account/more/ZMMyZumaroSettingViewController.h"

#include "core/ZMPrefsHelper.h"
#include "platform/ui/Animation.h"

namespace {

using zm::ZMMyZumaroSettingViewController;
using zm::ZMPrefsHelper;
using namespace ui::testing;

// Puts the account panel over a recording account page, taps its rows and switch, and checks the
// list's frame, the selectors sent to the page, the stored quick pay choice and the install
// invitation. The quick pay flags decide the number of rows and must be set before the panel is
// shown, because they also shift the row numbers. Tests without quick pay therefore find the safe
// code at row 1, where the others find the switch. Closing is checked by whether the panel's view
// still has a parent.
class ZMMyZumaroSettingViewControllerTest : public moretest::MoreScreenTest {
protected:
    void SetUp() override {
        MoreScreenTest::SetUp();
        panel = ZMMyZumaroSettingViewController::create();
        panel->setMyZumaroViewController(opener);
    }
    // The account page shows the panel over itself.
    void showPanel(bool animated = false) {
        // The list is placed from the bottom edge of this view, so the view takes the page's size
        // before the list is shown.
        panel->view()->setFrame(opener->view()->bounds());
        opener->view()->addSubview(panel->view());
        panel->showSettingTableView(animated);
        runUntilIdle();
    }
    // Row 1 carries a switch just when quick pay is offered. Otherwise it is the safe code row and
    // the result is null, which the tests use as a sign that quick pay is absent.
    ui::Ref<ui::Switch> paySwitch() {
        auto cell = panel->tableView()->cellForRowAtIndexPath({0, 1});
        return cell ? std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView()) : nullptr;
    }
    void select(std::size_t row) {
        panel->tableViewDidSelectRowAtIndexPath(*panel->tableView(), {0, row});
        advance(1);
    }

    ui::Ref<ZMMyZumaroSettingViewController> panel;
};

// Each row takes 50 points: three rows make 150 and four make 200. The list is aligned to the
// bottom, so its top edge is the view's height less its own.
TEST_F(ZMMyZumaroSettingViewControllerTest, ThePanelIs150HighWithoutQuickPayAnd200WithIt) {
    struct Case {
        bool quickPay;
        double height;
        std::vector<std::string> titles;
    } const cases[] = {
        {false, 150, {"注销当前帐号", "安全码设置", "分享设置"}},
        {true, 200, {"退出登录", "快捷支付", "安全码设置", "分享设置"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        quickPay(c.quickPay, c.quickPay);
        showPanel();
        const double bottom = panel->view()->bounds().size.height;
        EXPECT_EQ(panel->tableView()->frame(), (gfx::Rect{0, bottom - c.height, 320, c.height}));
        EXPECT_EQ(rowTitles(*panel->tableView(), 0), c.titles);
        EXPECT_EQ(bool(paySwitch()), c.quickPay);
        panel->dismiss(false);
        EXPECT_FALSE(panel->view()->superview());
        // When hidden the list starts exactly at the bottom edge, out of sight, and has the full
        // height of 200 even if it was shown at 150.
        EXPECT_EQ(panel->tableView()->frame(), (gfx::Rect{0, bottom, 320, 200})) << "always out by 200";
    }
}

TEST_F(ZMMyZumaroSettingViewControllerTest, AnimatedTheListSlidesInAndOutAndThePanelGoesAfterwards) {
    showPanel(true);
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_EQ(ui::Animation::recorded().back().name, ZMMyZumaroSettingViewController::kMoveInAnimation);
    EXPECT_DOUBLE_EQ(ui::Animation::recorded().back().duration, 0.25);

    panel->dismiss(true);
    EXPECT_EQ(ui::Animation::recorded().back().name, ZMMyZumaroSettingViewController::kMoveOutAnimation);
    EXPECT_TRUE(panel->view()->superview()) << "until the slide ends";
    // Slightly longer than the 0.25 seconds of the slide, so the step that removes the panel at
    // its end has run.
    advance(0.3);
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(ZMMyZumaroSettingViewControllerTest, TheLogoutRowAsksTheAccountPageAndClosesThePanel) {
    showPanel();
    select(0);
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"logoutAction:"});
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(ZMMyZumaroSettingViewControllerTest, TheSafeCodeRowPushesTheSecuritySettingsAfterAuthorisation) {
    logInAs(0);
    showPanel();
    // Quick pay was not turned on in this test, so row 1 is the safe code row. The user has no
    // safe code, which lets the settings open at once.
    select(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMSecuritySettingsViewController>(top()));
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(ZMMyZumaroSettingViewControllerTest, TheQuickPayRowKeepsThePanelAndItsSwitchStoresWithTheAppInstalled) {
    quickPay(true, true);
    // Starts from a stored yes, so that the flip below has to write a no and cannot pass by
    // leaving a default in place.
    ZMPrefsHelper::setEnableSorvan(true);
    showPanel();
    auto control = paySwitch();
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isOn()) << "set from the stored choice";
    select(1);
    EXPECT_TRUE(panel->view()->superview());
    // Tapping the row itself must neither close the panel nor call the account page; the switch
    // alone acts.
    EXPECT_TRUE(opener->calls.empty());
    flip(*control);
    EXPECT_FALSE(ZMPrefsHelper::enableSorvan());
    EXPECT_FALSE(panel->ostrinoAlertView());
}

TEST_F(ZMMyZumaroSettingViewControllerTest, WithoutTheAppTheSwitchShowsTheInvitationWhoseNotNowTurnsItOff) {
    quickPay(true, true);
    showPanel();
    auto control = paySwitch();
    ASSERT_TRUE(control);
    // The switch must already exist, so the app is present while the panel is built and is taken
    // away before the flip.
    quickPay(true, false);  // the app went away while the panel was up
    flip(*control);
    EXPECT_FALSE(ZMPrefsHelper::isHasCheckedSorvan()) << "nothing stored";
    auto invitation = panel->ostrinoAlertView();
    ASSERT_TRUE(invitation);
    EXPECT_FALSE(invitation->isHidden());
    EXPECT_EQ(invitation->superview(), panel->view());
    EXPECT_EQ(invitation->frame(), ZMMyZumaroSettingViewController::kInvitationFrame);
    // The invitation keeps the switch it came from, which is how declining can turn that switch
    // off.
    EXPECT_EQ(invitation->parmentSwitch(), control);

    invitation->btGotoDownload()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              std::vector<std::string>{"http://apps.store.test/app/ostrino"});

    invitation->btNotGotoDownload()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(invitation->isHidden());
    EXPECT_FALSE(control->isOn());

    // Again: the same invitation; a tap on the dimmed area closes the panel and turns the switch off too.
    flip(*control);
    // The invitation is kept hidden after the first refusal and shown again, not built anew, so
    // its state must suit a second use.
    EXPECT_EQ(panel->ostrinoAlertView(), invitation);
    EXPECT_FALSE(invitation->isHidden());
    panel->dismissAction();
    EXPECT_TRUE(invitation->isHidden());
    EXPECT_FALSE(control->isOn());
    // The dimmed area closes with the slide, so the panel's view leaves its parent only after this
    // wait.
    advance(0.3);
    EXPECT_FALSE(panel->view()->superview());
}

}  // namespace
