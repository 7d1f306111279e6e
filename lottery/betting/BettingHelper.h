#pragma once
// The model behind the ball-selection screen of one number lottery: the selection rows of the current play
// method, whether a tap on a ball is accepted, the stakes and money the selection stands for, the refusal
// tips, confirming a selection into stake lines of the bet, loading a line back for editing and random
// stakes. One subclass per lottery type holds that type's rules; BettingCreater maps a type to its helper.

#include "lottery/betting/ColouredText.h"
#include "lottery/betting/StakeInfo.h"

#include "platform/graphics/Geometry.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Weak;

struct CPBallData {
    int ballNumber = 0;
    bool isCanSelect = true;
    bool isSelected = false;
    bool isSingle = false;  // a one-digit face
    bool isDXDS = false;    // the face reads 大 小 单 双
};

// One selection row. A tap first marks the ball as pending, the helper counts the selection with that
// ball flipped, and the row commits the flip only when the count was accepted.
class CPBettingItem {
public:
    int lotteryType = -1;
    int playMethod = -1;
    int type = 0;  // the row's index in its helper
    std::string title;
    std::vector<CPBallData> range;
    int minCount = 0;
    int maxCount = 0;

    void willChangeValueForIndex(int position) { m_pending = position; }
    void commitChangeValueForEditingIndex(bool accepted);
    int pendingIndex() const { return m_pending; }
    // Selected balls with the pending one counted flipped.
    int ballCount() const;
    std::vector<int> getValidBallArray() const;
    // The selected positions as one run at 12 points ("-" when none; 大 小 单 双 under 大小单双).
    TextRun getAttributedLabelComponentWithColor(std::uint32_t rgb) const;

private:
    bool countsAsSelected(std::size_t position) const;
    int m_pending = -1;
};

// The bottom bar's view of a bet being built.
class ZMBettingHelper {
public:
    virtual ~ZMBettingHelper() = default;
    virtual void resetTopLabelContent(ColouredRunSink& label) = 0;
    virtual void resetBottomLabelContent(ColouredRunSink& label) = 0;
    virtual int playMethodCount() const = 0;
    virtual std::optional<std::vector<std::string>> getPlayMethodNames() const { return std::nullopt; }
    virtual std::optional<bool> switchToPlayMethodWithIndex(int) { return std::nullopt; }
    // True when it wrote the label itself; the bar otherwise uses the top and bottom writers.
    virtual bool resetLabelContent(ColouredRunSink&) { return false; }
};

// The prompt bar above the balls belongs to the betting screen; helpers only make it and set its text.
class CPBettingPromptBar {
public:
    virtual ~CPBettingPromptBar() = default;
    virtual void setPromptText(const std::string& text) = 0;
};

class BettingPromptBarMaker {
public:
    virtual ~BettingPromptBarMaker() = default;
    virtual Ref<CPBettingPromptBar> makePromptBar(const gfx::Rect& frame, const std::string& text) = 0;
};

void setBettingPromptBarMaker(Weak<BettingPromptBarMaker> maker);

class BettingHelperBase : public rt::Object, public ZMBettingHelper {
public:
    static constexpr const char* kShakeHint = "摇一摇机选一注";

    ~BettingHelperBase() override = default;

    int lotteryType() const { return m_lotteryType; }
    // The betting screen's title: the lottery, or for several play methods the current one's name.
    virtual std::string lotteryName() const { return m_lotteryName; }
    int playMethod() const { return m_playMethod; }
    // Stores the play method and rebuilds the rows with nothing selected and no stakes.
    virtual void setPlayMethod(int playMethod);
    const std::vector<Ref<CPBettingItem>>& bettingItemsArray() const { return m_bettingItemsArray; }
    std::int64_t stackNum() const { return m_stackNum; }
    void setStackNum(std::int64_t n) { m_stackNum = n; }
    const std::string& lastErrorTip() const { return m_lastErrorTip; }
    void setLastErrorTip(std::string tip) { m_lastErrorTip = std::move(tip); }
    int maxMultiNum() const { return m_maxMultiNum; }
    int maxPursueIssueCount() const { return m_maxPursueIssueCount; }
    const std::vector<int>& suppotedPlaymethodArray() const { return m_suppotedPlaymethodArray; }
    static constexpr double stackPrice() { return 2.0; }
    // The number on a row's first ball.
    virtual int startNum() const { return 0; }

    // Price of the selection at the bet's multiple, in whole yuan (stored on each read).
    std::int64_t money();

    // A tap on the ball at position p of row r: answers whether it was accepted.
    bool isChosingValidWithIndex(int position, int row);
    bool isHadSelected() const;
    // Counts the selection (pending taps applied); refuses with a tip and keeps the count as it was.
    bool computeStackAndMoney();
    // Turns the selection into lines of the bet; with no stakes sets the type's tip and answers no.
    bool onBetconfirm();
    // Puts a line into the bet: replacing the edited one, else at the top.
    void confirmStake(const Ref<StakeInfoBase>& line);
    // Loads a line into the rows for editing; the line is not changed.
    void adoptStake(const StakeInfoBase& line);
    virtual Ref<StakeInfoBase> createRandonStakeFromInstance() const = 0;

    virtual std::string promptText() const = 0;
    Ref<CPBettingPromptBar> promptViewWithFrame(const gfx::Rect& frame) const;
    void refreshPromptBar(CPBettingPromptBar* bar) const;
    bool hasTimerBar() const;

    // ZMBettingHelper
    int playMethodCount() const override;
    std::optional<std::vector<std::string>> getPlayMethodNames() const override;
    std::optional<bool> switchToPlayMethodWithIndex(int index) override;
    void resetBottomLabelContent(ColouredRunSink& label) override;
    bool resetLabelContent(ColouredRunSink& label) override;

    // How many of the numbers are positive.
    static int ballCount(const std::vector<int>& numbers);
    // Red/blue counts and their check, not used by any lottery's helper: 0, 0 and no.
    int redBallCount() const { return 0; }
    int blueBallCount() const { return 0; }
    bool isBallCountValidWithRedCount(int, int) const { return false; }
    // Confirming an edit of the line at an index is not offered by the base helper.
    bool onEditconfirmAtStakeIndex(int) const { return false; }

    // The name of a play method in this helper's table; "" for unknown codes.
    virtual std::string nameOfPlayMethod(int) const { return {}; }

protected:
    BettingHelperBase() = default;
    // Builds the rows of the current play method, every ball unselected.
    virtual void createBettingItemsArray() = 0;
    // Row i: stamped with type and play method; subclasses add the title.
    virtual void setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row);
    // One row of balls first..last, stamped and titled.
    Ref<CPBettingItem> makeRow(int row, int first, int last, bool single, bool dxds = false);

    // The counting rules of a type, in the order they apply.
    virtual std::optional<std::string> refusalBeforeCounting() const { return std::nullopt; }
    virtual std::int64_t countStakes() const = 0;
    virtual std::string overLimitTip() const = 0;
    virtual std::optional<std::string> refusalAfterCounting(std::int64_t) const { return std::nullopt; }
    // The tip of confirming 0 stakes ("" for none).
    virtual std::string zeroStakeTip() const = 0;
    // The lines of the confirmed selection, in the order they are handed to the bet.
    virtual std::vector<Ref<StakeInfoBase>> linesOfSelection() const = 0;
    // The groups of a line, one per row, and the stakes the loaded selection shows.
    virtual StakeRows rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const;

    // The selected numbers of every row (pending taps applied).
    StakeRows selectedRows() const;
    std::vector<int> rowCounts() const;
    // Runs of the top label when nothing is selected.
    void writeShakeHint(ColouredRunSink& label, std::uint32_t rgb) const;
    // Each row's run in red, followed by the separator.
    void writeItemRuns(ColouredRunSink& label, const std::string& separator) const;

    int m_lotteryType = -1;
    std::string m_lotteryName;
    std::vector<int> m_suppotedPlaymethodArray;
    int m_playMethod = -1;
    std::vector<Ref<CPBettingItem>> m_bettingItemsArray;
    std::int64_t m_stackNum = 0;
    std::int64_t m_money = 0;
    int m_maxMultiNum = 99;
    int m_maxPursueIssueCount = 13;
    std::string m_lastErrorTip;
};

class BettingCreater {
public:
    // A new helper for the type (-1 asks for the type's default play method); null for types without one.
    static Ref<BettingHelperBase> createBettingHelperBase(int lotteryType, int playMethod);
    // The helper class's name for the same types; "" otherwise.
    static std::string getClassNameWithLotteryType(int lotteryType);
    static bool isPickspal(int lotteryType);
    static std::string GetTitleNameByLotteryType(int lotteryType);
    static std::string GetImageNameByLotteryType(int lotteryType);
    // The number lotteries and sports lotteries the hall offers.
    static bool isSurpportLottery(int lotteryType);
};

// The helper of the bet being built, kept by the payment hand-off; null when it holds another object.
Ref<BettingHelperBase> currentBettingHelper();

}  // namespace zm::lottery
