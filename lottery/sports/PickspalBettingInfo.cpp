/*
 * Keeps the current match bet consistent while its picks, passes, multiple and bankers change. The
 * selection and the day lists can hold the same match records, so a pick cleared through one shows
 * in the other. After an edit of the picks, HandleSelectedMatchsEdition refreshes passes, banker
 * flags, stakes and prize scenarios in that order, each step reading what the earlier ones left.
 * Series-pass edits are counted apart from the committed stakes until they are committed or
 * cancelled. Backup, restore and commit do the same for a round of adding matches.
 */
#include "lottery/sports/PickspalBettingInfo.h"

#include "lottery/service/LotteryError.h"
#include "lottery/sports/MatchOperations.h"

#include <algorithm>

namespace zm::lottery {

namespace {

// Names cover more codes than are offered, so a name can be looked up for a play method that
// cannot be switched to.
struct PlayMethodTable {
    int lotteryType;
    std::vector<int> offered;  // in display order; the first is the start code
    std::vector<std::pair<int, const char*>> names;
};

const std::vector<PlayMethodTable>& playMethodTables() {
    // Built once on first use and never changed afterwards, so the pointers handed out by
    // playMethodTableOf stay valid.
    static const std::vector<PlayMethodTable> tables = {
        {21, {1}, {{1, "胜平负"}, {2, "比分"}, {3, "总进球"}, {4, "半全场"}}},
        {16, {1}, {{1, "胜平负"}, {2, "比分"}, {3, "总进球"}}},
        {20, {2, 1}, {{1, "胜负"}, {2, "让分胜负"}, {3, "大小分"}, {4, "胜分差"}}},
        {24, {}, {}},
    };
    return tables;
}

const PlayMethodTable* playMethodTableOf(int lotteryType) {
    for (const auto& table : playMethodTables()) {
        if (table.lotteryType == lotteryType)
            return &table;
    }
    return nullptr;
}

// A match without a proportion record counts as having no picks. Code that has filtered with this
// test may therefore dereference matchProportion.
bool hasPicks(const Ref<CPFootballMatch>& match) {
    return selProportionCount(*match) > 0;
}

}  // namespace

pickspalBettingInfo& pickspalBettingInfo::sharedPickspalBettingInfo() {
    static pickspalBettingInfo bet;
    return bet;
}

pickspalBettingInfo::pickspalBettingInfo() {
    m_suppotedPlaymethodArray.reserve(6);
    m_selectedMatchsArray.reserve(5);
    m_backupMatchsArray.reserve(5);
}

// Setting the same type again keeps the chosen play method. A new type starts with its first
// offered code, which is 2 for lottery 20. A type that offers none, such as 24, leaves the play
// method as it was.
void pickspalBettingInfo::setLotteryType(int type) {
    if (type == m_lotteryType)
        return;
    m_lotteryType = type;
    m_suppotedPlaymethodArray.clear();
    const PlayMethodTable* table = playMethodTableOf(type);
    if (table)
        m_suppotedPlaymethodArray = table->offered;
    if (!m_suppotedPlaymethodArray.empty())
        m_playMethod = m_suppotedPlaymethodArray.front();
}

void pickspalBettingInfo::setPlayMethod(int code) {
    m_playMethod = code;
    m_stackNum = 0;
    m_money = 0;
}

std::optional<std::string> pickspalBettingInfo::getPlaymethodNameWithLottery(int lotteryType, int code) {
    const PlayMethodTable* table = playMethodTableOf(lotteryType);
    if (!table)
        return std::nullopt;
    for (const auto& [known, name] : table->names) {
        if (known == code)
            return std::string(name);
    }
    return std::nullopt;
}

int pickspalBettingInfo::playMethodCount() const {
    // Reports at least 1, even when the lottery type offers no play methods.
    return std::max(1, int(m_suppotedPlaymethodArray.size()));
}

std::optional<std::vector<std::string>> pickspalBettingInfo::getPlayMethodNames() const {
    std::vector<std::string> names;
    for (int code : m_suppotedPlaymethodArray) {
        if (auto name = getPlaymethodNameWithLottery(m_lotteryType, code))
            names.push_back(*name);
    }
    return names;
}

// The index is a place in the offered list, not a code: for lottery 20, index 0 means code 2 and
// index 1 means code 1. A real switch goes through setPlayMethod and so zeroes stakes and money.
std::optional<bool> pickspalBettingInfo::switchToPlayMethodWithIndex(int index) {
    if (index < 0 || std::size_t(index) >= m_suppotedPlaymethodArray.size())
        return false;
    const int code = m_suppotedPlaymethodArray[std::size_t(index)];
    if (code == m_playMethod)
        return false;
    setPlayMethod(code);
    return true;
}

void pickspalBettingInfo::insertMatch(const Ref<CPFootballMatch>& match) {
    for (auto it = m_selectedMatchsArray.begin(); it != m_selectedMatchsArray.end(); ++it) {
        const int order = (*it)->matchOrder.compare(match->matchOrder);
        if (order == 0) {
            *it = match;
            return;
        }
        if (order > 0) {
            // Inserting before the first larger order keeps the sequence. The insertion may
            // invalidate the iterator, so the loop must end here.
            m_selectedMatchsArray.insert(it, match);
            return;
        }
    }
    m_selectedMatchsArray.push_back(match);
}

void pickspalBettingInfo::removeMatchWithOrder(const std::string& matchOrder) {
    auto found = std::find_if(m_selectedMatchsArray.begin(), m_selectedMatchsArray.end(),
                              [&](const Ref<CPFootballMatch>& m) { return m->matchOrder == matchOrder; });
    if (found != m_selectedMatchsArray.end())
        m_selectedMatchsArray.erase(found);
}

void pickspalBettingInfo::clearPicksOnDayLists(const std::string& matchId) {
    if (!m_dayMatchsArray)
        return;
    // Goes through every day without stopping at the first hit, so records that repeat the id are
    // cleared too.
    for (const auto& day : *m_dayMatchsArray) {
        for (const auto& match : day->matchList) {
            if (match->matchId == matchId)
                restoreStatus(*match);
        }
    }
}

bool pickspalBettingInfo::removeStakeAtIndex(int index) {
    if (index < 0 || std::size_t(index) >= m_selectedMatchsArray.size())
        return false;
    // This copy of the reference keeps the match alive after the erase, since its id is still
    // needed to clear the day lists.
    const Ref<CPFootballMatch> removed = m_selectedMatchsArray[std::size_t(index)];
    m_selectedMatchsArray.erase(m_selectedMatchsArray.begin() + index);
    clearPicksOnDayLists(removed->matchId);
    HandleSelectedMatchsEdition();
    return true;
}

// Each match leaves the selection before its picks are cleared on the day lists. Passes, scenarios
// and amounts are then reset directly, without a recompute, and the multiple returns to 1.
void pickspalBettingInfo::clearStakes() {
    while (!m_selectedMatchsArray.empty()) {
        const Ref<CPFootballMatch> removed = m_selectedMatchsArray.back();
        m_selectedMatchsArray.pop_back();
        clearPicksOnDayLists(removed->matchId);
    }
    m_passManager.clear();
    m_hitMatchRewardArray.clear();
    m_stackNumSeriesPass = 0;
    m_stackNum = 0;
    m_money = 0;
    m_multiNum = 1;
}

int pickspalBettingInfo::selectedMatchsCount() const {
    return int(std::count_if(m_selectedMatchsArray.begin(), m_selectedMatchsArray.end(), hasPicks));
}

// The selection may still hold matches whose picks were all taken back, until
// commitEditedMatchsToSelected drops them. Calculations and order data use this filtered copy
// instead.
MatchList pickspalBettingInfo::validSelectedMatchs() const {
    MatchList valid;
    std::copy_if(m_selectedMatchsArray.begin(), m_selectedMatchsArray.end(), std::back_inserter(valid), hasPicks);
    return valid;
}

MatchList pickspalBettingInfo::getSelectedMatchsArray() const {
    MatchList picked;
    if (!m_dayMatchsArray)
        return picked;
    for (const auto& day : *m_dayMatchsArray)
        std::copy_if(day->matchList.begin(), day->matchList.end(), std::back_inserter(picked), hasPicks);
    return picked;
}

// A banker flag counts only while the match has picks.
int pickspalBettingInfo::courageCount() const {
    return int(std::count_if(m_selectedMatchsArray.begin(), m_selectedMatchsArray.end(),
                             [](const Ref<CPFootballMatch>& m) { return hasPicks(m) && m->isCourageMatch; }));
}

// The order matters. The banker limit comes from the pass manager's M range, so passes are updated
// first. Banker flags may then be cleared, which must happen before stakes and prize scenarios are
// worked out.
void pickspalBettingInfo::HandleSelectedMatchsEdition() {
    updateSeriesPassArray();
    resetCourageStatusOfSelectedMatchs();
    computeStakeCount();
    computeHitMatchRewardArray();
}

void pickspalBettingInfo::updateSeriesPassArray() {
    m_passManager.updateSeriesPassArrayWithSelectedMatchs(validSelectedMatchs());
}

void pickspalBettingInfo::computeStakeCount() {
    m_stackNum = m_passManager.computeStakeCountFromSelectedMatchs(validSelectedMatchs());
    m_money = computeMoney();
}

// With 100 stakes and a multiple of 5 this gives 100 x 2 x 5 = 1000 yuan. Saturation keeps a huge
// stake count from wrapping round to a small amount that would pass the cap.
std::int64_t pickspalBettingInfo::moneyOf(std::int64_t stakes) const {
    return saturatingMultiply(saturatingMultiply(stakes, kStackPrice), m_multiNum);
}

std::int64_t pickspalBettingInfo::computeMoney() const {
    return moneyOf(m_stackNum);
}

void pickspalBettingInfo::setMultiNum(int multiple) {
    m_multiNum = multiple;
    m_money = computeMoney();
}

// Counts the pending pass edit together with the committed stakes. Exactly 5000 yuan is still
// allowed: at multiple 1, 2500 stakes pass and 2501, at 5002 yuan, do not.
bool pickspalBettingInfo::isOverMaxMoney() const {
    return moneyOf(saturatingAdd(m_stackNum, m_stackNumSeriesPass)) > kMaxMoneyYuan;
}

bool pickspalBettingInfo::HandleSeriesPassClickedAtArrayIndex(int list, int index) {
    const std::int64_t before = m_stackNumSeriesPass;
    // With 2000 committed stakes, 400 in the edit and multiple 1, a pass of 200 more makes 2600
    // stakes or 5200 yuan, so the edit goes back to 400.
    m_stackNumSeriesPass =
        saturatingAdd(before, m_passManager.getSeriesPassStakeCountAtArrayIndex(list, index, validSelectedMatchs()));
    if (!isOverMaxMoney())
        return true;
    m_stackNumSeriesPass = before;
    showLotteryAlert(kOverMaxMoneyText);
    return false;
}

// Committed stakes and money need no repair, because the edit was counted only in
// m_stackNumSeriesPass.
void pickspalBettingInfo::cancelSeriesPassSetting() {
    m_stackNumSeriesPass = 0;
    m_passManager.clearEditedSeriesPass();
}

void pickspalBettingInfo::commitSeriesPassSetting() {
    // The pending count must be added before it is zeroed. The sum that isOverMaxMoney tests is
    // the same before and after.
    m_stackNum = saturatingAdd(m_stackNum, m_stackNumSeriesPass);
    m_stackNumSeriesPass = 0;
    m_money = computeMoney();
    m_passManager.commitEditedSeriesPass();
}

// Builds the hit scenarios from best to worst: hit bankers count down from all to none, and within
// each step the other hits count down to the fewest the passes need beyond the bankers. With 4
// picks, no bankers and a minimum of 2 hits, the candidates are 4, 3 and 2. Too few picks for the
// lottery leave the list empty.
void pickspalBettingInfo::deployHitMatchRewards() {
    m_hitMatchRewardArray.clear();
    const int picked = selectedMatchsCount();
    const int minMatchs = allowedMinMatchsOfLottery(m_lotteryType);
    if (picked < minMatchs)
        return;
    const int courages = courageCount();
    const int minHits = m_passManager.curMinHitMatchCount();
    for (int hitCourages = courages; hitCourages >= 0; --hitCourages) {
        for (int hits = picked - courages; hits >= std::max(0, minHits - courages); --hits) {
            if (!m_passManager.isValidRewardWithCourages(courages, hitCourages))
                continue;
            auto scenario = std::make_shared<CPRewardOfHitedMatchs>(hitCourages, hits);
            scenario->setAllowedMinMatchs(minMatchs);
            m_hitMatchRewardArray.push_back(std::move(scenario));
        }
    }
    // Only the ends of the range are shown as prizes, so the middle goes: 4, 3 and 2 hits become 4
    // and 2. One or two scenarios stay as they are.
    if (m_hitMatchRewardArray.size() >= 3)
        m_hitMatchRewardArray.erase(m_hitMatchRewardArray.begin() + 1, m_hitMatchRewardArray.end() - 1);
}

// No value means nothing is picked at all, while an empty list means there are picks but none of
// the requested kind.
std::optional<std::vector<float>> pickspalBettingInfo::getSpArrayOfCourage(bool courages, bool highest) const {
    const MatchList valid = validSelectedMatchs();
    if (valid.empty())
        return std::nullopt;
    std::vector<float> sps;
    for (const auto& match : valid) {
        if (match->isCourageMatch == courages)
            sps.push_back(getSp(*match->matchProportion, highest));
    }
    return sps;
}

void pickspalBettingInfo::computeHitMatchRewardArray() {
    deployHitMatchRewards();
    if (m_hitMatchRewardArray.empty())
        return;
    // Within the cap every chosen pass has at most 2500 M-sets to price; beyond it the edit is undone.
    const StakeCount priced = m_passManager.computeStakeCountFromSelectedMatchs(validSelectedMatchs());
    // The multiple counts as at least 1 here, because a 0 would turn the product into 0 and let a
    // bet of any size through to the pricing.
    if (saturatingMultiply(saturatingMultiply(priced, kStackPrice), std::max(m_multiNum, 1)) > kMaxMoneyYuan) {
        m_hitMatchRewardArray.clear();
        return;
    }
    // Sorts each SP list in ascending order, in place of selection order. The four lists are built
    // once and shared by all scenarios.
    const auto sorted = [this](bool courages, bool highest) {
        std::vector<float> sps = getSpArrayOfCourage(courages, highest).value_or(std::vector<float>{});
        std::sort(sps.begin(), sps.end());
        return sps;
    };
    const std::vector<float> couragesHigh = sorted(true, true);
    const std::vector<float> couragesLow = sorted(true, false);
    const std::vector<float> othersHigh = sorted(false, true);
    const std::vector<float> othersLow = sorted(false, false);
    const auto passes = m_passManager.allSeriesPasses();
    for (const auto& scenario : m_hitMatchRewardArray) {
        scenario->computeMaxRewardWithCourageRewardArray(couragesHigh, othersHigh, passes);
        scenario->computeMinRewardWithCourageRewardArray(couragesLow, othersLow, passes);
    }
}

// Relies on deployHitMatchRewards putting the best scenario first and the worst last; minReward
// reads the other end. A single scenario serves both.
float pickspalBettingInfo::maxReward() const {
    return m_hitMatchRewardArray.empty() ? 0.0f : m_hitMatchRewardArray.front()->maxReward();
}

float pickspalBettingInfo::minReward() const {
    return m_hitMatchRewardArray.empty() ? 0.0f : m_hitMatchRewardArray.back()->minReward();
}

// With 5 picks, passes of M = 3 alone allow 2 bankers, M from 2 to 4 allows 1, and M = 5 alone
// allows none. The result also stays below the number of picks, so with no picks it is negative.
int pickspalBettingInfo::getAllowedMaxCourageCount() const {
    const int n = selectedMatchsCount();
    const int maxM = m_passManager.curMaxM();
    const int minM = m_passManager.curMinM();
    int allowed;
    if (maxM == minM)
        allowed = maxM == n ? 0 : maxM - 1;
    else
        allowed = minM - 1;
    return std::min(n - 1, allowed);
}

// Bankers are counted once, before any flag changes. With room left, bans on picked matches are
// lifted. With a limit of 0, every picked match is banned and loses its banker flag. Once a
// positive limit is reached, the remaining picked matches are banned, while bankers keep their
// flags.
bool pickspalBettingInfo::resetCourageStatusOfSelectedMatchs() {
    const int courages = courageCount();
    const int allowed = getAllowedMaxCourageCount();
    bool changed = false;
    for (const auto& match : m_selectedMatchsArray) {
        if (!hasPicks(match)) {
            match->isCourageForbiden = true;
            continue;
        }
        if (courages < allowed) {
            if (!match->isCourageMatch && match->isCourageForbiden) {
                match->isCourageForbiden = false;
                changed = true;
            }
        } else if (allowed == 0) {
            if (!match->isCourageForbiden) {
                match->isCourageForbiden = true;
                changed = true;
            }
            if (match->isCourageMatch) {
                match->isCourageMatch = false;
                changed = true;
            }
        } else if (allowed > 0 && !match->isCourageMatch && !match->isCourageForbiden) {
            match->isCourageForbiden = true;
            changed = true;
        }
    }
    return changed;
}

// Takes the issue of the first picked match in selection order.
std::optional<std::string> pickspalBettingInfo::getIssueID() const {
    const MatchList valid = validSelectedMatchs();
    if (valid.empty())
        return std::nullopt;
    return valid.front()->issueId;
}

// The earliest buy time among the picked matches decides for the whole bet. Matches without one
// are skipped, and if none has one there is no result.
std::optional<fnd::Date> pickspalBettingInfo::getLastBuyTime() const {
    std::optional<fnd::Date> earliest;
    for (const auto& match : validSelectedMatchs()) {
        if (match->buyTime && (!earliest || *match->buyTime < *earliest))
            earliest = match->buyTime;
    }
    return earliest;
}

// Joins the matches with "/" and puts the pass text after "_", so two matches begin as
// "7:3,1/8#:0_".
std::string pickspalBettingInfo::getBetNumbers() const {
    std::string text;
    for (const auto& match : validSelectedMatchs()) {
        if (!text.empty())
            text += '/';
        text += getBetNum(*match);
    }
    return text + "_" + m_passManager.getPassBetStr();
}

std::vector<Ref<CPDayMatchList>> pickspalBettingInfo::getFiltedMatchsArray() const {
    std::vector<Ref<CPDayMatchList>> filtered;
    if (!m_dayMatchsArray)
        return filtered;
    for (const auto& day : *m_dayMatchsArray) {
        // The day object is new, so expanding it leaves the received list alone, but the matches
        // are shared, and picks made on a filtered list reach the full one.
        auto kept = std::make_shared<CPDayMatchList>();
        kept->matchsDate = day->matchsDate;
        kept->isExpand = true;
        for (const auto& match : day->matchList) {
            if (m_matchFilter.evaluate(*match))
                kept->matchList.push_back(match);
        }
        if (!kept->matchList.empty())
            filtered.push_back(std::move(kept));
    }
    return filtered;
}

// Copies are needed because later edits change the shared records themselves. A copy carries just
// the id, picks and banker flags, enough to put the state back on the day lists.
void pickspalBettingInfo::backupSelectedMatchs() {
    m_backupPlayMethod = m_playMethod;
    m_backupMatchsArray.clear();
    for (const auto& match : m_selectedMatchsArray) {
        auto copy = std::make_shared<CPFootballMatch>();
        restoreFromMatch(*copy, *match);
        m_backupMatchsArray.push_back(std::move(copy));
    }
}

// Rebuilds the selection from the day lists, in their order, and clears the picks of matches that
// are not in the backup. A backed-up match that the day lists no longer hold is dropped. Stakes
// and money are recomputed at the end, but not the passes or prize scenarios.
void pickspalBettingInfo::restoreSelectedMathsFromBackup() {
    m_playMethod = m_backupPlayMethod;
    m_selectedMatchsArray.clear();
    const auto byId = [](const Ref<CPFootballMatch>& a, const Ref<CPFootballMatch>& b) {
        return a->matchId < b->matchId;
    };
    // The binary search below needs the backup sorted by the same id comparison.
    std::stable_sort(m_backupMatchsArray.begin(), m_backupMatchsArray.end(), byId);
    if (m_dayMatchsArray) {
        for (const auto& day : *m_dayMatchsArray) {
            for (const auto& match : day->matchList) {
                auto found = std::lower_bound(m_backupMatchsArray.begin(), m_backupMatchsArray.end(), match, byId);
                // lower_bound finds the first id that is not smaller, so equality must be checked:
                // with "3" and "7" backed up, a search for "5" lands on "7".
                if (found != m_backupMatchsArray.end() && (*found)->matchId == match->matchId) {
                    restoreFromMatch(*match, **found);
                    m_selectedMatchsArray.push_back(match);
                } else {
                    restoreStatus(*match);
                }
            }
        }
    }
    m_backupMatchsArray.clear();
    computeStakeCount();
}

// Gives up the way back and removes matches left without picks. Nothing is recomputed here.
void pickspalBettingInfo::commitEditedMatchsToSelected() {
    m_backupMatchsArray.clear();
    std::erase_if(m_selectedMatchsArray, [](const Ref<CPFootballMatch>& m) { return !hasPicks(m); });
}

void pickspalBettingInfo::prepareToLotteryHall() {
    // Must come before the day lists are replaced, because clearStakes finds the records to unpick
    // through them. Afterwards the list is present but empty.
    clearStakes();
    m_dayMatchsArray = std::vector<Ref<CPDayMatchList>>{};
    m_matchFilter.restoreToOriginal();
}

}  // namespace zm::lottery
