// How conversations and messages enter the store: the inserts with their sender rule, indexes, ids and
// duplicates, the aggregate session of the Quillo family, and one received notify turned into records,
// receipts and the message sound (logged in against the sandbox, so receipts are seen as it receives them).

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Files.h"
#include "platform/media/SystemSound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace zm::msg::testing {
namespace {

// Drives a messenger in two ways and reads the effects back. Some tests call the insert methods
// directly; others pack a notify as the wire carries it and pass it through receive() to
// receiveMessage on the work thread. What happened is then read from the records in the managed
// object context, the list of played system sounds and the receipts that reached the sandbox
// server. The sound list and the picture pairing maps are shared beyond one messenger object, so
// expected counts depend on what they held before. The last test checks how queued work-thread
// tasks are counted.
constexpr const char* kOtherSitePeer = "cnhtarnopeer";
// The login id alone chooses the family when a notify arrives: chat() builds the same notify for
// both peers, yet this one ends in QXMessage records and the other in ZMMessage records.
constexpr const char* kQuilloPeer = "cnzumaropeer";
// 30 December 2013, noon UTC.
constexpr double kDecember30 = 1388404800.0;

class StoringTest : public MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        ASSERT_TRUE(loginTestAccount());
        // The sound list outlives a single test, so it is emptied after the login; otherwise
        // vibrations() would count what was played before the test body.
        media::SystemSounds::shared().reset();
        // The user's vibration switch is on, so each message sound shows as one vibration.
        auto user = environment->getUserInfo();
        ASSERT_TRUE(user);
        user->setValue("messageVibration", true);
        // saveCoreData() yields something that is true on failure, which is why success is
        // asserted with ASSERT_FALSE here and below.
        ASSERT_FALSE(environment->saveCoreData());
    }

    db::Context* context() { return manager->managedObjectContext().get(); }

    // Counts since the last reset of the shared list. Sound files that were played are in the same
    // list and are left out by the id check.
    std::size_t vibrations() const {
        std::size_t n = 0;
        for (const auto& played : media::SystemSounds::shared().played())
            n += played.id == media::kSystemSoundVibrate ? 1 : 0;
        return n;
    }

    // Returns the records in ascending index, the order in which they were inserted, so
    // messages[0] is the first one stored. A fetch without a result comes back as an empty list.
    ManagedObjects messagesOf(const char* entity, const std::string& sessionId) {
        return getObjectsWithEntityName(context(), entity, db::Predicate::withFormat("session.sessionId == %@", {sessionId}),
                                        db::SortDescriptor{"index", true})
            .value_or(ManagedObjects());
    }

    // The type is the number used on the wire. The tests below send 0 for text, 1 for a picture, 2
    // for voice, 6 for a picture named by its md5, 7 for file information and 8 for a location.
    static SMsgItem item(std::uint8_t type, std::string content, std::string url = {}, std::uint32_t fileSize = 0,
                         std::uint32_t duration = 0) {
        return SMsgItem{type, std::move(content), std::move(url), fileSize, duration};
    }

    // The default send time is the test epoch in whole 32-bit seconds, which is the time the
    // stored message is later expected to carry. An empty item list still packs into a readable
    // body, unlike the two raw bytes used in the unreadable case.
    static CImNtfImmessage chat(const std::string& partner, std::int64_t messageId, std::vector<SMsgItem> items,
                                std::uint32_t sendTime = static_cast<std::uint32_t>(zmtest::kTestEpoch)) {
        CImNtfImmessage notify;
        notify.loginId = partner;
        notify.gmtSend = sendTime;
        notify.msgType = 0;
        notify.msgId = messageId;
        notify.data = packRecord(SMessageBody(VECTOR<SMsgItem>(std::move(items))));
        return notify;
    }

    // Sends a marker receipt and returns the receipts that went before it, once the server has them all.
    std::vector<SentReceipt> receiptsSoFar() {
        // The id 424242 is what the wait below looks for, so no test may use it for a message of
        // its own. Each test calls this method at most once, since a marker from an earlier call
        // would already satisfy the wait.
        messenger->sendConfirmMessageRaw(424242, "marker", 2);
        // Requests go out in order on one link, so once the marker is there everything before it is too.
        EXPECT_TRUE(server().waitForReceived([](const std::vector<sandbox::ReceivedMessage>& all) {
            return std::any_of(all.begin(), all.end(), [](const sandbox::ReceivedMessage& m) {
                CImReqSendimmessage request;
                // UnpackData returns 0 on success. The command id is tested first, so bodies of
                // other commands are not unpacked as a send request.
                return m.cmdid == kCmdSendImMessage && request.UnpackData(m.body) == 0 && request.msgId == 424242;
            });
        }));
        auto receipts = sentReceipts();
        EXPECT_FALSE(receipts.empty());
        // The last receipt is the marker itself and is taken off. The check is needed because
        // pop_back on an empty vector is undefined, and EXPECT_FALSE does not stop the method.
        if (!receipts.empty())
            receipts.pop_back();
        return receipts;
    }

    std::int64_t unreadOf(const rt::Ref<db::ManagedObject>& session) { return session->value("unreadCount").intValue(); }

    // Stores a notify where the receiving side does: on the work thread, which owns the picture pairing maps.
    bool receive(const CImNtfImmessage& notify, bool withSave, bool isOffline) {
        // The optional tells "not finished yet" from an answer of false, which many of the tests
        // expect.
        std::optional<bool> result;
        // The notify is captured by value because the task runs on another thread; result is
        // captured by reference and must stay alive until the posted answer has arrived.
        messenger->performOnWorkThread([this, &result, notify, withSave, isOffline] {
            const bool made = messenger->receiveMessage(notify, withSave, isOffline);
            // The answer goes back through the loop instead of being written on the work thread,
            // so result is written and read on the thread that runs the loop and needs no lock.
            loop().post([&result, made] { result = made; });
        });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        // Lets the remaining work finish after the answer, so callers can check sounds, counts and
        // records straight away.
        runUntilIdle();
        return result.value_or(false);
    }
};

// --- inserts ---

TEST_F(StoringTest, TheSenderRuleFollowsTheConversationType) {
    struct Case {
        std::int32_t sessionType;
        bool outgoing;
        // These are Values and not strings so that a null can be expected: a plug-in message has
        // neither sender nor receiver.
        fnd::Value sender;
        fnd::Value receiver;
    };
    const std::string own = kTestUserId;
    const Case cases[] = {
        {kSessionTypeSingle, true, own, "s0"},
        {kSessionTypeSingle, false, "s0", own},
        {kSessionTypeRoom, false, "member", "s1"},
        {kSessionTypeSystem, false, "member", own},
        {kSessionTypePlugin, false, fnd::Value(), fnd::Value()},
    };
    for (const Case& c : cases) {
        // The id is built from the type number, so the "s0" and "s1" in the table hold only while
        // the single type is 0 and the room type is 1.
        const std::string id = "s" + std::to_string(c.sessionType);
        // The two single cases share the id "s0", so the second one has to reuse the session that
        // the first one inserted.
        auto session = messenger->store().getSessionById(id);
        if (!session)
            session = messenger->insertSession(c.sessionType, id, "name", true);
        bool made = false;
        // The same sender "member" is passed in all cases, which shows where it is ignored: an
        // outgoing message takes the own id, an incoming single one takes the session id, a
        // plug-in one takes nothing. Room and system messages keep it.
        auto message = messenger->insertMessage("hi", session, kMessageTypeText, kMessageStatusDelivered, c.outgoing,
                                                fnd::Date(kDecember30), 0, "member", true, &made);
        ASSERT_TRUE(message);
        EXPECT_TRUE(made);
        EXPECT_EQ(message->value("senderId"), c.sender) << c.sessionType << c.outgoing;
        EXPECT_EQ(message->value("receiverId"), c.receiver) << c.sessionType << c.outgoing;
    }
    // Quillo messages follow the one-to-one rule: the own id and the peer swap places between
    // sender and receiver with the direction.
    auto quillo = messenger->insertQuilloSession(0, kQuilloPeer, "ignored", true);
    auto out = messenger->insertQuilloMessage("q", quillo, kMessageTypeText, kMessageStatusSending, true,
                                              fnd::Date(kDecember30), 0, 0, "", "", 0, own, true, nullptr);
    auto in = messenger->insertQuilloMessage("q", quillo, kMessageTypeText, kMessageStatusSending, false,
                                             fnd::Date(kDecember30), 0, 0, "", "", 0, kQuilloPeer, true, nullptr);
    EXPECT_EQ(out->value("senderId").stringValue(), own);
    EXPECT_EQ(out->value("receiverId").stringValue(), kQuilloPeer);
    EXPECT_EQ(in->value("senderId").stringValue(), kQuilloPeer);
    EXPECT_EQ(in->value("receiverId").stringValue(), own);
}

TEST_F(StoringTest, InsertsNumberMessagesAndFileThemByCalendarDay) {
    // The base is the sandbox's clock at the login, which a slow login moves past the test's start.
    const std::int64_t base = messenger->messageIdBase();
    EXPECT_GE(base, kTestBaseNumber * 10000);
    auto session = messenger->insertSession(kSessionTypeSingle, kOtherSitePeer, "Peer", true);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->value("sessionName").stringValue(), "Peer");
    EXPECT_EQ(unreadOf(session), 0);
    // A one-to-one session gets its partner as its single member at insertion, without a separate
    // call.
    ASSERT_EQ(session->objects("members").size(), 1u);
    EXPECT_EQ(session->objects("members").front()->value("user_id").stringValue(), kOtherSitePeer);

    // The message id 0 asks for a generated one, which is the base plus 1 here. The next insert
    // passes 77 and keeps it.
    auto first = messenger->insertMessage("a", session, kMessageTypeText, kMessageStatusRead, false,
                                          fnd::Date(kDecember30), 0, kOtherSitePeer, true, nullptr);
    auto second = messenger->insertMessage("b", session, kMessageTypePicture, kMessageStatusDelivered, false,
                                           fnd::Date(kDecember30 + 60), 7, 0, "thumb", "jpg", 77, kOtherSitePeer,
                                           true, nullptr);
    ASSERT_TRUE(first && second);
    // The index counts on within the session whether the id was generated or given, so it gives
    // the order even where ids do not.
    EXPECT_EQ(second->value("index").intValue(), first->value("index").intValue() + 1);
    EXPECT_EQ(first->value("messageId").intValue(), base + 1);
    EXPECT_EQ(second->value("messageId").intValue(), 77);
    // Noon UTC falls on the same date in time zones from 12 hours behind to just under 12 ahead.
    // The day also lies in ISO week 1 of 2014, so a format using the week-based year would give
    // 2014/12/30 here.
    EXPECT_EQ(first->value("sectionName").stringValue(), "2013/12/30");
    // The unread flag follows the status passed in: the message inserted as read is not unread,
    // the one inserted as delivered is.
    EXPECT_FALSE(first->value("unread").boolValue());
    EXPECT_TRUE(second->value("unread").boolValue());
    EXPECT_EQ(second->value("audioPlayStatus").intValue(), 0);
    EXPECT_EQ(second->value("fileSize").intValue(), 7);
    EXPECT_EQ(second->value("imagePreviewURL").stringValue(), "thumb");
    EXPECT_EQ(second->value("mimeType").stringValue(), "jpg");
    EXPECT_EQ(session->object("latestMessage"), second);
    EXPECT_EQ(session->value("latestTime").dateValue(), kDecember30 + 60);
    EXPECT_EQ(messenger->getLastMessage(session), second);

    // The coordinates are passed with longitude first, 120.5 and then 30.25. This insert comes
    // after the latestMessage checks because it would add another message to the session.
    auto located = messenger->insertMessage("", session, kMessageTypeLocation, kMessageStatusDelivered, false,
                                            fnd::Date(kDecember30), 0, kOtherSitePeer, 120.5, 30.25, "Lake", true,
                                            nullptr);
    ASSERT_TRUE(located && located->object("location"));
    EXPECT_EQ(located->object("location")->value("name").stringValue(), "Lake");
    EXPECT_EQ(located->object("location")->value("latitude").realValue(), 30.25);
}

// One-to-one and Quillo inserts find a stored message first; a room's insert does not look, and the store keeps
// its message once all the same, by its id and sender.
TEST_F(StoringTest, DuplicatesAreRecognisedPerFamily) {
    // All three conversations receive the same message id 5, so a duplicate has to be recognised
    // within its own conversation and sender.
    auto single = messenger->insertSession(kSessionTypeSingle, kOtherSitePeer, "", true);
    auto room = messenger->insertSession(kSessionTypeRoom, "room1", "", true);
    auto quillo = messenger->insertQuilloSession(0, kQuilloPeer, "", true);
    const fnd::Date time(kDecember30);
    for (int round = 0; round < 2; ++round) {
        bool made = false;
        messenger->insertMessage("x", single, 0, 2, false, time, 5, kOtherSitePeer, true, &made);
        EXPECT_EQ(made, round == 0) << "one-to-one";
        // In round 1 the flag is false after the one-to-one insert, so the expected true shows
        // that the room insert sets it again, even though the store ends up with a single record.
        messenger->insertMessage("x", room, 0, 2, false, time, 5, "member", true, &made);
        EXPECT_TRUE(made) << "room";
        // In round 1 the flag arrives here as true from the room insert, so the expected false
        // shows that a found duplicate clears it and does not merely leave it alone.
        messenger->insertQuilloMessage("x", quillo, 0, 2, false, time, 0, 0, "", "", 5, kQuilloPeer, true, &made);
        EXPECT_EQ(made, round == 0) << "quillo";
    }
    EXPECT_EQ(messagesOf("ZMMessage", kOtherSitePeer).size(), 1u);
    EXPECT_EQ(messagesOf("ZMMessage", "room1").size(), 1u);
    EXPECT_EQ(messagesOf("QXMessage", kQuilloPeer).size(), 1u);
}

TEST_F(StoringTest, QuilloMessagesHaveNoStatusAndMoveTheAggregateForwardOnly) {
    // With the aggregate gone first, the one found below must have been created by the Quillo
    // inserts and cannot carry an earlier latestTime.
    messenger->removeSessionById(kQuilloAggregateSessionId);
    ASSERT_FALSE(messenger->store().getSessionById(kQuilloAggregateSessionId));
    auto quillo = messenger->insertQuilloSession(0, kQuilloPeer, "", true);
    auto newer = messenger->insertQuilloMessage("new", quillo, 0, 3, false, fnd::Date(kDecember30 + 100), 0, 0, "",
                                                "", 0, kQuilloPeer, true, nullptr);
    ASSERT_TRUE(newer);
    // The status 3 passed to the insert is not stored; code that reads a Quillo message has to
    // cope with a null status.
    EXPECT_TRUE(newer->value("status").isNull());
    EXPECT_FALSE(newer->value("unread").boolValue());
    // The aggregate lives among the ordinary sessions, so it is fetched with getSessionById and
    // not with getQuilloSessionById.
    auto aggregate = messenger->store().getSessionById(kQuilloAggregateSessionId);
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(aggregate->value("type").intValue(), kSessionTypeSystem);
    EXPECT_EQ(aggregate->value("latestTime").dateValue(), kDecember30 + 100);

    // This message is 100 seconds older than the one before. It is stored, but the aggregate has
    // to stay at +100.
    messenger->insertQuilloMessage("old", quillo, 0, 3, false, fnd::Date(kDecember30), 0, 0, "", "", 0, kQuilloPeer,
                                   true, nullptr);
    EXPECT_EQ(aggregate->value("latestTime").dateValue(), kDecember30 + 100);

    // The older insert raises the cell it is given instead, never lowers it, and has no duplicate check of its
    // own: the store keeps the message once.
    auto cell = messenger->insertQuilloSession(0, "cnzumarocell", "", true);
    // The cell starts at +50, between the two inserts that follow: the one at +0 must leave it
    // alone and the one at +200 must raise it.
    cell->setValue("latestTime", fnd::Date(kDecember30 + 50));
    messenger->insertOldQuilloMessage("older", quillo, 0, 0, false, fnd::Date(kDecember30), 0, 0, "", "", 9,
                                      kQuilloPeer, true, cell);
    EXPECT_EQ(cell->value("latestTime").dateValue(), kDecember30 + 50);
    messenger->insertOldQuilloMessage("older", quillo, 0, 0, false, fnd::Date(kDecember30 + 200), 0, 0, "", "", 9,
                                      kQuilloPeer, true, cell);
    EXPECT_EQ(cell->value("latestTime").dateValue(), kDecember30 + 200);
    // Even the message at +200 leaves the aggregate at +100, because the older insert moves only
    // the cell passed to it.
    EXPECT_EQ(aggregate->value("latestTime").dateValue(), kDecember30 + 100);
    // The three are "new", "old" and one "older": the two inserts with id 9 became one record,
    // while the two with id 0 did not count as duplicates of each other.
    EXPECT_EQ(messagesOf("QXMessage", kQuilloPeer).size(), 3u);
    EXPECT_EQ(messenger->getLastQuilloMessage(quillo)->value("content").stringValue(), "older");
}

TEST_F(StoringTest, RemovingAConversationTakesItsMessages) {
    auto session = messenger->insertSessionWithType(kOtherSitePeer, kSessionTypeSingle);
    messenger->insertMessage("a", session, 0, 2, false, fnd::Date(kDecember30), 0, kOtherSitePeer, true, nullptr);
    // An id that no session has is accepted and does nothing.
    messenger->removeSessionById("nobody");
    messenger->removeSessionById(kOtherSitePeer);
    EXPECT_FALSE(messenger->store().getSessionById(kOtherSitePeer));
    // Counts the whole entity instead of going through messagesOf, whose predicate follows the
    // session and would miss messages left behind without one.
    EXPECT_EQ(getCountWithEntityName(context(), "ZMMessage"), 0u);
    // A null session is allowed and gives no message.
    EXPECT_FALSE(messenger->getLastMessage(nullptr));
}

// --- receiving, other site ---

TEST_F(StoringTest, TheSameNotifyTwiceStoresItOnceButCountsAndConfirmsTwice) {
    const auto notify = chat(kOtherSitePeer, 1001, {item(0, "hello")});
    EXPECT_TRUE(receive(notify, true, false));
    EXPECT_EQ(vibrations(), 1u);
    // The return value says whether a new record was made. The repeat finds id 1001 from the same
    // sender, so it returns false and there is no second vibration.
    EXPECT_FALSE(receive(notify, true, false));
    EXPECT_EQ(vibrations(), 1u);
    auto session = messenger->store().getSessionById(kOtherSitePeer);
    ASSERT_TRUE(session);
    // For this family the counter rises by one for each notify, before and apart from the
    // duplicate check. It can therefore exceed the number of stored messages.
    EXPECT_EQ(unreadOf(session), 2);
    const auto messages = messagesOf("ZMMessage", kOtherSitePeer);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->value("status").intValue(), kMessageStatusDelivered);
    EXPECT_EQ(messages[0]->value("time").dateValue(), zmtest::kTestEpoch);
    // A receipt is the message id, the partner and a code, where 2 means received. The repeat is
    // confirmed again, so the sender gets an answer even if the first one was lost.
    EXPECT_EQ(receiptsSoFar(), (std::vector<SentReceipt>{{1001, kOtherSitePeer, 2}, {1001, kOtherSitePeer, 2}}));
}

TEST_F(StoringTest, ThreeItemsGiveThreeMessagesAndOnlyTheFirstKeepsTheId) {
    const auto notify = chat(kOtherSitePeer, 2002, {item(0, "one"), item(1, "pic", "thumb", 12), item(0, "three")});
    EXPECT_TRUE(receive(notify, true, false));
    auto messages = messagesOf("ZMMessage", kOtherSitePeer);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0]->value("messageId").intValue(), 2002);
    // Later items need generated ids: under 2002 they would match the first item's id and sender
    // and be dropped as duplicates.
    EXPECT_NE(messages[1]->value("messageId").intValue(), 2002);
    EXPECT_EQ(messages[1]->value("imagePreviewURL").stringValue(), "thumb");
    EXPECT_EQ(messages[1]->value("mimeType").stringValue(), "");
    // Three items in one notify still count as one unread.
    EXPECT_EQ(unreadOf(messenger->store().getSessionById(kOtherSitePeer)), 1);
    // Delivered again, the later items are new records again.
    EXPECT_TRUE(receive(notify, true, false));
    // Three records plus three items make five, not six: the first item is recognised by id 2002,
    // while the other two get fresh ids and cannot be recognised.
    EXPECT_EQ(messagesOf("ZMMessage", kOtherSitePeer).size(), 5u);
}

TEST_F(StoringTest, TheOpenConversationReadsAtOnceAndGetsTheReadReceipt) {
    auto session = messenger->insertSession(kSessionTypeSingle, kOtherSitePeer, "", true);
    // The receiving side compares against this current session, so it has to be set before the
    // notify arrives.
    messenger->setCurrentSession(session);
    EXPECT_TRUE(receive(chat(kOtherSitePeer, 3003, {item(0, "seen")}), true, false));
    EXPECT_EQ(unreadOf(session), 0);
    const auto messages = messagesOf("ZMMessage", kOtherSitePeer);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->value("status").intValue(), kMessageStatusRead);
    EXPECT_FALSE(messages[0]->value("unread").boolValue());
    // The code 4 replaces the 2 of a closed conversation; a single receipt goes out, not one for
    // received and another for read.
    EXPECT_EQ(receiptsSoFar(), (std::vector<SentReceipt>{{3003, kOtherSitePeer, 4}}));
}

TEST_F(StoringTest, ABlacklistedPartnerGetsTheRefusalAndNothingIsStored) {
    auto person = BuddyBizHelper(*environment).addPerson(kOtherSitePeer, true, "Peer", true, false);
    ASSERT_TRUE(person);
    person->setValue("isBlacklist", true);
    ASSERT_FALSE(environment->saveCoreData());
    EXPECT_FALSE(receive(chat(kOtherSitePeer, 4004, {item(0, "spam"), item(0, "more")}), true, false));
    auto session = messenger->store().getSessionById(kOtherSitePeer);
    // The conversation itself is created even though none of its messages are kept.
    ASSERT_TRUE(session);
    EXPECT_EQ(unreadOf(session), 0);
    EXPECT_TRUE(messagesOf("ZMMessage", kOtherSitePeer).empty());
    EXPECT_EQ(vibrations(), 0u);
    // Two refused items give one receipt with code 1, so the refusal is per notify.
    EXPECT_EQ(receiptsSoFar(), (std::vector<SentReceipt>{{4004, kOtherSitePeer, 1}}));
}

TEST_F(StoringTest, AnEmptyBodyCountsButSendsNoReceipt) {
    // The result is true although no message was made, so true does not prove that a record
    // exists.
    EXPECT_TRUE(receive(chat(kOtherSitePeer, 5005, {}), true, false));
    EXPECT_EQ(unreadOf(messenger->store().getSessionById(kOtherSitePeer)), 1);
    EXPECT_TRUE(receiptsSoFar().empty());
}

TEST_F(StoringTest, AnUnreadableBodyChangesNothing) {
    auto notify = chat(kOtherSitePeer, 6006, {item(0, "x")});
    notify.data = "\x01\x02";
    EXPECT_FALSE(receive(notify, true, false));
    // No session may appear either, which requires the body to be unpacked before the conversation
    // is looked up or created.
    EXPECT_FALSE(messenger->store().getSessionById(kOtherSitePeer));
    // The same two bytes are sent again under a Quillo id, because that family goes through its
    // own handling and needs the same order of steps.
    notify.loginId = kQuilloPeer;
    EXPECT_FALSE(receive(notify, true, false));
    EXPECT_FALSE(messenger->store().getQuilloSessionById(kQuilloPeer));
    EXPECT_TRUE(receiptsSoFar().empty());
}

TEST_F(StoringTest, LocationItemsNeedThreePartsAndBothCoordinates) {
    // The first item has longitude, latitude and name. The second lacks the name and the third has
    // an empty longitude, so both are skipped without spoiling the first.
    const auto notify = chat(kOtherSitePeer, 7007, {item(8, "120.5,30.25,Lake"), item(8, "120.5,30.25"),
                                                   item(8, ",30.25,Nowhere")});
    EXPECT_TRUE(receive(notify, true, false));
    const auto messages = messagesOf("ZMMessage", kOtherSitePeer);
    ASSERT_EQ(messages.size(), 1u);
    // The coordinates move to the location object and do not stay behind as message text.
    EXPECT_EQ(messages[0]->value("content").stringValue(), "");
    const auto location = messages[0]->object("location");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->value("longitude").realValue(), 120.5);
    EXPECT_EQ(location->value("latitude").realValue(), 30.25);
    EXPECT_EQ(location->value("name").stringValue(), "Lake");
}

TEST_F(StoringTest, APeersReceiptSetsTheStatusOfTheOwnMessage) {
    auto session = messenger->insertSession(kSessionTypeSingle, kOtherSitePeer, "", true);
    // The id 8008 is what ties the receipts below to this message; they carry no text or other
    // key.
    auto own = messenger->insertMessage("mine", session, 0, kMessageStatusAccepted, true, fnd::Date(kDecember30), 8008,
                                        kTestUserId, true, nullptr);
    struct Case {
        std::uint32_t receipt;
        std::int64_t stored;
    };
    // Each pair is a receipt code and the status expected after it. Code 4 is stored as 3, so the
    // numbers are not simply copied. The step from 2 to 1 shows that a status may go down, and
    // after the unlisted code 9 it is still 3.
    for (const Case c : {Case{2, 2}, Case{1, 1}, Case{4, 3}, Case{9, 3}}) {
        CImNtfImmessage notify;
        notify.loginId = kOtherSitePeer;
        // Type 2 marks a receipt, whose body is an SMsgConfirm and not the item list that chat()
        // packs.
        notify.msgType = 2;
        notify.msgId = 8008;
        notify.data = packRecord(SMsgConfirm{c.receipt});
        EXPECT_TRUE(receive(notify, true, false));
        EXPECT_EQ(own->value("status").intValue(), c.stored) << c.receipt;
    }
    // Kinds other than chat, receipt and plug-in notice are accepted and ignored.
    CImNtfImmessage other;
    other.loginId = kOtherSitePeer;
    other.msgType = 7;
    EXPECT_TRUE(receive(other, true, false));
}

TEST_F(StoringTest, APluginNoticeIsConfirmedAsReceived) {
    CImNtfImmessage notify;
    notify.loginId = "plugin-service";
    // Type 4 is handled as a plug-in notice whatever the login id is, and the receipt goes back to
    // that id.
    notify.msgType = 4;
    notify.msgId = 9009;
    notify.data = packRecord(SNotifyPlugin{});
    EXPECT_TRUE(receive(notify, true, false));
    EXPECT_EQ(receiptsSoFar(), (std::vector<SentReceipt>{{9009, "plugin-service", 2}}));
}

// --- receiving, Quillo family ---

TEST_F(StoringTest, ABlankQuilloTextStoresNothingYetIsConfirmed) {
    // The text is only spaces, a line break and a tab, so it counts as blank although it is not
    // empty.
    EXPECT_FALSE(receive(chat(kQuilloPeer, 10010, {item(0, " \n\t ")}), true, false));
    auto session = messenger->store().getQuilloSessionById(kQuilloPeer);
    // The conversation and the aggregate exist afterwards, but neither counter moves for a message
    // that was not stored.
    ASSERT_TRUE(session);
    EXPECT_EQ(unreadOf(session), 0);
    EXPECT_EQ(unreadOf(messenger->store().getSessionById(kQuilloAggregateSessionId)), 0);
    EXPECT_TRUE(messagesOf("QXMessage", kQuilloPeer).empty());
    EXPECT_EQ(receiptsSoFar(), (std::vector<SentReceipt>{{10010, kQuilloPeer, 2}}));
}

TEST_F(StoringTest, QuilloItemsAreCountedOnTheConversationAndTheAggregate) {
    EXPECT_TRUE(receive(chat(kQuilloPeer, 11011, {item(0, "a"), item(2, "voice", "", 30, 4)}),
                                          true, true));
    EXPECT_EQ(vibrations(), 0u);  // offline: silent
    auto session = messenger->store().getQuilloSessionById(kQuilloPeer);
    // This family counts items, not notifies: one notify with two items adds 2 here and 2 on the
    // aggregate.
    EXPECT_EQ(unreadOf(session), 2);
    EXPECT_EQ(unreadOf(messenger->store().getSessionById(kQuilloAggregateSessionId)), 2);
    const auto messages = messagesOf("QXMessage", kQuilloPeer);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1]->value("duration").intValue(), 4);
    EXPECT_TRUE(messages[1]->value("status").isNull());

    // In the open conversation nothing is counted and the receipt says read.
    messenger->setCurrentQuilloSession(session);
    EXPECT_EQ(unreadOf(session), 0);  // opening it read the first two
    EXPECT_TRUE(receive(chat(kQuilloPeer, 11012, {item(0, "b")}), true, false));
    EXPECT_EQ(unreadOf(session), 0);
    // An online message vibrates even when its conversation is the open one.
    EXPECT_EQ(vibrations(), 1u);
    EXPECT_EQ(receiptsSoFar(),
              (std::vector<SentReceipt>{{11011, kQuilloPeer, 2}, {11012, kQuilloPeer, 4}}));
}

std::string fileInformation(const std::string& md5, const std::string& escapedUrl) {
    return R"({"md5":")" + md5 + R"(","origfile":")" + escapedUrl + R"("})";
}

TEST_F(StoringTest, FileInformationCompletesAPictureInEitherOrder) {
    // The picture first: it waits under its md5 until the information arrives.
    EXPECT_TRUE(receive(chat(kQuilloPeer, 12001, {item(6, "md5-a", "ignored")}), true, false));
    auto waiting = messagesOf("QXMessage", kQuilloPeer);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]->value("imagePreviewURL").stringValue(), "");
    // Maps an md5 to the ids of the messages waiting for it. The map belongs to the work thread;
    // reading it here relies on receive() having waited for its task to finish.
    EXPECT_EQ(Messenger::shareDicMd5ToMsgId()["md5-a"], std::vector<std::int64_t>{12001});
    // File information makes no record of its own, so the result is false even though it completes
    // the waiting picture.
    EXPECT_FALSE(receive(
        chat(kQuilloPeer, 12002, {item(7, fileInformation("md5-a", "http%3A%2F%2Ffiles%2Fa.jpg"), "http://thumb/a", 99)}),
        true, false));
    // The record fetched earlier is changed in place: its type goes from the md5 picture kind to
    // the ordinary one, and its content from the md5 to the URL.
    EXPECT_EQ(waiting[0]->value("type").intValue(), kMessageTypePicture);
    EXPECT_EQ(waiting[0]->value("content").stringValue(), "http://files/a.jpg");
    EXPECT_EQ(waiting[0]->value("imagePreviewURL").stringValue(), "http://thumb/a");
    EXPECT_EQ(waiting[0]->value("fileSize").intValue(), 99);
    // A completed message must leave the waiting list, or later information with this md5 would be
    // applied to it again.
    EXPECT_TRUE(Messenger::shareDicMd5ToMsgId()["md5-a"].empty());

    // The information first: a later picture takes it at once; a plain picture stays type 6.
    receive(chat(kQuilloPeer, 12003, {item(7, fileInformation("md5-b", "http%3A%2F%2Ffiles%2Fb.png"),
                                                             "http://thumb/b", 5)}),
                              true, false);
    receive(chat(kQuilloPeer, 12004, {item(6, "md5-b")}), true, false);
    auto later = messenger->store().getQuilloMessageByIdAndSenderId(12004, kQuilloPeer);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->value("type").intValue(), kMessageTypePictureByMd5);
    EXPECT_EQ(later->value("content").stringValue(), "http://files/b.png");
    EXPECT_EQ(later->value("imagePreviewURL").stringValue(), "http://thumb/b");

    // A GIF, named in capitals, becomes type 4 in both orders.
    receive(chat(kQuilloPeer, 12005, {item(6, "md5-c")}), true, false);
    receive(chat(kQuilloPeer, 12006, {item(7, fileInformation("md5-c", "http%3A%2F%2Ff%2FC.GIF"))}),
                              true, false);
    EXPECT_EQ(messenger->store().getQuilloMessageByIdAndSenderId(12005, kQuilloPeer)->value("type").intValue(),
              kMessageTypeGif);
    receive(chat(kQuilloPeer, 12007, {item(7, fileInformation("md5-d", "http%3A%2F%2Ff%2FD.GIF"))}),
                              true, false);
    receive(chat(kQuilloPeer, 12008, {item(6, "md5-d")}), true, false);
    EXPECT_EQ(messenger->store().getQuilloMessageByIdAndSenderId(12008, kQuilloPeer)->value("type").intValue(),
              kMessageTypeGif);

    // Information that is not a JSON object with an md5 records nothing.
    receive(chat(kQuilloPeer, 12009, {item(7, "not json")}), true, false);
    // The entries are md5-a to md5-d. Those for a and c stay although their pictures were already
    // waiting, and "not json" adds none. The map is static, so the exact count needs it to be
    // empty when the test starts.
    EXPECT_EQ(Messenger::shareMd5ToDownFileInfo().size(), 4u);
}

}  // namespace
}  // namespace zm::msg::testing

namespace zm::msg::testing {
namespace {

using SoundTest = StoringTest;

TEST_F(SoundTest, SoundsFollowTheUsersSwitches) {
    const auto sound = fnd::readFile(zmtest::sourceDir() + "/resources/sendplugin.caf");
    ASSERT_TRUE(sound.ok());
    // The messenger takes the sound from the bundle, so the file has to be there before the first
    // case plays it.
    writeBundleFile("sendplugin.caf", *sound);
    auto user = environment->getUserInfo();
    struct Case {
        bool sound;
        bool vibrate;
        std::size_t played;
        std::size_t vibrations;
    };
    for (const Case c : {Case{true, false, 1, 0}, Case{false, true, 0, 1}, Case{false, false, 0, 0}}) {
        // Without the reset the counts of one case would carry over into the next.
        media::SystemSounds::shared().reset();
        user->setValue("messageSound", c.sound);
        user->setValue("messageVibration", c.vibrate);
        ASSERT_FALSE(environment->saveCoreData());
        messenger->playPluginMsgSoundAndVibrate();
        const auto played = media::SystemSounds::shared().played();
        // Matched by the end of the path, because the bundle directory in front of it depends on
        // the test environment.
        const auto files = std::count_if(played.begin(), played.end(),
                                         [](const auto& p) { return p.path.ends_with("sendplugin.caf"); });
        EXPECT_EQ(static_cast<std::size_t>(files), c.played) << c.sound << c.vibrate;
        EXPECT_EQ(vibrations(), c.vibrations) << c.sound << c.vibrate;
    }
}

// What waits on the work thread (an answer's messages being stored) is work of the program until it has run or is
// dropped with the thread: whatever waits for the program to be quiet waits for it too.
class WorkThreadTest : public MessengerTest {};

TEST_F(WorkThreadTest, ItsTasksAreWorkUnderWayUntilTheyRanOrWereDropped) {
    // The counter covers the whole program, so the test compares with this starting value and not
    // with zero.
    const std::size_t before = fnd::backgroundWorkUnderWay();
    // The dropping round has to come last, since it destroys the messenger that both rounds use.
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped with the thread" : "run");
        std::atomic<bool> release = false;
        // The task needs its own plain pointer: messenger.reset() changes the owning pointer on
        // this thread while the task is still running on the other.
        Messenger* const worker = messenger.get();
        // The first task holds the thread until released or told to end, so the second one waits behind it.
        messenger->performOnWorkThread([&release, worker] {
            // Each round leaves this loop by a different exit: release ends it in the first, the
            // request to end the thread in the second, where release stays false.
            while (!release && !worker->threadShouldExitNow())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        messenger->performOnWorkThread([] {});
        // Both the running task and the one waiting behind it count, hence 2.
        EXPECT_EQ(fnd::backgroundWorkUnderWay(), before + 2);
        if (dropped) {
            messenger.reset();
            // Checked without waiting: by the time the reset returns, the running task must have
            // ended and the queued one must have been taken off the count.
            EXPECT_EQ(fnd::backgroundWorkUnderWay(), before);
        } else {
            release = true;
            // Here the thread works through its tasks in its own time, so the count has to be
            // waited for.
            EXPECT_TRUE(waitUntil([&] { return fnd::backgroundWorkUnderWay() == before; }));
        }
    }
}

}  // namespace
}  // namespace zm::msg::testing
