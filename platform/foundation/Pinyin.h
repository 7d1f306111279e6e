#pragma once
// The project's one pinyin table: the Mandarin readings of the CJK unified ideographs U+4E00 to U+9FA5,
// compiled in from resources/pinyin/readings.txt (made by tools/pinyin/generate.py). Readings are lower
// case without tone marks ("ü" is written "v"), most common first, each listed once. Constant data: safe
// on any thread, one table read per character.

#include <string_view>
#include <vector>

namespace fnd::pinyin {

inline constexpr char32_t kFirstCharacter = 0x4E00;
inline constexpr char32_t kLastCharacter = 0x9FA5;

// Whether the character lies in the table's range (U+4E00 to U+9FA5).
bool covers(char32_t character);
// The character's readings, most common first; empty outside the range and for the few characters the
// table has no reading for.
std::vector<std::string_view> readings(char32_t character);
// The first of readings(character); empty when there is none.
std::string_view firstReading(char32_t character);

}  // namespace fnd::pinyin
