/*
 * Pins the exact values and text produced by the strict Json::read and Json::parse, the lenient
 * Json::parseLenient, and Json::write. Most cases read a literal, check the Value tree by kind and
 * content, and write it back, so a change in key order, number form or escaping shows up as a text
 * difference. For refused text read answers a null Value, while the two parse calls answer an
 * error with a code. The cases share no state and can run in any order.
 */
#include "platform/foundation/Json.h"

namespace {

using fnd::Json;
using fnd::Value;

TEST(JsonTest, RoundTripKeepsKeyOrderAndBytes) {
    const std::string text =
        R"({"zeta":1,"alpha":{"y":[true,false,null],"b":"x"},"mid":-2.5,"empty":{},"list":[]})";
    const Value v = Json::read(text);
    ASSERT_TRUE(v.isDictionary());
    EXPECT_EQ(v.dictionaryValue().keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "empty", "list"}));
    EXPECT_EQ(v["alpha"].dictionaryValue().keys(), (std::vector<std::string>{"y", "b"}));
    EXPECT_EQ(Json::write(v), text);
    EXPECT_EQ(Json::write(Json::read(Json::write(v))), text);
}

TEST(JsonTest, WriteIsCompactAndFollowsInsertionOrder) {
    Value v;
    v.set("b", 1).set("a", Value::array({"x", 2.5, true})).set("c", Value());
    EXPECT_EQ(Json::write(v), R"({"b":1,"a":["x",2.5,true],"c":null})");
}

TEST(JsonTest, SixtyFourBitIdsStayExact) {
    // The id is 2^53 + 1, the first whole number a double cannot hold: a detour through double
    // would give 9007199254740992. The other two are the ends of the signed 64-bit range.
    const Value v = Json::read(R"({"id":9007199254740993,"max":9223372036854775807,"min":-9223372036854775808})");
    EXPECT_EQ(v["id"].intValue(), 9007199254740993LL);
    EXPECT_TRUE(v["id"].isInteger());
    EXPECT_EQ(v["max"].intValue(), INT64_MAX);
    EXPECT_EQ(v["min"].intValue(), INT64_MIN);
    EXPECT_EQ(v["id"].stringValue(), "9007199254740993");
    EXPECT_EQ(Json::write(v), R"({"id":9007199254740993,"max":9223372036854775807,"min":-9223372036854775808})");
}

TEST(JsonTest, BooleansStayDistinctFromNumbers) {
    const Value v = Json::read(R"([true,1,false,0,1.0])");
    EXPECT_TRUE(v.at(0).isBool());
    EXPECT_TRUE(v.at(1).isInteger());
    // true and 1 must differ in comparison too, not only in kind.
    EXPECT_NE(v.at(0), v.at(1));
    EXPECT_TRUE(v.at(2).isBool());
    EXPECT_TRUE(v.at(4).isReal());
    // The last element keeps its ".0"; written as "1" it would read back as an integer.
    EXPECT_EQ(Json::write(v), "[true,1,false,0,1.0]");
}

TEST(JsonTest, RealsWrittenInShortestExactForm) {
    // These sit at the edges of shortest printing: 5e-324 is the smallest positive double, a third
    // needs sixteen digits, and -0.0 must keep its sign.
    const Value v = Value::array({0.1, 1e300, -0.0, 100.0, 1.0 / 3, 5e-324});
    const std::string text = Json::write(v);
    EXPECT_EQ(text, "[0.1,1e+300,-0.0,100.0,0.3333333333333333,5e-324]");
    EXPECT_EQ(Json::read(text), v);
}

TEST(JsonTest, MalformedTextAnswersNoneWithAnError) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "tru", "{\"a\":1}x", "'single'", "{a:1}", "[1 2]",
                            "\"\xff\"", "\"unterminated", "nan", "01"}) {
        SCOPED_TRACE(bad);
        // A null Value is also what an element holding null looks like, so parse is asked as well
        // to prove that the text was refused.
        EXPECT_TRUE(Json::read(bad).isNull());
        const auto parsed = Json::parse(bad);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().domain, "fnd.json");
    }
}

TEST(JsonTest, NestingBeyondTheLimitIsRefusedWithoutCrashing) {
    // A parser that recursed once per bracket without a bound could run out of stack on 100000
    // levels.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const auto parsed = Json::parse(deep);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().code, 2);
    // The limit is inclusive: exactly kMaxDepth levels are accepted.
    const std::string fine = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::parse(fine).ok());
}

TEST(JsonTest, NestedStructuresAndTextEscapes) {
    const std::string text = R"({"user":{"name":"\u5f20\u4e09 \"zz\"\\\/","tags":[{"k":"v\n\t\u0001"}],"n":null}})";
    const Value v = Json::read(text);
    EXPECT_EQ(v["user"]["name"].stringValue(), "张三 \"zz\"\\/");
    EXPECT_EQ(v["user"]["tags"].at(0)["k"].stringValue(), "v\n\t\x01");
    // contains() tells a key that holds null from a key that is absent.
    EXPECT_TRUE(v["user"].contains("n"));
    EXPECT_TRUE(v["user"]["n"].isNull());
    EXPECT_EQ(Json::write(v), R"({"user":{"name":"张三 \"zz\"\\/","tags":[{"k":"v\n\t\u0001"}],"n":null}})");
}

TEST(JsonTest, KindsWithoutJsonFormAndBadTextAreWrittenSafely) {
    Value v;
    // 1e308 * 10 overflows to infinity, which JSON has no number for.
    v.set("data", Value::data("ab")).set("date", Value::date(1)).set("inf", 1e308 * 10);
    // The literal is split because b is a hex digit and would otherwise join the \xff escape.
    v.set("bad", std::string("a\xff" "b"));
    EXPECT_EQ(Json::write(v), "{\"data\":null,\"date\":null,\"inf\":null,\"bad\":\"a\xEF\xBF\xBD" "b\"}");
    EXPECT_TRUE(Json::parse(Json::write(v)).ok());
}

TEST(JsonTest, DuplicateKeysKeepTheLastValueAtTheFirstPlace) {
    const Value v = Json::read(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(Json::write(v), R"({"a":3,"b":2})");
}

TEST(JsonTest, LenientReadingSkipsCommentsIgnoresTrailingTextAndRepairsUtf8) {
    const auto commented = Json::parseLenient("// head\n{\"code\": /* inline */ 200, \"data\": [1]} trailing text");
    ASSERT_TRUE(commented.ok());
    EXPECT_EQ(Json::write(commented.value()), R"({"code":200,"data":[1]})");

    // A lone continuation byte and a lead byte cut short, inside a text.
    const auto repaired = Json::parseLenient("{\"nick\":\"a\xff\xc3" "b\"}");
    ASSERT_TRUE(repaired.ok());
    // Each bad byte becomes its own U+FFFD (EF BF BD), and the b after the cut-short lead byte is
    // not swallowed.
    EXPECT_EQ(repaired.value()["nick"].stringValue(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(Json::read("{\"nick\":\"a\xff\"}"), Value()) << "the strict reading stays strict";

    // Leniency does not reach structure: a missing value, text before the document and a trailing
    // comma are still refused.
    for (const char* bad : {"", "// only a comment", "{\"a\":", "x{}", "[1,]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Json::parseLenient(bad).ok());
    }
    const std::string deep = std::string(Json::kMaxDepth + 1, '[') + std::string(Json::kMaxDepth + 1, ']');
    EXPECT_EQ(Json::parseLenient(deep).error().code, 2);
}

}  // namespace
