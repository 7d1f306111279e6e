#pragma once
// The one number-lottery bet being put together: its lines, multiple, issues bought ahead, append bet and
// co-buy part. It keeps the stake and order totals, refuses additions that would take an order past 2000
// yuan, writes the stake list's summary texts and gives order creation its values.

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/StakeInfo.h"
#include "lottery/service/OrderCreation.h"

#include "platform/runtime/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm::lottery {

struct IssueInfo;
struct PursueIssueInfo;

// Where the bet learns the current issue of a type: the issue pickers unless a source is installed.
class CurrentIssueSource {
public:
    virtual ~CurrentIssueSource() = default;
    virtual Ref<IssueInfo> currentIssue(int lotteryType) const = 0;
};

class BettingInfo : public ZMBettingHelper {
public:
    static constexpr std::int64_t kOrderLimitYuan = 2000;

    static BettingInfo& sharedBettingInfo();
    BettingInfo();

    void resetContentBasedLotteryType(int lotteryType);
    // The stake-based reset: type and name from the line (or none), every other setting back to its start.
    void resetContentBasedStake(const StakeInfoBase* line);
    // Whether n more stakes (replacing the line under edit, if any) would take the order past the limit.
    bool isExceedForbidenMoneyWithToAddStackCount(std::int64_t stakes) const;
    bool isPickspal() const;

    void insertStake(const Ref<StakeInfoBase>& line, std::size_t index);
    void replaceStake(const Ref<StakeInfoBase>& line, std::size_t index);
    void clearStakes();
    void removeStakeAtIndex(std::size_t index);
    std::string getBetNumFromStakeAtIndex(std::size_t index) const;
    std::size_t getStakeCount() const { return m_stakeArray.size(); }
    Ref<StakeInfoBase> getStakeAtIndex(std::size_t index) const;
    std::string getBetNumbers() const;
    std::int64_t getMaxStakeCount() const;

    int getMultiNum() const { return m_multiple; }
    void setMultiNum(int multiple);
    // Buys count issues (cut to the offered ones plus the current one) and rebuilds their ids.
    void setPursueIssuesWithCountCurrentIssueIDPursueIssues(int count, const std::string& currentIssueID,
                                                            const std::vector<Ref<PursueIssueInfo>>& offered);
    bool isDLTPursueBet() const { return m_isDLTPursueBet; }
    void setDLTPursueBet(bool on);
    std::string getPursueIssueIdsStr() const;
    std::int64_t getPursueFeePerIssue() const;
    int getOrderType() const { return m_pursueIssueCount < 2 ? 0 : 3; }
    // The current issue's id for the bet's type, or "-1" when there is no issue on sale.
    std::string getIssueID();
    void computeTotalFee();

    // ZMBettingHelper: the stake list's summary texts.
    void resetTopLabelContent(ColouredRunSink& label) override;
    void resetBottomLabelContent(ColouredRunSink& label) override;
    int playMethodCount() const override { return 1; }

    static void setCurrentIssueSource(Weak<CurrentIssueSource> source);

    int lotteryType() const { return m_lotteryType; }
    void setLotteryType(int type) { m_lotteryType = type; }
    const std::string& lotteryName() const { return m_lotteryName; }
    const std::string& issueID() const { return m_issueID; }
    bool isPursueIssue() const { return m_isPursueIssue; }
    void setIsPursueIssue(bool on) { m_isPursueIssue = on; }
    int pursueIssueCount() const { return m_pursueIssueCount; }
    const std::vector<std::string>& pursueIssuesIDs() const { return m_pursueIssuesIDs; }
    bool isStopPursueWhenWin() const { return m_isStopPursueWhenWin; }
    void setIsStopPursueWhenWin(bool on) { m_isStopPursueWhenWin = on; }
    int editStakeIndex() const { return m_editStakeIndex; }
    void setEditStakeIndex(int index) { m_editStakeIndex = index; }
    std::int64_t totalStackOneIssue() const { return m_totalStackOneIssue; }
    std::int64_t totalFeeOneIssue() const { return m_totalFeeOneIssue; }
    CPCooperateBettingInfo& cooperateBettingInfo() { return m_cooperateBettingInfo; }
    // 3 yuan a stake for the 5+2 lottery's append bet, else 2.
    int unitPrice() const;

private:
    void resetSettings();

    int m_lotteryType = -1;
    std::string m_lotteryName;
    std::string m_issueID;
    int m_multiple = 1;
    bool m_isDLTPursueBet = false;
    bool m_isPursueIssue = false;
    int m_pursueIssueCount = 1;
    std::vector<std::string> m_pursueIssuesIDs;
    bool m_isStopPursueWhenWin = false;
    std::vector<Ref<StakeInfoBase>> m_stakeArray;
    int m_editStakeIndex = -1;
    std::int64_t m_totalStackOneIssue = 0;
    std::int64_t m_totalFeeOneIssue = 0;
    CPCooperateBettingInfo m_cooperateBettingInfo;
};

}  // namespace zm::lottery

namespace zm::lottery {
// Lets the lottery service read the bet's type and current issues.
void registerBettingBetContext();
}  // namespace zm::lottery
