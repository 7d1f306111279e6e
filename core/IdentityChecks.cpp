/*
 * Checks identity card and mobile numbers by fixed rules and the constant tables here. The tests
 * run in a set order, and the first one broken decides the error code; a passed check leaves the
 * caller's CheckFailure untouched. The pattern helpers index and cut their text without testing
 * its size, so verify settles the length before it calls them.
 */
#include "core/IdentityChecks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zm {

namespace {

constexpr std::array<std::string_view, 35> kRegionCodes{
    "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34", "35", "36", "37", "41", "42", "43",
    "44", "45", "46", "50", "51", "52", "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};

constexpr std::array<std::string_view, 3> kDenyList{"13800138000", "13800100500", "13010112500"};

// An empty text passes, since all_of holds for an empty range.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Needs two characters already known to be digits: "07" gives 7.
int twoDigitNumber(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// A month and day of a birth date: day 31 only in the long months, 30 in the others, and February 29 only
// in a leap year.
bool validMonthDay(std::string_view monthDay, bool leap) {
    if (!allDigits(monthDay))
        return false;
    const int month = twoDigitNumber(monthDay.substr(0, 2));
    const int day = twoDigitNumber(monthDay.substr(2, 2));
    static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is settled before kDays is indexed with month - 1, so "1301" stops here.
    if (month < 1 || month > 12 || day < 1)
        return false;
    if (month == 2 && !leap)
        return day <= 28;
    return day <= kDays[static_cast<std::size_t>(month - 1)];
}

// A first digit of 1 to 9, then five more digits: the region and district.
bool validPlace(std::string_view number) { return number[0] != '0' && allDigits(number.substr(0, 6)); }

// 18 characters: place, a birth year of 19xx or 20xx, month and day, three digits and the check character.
bool matchesLongPattern(std::string_view n, bool leap) {
    const std::string_view century = n.substr(6, 2);
    const char last = n[17];
    return validPlace(n) && (century == "19" || century == "20") && validMonthDay(n.substr(10, 4), leap) &&
           allDigits(n.substr(14, 3)) && (std::isdigit(static_cast<unsigned char>(last)) || last == 'X' || last == 'x');
}

// 15 digits: place, a two-digit year, month and day, three digits.
bool matchesShortPattern(std::string_view n, bool leap) {
    return validPlace(n) && validMonthDay(n.substr(8, 4), leap) && allDigits(n.substr(12, 3));
}

// Answers false in every case, so a check can record the rule and return in one statement; failure
// may be null.
bool fail(CheckFailure* failure, const char* domain, int code) {
    if (failure)
        *failure = CheckFailure{domain, code};
    return false;
}

}  // namespace

bool ZMIDCardUtils::isNumber(const std::string& text, std::size_t start, std::size_t length, CheckFailure* failure) {
    // substr throws when start lies beyond the end, so the range is tested first; a range too long
    // gets the same 102 as a letter.
    if (start + length > text.size() || !allDigits(std::string_view(text).substr(start, length)))
        return fail(failure, kIdCardErrorDomain, 102);
    return true;
}

bool ZMIDCardUtils::isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

char ZMIDCardUtils::caculateCheckBit(const std::string& digits) {
    static constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::string_view kCheckCharacters = "10X98765432";
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size() && i < digits.size(); ++i)
        sum += (digits[i] - '0') * kWeights[i];
    // A weighted sum of 167 leaves remainder 2 and picks 'X'. Characters below '0' can make the
    // sum negative; adding 11 keeps the index valid, as -3 becomes 8.
    return kCheckCharacters[static_cast<std::size_t>(((sum % 11) + 11) % 11)];
}

bool ZMIDCardUtils::verify(const std::string& number, CheckFailure* failure) {
    // The region comes before the length, so an empty or one-character number fails with 100, not
    // 101.
    const std::string_view region = std::string_view(number).substr(0, std::min<std::size_t>(2, number.size()));
    if (std::find(kRegionCodes.begin(), kRegionCodes.end(), region) == kRegionCodes.end())
        return fail(failure, kIdCardErrorDomain, 100);

    if (number.size() == 18) {
        // stoi throws on text without a leading number, so the year digits are checked first.
        if (!isNumber(number, 6, 4, failure))
            return false;
        const int year = std::stoi(number.substr(6, 4));
        if (!matchesLongPattern(number, isLeapYear(year)))
            return fail(failure, kIdCardErrorDomain, 103);
        // caculateCheckBit answers an upper-case 'X', while the pattern also lets 'x' through.
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(number[17])));
        if (last != caculateCheckBit(number))
            return fail(failure, kIdCardErrorDomain, 104);
        return true;
    }
    if (number.size() == 15) {
        if (!isNumber(number, 6, 2, failure))
            return false;
        // Two year digits mean 19xx: "85" is 1985, and "00" is 1900, no leap year, so February 29
        // fails.
        const int year = 1900 + std::stoi(number.substr(6, 2));
        if (!matchesShortPattern(number, isLeapYear(year)))
            return fail(failure, kIdCardErrorDomain, 103);
        return true;
    }
    return fail(failure, kIdCardErrorDomain, 101);
}

// True means denied, and failure is filled on true; fail answers false, so its result is dropped.
bool ZMPhoneUtils::isDenyNumber(const std::string& number, CheckFailure* failure) {
    if (std::find(kDenyList.begin(), kDenyList.end(), number) == kDenyList.end())
        return false;
    fail(failure, kPhoneNumberErrorDomain, 102);
    return true;
}

bool ZMPhoneUtils::isNumber(const std::string& text, CheckFailure* failure) {
    if (!allDigits(text))
        return fail(failure, kPhoneNumberErrorDomain, 101);
    return true;
}

bool ZMPhoneUtils::isMobileNumber(const std::string& number, CheckFailure* failure) {
    if (isDenyNumber(number, failure))
        return false;
    if (number.size() != 11)
        return fail(failure, kPhoneNumberErrorDomain, 100);
    if (!isNumber(number, failure))
        return false;
    // The length test above makes both indexes valid. A number starting "139" passes, one starting
    // "129" fails with 101.
    if (number[0] != '1' || std::string_view("3458").find(number[1]) == std::string_view::npos)
        return fail(failure, kPhoneNumberErrorDomain, 101);
    return true;
}

}  // namespace zm
