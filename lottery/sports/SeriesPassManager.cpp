/*
 * Keeps the offered passes in step with the number of picked matches and answers queries about the
 * selected ones. An update grows or trims the free and multi lists at their high-M end, so passes
 * that remain keep their objects and flags, then marks those the bankers rule out. Stake counts
 * and texts follow the edited selection, even before it is committed. Lists handed out share the
 * pass objects, so setting a flag through a copy changes the manager's own pass.
 */
#include "lottery/sports/SeriesPassManager.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/sports/MatchOperations.h"

#include <algorithm>

namespace zm::lottery {

namespace {

// Only football offers the passes beyond M串1.
bool offersMultiPasses() {
    return BettingInfo::sharedBettingInfo().lotteryType() == 21;
}

struct OptionCounts {
    std::vector<int> others;
    std::vector<int> bankers;
};

OptionCounts optionCountsOf(const MatchList& matches) {
    OptionCounts counts;
    for (const auto& match : matches) {
        // Matches without a pick are left out, as the stake formula uses the list lengths to count
        // M-sets and a 0 entry would inflate them.
        const int picks = selProportionCount(*match);
        if (picks < 1)
            continue;
        (match->isCourageMatch ? counts.bankers : counts.others).push_back(picks);
    }
    return counts;
}

void dropPassesAbove(std::vector<Ref<CPSeriesPass>>& passes, int n) {
    // Dropped passes lose their selection; if their M is offered again, they return as new,
    // unselected ones.
    std::erase_if(passes, [n](const Ref<CPSeriesPass>& pass) { return pass->matchCount() > n; });
}

}  // namespace

std::vector<Ref<CPSeriesPass>> CPSeriesPassManager::allSeriesPasses() const {
    std::vector<Ref<CPSeriesPass>> passes = m_freeSeriesPassArray;
    passes.insert(passes.end(), m_multiSeriesPassArray.begin(), m_multiSeriesPassArray.end());
    return passes;
}

std::vector<Ref<CPSeriesPass>> CPSeriesPassManager::selectedPasses() const {
    std::vector<Ref<CPSeriesPass>> passes = allSeriesPasses();
    std::erase_if(passes, [](const Ref<CPSeriesPass>& pass) { return !pass->isSelected(); });
    return passes;
}

void CPSeriesPassManager::clear() {
    m_freeSeriesPassArray.clear();
    m_multiSeriesPassArray.clear();
}

int CPSeriesPassManager::curMatchsCount() const {
    // Reads only the last element, so the free list has to stay in ascending order of M.
    // addSeriesPassToMatchCount appends that way and removal keeps the order.
    return m_freeSeriesPassArray.empty() ? 0 : m_freeSeriesPassArray.back()->matchCount();
}

int CPSeriesPassManager::curMinM() const {
    // The start value lies above every M in the tables, whose largest is 15, so any selected pass
    // replaces it.
    int m = 100;
    for (const auto& pass : selectedPasses())
        m = std::min(m, pass->matchCount());
    return m;
}

int CPSeriesPassManager::curMaxM() const {
    int m = 0;
    for (const auto& pass : selectedPasses())
        m = std::max(m, pass->matchCount());
    return m;
}

int CPSeriesPassManager::curMinHitMatchCount() const {
    int hits = 10;
    for (const auto& pass : selectedPasses())
        hits = std::min(hits, pass->minHitMatchCount());
    return hits;
}

bool CPSeriesPassManager::isValidRewardWithCourages(int courages, int hitedCourages) const {
    const auto passes = allSeriesPasses();
    return std::any_of(passes.begin(), passes.end(), [&](const Ref<CPSeriesPass>& pass) {
        return pass->isValidRewardWithCourages(courages, hitedCourages);
    });
}

void CPSeriesPassManager::updateSeriesPassArrayWithSelectedMatchs(const MatchList& matches) {
    const int picked = int(std::count_if(matches.begin(), matches.end(),
                                         [](const Ref<CPFootballMatch>& m) { return selProportionCount(*m) > 0; }));
    // When more matches are picked than the table allows, say 9 in football, this branch runs on
    // each update but adds nothing, since no passes exist for M = 9.
    if (picked > curMatchsCount())
        addSeriesPassToMatchCount(picked);
    else if (picked < curMatchsCount())
        removeSeriesPassToMatchCount(picked);
    // Must follow the resizing so that newly added passes are marked too. Forbidding a pass does
    // not deselect it.
    const int bankers = calCourageCountFromSelectedMatchs(matches);
    for (const auto& pass : allSeriesPasses())
        pass->resetForbidenStatusWithCourage(bankers);
}

void CPSeriesPassManager::addSeriesPassToMatchCount(int n) {
    // Read once, before the free list grows; the multi loop below has to start from the same M.
    // Going from 2 to 4 in football adds 3串1 and 4串1 here and six multi passes.
    const int current = curMatchsCount();
    if (current >= n)
        return;
    const auto table = CPSeriesPassTable::sharedSeriesPassTable();
    for (int m = current + 1; m <= n; ++m) {
        // An M outside the table's limits yields nullopt and is skipped, as M = 1 is in football.
        if (auto passes = table->getFreeSeriesPassArrayAtMatchCount(m))
            m_freeSeriesPassArray.insert(m_freeSeriesPassArray.end(), passes->begin(), passes->end());
    }
    if (!offersMultiPasses())
        return;
    for (int m = current + 1; m <= n; ++m) {
        if (auto passes = table->getMultiSeriesPassArrayAtMatchCount(m))
            m_multiSeriesPassArray.insert(m_multiSeriesPassArray.end(), passes->begin(), passes->end());
    }
}

void CPSeriesPassManager::removeSeriesPassToMatchCount(int n) {
    dropPassesAbove(m_freeSeriesPassArray, n);
    if (offersMultiPasses())
        dropPassesAbove(m_multiSeriesPassArray, n);
}

int CPSeriesPassManager::calCourageCountFromSelectedMatchs(const MatchList& matches) {
    // Goes by the banker flag alone, whereas optionCountsOf also requires a pick.
    return int(std::count_if(matches.begin(), matches.end(),
                             [](const Ref<CPFootballMatch>& m) { return m->isCourageMatch; }));
}

StakeCount CPSeriesPassManager::computeStakeCountFromSelectedMatchs(const MatchList& matches) const {
    const OptionCounts counts = optionCountsOf(matches);
    StakeCount stakes = 0;
    // Passes are counted independently, so a combination covered by two selected passes is staked
    // twice.
    for (const auto& pass : selectedPasses())
        stakes = saturatingAdd(stakes, pass->computeStakeCountFromSpCountArray(counts.others, counts.bankers));
    return stakes;
}

Ref<CPSeriesPass> CPSeriesPassManager::getSeriesPassAtArrayIndex(int list, int index) const {
    const std::vector<Ref<CPSeriesPass>>* passes = list == kFreeList    ? &m_freeSeriesPassArray
                                                   : list == kMultiList ? &m_multiSeriesPassArray
                                                                        : nullptr;
    if (!passes || index < 0 || std::size_t(index) >= passes->size())
        return nullptr;
    return (*passes)[std::size_t(index)];
}

StakeCount CPSeriesPassManager::getSeriesPassStakeCountAtArrayIndex(int list, int index,
                                                                   const MatchList& matches) const {
    const auto pass = getSeriesPassAtArrayIndex(list, index);
    if (!pass)
        return 0;
    const OptionCounts counts = optionCountsOf(matches);
    const StakeCount stakes = pass->computeStakeCountFromSpCountArray(counts.others, counts.bankers);
    // The sign tells the caller whether the pass is selected; a count of 0 cannot show it.
    // Negation cannot overflow, because the count lies between 0 and kSaturatedStakes.
    return pass->isSelected() ? stakes : -stakes;
}

void CPSeriesPassManager::clearEditedSeriesPass() {
    // Abandons the edit by restoring the committed choice, the reverse copy of
    // commitEditedSeriesPass.
    for (const auto& pass : allSeriesPasses())
        pass->setIsSelected(pass->isCommitSelected());
}

void CPSeriesPassManager::commitEditedSeriesPass() {
    // Deselected passes are copied as well, so an earlier commitment is withdrawn.
    for (const auto& pass : allSeriesPasses())
        pass->setIsCommitSelected(pass->isSelected());
}

std::string CPSeriesPassManager::getPassBetStr() const {
    std::string text;
    // Free passes come before multi passes, so 3*4 follows every M*1 whatever the order of
    // selection.
    for (const auto& pass : selectedPasses()) {
        if (!text.empty())
            text += '^';
        text += pass->getBetStr();
    }
    return text;
}

std::string CPSeriesPassManager::selectSeriesPassArraytoString() const {
    std::string text;
    for (const auto& pass : selectedPasses()) {
        if (!text.empty())
            text += ',';
        text += pass->getSeriesPassName();
    }
    return text.empty() ? "过关方式        " : text;
}

int CPSeriesPassManager::selectSeriesPassCount() const {
    // Counts passes, not their combinations: 3串4 adds 1.
    return int(selectedPasses().size());
}

}  // namespace zm::lottery
