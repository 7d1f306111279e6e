/*
 * Keeps the one shared bet: its lines, multiple, issues to follow and the fee that results.
 * Changes to the lines adjust a running stake total and then recompute the fee from it, so the
 * totals stay in step without re-adding every line. A bet holds one lottery at a time, and
 * inserting a line of another lottery starts it afresh. Issue data comes from an installed source
 * or, failing that, from the issue pickers, and a small context object lets the service side read
 * the bet.
 */
#include "lottery/betting/BettingInfo.h"

#include "lottery/betting/IssuePicker.h"
#include "lottery/service/BetContext.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryTypes.h"

#include <algorithm>

namespace zm::lottery {

namespace {

// The slot is weak, so installing a source doesn't keep it alive; once its owner lets go, lookups
// fall back to the issue pickers.
Weak<CurrentIssueSource>& installedSource() {
    static Weak<CurrentIssueSource> source;
    return source;
}

// The installed source, else the issue pickers.
const CurrentIssueSource& issueSource() {
    if (auto source = installedSource().lock()) return *source;
    return CPIssuePickerManager::sharedIssueManager();
}

// What the service side reads of the bet.
class SharedBetContext : public LotteryBetContext {
public:
    int lotteryType() const override { return BettingInfo::sharedBettingInfo().lotteryType(); }
    bool isPickspal() const override { return BettingInfo::sharedBettingInfo().isPickspal(); }
    Ref<IssueInfo> currentIssue(int lotteryType) const override { return issueSource().currentIssue(lotteryType); }
};

}  // namespace

void registerBettingBetContext() {
    // The static keeps the context alive for the rest of the program, and repeated calls register
    // the same object.
    static const auto context = std::make_shared<SharedBetContext>();
    registerBetContext(context);
}

BettingInfo& BettingInfo::sharedBettingInfo() {
    static BettingInfo bet;
    return bet;
}

BettingInfo::BettingInfo() { resetContentBasedStake(nullptr); }

void BettingInfo::setCurrentIssueSource(Weak<CurrentIssueSource> source) { installedSource() = std::move(source); }

// Leaves the lottery type and name to the callers, which set them straight afterwards. Multiple
// and issue count return to 1, not 0, because both are factors of the fee.
void BettingInfo::resetSettings() {
    m_stakeArray.clear();
    m_multiple = 1;
    m_isDLTPursueBet = false;
    m_totalStackOneIssue = 0;
    m_totalFeeOneIssue = 0;
    m_isPursueIssue = false;
    m_pursueIssueCount = 1;
    m_pursueIssuesIDs.clear();
    m_isStopPursueWhenWin = false;
}

void BettingInfo::resetContentBasedLotteryType(int lotteryType) {
    resetSettings();
    m_lotteryType = lotteryType;
    m_lotteryName = BettingCreater::GetTitleNameByLotteryType(lotteryType);
}

void BettingInfo::resetContentBasedStake(const StakeInfoBase* line) {
    resetSettings();
    m_lotteryType = line ? line->lotteryType() : -1;
    m_lotteryName = line ? line->lotteryName() : std::string();
}

// The append flag counts only for kDLT; with any other lottery type the price stays at 2 yuan even
// if the flag is on.
int BettingInfo::unitPrice() const { return m_lotteryType == lotterytype::kDLT && m_isDLTPursueBet ? 3 : 2; }

void BettingInfo::computeTotalFee() {
    // For example, 3 stakes at multiple 2 over 5 issues with the append price give 3 * 2 * 5 * 3 =
    // 90 yuan.
    m_totalFeeOneIssue = m_totalStackOneIssue * m_multiple * m_pursueIssueCount * unitPrice();
}

bool BettingInfo::isExceedForbidenMoneyWithToAddStackCount(std::int64_t stakes) const {
    // Every stake is priced as the order prices it: over all issues, at the append price where set.
    const std::int64_t stakePrice = std::int64_t(m_multiple) * m_pursueIssueCount * unitPrice();
    std::int64_t candidate = m_totalFeeOneIssue;
    // A line being edited will be replaced, so its old price comes off first. With a stake price
    // of 30, a total of 300 and a 4-stake line edited into 10 stakes, the candidate is 300 - 120 +
    // 300 = 480.
    if (m_editStakeIndex >= 0 && std::size_t(m_editStakeIndex) < m_stakeArray.size()) {
        candidate -= m_stakeArray[std::size_t(m_editStakeIndex)]->stakeCount() * stakePrice;
    }
    candidate += stakes * stakePrice;
    // An order of exactly the limit is still accepted.
    return candidate > kOrderLimitYuan;
}

bool BettingInfo::isPickspal() const { return BettingCreater::isPickspal(m_lotteryType); }

void BettingInfo::insertStake(const Ref<StakeInfoBase>& line, std::size_t index) {
    if (!line) return;
    // A line of another lottery drops the old lines and settings and switches the betting helper
    // to match. This has to come before the insertion, since the reset empties the array.
    if (line->lotteryType() != m_lotteryType) {
        resetContentBasedStake(line.get());
        CPPayUtilities::sharedInstance().setBettingHelper(
            BettingCreater::createBettingHelperBase(line->lotteryType(), line->playMethod()));
    }
    // Clamped after the possible reset, when the array may have become empty; an index past the
    // end appends.
    index = std::min(index, m_stakeArray.size());
    m_stakeArray.insert(m_stakeArray.begin() + std::ptrdiff_t(index), line);
    m_totalStackOneIssue += line->stakeCount();
    computeTotalFee();
}

void BettingInfo::replaceStake(const Ref<StakeInfoBase>& line, std::size_t index) {
    // A bet without a lottery takes the line's type, which the unit price below depends on.
    if (line && m_lotteryType == -1) m_lotteryType = line->lotteryType();
    if (line && index < m_stakeArray.size()) {
        m_totalStackOneIssue -= m_stakeArray[index]->stakeCount();
        m_stakeArray[index] = line;
        m_totalStackOneIssue += line->stakeCount();
    }
    // Editing ends even when nothing was replaced; otherwise the limit check would go on
    // subtracting the old line.
    m_editStakeIndex = -1;
    computeTotalFee();
}

// The blank line carries the current type and name through the reset, which would set them to -1
// and empty if given null.
void BettingInfo::clearStakes() {
    StakeInfoBase blank;
    blank.set(m_lotteryType, m_lotteryName, -1, {}, 0);
    resetContentBasedStake(&blank);
}

void BettingInfo::removeStakeAtIndex(std::size_t index) {
    if (index >= m_stakeArray.size()) return;
    m_totalStackOneIssue -= m_stakeArray[index]->stakeCount();
    m_stakeArray.erase(m_stakeArray.begin() + std::ptrdiff_t(index));
    computeTotalFee();
}

std::string BettingInfo::getBetNumFromStakeAtIndex(std::size_t index) const {
    return index < m_stakeArray.size() ? m_stakeArray[index]->getBetNum() : std::string();
}

Ref<StakeInfoBase> BettingInfo::getStakeAtIndex(std::size_t index) const {
    return index < m_stakeArray.size() ? m_stakeArray[index] : nullptr;
}

std::string BettingInfo::getBetNumbers() const {
    std::string out;
    for (std::size_t i = 0; i < m_stakeArray.size(); ++i) {
        if (i) out += "&";
        out += m_stakeArray[i]->getBetNum();
    }
    return out;
}

std::int64_t BettingInfo::getMaxStakeCount() const {
    std::int64_t most = 0;
    for (const auto& line : m_stakeArray) most = std::max(most, line->stakeCount());
    return most;
}

void BettingInfo::setMultiNum(int multiple) {
    m_multiple = multiple;
    computeTotalFee();
}

void BettingInfo::setPursueIssuesWithCountCurrentIssueIDPursueIssues(
    int count, const std::string& currentIssueID, const std::vector<Ref<PursueIssueInfo>>& offered) {
    // The current issue counts as one, hence the + 1: asking for 5 with 3 offered gives min(5, 4)
    // = 4, the current issue and all three offered.
    m_pursueIssueCount = std::min(count, int(offered.size()) + 1);
    if (m_pursueIssueCount > 0) computeTotalFee();
    m_pursueIssuesIDs.clear();
    if (!currentIssueID.empty()) m_pursueIssuesIDs.push_back(currentIssueID);
    if (count > 1) {
        // The current issue was added above, so one fewer is taken from the offered list; null
        // entries are skipped.
        for (int i = 0; i < m_pursueIssueCount - 1 && std::size_t(i) < offered.size(); ++i) {
            if (offered[std::size_t(i)]) m_pursueIssuesIDs.push_back(offered[std::size_t(i)]->issueID);
        }
    }
}

void BettingInfo::setDLTPursueBet(bool on) {
    m_isDLTPursueBet = on;
    computeTotalFee();
}

std::string BettingInfo::getPursueIssueIdsStr() const {
    std::string out;
    for (std::size_t i = 0; i < m_pursueIssuesIDs.size(); ++i) {
        if (i) out += ";";
        out += m_pursueIssuesIDs[i];
    }
    return out;
}

std::int64_t BettingInfo::getPursueFeePerIssue() const {
    // Leaves out the issue count: the 90 yuan order over 5 issues costs 18 per issue.
    return m_totalStackOneIssue * m_multiple * unitPrice();
}

std::string BettingInfo::getIssueID() {
    auto issue = issueSource().currentIssue(m_lotteryType);
    // A missing or invalid issue yields "-1", so callers have to test for that and not for an
    // empty string.
    m_issueID = issue && issue->isValid() ? issue->issueID : "-1";
    return m_issueID;
}

void BettingInfo::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    std::string text = "倍投:" + std::to_string(m_multiple) + "倍 追号:" + std::to_string(m_pursueIssueCount) + "期";
    if (m_isDLTPursueBet) text += " 追加投注";
    label.addLabelText(text, colours::kGrey, 12);
}

void BettingInfo::resetBottomLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    label.addLabelText("2元", colours::kGrey, 12);
    label.addLabelText("x " + std::to_string(m_totalStackOneIssue) + "注 ", colours::kGrey, 12);
    label.addLabelText("x " + std::to_string(m_multiple) + "倍 ", colours::kGrey, 12);
    label.addLabelText("x " + std::to_string(m_pursueIssueCount) + "期 =", colours::kGrey, 12);
    // The fee is a run of its own so that it alone can be orange.
    label.addLabelText("  " + std::to_string(m_totalFeeOneIssue), colours::kOrange, 12);
    label.addLabelText("元", colours::kGrey, 12);
}

}  // namespace zm::lottery
