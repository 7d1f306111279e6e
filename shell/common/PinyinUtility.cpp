/*
 * Maps a text to the index letter of its first character: a short list of city names is checked
 * first, then the pinyin table.
 */
#include "shell/common/PinyinUtility.h"

#include "platform/foundation/Pinyin.h"
#include "platform/foundation/StringUtils.h"

#include <array>
#include <utility>

namespace zm {

char pinyinFirstLetter(char16_t character) {
    const std::string_view reading = fnd::pinyin::firstReading(character);
    return reading.empty() ? '#' : reading.front();
}

std::optional<std::string> ZMPinyinUtility::pinYinFirstLetterOfString(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // The table's first reading of these cities' first characters is not the one the city name uses.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCities = {{
        {"厦门", "X"},
        {"重庆", "C"},
        {"长沙", "C"},
        {"长春", "C"},
    }};
    // Matched by prefix and before the table, so a longer text such as "长沙市" also gives C.
    for (const auto& [prefix, letter] : kCities) {
        if (text.starts_with(prefix))
            return std::string(letter);
    }
    const std::optional<char16_t> first = fnd::characterAtIndex(text, 0);
    const char letter = first ? pinyinFirstLetter(*first) : '#';
    // 'x' - 'a' + 'A' is 'X'; '#' bypasses the shift, which would turn it into another character.
    return std::string(1, letter == '#' ? '#' : static_cast<char>(letter - 'a' + 'A'));
}

}  // namespace zm
