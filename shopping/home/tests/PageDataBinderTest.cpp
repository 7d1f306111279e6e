/*
 * Checks how placeholders of the form {$path$} in a page document are filled from a data document,
 * where $$ separates the steps of a path. A string that is one whole placeholder takes the value
 * found with its type, or loses its member when nothing is found; a placeholder among other text
 * becomes text, empty when nothing is found. Single values are wrapped as member "v", bound and
 * looked up again, while whole documents are compared as written JSON, which also shows the order
 * of members and the parts left alone.
 */
#include "shopping/home/PageDataBinder.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

namespace {

namespace pagedata = zm::pagedata;

fnd::Value parsed(std::string_view text) { return fnd::Json::read(text); }

// Built once and only read, so the tests can share it. The member named "items[0]" stands beside
// the real array shop.items to tell a plain name from an index, and "raw" holds text that looks
// like a placeholder.
const fnd::Value& shopData() {
    static const fnd::Value data = parsed(R"({"title": "Sale", "price": 12.5, "count": 3, "whole": 12.0, "on": true,
        "shop": {"items": [{"name": "A"}, {"name": "B"}], "logo": "l.png"}, "items[0]": "literal",
        "raw": "{$title$}"})");
    return data;
}

// The bound value of one member "v"; null when the member is left out.
fnd::Value bindOne(const fnd::Value& value, const fnd::Value& data = shopData()) {
    const fnd::Dictionary bound = pagedata::updateWithPageData(fnd::Dictionary{{"v", value}}, data);
    const fnd::Value* found = bound.find("v");
    return found ? *found : fnd::Value();
}

// Looks for the member itself, because bindOne gives null both for a member left out and for one
// bound to null.
bool leftOut(const std::string& text, const fnd::Value& data = shopData()) {
    return !pagedata::updateWithPageData(fnd::Dictionary{{"v", fnd::Value(text)}}, data).contains("v");
}

TEST(PageDataBinderTest, WholeValuesKeepTheirTypeAndTextModeMakesText) {
    struct Case {
        const char* text;
        fnd::Value bound;
    };
    // In text mode numbers lose a zero fraction (12.0 gives 12), true becomes 1 and an object
    // becomes its JSON. An index may follow a name or be a step of its own. An opening without its
    // end stays as written, and so does "{$}", whose single dollar cannot both open and close.
    const Case cases[] = {
        {"{$title$}", "Sale"},
        {"{$price$}", 12.5},
        {"{$on$}", true},
        {"{$shop$$items[1]$$name$}", "B"},
        {"{$shop$$items$$[0]$$name$}", "A"},
        {"{$items[0]$}", "literal"},  // one component: a plain member name, brackets included
        {"Today: {$title$}", "Today: Sale"},
        {"{$title$} {$price$}", "Sale 12.5"},
        {"{$price$} yuan", "12.5 yuan"},
        {"{$whole$}/{$count$}", "12/3"},
        {"{$on$}!", "1!"},
        {"{$title$}{$title$}", "SaleSale"},
        {"[{$missing$}]", "[]"},
        {"{$shop$$items[0]$}:", R"({"name":"A"}:)"},
        {"{$x", "{$x"},
        {"{$}", "{$}"},
        {"a {$title$} {$b", "a Sale {$b"},
        {"{$raw$} {$title$}", "{$title$} Sale"},  // data put in is not read for placeholders
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindOne(c.text), c.bound) << c.text;
    EXPECT_EQ(bindOne("{$shop$}"), shopData()["shop"]) << "a whole object";
}

TEST(PageDataBinderTest, AWholeValueThatFindsNothingRemovesItsMember) {
    // In order: an index past the end, a negative index, an unknown member, a member of a string,
    // a member of an array without an index, and an index into a string.
    for (const char* path : {"{$shop$$items[5]$$name$}", "{$shop$$items[-1]$$name$}", "{$missing$}",
                             "{$title$$x$}", "{$shop$$items$$name$}", "{$shop$$logo[0]$}"})
        EXPECT_TRUE(leftOut(path)) << path;
    const fnd::Dictionary bound =
        pagedata::updateWithPageData(parsed(R"({"a": 1, "v": "{$missing$}", "b": "{$title$}"})").dictionaryValue(), shopData());
    EXPECT_EQ(fnd::Json::write(fnd::Value(bound)), R"({"a":1,"b":"Sale"})") << "the others keep their order";
}

TEST(PageDataBinderTest, OnlyStringMembersOfObjectsAreBound) {
    // Strings directly inside an array stay as they are, but objects inside it are still visited.
    // Keys are not bound either.
    const fnd::Value page = parsed(R"({"{$title$}": "{$title$}", "list": ["{$title$}", {"t": "{$title$}"}, ["{$price$}"],
                                       7, null], "n": 3})");
    const fnd::Dictionary bound = pagedata::updateWithPageData(page.dictionaryValue(), shopData());
    EXPECT_EQ(fnd::Json::write(fnd::Value(bound)),
              R"({"{$title$}":"Sale","list":["{$title$}",{"t":"Sale"},["{$price$}"],7,null],"n":3})");
    EXPECT_EQ(fnd::Json::write(page), R"({"{$title$}":"{$title$}","list":["{$title$}",{"t":"{$title$}"},["{$price$}"],7,null],"n":3})")
        << "the page document is left as it was";
}

TEST(PageDataBinderTest, AHandedOverPageIsBoundInItsOwnStorage) {
    // The parsed temporary is gone after this statement, so page is the only holder of its
    // storage.
    fnd::Dictionary page = parsed(R"({"rows": [{"t": "{$title$}"}, "{$title$}"]})").dictionaryValue();
    // The address is taken before the page is moved away. Finding the same address in the result
    // shows that the array was changed in place.
    const fnd::Array* rows = &page["rows"].arrayValue();
    const fnd::Dictionary bound = pagedata::updateWithPageData(std::move(page), shopData());
    EXPECT_EQ(&bound["rows"].arrayValue(), rows) << "no copy of a page held nowhere else";
    EXPECT_EQ(fnd::Json::write(fnd::Value(bound)), R"({"rows":[{"t":"Sale"},"{$title$}"]})");
}

TEST(PageDataBinderTest, ADataDocumentThatIsAnArrayIsIndexedFromItsRoot) {
    const fnd::Value data = parsed(R"([{"name": "first"}, {"name": "second"}])");
    // The index applies to the root only because another step follows it. Alone, "[0]" is taken
    // for a member name, which an array does not have.
    EXPECT_EQ(bindOne("{$[1]$$name$}", data), fnd::Value("second"));
    EXPECT_TRUE(leftOut("{$[0]$}", data)) << "one component looks up a member of the root";
    EXPECT_EQ(bindOne("x{$[0]$}", data), fnd::Value("x"));
}

TEST(PageDataBinderTest, HelpersFindPlaceholdersAndIndexes) {
    EXPECT_TRUE(pagedata::isNeedSubstitutedValue("{$a$}"));
    EXPECT_TRUE(pagedata::isNeedSubstitutedValue("{$$}"));
    EXPECT_FALSE(pagedata::isNeedSubstitutedValue("{$}"));
    EXPECT_FALSE(pagedata::isNeedSubstitutedValue("$}{$"));
    // Repeats are kept, in the order of the text, and the unclosed part is passed over.
    EXPECT_EQ(pagedata::getAllNeedSubstitutedParts("a{$x$}b{$y$$z$}{$x$}{$open"),
              (std::vector<std::string>{"{$x$}", "{$y$$z$}", "{$x$}"}));
    EXPECT_TRUE(pagedata::isArrayKeyComponent("items[2]"));
    EXPECT_TRUE(pagedata::isArrayKeyComponent("[0]"));
    EXPECT_FALSE(pagedata::isArrayKeyComponent("items]2["));
    EXPECT_FALSE(pagedata::isArrayKeyComponent("items"));
    EXPECT_EQ(pagedata::splitKeyAndIndexOfArrayKeyComponent("items[ 12]"), (std::pair<std::string, long long>{"items", 12}));
    // An index that is not a number reads as 0, while a negative one is kept and finds nothing
    // later at lookup.
    EXPECT_EQ(pagedata::splitKeyAndIndexOfArrayKeyComponent("[x]"), (std::pair<std::string, long long>{"", 0}));
    EXPECT_EQ(pagedata::splitKeyAndIndexOfArrayKeyComponent("k[-1]"), (std::pair<std::string, long long>{"k", -1}));
}

TEST(PageDataBinderTest, BoundArraysAndObjectsReachTheReaderAsWritten) {
    const fnd::Value data = parsed(R"({"rows": [{"ZMTableRow": {"_url": "u"}}]})");
    const fnd::Dictionary bound = pagedata::updateWithPageData(parsed(R"({"_rows": "{$rows$}"})").dictionaryValue(), data);
    EXPECT_EQ(bound["_rows"], data["rows"]);
}

}  // namespace
