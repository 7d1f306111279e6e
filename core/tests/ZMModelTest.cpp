#include "core/tests/TestModels.h"

#include "platform/foundation/Json.h"
#include "platform/runtime/ArchiveFormat.h"

#include <gtest/gtest.h>

namespace {

using namespace coretest;
using zm::ZMModel;

class ZMModelTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestModels(); }

    static rt::Ref<TestPerson> person(const char* json) {
        return ZMModel::modelWithJSON<TestPerson>(fnd::Json::read(json));
    }
};

TEST_F(ZMModelTest, BuildsThroughTheKeyMapAndTheClassMap) {
    auto p = person(R"({
        "id": "12345678901", "nick": "tea", "unknown": {"deep": [1, 2]},
        "address": {"city": "杭州", "zip": "310000", "street": "ignored"},
        "home": {"city": "上海"},
        "buddy": {"id": 7, "nick": "leaf"},
        "tags": [{"name": "a", "weight": 1}, "skipped", 3, {"name": "b"}],
        "notes": ["x", 2, {"y": 1}],
        "extra": {"kept": [1, {"as": "is"}]}
    })");
    // The key map sends "id" to personId and leaves the property called id alone.
    EXPECT_EQ(p->personId(), 12345678901);
    EXPECT_EQ(p->id(), "");
    EXPECT_EQ(p->nick(), "tea");

    ASSERT_TRUE(p->address());
    EXPECT_EQ(p->address()->city(), "杭州");
    EXPECT_EQ(p->address()->zip(), 310000);

    // An untyped property named in the class map holds a model object.
    auto home = std::dynamic_pointer_cast<TestAddress>(p->home().objectValue());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->city(), "上海");

    // A nested model goes through its own class's rules (key map included).
    ASSERT_TRUE(p->buddy());
    EXPECT_EQ(p->buddy()->personId(), 7);
    EXPECT_EQ(p->buddy()->nick(), "leaf");
    EXPECT_EQ(p->buddy()->setupRuns(), 1);

    ASSERT_EQ(p->tags().size(), 2u);
    EXPECT_EQ(p->tags()[0]->name(), "a");
    EXPECT_EQ(p->tags()[1]->name(), "b");
    EXPECT_EQ(p->notes(), (std::vector<std::string>{"x", "2"}));

    // Without a class, nested objects stay dictionaries and arrays.
    EXPECT_EQ(p->extra(), fnd::Json::read(R"({"kept": [1, {"as": "is"}]})"));

    EXPECT_EQ(p->classForKey("address"), rt::classNamed("ModelTestAddress"));
    EXPECT_EQ(p->classForKey("home"), rt::classNamed("ModelTestAddress"));
    EXPECT_EQ(p->classForKey("tags"), rt::classNamed("ModelTestTag"));
    EXPECT_EQ(p->classForKey("extra"), nullptr);
    EXPECT_EQ(p->classForKey("nick"), nullptr);
    EXPECT_EQ(p->classForKey("nothing"), nullptr);
}

TEST_F(ZMModelTest, ScalarsConvertAndNullsLeaveDefaults) {
    struct Case {
        const char* json;
        const char* property;
        fnd::Value expected;
    };
    const std::vector<Case> cases = {
        {R"({"nick": 42})", "nick", "42"},
        {R"({"nick": 1.5})", "nick", "1.5"},
        {R"({"age": "12"})", "age", 12},
        {R"({"age": "12abc"})", "age", 12},
        {R"({"age": 3.9})", "age", 3},
        {R"({"age": null})", "age", 7},
        {R"({"age": [1]})", "age", 7},
        {R"({"count": -5})", "count", 0},
        {R"({"score": "3.25"})", "score", 3.25},
        {R"({"vip": "true"})", "vip", true},
        {R"({"vip": "false"})", "vip", false},
        {R"({"vip": 1})", "vip", true},
        {R"({"id": 99})", "personId", std::int64_t{99}},
        {R"({"id": null})", "personId", nullptr},
        {R"({"extra": null})", "extra", nullptr},
        {R"({"address": null})", "address", nullptr},
    };
    for (const Case& c : cases) {
        auto p = person(c.json);
        EXPECT_EQ(p->valueForKey(c.property), c.expected) << c.json;
    }

    // A null applied to a filled model keeps what it holds.
    auto p = person(R"({"age": 30, "extra": [1]})");
    p->setFromDictionary(fnd::Json::read(R"({"age": null, "extra": null})").dictionaryValue());
    EXPECT_EQ(p->age(), 30);
    EXPECT_EQ(p->extra(), fnd::Value::array({1}));
}

TEST_F(ZMModelTest, ObjectsInPlaceOfListsAreReadAsWrappers) {
    auto p = person(R"({
        "tags": {"tag": [{"name": "wrapped"}]},
        "labels": {"label": [{"name": "l1"}, {"name": "l2"}], "second": [{"name": "never"}]},
        "plainList": {"item": [{"name": "no class"}]},
        "notes": {"note": ["no class either"]}
    })");
    ASSERT_EQ(p->tags().size(), 1u);
    EXPECT_EQ(p->tags()[0]->name(), "wrapped");

    // The list that setup prepared takes models of the class map's class from the first key.
    ASSERT_EQ(p->labels().count(), 2u);
    auto second = std::dynamic_pointer_cast<TestTag>(p->labels().at(1).objectValue());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name(), "l2");

    // Without a class the prepared list stays as it was.
    EXPECT_EQ(p->plainList(), fnd::Value::array());
    EXPECT_TRUE(p->notes().empty());

    // An empty wrapper or one whose first value is no array keeps the list.
    for (const char* json : {R"({"labels": {}})", R"({"labels": {"x": 1, "y": [{"name": "z"}]}})"}) {
        auto kept = person(json);
        EXPECT_EQ(kept->labels(), fnd::Value::array()) << json;
    }

    // A property that holds no list takes an object the usual way.
    auto notList = person(R"({"extra": {"item": [1]}})");
    EXPECT_EQ(notList->extra(), fnd::Json::read(R"({"item": [1]})"));
}

TEST_F(ZMModelTest, ArraysOfModelsAndEmptyModels) {
    auto people = ZMModel::modelArrayWithJSON<TestPerson>(
        fnd::Json::read(R"([{"nick": "a"}, "skipped", null, {"nick": "b", "id": "2"}])"));
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0]->nick(), "a");
    EXPECT_EQ(people[1]->personId(), 2);
    EXPECT_TRUE(ZMModel::modelArrayWithJSON<TestPerson>(fnd::Value()).empty());
    EXPECT_TRUE(ZMModel::modelArrayWithJSON<TestPerson>(fnd::Json::read(R"({"nick": "a"})")).empty());

    auto empty = ZMModel::model<TestPerson>();
    EXPECT_EQ(empty->setupRuns(), 1);
    EXPECT_EQ(empty->labels(), fnd::Value::array());
    EXPECT_EQ(empty->age(), 7);

    // By registered class, as the class map makes them.
    auto made = ZMModel::modelWithJSON(*rt::classNamed("ModelTestTag"), fnd::Json::read(R"({"name": "n"})"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->valueForKey("name"), fnd::Value("n"));
    EXPECT_FALSE(ZMModel::modelWithJSON(*rt::classNamed("Object"), fnd::Value()));

    // The runtime's way in applies the same rules.
    auto viaRuntime = ZMModel::model<TestPerson>();
    viaRuntime->setValueForKey(fnd::Json::read(R"({"id": 5})"), "buddy");
    ASSERT_TRUE(viaRuntime->buddy());
    EXPECT_EQ(viaRuntime->buddy()->personId(), 5);
}

TEST_F(ZMModelTest, ToDictionaryCarriesTheArchivedKeys) {
    auto p = person(R"({"id": 3, "age": 40, "address": {"city": "c"}, "tags": [{"name": "t"}], "score": 2})");
    fnd::Dictionary d = p->toDictionary();
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"personId", "age", "vip", "address", "tags"}));
    EXPECT_FALSE(d.contains("nick"));   // absent
    EXPECT_FALSE(d.contains("score"));  // not archived
    EXPECT_EQ(d["personId"], fnd::Value(std::int64_t{3}));
    EXPECT_EQ(d["address"].objectValue(), p->address());  // nested models stay objects
    ASSERT_EQ(d["tags"].count(), 1u);
    EXPECT_EQ(d["tags"].at(0).objectValue(), p->tags()[0]);

    EXPECT_TRUE(ZMModel::model<TestAddress>()->toDictionary().empty());
}

TEST_F(ZMModelTest, ArchivesRoundTripKeyedAndUnkeyed) {
    auto p = person(R"({"id": 3, "age": 40, "vip": true, "address": {"city": "c", "zip": 9},
                        "tags": [{"name": "t", "weight": 2}], "score": 2, "count": 4})");
    for (rt::ArchiveCoding coding : {rt::ArchiveCoding::Keyed, rt::ArchiveCoding::Unkeyed}) {
        auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(p), coding);
        ASSERT_TRUE(data.ok());
        auto back = rt::KeyedUnarchiver::unarchiveObjectWithData(*data);
        ASSERT_TRUE(back);
        auto copy = std::dynamic_pointer_cast<TestPerson>(back->objectValue());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->setupRuns(), 0);  // restoring does not run setup
        EXPECT_EQ(copy->personId(), 3);
        EXPECT_EQ(copy->nick(), "");
        EXPECT_EQ(copy->age(), 40);
        EXPECT_TRUE(copy->vip());
        EXPECT_EQ(copy->score(), 0.0);  // not archived
        EXPECT_EQ(copy->count(), 0u);
        // The address has no archived keys: it comes back empty. Tags archive their own keys.
        ASSERT_TRUE(copy->address());
        EXPECT_EQ(copy->address()->city(), "");
        ASSERT_EQ(copy->tags().size(), 1u);
        EXPECT_EQ(copy->tags()[0]->name(), "t");
        EXPECT_EQ(copy->tags()[0]->weight(), 2);

        fnd::Bytes damaged = *data;
        damaged.pop_back();
        EXPECT_FALSE(rt::KeyedUnarchiver::unarchiveObjectWithData(damaged));
    }
}

}  // namespace
