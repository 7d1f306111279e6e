// Re-authorisation: which prompt each state leads to, the password prompt's three tries, the one count of
// wrong safe codes over screens, the tab bar's session authorizer, and the safe-code settings.

#include "shopping/account/login/LoginClasses.h"
#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMPrivacySetViewController.h"
#include "shopping/account/login/ZMSafeCodeInputViewController.h"
#include "shopping/account/login/ZMSecuritySettingsViewController.h"
#include "shopping/testing/AccountScreenTest.h"

#include "platform/ui/NavigationController.h"

namespace {

using zm::UserAuthorizeUtility;
using zm::ZMLoginDataStore;
using zm::ZMPrivacySetViewController;
using namespace ui::testing;

// Puts a login state in place, asks for re-authorisation through the opener and follows the prompt
// to its end: a selector called on the opener, a login window, or no call. Login, password
// verifier, safe code, wrong-code count and the authorised flag outlive a single request, so tests
// build on what earlier steps left behind. Wrong safe codes lead to the password prompt, and wrong
// passwords to the login window. The settings tests use the same code entry to set, change and
// remove the safe code, and must refresh the list after the stored state changes.
constexpr const char* kSafeCode = "2468";

class ReauthorisationTest : public accounttest::AccountScreenTest {
protected:
    // A flag left true by an earlier test would let session requests pass without a prompt where a
    // safe code is set.
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::accountlogin::registerClasses();
        UserAuthorizeUtility::setSessionUserAuthorized(false);
    }
    // Cleared again here so that tests of other fixtures do not start out authorised; half of the
    // tests here end with a successful prompt.
    void TearDown() override {
        UserAuthorizeUtility::setSessionUserAuthorized(false);
        AccountScreenTest::TearDown();
    }

    // The session alone is not enough: the password prompt compares its answer with the stored
    // verifier, which is therefore put in place separately.
    void loggedInWithPassword() {
        logInAs(0);
        ASSERT_TRUE(ZMLoginDataStore::storePasswordVerifier(kPassword).ok());
    }
    void withSafeCode() { ASSERT_TRUE(ZMLoginDataStore::storeSafeCode(kSafeCode).ok()); }

    // What the opener presents, once its presentation has ended.
    template <class T>
    ui::Ref<T> presented() {
        // A null result means either that nothing is presented or that the screen is of another
        // type, so the call also serves as a question about what is shown.
        advance(1);
        return std::dynamic_pointer_cast<T>(opener->presentedViewController());
    }
    // Types a code into the safe-code screen on top of the opener.
    void typeCode(zm::SafeCodeEntryController& screen, const std::string& code) {
        // Adds to what the field holds, so a code can come in parts: "13" and then "57" make 1357.
        // The idle run lets the work started by the input finish before the test looks.
        typeText(*screen.textviewCopy(), code);
        runUntilIdle();
    }
    void answerPassword(const std::string& password) {
        auto alert = currentAlert();
        ASSERT_TRUE(alert);
        // The title tells the prompt from the wrong-password alert, which has the same button. The
        // line break at its end is part of the title.
        ASSERT_EQ(alert->title(), "请输入您的密码\n");
        auto field = alert->textFieldAtIndex(0);
        ASSERT_TRUE(field);
        field->setText(password);
        ASSERT_TRUE(tapAlertButton("确定"));
    }
};

TEST_F(ReauthorisationTest, EachStateLeadsToItsPrompt) {
    struct Case {
        bool loggedIn, safeCode, authorisedInRun, session;
        std::string expected;  // "login", "safecode", "password" or "success"
    };
    // Being logged out outweighs everything, as the second case shows. With a safe code, the plain
    // variant asks even when authorised, and the session variant passes only if it was authorised
    // in this run. Without a safe code, the plain variant asks for the password and the session
    // variant passes at once.
    const std::vector<Case> cases = {
        {false, false, false, false, "login"},    {false, true, true, true, "login"},
        {true, true, false, false, "safecode"},   {true, true, true, false, "safecode"},
        {true, false, false, false, "password"},  {true, false, true, false, "password"},
        {true, true, false, true, "safecode"},    {true, true, true, true, "success"},
        {true, false, false, true, "success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + (c.session ? " (session)" : ""));
        // Each case starts from no login and no safe code; otherwise what the case before had
        // stored would choose the prompt.
        zm::RYX::clearSession();
        ZMLoginDataStore::removeSafeCode();
        if (c.loggedIn)
            loggedInWithPassword();
        if (c.safeCode)
            withSafeCode();
        UserAuthorizeUtility::setSessionUserAuthorized(c.authorisedInRun);
        opener->calls.clear();
        auto utility = UserAuthorizeUtility::authUtilityWithDelegate(opener, "authSucceeded:", "authFailed:");
        c.session ? utility->showSessionAuth() : utility->show();
        // Stays as it is if nothing is found on screen. The password prompt is looked for last, as
        // it is an alert and not a presented controller.
        std::string shown = "success";
        if (presented<zm::LoginWindowController>())
            shown = "login";
        else if (presented<zm::ZMSafeCodeInputViewController>())
            shown = "safecode";
        else if (currentAlert())
            shown = "password";
        EXPECT_EQ(shown, c.expected);
        // An empty screen alone would not prove success, so the success selector must have been
        // called once; while a prompt is up, nothing may have been called.
        EXPECT_EQ(opener->selectors(), shown == "success" ? std::vector<std::string>{"authSucceeded:"}
                                                          : std::vector<std::string>{});
        // A prompt left open would be taken for that of the next case.
        closeEverything();
    }
}

TEST_F(ReauthorisationTest, TheSessionVariantSucceedsAtOnceWithNoObjectOnceAuthorised) {
    loggedInWithPassword();
    // The login without a safe code is enough here; no prompt has to be answered first.
    UserAuthorizeUtility::userSessionAuthorize(opener, "authSucceeded:");
    ASSERT_EQ(opener->selectors(), std::vector<std::string>{"authSucceeded:"});
    // The argument is null because the call passed at once; after an answered password prompt it
    // is the utility.
    EXPECT_TRUE(opener->calls[0].argument.isNull());
    EXPECT_EQ(currentAlert(), nullptr);
}

TEST_F(ReauthorisationTest, TwoWrongPasswordsThenTheRightOneSucceed) {
    loggedInWithPassword();
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    // Two is the highest number of wrong answers that still leaves a try. Closing each error alert
    // brings the prompt back, which answerPassword then checks by its title.
    for (int i = 0; i < 2; ++i) {
        answerPassword("wrong");
        EXPECT_EQ(alertTitle(), "密码错误");
        ASSERT_TRUE(tapAlertButton("确定"));
    }
    answerPassword(kPassword);
    ASSERT_EQ(opener->selectors(), std::vector<std::string>{"authSucceeded:"});
    // The right password sets the flag for the run, which the fixture had cleared.
    EXPECT_TRUE(UserAuthorizeUtility::isUserAuthorizedInSession());
}

TEST_F(ReauthorisationTest, ThreeWrongPasswordsClearTheStoredDataAndOpenTheLoginWindow) {
    loggedInWithPassword();
    // Stored only so that its removal can be seen at the end.
    ZMLoginDataStore::storeUserName(kUserName);
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    for (int i = 0; i < 3; ++i) {
        answerPassword("wrong");
        // The first two passes show the plain error; the third, with i at 2, shows the one that
        // asks for a new login.
        EXPECT_EQ(alertTitle(), i < 2 ? "密码错误" : "3次密码错误，请重新登录");
        ASSERT_TRUE(tapAlertButton("确定"));
    }
    EXPECT_TRUE(presented<zm::LoginWindowController>());
    EXPECT_FALSE(zm::RYX::isLoggedIn());
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
    EXPECT_FALSE(ZMLoginDataStore::checkPassword(kPassword));
    // Neither selector is called after the third error: the login window has taken over and the
    // request is not yet decided.
    EXPECT_TRUE(opener->calls.empty());
}

TEST_F(ReauthorisationTest, CancellingThePasswordPromptFails) {
    loggedInWithPassword();
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    // Cancelling reports failure at once, while a wrong answer only leads to another try.
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"authFailed:"});
}

// Nothing but the password alert on screen holds the utility: answered, it calls back and goes; dropped
// unanswered (the program's end), prompt or wrong-password alert, it goes without a call.
TEST_F(ReauthorisationTest, ThePasswordAlertsAloneHoldTheUtility) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // typed into the prompt in turn, each wrong one's alert then left up
        std::vector<std::string> selectors;
    };
    const std::vector<Case> cases = {
        {"answered", {kPassword}, {"authSucceeded:"}},
        {"prompt dropped", {}, {}},
        {"wrong-password alert dropped", {"wrong"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loggedInWithPassword();
        auto utility = UserAuthorizeUtility::authUtilityWithDelegate(opener, "authSucceeded:", "authFailed:");
        // Taken while the test still owns the utility; it watches the lifetime without prolonging
        // it.
        const rt::Weak<UserAuthorizeUtility> weak = utility;
        utility->show();
        // Gives up the test's own reference while the alert is up, so whatever keeps the utility
        // alive from here on is not the test.
        utility.reset();
        EXPECT_FALSE(weak.expired());
        for (const std::string& answer : c.answers)
            answerPassword(answer);
        // A case that expects no selector is one whose alert is still up, and that alert is taken
        // away without an answer.
        if (!c.selectors.empty()) {
            EXPECT_EQ(currentAlert(), nullptr);
        } else {
            EXPECT_FALSE(weak.expired()) << "the alert holds it";
            ui::dropShownPanels();
        }
        // Lets queued work end, since a reference held there would keep the utility alive past the
        // check below.
        runUntilIdle();
        EXPECT_EQ(opener->selectors(), c.selectors);
        // The callback's argument is the utility.
        opener->calls.clear();
        EXPECT_TRUE(weak.expired());
        // The answered case has authorised the run; the next case starts without that.
        UserAuthorizeUtility::setSessionUserAuthorized(false);
    }
}

TEST_F(ReauthorisationTest, TheRightSafeCodeSucceedsAndAuthorisesTheRun) {
    loggedInWithPassword();
    withSafeCode();
    UserAuthorizeUtility::userSessionAuthorize(opener, "authSucceeded:");
    auto screen = presented<zm::ZMSafeCodeInputViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->infoLabel()->text(), "请输入安全密码");
    EXPECT_TRUE(screen->textviewCopy()->isFirstResponder());
    // Half a code fills only its own boxes: the second shows 3 and the third stays empty. Nothing
    // is checked until the fourth digit.
    typeCode(*screen, "13");
    EXPECT_EQ(screen->digitBoxes()[1]->text(), "3");
    EXPECT_EQ(screen->digitBoxes()[2]->text(), "");
    // Completes 1357, which is not the stored 2468, so the message changes and the count goes from
    // 0 to 1.
    typeCode(*screen, "57");
    EXPECT_EQ(screen->infoLabel()->text(), "密码错误，请重新输入");
    EXPECT_EQ(ZMLoginDataStore::wrongSafeCodeCount(), 1);
    // The test does not empty the field first: the screen has dropped the wrong digits itself, or
    // these four would not be read as a new code.
    typeCode(*screen, kSafeCode);
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"authSucceeded:"});
    // A right code takes the count back from 1 to 0, so earlier slips do not add up with later
    // ones.
    EXPECT_EQ(ZMLoginDataStore::wrongSafeCodeCount(), 0);
    advance(1);
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    // Later session requests pass at once for the rest of the run; the plain variant still asks.
    UserAuthorizeUtility::userSessionAuthorize(opener, "authSucceeded:");
    // The first call came from the screen, the second directly from the request just made.
    EXPECT_EQ(opener->calls.size(), 2u);
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:");
    EXPECT_TRUE(presented<zm::ZMSafeCodeInputViewController>());
}

// The count of wrong codes is one over screens: two wrong on one screen and one on the next remove the
// safe code and ask for the password.
TEST_F(ReauthorisationTest, WrongSafeCodesCountAcrossScreensAndTheThirdAsksForThePassword) {
    loggedInWithPassword();
    withSafeCode();
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    auto first = presented<zm::ZMSafeCodeInputViewController>();
    ASSERT_TRUE(first);
    typeCode(*first, "0000");
    typeCode(*first, "1111");
    // Leaving the screen reports failure but keeps the count at 2; otherwise reopening it would
    // give three new tries.
    first->cancelAction();
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"authFailed:"});
    // Lets the first screen close, so that the lookup below finds the second one and not the
    // first.
    advance(1);

    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    auto second = presented<zm::ZMSafeCodeInputViewController>();
    ASSERT_TRUE(second);
    // One wrong code on this screen makes 2 + 1 = 3, and the safe code is removed.
    typeCode(*second, "2222");
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode(kSafeCode));
    answerPassword(kPassword);
    advance(1);
    EXPECT_EQ(opener->selectors(), (std::vector<std::string>{"authFailed:", "authSucceeded:"}));
    // The right password ends the whole request: the safe-code screen that led to the prompt is
    // closed as well.
    EXPECT_EQ(opener->presentedViewController(), nullptr);
}

TEST_F(ReauthorisationTest, GivingUpThePasswordAfterTheSafeCodeLogsOut) {
    loggedInWithPassword();
    withSafeCode();
    ZMLoginDataStore::storeUserName(kUserName);
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:", "authFailed:");
    auto screen = presented<zm::ZMSafeCodeInputViewController>();
    // The third code opens the password prompt, now the only way left to authorise.
    for (const char* code : {"0000", "1111", "2222"})
        typeCode(*screen, code);
    // Cancelling here does more than in the plain password prompt: besides the failure call, it
    // ends the login and empties the stored name, as the safe code is already gone.
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"authFailed:"});
    EXPECT_FALSE(zm::RYX::isLoggedIn());
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
}

TEST_F(ReauthorisationTest, TheTabBarsAuthorizerOpensTheTabOnlyAfterTheSafeCode) {
    loggedInWithPassword();
    withSafeCode();
    // The authorizer reports through a function instead of a selector on the opener, so the test
    // collects what that function is given.
    auto authorizer = zm::accountlogin::makeSessionAuthorizer();
    EXPECT_FALSE(authorizer->isUserAuthorizedInSession());
    std::vector<fnd::Value> opened;
    authorizer->showSessionAuth(fnd::Value::dictionary({{"targetIndex", 4}}), opener,
                                [&](const fnd::Value& info) { opened.push_back(info); });
    auto screen = presented<zm::ZMSafeCodeInputViewController>();
    ASSERT_TRUE(screen);
    typeCode(*screen, "9999");
    // A wrong code must not open the tab; the function runs once, after the right one.
    EXPECT_TRUE(opened.empty());
    typeCode(*screen, kSafeCode);
    ASSERT_EQ(opened.size(), 1u);
    // The info given with the request is handed back, so the receiver still knows which tab was
    // asked for.
    EXPECT_EQ(opened[0]["targetIndex"].intValue(), 4);
    EXPECT_TRUE(authorizer->isUserAuthorizedInSession());
}

// --- the safe-code settings ---

class SafeCodeSettingsTest : public ReauthorisationTest {
protected:
    void SetUp() override {
        ReauthorisationTest::SetUp();
        // The navigation controller becomes the window's root, and modal screens opened from the
        // list are found on it, which is why tapRow asks it and not the opener.
        navigation = ui::NavigationController::createWithRootViewController(opener);
        window->setRootViewController(navigation);
        list = zm::ZMSecuritySettingsViewController::create();
        navigation->pushViewController(list, false);
    }
    // Each section has a single row, so the section alone names it: 0 turns the code on or off, 1
    // changes it. A missing cell gives an empty string.
    std::string rowText(std::size_t section) {
        auto cell = list->tableView()->cellForRowAtIndexPath({section, 0});
        return cell ? cell->textLabel()->text() : std::string();
    }
    // Calls the list's delegate method as a tap would. Null means the row opened no entry screen.
    ui::Ref<ZMPrivacySetViewController> tapRow(std::size_t section) {
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {section, 0});
        advance(1);
        return std::dynamic_pointer_cast<ZMPrivacySetViewController>(navigation->presentedViewController());
    }
    // The rows are built from the stored state when the list appears, so after the clock step the
    // appearance is repeated by hand; rowText would otherwise read the old rows.
    void close() {
        advance(1);
        list->viewWillAppear(false);
    }
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<zm::ZMSecuritySettingsViewController> list;
};

TEST_F(SafeCodeSettingsTest, TurningOnNeedsTwoEqualEntries) {
    EXPECT_EQ(rowText(0), ZMPrivacySetViewController::kTurnOnMode);
    EXPECT_EQ(tapRow(1), nullptr);  // no change without a safe code
    auto entry = tapRow(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->infoLabel()->text(), "请输入安全密码");
    typeCode(*entry, "1357");
    EXPECT_EQ(entry->infoLabel()->text(), "请再次输入安全码");
    // 1358 does not match 1357, so both entries are dropped and the flag returns to 0. The next
    // code counts as a first entry again, and 2468 must then be typed twice.
    typeCode(*entry, "1358");
    EXPECT_EQ(entry->infoLabel()->text(), "两次输入安全码不匹配,请重新输入");
    EXPECT_EQ(entry->flag(), 0);
    typeCode(*entry, "2468");
    typeCode(*entry, "2468");
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode("2468"));
    // A fifth digit while the screen closes runs nothing.
    typeCode(*entry, "9");
    // The field still holds the four digits of the accepted code, not 24689.
    EXPECT_EQ(entry->textviewCopy()->text(), "2468");
    close();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(rowText(0), ZMPrivacySetViewController::kTurnOffMode);
}

TEST_F(SafeCodeSettingsTest, ChangingRefusesTheOldCodeAfterwards) {
    withSafeCode();
    // The list was built in SetUp, before the code was stored; without this call its rows would
    // still be those for no safe code.
    list->viewWillAppear(false);
    auto entry = tapRow(1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->infoLabel()->text(), "请输入旧安全码");
    // A wrong old code leaves the screen in change mode at its first step, where the right one is
    // then accepted.
    typeCode(*entry, "0000");
    EXPECT_EQ(entry->infoLabel()->text(), "安全码不正确，请重新输入");
    EXPECT_EQ(entry->authPwd(), ZMPrivacySetViewController::kChangeMode);
    typeCode(*entry, kSafeCode);
    EXPECT_EQ(entry->infoLabel()->text(), "请输入新安全码");
    // The new code needs two equal entries, as when turning it on; only then does it replace the
    // old one.
    typeCode(*entry, "1122");
    typeCode(*entry, "1122");
    close();
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode(kSafeCode));
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode("1122"));
}

TEST_F(SafeCodeSettingsTest, TurningOffTakesTheStoredCode) {
    withSafeCode();
    list->viewWillAppear(false);
    // The same row that turns the code on opens in turn-off mode here, because a code is stored.
    auto entry = tapRow(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->authPwd(), ZMPrivacySetViewController::kTurnOffMode);
    // Turning off takes the stored code once, with no second entry.
    typeCode(*entry, kSafeCode);
    close();
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_EQ(rowText(0), ZMPrivacySetViewController::kTurnOnMode);
}

TEST_F(SafeCodeSettingsTest, CancelWhileConfirmingKeepsTheCodeAsItWas) {
    withSafeCode();
    list->viewWillAppear(false);
    auto entry = tapRow(1);
    typeCode(*entry, kSafeCode);
    typeCode(*entry, "5555");
    // Comes after the old code was accepted and 5555 entered once. Nothing is stored before the
    // second equal entry, so 2468 must still pass.
    entry->cancelAction();
    close();
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode(kSafeCode));
}

}  // namespace

namespace {

// Digits that arrive at once (the driver's type, a paste) show each in its own box, as typed ones do; what is
// not a digit is dropped; a fifth digit is no part of the code.
TEST_F(ReauthorisationTest, EachDigitShowsInItsOwnBoxHoweverItArrives) {
    struct Case {
        std::vector<std::string> arrivals;
        std::vector<std::string> boxes;
        std::string held;
    };
    // The third case drops a letter and a multi-byte character between two digits and keeps "12";
    // the fourth adds to digits already there. All stay below four digits, so no code is checked
    // and each screen is still open to be cancelled.
    const Case cases[] = {
        {{"12"}, {"1", "2", "", ""}, "12"},
        {{"1", "2"}, {"1", "2", "", ""}, "12"},
        {{"1a😀2"}, {"1", "2", "", ""}, "12"},
        {{"13", "5"}, {"1", "3", "5", ""}, "135"},
    };
    loggedInWithPassword();
    withSafeCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrivals.front());
        UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:");
        auto screen = presented<zm::ZMSafeCodeInputViewController>();
        ASSERT_TRUE(screen);
        // Hands over each string in a single call, as a paste does, where typeCode would go
        // through typeText.
        for (const auto& arrival : c.arrivals)
            ASSERT_TRUE(screen->textviewCopy()->insertText(arrival));
        runUntilIdle();
        std::vector<std::string> boxes;
        for (const auto& box : screen->digitBoxes())
            boxes.push_back(box->text());
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(screen->textviewCopy()->text(), c.held);
        // No cancel selector was given, so cancelling adds no call, and the single success at the
        // end can come only from the last screen.
        screen->cancelAction();
        advance(1);
    }
    // Four and more at once: the first four are the code.
    UserAuthorizeUtility::userAuthorize(opener, "authSucceeded:");
    auto screen = presented<zm::ZMSafeCodeInputViewController>();
    ASSERT_TRUE(screen);
    // The input is 24689: the first four digits match the stored code and the 9 is left out.
    // Counted as part of the code, it would make the entry wrong.
    ASSERT_TRUE(screen->textviewCopy()->insertText(std::string(kSafeCode) + "9"));
    runUntilIdle();
    EXPECT_EQ(opener->selectors(), std::vector<std::string>{"authSucceeded:"});
}

}  // namespace
