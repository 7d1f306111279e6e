#pragma once
// The scheme of a co-buying plan: its number lines and, for a sports bet, the chosen matches with their
// pass types, with the display texts the scheme screen composes from them; and the record of the two
// scheme requests.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Ref;

inline constexpr const char* kNumberSchemePath = "api/lottery/query_number_order";
inline constexpr const char* kMatchSchemePath = "api/lottery/query_match_order";

struct ChooseNumberOrTeamDetailReq {
    std::string db_type;
    std::string client_type;     // not sent: the defaults carry it
    std::string issue_id;
    std::string digest;          // not sent: the engine signs
    std::string user_id;
    std::string order_id;
    std::string lottery_type;
    std::string client_version;  // not sent
    std::string order_type;

    // The match scheme's path for a sports bet being built, else the number scheme's.
    std::string request_Addr() const;
};

struct ChooseNumberDetailItemInfo {
    float awardFeeMoney = 0;
    std::string bookFeedbackTime;
    std::string bookTime;
    float feeMoney = 0;
    std::string formatedGameType;
    std::string formatedLotteryNumbers;  // several lines joined by ";"
    std::string formatedPassType;
    std::string gameType;
    int lotteryTypeID = 0;
    std::string luckyNumber;
    int orderID = 0;
    int outOrderType = 0;
    std::string saleCode;
    std::string status;
    std::string issue;
    int totalStake = 0;
    float winFeeMoney = 0;
    int winStatus = 0;
    int mutiNum = 0;

    void pareserData(const fnd::Value& entry);
};

struct ChooseTeamDetailItemInfo {
    std::string adjust;
    int dt = 0;
    std::string formartedLotteryNumbers;
    std::string formartedMatchOrder;
    std::string formatedPassType;  // pass types joined by ","
    std::string formatedResult;
    std::string hostTeam;
    int hostTeamScoreFull = 0;
    int hostTeamScoreHalf = 0;
    int matchOrder = 0;
    std::string passType;
    std::string result;
    float resultSp = 0;
    std::string visitTeam;
    int visitTeamScoreFull = 0;
    int visitTeamScoreHalf = 0;

    void pareserData(const fnd::Value& entry);
    // One match per "orderMatchList" entry.
    static std::vector<Ref<ChooseTeamDetailItemInfo>> arrayForData(const fnd::Value& payload);
    // The order, both teams padded for the fixed-width column, then the options on the next line.
    std::string getFormatedChooseTeamString() const;
};

class ChooseDetailBase {
public:
    virtual ~ChooseDetailBase() = default;

    // A match scheme for a sports bet being built, else a number scheme.
    static Ref<ChooseDetailBase> chooseDetail();

    void pareserData(const fnd::Value& payload);
    virtual std::optional<std::string> getFormatedStringWithIndex(int) const { return std::nullopt; }
    virtual std::optional<std::string> getFormatedChooseNumString() const { return std::nullopt; }

    std::string issue;
    int issueId = 0;
    int mutiNum = 0;
    std::string statue;
    std::string lotteryNumber;
    std::vector<std::string> titleName;
    std::vector<Ref<ChooseNumberDetailItemInfo>> numberList;
};

class ChooseNumberDetailInfo : public ChooseDetailBase {
public:
    ChooseNumberDetailInfo() { titleName = {"彩期", "方案"}; }
    std::optional<std::string> getFormatedStringWithIndex(int index) const override;
    std::optional<std::string> getFormatedChooseNumString() const override;
};

class ChooseTeamDetailInfo : public ChooseDetailBase {
public:
    ChooseTeamDetailInfo() { titleName = {"共选", "场次", "方案"}; }
    std::optional<std::string> getFormatedStringWithIndex(int index) const override;
    std::optional<std::string> getFormatedChooseNumString() const override;
    std::string getFormatedChooseTeamString() const;
    std::string allPassMethodFormattedString() const;

    void setCompetitionList(std::vector<Ref<ChooseTeamDetailItemInfo>> list) { competitionList = std::move(list); }
    std::vector<Ref<ChooseTeamDetailItemInfo>> competitionList;
};

}  // namespace zm::lottery
