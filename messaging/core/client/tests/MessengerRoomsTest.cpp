// Multi-person rooms against the sandbox's rooms: notifies, room-information requests by stamps, the answer in
// the store, member tips.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/WebApiRequests.h"
#include "sandbox/MessagingRooms.h"
#include "sandbox/MessagingWebEndpoint.h"

namespace zm::msg {
namespace {

// The tests here expect the sandbox to hold this room at the start with three members, two
// messages, message stamp 2 and member stamp 3; the counts and stamps checked below build on those
// numbers.
constexpr const char* kTripRoom = "mpcsroom1001";

// Fixture for a logged-in account with access to the sandbox's rooms. A test pushes a notify,
// waits with roomInfoHandled until the client has asked for the room and stored the answer, and
// only then reads the store.
class RoomsTest : public testing::MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        // Registered before the login, so a member change posted while logging in is recorded too.
        center.addObserverForName(kMultiChatMemberChanged, nullptr, [this](const fnd::Notification& n) {
            posted.push_back({n.name, n.userInfo});
        });
        ASSERT_TRUE(loginTestAccount());
        listenForSounds();
    }
    sandbox::MessagingRooms& rooms() { return m_sandbox->messagingRooms(); }
    // Waits until the room-information request number `n` was answered and handled: outcomes reach the main
    // loop in the order their answers came, so once a later call's answer is in, so is that one's.
    bool roomInfoHandled(std::size_t n) {
        // The sandbox's request list grows through the whole test, so `n` is a running total: the
        // first notify that leads to a request waits for 1, the next for 2. No pending call means
        // the answer has arrived, not yet that the main loop has handled it, hence the marker call
        // below.
        if (!waitUntil([&] { return rooms().roomInfoRequests().size() >= n && net().pendingCallCount() == 0; }))
            return false;
        // Success and failure both set the flag, because only the moment of the outcome counts,
        // not what the health check says.
        struct Marker final : AsyncCallbackBase {
            explicit Marker(bool& done) : m_done(done) {}
            void ResponseSuccess(std::uint32_t, const std::string&, const std::string&) override { m_done = true; }
            void ResponseFail(std::uint32_t, const std::string&, const fnd::Error&) override { m_done = true; }
            bool& m_done;
        };
        bool done = false;
        net().asyncCall(kCmdHealthCheck, std::string(), std::make_shared<Marker>(done), 5);
        return waitUntil([&] { return done; });
    }
    rt::Ref<db::ManagedObject> room(const std::string& id = kTripRoom) { return messenger->store().getSessionById(id); }
    // The sort on `index` is what lets tests address the first message as messages[0]. A failed
    // fetch gives an empty list, so it looks the same as a room without messages.
    ManagedObjects messagesOf(const std::string& id) {
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), "ZMMessage",
                                             db::Predicate::withFormat("session.sessionId == %@", {id}),
                                             db::SortDescriptor{"index", true});
        return rows.value_or(ManagedObjects());
    }
    std::vector<std::string> memberIds(const rt::Ref<db::ManagedObject>& session) {
        std::vector<std::string> ids;
        for (const auto& person : session->objects("members"))
            ids.push_back(person->value("user_id").stringValue());
        // Sorted so that a comparison doesn't depend on the order in which the relation yields its
        // people; expected lists must therefore be written in alphabetical order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(RoomsTest, ARoomMessageNotifyFetchesTheRoomByItsStamps) {
    ASSERT_EQ(rooms().pushRoomMessage(testing::kTestUserId, kTripRoom), 1u);
    ASSERT_TRUE(roomInfoHandled(1));
    // The room is not in the store yet, so there are no stamps to send and both flags go out as 0.
    EXPECT_EQ(rooms().roomInfoRequests()[0].msgFlag, 0);
    EXPECT_EQ(rooms().roomInfoRequests()[0].memberFlag, 0);
    auto trip = room();
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->value("type").intValue(), kSessionTypeRoom);
    EXPECT_EQ(trip->value("sessionName").stringValue(), "Weekend Trip");
    EXPECT_EQ(memberIds(trip), (std::vector<std::string>{"cnhtarnoguide01", "cnzumarosandbox_buyer",
                                                         "cnzumarosandbox_seller"}));
    const auto messages = messagesOf(kTripRoom);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->value("content").stringValue(), "Meet at nine at the east gate");
    EXPECT_EQ(messages[0]->value("senderId").stringValue(), "cnhtarnoguide01");
    EXPECT_EQ(messages[0]->value("status").intValue(), kMessageStatusDelivered);
    EXPECT_EQ(trip->value("unreadCount").intValue(), 2);
    // These two stamps come from the answer and are kept with the room; the second request further
    // down must send exactly 2 and 3.
    EXPECT_EQ(trip->value("latestMessageTimeFlag").intValue(), 2);
    EXPECT_EQ(trip->value("latestMemberInfoTimeFlag").intValue(), 3);
    EXPECT_GE(count(kMultiChatMemberChanged), 1u);
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u) << "one sound for the answer";

    // Ignored with a flag; with none, asked with the stored stamps, and nothing new arrives.
    rooms().pushRoomMessage(testing::kTestUserId, kTripRoom, 1);
    rooms().addMessage(kTripRoom, "cnhtarnoguide01", "Bus leaves in ten", 1339372900);
    rooms().pushRoomMessage(testing::kTestUserId, kTripRoom);
    ASSERT_TRUE(roomInfoHandled(2));
    // Two requests after three notifies: the one pushed with flag 1 led to none. Had it been
    // followed, a third request would be listed here.
    EXPECT_EQ(rooms().roomInfoRequests().size(), 2u);
    EXPECT_EQ(rooms().roomInfoRequests()[1].msgFlag, 2);
    EXPECT_EQ(rooms().roomInfoRequests()[1].memberFlag, 3);
    // Asked from stamp 2, the room gains only the added message: 2 + 1 = 3 with nothing stored
    // twice, and the unread count moves from 2 to 3 in step.
    EXPECT_EQ(messagesOf(kTripRoom).size(), 3u);
    EXPECT_EQ(room()->value("unreadCount").intValue(), 3);
    EXPECT_EQ(soundsPlayed("sent.caf"), 2u);
}

TEST_F(RoomsTest, TheOpenRoomReadsItsMessages) {
    rooms().pushRoomCreated(testing::kTestUserId, kTripRoom);
    ASSERT_TRUE(roomInfoHandled(1));
    auto trip = room();
    // Clears what the first answer left unread, so the 0 checked at the end can only mean that the
    // new message was not counted.
    trip->setValue("unreadCount", 0);
    // Being the current session is what makes the difference: in the test above a message added
    // the same way raises the unread count by one.
    messenger->setCurrentSession(trip);
    rooms().addMessage(kTripRoom, "cnhtarnoguide01", "Everyone here?", 1339372900);
    rooms().pushRoomMessage(testing::kTestUserId, kTripRoom);
    ASSERT_TRUE(roomInfoHandled(2));
    EXPECT_EQ(messagesOf(kTripRoom).size(), 3u);
    EXPECT_EQ(trip->value("unreadCount").intValue(), 0);
}

TEST_F(RoomsTest, MemberChangesWriteTipsAndRefreshTheMembers) {
    rooms().pushRoomCreated(testing::kTestUserId, kTripRoom);
    ASSERT_TRUE(roomInfoHandled(1));
    // Each change is waited for before the next is pushed, which fixes the order of the tips and
    // lets the stamp rise one change at a time.
    rooms().pushMemberChange(testing::kTestUserId, kTripRoom, "cnhtarnodriver07", "Driver Qian", "cnhtarnoguide01",
                             false);
    ASSERT_TRUE(roomInfoHandled(2));
    rooms().pushMemberChange(testing::kTestUserId, kTripRoom, "cnhtarnononame9", "", "cnhtarnoguide01", false);
    ASSERT_TRUE(roomInfoHandled(3));
    rooms().pushMemberChange(testing::kTestUserId, kTripRoom, "cnzumarosandbox_seller", "", "", true);
    ASSERT_TRUE(roomInfoHandled(4));

    std::vector<std::string> tips;
    for (const auto& message : messagesOf(kTripRoom))
        if (message->value("type").intValue() == kMessageTypeNotice)
            tips.push_back(message->value("content").stringValue());
    // The second change came with an empty name, so its tip shows the id without the site prefix:
    // "cnhtarnononame9" gives "noname9". The third came without names as well, yet its tip has the
    // seller's name, since that person is already known from the first answer.
    EXPECT_EQ(tips, (std::vector<std::string>{"Guide Zhao 邀请 Driver Qian 加入了群聊", "Guide Zhao 邀请 noname9 加入了群聊",
                                              "Sandbox Seller 离开了群聊"}));
    // The answer lists the members as a whole: who left is no member any more.
    EXPECT_EQ(memberIds(room()), (std::vector<std::string>{"cnhtarnodriver07", "cnhtarnoguide01", "cnhtarnononame9",
                                                           "cnzumarosandbox_buyer"}));
    // Started at 3, plus one for each of the three changes.
    EXPECT_EQ(room()->value("latestMemberInfoTimeFlag").intValue(), 6);

    // A member change of a room not held changes nothing here; the answer creates the room.
    rooms().pushMemberChange(testing::kTestUserId, "mpcsroom1002", "cnhtarnoguest", "Guest", "cnhtarnoguide01", false);
    ASSERT_TRUE(roomInfoHandled(5));
    ASSERT_TRUE(room("mpcsroom1002"));
    // No tip was written, as there was no session to hold it when the notify came.
    EXPECT_TRUE(messagesOf("mpcsroom1002").empty());
}

TEST_F(RoomsTest, NewMembersAreAskedForTheirProfilesAlways) {
    const auto profileCalls = [] {
        std::size_t n = 0;
        for (const auto& call : sandbox::messagingWebCalls())
            n += call.path == "/im/api/v2/users/profiles.json" ? 1 : 0;
        return n;
    };
    installProfileRequests();
    // The sandbox's list of web calls may already hold profile requests, so the test compares
    // against this count instead of zero.
    const std::size_t before = profileCalls();
    rooms().pushRoomCreated(testing::kTestUserId, "mpcsroom1002");
    ASSERT_TRUE(roomInfoHandled(1));
    EXPECT_TRUE(runUntil([&] { return profileCalls() == before + 1; }));
    rooms().pushRoomCreated(testing::kTestUserId, "mpcsroom1002");
    ASSERT_TRUE(roomInfoHandled(2));
    EXPECT_TRUE(runUntil([&] { return profileCalls() == before + 2; })) << "sent even with no new member";
    // The requester is set through a static function and would otherwise stay in place after this
    // test.
    BuddyBizHelper::setProfileRequester(nullptr);
}

TEST_F(RoomsTest, AddingMembersKeepsThoseThereAndMakesTheMissingOnes) {
    rooms().pushRoomCreated(testing::kTestUserId, kTripRoom);
    ASSERT_TRUE(roomInfoHandled(1));
    auto trip = room();
    ASSERT_EQ(memberIds(trip).size(), 3u);
    // One id is already a member and one is unknown. Unlike an answer from the server, this call
    // only adds: the buyer and the seller are not in the list and still stay, so 3 members become
    // 4. The last argument becomes the member stamp.
    messenger->updateMpcsSessionMember(trip, {{"cnhtarnoguide01", "Renamed Guide"}, {"cnhtarnonewbie", "Newbie"}}, 9);
    EXPECT_EQ(memberIds(trip), (std::vector<std::string>{"cnhtarnoguide01", "cnhtarnonewbie", "cnzumarosandbox_buyer",
                                                         "cnzumarosandbox_seller"}));
    EXPECT_EQ(trip->value("latestMemberInfoTimeFlag").intValue(), 9);
    BuddyBizHelper helper(*environment);
    auto newbie = helper.getPersonById("cnhtarnonewbie");
    ASSERT_TRUE(newbie);
    EXPECT_EQ(newbie->value("name").stringValue(), "Newbie");
    EXPECT_FALSE(newbie->value("isFriend").boolValue());
    EXPECT_NE(helper.getPersonById("cnhtarnoguide01")->value("name").stringValue(), "Renamed Guide")
        << "a known person keeps its name";
    EXPECT_FALSE(environment->managedObjectContext()->hasChanges()) << "saved";
    // Without a session the call must do nothing at all, not even create the person it names.
    messenger->updateMpcsSessionMember(nullptr, {{"cnhtarnoother", "Other"}}, 10);
    EXPECT_FALSE(helper.getPersonById("cnhtarnoother"));
}

}  // namespace
}  // namespace zm::msg
