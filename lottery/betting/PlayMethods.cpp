/*
 * Answers questions about play methods from small constant tables, one per lottery. The name and
 * wire-code lookups go through nameIn and codeIn, which share one linear search and turn a miss
 * into "" or -1. The pick sizes sit in a separate array matched to the table by position, so both
 * must change together.
 */
#include "lottery/betting/PlayMethods.h"

#include <array>

namespace zm::lottery::playmethods {

namespace {

struct Entry {
    int playMethod;
    const char* name;
    int code;
};

// The result points into a constant table and stays valid; null means no such method.
template <std::size_t N>
const Entry* find(const std::array<Entry, N>& table, int playMethod) {
    for (const auto& e : table) {
        if (e.playMethod == playMethod) return &e;
    }
    return nullptr;
}

constexpr std::array<Entry, 6> k3D{{
    {1, "直选", 0}, {2, "直选和值", 3}, {3, "组三", 1}, {4, "组三和值", 4}, {5, "组六", 2}, {6, "组六和值", 5},
}};

// Codes repeat here: the direct methods 1, 2, 7, 12 and 13 all share 1, so a code cannot be turned
// back into a method.
constexpr std::array<Entry, 12> kJXSSC{{
    {1, "一星直选", 1}, {2, "二星直选", 1}, {4, "二星组选", 4}, {7, "三星直选", 1}, {9, "三星组三", 6},
    {10, "三星组六", 7}, {12, "四星直选", 1}, {13, "五星直选", 1}, {14, "五星通选", 5}, {16, "大小单双", -1},
    {17, "任选一", 2}, {18, "任选二", 3},
}};

constexpr std::array<Entry, 6> kCQSSC{{
    {1, "一星普通", 1}, {2, "二星直选", 1}, {7, "三星普通", 1}, {9, "三星组三", 3}, {10, "三星组六", 9},
    {13, "五星普通", 1},
}};

// The code field holds the wire code; pick sizes live beside it.
constexpr std::array<Entry, 12> kSYYDJ{{
    {1, "任选二", 102}, {2, "任选三", 103}, {3, "任选四", 104}, {4, "任选五", 105}, {5, "任选六", 106},
    {6, "任选七", 107}, {7, "任选八", 117}, {8, "前一直选", 101}, {9, "前二直选", 142}, {10, "前二组选", 108},
    {11, "前三直选", 162}, {12, "前三组选", 109},
}};
// Indexed by play method minus one: method 6 reads index 5 and gives 7. The zeros belong to
// methods 9 and 11.
constexpr std::array<int, 12> kPickSizeSYYDJ{2, 3, 4, 5, 6, 7, 8, 1, 0, 2, 0, 3};

template <std::size_t N>
std::string nameIn(const std::array<Entry, N>& table, int playMethod) {
    const Entry* e = find(table, playMethod);
    return e ? e->name : "";
}

template <std::size_t N>
int codeIn(const std::array<Entry, N>& table, int playMethod) {
    const Entry* e = find(table, playMethod);
    return e ? e->code : -1;
}

}  // namespace

std::string name3D(int playMethod) { return nameIn(k3D, playMethod); }
int wireCode3D(int playMethod) { return codeIn(k3D, playMethod); }
int sumKind3D(int playMethod) {
    switch (playMethod) {
    case 2: return 0;
    case 4: return 1;
    case 6: return 2;
    default: return -1;
    }
}

std::string nameJXSSC(int playMethod) { return nameIn(kJXSSC, playMethod); }
std::string nameCQSSC(int playMethod) { return nameIn(kCQSSC, playMethod); }
int wireCodeJXSSC(int playMethod) { return codeIn(kJXSSC, playMethod); }

std::string nameSYYDJ(int playMethod) { return nameIn(kSYYDJ, playMethod); }
int wireCodeSYYDJ(int playMethod) { return codeIn(kSYYDJ, playMethod); }
// The reverse lookup works because every code in kSYYDJ is distinct: 117 gives 7.
int playMethodFromCodeSYYDJ(int code) {
    for (const auto& e : kSYYDJ) {
        if (e.code == code) return e.playMethod;
    }
    return -1;
}
// The range check keeps the index inside the array.
int pickSizeSYYDJ(int playMethod) {
    return playMethod >= 1 && playMethod <= 12 ? kPickSizeSYYDJ[std::size_t(playMethod - 1)] : 0;
}
bool isPositionalSYYDJ(int playMethod) { return playMethod == 9 || playMethod == 11; }

}  // namespace zm::lottery::playmethods
