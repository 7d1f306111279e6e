/*
 * Tests the wrapper functions that build requests and then fetch, count, insert, delete, save or
 * make a results controller. On success they are checked against five stored Person rows. On
 * failure they must give an empty result, false or kCountNotFound, write a log line with a fixed
 * beginning and, where the test looks at it, raise the debug error count. Expected log counts are
 * totals since the LogCapture was made, so the order of calls within a test matters.
 */
#include "messaging/core/store/StoreAccess.h"

#include "messaging/core/store/tests/StoreFixture.h"
#include "platform/db/Sqlite.h"

#include <gtest/gtest.h>

namespace zm::msg::testing {
namespace {

class StoreAccessTest : public MessageStoreTest {
protected:
    void SetUp() override {
        MessageStoreTest::SetUp();
        context = manager->managedObjectContext();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use context
        // without checking it.
        ASSERT_TRUE(context);
        for (int i = 1; i <= 5; ++i) {
            auto person = insertNewObjectForEntityForNameEx("Person", context.get());
            person->setValue("user_id", "cnhtarno" + std::to_string(i));
            // Persons 1 to 3 are friends, 4 and 5 are not.
            person->setValue("isFriend", i <= 3);
        }
        ASSERT_TRUE(saveEx(context.get()));
    }

    // Shortens each user_id to its last digit: "cnhtarno" has 8 characters, so "cnhtarno3" becomes
    // "3". A missing result and an empty one both give an empty list, so tests that care about the
    // difference check the optional itself.
    std::vector<std::string> ids(const std::optional<ManagedObjects>& objects) {
        std::vector<std::string> out;
        if (objects)
            for (const auto& o : *objects)
                out.push_back(o->value("user_id").stringValue().substr(8));
        return out;
    }

    rt::Ref<db::Context> context;
};

TEST_F(StoreAccessTest, ShortcutsFilterSortAndPageWithZeroMeaningNotSet) {
    const db::SortDescriptor descending{"user_id", false};
    const auto friends = db::Predicate::withFormat("(isFriend == YES)");
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person")), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person", friends)), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person", friends, descending)),
              (std::vector<std::string>{"3", "2", "1"}));
    // The last two numbers are the offset and the batch size. Skipping one leaves four rows, and a
    // batch of 2 does not shorten the result.
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person", nullptr, descending, 1, 2)),
              (std::vector<std::string>{"4", "3", "2", "1"}));
    // Here the batch size is 0, meaning not set, and the limit is 2: after skipping person 5, only
    // 4 and 3 are returned.
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person", nullptr, descending, 1, 0, 2)),
              (std::vector<std::string>{"4", "3"}));
    EXPECT_EQ(ids(getObjectsWithEntityName(context.get(), "Person", nullptr, {}, 0, 0, 0)).size(), 5u);
    EXPECT_EQ(getCountWithEntityName(context.get(), "Person"), 5u);
    EXPECT_EQ(getCountWithEntityName(context.get(), "Person", friends), 3u);
    // The offset applies to counts too: 5 rows less 4 skipped leaves 1.
    EXPECT_EQ(getCountWithEntityName(context.get(), "Person", nullptr, descending, 4), 1u);
    auto none = getObjectsWithEntityName(context.get(), "Person", db::Predicate::withFormat("user_id == 'x'"));
    // No match is a present but empty list; a missing list is kept for failures.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    auto request = fetchRequestWithEntityName(context.get(), "Person", friends, std::vector<db::SortDescriptor>{descending},
                                              0, 10);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->fetchBatchSize, 10u);
    // The limit was not passed and stays 0, which means no limit, so all three friends come back
    // below.
    EXPECT_EQ(request->fetchLimit, 0u);
    EXPECT_EQ(ids(executeFetchRequestEx(context.get(), &*request)), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(StoreAccessTest, AnEmptyEntityNameGivesNothingAndOneLinePerCall) {
    LogCapture log;
    EXPECT_FALSE(fetchRequestWithEntityName(context.get(), ""));
    EXPECT_FALSE(fetchRequestWithEntityName(context.get(), "", nullptr, std::vector<db::SortDescriptor>{}, 0, 0));
    EXPECT_FALSE(getObjectsWithEntityName(context.get(), ""));
    // One line for each of the three calls above, including the shortcut that builds its request
    // internally.
    EXPECT_EQ(log.count("fetchRequestWithEntityName entityName is nil"), 3u);
    // A count of a request that could not be built answers the not-found count.
    EXPECT_EQ(getCountWithEntityName(context.get(), ""), kCountNotFound);
    EXPECT_EQ(log.count("fetchRequestWithEntityName entityName is nil"), 4u);
}

TEST_F(StoreAccessTest, FailuresFallBackLogAndCallTheHook) {
    LogCapture log;
    // The counter may already have moved before this test, so only the difference from this value
    // is compared.
    const auto hooks = coreDataDebugErrorCount();
    EXPECT_EQ(getCountWithEntityName(context.get(), "Nothing"), kCountNotFound);
    // A LIKE comparison is not supported in predicates here, so the count fails instead of giving
    // 0.
    EXPECT_EQ(getCountWithEntityName(context.get(), "Person", db::Predicate::withFormat("user_id LIKE 'x'")),
              kCountNotFound);
    EXPECT_FALSE(getObjectsWithEntityName(context.get(), "Person", db::Predicate::withFormat("nothing == 1")));
    EXPECT_FALSE(insertNewObjectForEntityForNameEx("Nothing", context.get()));
    EXPECT_EQ(log.count("NSManagedObjectContext countForFetchRequest exception:"), 2u);
    EXPECT_EQ(log.count("NSManagedObjectContext executeFetchRequest exception:"), 1u);
    EXPECT_EQ(log.count("NSEntityDescription insertNewObjectForEntityForName exception:"), 1u);
    // Two failed counts, one failed fetch and one failed insert.
    EXPECT_EQ(coreDataDebugErrorCount(), hooks + 4);

    // An object already in the context cannot join it again; nothing can be deleted from it that is not in it.
    const auto person = getObjectsWithEntityName(context.get(), "Person")->front();
    // Neither this call nor the next returns anything, so the log line and the hook count are the
    // only signs of their failure.
    insertObjectEx(context.get(), person);
    deleteObjectEx(context.get(), nullptr);
    EXPECT_EQ(log.count("NSManagedObjectContext insertObject exception:"), 1u);
    EXPECT_EQ(log.count("NSManagedObjectContext deleteObject exception:"), 1u);
    EXPECT_EQ(coreDataDebugErrorCount(), hooks + 6);

    fnd::Error error;
    db::FetchRequest bad;
    // Filled in by hand, since the error must come from running the request and not from building
    // it.
    bad.entityName = "Nothing";
    EXPECT_FALSE(executeFetchRequestEx(context.get(), &bad, &error));
    EXPECT_EQ(error.domain, "db.context");
}

TEST_F(StoreAccessTest, AFailingSaveAnswersNo) {
    // A second store on the same file. With a timeout of 0 a locked database is reported at once
    // instead of being waited for.
    auto quick = db::Store::open(manager->persistentStoreCoordinator()->path(), manager->managedObjectModel(),
                                 db::StoreOptions{.busyTimeoutMs = 0});
    ASSERT_TRUE(quick.ok());
    auto impatient = db::Context::create(*quick);
    ASSERT_TRUE(impatient.ok());
    // Gives the save something to write; without a pending change it might not need the lock at
    // all.
    insertNewObjectForEntityForNameEx("Person", impatient->get());
    auto holder = db::Connection::open((*quick)->path(), 0);
    ASSERT_TRUE(holder.ok());
    // Takes SQLite's write lock straight away without changing any data, so other connections can
    // read but not write.
    ASSERT_TRUE((*holder)->exec("BEGIN IMMEDIATE").ok());
    LogCapture log;
    fnd::Error error;
    EXPECT_FALSE(saveEx(impatient->get(), &error));
    EXPECT_EQ(error.code, db::kSqliteBusy);
    EXPECT_EQ(log.count("NSManagedObjectContext save exception:"), 1u);
    ASSERT_TRUE((*holder)->exec("ROLLBACK").ok());
    // The rollback has released the lock, and the same context can save after its earlier failure.
    EXPECT_TRUE(saveEx(impatient->get()));
}

TEST_F(StoreAccessTest, ControllerBuilders) {
    LogCapture log;
    EXPECT_FALSE(fetchedResultsControllerWithFetcheRequet(context, nullptr));
    EXPECT_EQ(log.count("fetchedResultsControllerWithFetcheRequet fetchRequest is nil"), 1u);

    auto request = fetchRequestWithEntityName(context.get(), "Person", nullptr, db::SortDescriptor{"user_id", true});
    auto controller = fetchedResultsControllerWithFetcheRequet(context, &*request, "isFriend", "PersonCache");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->cacheName(), "PersonCache");
    EXPECT_EQ(controller->fetchedObjects().size(), 5u);
    // One section for each value of isFriend. Sorting by user_id puts persons 1 to 3 before 4 and
    // 5, so the rows of each section lie next to each other.
    EXPECT_EQ(controller->sections().size(), 2u);

    // The broken predicate does not stop the request from being built; the error appears when the
    // controller runs its first fetch.
    auto bad = fetchRequestWithEntityName(context.get(), "Person", db::Predicate::withFormat("a =="));
    EXPECT_FALSE(fetchedResultsControllerWithFetcheRequet(context, &*bad));
    EXPECT_EQ(log.count("NSFetchedResultsController performFetchEx exception:"), 1u);
    // A missing context is refused earlier, when the controller is set up, and so gives a
    // different log line.
    EXPECT_FALSE(fetchedResultsControllerWithFetcheRequet(nullptr, &*request));
    EXPECT_EQ(log.count("NSFetchedResultsController initWithFetchRequest exception:"), 1u);
}

}  // namespace
}  // namespace zm::msg::testing
