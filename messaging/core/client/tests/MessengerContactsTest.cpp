// Contact operations and plug-in notices: tips, friend-list syncs, plug-in messages and the recent-notice cache.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/PluginUtils.h"
#include "platform/ui/Application.h"
#include "sandbox/MessagingTips.h"

namespace zm::msg {
namespace {

// operation() puts this id into each contact operation. Tips about the friendship itself are read
// from the session with this id, while requests are read from kFriendRequestSessionId.
constexpr const char* kContact = "cnhtarnoguide01";

// Each test starts logged in and, except for the last one, calls the messenger's handlers directly
// instead of going through the server. The handlers change managed objects in the environment's
// context, and the tests read the results back from there. A record fetched once therefore shows
// later changes without a second fetch.
class ContactsTest : public testing::MessengerTest {
protected:
    // The observer is added before the login, so nothing posted during the login is missed. A
    // failed login is a fatal failure, and googletest then skips the test body.
    void SetUp() override {
        MessengerTest::SetUp();
        center.addObserverForName(kNotificationAcceptAddRequest, nullptr, [this](const fnd::Notification& n) {
            posted.push_back({n.name, n.payload});
        });
        ASSERT_TRUE(loginTestAccount());
    }
    // Rows come in ascending index order, so element 0 is the earliest tip and back() the newest.
    // A query that fails reads as an empty list, just like a session without messages.
    ManagedObjects messagesOf(const std::string& sessionId) {
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), "ZMMessage",
                                             db::Predicate::withFormat("session.sessionId == %@", {sessionId}),
                                             db::SortDescriptor{"index", true});
        return rows.value_or(ManagedObjects());
    }
    // The type selects the handling: the tests use 1 for a request, 2 for accepted, 4 for added, 5
    // for became friends and 7 for a changed list. The meaning of extra depends on it: plain
    // greeting text for type 1, a packed SContactOperateExtra for type 5.
    static SNotifyContactOperate operation(std::uint8_t type, std::string extra = {}) {
        return {type, kContact, "Guide Zhao", std::move(extra)};
    }
    // Stores the plug-in record that a notice needs before it can be kept. The returned object is
    // live: its msgs relation grows as notices for the same pid are processed.
    rt::Ref<db::ManagedObject> installedPlugin(std::uint64_t pid) {
        PluginUtils plugins(*environment);
        auto plugin = plugins.insertPluginInfo(pid);
        plugin->setValue("installed", true);
        plugin->setValue("name", "Parcels");
        (void)environment->saveCoreData();
        return plugin;
    }
    // Notices built with the same itemId count as the same notice, so tests pass a new itemId
    // whenever they want a second message. The pid is fixed at 9 and has to be overwritten for
    // other plug-ins.
    SNotifyPlugin notice(const std::string& itemId, std::uint32_t expireIn = 0) {
        SNotifyPlugin n;
        n.pid = 9;
        n.itemId = itemId;
        n.notifyTime = 1339300000;
        // expireIn counts seconds from the current server time, so 61 at server time T gives T +
        // 61. Zero stays zero and means no expiry, not a notice that has already expired.
        n.expireTime = expireIn == 0 ? 0 : static_cast<std::uint32_t>(environment->getServerTime()) + expireIn;
        n.notifyType = 1;
        n.title = "Parcel";
        n.content = "Your parcel is on its way";
        return n;
    }
};

TEST_F(ContactsTest, ANewFriendRequestReplacesTheOlderOne) {
    listenForSounds();
    messenger->processNotifyContactOperation(operation(1, "Hello, it is Zhao"), 1339372000, true);
    messenger->processNotifyContactOperation(operation(1, "Zhao again"), 1339372100, true);
    EXPECT_EQ(soundsPlayed("sent.caf"), 2u) << "each new request rings";
    const auto tips = messagesOf(kFriendRequestSessionId);
    // Both requests come from the same contact, so the second takes the place of the first and one
    // row is left, with the newer text and the newer time.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->value("content").stringValue(), "Zhao again");
    EXPECT_EQ(tips[0]->value("type").intValue(), kMessageTypeNotice);
    EXPECT_EQ(tips[0]->value("time").dateValue(), 1339372100);
    auto requests = messenger->store().getSessionById(kFriendRequestSessionId);
    // The count is 1 and not 2 because the replaced request no longer counts as unread.
    EXPECT_EQ(requests->value("unreadCount").intValue(), 1);
    ASSERT_TRUE(BuddyBizHelper(*environment).getPersonById(kContact));

    // With the request session open on screen, a new request is stored as read and the unread
    // count drops to 0. The sound still plays, which makes it the third.
    messenger->setCurrentSession(requests);
    messenger->processNotifyContactOperation(operation(1, "While you look"), 1339372200, true);
    EXPECT_EQ(messagesOf(kFriendRequestSessionId)[0]->value("status").intValue(), kMessageStatusRead);
    EXPECT_EQ(requests->value("unreadCount").intValue(), 0);
    EXPECT_EQ(soundsPlayed("sent.caf"), 3u);
    // Without saving (the offline backlog) it stays silent.
    messenger->processNotifyContactOperation(operation(1, "From the backlog"), 1339372300, false);
    // The last argument silences the sound only: the tip in the store is replaced as before.
    EXPECT_EQ(messagesOf(kFriendRequestSessionId)[0]->value("content").stringValue(), "From the backlog");
    EXPECT_EQ(soundsPlayed("sent.caf"), 3u);
}

TEST_F(ContactsTest, AcceptedAddedAndBecameFriendTips) {
    // The record exists before the acceptance arrives, so the checks below look at how the
    // operation fills in a known person: the friend flag is set and the name is taken from the
    // operation.
    BuddyBizHelper(*environment).addPerson(kContact, false, "", true, false);
    messenger->processNotifyContactOperation(operation(2), 0, true);
    ASSERT_EQ(count(kNotificationAcceptAddRequest), 1u);
    auto person = BuddyBizHelper(*environment).getPersonById(kContact);
    EXPECT_TRUE(person->value("isFriend").boolValue());
    EXPECT_EQ(person->value("name").stringValue(), "Guide Zhao");
    // The payload is the person record itself, so observers can use it without a lookup by id.
    EXPECT_EQ(last(kNotificationAcceptAddRequest)->payload.objectValue(), person);

    messenger->processNotifyContactOperation(operation(4), 0, true);
    const auto tips = messagesOf(kContact);
    // Unlike requests, these tips do not replace each other: type 2 left the first and type 4 adds
    // the second.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0]->value("content").stringValue(), "Guide Zhao 同意了你加好友的请求，现在可以沟通了");
    EXPECT_EQ(tips[1]->value("content").stringValue(), "Guide Zhao 把你加为了好友，现在可以沟通了");
    // The tip is stored as read although the test has opened no session, so it does not ask for
    // attention as a message would.
    EXPECT_EQ(tips[1]->value("status").intValue(), kMessageStatusRead);

    // Became friends: the contact record travels inside the extra text.
    SContactInfo contact;
    contact.cntid = kContact;
    contact.md5phone = "<1234abcd>";
    SContactOperateExtra extra;
    // There are two layers of packing: the contact record is packed into extra.contact, and the
    // extra record is packed again to become the text of the operation.
    extra.contact = packRecord(contact);
    // Contacts may already have been requested before this point, for example by the login, so the
    // sync at the end is measured against this count instead of against zero.
    const std::size_t syncs = receivedOf(kCmdGetContact).size();
    messenger->processNotifyContactOperation(operation(5, packRecord(extra)), 0, true);
    EXPECT_EQ(messagesOf(kContact).back()->value("content").stringValue(), "Guide Zhao 和你成为了好友，现在可以沟通了");
    EXPECT_EQ(person->value("md5_phone").stringValue(), "<1234abcd>");
    // An extra text that does not unpack drops the whole operation: no tip is written, and the
    // session stays at the three from types 2, 4 and 5.
    messenger->processNotifyContactOperation(operation(5, "not a record"), 0, true);
    EXPECT_EQ(messagesOf(kContact).size(), 3u);

    messenger->processNotifyContactOperation(operation(7), 0, true);
    EXPECT_TRUE(waitUntil([&] { return receivedOf(kCmdGetContact).size() >= syncs + 1; })) << "the list changed: sync";
}

TEST_F(ContactsTest, BlacklistedContactsAreIgnoredExceptForRequests) {
    auto person = BuddyBizHelper(*environment).addPerson(kContact, false, "", true, false);
    // The flag is set on the live record without a save, and the handler has to honour it from the
    // context. Types 2 and 4 must then leave neither a tip nor a notification.
    person->setValue("isBlacklist", true);
    for (std::uint8_t type : {2, 4})
        messenger->processNotifyContactOperation(operation(type), 0, true);
    EXPECT_TRUE(messagesOf(kContact).empty());
    EXPECT_EQ(count(kNotificationAcceptAddRequest), 0u);
    messenger->processNotifyContactOperation(operation(1, "let me in"), 0, true);
    EXPECT_EQ(messagesOf(kFriendRequestSessionId).size(), 1u);
}

TEST_F(ContactsTest, PluginNoticesExpiryAndRepeats) {
    auto plugin = installedPlugin(9);
    messenger->processPluginNotify(notice("soon", 60), true);
    EXPECT_TRUE(plugin->objects("msgs").empty()) << "60 s or less to live: dropped";
    // One second above the limit is enough to be kept. The check relies on notice() and the
    // handler reading the same server second, since a clock that moved on in between would turn 61
    // into 60.
    messenger->processPluginNotify(notice("later", 61), true);
    ASSERT_EQ(plugin->objects("msgs").size(), 1u);
    auto message = plugin->objects("msgs")[0];
    EXPECT_EQ(message->value("title").stringValue(), "Parcel");
    EXPECT_EQ(message->value("unreadCount").intValue(), 1);
    EXPECT_EQ(plugin->object("latestMessage"), message);
    auto conversation = PluginUtils(*environment).getPluginSessionById(9, false);
    ASSERT_TRUE(conversation);
    // The plug-in's conversation keeps its own unread count beside the one on the message, and
    // both have to go up for a new notice.
    EXPECT_EQ(conversation->value("unreadCount").intValue(), 1);

    messenger->processPluginNotify(notice("later", 61), true);
    EXPECT_EQ(message->value("unreadCount").intValue(), 1) << "the same notice twice is stored once";

    // Two more notices that must not be stored: one for pid 10, which has no plug-in record, and
    // one with an empty itemId, which could not be told apart from other notices.
    SNotifyPlugin uninstalled = notice("x");
    uninstalled.pid = 10;
    messenger->processPluginNotify(uninstalled, true);
    messenger->processPluginNotify(notice(""), true);
    EXPECT_EQ(plugin->objects("msgs").size(), 1u);
}

TEST_F(ContactsTest, TheRecentNoticeCacheIsSeededFromTheStore) {
    auto plugin = installedPlugin(9);
    messenger->processPluginNotify(notice("kept"), true);
    ASSERT_EQ(plugin->objects("msgs").size(), 1u);
    // A new Messenger (a restart) knows the notice from the stored messages.
    messenger.reset();
    MessengerEnvironment again;
    again.net = &net();
    again.data = environment;
    again.storeManager = manager.get();
    again.center = &center;
    again.loop = &loop();
    again.buddyLogic = buddyLogic.get();
    messenger = Messenger::create(std::move(again));
    // The new instance has not processed this notice itself. The unread count stays at 1 only if
    // it recognises the itemId from the stored message.
    messenger->processPluginNotify(notice("kept"), true);
    EXPECT_EQ(plugin->objects("msgs")[0]->value("unreadCount").intValue(), 1);
}

TEST_F(ContactsTest, WithoutSaveNoSoundAndNoLocalNotification) {
    auto& application = ui::Application::sharedApplication();
    // The application object is shared by the whole process, so it is reset here and again at the
    // end. Otherwise the background state and the scheduled notifications would leak into other
    // tests.
    application.resetForTesting();
    application.enterBackground();
    application.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert);
    runUntilIdle();
    auto plugin = installedPlugin(2);
    listenForSounds();
    SNotifyPlugin quiet = notice("quiet");
    quiet.pid = 2;
    messenger->processPluginNotify(quiet, false);
    // A notice processed without saving is still stored. Only the sound and the local notification
    // are left out.
    EXPECT_EQ(plugin->objects("msgs").size(), 1u);
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
    EXPECT_EQ(soundsPlayed("sendplugin.caf"), 0u);
    // A new itemId is needed here: a second "quiet" would be taken for a repeat and prove nothing
    // about the sound.
    SNotifyPlugin loud = notice("loud");
    loud.pid = 2;
    messenger->processPluginNotify(loud, true);
    EXPECT_EQ(soundsPlayed("sendplugin.caf"), 1u);
    EXPECT_EQ(soundsPlayed("sent.caf"), 0u) << "the plug-in sound, not the message sound";
    ASSERT_EQ(application.scheduledLocalNotifications().size(), 1u);
    // The alert shows a fixed text, not the title "Parcel" or the content of the notice.
    EXPECT_EQ(application.scheduledLocalNotifications()[0].alertBody, "【系统通知】");
    EXPECT_EQ(application.scheduledLocalNotifications()[0].soundName, "sendplugin.caf");
    application.resetForTesting();
}

TEST_F(ContactsTest, TipsFromTheServerReachTheirHandlers) {
    installedPlugin(9);
    ASSERT_EQ(sandbox::pushContactOperationTip(server(), testing::kTestUserId, operation(1, "via the tip")), 1u);
    ASSERT_EQ(sandbox::pushPluginTip(server(), testing::kTestUserId, notice("via the tip")), 1u);
    // The itemId differs from the one in the tip above, so the two are separate notices and both
    // are stored, which gives the 2 messages awaited below.
    SNotifyPlugin asMessage = notice("via a message");
    ASSERT_EQ(sandbox::pushPluginMessage(server(), testing::kTestUserId, "cnhtarnoplugins", 77,
                                         static_cast<std::uint32_t>(zmtest::kTestEpoch), asMessage),
              1u);
    ASSERT_TRUE(waitUntil([&] {
        return messagesOf(kFriendRequestSessionId).size() == 1 &&
               PluginUtils(*environment).getPluginInfo(9)->objects("msgs").size() == 2;
    }));
    // The whole list is compared, so this also shows that the two tips cause no receipt. The 77 is
    // the message id given to the push above.
    EXPECT_TRUE(waitUntil([&] {
        return sentReceipts() == std::vector<SentReceipt>{{77, "cnhtarnoplugins", 2}};
    })) << "a plug-in notice sent as a message is answered";
}

}  // namespace
}  // namespace zm::msg
