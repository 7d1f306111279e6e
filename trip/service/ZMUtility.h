#pragma once
// Class operations of the flight module: the transport's digest, query, escaping and request keys, and the
// small helpers of the screens (dates and weekdays, passenger type by age, levels, texts).

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

class ZMUtility {
  public:
    // --- transport ---
    // The text form of a parameter value: the text itself, a number in decimal, a flag "1"/"0"; "" otherwise.
    static std::string textForm(const fnd::Value& value);
    // The service digest (32 upper-case hexadecimal digits) over every key but "digest".
    static std::string dictionaryToMD5String(const fnd::Dictionary& parameters, std::string_view appSecret);
    // base, then "key=value" pairs in ascending byte order of the keys joined by "&" ("?" before the first
    // when prefixed); values pass through encodeString.
    static std::string queryStringWithBase(const std::optional<std::string>& base,
                                           const std::optional<fnd::Dictionary>& parameters, bool prefixed);
    // Percent-escapes what may not stand in a URL and ; / ? : @ & = $ + < > , # %.
    static std::string encodeString(std::string_view text);
    static std::optional<std::string> decodeString(std::string_view text);
    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(std::string_view text);
    static std::string md5WithData(const fnd::Bytes& data);
    static fnd::Bytes md5Data(const fnd::Bytes& data);
    // The request key of the registry: "" without a path or parameters, else the MD5 of the path followed by
    // each key (case-insensitive order) and its value's text form.
    static std::string md5Value(const std::optional<std::string>& path, const std::optional<fnd::Dictionary>& parameters);

    // --- texts and dates ---
    // Each UTF-16 unit in lower-case hexadecimal without padding.
    static std::string stringToHex(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss" in the default time zone; none for a text of another shape.
    static std::optional<fnd::Date> stringToDate(std::string_view text);
    static std::string dateToString(fnd::Date date);
    // "星期日" ... "星期六" for the weekday of the date in the default time zone.
    static std::string weekdayofDate(fnd::Date date);
    static std::string weekdayName(int weekday);  // 1 Sunday ... 7 Saturday; "" otherwise
    // "2013-05-01 星期三"
    static std::string dateWithWeekDay(fnd::Date date);
    // The system version as a number of its first two parts (6.1 for "6.1.2").
    static double iosVersion();
    // Index of the first threshold not below the score; 20 beyond them all.
    static int levelFromScore(std::int64_t score);
    // 0 adult, 1 child, 2 infant from the whole calendar days between the two "yyyy-MM-dd" dates: more than
    // 12 x 365 days an adult, more than 2 x 365 a child. None when either text is not such a date.
    static std::optional<int> passengerType(std::string_view birthday, std::string_view departDate);
    static double currentTimeInterval();
    // "价格↑" for "asc", "价格↓" for "desc", "" otherwise; likewise "距离" and "时间".
    static std::string priceString(std::string_view order);
    static std::string distanceString(std::string_view order);
    static std::string timeString(std::string_view order);
    // Drops a leading "0086"+1 character, else "086"+1, else a leading "-".
    static std::string getValidPhoneNumber(std::string_view phone);
    static int indexForStarEnum(int star);
    static int starEnumOfIndex(int index);
    // "trip_state_red.png" for 11 and 12, "trip_state_blue.png" for 10, "" otherwise.
    static std::string getPromotionImage(int promotionType);
    static bool isDeviceTablet();
    // The first URL scheme of the bundle's first URL type; none when absent.
    static std::optional<std::string> getURLTypesSchemeFromPlist();
    // "CFBundleVersion" of the bundle.
    static std::string getversionFromBuddle();
};

}  // namespace zm
