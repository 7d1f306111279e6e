/*
 * Checks how promotions turn an item's prices into the prices shown, by building models from JSON
 * texts and reading the derived values back. An item hands itself to its promotion and to the
 * parts inside it, and these take the prices to reduce from that back reference. The reference
 * does not own the item, so a test has to keep the item alive while it reads ranges. Rates count
 * in thousandths, and promPrice and activity_price in hundredths, so 800 means 0.8 and 1250 means
 * 12.50. Within a test later steps change the same objects, so their order matters.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMItem.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMMrfGroup.h"
#include "models/ZMMrfItem.h"
#include "models/ZMMrfJoinResult.h"
#include "models/ZMWapPromotionInfo.h"

namespace {

using namespace modeltest;
using namespace zm;

// An item priced 10 to 20 through its units, with the promotion answer of the item page.
constexpr const char* kPromotedItem = R"({
    "num_iid": 42, "price": "15",
    "skus": [{"properties": "1:2", "price": "10"}, {"properties": "1:3", "price": "20"}],
    "itemPromotion": {
        "limit_prom": {"idValue": "L1", "isInlimitPromotion": "true", "lpp": "800", "lpc": "2",
                       "limitQantity": "100", "limitPromotionPrice": "8.00", "remainingTime": "3600"},
        "fix_prom": {"promId": "", "policyId": "P9", "attributes": "price_range:12.00-15.00"},
        "mjs_prom": [{"mjsInfo": "满100送杯", "mjsGiftUrl": "http://gift.test/1"}],
        "unknown": 1
    }
})";

TEST_F(ModelTest, ItemPromotionPicksThePriceInForce) {
    auto item = build<ZMItem>(kPromotedItem);
    auto promotion = item->itemPromotion();
    ASSERT_TRUE(promotion);
    // Being present is not being in force: fix_prom is attached from the start, but it counts only
    // once it has a promId.
    ASSERT_TRUE(promotion->limit_prom() && promotion->fix_prom());
    ASSERT_EQ(promotion->mjs_prom().size(), 1u);
    EXPECT_EQ(promotion->mjs_prom()[0]->mjsInfo(), "满100送杯");

    // The back references point at the item without owning it.
    EXPECT_EQ(promotion->item(), item);
    EXPECT_EQ(promotion->limit_prom()->item(), item);
    EXPECT_EQ(promotion->mjs_prom()[0]->item(), item);

    EXPECT_TRUE(promotion->hasLimitPromotion());
    EXPECT_FALSE(promotion->hasDirectionalPromotion());  // no promId
    EXPECT_TRUE(promotion->hasManjiusongPromotion());
    EXPECT_TRUE(promotion->hasPricePromotion());
    EXPECT_EQ(promotion->effectedPricePromotion(), promotion->limit_prom());
    // The rate applies to the unit prices: 10 * 0.8 = 8.00 and 20 * 0.8 = 16.00. The item's own
    // price of 15 sets neither end.
    EXPECT_EQ(promotion->priceRange(), (std::vector<std::string>{"8.00", "16.00"}));
    EXPECT_EQ(promotion->priceRangeString(), "8.00~16.00");
    EXPECT_EQ(promotion->promotionId(), "L1");
    EXPECT_EQ(promotion->limitBuyCount(), 2);
    EXPECT_FALSE(promotion->isSellerPayPostage());

    // A directional price outranks the discount, a group buy outranks both.
    promotion->fix_prom()->setPromId("F1");
    EXPECT_EQ(promotion->effectedPricePromotion(), promotion->fix_prom());
    // The promId only puts the directional price in force; the id reported for it is the policyId.
    EXPECT_EQ(promotion->promotionId(), "P9");
    EXPECT_EQ(promotion->priceRangeString(), "12.00~15.00");
    // The price of 990 is in hundredths and comes out as 9.90, a single price whatever the units
    // cost. The postage flag is also read from this inner item.
    auto groupBuy = build<ZMItemMrfPromotion>(R"({"mrfKey": "k", "mrfItem": {"activity_price": 990, "pay_postage": "true"}})");
    promotion->setMrf_prom(groupBuy);
    EXPECT_EQ(groupBuy->item(), item);  // attached later, it gets the item too
    EXPECT_EQ(promotion->effectedPricePromotion(), groupBuy);
    EXPECT_EQ(promotion->priceRange(), std::vector<std::string>{"9.90"});
    EXPECT_TRUE(promotion->isSellerPayPostage());
    // The count of 2 belongs to the limit promotion, which is still attached but outranked, so it
    // no longer applies.
    EXPECT_EQ(promotion->limitBuyCount(), 0);

    // Dropping the item leaves the promotions without one.
    std::weak_ptr<ZMItem> gone = item;
    // This has to drop the last owning reference. If a promotion owned its item, the two would
    // keep each other alive and the weak pointer would not expire.
    item.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(promotion->item());
    EXPECT_FALSE(promotion->limit_prom()->item());
    // With no item there are no prices to reduce, so the range is empty and not the earlier 8.00
    // to 16.00.
    EXPECT_TRUE(promotion->limit_prom()->priceRange().empty());
}

TEST_F(ModelTest, ItemPromotionWithoutAnyInForce) {
    auto item = build<ZMItem>(R"({"price": "15", "itemPromotion": {
        "limit_prom": {"isInlimitPromotion": "true", "lpp": "800"}, "mjs_prom": []}})");
    auto promotion = item->itemPromotion();
    ASSERT_TRUE(promotion);
    EXPECT_FALSE(promotion->hasLimitPromotion());  // running, but without an id
    EXPECT_FALSE(promotion->hasPromotion());
    EXPECT_FALSE(promotion->effectedPricePromotion());
    EXPECT_EQ(promotion->promotionId(), "");
    // The unused rate must not reach the price: 15 * 0.8 would give 12.00, but the item's own text
    // is returned.
    EXPECT_EQ(promotion->priceRange(), std::vector<std::string>{"15"});
}

TEST_F(ModelTest, LimitAndDirectionalPriceRanges) {
    struct LimitCase {
        const char* lpp;
        std::vector<std::string> range;
    };
    // Reduced prices are written with two decimals, so even the rate 1000 turns the units' 10 and
    // 20 into 10.00 and 20.00. An empty rate counts as 0, not as "no discount", and brings both
    // ends to 0.00.
    const LimitCase limits[] = {
        {"800", {"8.00", "16.00"}},
        {"1000", {"10.00", "20.00"}},
        {"", {"0.00", "0.00"}},
    };
    auto item = build<ZMItem>(kPromotedItem);
    for (const LimitCase& c : limits) {
        auto limit = ZMModel::model<ZMItemLimitPromotion>();
        limit->setLpp(c.lpp);
        limit->setItem(item);
        EXPECT_EQ(limit->priceRange(), c.range) << c.lpp;
    }
    // An item without units gives its price as the stored text, which is why 10 stays "10" here
    // and does not become "10.00".
    auto plain = build<ZMItem>(R"({"price": "10"})");
    auto limit = build<ZMItemLimitPromotion>(R"({"lpp": 1000})");
    limit->setItem(plain);
    EXPECT_EQ(limit->priceRange(), std::vector<std::string>{"10"});  // a rate of 1 leaves the texts
    EXPECT_FLOAT_EQ(limit->limitPromotionRatio(), 1.0f);

    struct DirectionalCase {
        const char* attributes;
        const char* promPrice;
        std::vector<std::string> range;
    };
    // The sources are tried in order. A price_range attribute comes first, and equal ends shrink
    // to one price; it wins over promPrice in the second case. Without it promPrice is used, 1250
    // giving 12.50. With neither, the price of the attached item remains.
    const DirectionalCase directional[] = {
        {"price_range:12.00-12.00;x", "", {"12.00"}},
        {"price_range:12.00-15.00", "1250", {"12.00", "15.00"}},
        {"a:b;broken:c:d", "1250", {"12.50"}},
        {"", "", {"10"}},
    };
    for (const DirectionalCase& c : directional) {
        auto fix = ZMModel::model<ZMItemDirectionalPromotion>();
        fix->setAttributes(c.attributes);
        fix->setPromPrice(c.promPrice);
        fix->setItem(plain);
        EXPECT_EQ(fix->priceRange(), c.range) << c.attributes;
    }
    // Entries are split at semicolons and must have exactly one colon. The empty entry and "b:2:3"
    // are dropped, and the second "a" replaces the first, which leaves a=5 and c=4.
    auto parsed = build<ZMItemDirectionalPromotion>(R"({"attributes": "a:1;;b:2:3;c:4;a:5"})")->attributesDict();
    EXPECT_EQ(parsed, (std::map<std::string, std::string>{{"a", "5"}, {"c", "4"}}));
}

TEST_F(ModelTest, GatewayDirectionalPromotion) {
    struct Case {
        const char* json;
        const char* range;
        const char* lower;
        float price;
    };
    // No item is attached here, so nothing can stand in for a missing price and the last case
    // shows 0.00 with an empty lower price. Different ends keep their text, as in 12~15, while
    // equal ends and the lower price get two decimals. In the third case the range text is 12.5,
    // but the lower price comes from promPrice, 1100 giving 11.00.
    const Case cases[] = {
        {R"({"attributes": "price_range:12-15"})", "12~15", "12.00", 0},
        {R"({"attributes": "price_range:12-12"})", "12.00", "12.00", 0},
        {R"({"attributes": "price_range:12.5", "promPrice": "1100"})", "12.5", "11.00", 11.0f},
        {R"({"promPrice": 1250})", "12.50", "12.50", 12.5f},
        {R"({"promId": "1"})", "0.00", "", 0},
    };
    for (const Case& c : cases) {
        auto info = build<ZMWapPromotionInfo>(c.json);
        EXPECT_EQ(info->priceRange(), c.range) << c.json;
        EXPECT_EQ(info->lowerPriceOfRange(), c.lower) << c.json;
        EXPECT_FLOAT_EQ(info->promotionPrice(), c.price) << c.json;
    }
}

// One item of the group-buying service's list answer.
constexpr const char* kMrfItem = R"({
    "platform_id": 1, "category_id": "12", "original_price": 2990, "activity_price": "1990", "discount": "6.7",
    "pay_postage": "true", "current_stock": 50, "exist_hold_stock": "false", "sold_count": 7,
    "item_id": "1500099", "item_status": "AVAIL_BUY", "long_name": "保温杯", "pic_url": "T2abc.jpg",
    "online_end_time": 1339459200000, "online_start_time": "1339372800000", "seller_id": 88, "short_name": "杯"
})";

TEST_F(ModelTest, GroupBuyItemsAndGroups) {
    auto item = build<ZMMrfItem>(kMrfItem);
    EXPECT_EQ(item->activity_price(), 1990);
    EXPECT_EQ(item->item_id(), 1500099);
    // Times in milliseconds do not fit into 32 bits, so this field needs a 64-bit type whether it
    // arrives as text or as a number.
    EXPECT_EQ(item->online_start_time(), 1339372800000);
    EXPECT_FALSE(item->exist_hold_stock());
    EXPECT_EQ(item->fullPicUrl(), "http://img02.test/tps/T2abc.jpg");
    // Without a wide picture the ordinary one takes its place. The number in the host depends on
    // the picture name, so a new name can move the address to another host.
    EXPECT_EQ(item->fullWidePicUrl(), item->fullPicUrl());
    item->setPic_wide_url("W1wide.jpg");
    EXPECT_EQ(item->fullWidePicUrl(), "http://img01.test/tps/W1wide.jpg");
    item->setPic_url("x");
    EXPECT_EQ(item->fullPicUrl(), "http://img03.test/tps/x");

    // Codes are compared exactly, including case. The last entry follows a known status on the
    // same item, so it also shows that an unknown code resets the status to 0 and the title to
    // empty.
    const std::tuple<const char*, int, const char*> statuses[] = {
        {"WAIT_FOR_START", 1, "即将开始"}, {"AVAIL_BUY", 2, "正在出售"}, {"EXIST_HOLDER", 3, "还有机会"},
        {"NO_STOCK", 4, "卖光了"},         {"OUT_OF_TIME", 5, "已结束"},  {"avail_buy", 0, ""},
    };
    for (const auto& [code, status, title] : statuses) {
        item->setItem_status(code);
        EXPECT_EQ(item->itemStatus(), status) << code;
        EXPECT_EQ(item->itemStatusTitle(), title) << code;
    }

    auto group = build<ZMMrfGroup>(R"({"group_id": "9", "group_name": "今日", "platform_id": 1,
        "item_list": {"item_data": [{"short_name": "a"}, {"short_name": "b"}], "total": 2}})");
    EXPECT_EQ(group->group_id(), 9u);
    ASSERT_EQ(group->item_list().size(), 2u);
    EXPECT_EQ(group->item_list()[1]->short_name(), "b");
    // The list is read only from inside its item_data wrapper; a bare array leaves the group
    // empty.
    EXPECT_TRUE(build<ZMMrfGroup>(R"({"item_list": [{"short_name": "a"}]})")->item_list().empty());
}

TEST_F(ModelTest, JoinResultBecomesAGroupBuyPromotion) {
    auto joined = build<ZMMrfJoinResult>(R"({"key": "a%20b", "message": "ok", "result_code": 0, "url": "u"})");
    EXPECT_EQ(joined->result_code(), "0");
    // The key of the answer becomes the key of a new promotion's group-buy part, with percent
    // escapes decoded: "a%20b" turns into "a b".
    auto promotion = joined->itemPromotionObject();
    ASSERT_TRUE(promotion && promotion->mrf_prom());
    EXPECT_EQ(promotion->mrf_prom()->mrfKey(), "a b");
    EXPECT_TRUE(promotion->hasMirafeoPromotion());
    EXPECT_FALSE(promotion->item());

    auto item = build<ZMItem>(R"({"price": "15"})");
    item->setItemPromotion(promotion);
    // Attaching the promotion must also pass the item on to a group-buy part that was there
    // before.
    EXPECT_EQ(promotion->mrf_prom()->item(), item);
    // Until the group-buy item is known, its price is the item's.
    EXPECT_EQ(promotion->priceRange(), std::vector<std::string>{"15"});

    // An escape that cannot be decoded empties the whole key, yet the promotion and its part are
    // still created.
    EXPECT_EQ(build<ZMMrfJoinResult>(R"({"key": "a%zz"})")->itemPromotionObject()->mrf_prom()->mrfKey(), "");
}

}  // namespace
