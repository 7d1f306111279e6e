/*
 * Checks a value type that can hold null, flags, numbers, dates, texts, data, arrays, dictionaries
 * or a runtime object. Getters such as asInt() return an optional that is empty when the kind does
 * not fit, while those such as intValue() fall back to zero, false or an empty text. The copy and
 * move tests matter most when the storage changes, since content may be shared between values but
 * a change to one must not show in another. Tables cover the parsers that read a number or flag
 * from the start of a text.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/NumberParsing.h"

#include <cmath>
#include <limits>

namespace {

using fnd::Value;

TEST(ValueTest, LenientConversionsOfNumbersAndTexts) {
    struct Case {
        Value value;
        std::int64_t asInt;
        double asReal;
        bool asBool;
        std::string asString;
    };
    // Texts convert by their numeric start, and reals are cut toward zero, so -3.75 gives -3. The
    // text true is a true flag although its number is 0. 9007199254740993 is 2^53 + 1: it stays
    // exact as an integer, even from text, but rounds to 9007199254740992 as a real.
    const Case cases[] = {
        {Value(42), 42, 42.0, true, "42"},
        {Value(-3.75), -3, -3.75, true, "-3.75"},
        {Value(0.0), 0, 0.0, false, "0"},
        {Value(true), 1, 1.0, true, "1"},
        {Value(false), 0, 0.0, false, "0"},
        {Value("  12abc"), 12, 12.0, true, "  12abc"},
        {Value("-3.5x"), -3, -3.5, true, "-3.5x"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value("1"), 1, 1.0, true, "1"},
        {Value("9007199254740993"), 9007199254740993LL, 9007199254740992.0, true, "9007199254740993"},
        {Value(std::int64_t{9007199254740993LL}), 9007199254740993LL, 9007199254740992.0, true, "9007199254740993"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.debugDescription());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asReal(), c.asReal);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

TEST(ValueTest, RealsBeyondTheIntegerRangeClampInsteadOfOverflowing) {
    // Casting a real outside the 64-bit range is undefined in C++, so the nearest limit is
    // returned; NaN has none and becomes 0.
    EXPECT_EQ(Value(1e300).intValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(-1e300).intValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
}

TEST(ValueTest, MissingKeysAndOtherKindsReadAsNone) {
    const Value v = Value::dictionary({{"name", "zumaro"}, {"list", Value::array({1, 2})}});
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_FALSE(v["missing"].asInt().has_value());
    EXPECT_FALSE(v["missing"].asString().has_value());
    EXPECT_EQ(v["missing"].intValue(), 0);
    EXPECT_EQ(v["missing"].stringValue(), "");
    EXPECT_FALSE(v["missing"].boolValue());
    // Indexing a value that is not a dictionary gives null, so a chain of lookups needs no check
    // at each step.
    EXPECT_TRUE(v["name"]["deeper"].isNull());
    EXPECT_TRUE(v["list"].at(2).isNull());
    EXPECT_EQ(v["list"].at(1).intValue(), 2);
    EXPECT_FALSE(v["list"].asString().has_value());
    EXPECT_FALSE(Value().asInt().has_value());
    EXPECT_FALSE(Value::data("ab").asString().has_value());
    EXPECT_FALSE(Value::date(5).asInt().has_value());
}

TEST(ValueTest, KindsStayApartInEquality) {
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value::date(1.0), Value(1.0));
    EXPECT_NE(Value(), Value(0));
    // Dictionaries compare without regard to order, although they keep it; for arrays the order
    // counts.
    EXPECT_EQ(Value::dictionary({{"a", 1}, {"b", 2}}), Value::dictionary({{"b", 2}, {"a", 1}}));
    EXPECT_NE(Value::array({1, 2}), Value::array({2, 1}));
}

TEST(ValueTest, CopiesDoNotSeeLaterChanges) {
    Value original = Value::dictionary({{"a", 1}});
    const Value copy = original;
    original.set("a", 2).set("b", Value::array({"x"}));
    // The returned reference reaches the held dictionary directly, so that dictionary must no
    // longer be shared with the copy.
    original.mutableDictionary().set("c", 3);
    EXPECT_EQ(copy, Value::dictionary({{"a", 1}}));
    EXPECT_EQ(original["a"].intValue(), 2);
    EXPECT_EQ(original["b"].at(0).stringValue(), "x");

    Value list = Value::array({1});
    const Value listCopy = list;
    list.append(2);
    EXPECT_EQ(listCopy.count(), 1u);
    EXPECT_EQ(list.count(), 2u);
}

// Short texts are kept in the value itself, longer ones shared: copies, moves and assignments between every
// kind of value, texts on both sides of that limit included, must keep each value intact and leave the source
// as it was (a moved-from value is null).
TEST(ValueTest, CopiesMovesAndAssignmentsKeepEveryKindIntact) {
    const std::string atLimit(15, 'a');
    const std::string pastLimit(16, 'b');
    const std::vector<Value> samples = {
        Value(), Value(true), Value(42), Value(2.5), Value::date(7), Value(""), Value("x"), Value(atLimit),
        Value(pastLimit), Value(std::string(200, 'c')), Value::data("bytes"), Value::array({"x", atLimit, 3}),
        Value::dictionary({{"k", pastLimit}, {"n", 1}}),
    };
    // The 13 samples give 169 ordered pairs, so every sample is assigned over every other and over
    // an equal one.
    for (const Value& a : samples) {
        for (const Value& b : samples) {
            SCOPED_TRACE(a.debugDescription() + " <- " + b.debugDescription());
            Value copy = a;
            EXPECT_EQ(copy, a);
            copy = b;
            EXPECT_EQ(copy, b);

            Value source = a;
            Value moved = std::move(source);
            EXPECT_EQ(moved, a);
            EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): moved-from values read as null
            // A moved-from value must still accept a new one.
            source = b;
            EXPECT_EQ(source, b);
            source = std::move(moved);
            EXPECT_EQ(source, a);
            EXPECT_TRUE(moved.isNull());  // NOLINT(bugprone-use-after-move)

            // In self-assignment the content must not be released before it is taken over.
            Value& alias = source;
            source = alias;
            EXPECT_EQ(source, a);
            source = std::move(alias);
            EXPECT_EQ(source, a);
        }
    }
    // Indexes 7 and 8 are atLimit and pastLimit; a sample inserted before them would shift these
    // checks.
    EXPECT_EQ(samples[7].string(), atLimit);
    EXPECT_EQ(samples[8].string(), pastLimit);
    EXPECT_EQ(*samples[7].getString(), atLimit);
    EXPECT_EQ(samples[7].debugDescription(), "\"" + atLimit + "\"");
    EXPECT_NE(Value(atLimit), Value(atLimit + "x"));
}

TEST(ValueTest, ChangingACopyOfATextLeavesTheOriginal) {
    // Lengths of 5 and 15 are kept in the value itself, 40 is shared.
    for (const std::string& text : {std::string("short"), std::string(15, 's'), std::string(40, 'l')}) {
        const Value original(text);
        Value copy = original;
        copy.set("key", 1);
        EXPECT_EQ(original.string(), text);
        Value listed = original;
        listed.append(original);
        EXPECT_EQ(original.string(), text);
        EXPECT_EQ(listed.at(0).string(), text);
    }
    // A short text whose string holds a large buffer is kept as the text alone.
    std::string roomy;
    roomy.reserve(100);
    roomy = "fits";
    const Value fromRoomy(std::move(roomy));
    EXPECT_EQ(fromRoomy.string(), "fits");
}

TEST(ValueTest, AssigningAPartOfAValueToItselfKeepsThePart) {
    // The part lives inside what the value holds until the assignment replaces it.
    Value tree = Value::dictionary({{"inner", Value::array({"short", std::string(30, 'z')})}});
    tree = tree["inner"];
    EXPECT_EQ(tree.count(), 2u);
    // The source is an element of the array that tree itself owns. Freeing that array before
    // taking the element would leave the source dangling; element 1 is the text of 30 characters,
    // past the short limit.
    tree = std::move(tree.mutableArray()[1]);
    EXPECT_EQ(tree.string(), std::string(30, 'z'));
    // The same with a short text, whose characters lie inside the array element.
    Value list = Value::array({"kept"});
    list = std::move(list.mutableArray()[0]);
    EXPECT_EQ(list.string(), "kept");
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Value v;
    // The first set() turns the null value into a dictionary.
    for (const char* key : {"zeta", "alpha", "mid"}) v.set(key, key);
    v.set("alpha", 7);
    EXPECT_EQ(v.dictionaryValue().keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(v["alpha"].intValue(), 7);
    v.remove("zeta");
    EXPECT_EQ(v.dictionaryValue().keys(), (std::vector<std::string>{"alpha", "mid"}));
}

TEST(ValueTest, LargeDictionaryLookupStaysRightThroughRemovals) {
    // Past a dozen keys lookups go through an index; removals must keep it in step with the order.
    fnd::Dictionary d;
    for (int i = 0; i < 40; ++i) d.set("k" + std::to_string(i), i);
    EXPECT_TRUE(d.remove("k3"));
    EXPECT_FALSE(d.remove("k3"));
    // k3 returns at the end, while k4 to k39 have each moved up one place. An index still holding
    // the old positions would find a wrong entry or none.
    d.set("k3", 300);
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(d.find("k" + std::to_string(i)), nullptr) << i;
        EXPECT_EQ(d["k" + std::to_string(i)].intValue(), i == 3 ? 300 : i);
    }
    EXPECT_EQ(d.keys().back(), "k3");
    EXPECT_EQ(d.find("k40"), nullptr);
}

TEST(ValueTest, PrefixNumberParsingTable) {
    struct Case {
        const char* text;
        std::int64_t integer;
        double real;
    };
    // Parsing stops at the first character that does not fit: 1e3 is 1 as an integer but 1000 as a
    // real, and .5 is 0 and 0.5. An exponent without digits is ignored, so 2e gives 2, and a sign
    // must touch its number, so "- 8" gives 0. Integers clamp at the 64-bit limits, while reals
    // overflow to infinity and underflow to 0.
    const Case cases[] = {
        {"  12abc", 12, 12},
        {"-3.5x", -3, -3.5},
        {"abc", 0, 0},
        {"", 0, 0},
        {"+7", 7, 7},
        {"\t\n 8", 8, 8},
        {"- 8", 0, 0},
        {".5", 0, 0.5},
        {"1e3", 1, 1000},
        {"2e", 2, 2},
        {"2e+x", 2, 2},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), 1e20},
        {"-99999999999999999999", std::numeric_limits<std::int64_t>::min(), -1e20},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
        {"1e400", 1, std::numeric_limits<double>::infinity()},
        {"1e-400", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnd::prefixInteger(c.text), c.integer);
        EXPECT_EQ(fnd::prefixDouble(c.text), c.real);
    }
}

TEST(ValueTest, PrefixBoolTable) {
    // A nonzero number counts as yes even behind blanks, a sign or zeros, as in " +5" and 0012.
    // Empty or blank text, zero with a sign and unknown words count as no.
    for (const char* yes : {"true", "YES", "y", "1", "0012", " +5", "T"}) EXPECT_TRUE(fnd::prefixBool(yes)) << yes;
    for (const char* no : {"false", "no", "0", "", "  ", "-0", "abc"}) EXPECT_FALSE(fnd::prefixBool(no)) << no;
}

}  // namespace

namespace {

// Runtime objects are only forward-declared here: an alias of some other owner stands in for one, never
// dereferenced.
std::shared_ptr<rt::Object> fakeObject(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares ownership with owner but points as another type, so the last
    // release destroys the int and never needs the complete rt::Object type.
    return std::shared_ptr<rt::Object>(owner, reinterpret_cast<rt::Object*>(owner.get()));
}

TEST(ValueTest, ObjectReferencesAreHeldAndComparedByIdentity) {
    auto owner = std::make_shared<int>(1);
    const Value a = Value::object(fakeObject(owner));
    const Value b = Value(fakeObject(owner));
    // Only this value keeps the second int alive, so its address cannot be reused while the
    // comparisons run.
    const Value other = Value(fakeObject(std::make_shared<int>(2)));
    EXPECT_TRUE(a.isObject());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    EXPECT_EQ(a.objectValue().get(), reinterpret_cast<rt::Object*>(owner.get()));
    EXPECT_EQ(owner.use_count(), 3);  // owner, a and b; the copy objectValue() gave back is gone
    EXPECT_FALSE(a.asString().has_value());
    // An empty pointer makes a null value, not an object value that points nowhere.
    EXPECT_TRUE(Value(std::shared_ptr<rt::Object>()).isNull());
    EXPECT_TRUE(Value("x").objectValue() == nullptr);
}

}  // namespace
