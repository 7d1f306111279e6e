/*
 * Turns a bet line's selected rows, play method and stake count into a wire string (getBetNum),
 * coloured text for the list (getBetNumText) and a short summary (getBetStackText). The lottery
 * classes read the fields that StakeInfoBase holds and build their strings with the shared helpers
 * at the top, taking names and most codes from the playmethods tables. The withRandomItems makers
 * work out the stake count first, then pass it with the rows to withSelection. The formatting
 * trusts the stored count and does not recount it from the rows.
 */
#include "lottery/betting/StakeInfo.h"

#include "lottery/betting/BettingUtils.h"
#include "lottery/betting/PlayMethods.h"

#include <algorithm>
#include <cstdio>

namespace zm::lottery {

namespace {

constexpr int kListFont = 15;

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The separator goes only between numbers, so an empty list gives "". With padding, {3, 12} and a
// space become "03 12".
std::string joined(const std::vector<int>& numbers, const std::string& separator, bool padded) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += separator;
        out += padded ? twoDigits(numbers[i]) : std::to_string(numbers[i]);
    }
    return out;
}

// A selection with no rows at all counts as empty too.
bool allRowsEmpty(const StakeRows& rows) {
    for (const auto& row : rows) {
        if (!row.empty()) return false;
    }
    return true;
}

// A missing row reads as an empty one, so callers need no bounds check. The shared empty vector is
// static because the result is a reference; a reference to a real row lasts only as long as the
// rows do.
const std::vector<int>& rowAt(const StakeRows& rows, std::size_t i) {
    static const std::vector<int> empty;
    return i < rows.size() ? rows[i] : empty;
}

// The two-zone wire form: zones of two-digit numbers split by the zone separator.
std::string twoZoneWire(const StakeRows& rows, const char* zoneSeparator) {
    // Only a wholly empty selection gives "". With just the front zone filled the separator is
    // still written, as in "01 02:".
    if (allRowsEmpty(rows)) return {};
    return joined(rowAt(rows, 0), " ", true) + zoneSeparator + joined(rowAt(rows, 1), " ", true);
}

// Both runs are returned even when a zone is empty, front first, and each number keeps a space
// after it.
ColouredText twoZoneText(const StakeRows& rows) {
    std::string front, back;
    for (int n : rowAt(rows, 0)) front += twoDigits(n) + " ";
    for (int n : rowAt(rows, 1)) back += twoDigits(n) + " ";
    return {{front, colours::kNumberRed, kListFont}, {back, colours::kNumberBlue, kListFont}};
}

std::string stakesText(const std::string& prefix, std::int64_t stakes) {
    return prefix + " " + std::to_string(stakes) + "注";
}

std::string bracketed(const std::string& name, std::int64_t stakes) {
    return "[" + name + "] " + std::to_string(stakes) + "注";
}

// Positional fields of the time lotteries: "-" for each position the line has no row for, then each
// row's digits.
std::string positionalFields(const StakeRows& rows) {
    std::string out;
    // The rows fill the last of five positions: {3} and {8} give "-,-,-,3,8". The size test comes
    // before the subtraction because an unsigned difference would wrap for more than five rows.
    const std::size_t missing = rows.size() < 5 ? 5 - rows.size() : 0;
    for (std::size_t i = 0; i < missing; ++i) out += "-,";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ",";
        out += joined(rows[i], "", false);
    }
    return out;
}

// Group stakes of the time lotteries: every k-subset of row 0, ascending, as its own stake.
std::string groupStakes(const StakeRows& rows, int code, int k) {
    std::string out;
    // Each subset is a copy, so sorting it leaves the line's own row as it was. Digits {5, 1} with
    // code 4 and k 2 give "4:-,-,-,1,5"; further stakes follow after "&".
    for (auto subset : BettingUtils::combinationFromArray(rowAt(rows, 0), k)) {
        std::sort(subset.begin(), subset.end());
        if (!out.empty()) out += "&";
        out += std::to_string(code) + ":";
        for (int i = 0; i < 5 - k; ++i) out += "-,";
        out += joined(subset, ",", false);
    }
    return out;
}

// Code, then "-" fields for the positions row 0 does not fill, then row 0's numbers.
std::string wholeRowStake(const StakeRows& rows, int code) {
    const auto& row = rowAt(rows, 0);
    if (row.empty()) return {};
    std::string out = std::to_string(code) + ":";
    // Numbers {2, 7} with code 6 give "6:-,-,-,2,7". A row of five or more gets no "-" fields.
    for (std::size_t i = row.size(); i < 5; ++i) out += "-,";
    return out + joined(row, ",", false);
}

std::string positionalStake(const StakeRows& rows, int code) {
    // Without this check an empty selection would still produce a code and a string of empty
    // fields.
    if (allRowsEmpty(rows)) return {};
    return std::to_string(code) + ":" + positionalFields(rows);
}

const char* dxdsName(int value) {
    static const char* names[] = {"大", "小", "单", "双"};
    return value >= 0 && value < 4 ? names[value] : "?";
}

}  // namespace

std::string plainText(const ColouredText& text) {
    std::string out;
    for (const auto& run : text) out += run.text;
    return out;
}

void appendRuns(ColouredRunSink& sink, const ColouredText& text) {
    for (const auto& run : text) sink.addLabelText(run.text, run.rgb, run.fontSize);
}

ColouredText StakeInfoBase::getAttributedStringFromText(const std::string& text, std::uint32_t rgb, int fontSize) {
    return {{"  " + text, rgb, fontSize}};
}

// Replaces the whole selection at once. The stake count is stored as given, so the caller must
// pass the one that fits these rows and this method.
void StakeInfoBase::set(int type, std::string name, int playMethod, StakeRows rows, std::int64_t stakes) {
    m_lotteryType = type;
    m_lotteryName = std::move(name);
    m_playMethod = playMethod;
    m_subItemArray = std::move(rows);
    m_stakeCount = stakes;
}

// --- two-zone lotteries and the 7-digit lottery

StakeInfoSSQ::StakeInfoSSQ() {
    m_lotteryType = lotterytype::kSSQ;
    m_lotteryName = "双色球";
    m_playMethod = 0;
}
std::string StakeInfoSSQ::getBetNum() const { return twoZoneWire(m_subItemArray, ":"); }
ColouredText StakeInfoSSQ::getBetNumText() const { return twoZoneText(m_subItemArray); }
// The label follows the stake count, not the rows: below 2, zero included, is 单式投注.
std::string StakeInfoSSQ::getBetStackText() const {
    return stakesText(m_stakeCount < 2 ? "单式投注" : "复式投注", m_stakeCount);
}

StakeInfoDLT::StakeInfoDLT() {
    m_lotteryType = lotterytype::kDLT;
    m_lotteryName = "大乐透";
    m_playMethod = 0;
}
// The same form as 双色球, but the zones are split by "-" instead of ":".
std::string StakeInfoDLT::getBetNum() const { return twoZoneWire(m_subItemArray, "-"); }
ColouredText StakeInfoDLT::getBetNumText() const { return twoZoneText(m_subItemArray); }
std::string StakeInfoDLT::getBetStackText() const {
    return stakesText(m_stakeCount < 2 ? "单式投注" : "复式投注", m_stakeCount);
}

StakeInfoQXC::StakeInfoQXC() {
    m_lotteryType = lotterytype::kQXC;
    m_lotteryName = "七星彩";
    m_playMethod = 0;
}
// One field per row, its digits run together: {3} and {1, 4} give "3,14". An empty row keeps its
// comma, so the later positions do not shift.
std::string StakeInfoQXC::getBetNum() const {
    if (allRowsEmpty(m_subItemArray)) return {};
    std::string out;
    for (std::size_t i = 0; i < m_subItemArray.size(); ++i) {
        if (i) out += ",";
        out += joined(m_subItemArray[i], "", false);
    }
    return out;
}
ColouredText StakeInfoQXC::getBetNumText() const {
    std::string text;
    for (const auto& row : m_subItemArray) text += joined(row, "", false) + "  ";
    return {{text, colours::kNumberRed, kListFont}};
}
std::string StakeInfoQXC::getBetStackText() const {
    return stakesText(m_stakeCount < 2 ? "单式" : "复式", m_stakeCount);
}

// --- 3-digit lottery

Ref<StakeInfo3D> StakeInfo3D::withRandomItems(int playMethod, std::vector<int> digits) {
    // For a sum method the first digit entry is the sum itself, and its stakes come from
    // stakeCountForSum. 组三 with two digits is two stakes, since either digit can be the doubled
    // one: 3 and 8 cover 338 and 388. An unknown method keeps 0.
    std::int64_t stakes = 0;
    const int kind = playmethods::sumKind3D(playMethod);
    if (kind >= 0) {
        stakes = digits.empty() ? 0 : stakeCountForSum(digits[0], kind);
    } else if (playMethod == 1 || playMethod == 3 || playMethod == 5) {
        stakes = playMethod == 3 && digits.size() == 2 ? 2 : 1;
    }
    return withSelection<StakeInfo3D>(lotterytype::k3D, "福彩3D", playMethod, {std::move(digits)}, stakes);
}

const std::vector<int>& StakeInfo3D::digits() const { return rowAt(m_subItemArray, 0); }
int StakeInfo3D::getPlaymethodCode() const { return playmethods::wireCode3D(m_playMethod); }
std::string StakeInfo3D::getBetNum() const {
    // The code follows the digits here: 1, 2, 3 as 直选 give "123:0".
    if (digits().empty()) return {};
    return joined(digits(), "", false) + ":" + std::to_string(getPlaymethodCode());
}
ColouredText StakeInfo3D::getBetNumText() const {
    return {{joined(digits(), "", false), colours::kNumberRed, kListFont},
            {"  [" + playmethods::name3D(m_playMethod) + "] 1注", colours::kGrey, kListFont}};
}
std::string StakeInfo3D::getBetStackText() const {
    return stakesText(playmethods::name3D(m_playMethod), m_stakeCount);
}

// --- time lotteries

Ref<StakeInfoSSCBase> StakeInfoSSCBase::withRandomItems(int type, int playMethod, StakeRows rows) {
    // 组三 with two digits counts as two stakes because either digit may be the pair; everything
    // else is taken as one. The count is read before the rows are moved away below.
    const std::int64_t stakes = playMethod == 9 && rowAt(rows, 0).size() == 2 ? 2 : 1;
    if (type == lotterytype::kCQSSC) {
        return withSelection<StakeInfoCQSSC>(type, "新时时彩", playMethod, std::move(rows), stakes);
    }
    return withSelection<StakeInfoJXSSC>(type, "新时时彩", playMethod, std::move(rows), stakes);
}

std::string StakeInfoSSCBase::methodName() const { return playmethods::nameJXSSC(m_playMethod); }

ColouredText StakeInfoSSCBase::getBetNumText() const {
    std::string picture;
    const auto& rows = m_subItemArray;
    switch (m_playMethod) {
    case 4:
    case 9:
    case 10:
        // Group methods keep all their digits in row 0, so the padding counts digits, not rows:
        // {2, 7} shows as "---27".
        for (std::size_t i = rowAt(rows, 0).size(); i < 5; ++i) picture += "-";
        picture += joined(rowAt(rows, 0), "", false);
        break;
    case 17:
    case 18:
        // One place per row, showing only its first value. An empty row or a negative value shows
        // as "-", which keeps the other digits in their places.
        for (const auto& row : rows) {
            const int v = row.empty() ? -1 : row[0];
            picture += v < 0 ? "- " : std::to_string(v) + " ";
        }
        break;
    case 16:
        for (const auto& row : rows) {
            for (int v : row) picture += dxdsName(v);
        }
        break;
    default:
        // Positional methods pad by missing rows: {3} and {8, 9} show as "---389".
        for (std::size_t i = rows.size(); i < 5; ++i) picture += "-";
        for (const auto& row : rows) picture += joined(row, "", false);
        break;
    }
    // The grey part always names the method as the new time lottery does.
    return {{picture, colours::kNumberRed, kListFont},
            {"  " + bracketed(playmethods::nameJXSSC(m_playMethod), m_stakeCount), colours::kGrey, kListFont}};
}

std::string StakeInfoSSCBase::getBetStackText() const { return stakesText(methodName(), m_stakeCount); }

int StakeInfoJXSSC::getPlaymethodCode() const { return playmethods::wireCodeJXSSC(m_playMethod); }

std::string StakeInfoJXSSC::getBetNum() const {
    const auto& rows = m_subItemArray;
    // The code leads each stake except for 大小单双, which has none. Groups 二星组选 and 三星组六 are spelled
    // out as separate stakes, while 三星组三 sends its row as one.
    switch (m_playMethod) {
    case 1:
    case 2:
    case 7:
    case 12:
    case 13:
    case 14:
        return positionalStake(rows, getPlaymethodCode());
    case 4: return groupStakes(rows, 4, 2);
    case 10: return groupStakes(rows, 7, 3);
    case 9: return wholeRowStake(rows, 6);
    case 16: {
        std::string out;
        // Pairs every value of row 0 with every value of row 1, each raised by one for the wire:
        // {0, 1} and {2} give "13&23". If either row is empty the result is "".
        for (int x : rowAt(rows, 0)) {
            for (int y : rowAt(rows, 1)) {
                if (!out.empty()) out += "&";
                out += std::to_string(x + 1) + std::to_string(y + 1);
            }
        }
        return out;
    }
    case 17:
    case 18: {
        if (rows.empty()) return {};
        std::string out = std::to_string(getPlaymethodCode()) + ":";
        // Missing rows are not padded here, so the selection must carry a row for each position,
        // empty where nothing is picked. Five rows with only a 4 in the first give "2:4,-,-,-,-"
        // for 任选一.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i) out += ",";
            const int v = rows[i].empty() ? -1 : rows[i][0];
            out += v < 0 ? "-" : std::to_string(v);
        }
        return out;
    }
    default: return {};
    }
}

// These codes repeat those in the kCQSSC table, so change both together. A method outside the list
// gives 0 here, not -1.
int StakeInfoCQSSC::getPlaymethodCode() const {
    switch (m_playMethod) {
    case 1:
    case 2:
    case 7:
    case 13: return 1;
    case 9: return 3;
    case 10: return 9;
    default: return 0;
    }
}

std::string StakeInfoCQSSC::getBetNum() const {
    switch (m_playMethod) {
    case 1:
    case 2:
    case 7:
    case 13: return positionalStake(m_subItemArray, 1);
    case 9: return wholeRowStake(m_subItemArray, 3);
    // Unlike 组三, this form has no "-" fields: {1, 4, 7} gives "9:1,4,7", while 组三 with {1, 4}
    // gives "3:-,-,-,1,4".
    case 10: {
        const auto& row = rowAt(m_subItemArray, 0);
        return row.empty() ? std::string() : "9:" + joined(row, ",", false);
    }
    default: return {};
    }
}

std::string StakeInfoCQSSC::methodName() const { return playmethods::nameCQSSC(m_playMethod); }

// --- eleven-choose-five

StakeInfoSYYDJ::StakeInfoSYYDJ() {
    // Play method 0 is in no table, so until a selection is set the name is empty and the code is
    // -1.
    m_lotteryType = lotterytype::kSYYDJ;
    m_lotteryName = "十一运夺金";
    m_playMethod = 0;
}

// Positional methods multiply the sizes of their two or three rows, so a missing or empty row
// makes the count 0. The others count the ways to pick k from row 0: five numbers under 任选三 give
// 10. A method without a pick size gives 0.
std::int64_t StakeInfoSYYDJ::countFor(int playMethod, const StakeRows& rows) {
    if (playmethods::isPositionalSYYDJ(playMethod)) {
        const std::size_t places = playMethod == 9 ? 2 : 3;
        std::int64_t product = 1;
        for (std::size_t i = 0; i < places; ++i) product *= std::int64_t(rowAt(rows, i).size());
        return product;
    }
    const int k = playmethods::pickSizeSYYDJ(playMethod);
    return k > 0 ? BettingUtils::Cn(int(rowAt(rows, 0).size()), k) : 0;
}

Ref<StakeInfoSYYDJ> StakeInfoSYYDJ::withRandomItems(int playMethod, StakeRows rows) {
    // Counted in a statement of its own because the next line moves the rows away.
    const std::int64_t stakes = countFor(playMethod, rows);
    return withSelection<StakeInfoSYYDJ>(lotterytype::kSYYDJ, "十一运夺金", playMethod, std::move(rows), stakes);
}

int StakeInfoSYYDJ::getPlaymethodCode() const { return playmethods::wireCodeSYYDJ(m_playMethod); }

std::string StakeInfoSYYDJ::getBetNum() const {
    if (allRowsEmpty(m_subItemArray)) return {};
    std::string out;
    // Rows are split by "|" and the code comes last: {1, 5} and {7} under 前二直选 give "01
    // 05|07:142".
    for (std::size_t i = 0; i < m_subItemArray.size(); ++i) {
        if (i) out += "|";
        out += joined(m_subItemArray[i], " ", true);
    }
    return out + ":" + std::to_string(getPlaymethodCode());
}

ColouredText StakeInfoSYYDJ::getBetNumText() const {
    std::string picture;
    // A single row is shown alone, while a positional selection is filled up to five places: {1}
    // and {2} show as "01|02|-|-|-". Rows after the fifth are not drawn.
    for (std::size_t i = 0; i < 5; ++i) {
        if (i < m_subItemArray.size()) {
            picture += joined(m_subItemArray[i], " ", true) + "|";
        } else if (m_subItemArray.size() > 1) {
            picture += "-|";
        }
    }
    // Drops the "|" left after the last place; the check is needed because pop_back on an empty
    // string is undefined.
    if (!picture.empty()) picture.pop_back();
    return {{picture, colours::kNumberRed, kListFont},
            {"  " + bracketed(playmethods::nameSYYDJ(m_playMethod), m_stakeCount), colours::kGrey, kListFont}};
}

std::string StakeInfoSYYDJ::getBetStackText() const {
    return bracketed(playmethods::nameSYYDJ(m_playMethod), m_stakeCount);
}

}  // namespace zm::lottery
