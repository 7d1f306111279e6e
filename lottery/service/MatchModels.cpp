/*
 * Turns the match list answers of the service into days of matches. Both parsers let RootPareser
 * open the answer and return its error unchanged, then give readDays a callback that builds each
 * match with readMatch and adds its Sp values and bet proportions. They differ in the source of
 * the Sp values: matchPareser splits one comma-separated text, dcMatchPareser reads separate
 * fields. Texts with an unexpected number of parts leave their target fields at the initial values
 * instead of failing the answer.
 */
#include "lottery/service/MatchModels.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryTypes.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <array>

namespace zm::lottery {

using namespace reading;

namespace {

constexpr int kGameNameLength = 4;

constexpr std::array<std::string_view, 5> kStrongLeagues{"英超", "意甲", "法甲", "德甲", "西甲"};

// A number of the answer written as decimal text ("0" when missing).
std::string numberText(const fnd::Value& object, std::string_view key) {
    return std::to_string(object[key].intValue());
}

float matchModelsFloatOf(std::string_view text) {
    return static_cast<float>(fnd::Value(std::string(text)).realValue());
}

// The fields every list shares.
Ref<CPFootballMatch> readMatch(const fnd::Value& entry, int teamNameLength) {
    auto match = std::make_shared<CPFootballMatch>();
    match->matchId = numberText(entry, "matchId");
    match->matchOrder = numberText(entry, "matchOrder");
    match->issueId = numberText(entry, "issueId");
    match->gameName = LotteryParser::getName(textOf(entry, "gameName"), kGameNameLength);
    // The shortening above cannot cause a false match: a cut name keeps at least four characters,
    // and these league names have two.
    match->is5StrongGame =
        std::find(kStrongLeagues.begin(), kStrongLeagues.end(), match->gameName) != kStrongLeagues.end();
    match->hostTeam = LotteryParser::getName(textOf(entry, "hostTeam"), teamNameLength);
    match->visTeam = LotteryParser::getName(textOf(entry, "visTeam"), teamNameLength);
    match->hostTeamHscore = intOf(entry, "hostTeamHscore");
    match->visTeamHscore = intOf(entry, "visTeamHscore");
    match->hostTeamFscore = intOf(entry, "hostTeamFscore");
    match->visTeamFscore = intOf(entry, "visTeamFscore");
    match->hostTeamLev = textOf(entry, "hostTeamLev");
    match->visTeamLev = textOf(entry, "visTeamLev");
    match->isRecommend = intOf(entry, "isRecommend") != 0;
    match->isDrawed = intOf(entry, "drawed") != 0;
    match->saleFlag = intOf(entry, "saleFlag") != 0;
    match->lotteryTypeId = intOf(entry, "lotteryType");
    match->buyTime = serviceDate(timeTextOf(entry, "buyTime"));
    match->startTime = serviceDate(timeTextOf(entry, "startTime"));
    return match;
}

// The three bet proportions, when the text holds exactly three.
void readProportion(const std::string& text, CPMatchProportion& proportion) {
    const auto parts = fnd::componentsSeparatedByString(text, ",");
    // Any other count leaves all three values untouched. "50,30,20" gives host win 50, deuce 30
    // and visitor win 20.
    if (parts.size() != 3)
        return;
    proportion.hostWinBp = matchModelsFloatOf(parts[0]);
    proportion.deuceBp = matchModelsFloatOf(parts[1]);
    proportion.vistorWinBp = matchModelsFloatOf(parts[2]);
}

// The days of "matchInfoList"; days without matches are left out.
template <class ReadDay>
DayMatchLists readDays(const fnd::Value& payload, ReadDay readDay) {
    DayMatchLists days;
    for (const fnd::Value& dayEntry : arrayOf(payload, "matchInfoList")) {
        auto day = std::make_shared<CPDayMatchList>();
        // Set before the callback runs, because the one in dcMatchPareser derives the sale day
        // from it.
        day->matchsDate = textOf(dayEntry, "matchsTimes");
        readDay(dayEntry, *day);
        if (!day->matchList.empty())
            days.push_back(std::move(day));
    }
    return days;
}

// The sale day's date text "yyyyMMdd" and weekday (1 Monday to 7 Sunday); none when unreadable.
std::optional<std::pair<std::string, int>> saleDay(const std::string& label) {
    // The label ends in a weekday name, as in "2024-01-06 星期六", so reading it depends on the
    // Chinese locale set next.
    fnd::DateFormatter reader("yyyy-MM-dd EEEE");
    reader.setLocale(fnd::Locale("zh_CN"));
    const auto date = reader.dateFromString(label);
    if (!date)
        return std::nullopt;
    fnd::DateFormatter writer("yyyyMMdd");
    const int weekday = fnd::Calendar().components(*date).weekday;  // 1 Sunday
    // Shifts a week starting on Sunday to one starting on Monday: Saturday goes from 7 to 6,
    // Sunday from 1 to 7.
    return std::make_pair(writer.stringFromDate(*date), weekday == 1 ? 7 : weekday - 1);
}

}  // namespace

// Counts Unicode characters, not bytes, after trimming. A negative limit acts as 0. The result can
// exceed the limit, since a run of ASCII letters or digits at the cut is kept whole: with limit 4,
// "中国足球A1队" becomes "中国足球A1", while "皇家马德里" becomes "皇家马德".
std::string LotteryParser::getName(const std::string& name, int maxHanziLength) {
    const std::string trimmed = fnd::trimWhitespace(name);
    const std::u32string characters = fnd::toUtf32(trimmed);
    const auto max = static_cast<std::size_t>(std::max(0, maxHanziLength));
    if (characters.size() <= max)
        return trimmed;
    std::size_t end = max;
    // The range test must come first: it keeps the narrowing cast from turning a Chinese character
    // into some unrelated byte that could pass as a letter.
    while (end < characters.size() && characters[end] < 0x80 &&
           std::isalnum(static_cast<unsigned char>(characters[end])))
        ++end;
    return fnd::fromUtf32(characters.substr(0, end));
}

// Matches the sport name exactly; a sport not listed here, like an empty name, gets "分".
std::string LotteryParser::getScoreUnitOfSportType(const std::string& sportType) {
    if (sportType == "足球")
        return "球";
    if (sportType == "排球" || sportType == "羽毛球" || sportType == "乒乓球" || sportType == "沙滩排球")
        return "局";
    if (sportType == "射箭")
        return "环";
    if (sportType == "拳击")
        return "点";
    if (sportType == "网球")
        return "盘";
    return "分";
}

LotteryResult<std::optional<DayMatchLists>> LotteryParser::matchPareser(std::string_view answer, int lotteryType,
                                                                        bool isAward) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    // A list without entries gives none, whereas listed days that all lack matches give a present
    // but empty list.
    if (arrayOf(*results, "matchInfoList").empty())
        return std::optional<DayMatchLists>();
    const bool basketball = lotteryType == 20;
    // Basketball names get six characters only outside the award list; every other case gets four.
    const int teamNameLength = basketball && !isAward ? 6 : 4;
    return std::optional<DayMatchLists>(readDays(*results, [&](const fnd::Value& dayEntry, CPDayMatchList& day) {
        for (const fnd::Value& entry : arrayOf(dayEntry, "matchList")) {
            auto match = readMatch(entry, teamNameLength);
            auto proportion = std::make_shared<CPMatchProportion>();
            const std::string multiSp = textOf(entry, "multiSp");
            const auto parts = fnd::componentsSeparatedByString(multiSp, ",");
            // Four parts are needed: the concede count, then host win, deuce and visitor win. For
            // a type other than 20, "-1,2.10,3.20,3.05" gives -1 and the three Sp values 2.10,
            // 3.20 and 3.05.
            if (parts.size() == 4) {
                match->concedeCount = basketball ? matchModelsFloatOf(multiSp.substr(0, multiSp.find(':')))
                                                 : matchModelsFloatOf(parts[0]);
                proportion->hostWinSp = matchModelsFloatOf(parts[1]);
                proportion->deuceSp = matchModelsFloatOf(parts[2]);
                proportion->vistorWinSp = matchModelsFloatOf(parts[3]);
            }
            readProportion(textOf(entry, "proportion"), *proportion);
            // Attached even when neither text could be split, so each match in the list has a
            // proportion object.
            match->matchProportion = std::move(proportion);
            day.matchList.push_back(std::move(match));
        }
    }));
}

LotteryResult<DCMatchAnswer> LotteryParser::dcMatchPareser(std::string_view answer, bool isAward, int lotteryType) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    DCMatchAnswer read;
    // Only an award answer sets awardIssues, even if the list turns out empty; otherwise the field
    // keeps its initial value.
    if (isAward) {
        AwardList issues;
        for (const fnd::Value& entry : arrayOf(*results, "dc_award_issues")) {
            issues.push_back(std::make_shared<AwardInfo>(intOf(entry, "lottery_type"), textOf(entry, "issue"),
                                                         numberText(entry, "issue_id"), timeTextOf(entry, "startTime"),
                                                         timeTextOf(entry, "endTime")));
        }
        read.awardIssues = std::move(issues);
    }
    const int teamNameLength = lotteryType == 24 ? 6 : 4;
    read.days = readDays(*results, [&](const fnd::Value& dayEntry, CPDayMatchList& day) {
        // Worked out once per day, as all matches of the day share it.
        const auto sale = saleDay(day.matchsDate);
        for (const fnd::Value& entry : arrayOf(dayEntry, "matchList")) {
            auto match = readMatch(entry, teamNameLength);
            match->sportType = textOf(entry, "sportType");
            match->matchDesc = textOf(entry, "matchDesc");
            match->scoreUnit = textOf(entry, "scoreUnit");
            match->concedeCount = static_cast<float>(doubleOf(entry, "handicap"));
            if (isAward) {
                // Replaces the plain order from readMatch with date, weekday and a three-digit
                // order. Order 5 on Saturday 2024-01-06 gives "202401066005"; with an unreadable
                // day the date is empty and the weekday 0, giving "0005".
                match->matchOrder = fnd::stringWithFormat("%@%d%03d", sale ? sale->first : std::string(),
                                                          sale ? sale->second : 0, intOf(entry, "matchOrder"));
            }
            auto proportion = std::make_shared<CPMatchProportion>();
            // The key endings 3, 1 and 0 stand for host win, deuce and visitor win.
            proportion->hostWinSp = static_cast<float>(doubleOf(entry, "dcSp3"));
            proportion->deuceSp = static_cast<float>(doubleOf(entry, "dcSp1"));
            proportion->vistorWinSp = static_cast<float>(doubleOf(entry, "dcSp0"));
            // This text may come in brackets, which would spoil the first and last number:
            // "[50,30,20]" is cut to "50,30,20" before the split.
            readProportion(fnd::trimCharacters(textOf(entry, "proportion"), "[] "), *proportion);
            match->matchProportion = std::move(proportion);
            day.matchList.push_back(std::move(match));
        }
    });
    return read;
}

}  // namespace zm::lottery
