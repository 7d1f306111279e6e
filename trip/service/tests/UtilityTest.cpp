/*
 * Checks the ZMUtility helpers for query text, digests, passenger types, levels, phone numbers and
 * dates against exact results, so a changed separator, order or limit shows up as a failure. Most
 * cases are plain tests, since they only pass arguments in and compare what comes back. The date
 * and version cases use the TripTest fixture because they depend on its time zone, locale, device,
 * bundle and clock.
 */
#include "TripTestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "trip/service/ZMUtility.h"

namespace {

using zm::ZMUtility;

TEST(TripUtility, QueryTextSortsKeysAndEscapesValues) {
    // Keys sort by byte value, so B comes before a, b and c. The boolean true is written as 1, the
    // number 180 as its digits, and a space becomes %20 rather than a plus sign.
    const fnd::Dictionary parameters{{"b", "x y"}, {"a", 180}, {"B", true}, {"c", "1;2/3?4:5@6&7=8$9+0,#%<>"}};
    EXPECT_EQ(ZMUtility::queryStringWithBase(std::string("ticket/search"), parameters, true),
              "ticket/search?B=1&a=180&b=x%20y&c=1%3B2%2F3%3F4%3A5%406%267%3D8%249%2B0%2C%23%25%3C%3E");
    // Without a base the text starts directly with the first key and has no question mark; the
    // nine characters compared are exactly "B=1&a=180".
    EXPECT_EQ(ZMUtility::queryStringWithBase(std::nullopt, parameters, false).substr(0, 9), "B=1&a=180");
    // An empty dictionary adds no question mark to the base, and with neither base nor parameters
    // the result is empty.
    EXPECT_EQ(ZMUtility::queryStringWithBase(std::string("base"), fnd::Dictionary(), true), "base");
    EXPECT_EQ(ZMUtility::queryStringWithBase(std::nullopt, std::nullopt, true), "");
    EXPECT_EQ(ZMUtility::encodeString("杭州"), "%E6%9D%AD%E5%B7%9E");
    EXPECT_EQ(ZMUtility::decodeString("%E6%9D%AD%E5%B7%9E"), "杭州");
}

TEST(TripUtility, DigestCoversEveryKeyButTheDigestBetweenTwoSecrets) {
    // The keys are given unsorted on purpose of the check: sorted they are a, b, token, with
    // digest skipped. An empty value still contributes its key, which gives S, a1, b2, token, S.
    const fnd::Dictionary parameters{{"b", "2"}, {"a", 1}, {"digest", "old"}, {"token", ""}};
    EXPECT_EQ(ZMUtility::dictionaryToMD5String(parameters, "S"), ZMUtility::md5("Sa1b2tokenS"));
    // The text form is upper-case hexadecimal, 32 characters, while md5Data returns the 16 raw
    // bytes. A comparison with lower-case hex would fail.
    EXPECT_EQ(ZMUtility::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(ZMUtility::md5WithData(fnd::Bytes{'a', 'b', 'c'}), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(ZMUtility::md5Data(fnd::Bytes{'a', 'b', 'c'}).size(), 16u);
}

TEST(TripUtility, RequestKeysIgnoreLetterCaseInTheirOrder) {
    // A missing prefix or missing dictionary gives an empty string, but an empty dictionary is
    // valid and hashes the prefix alone.
    EXPECT_EQ(ZMUtility::md5Value(std::nullopt, fnd::Dictionary{{"a", "1"}}), "");
    EXPECT_EQ(ZMUtility::md5Value(std::string("p"), std::nullopt), "");
    // The prefix stands only in front here, unlike the digest, which puts its secret at both ends.
    EXPECT_EQ(ZMUtility::md5Value(std::string("p"), fnd::Dictionary{{"b", "2"}, {"A", "1"}}), ZMUtility::md5("pA1b2"));
    EXPECT_EQ(ZMUtility::md5Value(std::string("p"), fnd::Dictionary()), ZMUtility::md5("p"));
}

TEST(TripUtility, PassengerTypeCountsWholeCalendarDays) {
    struct Case {
        const char* birthday;
        const char* departure;
        // Empty when either date cannot be read: a day that does not exist, a two-digit year or an
        // empty text.
        std::optional<int> type;
    };
    // 2001-03-13 lies exactly 12 x 365 days before 2013-03-10 (three leap days between), 2011-03-11 exactly
    // 2 x 365 days; daylight saving never shifts the count.
    const Case cases[] = {
        {"2001-03-13", "2013-03-10", 1}, {"2001-03-12", "2013-03-10", 0}, {"2011-03-11", "2013-03-10", 2},
        {"2011-03-10", "2013-03-10", 1}, {"2013-03-10", "2013-03-10", 2}, {"1980-01-02", "2013-03-10", 0},
        {"2013-02-30", "2013-03-10", std::nullopt}, {"13-03-10", "2013-03-10", std::nullopt},
        {"2001-03-13", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMUtility::passengerType(c.birthday, c.departure), c.type) << c.birthday << " " << c.departure;
}

TEST(TripUtility, LevelsPhonesStarsAndTexts) {
    // Scores up to 3, negative ones included, stay at level 0, and 4 starts level 1. At the top,
    // 10000000 still belongs to level 19 and one point more reaches 20.
    EXPECT_EQ(ZMUtility::levelFromScore(3), 0);
    EXPECT_EQ(ZMUtility::levelFromScore(4), 1);
    EXPECT_EQ(ZMUtility::levelFromScore(-5), 0);
    EXPECT_EQ(ZMUtility::levelFromScore(10000000), 19);
    EXPECT_EQ(ZMUtility::levelFromScore(10000001), 20);
    // A leading 0086 or 086 is dropped along with the dash or space after it. A text that is only
    // the prefix leaves nothing.
    EXPECT_EQ(ZMUtility::getValidPhoneNumber("0086-13800000000"), "13800000000");
    EXPECT_EQ(ZMUtility::getValidPhoneNumber("086 13800000000"), "13800000000");
    EXPECT_EQ(ZMUtility::getValidPhoneNumber("-13800000000"), "13800000000");
    EXPECT_EQ(ZMUtility::getValidPhoneNumber("13800000000"), "13800000000");
    EXPECT_EQ(ZMUtility::getValidPhoneNumber("0086"), "");
    // Values outside the known stars fall back to index 0. In the other direction index 0 gives
    // -1, while an index past the end, such as 6, gives 0.
    EXPECT_EQ(ZMUtility::indexForStarEnum(-1), 0);
    EXPECT_EQ(ZMUtility::indexForStarEnum(3), 3);
    EXPECT_EQ(ZMUtility::indexForStarEnum(7), 0);
    EXPECT_EQ(ZMUtility::starEnumOfIndex(0), -1);
    EXPECT_EQ(ZMUtility::starEnumOfIndex(5), 5);
    EXPECT_EQ(ZMUtility::starEnumOfIndex(6), 0);
    EXPECT_EQ(ZMUtility::priceString("asc"), "价格↑");
    EXPECT_EQ(ZMUtility::distanceString("desc"), "距离↓");
    // Only "asc" and "desc" get a label with an arrow; another word gives an empty text, not a
    // label without an arrow.
    EXPECT_EQ(ZMUtility::timeString("up"), "");
    EXPECT_EQ(ZMUtility::getPromotionImage(11), "trip_state_red.png");
    EXPECT_EQ(ZMUtility::getPromotionImage(10), "trip_state_blue.png");
    EXPECT_EQ(ZMUtility::getPromotionImage(9), "");
    // Each character becomes the hexadecimal of its Unicode value without padding: A is 41 and 杭
    // is 676d, not its three UTF-8 bytes.
    EXPECT_EQ(ZMUtility::stringToHex("A杭"), "41676d");
}

class TripUtilityDates : public triptest::TripTest {};

TEST_F(TripUtilityDates, WeekdaysDatesAndVersions) {
    const auto sunday = ZMUtility::stringToDate("2013-05-05 12:00:00");
    // Stops the test here on a failed parse, because the lines below dereference the date.
    ASSERT_TRUE(sunday);
    EXPECT_EQ(ZMUtility::weekdayofDate(*sunday), "星期日");
    EXPECT_EQ(ZMUtility::dateWithWeekDay(*sunday), "2013-05-05 星期日");
    EXPECT_EQ(ZMUtility::dateToString(*sunday), "2013-05-05 12:00:00");
    // The time of day is required; a date alone is not read as midnight.
    EXPECT_EQ(ZMUtility::stringToDate("2013-05-05"), std::nullopt);
    EXPECT_EQ(ZMUtility::weekdayName(8), "");
    EXPECT_DOUBLE_EQ(ZMUtility::iosVersion(), 6.1);
    // Only the first two parts of the version count, so 5.0.1 is read as 5.0.
    fnd::Device::current().setSystemVersion("5.0.1");
    EXPECT_DOUBLE_EQ(ZMUtility::iosVersion(), 5.0);
    EXPECT_EQ(ZMUtility::getversionFromBuddle(), fnd::Bundle::main().version());
    EXPECT_EQ(ZMUtility::getURLTypesSchemeFromPlist(), std::nullopt);
    EXPECT_DOUBLE_EQ(ZMUtility::currentTimeInterval(), zmtest::kTestEpoch);
}

}  // namespace
