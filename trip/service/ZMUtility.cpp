/*
 * Builds the text the transport sends or hashes, and converts dates, scores and codes for the
 * screens. It keeps no state of its own: results come from the arguments or from the platform's
 * clock, calendar, device and bundle. Queries and request keys both go through sortedEntries and
 * textForm, so the dictionary's own order does not normally matter, but they sort by different
 * rules. Sort order, escaping and letter case are part of the result, and changing any of them
 * changes the queries or keys produced.
 */
#include "trip/service/ZMUtility.h"

#include "core/ServiceDigest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Digest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <vector>

namespace zm {
namespace {

// Includes "&" and "=", which would otherwise break up the pairs of a query, and "%", so text that
// is already escaped is escaped again: "%26" becomes "%2526".
constexpr std::string_view kEscapedForService = ";/?:@&=$+<>,#%";

std::string upper(std::string text) {
    // The character is taken as unsigned because toupper is undefined for negative values, which
    // bytes of non-ASCII text can have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// Returns pointers into the dictionary, so it must outlive the result and stay unchanged
// meanwhile. The loop has to bind by reference; the address of a copy would dangle.
std::vector<const fnd::Dictionary::Entry*> sortedEntries(const fnd::Dictionary& parameters, bool ignoringCase) {
    std::vector<const fnd::Dictionary::Entry*> entries;
    for (const auto& entry : parameters)
        entries.push_back(&entry);
    // Keys that differ only in case compare equal when case is ignored; the stable sort then keeps
    // them in the dictionary's order.
    std::stable_sort(entries.begin(), entries.end(), [ignoringCase](const auto* a, const auto* b) {
        return ignoringCase ? lessIgnoringCase(a->first, b->first) : a->first < b->first;
    });
    return entries;
}

// Whole days from 1970-01-01 of a strict "yyyy-MM-dd" (proleptic Gregorian).
std::optional<std::int64_t> civilDays(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Checking every digit position first keeps stoi from throwing and from accepting a sign or a
    // space, as in "+013".
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    }
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const unsigned month = static_cast<unsigned>(std::stoi(std::string(text.substr(5, 2))));
    const unsigned day = static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))));
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // Refuses dates the calendar lacks, such as 2013-02-29.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date).time_since_epoch().count();
}

// The order is matched exactly; any other word gives an empty text without even the title.
std::string arrowText(std::string_view title, std::string_view order) {
    if (order == "asc")
        return std::string(title) + "\u2191";
    if (order == "desc")
        return std::string(title) + "\u2193";
    return {};
}

fnd::DateFormatter httpDateFormatter() {
    return fnd::DateFormatter("yyyy-MM-dd HH:mm:ss");
}

}  // namespace

std::string ZMUtility::textForm(const fnd::Value& value) {
    return value.asString().value_or(std::string());
}

std::string ZMUtility::dictionaryToMD5String(const fnd::Dictionary& parameters, std::string_view appSecret) {
    return serviceRequestDigest(parameters, appSecret);
}

std::string ZMUtility::queryStringWithBase(const std::optional<std::string>& base,
                                           const std::optional<fnd::Dictionary>& parameters, bool prefixed) {
    std::string query = base.value_or(std::string());
    // Without parameters the base is returned alone, with no "?" even when prefixed is set.
    if (!parameters || parameters->empty())
        return query;
    bool first = true;
    // Plain byte order puts upper-case keys before lower-case ones. With base "u", prefixed, and b
    // = "1", a = "x&y", the result is "u?a=x%26y&b=1".
    for (const auto* entry : sortedEntries(*parameters, false)) {
        if (first) {
            if (prefixed)
                query += '?';
            first = false;
        } else {
            query += '&';
        }
        query += entry->first;
        query += '=';
        query += encodeString(textForm(entry->second));
    }
    return query;
}

std::string ZMUtility::encodeString(std::string_view text) {
    return fnd::percentEscape(text, kEscapedForService);
}

std::optional<std::string> ZMUtility::decodeString(std::string_view text) {
    return fnd::percentUnescape(text);
}

std::string ZMUtility::md5(std::string_view text) {
    return upper(sec::md5Hex(text));
}

std::string ZMUtility::md5WithData(const fnd::Bytes& data) {
    return upper(sec::md5Hex(data));
}

fnd::Bytes ZMUtility::md5Data(const fnd::Bytes& data) {
    return sec::md5(data);
}

std::string ZMUtility::md5Value(const std::optional<std::string>& path, const std::optional<fnd::Dictionary>& parameters) {
    // A missing dictionary gives "", but an empty one still gives the MD5 of the path alone.
    if (!path || !parameters)
        return {};
    std::string text = *path;
    // Key and value are joined with no separator and no escaping: path "p" with b = "2" and A =
    // "1" hashes "pA1b2". Byte order is not used here, unlike in queryStringWithBase.
    for (const auto* entry : sortedEntries(*parameters, true)) {
        text += entry->first;
        text += textForm(entry->second);
    }
    return md5(text);
}

std::string ZMUtility::stringToHex(std::string_view text) {
    std::string hex;
    char buffer[8];
    // A unit has at most four digits, so the buffer suffices. "A中" gives "414e2d"; a character
    // outside the basic plane gives two units.
    for (char16_t unit : fnd::toUtf16(text)) {
        std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(unit));
        hex += buffer;
    }
    return hex;
}

std::optional<fnd::Date> ZMUtility::stringToDate(std::string_view text) {
    return httpDateFormatter().dateFromString(text);
}

std::string ZMUtility::dateToString(fnd::Date date) {
    return httpDateFormatter().stringFromDate(date);
}

std::string ZMUtility::weekdayName(int weekday) {
    static constexpr std::array<std::string_view, 7> kNames{"星期日", "星期一", "星期二", "星期三",
                                                           "星期四", "星期五", "星期六"};
    if (weekday < 1 || weekday > 7)
        return {};
    return std::string(kNames[static_cast<std::size_t>(weekday - 1)]);
}

std::string ZMUtility::weekdayofDate(fnd::Date date) {
    return weekdayName(fnd::Calendar().components(date).weekday);
}

std::string ZMUtility::dateWithWeekDay(fnd::Date date) {
    const auto parts = fnd::Calendar().components(date);
    return fnd::stringWithFormat("%d-%02d-%02d %@", parts.year, parts.month, parts.day, weekdayName(parts.weekday));
}

double ZMUtility::iosVersion() {
    const std::string version = fnd::Device::current().systemVersion();
    const auto firstDot = version.find('.');
    // For "6.1.2" the dots are at 1 and 3, so "6.1" is parsed. With fewer than two dots the
    // position is npos and substr takes the whole text.
    const auto secondDot = firstDot == std::string::npos ? firstDot : version.find('.', firstDot + 1);
    return std::strtod(version.substr(0, secondDot).c_str(), nullptr);
}

int ZMUtility::levelFromScore(std::int64_t score) {
    static constexpr std::array<std::int64_t, 20> kThresholds{
        3, 10, 40, 90, 150, 250, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
        1000000, 2000000, 5000000, 10000000};
    // The thresholds must stay ascending for the first hit to be right. Scores up to 3, negative
    // ones included, give 0; 4 to 10 give 1; 11 gives 2.
    for (std::size_t i = 0; i < kThresholds.size(); ++i) {
        if (kThresholds[i] >= score)
            return static_cast<int>(i);
    }
    return static_cast<int>(kThresholds.size());
}

std::optional<int> ZMUtility::passengerType(std::string_view birthday, std::string_view departDate) {
    const auto born = civilDays(birthday);
    const auto departs = civilDays(departDate);
    if (!born || !departs)
        return std::nullopt;
    // Both limits are strict and count plain days: 4381 days is 0, 4380 is 1, 731 is 1 and 730 is
    // 2. A departure before the birthday gives a negative count and so 2.
    const std::int64_t days = *departs - *born;
    if (days > 12 * 365)
        return 0;
    if (days > 2 * 365)
        return 1;
    return 2;
}

double ZMUtility::currentTimeInterval() {
    return fnd::Date::now().timeIntervalSince1970();
}

std::string ZMUtility::priceString(std::string_view order) {
    return arrowText("价格", order);
}

std::string ZMUtility::distanceString(std::string_view order) {
    return arrowText("距离", order);
}

std::string ZMUtility::timeString(std::string_view order) {
    return arrowText("时间", order);
}

std::string ZMUtility::getValidPhoneNumber(std::string_view phone) {
    // Prefix lengths count characters; the prefixes are ASCII, the character after them may not be.
    auto dropPrefixAndOne = [&](std::string_view prefix) -> std::optional<std::string> {
        // No value means the prefix is absent; an empty string means it matched and nothing was
        // left. The callers below rely on this difference to stop at the first match.
        if (!phone.starts_with(prefix))
            return std::nullopt;
        // Counted in UTF-16 units because the range below is too; cutting by bytes could split a
        // multi-byte character after the prefix. "0086-123" has 8 units and skips 5, leaving
        // "123"; a bare "0086" has 4 and gives "".
        const std::size_t units = fnd::utf16Length(phone);
        const std::size_t skip = prefix.size() + 1;
        if (units < skip)
            return std::string();
        return fnd::substringWithRange(phone, {skip, units - skip}).value_or(std::string());
    };
    if (auto rest = dropPrefixAndOne("0086"))
        return *rest;
    if (auto rest = dropPrefixAndOne("086"))
        return *rest;
    if (phone.starts_with("-"))
        return std::string(phone.substr(1));
    return std::string(phone);
}

// Index 0 stands for -1 and also takes in every value outside 1 to 5.
int ZMUtility::indexForStarEnum(int star) {
    if (star == -1)
        return 0;
    return star >= 1 && star <= 5 ? star : 0;
}

// Reverses indexForStarEnum for -1 and 1 to 5. An index outside 0 to 5 gives 0, not -1.
int ZMUtility::starEnumOfIndex(int index) {
    if (index == 0)
        return -1;
    return index >= 1 && index <= 5 ? index : 0;
}

std::string ZMUtility::getPromotionImage(int promotionType) {
    if (promotionType == 11 || promotionType == 12)
        return "trip_state_red.png";
    if (promotionType == 10)
        return "trip_state_blue.png";
    return {};
}

bool ZMUtility::isDeviceTablet() {
    return fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad;
}

std::optional<std::string> ZMUtility::getURLTypesSchemeFromPlist() {
    const fnd::Value types = fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    const fnd::Value scheme = types.at(0)["CFBundleURLSchemes"].at(0);
    // One check at the end covers the whole chain of lookups: whatever is not a string there gives
    // none.
    if (!scheme.isString())
        return std::nullopt;
    return scheme.string();
}

std::string ZMUtility::getversionFromBuddle() {
    return fnd::Bundle::main().version();
}

}  // namespace zm
