// Background receiving against the sandbox: IM notifies pushed to the logged-in test account are stored on the
// work thread, answered with receipts after the save, and announced by local notifications while the
// application is not active; open conversations and profile answers.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "platform/ui/Application.h"

namespace zm::msg {
namespace {

// Feeds packed IM notifies and profile answers to a logged-in Messenger and checks what they leave
// behind: message and session rows, unread counts, receipts, sounds and local notifications. A
// push packs its items, hands them to Messenger's Notify and returns once the work thread is
// through, so the expectations can read the store straight away. The sender's id decides the
// family: the first peer's messages end up in QXMessage rows, the second's in ZMMessage rows.
// Receipts and sounds add up over a test, so later expectations include what earlier pushes
// caused.
constexpr const char* kReceiveQuilloPeer = "cnzumaroshop01";
constexpr const char* kReceiveQuillixPeer = "cnhtarnofriend";

// The type decides how content is read. The tests use 0 for text, 1 for a picture given by its
// URL, 6 for a picture named by its md5, 7 for file information as JSON with the preview in url,
// and 8 for a location.
SMsgItem receivedItem(std::uint8_t type, const std::string& content, const std::string& url = {}) {
    SMsgItem part;
    part.type = type;
    part.content = content;
    part.url = url;
    part.fileSize = 300;
    part.duration = 0;
    return part;
}

class ReceiveTest : public testing::MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        // The application object is shared by the whole process, so its active state, badge and
        // scheduled notifications are reset before and after each test.
        ui::Application::sharedApplication().resetForTesting();
        ASSERT_TRUE(loginTestAccount());
        listenForSounds();
    }
    void TearDown() override {
        ui::Application::sharedApplication().resetForTesting();
        MessengerTest::TearDown();
    }
    // Hands an IM notify to Messenger as the transport does and waits until the work thread handled it.
    void push(const std::string& sender, std::int64_t msgId, std::vector<SMsgItem> items, std::uint8_t msgType = 0) {
        CImNtfImmessage notify;
        notify.loginId = sender;
        // Every push is stamped one later than the one before, starting at kTestEpoch + 1, so
        // messages of one test never share a send time.
        notify.gmtSend = static_cast<std::uint32_t>(zmtest::kTestEpoch) + static_cast<std::uint32_t>(++m_pushes);
        notify.msgType = msgType;
        notify.msgId = msgId;
        // Packed twice: the items become the body record, whose bytes then travel as the data
        // field of the notify packed below.
        notify.data = packRecord(SMessageBody(VECTOR<SMsgItem>(std::move(items))));
        std::string body;
        notify.PackData(body);
        messenger->Notify(kCmdNtfImMessage, body);
        waitForWorkThread();
    }
    // Tasks run in order: when this one ran, everything handed over before it has ended.
    void waitForWorkThread() {
        bool done = false;
        // The work-thread task does not set the flag itself but posts that to the loop, so the
        // flag is written and read on the loop's side and needs no lock.
        messenger->performOnWorkThread([this, &done] { loop().post([&done] { done = true; }); });
        ASSERT_TRUE(runUntil([&] { return done; }));
        // Runs what is still queued on the loop, so that follow-up work of the handled tasks is
        // done before the caller checks anything.
        runUntilIdle();
    }
    // Messages in their order, other rows as the store has them.
    ManagedObjects all(const char* entity, const std::string& format = {}, std::vector<fnd::Value> args = {}) {
        std::optional<db::SortDescriptor> order;
        // Only entities whose name ends in "Message" are sorted by index: "QXMessage" is, "Person"
        // and "Session" are not, so tests must not rely on the order of those rows.
        if (std::string_view(entity).ends_with("Message"))
            order = db::SortDescriptor{"index", true};
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), entity,
                                             format.empty() ? nullptr : db::Predicate::withFormat(format, std::move(args)),
                                             order);
        // A failed fetch reads as an empty list, the same as no rows.
        return rows.value_or(ManagedObjects());
    }
    // Works for both Session and QXSession, which share the sessionId key; the result is null when
    // no row matches or the fetch fails.
    rt::Ref<db::ManagedObject> session(const char* entity, const std::string& id) {
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), entity,
                                             db::Predicate::withFormat("sessionId == %@", {id}));
        return rows && !rows->empty() ? rows->front() : nullptr;
    }
    // Once every call is answered, the server has every receipt sent so far.
    bool receiptsAre(const std::vector<SentReceipt>& expected) { return callsSettled() && sentReceipts() == expected; }

    // Starts at 0 in each test, because the framework builds a new fixture object for each one.
    std::size_t m_pushes = 0;
};

TEST_F(ReceiveTest, QuilloMessagesAreStoredOnceAndAnsweredAfterTheSave) {
    // Both items share the notify's id 501, which only the first row can keep. One receipt answers
    // the whole notify, not one per item.
    push(kReceiveQuilloPeer, 501, {receivedItem(0, "hello"), receivedItem(0, "second")});
    const auto messages = all("QXMessage");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->value("messageId").intValue(), 501);
    EXPECT_NE(messages[1]->value("messageId").intValue(), 501) << "later items get local ids";
    EXPECT_TRUE(receiptsAre({{501, kReceiveQuilloPeer, 2}}));
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u) << "one sound for the notify";
    auto conversation = session("QXSession", kReceiveQuilloPeer);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->value("unreadCount").intValue(), 2);
    // The two unread items count twice: in the peer's own QXSession and in the aggregate row of
    // the Session table.
    EXPECT_EQ(session("Session", kQuilloAggregateSessionId)->value("unreadCount").intValue(), 2);

    push(kReceiveQuilloPeer, 501, {receivedItem(0, "hello"), receivedItem(0, "second")});
    EXPECT_EQ(all("QXMessage").size(), 2u) << "a duplicate stores nothing";
    EXPECT_TRUE(receiptsAre({{501, kReceiveQuilloPeer, 2}})) << "and is not answered";

    push(kReceiveQuilloPeer, 502, {receivedItem(0, " \n ")});
    EXPECT_EQ(all("QXMessage").size(), 2u) << "a blank Quillo text is not stored";
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u) << "neither the duplicate nor the blank text rings";
}

TEST_F(ReceiveTest, PicturesPairWithTheirFileInformationInBothOrders) {
    const std::string info = R"({"md5":"abc","origfile":"http%3A%2F%2Fcdn%2Fa.GIF"})";
    push(kReceiveQuilloPeer, 601, {receivedItem(6, "abc")});
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u);
    push(kReceiveQuilloPeer, 602, {receivedItem(7, info, "http://cdn/a_thumb.jpg")});
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u) << "file information is silent";
    // The row of the picture, 601, is completed in place by the later information.
    auto first = all("QXMessage", "messageId == %@", {601});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->value("content").stringValue(), "http://cdn/a.GIF");
    EXPECT_EQ(first[0]->value("type").intValue(), kMessageTypeGif) << "the gif marker in capitals";
    EXPECT_EQ(first[0]->value("imagePreviewURL").stringValue(), "http://cdn/a_thumb.jpg");

    const std::string png = R"({"md5":"def","origfile":"http%3A%2F%2Fcdn%2Fb.png"})";
    // The other order: the information comes first and has to be kept until a picture with md5
    // "def" arrives, whose row then has the address from the start.
    push(kReceiveQuilloPeer, 603, {receivedItem(7, png, "http://cdn/b_thumb.jpg")});
    push(kReceiveQuilloPeer, 604, {receivedItem(6, "def")});
    // One sound for 601 and one for 604; the two information notifies add none.
    EXPECT_EQ(soundsPlayed("sent.caf"), 2u);
    auto second = all("QXMessage", "messageId == %@", {604});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->value("content").stringValue(), "http://cdn/b.png");
    EXPECT_EQ(second[0]->value("type").intValue(), kMessageTypePictureByMd5);
}

TEST_F(ReceiveTest, TheOpenConversationReadsNewMessagesAndTheAggregateNeverGoesNegative) {
    push(kReceiveQuilloPeer, 701, {receivedItem(0, "one"), receivedItem(0, "two"), receivedItem(0, "three")});
    auto conversation = session("QXSession", kReceiveQuilloPeer);
    auto aggregate = session("Session", kQuilloAggregateSessionId);
    // Set below the conversation's own 3 unread messages, so that opening it would take the
    // aggregate to 2 - 3 = -1 without a lower bound.
    aggregate->setValue("unreadCount", 2);
    messenger->setCurrentQuilloSession(conversation);
    EXPECT_EQ(conversation->value("unreadCount").intValue(), 0);
    EXPECT_EQ(aggregate->value("unreadCount").intValue(), 0) << "2 - 3 stops at 0";
    EXPECT_EQ(messenger->curQuilloSessionId(), kReceiveQuilloPeer);

    push(kReceiveQuilloPeer, 702, {receivedItem(0, "while open")});
    EXPECT_EQ(conversation->value("unreadCount").intValue(), 0);
    EXPECT_EQ(aggregate->value("unreadCount").intValue(), 0);
    // The last number of a receipt tells the two cases apart: 2 for a message stored while its
    // conversation was closed, 4 for one that arrived while it was open.
    EXPECT_TRUE(receiptsAre({{701, kReceiveQuilloPeer, 2}, {702, kReceiveQuilloPeer, 4}}));
    messenger->setCurrentQuilloSession(nullptr);
    EXPECT_EQ(messenger->curQuilloSessionId(), "");
}

TEST_F(ReceiveTest, QuillixMessagesBlockedSendersAndReceipts) {
    auto stranger = BuddyBizHelper(*environment).addPerson("cnhtarnoblocked", false, "Spam", true, false);
    // The flag is saved before the push because the notify is handled on the work thread, away
    // from this unsaved object.
    stranger->setValue("isBlacklist", true);
    (void)environment->saveCoreData();
    push("cnhtarnoblocked", 801, {receivedItem(0, "buy now")});
    EXPECT_TRUE(all("ZMMessage").empty());
    // A blocked sender's message is dropped but still answered, with 1 instead of 2.
    EXPECT_TRUE(receiptsAre({{801, "cnhtarnoblocked", 1}}));
    EXPECT_EQ(soundsPlayed("sent.caf"), 0u) << "a blocked sender is silent";

    // A location is split at its commas and the third part is its name: the first one gives "West
    // Lake" and its fourth part is not part of the name, while "1,2" has no third part and is
    // dropped. Two of the three items remain, which is also the unread count.
    push(kReceiveQuillixPeer, 802, {receivedItem(0, "  "), receivedItem(8, "120.5,30.25,West Lake,extra"), receivedItem(8, "1,2")});
    const auto messages = all("ZMMessage");
    ASSERT_EQ(messages.size(), 2u) << "a blank Quillix text is stored; a two-part location is not";
    ASSERT_TRUE(messages[1]->object("location"));
    EXPECT_EQ(messages[1]->object("location")->value("name").stringValue(), "West Lake");
    EXPECT_EQ(session("Session", kReceiveQuillixPeer)->value("unreadCount").intValue(), 2);
    EXPECT_TRUE(receiptsAre({{801, "cnhtarnoblocked", 1}, {802, kReceiveQuillixPeer, 2}}));
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u);

    // The text differs from the first 802, so the duplicate is recognised without comparing
    // contents.
    push(kReceiveQuillixPeer, 802, {receivedItem(0, "again")});
    EXPECT_EQ(all("ZMMessage").size(), 2u);
    EXPECT_TRUE(receiptsAre({{801, "cnhtarnoblocked", 1}, {802, kReceiveQuillixPeer, 2}})) << "a duplicate is not answered";
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u) << "nor rung";
}

TEST_F(ReceiveTest, LocalNotificationsOnlyWhileInactiveWithPushesEnabled) {
    auto& application = ui::Application::sharedApplication();
    application.becomeActive();
    // Pushes are enabled already here, so being active is the one thing that keeps the first
    // message from being announced.
    application.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert);
    push(kReceiveQuillixPeer, 901, {receivedItem(0, "seen in the app")});
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());

    application.enterBackground();
    application.setApplicationIconBadgeNumber(3);
    push(kReceiveQuillixPeer, 902, {receivedItem(1, "http://cdn/p.jpg")});
    // One character over the limit: the body keeps 120 and ends in "...".
    push(kReceiveQuilloPeer, 903, {receivedItem(0, std::string(121, 'x'))});
    const auto& shown = application.scheduledLocalNotifications();
    ASSERT_EQ(shown.size(), 2u);
    // The name is the id without its site prefix, and a picture shows a fixed label in place of
    // its URL. The badge is the 3 set above plus 1.
    EXPECT_EQ(shown[0].alertBody, "friend:【图片】");
    EXPECT_EQ(shown[0].applicationIconBadgeNumber, 4);
    EXPECT_EQ(shown[0].soundName, "sent.caf");
    EXPECT_EQ(shown[0].userInfo["source"].intValue(), 0);
    EXPECT_EQ(shown[1].alertBody, "（格罗奎洛）shop01:" + std::string(120, 'x') + "...");
    EXPECT_EQ(shown[1].userInfo["session_id"].stringValue(), kReceiveQuilloPeer);
}

TEST_F(ReceiveTest, ProfileAnswersAreAppliedOnTheWorkThread) {
    // One of the two users in the answer exists beforehand and the other does not, so both
    // updating and creating are covered.
    BuddyBizHelper(*environment).addPerson("cnhtarnoknown", true, "", true, false);
    const fnd::Dictionary answer{
        {"data", fnd::Dictionary{{"users", fnd::Array{fnd::Dictionary{{"user_id", "cnhtarnoknown"}, {"name", "张伟"}},
                                                       fnd::Dictionary{{"user_id", "cnhtarnonew01"}}}}}}};
    // An answer without data must pass without effect and leave the next one to be applied
    // normally.
    messenger->updateLocalPersonsInfosWithData({});
    messenger->updateLocalPersonsInfosWithData(answer);
    waitForWorkThread();
    ASSERT_EQ(all("Person", "profileHasUpdated == YES").size(), 2u);
    auto known = BuddyBizHelper(*environment).getPersonById("cnhtarnoknown");
    // The section is the first letter of the romanised name, Z for 张伟. The answer carries no
    // avatar, yet one must be filled in.
    EXPECT_EQ(known->value("sectionName").stringValue(), "Z");
    EXPECT_FALSE(known->value("avatar").stringValue().empty());
    auto made = BuddyBizHelper(*environment).getPersonById("cnhtarnonew01");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value("sectionName").stringValue(), "N") << "named after the id without its site";

    // Quillo users are keyed by zm_id instead of user_id. This one has neither a row nor a name,
    // so it is created with the nick "ab", its id without the site prefix.
    messenger->updateLocalQXPersonsInfosWithData(
        {{"data", fnd::Dictionary{{"users", fnd::Array{fnd::Dictionary{{"zm_id", "cnzumaroab"}}}}}}});
    waitForWorkThread();
    ASSERT_EQ(all("QXPerson", "profileHasUpdated == YES").size(), 1u);
    EXPECT_EQ(BuddyBizHelper(*environment).getQuilloPersonById("cnzumaroab")->value("zm_nick").stringValue(), "ab");
}

}  // namespace
}  // namespace zm::msg
