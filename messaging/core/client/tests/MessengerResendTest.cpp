// The resend and upload lists on the manual main-loop clock: entries, the growing delays and what a firing
// timer does with an entry whose message is gone.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/store/MessengerModel.h"

#include <algorithm>

namespace zm::msg::testing {
namespace {

using ResendTest = MessengerTest;

TEST_F(ResendTest, TheResendDelayGrowsByFiveSecondsUpToAMinute) {
    struct Case {
        int schedulings;
        float delay;
    };
    for (const Case c : {Case{1, 5}, Case{6, 30}, Case{12, 60}, Case{13, 60}}) {
        messenger->setResendDelay(0);
        for (int i = 0; i < c.schedulings; ++i)
            messenger->reSendMsgLater();
        EXPECT_EQ(messenger->resendDelay(), c.delay) << c.schedulings;
    }
    // After a successful answer the next attempt waits 5 s again.
    messenger->setResendDelay(0);
    messenger->reSendMsgLater();
    EXPECT_EQ(messenger->resendDelay(), 5);
    for (int i = 0; i < 3; ++i)
        messenger->reRequestUploadDataLater();
    EXPECT_EQ(messenger->uploadDelay(), 15);
}

TEST_F(ResendTest, AnEntryWhoseMessageIsGoneIsDroppedAtItsTurnWithoutRescheduling) {
    Messenger::shareResendMsgInfoList() = {{111, kResendSingle}, {222, kResendQuillo}};
    for (int i = 0; i < 6; ++i)
        messenger->reSendMsgLater();
    advance(29.5);
    EXPECT_EQ(Messenger::shareResendMsgInfoList().size(), 2u);
    EXPECT_TRUE(messenger->isResendTimerPending());
    advance(0.5);
    EXPECT_EQ(Messenger::shareResendMsgInfoList(), (std::vector<ResendEntry>{{222, kResendQuillo}}));
    EXPECT_FALSE(messenger->isResendTimerPending());
    advance(120);
    EXPECT_EQ(Messenger::shareResendMsgInfoList().size(), 1u);

    // An entry of an unknown kind goes the same way.
    Messenger::shareResendMsgInfoList() = {{333, 9}};
    messenger->timerResendMsg();
    EXPECT_TRUE(Messenger::shareResendMsgInfoList().empty());
    messenger->timerResendMsg();
}

TEST_F(ResendTest, OneEntryPerMessageByItsKind) {
    login(kTestUserId, kTestToken);
    auto single = messenger->insertSession(kSessionTypeSingle, "cnhtarnopeer", "", true);
    auto room = messenger->insertSession(kSessionTypeRoom, "room-1", "", true);
    auto system = messenger->insertSession(kSessionTypeSystem, "SystemSessionId100000000000000000", "", true);
    auto quillo = messenger->insertQuilloSession(0, "cnzumaropeer", "", true);
    const fnd::Date now = fnd::Date::now();
    auto a = messenger->insertMessage("a", single, 0, 0, true, now, 1, kTestUserId, true, nullptr);
    auto b = messenger->insertMessage("b", room, 0, 0, true, now, 2, kTestUserId, true, nullptr);
    auto c = messenger->insertMessage("c", system, 0, 0, true, now, 3, kTestUserId, true, nullptr);
    auto d = messenger->insertQuilloMessage("d", quillo, 0, 0, true, now, 0, 0, "", "", 4, kTestUserId, true, nullptr);
    for (const auto& message : {a, a, b, c, d, d})
        messenger->addIntoResentMsgListIfNeed(message);
    messenger->addIntoResentMsgListIfNeed(nullptr);
    EXPECT_EQ(Messenger::shareResendMsgInfoList(),
              (std::vector<ResendEntry>{{1, kResendSingle}, {2, kResendRoom}, {4, kResendQuillo}}));

    // Removal takes the first entry of that id only.
    Messenger::shareResendMsgInfoList().push_back({1, kResendRoom});
    messenger->removeResentMsgWithId(1);
    EXPECT_EQ(Messenger::shareResendMsgInfoList(),
              (std::vector<ResendEntry>{{2, kResendRoom}, {4, kResendQuillo}, {1, kResendRoom}}));

    // A firing with the message present sends it (queued while logged out) and keeps the entry.
    Messenger::shareResendMsgInfoList() = {{4, kResendQuillo}};
    const std::size_t queued = net().offlineCallSeqIds().size();
    messenger->timerResendMsg();
    EXPECT_EQ(Messenger::shareResendMsgInfoList().size(), 1u);
    EXPECT_EQ(net().offlineCallSeqIds().size(), queued + 1);
}

TEST_F(ResendTest, AnEmptyUploadListUploadsNothing) {
    messenger->reRequestUploadDataLater();
    advance(5);
    EXPECT_FALSE(messenger->isUploadTimerPending());
    EXPECT_TRUE(Messenger::shareUploadDataParamList().empty());
}

}  // namespace
}  // namespace zm::msg::testing

namespace zm::msg::testing {
namespace {

// The resend timer against the sandbox: a message goes out once per attempt.
class ResendAttemptTest : public MessengerTest {
protected:
    void SetUp() override {
        MessengerTest::SetUp();
        ASSERT_TRUE(loginTestAccount());
        session = messenger->insertQuilloSession(0, kPeerUserId, "", true);
    }
    std::int64_t sendText(const std::string& text) {
        messenger->sendQuilloText(text, session);
        return messenger->getLastQuilloMessage(session)->value("messageId").intValue();
    }
    // The chat requests of that message the server received.
    std::size_t sendsOf(std::int64_t id) {
        const auto all = sentImRequests();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [id](const CImReqSendimmessage& r) {
            return r.msgType == 0 && r.msgId == id;
        }));
    }
    // A call the server does not answer fails on the transport clock (the main loop's stands still).
    bool failedOnTheTransportClock() {
        return pumpUntil([this] { return messenger->isResendTimerPending(); });
    }

    rt::Ref<db::ManagedObject> session;
};

TEST_F(ResendAttemptTest, AFiringWhileTheAttemptWaitsSendsNothingAndAFailedAttemptIsSentAgain) {
    server().setHoldingAnswers(true, kCmdSendImMessage);
    // A receipt that fails (no answer) starts the resend timer; a text typed then is under way when it fires.
    messenger->sendConfirmMessageRaw(77, kPeerUserId, 4);
    ASSERT_TRUE(waitForImRequests(1));
    ASSERT_TRUE(failedOnTheTransportClock());
    const std::int64_t typed = sendText("typed");
    ASSERT_TRUE(waitForImRequests(2));
    advance(messenger->resendDelay());
    EXPECT_FALSE(messenger->isResendTimerPending());
    server().setHoldingAnswers(false);
    server().releaseHeldAnswers();
    ASSERT_TRUE(waitUntil([] { return Messenger::shareResendMsgInfoList().empty(); }));
    EXPECT_EQ(sendsOf(typed), 1u) << "the firing left the waiting attempt alone";

    // An attempt that failed is sent again at the next firing, as the same message.
    server().setHoldingAnswers(true, kCmdSendImMessage);
    const std::size_t before = sentImRequests().size();
    const std::int64_t lost = sendText("lost");
    ASSERT_TRUE(waitForImRequests(before + 1));
    ASSERT_TRUE(failedOnTheTransportClock());
    server().setHoldingAnswers(false);
    server().releaseHeldAnswers();
    advance(messenger->resendDelay());
    ASSERT_TRUE(waitUntil([] { return Messenger::shareResendMsgInfoList().empty(); }));
    EXPECT_EQ(sendsOf(lost), 2u);
}

}  // namespace
}  // namespace zm::msg::testing
