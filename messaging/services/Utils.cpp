/*
 * Helpers for digests and identifiers, reachability, text encoding and dates, plus a counted hook.
 * Many are thin layers over one another: generateHash() formats the result of GenerateHash() with
 * dataDescription(), and calcUDIDString() strips that format again. Apart from the atomic hook
 * counter no state is kept here, so the calls need no order. Input that cannot be converted mostly
 * gives an empty optional.
 */
#include "messaging/services/Utils.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/Reachability.h"
#include "platform/security/Digest.h"
#include "platform/security/Random.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zm::msg {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Reserved characters that a single query value must not carry unescaped.
constexpr std::string_view kQueryValueReserved = ";/?:@&=+$,!'()*";

bool isValidUtf8(std::string_view bytes) { return fnd::decodeText(bytes, fnd::TextEncoding::Utf8).ok(); }

// snprintf() cuts anything longer than 31 bytes; a date such as "12月31日" takes 10 bytes in UTF-8.
std::string formatted(const char* format, int a, int b) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

// --- digests and identifiers ---

std::string Utils::dataDescription(const fnd::Bytes& data) {
    std::string text = "<";
    // Writes two digits per byte, high half first, with a space between groups of four bytes: 01
    // 02 03 04 ff becomes "<01020304 ff>", and no data gives "<>".
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0) text += ' ';
        text += kLowerDigits[data[i] >> 4];
        text += kLowerDigits[data[i] & 0x0f];
    }
    text += '>';
    return text;
}

std::optional<fnd::Bytes> Utils::GenerateHash(int code, const fnd::Bytes& data) {
    switch (code) {
    case kHashMd5: return sec::md5(data);
    case kHashSha1: return sec::sha1(data);
    default: return std::nullopt;
    }
}

std::optional<std::string> Utils::generateHash(int code, std::string_view data) {
    auto digest = GenerateHash(code, fnd::Bytes(data.begin(), data.end()));
    if (!digest) return std::nullopt;
    return dataDescription(*digest);
}

std::optional<std::string> Utils::createUUID() {
    auto bytes = sec::randomBytes(16);
    if (!bytes) return std::nullopt;
    auto& b = bytes.value();
    // Only the high half of the byte is replaced: 0xff becomes 0x0f | 0x40 = 0x4f, so the third
    // group starts with 4.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    // Only the top two bits are fixed: 0xff becomes 0x3f | 0x80 = 0xbf, so the fourth group starts
    // with 8, 9, A or B.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kUpperDigits[b[i] >> 4];
        text += kUpperDigits[b[i] & 0x0f];
    }
    return text;
}

std::optional<std::string> Utils::getMacAddressString() {
    auto address = fnd::Device::current().hardwareAddress();
    if (!address) return std::nullopt;
    std::string text;
    for (std::uint8_t byte : *address) {
        text += kUpperDigits[byte >> 4];
        text += kUpperDigits[byte & 0x0f];
    }
    return text;
}

std::string Utils::calcUDIDString() {
    std::string text = *generateHash(kHashMd5, getMacAddressString().value_or(""));
    std::string digits;
    // An MD5 description has 37 characters: 32 digits, 3 group spaces and 2 angle brackets. The
    // substr() drops the brackets and the loop the spaces, leaving the 32 digits.
    for (char c : std::string_view(text).substr(1, text.size() - 2))
        if (c != ' ') digits += c;
    return digits;
}

std::string Utils::getTTIDString() { return fnd::Settings::shared().stringValue("messaging.ttid"); }

// rfind() with position 0 can match only at the start, so this is a prefix test.
bool Utils::iszEzevo() { return fnd::Device::current().model().rfind("Phon", 0) == 0; }

std::uint32_t Utils::getSecondsSince1970() { return static_cast<std::uint32_t>(std::floor(fnd::now())); }

// The flags pointer may be null; otherwise it receives either kReachableFlag or 0.
bool Utils::isNetworkAvailableFlags(std::uint32_t* flags) {
    const bool reachable = net::Reachability::reachabilityForInternetConnection()->isReachable();
    if (flags) *flags = reachable ? kReachableFlag : 0;
    return reachable;
}

bool Utils::isNetworkAvailable() {
    std::uint32_t flags = 0;
    return isNetworkAvailableFlags(&flags);
}

// --- strings ---

std::string Utils::SpecialUTF8String(const fnd::Value& object) {
    std::string bytes = object.isString() ? object.stringValue() : std::string();
    // The terminator is part of the string and counts in size(): "ab" gives 3 bytes, and a value
    // that is no string gives a single zero byte.
    bytes.push_back('\0');
    return bytes;
}

std::optional<std::string> Utils::stableStringWithUTF8String(std::string_view bytes) {
    // Stops at the first zero byte: "ab", zero, "cd" gives length 2. With no zero byte find()
    // returns npos and min() picks the full size.
    return stableStringWithUTF8String(bytes, std::min(bytes.size(), bytes.find('\0')));
}

std::optional<std::string> Utils::stableStringWithUTF8String(std::string_view bytes, std::size_t length) {
    // substr() clamps a length beyond the end. A length that cuts a multi-byte character in two
    // leaves invalid UTF-8, and the result is none.
    const auto text = bytes.substr(0, length);
    if (!isValidUtf8(text)) return std::nullopt;
    return std::string(text);
}

namespace {

std::string letters(char first) {
    std::string set;
    // Relies on the 26 letters having consecutive codes, as in ASCII.
    for (char c = first; c < first + 26; ++c) set += c;
    return set;
}

std::atomic<std::uint64_t> g_debugErroInfoCalls{0};

}  // namespace

std::string Utils::englishUppercaseLettersSet() { return letters('A'); }
std::string Utils::englishLowercaseLettersSet() { return letters('a'); }

std::string Utils::encodeURL(std::string_view text) { return fnd::percentEscape(text, ""); }

std::optional<std::string> Utils::urlEncode(std::string_view text, fnd::TextEncoding encoding) {
    // The text is converted before it is escaped, so the escapes stand for bytes of the target
    // encoding: "中" is D6 D0 in GB18030 but E4 B8 AD in UTF-8.
    auto bytes = fnd::encodeText(text, encoding);
    if (!bytes) return std::nullopt;
    return fnd::percentEscape(bytes.value(), kQueryValueReserved);
}

// --- dates ---

std::string Utils::getStringWithDate(fnd::Date date, std::optional<std::string> separator, bool includeYear) {
    // The separator is quoted so that its letters never read as pattern fields.
    std::string sep;
    for (char c : separator.value_or("-")) sep += c == '\'' ? std::string("''") : std::string(1, c);
    // An empty separator must stay unquoted, since two quotes in a row mean a literal apostrophe
    // in a date pattern. With the year, "/" gives yyyy'/'MM'/'dd and an empty separator gives
    // yyyyMMdd.
    if (!sep.empty()) sep = "'" + sep + "'";
    const std::string pattern = (includeYear ? "yyyy" + sep : std::string()) + "MM" + sep + "dd";
    return getStringWithData(date, pattern);
}

std::optional<fnd::Date> Utils::getDateWithString(std::string_view text, const std::string& pattern) {
    return fnd::DateFormatter(pattern).dateFromString(text);
}

std::string Utils::getStringWithData(fnd::Date date, const std::string& pattern) {
    return fnd::DateFormatter(pattern).stringFromDate(date);
}

fnd::Date Utils::theDateRelativeTodayWithInterval(int days) {
    return theDateRelativeGivenDayWithInterval(days, fnd::Date::now());
}

fnd::Date Utils::theDateRelativeGivenDayWithInterval(int days, fnd::Date date) {
    // Adds days of exactly 86400 seconds, not calendar days, so the local clock time shifts when a
    // daylight-saving change lies between.
    return date.dateByAddingTimeInterval(86400.0 * days);
}

std::optional<std::string> Utils::getWeekdayWithDate(fnd::Date date) {
    static const std::array<const char*, 7> kNames = {"星期日", "星期一", "星期二", "星期三",
                                                      "星期四", "星期五", "星期六"};
    // Weekdays count from 1 for Sunday, so weekday 1 reads index 0 of the table; the range check
    // guards that index.
    const int weekday = fnd::Calendar().components(date).weekday;
    if (weekday < 1 || weekday > 7) return std::nullopt;
    return kNames[static_cast<std::size_t>(weekday - 1)];
}

std::string Utils::getTimeIntervalDesc(fnd::Date date, fnd::Date reference) {
    const fnd::Calendar calendar;
    const auto parts = calendar.components(date);
    if (!calendar.isSameDay(date, reference)) return formatted("%d月%d日", parts.month, parts.day);
    // Positive when the date lies before the reference; the cast drops fractions, so 59.9 seconds
    // count as 59.
    const auto seconds = static_cast<long long>(reference.timeIntervalSinceDate(date));
    const long long distance = std::llabs(seconds);
    // For a past time on the same day, 45 seconds give "1分钟内", 150 seconds give "2分钟前" (150 / 60 =
    // 2), and from 180 seconds on the clock time is shown, padded as in "09:05".
    if (distance >= 3600 || (seconds > 0 && distance >= 180)) return formatted("%.2d:%.2d", parts.hour, parts.minute);
    if (distance < 60) return "1分钟内";
    return std::to_string(distance / 60) + "分钟前";
}

// --- hooks ---

void Utils::debugErroInfo(const fnd::Value&) { ++g_debugErroInfoCalls; }
std::uint64_t Utils::debugErroInfoCount() { return g_debugErroInfoCalls.load(); }

}  // namespace zm::msg
