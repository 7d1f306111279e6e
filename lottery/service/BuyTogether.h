#pragma once
// Co-buying plans: a plan as listed (buyTogetherGeneral), the hall's pages of plans, a plan in detail, and
// the records of the list and detail requests. List amounts are in fen.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Ref;

struct buyTogetherGeneral {
    std::string createTime;
    std::string serialId;
    std::string encrptCreatorId;
    int unitedId = 0;
    std::string unitedStatus;
    int issueId = 0;
    bool isMysql = false;  // the plan's db type: 1 when set
    std::string creator;
    std::string sortObj;
    float perFee = 0;  // fen a share
    int isRecommentUnited = 0;
    std::string schemeDesc;
    int lotteryTypeId = 0;
    int totalShare = 0;
    int creatorId = 0;
    int remainShare = 0;
    std::string endTime;
    int isSzc = 0;
    int experience = 0;
    std::string encrptUnitedId;
    int recommFlag = 0;
    int totalFee = 0;  // fen
    std::string sortType;
    float winFee = 0;
    int reserveShare = 0;
    float process = 0;  // percent sold
    float unitedRoi = 0;
    int willBuyStackCount = -1;
    bool isExpand = false;
};

// Sort codes of the hall.
enum BuyTogetherSort : int {
    kSortByProcess = 6665,
    kSortByTotalFee = 6666,
    kSortByPerFee = 6667,
    kSortByRoi = 6668,
};

struct buyTogetherListInfo {
    int totalItem = 0;
    int totalPage = 0;
    int page = 0;

    // Merges a later page: its plans are appended, and its totals and page number replace these.
    void addListInfo(const buyTogetherListInfo& other);
    // A plan made from one entry of "unitedInfoList".
    void AddInfoWithDictionary(const fnd::Value& entry);
    void AddInfoWithStruct(Ref<buyTogetherGeneral> plan);
    const std::vector<Ref<buyTogetherGeneral>>& getAlldata() const { return m_all; }
    int itemCount() const { return static_cast<int>(m_all.size()); }
    // Null past the end.
    Ref<buyTogetherGeneral> objetAtIndex(int index) const;
    void clearAll();

private:
    std::vector<Ref<buyTogetherGeneral>> m_all;
};

struct buyToghterListRegustAgu {
    int page_size = 0;
    std::string sort;
    std::string status;
    std::string page;
    std::string issue_id;  // not sent
    std::string sort_obj;
    std::string lottery_type;
    std::string issue;
    int play_type = 0;  // not sent

    // The first page of the bet's lottery, 20 plans, sorted by the code (another code: no sort key).
    static Ref<buyToghterListRegustAgu> createReqWith(int sortCode, bool ascending);
};

struct BuyToghterDetails {
    std::string luckNum;
    float totalSubscribeMoney = 0;
    int awardState = 0;
    float lastReserveMoney = 0;
    int followCount = 0;
    int outOrderType = 0;
    float creatorFollowMoney = 0;
    int open = 0;
    std::string helperIssueId;
    std::string detailDescription;
    int userId = 0;
    int dbType = 0;
    float leaveMoney = 0;
    std::string helperCreatorUserId;
    float totalFollowMoney = 0;
    int outOrderId = 0;
    float showPayMoney = 0;
    std::string gmtModified;
    std::string payStatus;
    int creatorFollowCount = 0;
    std::string issue;
    bool isAdmin = false;
    bool isOwner = false;
    bool joinerFlag = false;
    bool autoAward = false;
    std::string winStatus;
    int lastReserveShare = 0;
    std::string helperUnitedId;
    float reserveMoney = 0;
    float awardMoney = 0;
    int totalPeopleCount = 0;
    int followPeopleCount = 0;
    std::string causeDetail;
    std::string gmtCreate;
    bool isHistory = false;
    float profitPct = 0;
    float shareCntMoney = 0;
    std::string title;
    int shareCnt = 0;
    float winMoney = 0;
    float process = 0;  // not filled: the progress goes to general
    int totalSubscribeCnt = 0;
    bool isRelOpen = false;
    bool isFull = false;
    Ref<buyTogetherGeneral> general = std::make_shared<buyTogetherGeneral>();
};

struct ReguestBuyTogetherDetails {
    std::string db_type;
    std::string user_id;
    std::string order_id;
    std::string lottery_type;
    std::string issue_id;
};

}  // namespace zm::lottery
