#pragma once
// The one match bet being built: lottery type and play method, the match list as received and its filter,
// the picked matches with their bankers, the offered and chosen series passes, stakes, multiple, money and
// its 5000-yuan cap, the prize range and the bet string of the order. Screens and rows change it directly
// and it computes; everything runs on the main thread.

#include "lottery/betting/BettingHelper.h"
#include "lottery/sports/MatchFilter.h"
#include "lottery/sports/PrizeRange.h"
#include "lottery/sports/SeriesPassManager.h"

#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

class pickspalBettingInfo;

// Writes the match page's bottom bar: how many matches are picked and what is still missing.
class CPMatchPageBottombarDelegate : public ZMBettingHelper {
public:
    explicit CPMatchPageBottombarDelegate(const pickspalBettingInfo& bet) : m_pickspalInfo(bet) {}
    void resetTopLabelContent(ColouredRunSink& label) override;
    void resetBottomLabelContent(ColouredRunSink& label) override;
    int playMethodCount() const override;

private:
    const pickspalBettingInfo& m_pickspalInfo;
};

class pickspalBettingInfo : public ZMBettingHelper {
public:
    static constexpr std::int64_t kMaxMoneyYuan = 5000;
    static constexpr std::int64_t kStackPrice = 2;
    static constexpr int kMaxMultiNum = 2500;
    static constexpr const char* kOverMaxMoneyText = "竞彩足球最大投注金额5000元！";

    static pickspalBettingInfo& sharedPickspalBettingInfo();
    pickspalBettingInfo();
    pickspalBettingInfo(const pickspalBettingInfo&) = delete;
    pickspalBettingInfo& operator=(const pickspalBettingInfo&) = delete;

    // Life and type.
    int lotteryType() const { return m_lotteryType; }
    void setLotteryType(int type);
    const std::string& lotteryName() const { return m_lotteryName; }
    void setLotteryName(std::string name) { m_lotteryName = std::move(name); }
    int playMethod() const { return m_playMethod; }
    // Stores the code and zeroes stakes and money.
    void setPlayMethod(int code);
    const std::vector<int>& suppotedPlaymethodArray() const { return m_suppotedPlaymethodArray; }
    static std::optional<std::string> getPlaymethodNameWithLottery(int lotteryType, int code);

    // ZMBettingHelper: the stake list's bar and the play methods.
    void resetTopLabelContent(ColouredRunSink& label) override;
    void resetBottomLabelContent(ColouredRunSink& label) override;
    int playMethodCount() const override;
    std::optional<std::vector<std::string>> getPlayMethodNames() const override;
    // No when the index names the current code (or no offered code).
    std::optional<bool> switchToPlayMethodWithIndex(int index) override;
    ZMBettingHelper& matchPageBottombarDelegate() { return m_matchPageBottombarDelegate; }

    // Picks.
    // Keeps the selection ordered by matchOrder as plain text ("10" before "9"); an equal order is replaced.
    void insertMatch(const Ref<CPFootballMatch>& match);
    void removeMatchWithOrder(const std::string& matchOrder);
    // Removes the match at that place, clears its picks on the day lists, recomputes. No for a bad index.
    bool removeStakeAtIndex(int index);
    void clearStakes();
    int selectedMatchsCount() const;
    MatchList validSelectedMatchs() const;
    // Every match with picks over all day lists, in day-list order.
    MatchList getSelectedMatchsArray() const;
    const MatchList& selectedMatchsArray() const { return m_selectedMatchsArray; }
    // The selection carried over to a reloaded match list (stakes are not recomputed).
    void setSelectedMatchsArray(MatchList matches) { m_selectedMatchsArray = std::move(matches); }
    int courageCount() const;

    // Stakes, money and passes.
    void HandleSelectedMatchsEdition();
    void updateSeriesPassArray();
    void computeStakeCount();
    // stakes x multiple x 2, whole yuan (saturating).
    std::int64_t computeMoney() const;
    int multiNum() const { return m_multiNum; }
    void setMultiNum(int multiple);
    int maxMultiNum() const { return kMaxMultiNum; }
    bool isOverMaxMoney() const;
    // After the pass pop-up ticked or unticked that pass: counts it into the edit, or undoes the count,
    // shows the 5000-yuan alert and answers no when the money would pass the cap.
    bool HandleSeriesPassClickedAtArrayIndex(int list, int index);
    void cancelSeriesPassSetting();
    void commitSeriesPassSetting();

    // Prize range.
    void deployHitMatchRewards();
    // The picked SPs (highest or lowest) of the bankers or of the others, in selection order; none when
    // nothing is picked.
    std::optional<std::vector<float>> getSpArrayOfCourage(bool courages, bool highest) const;
    // Prices the scenarios; a bet over the money cap has none (it is about to be undone).
    void computeHitMatchRewardArray();
    float maxReward() const;
    float minReward() const;
    const std::vector<Ref<CPRewardOfHitedMatchs>>& hitMatchRewardArray() const { return m_hitMatchRewardArray; }

    // Bankers.
    int getAllowedMaxCourageCount() const;
    // Updates the banker permissions; yes when a flag changed.
    bool resetCourageStatusOfSelectedMatchs();

    // Order data.
    std::optional<std::string> getIssueID() const;
    std::optional<fnd::Date> getLastBuyTime() const;
    std::string getBetNumbers() const;
    std::int64_t stackNum() const { return m_stackNum; }
    std::int64_t stackNumSeriesPass() const { return m_stackNumSeriesPass; }
    std::int64_t money() const { return m_money; }
    const std::string& lastErrorTip() const { return m_lastErrorTip; }
    void setLastErrorTip(std::string tip) { m_lastErrorTip = std::move(tip); }

    // Match list and filter.
    const std::optional<std::vector<Ref<CPDayMatchList>>>& dayMatchsArray() const { return m_dayMatchsArray; }
    void setDayMatchsArray(std::optional<std::vector<Ref<CPDayMatchList>>> days) { m_dayMatchsArray = std::move(days); }
    // New day lists holding the matches that pass the filter; days left empty are dropped.
    std::vector<Ref<CPDayMatchList>> getFiltedMatchsArray() const;
    CPMatchFilter& matchFilter() { return m_matchFilter; }
    void clearMatchFilter() { m_matchFilter.restoreToOriginal(); }
    void restoreMatchFilterFromBackup() { m_matchFilter.restoreFromBackup(); }
    CPSeriesPassManager& passManager() { return m_passManager; }
    const CPSeriesPassManager& passManager() const { return m_passManager; }

    // Adding matches from the stake list.
    void backupSelectedMatchs();
    void restoreSelectedMathsFromBackup();
    void commitEditedMatchsToSelected();
    void prepareToLotteryHall();

private:
    void clearPicksOnDayLists(const std::string& matchId);
    std::int64_t moneyOf(std::int64_t stakes) const;

    int m_lotteryType = 0;
    std::string m_lotteryName;
    int m_playMethod = 0;
    int m_backupPlayMethod = 0;
    std::vector<int> m_suppotedPlaymethodArray;
    std::int64_t m_money = 0;
    std::int64_t m_stackNum = 0;
    std::int64_t m_stackNumSeriesPass = 0;
    int m_multiNum = 1;
    std::string m_lastErrorTip;
    CPMatchPageBottombarDelegate m_matchPageBottombarDelegate{*this};
    std::optional<std::vector<Ref<CPDayMatchList>>> m_dayMatchsArray;
    MatchList m_backupMatchsArray;
    MatchList m_selectedMatchsArray;
    CPMatchFilter m_matchFilter;
    CPSeriesPassManager m_passManager;
    std::vector<Ref<CPRewardOfHitedMatchs>> m_hitMatchRewardArray;
};

}  // namespace zm::lottery
