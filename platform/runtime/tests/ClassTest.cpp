/*
 * Checks the class registry from the outside: classes are found and instantiated by name, asked
 * about their ancestry, and described only when their tables are needed. The shared test classes
 * are registered before each test, while the two counting classes belong to a single test, because
 * their process-wide counters can show a first description only if nothing has looked at those
 * classes earlier. Class objects are compared by address, which relies on one lasting Class per
 * name.
 */
#include "platform/runtime/tests/TestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace rttest;

// A family registered by this test alone, counting its descriptions.
std::atomic<int> g_baseDescriptions{0};
// Atomic because the description may run on whichever reader thread gets to the class first.
std::atomic<int> g_leafDescriptions{0};

class CountedBase : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<CountedBase>& d) {
        ++g_baseDescriptions;
        d.add("name", &CountedBase::m_name).add("size", &CountedBase::m_size);
    }
    std::string m_name;
    int m_size = 0;
};

// Declares "size" again over a member of its own while m_size stays in the base part, so the two
// integers tell which declaration a key reached.
class CountedLeaf : public CountedBase {
public:
    static void describeClass(rt::ClassDescription<CountedLeaf>& d) {
        ++g_leafDescriptions;
        d.add("size", &CountedLeaf::m_leafSize)
            .add("colour", &CountedLeaf::m_colour)
            .method("grow", &CountedLeaf::grow);
    }
    void grow() { ++m_leafSize; }
    int m_leafSize = 0;
    std::string m_colour;
};

class ClassTest : public ::testing::Test {
protected:
    // Runs before each test, so the same classes are registered many times in one process; that
    // works only because registering again keeps the existing class.
    void SetUp() override { registerTestClasses(); }
};

TEST_F(ClassTest, CreatesInstancesByName) {
    auto book = rt::createInstance("TestBook");
    ASSERT_TRUE(book);
    EXPECT_TRUE(std::dynamic_pointer_cast<TestBook>(book));
    EXPECT_EQ(book->className(), "TestBook");
    EXPECT_EQ(rt::classNamed("TestBook")->name(), "TestBook");

    // T::create() is the factory when there is one.
    auto item = make<TestItem>("TestItem");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->m_keywords, std::vector<std::string>{"new"});
    // Otherwise the default constructor.
    EXPECT_TRUE(make<TestNovel>("TestNovel"));

    EXPECT_FALSE(rt::createInstance("NoSuchClass"));
    EXPECT_FALSE(rt::classNamed("NoSuchClass"));
    ASSERT_TRUE(rt::classNamed("AbstractShape"));
    // An abstract class can be looked up like the others, but createInstance gives null for it,
    // just as for an unknown name.
    EXPECT_FALSE(rt::classNamed("AbstractShape")->canCreateInstance());
    EXPECT_FALSE(rt::createInstance("AbstractShape"));
}

TEST_F(ClassTest, RegisteringAgainKeepsTheClass) {
    const rt::Class* before = rt::classNamed("TestBook");
    // The outer parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((&rt::registerClass<TestBook, TestItem>("TestBook")), before);
    EXPECT_EQ(rt::classNamed("TestBook"), before);
}

TEST_F(ClassTest, KindAndExactClassAcrossThreeLevels) {
    const rt::Class* object = rt::classNamed("Object");
    const rt::Class* item = rt::classNamed("TestItem");
    const rt::Class* book = rt::classNamed("TestBook");
    const rt::Class* novel = rt::classNamed("TestNovel");
    const rt::Class* tag = rt::classNamed("TestTag");
    ASSERT_TRUE(object && item && book && novel && tag);

    EXPECT_EQ(novel->superclass(), book);
    EXPECT_EQ(book->superclass(), item);
    EXPECT_EQ(item->superclass(), object);
    EXPECT_EQ(object->superclass(), nullptr);

    struct Case {
        const char* made;
        const rt::Class* asked;
        bool kind;
        bool member;
    };
    // Kind holds for the object's own class and its ancestors, member for the exact class alone. A
    // TestBook asked about TestNovel fails both, since kinship only runs upwards, and a null class
    // matches nothing.
    const Case cases[] = {
        {"TestNovel", novel, true, true},   {"TestNovel", book, true, false}, {"TestNovel", item, true, false},
        {"TestNovel", object, true, false}, {"TestNovel", tag, false, false}, {"TestBook", novel, false, false},
        {"TestBook", book, true, true},     {"TestBook", item, true, false},  {"TestItem", book, false, false},
        {"TestItem", item, true, true},     {"TestItem", nullptr, false, false},
    };
    for (const Case& c : cases) {
        auto made = rt::createInstance(c.made);
        ASSERT_TRUE(made) << c.made;
        const char* asked = c.asked ? c.asked->name().c_str() : "null";
        EXPECT_EQ(made->isKindOfClass(c.asked), c.kind) << c.made << " kind of " << asked;
        EXPECT_EQ(made->isMemberOfClass(c.asked), c.member) << c.made << " member of " << asked;
    }
}

// Registering runs no description: a class's tables are filled at the first look at them, its ancestors'
// first, once, whichever of several threads looks first; what they then hold is what registering filled.
TEST_F(ClassTest, DescriptionsRunOnceAtTheFirstLookAtAClassAndItsAncestors) {
    rt::registerClass<CountedBase>("CountedBase");
    const rt::Class& leaf = rt::registerClass<CountedLeaf, CountedBase>("CountedLeaf");
    // The counters are never reset, so zero here also requires that no earlier code in the process
    // has looked at these two classes.
    EXPECT_EQ(g_baseDescriptions, 0);
    EXPECT_EQ(g_leafDescriptions, 0);
    EXPECT_TRUE(rt::createInstance("CountedLeaf"));
    // Making an instance needs the factory but not the property table, so the description is still
    // pending and the threads below compete for the first look.
    EXPECT_EQ(g_leafDescriptions, 0);

    std::vector<std::thread> readers;
    std::atomic<int> seen{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            // Three rather than four: the base gives "name" and "size", the leaf's "size" takes
            // over the inherited slot, and "colour" is added after them.
            if (leaf.property("colour") && leaf.method("grow") && leaf.properties().size() == 3)
                ++seen;
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(g_baseDescriptions, 1);
    EXPECT_EQ(g_leafDescriptions, 1);

    // The leaf's "size" replaces its base's in place; the base keeps its own.
    ASSERT_EQ(leaf.properties().size(), 3u);
    EXPECT_EQ(leaf.properties()[0]->name(), "name");
    EXPECT_EQ(leaf.properties()[1], leaf.property("size"));
    EXPECT_NE(leaf.property("size"), rt::classNamed("CountedBase")->property("size"));
    auto made = std::dynamic_pointer_cast<CountedLeaf>(rt::createInstance("CountedLeaf"));
    ASSERT_TRUE(made);
    // The key resolves to the nearest declaration, so 7 lands in m_leafSize and the base's m_size
    // stays 0.
    made->setValueForKey(7, "size");
    EXPECT_EQ(made->m_leafSize, 7);
    EXPECT_EQ(made->m_size, 0);
    EXPECT_EQ(g_baseDescriptions, 1);
    EXPECT_EQ(g_leafDescriptions, 1);
}

TEST_F(ClassTest, UnregisteredTypeHasNoClass) {
    auto stray = std::make_shared<UnregisteredItem>();
    EXPECT_EQ(stray->objectClass(), nullptr);
    EXPECT_EQ(stray->className(), "");
    EXPECT_FALSE(stray->isKindOfClass(rt::classNamed("TestItem")));
    // With no class there is no table in which to find "title", so the write is dropped without an
    // error.
    stray->setValueForKey("ignored", "title");
    EXPECT_EQ(stray->m_title, "");
    EXPECT_FALSE(stray->respondsToSelector("describe"));
}

}  // namespace
