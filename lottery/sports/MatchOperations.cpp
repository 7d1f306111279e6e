/*
 * Works on single match records: odds and codes of the picked options, one match's bet text, its
 * result and cancellation, and copying or clearing picks. No state is kept here, so an outcome
 * depends on the arguments alone. Picks are flags on a match's optional proportion record, and the
 * functions that need it from a whole match check that it exists first.
 */
#include "lottery/sports/MatchOperations.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zm::lottery {

namespace {

struct Option {
    const char* code;
    float sp;
    bool picked;
};

// The three options in home-first order: home win, draw, visiting win.
std::array<Option, 3> optionsOf(const CPMatchProportion& p) {
    return {Option{"3", p.hostWinSp, p.isHostWinSelected}, Option{"1", p.deuceSp, p.isDeuceSelected},
            Option{"0", p.vistorWinSp, p.isVistorWinSelected}};
}

}  // namespace

float getSp(const CPMatchProportion& proportion, bool highest) {
    // Each start value gives way to a picked SP in the usual range. With 1.8 and 3.2 picked,
    // highest gives 3.2 and lowest 1.8.
    float result = highest ? 0.0f : std::ldexp(1.0f, 63);
    for (const Option& option : optionsOf(proportion)) {
        if (!option.picked)
            continue;
        result = highest ? std::max(result, option.sp) : std::min(result, option.sp);
    }
    return result;
}

std::string getSpStr(const CPMatchProportion& proportion, bool homeFirst) {
    auto options = optionsOf(proportion);
    // optionsOf returned a fresh array, so turning it round affects this call alone.
    if (!homeFirst)
        std::reverse(options.begin(), options.end());
    std::string text;
    for (const Option& option : options) {
        if (!option.picked)
            continue;
        if (!text.empty())
            text += ',';
        text += option.code;
    }
    return text;
}

void clearSelSp(CPMatchProportion& proportion) {
    proportion.isHostWinSelected = false;
    proportion.isDeuceSelected = false;
    proportion.isVistorWinSelected = false;
}

int selProportionCount(const CPMatchProportion& proportion) {
    return int(proportion.isHostWinSelected) + int(proportion.isDeuceSelected) +
           int(proportion.isVistorWinSelected);
}

float matchResult(const CPFootballMatch& match) {
    // A 1:0 home win with a handicap of -1 gives 1 - 1 - 0 = 0, a draw for the bet.
    return float(match.hostTeamFscore) + match.concedeCount - float(match.visTeamFscore);
}

bool isCancleMatch(const CPFootballMatch& match) {
    if (!match.isDrawed)
        return false;
    // The mark of a cancelled match depends on the lottery: both scores at -1, or for 24 two
    // negative SPs, where a missing proportion record means not cancelled.
    switch (match.lotteryTypeId) {
    case 16:
    case 20:
    case 21:
        return match.hostTeamFscore == -1 && match.visTeamFscore == -1;
    case 24:
        return match.matchProportion && match.matchProportion->hostWinSp < 0 &&
               match.matchProportion->vistorWinSp < 0;
    default:
        return false;
    }
}

int selProportionCount(const CPFootballMatch& match) {
    return match.matchProportion ? selProportionCount(*match.matchProportion) : 0;
}

std::string getBetNum(const CPFootballMatch& match) {
    std::string text = match.matchOrder;
    if (match.isCourageMatch)
        text += '#';
    text += ':';
    // Without a proportion record the text ends at the colon, as in "7:".
    if (match.matchProportion)
        text += getSpStr(*match.matchProportion, match.lotteryTypeId != 20);
    return text;
}

void restoreStatus(CPFootballMatch& match) {
    if (match.matchProportion)
        clearSelSp(*match.matchProportion);
    match.isCourageMatch = false;
    match.isCourageForbiden = false;
}

void restoreFromMatch(CPFootballMatch& match, const CPFootballMatch& from) {
    match.matchId = from.matchId;
    // Backup copies start as blank matches, so the record that holds the picks may have to be made
    // first; an existing one keeps its odds.
    if (!match.matchProportion)
        match.matchProportion = std::make_shared<CPMatchProportion>();
    const CPMatchProportion none;
    const CPMatchProportion& picks = from.matchProportion ? *from.matchProportion : none;
    match.matchProportion->isHostWinSelected = picks.isHostWinSelected;
    match.matchProportion->isDeuceSelected = picks.isDeuceSelected;
    match.matchProportion->isVistorWinSelected = picks.isVistorWinSelected;
    match.isCourageMatch = from.isCourageMatch;
    match.isCourageForbiden = from.isCourageForbiden;
}

CPPickspalMatchReq pickspalMatchReqFor(int lotteryType, int playMethod) {
    CPPickspalMatchReq request;
    request.lotteryType = lotteryType;
    switch (lotteryType) {
    case 16:
    case 21:
        request.playType = "200";
        break;
    case 20:
        // The codes do not run in step with the play types: 1 gives 201 and 2 gives 200.
        if (playMethod == 1)
            request.playType = "201";
        else if (playMethod == 2)
            request.playType = "200";
        else if (playMethod == 3)
            request.playType = "202";
        break;
    case 24:
        request.playType = "311";
        break;
    default:
        break;
    }
    return request;
}

}  // namespace zm::lottery
