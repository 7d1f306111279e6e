/*
 * Exercises contexts against real store files: objects are changed through one context, saved, and
 * read back through a second context or a raw connection, so that a check sees what reached the
 * file and not what the first context still holds in memory. Tests with two contexts on one store
 * fix the order of their fetches and saves, because stale values, merges and unique conflicts
 * arise from that order alone. Others compare query plans, count UPDATE statements with a trigger
 * or hold the write lock to see how a fetch or save is carried out.
 */
#include "platform/db/Context.h"

#include "platform/db/Sqlite.h"
#include "platform/db/tests/TestModel.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

namespace db::testing {
namespace {

using ContextTest = StoreTest;

// Keeps the order of the objects, so comparing the result checks the sort as well as the
// selection. Reading the value also fills an object that is still a fault.
std::vector<std::int64_t> indexes(const std::vector<rt::Ref<ManagedObject>>& objects) {
    std::vector<std::int64_t> out;
    for (const auto& o : objects)
        out.push_back(o->value("index").intValue());
    return out;
}

TEST_F(ContextTest, EveryAttributeAndRelationshipSurvivesAReopen) {
    {
        // The store, context and objects live only in this block. The test lets go of them before
        // the file is opened again, so the checks below read stored rows.
        auto store = openStore();
        auto context = newContext(store);
        auto session = insert(*context, "Session");
        session->setValue("sessionId", "peer");
        session->setValue("unreadCount", 3);
        session->setValue("latestTime", fnd::Value::date(1339372800.5));
        auto message = insert(*context, "Message");
        // The number needs more than 32 bits, so a column or a conversion that narrows it would
        // show up as a different value after the reopen.
        message->setValue("messageId", std::int64_t{13393728000000});
        message->setValue("index", 1);
        message->setValue("content", "你好");
        message->setValue("isOutgoing", true);
        message->setValue("score", 0.25);
        // The length is given because the bytes start with a zero; built from the literal alone
        // the string would be empty.
        message->setValue("blob", fnd::Value::data(std::string("\0\1\2", 3)));
        message->setObject("session", session);
        auto place = insert(*context, "Location");
        place->setValue("name", "West Lake");
        message->setObject("location", place);
        session->setObject("pinned", message);
        auto person = insert(*context, "Person");
        person->setValue("name", "Li");
        session->addObject("members", person);
        auto saved = context->save();
        ASSERT_TRUE(saved.ok()) << saved.error().describe();
        // The session, the message, the location and the person. The link between session and
        // person is not counted as an object.
        EXPECT_EQ(saved->inserted.size(), 4u);
    }
    auto context = newContext(openStore());
    auto sessions = fetch(*context, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    const auto& session = sessions[0];
    EXPECT_EQ(session->value("sessionId"), fnd::Value("peer"));
    EXPECT_EQ(session->value("unreadCount"), fnd::Value(3));
    EXPECT_EQ(session->value("latestTime"), fnd::Value::date(1339372800.5));
    auto messages = session->objects("messages");
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = messages[0];
    EXPECT_EQ(message->value("messageId"), fnd::Value(std::int64_t{13393728000000}));
    EXPECT_EQ(message->value("content"), fnd::Value("你好"));
    EXPECT_EQ(message->value("isOutgoing"), fnd::Value(true));
    EXPECT_EQ(message->value("score"), fnd::Value(0.25));
    EXPECT_EQ(message->value("blob"), fnd::Value::data(std::string("\0\1\2", 3)));
    // Within one context a row reached through a relationship must be the very object the fetch
    // returned, not a second copy of it.
    EXPECT_EQ(message->object("session"), session);
    EXPECT_EQ(session->object("pinned"), message);
    ASSERT_TRUE(message->object("location"));
    EXPECT_EQ(message->object("location")->value("name"), fnd::Value("West Lake"));
    EXPECT_EQ(message->object("location")->object("message"), message);
    auto members = session->objects("members");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->value("name"), fnd::Value("Li"));
    EXPECT_EQ(members[0]->objects("sessions"), std::vector<rt::Ref<ManagedObject>>{session});
}

TEST_F(ContextTest, InversesFollowEveryChange) {
    auto context = newContext(openStore());
    auto a = insert(*context, "Session");
    auto b = insert(*context, "Session");
    auto message = insert(*context, "Message");
    // Only one side of a relationship is set in each step, and the other side is read before any
    // save, so the context itself has to keep the two in step.
    a->addObject("messages", message);
    EXPECT_EQ(message->object("session"), a);
    // A message has one session, so giving it to b must also take it out of a's collection.
    message->setObject("session", b);
    EXPECT_TRUE(a->objects("messages").empty());
    EXPECT_EQ(b->objects("messages").size(), 1u);

    auto first = insert(*context, "Location");
    auto second = insert(*context, "Location");
    message->setObject("location", first);
    // The one-to-one link is now changed from its other end. The message can hold one location, so
    // the first one has to lose its message although nothing touched it directly.
    second->setObject("message", message);
    EXPECT_EQ(message->object("location"), second);
    EXPECT_FALSE(first->object("message"));

    auto person = insert(*context, "Person");
    person->addObject("sessions", a);
    EXPECT_EQ(a->objects("members").size(), 1u);
    a->removeObject("members", person);
    EXPECT_TRUE(person->objects("sessions").empty());
    ASSERT_TRUE(context->save().ok());
    // Saving must not bring back a link that was replaced before the save: the message went from a
    // to b and is still only in b.
    EXPECT_EQ(b->objects("messages").size(), 1u);
}

TEST_F(ContextTest, DeleteRulesCascadeAndNullify) {
    auto store = openStore();
    auto context = newContext(store);
    auto session = insert(*context, "Session");
    auto other = insert(*context, "Session");
    auto person = insert(*context, "Person");
    // The person is linked but not owned: deleting the session must remove the link and leave the
    // person's row.
    session->addObject("members", person);
    for (int i = 0; i < 3; ++i) {
        auto message = insert(*context, "Message");
        message->setObject("session", session);
        message->setObject("location", insert(*context, "Location"));
    }
    auto pinned = session->objects("messages")[0];
    // The other session points at a message that the cascade is going to delete, through a
    // relationship that has no inverse to lead back to it.
    other->setObject("pinned", pinned);
    ASSERT_TRUE(context->save().ok());

    ASSERT_TRUE(context->deleteObject(session).ok());
    auto saved = context->save();
    ASSERT_TRUE(saved.ok());
    // One session, three messages and three locations make seven. The cascade goes two levels
    // deep, from session to message to location, and the person is not among them.
    EXPECT_EQ(saved->deleted.size(), 7u);  // the session, its messages and their places

    auto fresh = newContext(store);
    EXPECT_EQ(*fresh->countForFetchRequest(request("Message")), 0u);
    EXPECT_EQ(*fresh->countForFetchRequest(request("Location")), 0u);
    auto people = fetch(*fresh, request("Person"));
    ASSERT_EQ(people.size(), 1u);
    EXPECT_TRUE(people[0]->objects("sessions").empty());
    // A relationship without an inverse forgets the deleted row too.
    auto others = fetch(*fresh, request("Session"));
    ASSERT_EQ(others.size(), 1u);
    EXPECT_FALSE(others[0]->object("pinned"));
    // The object held by the deleting context must drop the pointer as well, not just the stored
    // row.
    EXPECT_FALSE(other->object("pinned"));
}

TEST_F(ContextTest, FetchesFilterSortAndPage) {
    auto context = newContext(openStore());
    auto session = insert(*context, "Session");
    session->setValue("sessionId", "s1");
    for (int i = 1; i <= 10; ++i) {
        auto message = insert(*context, "Message");
        message->setValue("index", i);
        message->setValue("isOutgoing", i % 2 == 0);
        message->setObject("session", session);
    }
    ASSERT_TRUE(context->save().ok());

    struct Case {
        const char* format;
        bool ascending;
        std::uint32_t offset, batch, limit;
        std::vector<std::int64_t> expected;
    };
    // Rows have index 1 to 10 and the even ones are outgoing. Offset 2 with limit 3 skips 1 and 2
    // and gives 3, 4, 5; outgoing with an index above 5 gives 6, 8, 10. A limit of 0 means no
    // limit, as the first case expects all ten rows.
    const Case cases[] = {
        {nullptr, true, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {nullptr, false, 0, 0, 1, {10}},
        {nullptr, true, 8, 0, 0, {9, 10}},
        {nullptr, true, 2, 3, 3, {3, 4, 5}},
        {"(isOutgoing == YES) AND (index > %d)", true, 0, 0, 0, {6, 8, 10}},
        {"session.sessionId == %@ && index <= 2", false, 0, 0, 0, {2, 1}},
        {"index < 3 OR index >= 9", true, 0, 0, 0, {1, 2, 9, 10}},
    };
    for (const auto& c : cases) {
        FetchRequest r = request("Message");
        // A null format leaves the request without a predicate, so it selects every message.
        // Otherwise the one argument is picked by the placeholder found in the format: 5 for a
        // number, "s1" for an object, none without a placeholder.
        if (c.format)
            r.predicate = Predicate::withFormat(
                c.format, std::string(c.format).find("%d") != std::string::npos ? std::vector<fnd::Value>{5}
                          : std::string(c.format).find("%@") != std::string::npos ? std::vector<fnd::Value>{"s1"}
                                                                                  : std::vector<fnd::Value>{});
        r.sortDescriptors = {{"index", c.ascending}};
        r.fetchOffset = c.offset;
        r.fetchBatchSize = c.batch;
        r.fetchLimit = c.limit;
        EXPECT_EQ(indexes(fetch(*context, r)), c.expected) << (c.format ? c.format : "all");
        auto counted = context->countForFetchRequest(r);
        ASSERT_TRUE(counted.ok());
        // The count obeys offset and limit like the fetch: ten rows from offset 8 count as 2, and
        // a limit of 1 counts as 1.
        EXPECT_EQ(*counted, c.expected.size());
    }
}

TEST_F(ContextTest, ANewRowIsOneInsertCarryingTheKeysKnownAtThatPoint) {
    // The store is opened first because the trigger below needs the Message table to exist.
    auto store = openStore();
    {
        // Every UPDATE of a message row leaves a mark.
        auto raw = Connection::open(storePath(), 1000);
        ASSERT_TRUE(raw.ok());
        // The trigger sits in the database itself, so it counts updates made by any connection,
        // including the context's own.
        ASSERT_TRUE((*raw)->exec("CREATE TABLE updates (n INTEGER); CREATE TRIGGER counted AFTER UPDATE ON "
                                 "\"Message\" BEGIN INSERT INTO updates VALUES (1); END")
                        .ok());
    }
    // Opens a fresh connection for each count, so it sees committed rows only. A failure gives -1,
    // which cannot pass for the expected 0 or 1.
    auto updates = [&] {
        auto raw = Connection::open(storePath(), 1000);
        return raw.ok() ? (*raw)->queryInt("SELECT COUNT(*) FROM updates").toOptional().value_or(-1) : -1;
    };
    auto context = newContext(store);
    auto session = insert(*context, "Session");
    auto first = insert(*context, "Message");  // its session was inserted before it in the same save
    first->setObject("session", session);
    ASSERT_TRUE(context->save().ok());
    auto second = insert(*context, "Message");  // its session is stored already
    second->setObject("session", session);
    ASSERT_TRUE(context->save().ok());
    // Both messages were inserted with the session key already in the row. Writing the row first
    // and the key afterwards would have left a mark for each.
    EXPECT_EQ(updates(), 0);

    // A target inserted after the row gets its key written once it has one.
    auto third = insert(*context, "Message");
    // The place is created after the message, so at the message's INSERT it has no row key yet.
    // That link costs exactly one UPDATE, while the session key still goes in with the INSERT.
    auto place = insert(*context, "Location");
    third->setObject("location", place);
    third->setObject("session", session);
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(updates(), 1);

    auto reread = newContext(store);
    auto sessions = fetch(*reread, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->objects("messages").size(), 3u);
    auto located = fetch(*reread, request("Message", "location != nil"));
    ASSERT_EQ(located.size(), 1u);
    // Going from the message to its location and back ends at the same message, so the key written
    // later is the right one.
    EXPECT_EQ(located[0]->object("location")->object("message"), located[0]);
}

TEST_F(ContextTest, APageOfAConversationIsReadFromItsIndex) {
    // The second argument asks for the model with the declared index on session and descending
    // index; the store made further down leaves it out.
    auto context = newContext(openStore(1, true));
    auto session = insert(*context, "Session");
    // The session is saved so that the predicate compares against a row that exists.
    ASSERT_TRUE(context->save().ok());
    FetchRequest page = request("Message", "session == %@", {fnd::Value(session)});
    page.sortDescriptors = {{"index", false}};
    page.fetchLimit = 20;
    // The offset makes this a deep page. The plan must walk the index past the first 40 entries
    // and stop after 20 more, without collecting rows to sort them.
    page.fetchOffset = 40;
    auto plan = context->queryPlanForFetchRequest(page);
    ASSERT_TRUE(plan.ok()) << plan.error().describe();
    ASSERT_FALSE(plan->empty());
    // The equality on session picks one range of the index, and the entries inside that range
    // already lie in the requested order. The text is SQLite's own plan wording, so it also
    // depends on the alias and index name the builder produces.
    EXPECT_EQ(plan->front(), "SEARCH t0 USING INDEX Message_session_index_desc_index (session=?)");
    // Not even the row-key tie-break is sorted: a deep page would pass every row before it through a sorter.
    for (const auto& step : *plan)
        EXPECT_EQ(step.find("USE TEMP B-TREE"), std::string::npos) << step;

    // Without the declared index the same fetch sorts every row of the conversation.
    auto plainStore = Store::open(temporaryFolder() + "/plain.db", chatModel());
    ASSERT_TRUE(plainStore.ok());
    // Only the plan is compared here, so it does not matter that this store is empty or that the
    // session belongs to the other one.
    auto plain = newContext(*plainStore);
    auto unindexed = plain->queryPlanForFetchRequest(page);
    ASSERT_TRUE(unindexed.ok());
    // The sort is the last step of the plan: without an index in the right order the rows must all
    // be gathered before the first can be returned.
    EXPECT_EQ(unindexed->back(), "USE TEMP B-TREE FOR ORDER BY");
}

// Rows with equal sort keys come in the order they were stored, whichever way the sort runs and whether or
// not an index gives the order.
TEST_F(ContextTest, EqualSortKeysKeepTheOrderTheRowsWereStoredIn) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "plain");
        // Each run has a file of its own, so the rows of the plain run do not turn up in the
        // indexed one.
        auto store = Store::open(temporaryFolder() + (indexed ? "/indexed.db" : "/plain.db"), chatModel(1, indexed));
        ASSERT_TRUE(store.ok());
        auto context = newContext(*store);
        auto session = insert(*context, "Session");
        session->setValue("sessionId", "s1");
        // Stored in this order (messageId 1..8), several to one index.
        const int storedIndexes[] = {2, 1, 3, 2, 1, 2, 3, 1};
        for (int i = 0; i < 8; ++i) {
            auto message = insert(*context, "Message");
            message->setValue("messageId", i + 1);
            message->setValue("index", storedIndexes[i]);
            message->setObject("session", session);
            ASSERT_TRUE(context->save().ok());  // one save each, so row keys follow messageId
        }
        struct Case {
            bool ascending;
            std::uint32_t offset, limit;
            std::vector<std::int64_t> messageIds;
        };
        // Index 3 belongs to ids 3 and 7, index 2 to 1, 4 and 6, and index 1 to 2, 5 and 8.
        // Descending gives 3, 7, 1, 4, 6, 2, 5, 8: the groups turn round but the ids inside a
        // group still rise. Offset 3 with limit 2 then takes 4 and 6.
        const Case cases[] = {
            {false, 0, 0, {3, 7, 1, 4, 6, 2, 5, 8}},
            {true, 0, 0, {2, 5, 8, 1, 4, 6, 3, 7}},
            {false, 3, 2, {4, 6}},  // a page that starts and ends inside a run of equal keys
            {true, 4, 3, {4, 6, 3}},
        };
        for (const Case& c : cases) {
            // The page is compared by messageId and not by index, since equal index values would
            // hide a wrong order inside a run.
            FetchRequest page = request("Message", "session == %@", {fnd::Value(session)});
            page.sortDescriptors = {{"index", c.ascending}};
            page.fetchOffset = c.offset;
            page.fetchLimit = c.limit;
            std::vector<std::int64_t> ids;
            for (const auto& m : fetch(*context, page))
                ids.push_back(m->value("messageId").intValue());
            EXPECT_EQ(ids, c.messageIds) << (c.ascending ? "ascending" : "descending") << " from " << c.offset;
        }
    }
}

TEST_F(ContextTest, FetchesSeeUnsavedChangesWithoutWritingThem) {
    auto store = openStore();
    auto context = newContext(store);
    auto kept = insert(*context, "Session");
    kept->setValue("sessionId", "kept");
    auto doomed = insert(*context, "Session");
    doomed->setValue("sessionId", "doomed");
    ASSERT_TRUE(context->save().ok());

    // From here on nothing is saved: one session is added, one deleted and one changed, and the
    // fetches below must combine these with the rows in the file.
    auto added = insert(*context, "Session");
    added->setValue("sessionId", "added");
    ASSERT_TRUE(context->deleteObject(doomed).ok());
    kept->setValue("unreadCount", 4);
    auto message = insert(*context, "Message");
    message->setObject("session", added);

    // The stored row does not have the value 4 yet, so a query of the file alone would miss this
    // object.
    EXPECT_EQ(fetch(*context, request("Session", "unreadCount == 4")), std::vector<rt::Ref<ManagedObject>>{kept});
    // The file would answer with the doomed session. The expected answer drops it for its pending
    // deletion and takes in the one that has no row.
    EXPECT_EQ(fetch(*context, request("Session", "sessionId != %@", {"kept"})), std::vector<rt::Ref<ManagedObject>>{added});
    EXPECT_EQ(fetch(*context, request("Message", "session == %@", {fnd::Value(added)})).size(), 1u);
    // The count must include a message that is unsaved itself and belongs to an unsaved session.
    EXPECT_EQ(fetch(*context, request("Session", "messages.@count > 0")), std::vector<rt::Ref<ManagedObject>>{added});
    EXPECT_TRUE(added->isInserted());
    // Key 0 marks an object without a row. It shows that the fetches did not save the pending
    // objects in order to find them.
    EXPECT_EQ(added->objectID().key, 0);

    auto other = newContext(store);
    // The file still holds kept and doomed, so another context counts two sessions and sees
    // neither the addition nor the new unreadCount.
    EXPECT_EQ(*other->countForFetchRequest(request("Session")), 2u);
    EXPECT_EQ(*other->countForFetchRequest(request("Session", "unreadCount == 4")), 0u);
}

TEST_F(ContextTest, ASaveWritesOnlyChangedAttributes) {
    auto store = openStore();
    auto first = newContext(store);
    auto session = insert(*first, "Session");
    session->setValue("sessionId", "s");
    ASSERT_TRUE(first->save().ok());

    auto second = newContext(store);
    // The second context reads the row before either change, so from here both contexts hold
    // values that the other's save makes stale.
    auto copy = fetch(*second, request("Session"))[0];
    copy->setValue("unreadCount", 9);
    session->setValue("sessionId", "renamed");
    ASSERT_TRUE(second->save().ok());
    // The first context still has the old unreadCount when it saves. Writing the whole row would
    // undo the 9 just stored by the second, so only sessionId may go into the UPDATE.
    auto saved = first->save();
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->updated, std::vector<ObjectID>{session->objectID()});

    auto third = newContext(store);
    auto row = fetch(*third, request("Session"))[0];
    EXPECT_EQ(row->value("sessionId"), fnd::Value("renamed"));
    EXPECT_EQ(row->value("unreadCount"), fnd::Value(9));
}

TEST_F(ContextTest, MergingRefreshesObjectsAndKeepsOwnChanges) {
    auto store = openStore();
    auto main = newContext(store);
    auto worker = newContext(store);
    auto session = insert(*main, "Session");
    session->setValue("sessionId", "s");
    ASSERT_TRUE(main->save().ok());
    // Reading the empty collection before the worker adds to it matters: the merge must then
    // refresh a relationship that was already loaded, not merely load it for the first time.
    EXPECT_TRUE(session->objects("messages").empty());

    auto theirs = fetch(*worker, request("Session"))[0];
    theirs->setValue("unreadCount", 2);
    theirs->setValue("sessionId", "theirs");
    auto message = insert(*worker, "Message");
    message->setObject("session", theirs);
    // Both contexts now change sessionId, while only the worker changes unreadCount. That gives
    // the merge one conflicting and one plain attribute on the same object.
    session->setValue("sessionId", "mine");
    auto saved = worker->save();
    ASSERT_TRUE(saved.ok());

    int changes = 0;
    main->addObjectsDidChangeObserver([&](const ChangeSet&) { ++changes; });
    main->mergeChangesFromContextDidSave(*saved);
    // The whole change set, an updated session and an inserted message, is announced in a single
    // call.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session->value("unreadCount"), fnd::Value(2));
    // An unsaved change of the receiving context wins over the merged one; attributes it has not
    // touched take the stored value.
    EXPECT_EQ(session->value("sessionId"), fnd::Value("mine"));
    EXPECT_EQ(session->objects("messages").size(), 1u);

    // A change set of another store changes nothing.
    ChangeSet foreign = *saved;
    // The copy differs from the real change set in its store identity alone, so that identity must
    // be what makes the merge ignore it.
    foreign.storeIdentity = 0;
    main->mergeChangesFromContextDidSave(foreign);
    EXPECT_EQ(changes, 1);
}

TEST_F(ContextTest, ObjectsDeletedElsewhereLeaveAfterAMerge) {
    auto store = openStore();
    auto main = newContext(store);
    auto worker = newContext(store);
    auto message = insert(*main, "Message");
    ASSERT_TRUE(main->save().ok());
    auto theirs = fetch(*worker, request("Message"))[0];
    ASSERT_TRUE(worker->deleteObject(theirs).ok());
    auto saved = worker->save();
    ASSERT_TRUE(saved.ok());
    main->mergeChangesFromContextDidSave(*saved);
    // The object must leave the register too. The test still holds a reference to it, and a later
    // lookup by its ID must not return a deleted row's object.
    EXPECT_FALSE(main->registeredObject(message->objectID()));
    EXPECT_TRUE(fetch(*main, request("Message")).empty());
}

TEST_F(ContextTest, BadRequestsFailInsteadOfAnsweringNothing) {
    auto context = newContext(openStore());
    // Covers an unknown entity, a predicate cut off after its operator, an unknown attribute, a
    // plain comparison through a to-many relationship and an unknown sort key. The request itself
    // can be built with a broken predicate; the error comes out when it is executed or counted.
    EXPECT_FALSE(context->insertNewObject("Nothing").ok());
    EXPECT_FALSE(context->executeFetchRequest(request("Nothing")).ok());
    EXPECT_FALSE(context->executeFetchRequest(request("Session", "sessionId ==")).ok());
    EXPECT_FALSE(context->executeFetchRequest(request("Session", "nothing == 1")).ok());
    EXPECT_FALSE(context->countForFetchRequest(request("Session", "messages.content == 'x'")).ok());
    FetchRequest sorted = request("Session");
    sorted.sortDescriptors = {{"nothing", true}};
    EXPECT_FALSE(context->executeFetchRequest(sorted).ok());
}

TEST_F(ContextTest, AFailedSaveWritesNothingAndKeepsTheChanges) {
    // With no busy time-out the save fails at once on a locked file instead of waiting for the
    // lock.
    auto store = Store::open(storePath(), chatModel(), StoreOptions{.busyTimeoutMs = 0});
    ASSERT_TRUE(store.ok());
    auto context = newContext(*store);
    insert(*context, "Session")->setValue("sessionId", "waiting");
    auto holder = Connection::open(storePath(), 0);
    ASSERT_TRUE(holder.ok());
    // BEGIN IMMEDIATE takes the write lock without writing anything, so another connection can
    // read but not begin a write until the ROLLBACK.
    ASSERT_TRUE((*holder)->exec("BEGIN IMMEDIATE").ok());

    auto failed = context->save();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, kSqliteBusy);
    // The inserted session must stay pending after the failure, or the retry below would have
    // nothing to save.
    EXPECT_TRUE(context->hasChanges());

    ASSERT_TRUE((*holder)->exec("ROLLBACK").ok());
    ASSERT_TRUE(context->save().ok());
    EXPECT_FALSE(context->hasChanges());
    // Exactly one row: the failed attempt left nothing behind, and the retry did not store the
    // session twice.
    EXPECT_EQ(*newContext(*store)->countForFetchRequest(request("Session")), 1u);
}

// Two contexts that each think a message new store it once: the second save's INSERT OR IGNORE leaves the
// stored row, its object stands for that row, and what pointed at it points at the stored one.
TEST_F(ContextTest, RowsWithStoredUniqueValuesAreIgnoredAndStandForTheStoredRow) {
    // In this model version a message is unique by messageId together with senderId, as the
    // expected counts below show.
    auto store = openStore(3);
    auto first = newContext(store);
    auto second = newContext(store);
    auto message = [](Context& context, std::int64_t id, const fnd::Value& sender, const char* content) {
        auto row = insert(context, "Message");
        row->setValue("messageId", id);
        row->setValue("senderId", sender);
        row->setValue("content", content);
        return row;
    };
    message(*first, 1, fnd::Value("friend"), "first");
    ASSERT_TRUE(first->save().ok());

    // Carries the same pair as the stored row, but the second context has never fetched that row
    // and learns of it only while saving.
    auto late = message(*second, 1, fnd::Value("friend"), "second");
    auto session = insert(*second, "Session");
    session->setObject("pinned", late);
    message(*second, 1, fnd::Value("stranger"), "another sender");
    message(*second, 2, fnd::Value("friend"), "twice in one save");
    message(*second, 2, fnd::Value("friend"), "twice in one save, again");
    // Neither of these two is stored yet, so here the conflict arises between two rows of the same
    // save.
    message(*second, 3, fnd::Value(), "no sender");
    // SQLite treats nulls in a unique index as distinct, so both messages without a sender are
    // stored although their messageId is equal.
    message(*second, 3, fnd::Value(), "no sender either");
    auto saved = second->save();
    ASSERT_TRUE(saved.ok()) << saved.error().describe();
    EXPECT_EQ(saved->inserted.size(), 5u) << "the session, the other sender, one of the two, both without a sender";
    EXPECT_EQ(late->value("content"), fnd::Value("first")) << "read from the stored row";
    // Once it stands for the stored row the object has nothing left to write; otherwise the next
    // save would overwrite the row's content with "second".
    EXPECT_FALSE(late->hasChanges());

    auto reader = newContext(store);
    // The first message, the stranger's, one of the pair with id 2 and both without a sender make
    // five.
    EXPECT_EQ(*reader->countForFetchRequest(request("Message")), 5u);
    EXPECT_EQ(*reader->countForFetchRequest(request("Message", "messageId == 1 AND senderId == 'friend'")), 1u);
    auto sessions = fetch(*reader, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(sessions[0]->object("pinned"));
    // The session was saved pointing at an object whose own INSERT was ignored, so its key must be
    // that of the row already stored.
    EXPECT_EQ(sessions[0]->object("pinned")->value("content"), fnd::Value("first"));
}

TEST_F(ContextTest, TheStoreFileIsForItsOwnerOnly) {
    auto store = openStore();
    struct stat info {};
    ASSERT_EQ(::stat(storePath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions for
    // owner, group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace db::testing

namespace db::testing {
namespace {

TEST_F(ContextTest, ABatchedFetchReadsItsFaultsABatchAtATime) {
    auto store = openStore();
    {
        // The rows are written through a separate context, so the reading context starts without
        // any of these objects filled.
        auto writer = newContext(store);
        for (int i = 1; i <= 5; ++i)
            insert(*writer, "Message")->setValue("index", i);
        ASSERT_TRUE(writer->save().ok());
    }
    auto context = newContext(store);
    FetchRequest r = request("Message");
    r.sortDescriptors = {{"index", true}};
    r.fetchBatchSize = 2;
    auto objects = fetch(*context, r);
    ASSERT_EQ(objects.size(), 5u);
    for (const auto& o : objects)
        EXPECT_TRUE(o->isFault());
    // With a batch size of 2 the rows split into 1 and 2, 3 and 4, and 5 alone. Reading the fourth
    // object fills the third with it and leaves its neighbours in the other batches as faults.
    EXPECT_EQ(objects[3]->value("index"), fnd::Value(4));
    EXPECT_FALSE(objects[2]->isFault());
    EXPECT_TRUE(objects[1]->isFault());
    EXPECT_TRUE(objects[4]->isFault());
    EXPECT_EQ(indexes(objects), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

using ContextDeathTest = StoreTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps threads of
// other tests out of the way.
TEST_F(ContextDeathTest, AContextUsedOffItsThreadStops) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds";
#endif
    // The threadsafe style starts the test program anew for the child process instead of only
    // forking it, which matters because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the context is created on the child's main
    // thread and the abort does not end the test run.
    EXPECT_DEATH(
        {
            auto context = newContext(openStore());
            std::thread other([&] { (void)context->countForFetchRequest(request("Session")); });
            other.join();
        },
        "off the thread");
}

}  // namespace
}  // namespace db::testing
