#include "platform/db/Store.h"

#include "platform/db/Sqlite.h"
#include "platform/db/tests/TestModel.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <set>

namespace db::testing {
namespace {

using StoreFileTest = StoreTest;

std::int64_t userVersion(const std::string& path) {
    auto connection = Connection::open(path, 0);
    EXPECT_TRUE(connection.ok());
    auto version = (*connection)->queryInt("PRAGMA user_version");
    EXPECT_TRUE(version.ok());
    return version.ok() ? *version : -1;
}

TEST_F(StoreFileTest, AnOlderFileIsUpgradedWithItsRowsKept) {
    {
        auto context = newContext(openStore(1));
        insert(*context, "Message")->setValue("content", "old");
        ASSERT_TRUE(context->save().ok());
    }
    ASSERT_EQ(userVersion(storePath()), 1);
    auto store = openStore(2);
    EXPECT_FALSE(store->replacedBecause());
    EXPECT_EQ(userVersion(storePath()), 2);
    auto context = newContext(store);
    auto messages = fetch(*context, request("Message"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->value("content"), fnd::Value("old"));
    EXPECT_TRUE(messages[0]->value("edited").isNull());
    messages[0]->setValue("edited", true);
    insert(*context, "Tag")->setValue("label", "new");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(*newContext(store)->countForFetchRequest(request("Message", "edited == YES")), 1u);
}

std::set<std::string> indexesOf(const std::string& path, const char* table) {
    auto connection = Connection::open(path, 0);
    EXPECT_TRUE(connection.ok());
    auto statement = (*connection)->prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?");
    EXPECT_TRUE(statement.ok() && statement->bind(1, table).ok());
    std::set<std::string> names;
    while (statement.ok() && statement->step().toOptional().value_or(false))
        names.insert(statement->columnValue(0, AttributeType::String).string());
    return names;
}

TEST_F(StoreFileTest, AFileOfTheSameVersionGainsDeclaredIndexesAndKeepsItsRows) {
    {
        auto context = newContext(openStore());
        auto session = insert(*context, "Session");
        for (int i = 1; i <= 3; ++i) {
            auto message = insert(*context, "Message");
            message->setValue("index", i);
            message->setObject("session", session);
        }
        ASSERT_TRUE(context->save().ok());
    }
    EXPECT_FALSE(indexesOf(storePath(), "Message").count("Message_session_index_desc_index"));
    auto store = openStore(1, true);
    EXPECT_FALSE(store->replacedBecause());
    const auto indexes = indexesOf(storePath(), "Message");
    EXPECT_TRUE(indexes.count("Message_session_index_desc_index"));
    EXPECT_TRUE(indexes.count("Message_messageId_index"));
    EXPECT_TRUE(indexes.count("Message_session_index")) << "the to-one key keeps its own index";
    auto context = newContext(store);
    auto sessions = fetch(*context, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->objects("messages").size(), 3u);
    // Opening again finds everything in place.
    EXPECT_FALSE(openStore(1, true)->replacedBecause());
    EXPECT_EQ(indexesOf(storePath(), "Message"), indexes);
    store = nullptr;
    context = nullptr;

    // A model that no longer declares them drops them; the to-one key's own index and the rows stay.
    auto plain = openStore();
    EXPECT_FALSE(plain->replacedBecause());
    EXPECT_EQ(indexesOf(storePath(), "Message"), std::set<std::string>({"Message_session_index", "Message_location_index"}));
    EXPECT_EQ(*newContext(plain)->countForFetchRequest(request("Message")), 3u);
}

TEST_F(StoreFileTest, FilesThatCannotBeUsedAreReplacedByEmptyOnes) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& path);
        int openedWith;
    };
    const Case cases[] = {
        {"newer version",
         [](const std::string&) {}, 2},
        {"not a database",
         [](const std::string& path) {
             (void)fnd::writeFileAtomically(path, std::string(4096, 'x'), 0600);
             (void)fnd::writeFileAtomically(path + "-wal", "junk", 0600);
         },
         1},
        {"damaged pages",
         [](const std::string& path) {
             auto bytes = fnd::readFile(path);
             ASSERT_TRUE(bytes.ok());
             std::string spoiled = *bytes;
             for (std::size_t i = 100; i < spoiled.size(); ++i)
                 spoiled[i] = static_cast<char>(0xA5);
             (void)fnd::writeFileAtomically(path, spoiled, 0600);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"})
            (void)fnd::removeItem(storePath() + suffix);
        {
            auto context = newContext(openStore(c.openedWith));
            insert(*context, "Session")->setValue("sessionId", "lost");
            ASSERT_TRUE(context->save().ok());
        }
        c.spoil(storePath());
        auto store = openStore(1);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->replacedBecause());
        EXPECT_EQ(store->path(), storePath());
        auto context = newContext(store);
        EXPECT_EQ(*context->countForFetchRequest(request("Session")), 0u);
        insert(*context, "Session");
        EXPECT_TRUE(context->save().ok());
        EXPECT_EQ(userVersion(storePath()), 1);
    }
}

TEST_F(StoreFileTest, AFileInUseIsNeverReplaced) {
    {
        auto context = newContext(openStore());
        insert(*context, "Session");
        ASSERT_TRUE(context->save().ok());
    }
    auto holder = Connection::open(storePath(), 0);
    ASSERT_TRUE(holder.ok());
    ASSERT_TRUE((*holder)->exec("BEGIN EXCLUSIVE").ok());
    auto busy = Store::open(storePath(), chatModel(), StoreOptions{.busyTimeoutMs = 0});
    EXPECT_FALSE(busy.ok());
    ASSERT_TRUE((*holder)->exec("ROLLBACK").ok());
    EXPECT_EQ(*newContext(openStore())->countForFetchRequest(request("Session")), 1u);
}

TEST_F(StoreFileTest, AnUnfinishedModelOpensNothing) {
    auto model = std::make_shared<Model>(1);
    model->addEntity("A");
    EXPECT_FALSE(Store::open(storePath(), model).ok());
    EXPECT_FALSE(fnd::fileExists(storePath()));
}

}  // namespace
}  // namespace db::testing
