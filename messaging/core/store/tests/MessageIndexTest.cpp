/*
 * Checks that the requests and lookups for messages run on the declared indexes and still give the
 * right rows. fill() writes the same layout for both entity families, and the expected numbers in
 * the tests follow from that layout. The first test compares query plans, the second compares the
 * rows that come back, and the third strips the indexes from the file on disk and expects a
 * reopened store to restore them with its rows kept. Work through the manager and raw connections
 * to the same file alternate in that last test, so its order of steps matters.
 */
#include "messaging/core/store/MessengerStore.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/core/store/tests/StoreFixture.h"
#include "platform/db/Sqlite.h"

#include <gtest/gtest.h>

namespace zm::msg::testing {
namespace {

// Pairs a message entity with the session entity it belongs to, so that one loop can run the same
// checks on both.
struct Family {
    const char* message;
    const char* session;
};
constexpr Family kFamilies[] = {{"ZMMessage", "Session"}, {"QXMessage", "QXSession"}};

class MessageIndexTest : public MessageStoreTest {
protected:
    // The folder name must equal the default userId of FakeEnvironment; otherwise the raw
    // connections would open a different file from the manager's.
    std::string storePath() const { return fnd::Paths::join(storeFolder("cnzumarotester"), "message.db"); }

    // Two conversations of each family, with interleaved messages.
    void fill(int perConversation) {
        auto context = manager->managedObjectContext();
        // Not restarted between families: fill(3) gives ZMMessage the indexes 1 to 6 and QXMessage
        // 7 to 12.
        int index = 0;
        for (const Family& family : kFamilies) {
            rt::Ref<db::ManagedObject> sessions[2];
            for (int s = 0; s < 2; ++s) {
                sessions[s] = insertNewObjectForEntityForNameEx(family.session, context.get());
                sessions[s]->setValue("sessionId", "cnzumaropeer" + std::to_string(s));
            }
            for (int i = 0; i < 2 * perConversation; ++i) {
                auto message = insertNewObjectForEntityForNameEx(family.message, context.get());
                // Unlike index, the id starts from the same base in both families, so each id
                // exists once per message entity and a lookup has to pick the right table.
                message->setValue("messageId", std::int64_t{13393728000000} + i);
                message->setValue("index", ++index);
                // The parity that chooses the sender also chooses the session below: i = 3 is sent
                // by cnzumaropeer1 and lands in that conversation.
                message->setValue("senderId", "cnzumaropeer" + std::to_string(i % 2));
                message->setValue("receiverId", "cnzumarotester");
                message->setObject("session", sessions[i % 2]);
            }
        }
        // A true result means the save failed. The assertion leaves only this helper, so the
        // calling test still runs on after a failure.
        ASSERT_FALSE(manager->saveCoreData());
    }

    // Answers null when the fetch fails and also when the id matches no session or more than one,
    // so duplicates cannot go unnoticed.
    rt::Ref<db::ManagedObject> session(const Family& family, const char* sessionId) {
        auto found = getObjectsWithEntityName(manager->managedObjectContext().get(), family.session,
                                              db::Predicate::withFormat("sessionId == %@", {sessionId}));
        return found && found->size() == 1 ? found->front() : nullptr;
    }

    std::vector<std::string> plan(const db::FetchRequest& request) {
        auto steps = manager->managedObjectContext()->queryPlanForFetchRequest(request);
        EXPECT_TRUE(steps.ok()) << steps.error().describe();
        // The failure is already recorded above; the empty list lets the caller stop at its own
        // check instead of reading a first step that is not there.
        return steps.ok() ? *steps : std::vector<std::string>{};
    }
};

// The plan is compared as SQLite's own text, so a few rows are enough and no timing is involved.
// SEARCH visits only the matching part of an index, while SCAN walks a table or index from one
// end.
TEST_F(MessageIndexTest, LookupsPagesAndTheHighestIndexSearchAnIndexNeverTheMessageTable) {
    fill(3);
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.message);
        const std::string entity = family.message;
        auto conversation = session(family, "cnzumaropeer1");
        ASSERT_TRUE(conversation);
        struct Case {
            const char* what;
            db::FetchRequest request;
            std::string firstStep;
        };
        // The columns in parentheses are the ones used to narrow the search. The paging cases
        // narrow by session alone, so their order has to come from the index as well, which the
        // check for temporary B-trees confirms.
        const Case cases[] = {
            {"by id and sender", messageByIdRequest(family.message, std::int64_t{13393728000001}, "senderId", "cnzumaropeer1"),
             "SEARCH t0 USING INDEX " + entity + "_messageId_senderId_unique (messageId=? AND senderId=?)"},
            {"by id and receiver",
             messageByIdRequest(family.message, std::int64_t{13393728000001}, "receiverId", "cnzumarotester"),
             "SEARCH t0 USING INDEX " + entity + "_messageId_receiverId_index (messageId=? AND receiverId=?)"},
            {"a page", messagePageRequest(family.message, conversation, 40, 20),
             "SEARCH t0 USING INDEX " + entity + "_session_index_desc_index (session=?)"},
            {"the first page", messagePageRequest(family.message, conversation, 0, 1),
             "SEARCH t0 USING INDEX " + entity + "_session_index_desc_index (session=?)"},
            // Oldest first from an offset: the rows before it are skipped in the index.
            {"a chat screen's list", conversationRequest(family.message, conversation, 2),
             "SEARCH t0 USING INDEX " + entity + "_session_index_index (session=?)"},
            // Read from the top of the index and stopped by the limit of one.
            {"the highest index", highestIndexRequest(family.message),
             "SCAN t0 USING INDEX " + entity + "_index_desc_index"},
        };
        for (const Case& c : cases) {
            const auto steps = plan(c.request);
            ASSERT_FALSE(steps.empty()) << c.what;
            EXPECT_EQ(steps.front(), c.firstStep) << c.what;
            for (const auto& step : steps) {
                // The whole string is compared, so this refuses a walk over the bare table but
                // allows the "SCAN t0 USING INDEX" step of the highest index case.
                EXPECT_NE(step, "SCAN t0") << c.what;
                // Not even the right part (the row-key tie-break) is sorted.
                EXPECT_EQ(step.find("USE TEMP B-TREE"), std::string::npos) << c.what << ": " << step;
            }
        }
    }
}

TEST_F(MessageIndexTest, PagesLookupsAndTheHighestIndexAnswerTheRightMessages) {
    fill(30);
    auto context = manager->managedObjectContext();
    MessengerStore store(*manager);
    // A failed fetch turns into an empty list and so fails the comparison instead of stopping the
    // program.
    auto indexes = [](const std::optional<ManagedObjects>& objects) {
        std::vector<std::int64_t> out;
        for (const auto& o : objects.value_or(ManagedObjects()))
            out.push_back(o->value("index").intValue());
        return out;
    };
    // Family one holds indexes 1..60, family two 61..120; conversation 1 the even positions of each.
    auto zm = session(kFamilies[0], "cnzumaropeer1");
    auto qx = session(kFamilies[1], "cnzumaropeer1");
    // Skip 2, take 3, newest first: 60 and 58 are passed over, leaving 56, 54 and 52.
    auto page = messagePageRequest("ZMMessage", zm, 2, 3);
    EXPECT_EQ(indexes(executeFetchRequestEx(context.get(), &page)), (std::vector<std::int64_t>{56, 54, 52}));
    // The conversation has 30 messages, 120 down to 62. After skipping 28 only two remain, so the
    // limit of 20 is not reached.
    page = messagePageRequest("QXMessage", qx, 28, 20);
    EXPECT_EQ(indexes(executeFetchRequestEx(context.get(), &page)), (std::vector<std::int64_t>{64, 62}));
    // Oldest first, this conversation runs 2, 4, up to 60; skipping 27 of its 30 messages starts
    // at 56.
    auto list = conversationRequest("ZMMessage", zm, 27);
    EXPECT_EQ(indexes(executeFetchRequestEx(context.get(), &list)), (std::vector<std::int64_t>{56, 58, 60}));
    list = conversationRequest("QXMessage", qx);
    EXPECT_EQ(countForFetchRequestEx(context.get(), &list), 30u);

    // The id ending in 3 belongs to i = 3, which has index 4 and sender cnzumaropeer1. The same id
    // with the other sender must find nothing.
    auto found = store.getMessageByIdAndSenderId(std::int64_t{13393728000003}, "cnzumaropeer1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("index"), fnd::Value(4));
    EXPECT_FALSE(store.getMessageByIdAndSenderId(std::int64_t{13393728000003}, "cnzumaropeer0"));
    // ZMMessage holds this id too, with index 1, so 61 shows that the QXMessage table was read.
    found = store.getQuilloMessageByIdAndReceiverId(std::int64_t{13393728000000}, "cnzumarotester");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("index"), fnd::Value(61));
    EXPECT_EQ(store.getNextMessageIndex(), 61);
    EXPECT_EQ(store.getNextQuilloMessageIndex(), 121);
}

TEST_F(MessageIndexTest, AStoreFileFromBeforeTheIndexesGainsThemAndKeepsEveryMessage) {
    fill(50);
    // The manager's contexts are reset and pending work is run before other connections start
    // changing the schema of the same file.
    manager->resetManagedObjectContexts();
    runUntilIdle();
    // Five indexes for each message entity and one for each session entity, 12 in all. The size of
    // this list is the expected count below, and its names are also the ones dropped.
    const char* declared[] = {"ZMMessage_messageId_senderId_unique", "ZMMessage_messageId_receiverId_index",
                              "ZMMessage_index_desc_index",
                              "ZMMessage_session_index_desc_index",
                              "ZMMessage_session_index_index",
                              "QXMessage_messageId_senderId_unique",
                              "QXMessage_messageId_receiverId_index",
                              "QXMessage_index_desc_index",
                              "QXMessage_session_index_desc_index",
                              "QXMessage_session_index_index",
                              "Session_sessionId_index",
                              "QXSession_sessionId_index"};
    // Opens a new connection for each call, so it reads the state of the file. Indexes outside the
    // list are not counted, and a failed query gives -1, which cannot pass for zero.
    auto indexCount = [&] {
        auto raw = db::Connection::open(storePath(), 1000);
        EXPECT_TRUE(raw.ok());
        std::string names;
        for (const char* name : declared)
            names += std::string(names.empty() ? "'" : ", '") + name + "'";
        return (*raw)->queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN (" + names + ")")
            .toOptional()
            .value_or(-1);
    };
    ASSERT_EQ(indexCount(), static_cast<std::int64_t>(std::size(declared)));
    {
        // What the build before the declared indexes left: the same tables and version, to-one indexes only;
        // and an index an older build declared and this one does not.
        auto raw = db::Connection::open(storePath(), 1000);
        // This connection ends with the block, before the manager opens the file again.
        ASSERT_TRUE(raw.ok());
        for (const char* name : declared)
            ASSERT_TRUE((*raw)->exec(std::string("DROP INDEX \"") + name + "\"").ok());
        ASSERT_TRUE((*raw)->exec("CREATE INDEX \"QXMessage_session_time_index\" ON \"QXMessage\" (\"session\", \"time\")").ok());
    }
    ASSERT_EQ(indexCount(), 0);

    // Asking for the context opens the store again, and the missing indexes are made on the way.
    auto context = manager->managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_FALSE(manager->persistentStoreCoordinator()->replacedBecause());
    EXPECT_EQ(indexCount(), static_cast<std::int64_t>(std::size(declared)));
    {
        auto raw = db::Connection::open(storePath(), 1000);
        ASSERT_TRUE(raw.ok());
        // Reopening must also remove the index created by hand above, not just add the missing
        // ones.
        EXPECT_EQ((*raw)->queryInt("SELECT COUNT(*) FROM sqlite_master WHERE name = 'QXMessage_session_time_index'")
                      .toOptional(),
                  0)
            << "an index no longer declared stays behind";
    }
    for (const Family& family : kFamilies) {
        // Two conversations of 50 messages each.
        EXPECT_EQ(getCountWithEntityName(context.get(), family.message), 100u) << family.message;
        auto conversation = session(family, "cnzumaropeer0");
        ASSERT_TRUE(conversation);
        // fill() set only the session of each message; the 50 here are read from the other end of
        // that relationship.
        EXPECT_EQ(conversation->objects("messages").size(), 50u);
    }
}

}  // namespace
}  // namespace zm::msg::testing
