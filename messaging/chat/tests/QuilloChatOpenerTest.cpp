#include "messaging/chat/tests/ChatTestSupport.h"

#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ZMQuilloChatHelper.h"
#include "messaging/chat/ZMQuilloContactStatusModel.h"
#include "messaging/chat/ZMQuillozEzevoHelper.h"

#include "models/ZMWapItem.h"
#include "sandbox/SandboxServer.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/navigation/ZMNavigationBar.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpResponse.h"

namespace zm::msg::chattest {
namespace {

// What the chat screens' maker was asked for.
class ChatScreenStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<ChatScreenStandIn> create() { return ui::makeRef<ChatScreenStandIn>(); }
    rt::Ref<db::ManagedObject> session;
    rt::Ref<ZMWapItem> item;
    // Starts as false, so a true value seen in a test must have come through the maker.
    bool showSellerShop = false;
};

class TakingOverDelegate : public ZMQuilloChatHelperDelegate {
public:
    // Returning true tells the helper that the chat has been dealt with, after which it neither
    // inserts a conversation nor presents a screen.
    bool openChatViewWithTargetUserId(const std::string& userId) override {
        opened.push_back(userId);
        return true;
    }
    std::vector<std::string> opened;
};

class QuilloChatOpenerTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        registerChatClasses();
        navigation::registerClasses();
        // The default helper is shared by the process and one test below replaces it, so it is set
        // anew before each test.
        ZMQuilloHelper::setDefaultHelper(std::make_shared<ZMQuillozEzevoHelper>());
        ChatScreens::setChatMaker([this](const rt::Ref<db::ManagedObject>& session, const rt::Ref<ZMWapItem>& item,
                                         bool showSellerShop) {
            auto chat = ChatScreenStandIn::create();
            chat->session = session;
            chat->item = item;
            chat->showSellerShop = showSellerShop;
            ++chatsMade;
            return chat;
        });
        window = makeWindow();
        parent = ui::ViewController::create();
        // The parent needs a window to present from, and its view is where the overlay is
        // expected.
        window->setRootViewController(parent);
        storeClientLogin();  // the store of the messaging user is open
    }
    void TearDown() override {
        parent.reset();
        window.reset();
        ChatTest::TearDown();
    }

    ui::Ref<ChatScreenStandIn> presentedChat() const {
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(parent->presentedViewController());
        return stack ? std::dynamic_pointer_cast<ChatScreenStandIn>(stack->topViewController()) : nullptr;
    }
    // Compares with the parent's own view, so an overlay added to some other view does not count
    // as shown.
    bool overlayShown(ZMQuilloChatHelper& helper) const {
        return helper.activityIndicator()->superview() == parent->view();
    }
    // Counts what is really in the messaging store, whereas messenger->calls tells only what was
    // asked of the client. Reading the value requires the fetch to have succeeded.
    std::size_t conversationCount() {
        db::FetchRequest request;
        request.entityName = "QXSession";
        return messenger->managedObjectContext()->countForFetchRequest(request).value();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> parent;
    int chatsMade = 0;
};

// The prefix is added unless the nick already begins with it, so "cnzumaro" alone stays as it is.
// An empty nick becomes the bare prefix, while an absent one stays absent.
TEST(QuilloChatOpenerIdsTest, TheSitePrefixIsNeverDoubled) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"sandbox_seller", "cnzumarosandbox_seller"},
        {"cnzumarosandbox_seller", "cnzumarosandbox_seller"},
        {"cnzumaro", "cnzumaro"},
        {"卖家小店", "cnzumaro卖家小店"},
        {"", "cnzumaro"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [nick, id] : cases)
        EXPECT_EQ(ZMQuilloChatHelper::quilloUserIdFromNick(nick), id) << nick.value_or("nil");
}

// With both logins in place startChat() does everything before it returns: it inserts the
// conversation, makes the screen with the item and presents it. No overlay is shown, as there is
// nothing to wait for.
TEST_F(QuilloChatOpenerTest, LoggedInToBothTheChatIsPresentedAtOnce) {
    logInToShopping();
    logInToMessaging();
    auto item = std::make_shared<ZMWapItem>();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameTargetItemParentViewController(
        "sandbox_seller", item, parent);
    EXPECT_EQ(helper->targetQuilloUserId(), std::optional<std::string>("cnzumarosandbox_seller"));
    EXPECT_TRUE(helper->needActivityIndicator());
    helper->startChat();
    auto chat = presentedChat();
    ASSERT_TRUE(chat);
    EXPECT_FALSE(helper->activityIndicator()->superview()) << "no overlay";
    EXPECT_EQ(chat->session->valueForKey("sessionId").stringValue(), "cnzumarosandbox_seller");
    EXPECT_EQ(chat->item, item);
    EXPECT_TRUE(chat->showSellerShop);
    EXPECT_TRUE(chat->isViewLoaded());
    EXPECT_TRUE(helper->isUsed());
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(parent->presentedViewController());
    EXPECT_TRUE(dynamic_cast<ZMNavigationBar*>(stack->navigationBar().get())) << "the host's navigation controller";
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"insert cnzumarosandbox_seller flag 0 save 1"});
    EXPECT_EQ(messenger->logins.size(), 1u) << "no further login";

    // Posts the account's success directly, without a login. The helper opened its chat already,
    // so it must not react again.
    FakeMessenger::post(kQuilloDidLoginSuccessfullyNotification);
    EXPECT_EQ(chatsMade, 1) << "a used helper opens nothing more";
}

// Without a messaging login startChat() starts one and covers the parent's view until the outcome.
// It sends the password, type 0, although the fixture has stored a token, so it is a normal login
// and not the automatic one.
TEST_F(QuilloChatOpenerTest, TheOverlayShowsWhileTheMessagingLoginRuns) {
    logInToShopping();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController("cnzumarosandbox_seller", parent);
    helper->startChat();
    ASSERT_EQ(messenger->logins.size(), 1u);
    EXPECT_EQ(messenger->logins[0].pwType, 0);
    EXPECT_TRUE(overlayShown(*helper));
    auto label = helper->activityIndicator()->textLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "正在连接");
    EXPECT_EQ(helper->activityIndicator()->frame(), parent->view()->bounds());
    EXPECT_FALSE(parent->presentedViewController());

    // This is the client's notification. The account turns it into its own success announcement,
    // and that is what makes the helper remove the overlay and open the chat.
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_FALSE(helper->activityIndicator()->superview());
    ASSERT_TRUE(presentedChat());

    FakeMessenger::post(kQuilloDidLoginSuccessfullyNotification);
    FakeMessenger::post(kQuilloDidStartLoginNotification);
    EXPECT_EQ(chatsMade, 1) << "a second success opens nothing";
    EXPECT_FALSE(helper->activityIndicator()->superview()) << "nor does a used helper show the overlay";
}

// A login that began before the chat was asked for (the launch's): connecting shows at once, no second login
// goes out, and its success opens the chat.
TEST_F(QuilloChatOpenerTest, ALoginAlreadyUnderWayShowsConnectingAtOnce) {
    logInToShopping();
    user->autoLogin();
    ASSERT_TRUE(user->isLogining());
    // Taken before the helper starts, so the comparison shows that startChat() added no request of
    // its own.
    const std::size_t logins = messenger->logins.size();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController("cnzumarosandbox_seller", parent);
    helper->startChat();
    EXPECT_EQ(messenger->logins.size(), logins);
    EXPECT_TRUE(overlayShown(*helper));
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_FALSE(helper->activityIndicator()->superview());
    EXPECT_TRUE(presentedChat());
}

TEST_F(QuilloChatOpenerTest, WithoutTheOverlayTheChatStillOpensAfterTheLogin) {
    logInToShopping();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController("cnzumarosandbox_seller", parent);
    // Must be set before startChat(), which is where the overlay would appear. It affects the
    // overlay alone; the helper still waits for the login and opens the chat.
    helper->setNeedActivityIndicator(false);
    helper->startChat();
    EXPECT_FALSE(helper->activityIndicator()->superview());
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_TRUE(presentedChat());
}

// The delegate receives the full id, "cnzumarosandbox_buyer" for the nick "sandbox_buyer". It is
// asked before a conversation is looked up or inserted, so the store stays empty when it takes
// over.
TEST_F(QuilloChatOpenerTest, ADelegateTakesOverWithoutAConversation) {
    logInToShopping();
    logInToMessaging();
    auto delegate = std::make_shared<TakingOverDelegate>();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameParentViewController("sandbox_buyer", parent);
    helper->setDelegate(delegate);
    helper->startChat();
    EXPECT_EQ(delegate->opened, std::vector<std::string>{"cnzumarosandbox_buyer"});
    EXPECT_EQ(conversationCount(), 0u);
    EXPECT_FALSE(parent->presentedViewController());
    EXPECT_EQ(chatsMade, 0);
}

// The conversation is found by its prefixed id and handed to the screen as the same object. No
// "insert" is recorded, and the store still holds one conversation afterwards.
TEST_F(QuilloChatOpenerTest, AnExistingConversationIsReused) {
    logInToShopping();
    logInToMessaging();
    auto existing = messenger->addConversation("cnzumarosandbox_seller", 4);
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameParentViewController("sandbox_seller", parent);
    helper->startChat();
    ASSERT_TRUE(presentedChat());
    EXPECT_EQ(presentedChat()->session, existing);
    EXPECT_EQ(conversationCount(), 1u);
    EXPECT_TRUE(messenger->calls.empty());
}

// A failed login takes the overlay away but does not use the helper up. It goes on listening, so a
// later login started elsewhere shows the overlay again and its success opens the chat, without
// another startChat().
TEST_F(QuilloChatOpenerTest, AHelperWhoseLoginFailedOpensAtTheNextSuccess) {
    logInToShopping();
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController("cnzumarosandbox_seller", parent);
    helper->startChat();
    FakeMessenger::post(MessengerAccess::kMessengerLoginFailed, FakeMessenger::error(1));
    EXPECT_FALSE(helper->activityIndicator()->superview());
    EXPECT_FALSE(helper->isUsed());
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));

    // Another screen's login succeeds.
    user->login();
    EXPECT_TRUE(overlayShown(*helper));
    FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_TRUE(presentedChat());
    EXPECT_TRUE(helper->isUsed());
}

TEST_F(QuilloChatOpenerTest, ALoggedOutShopperGetsTheLoginWindowFirst) {
    auto helper = ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController("cnzumarosandbox_seller", parent);
    // Records who is to be called back and over which controller the login window would appear,
    // without showing one.
    struct RecordingHooks : ZMQuilloHelper {
        void loginToZumaroWithTargetContainerController(const rt::Ref<rt::Object>& target,
                                                        const rt::Ref<ui::ViewController>& container) override {
            this->target = target;
            this->container = container;
        }
        rt::Ref<rt::Object> target;
        rt::Ref<ui::ViewController> container;
    };
    auto hooks = std::make_shared<RecordingHooks>();
    // The chat helper was created before this replacement, so the test also requires it to look up
    // the default helper when startChat() runs and not when it is made.
    ZMQuilloHelper::setDefaultHelper(hooks);
    helper->startChat();
    // The chat helper passes itself as the target. The login window calls it back by selector
    // name, as the two performSelector() calls below do, so renaming those selectors would break
    // the return path.
    EXPECT_EQ(hooks->target, helper);
    EXPECT_EQ(hooks->container, parent);
    EXPECT_TRUE(messenger->logins.empty());

    // The window calls back after the shopping login; a cancel does nothing.
    (void)helper->performSelector("cancelLoginTop:", fnd::Value());
    EXPECT_TRUE(messenger->logins.empty());
    logInToShopping();
    (void)helper->performSelector("loginToQuillo:", fnd::Value());
    EXPECT_EQ(messenger->logins.size(), 1u);
}

class ContactStatusTest : public ChatTest {
protected:
    // Port 0 lets the system pick a free port, so the address is known only once the server runs
    // and the settings have to be written after the start. Merging changes the presence address
    // and keeps the other settings.
    void SetUp() override {
        ChatTest::SetUp();
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config.value().port = 0;
        auto started = zm::sandbox::SandboxServer::start(config.value());
        ASSERT_TRUE(started.ok());
        sandbox = std::move(started.value());
        writeBundleFile("settings.json", fnd::Json::write(fnd::Settings::merged(
                                             fnd::Settings::shared().all(),
                                             fnd::Value::dictionary({{"messaging", fnd::Value::dictionary({{
                                                 "presenceServiceUrl", sandbox->baseUrl()}})}}))));
    }
    void TearDown() override {
        sandbox->stop();
        ChatTest::TearDown();
    }
    // Loads the status until the model reports.
    void loadStatus(ZMQuilloContactStatusModel& model) {
        // The request is asynchronous, so the loop is run until the model stops loading. That
        // alone does not mean success, which is why the tests check isLoaded() or the status
        // afterwards.
        model.getContactStatus();
        ASSERT_TRUE(runUntil([&] { return !model.isLoading(); }));
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
};

// The status is a single character after ten others, as in "arrStatus=1". The tests ask about a
// seller who is online, a nick outside ASCII that has to survive the URL, and one that looks like
// query text.
TEST_F(ContactStatusTest, TheEleventhCharacterTellsTheStatus) {
    auto online = ZMQuilloContactStatusModel::createWithContactNickName("sandbox_seller");
    loadStatus(*online);
    EXPECT_TRUE(online->isLoaded());
    EXPECT_TRUE(online->online());

    auto escaped = ZMQuilloContactStatusModel::createWithContactNickName("卖家小店");
    loadStatus(*escaped);
    EXPECT_TRUE(escaped->online()) << "the nick arrives whole";

    // Sent unescaped, this nick would add a second uids field naming the seller who is online. The
    // offline result shows that the whole text was taken as one nick.
    auto offline = ZMQuilloContactStatusModel::createWithContactNickName("sandbox_buyer&uids=sandbox_seller");
    loadStatus(*offline);
    EXPECT_FALSE(offline->online()) << "a nick cannot add query fields";
    EXPECT_EQ(offline->contactNickName(), "sandbox_buyer&uids=sandbox_seller");
}

TEST_F(ContactStatusTest, AnAnswerOfTenCharactersLeavesTheStatus) {
    // The answer for this nick ends before the eleventh character. The load still counts as done,
    // and the status keeps its initial value, offline.
    auto silent = ZMQuilloContactStatusModel::createWithContactNickName("sandbox_silent");
    loadStatus(*silent);
    EXPECT_TRUE(silent->isLoaded());
    EXPECT_FALSE(silent->online());

    // Answers read one after another by one model.
    struct Probe : ZMQuilloContactStatusModel {
        // Hands a made-up response to the model's completion method, so the reading of answers is
        // tested without a request.
        Probe() : ZMQuilloContactStatusModel("sandbox_seller") {}
        void answer(std::string_view text) {
            net::HttpResponse response;
            response.statusCode = 200;
            // Copies the bytes as they are, which lets an answer that is not valid UTF-8 reach the
            // model.
            response.body.assign(text.begin(), text.end());
            requestDidFinishLoad(response);
        }
    };
    auto probe = std::make_shared<Probe>();
    // One model reads all rows, so order matters: "arrStatus=" expects true only because the row
    // before it set true, and the final empty answer keeps the false before it. A '0' in eleventh
    // place means offline and another character online. Counting is by character: ten Chinese
    // characters and a 0 read as offline, although the 0 is the 31st byte. The literal "\xff" "0"
    // is split because a hex escape would otherwise swallow the 0.
    const std::pair<std::string_view, bool> answers[] = {
        {"arrStatus=1;", true},  {"arrStatus=", true}, {"arrStatus=0", false},
        {"arrStatus=7", true},   {"arrStatus=\xff" "0", true} /* not UTF-8: unchanged */,
        {"状态状态状态状态状态0", false}, {"", false}};
    for (const auto& [text, online] : answers) {
        probe->answer(text);
        EXPECT_EQ(probe->online(), online) << text;
    }
}

}  // namespace
}  // namespace zm::msg::chattest
