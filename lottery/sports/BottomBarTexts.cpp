// The two bottom-bar lines of the sports screens: the match page's (CPMatchPageBottombarDelegate) and the
// stake list's (the bet itself). Every run is 12 points.

#include "lottery/sports/PickspalBettingInfo.h"

#include <cstdio>

namespace zm::lottery {

namespace {

constexpr int kFontSize = 12;

// Each run is added through here, which keeps the font size the same throughout both lines.
void add(ColouredRunSink& label, const std::string& text, std::uint32_t rgb) {
    label.addLabelText(text, rgb, kFontSize);
}

// "%d注 ", "x %d倍 =", " %d" in the money colour, "元".
void writeCost(ColouredRunSink& label, std::int64_t stakes, int multiple, std::int64_t money,
               std::uint32_t moneyColour) {
    // Six stakes, a multiple of 3 and a cost of 36 read "6注 x 3倍 = 36元". The money is passed in
    // ready-made and not worked out from the other two.
    add(label, std::to_string(stakes) + "注 ", colours::kGrey);
    add(label, "x " + std::to_string(multiple) + "倍 =", colours::kGrey);
    add(label, " " + std::to_string(money), moneyColour);
    add(label, "元", colours::kGrey);
}

void writePickedCount(ColouredRunSink& label, int picked) {
    add(label, "您已选择", colours::kGrey);
    add(label, std::to_string(picked), colours::kOrange);
    add(label, "场比赛", colours::kGrey);
}

}  // namespace

void CPMatchPageBottombarDelegate::resetTopLabelContent(ColouredRunSink& label) {
    // Runs are appended to the label, so the old text has to go first or each refresh would
    // lengthen the line.
    label.clearAttributedString();
    const auto& bet = m_pickspalInfo;
    switch (bet.lotteryType()) {
    case 21:
    case 24:
        // Until a pass is chosen the line asks for a minimum number of matches, 2 for type 21 and
        // 3 for type 24. After that it shows how many are picked.
        if (bet.passManager().selectSeriesPassCount() == 0) {
            add(label, "请至少选择", colours::kGrey);
            add(label, bet.lotteryType() == 21 ? "2" : "3", colours::kOrange);
            add(label, "场比赛呦！", colours::kGrey);
        } else {
            writePickedCount(label, bet.selectedMatchsCount());
        }
        break;
    case 16:
        add(label, "此页面sp值仅供参考，以开奖sp值为准", colours::kOrange);
        break;
    case 20:
        add(label, "至少选择2场，让分及SP值以出票为准！", colours::kOrange);
        break;
    // Other lottery types show no hint: the label was cleared above and stays empty.
    default:
        break;
    }
}

void CPMatchPageBottombarDelegate::resetBottomLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    const auto& bet = m_pickspalInfo;
    // Without a pass there is no cost to show, so the picked count stands here. Once one is chosen
    // the cost takes its place, and for types 21 and 24 the count moves to the top line.
    if (bet.passManager().selectSeriesPassCount() == 0)
        writePickedCount(label, bet.selectedMatchsCount());
    else
        writeCost(label, bet.stackNum(), bet.multiNum(), bet.money(), colours::kLabelRed);
}

int CPMatchPageBottombarDelegate::playMethodCount() const {
    return m_pickspalInfo.playMethodCount();
}

void pickspalBettingInfo::resetTopLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    // The single-match lottery pays 65% of the listed SPs.
    const float share = m_lotteryType == 16 ? 0.65f : 1.0f;
    const float multiple = float(m_multiNum);
    // A float printed with two decimals takes at most 43 characters with its sign, so two of them,
    // the "~" and the terminator fit into 96.
    char range[96];
    // With rewards of 10 to 50, a multiple of 2 and type 16 this prints "13.00~65.00", since 10 *
    // 2 * 0.65 = 13 and 50 * 2 * 0.65 = 65. Other types would show "20.00~100.00".
    std::snprintf(range, sizeof range, "%.2f~%.2f", double(minReward() * multiple * share),
                  double(maxReward() * multiple * share));
    add(label, "奖金范围：", colours::kGrey);
    add(label, range, colours::kOrange);
    add(label, "元", colours::kGrey);
}

void pickspalBettingInfo::resetBottomLabelContent(ColouredRunSink& label) {
    label.clearAttributedString();
    writeCost(label, m_stackNum, m_multiNum, m_money, colours::kOrange);
}

}  // namespace zm::lottery
