#pragma once
// Shared pieces of the betting tests: a label that records its runs, a clean bet per test, and taps by
// ball number.

#include "lottery/betting/BettingHelpers.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/BettingUtils.h"
#include "lottery/service/CPPayUtilities.h"

#include <gtest/gtest.h>

namespace bettingtest {

using namespace zm::lottery;

class RecordingLabel : public ColouredRunSink {
public:
    void clearAttributedString() override { runs.clear(); }
    void addLabelText(const std::string& text, std::uint32_t rgb, int fontSize) override {
        runs.push_back({text, rgb, fontSize});
    }
    std::string text() const { return plainText(runs); }
    ColouredText runs;
};

class BetTest : public ::testing::Test {
protected:
    void SetUp() override { resetBet(); }
    void TearDown() override {
        resetBet();
        BettingUtils::setRandomSource(nullptr);
    }
    static void resetBet() {
        auto& bet = BettingInfo::sharedBettingInfo();
        bet.resetContentBasedLotteryType(-1);
        bet.setEditStakeIndex(-1);
        CPPayUtilities::sharedInstance().setBettingHelper(nullptr);
    }
    static BettingInfo& bet() { return BettingInfo::sharedBettingInfo(); }

    // Taps the ball showing `number` in row `row`.
    static bool tap(BettingHelperBase& helper, int row, int number) {
        return helper.isChosingValidWithIndex(number - helper.startNum(), row);
    }
    static void tapAll(BettingHelperBase& helper, int row, std::initializer_list<int> numbers) {
        for (int n : numbers) ASSERT_TRUE(tap(helper, row, n)) << "row " << row << " number " << n;
    }
    static std::vector<std::string> wires() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < bet().getStakeCount(); ++i) out.push_back(bet().getBetNumFromStakeAtIndex(i));
        return out;
    }
    // A line of n stakes of the 6+1 lottery, for filling the bet.
    static Ref<StakeInfoBase> lineOf(std::int64_t stakes, int type = 1) {
        auto line = StakeInfoBase::withSelection<StakeInfoSSQ>(type, "双色球", 0, {{1, 2, 3, 4, 5, 6}, {7}}, stakes);
        return line;
    }
};

}  // namespace bettingtest
