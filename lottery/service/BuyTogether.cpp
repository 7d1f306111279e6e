/*
 * Turns the service's answers about co-buying plans into records and builds the request for the
 * first page of a list. A list answer becomes one page object whose plans are added entry by
 * entry, and later pages are merged into it. A detail answer fills a wider record plus the same
 * plan record that the list uses. The request takes its lottery type and issue from the registered
 * bet context, if there is one.
 */
#include "lottery/service/BuyTogether.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/BetContext.h"
#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryTypes.h"

namespace zm::lottery {

using namespace reading;

namespace {

float floatOf(const fnd::Value& object, std::string_view key) { return static_cast<float>(doubleOf(object, key)); }

}  // namespace

// The plans are shared with the other page, not copied, so a change to a plan shows in both lists.
// Nothing is matched by id: a plan that stands on both pages is in the merged list twice.
void buyTogetherListInfo::addListInfo(const buyTogetherListInfo& other) {
    // The latest page's total: every page of the service repeats the same total.
    totalItem = other.totalItem;
    totalPage = other.totalPage;
    page = other.page;
    m_all.insert(m_all.end(), other.m_all.begin(), other.m_all.end());
}

// Adds a plan even when keys are missing; those fields read as 0, false or empty. The totals are
// left alone, so itemCount() is the number of plans held here while totalItem is what the service
// reported. willBuyStackCount and isExpand have no key and keep their defaults.
void buyTogetherListInfo::AddInfoWithDictionary(const fnd::Value& e) {
    auto plan = std::make_shared<buyTogetherGeneral>();
    // Times are moved to the device's zone here: 20:00:00 from the service becomes 12:00:00 on a
    // device set to UTC.
    plan->createTime = timeTextOf(e, "createTime");
    plan->serialId = textOf(e, "serialId");
    plan->encrptCreatorId = textOf(e, "encrptCreatorId");
    plan->unitedId = intOf(e, "unitedId");
    plan->unitedStatus = textOf(e, "unitedStatus");
    plan->issueId = intOf(e, "issueId");
    plan->isMysql = boolOf(e, "isMysql");
    plan->creator = textOf(e, "creator");
    plan->sortObj = textOf(e, "sortObj");
    plan->perFee = floatOf(e, "perFee");
    plan->isRecommentUnited = intOf(e, "isRecommentUnited");
    plan->schemeDesc = textOf(e, "schemeDesc");
    plan->lotteryTypeId = intOf(e, "lotteryTypeId");
    plan->totalShare = intOf(e, "totalShare");
    plan->creatorId = intOf(e, "creatorId");
    plan->remainShare = intOf(e, "remainShare");
    plan->endTime = timeTextOf(e, "endTime");
    plan->isSzc = intOf(e, "isSzc");
    plan->experience = intOf(e, "experience");
    plan->encrptUnitedId = textOf(e, "encrptUnitedId");
    plan->recommFlag = intOf(e, "recommFlag");
    plan->totalFee = intOf(e, "totalFee");
    plan->sortType = textOf(e, "sortType");
    plan->winFee = floatOf(e, "winFee");
    plan->reserveShare = intOf(e, "reserveShare");
    plan->process = floatOf(e, "process");
    plan->unitedRoi = floatOf(e, "unitedRoi");
    m_all.push_back(std::move(plan));
}

// A null plan is dropped. Since the other ways of adding bring no null either, a null from
// objetAtIndex can only mean an index out of range.
void buyTogetherListInfo::AddInfoWithStruct(Ref<buyTogetherGeneral> plan) {
    if (plan)
        m_all.push_back(std::move(plan));
}

Ref<buyTogetherGeneral> buyTogetherListInfo::objetAtIndex(int index) const {
    // The negative test must come before the cast below, which would turn -1 into a huge index.
    // With 3 plans, 0 to 2 are valid.
    if (index < 0 || index >= itemCount())
        return nullptr;
    return m_all[static_cast<std::size_t>(index)];
}

// Resets the counts with the plans, so the object equals a newly made one. Plans that others still
// hold live on.
void buyTogetherListInfo::clearAll() {
    m_all.clear();
    totalItem = 0;
    totalPage = 0;
    page = 0;
}

// Works without a bet context too: lottery_type and issue then stay empty.
Ref<buyToghterListRegustAgu> buyToghterListRegustAgu::createReqWith(int sortCode, bool ascending) {
    auto req = std::make_shared<buyToghterListRegustAgu>();
    req->page_size = 20;
    req->sort = ascending ? "asc" : "desc";
    req->status = "1";
    req->page = "1";
    // An unknown code leaves sort_obj empty, though sort still carries the direction.
    switch (sortCode) {
        case kSortByProcess: req->sort_obj = "process"; break;
        case kSortByTotalFee: req->sort_obj = "totalFee"; break;
        case kSortByPerFee: req->sort_obj = "perFee"; break;
        case kSortByRoi: req->sort_obj = "unitedRoi"; break;
        default: break;
    }
    // The returned reference keeps the context alive until the end of this block, even if its
    // owner lets go of it.
    if (auto context = betContext()) {
        const int type = context->lotteryType();
        // With no issue on sale only the issue stays empty; the lottery type is still set below.
        if (auto issue = context->currentIssue(type))
            req->issue = issue->issueName;
        req->lottery_type = std::to_string(type);
    }
    return req;
}

// An error from the root reader is passed on unchanged. A good answer without plans gives an empty
// list, not a null one.
LotteryResult<Ref<buyTogetherListInfo>> LotteryParser::buyTogetherPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    auto list = std::make_shared<buyTogetherListInfo>();
    list->totalItem = intOf(*results, "totalItem");
    list->totalPage = intOf(*results, "totalPage");
    list->page = intOf(*results, "page");
    // The array is a reference into the parsed answer, so results has to outlive the loop.
    for (const fnd::Value& entry : arrayOf(*results, "unitedInfoList"))
        list->AddInfoWithDictionary(entry);
    return list;
}

// Fills the detail fields first and then the plan record inside it, both from the same
// "unitedInfoDetail" object. As in the list, a missing key is no error.
LotteryResult<Ref<BuyToghterDetails>> LotteryParser::buyTogetherDetail(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    auto d = std::make_shared<BuyToghterDetails>();
    // A reference into results, which must stay in place until the last field is read.
    const fnd::Value& e = (*results)["unitedInfoDetail"];
    d->luckNum = textOf(e, "luckNum");
    d->totalSubscribeMoney = floatOf(e, "totalSubscribeMoney");
    d->awardState = intOf(e, "awardState");
    d->lastReserveMoney = floatOf(e, "lastReserveMoney");
    d->followCount = intOf(e, "followCount");
    d->outOrderType = intOf(e, "outOrderType");
    d->creatorFollowMoney = floatOf(e, "creatorFollowMoney");
    d->open = intOf(e, "open");
    d->helperIssueId = textOf(e, "helperIssueId");
    d->detailDescription = textOf(e, "description");
    d->userId = intOf(e, "userId");
    d->dbType = intOf(e, "dbType");
    d->leaveMoney = floatOf(e, "leaveMoney");
    d->helperCreatorUserId = textOf(e, "helperCreatorUserId");
    d->totalFollowMoney = floatOf(e, "totalFollowMoney");
    d->outOrderId = intOf(e, "outOrderId");
    d->showPayMoney = floatOf(e, "showPayMoney");
    // Read as plain text, unlike createTime and endTime below: this and gmtCreate stay in the
    // service's own time and should not be given to serviceDate, which expects the device's zone.
    d->gmtModified = textOf(e, "gmtModified");
    d->payStatus = textOf(e, "payStatus");
    d->creatorFollowCount = intOf(e, "creatorFollowCount");
    d->issue = textOf(e, "issue");
    d->isAdmin = boolOf(e, "isAdmin");
    d->isOwner = boolOf(e, "isOwner");
    d->joinerFlag = boolOf(e, "joinerFlag");
    d->autoAward = boolOf(e, "autoAward");
    d->winStatus = textOf(e, "winStatus");
    d->lastReserveShare = intOf(e, "lastReserveShare");
    d->helperUnitedId = textOf(e, "helperUnitedId");
    d->reserveMoney = floatOf(e, "reserveMoney");
    d->awardMoney = floatOf(e, "awardMoney");
    d->totalPeopleCount = intOf(e, "totalPeopleCount");
    d->followPeopleCount = intOf(e, "followPeopleCount");
    d->causeDetail = textOf(e, "causeDetail");
    d->gmtCreate = textOf(e, "gmtCreate");
    d->isHistory = boolOf(e, "isHistory");
    d->profitPct = floatOf(e, "profitPct");
    d->shareCntMoney = floatOf(e, "shareCntMoney");
    d->title = textOf(e, "title");
    d->shareCnt = intOf(e, "shareCnt");
    d->winMoney = floatOf(e, "winMoney");
    d->totalSubscribeCnt = intOf(e, "totalSubscribeCnt");
    d->isRelOpen = boolOf(e, "isRelOpen");
    d->isFull = boolOf(e, "isFull");

    // The details record makes its own plan when it is constructed, so there is one to fill here.
    buyTogetherGeneral& g = *d->general;
    g.createTime = timeTextOf(e, "createTime");
    g.serialId = textOf(e, "serialId");
    g.unitedId = intOf(e, "unitedId");
    g.unitedStatus = textOf(e, "unitedStatus");
    // Several keys differ from those of a list entry: creatorNick, creatorUserId, leaveCount,
    // unitedEndTime and totalMoney stand for creator, creatorId, remainShare, endTime and
    // totalFee. Fields not set here, such as issueId and winFee, keep their defaults.
    g.creator = textOf(e, "creatorNick");
    g.perFee = floatOf(e, "perFee");
    g.lotteryTypeId = intOf(e, "lotteryTypeId");
    g.totalShare = intOf(e, "totalShare");
    g.creatorId = intOf(e, "creatorUserId");
    g.remainShare = intOf(e, "leaveCount");
    g.endTime = timeTextOf(e, "unitedEndTime");
    g.totalFee = intOf(e, "totalMoney");
    g.reserveShare = intOf(e, "reserveShare");
    g.process = floatOf(e, "process");
    g.unitedRoi = floatOf(e, "unitedRoi");
    return d;
}

}  // namespace zm::lottery
