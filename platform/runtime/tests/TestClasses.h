/*
 * These fixtures give the runtime a spread of property types to work on: text, numbers, optionals,
 * object references, vectors and one getter/setter pair. Each describeClass binds string names to
 * members and methods, and registerTestClasses binds the classes to their own names and parents,
 * which make() relies on to create an object by name. Plain counters and lists in TestItem record
 * what the runtime did, so a test can read back which path a write took.
 */
#pragma once
// A small class family for the runtime tests: TestItem <- TestBook <- TestNovel, tags nested in items,
// and a tag that archives itself through its own coder hooks.

#include "platform/runtime/ClassDescription.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <optional>
#include <string>
#include <vector>

namespace rttest {

class TestTag : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<TestTag>& d) {
        d.add("name", &TestTag::m_name).add("weight", &TestTag::m_weight);
    }
    std::string m_name;
    int m_weight = 0;
};

// Adds no members, only a distinct type; TestItem names it as the class for its tags property.
class SpecialTag : public TestTag {};

// Archives under short keys of its own instead of its property table.
class PackedTag : public TestTag {
public:
    // Name "red" with weight 5 is stored as the single text "red|5".
    void encodeWithCoder(rt::KeyedArchiver& coder) const override {
        coder.encodeValueForKey(m_name + "|" + std::to_string(m_weight), "packed");
    }
    // Reverses encodeWithCoder by splitting at the first bar: "red|5" gives "red" and 5. Without a
    // bar, substr(0, npos) takes the whole text as the name.
    void initWithCoder(const rt::KeyedUnarchiver& coder) override {
        const std::string packed = coder.decodeValueForKey("packed").stringValue();
        auto bar = packed.find('|');
        m_name = packed.substr(0, bar);
        // The npos test has to come first, because npos + 1 wraps to 0 and the whole text would be
        // read as the weight.
        m_weight = bar == std::string::npos ? 0 : static_cast<int>(fnd::Value(packed.substr(bar + 1)).intValue());
    }
};

class TestItem : public rt::Object {
public:
    // The keyword "new" marks items made through this factory; the constructor alone leaves the
    // list empty.
    static rt::Ref<TestItem> create() {
        auto item = rt::Ref<TestItem>(new TestItem());
        item->m_keywords = {"new"};
        return item;
    }
    static void describeClass(rt::ClassDescription<TestItem>& d) {
        // level is bound to accessors rather than a field, so a write by key runs setLevel and is
        // counted. m_levelSets and m_undefinedKeys are left out of the table, being records for
        // the tests.
        d.add("title", &TestItem::m_title)
            .add("count", &TestItem::m_count)
            .add("itemId", &TestItem::m_itemId)
            .add("price", &TestItem::m_price)
            .add("onSale", &TestItem::m_onSale)
            .add("rating", &TestItem::m_rating)
            .add("nick", &TestItem::m_nick)
            .add("extra", &TestItem::m_extra)
            .add("tag", &TestItem::m_tag)
            .add("tags", &TestItem::m_tags, "SpecialTag")
            .add("keywords", &TestItem::m_keywords)
            .add("level", &TestItem::level, &TestItem::setLevel)
            .method("describe", &TestItem::describe)
            .method("addCount:", &TestItem::addCount)
            .method("join:with:", &TestItem::join)
            .method("adopt:", &TestItem::adopt);
    }

    // Keeps the key and drops the value, in order of arrival and with duplicates.
    void setValueForUndefinedKey(const fnd::Value&, std::string_view key) override {
        m_undefinedKeys.emplace_back(key);
    }

    int level() const { return m_level; }
    // Counts each call, even one that sets the level it already had.
    void setLevel(int level) {
        m_level = level;
        ++m_levelSets;
    }
    std::string describe() const { return m_title + " x" + std::to_string(m_count); }
    // Returns the new total: with a count of 2, adding 3 returns 5.
    int addCount(int delta) { return m_count += delta; }
    std::string join(const std::string& a, const std::string& b) const { return a + m_title + b; }
    void adopt(rt::Ref<TestTag> tag) { m_tag = std::move(tag); }

    std::string m_title;
    int m_count = 0;
    std::int64_t m_itemId = 0;
    double m_price = 0;
    bool m_onSale = false;
    // The optionals keep "not set" apart from a rating of 0 or an empty nick.
    std::optional<double> m_rating;
    std::optional<std::string> m_nick;
    fnd::Value m_extra;
    rt::Ref<TestTag> m_tag;
    std::vector<rt::Ref<TestTag>> m_tags;
    std::vector<std::string> m_keywords;
    int m_level = 0;
    int m_levelSets = 0;
    std::vector<std::string> m_undefinedKeys;

protected:
    TestItem() = default;
};

// Binds the name "describe" to describeBook. TestItem::describe is not virtual, so a direct C++
// call to describe() on a book still gives the "title xcount" form.
class TestBook : public TestItem {
public:
    static rt::Ref<TestBook> create() { return rt::Ref<TestBook>(new TestBook()); }
    static void describeClass(rt::ClassDescription<TestBook>& d) {
        d.add("author", &TestBook::m_author).method("describe", &TestBook::describeBook);
    }
    std::string describeBook() const { return m_title + " by " + m_author; }
    std::string m_author;

protected:
    TestBook() = default;
};

// Inherits its whole table; made by the default factory.
class TestNovel : public TestBook {
public:
    TestNovel() = default;
};

// Not registered: an object of no class.
class UnregisteredItem : public TestNovel {};

// Registered without any way to make one by name.
class AbstractShape : public rt::Object {
public:
    virtual double area() const = 0;
};

// The second template argument is the parent, and parents are registered ahead of their children.
inline void registerTestClasses() {
    rt::registerClass<TestTag>("TestTag");
    rt::registerClass<SpecialTag, TestTag>("SpecialTag");
    rt::registerClass<PackedTag, TestTag>("PackedTag");
    rt::registerClass<TestItem>("TestItem");
    rt::registerClass<TestBook, TestItem>("TestBook");
    rt::registerClass<TestNovel, TestBook>("TestNovel");
    rt::registerClass<AbstractShape>("AbstractShape");
}

// The result is null when the created object is not a T, as well as when there is no object.
template <class T>
rt::Ref<T> make(const char* className) {
    return std::dynamic_pointer_cast<T>(rt::createInstance(className));
}

}  // namespace rttest
