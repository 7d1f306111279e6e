#pragma once
// Small stateless tools of the lottery and flight screens: the services' request digest, MD5 and URL
// escaping (DelvikUtility), the security questions of the bundle, typed readers of answer dictionaries,
// date parsing with a pattern, a date's calendar components and a test for Chinese characters.

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm::lottery {

class DelvikUtility {
public:
    // The services' digest (secret, then every key and value in key order, then the secret again), as 32
    // upper-case hexadecimal digits.
    static std::string dictionaryToMD5String(const fnd::Dictionary& parameters, std::string_view appSecret);
    // MD5 of the text's UTF-8 bytes, 32 upper-case hexadecimal digits (the empty text included).
    static std::string stringWithMD5(std::string_view text);
    // Escaped so that it can stand as one query value: everything URL syntax refuses and ; / ? : @ & = $ + < > ,
    static std::string encodeString(std::string_view text);

    // "ProtectionQuestion.plist" of the bundle (entries with "value" and "text"); none when missing or
    // unreadable.
    static std::optional<fnd::Array> questionListInPlist();
    // The "text" of the first question whose "value" reads as that integer.
    static std::optional<std::string> textOfQuestionWithID(int questionId);
    // "AppList.plist" of the bundle as read; none when missing or unreadable.
    static std::optional<fnd::Array> loadAppListDataInPlist();
};

// Readers of an answer dictionary. A key is present when it holds a value that is not null; a dictionary
// that is not one reads as having no keys.
std::optional<std::string> getNumberToStringForKey(const fnd::Value& dictionary, std::string_view key);
std::int64_t getIntValForKey(const fnd::Value& dictionary, std::string_view key, std::int64_t defVal = 0);
double getDoubleValForKey(const fnd::Value& dictionary, std::string_view key, double defVal = 0.0);
// Yes when the string is given and the key holds exactly that text.
bool isEqualToStringForKey(const fnd::Value& dictionary, const std::optional<std::string>& string,
                           std::string_view key);
// The value's text from a character index to its end, or its first `index` characters (characters, not
// bytes); an index past the end is cut to the end. None when the key is not present.
std::optional<std::string> substringFromIndexForKey(const fnd::Value& dictionary, std::size_t index,
                                                    std::string_view key);
std::optional<std::string> substringToIndexForKey(const fnd::Value& dictionary, std::size_t index,
                                                  std::string_view key);
// Stores the object only when both it and the key are given; otherwise the dictionary stays as it is.
void safeSetObject(fnd::Dictionary& dictionary, const std::optional<fnd::Value>& object,
                   const std::optional<std::string>& key);

// The text read with the pattern in the current locale and time zone; none when it does not match.
std::optional<fnd::Date> dateFromStringWithFormatter(std::string_view text, const std::string& pattern);
// Year to second and weekday of the date in the default time zone.
fnd::DateComponents createDateComponentWithDate(fnd::Date date);

// Whether some character takes three bytes in UTF-8 (U+0800 to U+FFFF, the block of the Chinese characters);
// characters beyond U+FFFF do not count.
bool hasChineseChar(std::string_view text);

}  // namespace zm::lottery
