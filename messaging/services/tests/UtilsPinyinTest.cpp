/*
 * Tests how Chinese names are spelled in Latin letters for sorting and searching. One character
 * gives a list of readings, with the preferred one first. The capital for a name uses that first
 * reading, while the search text combines the readings of all characters into one line per
 * spelling, up to a cap. The last test covers how such text is added to an existing search field.
 */
#include "messaging/services/Utils.h"

#include "platform/foundation/Pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zm::msg {
namespace {

using Readings = std::vector<std::string>;

TEST(UtilsPinyinTest, FindPinyinGivesTheKitsReadingsFirstReadingFirst) {
    struct Case {
        char16_t character;
        Readings expected;
    };
    // Characters that are not Chinese, such as a letter or a full-width digit, read as themselves.
    const std::vector<Case> cases = {
        {u'长', {"chang", "zhang"}}, {u'行', {"hang", "xing"}}, {u'乐', {"le", "yue"}},
        {u'的', {"de", "di"}},       {u'了', {"le", "liao"}},   {u'单', {"dan", "shan", "chan"}},
        {u'张', {"zhang"}},          {u'a', {"a"}},             {u'１', {"１"}},
        {u'兙', {"兙"}},  // a character the table has no reading for reads as itself
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::findPinyin(c.character), c.expected);
}

// The kit's view keeps its shape over the shared table: every reading is one of the table's, a character
// outside the kit's list reads as the table's first reading, few characters have several readings.
TEST(UtilsPinyinTest, TheKitsViewIsDrawnFromTheSharedTable) {
    std::size_t several = 0;
    for (char32_t c = fnd::pinyin::kFirstCharacter; c <= fnd::pinyin::kLastCharacter; ++c) {
        const auto readings = Utils::findPinyin(static_cast<char16_t>(c));
        const auto table = fnd::pinyin::readings(c);
        ASSERT_FALSE(readings.empty());
        ASSERT_LE(readings.size(), Utils::kMaxReadings);
        // Without a table entry the character reads as itself, so there is nothing to compare.
        if (table.empty()) continue;
        for (const auto& reading : readings)
            EXPECT_NE(std::find(table.begin(), table.end(), reading), table.end()) << reading;
        if (readings.size() > 1)
            ++several;
        else
            EXPECT_EQ(readings.front(), table.front());
    }
    EXPECT_LE(several, Utils::kMaxMultiReadingCharacters);
    // The lower bound makes sure that the view has not shrunk to single readings, which would pass
    // every other check here.
    EXPECT_GT(several, 100u);
}

TEST(UtilsPinyinTest, CapitalOfTheFirstCharacter) {
    // 长 gives C from "chang", its first reading. A Chinese character with no reading gives "^",
    // and an emoji is kept whole although it takes two UTF-16 units.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", std::nullopt}, {" ", " "},     {"张三", "Z"}, {"行", "H"}, {"1st", "1"},
        {"apple", "A"},     {"Apple", "A"}, {"长江", "C"}, {"兙", "^"}, {"😀x", "😀"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Utils::getPinyinCapChar(text), expected) << text;
}

TEST(UtilsPinyinTest, SearchTextSpellsEveryReading) {
    // Each line holds the full spelling, a tab and the initials. The first character's reading
    // changes fastest: chang and zhang alternate while 行 stays at hang, then both repeat with
    // xing.
    EXPECT_EQ(Utils::getPinyinLookforString("长行"),
              "changhang\tch\nzhanghang\tzh\nchangxing\tcx\nzhangxing\tzx\n");
    // Each letter is a character of its own, so the initials repeat the whole word.
    EXPECT_EQ(Utils::getPinyinLookforString("Tom"), "Tom\tTom\n");
    EXPECT_EQ(Utils::getPinyinLookforString("张a"), "zhanga\tza\n");
    EXPECT_EQ(Utils::getPinyinLookforString(""), "");
    // Three readings times two: six lines.
    const auto text = Utils::getPinyinLookforString("单长");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

TEST(UtilsPinyinTest, SearchTextOfALongNameStaysBounded) {
    // Twelve characters of two readings would make 4096 spellings; past the cap the rest read once.
    const auto text = Utils::getPinyinLookforString("长长长长长长长长长长长长");
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // Every character of two readings doubles the lines, so eight of them give 256. The last line
    // below shows this: eight times the second reading, then four characters fixed at their first.
    EXPECT_EQ(lines, Utils::kMaxSearchSpellings);
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    EXPECT_EQ(text.substr(0, text.find('\n')), repeat("chang", 12) + "\t" + repeat("c", 12));
    // The text ends in a newline, so the search starts one place before it to find the break ahead
    // of the last line.
    const auto lastLine = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(lastLine, repeat("zhang", 8) + repeat("chang", 4) + "\t" + repeat("z", 8) + repeat("c", 4) + "\n");
}

TEST(UtilsPinyinTest, NewSearchFieldRules) {
    // A missing or empty field becomes the new spelling alone. Old text without a closing newline
    // gets one and then the new lines, but a field that already ends in a newline is returned
    // unchanged, without the new name.
    EXPECT_EQ(Utils::genNewSearchField(std::nullopt, "张"), "zhang\tz\n");
    EXPECT_EQ(Utils::genNewSearchField(std::string(), "张"), "zhang\tz\n");
    EXPECT_EQ(Utils::genNewSearchField(std::string("li\tl"), "张"), "li\tl\nzhang\tz\n");
    EXPECT_EQ(Utils::genNewSearchField(std::string("li\tl\n"), "张"), "li\tl\n");
}

}  // namespace
}  // namespace zm::msg
