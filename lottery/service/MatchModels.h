#pragma once
// The match lists of the sports lotteries (single match 16, basketball 20, football 21, win-lose pass 24):
// one CPDayMatchList per sale day, each holding CPFootballMatch records (the class serves every sport), each
// owning the CPMatchProportion with its three options, their odds (SP) and the user's picks. The answer
// readers of this module fill them; the operations of the sports bet on them belong to the sports lottery.

#include "platform/foundation/Date.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Ref;

struct CPMatchProportion {
    float hostWinSp = 0;
    float hostWinBp = 0;
    bool hostWinSpTrend = false;
    bool isHostWinSelected = false;
    float vistorWinSp = 0;
    float vistorWinBp = 0;
    bool vistorWinSpTrend = false;
    bool isVistorWinSelected = false;
    float deuceSp = 0;
    float deuceBp = 0;
    bool deuceSpTrend = false;
    bool isDeuceSelected = false;
};

struct CPFootballMatch {
    std::string matchId;
    std::string matchOrder;
    std::string issueId;
    std::string gameName;
    std::string sportType;
    std::string matchDesc;
    bool is5StrongGame = false;
    std::string hostTeam;
    std::string visTeam;
    int hostTeamHscore = 0;
    int visTeamHscore = 0;
    int hostTeamFscore = 0;  // -1 for a cancelled match
    int visTeamFscore = 0;
    std::optional<fnd::Date> buyTime;
    std::optional<fnd::Date> startTime;
    std::string hostTeamLev;
    std::string visTeamLev;
    bool isRecommend = false;
    bool isCourageMatch = false;
    bool isCourageForbiden = false;
    bool isDrawed = false;
    int lotteryTypeId = 0;
    bool saleFlag = false;
    float concedeCount = 0;
    Ref<CPMatchProportion> matchProportion = std::make_shared<CPMatchProportion>();
    std::string scoreUnit;
    bool isExpand = false;
    bool hasSepLine = true;
};

struct CPDayMatchList {
    std::string matchsDate;
    std::vector<Ref<CPFootballMatch>> matchList;
    bool isExpand = true;

    CPDayMatchList() { matchList.reserve(10); }
};

struct CPPickspalMatchReq {
    std::string playType;  // empty: not sent
    int lotteryType = 0;
};

}  // namespace zm::lottery
