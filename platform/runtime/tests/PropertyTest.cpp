/*
 * Exercises key-value access on registered objects: a name is looked up in the class's property
 * table, the given value is converted to the member's type, and the member or its setter takes it.
 * Reading goes back through the same table. The tests cover conversion, null and unknown names,
 * nested objects built from dictionaries, inheritance and redeclaration, and finally methods
 * called by selector, whose arguments are converted in a similar way. Most tests start from
 * TestItem::create(), so a value that could not be converted shows up as the fresh item's default.
 */
#include "platform/foundation/Json.h"
#include "platform/runtime/tests/TestClasses.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace rttest;

class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
};

// Declares an inherited name again, with accessors of its own.
class ShoutingBook : public TestBook {
public:
    ShoutingBook() = default;
    static void describeClass(rt::ClassDescription<ShoutingBook>& d) {
        // Both accessors add a "!", so a value written and read by key gains two, while the stored
        // member gains one; this shows which of the two ran.
        d.add("title", &ShoutingBook::shoutedTitle, &ShoutingBook::setShoutedTitle);
    }
    std::string shoutedTitle() const { return m_title + "!"; }
    void setShoutedTitle(std::string title) { m_title = std::move(title) + "!"; }
};
// Describes nothing itself, so its whole table comes from its ancestors.
class QuietShoutingBook : public ShoutingBook {};

// Members reached through bases at other places in the object: a plain base laid out before the object's
// own part, and a member declared in a base but described by the subclass.
struct ParcelSize {
    double width = 0;
    double height = 0;
};
class Parcel : public ParcelSize, public rt::Object {
public:
    static void describeClass(rt::ClassDescription<Parcel>& d) {
        // In C++ &Parcel::height has the type of a pointer to a ParcelSize member, because the
        // member is declared there, while &Parcel::m_label belongs to Parcel. The description
        // therefore has to take both sorts and still find the right place in the object.
        d.add("width", &ParcelSize::width).add("height", &Parcel::height).add("label", &Parcel::m_label);
    }
    std::string m_label;
};
class LabelledParcel : public Parcel {
public:
    static void describeClass(rt::ClassDescription<LabelledParcel>& d) {
        // "size" and "caption" are second names for members that Parcel already describes as
        // "width" and "label", so a write through one name must be visible through the other.
        d.add("size", &ParcelSize::width).add("caption", &Parcel::m_label).add("note", &LabelledParcel::m_note);
    }
    std::string m_note;
};

TEST_F(PropertyTest, MembersOfEveryBaseAreReachedInPlace) {
    rt::registerClass<Parcel>("Parcel");
    rt::registerClass<LabelledParcel, Parcel>("LabelledParcel");
    auto parcel = std::dynamic_pointer_cast<LabelledParcel>(rt::createInstance("LabelledParcel"));
    ASSERT_TRUE(parcel);
    // The height arrives as the text "4" and is converted to 4.0; the keys are spread over the
    // tables of both parcel classes.
    parcel->setValuesForKeysWithDictionary(fnd::Json::read(
        R"({"width":2.5,"height":"4","label":"box","note":"fragile"})").dictionaryValue());
    EXPECT_EQ(parcel->width, 2.5);
    EXPECT_EQ(parcel->height, 4.0);
    EXPECT_EQ(parcel->m_label, "box");
    EXPECT_EQ(parcel->m_note, "fragile");
    // The number goes in through LabelledParcel's name and is read back below through Parcel's
    // "width", which holds only if both reach the same address.
    parcel->setValueForKey(7, "size");
    parcel->setValueForKey("tube", "caption");
    EXPECT_EQ(parcel->width, 7.0);
    EXPECT_EQ(parcel->m_label, "tube");
    EXPECT_EQ(parcel->valueForKey("width"), fnd::Value(7.0));
    EXPECT_EQ(parcel->valueForKey("label"), fnd::Value("tube"));
    EXPECT_EQ(parcel->valueForKey("note"), fnd::Value("fragile"));

    // A property read from an object of another class does nothing.
    auto item = TestItem::create();
    const rt::Property* width = rt::classNamed("Parcel")->property("width");
    // A TestItem has no ParcelSize part, so using the member offset on it would touch foreign
    // memory. The property has to check the object's class first: the write is dropped and the
    // read gives null.
    width->set(*item, fnd::Value(1));
    EXPECT_TRUE(width->get(*item).isNull());
}

TEST_F(PropertyTest, SetsByNameWithConversions) {
    struct Case {
        const char* key;
        fnd::Value given;
        fnd::Value read;
    };
    // For "extra" the list is kept whole. For "keywords" each element is turned into text, 2.5
    // into "2.5" and true into "1", and the dictionary is dropped, so five elements become four.
    const fnd::Value list = fnd::Value::array({"a", 1, 2.5, true, fnd::Value::dictionary({{"x", 1}})});
    // Text bound for a number is read up to the first character that does not fit: "12abc" gives
    // 12, "  -7" skips the blanks, and "abc" gives 0. A real loses its fraction, 3.9 becoming 3.
    // The integer 9007199254740993 must survive being parsed from text, so it cannot pass through
    // a double. Where the kinds do not fit at all, as with plain text for "keywords", the fresh
    // item's {"new"} remains.
    const std::vector<Case> cases = {
        {"title", "plain", "plain"},
        {"title", 42, "42"},
        {"title", 1.5, "1.5"},
        {"title", true, "1"},
        {"title", fnd::Value::array({"x"}), ""},  // a container is no text: unchanged
        {"count", "12abc", 12},
        {"count", "  -7", -7},
        {"count", "abc", 0},
        {"count", 3.9, 3},
        {"count", true, 1},
        {"count", 1e12, INT_MAX},  // clamped to the member's range
        {"itemId", "9007199254740993", std::int64_t{9007199254740993}},
        {"itemId", std::int64_t{INT64_MIN}, std::int64_t{INT64_MIN}},
        {"price", "-3.5x", -3.5},
        {"price", 2, 2.0},
        {"onSale", "true", true},
        {"onSale", "YES", true},
        {"onSale", "1", true},
        {"onSale", 2, true},
        {"onSale", "false", false},
        {"onSale", "0", false},
        {"onSale", 0, false},
        {"rating", fnd::Value(), fnd::Value()},
        {"rating", "4.5", 4.5},
        {"nick", 7, "7"},
        {"extra", list, list},
        {"keywords", list, fnd::Value::array({"a", "1", "2.5", "1"})},
        {"keywords", "not a list", fnd::Value::array({"new"})},
        {"level", "9", 9},
    };
    for (const Case& c : cases) {
        // A new item per row keeps one case's write from hiding another's failure to write.
        auto item = TestItem::create();
        item->setValueForKey(c.given, c.key);
        EXPECT_EQ(item->valueForKey(c.key), c.read)
            << c.key << " given " << c.given.debugDescription() << " read "
            << item->valueForKey(c.key).debugDescription();
    }
}

TEST_F(PropertyTest, NullAndUnknownNamesLeaveEverythingAsItIs) {
    auto item = TestItem::create();
    item->setValuesForKeysWithDictionary(fnd::Json::read(R"({"title":"kept","count":5,"onSale":true})")
                                             .dictionaryValue());
    // A null for a known name is skipped, so the three values set just before must survive.
    item->setValuesForKeysWithDictionary(
        fnd::Json::read(R"({"title":null,"count":null,"onSale":null,"tag":null,"bogus":1,"alsoBogus":null})")
            .dictionaryValue());
    EXPECT_EQ(item->m_title, "kept");
    EXPECT_EQ(item->m_count, 5);
    EXPECT_TRUE(item->m_onSale);
    EXPECT_EQ(item->m_tag, nullptr);
    // Unknown names are reported in the order given, even when their value is null as for
    // "alsoBogus"; known names with a null, such as "title", are not reported.
    EXPECT_EQ(item->m_undefinedKeys, (std::vector<std::string>{"bogus", "alsoBogus"}));
    EXPECT_TRUE(item->valueForKey("bogus").isNull());
}

TEST_F(PropertyTest, GetterAndSetterPairRunsTheSetter) {
    auto item = TestItem::create();
    // The text is converted before the setter is called, so the setter receives 3. The empty array
    // fails at conversion, so the count of setter runs stays at one.
    item->setValueForKey("3", "level");
    item->setValueForKey(fnd::Value::array({}), "level");  // does not convert: setter not run
    EXPECT_EQ(item->m_level, 3);
    EXPECT_EQ(item->m_levelSets, 1);
}

TEST_F(PropertyTest, NestedObjectsAndArraysFromTheClassMap) {
    auto item = TestItem::create();
    // The list has four elements but only the two dictionaries become objects; the text and the
    // number are left out rather than stored as null. The unknown key in the last one does not
    // keep that tag from being made.
    item->setValuesForKeysWithDictionary(fnd::Json::read(R"({
        "tag": {"name": "fresh", "weight": "3"},
        "tags": [{"name": "a", "weight": 1}, "skipped", 7, {"name": "b", "unknown": true}]
    })")
                                             .dictionaryValue());
    ASSERT_TRUE(item->m_tag);
    EXPECT_TRUE(item->m_tag->isMemberOfClass(rt::classNamed("TestTag")));  // the declared type's class
    EXPECT_EQ(item->m_tag->m_name, "fresh");
    EXPECT_EQ(item->m_tag->m_weight, 3);

    ASSERT_EQ(item->m_tags.size(), 2u);
    for (const auto& tag : item->m_tags)
        EXPECT_TRUE(tag->isMemberOfClass(rt::classNamed("SpecialTag")));  // the class named for "tags"
    EXPECT_EQ(item->m_tags[0]->m_name, "a");
    EXPECT_EQ(item->m_tags[1]->m_name, "b");

    // Objects are taken as they are when they fit the declared type, and refused otherwise.
    auto own = std::make_shared<PackedTag>();
    item->setValueForKey(fnd::Value(own), "tag");
    // Pointer equality shows that the very object was stored, not a copy, and below that the
    // refused TestItem left it in place.
    EXPECT_EQ(item->m_tag, own);
    item->setValueForKey(fnd::Value(TestItem::create()), "tag");
    EXPECT_EQ(item->m_tag, own);

    fnd::Value tags = item->valueForKey("tags");
    ASSERT_EQ(tags.count(), 2u);
    // Reading the array hands out the same objects the item holds, so changing one through the
    // value changes the item's tag too.
    EXPECT_EQ(tags.at(1).objectValue(), item->m_tags[1]);

    // The class each property makes, as the table tells it.
    const rt::Class* cls = item->objectClass();
    EXPECT_EQ(cls->property("tag")->nestedClass(), rt::classNamed("TestTag"));
    EXPECT_EQ(cls->property("tags")->nestedClass(), rt::classNamed("SpecialTag"));
    EXPECT_EQ(cls->property("extra")->nestedClass(), nullptr);
    EXPECT_EQ(cls->property("keywords")->nestedClass(), nullptr);
}

TEST_F(PropertyTest, SubclassesInheritTheTable) {
    auto novel = make<TestNovel>("TestNovel");
    ASSERT_TRUE(novel);
    // The keys belong to two ancestors, "author" to TestBook and the others to TestItem, and a
    // novel accepts them all.
    novel->setValuesForKeysWithDictionary(
        fnd::Json::read(R"({"title":"Dream","author":"Cao","count":"2"})").dictionaryValue());
    EXPECT_EQ(novel->m_title, "Dream");
    EXPECT_EQ(novel->m_author, "Cao");
    EXPECT_EQ(novel->m_count, 2);

    std::vector<std::string> names;
    for (const rt::Property* property : novel->objectClass()->properties())
        names.push_back(property->name());
    // Adding or removing a property in TestItem, TestBook or TestNovel changes this number.
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names.front(), "title");  // inherited ones first, in declaration order
    EXPECT_EQ(names.back(), "author");
    EXPECT_EQ(novel->objectClass()->property("tags")->kind(), rt::PropertyKind::ObjectArray);
    EXPECT_EQ(novel->objectClass()->property("rating")->kind(), rt::PropertyKind::Real);
    EXPECT_TRUE(novel->objectClass()->property("rating")->isOptional());
    EXPECT_EQ(rt::classNamed("TestItem")->property("author"), nullptr);
}

// A redeclared name answers with the nearest declaration, for the class and its subclasses, in the
// inherited place of the table; the ancestor keeps its own.
TEST_F(PropertyTest, ARedeclaredPropertyReplacesTheInheritedOne) {
    const rt::Class& shouting = rt::registerClass<ShoutingBook, TestBook>("ShoutingBook");
    const rt::Class& quiet = rt::registerClass<QuietShoutingBook, ShoutingBook>("QuietShoutingBook");
    const rt::Class* book = rt::classNamed("TestBook");
    ASSERT_TRUE(book);
    const rt::Property* title = shouting.property("title");
    ASSERT_TRUE(title);
    EXPECT_NE(title, book->property("title"));
    // The same Property object serves class and subclass, which is why addresses can be compared
    // here.
    EXPECT_EQ(quiet.property("title"), title);
    EXPECT_EQ(quiet.property("author"), book->property("author"));
    // Equal sizes show that the second "title" took the inherited slot instead of being appended;
    // the checks of front() pin down that slot.
    ASSERT_EQ(quiet.properties().size(), book->properties().size());
    EXPECT_EQ(quiet.properties().front(), title);
    EXPECT_EQ(book->properties().front(), book->property("title"));

    auto novel = std::dynamic_pointer_cast<QuietShoutingBook>(rt::createInstance("QuietShoutingBook"));
    ASSERT_TRUE(novel);
    // The setter stores "Hi!" and the getter adds one more on reading, hence "Hi!!". Both run on a
    // subclass that declares neither.
    novel->setValueForKey(fnd::Value("Hi"), "title");
    EXPECT_EQ(novel->m_title, "Hi!");
    EXPECT_EQ(novel->valueForKey("title"), fnd::Value("Hi!!"));
    EXPECT_TRUE(novel->respondsToSelector("describe"));
}

TEST_F(PropertyTest, SelectorsByName) {
    auto book = make<TestBook>("TestBook");
    ASSERT_TRUE(book);
    book->m_title = "Tea";
    book->m_author = "Lu";
    EXPECT_TRUE(book->respondsToSelector("describe"));
    EXPECT_TRUE(book->respondsToSelector("join:with:"));
    // A selector has to match in full, so the first part of "join:with:" is not found by itself.
    EXPECT_FALSE(book->respondsToSelector("join:"));
    EXPECT_EQ(book->objectClass()->method("join:with:")->arity(), 2);
    EXPECT_FALSE(make<TestTag>("TestTag")->respondsToSelector("describe"));

    // The subclass's own selector of the same name replaces the inherited one.
    EXPECT_EQ(book->performSelector("describe"), fnd::Value("Tea by Lu"));
    EXPECT_EQ(TestItem::create()->performSelector("describe"), fnd::Value(" x0"));

    // The book keeps its count between calls, so the results build up: the text "5" is converted
    // and gives 5, adding 2 gives 7, and the missing argument adds 0.
    EXPECT_EQ(book->performSelector("addCount:", "5"), fnd::Value(5));
    EXPECT_EQ(book->performSelector("addCount:", 2), fnd::Value(7));
    EXPECT_EQ(book->performSelector("addCount:"), fnd::Value(7));  // a missing argument is the type's empty value
    // The number 1 is converted to text for the second parameter, so the title ends up between "<"
    // and "1".
    EXPECT_EQ(book->performSelector("join:with:", "<", 1), fnd::Value("<Tea1"));

    auto tag = make<TestTag>("TestTag");
    // The selector gives back no value, which reads as null, so the adopted tag has to be checked
    // on the member itself.
    EXPECT_TRUE(book->performSelector("adopt:", fnd::Value(tag)).isNull());
    EXPECT_EQ(book->m_tag, tag);

    // An unknown selector also answers null, so callers who need to tell the two apart must ask
    // respondsToSelector first.
    EXPECT_TRUE(book->performSelector("noSuchSelector:", 1).isNull());
}

}  // namespace
