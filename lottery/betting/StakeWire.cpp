// Reading wire lines back into stake lines. The acceptance test of each type keeps the service's grammar;
// rebuilding then also checks every number, so a damaged string gives no line instead of a wrong bet.

#include "lottery/betting/BettingUtils.h"
#include "lottery/betting/PlayMethods.h"
#include "lottery/betting/StakeInfo.h"

#include <charconv>
#include <optional>

namespace zm::lottery {

namespace {

// An empty text gives one empty part, and a trailing separator gives an empty last part, so the
// number of parts is always the number of separators plus one. The readers count on that when they
// check for exactly 2, 5 or 7 parts. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Takes one to four characters and needs all of them to be read, so "7x", " 7" and "" give
// nothing. Leading zeros are fine: "07" is 7. The length cap also keeps the value far from
// overflow.
std::optional<int> number(std::string_view text) {
    int value = 0;
    if (text.empty() || text.size() > 4) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A zone of numbers split by single spaces, each within low..high.
std::optional<std::vector<int>> zone(std::string_view text, int low, int high) {
    // A doubled, leading or trailing space makes an empty token, which number() refuses, so a zone
    // that is returned holds at least one number. One bad token refuses the whole zone.
    std::vector<int> out;
    for (auto token : split(text, ' ')) {
        auto n = number(token);
        if (!n || *n < low || *n > high) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

// Exactly one digit, so "-" and "12" both fail. Callers that allow a dash for an unplayed position
// must test for it first.
std::optional<int> digitField(std::string_view field) {
    if (field.size() != 1 || field[0] < '0' || field[0] > '9') return std::nullopt;
    return field[0] - '0';
}

// Shared by the two lotteries with a front and a back zone. The stakes are the ways to choose a
// full pick from each zone: 7 reds and 2 blues under 6+1 give C(7,6) * C(2,1) = 7 * 2 = 14.
template <class Kind>
Ref<StakeInfoBase> twoZone(std::string_view wire, char separator, int frontHigh, int backHigh, int frontPick,
                           int backPick) {
    auto parts = split(wire, separator);
    if (parts.size() != 2) return nullptr;
    auto front = zone(parts[0], 1, frontHigh);
    auto back = zone(parts[1], 1, backHigh);
    if (!front || !back) return nullptr;
    const std::int64_t stakes = BettingUtils::Cn(int(front->size()), frontPick) * BettingUtils::Cn(int(back->size()), backPick);
    auto line = std::make_shared<Kind>();
    // Type and name come from the line's own constructor and are handed back to set(), which would
    // otherwise overwrite them.
    line->set(line->lotteryType(), line->lotteryName(), 0, {std::move(*front), std::move(*back)}, stakes);
    return line;
}

// One field per position, its digits written without spaces. The stakes are the product of the
// field lengths: "12,1,2,3,4,5,0" gives 2. That there are seven fields is settled by
// isSurpportStake.
Ref<StakeInfoBase> readQXC(std::string_view wire) {
    StakeRows rows;
    std::int64_t stakes = 1;
    for (auto part : split(wire, ',')) {
        std::vector<int> row;
        for (char c : part) {
            if (c < '0' || c > '9') return nullptr;
            row.push_back(c - '0');
        }
        // The size has to be read before the row is moved away.
        stakes *= std::int64_t(row.size());
        rows.push_back(std::move(row));
    }
    auto line = std::make_shared<StakeInfoQXC>();
    line->set(lotterytype::kQXC, line->lotteryName(), 0, std::move(rows), stakes);
    return line;
}

// Indexes the text directly, relying on isSurpportStake having required exactly five characters.
// "122:1" gives the digits 1, 2, 2 under play method 3.
Ref<StakeInfoBase> read3D(std::string_view wire) {
    std::vector<int> digits;
    for (std::size_t i = 0; i < 3; ++i) {
        if (wire[i] < '0' || wire[i] > '9') return nullptr;
        digits.push_back(wire[i] - '0');
    }
    if (wire[3] != ':') return nullptr;
    switch (wire[4]) {
    case '0': return StakeInfo3D::withRandomItems(1, std::move(digits));
    case '1': return StakeInfo3D::withRandomItems(3, std::move(digits));
    case '2': return StakeInfo3D::withRandomItems(5, std::move(digits));
    default: return nullptr;  // the sum codes and anything else name no plain stake
    }
}

Ref<StakeInfoBase> readJXSSC(std::string_view wire) {
    const auto colon = wire.find(':');
    StakeRows rows;
    // Without a colon the line is the two-character form of play method 16. The wire counts its
    // choices from 1 and the rows count them from 0, so "13" becomes rows {0} and {2}.
    if (colon == std::string_view::npos) {
        for (char c : wire) {
            if (c < '1' || c > '4') return nullptr;
            rows.push_back({c - '1'});
        }
        return StakeInfoSSCBase::withRandomItems(lotterytype::kJXSSC, 16, std::move(rows));
    }
    // isSurpportStake placed the colon at index 1, so the code is the single character before it.
    const char code = wire[0];
    const auto fields = split(wire.substr(colon + 1), ',');
    if (fields.size() > 5) return nullptr;
    int playMethod = -1;
    std::size_t firstField = 0;
    switch (code) {
    case '1': {
        int dashes = 0;
        for (auto f : fields) {
            if (f == "-") {
                ++dashes;
                continue;
            }
            auto d = digitField(f);
            if (!d) return nullptr;
            rows.push_back({*d});
        }
        // Code 1 covers all the direct methods, and the number of unplayed positions tells them
        // apart. "1:-,-,-,4,5" has three dashes, so it is play method 2 with rows {4} and {5}.
        // Dashes add no row here.
        static const int byDashes[] = {13, 12, 7, 2, 1};
        // Must come before the lookup: five dashes would index past the end of the table.
        if (dashes > 4 || fields.size() != 5) return nullptr;
        playMethod = byDashes[dashes];
        return StakeInfoSSCBase::withRandomItems(lotterytype::kJXSSC, playMethod, std::move(rows));
    }
    case '2':
    case '3':
        if (fields.size() != 5) return nullptr;
        for (auto f : fields) {
            if (f == "-") {
                // Here the position matters, so a dash keeps its place as a row holding -1.
                // "2:-,-,3,-,-" gives five rows with 3 in the third.
                rows.push_back({-1});
                continue;
            }
            auto d = digitField(f);
            if (!d) return nullptr;
            rows.push_back({*d});
        }
        return StakeInfoSSCBase::withRandomItems(lotterytype::kJXSSC, code == '2' ? 17 : 18, std::move(rows));
    case '5':
        for (auto f : fields) {
            auto d = digitField(f);
            if (!d) return nullptr;
            rows.push_back({*d});
        }
        return StakeInfoSSCBase::withRandomItems(lotterytype::kJXSSC, 14, std::move(rows));
    // These codes fill only the last two or three positions. The fields before firstField are
    // skipped unread, and the rest go together into one row: "6:-,-,1,1,2" gives {1, 1, 2} under
    // play method 9.
    case '4': playMethod = 4, firstField = 3; break;
    case '6': playMethod = 9, firstField = 2; break;
    case '7': playMethod = 10, firstField = 2; break;
    default: return nullptr;
    }
    std::vector<int> row;
    for (std::size_t i = firstField; i < fields.size(); ++i) {
        auto d = digitField(fields[i]);
        if (!d) return nullptr;
        row.push_back(*d);
    }
    // Too few fields leave nothing after firstField, as with "4:1,2".
    if (row.empty()) return nullptr;
    return StakeInfoSSCBase::withRandomItems(lotterytype::kJXSSC, playMethod, {std::move(row)});
}

// The code after the colon picks the play method, and each part between bars becomes a row: "01
// 02|03:142" gives rows {1, 2} and {3}. The colon is known to exist because isSurpportStake looked
// for it.
Ref<StakeInfoBase> readSYYDJ(std::string_view wire) {
    const auto colon = wire.find(':');
    auto code = number(wire.substr(colon + 1));
    const int playMethod = code ? playmethods::playMethodFromCodeSYYDJ(*code) : -1;
    if (playMethod < 0) return nullptr;
    StakeRows rows;
    for (auto part : split(wire.substr(0, colon), '|')) {
        auto row = zone(part, 1, 11);
        if (!row) return nullptr;
        rows.push_back(std::move(*row));
    }
    return StakeInfoSYYDJ::withRandomItems(playMethod, std::move(rows));
}

}  // namespace

// Tests the outline only: separators, lengths and the method code. The picked numbers are left to
// the readers, so "99:99" passes for type 1 and still gives no line.
bool isSurpportStake(int lotteryType, std::string_view wire) {
    switch (lotteryType) {
    case lotterytype::kSSQ: return !wire.empty() && wire.find('$') == std::string_view::npos;
    case lotterytype::kDLT: return wire.find('-') != std::string_view::npos && split(wire, '-').size() == 2;
    case lotterytype::kQXC: return split(wire, ',').size() == 7;
    case lotterytype::k3D: return wire.size() == 5;
    case lotterytype::kJXSSC: {
        const auto colon = wire.find(':');
        if (colon == std::string_view::npos) return wire.size() == 2;
        return colon == 1 && wire[0] >= '1' && wire[0] <= '7';
    }
    case lotterytype::kSYYDJ: {
        const auto colon = wire.find(':');
        if (colon == std::string_view::npos) return false;
        auto code = number(wire.substr(colon + 1));
        return code && playmethods::playMethodFromCodeSYYDJ(*code) >= 0;
    }
    default: return false;
    }
}

Ref<StakeInfoBase> createStakeFromStr(int lotteryType, std::string_view wire) {
    // This test has to run first, since the readers index characters and cut at the colon without
    // checking again.
    if (!isSurpportStake(lotteryType, wire)) return nullptr;
    switch (lotteryType) {
    case lotterytype::kSSQ: return twoZone<StakeInfoSSQ>(wire, ':', 33, 16, 6, 1);
    case lotterytype::kDLT:
        // Shorter than one full stake ("01 02 03 04 05-06 07" has 20): no line.
        if (wire.size() < 14) return nullptr;
        return twoZone<StakeInfoDLT>(wire, '-', 35, 12, 5, 2);
    case lotterytype::kQXC: return readQXC(wire);
    case lotterytype::k3D: return read3D(wire);
    case lotterytype::kJXSSC: return readJXSSC(wire);
    case lotterytype::kSYYDJ: return readSYYDJ(wire);
    default: return nullptr;
    }
}

}  // namespace zm::lottery
