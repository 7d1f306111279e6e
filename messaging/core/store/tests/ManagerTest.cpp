#include "messaging/core/store/QNManagedObjectContextManager.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/core/store/tests/StoreFixture.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Files.h"
#include "platform/testing/FullDisk.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace zm::msg::testing {
namespace {

using ManagerTest = MessageStoreTest;

fnd::Value sampleValue(db::AttributeType type, int seed) {
    switch (type) {
        case db::AttributeType::Integer16: return seed;
        case db::AttributeType::Integer32: return 100000 + seed;
        case db::AttributeType::Integer64: return std::int64_t{13393728000000} + seed;
        case db::AttributeType::Double: return 120.5 + seed;
        case db::AttributeType::Boolean: return seed % 2 == 0;
        case db::AttributeType::String: return "值 " + std::to_string(seed);
        case db::AttributeType::Date: return fnd::Value::date(1339372800.25 + seed);
        case db::AttributeType::Binary: return fnd::Value::data("bytes" + std::to_string(seed));
    }
    return {};
}

TEST_F(ManagerTest, EveryEntityAttributeAndRelationshipSurvivesARestart) {
    auto model = manager->managedObjectModel();
    ASSERT_TRUE(model);
    {
        auto context = manager->managedObjectContext();
        ASSERT_TRUE(context);
        std::map<std::string, rt::Ref<db::ManagedObject>> objects;
        for (const auto& entity : model->entities()) {
            auto object = insertNewObjectForEntityForNameEx(entity->name(), context.get());
            ASSERT_TRUE(object) << entity->name();
            int seed = 0;
            for (const auto& a : entity->attributes())
                object->setValue(a.name, sampleValue(a.type, seed++));
            objects[entity->name()] = object;
        }
        for (const auto& entity : model->entities())
            for (const auto& r : entity->relationships()) {
                if (r.toMany)
                    objects[entity->name()]->addObject(r.name, objects[r.destination->name()]);
                else if (!r.inverse || !r.inverse->toMany)
                    objects[entity->name()]->setObject(r.name, objects[r.destination->name()]);
            }
        EXPECT_FALSE(manager->saveCoreData());
    }
    manager->resetManagedObjectContexts();

    auto context = manager->managedObjectContext();
    std::map<std::string, rt::Ref<db::ManagedObject>> objects;
    for (const auto& entity : model->entities()) {
        auto found = getObjectsWithEntityName(context.get(), entity->name());
        ASSERT_TRUE(found && found->size() == 1) << entity->name();
        objects[entity->name()] = found->front();
        int seed = 0;
        for (const auto& a : entity->attributes())
            EXPECT_EQ(found->front()->value(a.name), sampleValue(a.type, seed++)) << entity->name() << "." << a.name;
    }
    for (const auto& entity : model->entities())
        for (const auto& r : entity->relationships()) {
            const auto& source = objects[entity->name()];
            const auto& destination = objects[r.destination->name()];
            if (r.toMany)
                EXPECT_EQ(source->objects(r.name), std::vector<rt::Ref<db::ManagedObject>>{destination})
                    << entity->name() << "." << r.name;
            else
                EXPECT_EQ(source->object(r.name), destination) << entity->name() << "." << r.name;
        }
}

TEST_F(ManagerTest, DeleteRulesOfTheMessageModel) {
    auto context = manager->managedObjectContext();
    auto session = insertNewObjectForEntityForNameEx("Session", context.get());
    auto message = insertNewObjectForEntityForNameEx("ZMMessage", context.get());
    auto place = insertNewObjectForEntityForNameEx("Location", context.get());
    auto person = insertNewObjectForEntityForNameEx("Person", context.get());
    message->setObject("session", session);
    message->setObject("location", place);
    session->addObject("members", person);
    session->setObject("latestMessage", message);
    auto plugin = insertNewObjectForEntityForNameEx("Plugins", context.get());
    auto notice = insertNewObjectForEntityForNameEx("PluginMessages", context.get());
    notice->setObject("plugin_id", plugin);
    plugin->setObject("latestMessage", notice);
    auto group = insertNewObjectForEntityForNameEx("QXGroup", context.get());
    auto contact = insertNewObjectForEntityForNameEx("QXPerson", context.get());
    group->addObject("members", contact);
    ASSERT_FALSE(manager->saveCoreData());

    deleteObjectEx(context.get(), session);
    deleteObjectEx(context.get(), plugin);
    deleteObjectEx(context.get(), group);
    ASSERT_FALSE(manager->saveCoreData());
    for (const char* gone : {"Session", "ZMMessage", "Location", "Plugins", "PluginMessages", "QXGroup"})
        EXPECT_EQ(getCountWithEntityName(context.get(), gone), 0u) << gone;
    EXPECT_EQ(getCountWithEntityName(context.get(), "Person"), 1u);
    EXPECT_TRUE(person->objects("sessions").empty());
    EXPECT_EQ(getCountWithEntityName(context.get(), "QXPerson"), 1u);
    EXPECT_FALSE(contact->object("group"));
}

TEST_F(ManagerTest, EachUserHasAStoreOfTheirOwn) {
    auto first = manager->managedObjectContext();
    ASSERT_TRUE(first);
    insertNewObjectForEntityForNameEx("Session", first.get())->setValue("sessionId", "of tester");
    ASSERT_FALSE(manager->saveCoreData());
    const std::string folder = storeFolder("cnzumarotester");
    EXPECT_TRUE(fnd::fileExists(fnd::Paths::join(folder, "message.db")));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(fnd::Paths::join(folder, "message.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    environment->userId = "cnhtarnoother";
    EXPECT_EQ(manager->managedObjectContext(), first);  // nothing changes before a reset
    manager->resetManagedObjectContexts();
    auto second = manager->managedObjectContext();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(getCountWithEntityName(second.get(), "Session"), 0u);
    EXPECT_TRUE(fnd::fileExists(fnd::Paths::join(storeFolder("cnhtarnoother"), "message.db")));
    EXPECT_EQ(environment->recorded, (std::vector<std::string>{"cnzumarotester", "cnhtarnoother"}));

    environment->userId = "cnzumarotester";
    manager->resetManagedObjectContexts();
    EXPECT_EQ(getCountWithEntityName(manager->managedObjectContext().get(), "Session"), 1u);
}

TEST_F(ManagerTest, AnEmptyOrUnsafeUserIdOpensNoStore) {
    for (const char* id : {"", ".", "..", "../escape", "a/b", "with space", "/abs"}) {
        SCOPED_TRACE(id);
        LogCapture log;
        environment->userId = id;
        manager->resetManagedObjectContexts();
        EXPECT_FALSE(manager->persistentStoreCoordinator());
        auto context = manager->managedObjectContext();
        EXPECT_FALSE(context);
        EXPECT_FALSE(getObjectsWithEntityName(context.get(), "Session"));
        EXPECT_FALSE(insertNewObjectForEntityForNameEx("Session", context.get()));
        EXPECT_FALSE(manager->saveCoreData());
        EXPECT_GE(log.count("userid is not correct when opening persistentStoreCoordinator"), 1u);
    }
    auto entries = fnd::contentsOfDirectory(fnd::Paths::cachesFolder());
    ASSERT_TRUE(entries.ok());
    for (const auto& name : *entries)
        EXPECT_EQ(name.find("message.db"), std::string::npos);
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(fnd::Paths::applicationDataFolder(), "escape")));
    EXPECT_TRUE(environment->recorded.empty());
}

TEST_F(ManagerTest, ADamagedFileIsMovedAsideAndReplacedByAnEmptyOneAtItsPath) {
    const std::string path = fnd::Paths::join(storeFolder("cnzumarotester"), "message.db");
    ASSERT_TRUE(fnd::createDirectory(storeFolder("cnzumarotester")).ok());
    const std::string damaged(8192, '\x5a');
    ASSERT_TRUE(fnd::writeFileAtomically(path, damaged, 0600).ok());
    LogCapture log;
    const auto hooks = coreDataDebugErrorCount();
    auto context = manager->managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(log.count("Unresolved error "), 1u);
    EXPECT_EQ(coreDataDebugErrorCount(), hooks + 1);
    EXPECT_EQ(manager->persistentStoreCoordinator()->path(), path);
    EXPECT_EQ(fnd::readFile(path + ".corrupt-1").toOptional(), std::optional<std::string>(damaged));
    EXPECT_FALSE(manager->storageIsFull());
    EXPECT_EQ(getCountWithEntityName(context.get(), "ZMMessage"), 0u);
    insertNewObjectForEntityForNameEx("ZMMessage", context.get());
    EXPECT_FALSE(manager->saveCoreData());
}

// A chatter's conversation as the first model's store kept it: messages of both families, a copy of one of
// them (stored twice before messages were unique) that its conversation names as the latest.
void writeStoreOfTheFirstModel(QNManagedObjectContextManager& manager, const std::string& path) {
    auto context = manager.managedObjectContext();
    ASSERT_TRUE(context);
    for (const char* family : {"ZMMessage", "QXMessage"}) {
        auto session = insertNewObjectForEntityForNameEx(family[0] == 'Z' ? "Session" : "QXSession", context.get());
        session->setValue("sessionId", "cnzumarochatter");
        for (int i = 1; i <= 30; ++i) {
            auto message = insertNewObjectForEntityForNameEx(family, context.get());
            message->setValue("messageId", std::int64_t{7100} + i);
            message->setValue("senderId", "cnzumarochatter");
            message->setValue("index", i);
            message->setValue("content", "message " + std::to_string(i));
            message->setObject("session", session);
        }
    }
    ASSERT_FALSE(manager.saveCoreData());
    manager.resetManagedObjectContexts();
    auto raw = db::Connection::open(path, 1000);
    ASSERT_TRUE(raw.ok());
    for (const char* family : {"ZMMessage", "QXMessage"}) {
        const std::string table = std::string("\"") + family + "\"";
        const char* session = family[0] == 'Z' ? "\"Session\"" : "\"QXSession\"";
        for (const std::string& sql :
             {"DROP INDEX \"" + std::string(family) + "_messageId_senderId_unique\"",
              "CREATE INDEX \"" + std::string(family) + "_messageId_senderId_index\" ON " + table +
                  " (\"messageId\", \"senderId\")",
              "INSERT INTO " + table + " (\"messageId\", \"senderId\", \"index\", \"content\", \"session\") SELECT " +
                  "\"messageId\", \"senderId\", 31, 'the copy', \"session\" FROM " + table + " WHERE \"index\" = 30",
              "UPDATE " + std::string(session) + " SET \"latestMessage\" = (SELECT MAX(\"_pk\") FROM " + table + ")"})
            ASSERT_TRUE((*raw)->exec(sql).ok()) << sql;
    }
    ASSERT_TRUE((*raw)->exec("PRAGMA user_version = 1").ok());
    ASSERT_TRUE((*raw)->exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
}

// A store written before messages were unique opens with each message once, the copy's references on the one
// kept; on a full disk that upgrade cannot be written: the store stays closed, says so, and keeps every byte.
TEST_F(ManagerTest, AFullDiskKeepsEveryMessageOfAnOlderStoreUntilItCanBeUpgraded) {
    const std::string path = fnd::Paths::join(storeFolder("cnzumarotester"), "message.db");
    writeStoreOfTheFirstModel(*manager, path);
    const auto before = fnd::readFile(path);
    ASSERT_TRUE(before.ok());
    {
        zmtest::FullDisk full;
        LogCapture log;
        EXPECT_FALSE(manager->managedObjectContext());
        EXPECT_FALSE(manager->persistentStoreCoordinator()) << "tried again, still full";
        EXPECT_TRUE(manager->storageIsFull());
        EXPECT_EQ(log.count("Unresolved error2 "), 1u) << "said once";
    }
    EXPECT_EQ(fnd::readFile(path).toOptional(), std::optional<std::string>(*before)) << "every byte kept";
    EXPECT_FALSE(fnd::fileExists(path + ".corrupt-1"));

    auto context = manager->managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_FALSE(manager->storageIsFull());
    EXPECT_FALSE(manager->persistentStoreCoordinator()->replacedBecause());
    for (const char* family : {"ZMMessage", "QXMessage"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(getCountWithEntityName(context.get(), family), 30u);
        auto sessions = getObjectsWithEntityName(context.get(), family[0] == 'Z' ? "Session" : "QXSession", nullptr);
        ASSERT_TRUE(sessions && sessions->size() == 1);
        const auto latest = sessions->front()->object("latestMessage");
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->value("content"), fnd::Value("message 30")) << "the copy's conversation names the one kept";
        // A message stored again is not written twice.
        auto again = insertNewObjectForEntityForNameEx(family, context.get());
        again->setValue("messageId", std::int64_t{7101});
        again->setValue("senderId", "cnzumarochatter");
        EXPECT_FALSE(manager->saveCoreData());
        EXPECT_EQ(getCountWithEntityName(context.get(), family), 30u);
    }
}

// A worker thread that keeps running until released, so that its thread id stays its own.
class Worker {
public:
    explicit Worker(std::function<void()> job) : m_thread([this, job] {
        job();
        std::unique_lock lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
    }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void waitUntilDone() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_released = false;
    std::thread m_thread;
};

TEST_F(ManagerTest, MoreThanTenWorkerContextsAreDroppedBeforeTheNext) {
    ASSERT_TRUE(manager->persistentStoreCoordinator());
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < 11; ++i) {
        workers.push_back(std::make_unique<Worker>([&] { EXPECT_TRUE(manager->managedObjectContext()); }));
        workers.back()->waitUntilDone();
    }
    // With 10 registered the 11th was added without dropping any.
    EXPECT_EQ(manager->otherThreadContextCount(), 11u);
    // With 11 the next request drops all of them and registers only the caller's.
    Worker twelfth([&] { EXPECT_TRUE(manager->managedObjectContext()); });
    twelfth.waitUntilDone();
    EXPECT_EQ(manager->otherThreadContextCount(), 1u);
}

TEST_F(ManagerTest, AWorkerSaveForgetsItsContextOutsideAPassAndKeepsItInside) {
    ASSERT_TRUE(manager->persistentStoreCoordinator());
    Worker worker([&] {
        auto first = manager->managedObjectContext();
        insertNewObjectForEntityForNameEx("Person", first.get());
        EXPECT_FALSE(manager->saveCoreData());
        EXPECT_EQ(manager->otherThreadContextCount(), 0u);
        auto second = manager->managedObjectContext();
        EXPECT_NE(second, first);

        manager->beginDealCoreData();
        insertNewObjectForEntityForNameEx("Person", second.get());
        EXPECT_FALSE(manager->saveCoreData());
        EXPECT_EQ(manager->managedObjectContext(), second);
        insertNewObjectForEntityForNameEx("Person", second.get());
        manager->endDealCoreData();
        EXPECT_EQ(manager->otherThreadContextCount(), 0u);
        EXPECT_EQ(getCountWithEntityName(manager->managedObjectContext().get(), "Person"), 3u);
        manager->discardManagedObjectContextForOtherThread();
        EXPECT_EQ(manager->otherThreadContextCount(), 0u);
    });
    worker.waitUntilDone();
}

class Recorder : public db::FetchedResultsControllerDelegate {
public:
    std::vector<std::string> events;
    void controllerDidChangeObject(db::FetchedResultsController&, const rt::Ref<db::ManagedObject>& object,
                                   std::optional<db::IndexPath>, db::ChangeType type,
                                   std::optional<db::IndexPath>) override {
        events.push_back(std::to_string(static_cast<int>(type)) + ":" + object->value("content").stringValue());
    }
};

TEST_F(ManagerTest, AWorkerSaveReachesTheMainContextAndItsControllerOnTheMainLoop) {
    auto main = manager->mainThreadManagedObjectContext();
    ASSERT_TRUE(main);
    auto request = fetchRequestWithEntityName(main.get(), "QXMessage", nullptr, db::SortDescriptor{"index", true});
    auto controller = fetchedResultsControllerWithFetcheRequet(main, &*request);
    ASSERT_TRUE(controller);
    auto recorder = std::make_shared<Recorder>();
    controller->setDelegate(recorder);
    {
        Worker worker([&] {
            auto message = insertNewObjectForEntityForNameEx("QXMessage", manager->managedObjectContext().get());
            message->setValue("content", "from worker");
            EXPECT_FALSE(manager->saveCoreData());
        });
        worker.waitUntilDone();
    }
    EXPECT_TRUE(recorder->events.empty());
    runUntilIdle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"1:from worker"});
    ASSERT_EQ(controller->fetchedObjects().size(), 1u);
}

TEST_F(ManagerTest, AWorkerSavingWhileTheMainThreadFetchesLosesNoRows) {
    auto main = manager->mainThreadManagedObjectContext();
    ASSERT_TRUE(main);
    constexpr std::uint32_t kRows = 120;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (std::uint32_t i = 0; i < kRows; ++i) {
            auto message = insertNewObjectForEntityForNameEx("ZMMessage", manager->managedObjectContext().get());
            ASSERT_TRUE(message);
            message->setValue("index", static_cast<std::int64_t>(i + 1));
            ASSERT_FALSE(manager->saveCoreData());
        }
        finished = true;
    });
    std::uint32_t last = 0;
    const bool done = runUntil([&] {
        const std::uint32_t seen = getCountWithEntityName(main.get(), "ZMMessage");
        EXPECT_NE(seen, kCountNotFound);
        EXPECT_GE(seen, last);
        last = seen;
        return finished.load();
    }, 60.0);
    worker.join();
    EXPECT_TRUE(done);
    runUntilIdle();
    EXPECT_EQ(getCountWithEntityName(main.get(), "ZMMessage"), kRows);
}

}  // namespace
}  // namespace zm::msg::testing
