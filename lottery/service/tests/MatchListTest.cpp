/*
 * Checks how match lists are read, first from literal JSON and then from the sandbox through the
 * engine. The literal tests pin the edge cases: shortened names, empty lists and the handicap
 * text. The service tests also look at the parameters the sandbox received, because the lottery
 * type decides both the path and which parameters are sent. As a request is answered later, settle
 * has to come before its Outcome or lastParameters is read.
 */
#include "lottery/service/MatchModels.h"

#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryTypes.h"
#include "lottery/service/tests/LotteryTestSupport.h"

namespace {

using namespace zm::lottery;

TEST(MatchNames, ShorteningKeepsLatinWordsAndNumbersWhole) {
    // Outer spaces are removed before counting; the six characters left are then cut to four.
    EXPECT_EQ(LotteryParser::getName("  曼彻斯特联队  ", 4), "曼彻斯特");
    EXPECT_EQ(LotteryParser::getName("阿森纳", 4), "阿森纳");
    // The limit of four is reached before "12", yet the number is kept whole and only the
    // character after it goes. "Barcelona" likewise stays at nine letters, while "Real Madrid 2"
    // ends at the first space.
    EXPECT_EQ(LotteryParser::getName("巴塞罗那12队", 4), "巴塞罗那12");
    EXPECT_EQ(LotteryParser::getName("Real Madrid 2", 4), "Real");
    EXPECT_EQ(LotteryParser::getName("Barcelona", 4), "Barcelona");
    EXPECT_EQ(LotteryParser::getName("", 4), "");
    EXPECT_EQ(LotteryParser::getScoreUnitOfSportType("网球"), "盘");
    EXPECT_EQ(LotteryParser::getScoreUnitOfSportType("冰球"), "分");
}

TEST(MatchAnswers, FootballListWithoutDaysIsNothingAndSingleMatchIsEmpty) {
    auto football = LotteryParser::matchPareser(R"({"status":"ok","results":{"matchInfoList":[]}})", 21, false);
    ASSERT_TRUE(football.ok());
    // The same empty list means no value for football but an answer with no days for single
    // matches, so callers have to test them differently.
    EXPECT_FALSE(football->has_value());
    auto single = LotteryParser::dcMatchPareser(R"({"status":"ok","results":{"matchInfoList":[]}})", false, 16);
    ASSERT_TRUE(single.ok());
    EXPECT_TRUE(single->days.empty());
    // The issues are present only when results are asked for, by the second argument; then a
    // missing list reads as empty, as the type 24 case below shows.
    EXPECT_FALSE(single->awardIssues);
    auto results = LotteryParser::dcMatchPareser(R"({"status":"ok","results":{}})", true, 24);
    ASSERT_TRUE(results.ok());
    ASSERT_TRUE(results->awardIssues);
    EXPECT_TRUE(results->awardIssues->empty());
}

TEST(MatchAnswers, BasketballHandicapIsTheTextBeforeTheColon) {
    auto lists = LotteryParser::matchPareser(R"({"status":"ok","results":{"matchInfoList":[{"matchsTimes":"d",
        "matchList":[{"hostTeam":"洛杉矶湖人队伍","multiSp":"-5.5:主让,1.75,0,1.95","proportion":"60,0,40"}]}]}})",
                                              20, false);
    ASSERT_TRUE(lists.ok() && lists->has_value());
    const auto& match = *(**lists)[0]->matchList[0];
    // The text is split at commas first: "-5.5:主让" gives the handicap -5.5 from before its colon,
    // then follow the host's odds 1.75, an unused 0 and the visitors' 1.95.
    EXPECT_FLOAT_EQ(match.concedeCount, -5.5f);
    EXPECT_FLOAT_EQ(match.matchProportion->hostWinSp, 1.75f);
    EXPECT_FLOAT_EQ(match.matchProportion->vistorWinSp, 1.95f);
    EXPECT_FLOAT_EQ(match.matchProportion->hostWinBp, 60);
    EXPECT_EQ(match.hostTeam, "洛杉矶湖人队");  // six characters in the basketball betting list
    // The JSON has no match id, and a missing one reads as "0", not as empty text.
    EXPECT_EQ(match.matchId, "0");
}

class MatchServiceTest : public lotterytest::LotteryTest {};

TEST_F(MatchServiceTest, FootballListFromTheSandbox) {
    lotterytest::Outcome<std::optional<DayMatchLists>> lists;
    engine->GetPickspalMatches(CPPickspalMatchReq{"200", 21}, lists.completion(), lists.failure());
    ASSERT_TRUE(settle(lists));
    ASSERT_TRUE(lists.value && lists.value->has_value()) << (lists.error ? lists.error->code : 0);
    const DayMatchLists& days = **lists.value;
    ASSERT_EQ(days.size(), 3u);  // the day without matches is left out
    EXPECT_EQ(days[0]->matchsDate, "2012-06-11 星期一");
    ASSERT_EQ(days[0]->matchList.size(), 3u);
    const CPFootballMatch& first = *days[0]->matchList[0];
    EXPECT_EQ(first.matchId, "1001");
    EXPECT_EQ(first.hostTeam, "曼彻斯特");
    EXPECT_TRUE(first.is5StrongGame);
    EXPECT_FLOAT_EQ(first.concedeCount, -1);
    EXPECT_FLOAT_EQ(first.matchProportion->deuceSp, 3.2f);
    EXPECT_FLOAT_EQ(first.matchProportion->deuceBp, 30);
    ASSERT_TRUE(first.buyTime);
    // Midnight UTC of that day is 1339372800; the remaining 42600 seconds make 11:50 UTC, eight
    // hours behind Shanghai.
    EXPECT_EQ(first.buyTime->timeIntervalSince1970(), 1339415400);  // 19:50 in Shanghai
    const CPFootballMatch& second = *days[0]->matchList[1];
    EXPECT_EQ(second.gameName, "英超联赛");
    EXPECT_FALSE(second.is5StrongGame);
    const CPFootballMatch& third = *days[0]->matchList[2];
    // Odds text with a part missing is dropped as a whole, so even the parts that are there read
    // as 0.
    EXPECT_FLOAT_EQ(third.matchProportion->hostWinSp, 0);  // three parts: no odds
    EXPECT_FLOAT_EQ(third.matchProportion->hostWinBp, 0);
    EXPECT_EQ(third.hostTeam, "Real");
    EXPECT_EQ(lastParameters("lottery/query_matchinfo").at("play_type"), "200");
}

TEST_F(MatchServiceTest, PlayTypeIsLeftOutWhenTheRequestHasNone) {
    lotterytest::Outcome<std::optional<DayMatchLists>> lists;
    engine->GetPickspalMatches(CPPickspalMatchReq{"", 20}, lists.completion(), lists.failure());
    ASSERT_TRUE(settle(lists));
    // The key itself must be absent; an empty value sent under it would fail here.
    EXPECT_EQ(lastParameters("lottery/query_matchinfo_basketball").count("play_type"), 0u);

    lotterytest::Outcome<std::optional<DayMatchLists>> single;
    // Type 16 goes through the same call but to the single-match path, and its answer is handed
    // back in the shape of the football list.
    engine->GetPickspalMatches(CPPickspalMatchReq{"200", 16}, single.completion(), single.failure());
    ASSERT_TRUE(settle(single));
    ASSERT_TRUE(single.value && single.value->has_value());
    EXPECT_EQ((**single.value)[0]->matchList[0]->matchOrder, "7");
    // The request names no issue, and "0" is sent in its place.
    EXPECT_EQ(lastParameters("lottery/query_matchinfo_dc").at("issue_id"), "0");
}

TEST_F(MatchServiceTest, SingleMatchResultsWithTheirIssues) {
    lotterytest::Outcome<DCMatchAnswer> results;
    engine->GetLotteryDCMatchAwards(AwardInfoReq{"16", ""}, std::nullopt, results.completion(), results.failure());
    ASSERT_TRUE(settle(results));
    ASSERT_TRUE(results.value);
    ASSERT_TRUE(results.value->awardIssues);
    ASSERT_EQ(results.value->awardIssues->size(), 2u);
    const AwardInfo& issue = *(*results.value->awardIssues)[0];
    EXPECT_EQ(issue.issueId, "16051");
    EXPECT_EQ(issue.awardTime, "2012-06-07");
    // For these issues totalAward carries a second date, not a sum of money.
    EXPECT_EQ(issue.totalAward, "2012-06-10");
    // The first match of a Saturday.
    EXPECT_EQ(results.value->days[0]->matchList[0]->matchOrder, "201206085001");
    const auto sent = lastParameters("lottery/query_matchaward_dc");
    // No play type was given; it follows from the lottery type, 200 for type 16 and 311 for type
    // 24 below.
    EXPECT_EQ(sent.at("play_type"), "200");
    // With no issue given, the results request leaves the key out, unlike the betting list, which
    // sends "0".
    EXPECT_EQ(sent.count("issue_id"), 0u);

    lotterytest::Outcome<DCMatchAnswer> pass;
    // The optional argument is the issue: given here, it is sent as issue_id, and type 24 has a
    // path of its own.
    engine->GetLotteryDCMatchAwards(AwardInfoReq{"24", ""}, std::string("120602"), pass.completion(), pass.failure());
    ASSERT_TRUE(settle(pass));
    EXPECT_EQ(lastParameters("lottery/query_matchaward_aysf").at("play_type"), "311");
    EXPECT_EQ(lastParameters("lottery/query_matchaward_aysf").at("issue_id"), "120602");

    lotterytest::Outcome<std::optional<DayMatchLists>> basketball;
    // For basketball the second field of the request is a day and is sent as date_time.
    engine->GetLotteryMatchAwards(AwardInfoReq{"20", "20120610"}, basketball.completion(), basketball.failure());
    ASSERT_TRUE(settle(basketball));
    ASSERT_TRUE(basketball.value && basketball.value->has_value());
    EXPECT_EQ((**basketball.value)[0]->matchList[0]->hostTeamFscore, 88);
    EXPECT_EQ((**basketball.value)[0]->matchList[0]->hostTeam, "芝加哥公");  // four characters in results
    EXPECT_EQ(lastParameters("lottery/query_matchaward_basketball").at("date_time"), "20120610");
}

}  // namespace
