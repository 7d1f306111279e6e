/*
 * Follows a joint purchase from the list request through the paging model, the answer readers and
 * the scheme texts to whole round trips through the engine. The first tests register a bet double
 * from which requests take their lottery type, issue and kind of scheme. The middle ones work on
 * literal data alone. The service tests log in first and then ask the engine, and in the longest
 * of them state carries over: shares bought by one request are missing for the next.
 */
#include "lottery/service/BuyTogether.h"

#include "lottery/service/BetContext.h"
#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryTypes.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/SchemeDetail.h"
#include "lottery/service/tests/LotteryTestSupport.h"

namespace {

using namespace zm::lottery;

// The bet module's side, as a test double.
class FakeBet : public LotteryBetContext {
public:
    int lotteryType() const override { return type; }
    bool isPickspal() const override { return sports; }
    // Answers for its own lottery alone. Code that asks with another type gets null, and the check
    // on the issue name then fails.
    Ref<IssueInfo> currentIssue(int lottery) const override {
        if (lottery != type)
            return nullptr;
        auto issue = std::make_shared<IssueInfo>();
        issue->issueName = "2012068";
        return issue;
    }
    // Tests may change these two after registration; the scheme test flips sports halfway and
    // expects the next request to follow.
    int type = 1;
    bool sports = false;
};

class BetContextTest : public ::testing::Test {
protected:
    void SetUp() override { registerBetContext(bet); }
    // The registration is not tied to the fixture's lifetime, so the context is emptied again for
    // the tests that come after.
    void TearDown() override { registerBetContext({}); }
    std::shared_ptr<FakeBet> bet = std::make_shared<FakeBet>();
};

TEST_F(BetContextTest, ListRequestOfTheBetsLottery) {
    // The second argument is the direction: false gives desc and true gives asc. Lottery type 1
    // and the issue are not passed in; they come from the registered bet.
    auto req = buyToghterListRegustAgu::createReqWith(kSortByPerFee, false);
    EXPECT_EQ(req->sort, "desc");
    EXPECT_EQ(req->sort_obj, "perFee");
    EXPECT_EQ(req->page_size, 20);
    EXPECT_EQ(req->page, "1");
    EXPECT_EQ(req->status, "1");
    EXPECT_EQ(req->issue, "2012068");
    EXPECT_EQ(req->lottery_type, "1");
    // 7000 is no known sort key. The request is still made, with an empty sort_obj and the
    // direction filled in as usual.
    EXPECT_EQ(buyToghterListRegustAgu::createReqWith(7000, true)->sort_obj, "");
    EXPECT_EQ(buyToghterListRegustAgu::createReqWith(7000, true)->sort, "asc");
}

TEST_F(BetContextTest, SchemeKindFollowsTheBet) {
    EXPECT_EQ(ChooseNumberOrTeamDetailReq().request_Addr(), "api/lottery/query_number_order");
    // The dynamic cast gives null for any other class, so this checks which kind of detail object
    // was made.
    EXPECT_TRUE(std::dynamic_pointer_cast<ChooseNumberDetailInfo>(ChooseDetailBase::chooseDetail()));
    bet->sports = true;
    EXPECT_EQ(ChooseNumberOrTeamDetailReq().request_Addr(), "api/lottery/query_match_order");
    EXPECT_TRUE(std::dynamic_pointer_cast<ChooseTeamDetailInfo>(ChooseDetailBase::chooseDetail()));
    // Without a registered bet the request falls back to the number order, although sports was
    // true just before.
    registerBetContext({});
    EXPECT_EQ(ChooseNumberOrTeamDetailReq().request_Addr(), "api/lottery/query_number_order");
}

TEST(CoBuyList, PagesMergeWithTheLatestTotals) {
    // Builds a page whose ids show where a plan came from: page 1 holds 100 to 119 and page 2
    // holds 200 to 219.
    const auto page = [](int number, int total, int plans) {
        buyTogetherListInfo list;
        list.totalItem = total;
        list.totalPage = 3;
        list.page = number;
        for (int i = 0; i < plans; ++i)
            list.AddInfoWithDictionary(fnd::Value::dictionary({{"unitedId", number * 100 + i}}));
        return list;
    };
    buyTogetherListInfo all = page(1, 45, 20);
    // Merging appends the plans but overwrites the totals. The total moves from 45 to 46 and the
    // page to 2, while index 20 is the first plan of page 2, id 200.
    all.addListInfo(page(2, 46, 20));
    EXPECT_EQ(all.itemCount(), 40);
    EXPECT_EQ(all.totalItem, 46);
    EXPECT_EQ(all.page, 2);
    EXPECT_EQ(all.objetAtIndex(20)->unitedId, 200);
    // 40 is one past the last plan. An index out of range at either end gives null, so callers can
    // probe without checking the count.
    EXPECT_EQ(all.objetAtIndex(40), nullptr);
    EXPECT_EQ(all.objetAtIndex(-1), nullptr);
    all.clearAll();
    EXPECT_EQ(all.itemCount(), 0);
    EXPECT_EQ(all.totalItem, 0);

    buyTogetherGeneral fresh;
    // A new plan starts at -1 and not at 0, so code that reads this count must be ready for a
    // negative value.
    EXPECT_EQ(fresh.willBuyStackCount, -1);
    EXPECT_FALSE(fresh.isExpand);
}

TEST(CoBuyAnswers, ListWithoutPlansKeepsItsTotalsAndDetailReadsLeaveCount) {
    auto list = LotteryParser::buyTogetherPareser(R"({"status":"ok","results":{"totalItem":7,"totalPage":1,"page":1}})");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ((*list)->totalItem, 7);
    EXPECT_EQ((*list)->itemCount(), 0);

    // The answer holds both leaveCount 5 and remainShare 9. The model's remainShare becomes 5, so
    // leaveCount wins in a detail answer.
    auto detail = LotteryParser::buyTogetherDetail(R"({"status":"ok","results":{"unitedInfoDetail":{"leaveCount":5,
        "remainShare":9,"creatorNick":"c","description":"d","isFull":true,"totalMoney":10000}}})");
    ASSERT_TRUE(detail.ok());
    EXPECT_EQ((*detail)->general->remainShare, 5);
    EXPECT_EQ((*detail)->general->creator, "c");
    EXPECT_EQ((*detail)->general->totalFee, 10000);
    EXPECT_EQ((*detail)->detailDescription, "d");
    EXPECT_TRUE((*detail)->isFull);

    auto empty = LotteryParser::buyTogetherDetail(R"({"status":"ok","results":{}})");
    // Empty results still give a details object with its general part filled in by default values.
    // The pointer is tested before it is followed.
    ASSERT_TRUE(empty.ok() && *empty);
    EXPECT_EQ((*empty)->general->unitedId, 0);
}

TEST(SchemeTexts, NumberLinesAndMatchLines) {
    ChooseNumberDetailInfo numbers;
    numbers.pareserData(fnd::Json::read(R"({"issue_id":12068,"orderNumberList":[{"issue":"2012068","multi":2,
        "formatedLotteryNumbers":"01 02|03;04 05|06"}]})"));
    // Index 0 is the heading, taken from the issue of the order and not from issue_id 12068.
    EXPECT_EQ(numbers.getFormatedStringWithIndex(0), "第2012068期");
    // The semicolon parts the entries. Each becomes a line of its own, followed by the same
    // multiplier 2 and a newline.
    EXPECT_EQ(numbers.getFormatedStringWithIndex(1), "01 02|03 单式 2倍\n04 05|06 单式 2倍\n");
    EXPECT_EQ(numbers.getFormatedStringWithIndex(2), std::nullopt);

    ChooseTeamDetailInfo teams;
    auto seventh = std::make_shared<ChooseTeamDetailItemInfo>();
    seventh->matchOrder = 7;
    seventh->hostTeam = "枪手";
    seventh->visitTeam = "利物浦";
    seventh->formartedLotteryNumbers = "主胜";
    seventh->formatedPassType = "2串1,3串1";
    auto twelfth = std::make_shared<ChooseTeamDetailItemInfo>();
    twelfth->matchOrder = 12;
    // The name already contains spaces. They are dropped before the name is spread, so it ends up
    // spaced like the three-character name above.
    twelfth->hostTeam = "切 尔 西";
    twelfth->visitTeam = "";
    twelfth->formatedPassType = "3串1";
    teams.setCompetitionList({seventh, twelfth});
    // The gap after the match number depends on its digits: three spaces after 7, one after 12. A
    // two-character name is spread wider than a three-character one, so that names line up.
    EXPECT_EQ(seventh->getFormatedChooseTeamString(), "7   枪        手 VS 利  物  浦\n主胜");
    EXPECT_EQ(twelfth->getFormatedChooseTeamString(), "12 切  尔  西 VS \n");
    // 3串1 occurs in both matches but is listed once. Commas turn into spaces, and the last entry
    // keeps its trailing space.
    EXPECT_EQ(teams.getFormatedStringWithIndex(0), "2串1 3串1 ");
    // A newline follows each match. The second match has no picks, so its own text already ends in
    // one, and the whole therefore ends in two.
    EXPECT_EQ(teams.getFormatedStringWithIndex(1),
              "7   枪        手 VS 利  物  浦\n主胜\n12 切  尔  西 VS \n\n");
}

class CoBuyServiceTest : public lotterytest::LotteryTest {
protected:
    // Leaves issue and lottery type unset. A failed request gives null, because the EXPECT does
    // not stop the test; callers have to assert the pointer.
    Ref<buyTogetherListInfo> listPage(const std::string& sortObj) {
        auto req = std::make_shared<buyToghterListRegustAgu>();
        req->page_size = 2;
        req->page = "1";
        req->sort = "desc";
        req->sort_obj = sortObj;
        lotterytest::Outcome<Ref<buyTogetherListInfo>> outcome;
        engine->GetBuyToghterList(req, outcome.completion(), outcome.failure());
        EXPECT_TRUE(settle(outcome));
        return outcome.value ? *outcome.value : nullptr;
    }
    // Hands back the whole outcome, since some callers expect an order and others a refusal. The
    // plan supplies the ids and the database flag.
    lotterytest::Outcome<Ref<OrderPayInfo>> join(const buyTogetherGeneral& plan, int shares) {
        auto req = std::make_shared<CreateOrderReq>();
        req->orderType = kOrderJoinCoBuy;
        req->lotteryType = plan.lotteryTypeId;
        req->issueId = std::to_string(plan.issueId);
        req->joinBuyTogetherReq.lottery_united_id = std::to_string(plan.unitedId);
        req->totalStake = shares;
        req->rewardId = "1095";
        req->dbType = plan.isMysql ? 1 : 0;
        lotterytest::Outcome<Ref<OrderPayInfo>> outcome;
        engine->CreateLotteryOrder(req, outcome.completion(), outcome.failure());
        EXPECT_TRUE(settle(outcome));
        return outcome;
    }
};

TEST_F(CoBuyServiceTest, HallListDetailAndJoin) {
    logIn();
    auto page = listPage("unitedRoi");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->totalItem, 29);  // every lottery type's plans
    // 29 plans at 2 a page make 14.5, rounded up to 15.
    EXPECT_EQ(page->totalPage, 15);
    ASSERT_EQ(page->itemCount(), 2);
    EXPECT_EQ(page->objetAtIndex(0)->unitedId, 5002);  // the highest return rate first
    // The unset issue is left out of the request, not sent as an empty value.
    EXPECT_EQ(lastParameters("lottery/united_list").count("issue"), 0u);

    auto detailReq = std::make_shared<ReguestBuyTogetherDetails>();
    detailReq->order_id = "5002";
    detailReq->db_type = "1";
    lotterytest::Outcome<Ref<BuyToghterDetails>> detail;
    engine->GetBuyTogetherDetail(detailReq, detail.completion(), detail.failure());
    ASSERT_TRUE(settle(detail));
    ASSERT_TRUE(detail.value && *detail.value) << (detail.error ? detail.error->code : 0);
    const buyTogetherGeneral& plan = *(*detail.value)->general;
    EXPECT_EQ(plan.remainShare, 5);
    EXPECT_EQ((*detail.value)->dbType, 1);

    // The share being bought, as the detail screen holds it.
    CPCooperateBettingInfo share;
    // perFee counts hundredths. 150 gives a price of 1.5, and three shares then cost 4.5, so the
    // division must keep its fraction.
    share.univalence = plan.perFee / 100;
    share.stackCount = 3;
    EXPECT_FLOAT_EQ(share.totalMoney(), 4.5f);

    buyTogetherGeneral joined = *page->objetAtIndex(0);
    // The order of the two joins matters. This one takes three of the five shares, so the same
    // request further down asks for more than remain.
    auto bought = join(joined, 3);
    ASSERT_TRUE(bought.value) << (bought.error ? bought.error->code : 0);
    const auto sent = lastParameters("lottery/united_create_order");
    EXPECT_EQ(sent.at("lottery_united_id"), "5002");
    EXPECT_EQ(sent.at("db_type"), "1");
    // A join names the plan by its id; the numbers belong to the plan and are not sent again.
    EXPECT_EQ(sent.count("numbers"), 0u);

    auto exceeded = join(joined, 3);  // two shares are left
    ASSERT_TRUE(exceeded.error);
    EXPECT_EQ(exceeded.error->code, -126);
    EXPECT_EQ(exceeded.error->domain, "united_order_share_exceeded");
    EXPECT_EQ(exceeded.error->userInfo["leaveCount"].intValue(), 2);
}

TEST_F(CoBuyServiceTest, ShareExceededInsideResultsAndAFullPlan) {
    logIn();
    // Built by hand with the ids that join reads. Plan 5004 answers with the refusal inside
    // results, hence the other domain than in the test above.
    buyTogetherGeneral marked;
    marked.unitedId = 5004;
    marked.lotteryTypeId = 1;
    marked.issueId = 2012068;
    auto exceeded = join(marked, 9);
    ASSERT_TRUE(exceeded.error);
    EXPECT_EQ(exceeded.error->code, -126);
    EXPECT_EQ(exceeded.error->domain, "server_return_error");
    EXPECT_EQ(exceeded.error->userInfo["leaveCount"].intValue(), 8);

    buyTogetherGeneral full = marked;
    full.unitedId = 5003;
    auto refused = join(full, 1);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, -125);
}

TEST_F(CoBuyServiceTest, SchemeAnswersAsText) {
    logIn();
    auto req = std::make_shared<ChooseNumberOrTeamDetailReq>();
    req->order_id = "5001";
    req->order_type = "1";
    // The caller's version is deliberately unlike the app's: the request goes out with 3.1.0, so
    // the engine's value replaces this one.
    req->client_version = "9.9";
    lotterytest::Outcome<std::string> numbers;
    engine->GetChooseNumDetailJsonStr(req, numbers.completion(), numbers.failure());
    ASSERT_TRUE(settle(numbers));
    ASSERT_TRUE(numbers.value);
    // The engine delivers the answer as raw text, and the caller runs the matching reader on it.
    auto scheme = LotteryParser::getChooseNumDetail(*numbers.value);
    ASSERT_TRUE(scheme.ok());
    EXPECT_EQ((*scheme)->issue, "2012068");
    EXPECT_EQ(lastParameters("lottery/query_number_order").at("client_version"), "3.1.0");

    lotterytest::Outcome<std::string> matches;
    engine->GetChooseTeamDetailJsonStr(req, matches.completion(), matches.failure());
    ASSERT_TRUE(settle(matches));
    auto teams = LotteryParser::getChooseTeamDetail(*matches.value);
    ASSERT_TRUE(teams.ok());
    ASSERT_EQ(teams->size(), 2u);
    EXPECT_EQ((*teams)[1]->formartedLotteryNumbers, "客胜");
}

}  // namespace
