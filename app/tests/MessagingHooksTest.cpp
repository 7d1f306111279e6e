// The program's messaging adapters over the messaging kit, with the messaging client played by the chat
// module's recording fake: the account the application drives at launch and activation, and the chat of
// page taps.

#include "app/program/MessagingHooks.h"

#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ZMQuillozEzevoHelper.h"
#include "messaging/chat/tests/ChatTestSupport.h"
#include "models/ZMWapItem.h"
#include "shopping/account/more/ZMSettingsController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "shell/navigation/NavigationClasses.h"

namespace zm::app {
namespace {

using msg::chattest::FakeMessenger;

// A chat screen that only keeps the session and item it was made with, so a test can read whom and
// what a chat is about without building the real chat.
class MessagingHooksChatScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<MessagingHooksChatScreen> create() { return ui::makeRef<MessagingHooksChatScreen>(); }
    rt::Ref<db::ManagedObject> session;
    rt::Ref<ZMWapItem> item;
};

// Holds one account adapter over the base fixture's environment. The tests drive the account and
// then read the effect on the recording messenger, the environment or clientAutoLogin.
class MessagingHooksTest : public msg::chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Made after the base set-up because it takes the base's environment. The callback writes
        // into this fixture, so the account must not outlive it.
        account = std::make_shared<QuilloMessagingAccount>([this](bool on) { clientAutoLogin.push_back(on); },
                                                           environment);
    }
    void TearDown() override {
        // Released first, while the environment it was built over still stands.
        account.reset();
        ChatTest::TearDown();
    }

    std::shared_ptr<QuilloMessagingAccount> account;
    // Each auto-login switch the account passed on, in order; comparing the whole vector also
    // catches a repeated call.
    std::vector<bool> clientAutoLogin;
};

TEST_F(MessagingHooksTest, TheLaunchSetUpReachesTheEnvironmentTheClientAndTheScreensHook) {
    account->setCurrentAppVersion("zumaro_test_3.1");
    EXPECT_EQ(environment->getCurrentAppVer(), "zumaro_test_3.1");
    account->setMessengerAutoLogin(false);
    EXPECT_EQ(clientAutoLogin, std::vector<bool>{false});

    // The cast gives null both for no helper and for one of another type, so this shows that the
    // later success comes from the install call.
    EXPECT_FALSE(std::dynamic_pointer_cast<msg::ZMQuillozEzevoHelper>(msg::ZMQuilloHelper::defaultHelper()));
    account->installScreensHelper();
    EXPECT_TRUE(std::dynamic_pointer_cast<msg::ZMQuillozEzevoHelper>(msg::ZMQuilloHelper::defaultHelper()));
}

TEST_F(MessagingHooksTest, TheAccountLogsInWithThePasswordFirstAndWithTheTokenOnceTheClientStoredOne) {
    // The second argument is the site prefix and the nick in one, "cnzumaro" + "shop_buyer"; the
    // login below carries the two apart, as site and userId.
    account->setAccount("shop_buyer", "cnzumaroshop_buyer", "shop-pass-2");
    EXPECT_EQ(user->originalUserId(), "shop_buyer");
    EXPECT_FALSE(account->isLoginedOnce());

    account->autoLogin();
    ASSERT_EQ(messenger->logins.size(), 1u);
    EXPECT_EQ(messenger->logins[0].userId, "shop_buyer");
    EXPECT_EQ(messenger->logins[0].site, "cnzumaro");
    EXPECT_EQ(messenger->logins[0].token, "shop-pass-2");
    EXPECT_EQ(messenger->logins[0].pwType, msg::kQuilloPasswordTypePassword);
    // The token is in the store before the success is announced, so the login after the absence
    // has one to use.
    storeClientLogin("shop-token-2");
    FakeMessenger::post(msg::MessengerAccess::kMessengerLoginSuccess);
    EXPECT_TRUE(account->isLogined());
    EXPECT_TRUE(account->isLoginedOnce());

    // Resigning, then coming back.
    account->autoLogout();
    // Resigning ends the session but not the memory of it: the once-logged-in mark stays, and the
    // next autoLogin sends shop-token-2 as a token instead of shop-pass-2 as a password.
    EXPECT_FALSE(account->isLogined());
    EXPECT_TRUE(account->isLoginedOnce());
    account->autoLogin();
    ASSERT_EQ(messenger->logins.size(), 2u);
    EXPECT_EQ(messenger->logins[1].token, "shop-token-2");
    EXPECT_EQ(messenger->logins[1].pwType, msg::kQuilloPasswordTypeToken);
}

TEST_F(MessagingHooksTest, AnAbsenceOfFiveMinutesAtMostLogsInAgain) {
    EXPECT_TRUE(account->isNeedAutoLogin()) << "never hibernated";
    // 299 and 301 stand on either side of the 300-second limit. Exactly 300 would depend on the
    // moments that pass between making the date and the check.
    const std::pair<double, bool> cases[] = {{10, true}, {299, true}, {301, false}, {3600, false}};
    for (const auto& [secondsAgo, again] : cases) {
        account->setHibernatedDatetime(fnd::Date::dateWithTimeIntervalSinceNow(-secondsAgo));
        EXPECT_EQ(account->isNeedAutoLogin(), again) << secondsAgo << " s ago";
    }
}

// What a later run of the program starts from: the stored login, logged in with at launch however long ago the
// last run resigned (a time away counts within a run only).
TEST_F(MessagingHooksTest, ALaterRunFindsTheStoredLoginWhateverTheTimeAway) {
    EXPECT_FALSE(account->hasStoredLogin());
    storeClientLogin("shop-token-3");
    EXPECT_TRUE(account->hasStoredLogin());

    // One absence within the five minutes and one beyond: 400 seconds would answer false if the
    // time away still counted after the restart.
    for (const double secondsAgo : {30.0, 400.0}) {
        SCOPED_TRACE(secondsAgo);
        account->setHibernatedDatetime(fnd::Date::dateWithTimeIntervalSinceNow(-secondsAgo));
        // The next run: a fresh account object, set up at launch.
        msg::ZMQuilloUser::resetCurrentUserForTesting();
        // The reset leaves a new current user, which needs the environment again before the
        // account is set on it.
        msg::ZMQuilloUser::currentUser()->setEnvironment(environment);
        // The password is empty, so only the stored login is left to log in with.
        account->setAccount("sandbox_buyer", "cnzumarosandbox_buyer", "");
        EXPECT_TRUE(account->isNeedAutoLogin());
        EXPECT_TRUE(account->hasStoredLogin());
    }
    // Logging out by hand forgets the stored login, so a later launch finds none.
    environment->manualLogout();
    EXPECT_FALSE(account->hasStoredLogin());
}

TEST_F(MessagingHooksTest, TheUnreadCountIsTheSumOverTheConversations) {
    storeClientLogin();
    EXPECT_EQ(account->unreadMessageCount(), 0);
    messenger->addConversation("cnzumaroseller_a", 2);
    messenger->addConversation("cnzumaroseller_b", 0);
    messenger->addConversation("cnzumaroseller_c", 5);
    // Lets the work queued by the new conversations finish before counting; 2 + 0 + 5 gives 7.
    runUntilIdle();
    EXPECT_EQ(account->unreadMessageCount(), 7);
}

TEST_F(MessagingHooksTest, LoginSettingsTurnTheSoundAsAskedTheVibrationOffAndAreSaved) {
    account->applyLoginSettings(true);  // no settings row yet: nothing to change, nothing breaks
    storeClientLogin();
    // Creates the settings row that the first applyLoginSettings call had to do without.
    environment->updateUserInfo();
    auto settings = environment->getUserInfo();
    ASSERT_TRUE(settings);
    // Going on, off and on again shows the sound following the argument in both directions,
    // whatever value the row began with.
    for (bool sound : {true, false, true}) {
        // Turned on before every call, so the vibration found off is the work of this round and
        // not left from the last.
        settings->setValue("messageVibration", fnd::Value(true));
        account->applyLoginSettings(sound);
        EXPECT_EQ(environment->needPlayMessageSound(), sound);
        EXPECT_FALSE(environment->needPlayMessageVibrate());
        EXPECT_FALSE(environment->managedObjectContext()->hasChanges()) << "saved";
    }
}

// Adds a window, a parent screen to present on, and a shopping login. The messaging login is left
// to each test, since whether it stands decides if a chat opens at once or waits.
class MessagingHooksChatTest : public MessagingHooksTest {
protected:
    void SetUp() override {
        MessagingHooksTest::SetUp();
        msg::registerChatClasses();
        navigation::registerClasses();
        account->installScreensHelper();
        // Chats made from here on are the recording screen, which keeps the arguments it was
        // given; the flag is not looked at.
        msg::ChatScreens::setChatMaker([](const rt::Ref<db::ManagedObject>& session, const rt::Ref<ZMWapItem>& item, bool) {
            auto chat = MessagingHooksChatScreen::create();
            chat->session = session;
            chat->item = item;
            return chat;
        });
        window = makeWindow();
        parent = ui::ViewController::create();
        window->setRootViewController(parent);
        logInToShopping();
    }
    void TearDown() override {
        parent.reset();
        window.reset();
        MessagingHooksTest::TearDown();
    }
    // A chat is presented inside a navigation stack, so it is looked for at the top of that stack.
    // Null when nothing is presented, or when the presented controller or its top screen is of
    // another type.
    ui::Ref<MessagingHooksChatScreen> presentedChat() const {
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(parent->presentedViewController());
        return stack ? std::dynamic_pointer_cast<MessagingHooksChatScreen>(stack->topViewController()) : nullptr;
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> parent;
};

TEST_F(MessagingHooksChatTest, AChatWaitingForTheMessagingLoginOpensWhenItSucceeds) {
    QuilloChatOpener opener;
    EXPECT_FALSE(opener.isLoggingIn());
    // With no messaging login yet, this asks for one and keeps the chat waiting: one login is
    // recorded and nothing is presented.
    opener.startChat("shop_seller", parent);
    EXPECT_TRUE(opener.isLoggingIn());
    ASSERT_EQ(messenger->logins.size(), 1u);
    EXPECT_FALSE(presentedChat());

    // Nothing but the opener holds the chat helper meanwhile.
    storeClientLogin();
    FakeMessenger::post(msg::MessengerAccess::kMessengerLoginSuccess);
    runUntilIdle();
    EXPECT_FALSE(opener.isLoggingIn());
    auto chat = presentedChat();
    ASSERT_TRUE(chat);
    // The bare nick became a full id, "cnzumaro" + "shop_seller".
    EXPECT_EQ(chat->session->valueForKey("sessionId").stringValue(), "cnzumaroshop_seller");
}

TEST_F(MessagingHooksChatTest, AChatWhileLoggedInOpensAtOnceWithoutASecondLogin) {
    logInToMessaging();
    QuilloChatOpener opener;
    // This id already carries the prefix, which must not be added a second time.
    opener.startChat("cnzumaroshop_seller", parent);
    auto chat = presentedChat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->session->valueForKey("sessionId").stringValue(), "cnzumaroshop_seller") << "the prefix once";
    // The one login is that of logInToMessaging; the opener added none.
    EXPECT_EQ(messenger->logins.size(), 1u);
}

TEST_F(MessagingHooksChatTest, AScreensReadyStepTakesThePlaceOfTheChatOnceBothLoginsStand) {
    QuilloChatHelperHandOff handOff(environment);
    int ready = 0;
    // The pending chat is held in a local until the login succeeds. The counter is declared before
    // it and so outlives the step that refers to it.
    auto pending = handOff.startChat("sandbox_buyer", nullptr, parent, [&] { ++ready; });
    EXPECT_EQ(ready, 0) << "the messaging login comes first";
    storeClientLogin();
    FakeMessenger::post(msg::MessengerAccess::kMessengerLoginSuccess);
    runUntilIdle();
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(parent->presentedViewController()) << "no chat opens";

    // Without a ready step the chat opens, about the item it was given.
    auto item = ZMModel::model<ZMWapItem>();
    // Both logins stand by now, so the chat is presented within the call, with no wait for queued
    // work.
    auto chat = handOff.startChat("shop_seller", item, parent, {});
    ASSERT_TRUE(presentedChat());
    EXPECT_EQ(presentedChat()->item, item);
}

TEST_F(MessagingHooksChatTest, TheMessageSoundIsWrittenIntoTheMessagingSettingsAndSaved) {
    QuilloChatHelperHandOff handOff(environment);
    storeClientLogin();
    environment->updateUserInfo();
    for (bool sound : {true, false}) {
        handOff.storeMessageSound(sound);
        EXPECT_EQ(environment->needPlayMessageSound(), sound);
        EXPECT_FALSE(environment->managedObjectContext()->hasChanges()) << "saved";
    }
}

// A screen keeps the pending chat it started (the settings' sound waits for the messaging login): the chat
// must not keep the screen, or both outlive the window once the user has gone back.
TEST_F(MessagingHooksChatTest, AScreenKeepingItsPendingChatGoesOnceTheUserLeavesIt) {
    // The hand-off is shared by the whole program, so it is set for the settings screen here and
    // cleared at the end, lest later tests meet it.
    setQuilloChatHandOff(std::make_shared<QuilloChatHelperHandOff>(environment));
    auto stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    window->setRootViewController(stack);
    // Watches the screen without keeping it alive.
    std::weak_ptr<ZMSettingsController> gone;
    {
        // The screen, its cell and the switch are strong references; the block ends them, leaving
        // the stack as the test's only hold on the screen.
        auto settings = ZMSettingsController::create();
        gone = settings;
        stack->pushViewController(settings, false);
        runUntilIdle();
        auto cell = settings->tableView()->cellForRowAtIndexPath({0, 0});
        auto sound = cell ? std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView()) : nullptr;
        ASSERT_TRUE(sound);
        sound->setOn(!sound->isOn());
        // The event is sent by hand, as a finger on the switch would send it, so that the screen's
        // handler runs.
        sound->sendActionsForControlEvents(ui::ControlEventValueChanged);
        ASSERT_TRUE(settings->quilloChatHelper()) << "the sound waits for the messaging login";
        // The login was asked for but its success is never posted, so the chat is still pending
        // when the screen is popped.
        ASSERT_EQ(messenger->logins.size(), 1u);
    }
    // Popped without animation, then the queue is drained, so neither a transition nor queued work
    // still holds the screen when the weak reference is checked.
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_TRUE(gone.expired()) << "the settings screen outlived its place on the stack";
    setQuilloChatHandOff(nullptr);
}

}  // namespace
}  // namespace zm::app
