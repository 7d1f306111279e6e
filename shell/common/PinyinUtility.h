#pragma once
// First letters of Mandarin readings, for the alphabetical indexes of city lists. The letters come from
// each character's most common reading in the project's pinyin table (platform/foundation/Pinyin.h).

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The lower-case first letter of the character's most common reading; '#' for a code unit outside
// U+4E00 to U+9FA5 or without a reading.
char pinyinFirstLetter(char16_t character);

class ZMPinyinUtility {
public:
    // One upper-case letter or "#" for the text's first UTF-16 code unit; none for an empty text. Cities
    // whose first character has two readings get their city's letter ("厦门" X, "重庆"/"长沙"/"长春" C).
    static std::optional<std::string> pinYinFirstLetterOfString(std::string_view text);
};

}  // namespace zm
