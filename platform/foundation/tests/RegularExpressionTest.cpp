/*
 * Checks the four outcomes of matching a pattern against a whole text: match, no match, invalid
 * input and running out of time.
 */
#include "platform/foundation/RegularExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fnd::RegexOutcome;

TEST(RegularExpressionTest, MatchesTheWholeTextOnly) {
    struct Case {
        const char* pattern;
        const char* text;
        RegexOutcome expected;
    } const cases[] = {
        {"1[3-9]\\d{9}", "13812345678", RegexOutcome::Match},
        {"1[3-9]\\d{9}", "138123456789", RegexOutcome::NoMatch},  // a longer text is no whole match
        {"\\d+", "a12", RegexOutcome::NoMatch},
        {"[\\u4e00-\\u9fa5]{2,4}", "张三", RegexOutcome::Match},
        {".*", "", RegexOutcome::Match},
        {"(unclosed", "x", RegexOutcome::Invalid},
        {"\\p{NoSuchProperty}", "x", RegexOutcome::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fnd::matchWholeText(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

TEST(RegularExpressionTest, InvalidUtf8IsRefused) {
    // The pattern would accept any one-line text, so Invalid can only come from the bytes: 0xFF
    // and 0xFE never occur in UTF-8.
    EXPECT_EQ(fnd::matchWholeText(".*", std::string("\xff\xfe")), RegexOutcome::Invalid);
}

TEST(RegularExpressionTest, CatastrophicBacktrackingStopsAtTheTimeLimit) {
    // Nested repetition over a text that almost matches backtracks exponentially.
    const std::string text = std::string(40, 'a') + "!";
    // The 40 letters can be split into groups in 2^39 ways, and the "!" makes each of them fail,
    // so only the time limit ends the search.
    EXPECT_EQ(fnd::matchWholeText("(a+)+$", text), RegexOutcome::TimedOut);
}

}  // namespace
