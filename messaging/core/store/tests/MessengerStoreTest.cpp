/*
 * Runs MessengerStore on a real store file of its own for each test. It covers the message index
 * counters, ids counted up from a login base, lookups by id in both entity families, the system
 * session made on demand and the answers when there is no user. Rows are inserted through the
 * store's context and saved through the manager; resetting the manager's contexts and building a
 * new MessengerStore stands for a restart.
 */
#include "messaging/core/store/MessengerStore.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/core/store/tests/StoreFixture.h"

#include <gtest/gtest.h>

namespace zm::msg::testing {
namespace {

class MessengerStoreTest : public MessageStoreTest {
protected:
    void SetUp() override {
        // Must come first, as it makes the manager that the store is built on.
        MessageStoreTest::SetUp();
        store = std::make_unique<MessengerStore>(*manager);
    }

    // Saves at once, because the highest index is looked up among stored rows. Attributes other
    // than index stay unset.
    void addMessage(const char* entity, std::int64_t index) {
        auto message = insertNewObjectForEntityForNameEx(entity, store->managedObjectContext().get());
        message->setValue("index", index);
        ASSERT_FALSE(manager->saveCoreData());
    }

    std::unique_ptr<MessengerStore> store;
};

TEST_F(MessengerStoreTest, IndexesStartAtOneAndContinueAboveTheHighestStored) {
    struct Family {
        const char* entity;
        std::int32_t (MessengerStore::*next)();
    };
    for (const Family family : {Family{"ZMMessage", &MessengerStore::getNextMessageIndex},
                                Family{"QXMessage", &MessengerStore::getNextQuilloMessageIndex}}) {
        SCOPED_TRACE(family.entity);
        store = std::make_unique<MessengerStore>(*manager);
        // In the second round ZMMessage already holds index 100, so a 1 here shows that QXMessage
        // is counted separately.
        EXPECT_EQ(((*store).*family.next)(), 1);
        // Nothing has been stored yet, so the counter advances in memory by itself.
        EXPECT_EQ(((*store).*family.next)(), 2);
        addMessage(family.entity, 2);
        // The gap between 2 and 41 tells the highest index apart from the number of rows: the next
        // one must be 42, not 3.
        addMessage(family.entity, 41);

        // A restart: new objects over the same data folder.
        manager->resetManagedObjectContexts();
        store = std::make_unique<MessengerStore>(*manager);
        EXPECT_EQ(((*store).*family.next)(), 42);

        // Rows stored meanwhile count after a logout.
        addMessage(family.entity, 100);
        // The base is read once and then counted up, so the stored 100 is not noticed until the
        // reset below.
        EXPECT_EQ(((*store).*family.next)(), 43);
        store->resetMessageIndexBases();
        EXPECT_EQ(((*store).*family.next)(), 101);
    }
    store->makeMessageIndexBase();
    EXPECT_EQ(store->getNextMessageIndex(), 101);
    // The loop has already handed out 101 for QXMessage. Without reading the base again the next
    // answer would be 102.
    store->makeQuilloMessageIndexBase();
    EXPECT_EQ(store->getNextQuilloMessageIndex(), 101);
}

TEST_F(MessengerStoreTest, MessageIdsFollowTheLoginBase) {
    // The product, 13393728000000, does not fit in 32 bits, hence the cast before multiplying. The
    // base itself is not handed out; the first id is one above it.
    store->setMessageIdBase(std::int64_t{1339372800} * 10000);
    EXPECT_EQ(store->createMessageId(), 13393728000001);
    EXPECT_EQ(store->createMessageId(), 13393728000002);
    // A new base restarts the count, so the next id ends in 1 and not in 3.
    store->setMessageIdBase(std::int64_t{1339372900} * 10000);
    EXPECT_EQ(store->createMessageId(), 13393729000001);
}

TEST_F(MessengerStoreTest, LookupsById) {
    auto context = store->managedObjectContext();
    // Both entities get the same sessionId, so only the entity name can show which table answered.
    for (const char* entity : {"Session", "QXSession"})
        insertNewObjectForEntityForNameEx(entity, context.get())->setValue("sessionId", "cnzumaropeer");
    struct Row {
        const char* entity;
        std::int64_t id;
        const char* sender;
        const char* receiver;
    };
    // All three rows share id 7. Telling them apart takes the entity together with the sender or
    // receiver.
    for (const Row& row : {Row{"ZMMessage", 7, "cnhtarnoa", "cnhtarnob"}, Row{"ZMMessage", 7, "cnhtarnoc", "cnhtarnoa"},
                           Row{"QXMessage", 7, "cnzumaroa", "cnzumarob"}}) {
        auto message = insertNewObjectForEntityForNameEx(row.entity, context.get());
        message->setValue("messageId", row.id);
        message->setValue("senderId", row.sender);
        message->setValue("receiverId", row.receiver);
    }
    ASSERT_FALSE(manager->saveCoreData());

    EXPECT_EQ(store->getSessionById("cnzumaropeer")->entityName(), "Session");
    EXPECT_EQ(store->getQuilloSessionById("cnzumaropeer")->entityName(), "QXSession");
    EXPECT_FALSE(store->getSessionById("nobody"));
    // The id is compared as one plain value. Were it spliced into the condition as text, it would
    // match the existing session.
    EXPECT_FALSE(store->getSessionById("x' OR '1'='1"));
    EXPECT_EQ(store->getMessageByIdAndSenderId(7, "cnhtarnoc")->value("receiverId"), fnd::Value("cnhtarnoa"));
    EXPECT_EQ(store->getMessageByIdAndReceiverId(7, "cnhtarnob")->value("senderId"), fnd::Value("cnhtarnoa"));
    EXPECT_FALSE(store->getMessageByIdAndSenderId(8, "cnhtarnoa"));
    EXPECT_EQ(store->getQuilloMessageByIdAndSenderId(7, "cnzumaroa")->entityName(), "QXMessage");
    // The id may also arrive as a string; "7" still matches the stored number 7.
    EXPECT_TRUE(store->getQuilloMessageByIdAndReceiverId(fnd::Value("7"), "cnzumarob"));
    EXPECT_FALSE(store->getQuilloMessageByIdAndReceiverId(7, "cnhtarnob"));
}

TEST_F(MessengerStoreTest, ASystemSessionIsMadeAndSavedOnFirstAsk) {
    const std::string id = "SystemSessionId100000000000000000";
    auto session = store->getSystemSessionById(id);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->value("type"), fnd::Value(static_cast<int>(kSessionTypeSystem)));
    EXPECT_EQ(session->value("sessionName"), fnd::Value("添加好友请求"));
    // No pending changes means that the lookup has already saved the new session.
    EXPECT_FALSE(session->hasChanges());
    EXPECT_EQ(store->getSystemSessionById(id), session);
    manager->resetManagedObjectContexts();
    // With the contexts dropped, the count comes from the file: the session was stored, and the
    // second ask made no duplicate.
    EXPECT_EQ(getCountWithEntityName(store->managedObjectContext().get(), "Session"), 1u);
}

TEST_F(MessengerStoreTest, WithoutAStoreLookupsAnswerNothing) {
    LogCapture log;
    environment->userId = "";
    // Needed for the empty user id to take effect, since a context that is already open would go
    // on answering.
    manager->resetManagedObjectContexts();
    EXPECT_FALSE(store->getSessionById("a"));
    EXPECT_FALSE(store->getSystemSessionById("a"));
    // With no stored rows to read, counting starts at 1, as in an empty store.
    EXPECT_EQ(store->getNextMessageIndex(), 1);
}

}  // namespace
}  // namespace zm::msg::testing
