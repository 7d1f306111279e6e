/*
 * Checks that the item page's purchase answer, one nested JSON text, becomes a tree of typed
 * parts: purchase rule, tags, delivery and seller. The test builds the tree once and walks through
 * the parts with their getters. It then hangs the same detail on a ZMItem to see that the item's
 * answer about vouchers agrees with the tag.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMAuctionDetailItem.h"
#include "models/ZMItem.h"

namespace {

using namespace modeltest;
using namespace zm;

// The item page's purchase answer (every value a text, flags "true" or "false").
constexpr const char* kAuctionDetail = R"({
    "itemNumId": "1500012345678", "totalSoldQuantity": "321",
    "purchaseRule": {"isAllowShopCart": "true", "isAllowZezevo": "false", "isAllowIpad": "true"},
    "itemTags": {
        "virtual": {"value": "true", "tagName": "virtual"},
        "auction": {"value": "false"}, "voucher": {"value": "TRUE"}, "soldout": {"value": "1"},
        "seckillWap": {"value": "true", "params": {"start": "2012-06-11 10:00"}},
        "supermarket": {"value": "true"}, "notATag": {"value": "true"}
    },
    "delivery": {"deliveryFeeType": "1", "destination": "杭州", "title": "运费",
                 "deliveryFees": [{"title": "快递 10元"}, {"title": "EMS 20元", "price": "20"}]},
    "user": {"user_id": "123", "nick": "tea_shop", "seller_credit": {"level": "8"}}
})";

TEST_F(ModelTest, AuctionDetailBuildsWithItsParts) {
    auto detail = build<ZMAuctionDetailItem>(kAuctionDetail);
    EXPECT_EQ(detail->itemNumId(), "1500012345678");
    EXPECT_EQ(detail->totalSoldQuantity(), "321");
    ASSERT_TRUE(detail->purchaseRule());
    // The purchase flags stay texts, so "false" has to be compared and can't serve as a condition.
    EXPECT_EQ(detail->purchaseRule()->isAllowShopCart(), "true");
    EXPECT_EQ(detail->purchaseRule()->isAllowZezevo(), "false");

    const auto& tags = detail->itemTags();
    ASSERT_TRUE(tags);
    // "virtual" fills itemVirtual through the key map.
    ASSERT_TRUE(tags->itemVirtual());
    EXPECT_TRUE(tags->itemVirtual()->isTrue());
    EXPECT_EQ(tags->itemVirtual()->tagName(), "virtual");
    EXPECT_FALSE(tags->auction()->isTrue());
    EXPECT_FALSE(tags->voucher()->isTrue());  // only "true" counts
    // "1" does not count as true either, just like "TRUE" for the voucher.
    EXPECT_FALSE(tags->soldout()->isTrue());
    EXPECT_TRUE(tags->supermarket()->isTrue());
    // A tag missing from the answer is null, unlike "auction", which exists with the value
    // "false". Callers need the null check before isTrue().
    EXPECT_FALSE(tags->drunel());
    ASSERT_TRUE(tags->seckillWap());
    // The class of a tag depends on its key: the seckill tags become ZMSecKillItem, whose params
    // hold the start time.
    EXPECT_TRUE(tags->seckillWap()->isMemberOfClass(rt::classNamed("ZMSecKillItem")));
    EXPECT_EQ(tags->seckillWap()->params()["start"], fnd::Value("2012-06-11 10:00"));
    EXPECT_EQ(tags->classForKey("itemVirtual"), rt::classNamed("ZMAuctionTagItem"));
    EXPECT_EQ(tags->classForKey("seckillPc"), rt::classNamed("ZMSecKillItem"));

    ASSERT_TRUE(detail->delivery());
    EXPECT_EQ(detail->delivery()->deliveryFeeType(), "1");
    EXPECT_EQ(detail->delivery()->destination(), "杭州");
    // The titles alone are joined, so the separate price of "20" adds nothing. A delivery record
    // without fees gives an empty text.
    EXPECT_EQ(detail->delivery()->deliveryFeesString(), "快递 10元; EMS 20元");
    EXPECT_EQ(ZMModel::model<ZMAuctionDeliveryItem>()->deliveryFeesString(), "");

    // The seller's id reads as a number whether it came as a text or a number.
    ASSERT_TRUE(detail->user());
    EXPECT_EQ(detail->user()->user_id(), 123);
    EXPECT_EQ(detail->user()->seller_credit()->level(), 8);
    EXPECT_EQ(build<ZMAuctionDetailItem>(R"({"user": {"user_id": 123}})")->user()->user_id(), 123);

    // Hung on the item, its voucher tag decides the voucher question.
    auto item = build<ZMItem>(R"({"cid": 50019264})");
    item->setAuctionMoreDetail(detail);
    // The voucher tag holds "TRUE", which isTrue() refuses, so the item is not taken for a
    // voucher.
    EXPECT_FALSE(item->isTicketCodeAuction());
}

}  // namespace
