/*
 * Checks the item models for the platform's item answer, the gateway's search answer, favourites
 * and search lists. JSON goes through build into the setters, which convert numbers given as text,
 * tidy titles and picture addresses and fill gaps from other keys; the tests then read plain
 * fields and values derived from them, such as price ranges, links and unit dimensions. Some
 * models are also archived and read back, which keeps only their listed keys. Tests share nothing
 * but the constant JSON texts, while steps inside one test often build on the state left by the
 * step before.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMAuctionDetailItem.h"
#include "models/ZMFavoriteItem.h"
#include "models/ZMItem.h"
#include "models/ZMItemSearch.h"
#include "models/ZMLocation.h"
#include "models/ZMShop.h"
#include "models/ZMUser.h"
#include "models/ZMWapItem.h"

namespace {

using namespace modeltest;
using namespace zm;

// An item as the open platform's item answer carries it.
constexpr const char* kPlatformItem = R"({
    "num_iid": 1500012345678, "iid": "abc", "title": "<span class=H>茶</span>杯&amp;碟&mdash;套装",
    "nick": "tea_shop", "cid": "50019264", "price": "10.00", "stuff_status": "unused",
    "location": {"state": "浙江", "city": "杭州"},
    "item_imgs": [{"id": 1, "url": "http://img.test/first.jpg", "position": 0}, {"id": 2, "url": "second.jpg"}],
    "skus": [{"sku_id": "301", "properties": "1:2", "price": "8.00", "quantity": "5"},
             {"sku_id": 302, "properties": "1:3", "price": "12"}],
    "props_name": "1:2:颜色:红;1:3:颜色:蓝", "has_discount": "true", "is_virtual": 0,
    "sellerInfo": {"nick": "tea_shop", "seller_credit": {"level": 6}},
    "extraProperties": {"zks": "k9"}, "unknown_field": [1, 2, 3], "postage_id": null
})";

TEST_F(ModelTest, ItemBuildsFromAPlatformAnswer) {
    auto item = build<ZMItem>(kPlatformItem);
    // The id is larger than 32 bits can hold, so a narrower type anywhere on the way would change
    // it.
    EXPECT_EQ(item->num_iid(), 1500012345678);
    // The highlighting tags vanish, while &amp; turns into a space and not into an ampersand.
    EXPECT_EQ(item->title(), "茶杯 碟—套装");
    EXPECT_EQ(item->cid(), 50019264u);
    EXPECT_TRUE(item->has_discount());
    EXPECT_FALSE(item->is_virtual());
    // Absent numbers do not share one default: a volume that was not given reads as UINT32_MAX,
    // but a postage_id given as null reads as 0. Code that shows or sums volumes has to check for
    // the first.
    EXPECT_EQ(item->volume(), UINT32_MAX);  // no volume given
    EXPECT_EQ(item->postage_id(), 0u);
    EXPECT_EQ(item->stuffStatusTitle(), "闲置");

    // The location is held as a general value, so the object inside has to be cast back before
    // use. The cast gives null if something else is stored.
    auto location = std::dynamic_pointer_cast<ZMLocation>(item->location().objectValue());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->city(), "杭州");

    ASSERT_EQ(item->item_imgs().size(), 2u);
    EXPECT_EQ(item->item_imgs()[1]->id(), 2);
    EXPECT_EQ(item->pic_url(), "http://img.test/first.jpg");  // no picture of its own: the first one
    ASSERT_EQ(item->skusCount(), 2);
    EXPECT_EQ(item->skus()[0]->sku_id(), 301);
    EXPECT_EQ(item->skus()[0]->quantity(), 5u);
    ASSERT_TRUE(item->sellerInfo());
    ASSERT_TRUE(item->sellerInfo()->seller_credit());
    EXPECT_EQ(item->sellerInfo()->seller_credit()->level(), 6);

    // The ends are the units' 8.00 and 12, the latter padded to two decimals. The item's own 10.00
    // lies between them and does not show.
    EXPECT_EQ(item->priceRangeString(), "8.00~12.00");
    EXPECT_TRUE(item->isTicketCodeAuction());  // by its category
    EXPECT_EQ(item->zumkeParams(), "zks=k9;");
    EXPECT_EQ(item->itemLinkForWeb(), "http://web.test/item.htm?id=1500012345678");
    EXPECT_EQ(item->itemLinkForWap(), "http://m.test/auction/item_detail-0db2-1500012345678.jhtml");
}

TEST_F(ModelTest, ItemTitleKeepsOnlyTheFourReplacements) {
    // The closing tag is removed on its own, so the third title loses it although its opening tag
    // stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a&amp;b <span class=H>c</span>&mdash;d", "a b c—d"},
        {"&lt;b&gt; &quot;x&quot;", "&lt;b&gt; &quot;x&quot;"},  // other entities stay
        {"<span class=h>x</span>", "<span class=h>x"},          // the opening tag is matched exactly
        {"", ""},
    };
    for (const auto& [given, stored] : cases) {
        auto item = ZMModel::model<ZMItem>();
        item->setTitle(given);
        EXPECT_EQ(item->title(), stored) << given;
    }
}

TEST_F(ModelTest, ItemPriceRanges) {
    struct Case {
        const char* price;
        std::vector<const char*> skuPrices;
        std::vector<std::string> range;
    };
    // Prices are compared as numbers, so "10" and "10.0" make one price. With units the result has
    // two decimals. In the last case the unit without a price does not pull the low end to 0; the
    // item's 3 provides it.
    const Case cases[] = {
        {"10", {"8", "12"}, {"8.00", "12.00"}},
        {"10", {"10", "10.0"}, {"10.00"}},
        {"9.5", {}, {"9.5"}},  // without units the price as stored
        {"", {}, {}},
        {"", {"8", "12.5"}, {"8.00", "12.50"}},  // a missing item price is no price of 0
        {"3", {"", "7"}, {"3.00", "7.00"}},
    };
    for (const Case& c : cases) {
        auto item = ZMModel::model<ZMItem>();
        item->setPrice(c.price);
        std::vector<rt::Ref<ZMSku>> skus;
        for (const char* price : c.skuPrices) {
            skus.push_back(ZMModel::model<ZMSku>());
            skus.back()->setPrice(price);
        }
        item->setSkus(skus);
        EXPECT_EQ(item->priceRange(), c.range) << c.price;
    }

    auto item = build<ZMItem>(kPlatformItem);
    auto chosen = item->skus()[1];
    item->setSelectedSku(chosen);
    // A chosen unit narrows the range to its own price, given as stored: "12" and not "12.00".
    EXPECT_EQ(item->priceRangeWithSku(), std::vector<std::string>{"12"});
    item->setSkus(item->skus());  // the same units keep the choice
    EXPECT_EQ(item->selectedSku(), chosen);
    // The test still holds the chosen unit here, so the selection cannot simply expire. The setter
    // itself has to drop a selection that is not among the new units.
    item->setSkus({ZMModel::model<ZMSku>()});
    EXPECT_FALSE(item->selectedSku());
    // The new unit has no price of its own, so the item's 10.00 is the whole range.
    EXPECT_EQ(item->priceRangeWithSku(), std::vector<std::string>{"10.00"});

    // The selection is not owned: it goes with the units that own it.
    item->setSelectedSku(item->skus()[0]);
    item->setSkus({});
    EXPECT_FALSE(item->selectedSku());
    EXPECT_EQ(item->priceRangeString(), "10.00");
}

TEST_F(ModelTest, ItemPropertyValuesAndUnitDimensions) {
    auto item = build<ZMItem>(kPlatformItem);
    // The entries of props_name read as property id, value id, property name and value name. Both
    // units use property 1, so there is one dimension, and its two values come from 1:2 and 1:3.
    auto lists = item->skuPropsList();
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 1u);
    const auto& colour = lists->front();
    EXPECT_EQ(colour->pid(), 1);
    EXPECT_EQ(colour->name(), "颜色");
    ASSERT_EQ(colour->props().size(), 2u);
    EXPECT_EQ(colour->props()[0]->prop_name(), "红");
    EXPECT_EQ(colour->props()[1]->prop_name(), "蓝");
    // The map and the dimensions have to share the same value objects, not hold equal copies.
    EXPECT_EQ(item->propValuesMap().at("1:3"), colour->props()[1]);

    // Aliases rename known values and add unknown ones; a change of them is seen at once.
    item->setProperty_alias("1:3:天蓝;5:6:x;broken");
    const auto& values = item->propValuesMap();
    EXPECT_EQ(values.at("1:3")->prop_name(), "天蓝");
    ASSERT_TRUE(values.contains("5:6"));
    EXPECT_EQ(values.at("5:6")->name(), "自定义属性");
    EXPECT_EQ(values.at("5:6")->prop_name(), "x");
    // The three values are 1:2, the renamed 1:3 and the added 5:6. The entry "broken" has too few
    // parts and is skipped.
    EXPECT_EQ(values.size(), 3u);

    // A unit naming an unknown value leaves no dimensions.
    auto stray = ZMModel::model<ZMSku>();
    // The first value, 1:2, is known, but a single unknown one is enough to give up the whole list
    // instead of returning part of it.
    stray->setProperties("1:2;9:9");
    item->setSkus({stray});
    EXPECT_FALSE(item->skuPropsList());
}

TEST_F(ModelTest, ItemNumericIdIsNoneWhenUnknown) {
    const std::pair<fnd::Value, std::optional<std::int64_t>> cases[] = {
        {123, 123},
        {"123", 123},
        {123.0, 123},
        {"12.5", std::nullopt},
        {"abc", std::nullopt},
        {fnd::Value::dictionary({{"id", 1}}), std::nullopt},
    };
    for (const auto& [given, stored] : cases) {
        auto item = ZMModel::model<ZMItem>();
        // An old id is set first, because a value that is no whole number must clear it. Keeping 7
        // would leave the item pointing at another one.
        item->setNum_iid(7);
        item->setValueForKey(given, "num_iid");
        EXPECT_EQ(item->num_iid(), stored) << given.debugDescription();
    }
    EXPECT_FALSE(ZMModel::model<ZMItem>()->num_iid());
    // Without an id there is no link at all, rather than one with an empty or zero id.
    EXPECT_EQ(ZMModel::model<ZMItem>()->itemLinkForWeb(), "");
}

TEST_F(ModelTest, ItemSmallRules) {
    const std::pair<const char*, const char*> conditions[] = {
        {"new", "全新"}, {"unused", "闲置"}, {"second", "二手"}, {"", ""}};
    for (const auto& [status, title] : conditions) {
        auto item = ZMModel::model<ZMItem>();
        item->setStuff_status(status);
        EXPECT_EQ(item->stuffStatusTitle(), title) << status;
    }

    // With the item page's detail loaded, only its voucher tag decides.
    auto voucher = build<ZMItem>(R"({"cid": 50019264, "auctionMoreDetail": {"itemTags": {"voucher": {"value": "false"}}}})");
    EXPECT_FALSE(voucher->isTicketCodeAuction());
    auto tagged = build<ZMItem>(R"({"cid": 1, "auctionMoreDetail": {"itemTags": {"voucher": {"value": "true"}}}})");
    EXPECT_TRUE(tagged->isTicketCodeAuction());
    // A detail without tags must be read without failing and gives no voucher.
    EXPECT_FALSE(build<ZMItem>(R"({"cid": 1, "auctionMoreDetail": {}})")->isTicketCodeAuction());
    EXPECT_FALSE(build<ZMItem>(R"({"cid": 1})")->isTicketCodeAuction());

    EXPECT_EQ(build<ZMItem>(R"({"extraProperties": {"other": 1}})")->zumkeParams(), "");
}

// An item of the gateway's search answer.
constexpr const char* kWapItem = R"({
    "item_id": "20001", "title": "杯子", "price": "12.50元", "priceWithRate": "10.00元",
    "pic_path": "http://q.wimg.test/bao/uploaded/abc.jpg_80x80.jpg?x=1", "location": "浙江 杭州",
    "quantity": 9, "sold": "3", "isB2c": "1", "isprepay": "0", "ordinaryPostFee": "5.00", "autoPost": "false",
    "fastPostFee": "12.00", "promoted_service": "2,4", "auctionFlag": "x", "isInLimitPromotion": "true",
    "directionalPromotion": {"promId": "7", "promPrice": "950"}
})";

TEST_F(ModelTest, WapItemRules) {
    auto item = build<ZMWapItem>(kWapItem);
    EXPECT_EQ(item->num_iid(), 20001);  // from item_id
    // The currency sign is cut off, which leaves a text that can be read as a number. A price made
    // of the sign alone becomes empty further down.
    EXPECT_EQ(item->price(), "12.50");
    EXPECT_EQ(item->priceWithRate(), "10.00");
    EXPECT_EQ(item->pic_path(), "http://itq.wimg.test/bao/uploaded/abc.jpg_80x80.jpg");
    // With no picture address of its own, the item takes pic_path without its last ten characters,
    // the length of "_80x80.jpg". That yields the full-size picture, and it explains why the
    // ten-character path below leaves nothing.
    EXPECT_EQ(item->pic_url(), "http://itq.wimg.test/bao/uploaded/abc.jpg");
    EXPECT_EQ(item->quantity(), "9");
    // Of the ordinary fee of 5.00 and the fast fee of 12.00, the fast one is reported here.
    EXPECT_EQ(item->post_fee(), "12.00");
    // The listed numbers are combined into one: 2 and 4 give 6.
    EXPECT_EQ(item->promotedService(), "6");
    EXPECT_EQ(item->locationString(), "浙江 杭州");
    ASSERT_TRUE(item->directionalPromotion());
    EXPECT_EQ(item->directionalPromotion()->priceRange(), "9.50");
    EXPECT_TRUE(item->isLimitPromotionAuction());
    // The rate is the reduced price over the full one, 10.00 / 12.50 = 0.8.
    EXPECT_FLOAT_EQ(item->limitPromotionRate(), 0.8f);
    EXPECT_EQ(item->limitPromotionPriceRange(), "10.00");

    item->setPrice("元");
    EXPECT_EQ(item->price(), "");
    item->setPic_path("http://other.test/abc.jpg_80x80.jpg?keep=1");  // another host is kept as given
    EXPECT_EQ(item->pic_path(), "http://other.test/abc.jpg_80x80.jpg?keep=1");
    item->setPic_path("0123456789");
    EXPECT_EQ(item->pic_url(), "");  // nothing left once the suffix goes
    item->setPic_url("own.jpg");
    EXPECT_EQ(item->pic_url(), "own.jpg");

    auto services = ZMModel::model<ZMWapItem>();
    // Reading the combined number back lists the bits that are set, counted from 0: 6 is 2 + 4,
    // hence bits 1 and 2. The list is therefore not the text "2,4" that produced 6 above.
    services->setPromotedService("6");
    EXPECT_EQ(services->promoted_service(), "1,2");
    EXPECT_EQ(ZMModel::model<ZMWapItem>()->promotedService(), "");
    EXPECT_EQ(ZMModel::model<ZMWapItem>()->promoted_service(), "");

    auto place = build<ZMWapItem>(R"({"location": {"state": "浙江", "city": "杭州"}})");
    EXPECT_EQ(place->locationString(), "浙江 杭州");
    EXPECT_EQ(ZMModel::model<ZMWapItem>()->locationString(), "");
    // A price of 0 cannot serve as a divisor, so the rate stays at 1, which means no reduction.
    EXPECT_FLOAT_EQ(build<ZMWapItem>(R"({"price": "0", "isInLimitPromotion": "true"})")->limitPromotionRate(), 1.0f);
}

TEST_F(ModelTest, WapItemKeepsItsStoredFormat) {
    auto item = build<ZMWapItem>(kWapItem);
    fnd::Dictionary stored = item->toDictionary();
    // Comparing the key lists also fixes their order. Values are stored in converted form under
    // these names, so renaming a key would lose that field in entries already saved.
    EXPECT_EQ(stored.keys(), (std::vector<std::string>{"pic_path", "item_id", "quantity", "isprepay", "sold", "isB2c",
                                                       "ordinaryPostFee", "autoPost", "promotedService", "auctionFlag",
                                                       "pic_url", "num_iid", "title", "price"}));
    EXPECT_EQ(stored["num_iid"], fnd::Value(std::int64_t{20001}));
    EXPECT_EQ(stored["promotedService"], fnd::Value("6"));

    // The browsing history reads the dictionaries back as items.
    auto again = ZMModel::modelWithJSON<ZMWapItem>(fnd::Value(stored));
    EXPECT_EQ(again->toDictionary(), stored);
    EXPECT_EQ(again->pic_url(), item->pic_url());

    for (auto coding : {rt::ArchiveCoding::Keyed, rt::ArchiveCoding::Unkeyed}) {
        auto copy = roundTrip(item, coding);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->toDictionary(), stored);
        EXPECT_EQ(copy->sellerLoc(), "");  // not archived
        // The source item had this promotion, but its key is not among the stored ones.
        EXPECT_FALSE(copy->directionalPromotion());
    }
}

TEST_F(ModelTest, FavoriteEntriesFillTheirGaps) {
    // The favourites answer uses keys of its own, which fill nick, num_iid and pic_url. A relative
    // picture path gets the picture server put in front.
    auto entry = build<ZMFavoriteItem>(R"({
        "itemNumId": "555", "ownernick": "seller", "picurl": "i1/x.jpg", "title": "杯",
        "itemType": "1", "collectInfoId": "c1", "sellerSum": "95"
    })");
    EXPECT_EQ(entry->nick(), "seller");
    EXPECT_EQ(entry->pic_url(), "http://img.test/tps/i1/x.jpg");
    EXPECT_EQ(entry->num_iid(), 555);
    EXPECT_EQ(entry->favoriteType(), 1);
    EXPECT_FALSE(entry->shopItem());

    // A field the entry already has wins over its substitute, and its picture is kept as given,
    // without the server prefix.
    auto own = build<ZMFavoriteItem>(R"({"nick": "n", "num_iid": 1, "pic_url": "p.jpg", "ownernick": "o",
                                         "itemNumId": "2", "picurl": "q.jpg"})");
    EXPECT_EQ(own->nick(), "n");
    EXPECT_EQ(own->num_iid(), 1);
    EXPECT_EQ(own->pic_url(), "p.jpg");
    // With no picture in either key the result stays empty instead of being the bare server
    // prefix.
    EXPECT_EQ(build<ZMFavoriteItem>(R"({"title": "x"})")->pic_url(), "");

    // For type 0 the entry describes a shop, so itemNumId is the shop's id and the other fields
    // move to the shop. The sellerSum of 95 is a score, not a grade: it falls into the band
    // starting at 91 and gives grade 4.
    auto shopEntry = build<ZMFavoriteItem>(R"({"itemType": "0", "itemNumId": "77", "title": "茶铺",
                                               "ownernick": "boss", "sellerSum": "95", "picurl": "logo.png"})");
    EXPECT_EQ(shopEntry->favoriteType(), 0);
    auto shop = shopEntry->shopItem();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->sid(), 77);
    EXPECT_EQ(shop->title(), "茶铺");
    EXPECT_EQ(shop->nick(), "boss");
    EXPECT_EQ(shop->sellerGrade(), 4u);
    EXPECT_EQ(shop->pic_path(), "http://img.test/tps/logo.png");
}

TEST_F(ModelTest, SearchAnswerWithWrappedLists) {
    // A list may come inside a wrapper object, like items, or bare, like item_categories. Both
    // forms have to end up as plain lists.
    auto search = build<ZMItemSearch>(R"({
        "items": {"item": [{"num_iid": 1, "title": "a"}, {"num_iid": 2, "title": "b"}]},
        "item_categories": [{"category_id": "50", "count": 3}]
    })");
    ASSERT_EQ(search->items().size(), 2u);
    EXPECT_EQ(search->items()[1]->title(), "b");
    ASSERT_EQ(search->item_categories().size(), 1u);
    EXPECT_EQ(search->item_categories()[0]->category_id(), 50);

    auto copy = roundTrip(search);
    ASSERT_TRUE(copy);
    // The lists are archived with their elements, so the copy has complete items and categories
    // and not just counts.
    ASSERT_EQ(copy->items().size(), 2u);
    EXPECT_EQ(copy->items()[0]->num_iid(), 1);
    EXPECT_EQ(copy->items()[0]->title(), "a");
    EXPECT_EQ(copy->item_categories()[0]->count(), 3);

    EXPECT_TRUE(build<ZMItemSearch>(R"({"items": {}})")->items().empty());
}

}  // namespace
