// Dispatch of notifies and call outcomes by Messenger, and the small handlers that settle them on the spot.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "sandbox/MessagingRooms.h"

namespace zm::msg {
namespace {

// The tests play the part of the network layer: they pack a request or notify and hand it to
// Notify, ResponseSuccess or ResponseFail with its command id. Login is left to each test, because
// set-up does not do it. Effects are then read from the posted notifications, the store, or the
// calls that reach the sandbox server.
class DispatchTest : public testing::MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        // All three names share one handler, which appends to posted in order of arrival. Tests
        // can therefore check which notification came first as well as how many there were.
        for (const char* name : {kMessengerForceDisconnected, kGetQXGroupInfo, kNotificationReplyToAddFriends})
            center.addObserverForName(name, nullptr, [this](const fnd::Notification& n) {
                posted.push_back({n.name, n.payload});
            });
    }
    // The text is wrapped three times, as a receiver expects it: an item inside a message body,
    // the body packed into data, and the notify packed into the returned string.
    std::string imNotify(const std::string& sender, std::int64_t msgId, const std::string& text) {
        SMsgItem item;
        item.content = text;
        CImNtfImmessage notify;
        notify.loginId = sender;
        notify.gmtSend = static_cast<std::uint32_t>(zmtest::kTestEpoch);
        notify.msgId = msgId;
        notify.data = packRecord(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
        std::string body;
        notify.PackData(body);
        return body;
    }
    // Counts the rows of an entity across all sessions, so the expected numbers hold only for a
    // store that starts without such rows.
    std::uint32_t rows(const char* entity) {
        return getCountWithEntityName(environment->managedObjectContext().get(), entity);
    }
    // The parameter is a non-const reference, so a request has to be a named variable; a temporary
    // does not bind to it.
    template <class R>
    static std::string packed(R& request) {
        std::string body;
        request.PackData(body);
        return body;
    }
};

TEST_F(DispatchTest, IgnoredNotifiesChangeNothing) {
    ASSERT_TRUE(loginTestAccount());
    // The login posts notifications of its own, so the comparison is with this count and not with
    // zero.
    const auto before = posted.size();
    for (const std::uint32_t cmdid : {static_cast<std::uint32_t>(kCmdNtfStatus),
                                      static_cast<std::uint32_t>(kCmdNtfAuthCodeNeeded), 0x01020099u, 0u})
        messenger->Notify(cmdid, imNotify("cnhtarnofriend", 1, "hello"));
    // Notifies that do not unpack are dropped too.
    messenger->Notify(kCmdNtfImMessage, "broken");
    messenger->Notify(kCmdNtfForceDisconnect, "broken");
    messenger->Notify(kCmdNtfOperationTip, "broken");
    // Queued work has to finish first, or the checks could pass simply because nothing had been
    // handled yet.
    runUntilIdle();
    // This also covers the broken forced disconnect: had it been acted on, the logout and its
    // report would both have been posted. The stored login could not show that, since a real
    // forced disconnect keeps it too.
    EXPECT_EQ(posted.size(), before);
    EXPECT_EQ(rows("ZMMessage") + rows("QXMessage"), 0u);
    EXPECT_TRUE(environment->hasLastLogined());
}

TEST_F(DispatchTest, SendersGoToTheirFamilyWhateverTheCaseOfTheSite) {
    ASSERT_TRUE(loginTestAccount());
    messenger->Notify(kCmdNtfImMessage, imNotify("CNZUMAROshop", 11, "quillo"));
    // This id is just the first five letters of the other sender's in lower case. So short a match
    // must not count as the same family, and the message goes to ZMMessage.
    messenger->Notify(kCmdNtfImMessage, imNotify("cnzum", 12, "short"));
    // Both messages are awaited together, which also makes the calls to front() below valid.
    ASSERT_TRUE(runUntil([&] { return rows("QXMessage") == 1 && rows("ZMMessage") == 1; }));
    auto quillo = getObjectsWithEntityName(environment->managedObjectContext().get(), "QXMessage");
    EXPECT_EQ(quillo->front()->value("content").stringValue(), "quillo");
    auto quillix = getObjectsWithEntityName(environment->managedObjectContext().get(), "ZMMessage");
    EXPECT_EQ(quillix->front()->value("senderId").stringValue(), "cnzum");
}

// Forced off by a login elsewhere: the session ends before it is reported, and the stored login stays.
TEST_F(DispatchTest, AForcedDisconnectLogsOutBeforeItIsReportedAndKeepsTheStoredLogin) {
    ASSERT_TRUE(loginTestAccount());
    const auto token = environment->getToken();
    CImNtfForcedisconnect notify;
    notify.uuid = "other-device";
    messenger->Notify(kCmdNtfForceDisconnect, packed(notify));
    // One copy of the list serves both searches, because comparing positions with < makes sense
    // only for iterators into the same vector. The two ASSERT lines make sure both were found
    // before they are compared.
    const auto all = names();
    const auto logout = std::find(all.begin(), all.end(), kMessengerLogout);
    const auto forced = std::find(all.begin(), all.end(), kMessengerForceDisconnected);
    ASSERT_NE(logout, all.end());
    ASSERT_NE(forced, all.end());
    EXPECT_LT(logout, forced);
    EXPECT_TRUE(environment->hasLastLogined());
    EXPECT_EQ(environment->getToken(), token);
    // The login data is still stored, so a running timer could log in again by itself.
    EXPECT_FALSE(messenger->isAutoLoginTimerRunning());
}

TEST_F(DispatchTest, ASendAnswerSettlesTheMessageAndResetsTheResendDelay) {
    ASSERT_TRUE(loginTestAccount());
    auto session = messenger->insertQuilloSession(0, testing::kPeerUserId, "", true);
    bool made = false;
    auto message = messenger->insertQuilloMessage("hi", session, kMessageTypeText, 0, true, fnd::Date::now(), 0, 0,
                                                  "", "", 0, testing::kPeerUserId, true, &made);
    messenger->addIntoResentMsgListIfNeed(message);
    // The delay and the resend entry start from values that differ from the settled state. That
    // way both outcomes show: left alone by the unknown answer, cleared by the right one.
    messenger->setResendDelay(20);
    CImReqSendimmessage sent;
    sent.receiverId = testing::kPeerUserId;
    sent.mode = 1;
    // The message id ties an answer to its stored message, so it is read back from the message
    // instead of being made up.
    sent.msgId = message->value("messageId").intValue();

    // An answer for a message that is no longer stored changes nothing.
    CImReqSendimmessage unknown = sent;
    unknown.msgId = 424242;
    messenger->ResponseSuccess(kCmdSendImMessage, packed(unknown), "");
    EXPECT_EQ(Messenger::shareResendMsgInfoList().size(), 1u);
    EXPECT_EQ(messenger->resendDelay(), 20);

    messenger->ResponseSuccess(kCmdSendImMessage, packed(sent), "");
    EXPECT_EQ(message->value("status").intValue(), kMessageStatusAccepted);
    EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty());
    EXPECT_EQ(messenger->resendDelay(), 0);

    // The delay was 20 before the successful answer. Getting 5 here shows that counting starts
    // afresh after a success.
    messenger->ResponseFail(kCmdSendImMessage, packed(sent), fnd::Error{"", -2, "lost"});
    EXPECT_EQ(messenger->resendDelay(), 5) << "the next failure waits 5 s again";
}

TEST_F(DispatchTest, GroupAnswersStoreOnlyChangedGroups) {
    ASSERT_TRUE(loginTestAccount());
    CImReqGetQxGroup asked;
    asked.groupStamp = 7;
    CImRspGetQxGroup same;
    same.groupStamp = 7;
    // The answer carries a group although its stamp equals the one asked with, 7. Nothing may be
    // stored, which shows that the stamp decides and not the content of the list.
    same.groups.mutate().push_back({1, 0, "Same"});
    messenger->ResponseSuccess(kCmdGetQxGroup, packed(asked), packed(same));
    EXPECT_EQ(count(kGetQXGroupInfo), 0u);
    EXPECT_EQ(rows("QXGroup"), 0u);

    CImRspGetQxGroup changed;
    changed.groupStamp = 8;
    changed.groups.mutate().push_back({1, 0, "Family"});
    changed.groups.mutate().push_back({2, 1, "Shops"});
    // A failed call must leave the groups as they are, so the table is still empty when the
    // changed answer arrives.
    messenger->ResponseFail(kCmdGetQxGroup, packed(asked), fnd::Error{"", -2, "lost"});
    EXPECT_EQ(rows("QXGroup"), 0u);
    messenger->ResponseSuccess(kCmdGetQxGroup, packed(asked), packed(changed));
    EXPECT_EQ(count(kGetQXGroupInfo), 1u);
    EXPECT_EQ(rows("QXGroup"), 2u);
    // The new stamp is stored along with the groups. Stamp 8 differs from the 7 in the request,
    // which is why this answer was taken.
    EXPECT_EQ(BuddyBizHelper(*environment).getQXGroupStamp(), 8);
    EXPECT_EQ(BuddyBizHelper(*environment).getQXGroupName(2), "Shops");
}

TEST_F(DispatchTest, AFailedDeleteOfOfflineMessagesIsRetriedOnceInARow) {
    ASSERT_TRUE(loginTestAccount());
    CImReqDelofflinemsg deletion;
    deletion.lastTime = 1339372800;
    deletion.msgCount = 2;
    const std::string body = packed(deletion);
    const fnd::Error lost{"", -2, "lost"};
    messenger->ResponseFail(kCmdDelOfflineMsg, body, lost);
    EXPECT_TRUE(waitUntil([&] { return receivedOf(kCmdDelOfflineMsg).size() == 1; })) << "the first failure is retried";
    messenger->ResponseFail(kCmdDelOfflineMsg, body, lost);
    messenger->ResponseFail(kCmdDelOfflineMsg, body, lost);
    EXPECT_TRUE(waitUntil([&] { return receivedOf(kCmdDelOfflineMsg).size() == 2; })) << "the counter was 0 again";
    // Three failures may lead to two requests only. Waiting for all calls to settle gives a
    // surplus third one time to arrive before the final count.
    ASSERT_TRUE(callsSettled());
    EXPECT_EQ(receivedOf(kCmdDelOfflineMsg).size(), 2u);

    // The receipt is kept per user, under the key joined with the user id. Its LastTime is in
    // milliseconds: 1339372800 from the request times 1000. The successful deletion has to remove
    // it.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(
        fnd::Dictionary{{"Count", 2}, {"LastTime", 1339372800000}},
        std::string(kUserDefaultKeyOfflineMsgReceipt) + "_" + environment->getUserId());
    // The flag is set by hand, so the check below can see the answer clear it.
    messenger->setIsPreloadingOfflineMsg(true);
    messenger->ResponseSuccess(kCmdDelOfflineMsg, body, "");
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().dictionaryForKey(
        std::string(kUserDefaultKeyOfflineMsgReceipt) + "_" + environment->getUserId()));
    EXPECT_FALSE(messenger->isPreloadingOfflineMsg());
}

TEST_F(DispatchTest, AFailingRoomInformationCallIsRetriedOnAGrowingDelay) {
    ASSERT_TRUE(loginTestAccount());
    // The retries stay pending at the transport, so every send shows at once.
    m_sandbox->messagingRooms().leaveRoomInfoUnanswered(10);
    CMpcsReqGetroominfo asked;
    asked.roomId = "mpcsroom1001";
    const std::string body = packed(asked);
    const fnd::Error lost{"", -2, "lost"};
    // Calls that are already open are subtracted, so retries() counts only those sent after this
    // point.
    const std::size_t idle = net().pendingCallCount();
    const auto retries = [&] { return net().pendingCallCount() - idle; };

    messenger->ResponseFail(kCmdMpcsGetRoomInfo, body, lost);
    EXPECT_EQ(retries(), 0u) << "never at once";
    // The steps 4.9 and 0.1 add up to the 5 s delay, checking just before and exactly at the
    // moment the retry is due.
    advance(4.9);
    EXPECT_EQ(retries(), 0u);
    advance(0.1);
    EXPECT_EQ(retries(), 1u);

    messenger->ResponseFail(kCmdMpcsGetRoomInfo, body, lost);
    advance(9.9);
    EXPECT_EQ(retries(), 1u);
    advance(0.1);
    EXPECT_EQ(retries(), 2u) << "5 s more after the second failure in a row";

    messenger->ResponseFail(kCmdMpcsGetRoomInfo, body, lost);
    // The third failure plans a retry after 3 x 5 = 15 s. The fourth comes while that one is
    // waiting: it raises the failure count to 4 but neither adds a second retry nor moves the
    // first to 20 s.
    messenger->ResponseFail(kCmdMpcsGetRoomInfo, body, lost);
    EXPECT_EQ(messenger->roomInfoFailures("mpcsroom1001"), 4u);
    advance(14.9);
    EXPECT_EQ(retries(), 2u);
    advance(0.1);
    EXPECT_EQ(retries(), 3u) << "one retry at a time per room";
    // Long enough for a separate retry planned by the fourth failure to have shown up.
    advance(60);
    EXPECT_EQ(retries(), 3u);

    CMpcsRspGetroominfo unknownRoom;
    // The call itself succeeds and only the room is refused through retcode. That is enough to
    // reset the failure count, but not to store a session for the room.
    unknownRoom.retcode = 1;
    unknownRoom.roomId = asked.roomId;
    messenger->ResponseSuccess(kCmdMpcsGetRoomInfo, body, packed(unknownRoom));
    EXPECT_EQ(messenger->roomInfoFailures("mpcsroom1001"), 0u) << "a success resets the room";
    EXPECT_EQ(rows("Session"), 1u) << "only the aggregate session: a refused answer stores nothing";

    // Counting starts again at 1 after the reset, and a retry is now waiting when the logout
    // comes.
    messenger->ResponseFail(kCmdMpcsGetRoomInfo, body, lost);
    EXPECT_EQ(messenger->roomInfoFailures("mpcsroom1001"), 1u);
    messenger->manualLogout();
    EXPECT_EQ(messenger->roomInfoFailures("mpcsroom1001"), 0u) << "a logout drops the retries";
    // The calls the logout fails plan no new ones.
    advance(60);
    runUntilIdle();
    EXPECT_EQ(messenger->roomInfoFailures("mpcsroom1001"), 0u);
}

// This needs no login. Of the three results only the first counts: the second has the same
// operation, 2, but carries an error, and the third succeeds with another operation, 3.
TEST_F(DispatchTest, OnlyASuccessfulAddIsReported) {
    messenger->onBudyyOpResult(2, fnd::Dictionary{{"cntid", "cnhtarnofriend"}}, std::nullopt);
    messenger->onBudyyOpResult(2, fnd::Dictionary{}, fnd::Error{"", 1, "refused"});
    messenger->onBudyyOpResult(3, fnd::Dictionary{}, std::nullopt);
    ASSERT_EQ(count(kNotificationReplyToAddFriends), 1u);
    // The result dictionary is passed on as the payload, so observers can read the contact id from
    // it.
    EXPECT_EQ(last(kNotificationReplyToAddFriends)->payload["cntid"].stringValue(), "cnhtarnofriend");
}

}  // namespace
}  // namespace zm::msg
