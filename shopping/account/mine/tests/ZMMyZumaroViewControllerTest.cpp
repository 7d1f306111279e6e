// The account page against the sandbox: the header before and after the user info (and after a failed
// one), the four sections with the order counts, the rows' screens, a single-flight refresh ended by
// the overview, and the confirmed logout.

#include "shopping/account/mine/MineClasses.h"
#include "shopping/account/mine/ZMMyZumaroViewController.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/mine/ZMNoticeDisplayView.h"
#include "shopping/checkout/orders/TradeManageFrontController.h"
#include "shopping/testing/AccountScreenTest.h"

#include "core/MessagingAccountHandOff.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "sandbox/FaultModes.h"
#include "shell/common/Badges.h"
#include "shell/common/PictureViews.h"

#include <cstdlib>

namespace {

using zm::ZMMyZumaroViewController;

// A screen opened by name, recording the selectors it was given.
class ScreenStandIn : public ui::ViewController {
public:
    // The constructor is protected, so an instance comes from create(). The friendship with
    // ui::Access is what lets ui::makeRef reach that constructor.
    friend struct ui::Access;
    static ui::Ref<ScreenStandIn> create() { return ui::makeRef<ScreenStandIn>(); }
    int initDisplayList = 0;
    void setInitDisplayList(int list) { initDisplayList = list; }
    static void describeClass(rt::ClassDescription<ScreenStandIn>& d) {
        // The selector is bound by its text, so a caller that knows the screen just by its
        // registered name can still hand it the list number. initDisplayList starts at 0, so a
        // later 1 shows that the call arrived.
        d.method("setInitDisplayList:", &ScreenStandIn::setInitDisplayList);
    }

protected:
    ScreenStandIn() = default;
};
// A type of its own, so that a cast can tell the favourites screen from the plain ScreenStandIn
// used for the address row. It describes no selector itself: setInitDisplayList: belongs to
// ScreenStandIn, which the test names as its superclass on registering.
class FavouritesStandIn : public ScreenStandIn {
public:
    friend struct ui::Access;
    static ui::Ref<FavouritesStandIn> create() { return ui::makeRef<FavouritesStandIn>(); }

protected:
    FavouritesStandIn() = default;
};

// The messaging screen, by its name.
class MessagingScreenStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<MessagingScreenStandIn> create() { return ui::makeRef<MessagingScreenStandIn>(); }

protected:
    MessagingScreenStandIn() = default;
};

// The messaging account as the page sees it, recording what the page asks of it.
class MessagingStandIn : public zm::MessagingAccountHandOff {
public:
    void setAccount(const std::string&, const std::string&, const std::string&) override {}
    bool isLoggedIn() const override { return loggedIn; }
    bool isLoggedInOnce() const override { return loggedInOnce; }
    // login and logout are recorded but leave loggedIn as it is. A test therefore sets the flag by
    // hand before it posts the notification that goes with the new state.
    void login() override { calls.push_back("login"); }
    void logout() override { calls.push_back("logout"); }
    std::int64_t unreadMessageCount() const override { return unread; }
    bool loggedIn = false;
    bool loggedInOnce = false;
    std::int64_t unread = 0;
    std::vector<std::string> calls;
};

// The medal store by its name: "requestMyBadges" counted, "badges" of entries with "uid".
class BadgeStoreStandIn : public rt::Object {
public:
    // Static because the store is made through its registered class name, so a test has no
    // instance to prepare beforehand. The values outlive a single test, so a test using them sets
    // both first.
    static inline int requests = 0;
    static inline std::vector<std::int64_t> uids;
    void requestMyBadges() { ++requests; }
    // The list is built anew from uids at each read, so a change to uids shows at the next read.
    // Entries with uid 0 stay in: {7, 0} gives two dictionaries, and leaving the 0 out of the
    // count is up to the page.
    fnd::Value badges() const {
        fnd::Value list = fnd::Value::array();
        for (std::int64_t uid : uids)
            list.append(fnd::Value::dictionary({{"uid", uid}}));
        return list;
    }
    static void describeClass(rt::ClassDescription<BadgeStoreStandIn>& d) {
        // "badges" can be read by name, but its setter ignores what is written, so uids remains
        // the one source of the list.
        d.method("requestMyBadges", &BadgeStoreStandIn::requestMyBadges)
            .addValue(
                "badges", [](const BadgeStoreStandIn& store) { return store.badges(); },
                [](BadgeStoreStandIn&, const fnd::Value&) {});
    }
};

class ZMMyZumaroViewControllerTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::accountmine::registerClasses();
    }
    void TearDown() override {
        zm::setMessagingAccountHandOff(nullptr);
        zm::ZMPrefsHelper::setUserBadgeEnabled(false);
        // The strip's pending timer step holds the strip, so dropping the page alone would not end
        // its rotation. It has to be stopped while the page can still be asked for it. The page is
        // null when a test never got as far as showPage().
        if (page && page->noticeDisplayView())
            page->noticeDisplayView()->stopDisplay();
        page.reset();
        navigation.reset();
        AccountScreenTest::TearDown();
    }
    void showPage(std::size_t account = 0) {
        // The login comes first, so the page is created with a user already there. Touching view()
        // at the end makes the view load at once. The loop is not run here: answers are still
        // outstanding on return, and a test that needs them calls settle() itself.
        logInAs(account);
        page = ZMMyZumaroViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(page);
        window->setRootViewController(navigation);
        (void)page->view();
    }
    // Asks the page for each cell directly instead of reading the cells on screen, so rows
    // scrolled out of sight count too. A row without a cell becomes "missing", which keeps the
    // later titles in their places and makes a failed comparison point at the row.
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        auto& table = *page->tableView();
        for (std::size_t section = 0; section < 4; ++section)
            for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
                auto cell = page->tableViewCellForRowAtIndexPath(table, {section, row});
                titles.push_back(cell ? cell->textLabel()->text() : "missing");
            }
        return titles;
    }
    void keepScreenshot(const std::string& name) {
        // The folder named by the environment variable wins, so pictures can be kept after the
        // run. Without it they go to the test's temporary folder.
        const char* kept = std::getenv(ui::testing::kFailureScreenshotFolderVariable);
        const std::string png = fnd::Paths::join(kept ? kept : temporaryFolder(), name + ".png");
        ASSERT_TRUE(ui::testing::screenshot(png).ok());
        // The file is read back and decoded, so a truncated or unreadable PNG fails too. A failed
        // ASSERT here leaves just this helper, and the calling test goes on.
        const auto bytes = fnd::readFile(png);
        ASSERT_TRUE(bytes.ok());
        ASSERT_TRUE(gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end())).ok());
    }

    ui::Ref<ZMMyZumaroViewController> page;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(ZMMyZumaroViewControllerTest, HeaderShowsDotsUntilTheInfoThenCreditsAndGrades) {
    showPage();
    // These checks run before settle(), while the user info is still outstanding. The name is
    // already known from the login, but the credits are not, so they show dots and the grade
    // picture has no superview.
    EXPECT_EQ(page->usernameLabel()->text(), "sandbox_buyer");
    EXPECT_EQ(page->buyerCreditLabel()->text(), "买家信用: ...");
    EXPECT_EQ(page->sellerCreditLabel()->text(), "卖家信用: ...");
    EXPECT_FALSE(page->buyerCreditImage()->superview());
    settle();
    EXPECT_EQ(page->buyerCreditLabel()->text(), "买家信用: 1288");
    EXPECT_EQ(page->sellerCreditLabel()->text(), "卖家信用: 7");
    // Both pictures take their x from the wider of the two labels, so they line up in one column.
    // With label widths of 90 and 70, for example, both would start at 90 + 88 = 178.
    const double wider = std::max(page->buyerCreditLabel()->sizeThatFits({1000, 20}).width,
                                  page->sellerCreditLabel()->sizeThatFits({1000, 20}).width);
    EXPECT_EQ(page->buyerCreditImage()->frame(), (gfx::Rect{wider + 88, 37, 100, 10}));
    EXPECT_EQ(page->sellerCreditImage()->frame(), (gfx::Rect{wider + 88, 55, 100, 10}));
    EXPECT_TRUE(page->buyerCreditImage()->superview());
    EXPECT_EQ(page->userAvatarView()->url(), sandbox->baseUrl() + "/quillo/headshow.htm?longId=cnzumarosandbox_buyer");
    // Shown again while the info is held, nothing is asked.
    page->viewWillAppear(false);
    // Requests are counted right after the appearance, before the loop runs, so a request started
    // and already answered could not hide behind the 0.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);

    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"待买家付款订单", "待卖家发货订单", "待买家确认收货订单", "三个月内成功订单",
                                                     "彩票订单", "机票订单", "收藏夹", "收货地址管理"}));
    auto countLabel = page->tableViewCellForRowAtIndexPath(*page->tableView(), {0, 0})->contentView()->viewWithTag(
        zm::TradeManageFrontController::kCountLabelTag);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(countLabel)->text(), "1");
    EXPECT_EQ(page->noticeDisplayView()->frame(), ZMMyZumaroViewController::kNoticeFrame);
    keepScreenshot("ZMMyZumaroViewController");
}

TEST_F(ZMMyZumaroViewControllerTest, ANickEscapesInGb18030) {
    // Each of the two Chinese characters takes two bytes in GB18030: C9 B3 and BA D0. UTF-8 would
    // give three bytes each and so a different address. The space becomes %20 and the plain letter
    // stays as it is.
    EXPECT_EQ(ZMMyZumaroViewController::avatarURLForNick("沙盒 b"),
              sandbox->baseUrl() + "/quillo/headshow.htm?longId=cnzumaro%C9%B3%BA%D0%20b");
}

TEST_F(ZMMyZumaroViewControllerTest, AFailedInfoIsAskedAgainOnTheNextAppearance) {
    // The user service fails this appearance and the next.
    sandbox->faults().set("zumaro.user.get", {zm::sandbox::FaultMode::Error, 2});
    showPage();
    settle();
    EXPECT_TRUE(page->needsLoadUserInfo());
    EXPECT_EQ(page->buyerCreditLabel()->text(), "买家信用: ...");
    page->viewWillAppear(false);
    // Counted before settle(), which would let the request finish and leave nothing to see. This
    // second attempt uses up the other of the two faults, so the info is still wanted afterwards.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 1u);
    settle();
    EXPECT_TRUE(page->needsLoadUserInfo());
}

TEST_F(ZMMyZumaroViewControllerTest, ARefreshRunsOnceAndEndsWithTheOverview) {
    showPage();
    settle();
    page->refreshButtonClicked();
    page->refreshButtonClicked();
    EXPECT_TRUE(page->isReloading());
    EXPECT_TRUE(page->refreshButton()->viewWithTag(ZMMyZumaroViewController::kSpinnerTag));
    // The two clicks together have started four requests. Had the second click got through while
    // the first refresh was running, the number would be higher.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 4u);
    settle();
    EXPECT_FALSE(page->isReloading());
    EXPECT_FALSE(page->refreshButton()->viewWithTag(ZMMyZumaroViewController::kSpinnerTag));
    // A failure notification ends it as well.
    page->refreshButtonClicked();
    // Posted by hand while the refresh's own requests are still out, so it is the notification
    // that ends the reloading and not their answers. The settle() after the check lets those
    // requests finish before teardown.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::TradeManageFrontController::kFailedNotification);
    EXPECT_FALSE(page->isReloading());
    settle();
}

TEST_F(ZMMyZumaroViewControllerTest, RowsOpenOnlyRegisteredScreens) {
    showPage();
    settle();
    // None of these sections' screens is registered yet, so the stack keeps just the page. The
    // second advance on each pass gives a push, had there been one, time to take effect.
    for (std::size_t section = 1; section < 4; ++section) {
        page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {section, 0});
        advance(1);
    }
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // Registered after the page was built and its rows were tapped, so the class must be looked up
    // at the tap. ScreenStandIn goes first because the next registration names it as the
    // superclass.
    rt::registerClass<ScreenStandIn, ui::ViewController>("ZMDeliveryViewController");
    rt::registerClass<FavouritesStandIn, ScreenStandIn>("ZMFavoriteListController");
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {2, 0});
    advance(1);
    auto favourites = std::dynamic_pointer_cast<FavouritesStandIn>(navigation->topViewController());
    ASSERT_TRUE(favourites);
    EXPECT_EQ(favourites->initDisplayList, 1);
    // Back to the page without animation, so the next row pushes from the root. It also gives the
    // last check its meaning: a favourites screen left on top would pass the cast to ScreenStandIn
    // as well.
    navigation->popToRootViewControllerAnimated(false);
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {3, 0});
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenStandIn>(navigation->topViewController()));
}

TEST_F(ZMMyZumaroViewControllerTest, ConfirmedLogoutClearsTheSessionAndShowsTheLoginWindow) {
    showPage();
    settle();
    // A cookie is planted so that the empty store checked after the logout proves a clearing and
    // not merely that nothing was ever there.
    net::Cookie session;
    session.name = "sid";
    session.value = "secret";
    session.domain = "127.0.0.1";
    net::CookieStore::shared()->setCookie(session);
    page->logoutAction();
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "确定要退出登录吗");
    keepScreenshot("ZMMyZumaroViewController-logout");
    // Cancelling comes first and must change nothing: the session and the user info are both still
    // there before the sheet is opened again.
    ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
    advance(1);
    EXPECT_TRUE(zm::RYX::isLoggedIn());
    EXPECT_TRUE(page->userInfo());

    bool loggedInAtNotice = false;
    // The int is never read; its shared pointer merely identifies the registration, which is
    // removed through the raw pointer. The removal matters because the handler writes to a local
    // variable by reference.
    auto observer = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(observer, zm::kUserLoggedOutNotification, nullptr,
                                                         [&](const fnd::Notification&) { loggedInAtNotice = zm::RYX::isLoggedIn(); });
    page->logoutAction();
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    EXPECT_FALSE(navigation->presentedViewController() || page->presentedViewController());  // queued, not at once
    advance(1);
    fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
    // The handler sampled the login state while the notification was being delivered. True here
    // and false on the next line fixes the order: observers are told first, and the session is
    // gone afterwards.
    EXPECT_TRUE(loggedInAtNotice);
    EXPECT_FALSE(zm::RYX::isLoggedIn());
    EXPECT_FALSE(page->userInfo());
    EXPECT_TRUE(page->needsLoadUserInfo());
    EXPECT_TRUE(net::CookieStore::shared()->cookies().empty());
    // Presented from the page, so over its navigation stack.
    auto presented = navigation->presentedViewController() ? navigation->presentedViewController() : page->presentedViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::LoginWindowController>(presented));
    // The counts are blanked by the overview.
    auto count = std::dynamic_pointer_cast<ui::Label>(page->tableViewCellForRowAtIndexPath(*page->tableView(), {0, 0})->contentView()->viewWithTag(
        zm::TradeManageFrontController::kCountLabelTag));
    EXPECT_EQ(count->text(), "...");
}

TEST_F(ZMMyZumaroViewControllerTest, MessagingButtonGoesOfflineConnectingOnlineWithTheUnreadCount) {
    auto messaging = std::make_shared<MessagingStandIn>();
    messaging->unread = 3;
    zm::setMessagingAccountHandOff(messaging);
    rt::registerClass<MessagingScreenStandIn, ui::ViewController>("ZMQuillixViewController");
    showPage();
    settle();
    // One reference serves the whole test, since the same button passes through all the states.
    // The title tells them apart: the text means offline, while an empty title means either the
    // spinner or the messaging picture.
    auto& button = *page->quilloButton();
    EXPECT_EQ(button.currentTitle(), "奎洛");
    const auto post = [](const char* name) { fnd::NotificationCenter::defaultCenter().postNotificationName(name); };

    post("NOTIFICATION_QUILLO_DID_LOGIN_SUCCESSFULLY");
    EXPECT_EQ(button.currentTitle(), "奎洛") << "a success while not connecting changes nothing";
    post("NOTIFICATION_QUILLO_DID_START_LOGIN");
    EXPECT_TRUE(page->isQuilloLogining());
    EXPECT_TRUE(button.viewWithTag(ZMMyZumaroViewController::kSpinnerTag));
    EXPECT_EQ(button.currentTitle(), "");
    page->quilloButtonClicked();
    EXPECT_TRUE(messaging->calls.empty()) << "no second login while one runs";

    post("NOTIFICATION_QUILLO_DID_LOGIN_FAILED");
    EXPECT_FALSE(page->isQuilloLogining());
    EXPECT_EQ(button.currentTitle(), "奎洛");
    post("NOTIFICATION_QUILLO_DID_START_LOGIN");
    messaging->loggedIn = true;
    post("NOTIFICATION_QUILLO_DID_LOGIN_SUCCESSFULLY");
    EXPECT_FALSE(button.viewWithTag(ZMMyZumaroViewController::kSpinnerTag));
    EXPECT_EQ(button.currentTitle(), "") << "the messaging picture in place of the title";
    EXPECT_EQ(page->qxMessageCount(), 3);
    ASSERT_TRUE(button.badgeView());
    EXPECT_FALSE(button.badgeView()->isHidden());
    messaging->unread = 0;
    post("NOTIFICATION_QUILLO_NEED_REFRESH_UNREAD_MESSAGES");
    // Either way of showing no badge is accepted: the view may be gone or merely hidden.
    EXPECT_TRUE(!button.badgeView() || button.badgeView()->isHidden()) << "no badge for 0";

    // Online: a double tap pushes the messaging screen once.
    page->quilloButtonClicked();
    page->quilloButtonClicked();
    advance(1);
    // Two controllers are the page and one messaging screen; a second push from the double tap
    // would make three.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // A given-up login, like a logout, leaves the button offline.
    post("NOTIFICATION_QUILLO_DID_GIVEUP_LOGIN");
    EXPECT_EQ(button.currentTitle(), "奎洛");

    // Logged out of the platform, a tap does nothing.
    messaging->loggedIn = false;
    zm::RYX::clearSession();
    page->quilloButtonClicked();
    // The list was never cleared in this test, so its being empty covers the earlier taps too:
    // none of them, while connecting, online or logged out, asked for a login.
    EXPECT_TRUE(messaging->calls.empty());
}

// A refresh never logs messaging out (that would forget its stored login): logged in it leaves messaging as it
// is, logged out after a login of this run it logs in again, and before any it leaves messaging alone.
TEST_F(ZMMyZumaroViewControllerTest, RefreshNeverLogsMessagingOutAndLogsInAgainWhenItIsOut) {
    auto messaging = std::make_shared<MessagingStandIn>();
    zm::setMessagingAccountHandOff(messaging);
    showPage();
    settle();
    // Every row of the table below takes a platform login for granted and varies just the
    // messaging side. Without that login the rows expecting no calls could pass for the wrong
    // reason.
    ASSERT_TRUE(zm::RYX::isLoggedIn());
    struct Case {
        const char* what;
        bool messagingLoggedIn;
        bool loggedInOnce;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"never logged in to messaging", false, false, {}},
        {"logged in to both", true, true, {}},
        {"messaging out", false, true, {"login"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messaging->calls.clear();
        messaging->loggedIn = c.messagingLoggedIn;
        messaging->loggedInOnce = c.loggedInOnce;
        page->refreshButtonClicked();
        settle();
        EXPECT_EQ(messaging->calls, c.calls);
    }

    // The logout logs messaging out 0.8 s later.
    messaging->calls.clear();
    page->logoutInBackground();
    EXPECT_TRUE(messaging->calls.empty());
    advance(1);
    EXPECT_EQ(messaging->calls, (std::vector<std::string>{"logout"}));
}

TEST_F(ZMMyZumaroViewControllerTest, MedalsOnlyWithThePrefAndCountedByTheirIds) {
    rt::registerClass<BadgeStoreStandIn>("ZMBadgeController");
    BadgeStoreStandIn::requests = 0;
    // Two of the four entries have a uid other than 0, so the title expected below is "2" and not
    // "4".
    BadgeStoreStandIn::uids = {7, 0, 9, 0};
    showPage();
    settle();
    EXPECT_FALSE(page->badgeButton());
    EXPECT_FALSE(page->myBadgeController());
    // With the switch off even a login must not reach the store, although its class is registered
    // by now.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    EXPECT_EQ(BadgeStoreStandIn::requests, 0);

    // The switch comes with the home configuration, after the page was built: the shown page follows it.
    zm::ZMPrefsHelper::setUserBadgeEnabled(true);
    settle();
    ASSERT_TRUE(page->badgeButton());
    // Turning the switch on is enough to ask for the medals once. The login notification further
    // down brings the count to 2.
    EXPECT_EQ(BadgeStoreStandIn::requests, 1);
    fnd::NotificationCenter::defaultCenter().postNotificationName("ZMBadgeDidGetSuccessNotification");
    EXPECT_EQ(page->badgeButton()->currentTitle(), "2");
    BadgeStoreStandIn::uids = {0, 0};
    fnd::NotificationCenter::defaultCenter().postNotificationName("ZMBadgeDidGetSuccessNotification");
    EXPECT_EQ(page->badgeButton()->currentTitle(), "0");
    fnd::NotificationCenter::defaultCenter().postNotificationName("ZMBadgeDidGetFailedNotification");
    EXPECT_EQ(page->badgeButton()->currentTitle(), "0") << "a failure keeps the title";
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    EXPECT_EQ(BadgeStoreStandIn::requests, 2);
    zm::ZMPrefsHelper::setUserBadgeEnabled(false);
    EXPECT_FALSE(page->badgeButton()) << "switched off: the button goes too";
    EXPECT_FALSE(page->myBadgeController());
}

TEST_F(ZMMyZumaroViewControllerTest, APullPastTheHeaderRefreshesOnceAndTheHeaderClosesWithTheCounts) {
    showPage();
    settle();
    auto& table = *page->tableView();
    ui::testing::pullDown(table, 120);
    EXPECT_TRUE(page->isReloading());
    EXPECT_EQ(page->pullRefreshView()->state(), ui::PullRefreshHeaderView::kStateLoading);
    ui::testing::pullDown(table, 120);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 4u) << "single flight";
    settle();
    // The extra second gives the pull header time to close after the answers are in, before its
    // state is read.
    advance(1);
    EXPECT_FALSE(page->isReloading());
    EXPECT_EQ(page->pullRefreshView()->state(), ui::PullRefreshHeaderView::kStateNormal);
}

TEST_F(ZMMyZumaroViewControllerTest, TheTitleStartsRightOfTheLeftButtons) {
    showPage();
    settle();
    auto& bar = *navigation->navigationBar();
    // The frames are read directly below, so any pending layout of the bar has to be carried out
    // first.
    bar.layoutIfNeeded();
    const auto title = page->navigationItem()->titleView();
    const auto left = page->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_TRUE(title && left);
    EXPECT_GE(title->frame().x(), left->frame().maxX()) << "not under the left buttons";
    EXPECT_LE(title->frame().maxX(), bar.bounds().width());
    keepScreenshot("ZMMyZumaroViewController-bar");
}

TEST_F(ZMMyZumaroViewControllerTest, TheLastRowScrollsUpClearOfTheNoticesStrip) {
    showPage();
    settle();
    auto table = page->tableView();
    ASSERT_TRUE(table);
    table->setContentOffset(table->maximumContentOffset());
    const gfx::Rect last = table->rectForRowAtIndexPath({3, 0});
    // Turns the row's bottom edge from table content into page coordinates by adding the table's
    // top and taking off the scrolled distance. With a table at 0, a row ending at 500 and an
    // offset of 200, the edge lies at 300 on the page.
    const double bottomOnPage = table->frame().y() + last.maxY() - table->contentOffset().y;
    EXPECT_LE(bottomOnPage, ZMMyZumaroViewController::kNoticeFrame.y()) << "the address row above the strip";
}

}  // namespace
