#pragma once
// What the sports bet does with the match records of the lottery service: the picked options' odds and
// codes, the match's part of the bet string, results under the handicap, and copying picks between
// records (backups of a selection, restoring it onto a reloaded list).

#include "lottery/service/MatchModels.h"

#include <string>

namespace zm::lottery {

// The highest SP among the picked options (an unpicked one counts as 0), or the lowest (an unpicked one
// counts as 2^63, which is also the answer when nothing is picked).
float getSp(const CPMatchProportion& proportion, bool highest);
// The picked options' codes joined by ",": "3", "1", "0" with homeFirst, else "0", "1", "3".
std::string getSpStr(const CPMatchProportion& proportion, bool homeFirst);
void clearSelSp(CPMatchProportion& proportion);
int selProportionCount(const CPMatchProportion& proportion);

// Home full-time score plus handicap minus the visitors': above 0 a home win, below 0 a visiting win.
float matchResult(const CPFootballMatch& match);
bool isCancleMatch(const CPFootballMatch& match);
int selProportionCount(const CPFootballMatch& match);
// "7:3,1", "7#:3,1" for a banker; basketball writes the visitors first ("12:0,3").
std::string getBetNum(const CPFootballMatch& match);
// Unpicks every option and clears both banker flags.
void restoreStatus(CPFootballMatch& match);
// Takes the id, the three picks and both banker flags of `from`; odds, names and times stay.
void restoreFromMatch(CPFootballMatch& match, const CPFootballMatch& from);

// The match-list request for a lottery and the sports bet's play method.
CPPickspalMatchReq pickspalMatchReqFor(int lotteryType, int playMethod);

}  // namespace zm::lottery
