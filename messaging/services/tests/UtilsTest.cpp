/*
 * Tests a set of unrelated helpers: digests, identifiers, date texts, network state, URL encoding
 * and UTF-8 handling. Pure functions are tested plainly, while those that read the clock, the
 * device or the network state run under the app fixture. Several tests set shared state such as
 * the hardware address or the reachability status and then read it back through the helpers. Many
 * helpers return an empty optional when they have no result, and the tests check for that too.
 */
#include "messaging/services/Utils.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/net/Reachability.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <cctype>

#include <set>

namespace zm::msg {
namespace {

TEST(UtilsTest, DigestsUseTheDataDescriptionText) {
    // The digest is printed in groups of eight hex digits. For MD5 that makes 32 digits, 3 blanks
    // and 2 brackets, 37 in all.
    EXPECT_EQ(Utils::generateHash(Utils::kHashMd5, "abc"), "<90015098 3cd24fb0 d6963f7d 28e17f72>");
    EXPECT_EQ(Utils::generateHash(Utils::kHashMd5, "abc")->size(), 37u);
    EXPECT_EQ(Utils::generateHash(Utils::kHashSha1, "abc"), "<a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d>");
    EXPECT_EQ(Utils::generateHash(Utils::kHashSha1, "abc")->size(), 46u);  // 40 digits, 4 blanks, 2 brackets
    // A kind that is neither of the two constants gives no digest.
    EXPECT_FALSE(Utils::generateHash(2, "abc"));
    EXPECT_FALSE(Utils::GenerateHash(-1, {}));
    EXPECT_EQ(Utils::dataDescription({}), "<>");
    // Four bytes form a group, and the last group holds whatever is left, here one byte.
    EXPECT_EQ(Utils::dataDescription({0x01, 0xab, 0, 0, 0xff}), "<01ab0000 ff>");
}

TEST(UtilsTest, UuidsAreNewEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        auto uuid = Utils::createUUID();
        ASSERT_TRUE(uuid);
        EXPECT_EQ(uuid->size(), 36u);
        // Index 14 follows two groups of 8 and 4 digits with their dashes. It is the version
        // digit, and 4 stands for a random UUID.
        EXPECT_EQ((*uuid)[14], '4');
        seen.insert(*uuid);
    }
    // The set drops duplicates, so eight entries mean that all eight differ.
    EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace zm::msg

namespace zm::msg {
namespace {

class UtilsAppTest : public zmtest::AppTest {
protected:
    static fnd::Date at(int day, int hour, int minute, int second = 0) {
        return *fnd::Calendar().dateFromComponents({2012, 6, day, hour, minute, second});
    }
};

TEST_F(UtilsAppTest, RelativeTimesFollowTheDistanceAndTheDay) {
    const fnd::Date reference = at(11, 10, 30);
    struct Case {
        double secondsBefore;
        std::string text;
    };
    // Positive values lie in the past. Minutes are rounded down, so 150 seconds give 2, and at 180
    // the text changes to the clock time, 10:30 less 3 minutes. Times ahead of the reference go by
    // their distance as well: -120 reads like 120, and -3600 gives 11:30.
    for (const Case& c : {Case{30, "1分钟内"}, Case{59, "1分钟内"}, Case{60, "1分钟前"}, Case{150, "2分钟前"},
                          Case{180, "10:27"}, Case{600, "10:20"}, Case{3600, "09:30"}, Case{-120, "2分钟前"},
                          Case{-3600, "11:30"}})
        EXPECT_EQ(Utils::getTimeIntervalDesc(reference.dateByAddingTimeInterval(-c.secondsBefore), reference), c.text)
            << c.secondsBefore;
    // Only 10 hours and 31 minutes earlier, but on another day, so the date is shown instead of
    // the time.
    EXPECT_EQ(Utils::getTimeIntervalDesc(at(10, 23, 59), reference), "6月10日");
}

TEST_F(UtilsAppTest, DateTextsUseTheCurrentCalendar) {
    const fnd::Date sunday = at(10, 12, 0);
    EXPECT_EQ(Utils::getWeekdayWithDate(sunday), "星期日");
    EXPECT_EQ(Utils::getWeekdayWithDate(sunday.dateByAddingTimeInterval(86400)), "星期一");
    EXPECT_EQ(Utils::getWeekdayWithDate(sunday.dateByAddingTimeInterval(6 * 86400)), "星期六");
    EXPECT_EQ(Utils::getStringWithDate(sunday), "2012-06-10");
    EXPECT_EQ(Utils::getStringWithDate(sunday, "/", false), "06/10");
    // The separator is itself a letter of date patterns and must come out as plain text, not as a
    // day number.
    EXPECT_EQ(Utils::getStringWithDate(sunday, "d"), "2012d06d10");
    EXPECT_EQ(Utils::getStringWithDate(sunday, ""), "20120610");
    EXPECT_EQ(Utils::getDateWithString("2012-06-10 12:00", "yyyy-MM-dd HH:mm"), sunday);
    EXPECT_FALSE(Utils::getDateWithString("June", "yyyy-MM-dd"));
    EXPECT_EQ(Utils::theDateRelativeGivenDayWithInterval(-2, sunday), sunday.dateByAddingTimeInterval(-172800));
    // This line and the next read the clock twice, so they hold only while it stands still in
    // between.
    EXPECT_EQ(Utils::theDateRelativeTodayWithInterval(1), fnd::Date::now().dateByAddingTimeInterval(86400));
    EXPECT_EQ(Utils::getSecondsSince1970(), static_cast<std::uint32_t>(fnd::now()));
}

TEST_F(UtilsAppTest, DeviceIdentifiersComeFromTheHardwareAddress) {
    EXPECT_EQ(Utils::getMacAddressString(), "020000000001");
    // The device identifier is the MD5 text of the address without brackets and blanks, which
    // leaves 32 of the 37 characters.
    const std::string expected = *Utils::generateHash(Utils::kHashMd5, "020000000001");
    std::string digits;
    for (char c : expected)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    EXPECT_EQ(Utils::calcUDIDString(), digits);
    EXPECT_EQ(Utils::calcUDIDString().size(), 32u);
    // Without an address the identifier does not fail: it is still 32 digits, but a fixed text
    // that no longer tells devices apart.
    fnd::Device::current().setHardwareAddress(std::nullopt);
    EXPECT_FALSE(Utils::getMacAddressString());
    EXPECT_EQ(Utils::calcUDIDString(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(Utils::iszEzevo());
    EXPECT_FALSE(Utils::getTTIDString().empty());
}

TEST_F(UtilsAppTest, NetworkAvailabilityReadsReachability) {
    // Neither expected result is 99, so reading 0 afterwards shows that the call writes the flags
    // even when the network is unreachable.
    std::uint32_t flags = 99;
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(Utils::isNetworkAvailable());
    EXPECT_FALSE(Utils::isNetworkAvailableFlags(&flags));
    EXPECT_EQ(flags, 0u);
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(Utils::isNetworkAvailable());
    EXPECT_TRUE(Utils::isNetworkAvailableFlags(&flags));
    EXPECT_EQ(flags, Utils::kReachableFlag);
    // A caller that does not need the flags may pass null.
    EXPECT_TRUE(Utils::isNetworkAvailableFlags(nullptr));
    // Lifts the forced status, which is static and would otherwise stay in place for later tests.
    net::Reachability::setStatusForTesting(std::nullopt);
}

TEST(UtilsTest, UrlEncodingEscapesReservedCharactersOnlyForQueryValues) {
    EXPECT_EQ(Utils::urlEncode("a=b&c"), "a%3Db%26c");
    EXPECT_EQ(Utils::urlEncode(";/?:@&=+$,!'()*"), "%3B%2F%3F%3A%40%26%3D%2B%24%2C%21%27%28%29%2A");
    // In GBK the character takes two bytes, so two escapes appear instead of the three of UTF-8.
    EXPECT_EQ(Utils::urlEncode("张 x", fnd::TextEncoding::GBK), "%D5%C5%20x");
    // The text is one character that Latin-1 lacks, so there is no result rather than a
    // replacement character.
    EXPECT_FALSE(Utils::urlEncode("\xE2\x82\xAC", fnd::TextEncoding::Latin1));
    // For a whole address the separators / ? = must stay as they are; only the blank and the
    // Chinese character are escaped.
    EXPECT_EQ(Utils::encodeURL("a b/c?d=张"), "a%20b/c?d=%E5%BC%A0");
}

TEST(UtilsTest, LetterSetsAndUnreadableIdentifiers) {
    EXPECT_EQ(Utils::englishUppercaseLettersSet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(Utils::englishLowercaseLettersSet(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(Utils::getIMEI());
    EXPECT_FALSE(Utils::getSerialNumber());
    // The counter is shared by the whole process, so only the difference can be checked.
    const auto before = Utils::debugErroInfoCount();
    Utils::debugErroInfo(fnd::Value("bad answer"));
    EXPECT_EQ(Utils::debugErroInfoCount(), before + 1);
}

TEST(UtilsTest, Utf8ByteStringsEndAtTheirNul) {
    // The closing NUL is part of the result: three bytes plus one. The expected string needs its
    // length of 4 spelled out, or it would end before the NUL.
    EXPECT_EQ(Utils::SpecialUTF8String(fnd::Value("张")), std::string("\xE5\xBC\xA0\0", 4));
    // A value that is not text gives just the NUL.
    EXPECT_EQ(Utils::SpecialUTF8String(fnd::Value(12)), std::string(1, '\0'));
    // Reading ends at the first NUL even though the length given is 5, or at the length if that
    // comes first.
    EXPECT_EQ(Utils::stableStringWithUTF8String(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(Utils::stableStringWithUTF8String("abcd", 2), "ab");
    // Two bytes of a three-byte character are not valid UTF-8, so nothing is returned.
    EXPECT_FALSE(Utils::stableStringWithUTF8String("\xE5\xBC"));
}

}  // namespace
}  // namespace zm::msg
