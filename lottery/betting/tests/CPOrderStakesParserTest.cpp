/*
 * Feeds order texts to the shared parser and checks what becomes of the shared bet and its helper.
 * A readable order replaces both. An order without a usable lottery id changes nothing, while one
 * with a known id but unreadable stakes leaves an empty bet of that order's type.
 */
#include "lottery/betting/CPOrderStakesParser.h"

#include "lottery/betting/tests/BettingTestSupport.h"

namespace {

using namespace bettingtest;

class OrderStakesParserTest : public BetTest {
protected:
    static bool parse(std::string_view json) { return CPOrderStakesParser::sharedOrderStakesParser().parseOrderStakesFromJson(json); }
};

TEST_F(OrderStakesParserTest, RebuildsTheLinesInOrderAndSwitchesTheHelper) {
    ASSERT_TRUE(parse(R"({"lotteryId": 1, "stakes": "01 02 03 04 05 06:07&01 02 03 04 05 06 07:08 12"})"));
    EXPECT_EQ(bet().lotteryType(), 1);
    ASSERT_EQ(bet().getStakeCount(), 2u);
    EXPECT_EQ(bet().getBetNumbers(), "01 02 03 04 05 06:07&01 02 03 04 05 06 07:08 12");
    // The second line has 7 numbers for 6 places and 2 for the last one: 7 x 2 = 14 stakes, plus 1
    // from the first line.
    EXPECT_EQ(bet().totalStackOneIssue(), 15);
    auto helper = currentBettingHelper();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->lotteryType(), 1);
    EXPECT_EQ(helper->playMethod(), 0);

    // A second order of another type replaces the bet and its helper.
    ASSERT_TRUE(parse(R"({"lotteryId": "15", "stakes": "01|02:142"})"));
    EXPECT_EQ(bet().getBetNumbers(), "01|02:142");
    EXPECT_EQ(currentBettingHelper()->playMethod(), 9);
}

TEST_F(OrderStakesParserTest, OrdersThatAreNoNumberLotteryLeaveTheBetAlone) {
    // Filled once, before the loop, so the line has to survive every refused order in turn.
    bet().insertStake(createStakeFromStr(13, "1,2,3,4,5,6,7"), 0);
    for (const char* json : {R"({"lotteryId": 16, "stakes": "x"})", R"({"lotteryId": 81, "stakes": "x"})",
                             R"({"stakes": "01 02 03 04 05 06:07"})", "not json", R"([1, 2])"}) {
        EXPECT_FALSE(parse(json)) << json;
        EXPECT_EQ(bet().getBetNumbers(), "1,2,3,4,5,6,7") << json;
    }
}

TEST_F(OrderStakesParserTest, AnUnreadableStringResetsTheBetForTheOrdersType) {
    struct Case {
        const char* json;
        int type;
    } cases[] = {
        {R"({"lotteryId": 2, "stakes": "123:0&15:3"})", 2},
        {R"({"lotteryId": 14, "stakes": "1:-,-,-,-,5&8:1,2,3,4,5"})", 14},
        {R"({"lotteryId": 8, "stakes": "01 02-03 04"})", 8},  // a 5+2 text too short for one stake
        {R"({"lotteryId": 1, "stakes": ""})", 1},
    };
    for (const auto& c : cases) {
        bet().insertStake(createStakeFromStr(13, "1,2,3,4,5,6,7"), 0);
        // Set after the insertion, because a line of another type resets the multiple to 1. The 3
        // makes the reset by the parser visible.
        bet().setMultiNum(3);
        EXPECT_FALSE(parse(c.json)) << c.json;
        // Some of these strings hold two lines joined by "&"; a failure keeps none of them, nor
        // the type 13 line from before.
        EXPECT_EQ(bet().getStakeCount(), 0u) << c.json;
        EXPECT_EQ(bet().lotteryType(), c.type);
        EXPECT_EQ(bet().getMultiNum(), 1);
    }
}

}  // namespace
