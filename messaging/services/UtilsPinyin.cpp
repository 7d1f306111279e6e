// Utils' pinyin operations: the kit's view of the project's pinyin table (platform/foundation/Pinyin.h).
// Each character reads as the table's first reading, except the kit's own short list of characters
// whose several readings its contact search spells out (at most three each, in the list's order).

#include "messaging/services/Utils.h"

#include "platform/foundation/Pinyin.h"
#include "platform/foundation/StringUtils.h"

#include <array>
#include <unordered_map>

namespace zm::msg {

namespace {

// One entry of the kit's own list. The order of the readings matters: the first decides the
// section initial and is the one kept when a search text reaches its cap.
struct MultiReading {
    char32_t character;
    std::array<std::string_view, 3> readings;  // unused places empty
};

// Every reading listed here is one of the table's readings of the character (a test checks it).
constexpr MultiReading kMultiReadings[] = {
    {U'长', {"chang", "zhang"}}, {U'行', {"hang", "xing"}}, {U'乐', {"le", "yue"}}, {U'的', {"de", "di"}},
    {U'了', {"le", "liao"}}, {U'单', {"dan", "shan", "chan"}}, {U'重', {"zhong", "chong"}}, {U'还', {"hai", "huan"}},
    {U'都', {"du", "dou"}}, {U'得', {"de", "dei"}}, {U'地', {"di", "de"}}, {U'着', {"zhe", "zhao", "zhuo"}},
    {U'和', {"he", "huo", "hu"}}, {U'数', {"shu", "shuo"}}, {U'传', {"chuan", "zhuan"}}, {U'便', {"bian", "pian"}},
    {U'朝', {"chao", "zhao"}}, {U'薄', {"bao", "bo"}}, {U'差', {"cha", "chai", "ci"}}, {U'曾', {"ceng", "zeng"}},
    {U'藏', {"cang", "zang"}}, {U'称', {"cheng", "chen"}}, {U'弹', {"dan", "tan"}}, {U'调', {"diao", "tiao"}},
    {U'度', {"du", "duo"}}, {U'恶', {"e", "wu"}}, {U'给', {"gei", "ji"}}, {U'会', {"hui", "kuai"}},
    {U'降', {"jiang", "xiang"}}, {U'将', {"jiang", "qiang"}}, {U'角', {"jiao", "jue"}}, {U'觉', {"jiao", "jue"}},
    {U'卡', {"ka", "qia"}}, {U'落', {"luo", "la", "lao"}}, {U'没', {"mei", "mo"}}, {U'模', {"mo", "mu"}},
    {U'色', {"se", "shai"}}, {U'塞', {"sai", "se"}}, {U'盛', {"sheng", "cheng"}}, {U'省', {"sheng", "xing"}},
    {U'石', {"shi", "dan"}}, {U'似', {"si", "shi"}}, {U'宿', {"su", "xiu"}}, {U'提', {"ti", "di"}}, {U'系', {"xi", "ji"}},
    {U'血', {"xue", "xie"}}, {U'扎', {"zha", "za"}}, {U'参', {"can", "shen", "cen"}}, {U'乘', {"cheng", "sheng"}},
    {U'大', {"da", "dai"}}, {U'否', {"fou", "pi"}}, {U'合', {"he", "ge"}}, {U'解', {"jie", "xie"}},
    {U'劲', {"jin", "jing"}}, {U'壳', {"ke", "qiao"}}, {U'率', {"lv", "shuai"}}, {U'绿', {"lv", "lu"}},
    {U'埋', {"mai", "man"}}, {U'蔓', {"man", "wan"}}, {U'秘', {"mi", "bi"}}, {U'泊', {"bo", "po"}}, {U'奇', {"qi", "ji"}},
    {U'强', {"qiang", "jiang"}}, {U'亲', {"qin", "qing"}}, {U'识', {"shi", "zhi"}}, {U'属', {"shu", "zhu"}},
    {U'说', {"shuo", "shui", "yue"}}, {U'削', {"xiao", "xue"}}, {U'校', {"xiao", "jiao"}}, {U'咽', {"yan", "ye"}},
    {U'叶', {"ye", "xie"}}, {U'择', {"ze", "zhai"}}, {U'厦', {"sha", "xia"}}, {U'沈', {"shen", "chen"}},
    {U'区', {"qu", "ou"}}, {U'仇', {"chou", "qiu"}}, {U'查', {"cha", "zha"}}, {U'朴', {"pu", "piao", "po"}},
    {U'尉', {"wei", "yu"}}, {U'翟', {"zhai", "di"}}, {U'盖', {"gai", "ge"}}, {U'缪', {"miao", "mou", "miu"}},
    {U'覃', {"qin", "tan"}}, {U'车', {"che", "ju"}}, {U'柏', {"bai", "bo"}}, {U'万', {"wan", "mo"}},
    {U'南', {"nan", "na"}}, {U'广', {"guang", "an"}}, {U'员', {"yuan", "yun"}}, {U'贾', {"jia", "gu"}},
    {U'折', {"zhe", "she"}}, {U'般', {"ban", "bo", "pan"}}, {U'膀', {"bang", "pang"}}, {U'堡', {"bao", "bu", "pu"}},
    {U'暴', {"bao", "pu"}}, {U'臂', {"bi", "bei"}}, {U'辟', {"bi", "pi"}}, {U'扁', {"bian", "pian"}},
    {U'屏', {"ping", "bing"}}, {U'伯', {"bo", "bai"}}, {U'卜', {"bu", "bo"}}, {U'嘲', {"chao", "zhao"}},
    {U'澄', {"cheng", "deng"}}, {U'匙', {"chi", "shi"}}, {U'臭', {"chou", "xiu"}}, {U'畜', {"chu", "xu"}},
    {U'绰', {"chuo", "chao"}}, {U'攒', {"zan", "cuan"}}, {U'叨', {"dao", "tao"}}, {U'囤', {"dun", "tun"}},
    {U'番', {"fan", "pan"}}, {U'佛', {"fo", "fu"}}, {U'脯', {"fu", "pu"}}, {U'蛤', {"ha", "ge"}},
    {U'吭', {"keng", "hang"}}, {U'巷', {"xiang", "hang"}}, {U'貉', {"he", "hao", "mo"}}, {U'茄', {"qie", "jia"}},
    {U'嚼', {"jiao", "jue"}}, {U'芥', {"jie", "gai"}}, {U'颈', {"jing", "geng"}}, {U'咳', {"ke", "hai"}},
    {U'棱', {"leng", "ling"}}, {U'俩', {"lia", "liang"}}, {U'露', {"lu", "lou"}}, {U'抹', {"mo", "ma"}},
    {U'脉', {"mai", "mo"}}, {U'氓', {"mang", "meng"}}, {U'娜', {"na", "nuo"}}, {U'弄', {"nong", "long"}},
    {U'刨', {"bao", "pao"}}, {U'炮', {"pao", "bao"}}, {U'瀑', {"pu", "bao"}}, {U'栖', {"qi", "xi"}},
    {U'纤', {"xian", "qian"}}, {U'趄', {"qie", "ju"}}, {U'圈', {"quan", "juan"}}, {U'雀', {"que", "qiao"}},
    {U'召', {"zhao", "shao"}}, {U'拾', {"shi", "she"}}, {U'熟', {"shu", "shou"}}, {U'拓', {"tuo", "ta"}},
    {U'尾', {"wei", "yi"}}, {U'吓', {"xia", "he"}}, {U'殷', {"yin", "yan"}}, {U'粘', {"zhan", "nian"}},
    {U'殖', {"zhi", "shi"}}, {U'幢', {"zhuang", "chuang"}}, {U'琢', {"zhuo", "zuo"}}, {U'仔', {"zai", "zi"}},
    {U'期', {"qi", "ji"}}, {U'乾', {"qian", "gan"}}, {U'尺', {"chi", "che"}}, {U'剥', {"bo", "bao"}},
    {U'給', {"gei", "ji"}}, {U'藉', {"jie", "ji"}},
};
// Stops the build when the list outgrows the limit published in the header, so the two have to be
// changed together.
static_assert(std::size(kMultiReadings) <= Utils::kMaxMultiReadingCharacters);

// The index over the list, built on the first call; the language makes that initialisation safe
// between threads. The map holds pointers into the constant array, which lives as long as the
// program, so no entry is copied.
const std::unordered_map<char32_t, const MultiReading*>& multiReadings() {
    static const auto table = [] {
        std::unordered_map<char32_t, const MultiReading*> map;
        // emplace keeps the entry already there, so for a character listed twice the earlier line
        // of the list would win.
        for (const auto& entry : kMultiReadings) map.emplace(entry.character, &entry);
        return map;
    }();
    return table;
}

std::string characterText(char32_t character) { return fnd::fromUtf32(std::u32string(1, character)); }

// The first character of a reading, as text ("z" of "zhang", the whole of a non-Chinese character).
std::string firstCharacterOf(const std::string& reading) {
    // The reading is decoded before its first character is taken, because a character that reads
    // as itself may be several bytes long in UTF-8 and cutting off one byte would leave broken
    // text.
    const auto characters = fnd::toUtf32(reading);
    return characters.empty() ? std::string() : characterText(characters.front());
}

}  // namespace

// Asks the kit's list first and the shared table second, so a listed character never reaches the
// table. The result holds at least one reading, which getPinyinLookforString needs when it cuts
// the list down to one.
std::vector<std::string> Utils::readingsOf(char32_t character) {
    if (const auto it = multiReadings().find(character); it != multiReadings().end()) {
        std::vector<std::string> readings;
        // Unused places are empty views and are left out: 长 yields "chang" and "zhang", not a
        // third empty reading that would add false spellings to the search text.
        for (const auto reading : it->second->readings)
            if (!reading.empty()) readings.emplace_back(reading);
        return readings;
    }
    const auto reading = fnd::pinyin::firstReading(character);
    // Without a table reading the character stands for itself, so Latin letters and digits in a
    // name stay searchable.
    if (reading.empty()) return {characterText(character)};
    return {std::string(reading)};
}

// A 16-bit unit widens to the 32-bit form without change. Characters above U+FFFF do not fit this
// parameter; the text operations below decode to 32 bits and call readingsOf directly.
std::vector<std::string> Utils::findPinyin(char16_t character) { return readingsOf(character); }

// Works from the first reading alone: 长 reads "chang" first, giving "c" and then "C", although
// "zhang" is listed too.
std::optional<std::string> Utils::getPinyinCapChar(std::string_view text) {
    const auto characters = fnd::toUtf32(text);
    if (characters.empty()) return std::nullopt;
    const char32_t first = characters.front();
    const auto readings = readingsOf(first);
    if (readings.empty() || readings.front().empty()) return characterText(first);
    const std::string letter = firstCharacterOf(readings.front());
    // The size test comes first because a character that reads as itself may take several bytes. A
    // lower-case Latin letter at the start of a name passes here as well, so "bob" and "Bob" share
    // the section "B".
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z')
        return std::string(1, static_cast<char>(letter[0] - 'a' + 'A'));
    // Reached when the initial is not a lower-case Latin letter. Characters the table covers are
    // gathered under "^"; others, such as digits, keep their own section.
    if (fnd::pinyin::covers(first)) return std::string("^");
    return letter;
}

// Builds the spellings character by character as a product of readings. full[k] and initials[k]
// describe the same spelling, so both lists must grow in the same order.
std::string Utils::getPinyinLookforString(std::string_view text) {
    const auto characters = fnd::toUtf32(text);
    if (characters.empty()) return {};
    // One empty spelling is the seed. With an empty list the product would stay empty whatever the
    // characters read.
    std::vector<std::string> full{""};
    std::vector<std::string> initials{""};
    for (const char32_t character : characters) {
        // Eight characters of two readings each give 256 spellings, which is still allowed; a
        // ninth would give 512, so it adds its first reading and the count stays at 256.
        auto readings = readingsOf(character);
        // Past the cap a character adds only its first reading, so a long name cannot exhaust memory.
        if (full.size() * readings.size() > kMaxSearchSpellings) readings.resize(1);
        std::vector<std::string> nextFull;
        std::vector<std::string> nextInitials;
        nextFull.reserve(full.size() * readings.size());
        nextInitials.reserve(full.size() * readings.size());
        // Readings form the outer loop, so the first line of the result is made of first readings
        // throughout: 长行 gives changhang, zhanghang, changxing, zhangxing.
        for (const auto& reading : readings) {
            const std::string initial = firstCharacterOf(reading);
            for (std::size_t k = 0; k < full.size(); ++k) {
                nextFull.push_back(full[k] + reading);
                nextInitials.push_back(initials[k] + initial);
            }
        }
        full = std::move(nextFull);
        initials = std::move(nextInitials);
    }
    std::string result;
    // Each line ends with a newline, the last one too; genNewSearchField relies on that to
    // recognise a finished field.
    for (std::size_t k = 0; k < full.size(); ++k) result += full[k] + "\t" + initials[k] + "\n";
    return result;
}

std::string Utils::genNewSearchField(const std::optional<std::string>& existing, std::string_view name) {
    if (!existing || existing->empty()) return getPinyinLookforString(name);
    // A search text made from a non-empty name contains a newline, so passing a stored result back
    // in returns it unchanged instead of appending the spellings again.
    if (existing->find('\n') != std::string::npos) return *existing;
    // An existing field "zs" and the name 长 give "zs", then "chang\tc", then "zhang\tz", each on
    // its own line.
    return *existing + "\n" + getPinyinLookforString(name);
}

}  // namespace zm::msg
