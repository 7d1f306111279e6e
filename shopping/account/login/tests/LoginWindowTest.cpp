// The login window against the sandbox: the order of the empty-field checks, the focus, the check-code
// panel, failures, the success steps and the route's callbacks.

#include "shopping/account/login/LoginClasses.h"
#include "shopping/account/login/LoginViewController.h"
#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/testing/AccountScreenTest.h"

#include "core/PlugInManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpActivity.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"
#include "sandbox/AppServicesEndpoint.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/PictureViews.h"

#include <filesystem>

namespace {

using zm::LoginViewController;
using zm::LoginWindowController;
using zm::ZMLoginDataStore;
using namespace ui::testing;

// Drives the login window over the fixture's opener and checks what reaches the screen, the stored
// login data and the opener. Most tests call present, then fill in the fields and start a login,
// and logIn returns once the loading overlay has gone, whatever the result. The opener records the
// selectors called on it with their arguments, so a test can check that a callback came and that
// none came too early. The success callback is delayed, so the clock must be advanced before it
// can be seen. The route tests build windows from URLs instead and look at their ownership and
// callback names.
class LoginWindowTest : public accounttest::AccountScreenTest {
protected:
    // The authorised flag is static and would carry over from an earlier test; starting at false
    // makes the later check for true depend on the login made in the test itself.
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::accountlogin::registerClasses();
        zm::UserAuthorizeUtility::setSessionUserAuthorized(false);
        // The int's value is never read; the object only stands for the observer. As a member it
        // lives as long as the counter that the callback raises through the captured this.
        m_observer = std::make_shared<int>(0);
        fnd::NotificationCenter::defaultCenter().addObserver(m_observer, zm::kUserLoggedInNotification, nullptr,
                                                             [this](const fnd::Notification&) { ++loggedInPosts; });
    }

    // A window presented over the opener with the callbacks the tab bar and the shell's screens use.
    ui::Ref<LoginViewController> present(const std::string& success = "loginSuccess:",
                                          const std::string& cancel = "loginFailed:") {
        // Delegate, selectors and user info are all in place before the window is shown. The
        // targetIndex of 4 is there to be followed: it must come back as the argument of the
        // success callback.
        window_ = LoginWindowController::create();
        EXPECT_TRUE(window_);
        window_->setLoginDelegate(opener);
        window_->setLoginSuccessSelector(success);
        window_->setLoginCancelSelector(cancel);
        window_->setUserInfo(fnd::Value::dictionary({{"targetIndex", 4}}));
        opener->presentModalViewController(window_, false);
        // The window sets its focus only after this delay, so a test that asks for the first
        // responder without the step would look too early.
        advance(LoginViewController::kFocusDelay);
        return window_->loginViewController();
    }

    // Empties the field first because typeText adds to what is there: a stored name already filled
    // in by the window would otherwise end up in front of the typed one.
    void type(ui::TextField& field, const std::string& text) {
        field.setText("");
        typeText(field, text);
    }

    // Returns on success and failure alike, so the caller checks the outcome. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void logIn(LoginViewController& screen, const std::string& user, const std::string& password) {
        type(*screen.usernameField_, user);
        type(*screen.passwordField_, password);
        screen.loginAction();
        ASSERT_TRUE(runUntil([&] { return !loginPending(screen); }));
    }

    // The overlay may not exist yet, or may still exist after it was taken off the screen, so a
    // login counts as pending only while the overlay has a superview.
    static bool loginPending(LoginViewController& screen) {
        const auto& overlay = screen.hudLoadingView();
        return overlay && overlay->superview();
    }

    int loggedInPosts = 0;
    // Keeps the latest window alive after it is dismissed; the next call of present replaces it.
    ui::Ref<LoginWindowController> window_;
    std::shared_ptr<int> m_observer;
};

TEST_F(LoginWindowTest, EmptyFieldsAreNamedInFieldOrderAndNothingIsSent) {
    auto screen = present();
    struct Case {
        std::string user, password, alert;
        ui::TextField* focused;
    };
    // The first case fixes the order: with both fields empty only the user name is named. The
    // second shows that a filled password does not change that, and the third gets past the name
    // to the password.
    const std::vector<Case> cases = {
        {"", "", "请输入用户名", screen->usernameField_.get()},
        {"", "secret", "请输入用户名", screen->usernameField_.get()},
        {"someone", "", "请输入密码", screen->passwordField_.get()},
    };
    for (const Case& c : cases) {
        screen->usernameField_->setText(c.user);
        screen->passwordField_->setText(c.password);
        screen->loginAction();
        EXPECT_EQ(alertTitle(), c.alert);
        EXPECT_TRUE(c.focused->isFirstResponder()) << c.alert;
        // A null request shows that the check ended before any request was made, not that one was
        // sent and failed.
        EXPECT_EQ(screen->loginRequest(), nullptr);
        // The alert must go before the next pass. The first two cases expect the same title, so
        // one left over from the first could pass for the second.
        ASSERT_TRUE(tapAlertButton("确定"));
    }
}

TEST_F(LoginWindowTest, FocusFollowsTheStoredAccountName) {
    auto screen = present();
    EXPECT_TRUE(screen->usernameField_->isFirstResponder());
    EXPECT_EQ(screen->usernameField_->placeholder(), "手机号/会员名/邮箱");
    EXPECT_EQ(screen->passwordField_->placeholder(), "请输入密码");
    screen->cancelAction();
    // The first window has to be gone before another is presented over the same opener, so queued
    // work is run and the clock moved on.
    runUntilIdle();
    advance(1);

    ZMLoginDataStore::storeUserName(kUserName);
    screen = present();
    EXPECT_EQ(screen->usernameField_->text(), kUserName);
    EXPECT_EQ(screen->passwordField_->text(), "");
    // With the name filled in, the password is the first thing left to type, so the focus moves
    // there; the empty store above put it on the name.
    EXPECT_TRUE(screen->passwordField_->isFirstResponder());
}

TEST_F(LoginWindowTest, AWrongPasswordShowsTheSubMessageAndKeepsTheStoredName) {
    // The stored name differs from the one tried below, so a store left alone can be told from one
    // overwritten by the failed login.
    ZMLoginDataStore::storeUserName("earlier@sandbox.test");
    auto screen = present();
    logIn(*screen, kUserName, "not the password");
    EXPECT_EQ(alertTitle(), "登录失败");
    EXPECT_EQ(currentAlert()->message(), "您输入的密码和账户名不匹配，请重新输入");
    EXPECT_EQ(ZMLoginDataStore::userName(), "earlier@sandbox.test");
    // A zero origin means the form is not left shifted after the failure.
    EXPECT_EQ(screen->tableView_->frame().origin.y, 0);
    // A failed login calls neither selector, as the window stays open for another try; the cancel
    // selector belongs to cancelAction.
    EXPECT_TRUE(opener->calls.empty());
    EXPECT_EQ(screen->view()->viewWithTag(LoginViewController::kLoginHintTag)->isHidden(), false);
}

TEST_F(LoginWindowTest, SuccessStoresTheNameAndAVerifierAnnouncesAndCallsBackAfterTheDelay) {
    // The sandbox's request record outlives a single test, and the count of first-login reports
    // below must cover only the two logins made here.
    zm::sandbox::clearAppServiceRequests();
    auto screen = present();
    logIn(*screen, kUserName, kPassword);
    EXPECT_TRUE(zm::RYX::isLoggedIn());
    EXPECT_EQ(ZMLoginDataStore::userName(), kUserName);
    EXPECT_TRUE(ZMLoginDataStore::checkPassword(kPassword));
    EXPECT_TRUE(ZMLoginDataStore::hasLoggedInBefore());
    EXPECT_TRUE(zm::UserAuthorizeUtility::isUserAuthorizedInSession());
    // The request posts the login too, so observers hear it twice.
    EXPECT_EQ(loggedInPosts, 2);
    EXPECT_TRUE(screen->view()->viewWithTag(LoginViewController::kLoginHintTag)->isHidden());
    // The window has left the opener before the callback is made: nothing is presented and nothing
    // called yet. The selector arrives only once the delay has passed, when the opener can present
    // a screen of its own.
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    EXPECT_TRUE(opener->calls.empty());
    advance(LoginViewController::kSuccessCallbackDelay);
    ASSERT_EQ(opener->selectors(), std::vector<std::string>{"loginSuccess:"});
    // This is the value present put into the user info, carried through the login to the callback.
    EXPECT_EQ(opener->calls[0].argument["targetIndex"].intValue(), 4);
    settle();

    // A second login on the device reports no first login.
    zm::RYX::clearSession();
    screen = present();
    logIn(*screen, kUserName, kPassword);
    settle();
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();
    // Both logins ran after the record was cleared. A report for each would give 2 and no report
    // 0, so 1 shows that the mark of the earlier login outlasts clearSession.
    int firstLogins = 0;
    for (const auto& request : zm::sandbox::appServiceRequests())
        for (const auto& [name, value] : request.query)
            if (name == "clt_act" && value == LoginViewController::kFirstLoginAction)
                ++firstLogins;
    EXPECT_EQ(firstLogins, 1);

    // Exchanges of other queues (reports, pictures) store cookies on their workers and the page cache writes
    // on a thread of its own: the files are read once every exchange has ended and the cache's writes are
    // made, not while a write replaces one.
    ASSERT_TRUE(runUntil([] { return net::exchangesInProgress() == 0; }));
    ui::URLCache::flushShared();
    // The preference writer replaces its files through a temporary one beside them.
    fnd::UserDefaults::waitForPendingWrites();
    // Walks the whole data folder instead of a list of known files, so a password written by any
    // store, cookie file or cache would be found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder())) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = fnd::readFile(entry.path().string(), 64 * 1024 * 1024);
        // An unreadable file fails the test, since passing over it would leave its content
        // unsearched.
        ASSERT_TRUE(bytes.ok()) << entry.path() << ": " << bytes.error().describe();
        EXPECT_EQ(bytes->find(kPassword), std::string::npos) << entry.path();
    }
}

// Follows the check-code id through the logins: the first request meets a demand and gets an id,
// the second carries it with a wrong password, the third goes without one and gets a new id, and
// the fourth carries that and succeeds.
TEST_F(LoginWindowTest, ACheckCodeDemandShowsThePanelAndTheCodeGoesOnceWithTheNextLogin) {
    auto screen = present();
    logIn(*screen, kCheckCodeUserName, kCheckCodePassword);
    // The demand is no login failure to the user: the panel appears and no alert does.
    EXPECT_EQ(alertTitle(), "");
    ASSERT_TRUE(screen->checkCodeInputView());
    EXPECT_EQ(screen->checkCodeInputView()->superview(), screen->view());
    EXPECT_EQ(screen->checkCodeLabel()->text(), "请输入图片中的验证码");
    EXPECT_NE(screen->checkCodeImageView()->url().find("/checkcode/" + screen->checkCodeId() + ".png"), std::string::npos);
    EXPECT_TRUE(screen->checkCodeField()->isFirstResponder());
    // Copied because the screen drops its id after the next login, while the test still compares
    // against it twice.
    const std::string firstId = screen->checkCodeId();
    ASSERT_FALSE(firstId.empty());
    EXPECT_TRUE(runUntil([&] { return screen->checkCodeImageView()->image() != nullptr; }));

    // A pending code must be typed.
    screen->loginAction();
    EXPECT_EQ(alertTitle(), "请输入验证码");
    ASSERT_TRUE(tapAlertButton("确定"));

    // The right code with a wrong password: the id goes with this login only and is dropped after it.
    typeText(*screen->checkCodeField(), kCheckCode);
    screen->passwordField_->setText("wrong");
    screen->loginAction();
    // Checked before the reply is awaited: the panel goes as soon as the login is sent, and the
    // request already holds the id and the code.
    EXPECT_EQ(screen->checkCodeInputView()->superview(), nullptr);
    EXPECT_EQ(screen->loginRequest()->checkCodeId(), firstId);
    EXPECT_EQ(screen->loginRequest()->checkCode(), kCheckCode);
    ASSERT_TRUE(runUntil([&] { return !loginPending(*screen); }));
    EXPECT_EQ(alertTitle(), "登录失败");
    // The failure concerned the password, yet the id is gone too, so the used code cannot be sent
    // a second time.
    EXPECT_EQ(screen->checkCodeId(), "");
    ASSERT_TRUE(tapAlertButton("确定"));

    // So the next login goes without a code and meets a new demand, which the right code passes.
    screen->passwordField_->setText(kCheckCodePassword);
    screen->loginAction();
    EXPECT_EQ(screen->loginRequest()->checkCodeId(), "");
    ASSERT_TRUE(runUntil([&] { return !loginPending(*screen); }));
    const std::string secondId = screen->checkCodeId();
    EXPECT_FALSE(secondId.empty());
    EXPECT_NE(secondId, firstId);
    typeText(*screen->checkCodeField(), kCheckCode);
    // Return in the code field starts the login just as loginAction does.
    ASSERT_TRUE(pressReturn(*screen->checkCodeField()));
    ASSERT_TRUE(runUntil([&] { return !loginPending(*screen); }));
    EXPECT_TRUE(zm::RYX::isLoggedIn());
    EXPECT_EQ(zm::RYX::userNick(), "sandbox_newcomer");
}

TEST_F(LoginWindowTest, CancelCallsTheCancelSelectorAtOnceAndAClearedNameStaysEmpty) {
    ZMLoginDataStore::storeUserName(kUserName);
    auto screen = present();
    // A stored name puts the focus on the password field, so the name field has to take it before
    // it can be cleared.
    screen->usernameField_->becomeFirstResponder();
    ASSERT_TRUE(screen->usernameField_->clear());
    screen->cancelAction();
    // No clock step comes first: unlike the delayed success callback, the cancel selector is
    // called within cancelAction.
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"loginFailed:"});
    // The emptied field has replaced the stored name, so the name cleared by the user does not
    // come back.
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
}

// A route opens the window on a stack, its target: the stack holds the window, and the window holds the stack
// only weakly, so both go once let go, a second screen pushed in the window too. A step waiting on the login,
// which only the window holds, lives as long as the window.
TEST_F(LoginWindowTest, TheWindowHoldsTheStackItIsOpenedOnWeaklyAndAPendingStepForItsLifetime) {
    zm::PlugInManager::registerPluginForScheme("LoginWindowController", "login");
    std::weak_ptr<ui::ViewController> stackLeft, windowLeft;
    {
        // The block ends the test's own strong references. After it, a stack or window still alive
        // could only be kept by a reference between the two.
        auto stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        auto login = std::dynamic_pointer_cast<LoginWindowController>(
            zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("login://x"), stack));
        ASSERT_TRUE(login);
        EXPECT_EQ(login->loginDelegate(), stack);
        stack->pushViewController(login, false);
        login->pushViewController(ui::ViewController::create(), false);
        stackLeft = stack;
        windowLeft = login;
    }
    EXPECT_TRUE(stackLeft.expired());
    EXPECT_TRUE(windowLeft.expired());

    auto step = std::make_shared<rt::Object>();
    std::weak_ptr<rt::Object> stepLeft = step;
    auto login = LoginWindowController::create();
    login->setLoginDelegate(step);
    // From here the test holds the step only weakly, so finding it alive below proves that the
    // window owns it.
    step.reset();
    EXPECT_FALSE(stepLeft.expired()) << "the window owns the step";
    EXPECT_EQ(login->loginDelegate(), stepLeft.lock());
    login.reset();
    EXPECT_TRUE(stepLeft.expired());
}

// A route's callback names count only when the target declares them as methods.
TEST_F(LoginWindowTest, RouteCallbacksAreTakenOnlyWhenTheTargetDeclaresThem) {
    zm::PlugInManager::registerPluginForScheme("LoginWindowController", "login");
    struct Case {
        std::string url;
        std::string success, cancel;
    };
    // Names are kept as written, with or without the colon. The third case names methods the
    // target has but does not declare for callbacks, and both come out empty. The last carries
    // percent-encoded JSON that sets the success selector and a userInfo with targetIndex 3. The
    // checks after the loop pick cases by position, so the order matters.
    const std::vector<Case> cases = {
        {"login://xxx?loginSuccessSelector=loginSuccess&loginCancelSelector=loginFailed", "loginSuccess", "loginFailed"},
        {"login://xxx?loginSuccessSelector=loginSuccess:&loginCancelSelector=loginFailed:", "loginSuccess:", "loginFailed:"},
        {"login://xxx?loginSuccessSelector=dismissViewControllerAnimated:&loginCancelSelector=view", "", ""},
        {"login://xxx", "", ""},
        {"login://tabbar?_obj_property_=%7B%22loginSuccessSelector%22%3A%22loginSuccess%3A%22%2C%22userInfo%22%3A%7B%22targetIndex%22%3A3%7D%7D",
         "loginSuccess:", ""},
    };
    for (const Case& c : cases) {
        auto controller = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(c.url), opener);
        auto login = std::dynamic_pointer_cast<LoginWindowController>(controller);
        ASSERT_TRUE(login) << c.url;
        EXPECT_EQ(login->loginDelegate(), opener) << c.url;
        EXPECT_EQ(login->loginSuccessSelector(), c.success) << c.url;
        EXPECT_EQ(login->loginCancelSelector(), c.cancel) << c.url;
    }
    auto fromTabBar = std::dynamic_pointer_cast<LoginWindowController>(
        zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(cases.back().url), opener));
    // The nested userInfo object arrives as a dictionary, not as text: its targetIndex reads as
    // the number 3.
    EXPECT_EQ(fromTabBar->userInfo()["targetIndex"].intValue(), 3);

    // An undeclared name calls nothing on cancel.
    auto undeclared = std::dynamic_pointer_cast<LoginWindowController>(
        zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(cases[2].url), opener));
    // This window comes from the third case, whose selectors are both empty, so cancelling must
    // leave the opener without a call.
    opener->presentModalViewController(undeclared, false);
    undeclared->loginViewController()->cancelAction();
    EXPECT_TRUE(opener->calls.empty());
}

}  // namespace
