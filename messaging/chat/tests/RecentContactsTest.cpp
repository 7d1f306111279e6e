// The recent contacts over a store of their own: the empty label, the list and the search with their
// predicates, deleting, the rows' short texts and badge, the title, the help button, opening a chat, and
// the apology overlay laid over the tab bar.

#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ZMChatViewController.h"
#include "messaging/chat/ZMQuillixContactCell.h"
#include "messaging/chat/ZMQuillixViewController.h"
#include "messaging/chat/tests/ChatTestSupport.h"

#include "core/RYX.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"

namespace zm::msg {
namespace {

// Host hooks that record the help page and wrap chats in plain navigation controllers.
class RecordingHelper : public ZMQuilloHelper {
public:
    rt::Ref<ui::NavigationController> createNavigationControllerWithRootViewController(
        const rt::Ref<ui::ViewController>& root) override {
        return ui::NavigationController::createWithRootViewController(root);
    }
    // Counts calls and leaves the bar as it is, so tests can see that the skin was asked for but
    // not how it looks.
    void customNavigationBarWhenComeInToQuillo(ui::NavigationBar*) override { ++skinned; }
    void loadTablePage(ui::NavigationController* navigation) override { helpPages.push_back(navigation); }
    // Borrowed pointers, kept for comparing identity; they must not be followed once the test has
    // let go of its stack.
    std::vector<ui::NavigationController*> helpPages;
    int skinned = 0;
};

class RecentContactsTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        useRepositoryBundle();
        ui::URLCache::resetShared();
        // Stored before a screen exists, so the list starts out with a messaging login on record.
        // Tests that need another one save over it before calling open().
        storeClientLogin();
        registerChatClasses();
        // The member is created with the fixture, so it exists by now. It has to be installed
        // before open(), so that the screen meets this helper from the start.
        ZMQuilloHelper::setDefaultHelper(helper);
        window = makeWindow();
    }
    void TearDown() override {
        // Lets go from the outside in, the tab bar before the stack it holds and the stack before
        // its screen, and all of it ahead of the base class's own cleanup.
        tabs.reset();
        navigation.reset();
        screen.reset();
        ui::URLCache::resetShared();
        ChatTest::TearDown();
    }

    // A saved conversation with a member of that nick and, when given, messages of those types (the last
    // one the latest).
    rt::Ref<db::ManagedObject> conversation(const std::string& nick, std::vector<int> types = {}, int unread = 0,
                                            const std::string& content = "hello") {
        auto context = manager->managedObjectContext();
        // The identifier is the nick behind a fixed prefix: "tea_house" becomes
        // "cnzumarotea_house", the value later tests compare with. Two conversations of the same
        // nick would share it.
        auto session = messenger->addConversation("cnzumaro" + nick, unread);
        auto person = context->insertNewObject("QXPerson").value();
        person->setValue("zm_id", fnd::Value("cnzumaro" + nick));
        person->setValue("zm_nick", fnd::Value(nick));
        session->addObject("members", person);
        for (int type : types) {
            auto message = context->insertNewObject("QXMessage").value();
            // The counter runs on across all conversations of a test, so no two messages get the
            // same identifier.
            message->setValue("messageId", fnd::Value(std::int64_t{++lastMessageId}));
            message->setValue("type", fnd::Value(type));
            message->setValue("content", fnd::Value(content));
            // The same moment for every message, so this cannot decide the order of the list;
            // latestTime below does.
            message->setValue("time", fnd::Value::date(zmtest::kTestEpoch - 60));
            message->setObject("session", session);
            // Overwritten on each pass, which leaves the last type in the list as the latest
            // message. With no types it stays unset, and such a conversation is not listed.
            session->setObject("latestMessage", message);
        }
        // Each message made so far adds a second. A first conversation with one message gets the
        // epoch plus 1, the next plus 2, so the one created last comes first in the list. One
        // without messages does not advance the counter and repeats the previous time.
        session->setValue("latestTime", fnd::Value::date(zmtest::kTestEpoch + lastMessageId));
        EXPECT_TRUE(context->save().ok());
        return session;
    }
    // Nests the screen in a stack, a tab bar and a window, because chats and the overlay are laid
    // over the tabs and need them there. The accessors below read this screen, so they may not be
    // used earlier.
    void open() {
        screen = ZMQuillixViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(screen);
        tabs = ui::TabBarController::create();
        tabs->setViewControllers({navigation});
        window->setRootViewController(tabs);
        // Layout first, then whatever work it and the loading have queued, so that tests start
        // from a settled list.
        ui::View::flushPendingUpdates();
        runUntilIdle();
    }
    ui::TableView& table() { return *screen->recentContactTableView(); }
    // Reads the nicks from the cells and not from the store, so it checks what a user would see,
    // in row order. It serves the main list and the search results alike.
    std::vector<std::string> nicks(ui::TableView& list) {
        std::vector<std::string> shown;
        list.layoutIfNeeded();
        for (std::size_t row = 0; row < list.numberOfRowsInSection(0); ++row)
            shown.push_back(cell(list, row)->nickNameLabel()->text());
        return shown;
    }
    static ui::Ref<ZMQuillixContactCell> cell(ui::TableView& list, std::size_t row) {
        list.layoutIfNeeded();
        // Prefers the cell on display, since that one carries the state a swipe has put on it.
        if (auto shown = std::dynamic_pointer_cast<ZMQuillixContactCell>(list.cellForRowAtIndexPath({0, row})))
            return shown;
        // A row that is not on display has no cell in the table, so the data source is asked to
        // make one. It shows the right content but is not part of the table.
        return std::dynamic_pointer_cast<ZMQuillixContactCell>(
            list.dataSource()->tableViewCellForRowAtIndexPath(list, {0, row}));
    }
    // Types as a user would, through the focused field, so that the search reacts by itself. The
    // assertions need a void function, and a failure in one leaves this helper but not the test
    // that called it.
    void search(const std::string& text) {
        auto& bar = *screen->recentContactSearchBar();
        ASSERT_TRUE(bar.searchField()->becomeFirstResponder());
        // Emptied first, or a second search in the same test would be appended to the first text.
        bar.searchField()->setText("");
        ASSERT_TRUE(bar.searchField()->insertText(text));
        runUntilIdle();
    }
    bool emptyLabelShown() {
        const auto& label = screen->noRecentContactLabel();
        // The label counts as shown when it sits directly in the screen's view; being hidden or
        // covered is not looked at.
        return label->superview() == screen->view();
    }

    std::shared_ptr<RecordingHelper> helper = std::make_shared<RecordingHelper>();
    ui::Ref<ui::Window> window;
    ui::Ref<ZMQuillixViewController> screen;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::TabBarController> tabs;
    std::int64_t lastMessageId = 0;
};

TEST_F(RecentContactsTest, TheEmptyLabelCoversTheListUntilTheFirstMessage) {
    // Stored but without a message, so the list stays empty although the store is not.
    auto quiet = conversation("quiet_cafe");
    open();
    ASSERT_TRUE(emptyLabelShown());
    EXPECT_EQ(screen->noRecentContactLabel()->text(), "无最近联系人\n您可以在商品页与卖家沟通");
    EXPECT_EQ(table().numberOfRowsInSection(0), 0u) << "a conversation without messages is never listed";

    // Added while the screen is open and without reopening it: the list has to notice the change
    // in the store and take the label away.
    conversation("tea_house", {0});
    EXPECT_FALSE(emptyLabelShown());
    EXPECT_EQ(nicks(table()), (std::vector<std::string>{"tea_house"}));
}

TEST_F(RecentContactsTest, TheSearchIgnoresCaseAndAccentsAndShowsNicksAlone) {
    // Carries both accents and an unread count of 2; the count matters later, when the badge must
    // be hidden in the search row.
    conversation("Café Noël", {1}, 2);
    conversation("CAFE corner", {2});
    conversation("tea_house", {0});
    // Its nick contains the search text too, so its absence from the results shows that the search
    // also leaves out conversations without messages.
    conversation("quiet_cafe");
    open();
    EXPECT_EQ(nicks(table()), (std::vector<std::string>{"tea_house", "CAFE corner", "Café Noël"})) << "newest first";

    search("cafe");
    // The results have a table of their own, separate from the list, and both remain readable.
    auto& results = *screen->theSearchDisplayController()->searchResultsTableView();
    EXPECT_TRUE(screen->theSearchDisplayController()->isSearchResultsTableVisible());
    EXPECT_EQ(nicks(results), (std::vector<std::string>{"CAFE corner", "Café Noël"}));
    // Search rows: the nick alone, centred in the row, and no deleting.
    auto row = cell(results, 1);
    EXPECT_TRUE(row->shortVersion());
    row->layoutIfNeeded();
    const gfx::Rect nick = row->nickNameLabel()->frame();
    // The middle of the label against the middle of the row, with one point allowed for rounding.
    EXPECT_NEAR(nick.y() + nick.height() / 2, row->contentView()->bounds().height() / 2, 1);
    EXPECT_TRUE(row->latestMessageLabel()->isHidden());
    EXPECT_TRUE(row->latestMessageTimeLabel()->isHidden());
    EXPECT_TRUE(row->unreadMessageCountLabel()->isHidden());
    // A refused swipe is reported as false, so no delete button ever appears in the results.
    EXPECT_FALSE(results.swipeToDeleteRowAtIndexPath({0, 0}));

    // A search text is a value, never part of the predicate's format.
    search("%@' or 1 == 1 or '");
    // Taken into the format, the part "1 == 1" would let every listed conversation through.
    // Compared as plain text it is found in no nick, so the result is empty.
    EXPECT_TRUE(nicks(results).empty());
}

TEST_F(RecentContactsTest, DeletingARowRemovesTheConversationFromTheStore) {
    conversation("tea_house", {0});
    conversation("CAFE corner", {2});
    open();
    // The newest conversation is on top, so row 0 is "CAFE corner" and "tea_house" is the one that
    // must survive.
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell(table(), 0)->isShowingDeleteConfirmation());
    // The swipe only uncovers the button; the conversation goes when the button is tapped.
    ui::testing::tap(*cell(table(), 0)->deleteConfirmationButton());
    runUntilIdle();
    EXPECT_EQ(nicks(table()), (std::vector<std::string>{"tea_house"}));

    // Read again from the file, as after a restart.
    manager->resetManagedObjectContexts();
    // Asks for all sessions without a predicate, so a conversation merely hidden from the list
    // would still be counted here.
    db::FetchRequest request;
    request.entityName = "QXSession";
    auto left = manager->managedObjectContext()->executeFetchRequest(request);
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left.value().size(), 1u);
    EXPECT_EQ(left.value().front()->value("sessionId").stringValue(), "cnzumarotea_house");
}

TEST_F(RecentContactsTest, LatestMessagesAreShortenedByType) {
    struct Case {
        int type;
        std::string text;
    };
    // Types 1, 6 and 7 read as a picture, 2 as a voice message and 4 as an animated one. Types 0,
    // 3 and 5 show their own content, so a new type needs a decision and a case here.
    for (const Case& c : {Case{0, "the content"}, Case{1, "[图片]"}, Case{2, "[语音]"}, Case{3, "the content"},
                          Case{4, "[Gif表情]"}, Case{5, "the content"}, Case{6, "[图片]"}, Case{7, "[图片]"}}) {
        // Neither saved nor tied to a session: the text is worked out from the message's type and
        // content alone.
        auto message = manager->managedObjectContext()->insertNewObject("QXMessage").value();
        message->setValue("type", fnd::Value(c.type));
        message->setValue("content", fnd::Value("the content"));
        EXPECT_EQ(ZMQuillixContactCell::latestMessageText(*message), c.text) << c.type;
    }
}

// No formatter here writes a full-width colon, but a locale's time may: the label shows ":" for each.
TEST_F(RecentContactsTest, FullWidthColonsOfATimeShowAsColons) {
    // The second time has two full-width colons and both must change. A normal colon, a text
    // without any and an empty text have to come back as they were.
    const std::pair<std::string, std::string> cases[] = {
        {"10：30", "10:30"}, {"上午9：05：07", "上午9:05:07"}, {"10:30", "10:30"}, {"星期三", "星期三"}, {"", ""}};
    for (const auto& [formatted, shown] : cases)
        EXPECT_EQ(ZMQuillixContactCell::latestMessageTimeText(formatted), shown) << formatted;
}

TEST_F(RecentContactsTest, TheBadgeShowsUnreadCountsAndStaysWithinAFifth) {
    // The list shows these in reverse: the 123456789 unread ones are row 0, the 7 are row 1 and
    // the 0 is row 2.
    conversation("tea_house", {0}, 0);
    conversation("CAFE corner", {0}, 7);
    conversation("Café Noël", {0}, 123456789);
    open();
    EXPECT_TRUE(cell(table(), 2)->unreadMessageCountLabel()->isHidden()) << "no badge for 0";
    auto seven = cell(table(), 1);
    EXPECT_FALSE(seven->unreadMessageCountLabel()->isHidden());
    EXPECT_EQ(seven->unreadMessageCountLabel()->text(), "7");
    auto many = cell(table(), 0);
    // What remains of the row after 80 points of fixed space. In a row 320 wide that is 240; four
    // fifths are 192, so the badge may take 48 at most, however many digits it has.
    const double available = many->contentView()->bounds().width() - 80;
    EXPECT_LE(many->unreadMessageCountLabel()->frame().width(), available - std::floor(available * 0.8));
    // The right edge stays 10 points from the row's end, so a wider badge grows to the left.
    EXPECT_EQ(many->unreadMessageCountLabel()->frame().maxX(), many->contentView()->bounds().width() - 10);
    // The time beside the latest message narrows it.
    EXPECT_FALSE(many->latestMessageTimeLabel()->isHidden());
    // The message gives up exactly the width of the time, and the badge plays no part in this sum.
    EXPECT_EQ(many->latestMessageLabel()->frame().width(), available - many->latestMessageTimeLabel()->frame().width());
}

TEST_F(RecentContactsTest, TheTitleFollowsTheMessagingLogin) {
    logInToShopping();
    // A stored login without a nick yet.
    environment->saveLoginedUserInfo("cnzumarosandbox_buyer", "cnzumarosandbox_buyer", "", "buyer-token-1",
                                     fnd::Array{"127.0.0.1:1"});
    open();
    EXPECT_EQ(screen->title(), "sandbox_buyer") << "the shopping nick while messaging has none";
    // From here on the title follows notifications alone: the screen is not reopened between the
    // steps.
    chattest::FakeMessenger::post(kQuilloDidStartLoginNotification);
    EXPECT_EQ(screen->title(), "正在登录...");
    chattest::FakeMessenger::post(kQuilloDidLoginFailedNotification);
    EXPECT_EQ(screen->title(), "登录失败!");
    // The login with a nick is stored before the success is announced, because the title is read
    // when the announcement arrives.
    storeClientLogin();
    chattest::FakeMessenger::post(kQuilloDidLoginSuccessfullyNotification);
    EXPECT_EQ(screen->title(), "Sandbox Buyer");
}

// Without conversations the list says why: loading while the login or the offline messages are on their
// way (never "none" meanwhile), a failure of either with a reload that logs in again, a full disk with a reload
// that opens the store again, and none once everything came.
TEST_F(RecentContactsTest, WithoutConversationsTheListSaysWhyAndOffersTheReload) {
    using State = ZMQuillixViewController::ListState;
    logInToShopping();
    open();
    // Being logged in to shopping starts nothing in messaging, so an empty store counts as plainly
    // empty and not as loading.
    EXPECT_EQ(screen->listState(), State::Empty);
    // Looks for a label with exactly this text anywhere below the state view. A state view that is
    // not in the screen counts as showing nothing.
    auto shows = [&](const std::string& text) {
        const auto& view = screen->stateView();
        if (!view || view->superview() != screen->view())
            return false;
        std::vector<const ui::View*> all{view.get()};
        // Goes through the tree level by level while the list grows. It works by index and asks
        // for the size again each time, because adding to a vector can move its contents and
        // invalidate iterators.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (const auto* label = dynamic_cast<const ui::Label*>(all[i]); label && label->text() == text)
                return true;
            for (const auto& sub : all[i]->subviews())
                all.push_back(sub.get());
        }
        return false;
    };
    // Looked up afresh at each use, as the state view changes with the state of the list. The
    // result is null while something other than the error view is shown, such as the loading view.
    auto reloadButton = [&]() -> ui::Ref<ui::Button> {
        ui::View::flushPendingUpdates();  // laid out, as before a finger can reach it
        auto failure = std::dynamic_pointer_cast<ZMErrorView>(screen->stateView());
        return failure ? failure->actionButton() : nullptr;
    };

    user->login();  // the client answers with its start
    chattest::FakeMessenger::post(MessengerAccess::kMessengerBeginLoginToServer);
    EXPECT_EQ(screen->listState(), State::Loading);
    EXPECT_TRUE(shows("正在加载..."));
    EXPECT_FALSE(emptyLabelShown());

    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginFailed, chattest::FakeMessenger::error(7));
    EXPECT_EQ(screen->listState(), State::LoginFailed);
    EXPECT_TRUE(shows("登录失败!") && shows("请检查您的设备是否已联网, 点击重新加载"));
    // The failed login also raises an alert, which is closed before the button beneath it is
    // tapped.
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    ASSERT_TRUE(reloadButton());
    // Later checks count from this number, so the logins made up to here do not matter: the first
    // reload must give one more, the second two more.
    const std::size_t logins = messenger->logins.size();
    ui::testing::tap(*reloadButton());
    ASSERT_EQ(messenger->logins.size(), logins + 1) << "the reload logs in again";
    EXPECT_EQ(messenger->logins.back().pwType, kQuilloPasswordTypeToken) << "with the stored login";
    chattest::FakeMessenger::post(MessengerAccess::kMessengerBeginLoginToServer);
    EXPECT_EQ(screen->listState(), State::Loading);

    // Logged in, the offline messages on their way, then failing.
    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    // The flag is set before the notification goes out, so that a screen asking the messenger
    // while it handles the news gets the matching answer. The changes below keep to the same
    // order.
    messenger->loadingOffline = true;
    chattest::FakeMessenger::post(MessengerAccess::kMessengerOfflineMessagesWillLoad);
    EXPECT_EQ(screen->listState(), State::Loading);
    messenger->loadingOffline = false;
    messenger->offlineFailed = true;
    chattest::FakeMessenger::post(MessengerAccess::kMessengerOfflineMessagesDidLoad,
                                  fnd::Value::dictionary({{"domain", "msg.offline"}, {"code", 500}}));
    EXPECT_EQ(screen->listState(), State::OfflineFailed);
    EXPECT_TRUE(shows("消息加载失败"));
    // Emptied so that the comparison below sees nothing but the calls of this reload.
    messenger->calls.clear();
    // This is what sets the second reload apart from the first: the login still stands, so it has
    // to be ended before a new one can start.
    ASSERT_TRUE(user->isLogined());
    ASSERT_TRUE(reloadButton());
    ui::testing::tap(*reloadButton());
    EXPECT_EQ(messenger->calls, std::vector<std::string>{"logout"}) << "logged out and in again: the next login brings the tip";
    EXPECT_EQ(messenger->logins.size(), logins + 2);
    chattest::FakeMessenger::post(MessengerAccess::kMessengerBeginLoginToServer);
    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    messenger->offlineFailed = false;
    chattest::FakeMessenger::post(MessengerAccess::kMessengerOfflineMessagesDidLoad);
    // The error flag was cleared and the notification carries no error this time, so the list may
    // finally say that there is nothing.
    EXPECT_EQ(screen->listState(), State::Empty);
    EXPECT_TRUE(emptyLabelShown());

    // A full disk keeps the store closed: the list says so, and the reload opens it once there is room.
    messenger->storageFull = true;
    chattest::FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
    EXPECT_EQ(screen->listState(), State::StorageFull);
    EXPECT_TRUE(shows("手机存储空间不足"));
    // There is room again and a conversation to show before the reload is tapped, so one tap has
    // to lead straight to the filled list.
    messenger->storageFull = false;
    conversation("tea_house", {0});
    ui::testing::tap(*reloadButton());
    EXPECT_EQ(screen->listState(), State::Conversations);
    // With conversations listed there is no state view at all, not merely a hidden one.
    EXPECT_FALSE(screen->stateView());
    EXPECT_EQ(nicks(table()), (std::vector<std::string>{"tea_house"}));
}

TEST_F(RecentContactsTest, HelpPushesThePageAndARowPresentsItsChat) {
    conversation("tea_house", {0});
    open();
    screen->navigationItem()->rightBarButtonItem()->sendAction();
    ASSERT_EQ(helper->helpPages.size(), 1u);
    // The very stack the screen lives in, compared by pointer, since the help page is pushed
    // there.
    EXPECT_EQ(helper->helpPages.front(), navigation.get());

    // Selecting a row from code does not tell the delegate, so the next line makes that call by
    // hand. The selection itself is needed for the last check, which wants it cleared.
    table().selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
    screen->tableViewDidSelectRowAtIndexPath(table(), {0, 0});
    runUntilIdle();
    // Presented over the whole tab bar.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(presented);
    auto chat = std::dynamic_pointer_cast<ZMChatViewController>(presented->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->session()->value("sessionId").stringValue(), "cnzumarotea_house");
    EXPECT_FALSE(chat->shouldShowSellerShop());
    EXPECT_GE(helper->skinned, 1) << "the messaging skin on the chat's bar";
    EXPECT_FALSE(table().indexPathForSelectedRow());
}

TEST_F(RecentContactsTest, TheApologyOverlayLiesOverTheTabsUntilDismissed) {
    auto& application = ui::Application::sharedApplication();
    struct Case {
        // Whether the app can be opened decides the layout: the overlay is 229 high with the
        // button for never showing it again and 196 without it, 33 less.
        bool installed;
        double height;
    };
    open();
    for (const Case& c : {Case{true, 229}, Case{false, 196}}) {
        // Changed before the click, so that each pass of the loop asks for the overlay under its
        // own condition.
        application.setCanOpenScheme("quillix", c.installed);
        screen->onClickQuillixActionButton();
        const auto& overlay = screen->actionViewController();
        ASSERT_EQ(overlay->view()->superview(), tabs->view());
        // Covers the tabs completely, the bar included, so nothing beneath can be tapped while it
        // is open.
        EXPECT_EQ(overlay->view()->frame(), tabs->view()->bounds());
        EXPECT_EQ(overlay->contentView()->frame().height(), c.height);
        EXPECT_EQ(overlay->neverShowButton()->isHidden(), !c.installed);
        EXPECT_EQ(overlay->actionButton()->currentTitle(), c.installed ? "打开奎力" : "下载奎力");
        EXPECT_EQ(overlay->titleLabel()->text(), "想使用\"所有联系人\"功能推荐您使用\n手机奎力，与好友一起体验更多\n语音通信功能。");
        ui::testing::tap(*overlay->cancelButton());
        EXPECT_FALSE(overlay->view()->superview());
    }
    // The two settings' addresses: open, then download; both close the overlay.
    application.setCanOpenScheme("quillix", true);
    screen->onClickQuillixActionButton();
    ui::testing::tap(*screen->actionViewController()->actionButton());
    // The app disappears between the two taps, so the same button opens the app's address first
    // and the download address second.
    application.setCanOpenScheme("quillix", false);
    screen->onClickQuillixActionButton();
    ui::testing::tap(*screen->actionViewController()->actionButton());
    EXPECT_FALSE(screen->actionViewController()->view()->superview());
    const auto& opened = application.openedURLs();
    // Checked before indexing: with fewer than two entries the unsigned size minus 2 would wrap
    // around to a huge index.
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[opened.size() - 2], fnd::Settings::shared().stringValue("messaging.quillixAppUrl"));
    EXPECT_EQ(opened.back(), fnd::Settings::shared().stringValue("messaging.quillixStoreUrl"));

    // A given-up messaging login takes the overlay away too.
    screen->onClickQuillixActionButton();
    chattest::FakeMessenger::post(kQuilloDidGiveupLoginNotification);
    EXPECT_FALSE(screen->actionViewController()->view()->superview());
}

TEST_F(RecentContactsTest, NeverShowToggledTwiceStoresFalseAndWhenSetOpensTheAppDirectly) {
    auto& application = ui::Application::sharedApplication();
    application.setCanOpenScheme("quillix", true);
    open();
    screen->onClickQuillixActionButton();
    const auto& overlay = screen->actionViewController();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Each tap turns the choice over and stores it at once, without waiting for the overlay to
    // close: true after the first, false after the second, true again after the third.
    ui::testing::tap(*overlay->neverShowButton());
    EXPECT_TRUE(overlay->neverShowButton()->isSelected());
    EXPECT_TRUE(defaults.boolForKey(kQuillixActionNeverHintKey));
    ui::testing::tap(*overlay->neverShowButton());
    EXPECT_FALSE(defaults.boolForKey(kQuillixActionNeverHintKey));
    // A missing key also reads as false through boolForKey, so the raw object is needed to see
    // that a value was really written.
    ASSERT_FALSE(defaults.objectForKey(kQuillixActionNeverHintKey).isNull()) << "false is stored, not forgotten";

    ui::testing::tap(*overlay->neverShowButton());
    ui::testing::tap(*overlay->cancelButton());
    // Counted after the overlay is closed, so that the next click alone accounts for the one
    // address more.
    const std::size_t before = application.openedURLs().size();
    screen->onClickQuillixActionButton();
    EXPECT_FALSE(overlay->view()->superview()) << "asked not to be offered again, the app opens at once";
    ASSERT_EQ(application.openedURLs().size(), before + 1);
    EXPECT_EQ(application.openedURLs().back(), "quillix://open");
}

}  // namespace
}  // namespace zm::msg
