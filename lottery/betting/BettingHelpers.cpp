/*
 * Holds the rules of each number lottery: which rows a play method shows, how many stakes a
 * selection makes, what gets refused and which lines a confirmation yields. The two-zone,
 * seven-digit and eleven-choose-five helpers confirm one line carrying the whole selection and its
 * stake count. The three-digit and time-lottery helpers split the selection into single choices,
 * built from the largest down because each line is inserted at the top of the bet. There the split
 * in linesOfSelection and the formula in countStakes must describe the same bets, and rowsOfLine
 * has to undo the split for editing. The lottery type and play method must be set before rows are
 * built, since each row is stamped with them.
 */
#include "lottery/betting/BettingHelpers.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/BettingUtils.h"
#include "lottery/betting/PlayMethods.h"
#include "platform/foundation/CompilerQuirks.h"

#include <algorithm>
#include <array>
#include <set>

namespace zm::lottery {

namespace {

// size distinct numbers first..last, ascending.
std::vector<int> sortedDraw(int first, int last, int size) {
    // A draw that cannot be made yields an empty list. Callers that read the first element
    // therefore rely on asking for no more numbers than the range holds.
    auto drawn = BettingUtils::genRandomFrom(first, last, size).value_or(std::vector<int>{});
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

// Replaces just the first %d; a text without one comes back unchanged.
std::string withCount(const char* format, int n) {
    std::string text = format;
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

std::vector<std::vector<int>> sortedSubsets(const std::vector<int>& digits, int k) {
    auto subsets = BettingUtils::combinationFromArray(digits, k);
    // Each subset is sorted before the list is, so the comparison sees it in its final form.
    // Callers also rely on this to read element 0 as the smallest digit.
    for (auto& s : subsets) std::sort(s.begin(), s.end());
    std::sort(subsets.begin(), subsets.end(),
              [](const auto& a, const auto& b) { return BettingUtils::compareNumberLists(a, b) < 0; });
    return subsets;
}

std::vector<int> descending(std::vector<int> values) {
    // Sorting through reverse iterators puts the largest first. The list is taken by value, so the
    // caller's row keeps its order.
    std::sort(values.rbegin(), values.rend());
    return values;
}

// Every choice of one value per row, the first row outermost, each row from its largest value down.
void nestRows(const StakeRows& rows, std::size_t row, StakeRows& current, std::vector<StakeRows>& out) {
    // A full choice has one single-number group per row. Rows {1, 2} and {5} give {2},{5} and then
    // {1},{5}. An empty row stops the recursion before this point, so nothing is emitted, which
    // agrees with a product of 0 in productOf.
    if (row == rows.size()) {
        out.push_back(current);
        return;
    }
    for (int v : descending(rows[row])) {
        current.push_back({v});
        nestRows(rows, row + 1, current, out);
        // Takes the value back out so that the next one starts from the same prefix.
        current.pop_back();
    }
}

// Counts 2, 1 and 3 give 6. A single empty row makes the result 0, so places that must all be
// filled need no separate check.
std::int64_t productOf(const std::vector<int>& counts) {
    std::int64_t p = 1;
    for (int c : counts) p *= c;
    return p;
}

// Places are counted from the right: 1 is 个位 and 5 is 万位. Other values give an empty title.
const char* placeTitle(int place) {
    static const std::array<const char*, 5> titles{"个位", "十位", "百位", "千位", "万位"};
    return place >= 1 && place <= 5 ? titles[std::size_t(place - 1)] : "";
}

}  // namespace

// Differs from the row's own run: it writes ball numbers instead of positions, ignores a pending
// tap and returns empty text, not "-", when nothing is selected.
TextRun getAttributedLabelComponentFromArray(const std::vector<CPBallData>& balls, std::uint32_t rgb) {
    std::string text;
    for (const auto& ball : balls) {
        if (ball.isSelected) text += std::to_string(ball.ballNumber);
    }
    return {text, rgb, 12};
}

// --- 6+1 and 5+2

void BettingHelperTwoZone::createBettingItemsArray() {
    m_bettingItemsArray.clear();
    auto front = makeRow(0, 1, m_zones.frontLast, false);
    front->minCount = m_zones.frontMin;
    // Has to agree with refusalBeforeCounting, which turns down the 13th front ball.
    front->maxCount = 12;
    auto back = makeRow(1, 1, m_zones.backLast, false);
    back->minCount = m_zones.backMin;
    back->maxCount = m_zones.backLast;
    m_bettingItemsArray = {front, back};
}

std::optional<std::string> BettingHelperTwoZone::refusalBeforeCounting() const {
    // The pending ball is already counted here: with 12 selected, tapping another gives 13, and
    // the refusal makes the row drop the flip.
    if (m_bettingItemsArray[0]->ballCount() >= 13) return std::string("最多选择12个红球");
    return std::nullopt;
}

std::int64_t BettingHelperTwoZone::countStakes() const {
    const int front = m_bettingItemsArray[0]->ballCount(), back = m_bettingItemsArray[1]->ballCount();
    // Too few balls in either zone count as 0 stakes and not as a refusal, so the selection can
    // still be built up.
    if (front < m_zones.frontMin || back < m_zones.backMin) return 0;
    // Multiplies the ways to pick each zone. For 双色球, 7 front and 2 back balls give 7 x 2 = 14
    // stakes; for 大乐透, 6 front and 3 back give 6 x 3 = 18.
    return BettingUtils::Cn(front, m_zones.frontMin) * BettingUtils::Cn(back, m_zones.backMin == 1 ? 1 : 2);
}

std::string BettingHelperTwoZone::zeroStakeTip() const {
    const bool frontShort = m_bettingItemsArray[0]->ballCount() < m_zones.frontMin;
    const bool backShort = m_bettingItemsArray[1]->ballCount() < m_zones.backMin;
    const std::string front = std::to_string(m_zones.frontMin) + "个红球";
    const std::string back = std::to_string(m_zones.backMin) + "个蓝球";
    if (frontShort && backShort) return "请至少选择" + front + "及" + back;
    // Names only the zone that falls short: 双色球 with 3 front balls and 1 back ball asks for 6个红球
    // alone.
    return "请至少选择" + (frontShort ? front : back);
}

std::string BettingHelperTwoZone::promptText() const {
    return "至少选择" + std::to_string(m_zones.frontMin) + "个红球," + std::to_string(m_zones.backMin) + "个蓝球";
}

Ref<StakeInfoBase> BettingHelperTwoZone::createRandonStakeFromInstance() const {
    // The random makers are static and need no selection, so this one override picks between the
    // two lotteries by type.
    return m_lotteryType == lotterytype::kSSQ ? BettingHelperSSQ::createRandonStake() : BettingHelperDLT::createRandonStake();
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
void BettingHelperTwoZone::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    if (!isHadSelected()) return writeShakeHint(label, colours::kLabelRed);
    const std::array<std::uint32_t, 2> zoneColours{colours::kLabelRed, colours::kLabelBlue};
    for (std::size_t zone = 0; zone < 2; ++zone) {
        for (int n : m_bettingItemsArray[zone]->getValidBallArray()) {
            // Pads to two digits, so 7 is written as "07 ". The first zone is red and the second
            // blue.
            label.addLabelText((n < 10 ? "0" : "") + std::to_string(n) + " ", zoneColours[zone], 12);
        }
    }
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

BettingHelperSSQ::BettingHelperSSQ() : BettingHelperTwoZone({33, 6, 16, 1}) {
    // The front zone picks 6 of 1 to 33 and the back zone 1 of 1 to 16. The type must be assigned
    // before createBettingItemsArray below, which stamps it on both rows.
    m_lotteryType = lotterytype::kSSQ;
    m_lotteryName = "双色球";
    m_maxMultiNum = 50;
    m_maxPursueIssueCount = 13;
    createBettingItemsArray();
}

Ref<BettingHelperSSQ> BettingHelperSSQ::create() { return std::make_shared<BettingHelperSSQ>(); }

Ref<StakeInfoBase> BettingHelperSSQ::createRandonStake() {
    auto line = std::make_shared<StakeInfoSSQ>();
    // Exactly the least number of balls in each zone, hence 1 stake.
    line->set(lotterytype::kSSQ, line->lotteryName(), 0, {sortedDraw(1, 33, 6), sortedDraw(1, 16, 1)}, 1);
    return line;
}

std::vector<Ref<StakeInfoBase>> BettingHelperSSQ::linesOfSelection() const {
    // The line takes m_stackNum as its stake count, so that value must belong to the selection
    // being confirmed; each accepted tap renews it.
    return {StakeInfoBase::withSelection<StakeInfoSSQ>(m_lotteryType, m_lotteryName, m_playMethod, selectedRows(), m_stackNum)};
}

BettingHelperDLT::BettingHelperDLT() : BettingHelperTwoZone({35, 5, 12, 2}) {
    // The front zone picks 5 of 1 to 35 and the back zone 2 of 1 to 12.
    m_lotteryType = lotterytype::kDLT;
    m_lotteryName = "大乐透";
    m_maxMultiNum = 99;
    m_maxPursueIssueCount = 13;
    createBettingItemsArray();
}

Ref<BettingHelperDLT> BettingHelperDLT::create() { return std::make_shared<BettingHelperDLT>(); }

Ref<StakeInfoBase> BettingHelperDLT::createRandonStake() {
    auto line = std::make_shared<StakeInfoDLT>();
    line->set(lotterytype::kDLT, line->lotteryName(), 0, {sortedDraw(1, 35, 5), sortedDraw(1, 12, 2)}, 1);
    return line;
}

std::string BettingHelperDLT::overLimitTip() const {
    // The flag only changes the wording of the tip here; whether the limit is passed has been
    // decided before this is asked.
    return m_isDLTPursueBet ? "单次投注最高2000元,追加投注最高3000元" : "单次投注最高2000元";
}

std::vector<Ref<StakeInfoBase>> BettingHelperDLT::linesOfSelection() const {
    return {StakeInfoBase::withSelection<StakeInfoDLT>(m_lotteryType, m_lotteryName, m_playMethod, selectedRows(), m_stackNum)};
}

// --- 7-digit

BettingHelperQXC::BettingHelperQXC() {
    // The limits for multiple and pursued issues are not assigned here and keep the base values 99
    // and 13.
    m_lotteryType = lotterytype::kQXC;
    m_lotteryName = "七星彩";
    createBettingItemsArray();
}

Ref<BettingHelperQXC> BettingHelperQXC::create() { return std::make_shared<BettingHelperQXC>(); }

Ref<StakeInfoBase> BettingHelperQXC::createRandonStake() {
    StakeRows rows;
    // Each place is drawn separately so that digits can repeat; one draw of seven would make them
    // all different.
    for (int i = 0; i < 7; ++i) rows.push_back(sortedDraw(0, 9, 1));
    auto line = std::make_shared<StakeInfoQXC>();
    line->set(lotterytype::kQXC, line->lotteryName(), 0, std::move(rows), 1);
    return line;
}

void BettingHelperQXC::createBettingItemsArray() {
    m_bettingItemsArray.clear();
    // Seven rows of ten digits, one per place. They start at 0, so position and digit are the
    // same, which the runs of the top label depend on.
    for (int row = 0; row < 7; ++row) m_bettingItemsArray.push_back(makeRow(row, 0, 9, true));
}

void BettingHelperQXC::setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) {
    static const std::array<const char*, 7> titles{"一位", "二位", "三位", "四位", "五位", "六位", "七位"};
    // The base puts the lottery type and play method on the row, and counting and labels read
    // those; an override has to keep this call.
    BettingHelperBase::setTitleOfBettingItem(item, playMethod, row);
    if (row >= 0 && row < 7) item.title = titles[std::size_t(row)];
}

// All seven places must be filled. Two digits in one place, three in another and one in the other
// five make 6 stakes.
std::int64_t BettingHelperQXC::countStakes() const { return productOf(rowCounts()); }

std::vector<Ref<StakeInfoBase>> BettingHelperQXC::linesOfSelection() const {
    return {StakeInfoBase::withSelection<StakeInfoQXC>(m_lotteryType, m_lotteryName, m_playMethod, selectedRows(), m_stackNum)};
}

void BettingHelperQXC::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    if (!isHadSelected()) return writeShakeHint(label, colours::kLabelRed);
    writeItemRuns(label, " ");
}

// --- 3-digit

BettingHelper3D::BettingHelper3D() {
    m_lotteryType = lotterytype::k3D;
    m_lotteryName = "福彩3D";
    // This is the order in which the methods are offered, and switchToPlayMethodWithIndex indexes
    // into it. Methods 1, 3 and 5 choose digits; 2, 4 and 6 choose sums.
    m_suppotedPlaymethodArray = {1, 3, 5, 2, 4, 6};
}

Ref<BettingHelper3D> BettingHelper3D::create(int playMethod) {
    auto helper = std::make_shared<BettingHelper3D>();
    // The constructor leaves the rows unbuilt, so this call is what makes a new helper usable. -1
    // selects method 1.
    helper->setPlayMethod(playMethod == -1 ? 1 : playMethod);
    return helper;
}

// The kind picks the answer: 1 for the rows, 2 for the least balls of a stake, 3 and 4 for the
// first and last number. An unknown method or kind gives 0, which callers read as no rows.
int BettingHelper3D::getInfoFromPlaymethod(int playMethod, int kind) {
    struct Info {
        int rows, least, first, last;
    };
    Info info{};
    switch (playMethod) {
    case 1: info = {3, 1, 0, 9}; break;
    case 3: info = {1, 2, 0, 9}; break;
    case 5: info = {1, 3, 0, 9}; break;
    // The sum ranges follow from three digits of 0 to 9. Free digits reach 0 to 27, one repeated
    // digit 1 (0, 0, 1) to 26 (8, 9, 9), and three different digits 3 (0, 1, 2) to 24 (7, 8, 9).
    case 2: info = {1, 1, 0, 27}; break;
    case 4: info = {1, 1, 1, 26}; break;
    case 6: info = {1, 1, 3, 24}; break;
    default: return 0;
    }
    switch (kind) {
    case 1: return info.rows;
    case 2: return info.least;
    case 3: return info.first;
    case 4: return info.last;
    default: return 0;
    }
}

std::string BettingHelper3D::getNameOfPlaymethod(int playMethod) { return playmethods::name3D(playMethod); }

// Maps a sum method to the digit method its triples are played under; digit methods and unknown
// codes pass through unchanged.
int BettingHelper3D::convertPlayMethod(int playMethod) {
    switch (playMethod) {
    case 2: return 1;
    case 4: return 3;
    case 6: return 5;
    default: return playMethod;
    }
}

// Turns one sum into a line for each triple that makes it, stored under the digit method. Loading
// such a line for editing therefore opens digit rows, not the sum row. A sum without triples gives
// no lines.
std::vector<Ref<StakeInfoBase>> BettingHelper3D::createStakesFromSumValue(int sum, int sumPlayMethod) {
    std::vector<Ref<StakeInfoBase>> lines;
    auto triples = stakeNumbersForSum(sum, playmethods::sumKind3D(sumPlayMethod)).value_or(StakeRows{});
    std::sort(triples.begin(), triples.end(),
              [](const auto& a, const auto& b) { return BettingUtils::compareNumberLists(a, b) < 0; });
    for (auto& t : triples) lines.push_back(StakeInfo3D::withRandomItems(convertPlayMethod(sumPlayMethod), t));
    return lines;
}

Ref<StakeInfoBase> BettingHelper3D::createRandonStakeWithPlayMethod(int playMethod) {
    const int rows = getInfoFromPlaymethod(playMethod, 1);
    if (rows == 0) return nullptr;
    const int first = getInfoFromPlaymethod(playMethod, 3), last = getInfoFromPlaymethod(playMethod, 4);
    const int least = getInfoFromPlaymethod(playMethod, 2);
    std::vector<int> numbers;
    if (playMethod == 1) {
        // Three separate draws, since the places may hold the same digit.
        for (int i = 0; i < 3; ++i) numbers.push_back(sortedDraw(first, last, 1)[0]);
    } else {
        numbers = sortedDraw(first, last, least);
        // The draw has two different digits in ascending order and the smaller is doubled: 2 and 7
        // become 2, 2, 7.
        if (playMethod == 3) numbers.insert(numbers.begin(), numbers.front());
    }
    return StakeInfo3D::withRandomItems(playMethod, std::move(numbers));
}

Ref<StakeInfoBase> BettingHelper3D::createRandonStakeFromInstance() const {
    return createRandonStakeWithPlayMethod(m_playMethod);
}

std::string BettingHelper3D::promptText() const {
    switch (m_playMethod) {
    case 1: return "每项至少选择1个球";
    case 3: return "至少选择2个球";
    case 5: return "至少选择3个球";
    case 2:
    case 4:
    case 6: return "个、十、百位的和值组合投注";
    default: return {};
    }
}

std::string BettingHelper3D::zeroStakeTip() const {
    switch (m_playMethod) {
    case 3: return "至少选择2个球";
    case 5: return "至少选择3个球";
    default: return "每项至少选择1个球";
    }
}

void BettingHelper3D::createBettingItemsArray() {
    m_bettingItemsArray.clear();
    const int first = getInfoFromPlaymethod(m_playMethod, 3), last = getInfoFromPlaymethod(m_playMethod, 4);
    for (int row = 0; row < getInfoFromPlaymethod(m_playMethod, 1); ++row) {
        // Marks the faces as one-digit only where the last number is below 10, which leaves out
        // the sum rows.
        m_bettingItemsArray.push_back(makeRow(row, first, last, last < 10));
    }
}

void BettingHelper3D::setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) {
    static const std::array<const char*, 3> direct{"百位", "十位", "个位"};
    BettingHelperBase::setTitleOfBettingItem(item, playMethod, row);
    // Only method 1 has a row per place; the others pick from one common row.
    item.title = playMethod == 1 && row >= 0 && row < 3 ? direct[std::size_t(row)] : "选号";
}

std::int64_t BettingHelper3D::countStakes() const {
    const auto counts = rowCounts();
    switch (m_playMethod) {
    case 1: return productOf(counts);
    // Each pair of digits makes two stakes, one doubling either digit. Three digits make 3 pairs
    // and so 6 stakes.
    case 3: return BettingUtils::Cn(counts[0], 2) * 2;
    case 5: return BettingUtils::Cn(counts[0], 3);
    case 2:
    case 4:
    case 6: {
        std::int64_t total = 0;
        // The sums can simply be added up, because no triple has two different sums.
        for (int sum : m_bettingItemsArray[0]->getValidBallArray()) total += stakeCountForSum(sum, playmethods::sumKind3D(m_playMethod));
        return total;
    }
    default: return 0;
    }
}

std::vector<Ref<StakeInfoBase>> BettingHelper3D::linesOfSelection() const {
    std::vector<Ref<StakeInfoBase>> lines;
    const auto rows = selectedRows();
    switch (m_playMethod) {
    case 1: {
        std::vector<StakeRows> choices;
        StakeRows current;
        nestRows(rows, 0, current, choices);
        // One line for each choice of hundreds, tens and units, so the number of lines equals the
        // product in countStakes.
        for (const auto& c : choices) lines.push_back(StakeInfo3D::withRandomItems(1, {c[0][0], c[1][0], c[2][0]}));
        break;
    }
    case 3: {
        auto pairs = sortedSubsets(rows[0], 2);
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
            const int a = (*it)[0], b = (*it)[1];
            // Digits 4 and 6 give 4, 6, 6 and then 4, 4, 6. As later lines go in above earlier
            // ones, 4, 4, 6 ends up on top.
            lines.push_back(StakeInfo3D::withRandomItems(3, {a, b, b}));
            lines.push_back(StakeInfo3D::withRandomItems(3, {a, a, b}));
        }
        break;
    }
    case 5: {
        auto triples = sortedSubsets(rows[0], 3);
        for (auto it = triples.rbegin(); it != triples.rend(); ++it) lines.push_back(StakeInfo3D::withRandomItems(5, *it));
        break;
    }
    default: {
        std::vector<Ref<StakeInfoBase>> all;
        for (int sum : rows[0]) {
            auto ofSum = createStakesFromSumValue(sum, m_playMethod);
            all.insert(all.end(), ofSum.begin(), ofSum.end());
        }
        // Reversing the whole list also reverses the lines within each sum, so after insertion at
        // the top the smallest sum comes first.
        lines.assign(all.rbegin(), all.rend());
        break;
    }
    }
    for (auto& line : lines) {
        // Confirmed lines carry the helper's lottery name.
        line->set(line->lotteryType(), m_lotteryName, line->playMethod(), line->subItemArray(), line->stakeCount());
    }
    return lines;
}

StakeRows BettingHelper3D::rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const {
    stakes = line.stakeCount();
    const auto& items = line.subItemArray().empty() ? std::vector<int>{} : line.subItemArray()[0];
    if (line.playMethod() == 3) {
        // A line such as 4, 4, 6 fills the common row with 4 and 6, a selection that countStakes
        // values at 2 stakes, so the line's own count is doubled. The set removes the repeated
        // digit.
        stakes = 2 * line.stakeCount();
        std::set<int> distinct(items.begin(), items.end());
        return {std::vector<int>(distinct.begin(), distinct.end())};
    }
    if (line.playMethod() == 1) {
        StakeRows rows;
        // The line keeps its three digits in one group while the screen has a row for each place,
        // so every digit becomes a group of its own.
        for (int d : items) rows.push_back({d});
        return rows;
    }
    return {items};
}

void BettingHelper3D::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    if (!isHadSelected()) return writeShakeHint(label, colours::kLabelRed);
    // Sum rows need their own writing: they can start above 0 and run past 9, so the ball number
    // is padded to two digits instead of printing the position.
    if (playmethods::sumKind3D(m_playMethod) >= 0) {
        const auto& balls = m_bettingItemsArray[0]->range;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (!balls[i].isSelected) continue;
            std::string text = (balls[i].ballNumber < 10 ? "0" : "") + std::to_string(balls[i].ballNumber);
            // The space depends on the ball's position in the row, not on whether another selected
            // ball follows; only the row's last ball goes without.
            if (i + 1 < balls.size()) text += " ";
            label.addLabelText(text, colours::kLabelRed, 12);
        }
        return;
    }
    for (std::size_t r = 0; r < m_bettingItemsArray.size(); ++r) {
        // The gap goes before each row except the first, so unlike writeItemRuns nothing trails.
        // Empty rows show "-".
        if (r) label.addLabelText("  ", colours::kLabelRed, 12);
        const auto run = m_bettingItemsArray[r]->getAttributedLabelComponentWithColor(colours::kLabelRed);
        label.addLabelText(run.text, run.rgb, run.fontSize);
    }
}

// --- time lotteries

BettingHelperSSCBase::BettingHelperSSCBase(int lotteryType, int playMethod) {
    m_lotteryType = lotteryType;
    m_lotteryName = lotteryType == lotterytype::kCQSSC ? "老时时彩" : "新时时彩";
    m_maxMultiNum = 49;
    m_maxPursueIssueCount = 42;
    m_suppotedPlaymethodArray = {1, 16, 2, 4, 7, 9, 10, 12, 14, 13, 17, 18};
    // Comes last because building the rows stamps the lottery type set above. During construction
    // the virtual calls go no further than this class, so a derived class's overrides would not
    // run. -1 selects method 7.
    setPlayMethod(playMethod == -1 ? 7 : playMethod);
}

Ref<BettingHelperSSCBase> BettingHelperSSCBase::create(int lotteryType, int playMethod) {
    return std::make_shared<BettingHelperSSCBase>(lotteryType, playMethod);
}

// Uses the same kinds as the three-digit helper except 3, which falls to 0 and so happens to be
// the first digit as well. An unknown method has no rows.
int BettingHelperSSCBase::getInfoFromPlaymethod(int playMethod, int kind) {
    int rows = 0, least = 1;
    switch (playMethod) {
    case 1: rows = 1; break;
    case 2:
    case 16: rows = 2; break;
    case 4: rows = 1, least = 2; break;
    case 7: rows = 3; break;
    case 9: rows = 1, least = 2; break;
    case 10: rows = 1, least = 3; break;
    case 12: rows = 4; break;
    case 13:
    case 14:
    case 17:
    case 18: rows = 5; break;
    default: rows = 0, least = 0; break;
    }
    switch (kind) {
    case 1: return rows;
    case 2: return least;
    // Method 16 has four faces, at positions 0 to 3; the other methods use the digits 0 to 9.
    case 4: return playMethod == 16 ? 3 : 9;
    default: return 0;
    }
}

std::string BettingHelperSSCBase::getNameOfPlaymethod(int lotteryType, int playMethod) {
    return lotteryType == lotterytype::kCQSSC ? playmethods::nameCQSSC(playMethod) : playmethods::nameJXSSC(playMethod);
}

Ref<StakeInfoBase> BettingHelperSSCBase::createRandonStakeWithPlayMethod(int lotteryType, int playMethod) {
    const int rows = getInfoFromPlaymethod(playMethod, 1);
    if (rows == 0) return nullptr;
    StakeRows groups;
    for (int r = 0; r < rows; ++r) {
        groups.push_back(sortedDraw(0, getInfoFromPlaymethod(playMethod, 4), getInfoFromPlaymethod(playMethod, 2)));
    }
    const bool newLottery = lotteryType != lotterytype::kCQSSC;
    // Outside kCQSSC the pair form is written with its smaller digit doubled: 3 and 8 become 3, 3,
    // 8.
    if (newLottery && playMethod == 9) groups[0].insert(groups[0].begin(), groups[0].front());
    if (newLottery && (playMethod == 17 || playMethod == 18)) {
        // All five places were drawn above; now one place for method 17, or two for 18, are chosen
        // to stay and the rest become -1. If places 1 and 3 are drawn, groups 0, 2 and 4 turn into
        // -1.
        const auto played = sortedDraw(0, 4, playMethod == 17 ? 1 : 2);
        for (int p = 0; p < 5; ++p) {
            if (std::find(played.begin(), played.end(), p) == played.end()) groups[std::size_t(p)] = {-1};
        }
    }
    return StakeInfoSSCBase::withRandomItems(lotteryType, playMethod, std::move(groups));
}

Ref<StakeInfoBase> BettingHelperSSCBase::createRandonStakeFromInstance() const {
    return createRandonStakeWithPlayMethod(m_lotteryType, m_playMethod);
}

std::string BettingHelperSSCBase::promptText() const {
    switch (m_playMethod) {
    case 4: return "选择2-7个球";
    case 9: return "至少选择2个球";
    case 10: return "至少选择3个球";
    case 17: return "至少选择1个数字";
    case 18: return "至少选择2个位数";
    // Zero rows means an unknown method, which gets no prompt.
    default: return getInfoFromPlaymethod(m_playMethod, 1) ? "每项至少选择1个球" : "";
    }
}

std::string BettingHelperSSCBase::zeroStakeTip() const {
    // Method 4 has its own wording; the other methods repeat the prompt as their tip.
    return m_playMethod == 4 ? "选择2-7个号码" : promptText();
}

void BettingHelperSSCBase::createBettingItemsArray() {
    m_bettingItemsArray.clear();
    const int last = getInfoFromPlaymethod(m_playMethod, 4);
    for (int row = 0; row < getInfoFromPlaymethod(m_playMethod, 1); ++row) {
        // The last argument tells the balls of method 16 to show 大 小 单 双 instead of digits.
        m_bettingItemsArray.push_back(makeRow(row, 0, last, true, m_playMethod == 16));
    }
}

void BettingHelperSSCBase::setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) {
    BettingHelperBase::setTitleOfBettingItem(item, playMethod, row);
    if (playMethod == 4 || playMethod == 9 || playMethod == 10) {
        item.title = "选号";
    } else {
        // Rows run from the highest place down to the units. Method 7 has three rows, so row 0 is
        // place 3, 百位, and row 2 is place 1, 个位.
        item.title = placeTitle(getInfoFromPlaymethod(playMethod, 1) - row);
    }
}

std::optional<std::string> BettingHelperSSCBase::refusalBeforeCounting() const {
    // The pending ball is included, so with seven selected the tap on an eighth is refused and
    // undone.
    if (m_playMethod == 4 && m_bettingItemsArray[0]->ballCount() >= 8) return std::string("最多选7个球");
    return std::nullopt;
}

std::int64_t BettingHelperSSCBase::countStakes() const {
    const auto counts = rowCounts();
    switch (m_playMethod) {
    case 1:
    case 2:
    case 7:
    case 12:
    case 13:
    case 14:
    case 16: return productOf(counts);
    case 4: return BettingUtils::Cn(counts[0], 2);
    // Each pair counts twice, once for either digit being the doubled one: 3 digits give 6 stakes.
    case 9: return BettingUtils::Cn(counts[0], 2) * 2;
    case 10: return BettingUtils::Cn(counts[0], 3);
    // Each selected digit is a stake of its own, whatever its place: counts 2, 0, 1, 0, 0 give 3.
    case 17: {
        std::int64_t total = 0;
        for (int c : counts) total += c;
        return total;
    }
    case 18: {
        std::int64_t total = 0;
        for (std::size_t p = 0; p < counts.size(); ++p) {
            // Every pair of places multiplies its counts. For 2, 0, 1, 3, 0 that is 2 x 1 + 2 x 3
            // + 1 x 3 = 11; an empty place adds nothing.
            for (std::size_t q = p + 1; q < counts.size(); ++q) total += std::int64_t(counts[p]) * counts[q];
        }
        return total;
    }
    default: return 1;
    }
}

// Gives every line a stake count of 1, so callers must pass one fully split choice and never a
// group still holding several bets.
Ref<StakeInfoBase> BettingHelperSSCBase::lineOf(StakeRows groups) const {
    // The old lottery's 三星组三 lines are written in the new lottery's form.
    if (m_lotteryType == lotterytype::kCQSSC && m_playMethod != 9) {
        return StakeInfoBase::withSelection<StakeInfoCQSSC>(m_lotteryType, m_lotteryName, m_playMethod, std::move(groups), 1);
    }
    return StakeInfoBase::withSelection<StakeInfoJXSSC>(m_lotteryType, m_lotteryName, m_playMethod, std::move(groups), 1);
}

std::vector<Ref<StakeInfoBase>> BettingHelperSSCBase::linesOfSelection() const {
    std::vector<Ref<StakeInfoBase>> lines;
    const auto rows = selectedRows();
    // Fills one or two of the five places and leaves -1 in the rest. The default q of 5 means no
    // second place: place 1 with digit 4 gives {-1},{4},{-1},{-1},{-1}.
    auto oneFilled = [](std::size_t p, int d, std::size_t q = 5, int e = 0) {
        StakeRows groups(5, std::vector<int>{-1});
        groups[p] = {d};
        if (q < 5) groups[q] = {e};
        return groups;
    };
    switch (m_playMethod) {
    case 1:
    case 2:
    case 7:
    case 12:
    case 13:
    case 14:
    case 16: {
        std::vector<StakeRows> choices;
        StakeRows current;
        nestRows(rows, 0, current, choices);
        for (auto& c : choices) lines.push_back(lineOf(std::move(c)));
        break;
    }
    case 4:
    case 10: {
        // Method 4 takes pairs and method 10 triples. Walking them backwards offsets the insertion
        // at the top of the bet.
        auto subsets = sortedSubsets(rows[0], m_playMethod == 4 ? 2 : 3);
        for (auto it = subsets.rbegin(); it != subsets.rend(); ++it) lines.push_back(lineOf({*it}));
        break;
    }
    case 9: {
        auto pairs = sortedSubsets(rows[0], 2);
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
            const int a = (*it)[0], b = (*it)[1];
            // Both doublings of a pair become lines, which matches the factor 2 in countStakes.
            lines.push_back(lineOf({{a, b, b}}));
            lines.push_back(lineOf({{a, a, b}}));
        }
        break;
    }
    case 17:
        // Testing before the decrement lets the unsigned index run from 4 down to 0 and stop
        // there.
        for (std::size_t p = 5; p-- > 0;) {
            for (int d : descending(rows[p])) lines.push_back(lineOf(oneFilled(p, d)));
        }
        break;
    case 18: {
        std::vector<int> played;
        for (std::size_t p = 0; p < rows.size(); ++p) {
            if (!rows[p].empty()) played.push_back(int(p));
        }
        // These pairs are of places, not digits. Places without a digit were left out, since they
        // cannot form a bet.
        auto pairs = sortedSubsets(played, 2);
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
            const auto p = std::size_t((*it)[0]), q = std::size_t((*it)[1]);
            // The later place is the outer loop. With 1 and 2 in place 0 and 7 in place 3, the
            // lines are 2 with 7, then 1 with 7.
            for (int e : descending(rows[q])) {
                for (int d : descending(rows[p])) lines.push_back(lineOf(oneFilled(p, d, q, e)));
            }
        }
        break;
    }
    default: break;
    }
    return lines;
}

StakeRows BettingHelperSSCBase::rowsOfLine(const StakeInfoBase& line, std::int64_t& stakes) const {
    stakes = line.stakeCount();
    // Only method 9 stores a shape that differs from its row. The other lines already have a group
    // per row, and adoptStake skips their -1 entries.
    if (line.playMethod() != 9 || line.subItemArray().empty()) return line.subItemArray();
    stakes = 2 * line.stakeCount();
    const auto& first = line.subItemArray()[0];
    std::set<int> distinct(first.begin(), first.end());
    return {std::vector<int>(distinct.begin(), distinct.end())};
}

void BettingHelperSSCBase::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    if (!isHadSelected()) return writeShakeHint(label, colours::kOrange);
    writeItemRuns(label, "  ");
}

// --- eleven-choose-five

BettingHelperSYYDJ::BettingHelperSYYDJ() {
    m_lotteryType = lotterytype::kSYYDJ;
    m_lotteryName = "十一运夺金";
    m_maxMultiNum = 99;
    m_maxPursueIssueCount = 42;
    m_suppotedPlaymethodArray = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

Ref<BettingHelperSYYDJ> BettingHelperSYYDJ::create(int playMethod) {
    auto helper = std::make_shared<BettingHelperSYYDJ>();
    // Builds the first rows, which the constructor does not do. -1 selects method 4.
    helper->setPlayMethod(playMethod == -1 ? 4 : playMethod);
    return helper;
}

int BettingHelperSYYDJ::getInfoFromPlaymethod(int playMethod, int kind) {
    switch (kind) {
    // Methods 9 and 11 have a row per place, two and three of them; the others use one common row.
    case 1: return playMethod == 9 ? 2 : playMethod == 11 ? 3 : 1;
    case 2: return playmethods::isPositionalSYYDJ(playMethod) ? 1 : playmethods::pickSizeSYYDJ(playMethod);
    case 3: return 1;
    case 4: return 11;
    default: return 0;
    }
}

std::string BettingHelperSYYDJ::getNameOfPlaymethod(int playMethod) { return playmethods::nameSYYDJ(playMethod); }

Ref<StakeInfoBase> BettingHelperSYYDJ::createRandonStakeWithPlayMethod(int playMethod) {
    // A negative wire code marks a method the table does not know, and no line is made for it.
    if (playmethods::wireCodeSYYDJ(playMethod) < 0) return nullptr;
    StakeRows groups;
    if (playmethods::isPositionalSYYDJ(playMethod)) {
        // One draw serves all the places, so no number appears twice, the same rule
        // isChosingValidWithIndex keeps for taps. The groups come out ascending.
        for (int n : sortedDraw(1, 11, getInfoFromPlaymethod(playMethod, 1))) groups.push_back({n});
    } else {
        groups.push_back(sortedDraw(1, 11, playmethods::pickSizeSYYDJ(playMethod)));
    }
    return StakeInfoSYYDJ::withRandomItems(playMethod, std::move(groups));
}

Ref<StakeInfoBase> BettingHelperSYYDJ::createRandonStakeFromInstance() const {
    return createRandonStakeWithPlayMethod(m_playMethod);
}

std::string BettingHelperSYYDJ::promptText() const {
    if (playmethods::isPositionalSYYDJ(m_playMethod)) return "每项至少选择1个球";
    const int k = playmethods::pickSizeSYYDJ(m_playMethod);
    return k > 0 ? withCount("至少选择%d个球", k) : "";
}

void BettingHelperSYYDJ::createBettingItemsArray() {
    m_bettingItemsArray.clear();
    for (int row = 0; row < getInfoFromPlaymethod(m_playMethod, 1); ++row) {
        // Numbers start at 1, so number n sits at position n - 1 in each row.
        m_bettingItemsArray.push_back(makeRow(row, 1, 11, false));
    }
}

void BettingHelperSYYDJ::setTitleOfBettingItem(CPBettingItem& item, int playMethod, int row) {
    static const std::array<const char*, 3> places{"万位", "千位", "百位"};
    BettingHelperBase::setTitleOfBettingItem(item, playMethod, row);
    item.title = playmethods::isPositionalSYYDJ(playMethod) && row >= 0 && row < 3 ? places[std::size_t(row)] : "选号";
}

std::int64_t BettingHelperSYYDJ::countStakes() const {
    if (playmethods::wireCodeSYYDJ(m_playMethod) < 0) return 1;
    // Uses the selection with pending flips applied, so a number moving between rows is already
    // gone from the old row when the stakes are counted.
    return StakeInfoSYYDJ::countFor(m_playMethod, selectedRows());
}

std::optional<std::string> BettingHelperSYYDJ::refusalAfterCounting(std::int64_t stakes) const {
    // Eight numbers make 1 stake. A ninth would make 9, one for each number left out, so 2 or more
    // stakes means too many numbers.
    if (m_playMethod == 7 && stakes >= 2) return std::string("任选八只支持选8个号");
    return std::nullopt;
}

std::vector<Ref<StakeInfoBase>> BettingHelperSYYDJ::linesOfSelection() const {
    // The whole selection stays in one line, and m_stackNum tells how many stakes it holds.
    return {StakeInfoBase::withSelection<StakeInfoSYYDJ>(m_lotteryType, m_lotteryName, m_playMethod, selectedRows(), m_stackNum)};
}

void BettingHelperSYYDJ::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    if (!isHadSelected()) writeShakeHint(label, colours::kLabelRed);
}

}  // namespace zm::lottery
