/*
 * Sends values and object graphs through the archiver and back, then feeds the unarchiver data
 * that was cut, altered or built by hand. The fixture's archive and unarchive helpers carry most
 * tests, with nestedValues and sampleBook as the shared input. Two outcomes must be kept apart: an
 * object that cannot be restored becomes a null value inside a readable archive, while malformed
 * data yields no value at all. PackedTag is left out of the sample's own setup, so tests that need
 * it restored as its own class register it first.
 */
#include "platform/runtime/ArchiveFormat.h"
#include "platform/runtime/tests/TestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace rttest;

class KeyedArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }

    // A failed archive is reported as a non-fatal test failure and gives empty bytes, so the
    // caller goes on and its own check of the result fails as well.
    static fnd::Bytes archive(const fnd::Value& root) {
        auto data = rt::KeyedArchiver::archivedDataWithRootObject(root);
        EXPECT_TRUE(data.ok());
        return data.ok() ? *data : fnd::Bytes{};
    }
    static std::optional<fnd::Value> unarchive(const fnd::Bytes& data) {
        return rt::KeyedUnarchiver::unarchiveObjectWithData(data);
    }

    // Covers the value kinds with awkward samples. The keys are deliberately unsorted, so a reader
    // that sorted them would be noticed. The "id" number is 2^53 + 1, which a double cannot hold,
    // so a detour through floating point would change it. The byte sample passes its length
    // explicitly because it starts with a zero byte, at which a plain C string would end.
    static fnd::Value nestedValues() {
        return fnd::Value::dictionary({
            {"zeta", nullptr},
            {"alpha", true},
            {"no", false},
            {"big", std::int64_t{INT64_MAX}},
            {"small", std::int64_t{INT64_MIN}},
            {"id", std::int64_t{9007199254740993}},
            {"real", -0.1},
            {"text", "价格 ¥12 😀"},
            {"bytes", fnd::Value::data(std::string_view("\x00\x01\xff", 3))},
            {"when", fnd::Value::date(1339372800.5)},
            {"list", fnd::Value::array({1, "two", fnd::Value::array({3.0}), fnd::Value::dictionary({{"k", "v"}})})},
            {"empty", fnd::Value::dictionary()},
        });
    }

    // Fills members from both TestItem and TestBook and leaves m_nick unset, so that an empty
    // optional travels along with the filled ones. The tag inside m_tags is made directly rather
    // than by class name, so building the sample does not depend on PackedTag being registered.
    static rt::Ref<TestBook> sampleBook() {
        auto book = make<TestBook>("TestBook");
        book->m_title = "Tea Classic";
        book->m_author = "Lu";
        book->m_count = 3;
        book->m_rating = 4.5;
        book->m_extra = fnd::Value::dictionary({{"source", "shelf"}});
        book->m_tag = make<TestTag>("TestTag");
        book->m_tag->m_name = "classic";
        auto packed = std::make_shared<PackedTag>();
        packed->m_name = "packed";
        packed->m_weight = 9;
        book->m_tags = {packed};
        book->m_keywords = {"tea", "history"};
        return book;
    }
};

TEST_F(KeyedArchiveTest, NestedValuesRoundTripInOrder) {
    const fnd::Value values = nestedValues();
    auto back = unarchive(archive(values));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
    // Key order is compared on its own, so the test does not depend on whether dictionary equality
    // takes order into account.
    EXPECT_EQ(back->dictionaryValue().keys(), values.dictionaryValue().keys());
    // The kinds are checked as well, so a date that came back as a plain number, or a boolean as
    // an integer, would be caught.
    EXPECT_TRUE((*back)["when"].isDate());
    EXPECT_TRUE((*back)["alpha"].isBool());

    // Every kind also stands alone at the root.
    for (const auto& [key, value] : values.dictionaryValue()) {
        auto alone = unarchive(archive(value));
        ASSERT_TRUE(alone) << key;
        EXPECT_EQ(*alone, value) << key;
    }
}

TEST_F(KeyedArchiveTest, ObjectRoundTripsByClassName) {
    // The archive refers to classes by name, so the nested tag can come back as a PackedTag only
    // if that name is registered.
    rt::registerClass<PackedTag, TestTag>("PackedTag");
    auto back = unarchive(archive(fnd::Value::array({sampleBook(), "after"})));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 2u);
    // The string behind the book shows that reading the object stopped exactly at its end.
    EXPECT_EQ(back->at(1), fnd::Value("after"));

    auto book = std::dynamic_pointer_cast<TestBook>(back->at(0).objectValue());
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isMemberOfClass(rt::classNamed("TestBook")));
    EXPECT_EQ(book->m_title, "Tea Classic");
    EXPECT_EQ(book->m_author, "Lu");
    EXPECT_EQ(book->m_count, 3);
    EXPECT_EQ(book->m_rating, 4.5);
    EXPECT_FALSE(book->m_nick);
    EXPECT_EQ(book->m_extra, fnd::Value::dictionary({{"source", "shelf"}}));
    EXPECT_EQ(book->m_keywords, (std::vector<std::string>{"tea", "history"}));
    ASSERT_TRUE(book->m_tag);
    EXPECT_EQ(book->m_tag->m_name, "classic");

    // The nested object kept its own class and went through its own coder hooks.
    ASSERT_EQ(book->m_tags.size(), 1u);
    EXPECT_TRUE(book->m_tags[0]->isMemberOfClass(rt::classNamed("PackedTag")));
    EXPECT_EQ(book->m_tags[0]->m_name, "packed");
    EXPECT_EQ(book->m_tags[0]->m_weight, 9);
}

TEST_F(KeyedArchiveTest, UnkeyedArchivesKeepValuesInTableOrder) {
    rt::registerClass<PackedTag, TestTag>("PackedTag");
    auto book = sampleBook();
    book->m_tags.push_back(make<TestTag>("TestTag"));
    book->m_tags.back()->m_name = "plain";
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(book), rt::ArchiveCoding::Unkeyed);
    ASSERT_TRUE(data.ok());
    // Looks for the tag byte anywhere in the data, since the root object was written in the
    // unkeyed form.
    EXPECT_NE(std::find(data->begin(), data->end(), rt::archive::kTagUnkeyedObject), data->end());
    auto back = unarchive(*data);
    ASSERT_TRUE(back);
    auto copy = std::dynamic_pointer_cast<TestBook>(back->objectValue());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_title, "Tea Classic");
    EXPECT_EQ(copy->m_author, "Lu");
    EXPECT_EQ(copy->m_count, 3);
    EXPECT_FALSE(copy->m_nick);  // a null keeps its place without shifting the values after it
    EXPECT_EQ(copy->m_rating, 4.5);
    EXPECT_EQ(copy->m_keywords, (std::vector<std::string>{"tea", "history"}));
    ASSERT_TRUE(copy->m_tag);
    EXPECT_EQ(copy->m_tag->m_name, "classic");
    // PackedTag's keyed-only coder stores nothing unkeyed; the plain tag still round-trips.
    ASSERT_EQ(copy->m_tags.size(), 2u);
    EXPECT_EQ(copy->m_tags[0]->m_name, "");
    EXPECT_EQ(copy->m_tags[1]->m_name, "plain");

    // Tries each proper prefix, from no bytes up to one byte short of the whole, and none may give
    // a partial object.
    for (std::size_t length = 0; length < data->size(); ++length) {
        fnd::Bytes truncated(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(unarchive(truncated)) << "length " << length;
    }
}

TEST_F(KeyedArchiveTest, UnknownClassesAndCyclesBecomeNull) {
    auto stray = std::make_shared<UnregisteredItem>();
    auto back = unarchive(archive(fnd::Value::array({stray, 1})));
    ASSERT_TRUE(back);
    // The unregistered object leaves a null in its slot, so the 1 stays at index 1 instead of
    // moving up.
    EXPECT_EQ(*back, fnd::Value::array({nullptr, 1}));

    // A tag whose class no longer exists in this process reads as null in its place.
    fnd::Bytes data = archive(fnd::Value(make<TestTag>("TestTag")));
    const std::string name = "TestTag";
    // Only a letter of the stored name is changed, not its length, so the rest of the archive
    // still parses and the unknown class is the sole difference.
    auto at = std::search(data.begin(), data.end(), name.begin(), name.end());
    ASSERT_NE(at, data.end());
    *at = 'B';  // "BestTag"
    auto renamed = unarchive(data);
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(renamed->isNull());

    auto item = TestItem::create();
    // The item now holds an array that holds the item, so archiving meets the same object again
    // while still writing it.
    item->m_extra = fnd::Value::array({item});  // refers to itself
    auto cyclic = unarchive(archive(fnd::Value(item)));
    item->m_extra = fnd::Value();  // break the cycle for the leak checker
    ASSERT_TRUE(cyclic);
    auto copy = std::dynamic_pointer_cast<TestItem>(cyclic->objectValue());
    ASSERT_TRUE(copy);
    // The outer object survives with its array; only the inner reference back to it turned into
    // null.
    EXPECT_EQ(copy->m_extra, fnd::Value::array({nullptr}));
}

TEST_F(KeyedArchiveTest, NestingIsLimitedOnBothSides) {
    fnd::Value deep = 1;
    // Wraps the number in exactly kMaxArchiveDepth arrays, the deepest nesting still accepted; the
    // extra array below goes one past it and the archiver reports failure.
    for (int i = 0; i < rt::archive::kMaxArchiveDepth; ++i)
        deep = fnd::Value::array({deep});
    EXPECT_TRUE(unarchive(archive(deep)));
    EXPECT_FALSE(rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value::array({deep})).ok());

    // A hand-made archive one level too deep is refused when read.
    fnd::Bytes tooDeep(std::begin(rt::archive::kMagic), std::end(rt::archive::kMagic));
    tooDeep.push_back(rt::archive::kFormatVersion);
    // The inclusive bound writes kMaxArchiveDepth + 1 arrays, each as two bytes: the array tag and
    // a count of 1. The null that follows is the single element of the innermost one.
    for (int i = 0; i <= rt::archive::kMaxArchiveDepth; ++i)
        tooDeep.insert(tooDeep.end(), {rt::archive::kTagArray, 1});
    tooDeep.push_back(rt::archive::kTagNull);
    EXPECT_FALSE(unarchive(tooDeep));
    // Bytes 0 to 4 are the magic and the version, so 5 and 6 are the tag and count of the
    // outermost array. Removing them leaves exactly kMaxArchiveDepth levels, which proves that
    // depth alone caused the refusal.
    tooDeep.erase(tooDeep.begin() + 5, tooDeep.begin() + 7);
    EXPECT_TRUE(unarchive(tooDeep));
}

TEST_F(KeyedArchiveTest, DamagedArchivesReadAsNone) {
    rt::registerClass<PackedTag, TestTag>("PackedTag");
    const fnd::Bytes data = archive(fnd::Value::array({nestedValues(), sampleBook()}));
    // The undamaged data has to be readable first, or the refusals below would prove nothing.
    ASSERT_TRUE(unarchive(data));

    for (std::size_t length = 0; length < data.size(); ++length) {
        fnd::Bytes truncated(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(unarchive(truncated)) << "length " << length;
    }

    fnd::Bytes trailing = data;
    // One byte left over after a complete root value is enough to refuse the whole archive.
    trailing.push_back(0);
    EXPECT_FALSE(unarchive(trailing));

    // A flipped bit in the header is always refused; anywhere else it may still leave a readable archive,
    // but reading never goes out of bounds (the sanitizers watch) and never crashes.
    for (std::size_t at = 0; at < data.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            fnd::Bytes flipped = data;
            flipped[at] ^= static_cast<std::uint8_t>(1 << bit);
            auto read = unarchive(flipped);
            // Positions 0 to 4 cover the four magic bytes and the version byte; beyond them the
            // result is left open on purpose.
            if (at < 5) {
                EXPECT_FALSE(read) << "byte " << at << " bit " << bit;
            }
        }
    }

    // Each entry opens with the same four letters, so what is refused is the part after them. The
    // sizes claim far more than the few bytes present, so a reader must check them before it
    // reserves or reads anything.
    const std::vector<fnd::Bytes> forged = {
        {'Z', 'M', 'K', 'A', 2, rt::archive::kTagNull},                        // a later format version
        {'Z', 'M', 'K', 'A', 1, rt::archive::kTagString, 0xff, 0xff, 0xff, 0x0f, 'a'},  // length past the end
        {'Z', 'M', 'K', 'A', 1, rt::archive::kTagArray, 0xff, 0xff, 0xff, 0xff, 0x0f},  // huge count
        {'Z', 'M', 'K', 'A', 1, rt::archive::kTagInteger, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
        {'Z', 'M', 'K', 'A', 1, 99},                                           // unknown tag
        {'Z', 'M', 'K', 'A', 1, rt::archive::kTagReal, 0, 0, 0},               // short real
    };
    for (const fnd::Bytes& bytes : forged)
        EXPECT_FALSE(unarchive(bytes));
}

}  // namespace
