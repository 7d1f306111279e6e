#include "platform/foundation/PercentEscaping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct EscapeCase {
    std::string text;
    std::string escaped;  // with the system's reserved set
};

const EscapeCase kEscapeCases[] = {
    {"abcXYZ019-._~", "abcXYZ019-._~"},
    {"a b", "a%20b"},
    {"a=b&c", "a%3Db%26c"},
    {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
    {"中文", "%E4%B8%AD%E6%96%87"},
    {"100%", "100%25"},
    {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
    {"\t\n\x7F", "%09%0A%7F"},
    {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
    {"", ""},
};

TEST(PercentEscapingTest, EscapesTheReservedSetNonAsciiAndUnsafeCharacters) {
    for (const auto& c : kEscapeCases) {
        EXPECT_EQ(fnd::percentEscape(c.text), c.escaped) << c.text;
        // Query escaping leaves only the unreserved characters: the same text for the system's set.
        EXPECT_EQ(fnd::percentEscapeQuery(c.text), c.escaped) << c.text;
        EXPECT_EQ(fnd::percentUnescape(c.escaped), c.text) << c.escaped;
    }
}

TEST(PercentEscapingTest, AnOwnReservedSetLeavesOtherUrlCharacters) {
    EXPECT_EQ(fnd::percentEscape("a=b&c/d?x", ""), "a=b&c/d?x");
    EXPECT_EQ(fnd::percentEscape("a=b&c/d?x", "&"), "a=b%26c/d?x");
    // '%' is always escaped, so unescaping gives the text back.
    EXPECT_EQ(fnd::percentEscape("50% off", ""), "50%25%20off");
    EXPECT_EQ(fnd::percentEscape("价 格", ""), "%E4%BB%B7%20%E6%A0%BC");
}

TEST(PercentEscapingTest, UnescapingRefusesBadEscapesAndInvalidUtf8) {
    EXPECT_EQ(fnd::percentUnescape("%e4%b8%ad"), "中");
    EXPECT_EQ(fnd::percentUnescape("a+b"), "a+b");
    for (const std::string bad : {"%", "%4", "abc%2", "%zz", "%G1", "%%41", "%FF", "%E4%B8", "%C0%AF", "%ED%A0%80"})
        EXPECT_EQ(fnd::percentUnescape(bad), std::nullopt) << bad;

    // Bytes of another encoding (GBK "你") unescape only as bytes.
    EXPECT_EQ(fnd::percentUnescapeBytes("%C4%E3"), "\xC4\xE3");
    EXPECT_EQ(fnd::percentUnescapeBytes("%C4%E"), std::nullopt);
}

}  // namespace
