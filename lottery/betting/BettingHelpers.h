/*
 * Turns a ball selection into bet lines, with one helper class per kind of number lottery and the
 * same set of overrides of BettingHelperBase in each. The protected overrides lay out the rows,
 * count the stakes, word the refusals and split the selection into lines, while the public ones
 * supply prompts, label text and random lines. The two-zone helpers differ by the zone sizes
 * handed to their shared parent. The 3-digit, time and eleven-choose-five helpers are steered by a
 * play method, which their static lookups translate into names and numbers. The static makers of
 * random lines need no helper instance.
 */
#pragma once
// The selection rules of each number lottery: the two-zone lotteries (6+1, 5+2), the 7-digit lottery, the
// 3-digit lottery, the time lotteries and eleven-choose-five.

#include "lottery/betting/BettingHelper.h"

namespace zm::lottery {

// 6+1 and 5+2: a front zone of at least `frontMin` (at most 12) and a back zone of at least `backMin`.
class BettingHelperTwoZone : public BettingHelperBase {
public:
    Ref<StakeInfoBase> createRandonStakeFromInstance() const override;
    std::string promptText() const override;
    void resetTopLabelContent(ColouredRunSink& label) override;
    // Both zones are numbered from 1, unlike the 3-digit helper, whose first number depends on the
    // play method.
    int startNum() const override { return 1; }

protected:
    // The zone sizes are held as data, so one set of row, count and refusal functions serves both
    // lotteries. All four members are plain ints filled by position, so two swapped values in an
    // initialiser still compile.
    struct Zones {
        int frontLast, frontMin, backLast, backMin;
    };
    explicit BettingHelperTwoZone(Zones zones) : m_zones(zones) {}
    void createBettingItemsArray() override;
    // Receives no stake count, so it can judge only the selection itself; a check that needs the
    // number of stakes belongs in refusalAfterCounting, as in the eleven-choose-five helper.
    std::optional<std::string> refusalBeforeCounting() const override;
    std::int64_t countStakes() const override;
    std::string zeroStakeTip() const override;

    Zones m_zones;
};

class BettingHelperSSQ : public BettingHelperTwoZone {
public:
    static Ref<BettingHelperSSQ> create();
    static Ref<StakeInfoBase> createRandonStake();
    BettingHelperSSQ();

protected:
    // The amount is part of the text and isn't computed from any limit, so a changed limit needs
    // this string edited as well.
    std::string overLimitTip() const override { return "单次投注最高2000元"; }
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;
};

class BettingHelperDLT : public BettingHelperTwoZone {
public:
    static Ref<BettingHelperDLT> create();
    static Ref<StakeInfoBase> createRandonStake();
    BettingHelperDLT();
    // Only chooses the over-limit tip; the bet's own append flag prices the order.
    bool isDLTPursueBet() const { return m_isDLTPursueBet; }
    // Changes this helper alone. BettingInfo holds a separate flag, set through setDLTPursueBet,
    // and that one raises the unit price from 2 to 3 yuan, so a caller that wants tip and price to
    // agree has to set both.
    void setIsDLTPursueBet(bool on) { m_isDLTPursueBet = on; }

protected:
    std::string overLimitTip() const override;
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;

private:
    bool m_isDLTPursueBet = false;
};

class BettingHelperQXC : public BettingHelperBase {
public:
    static Ref<BettingHelperQXC> create();
    static Ref<StakeInfoBase> createRandonStake();
    BettingHelperQXC();
    // There is no play method to pass on, so the virtual call simply forwards to the static maker.
    Ref<StakeInfoBase> createRandonStakeFromInstance() const override { return createRandonStake(); }
    std::string promptText() const override { return "每项至少选择1个球"; }
    void resetTopLabelContent(ColouredRunSink& label) override;

protected:
    void createBettingItemsArray() override;
    void setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) override;
    std::int64_t countStakes() const override;
    std::string overLimitTip() const override { return "单注最高2000元"; }
    // Repeats the sentence in promptText as a second literal, so a change of wording has to be
    // made in both places.
    std::string zeroStakeTip() const override { return "每项至少选择1个球"; }
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;
};

class BettingHelper3D : public BettingHelperBase {
public:
    // The play method chosen here decides the name and the first ball number, since lotteryName
    // and startNum both look it up on each call and keep no copy.
    static Ref<BettingHelper3D> create(int playMethod);
    BettingHelper3D();
    // Kind 1 rows, 2 balls at least, 3 first number, 4 last number; 0 otherwise.
    static int getInfoFromPlaymethod(int playMethod, int kind);
    static std::string getNameOfPlaymethod(int playMethod);
    static Ref<StakeInfoBase> createRandonStakeWithPlayMethod(int playMethod);
    // A sum play method's plain twin.
    static int convertPlayMethod(int playMethod);
    // The plain single-stake lines of one sum.
    static std::vector<Ref<StakeInfoBase>> createStakesFromSumValue(int sum, int sumPlayMethod);

    // Answers with the name of the current play method, not one fixed lottery name, so the result
    // changes when m_playMethod does. nameOfPlayMethod gives the same lookup for a play method the
    // caller chooses.
    std::string lotteryName() const override { return getNameOfPlaymethod(m_playMethod); }
    std::string nameOfPlayMethod(int pm) const override { return getNameOfPlaymethod(pm); }
    int startNum() const override { return getInfoFromPlaymethod(m_playMethod, 3); }
    Ref<StakeInfoBase> createRandonStakeFromInstance() const override;
    std::string promptText() const override;
    void resetTopLabelContent(ColouredRunSink& label) override;

protected:
    void createBettingItemsArray() override;
    void setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) override;
    std::int64_t countStakes() const override;
    std::string overLimitTip() const override { return "单注最高2000元"; }
    std::string zeroStakeTip() const override;
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;
    // Hands back two results: the rows as the return value and a stake count through `stakes`, so
    // the caller has to supply a variable for it.
    StakeRows rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const override;
};

// Both time lotteries; type 14 is the new one, 17 the old one.
class BettingHelperSSCBase : public BettingHelperBase {
public:
    // The aliases BettingHelperJXSSC and BettingHelperCQSSC name this very class, so the compiler
    // can't tell the two lotteries apart. Only the lottery type passed here does, and it has to be
    // right for the names to come out right.
    static Ref<BettingHelperSSCBase> create(int lotteryType, int playMethod);
    BettingHelperSSCBase(int lotteryType, int playMethod);
    static int getInfoFromPlaymethod(int playMethod, int kind);
    // Needs the lottery type as well as the play method, unlike the 3-digit and eleven-choose-five
    // versions, because one class serves both time lotteries.
    static std::string getNameOfPlaymethod(int lotteryType, int playMethod);
    static Ref<StakeInfoBase> createRandonStakeWithPlayMethod(int lotteryType, int playMethod);

    std::string lotteryName() const override { return getNameOfPlaymethod(m_lotteryType, m_playMethod); }
    std::string nameOfPlayMethod(int pm) const override { return getNameOfPlaymethod(m_lotteryType, pm); }
    Ref<StakeInfoBase> createRandonStakeFromInstance() const override;
    std::string promptText() const override;
    void resetTopLabelContent(ColouredRunSink& label) override;

protected:
    void createBettingItemsArray() override;
    void setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) override;
    std::optional<std::string> refusalBeforeCounting() const override;
    std::int64_t countStakes() const override;
    std::string overLimitTip() const override { return "单注最高2000元"; }
    std::string zeroStakeTip() const override;
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;
    StakeRows rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const override;

private:
    Ref<StakeInfoBase> lineOf(StakeRows groups) const;
};

using BettingHelperJXSSC = BettingHelperSSCBase;
using BettingHelperCQSSC = BettingHelperSSCBase;

class BettingHelperSYYDJ : public BettingHelperBase {
public:
    static Ref<BettingHelperSYYDJ> create(int playMethod);
    BettingHelperSYYDJ();
    static int getInfoFromPlaymethod(int playMethod, int kind);
    static std::string getNameOfPlaymethod(int playMethod);
    static Ref<StakeInfoBase> createRandonStakeWithPlayMethod(int playMethod);

    std::string lotteryName() const override { return getNameOfPlaymethod(m_playMethod); }
    std::string nameOfPlayMethod(int pm) const override { return getNameOfPlaymethod(pm); }
    int startNum() const override { return 1; }
    Ref<StakeInfoBase> createRandonStakeFromInstance() const override;
    std::string promptText() const override;
    void resetTopLabelContent(ColouredRunSink& label) override;

protected:
    void createBettingItemsArray() override;
    void setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) override;
    std::int64_t countStakes() const override;
    std::string overLimitTip() const override { return "单注最高2000元"; }
    // Runs with the finished stake count in hand, so it can refuse a selection for the number of
    // stakes it makes, which refusalBeforeCounting can't see.
    std::optional<std::string> refusalAfterCounting(std::int64_t stakes) const override;
    // Reuses the prompt, so the hint shown beforehand and the tip for a selection that makes no
    // stake can't drift apart.
    std::string zeroStakeTip() const override { return promptText(); }
    std::vector<Ref<StakeInfoBase>> linesOfSelection() const override;
};

// The selected balls' numbers of a row as one run (the 3-digit and 11-choose-5 helpers).
TextRun getAttributedLabelComponentFromArray(const std::vector<CPBallData>& balls, std::uint32_t rgb);

}  // namespace zm::lottery
