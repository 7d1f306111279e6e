/*
 * Checks the group buy utility and the join texts without a server. One test calls the operations
 * and reads the parameters of the requests they return; others hand prepared requests straight to
 * the answer handlers and look at what reaches the delegate. The listener stores these values in
 * the order of the calls, so the tests address them by position. The remaining tests turn join
 * results into alerts and compare texts, tags and payment links.
 */
#include "promotions/groupbuy/tests/GroupBuyTestSupport.h"

#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"
#include "models/ZMMrfJoinResult.h"
#include "models/MrfJoinTexts.h"

namespace {

using groupbuytest::GroupBuyTest;
using zm::ZMMrfUtility;

// Keeps what the utility passes on, by slot.
class UtilityListener : public rt::Object {
public:
    void items(fnd::Value value) { heard.push_back({"items", value}); }
    // The city is folded into the label, so an answer for 杭州 is stored as "city 杭州" and one check
    // covers both the slot and the second argument.
    void cityItems(fnd::Value value, fnd::Value city) { heard.push_back({"city " + city.stringValue(), value}); }
    void other(fnd::Value value) { heard.push_back({"other", value}); }
    void failed(fnd::Value value) { heard.push_back({"failed", value}); }
    static void describeClass(rt::ClassDescription<UtilityListener>& d) {
        d.method("items:", &UtilityListener::items)
            .method("cityItems:forCity:", &UtilityListener::cityItems)
            .method("other:", &UtilityListener::other)
            .method("failed:", &UtilityListener::failed);
    }
    std::vector<std::pair<std::string, fnd::Value>> heard;
};

class MrfUtilityTest : public GroupBuyTest {
protected:
    void SetUp() override {
        GroupBuyTest::SetUp();
        rt::registerClass<UtilityListener>("MrfUtilityTestListener");
        utility->setDelegate(listener);
        // Nothing is answered in these tests: the endpoint refuses at once and no loop turn runs.
        useEndpoints("http://127.0.0.1:9");
    }
    // Returns those of the given names that the request contains, in the order given. A parameter
    // that must be absent can be listed too and then simply does not appear in the result.
    static std::vector<std::string> keysOf(const rt::Ref<zm::RYXRequest>& request, std::initializer_list<const char*> own) {
        std::vector<std::string> keys;
        for (const char* key : own)
            if (request->params().contains(key))
                keys.push_back(key);
        return keys;
    }
    static std::string param(const rt::Ref<zm::RYXRequest>& request, const char* key) {
        return request->params()[key].stringValue();
    }
    // Builds a request that looks answered without being sent. The userInfo takes the place of
    // what an operation attaches when it sends, such as the category or the city.
    static rt::Ref<zm::RYXRequest> answered(const std::string& method, std::string_view json, fnd::Value userInfo = {}) {
        auto request = zm::RYXRequest::requestWithMethod(method);
        request->setResponseJSON(fnd::Json::read(json));
        request->setUserInfo(std::move(userInfo));
        return request;
    }

    rt::Ref<ZMMrfUtility> utility = ZMMrfUtility::create();
    rt::Ref<UtilityListener> listener = std::make_shared<UtilityListener>();
};

// The requests are inspected as soon as the operations return them, so no answer is needed.
TEST_F(MrfUtilityTest, EachOperationSendsItsMethodAndParameters) {
    auto today = utility->loadRandomMirafeoItems();
    EXPECT_EQ(param(today, "method"), "zumaro.mrf.todayitems.get");
    EXPECT_EQ(param(today, "fields"), ZMMrfUtility::kFields);
    EXPECT_EQ(param(today, "terminal_type"), "ZEZEVO");
    EXPECT_FALSE(param(today, "uuid").empty());

    auto city = utility->loadItemsforCityPageNoPageSize("杭州", 2, 6);
    EXPECT_EQ(param(city, "method"), "zumaro.mrf.cityitems.get");
    EXPECT_EQ(param(city, "city"), "杭州");
    EXPECT_EQ(param(city, "page_no"), "2");
    EXPECT_EQ(param(city, "page_size"), "6");

    auto catIds = utility->loadItemsIdsForCatPageNoPageSize("17", 1, 24);
    EXPECT_EQ(param(catIds, "method"), "zumaro.mrf.catitemids.get");
    EXPECT_EQ(param(catIds, "platform_id"), "1001");
    EXPECT_EQ(param(catIds, "parent_categoryid"), "17");
    EXPECT_EQ(param(catIds, "page_no"), "1");

    // The ids travel as one comma-separated parameter. The category is kept in userInfo, from
    // where detailsAnswered can file the items under it.
    auto items = utility->loadItemsForIdsForCat({5, 6, 7}, "17");
    EXPECT_EQ(param(items, "method"), "zumaro.mrf.items.get");
    EXPECT_EQ(param(items, "ids"), "5,6,7");
    EXPECT_EQ(items->userInfo()["cat"].stringValue(), "17");

    auto allIds = utility->loadItemIdsofPageNoPageSize(0, 24);
    EXPECT_EQ(param(allIds, "method"), "zumaro.mrf.itemids.get");
    // The parent_categoryid is listed as a probe: the request for ids across categories must not
    // carry it, so four of the five names come back.
    EXPECT_EQ(keysOf(allIds, {"terminal_type", "platform_id", "page_no", "page_size", "parent_categoryid"}),
              (std::vector<std::string>{"terminal_type", "platform_id", "page_no", "page_size"}));

    auto cities = utility->loadTodayCitys();
    EXPECT_EQ(param(cities, "method"), "zumaro.mrf.cities.get");

    auto item = zm::ZMModel::model<zm::ZMMrfItem>();
    // An item whose id has not been set gives no request; with id 42 the same call returns one.
    EXPECT_EQ(utility->joinGroupForItem(*item), nullptr);
    item->setItem_id(42);
    auto join = utility->joinGroupForItem(*item);
    EXPECT_EQ(param(join, "method"), "zumaro.mrf.group.join");
    EXPECT_EQ(param(join, "item_id"), "42");
    // The requests were really started, so they are cancelled before the test ends.
    for (auto& request : {today, city, catIds, items, allIds, cities, join})
        request->cancel();
}

TEST_F(MrfUtilityTest, AnswersReachTheirSlotsInTheirShapes) {
    utility->loadRandomMirafeoItemsSuccessSelector = "items:";
    utility->loadCityItemSuccessSelector = "cityItems:forCity:";
    utility->loadItemsIdsForCatSuccessSelector = "other:";
    utility->loadItemDetailSuccessSelector = "other:";
    utility->loadItemIdsSuccessSelector = "other:";
    utility->loadTodayCitiesSuccessSelector = "other:";

    // The handlers run synchronously here, and each call adds one entry to heard. The indexes
    // below follow this order: random items 0 and 1, city 2, category ids 3 and 4, details 5, all
    // ids 6, cities 7.
    utility->randomItemsAnswered(answered("m", R"({"item_list": {"item_data": [{"item_id": 1}, {"item_id": 2}]}})"), true);
    utility->randomItemsAnswered(answered("m", R"({})"), true);
    utility->cityItemsAnswered(answered("m", R"({"item_list": {"item_data": [{"item_id": 3}]}})",
                                        fnd::Value::dictionary({{"city", "杭州"}})),
                               true);
    auto catIds = answered("m", R"({"item_ids": {"number": [7, 8]}})");
    // The category of an id list is read from the request's own parameter, unlike the city and
    // details answers, which find theirs in userInfo.
    catIds->addParamForKey(fnd::Value("17"), "parent_categoryid");
    utility->categoryIdsAnswered(catIds, true);
    auto noIds = answered("m", R"({})");
    noIds->addParamForKey(fnd::Value("18"), "parent_categoryid");
    utility->categoryIdsAnswered(noIds, true);
    utility->detailsAnswered(answered("m", R"({"item_list": {"item_data": [{"item_id": 9}]}})",
                                      fnd::Value::dictionary({{"cat", "17"}})),
                             true);
    utility->allIdsAnswered(answered("m", R"({})"), true);
    utility->citiesAnswered(answered("m", R"({"cities": {"string": ["杭州", "上海"]}})"), true);

    ASSERT_EQ(listener->heard.size(), 8u);
    EXPECT_EQ(listener->heard[0].second.arrayValue().size(), 2u);
    // An answer without items gives an empty array for the random items, whereas missing ids give
    // null, as entries 4 and 6 show.
    EXPECT_TRUE(listener->heard[1].second.isArray());
    EXPECT_TRUE(listener->heard[1].second.arrayValue().empty());
    EXPECT_EQ(listener->heard[2].first, "city 杭州");
    EXPECT_EQ(listener->heard[3].second["17"].arrayValue().size(), 2u);
    // The category stays as a key even when its ids are missing, so the delegate can still tell
    // which category the answer belongs to.
    EXPECT_TRUE(listener->heard[4].second.dictionaryValue().contains("18"));
    EXPECT_TRUE(listener->heard[4].second["18"].isNull());
    // The details arrive as model objects wrapped in values, not as raw dictionaries; the cast
    // yields null if the type is another.
    auto detail = std::dynamic_pointer_cast<zm::ZMMrfItem>(listener->heard[5].second["17"].arrayValue()[0].objectValue());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->item_id(), 9);
    EXPECT_TRUE(listener->heard[6].second.isNull());
    EXPECT_EQ(listener->heard[7].second.arrayValue().size(), 2u);
}

// Four failures are handed in and two slots can take them, so exactly two entries are expected.
TEST_F(MrfUtilityTest, FailuresCarryTheErrorAndEmptySlotsDropAnswers) {
    utility->loadItemDetailFailedSelector = "failed:";
    utility->loadItemIdsFailedSelector = "failed:";
    auto details = answered("m", "{}", fnd::Value::dictionary({{"cat", "17"}}));
    details->setResponseError(zm::ZMErrorResponse::modelWithJSON(fnd::Json::read(R"({"code": "15", "msg": "x"})")));
    // A details failure is wrapped under its category, so the error is found at "17". The id
    // failure in the next call passes the error itself, although the same request with the same
    // userInfo is used.
    utility->detailsAnswered(details, false);
    utility->allIdsAnswered(details, false);
    // No slot, or a selector the delegate does not answer: dropped.
    utility->citiesAnswered(details, false);
    utility->loadRandomMirafeoItemsFailedSelector = "unknown:";
    utility->randomItemsAnswered(details, false);
    ASSERT_EQ(listener->heard.size(), 2u);
    auto error = std::dynamic_pointer_cast<zm::ZMErrorResponse>(listener->heard[0].second["17"].objectValue());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "15");
    EXPECT_TRUE(listener->heard[1].second.objectValue());
}

// One result object is reused, with its code replaced in each round. These alerts share an empty
// title, the same button and tag 0, which sets them apart from the alert for an unpaid order.
TEST_F(MrfUtilityTest, JoinTextsForEveryResultCode) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"IS_XIAOER", "小二？你可不能买，发扬小二精神吧，把有限的商品让给无限的用户吧"},
        {"ORDER_PAID", "抱歉，您已经购买过这个宝贝了。"},
        {"NO_STOCK_WITH_HOLD", "还有人未付款，30分钟内将陆续取消不付款订单，也许你还有机会团"},
        {"NO_STOCK_WITHOUT_HOLD", "抱歉，这个宝贝的团购结束了，下回请早哦"},
        {"ONEDAY_LIMIT", "抱歉，您今天在米拉斐购买的宝贝超过限制了"},
        {"WITHOUT_OSTRINO", "您还没有绑定欧思锐账号，暂时不能购买哦"},
        {"USER_CREDIT", "您未达到商家规定的买家信用，暂时不能购买哦"},
        {"BUSY", "系统繁忙，请稍候再试"},
    };
    auto result = zm::ZMModel::model<zm::ZMMrfJoinResult>();
    for (const Case& c : cases) {
        result->setResult_code(c.code);
        auto alert = zm::mrfJoinAlertForResult(*result);
        ASSERT_TRUE(alert) << c.code;
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->title, "");
        EXPECT_EQ(alert->button, "确定");
        EXPECT_EQ(alert->tag, 0);
    }
    // A successful join, an unknown code and an empty code have no text, so the caller gets no
    // alert to show.
    for (const char* silent : {"SUCCESS_APPLY", "SOMETHING_ELSE", ""}) {
        result->setResult_code(silent);
        EXPECT_FALSE(zm::mrfJoinAlertForResult(*result)) << silent;
    }
    const auto failed = zm::mrfJoinFailedAlert();
    EXPECT_EQ(failed.title, "对不起");
    EXPECT_EQ(failed.message, "参团失败");
}

TEST_F(MrfUtilityTest, OrderMadeShowsTheLocalDeadlineAndTheCashierPage) {
    auto result = zm::ZMModel::model<zm::ZMMrfJoinResult>();
    result->setResult_code("ORDER_MADE");
    // 2012-06-11 10:05:00 in Shanghai (02:05 UTC), in milliseconds.
    result->setMessage("1339380300123");
    // The payment page is built from the trade_no in this address, here T99; the other parameter
    // plays no part.
    result->setUrl("http://trade.example/pay?x=1&trade_no=T99");
    auto alert = zm::mrfJoinAlertForResult(*result);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "您已下单，但未付款，请在10:05前付款，否则订单将被关闭。");
    EXPECT_EQ(alert->tag, zm::kMrfOrderMadeAlertTag);
    EXPECT_EQ(alert->payURL, zm::RYX::tradePayURL("T99"));

    // Without a trade_no the alert still comes, but with no payment link, so payURL must be tested
    // before use.
    result->setUrl("http://trade.example/pay");
    EXPECT_FALSE(zm::mrfJoinAlertForResult(*result)->payURL);
}

}  // namespace
