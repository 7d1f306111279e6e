/*
 * Drives ZMAuctionDetailUtility, which completes an item from several services and then answers
 * whether it can be bought or put in the cart and what postage to show. The first two tests run
 * whole loads after startSandbox(); the others hand over prepared answers, whose results are there
 * as soon as the call returns. An answer counts when the num_iid in its user info matches the item
 * the utility holds, so setAuction has to come first. A delegate writes down one word per message
 * for the tests to compare.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/ZMAuctionDetailItem.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMWapItem.h"
#include "platform/net/HttpQueue.h"
#include "shopping/item/ItemClasses.h"
#include "shopping/item/ZMAuctionDetailUtility.h"

namespace {

using zm::ZMAuctionDetailUtility;
using zm::ZMModel;
using zm::ZMWapItem;

// Hears the utility's notifications under selector names of its own; "refreshCanBuy:" is left out.
class UtilityDelegate : public rt::Object {
public:
    void detailLoaded(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("detail"); }
    void detailFailed(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("detail failed"); }
    void spu(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("spu"); }
    void promotion(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("promotion"); }
    void seller(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("seller"); }
    void fee(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("fee"); }
    // A null argument is recorded under a different word, so it breaks the expected lists instead
    // of passing unnoticed.
    void facts(rt::Ref<ZMAuctionDetailUtility> utility) { heard.push_back(utility ? "facts" : "facts without utility"); }
    void factsFailed(rt::Ref<ZMAuctionDetailUtility>) { heard.push_back("facts failed"); }
    static void describeClass(rt::ClassDescription<UtilityDelegate>& d) {
        // The texts must be the same as those SetUp gives the utility, because the utility finds
        // these methods by selector name.
        d.method("detailLoaded:", &UtilityDelegate::detailLoaded)
            .method("detailFailed:", &UtilityDelegate::detailFailed)
            .method("spu:", &UtilityDelegate::spu)
            .method("promotion:", &UtilityDelegate::promotion)
            .method("seller:", &UtilityDelegate::seller)
            .method("fee:", &UtilityDelegate::fee)
            .method("facts:", &UtilityDelegate::facts)
            .method("factsFailed:", &UtilityDelegate::factsFailed);
    }
    std::vector<std::string> heard;
};

class AuctionDetailUtilityTest : public modeltest::ShoppingRequestTest {
protected:
    // The utility and the delegate are member initialisers and exist before this runs, so the
    // registrations come after their creation but before any message is sent.
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::item::registerClasses();
        rt::registerClass<UtilityDelegate>("AuctionDetailUtilityTestDelegate");
        utility->setDelegate(delegate);
        utility->detailLoadedSelector = "detailLoaded:";
        utility->detailLoadFailedSelector = "detailFailed:";
        utility->refreshSpuInfoSelector = "spu:";
        utility->refreshPromotionSelector = "promotion:";
        utility->refreshSellerInfoSelector = "seller:";
        utility->refreshExpressFeeSelector = "fee:";
        utility->refreshCanBuySelector = "refreshCanBuy:";
        utility->loadItemDetailFromKgwFinishedSelector = "facts:";
        utility->loadItemDetailFromKgwFailedSelector = "factsFailed:";
    }
    // The item gets its number and nothing else, so a title found later must have come from an
    // answer.
    static rt::Ref<ZMWapItem> itemWithId(std::int64_t id) {
        auto item = ZMModel::model<ZMWapItem>();
        item->setNum_iid(fnd::Value(id));
        return item;
    }
    // A request answered with `json`, made for the item `forId`.
    static rt::Ref<zm::RYXRequest> answer(std::int64_t forId, std::string_view json) {
        // The request is never sent; it just carries the reply into the utility's callbacks. With
        // forId 2001 while the utility holds 2003, the reply is ignored.
        auto request = zm::KGWRequest::requestWithMethod("answer");
        request->setUserInfo(fnd::Value::dictionary({{"num_iid", forId}}));
        request->setResponseJSON(fnd::Json::read(json));
        return request;
    }
    // The utility holding an item with these facts (and open-platform fields).
    void holdFacts(std::string_view facts, std::string_view item = R"({"approve_status": "onsale"})") {
        // A fresh item for each call keeps facts and promotions of an earlier case out of this
        // one. Its id 1 matches the answer below; with another id the facts would be dropped.
        utility->setAuction(itemWithId(1));
        utility->auction()->setFromDictionary(fnd::Json::read(item).dictionaryValue());
        utility->loadItemTagsSuccess(answer(1, facts));
    }

    rt::Ref<ZMAuctionDetailUtility> utility = ZMAuctionDetailUtility::create();
    rt::Ref<UtilityDelegate> delegate = std::make_shared<UtilityDelegate>();
};

TEST_F(AuctionDetailUtilityTest, CompletesAnItemFromTheThreeServices) {
    startSandbox();
    auto item = itemWithId(2006);
    utility->loadDetailForAuction(item);
    ASSERT_TRUE(runUntil([&] { return delegate->heard.size() == 6; }));
    // A copy is taken because it gets sorted below, which destroys the order of arrival; the order
    // checks must therefore come first.
    std::vector<std::string> heard = delegate->heard;
    // The item answer and the facts answer race; each keeps its own order.
    auto before = [&](const char* a, const char* b) {
        // An absent word yields end() and so ranks after any word that was heard. Whether each
        // word came exactly once is settled by the sorted comparison.
        return std::find(heard.begin(), heard.end(), a) < std::find(heard.begin(), heard.end(), b);
    };
    EXPECT_TRUE(before("detail", "spu"));
    EXPECT_TRUE(before("spu", "promotion"));
    EXPECT_TRUE(before("seller", "fee"));
    EXPECT_TRUE(before("fee", "facts"));
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"detail", "facts", "fee", "promotion", "seller", "spu"}))
        << "a selector the delegate does not answer (refreshCanBuy:) is not sent";

    EXPECT_EQ(item->title(), "Teapot 青花 No.6");
    // Names and values are parallel lists: index 1 is "颜色:" here, and its choices stand joined
    // with commas at index 1 of spuValues.
    EXPECT_EQ(utility->spuNames(), (std::vector<std::string>{"类目:", "颜色:", "容量:"}));
    EXPECT_EQ(utility->spuValues()[1], "白色,黑色,青花");
    EXPECT_EQ(utility->spuValues()[2], "300ml,500ml");
    ASSERT_TRUE(item->itemPromotion());
    EXPECT_TRUE(item->itemPromotion()->hasLimitPromotion());
    ASSERT_TRUE(utility->sellerInfo());
    EXPECT_EQ(utility->sellerInfo()->nick(), "tea_house_seller");
    EXPECT_TRUE(utility->canBuy());
    EXPECT_TRUE(utility->canAddToCart());
    EXPECT_EQ(utility->cannotBuyReason(), std::nullopt);
    EXPECT_EQ(utility->postageInfo(), std::optional<std::string>("运费(至全国): 卖家承担运费"));
}

// The second load starts right after the first, so answers for 2001 arrive, if at all, when the
// utility already holds 2003.
TEST_F(AuctionDetailUtilityTest, AnswersForAPreviousItemAreIgnored) {
    startSandbox();
    auto first = itemWithId(2001);
    auto second = itemWithId(2003);
    utility->loadDetailForAuction(first);
    utility->loadDetailForAuction(second);
    ASSERT_TRUE(runUntil([&] { return std::count(delegate->heard.begin(), delegate->heard.end(), "facts") == 1 &&
                                      std::count(delegate->heard.begin(), delegate->heard.end(), "spu") == 1; }));
    advance(1);
    // Draining the queue gives late answers for the first item their chance to arrive. Without it
    // the counts of one below could hold just because those answers were still on their way.
    ASSERT_TRUE(runUntil([&] { return zm::RYXRequest::queue()->runningCount() == 0 && zm::RYXRequest::queue()->waitingCount() == 0; }));
    runUntilIdle();
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "detail"), 1);
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "facts"), 1);
    EXPECT_TRUE(first->title().empty()) << "the first item's answer was not written into it";
    EXPECT_FALSE(first->auctionMoreDetail());
    EXPECT_FALSE(second->title().empty());
    EXPECT_TRUE(second->auctionMoreDetail());

    // Directly: a facts answer made for another item changes nothing.
    const std::string seller = utility->sellerInfo()->nick();
    // 2001 is not the id of the item now held, 2003, so the whole answer is dropped, seller
    // included.
    utility->loadItemTagsSuccess(answer(2001, R"({"user": {"nick": "other"}})"));
    EXPECT_EQ(utility->sellerInfo()->nick(), seller);
    EXPECT_NE(seller, "other");
}

// The callbacks are called by hand, which fixes the order of the words. A failure does not close
// the item to later answers: the success after two failures still gives "detail" and "spu".
TEST_F(AuctionDetailUtilityTest, FailuresAndAnItemWithoutProperties) {
    utility->setAuction(itemWithId(5));
    utility->auction()->setItemPromotion(ZMModel::model<zm::ZMItemPromotion>());  // no promotion request
    utility->itemDetailRequestFailed(answer(5, "{}"));
    utility->loadItemTagsFailed(answer(5, "{}"));
    utility->itemDetailRequestSuccess(answer(5, R"({"item": {"title": "t", "props": ""}})"));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"detail failed", "facts failed", "detail", "spu"}));
    EXPECT_TRUE(utility->spuNames().empty());
    EXPECT_TRUE(utility->spuValues().empty());
}

TEST_F(AuctionDetailUtilityTest, StandardProductListsGroupByName) {
    utility->setAuction(itemWithId(5));
    utility->auction()->setItemPromotion(ZMModel::model<zm::ZMItemPromotion>());  // no promotion request
    // Each pair in props is looked up in props_name. 1:10 and 1:11 both give 颜色, so 红 and 蓝 share
    // one entry, placed where that name first appeared; 2:20 gives 尺码 with L.
    utility->itemDetailRequestSuccess(answer(5, R"({"item": {"props": "1:10;2:20;1:11;3:30",
        "props_name": "1:10:颜色:红;2:20:尺码:L;1:11:颜色:蓝"}})"));
    EXPECT_EQ(utility->spuNames(), (std::vector<std::string>{"颜色:", "尺码:"}));
    EXPECT_EQ(utility->spuValues(), (std::vector<std::string>{"红,蓝", "L"})) << "3:30 has no entry and is skipped";
}

TEST_F(AuctionDetailUtilityTest, BuyingAnswersFollowTheTagsInTableOrder) {
    struct Case {
        const char* facts;
        const char* item;
        bool canBuy;
        std::optional<std::string> reason;
    };
    const char* onsale = R"({"approve_status": "onsale"})";
    // Rows with two grounds for refusal show which one wins. An item off the shelf beats the
    // auction tag, auction beats virtual, and supermarket beats seckillWap. A tag's own text also
    // beats the general one from isAllowZezevo "false", as with directRecharge. A tag counts when
    // its value is "true": seckillWap "false" leaves the item open for buying.
    const Case cases[] = {
        {R"({"purchaseRule": {"isAllowZezevo": "true"}})", onsale, true, std::nullopt},
        {R"({"purchaseRule": {"isAllowZezevo": "false"}})", onsale, false, "暂时不支持购买此类宝贝"},
        {R"({"purchaseRule": {"isAllowZezevo": "false"}, "itemTags": {"auction": {"value": "true"}}})",
         R"({"approve_status": "instock"})", false, "此宝贝已下架"},
        {R"({"purchaseRule": {"isAllowZezevo": "false"}, "itemTags": {"auction": {"value": "true"}, "virtual": {"value": "true"}}})",
         onsale, false, "暂时不支持购买拍卖的宝贝"},
        {R"({"purchaseRule": {"isAllowZezevo": "true"}, "itemTags": {"virtual": {"value": "true"}}})", onsale, false, "请通过首页充值中心进行购买"},
        {R"({"purchaseRule": {"isAllowZezevo": "false"}, "itemTags": {"directRecharge": {"value": "true"}}})", onsale, false, "请通过首页充值中心进行购买"},
        {R"({"purchaseRule": {"isAllowZezevo": "true"}, "itemTags": {"supermarket": {"value": "true"}, "seckillWap": {"value": "true"}}})",
         onsale, false, "商超商品，请使用购物车购买"},
        {R"({"purchaseRule": {"isAllowZezevo": "true"}, "itemTags": {"seckillPc": {"value": "true"}}})", onsale, false, "暂不支持此类商品在手机上购买"},
        {R"({"purchaseRule": {"isAllowZezevo": "true"}, "itemTags": {"seckillWap": {"value": "false"}}})", onsale, true, std::nullopt},
    };
    for (const Case& c : cases) {
        holdFacts(c.facts, c.item);
        EXPECT_EQ(utility->canBuy(), c.canBuy) << c.facts;
        EXPECT_EQ(utility->cannotBuyReason(), c.reason) << c.facts;
    }
    holdFacts(R"({"purchaseRule": {"isAllowShopCart": "true"}, "itemTags": {"supermarket": {"value": "true"}}})");
    EXPECT_TRUE(utility->isSuperMarketItem());
    EXPECT_TRUE(utility->canAddToCart());
    utility->auction()->setItemPromotion(ZMModel::modelWithJSON<zm::ZMItemPromotion>(fnd::Json::read(R"({"mrf_prom": {"mrfKey": "k"}})")));
    EXPECT_FALSE(utility->canAddToCart()) << "a group-buying promotion keeps it out of the cart";
    // holdFacts puts in a new item, so the group-buying promotion set above is gone and the
    // refusal comes from isAllowShopCart alone.
    holdFacts(R"({"purchaseRule": {"isAllowShopCart": "false"}})");
    EXPECT_FALSE(utility->canAddToCart());
}

TEST_F(AuctionDetailUtilityTest, PostageBeforeAndAfterTheFacts) {
    utility->setAuction(itemWithId(1));
    // With no facts yet there is a loading text rather than an empty result, which is kept for
    // facts that give no usable line.
    EXPECT_EQ(utility->postageInfo(), std::optional<std::string>("运费：正在加载..."));
    struct Case {
        const char* delivery;
        std::optional<std::string> line;
    };
    // Types 0 and 2 have fixed texts, and the fee title x of type 2 is not used. Type 3 joins the
    // titles with "; " for the whole country. Type 1 needs both a destination and at least one
    // fee: with either missing there is no line.
    const Case cases[] = {
        {R"({"deliveryFeeType": "0"})", "运费(至全国): 虚拟商品不需要运费"},
        {R"({"deliveryFeeType": "2", "deliveryFees": [{"title": "x"}]})", "运费(至全国): 卖家承担运费"},
        {R"({"deliveryFeeType": "3", "deliveryFees": [{"title": "x"}, {"title": "y"}]})", "运费(至全国): x; y"},
        {R"({"deliveryFeeType": "1", "destination": "杭州", "deliveryFees": [{"title": "快递 10"}, {"title": "EMS 20"}]})",
         "运费(至杭州): 快递 10; EMS 20"},
        {R"({"deliveryFeeType": "1", "deliveryFees": [{"title": "x"}]})", std::nullopt},
        {R"({"deliveryFeeType": "1", "destination": "杭州", "deliveryFees": []})", std::nullopt},
    };
    for (const Case& c : cases) {
        holdFacts(std::string(R"({"delivery": )") + c.delivery + "}");
        EXPECT_EQ(utility->postageInfo(), c.line) << c.delivery;
    }
}

}  // namespace
