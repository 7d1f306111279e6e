/*
 * Checks the mapping between JSON, plain dictionaries, managed rows and described model objects.
 * The VarnelTest fixture opens a store in a temporary folder and installs its context as the
 * default one, which the calls that take no context then work on; other tests pass a context by
 * hand. Rows are read back through fetches, counts and key paths, so a test often depends on what
 * it inserted a few lines earlier. The default context provider and the settings kept per class
 * name sit behind static calls, outside any one test object.
 */
#include "messaging/services/NTVBaseModelObject.h"
#include "messaging/services/ServicesClasses.h"
#include "messaging/services/StoreJson.h"
#include "messaging/services/VRObjectManager.h"
#include "messaging/services/tests/EnvironmentFixture.h"
#include "platform/db/Store.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

// Each relationship is declared on both sides, with the opposite side's name as the last argument:
// "parts" on Item pairs with "item" on Part, and "maker" with "items". Renaming one side means
// renaming the other.
std::shared_ptr<const db::Model> catalogueModel() {
    auto model = std::make_shared<db::Model>(1);
    model->addEntity("Item")
        .attribute("syncID", db::AttributeType::String)
        .attribute("name", db::AttributeType::String)
        .attribute("rank", db::AttributeType::Integer32)
        .toMany("parts", "Part", "item")
        .toOne("maker", "Maker", "items");
    model->addEntity("Part").attribute("syncID", db::AttributeType::String).attribute("label", db::AttributeType::String)
        .toOne("item", "Item", "parts");
    model->addEntity("Maker").attribute("syncID", db::AttributeType::String).attribute("name", db::AttributeType::String)
        .toMany("items", "Item", "maker");
    // Item already names Part and Maker before they are added, so the model is finished only once
    // all three entities exist.
    EXPECT_TRUE(model->finish().ok());
    return model;
}

// A store of its own as the default context.
class VarnelTest : public testing::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        auto store = db::Store::open(fnd::Paths::join(temporaryFolder(), "varnel.db"), catalogueModel());
        // A fatal failure here ends SetUp before the result is dereferenced, and gtest then skips
        // the test body.
        ASSERT_TRUE(store.ok());
        auto made = db::Context::create(*store);
        ASSERT_TRUE(made.ok());
        context = *made;
        // The provider captures the fixture and reads `context` at each call, so it must not
        // outlive this object; TearDown takes it out again.
        VRObjectManager::setDefaultContextProvider([this] { return context; });
    }
    void TearDown() override {
        // The provider goes first because it reads the member that is released next.
        VRObjectManager::setDefaultContextProvider(nullptr);
        context.reset();
        EnvironmentTest::TearDown();
    }

    rt::Ref<db::Context> context;
};

TEST_F(VarnelTest, JsonValuesTakeTheAttributesTypes) {
    login();
    // This row lives in the environment's own context, since the catalogue model has no Person.
    auto person = createObjectInEntityWithName(environment->managedObjectContext().get(), "Person", true);
    ASSERT_TRUE(person);
    person->setValue("region", "kept");
    // One key per rule: null, a matching text, a number for a text, texts for a flag and an
    // integer, a list for a text, and a key expected to have no attribute.
    const fnd::Value json = fnd::Json::read(
        R"({"region":null,"name":"Li","gender":2,"isFriend":"1","qx_friend":"3","province":[1],"unknown":"x"})");
    setValuesForKeysWithJSONDictionary(*person, json.dictionaryValue());
    EXPECT_EQ(person->value("region").stringValue(), "kept") << "null keeps the value";
    EXPECT_EQ(person->value("name").stringValue(), "Li");
    EXPECT_EQ(person->value("gender"), fnd::Value("2")) << "a number for a text is stored as text";
    EXPECT_TRUE(person->value("isFriend").boolValue());
    EXPECT_EQ(person->value("qx_friend").intValue(), 3);
    EXPECT_TRUE(person->value("province").isNull()) << "a list has no conversion to text";
}

TEST_F(VarnelTest, ContextOperationsOnUnknownEntitiesAndUninsertedRows) {
    EXPECT_FALSE(createObjectInEntityWithName(context.get(), "Nothing", true));
    EXPECT_FALSE(createObjectInEntityWithName(nullptr, "Item", true));
    // An unknown entity gives a special count, distinct from the 0 that a known but empty entity
    // gives at the end of this test.
    EXPECT_EQ(numberOfObjectsInEntityWithName(context.get(), "Nothing", nullptr), kCountNotFound);
    EXPECT_FALSE(objectsInEntityWithName(context.get(), "Nothing", nullptr));

    // With false the row is made outside the context: values can be set on it, but the save below
    // does not pick it up.
    auto loose = createObjectInEntityWithName(context.get(), "Item", false);
    ASSERT_TRUE(loose);
    loose->setValue("name", "loose");
    createObjectInEntityWithName(context.get(), "Item", true)->setValue("name", "kept");
    ASSERT_TRUE(VRObjectManager::saveDefaultContext());
    EXPECT_EQ(numberOfObjectsInEntityWithName(context.get(), "Item", nullptr), 1u) << "a row made with NO is not saved";
    // Only rows named "kept" match. The count after it already reflects the deletion, without a
    // further explicit save here.
    deleteObjecsInEntityWithName(context.get(), "Item", db::Predicate::withFormat("name == %@", {"kept"}));
    EXPECT_EQ(numberOfObjectsInEntityWithName(context.get(), "Item", nullptr), 0u);
}

TEST_F(VarnelTest, KeyPathsWithIndexesAndQuotedKeys) {
    const fnd::Value object = fnd::Json::read(
        R"({"items":[{"name":"first"},{"name":"second"}],"info":{"the key":"v"},"n":7})");
    // Indexes start at 0, so [1] is the second entry.
    EXPECT_EQ(VRObjectManager::getValueFromProperty("items[1].name", object).stringValue(), "second");
    EXPECT_EQ(VRObjectManager::getValueFromProperty("info['the key']", object).stringValue(), "v");
    EXPECT_EQ(VRObjectManager::getValueFromProperty("info[\"the key\"]", object).stringValue(), "v");

    fnd::Error error;
    // The list has two entries, so [5] fails. The message names the step that failed, 'items[5]',
    // and not the whole path.
    EXPECT_TRUE(VRObjectManager::getValueFromProperty("items[5].name", object, &error).isNull());
    EXPECT_EQ(error.message, "Cannot find property 'items[5]' in 'Dictionary' object");
    EXPECT_EQ(error.domain, kVarnelErrorDomain);
    EXPECT_EQ(error.code, 1);
    // The same error object is passed again and holds the newer message afterwards.
    EXPECT_TRUE(VRObjectManager::getValueFromProperty("a", fnd::Value(), &error).isNull());
    EXPECT_EQ(error.message, "Cannot get value from nil object");

    // A key that can't be resolved does not stop the evaluation: it is written as "nil" and the
    // rest of the text is kept. The error still reports it, with code 2 and the inner lookup
    // message appended.
    EXPECT_EQ(VRObjectManager::evalPattern("n=#{n}, x=#{missing}", object, &error), "n=7, x=nil");
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.message, "Pattern eval failure processing key #{missing}\n    - pattern : \"n=#{n}, x=#{missing}\"\n\n"
                             "Cannot find property 'missing' in 'Dictionary' object");
}

TEST_F(VarnelTest, FetchQueriesWithOrder) {
    // The rows go in as b, c, a, so insertion order can't pass for either sorted result. Nothing
    // is saved, so the fetches must see pending rows.
    for (const auto& [name, rank] : std::vector<std::pair<const char*, int>>{{"b", 2}, {"c", 3}, {"a", 1}}) {
        auto item = varnel::newEntity("Item");
        item->setValue("name", name);
        item->setValue("rank", rank);
    }
    // Joins the names in fetch order; a fetch without a result gives an empty text.
    auto names = [](const std::optional<ManagedObjects>& rows) {
        std::string text;
        for (const auto& row : rows.value_or(ManagedObjects())) text += row->value("name").stringValue();
        return text;
    };
    // Rank above 1 leaves b (2) and c (3), and descending order puts c first.
    EXPECT_EQ(names(varnel::fetch("Item", "rank > %d ORDER BY rank DESC", {1})), "cb");
    // "*" filters nothing, and an order without a direction is ascending.
    EXPECT_EQ(names(varnel::fetch("Item", "* ORDER BY name")), "abc");
    EXPECT_EQ(names(varnel::fetch("Item", "* order by rank asc")), "abc");
    // An unknown entity gives no result at all, which differs from an empty list.
    EXPECT_FALSE(varnel::fetch("Nothing", "*"));
}

TEST_F(VarnelTest, DictionariesBecomeRowsFoundByTheirIds) {
    // The id attribute is set per class. Item and Part get one here, Maker doesn't, and the checks
    // on the maker look only at its name.
    VRObjectManager::setSyncIdAs("syncID", "Item");
    VRObjectManager::setSyncIdAs("syncID", "Part");
    EXPECT_EQ(VRObjectManager::syncIdForClassName("Item"), "syncID");
    // Both "id" and "_id" fill the sync attribute, the text "4" becomes the integer 4, and nested
    // dictionaries turn into related rows.
    const fnd::Value first = varnel::entityFromJson(
        "Item", R"({"id":"i1","name":"Lamp","rank":"4","parts":[{"_id":"p1","label":"bulb"}],"maker":{"id":"m1","name":"Acme"},"other":1})");
    auto item = std::dynamic_pointer_cast<db::ManagedObject>(first.objectValue());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->value("syncID").stringValue(), "i1") << "\"id\" lands in syncID";
    EXPECT_EQ(item->value("rank").intValue(), 4);
    ASSERT_EQ(item->objects("parts").size(), 1u);
    EXPECT_EQ(item->objects("parts")[0]->value("syncID").stringValue(), "p1");
    ASSERT_TRUE(item->object("maker"));
    EXPECT_EQ(item->object("maker")->value("name").stringValue(), "Acme");

    const fnd::Value again = varnel::entityFromDictionary("Item", fnd::Dictionary{{"id", "i1"}, {"name", "Lamp 2"}});
    // Compares pointers, so an equal copy would not pass. `item` then shows the new name because
    // it is that very row.
    EXPECT_EQ(again.objectValue(), item) << "the same id finds the same row";
    EXPECT_EQ(item->value("name").stringValue(), "Lamp 2");

    const fnd::Dictionary dictionary = varnel::toDictionary(*item);
    EXPECT_EQ(dictionary["name"].stringValue(), "Lamp 2");
    // The to-many relationship is left out of the dictionary form.
    EXPECT_FALSE(dictionary.contains("parts"));
    EXPECT_EQ(*VRObjectManager::jsonFromObject(fnd::Value(item)), fnd::Json::write(fnd::Value(dictionary)));
    EXPECT_TRUE(VRObjectManager::dataFromObject(fnd::Value(item)));

    // Without a class the copy is plain and deep.
    const fnd::Value plain = VRObjectManager::objectWithClassNameFromDictionary("NoSuchClass", fnd::Json::read(
        R"({"a":{"b":[{"c":1}]}})").dictionaryValue());
    EXPECT_EQ(fnd::Json::write(plain), R"({"a":{"b":[{"c":1}]}})");
    // The top level must be a list; a dictionary there gives no entries.
    EXPECT_EQ(varnel::entitiesFromJson("Item", R"({"not":"a list"})").size(), 0u);
    // The 3 is no dictionary, yet it still takes a place in the result.
    EXPECT_EQ(varnel::entitiesFromPlist("Item", fnd::Json::read(R"([{"id":"i2"},3])")).size(), 2u);
}

TEST_F(VarnelTest, PropertyListsTypeTestsAndRegistries) {
    const fnd::Dictionary mixed{{"s", "t"}, {"n", 1}, {"d", fnd::Value(fnd::Date(5))}, {"null", fnd::Value()},
                                {"list", fnd::Value(fnd::Array{"x", fnd::Value()})}};
    const auto plist = VRObjectManager::plistFromDictionary(mixed);
    // Of the five entries the null one is dropped, and inside "list" the null goes too, leaving
    // just "x".
    EXPECT_EQ(plist.size(), 4u);
    EXPECT_EQ(plist["list"].arrayValue().size(), 1u);
    // Null becomes the empty value of the wanted type: "" for a string and 0 for a number.
    EXPECT_EQ(VRObjectManager::plistFromString(fnd::Value()), fnd::Value(""));
    EXPECT_EQ(VRObjectManager::plistFromNumber(fnd::Value()), fnd::Value(0));
    EXPECT_TRUE(VRObjectManager::isNumber(fnd::Value(1)));
    EXPECT_FALSE(VRObjectManager::isString(fnd::Value()));
    EXPECT_EQ(VRObjectManager::getClassNameFromClass(fnd::Value(7)), "Number");
    EXPECT_FALSE(VRObjectManager::jsonFromObject(fnd::Value("text")));
    VRObjectManager::setDateFormat("yyyy-MM-dd", "Item");
    VRObjectManager::setTimeZone("Asia/Shanghai", "Item");
    EXPECT_EQ(VRObjectManager::dateFormatForClassName("Item"), "yyyy-MM-dd");
    EXPECT_EQ(VRObjectManager::timeZoneForClassName("Item"), "Asia/Shanghai");
    // The zone was set for Item alone, so another class has none.
    EXPECT_FALSE(VRObjectManager::timeZoneForClassName("Part"));
    auto item = varnel::newEntity("Item");
    EXPECT_TRUE(VRObjectManager::objectHasProperty(fnd::Value(item), "parts"));
    // A relationship answers with its destination entity, while a plain attribute such as "name"
    // has no class name to give.
    EXPECT_EQ(VRObjectManager::getClassNameFromProperty("maker", fnd::Value(item)), "Maker");
    EXPECT_FALSE(VRObjectManager::getClassNameFromProperty("name", fnd::Value(item)));

    // Stays last, because the calls above that create or inspect rows need the provider. TearDown
    // clears it a second time.
    VRObjectManager::setDefaultContextProvider(nullptr);
    EXPECT_FALSE(VRObjectManager::defaultContext()) << "no store until a host sets one";
    EXPECT_FALSE(varnel::newEntity("Item"));
    EXPECT_FALSE(VRObjectManager::saveDefaultContext());
}

// A small described model with one required text and one optional number. The description lists
// its properties by name, and the map tells which incoming key fills each of them.
class Gadget : public NTVBaseModelObject {
public:
    static void describeClass(rt::ClassDescription<Gadget>& d) {
        d.add("title", &Gadget::m_title).add("count", &Gadget::m_count);
    }
    // Reads from property name to incoming key, so "t" fills title. The last pair names no
    // described property, to show that such a pair is passed over.
    fnd::Dictionary attributeMapDictionary() const override {
        return {{"title", "t"}, {"count", "n"}, {"notAProperty", "x"}};
    }
    std::string m_title;
    std::optional<std::int64_t> m_count;
};

TEST_F(VarnelTest, ModelObjectsMapArchiveAndDescribeTheirProperties) {
    registerServicesClasses();
    // The class is registered under its name before anything is archived, so that unarchiving can
    // get from the name back to the type.
    rt::registerClass<Gadget, NTVBaseModelObject>("Gadget");
    // The first letter is raised and a colon added: title gives setTitle:.
    EXPECT_EQ(NTVBaseModelObject::getSetterSelWithAttibuteName("title"), "setTitle:");
    auto gadget = std::make_shared<Gadget>();
    // "n" is missing from the input, so the count stays empty and prints as nil below.
    gadget->initWithDataDic({{"t", "Lamp"}, {"x", "ignored"}});
    EXPECT_EQ(gadget->m_title, "Lamp");
    EXPECT_EQ(gadget->description(), "Gadget:{ [title=Lamp]  [count=nil] }");

    gadget->m_count = 3;
    auto data = gadget->getArchivedData();
    ASSERT_TRUE(data.ok());
    auto restored = rt::KeyedUnarchiver::unarchiveObjectWithData(data.value());
    ASSERT_TRUE(restored);
    // The cast succeeds only if the archive brought back the concrete class and not just its base.
    auto copy = std::dynamic_pointer_cast<Gadget>(restored->objectValue());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_title, "Lamp");
    EXPECT_EQ(copy->m_count, 3);
}

}  // namespace
}  // namespace zm::msg
