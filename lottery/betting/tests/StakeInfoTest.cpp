/*
 * Checks the text form of stake lines in both directions, and the texts shown for them in the
 * stake list. The round trip takes a text through the acceptance test and the reader of its type,
 * then expects the written form to equal the input. A table of refused texts separates those the
 * acceptance test turns down from those that pass it and still give no line. The remaining tests
 * mostly build lines straight from rows, which reaches forms the reader table does not cover.
 */
#include "lottery/betting/StakeInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;

// Writes a line, reads it back with its type's reader, and checks the rows, count and form survive.
struct RoundTrip {
    int type;
    std::string wire;
    // One inner list for each zone or place. Where the position counts, -1 holds an unplayed
    // place, as in "2:-,-,3,-,-".
    StakeRows rows;
    std::int64_t stakes;
    int playMethod;
};

class WireRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(WireRoundTrip, ReadsBackAndWritesTheSameText) {
    const auto& c = GetParam();
    ASSERT_TRUE(isSurpportStake(c.type, c.wire)) << c.wire;
    auto line = createStakeFromStr(c.type, c.wire);
    // The checks below dereference the line, so a null one has to end the test here.
    ASSERT_TRUE(line) << c.wire;
    EXPECT_EQ(line->lotteryType(), c.type);
    EXPECT_EQ(line->subItemArray(), c.rows);
    EXPECT_EQ(line->stakeCount(), c.stakes);
    EXPECT_EQ(line->playMethod(), c.playMethod);
    EXPECT_EQ(line->getBetNum(), c.wire);
}

// The counts are combinations. Seven reds choose 6 is 7, times two blues is 14; for type 8, 6
// choose 5 times 3 choose 2 is 6 × 3 = 18; two digits in one place of type 13 double the line to
// 2; four numbers under code 103 give 4 choose 3 = 4. In type 14 the text "13" stands for faces 0
// and 2, each written one higher. Prefix 1 drops its leading dashes from the rows, while prefixes
// 2 and 3 keep them as -1.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, WireRoundTrip,
    ::testing::Values(
        RoundTrip{1, "01 02 03 04 05 06:07", {{1, 2, 3, 4, 5, 6}, {7}}, 1, 0},
        RoundTrip{1, "01 02 03 04 05 06 07:08 12", {{1, 2, 3, 4, 5, 6, 7}, {8, 12}}, 14, 0},
        RoundTrip{8, "01 02 03 04 05-06 07", {{1, 2, 3, 4, 5}, {6, 7}}, 1, 0},
        RoundTrip{8, "01 02 03 04 05 06-06 07 08", {{1, 2, 3, 4, 5, 6}, {6, 7, 8}}, 18, 0},
        RoundTrip{13, "1,2,34,5,6,7,8", {{1}, {2}, {3, 4}, {5}, {6}, {7}, {8}}, 2, 0},
        RoundTrip{2, "123:0", {{1, 2, 3}}, 1, 1},
        RoundTrip{2, "112:1", {{1, 1, 2}}, 1, 3},
        RoundTrip{2, "123:2", {{1, 2, 3}}, 1, 5},
        RoundTrip{14, "13", {{0}, {2}}, 1, 16},
        RoundTrip{14, "1:-,-,-,4,5", {{4}, {5}}, 1, 2},
        RoundTrip{14, "1:-,-,-,-,5", {{5}}, 1, 1},
        RoundTrip{14, "1:-,-,1,2,3", {{1}, {2}, {3}}, 1, 7},
        RoundTrip{14, "1:-,1,2,3,4", {{1}, {2}, {3}, {4}}, 1, 12},
        RoundTrip{14, "1:1,2,3,4,5", {{1}, {2}, {3}, {4}, {5}}, 1, 13},
        RoundTrip{14, "5:1,2,3,4,5", {{1}, {2}, {3}, {4}, {5}}, 1, 14},
        RoundTrip{14, "2:-,-,3,-,-", {{-1}, {-1}, {3}, {-1}, {-1}}, 1, 17},
        RoundTrip{14, "3:1,-,3,-,-", {{1}, {-1}, {3}, {-1}, {-1}}, 1, 18},
        RoundTrip{14, "4:-,-,-,1,2", {{1, 2}}, 1, 4},
        RoundTrip{14, "6:-,-,1,1,2", {{1, 1, 2}}, 1, 9},
        RoundTrip{14, "7:-,-,1,2,3", {{1, 2, 3}}, 1, 10},
        RoundTrip{15, "01 02 03:109", {{1, 2, 3}}, 1, 12},
        RoundTrip{15, "01|02:142", {{1}, {2}}, 1, 9},
        RoundTrip{15, "01|02|03:162", {{1}, {2}, {3}}, 1, 11},
        RoundTrip{15, "01 02 03 04:103", {{1, 2, 3, 4}}, 4, 2},
        RoundTrip{15, "01 02 03 04 05 06 07 08:117", {{1, 2, 3, 4, 5, 6, 7, 8}}, 1, 7}));

TEST(StakeWire, StringsNoReaderTakes) {
    struct Case {
        int type;
        const char* wire;
        bool accepted;  // the type's acceptance test takes it, yet no line comes of it
    } cases[] = {
        {2, "15:3", false},                       // a direct-sum line
        {2, "1234:0", false},
        {2, "123:3", true},                       // sum codes name no plain stake
        {2, "12a:0", true},
        {1, "01 02 03 04 05 06:07$2", false},
        {1, "01 02 03 04 05 06", true},           // no blue zone
        {1, "01 02 03 04 05 34:07", true},        // a red past 33
        {1, "", false},
        {8, "01 02 03 04 05", false},
        {8, "01-02-03", false},
        {8, "01 02-03 04", true},                 // shorter than one stake
        {13, "1,2,3,4,5,6", false},
        {13, "1,2,3,4,5,6,x", true},
        {14, "123", false},
        {14, "8:1,2,3,4,5", false},
        {14, "15", true},                         // 5 is no 大小单双 value
        {14, "1:-,-,-,-,-", true},                // no digit at all
        {15, "01 02 03:110", false},              // a code outside the table
        {15, "01 02 03", false},
        {15, "01 02 12:109", true},               // 12 is no ball
        {99, "01", false},
    };
    // The reader must give null in both cases. Passing isSurpportStake is therefore no promise of
    // a line, and a caller has to check the result of createStakeFromStr as well.
    for (const auto& c : cases) {
        EXPECT_EQ(isSurpportStake(c.type, c.wire), c.accepted) << c.type << " " << c.wire;
        EXPECT_FALSE(createStakeFromStr(c.type, c.wire)) << c.type << " " << c.wire;
    }
}

TEST(StakeLines, WireFormsOfHelperLines) {
    auto sumLine = StakeInfo3D::withRandomItems(2, {15});
    EXPECT_EQ(sumLine->getBetNum(), "15:3");
    // 73 is the number of ordered digit triples that add up to 15: 136 ways without an upper
    // limit, less 3 × 21 in which one place would exceed 9.
    EXPECT_EQ(sumLine->stakeCount(), 73);
    // Play method 3 is the 组三 of "112:1", so its items are digits and not sums: 1 and 2 make 112
    // and 122.
    EXPECT_EQ(StakeInfo3D::withRandomItems(3, {1, 2})->stakeCount(), 2);

    auto pairs = StakeInfoBase::withSelection<StakeInfoJXSSC>(14, "新时时彩", 4, {{1, 2, 3}}, 3);
    // Two of the three digits are taken for each stake, leaving out 1, then 2, then 3, and the
    // stakes are joined with "&".
    EXPECT_EQ(pairs->getBetNum(), "4:-,-,-,2,3&4:-,-,-,1,3&4:-,-,-,1,2");
    auto triple = StakeInfoBase::withSelection<StakeInfoJXSSC>(14, "新时时彩", 10, {{1, 2, 3}}, 1);
    EXPECT_EQ(triple->getBetNum(), "7:-,-,1,2,3");
    auto dxds = StakeInfoBase::withSelection<StakeInfoJXSSC>(14, "新时时彩", 16, {{0, 1}, {2}}, 2);
    // Each face of the first place is paired with the one of the second and written one higher: 0
    // and 2 give 13, 1 and 2 give 23.
    EXPECT_EQ(dxds->getBetNum(), "13&23");
    auto unknown = StakeInfoBase::withSelection<StakeInfoJXSSC>(14, "新时时彩", 3, {{1}}, 1);
    // A play method this type has no text for writes an empty string.
    EXPECT_EQ(unknown->getBetNum(), "");

    // The stake count is passed in as 1 whatever the rows hold; these checks are about the text
    // form and codes only.
    auto old = [](int pm, StakeRows rows) {
        return StakeInfoBase::withSelection<StakeInfoCQSSC>(17, "老时时彩", pm, std::move(rows), 1);
    };
    EXPECT_EQ(old(2, {{4}, {5}})->getBetNum(), "1:-,-,-,4,5");
    // The prefixes differ between the two types: 三星组三 is 3 here and 6 in type 14. The next form
    // has prefix 9 and no dashes, where type 14 writes "7:-,-,1,2,3".
    EXPECT_EQ(old(9, {{1, 1, 2}})->getBetNum(), "3:-,-,1,1,2");
    EXPECT_EQ(old(10, {{1, 2, 3}})->getBetNum(), "9:1,2,3");
    EXPECT_EQ(old(17, {{1}})->getBetNum(), "");
    // For play method 10 the code equals the prefix of its text, 9; method 14 yields 0.
    EXPECT_EQ(old(10, {{1}})->getPlaymethodCode(), 9);
    EXPECT_EQ(old(14, {{1}})->getPlaymethodCode(), 0);
    EXPECT_EQ(old(9, {{1, 1, 2}})->getBetStackText(), "三星组三 1注");

    // Rows that are present but empty must give an empty text, not a lone separator or code.
    auto blank = StakeInfoBase::withSelection<StakeInfoSSQ>(1, "双色球", -1, {{}, {}}, 0);
    EXPECT_EQ(blank->getBetNum(), "");
    EXPECT_EQ(StakeInfoBase::withSelection<StakeInfoSYYDJ>(15, "十一运夺金", 4, {{}}, 0)->getBetNum(), "");
}

TEST(StakeLines, ListTexts) {
    auto ssq = createStakeFromStr(1, "01 02 03 04 05 06 07:08 12");
    // Each zone is a run of its own colour, and a space follows each number, the last one
    // included.
    EXPECT_EQ(ssq->getBetNumText(),
              (ColouredText{{"01 02 03 04 05 06 07 ", 0xD81A1A, 15}, {"08 12 ", 0x2059CC, 15}}));
    EXPECT_EQ(ssq->getBetStackText(), "复式投注 14注");
    EXPECT_EQ(createStakeFromStr(8, "01 02 03 04 05-06 07")->getBetStackText(), "单式投注 1注");
    auto qxc = createStakeFromStr(13, "1,2,34,5,6,7,8");
    // Places are set apart by two spaces, while the digits within a place stay together: 34 is a
    // choice of 3 or 4, hence two stakes.
    EXPECT_EQ(plainText(qxc->getBetNumText()), "1  2  34  5  6  7  8  ");
    EXPECT_EQ(qxc->getBetStackText(), "复式 2注");

    auto d3 = createStakeFromStr(2, "112:1");
    EXPECT_EQ(d3->getBetNumText(), (ColouredText{{"112", 0xD81A1A, 15}, {"  [组三] 1注", 0x8D8D8D, 15}}));
    EXPECT_EQ(d3->getBetStackText(), "组三 1注");

    // Unplayed places come back as dashes, packed together here but spaced out for 任选一 on the next
    // line.
    EXPECT_EQ(plainText(createStakeFromStr(14, "1:-,-,-,4,5")->getBetNumText()), "---45  [二星直选] 1注");
    EXPECT_EQ(plainText(createStakeFromStr(14, "2:-,-,3,-,-")->getBetNumText()), "- - 3 - -   [任选一] 1注");
    EXPECT_EQ(plainText(createStakeFromStr(14, "6:-,-,1,1,2")->getBetNumText()), "--112  [三星组三] 1注");
    EXPECT_EQ(plainText(createStakeFromStr(14, "13")->getBetNumText()), "大单  [大小单双] 1注");

    auto front2 = createStakeFromStr(15, "01|02:142");
    // Only two places are played; the text is filled up to five with dashes.
    EXPECT_EQ(plainText(front2->getBetNumText()), "01|02|-|-|-  [前二直选] 1注");
    EXPECT_EQ(front2->getBetStackText(), "[前二直选] 1注");
    EXPECT_EQ(plainText(createStakeFromStr(15, "01 02 03 04:103")->getBetNumText()), "01 02 03 04  [任选三] 4注");
}

}  // namespace
