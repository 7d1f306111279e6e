/*
 * Collects small helpers for the lottery screens: digests, lists read from the bundle, tolerant
 * reading of dictionary values, and date and text tests. The dictionary readers go through
 * present, which treats a missing key, a null value and a non-dictionary alike, so callers can
 * pass service answers without checking them first. The substring helpers build on the string
 * reader and count characters, not bytes. Nothing is cached here, so each plist call reads its
 * file again.
 */
#include "lottery/screens/support/LotteryUtilities.h"

#include "core/ServiceDigest.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TimeZone.h"
#include "platform/security/Digest.h"

#include <algorithm>
#include <cctype>

namespace zm::lottery {

namespace {

// A missing file, a failed read and a plist whose root is not an array all give none, so callers
// cannot tell these cases apart.
std::optional<fnd::Array> bundleArray(const std::string& name) {
    const auto path = fnd::Bundle::main().pathForResource(name, "plist");
    if (!path)
        return std::nullopt;
    auto bytes = fnd::readFile(*path);
    if (!bytes.ok())
        return std::nullopt;
    const fnd::Value list = fnd::PropertyList::read(*bytes);
    if (!list.isArray())
        return std::nullopt;
    return list.arrayValue();
}

// The pointer comes from the dictionary's own lookup, so use it only while that dictionary lives
// unchanged.
const fnd::Value* present(const fnd::Value& dictionary, std::string_view key) {
    if (!dictionary.isDictionary())
        return nullptr;
    const fnd::Value* value = dictionary.find(key);
    return value && !value->isNull() ? value : nullptr;
}

// Byte offset of the character at `index` (UTF-8), or the text's length when it has fewer characters.
std::size_t byteOffsetOfCharacter(const std::string& text, std::size_t index) {
    std::size_t offset = 0;
    for (std::size_t seen = 0; offset < text.size() && seen < index; ++seen) {
        ++offset;
        // Bytes of the form 10xxxxxx continue a character, so they are skipped together with its
        // first byte. In "a中b", index 2 gives offset 1 + 3 = 4, and a cut there never splits a
        // character.
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
            ++offset;
    }
    return offset;
}

}  // namespace

std::string DelvikUtility::dictionaryToMD5String(const fnd::Dictionary& parameters, std::string_view appSecret) {
    return serviceRequestDigest(parameters, appSecret);
}

std::string DelvikUtility::stringWithMD5(std::string_view text) {
    std::string digest = sec::md5Hex(sec::ByteView(text));
    // The digest is given in upper case, so compare it only with upper-case text. The unsigned
    // char parameter matters because toupper is undefined for negative values other than EOF.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

std::string DelvikUtility::encodeString(std::string_view text) {
    return fnd::percentEscape(text, ";/?:@&=$+<>,");
}

std::optional<fnd::Array> DelvikUtility::questionListInPlist() {
    return bundleArray("ProtectionQuestion");
}

std::optional<std::string> DelvikUtility::textOfQuestionWithID(int questionId) {
    const auto questions = questionListInPlist();
    if (!questions)
        return std::nullopt;
    for (const fnd::Value& question : *questions) {
        const fnd::Value* value = present(question, "value");
        // Entries without a value, or whose value has no integer form, are passed over; the first
        // entry with the id wins.
        if (value && value->asInt() == questionId)
            return question["text"].asString();
    }
    return std::nullopt;
}

std::optional<fnd::Array> DelvikUtility::loadAppListDataInPlist() {
    return bundleArray("AppList");
}

std::optional<std::string> getNumberToStringForKey(const fnd::Value& dictionary, std::string_view key) {
    const fnd::Value* value = present(dictionary, key);
    return value ? value->asString() : std::nullopt;
}

std::int64_t getIntValForKey(const fnd::Value& dictionary, std::string_view key, std::int64_t defVal) {
    const fnd::Value* value = present(dictionary, key);
    // defVal stands in only for a missing or null value. A value that is there but has no integer
    // form gives 0, even when defVal is 5.
    return value ? value->asInt().value_or(0) : defVal;
}

double getDoubleValForKey(const fnd::Value& dictionary, std::string_view key, double defVal) {
    const fnd::Value* value = present(dictionary, key);
    // Follows the integer reader: defVal for a missing or null value, 0.0 for one that cannot be
    // read as a number.
    return value ? value->asReal().value_or(0.0) : defVal;
}

bool isEqualToStringForKey(const fnd::Value& dictionary, const std::optional<std::string>& string,
                           std::string_view key) {
    const fnd::Value* value = present(dictionary, key);
    // Only a stored string can match: the number 5 does not equal "5", although
    // getNumberToStringForKey may turn numbers into text. With no string to compare, the answer is
    // false even if the value is missing too.
    return string && value && value->isString() && value->string() == *string;
}

std::optional<std::string> substringFromIndexForKey(const fnd::Value& dictionary, std::size_t index,
                                                    std::string_view key) {
    const auto text = getNumberToStringForKey(dictionary, key);
    if (!text)
        return std::nullopt;
    // An index past the end becomes the text's length, for which substr gives an empty string
    // instead of throwing. With "2012-06-11", index 5 gives "06-11".
    return text->substr(byteOffsetOfCharacter(*text, index));
}

std::optional<std::string> substringToIndexForKey(const fnd::Value& dictionary, std::size_t index,
                                                  std::string_view key) {
    const auto text = getNumberToStringForKey(dictionary, key);
    if (!text)
        return std::nullopt;
    // The character at index is left out: index 4 of "2012-06-11" gives "2012". A larger index
    // than the text has characters gives the whole text.
    return text->substr(0, byteOffsetOfCharacter(*text, index));
}

void safeSetObject(fnd::Dictionary& dictionary, const std::optional<fnd::Value>& object,
                   const std::optional<std::string>& key) {
    // With either part missing the dictionary stays as it was; an entry already stored under the
    // key is not removed.
    if (object && key)
        dictionary.set(*key, *object);
}

std::optional<fnd::Date> dateFromStringWithFormatter(std::string_view text, const std::string& pattern) {
    // Built anew for each call, so a changed locale or default time zone takes effect at once. The
    // same text can therefore give different moments on different devices.
    const fnd::DateFormatter formatter(pattern, fnd::Locale::currentLocale(), fnd::TimeZone::defaultTimeZone());
    return formatter.dateFromString(text);
}

fnd::DateComponents createDateComponentWithDate(fnd::Date date) {
    return fnd::Calendar().components(date);
}

// Answers true for any character from U+0800 to U+FFFF, so kana or "€" count as well. Testing each
// byte alone is enough, as continuation bytes start with 10 and cannot match the mask.
bool hasChineseChar(std::string_view text) {
    // A three-byte sequence starts with 1110xxxx; four-byte ones (outside U+FFFF) start with 11110xxx.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xF0) == 0xE0; });
}

}  // namespace zm::lottery
