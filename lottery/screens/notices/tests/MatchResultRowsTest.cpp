// The match result rows: the week-day text, the football row's result of each kind with its colours and
// layout, the basketball row with the visiting team first, and the team view's handicap and placing.

#include "lottery/screens/notices/MatchNoticeCells.h"

#include "lottery/screens/notices/tests/NoticesTestSupport.h"

#include "platform/graphics/TextMetrics.h"

namespace {

using zm::lottery::CPAwardPickspalTeamView;
using zm::lottery::CPBasketballNoticeCell;
using zm::lottery::CPFootballMatch;
using zm::lottery::MatchNoticeCell;
using zm::lottery::matchWeekText;
using noticetest::rgbOf;

// Builds a match with fixed teams and number, so a case states only what it varies. A drawn match
// with -1 for both scores stands for a cancelled one, and a handicap of 0 means none.
std::shared_ptr<CPFootballMatch> matchOf(int type, bool drawn, int host, int visitors, float handicap = 0) {
    auto match = std::make_shared<CPFootballMatch>();
    match->lotteryTypeId = type;
    match->matchOrder = "201205093001";
    match->gameName = "英超";
    match->hostTeam = "曼城";
    match->visTeam = "热刺";
    match->isDrawed = drawn;
    match->hostTeamFscore = host;
    match->visTeamFscore = visitors;
    match->concedeCount = handicap;
    return match;
}

// The ninth character is the week day, 1 for Monday to 7 for Sunday, and the last three are the
// match number: "201205093001" has 3 and 001 and reads "周三 001". Eleven characters, a day of 0 or
// 8, or a letter in the day's place give an empty text.
TEST(MatchResultRowsTest, TheWeekDayTextReadsTwelveCharacterNumbersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"201205093001", "周三 001"}, {"201205097123", "周日 123"}, {"201205091999", "周一 999"},
        {"20120509300", ""},         {"201205098001", ""},         {"201205090001", ""},
        {"20120509x001", ""},        {"", ""},
    };
    for (const auto& [order, text] : cases)
        EXPECT_EQ(matchWeekText(order), text) << order;
}

class MatchRowTest : public ui::testing::ScreenTest {};

// The handicap is added to the home score before the two are compared. A 1:0 under -1 becomes 0
// against 0 and is level, and a 0:2 under +1 becomes 1 against 2 and is lost. The score shown
// stays the real one.
TEST_F(MatchRowTest, AFootballRowShowsTheResultOfEachKindInItsColours) {
    struct Case {
        const char* name;
        std::shared_ptr<CPFootballMatch> match;
        const char* word;
        std::uint32_t box, ink;
        const char* score;
        const char* handicap;
    };
    const Case cases[] = {
        {"cancelled", matchOf(21, true, -1, -1), "取消", 0xDADADA, 0x999999, "", ""},
        {"not drawn", matchOf(21, false, 0, 0, 1), "-:-", 0xDADADA, 0x999999, "", "(+1)"},
        {"level under -1", matchOf(21, true, 1, 0, -1), "平", 0xECECEC, 0x686868, "(1:0)", "(-1)"},
        {"home win", matchOf(21, true, 3, 1), "胜", 0xFFEEE9, 0xA30D0D, "(3:1)", ""},
        {"visitors' win under +1", matchOf(21, true, 0, 2, 1), "负", 0xE7F2D7, 0x396C0B, "(0:2)", "(+1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = MatchNoticeCell::create("MatchNoticeCell");
        cell->setFrame({0, 0, 320, 45});
        cell->setMatchData(c.match);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->labelgame()->text(), "英超");
        EXPECT_EQ(cell->labelweek()->text(), "周三 001");
        EXPECT_EQ(cell->labelhost()->text(), "曼城");
        EXPECT_EQ(cell->labelvis()->text(), "热刺");
        EXPECT_EQ(cell->labelResult()->text(), c.word);
        EXPECT_EQ(rgbOf(*cell->labelthird()->backgroundColor()), c.box);
        EXPECT_EQ(rgbOf(cell->labelResult()->textColor()), c.ink);
        EXPECT_EQ(cell->labelScore()->text(), c.score);
        EXPECT_EQ(cell->labelconcedeCount()->text(), c.handicap);
        // The row is 45 high and its separator takes 2, which leaves 43 for the boxes.
        const double inner = 43;
        // Only a match that was drawn and not cancelled has a score. Its word then takes the left
        // half of the 70-point box, aligned right so that it ends at the middle; otherwise the
        // word has the whole width to itself.
        if (c.match->isDrawed && c.match->hostTeamFscore >= 0) {
            EXPECT_EQ(rgbOf(cell->labelScore()->textColor()), c.ink);
            EXPECT_EQ(cell->labelResult()->frame(), (gfx::Rect{0, 0, 35, 43}));
            EXPECT_EQ(cell->labelResult()->textAlignment(), gfx::TextAlignment::Right);
        } else {
            // The word is centred in a 30-point band, one point higher while the match is still to be drawn.
            const double lift = c.match->isDrawed ? 0 : 1;
            // (43 - 30) / 2 puts a cancelled match's word at y 6.5, and the lift puts that of a
            // match not yet drawn at 5.5.
            EXPECT_EQ(cell->labelResult()->frame(), (gfx::Rect{0, (inner - 30) / 2 - lift, 70, 30}));
        }
    }
}

TEST_F(MatchRowTest, AHandicapEndsTheHomeTeamsBoxAndLosingTheLineGrowsTheBoxes) {
    auto cell = MatchNoticeCell::create("MatchNoticeCell");
    cell->setFrame({0, 0, 320, 45});
    cell->setMatchData(matchOf(21, true, 1, 0, -1));
    cell->layoutIfNeeded();
    // The handicap's width depends on the font, so it is measured here with the label's own font
    // instead of being written as a number.
    const double m = gfx::sizeWithFont("(-1)", cell->labelconcedeCount()->font()).width;
    // Home team and handicap share 93 points: the handicap takes the width of its text at the
    // right end and the name gets the rest. The result box follows 10 points later at 103, and the
    // visitors another 10 after its end, at 183.
    EXPECT_EQ(cell->labelhost()->frame(), (gfx::Rect{0, 0, 93 - m, 43}));
    EXPECT_EQ(cell->labelconcedeCount()->frame(), (gfx::Rect{93 - m, -1, m, 43}));
    EXPECT_EQ(rgbOf(cell->labelconcedeCount()->textColor()), 0x396C0Bu);
    EXPECT_EQ(cell->labelthird()->frame(), (gfx::Rect{103, 0, 70, 43}));
    EXPECT_EQ(cell->labelvis()->frame(), (gfx::Rect{183, 0, 67, 43}));
    EXPECT_EQ(cell->sepLine()->frame(), (gfx::Rect{0, 43, 320, 2}));
    // The indent is what centres word and score as one piece in the 70-point box, less 2 points.
    // The tolerance allows for rounding in the sum of measured widths.
    EXPECT_NEAR(cell->getResultIndent(),
                (70 - gfx::sizeWithFont("平", cell->labelResult()->font()).width -
                 gfx::sizeWithFont("(1:0)", cell->labelScore()->font()).width) / 2 - 2,
                1e-9);

    cell->setHasSepLine(false);
    cell->layoutIfNeeded();
    // This row takes the line out of the view tree instead of hiding it, so the superview is what
    // tells whether it is there. The boxes then grow from 43 to the full 45, and the week label to
    // half of that, 22.5.
    EXPECT_FALSE(cell->sepLine()->superview());
    for (const auto& box : {cell->labelinfo(), cell->matchInfoLabel(), cell->labelthird()})
        EXPECT_EQ(box->frame().height(), 45);
    EXPECT_EQ(cell->labelweek()->frame(), (gfx::Rect{0, 22.5, 70, 22.5}));
    cell->setHasSepLine(true);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->sepLine()->superview());
    EXPECT_EQ(cell->labelinfo()->frame().height(), 43);

    // A missing match changes nothing; cleaning empties every text.
    cell->setMatchData(nullptr);
    EXPECT_EQ(cell->labelResult()->text(), "平");
    cell->cleanText();
    EXPECT_EQ(cell->labelResult()->text(), "");
    EXPECT_EQ(cell->labelhost()->text(), "");
}

// The names of the labels run against their content: hostLabel holds the visiting team and
// vistorLabel the home team. The score follows the same order, so 101 for the home team and 98 for
// the visitors reads "98:101".
TEST_F(MatchRowTest, ABasketballRowPutsTheVisitingTeamAndItsPointsFirst) {
    struct Case {
        const char* name;
        std::shared_ptr<CPFootballMatch> match;
        const char* word;
        const char* score;
        std::uint32_t box;
    };
    const Case cases[] = {
        {"drawn", matchOf(20, true, 101, 98), "", "98:101", 0xE9E1D7},
        {"cancelled", matchOf(20, true, -1, -1), "取消", "", 0xDADADA},
        {"not drawn", matchOf(20, false, 0, 0), "-:-", "", 0xDADADA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = CPBasketballNoticeCell::create("MatchNoticeCell");
        // The four column widths add up to the row's 320 points: 70 + 87 + 75 + 88. They are set
        // before the layout that reads them.
        cell->setMatchInfoWidth(70);
        cell->setHostWidth(87);
        cell->setResultWidth(75);
        cell->setVistorWidth(88);
        cell->setFrame({0, 0, 320, 45});
        cell->setData(c.match);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->matchTimeLable()->text(), "周三 001");
        EXPECT_EQ(cell->hostLabel()->text(), "热刺");
        EXPECT_EQ(cell->vistorLabel()->teamNameLabel()->text(), "曼城");
        EXPECT_EQ(cell->vistorLabel()->handicapLabel()->text(), "");
        EXPECT_EQ(cell->resultLabel()->resultLabel()->text(), c.word);
        EXPECT_EQ(cell->resultLabel()->scoreLabel()->text(), c.score);
        EXPECT_EQ(rgbOf(*cell->resultLabel()->backgroundColor()), c.box);
        // A gap of 3 points stands on each side of the result. The first team starts at 70 and is
        // 87 - 3 = 84 wide, the result starts at 70 + 87 = 157, and the second team starts at 157
        // + 75 + 3 = 235 with 88 - 3 = 85.
        EXPECT_EQ(cell->hostLabel()->frame(), (gfx::Rect{70, 0, 84, 45}));
        EXPECT_EQ(cell->resultLabel()->frame(), (gfx::Rect{157, 0, 75, 45}));
        EXPECT_EQ(cell->vistorLabel()->frame(), (gfx::Rect{235, 0, 85, 45}));
        EXPECT_EQ(cell->resultLabel()->resultLabel()->frame(), (gfx::Rect{0, -2, 75, 45}));
    }
    auto cell = CPBasketballNoticeCell::create("MatchNoticeCell");
    cell->setHasSepLine(false);
    // Unlike the football row, this one keeps its separator in place and only hides it.
    EXPECT_TRUE(cell->seqlineImageView()->isHidden());
    cell->setHasSepLine(true);
    EXPECT_FALSE(cell->seqlineImageView()->isHidden());
}

TEST_F(MatchRowTest, TheTeamViewWritesItsHandicapAndPlacesNameAndHandicapTogether) {
    auto team = CPAwardPickspalTeamView::create();
    team->setFrame({0, 0, 200, 45});
    team->setTeamName("湖人");
    // The text has a sign and one decimal, so 2 becomes "( +2.0)". Zero leaves the text empty, and
    // the colour 0 in its entry only tells the loop to skip the colour check.
    const std::tuple<float, const char*, std::uint32_t> handicaps[] = {
        {-1.5f, "( -1.5)", 0x396C0B}, {2, "( +2.0)", 0xA30D0D}, {0, "", 0}};
    for (const auto& [value, text, colour] : handicaps) {
        team->setHandicap(value);
        EXPECT_EQ(team->handicapLabel()->text(), text);
        if (colour) {
            EXPECT_EQ(rgbOf(team->handicapLabel()->textColor()), colour);
        }
    }
    // The loop ended with a handicap of 0 and an empty text, so a value is set again to give the
    // layout two widths to place.
    team->setHandicap(2);
    const double tw = gfx::sizeWithFont("湖人", team->teamNameLabel()->font()).width;
    const double hw = gfx::sizeWithFont("( +2.0)", team->handicapLabel()->font()).width;
    // Name and handicap move as one block of width tw + hw: 0 puts it at the left edge, 1 in the
    // middle and 2 at the right edge of the 200 points. In each case the handicap begins where the
    // name ends.
    for (const auto& [alignment, x] : {std::pair{0, 0.0}, std::pair{1, (200 - tw - hw) / 2}, std::pair{2, 200 - tw - hw}}) {
        team->setTextAlignment(alignment);
        team->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(team->teamNameLabel()->frame().x(), x) << alignment;
        EXPECT_DOUBLE_EQ(team->handicapLabel()->frame().x(), x + tw) << alignment;
    }
}

}  // namespace
