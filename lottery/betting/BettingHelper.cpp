/*
 * Runs the tap, count and confirm cycle shared by the number lotteries. A tap marks a ball as
 * pending in its row, computeStackAndMoney counts the selection with that flip applied through
 * hooks the subclass supplies, and the row keeps the flip only if the count was accepted. The last
 * accepted count stays in m_stackNum, which prices the selection, fills the labels and lets a
 * confirmation pass lines to the shared BettingInfo. Editing goes the other way: a line of the bet
 * is spread over the rows again. The rows have to be built before anything is counted. Lookups
 * from lottery code to helper, title and image close the code.
 */
#include "lottery/betting/BettingHelper.h"

#include "lottery/betting/BettingHelpers.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/PlayMethods.h"
#include "lottery/service/CPPayUtilities.h"

#include <algorithm>
#include <array>

namespace zm::lottery {

namespace {

// The function-local static is built on first use. It holds the maker weakly, so whoever registers
// a maker must keep it alive; once it is gone, no prompt bar is made.
Weak<BettingPromptBarMaker>& promptBarMaker() {
    static Weak<BettingPromptBarMaker> maker;
    return maker;
}

}  // namespace

void setBettingPromptBarMaker(Weak<BettingPromptBarMaker> maker) { promptBarMaker() = std::move(maker); }

// --- rows

bool CPBettingItem::countsAsSelected(std::size_t position) const {
    // The comparison below works as an exclusive or: a pending ball that is selected counts as
    // unselected, and the other way round, without touching the stored flag.
    const bool flipped = m_pending >= 0 && std::size_t(m_pending) == position;
    return range[position].isSelected != flipped;
}

void CPBettingItem::commitChangeValueForEditingIndex(bool accepted) {
    // A position past the end of the row flips nothing, so a stray index cannot write outside
    // range.
    if (accepted && m_pending >= 0 && std::size_t(m_pending) < range.size()) {
        range[std::size_t(m_pending)].isSelected = !range[std::size_t(m_pending)].isSelected;
    }
    // Cleared after a refusal too; otherwise later counts would still see this ball flipped.
    m_pending = -1;
}

int CPBettingItem::ballCount() const {
    int n = 0;
    for (std::size_t i = 0; i < range.size(); ++i) n += countsAsSelected(i) ? 1 : 0;
    return n;
}

std::vector<int> CPBettingItem::getValidBallArray() const {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < range.size(); ++i) {
        if (countsAsSelected(i)) numbers.push_back(range[i].ballNumber);
    }
    return numbers;
}

// Writes positions rather than ball numbers, with nothing between them. The two agree only in rows
// that start at 0: digits 1, 4 and 7 give "147". With the four faces, positions 0 and 3 give 大双.
TextRun CPBettingItem::getAttributedLabelComponentWithColor(std::uint32_t rgb) const {
    static const std::array<const char*, 4> dxds{"大", "小", "单", "双"};
    const bool faces = lotteryType == lotterytype::kJXSSC && playMethod == 16;
    std::string text;
    for (std::size_t i = 0; i < range.size(); ++i) {
        if (!countsAsSelected(i)) continue;
        text += faces && i < dxds.size() ? dxds[i] : std::to_string(i);
    }
    return {text.empty() ? "-" : text, rgb, 12};
}

// --- the helper base

void BettingHelperBase::setPlayMethod(int playMethod) {
    // The play method is stored first, because building the rows reads it for their stamp and, in
    // most helpers, for their number and bounds.
    m_playMethod = playMethod;
    createBettingItemsArray();
    m_stackNum = 0;
    m_money = 0;
}

std::int64_t BettingHelperBase::money() {
    // Two yuan per stake times the multiple: 6 stakes at multiple 3 cost 36. It is worked out on
    // reading, so a changed multiple shows without a new count.
    m_money = std::int64_t(stackPrice() * double(m_stackNum) * BettingInfo::sharedBettingInfo().getMultiNum());
    return m_money;
}

void BettingHelperBase::setTitleOfBettingItem(CPBettingItem& item, int playMethod, int) {
    item.lotteryType = m_lotteryType;
    item.playMethod = playMethod;
}

Ref<CPBettingItem> BettingHelperBase::makeRow(int row, int first, int last, bool single, bool dxds) {
    auto item = std::make_shared<CPBettingItem>();
    item->type = row;
    setTitleOfBettingItem(*item, m_playMethod, row);
    // A ball's position is its number minus first, so in a row starting at 1 the number 7 sits at
    // position 6.
    for (int n = first; n <= last; ++n) item->range.push_back({n, true, false, single, dxds});
    return item;
}

bool BettingHelperBase::isChosingValidWithIndex(int position, int row) {
    if (row < 0 || std::size_t(row) >= m_bettingItemsArray.size()) return false;
    const bool exclusive = m_lotteryType == lotterytype::kSYYDJ && playmethods::isPositionalSYYDJ(m_playMethod);
    // In the ordinary case one row gets a pending flip. The count has to run between marking and
    // committing, since the commit needs its answer; a refused tap leaves both the selection and
    // m_stackNum as they were.
    if (!exclusive) {
        auto& item = *m_bettingItemsArray[std::size_t(row)];
        item.willChangeValueForIndex(position);
        const bool accepted = computeStackAndMoney();
        item.commitChangeValueForEditingIndex(accepted);
        return accepted;
    }
    // A number stands in one place only: choosing it in one row takes it out of the others in the same step.
    for (std::size_t r = 0; r < m_bettingItemsArray.size(); ++r) {
        auto& item = *m_bettingItemsArray[r];
        const bool here = int(r) == row;
        // If number 5 is selected in row 0 and tapped in row 1, both rows mark position 4: row 0
        // drops it and row 1 takes it. Rows that do not hold it get -1, meaning no pending ball.
        const bool heldElsewhere = position >= 0 && std::size_t(position) < item.range.size() &&
                                   item.range[std::size_t(position)].isSelected;
        item.willChangeValueForIndex(here || heldElsewhere ? position : -1);
    }
    // One count covers all the marked rows, so moving a number is accepted or refused as a whole.
    const bool accepted = computeStackAndMoney();
    for (auto& item : m_bettingItemsArray) item->commitChangeValueForEditingIndex(accepted);
    return accepted;
}

int BettingHelperBase::ballCount(const std::vector<int>& numbers) {
    return int(std::count_if(numbers.begin(), numbers.end(), [](int n) { return n > 0; }));
}

bool BettingHelperBase::isHadSelected() const {
    return std::any_of(m_bettingItemsArray.begin(), m_bettingItemsArray.end(),
                       [](const auto& item) { return item->ballCount() > 0; });
}

// Updates only the stake count; the price is left to money(). Zero stakes is an accepted result,
// because a half-filled selection must be allowed to grow ball by ball. onBetconfirm is where zero
// gets turned down.
bool BettingHelperBase::computeStackAndMoney() {
    if (auto tip = refusalBeforeCounting()) {
        m_lastErrorTip = *tip;
        return false;
    }
    const std::int64_t stakes = countStakes();
    // The limit is tested before the type's own rule, so a selection that breaks both shows the
    // limit tip.
    if (BettingInfo::sharedBettingInfo().isExceedForbidenMoneyWithToAddStackCount(stakes)) {
        m_lastErrorTip = overLimitTip();
        return false;
    }
    if (auto tip = refusalAfterCounting(stakes)) {
        m_lastErrorTip = *tip;
        return false;
    }
    m_stackNum = stakes;
    return true;
}

bool BettingHelperBase::onBetconfirm() {
    if (m_stackNum == 0) {
        m_lastErrorTip = zeroStakeTip();
        return false;
    }
    // The lines are built in full before the first is handed over. Each new line goes in at the
    // top, so the last one built ends up first in the bet; helpers that return several lines build
    // them in reverse for this reason.
    for (const auto& line : linesOfSelection()) confirmStake(line);
    return true;
}

void BettingHelperBase::confirmStake(const Ref<StakeInfoBase>& line) {
    auto& bet = BettingInfo::sharedBettingInfo();
    // Keep this helper alive while the bet may hand the payment side a new one.
    auto self = shared_from_this();
    if (bet.editStakeIndex() < 0) {
        bet.insertStake(line, 0);
    } else {
        bet.replaceStake(line, std::size_t(bet.editStakeIndex()));
    }
    // Ends the edit after one line. When a confirmation yields several, the first replaces the
    // edited line and the rest are inserted instead of overwriting it.
    bet.setEditStakeIndex(-1);
}

// Fits lines that hold one group per row. Helpers whose lines are shaped differently, such as
// those with a repeated digit, override it.
StakeRows BettingHelperBase::rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const {
    stakes = line.stakeCount();
    return line.subItemArray();
}

void BettingHelperBase::adoptStake(const StakeInfoBase& line) {
    // With the same play method the row objects are kept and just cleared; another method needs
    // new rows, as their number and range may differ.
    if (line.playMethod() == m_playMethod) {
        for (auto& item : m_bettingItemsArray) {
            for (auto& ball : item->range) ball.isSelected = false;
        }
    } else {
        m_playMethod = line.playMethod();
        createBettingItemsArray();
    }
    std::int64_t stakes = 0;
    // The stake count comes from rowsOfLine and not straight from the line, because the selection
    // shown can stand for more stakes than the line holds.
    const StakeRows groups = rowsOfLine(line, stakes);
    m_stackNum = stakes;
    for (std::size_t r = 0; r < m_bettingItemsArray.size() && r < groups.size(); ++r) {
        auto& balls = m_bettingItemsArray[r]->range;
        for (int n : groups[r]) {
            const int position = n - startNum();
            // Numbers below startNum() are skipped before the cast to unsigned. With a start of 0
            // this drops the -1 that marks an unplayed place, so that row stays empty.
            if (n >= startNum() && std::size_t(position) < balls.size()) balls[std::size_t(position)].isSelected = true;
        }
    }
}

Ref<CPBettingPromptBar> BettingHelperBase::promptViewWithFrame(const gfx::Rect& frame) const {
    auto maker = promptBarMaker().lock();
    // Locking keeps the maker alive during the call. Callers must expect null when no maker is
    // left or the type is one of the isPickspal codes; refreshPromptBar accepts a null bar.
    if (!maker || BettingCreater::isPickspal(m_lotteryType)) return nullptr;
    return maker->makePromptBar(frame, promptText());
}

void BettingHelperBase::refreshPromptBar(CPBettingPromptBar* bar) const {
    if (bar) bar->setPromptText(promptText());
}

bool BettingHelperBase::hasTimerBar() const {
    return m_lotteryType == lotterytype::kJXSSC || m_lotteryType == lotterytype::kSYYDJ ||
           m_lotteryType == lotterytype::kCQSSC;
}

int BettingHelperBase::playMethodCount() const {
    return m_suppotedPlaymethodArray.empty() ? 1 : int(m_suppotedPlaymethodArray.size());
}

std::optional<std::vector<std::string>> BettingHelperBase::getPlayMethodNames() const {
    if (m_suppotedPlaymethodArray.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (int pm : m_suppotedPlaymethodArray) names.push_back(nameOfPlayMethod(pm));
    return names;
}

// Gives no value when the helper has no list of play methods, false for a bad index or the current
// method, and true after a switch. Choosing the current method again must not reach setPlayMethod,
// which would wipe the selection. The index is a place in the list: for {1, 3, 5, 2, 4, 6}, index
// 1 means method 3.
std::optional<bool> BettingHelperBase::switchToPlayMethodWithIndex(int index) {
    if (m_suppotedPlaymethodArray.empty()) return std::nullopt;
    if (index < 0 || std::size_t(index) >= m_suppotedPlaymethodArray.size()) return false;
    const int pm = m_suppotedPlaymethodArray[std::size_t(index)];
    if (pm == m_playMethod) return false;
    setPlayMethod(pm);
    return true;
}

bool BettingHelperBase::resetLabelContent(ColouredRunSink& label) {
    const int multiple = BettingInfo::sharedBettingInfo().getMultiNum();
    label.clearAttributedString();
    // The fixed 2元 has to agree with stackPrice(). With 3 stakes at multiple 2 the label reads "2元
    // x 3注 x 2倍 = 12元".
    label.addLabelText("2元 ", colours::kGrey, 15);
    label.addLabelText("x " + std::to_string(m_stackNum) + "注 ", colours::kGrey, 15);
    label.addLabelText("x " + std::to_string(multiple) + "倍 =", colours::kGrey, 15);
    label.addLabelText(" " + std::to_string(money()), colours::kOrange, 15);
    label.addLabelText("元", colours::kGrey, 15);
    return true;
}

void BettingHelperBase::resetBottomLabelContent(ColouredRunSink& label) {
    const int multiple = BettingInfo::sharedBettingInfo().getMultiNum();
    label.clearAttributedString();
    label.addLabelText(std::to_string(m_stackNum) + "注 ", colours::kGrey, 12);
    label.addLabelText("x " + std::to_string(multiple) + "倍 =", colours::kGrey, 12);
    // The factor 2 is the stake price again and has to match stackPrice(). The 64-bit stake count
    // makes the whole product 64-bit.
    label.addLabelText(" " + std::to_string(m_stackNum * multiple * 2), colours::kOrange, 12);
    label.addLabelText("元", colours::kGrey, 12);
}

StakeRows BettingHelperBase::selectedRows() const {
    StakeRows rows;
    // An empty row still adds an empty group, so a group's index stays equal to its row's index.
    for (const auto& item : m_bettingItemsArray) rows.push_back(item->getValidBallArray());
    return rows;
}

std::vector<int> BettingHelperBase::rowCounts() const {
    std::vector<int> counts;
    for (const auto& item : m_bettingItemsArray) counts.push_back(item->ballCount());
    return counts;
}

void BettingHelperBase::writeShakeHint(ColouredRunSink& label, std::uint32_t rgb) const {
    label.addLabelText(kShakeHint, rgb, 12);
}

void BettingHelperBase::writeItemRuns(ColouredRunSink& label, const std::string& separator) const {
    for (const auto& item : m_bettingItemsArray) {
        const auto run = item->getAttributedLabelComponentWithColor(colours::kLabelRed);
        label.addLabelText(run.text, run.rgb, run.fontSize);
        // The separator follows the last row as well. Rows holding 1, nothing and 3 with a single
        // space give "1 - 3 ".
        label.addLabelText(separator, colours::kLabelRed, 12);
    }
}

// --- the creator

Ref<BettingHelperBase> BettingCreater::createBettingHelperBase(int lotteryType, int playMethod) {
    // Only the helpers with several play methods take playMethod; the others ignore it. A type not
    // listed gives null, which callers have to check.
    switch (lotteryType) {
    case lotterytype::kSSQ: return BettingHelperSSQ::create();
    case lotterytype::k3D: return BettingHelper3D::create(playMethod);
    case lotterytype::kDLT: return BettingHelperDLT::create();
    case lotterytype::kQXC: return BettingHelperQXC::create();
    case lotterytype::kJXSSC: return BettingHelperSSCBase::create(lotterytype::kJXSSC, playMethod);
    case lotterytype::kSYYDJ: return BettingHelperSYYDJ::create(playMethod);
    default: return nullptr;
    }
}

std::string BettingCreater::getClassNameWithLotteryType(int lotteryType) {
    switch (lotteryType) {
    case lotterytype::kSSQ: return "BettingHelperSSQ";
    case lotterytype::k3D: return "BettingHelper3D";
    case lotterytype::kDLT: return "BettingHelperDLT";
    case lotterytype::kQXC: return "BettingHelperQXC";
    case lotterytype::kJXSSC: return "BettingHelperJXSSC";
    case lotterytype::kSYYDJ: return "BettingHelperSYYDJ";
    default: return {};
    }
}

// These codes are the football and basketball entries of the title table below.
bool BettingCreater::isPickspal(int lotteryType) {
    return lotteryType == 16 || lotteryType == 20 || lotteryType == 21 || lotteryType == 24;
}

namespace {

struct TitleEntry {
    int type;
    const char* title;
    const char* image;
};

// Codes have gaps, so the table is searched and not indexed. The size must follow the number of
// entries: too small fails to compile, too large leaves an entry with type 0 and null texts. Codes
// 81 to 83 are entries of the hall, not lotteries.
constexpr std::array<TitleEntry, 18> kTitles{{
    {1, "双色球", "lottery_logo_ssq"},       {2, "福彩3D", "lottery_logo_3d"},
    {6, "排列三", "lottery_logo_pl3"},       {7, "七乐彩", "lottery_logo_7lc"},
    {8, "大乐透", "lottery_logo_dlt"},       {13, "七星彩", "lottery_logo_qxc"},
    {14, "新时时彩", "lottery_logo_ssc"},    {15, "十一运夺金", "lottery_logo_syydj"},
    {16, "足球单场", "lottery_logo_dc"},     {17, "老时时彩", "lottery_logo_ssc"},
    {18, "排列五", "lottery_logo_pl5"},      {20, "竞彩篮球", "lottery_logo_jclq"},
    {21, "竞彩足球", "lottery_logo_jczq"},   {22, "15选5", "lottery_logo_15x5"},
    {24, "胜负过关", "lottery_logo_dc"},     {81, "合买大厅", "lottery_logo_hemai"},
    {82, "开奖公告", "lottery_logo_noticeInHall"}, {83, "我的订单", "lottery_logo_myLotteryInHall"},
}};

const TitleEntry* titleEntry(int type) {
    for (const auto& e : kTitles) {
        if (e.type == type) return &e;
    }
    return nullptr;
}

}  // namespace

std::string BettingCreater::GetTitleNameByLotteryType(int lotteryType) {
    // The pointer refers to the constant table and stays valid; a code that is not listed falls
    // back to the title 更多彩种.
    const auto* e = titleEntry(lotteryType);
    return e ? e->title : "更多彩种";
}

std::string BettingCreater::GetImageNameByLotteryType(int lotteryType) {
    const auto* e = titleEntry(lotteryType);
    return e ? e->image : "lottery_logo_gengduo";
}

bool BettingCreater::isSurpportLottery(int lotteryType) {
    // Narrower than the title table: code 6, for one, has a title and an image but is not in this
    // list.
    static constexpr std::array<int, 9> offered{1, 8, 20, 16, 21, 15, 14, 2, 13};
    return std::find(offered.begin(), offered.end(), lotteryType) != offered.end();
}

Ref<BettingHelperBase> currentBettingHelper() {
    // The cast shares ownership with the payment side, so the helper lives at least as long as the
    // returned reference.
    return std::dynamic_pointer_cast<BettingHelperBase>(CPPayUtilities::sharedInstance().bettingHelper());
}

}  // namespace zm::lottery
