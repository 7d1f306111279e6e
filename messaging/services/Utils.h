#pragma once
// Small services the messaging kit shares: digests in the text form the kit sends and stores, new UUIDs,
// device identifiers, URL encoding, UTF-8 byte strings for the message encoder and date texts for
// conversation lists, and the pinyin readings, search texts and section initials of contact names.
// Stateless and safe on any thread.

#include "platform/foundation/Date.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

class Utils {
public:
    // Digest codes of generateHash.
    static constexpr int kHashSha1 = 0;
    static constexpr int kHashMd5 = 1;

    // --- digests and identifiers ---
    // The text form of a data value: "<", lower-case hex digits in groups of four bytes separated by a
    // blank, ">" (37 characters for an MD5 digest, 46 for SHA-1).
    static std::string dataDescription(const fnd::Bytes& data);
    // The digest of `data` (code 1: MD5, code 0: SHA-1); none for any other code.
    static std::optional<fnd::Bytes> GenerateHash(int code, const fnd::Bytes& data);
    // The digest's text form; none for an unknown code.
    static std::optional<std::string> generateHash(int code, std::string_view data);
    // A version 4 UUID from the secure random source: 36 upper-case characters; none when no random
    // bytes can be had.
    static std::optional<std::string> createUUID();
    // The device's hardware address as 12 upper-case hex digits; none when it cannot be read.
    static std::optional<std::string> getMacAddressString();
    // 32 lower-case hex digits: the MD5 of the hardware address text (of nothing when there is none).
    static std::string calcUDIDString();
    // The kit's channel id, a setting of the build.
    static std::string getTTIDString();
    static bool iszEzevo();
    static std::uint32_t getSecondsSince1970();
    // Neither can be read on this platform: always none.
    static std::optional<std::string> getIMEI() { return std::nullopt; }
    static std::optional<std::string> getSerialNumber() { return std::nullopt; }
    // The "reachable" bit of the network flags.
    static constexpr std::uint32_t kReachableFlag = 2;
    // Whether the internet is reachable; the flags (kReachableFlag or 0) go to `flags` when given.
    static bool isNetworkAvailableFlags(std::uint32_t* flags);
    static bool isNetworkAvailable();

    // --- strings ---
    // The UTF-8 bytes of a text value followed by a NUL; of "" for anything else.
    static std::string SpecialUTF8String(const fnd::Value& object);
    // Text from NUL-terminated bytes (up to the first NUL); none when they are not valid UTF-8.
    static std::optional<std::string> stableStringWithUTF8String(std::string_view bytes);
    // Text from exactly `bytes`; none when they are not valid UTF-8.
    static std::optional<std::string> stableStringWithUTF8String(std::string_view bytes, std::size_t length);
    // "A" to "Z" and "a" to "z".
    static std::string englishUppercaseLettersSet();
    static std::string englishLowercaseLettersSet();
    // Escapes what may not stand in a URL, leaving reserved characters as they are.
    static std::string encodeURL(std::string_view text);
    // Escapes the text in `encoding` so that it can stand as one query value (reserved characters
    // included); none when the text has no form in that encoding.
    static std::optional<std::string> urlEncode(std::string_view text,
                                                fnd::TextEncoding encoding = fnd::TextEncoding::Utf8);

    // --- pinyin (UtilsPinyin.cpp) ---
    // Characters of the kit's view that have several readings, and readings per character, at most.
    static constexpr std::size_t kMaxMultiReadingCharacters = 164;
    static constexpr std::size_t kMaxReadings = 3;
    // Spellings a search text holds at most; beyond it further characters add their first reading only.
    static constexpr std::size_t kMaxSearchSpellings = 256;
    // The readings of one character, first reading first; outside U+4E00-U+9FA5 (or without a reading)
    // the character itself.
    static std::vector<std::string> findPinyin(char16_t character);
    // The section initial of the text's first character: "A"-"Z" from its first reading, "^" for a
    // Chinese character without a Latin reading, else the character itself; none for "".
    static std::optional<std::string> getPinyinCapChar(std::string_view text);
    // Every spelling of the text, one line each: full pinyin, a tab, the initials ("changhang\tch\n...").
    static std::string getPinyinLookforString(std::string_view text);
    // The search field to store for `name`: the name's search text, appended to an existing field that
    // holds a single spelling; a field of several lines stays as it is.
    static std::string genNewSearchField(const std::optional<std::string>& existing, std::string_view name);

    // --- dates, on the current calendar and time zone ---
    // "yyyy<sep>MM<sep>dd" (or "MM<sep>dd" without the year); the separator defaults to "-".
    static std::string getStringWithDate(fnd::Date date, std::optional<std::string> separator = {},
                                         bool includeYear = true);
    static std::optional<fnd::Date> getDateWithString(std::string_view text, const std::string& pattern);
    static std::string getStringWithData(fnd::Date date, const std::string& pattern);
    static fnd::Date theDateRelativeTodayWithInterval(int days);
    static fnd::Date theDateRelativeGivenDayWithInterval(int days, fnd::Date date);
    // "星期日" ... "星期六".
    static std::optional<std::string> getWeekdayWithDate(fnd::Date date);
    // The conversation-list time of `date` seen from `reference`: within a minute, minutes ago, the hour
    // and minute, or the month and day of another day.
    static std::string getTimeIntervalDesc(fnd::Date date, fnd::Date reference);

    // --- hooks ---
    // Called by the web requests with what went wrong in an answer; counts the calls (a breakpoint goes
    // here). The information is never logged: it may hold a whole answer.
    static void debugErroInfo(const fnd::Value& information);
    static std::uint64_t debugErroInfoCount();

private:
    static std::vector<std::string> readingsOf(char32_t character);
};

}  // namespace zm::msg
