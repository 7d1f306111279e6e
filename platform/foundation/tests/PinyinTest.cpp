/*
 * Tests the table that maps a Chinese character to its toneless Latin syllables. Fixed examples
 * pin the order of the readings and the bounds of the range, a sweep over the whole range checks
 * the form of each entry, and ICU serves as an independent source for common characters. The tests
 * share no state and only read the table.
 */
#include "platform/foundation/Pinyin.h"
#include "platform/foundation/StringUtils.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using Readings = std::vector<std::string_view>;

TEST(PinyinTable, KnownCharactersReadMostCommonFirst) {
    struct Case {
        char32_t character;
        Readings expected;
    };
    const std::vector<Case> cases = {
        {U'张', {"zhang"}},
        {U'长', {"zhang", "chang"}},
        {U'乐', {"le", "yue"}},
        {U'单', {"dan", "chan", "shan"}},
        {U'女', {"nv", "ru"}},  // ü written as v
        {U'一', {"yi"}},
        {U'龥', {"yu"}},       // the last character of the range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::pinyin::readings(c.character), c.expected) << static_cast<std::uint32_t>(c.character);
        EXPECT_EQ(fnd::pinyin::firstReading(c.character), c.expected.front());
    }
}

TEST(PinyinTable, OutsideTheRangeThereIsNoReading) {
    // 0x4DFF and 0x9FA6 lie one step outside the bounds 0x4E00 and 0x9FA5 checked below, so a
    // range test that is off by one fails here.
    for (const char32_t character : {U'a', U'1', U' ', char32_t(0x4DFF), char32_t(0x9FA6), char32_t(0xF900)}) {
        EXPECT_FALSE(fnd::pinyin::covers(character));
        EXPECT_TRUE(fnd::pinyin::readings(character).empty());
        EXPECT_TRUE(fnd::pinyin::firstReading(character).empty());
    }
    EXPECT_TRUE(fnd::pinyin::covers(0x4E00));
    EXPECT_TRUE(fnd::pinyin::covers(0x9FA5));
}

// Every line of the compiled table is well formed: plain syllables, each once; only a handful of rare
// characters (units written with Japanese kana readings) have none.
TEST(PinyinTable, EveryCharacterHasWellFormedReadings) {
    const std::regex syllable("[a-z]+");
    std::size_t without = 0;
    std::size_t several = 0;
    for (char32_t c = fnd::pinyin::kFirstCharacter; c <= fnd::pinyin::kLastCharacter; ++c) {
        const auto readings = fnd::pinyin::readings(c);
        without += readings.empty();
        several += readings.size() > 1;
        std::set<std::string_view> seen;
        for (const auto reading : readings) {
            // The match must cover the whole reading, so an empty syllable, a capital or a tone
            // mark fails. The iterator form is used because std::regex_match has no overload for a
            // string_view.
            EXPECT_TRUE(std::regex_match(reading.begin(), reading.end(), syllable)) << std::string(reading);
            EXPECT_TRUE(seen.insert(reading).second) << std::string(reading);
        }
    }
    EXPECT_LE(without, 10u);
    EXPECT_GT(several, 1000u);
}

// ICU's Han-to-Latin transliteration gives one reading per character; for common characters it must be
// one of the table's readings.
TEST(PinyinTable, CommonCharactersAgreeWithIcu) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    // Stops the test here, since toLatin may be null after a failure and is dereferenced below.
    ASSERT_TRUE(U_SUCCESS(status));
    const std::string sample = "中国人民北京上海广州深圳天津重庆南京杭州成都西安武汉你我他她们是在不有和这个"
                               "大小多少上下左右东南西北春夏秋冬红黄蓝绿白黑学生老师朋友电话手机电脑汽车飞机";
    for (const char32_t character : fnd::toUtf32(sample)) {
        icu::UnicodeString text(static_cast<UChar32>(character));
        toLatin->transliterate(text);
        std::string latin;
        text.toUTF8String(latin);
        bool found = false;
        for (auto reading : fnd::pinyin::readings(character)) {
            // The reading is a view, so the letters are changed in a copy: "nv" becomes "nu", the
            // form ICU gives for 女. One agreeing reading is enough, as ICU knows only one for a
            // character with several.
            std::string plain(reading);
            std::replace(plain.begin(), plain.end(), 'v', 'u');  // Latin-ASCII writes ü as u
            found = found || plain == latin;
        }
        EXPECT_TRUE(found) << fnd::fromUtf32(std::u32string(1, character)) << " read " << latin;
    }
}

}  // namespace
