/*
 * Checks the tab-bar delegate, the tag helpers and the bar's look, mostly on a real tab bar
 * controller in a window. Taps are played with selectTabByUser, which passes the delegate's gate,
 * while setSelectedIndex places the selection directly. Login state comes from a flag of the
 * fixture, taps land in a vector, and the login route opens a recording screen whose static target
 * and address are read back. The end of a login is played by hand: by performing a selector on the
 * target, posting the login notice, or calling the callback the authorizer kept.
 */
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabBarLook.h"
#include "shell/tabs/TabTags.h"
#include "shell/tabs/TabsClasses.h"
#include "shell/tabs/testing/TabBarFixture.h"

#include "core/PlugInManager.h"
#include "core/ZMSession.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// The home container: a page number that a re-tap of the home tab steps back.
class FakeScrollContainer : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<FakeScrollContainer> create() { return ui::makeRef<FakeScrollContainer>(); }
    static void describeClass(rt::ClassDescription<FakeScrollContainer>& d) {
        // The delegate cannot name a type from this unnamed namespace, so the page number is
        // published to the runtime under a key.
        d.add("currentPage", &FakeScrollContainer::m_currentPage);
    }
    // The re-tap test sets a real page first; the other tests leave it at -1.
    std::int64_t m_currentPage = -1;

protected:
    FakeScrollContainer() = default;
};

// Shows no prompt: it keeps what it was asked with and holds the success callback, so the test
// decides when, or whether, the user is authorised.
class RecordingAuthorizer : public SessionAuthorizer {
public:
    bool isUserAuthorizedInSession() const override { return authorized; }
    void showSessionAuth(const fnd::Value& userInfo, const ui::Ref<ui::ViewController>& presenter,
                         std::function<void(const fnd::Value&)> onSuccess) override {
        shownWith = userInfo;
        presentedFrom = presenter;
        succeed = std::move(onSuccess);
    }
    bool authorized = false;
    fnd::Value shownWith;
    ui::Ref<ui::ViewController> presentedFrom;
    // Empty until showSessionAuth has run; calling it earlier throws std::bad_function_call.
    std::function<void(const fnd::Value&)> succeed;
};

// The login route opens the fixture's recording screen; home is a scroll container and a "more" tab that
// is no navigation stack follows the account tab.
class SystemTabBarDelegateTest : public tabstest::TabBarFixture<ui::testing::UiTest> {
protected:
    using LoginScreen = tabstest::RouteRecordingScreen;

    // The base must run first: it clears the route registry, which would drop a login route
    // registered earlier, and it builds the tab bar that is handed to the delegate at the end.
    void SetUp() override {
        TabBarFixture::SetUp();
        tabs::registerClasses();
        rt::registerClass<FakeScrollContainer, ui::ViewController>("ZMScrollContainerController");
        PlugInManager::registerPluginForScheme(tabstest::kRouteRecordingScreenClass, "login");

        delegate = SystemTabBarDelegate::create();
        // The check captures the fixture and not the flag's value, so a test can log in halfway by
        // setting loggedIn.
        delegate->setLoggedInCheck([this] { return loggedIn; });
        delegate->setTapTracker([this](const std::string& page, const std::string& control) {
            taps.push_back(page + "/" + control);
        });
        delegate->setTabBarController(tabBar);
    }
    void TearDown() override {
        // This drops the fixture's own reference. After a login test the recording screen's static
        // target may still hold the delegate, until the base teardown calls forget().
        delegate.reset();
        TabBarFixture::TearDown();
    }
    // Called from within the base SetUp, so home is set before a test body starts.
    ui::Ref<ui::ViewController> makeHomeRoot() override {
        home = FakeScrollContainer::create();
        return home;
    }
    // The extra tab lands at index 5, after the five stacks. As a plain controller it covers the
    // case where a tab has no navigation bar to style.
    std::vector<ui::Ref<ui::ViewController>> makeFurtherTabs() override {
        auto more = ui::ViewController::create();
        more->setTabBarItem(ui::TabBarItem::create("more", nullptr, kTabMore));
        return {more};
    }

    // Null for the "more" tab, which is no stack. An unknown tag gives the home stack, because the
    // lookup falls back to the first tab.
    ui::Ref<ui::NavigationController> stack(int tag) {
        return std::dynamic_pointer_cast<ui::NavigationController>(delegate->controllerForTabWithTag(tag));
    }
    static fnd::Value loginRequest() { return LoginScreen::lastObjectProperties(); }

    ui::Ref<FakeScrollContainer> home;
    rt::Ref<SystemTabBarDelegate> delegate;
    bool loggedIn = false;
    std::vector<std::string> taps;
};

TEST(TabTags, TrackNamesAndTheGatedMask) {
    // Tags 3 and 6 are gated but have no name of their own, so they share the fallback with 8.
    const std::vector<std::pair<int, std::string>> names{
        {1, "TabBar-Home"}, {2, "TabBar-Search"}, {3, "TabBar-Unknow"}, {4, "TabBar-MyZumaro"},
        {5, "TabBar-More"}, {6, "TabBar-Unknow"}, {7, "TabBar-ShoppingCart"}, {8, "TabBar-Unknow"}};
    for (const auto& [tag, name] : names)
        EXPECT_EQ(tabTrackNameForTag(tag), name) << tag;
    std::vector<int> gated;
    // The range runs past both ends of the mask. 0xd8 is 128 + 64 + 16 + 8, which are bits 7, 6, 4
    // and 3.
    for (int tag = -1; tag < 40; ++tag)
        if (isLoginGatedTag(tag))
            gated.push_back(tag);
    EXPECT_EQ(gated, (std::vector<int>{3, 4, 6, 7}));
    // 35 modulo 32 is 3, a bit that is set here, so a shift that wrapped around would answer true.
    EXPECT_FALSE(isTagInMask(35, 0xffffffffu));
}

TEST_F(SystemTabBarDelegateTest, AGatedTabLoggedOutOpensTheLoginRouteAndStillRecordsTheTap) {
    tabBar->selectTabByUser(2);  // cart
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    EXPECT_EQ(taps, (std::vector<std::string>{"TabBar/TabBar-ShoppingCart"}));
    ASSERT_TRUE(std::dynamic_pointer_cast<LoginScreen>(tabBar->presentedViewController()));
    EXPECT_EQ(tabBar->presentedViewController()->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
    EXPECT_EQ(LoginScreen::lastTarget, delegate);
    const fnd::Value request = loginRequest();
    EXPECT_EQ(request["loginSuccessSelector"].stringValue(), "loginSuccess:");
    // The request carries the tab's position, 2, and not the cart's tag, 7.
    EXPECT_EQ(request["userInfo"]["targetIndex"].intValue(), 2);
    EXPECT_FALSE(request["userInfo"]["LoginQuillo"].boolValue());

    // The login screen reports success by name on its target: the cart tab opens without the gate.
    loggedIn = true;
    LoginScreen::lastTarget->performSelector("loginSuccess:", request["userInfo"]);
    EXPECT_EQ(tabBar->selectedIndex(), 2u);
    // The selection made by the login is no tap, so the count stays at one.
    EXPECT_EQ(taps.size(), 1u);
}

// The login's notice selects the gated tab while its sheet still stands, so the sheet slides away over that tab,
// not over the one it rose from; a cancelled login forgets the tab, and a later login of its own selects nothing.
TEST_F(SystemTabBarDelegateTest, TheGatedTabIsSelectedAsTheLoginSucceedsUnderItsSheet) {
    struct Case {
        const char* name;
        bool cancelled;
        std::size_t selected;
    };
    for (const Case& c : {Case{"logged in", false, 2}, Case{"cancelled first", true, 0}}) {
        SCOPED_TRACE(c.name);
        // The first round leaves the cart selected; without this reset the cancelled round could
        // not end on 0.
        tabBar->setSelectedIndex(0);
        tabBar->selectTabByUser(2);  // cart
        ASSERT_TRUE(std::dynamic_pointer_cast<LoginScreen>(tabBar->presentedViewController()));
        if (c.cancelled)
            (void)LoginScreen::lastTarget->performSelector(SystemTabBarDelegate::kLoginCancelSelector, fnd::Value());
        // loggedIn stays false, so in the first case it is the notice that selects the tab, not a
        // second pass through the gate.
        fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedInNotification, nullptr);
        EXPECT_EQ(tabBar->selectedIndex(), c.selected);
        EXPECT_TRUE(tabBar->presentedViewController()) << "the sheet is still up";
        // Takes the sheet down so that the next round presents its login from a bare controller.
        tabBar->dismissModalViewControllerAnimated(false);
    }
}

// A step waiting for the login lets go of what it holds (the screen it would open) once the login ends,
// whichever way: a success runs it once, a cancel drops it unrun.
TEST_F(SystemTabBarDelegateTest, AStepWaitingForTheLoginIsLetGoWhenTheLoginEnds) {
    struct Case {
        const char* name;
        const char* selector;
        int runs;
    };
    for (const Case& c : {Case{"success", SystemTabBarDelegate::kLoginSuccessSelector, 1},
                          Case{"cancel", SystemTabBarDelegate::kLoginCancelSelector, 0}}) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> weak = held;
        // Moving held into the step makes the step its sole owner, so weak expires only when the
        // last copy of the step is gone.
        auto pending = delegate->runWhenSessionAuthorized(tabBar, [&runs, held = std::move(held)] { ++runs; });
        ASSERT_TRUE(pending);
        // The login screen's target is the continuation here, not the delegate as for a tapped
        // tab.
        EXPECT_EQ(LoginScreen::lastTarget, pending);
        EXPECT_EQ(loginRequest()["loginCancelSelector"].stringValue(), SystemTabBarDelegate::kLoginCancelSelector);
        EXPECT_FALSE(weak.expired());
        tabBar->dismissModalViewControllerAnimated(false);
        (void)pending->performSelector(c.selector, fnd::Value::dictionary({}));
        // The continuation itself is still alive, held by pending and by the recording screen's
        // static target, so expiry shows that the step was released on its own.
        EXPECT_TRUE(weak.expired()) << "the step is still held by the continuation its holder keeps";
        (void)pending->performSelector(SystemTabBarDelegate::kLoginSuccessSelector, fnd::Value::dictionary({}));
        // The extra success sent above comes after the login has ended and must add nothing: the
        // count stays 1 after a success and 0 after a cancel.
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(SystemTabBarDelegateTest, OnlyTheMessagingTabAsksForTheMessagingLogin) {
    tabBar->selectTabByUser(3);
    EXPECT_TRUE(loginRequest()["userInfo"]["LoginQuillo"].boolValue());
    // The first sheet has to go before the second tap, so that the next request read back belongs
    // to the account tab.
    tabBar->presentedViewController()->dismissViewControllerAnimated(false);
    tabBar->selectTabByUser(4);
    EXPECT_FALSE(loginRequest()["userInfo"]["LoginQuillo"].boolValue());
    // Index 3 has tag 3, which has no track name, hence the fallback in the first entry.
    EXPECT_EQ(taps, (std::vector<std::string>{"TabBar/TabBar-Unknow", "TabBar/TabBar-MyZumaro"}));
}

TEST_F(SystemTabBarDelegateTest, WithoutALoginRouteAGatedTabStaysClosed) {
    // Undoes the registration made in SetUp, so the gate finds no screen to present.
    PlugInManager::removeAllPluginsForTesting();
    tabBar->selectTabByUser(4);
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    EXPECT_FALSE(tabBar->presentedViewController());
    // The tap is recorded although it opened nothing.
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(SystemTabBarDelegateTest, LoggedInButNotAuthorisedAsksForReauthorisation) {
    loggedIn = true;
    auto authorizer = std::make_shared<RecordingAuthorizer>();
    delegate->setSessionAuthorizer(authorizer);
    tabBar->selectTabByUser(4);
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    // With someone logged in, the prompt goes through the authorizer and the login route is not
    // presented.
    EXPECT_FALSE(tabBar->presentedViewController());
    EXPECT_EQ(authorizer->presentedFrom, tabBar);
    EXPECT_EQ(authorizer->shownWith["targetIndex"].intValue(), 4);
    // The delegate takes the tab from the info handed back, so the callback gets the same info the
    // prompt was shown with: index 4.
    authorizer->succeed(authorizer->shownWith);
    EXPECT_EQ(tabBar->selectedIndex(), 4u);

    // Once authorised, a gated tab opens directly. The tap leaves account at 4 for the cart at 2,
    // so 4 becomes the previous index.
    authorizer->authorized = true;
    tabBar->selectTabByUser(2);
    EXPECT_EQ(tabBar->selectedIndex(), 2u);
    EXPECT_EQ(delegate->previousTabIndex(), 4u);
}

TEST_F(SystemTabBarDelegateTest, SelectingTheCartPopsItsStackToTheRoot) {
    loggedIn = true;
    tabBar->selectTabByUser(2);
    // Two pushes make the stack three deep; tapping the cart again, while it is already selected,
    // must bring it back to one.
    stack(kTabCart)->pushViewController(ui::ViewController::create(), false);
    stack(kTabCart)->pushViewController(ui::ViewController::create(), false);
    tabBar->selectTabByUser(2);
    // Gives the pop time to finish before the stack is counted.
    advance(1);
    EXPECT_EQ(stack(kTabCart)->viewControllers().size(), 1u);
}

TEST_F(SystemTabBarDelegateTest, RetappingHomeStepsTheContainerBackOnePage) {
    home->m_currentPage = 2;
    tabBar->selectTabByUser(0);
    EXPECT_EQ(home->m_currentPage, 1);
    // The first of these taps takes page 1 to 0 and the second leaves it there, so the page does
    // not fall below 0.
    tabBar->selectTabByUser(0);
    tabBar->selectTabByUser(0);
    EXPECT_EQ(home->m_currentPage, 0);

    // Coming to home from another tab is no re-tap.
    home->m_currentPage = 2;
    tabBar->selectTabByUser(1);
    tabBar->selectTabByUser(0);
    EXPECT_EQ(home->m_currentPage, 2);
}

TEST_F(SystemTabBarDelegateTest, LogoutPopsGatedStacksOnlyWithoutAnimation) {
    // Account (tag 4) is in the gated mask and search (tag 2) is not; both start two deep, so the
    // counts afterwards tell them apart.
    for (int tag : {kTabAccount, kTabSearch})
        stack(tag)->pushViewController(ui::ViewController::create(), false);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedOutNotification);
    // The clock is not advanced after the notice, so the pop has to be done by the time the post
    // returns.
    EXPECT_EQ(stack(kTabAccount)->viewControllers().size(), 1u);
    EXPECT_EQ(stack(kTabSearch)->viewControllers().size(), 2u);
}

TEST_F(SystemTabBarDelegateTest, BarsOfHomeSearchAndAccountAreStyledOnceMessagingAndCartNever) {
    loggedIn = true;
    // Visits every tab and ends on home; the login is needed for indexes 2, 3 and 4 to open. The
    // mask starts at 54, or 2 + 4 + 16 + 32; styling tags 1, 2 and 4 clears 22 and leaves 32, the
    // bit of tag 5.
    for (std::size_t index : {1u, 2u, 3u, 4u, 5u, 0u})
        tabBar->selectTabByUser(index);
    const gfx::Color orange = gfx::Color::rgb255(245, 138, 0);
    for (int tag : {kTabHome, kTabSearch, kTabAccount}) {
        EXPECT_EQ(stack(tag)->navigationBar()->barStyle(), ui::BarStyle::Black) << tag;
        EXPECT_EQ(stack(tag)->navigationBar()->tintColor(), orange) << tag;
    }
    for (int tag : {kTabCart, kTabMessaging})
        EXPECT_EQ(stack(tag)->navigationBar()->barStyle(), ui::BarStyle::Default) << tag;
    // The "more" tab is no navigation stack: it keeps its bit.
    EXPECT_EQ(delegate->needsSetBarStyleMask(), 1u << kTabMore);

    // Styled once: a later change of the bar stays.
    stack(kTabSearch)->navigationBar()->setBarStyle(ui::BarStyle::Default);
    // Home is selected by now, so this is a real change of selection and would restyle the bar if
    // its bit were still set.
    delegate->switchToTabWithTag(kTabSearch);
    EXPECT_EQ(stack(kTabSearch)->navigationBar()->barStyle(), ui::BarStyle::Default);
}

TEST_F(SystemTabBarDelegateTest, TheTabSelectedAtLaunchHasItsLookBeforeAnySwitch) {
    // The fixture selected home before handing the controller over: its bar is already black, and
    // stays so after switching away and back.
    EXPECT_EQ(stack(kTabHome)->navigationBar()->barStyle(), ui::BarStyle::Black);
    EXPECT_EQ(stack(kTabHome)->navigationBar()->tintColor(), gfx::Color::rgb255(245, 138, 0));
    EXPECT_EQ(stack(kTabSearch)->navigationBar()->barStyle(), ui::BarStyle::Default) << "not shown yet";
    tabBar->selectTabByUser(1);
    tabBar->selectTabByUser(0);
    EXPECT_EQ(stack(kTabHome)->navigationBar()->barStyle(), ui::BarStyle::Black);
}

TEST_F(SystemTabBarDelegateTest, TabsAreFoundByTagWithTheFirstTabForAnUnknownTag) {
    EXPECT_EQ(delegate->controllerForTabWithTag(kTabAccount), tabBar->viewControllers()[4]);
    // An unknown tag means two things: the lookup gives the first tab, while the switch below does
    // nothing. Standing on index 3 before that switch keeps "no change" distinct from a fall back
    // to 0.
    EXPECT_EQ(delegate->controllerForTabWithTag(42), tabBar->viewControllers()[0]);
    // Messaging is gated and nobody is logged in, yet it opens, because a switch by tag does not
    // pass the gate.
    delegate->switchToTabWithTag(kTabMessaging);
    EXPECT_EQ(tabBar->selectedIndex(), 3u);
    delegate->switchToTabWithTag(42);
    EXPECT_EQ(tabBar->selectedIndex(), 3u);

    // Logged out, going back to a gated tab lands on home.
    delegate->setPreviousTabIndex(4);
    delegate->switchToPreviousTab();
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    loggedIn = true;
    // The previous index is still 4 after landing on home, so the same call reaches the account
    // tab once the user is logged in.
    delegate->switchToPreviousTab();
    EXPECT_EQ(tabBar->selectedIndex(), 4u);
}

TEST_F(SystemTabBarDelegateTest, CustomisingInstallsTheNewOrderAndSelectsTheSecondTab) {
    auto order = tabBar->viewControllers();
    // Search becomes the first tab and home the second, so index 1 holds the home stack
    // afterwards.
    std::swap(order[0], order[1]);
    tabBar->endCustomizing(order, true);
    EXPECT_EQ(tabBar->viewControllers(), order);
    EXPECT_EQ(tabBar->customizableViewControllers(), order);
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
}

TEST_F(SystemTabBarDelegateTest, HidingTheBarMovesItBelowTheViewAndBack) {
    const double height = tabBar->view()->bounds().size.height;
    EXPECT_FALSE(isTabBarHidden(*tabBar));
    // False here and true below take the same animation, so the clock must be advanced after both
    // calls before the frames are checked.
    setTabBarHidden(*tabBar, true, false);
    advance(kTabBarHidingDuration);
    EXPECT_TRUE(isTabBarHidden(*tabBar));
    EXPECT_EQ(tabBar->transitionView()->frame().size.height, height);
    setTabBarHidden(*tabBar, false, true);
    advance(kTabBarHidingDuration);
    EXPECT_FALSE(isTabBarHidden(*tabBar));
    EXPECT_EQ(tabBar->tabBar()->frame().origin.y, height - tabBar->tabBar()->frame().size.height);
    EXPECT_EQ(tabBar->transitionView()->frame().size.height, height - tabBar->tabBar()->frame().size.height);
}

TEST(TabBarLook, MaskKeepsTheAlphaAndTakesTheColour) {
    // One opaque, one half-transparent and one clear pixel.
    auto image = gfx::Image::create(3, 1, {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0});
    auto masked = addMaskWithColor(*image, gfx::Color::rgb255(255, 0, 0));
    EXPECT_EQ(masked->pixelAt(0, 0), 0xff0000ffu);
    // Alpha 128 passes through the opaque red unchanged and reads as 0x80.
    EXPECT_EQ(masked->pixelAt(1, 0), 0xff000080u);
    // For the clear pixel just the alpha byte is compared, since its colour does not show.
    EXPECT_EQ(masked->pixelAt(2, 0) & 0xffu, 0u);
}

}  // namespace
}  // namespace zm
