// Offline messages against the sandbox: the tip after the login, the download, one store pass from the last
// item to the first, and the delete call that follows a successful save.

#include "messaging/core/client/tests/MessengerFixture.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/PluginUtils.h"
#include "platform/db/Sqlite.h"
#include "platform/net/HttpQueue.h"
#include "sandbox/MessagingOfflineService.h"
#include "sandbox/MessagingRooms.h"

#include <mutex>
#include <set>

namespace zm::msg {
namespace {

sandbox::OfflineItem offlineChat(const std::string& sender, std::int64_t gmtSend, std::int64_t msgId, const std::string& text,
                          std::optional<std::string> nickname = std::string("Nick")) {
    SMsgItem part;
    part.content = text;
    return {sender, gmtSend, 0, msgId, packRecord(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{part}))),
            std::move(nickname)};
}

class OfflineTest : public testing::MessengerTest {
protected:
    sandbox::MessagingOfflineService& offline() { return m_sandbox->messagingOfflineService(); }
    std::vector<sandbox::OfflineDeletion> deletions() { return offline().deletions(); }
    ManagedObjects all(const char* entity) {
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), entity, nullptr,
                                             db::SortDescriptor{"index", true});
        return rows.value_or(ManagedObjects());
    }
    void TearDown() override {
        // Downloads and calls still under way end before the transport and the store go.
        waitForOfflineProcessing();
        EXPECT_TRUE(callsSettled());
        MessengerTest::TearDown();
    }
    // Waits until the offline downloads answered and the work thread handled what they handed over.
    void waitForOfflineProcessing() {
        auto queue = net::HttpQueue::named("messaging.offline");
        ASSERT_TRUE(waitUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
        runUntilIdle();
        bool done = false;
        messenger->performOnWorkThread([&] { loop().post([&done] { done = true; }); });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        runUntilIdle();
    }
    // Logs in and waits until the download's delete call reached the server and was answered. The transport
    // clock stands still meanwhile: the chain (tip, download, work thread, delete call) is real-time work.
    void loginAndWaitForDeletion(std::size_t deletionsBefore = 0) {
        ASSERT_TRUE(loginTestAccount());
        ASSERT_TRUE(waitUntil([&] { return deletions().size() > deletionsBefore; }));
        waitForOfflineProcessing();
        ASSERT_TRUE(callsSettled());
    }
};

TEST_F(OfflineTest, TheBacklogIsStoredFromLastToFirstAndDeletedWithTheNewestTime) {
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 31, "newest"));
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372800000, 32, "older"));
    offline().keep(testing::kTestUserId, offlineChat("cnzumaroshop01", 1339372850000, 33, "quillo"));
    offline().keep(testing::kTestUserId, {"cnhtarnofriend", 1339372700000, 3, 34, "", std::string("Nick")});
    loginAndWaitForDeletion();

    const auto messages = all("ZMMessage");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->value("content").stringValue(), "older") << "stored from the last item to the first";
    EXPECT_EQ(messages[1]->value("content").stringValue(), "newest");
    ASSERT_EQ(all("QXMessage").size(), 1u);
    const auto deletion = deletions().at(0);
    EXPECT_EQ(deletion.lastTime, 1339372900u) << "the largest send time, not the last item's";
    EXPECT_EQ(deletion.msgCount, 4u) << "type 3 is counted but not stored";
    EXPECT_TRUE(offline().waiting(testing::kTestUserId).empty());
    // Stored with their receipts, silently.
    EXPECT_EQ(sentReceipts().size(), 3u) << "sent before the delete call";
}

TEST_F(OfflineTest, RoomItemsAskOncePerRoomAndOtherItemsGoToTheirHandlers) {
    PluginUtils plugins(*environment);
    offline().keep(testing::kTestUserId, {"mpcsroom1001", 1339372800000, 2, 41, "", std::nullopt});
    offline().keep(testing::kTestUserId, {"mpcsroom1001", 1339372801000, 2, 42, "", std::nullopt});
    SNotifyContactOperate request{1, "cnhtarnoguide01", "Guide Zhao", "offline hello"};
    offline().keep(testing::kTestUserId, {"cnhtarnoguide01", 1339372802000, 1, 43, packRecord(request), std::nullopt});
    loginAndWaitForDeletion();
    // The room request went out with the delete call; both are answered by now.
    EXPECT_EQ(m_sandbox->messagingRooms().roomInfoRequests().size(), 1u) << "two items of one room, one request";
    auto tips = getObjectsWithEntityName(environment->managedObjectContext().get(), "ZMMessage",
                                         db::Predicate::withFormat("session.sessionId == %@", {kFriendRequestSessionId}));
    ASSERT_EQ(tips->size(), 1u);
    EXPECT_EQ(tips->front()->value("content").stringValue(), "offline hello");
}

TEST_F(OfflineTest, EmptyAnswersStillDeleteAndBadAnswersDeleteNothing) {
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 51, "kept"));
    offline().setAnswer(sandbox::OfflineAnswer::Refused);
    ASSERT_TRUE(loginTestAccount());
    ASSERT_TRUE(waitUntil([&] { return !offline().downloads().empty(); }));
    // The refused answer reaches the work thread; nothing follows it.
    waitForOfflineProcessing();
    EXPECT_TRUE(deletions().empty());
    EXPECT_TRUE(all("ZMMessage").empty());

    // Count 0 starts no download; an empty list deletes with 0 and 0.
    messenger->downloadOfflineMessage(0, 0);
    offline().setAnswer(sandbox::OfflineAnswer::Lenient);
    const std::string empty = R"(// nothing waits
{"code":200,"data":[]} trailing)";
    messenger->performOnWorkThread([this, empty] { messenger->dealOfflineMessagesInBackground(empty); });
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 1; }));
    EXPECT_EQ(deletions()[0].lastTime, 0u);
    EXPECT_EQ(deletions()[0].msgCount, 0u);
    EXPECT_EQ(offline().downloads().size(), 1u);
}

TEST_F(OfflineTest, AStoredReceiptDeletesWithoutDownloading) {
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(
        fnd::Dictionary{{"Count", 7}, {"LastTime", 1339372900123}},
        std::string(kUserDefaultKeyOfflineMsgReceipt) + "_" + testing::kTestUserId);
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 61, "waiting"));
    loginAndWaitForDeletion();
    EXPECT_TRUE(offline().downloads().empty());
    EXPECT_EQ(deletions()[0].lastTime, 1339372900u);
    EXPECT_EQ(deletions()[0].msgCount, 7u);
    EXPECT_TRUE(waitUntil([] {
        return !fnd::UserDefaults::standardUserDefaults().dictionaryForKey(
            std::string(kUserDefaultKeyOfflineMsgReceipt) + "_" + testing::kTestUserId);
    })) << "removed when the delete call succeeds";
}

TEST_F(OfflineTest, AFailedFinalSaveLeavesTheMessagesOnTheServer) {
    ASSERT_TRUE(loginTestAccount());
    listenForSounds();
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 81, "cannot be kept"));
    // The messages table is gone: every save of a message fails at once.
    auto other = db::Connection::open(manager->persistentStoreCoordinator()->path(), 0);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->exec("DROP TABLE \"ZMMessage\"").ok());
    messenger->downloadOfflineMessage(1, 0);
    ASSERT_TRUE(waitUntil([&] { return offline().downloads().size() == 1; }));
    waitForOfflineProcessing();
    // A delete call would have left with the processing: none is under way and none arrived.
    ASSERT_TRUE(callsSettled());
    EXPECT_TRUE(deletions().empty());
    EXPECT_EQ(offline().waiting(testing::kTestUserId).size(), 1u) << "kept for the next tip";
    EXPECT_TRUE(sentReceipts().empty()) << "nothing saved, nothing answered";
    EXPECT_EQ(soundsPlayed("sent.caf"), 0u) << "nor rung";
}

TEST_F(OfflineTest, ALongLoginIdIsLeftEmpty) {
    const std::string longId = "cnhtarno" + std::string(57, 'x');
    ASSERT_EQ(longId.size(), 65u);
    offline().keep(testing::kTestUserId, offlineChat(longId, 1339372900000, 71, "from far"));
    loginAndWaitForDeletion();
    const auto messages = all("ZMMessage");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->value("senderId").stringValue(), "");
}

TEST_F(OfflineTest, OneSoundForTheWholeBacklogAndNoneWithoutAStoredMessage) {
    ASSERT_TRUE(loginTestAccount());
    listenForSounds();
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 91, "one"));
    offline().keep(testing::kTestUserId, offlineChat("cnzumaroshop01", 1339372901000, 92, "two"));
    messenger->downloadOfflineMessage(2, 0);
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 1; }));
    waitForOfflineProcessing();
    EXPECT_EQ(all("ZMMessage").size() + all("QXMessage").size(), 2u);
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u);

    // Only an item of an ignored kind: counted and deleted, silently.
    offline().keep(testing::kTestUserId, {"cnhtarnofriend", 1339372902000, 3, 93, "", std::string("Nick")});
    messenger->downloadOfflineMessage(1, 0);
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 2; }));
    waitForOfflineProcessing();
    EXPECT_EQ(deletions()[1].msgCount, 1u);
    EXPECT_EQ(soundsPlayed("sent.caf"), 1u);
}

// The offline-messages tip the server sends for what waits.
std::string offlineTip(sandbox::MessagingOfflineService& offline) {
    const auto tip = offline.tipFor(testing::kTestUserId);
    EXPECT_TRUE(tip);
    return tip.value_or(std::string());
}

// A burst of offline messages, both families, each from its sender with an id of its own.
void keepBurst(sandbox::MessagingOfflineService& offline, int count) {
    for (int i = 1; i <= count; ++i)
        offline.keep(testing::kTestUserId, offlineChat(i % 2 ? "cnzumaroshop01" : "cnhtarnofriend",
                                                       1339372900000 + i * 1000, 200 + i, "burst " + std::to_string(i)));
}

// A kill ended the run that was storing a burst: half of it was stored, and none of it was deleted on the
// server. The next start logs in again and hears of the whole burst by tip after tip: one download fetches
// it, each message is stored once, and all of it is deleted.
TEST_F(OfflineTest, AStartAfterAKillStoresEachMessageOnceAndDownloadsOnce) {
    keepBurst(offline(), 15);
    loginAndWaitForDeletion();
    ASSERT_EQ(all("ZMMessage").size() + all("QXMessage").size(), 15u);
    keepBurst(offline(), 30);

    // The next start: its store opened from the file, its login anew, its download kept waiting while the
    // tips come in.
    messenger->logout();
    manager->resetManagedObjectContexts();
    runUntilIdle();
    posted.clear();
    offline().setDownloadsHeld(true);
    ASSERT_TRUE(loginTestAccount());
    for (int tip = 0; tip < 5; ++tip)
        messenger->Notify(kCmdNtfOperationTip, offlineTip(offline()));
    runUntilIdle();
    offline().setDownloadsHeld(false);
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 2; }));
    waitForOfflineProcessing();

    EXPECT_EQ(offline().downloads().size(), 2u) << "one download a start";
    std::set<std::pair<std::int64_t, std::string>> stored;
    std::size_t rows = 0;
    for (const char* family : {"ZMMessage", "QXMessage"})
        for (const auto& message : all(family)) {
            stored.insert({message->value("messageId").intValue(), message->value("senderId").stringValue()});
            ++rows;
        }
    EXPECT_EQ(rows, 30u);
    EXPECT_EQ(stored.size(), 30u) << "each message once";
    EXPECT_EQ(deletions()[1].msgCount, 30u);
    EXPECT_TRUE(offline().waiting(testing::kTestUserId).empty());
}

// A tip that comes while an answer is being stored may announce what the answer did not hold: one more
// download follows once the storing is over, and only one.
TEST_F(OfflineTest, ATipWhileAnAnswerIsStoredAsksOnceMoreAfterIt) {
    ASSERT_TRUE(loginTestAccount());
    keepBurst(offline(), 3);
    // The work thread is kept busy, so that the answer waits there to be stored.
    std::mutex busy;
    std::unique_lock hold(busy);
    messenger->performOnWorkThread([&busy] { std::lock_guard wait(busy); });
    messenger->Notify(kCmdNtfOperationTip, offlineTip(offline()));
    auto queue = net::HttpQueue::named("messaging.offline");
    ASSERT_TRUE(waitUntil([&] {
        return offline().downloads().size() == 1 && queue->runningCount() == 0 && queue->waitingCount() == 0;
    }));
    runUntilIdle();
    ASSERT_TRUE(messenger->isLoadingOfflineMessages()) << "answered, not stored yet";
    keepBurst(offline(), 4);
    messenger->Notify(kCmdNtfOperationTip, offlineTip(offline()));
    messenger->Notify(kCmdNtfOperationTip, offlineTip(offline()));
    hold.unlock();
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 2; }));
    waitForOfflineProcessing();
    EXPECT_EQ(offline().downloads().size(), 2u);
    EXPECT_FALSE(messenger->isLoadingOfflineMessages());
    EXPECT_EQ(all("ZMMessage").size() + all("QXMessage").size(), 4u);
}

TEST_F(OfflineTest, APreloadAsksForEverythingOneAtATime) {
    ASSERT_TRUE(loginTestAccount());
    offline().keep(testing::kTestUserId, offlineChat("cnhtarnofriend", 1339372900000, 101, "preloaded"));
    messenger->preloadOfflineMsgWithUserId(testing::kTestUserId, testing::kTestToken);
    EXPECT_TRUE(messenger->isPreloadingOfflineMsg());
    messenger->preloadOfflineMsgWithUserId(testing::kTestUserId, testing::kTestToken);
    ASSERT_TRUE(waitUntil([&] { return deletions().size() == 1; }));
    waitForOfflineProcessing();
    ASSERT_TRUE(callsSettled());
    const auto first = offline().downloads();
    ASSERT_EQ(first.size(), 1u) << "the second preload waited for the first";
    EXPECT_EQ(first[0].account, testing::kTestUserId);
    EXPECT_EQ(first[0].count, 0x7FFFFFFF);
    EXPECT_EQ(all("ZMMessage").size(), 1u);
    EXPECT_FALSE(messenger->isPreloadingOfflineMsg()) << "the delete answer ends it";

    // A refused preload ends it as well, so the next one may start.
    messenger->preloadOfflineMsgWithUserId(testing::kTestUserId, "not-the-token");
    EXPECT_TRUE(messenger->isPreloadingOfflineMsg());
    ASSERT_TRUE(waitUntil([&] { return !messenger->isPreloadingOfflineMsg(); }));
    const auto refused = offline().downloads();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1].status, 401);
    EXPECT_EQ(deletions().size(), 1u);
}

}  // namespace
}  // namespace zm::msg
