// The check-code screen (its Finish button, what it posts, the account's logins with the code) and the
// in-chat browser against pages of a loopback server (titles, failures, the refused non-web move).

#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/LinkWebViewController.h"
#include "messaging/chat/ZMQuillixCheckCodeViewController.h"
#include "messaging/chat/tests/ChatTestSupport.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "shell/tabs/NamedScreens.h"

namespace zm::msg {
namespace {

// The address is compared as text in the image view, in the posted notification and in the login.
// No check depends on a picture arriving from it.
constexpr const char* kPictureURL = "http://127.0.0.1:1/authcode/guarded.png";

// Holds a window with a bare root controller, over which present() puts the screen. A test may
// call present() again once the earlier screen is dismissed; the new screen then replaces the old
// one in the member.
class CheckCodeTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Registration comes before present(), which makes the screen from its class name and not
        // from its type.
        registerChatClasses();
        window = makeWindow();
        root = ui::ViewController::create();
        window->setRootViewController(root);
    }
    void TearDown() override {
        // These references are dropped before the base teardown, so the fixture does not keep the
        // controllers alive past it.
        screen.reset();
        root.reset();
        ChatTest::TearDown();
    }
    // Made by name as the shell makes it, presented in a navigation controller.
    void present() {
        screen = std::dynamic_pointer_cast<ZMQuillixCheckCodeViewController>(
            makeNamedController("ZMQuillixCheckCodeViewController", "initWithCheckCodeURL:", {fnd::Value(kPictureURL)}));
        ASSERT_TRUE(screen);
        root->presentViewController(ui::NavigationController::createWithRootViewController(screen), false);
        // Pending view updates and queued work run here, so a test reads the screen in its settled
        // state, with the field already focused.
        ui::View::flushPendingUpdates();
        runUntilIdle();
    }
    ui::TextField& field() { return *screen->checkCodeTextField(); }
    bool finishEnabled() { return screen->finishButtonItem()->isEnabled(); }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<ZMQuillixCheckCodeViewController> screen;
};

// Types one character and deletes it again, so the button is seen going from disabled to enabled
// and back.
TEST_F(CheckCodeTest, FinishIsEnabledExactlyWhileTheFieldHoldsText) {
    present();
    EXPECT_EQ(screen->title(), "安全验证");
    EXPECT_EQ(screen->checkCodeImageView()->urlPath(), kPictureURL);
    EXPECT_EQ(screen->titleLabel()->text(), "发现您的帐号异常，请输入图中字符点击完成，进行验证。");
    EXPECT_TRUE(field().isFirstResponder());
    EXPECT_FALSE(finishEnabled());
    ASSERT_TRUE(field().insertText("4"));
    EXPECT_TRUE(finishEnabled());
    ASSERT_TRUE(field().deleteBackward());
    EXPECT_FALSE(finishEnabled());
    // Finish with an empty field does nothing.
    chattest::NotificationLog log({kQuilloDidFinishLoginCheckAuthCodeNotification});
    // The handler is called directly because the button is disabled at this point. This checks the
    // handler's own test for an empty field, apart from the button's state.
    screen->onClickFinishButton();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(root->presentedViewController());
}

// One log spans both rounds and its entries add up: entry 0 comes from Finish and entry 1 from
// Cancel. It listens for both names, so a wrong extra notification in either round would show.
TEST_F(CheckCodeTest, FinishPostsTheCodeWithThePictureAndCancelPostsNoObject) {
    chattest::NotificationLog log({kQuilloDidFinishLoginCheckAuthCodeNotification, kQuilloDidGiveupLoginCheckAuthCodeNotification});
    present();
    ASSERT_TRUE(field().insertText("4821"));
    screen->finishButtonItem()->sendAction();
    runUntilIdle();
    // Comparing the whole list of names shows that Finish posted once and that no give-up
    // notification came with it.
    ASSERT_EQ(log.names(), std::vector<std::string>{kQuilloDidFinishLoginCheckAuthCodeNotification});
    EXPECT_EQ(log.entries[0].second[kQueryKeyAuthCode].stringValue(), "4821");
    EXPECT_EQ(log.entries[0].second[MessengerAccess::kQueryKeyAuthCodeUrl].stringValue(), kPictureURL);
    EXPECT_FALSE(root->presentedViewController());

    // A second screen can go over the same root because Finish has dismissed the first.
    present();
    screen->cancelButtonItem()->sendAction();
    runUntilIdle();
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].first, kQuilloDidGiveupLoginCheckAuthCodeNotification);
    // Cancel carries a null object, so a receiver can't read a code or a picture address from it.
    EXPECT_TRUE(log.entries[1].second.isNull());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(CheckCodeTest, TheAccountLogsInWithTheCodeAndAWrongOneIsSaid) {
    // This plain login is logins[0], which is why the retry with the code is looked for at
    // logins[1].
    user->login();
    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginNeedCheckCode,
                                  chattest::FakeMessenger::checkCodeInfo(kPictureURL, 32));
    present();
    ASSERT_TRUE(field().insertText("1111"));
    // The retry is read straight after this call without running the loop, so the account has to
    // log in while the notification is being posted.
    screen->onClickFinishButton();
    ASSERT_EQ(messenger->logins.size(), 2u);
    EXPECT_EQ(messenger->logins[1].checkCode, "1111");
    EXPECT_EQ(messenger->logins[1].authCodeUrl, kPictureURL);
    EXPECT_EQ(messenger->logins[1].pwType, kQuilloPasswordTypeCheckCode);

    // After the rejected code the account stays logged out and an alert asks for a new login; no
    // third login is expected here.
    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginWrongCheckCode);
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "验证失败");
    EXPECT_EQ(alert->message(), "请重新登录!");
    EXPECT_FALSE(user->isLogined());
}

// Serves a small set of pages from the loopback server and opens them in the browser over a bare
// root. The routes are set before a test opens a page.
class LinkWebTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        registerChatClasses();
        window = makeWindow();
        root = ui::ViewController::create();
        window->setRootViewController(root);
        server().route("/titled.htm", {200, {}, "<html><head><title>青花茶杯</title></head><body><a href=\"/away\">away</a></body></html>",
                                       "text/html; charset=utf-8"});
        server().route("/untitled.htm", {200, {}, "<html><body>no title</body></html>", "text/html; charset=utf-8"});
        // The last argument makes the server hold the answer until release(), so a test can look
        // at the browser while the load is still under way.
        server().route("/slow.htm", {200, {}, "<html><head><title>slow</title></head></html>", "text/html", 0, false, true});
        server().route("/failing.htm", {503, {}, "unavailable", "application/octet-stream"});
        // The page's link is itself a web address. The change of scheme comes only with this
        // redirect, so the refusal has to work on the redirected request and not just on the
        // tapped link.
        server().route("/away", {302, {{"Location", "tel:13800138000"}}, ""});
    }
    void TearDown() override {
        // Answers still held are let go first, in case a test stopped before its own release().
        server().releaseAll();
        web.reset();
        root.reset();
        ChatTest::TearDown();
    }
    // Made by the chat's link maker and presented as the link hook presents it.
    void open(const std::string& path) {
        web = std::dynamic_pointer_cast<LinkWebViewController>(ChatScreens::makeLinkWeb(server().url(path)));
        ASSERT_TRUE(web);
        root->presentViewController(ui::NavigationController::createWithRootViewController(web), false);
        // Unlike present() above, this does not run the loop until idle, so a caller can still
        // catch the loading state.
        ui::View::flushPendingUpdates();
    }
    // Waits for the end of loading, whether it went well or not: the 503 page satisfies it too, so
    // callers check the title to tell the outcomes apart.
    bool loaded() {
        return runUntil([&] { return !web->webView()->isLoading(); });
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<LinkWebViewController> web;
};

TEST_F(LinkWebTest, ALoadShowsTheSpinnerThenThePagesTitle) {
    open("/slow.htm");
    // Once the server holds the request, the load has begun and can't finish, so the loading title
    // and the spinner can be checked without a race.
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/slow.htm") == 1; }));
    EXPECT_EQ(web->title(), "正在载入中...");
    auto item = web->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ActivityIndicatorView>(item->customView()));
    EXPECT_TRUE(web->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(web->navigationItem()->leftBarButtonItem()->title(), "完成");
    server().release("/slow.htm");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->title(), "slow");
    // The spinner's bar item is removed at the end of the load, not merely stopped.
    EXPECT_FALSE(web->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(web->navigationController()->navigationBar()->tintColor(), gfx::Color::rgb255(83, 86, 101));
    EXPECT_FALSE(web->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));

    web->navigationItem()->leftBarButtonItem()->sendAction();
    runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LinkWebTest, TitlesFailuresAndTheRefusedMoveToAnotherScheme) {
    struct Case {
        std::string path;
        std::string title;
    };
    // The page without a title must end with an empty one, which shows that the loading text is
    // cleared even when nothing replaces it.
    for (const Case& c : {Case{"/titled.htm", "青花茶杯"}, Case{"/untitled.htm", ""}, Case{"/failing.htm", "载入失败!"}}) {
        open(c.path);
        ASSERT_TRUE(loaded()) << c.path;
        EXPECT_EQ(web->title(), c.title) << c.path;
        EXPECT_FALSE(web->navigationItem()->rightBarButtonItem()) << c.path;
        // Dismissed so that the next open() can present over the same root.
        root->dismissViewControllerAnimated(false);
    }
    // A link of the page that moves to a dialling address is refused and handed to nobody.
    const std::size_t opened = ui::Application::sharedApplication().openedURLs().size();
    open("/titled.htm");
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(web->webView()->tapLinkWithText("away"));
    // Waits for the title and not for loaded(), since the first page has already finished loading
    // and loaded() could return at once.
    ASSERT_TRUE(runUntil([&] { return web->title() == "载入失败!"; }));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened);
    // rfind with position 0 looks only at the start of the string, so a result of 0 would mean
    // that the view had moved to the dialling address.
    EXPECT_NE(web->webView()->request()->url().rfind("tel:", 0), 0u);
}

// Asks the browser's own decision method about each address, so none of them has to be fetched.
// The page is opened first only to have a live web view to pass in.
TEST_F(LinkWebTest, OnlyWebAddressesMayLoad) {
    open("/titled.htm");
    ASSERT_TRUE(loaded());
    struct Case {
        std::string url;
        bool loads;
    };
    // The upper-case HTTPS entry shows that the scheme is compared without regard to case.
    for (const Case& c : {Case{"http://127.0.0.1/a", true}, Case{"HTTPS://127.0.0.1/a", true}, Case{"tel:10086", false},
                          Case{"quillix://open", false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}})
        EXPECT_EQ(web->webViewShouldStartLoadWithRequestNavigationType(*web->webView(), net::HttpRequest(c.url),
                                                                       ui::WebViewNavigationType::LinkClicked),
                  c.loads)
            << c.url;
}

}  // namespace
}  // namespace zm::msg
