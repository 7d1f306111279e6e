#include "platform/foundation/Pinyin.h"

#include <array>
#include <cstdint>

namespace fnd::pinyin {

// The text of resources/pinyin/readings.txt: one line per character from U+4E00, readings separated by ",".
extern const std::string_view kReadingsTable;

namespace {

constexpr std::size_t kCharacterCount = kLastCharacter - kFirstCharacter + 1;

// Where each character's line starts in the table text (plus the end), found once.
class LineIndex {
public:
    LineIndex() {
        std::size_t line = 0;
        std::uint32_t start = 0;
        for (std::uint32_t i = 0; i < kReadingsTable.size() && line < kCharacterCount; ++i) {
            if (kReadingsTable[i] == '\n') {
                m_starts[line] = start;
                m_ends[line] = i;
                start = i + 1;
                ++line;
            }
        }
        // A short table leaves the remaining characters without readings (empty ranges).
    }

    std::string_view line(char32_t character) const {
        const std::size_t index = character - kFirstCharacter;
        return kReadingsTable.substr(m_starts[index], m_ends[index] - m_starts[index]);
    }

private:
    std::array<std::uint32_t, kCharacterCount> m_starts{};
    std::array<std::uint32_t, kCharacterCount> m_ends{};
};

const LineIndex& lineIndex() {
    static const LineIndex index;
    return index;
}

}  // namespace

bool covers(char32_t character) {
    return character >= kFirstCharacter && character <= kLastCharacter;
}

std::vector<std::string_view> readings(char32_t character) {
    std::vector<std::string_view> result;
    if (!covers(character))
        return result;
    std::string_view line = lineIndex().line(character);
    while (!line.empty()) {
        const auto comma = line.find(',');
        result.push_back(line.substr(0, comma));
        line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    }
    return result;
}

std::string_view firstReading(char32_t character) {
    if (!covers(character))
        return {};
    const std::string_view line = lineIndex().line(character);
    return line.substr(0, line.find(','));
}

}  // namespace fnd::pinyin
