/*
 * Checks the lottery helpers against small inputs: digest and escaping, dictionary readers, text
 * tests, bundle lists and dates. The plain tests need no set-up, while those that read the bundle
 * or change the time zone run in the application fixture. Expected digests are built separately
 * from sec::md5Hex, so the joining of keys and values is checked apart from the hashing.
 */
#include "lottery/screens/support/LotteryUtilities.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/security/Digest.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;

std::string upperMd5(const std::string& text) {
    std::string digest = sec::md5Hex(text);
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : digest)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

TEST(DelvikUtilityTest, DigestMd5AndEscaping) {
    const std::string secret = "0123456789abcdefghijklmno";
    // The keys are given as b, a, c but are joined in sorted order, so the text hashed is the
    // secret, "a1b2c3" and the secret again.
    EXPECT_EQ(DelvikUtility::dictionaryToMD5String({{"b", 2}, {"a", 1}, {"c", 3}}, secret),
              upperMd5(secret + "a1b2c3" + secret));
    EXPECT_EQ(DelvikUtility::dictionaryToMD5String({}, secret), upperMd5(secret + secret));
    // A number and its text form must give the same digest.
    EXPECT_EQ(DelvikUtility::dictionaryToMD5String({{"n", 5}}, secret),
              DelvikUtility::dictionaryToMD5String({{"n", "5"}}, secret));
    EXPECT_EQ(DelvikUtility::stringWithMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(DelvikUtility::stringWithMD5("彩票"), upperMd5("彩票"));
    // A space becomes %20, not a plus sign; "~" stays as it is, and 彩 is escaped as its three
    // UTF-8 bytes E5 BD A9.
    EXPECT_EQ(DelvikUtility::encodeString("a b;/?:@&=$+<>,~彩"),
              "a%20b%3B%2F%3F%3A%40%26%3D%24%2B%3C%3E%2C~%E5%BD%A9");
}

TEST(DictionaryReadersTest, PresentValuesDefaultsAndNull) {
    // The values mix types on purpose: "count" is text read as an integer, "id" is an integer read
    // as text, and "none" is a null that must behave like a missing key.
    const fnd::Value answer = fnd::Value::dictionary(
        {{"count", "12"}, {"price", 2.5}, {"none", nullptr}, {"name", "双色球"}, {"id", 20120611}});
    EXPECT_EQ(getIntValForKey(answer, "count"), 12);
    EXPECT_EQ(getIntValForKey(answer, "missing"), 0);
    EXPECT_EQ(getIntValForKey(answer, "none", 7), 7);
    EXPECT_EQ(getDoubleValForKey(answer, "price"), 2.5);
    EXPECT_EQ(getDoubleValForKey(answer, "none", 1.5), 1.5);
    EXPECT_EQ(getNumberToStringForKey(answer, "id"), "20120611");
    EXPECT_FALSE(getNumberToStringForKey(answer, "none").has_value());
    EXPECT_TRUE(isEqualToStringForKey(answer, std::string("双色球"), "name"));
    // No string against a missing key is not a match, although both sides are absent.
    EXPECT_FALSE(isEqualToStringForKey(answer, std::nullopt, "missing"));
    EXPECT_FALSE(isEqualToStringForKey(answer, std::string("12"), "none"));
    // "20120611" is split at index 4 into "2012" and "0611".
    EXPECT_EQ(substringFromIndexForKey(answer, 4, "id"), "0611");
    EXPECT_EQ(substringToIndexForKey(answer, 4, "id"), "2012");
    // 双 takes three bytes in UTF-8, so a cut after one byte would break the character.
    EXPECT_EQ(substringToIndexForKey(answer, 1, "name"), "双");
    // The name has three characters. Index 9 is cut to the end and gives an empty text, unlike an
    // absent key, which gives none.
    EXPECT_EQ(substringFromIndexForKey(answer, 9, "name"), "");
    EXPECT_FALSE(substringFromIndexForKey(answer, 0, "none").has_value());
    // Not a dictionary at all: nothing is present.
    EXPECT_EQ(getIntValForKey(fnd::Value("text"), "count", 3), 3);

    fnd::Dictionary stored{{"kept", "old"}};
    safeSetObject(stored, std::nullopt, std::string("kept"));
    safeSetObject(stored, fnd::Value("new"), std::nullopt);
    EXPECT_EQ(stored["kept"].stringValue(), "old");
    safeSetObject(stored, fnd::Value("new"), std::string("kept"));
    EXPECT_EQ(stored["kept"].stringValue(), "new");
}

TEST(LotteryTextTest, ChineseCharacters) {
    struct Case {
        const char* text;
        bool chinese;
    };
    // The cases follow the UTF-8 length: é takes two bytes, 彩 three and the emoji four, and only
    // the three-byte one counts.
    for (const Case& c : {Case{"abc", false}, Case{"é", false}, Case{"", false}, Case{"ab彩c", true},
                          Case{"\xF0\x9F\x98\x80", false}}) {
        EXPECT_EQ(hasChineseChar(c.text), c.chinese) << c.text;
    }
}

class LotteryBundleTest : public zmtest::AppTest {};

TEST_F(LotteryBundleTest, QuestionsAndAppListFromTheBundle) {
    // Until the repository's bundle is chosen, the lists cannot be found, and a question lookup
    // gives none as well.
    EXPECT_FALSE(DelvikUtility::questionListInPlist().has_value());
    EXPECT_FALSE(DelvikUtility::textOfQuestionWithID(1).has_value());
    useRepositoryBundle();
    const auto questions = DelvikUtility::questionListInPlist();
    ASSERT_TRUE(questions.has_value());
    EXPECT_FALSE(questions->empty());
    // Relies on the bundle listing the question with value 2 second, at index 1.
    EXPECT_EQ(DelvikUtility::textOfQuestionWithID(2), (*questions)[1]["text"].stringValue());
    EXPECT_FALSE(DelvikUtility::textOfQuestionWithID(404).has_value());
    const auto apps = DelvikUtility::loadAppListDataInPlist();
    ASSERT_TRUE(apps.has_value());
    // The application list exists but has no entries, which differs from a missing list.
    EXPECT_TRUE(apps->empty());
}

TEST_F(LotteryBundleTest, DatesReadInTheCurrentZone) {
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    const auto date = dateFromStringWithFormatter("2012-06-11 08:30:05", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(date.has_value());
    // Shanghai is eight hours ahead of UTC, so 08:30:05 there is 00:30:05 UTC: 1339372800 for that
    // day's midnight plus 1805 seconds.
    EXPECT_EQ(date->timeIntervalSince1970(), 1339374605);
    EXPECT_FALSE(dateFromStringWithFormatter("11/06/2012", "yyyy-MM-dd HH:mm:ss").has_value());
    const auto parts = createDateComponentWithDate(*date);
    // The last component is the weekday, counted from Sunday as 1; 11 June 2012 was a Monday,
    // hence 2.
    EXPECT_EQ(parts, (fnd::DateComponents{2012, 6, 11, 8, 30, 5, 2}));
    // The default zone is shared by the process, so it is reset for the tests that follow.
    fnd::TimeZone::resetDefaultTimeZone();
}

}  // namespace
