#include "platform/db/FetchedResultsController.h"

#include "platform/db/tests/TestModel.h"

#include <gtest/gtest.h>

namespace db::testing {
namespace {

std::string describe(const std::optional<IndexPath>& path) {
    return path ? std::to_string(path->section) + "." + std::to_string(path->row) : "-";
}

class Recorder : public FetchedResultsControllerDelegate {
public:
    std::vector<std::string> events;

    void controllerWillChangeContent(FetchedResultsController&) override { events.push_back("will"); }
    void controllerDidChangeSection(FetchedResultsController&, const SectionInfo& section, std::size_t index,
                                    ChangeType type) override {
        events.push_back(std::string(type == ChangeType::Insert ? "section+" : "section-") + section.name + "@" +
                         std::to_string(index));
    }
    void controllerDidChangeObject(FetchedResultsController&, const rt::Ref<ManagedObject>& object,
                                   std::optional<IndexPath> from, ChangeType type,
                                   std::optional<IndexPath> to) override {
        static const char* names[] = {"", "insert", "delete", "move", "update"};
        events.push_back(std::string(names[static_cast<int>(type)]) + " " + object->value("content").stringValue() +
                         " " + describe(from) + ">" + describe(to));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { events.push_back("did"); }
};

class ResultsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = openStore();
        context = newContext(store);
        for (const char* content : {"a", "b", "c", "e"})
            add(content, content[0] - 'a' + 1);
        ASSERT_TRUE(context->save().ok());
        FetchRequest r = request("Message");
        r.sortDescriptors = {{"index", true}};
        controller = FetchedResultsController::create(r, context, sectionKey);
        recorder = std::make_shared<Recorder>();
        controller->setDelegate(recorder);
        ASSERT_TRUE(controller->performFetch().ok());
    }

    rt::Ref<ManagedObject> add(const char* content, int index) {
        auto message = insert(*context, "Message");
        message->setValue("content", content);
        message->setValue("index", index);
        return message;
    }

    rt::Ref<ManagedObject> find(const char* content) {
        for (const auto& o : controller->fetchedObjects())
            if (o->value("content").stringValue() == content)
                return o;
        return nullptr;
    }

    std::string sectionKey;
    rt::Ref<Store> store;
    rt::Ref<Context> context;
    rt::Ref<FetchedResultsController> controller;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ResultsTest, ASaveReportsInsertionsDeletionsMovesAndUpdates) {
    ASSERT_EQ(controller->fetchedObjects().size(), 4u);
    add("d", 0);
    ASSERT_TRUE(context->deleteObject(find("b")).ok());
    find("a")->setValue("index", 9);
    find("e")->setValue("content", "e2");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will", "delete b 0.1>-", "insert d ->0.0", "update e2 0.3>0.2",
                                                          "move a 0.0>0.3", "did"}));
    EXPECT_EQ(controller->objectAtIndexPath({0, 0})->value("content"), fnd::Value("d"));
    EXPECT_EQ(controller->indexPathForObject(*find("a")), (IndexPath{0, 3}));

    recorder->events.clear();
    ASSERT_TRUE(context->save().ok());
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ResultsTest, AMergedSaveOfAnotherContextIsReported) {
    auto worker = newContext(store);
    auto message = insert(*worker, "Message");
    message->setValue("content", "w");
    message->setValue("index", 2);
    auto saved = worker->save();
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(recorder->events.empty());
    context->mergeChangesFromContextDidSave(*saved);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will", "insert w ->0.2", "did"}));
}

class SectionedResultsTest : public ResultsTest {
protected:
    void SetUp() override {
        sectionKey = "content";
        ResultsTest::SetUp();
    }
};

TEST_F(SectionedResultsTest, SectionsFollowTheKeyPath) {
    ASSERT_EQ(controller->sections().size(), 4u);
    EXPECT_EQ(controller->sections()[1].name, "b");
    find("b")->setValue("content", "a");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"will", "section-b@1", "move a 1.0>0.1", "did"}));
    EXPECT_EQ(controller->sections()[0].numberOfObjects(), 2u);
}

}  // namespace
}  // namespace db::testing
