/*
 * Opens stores on files left in different states and checks what becomes of their rows. The usual
 * path is to write a file through a context, let that context go, change the file or the
 * conditions around it, open it again and read back through a new context. A plain Connection on
 * the same path shows what the store does not report, such as user_version and index names. Two
 * outcomes are kept apart: an unusable file is moved aside and an empty one takes its place, while
 * a lock or a full disk opens nothing and leaves the file alone.
 */
#include "platform/db/Store.h"

#include "platform/db/Sqlite.h"
#include "platform/db/tests/TestModel.h"
#include "platform/foundation/Files.h"
#include "platform/testing/FullDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace db::testing {
namespace {

using StoreFileTest = StoreTest;

std::int64_t userVersion(const std::string& path) {
    auto connection = Connection::open(path, 0);
    EXPECT_TRUE(connection.ok());
    auto version = (*connection)->queryInt("PRAGMA user_version");
    EXPECT_TRUE(version.ok());
    // The EXPECT above does not stop the test, so a failed read returns -1, a version no test here
    // expects.
    return version.ok() ? *version : -1;
}

TEST_F(StoreFileTest, AnOlderFileIsUpgradedWithItsRowsKept) {
    {
        // The context lives only in this block, so the file is read and reopened below after the
        // context that wrote it is gone.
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
    // The row was written under version 1 and has no value for edited, so it reads as null until
    // it is set.
    EXPECT_TRUE(messages[0]->value("edited").isNull());
    messages[0]->setValue("edited", true);
    insert(*context, "Tag")->setValue("label", "new");
    ASSERT_TRUE(context->save().ok());
    // Counting through a second context makes the answer come from what was saved, not from
    // objects the first one holds.
    EXPECT_EQ(*newContext(store)->countForFetchRequest(request("Message", "edited == YES")), 1u);
}

// Asks SQLite's own schema table, so the answer does not depend on what the store believes it
// created. A set lets callers test for one name or compare the complete list.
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
            // These rows are in place before the index over session and index is declared, so it
            // has to be built over existing data.
            message->setValue("index", i);
            message->setObject("session", session);
        }
        ASSERT_TRUE(context->save().ok());
    }
    // Makes sure the index is absent at first; otherwise finding it after the next opening would
    // prove nothing.
    EXPECT_FALSE(indexesOf(storePath(), "Message").count("Message_session_index_desc_index"));
    // The version stays 1 and only the declared indexes differ, so a change of version number
    // cannot be what brings them in.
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
    // Lets go of the store and its context before the file is opened with a model that declares
    // fewer indexes.
    store = nullptr;
    context = nullptr;

    // A model that no longer declares them drops them; the to-one key's own index and the rows stay.
    auto plain = openStore();
    EXPECT_FALSE(plain->replacedBecause());
    // The complete set is compared, so an index left behind fails here as well as one that is
    // missing.
    EXPECT_EQ(indexesOf(storePath(), "Message"), std::set<std::string>({"Message_session_index", "Message_location_index"}));
    EXPECT_EQ(*newContext(plain)->countForFetchRequest(request("Message")), 3u);
}

TEST_F(StoreFileTest, FilesThatCannotBeUsedAreMovedAsideAndReplacedByEmptyOnes) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& path);
        int openedWith;  // the version the file was written with; it is opened with version 2
    };
    // The newer version case spoils nothing: a file written with version 3 and opened with version
    // 2 is reason enough for replacement.
    const Case cases[] = {
        {"newer version", [](const std::string&) {}, 3},
        {"not a database",
         [](const std::string& path) {
             (void)fnd::writeFileAtomically(path, std::string(4096, 'x'), 0600);
             (void)fnd::writeFileAtomically(path + "-wal", "junk", 0600);
         },
         2},
        {"damaged pages",
         [](const std::string& path) {
             auto bytes = fnd::readFile(path);
             ASSERT_TRUE(bytes.ok());
             std::string spoiled = *bytes;
             // The first 100 bytes are SQLite's file header and stay intact. The file still looks
             // like a database and still gives its version as 2, so the damage has to be found in
             // the pages behind the header.
             for (std::size_t i = 100; i < spoiled.size(); ++i)
                 spoiled[i] = static_cast<char>(0xA5);
             (void)fnd::writeFileAtomically(path, spoiled, 0600);
         },
         2},
        // A view where the model's next version needs a table: nothing can be added to it.
        {"a model it cannot take",
         [](const std::string& path) {
             auto connection = Connection::open(path, 0);
             ASSERT_TRUE(connection.ok());
             ASSERT_TRUE((*connection)->exec("CREATE VIEW \"Tag\" AS SELECT 1 AS \"other\"").ok());
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case in an empty folder, so the numbering of files moved aside begins at 1
        // again.
        for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder()))
            std::filesystem::remove_all(entry.path());
        // The second round finds the first round's .corrupt-1 still there and must choose
        // .corrupt-2 without overwriting it.
        for (int round = 1; round <= 2; ++round) {
            {
                auto store = Store::open(storePath(), chatModel(c.openedWith));
                ASSERT_TRUE(store.ok());
                auto context = newContext(*store);
                insert(*context, "Session")->setValue("sessionId", "kept aside");
                ASSERT_TRUE(context->save().ok());
            }
            c.spoil(storePath());
            // Read after the spoiling and before the opening, because the opening moves this file;
            // these bytes must turn up unchanged under the new name.
            const auto spoiled = fnd::readFile(storePath());
            ASSERT_TRUE(spoiled.ok());
            auto store = openStore(2);
            ASSERT_TRUE(store);
            EXPECT_TRUE(store->replacedBecause());
            EXPECT_EQ(store->path(), storePath());
            // The old file is moved aside, never deleted: each replacement to a name of its own.
            const std::string aside = storePath() + ".corrupt-" + std::to_string(round);
            EXPECT_EQ(store->movedAsideTo(), aside);
            EXPECT_EQ(fnd::readFile(aside).toOptional(), std::optional<std::string>(*spoiled));
            auto context = newContext(store);
            // The session saved above went aside with the old file, so the replacement starts with
            // none. The insert and save that follow show that it can be written to.
            EXPECT_EQ(*context->countForFetchRequest(request("Session")), 0u);
            insert(*context, "Session");
            EXPECT_TRUE(context->save().ok());
            EXPECT_EQ(userVersion(storePath()), 2);
            store = nullptr;
            context = nullptr;
            // Removes the replacement with its -wal and -shm files but leaves the file moved
            // aside. Without this, the case written with version 1 would start its second round on
            // a version 2 file, which is itself a reason for a replacement and would use up the
            // next number too early.
            for (const char* suffix : {"", "-wal", "-shm"})
                (void)fnd::removeItem(storePath() + suffix);
        }
    }
}

// A full disk or an I/O error while a store opens (here the upgrade to a model with unique keys, which has
// to write) opens nothing, says the storage is full, and leaves every byte of the file where it was.
TEST_F(StoreFileTest, AFullDiskOrAnIOErrorKeepsTheFileAndOpensNothing) {
    for (const auto failure : {zmtest::FullDisk::Failure::Full, zmtest::FullDisk::Failure::IoError}) {
        SCOPED_TRACE(failure == zmtest::FullDisk::Failure::Full ? "full" : "I/O error");
        for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder()))
            std::filesystem::remove_all(entry.path());
        {
            auto context = newContext(openStore(2));
            for (int i = 1; i <= 30; ++i) {
                auto message = insert(*context, "Message");
                // The sender is the same throughout but the ids run from 1 to 30, so the unique
                // keys of version 3 find no copies and all 30 messages must survive the upgrade.
                message->setValue("messageId", i);
                message->setValue("senderId", "friend");
                message->setValue("content", "kept " + std::to_string(i));
            }
            ASSERT_TRUE(context->save().ok());
        }
        {
            // Moves whatever is still in the write-ahead log into the main file and empties the
            // log, so the bytes read next hold all the messages and comparing that one file is
            // enough.
            auto checkpoint = Connection::open(storePath(), 0);
            ASSERT_TRUE(checkpoint.ok() && (*checkpoint)->exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
        }
        const auto before = fnd::readFile(storePath());
        ASSERT_TRUE(before.ok());
        {
            // The failure lasts as long as this object, so the checks after the block and the
            // final opening run with working storage.
            zmtest::FullDisk full(failure);
            auto store = Store::open(storePath(), chatModel(3));
            ASSERT_FALSE(store.ok());
            EXPECT_TRUE(Store::meansStorageFull(store.error())) << store.error().describe();
            // Shows that the opening really came to a write that was refused, and did not fail
            // earlier for some other cause.
            EXPECT_GT(full.refusedWrites(), 0);
        }
        EXPECT_EQ(fnd::readFile(storePath()).toOptional(), std::optional<std::string>(*before));
        // A full disk is no fault of the file, so it must not be treated like a damaged one and
        // moved aside.
        EXPECT_FALSE(fnd::fileExists(storePath() + ".corrupt-1"));
        EXPECT_EQ(userVersion(storePath()), 2);
        // With room again the same file opens, every message in it.
        auto store = openStore(3);
        EXPECT_FALSE(store->replacedBecause());
        EXPECT_EQ(*newContext(store)->countForFetchRequest(request("Message")), 30u);
    }
}

// Files written before messages and people had unique keys may hold copies; the upgrade keeps the first of
// each and points whatever pointed at a copy (a to-one key, a link table's pairs) at it.
TEST_F(StoreFileTest, AnUpgradeToUniqueKeysFoldsStoredCopiesIntoTheFirst) {
    {
        auto context = newContext(openStore(2));
        auto session = insert(*context, "Session");
        // Sender is passed as a value and not as text so that it can be null, which the two
        // messages with id 8 need.
        auto message = [&](std::int64_t id, const fnd::Value& sender, const char* content) {
            auto row = insert(*context, "Message");
            row->setValue("messageId", id);
            row->setValue("senderId", sender);
            row->setValue("content", content);
            row->setObject("session", session);
            return row;
        };
        message(7, fnd::Value("friend"), "first");
        // Kept in a variable because the references below must point at this row, the one the
        // upgrade folds away, and not at the first.
        auto copy = message(7, fnd::Value("friend"), "copy");
        message(7, fnd::Value("stranger"), "another sender");
        message(8, fnd::Value(), "no sender");
        message(8, fnd::Value(), "no sender either");
        session->setObject("pinned", copy);
        auto place = insert(*context, "Location");
        place->setValue("name", "tea house");
        // A to-one key between the copy and a place: after the upgrade the place must lead to the
        // first message.
        copy->setObject("location", place);
        insert(*context, "Person")->setValue("name", "ann");
        auto secondAnn = insert(*context, "Person");
        secondAnn->setValue("name", "ann");
        // Only the second ann is a member, so the pair in the link table refers to the row that
        // will go.
        session->addObject("members", secondAnn);
        ASSERT_TRUE(context->save().ok());
    }
    auto store = openStore(3);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->replacedBecause());
    EXPECT_TRUE(indexesOf(storePath(), "Message").count("Message_messageId_senderId_unique"));
    auto context = newContext(store);
    FetchRequest ordered = request("Message");
    ordered.sortDescriptors = {{"content", true}};
    std::vector<std::string> contents;
    for (const auto& row : fetch(*context, ordered))
        contents.push_back(row->value("content").stringValue());
    // Five messages were written and four remain. The pair 7 and friend occurred twice and lost
    // its copy, 7 and stranger differs in one key, and both messages with id 8 stay because their
    // sender is null.
    EXPECT_EQ(contents, (std::vector<std::string>{"another sender", "first", "no sender", "no sender either"}))
        << "rows without every key are not held to them";
    auto sessions = fetch(*context, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(sessions[0]->object("pinned"));
    EXPECT_EQ(sessions[0]->object("pinned")->value("content"), fnd::Value("first"));
    auto places = fetch(*context, request("Location"));
    ASSERT_EQ(places.size(), 1u);
    ASSERT_TRUE(places[0]->object("message"));
    EXPECT_EQ(places[0]->object("message")->value("content"), fnd::Value("first"));
    const auto people = fetch(*context, request("Person"));
    ASSERT_EQ(people.size(), 1u);
    // The pair was redirected, not dropped with the second ann: the session still has one member,
    // and it is the one person left.
    ASSERT_EQ(sessions[0]->objects("members").size(), 1u);
    EXPECT_EQ(sessions[0]->objects("members")[0], people[0]);
}

TEST_F(StoreFileTest, AFileInUseIsNeverReplaced) {
    {
        auto context = newContext(openStore());
        insert(*context, "Session");
        ASSERT_TRUE(context->save().ok());
    }
    auto holder = Connection::open(storePath(), 0);
    ASSERT_TRUE(holder.ok());
    // Holds the file through another connection, so the store meets a healthy database that it
    // cannot use at the moment.
    ASSERT_TRUE((*holder)->exec("BEGIN EXCLUSIVE").ok());
    // With a busy timeout of 0 the opening gives up at once and does not wait for a lock this test
    // would never release in time.
    auto busy = Store::open(storePath(), chatModel(), StoreOptions{.busyTimeoutMs = 0});
    EXPECT_FALSE(busy.ok());
    ASSERT_TRUE((*holder)->exec("ROLLBACK").ok());
    // Once the lock is gone the same path still has its one session; an empty replacement would
    // count 0.
    EXPECT_EQ(*newContext(openStore())->countForFetchRequest(request("Session")), 1u);
}

TEST_F(StoreFileTest, AnUnfinishedModelOpensNothing) {
    // finish() is left out on purpose. The store must refuse such a model before it touches the
    // disk, which is why no file may exist afterwards.
    auto model = std::make_shared<Model>(1);
    model->addEntity("A");
    EXPECT_FALSE(Store::open(storePath(), model).ok());
    EXPECT_FALSE(fnd::fileExists(storePath()));
}

}  // namespace
}  // namespace db::testing
