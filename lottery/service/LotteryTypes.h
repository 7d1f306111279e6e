#pragma once
// The lottery numbering (type codes with names and logos, order types, issue status words) and the models
// of the issues answer and the draw answers, with their request records.

#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Ref;

struct LotteryGlobalMethod {
    // Empty text for the types without a name (10, 23) and unknown codes.
    static std::string LotteryNameByType(int lotteryType);
    // None for codes outside 0 to 4.
    static std::optional<std::string> OrderTypeNameByType(int orderType);
    static std::string LotteryLogoByType(int lotteryType);
};

// Issue status values.
enum IssueStatus : int {
    kIssueNormal = 0,
    kIssueOverdue = 1,
    kIssueStopSale = 2,
    kIssueIssueStopSale = 3,
    kIssueNoIssue = 4,
    kIssueGetFailed = 5,
    kIssueSystemError = 6,
};

// The status of a server word: 6 for an empty word, the table's value, or none for an unknown word (which
// leaves a status as it was).
std::optional<int> issueStatusFromWord(const std::string& word);

struct PursueIssueInfo {
    int index = 0;  // 1 for the next issue
    std::string issueName;
    std::string issueID;
    int status = kIssueNormal;

    void setStatusByString(const std::string& word);
};

struct IssueInfo {
    int lotteryType = 0;
    std::string issueName;
    std::string issueID;
    int status = kIssueNormal;
    std::string serverTime;
    std::string totalAward;
    // None when the answer had a single issue entry; present (possibly empty) with two or more.
    std::optional<std::vector<Ref<PursueIssueInfo>>> pursueIssueList;
    std::string lotteryDes;
    std::string lastBuyTime;
    std::string openAwardTime;
    std::string startTime;
    bool isSupportCooperate = false;

    // Seconds to add to the device clock to get the server clock; the issues reader sets it from the
    // answer's "server_time".
    int mistiming() const { return m_mistiming; }
    void setMistimingFromServerTime(const std::string& serverTime);

    void setStatusByString(const std::string& word);
    // On sale now by the server clock: status 0, start time (when readable) passed, last buy time ahead.
    bool isValid() const;
    // The hall texts: tag 1 issue line, 2 deadline line, 3 jackpot line, 4 "YES"/"NO" for a draw today.
    std::string GetIssueInfo(int lotteryType, int tag) const;

private:
    int m_mistiming = 0;
};

struct Issues {
    std::string serverTime;
    std::optional<std::vector<Ref<IssueInfo>>> issueList;  // none when no lottery had issues
};

struct IssuesReq {
    std::string lotteryTypes;  // type codes joined by ":"
};

struct DCIssueItem {
    int lotteryType = 0;
    std::string issueName;
    std::string issueId;
};

struct AwardInfo {
    int lotteryType = 0;
    std::string issueName;
    std::string issueId;
    std::string awardTime;
    std::optional<std::vector<int>> redBallNumberArray;   // none when the numbers could not be read
    std::optional<std::vector<int>> blueBallNumberArray;
    std::string totalAward;

    AwardInfo() = default;
    // Splits the winning numbers by the rule of the lottery type.
    AwardInfo(int type, std::string name, std::string issueId, std::string awardTime, const std::string& luckyNum);
};

struct AwardInfoReq {
    std::string lotteryTypes;
    std::string queryTime;
};

struct MultiAwardInfo {
    int lotteryType = 0;
    int totalRows = 0;
    std::vector<Ref<AwardInfo>> awards;

    MultiAwardInfo() = default;
    // A copy with its own list of the same draws (an empty one from none).
    static Ref<MultiAwardInfo> initWithObject(const Ref<MultiAwardInfo>& other);
    void addArray(const std::vector<Ref<AwardInfo>>& more);
};

struct MultiAwardInfoReq {
    std::string lotteryType;
    int pageNum = 1;
    int rowsPerPage = 0;
};

struct AppRecord {
    std::string appName;
    std::string appDesc;
    std::string appId;
    std::string iconURL;
    std::string appLink;
};

struct AppRecords {
    int appSum = 0;
    std::vector<Ref<AppRecord>> appList;
};

}  // namespace zm::lottery
