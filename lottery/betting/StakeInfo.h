#pragma once
// Stake lines: one entry of the bet being built, the numbers picked for one lottery type and play method,
// the stakes they stand for, the line's wire form as the lottery service reads it, and the stake list's two
// texts. Lines do not change once they reach the bet.

#include "lottery/betting/ColouredText.h"

#include "platform/runtime/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm::lottery {

using rt::Ref;

// Rows of picked numbers. The three-digit lottery keeps its flat digit list as the single row 0.
using StakeRows = std::vector<std::vector<int>>;

namespace lotterytype {
inline constexpr int kSSQ = 1;
inline constexpr int k3D = 2;
inline constexpr int kDLT = 8;
inline constexpr int kQXC = 13;
inline constexpr int kJXSSC = 14;
inline constexpr int kSYYDJ = 15;
inline constexpr int kCQSSC = 17;
}  // namespace lotterytype

class StakeInfoBase {
public:
    StakeInfoBase() = default;
    virtual ~StakeInfoBase() = default;
    StakeInfoBase(const StakeInfoBase&) = delete;
    StakeInfoBase& operator=(const StakeInfoBase&) = delete;

    // A line of the given kind as a helper confirms it: type, name, play method, picked rows and count.
    template <class Kind>
    static Ref<Kind> withSelection(int type, std::string name, int playMethod, StakeRows rows, std::int64_t stakes) {
        auto line = std::make_shared<Kind>();
        line->set(type, std::move(name), playMethod, std::move(rows), stakes);
        return line;
    }

    int lotteryType() const { return m_lotteryType; }
    const std::string& lotteryName() const { return m_lotteryName; }
    int playMethod() const { return m_playMethod; }
    std::int64_t stakeCount() const { return m_stakeCount; }
    const StakeRows& subItemArray() const { return m_subItemArray; }

    virtual int getPlaymethodCode() const { return -1; }
    // The wire form; "" for a line with nothing to send.
    virtual std::string getBetNum() const { return {}; }
    // The stake list's main text and second text.
    virtual ColouredText getBetNumText() const { return {}; }
    virtual std::string getBetStackText() const { return {}; }

    // Two spaces and the text in one run.
    static ColouredText getAttributedStringFromText(const std::string& text, std::uint32_t rgb, int fontSize);

    void set(int type, std::string name, int playMethod, StakeRows rows, std::int64_t stakes);

protected:
    int m_lotteryType = 0;
    std::string m_lotteryName;
    int m_playMethod = -1;
    std::int64_t m_stakeCount = 0;
    StakeRows m_subItemArray;
};

// 6+1: row 0 reds 1-33, row 1 blues 1-16.
class StakeInfoSSQ : public StakeInfoBase {
public:
    StakeInfoSSQ();  // type 1, its name, play method 0
    std::string getBetNum() const override;
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;
};

// 5+2: row 0 front 1-35, row 1 back 1-12.
class StakeInfoDLT : public StakeInfoBase {
public:
    StakeInfoDLT();
    std::string getBetNum() const override;
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;
};

// 7-digit: seven rows of digits.
class StakeInfoQXC : public StakeInfoBase {
public:
    StakeInfoQXC();
    std::string getBetNum() const override;
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;
};

// 3-digit: one stake's digits (or, from a random pick under a sum method, one sum) as row 0.
class StakeInfo3D : public StakeInfoBase {
public:
    // A random or rebuilt line: counts its own stakes.
    static Ref<StakeInfo3D> withRandomItems(int playMethod, std::vector<int> digits);
    int getPlaymethodCode() const override;
    std::string getBetNum() const override;
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;
    const std::vector<int>& digits() const;
};

// Time lotteries: rows for the last positions of 万位 千位 百位 十位 个位.
class StakeInfoSSCBase : public StakeInfoBase {
public:
    // A random or rebuilt line of either time lottery (14 makes a StakeInfoJXSSC, 17 a StakeInfoCQSSC).
    static Ref<StakeInfoSSCBase> withRandomItems(int type, int playMethod, StakeRows rows);
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;

protected:
    virtual std::string methodName() const;
};

class StakeInfoJXSSC : public StakeInfoSSCBase {
public:
    int getPlaymethodCode() const override;
    std::string getBetNum() const override;
};

class StakeInfoCQSSC : public StakeInfoSSCBase {
public:
    int getPlaymethodCode() const override;
    std::string getBetNum() const override;

protected:
    std::string methodName() const override;
};

// 11-choose-5: rows of numbers 1-11.
class StakeInfoSYYDJ : public StakeInfoBase {
public:
    StakeInfoSYYDJ();
    static Ref<StakeInfoSYYDJ> withRandomItems(int playMethod, StakeRows rows);
    // The stakes of rows under a play method: binomial of row 0 by pick size, or the positional product.
    static std::int64_t countFor(int playMethod, const StakeRows& rows);
    int getPlaymethodCode() const override;
    std::string getBetNum() const override;
    ColouredText getBetNumText() const override;
    std::string getBetStackText() const override;
};

// Reading one wire line back, per lottery type (1, 2, 8, 13, 14, 15). isSurpportStake decides; a string it
// takes may still give no line when its numbers are unreadable or out of range.
bool isSurpportStake(int lotteryType, std::string_view wire);
Ref<StakeInfoBase> createStakeFromStr(int lotteryType, std::string_view wire);

}  // namespace zm::lottery
