/*
 * Checks ZMKgwItemDetailModel_v3, which turns one load answer into the texts and yes/no answers of
 * an item page. Most tests pass JSON through loaded(), which hands the model a finished request,
 * so the derived values can be read at once. Two tests load through the sandbox instead and wait
 * on a Listener, which keeps load and area messages in one list. An external promotion or a new
 * area is applied to a model already loaded, and the tests check what is recomputed, what is kept
 * and that a failed change leaves the old state.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWItemDetailRequest.h"
#include "models/ZMItemImg.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMUser.h"
#include "models/ZMWapItem.h"
#include "shopping/item/ItemClasses.h"
#include "shopping/item/ZMKgwItemDetailModel_v3.h"

namespace {

using zm::ZMKgwItemDetailModel_v3;
using zm::ZMModel;

// Records the load and area-change messages.
class Listener : public zm::ZMKgwItemDetailDelegate, public zm::ZMKgwItemAreaChangeDelegate {
public:
    // Each load entry carries the status the model has while it is sending the message, so a test
    // can check that the status was set before the delegate heard of it.
    void itemDetailLoadStarted(ZMKgwItemDetailModel_v3& model) override { heard.push_back("started " + std::to_string(model.loadStatus())); }
    void itemDetailLoadSucceed(ZMKgwItemDetailModel_v3& model) override { heard.push_back("loaded " + std::to_string(model.loadStatus())); }
    void itemDetailLoadFailedRequest(ZMKgwItemDetailModel_v3& model, zm::KGWItemDetailRequest& request) override {
        heard.push_back("failed " + std::to_string(model.loadStatus()) + " " +
                        (request.responseError() ? request.responseError()->code() : std::string()));
    }
    void areaChangeLoadSucceed(ZMKgwItemDetailModel_v3&) override { heard.push_back("area changed"); }
    void areaChangeLoadFail(ZMKgwItemDetailModel_v3&) override { heard.push_back("area failed"); }
    std::vector<std::string> heard;
};

class ItemDetailModelTest : public modeltest::ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::item::registerClasses();
    }
    // A model that has read this load answer ("data").
    static rt::Ref<ZMKgwItemDetailModel_v3> loaded(std::string_view data, const std::function<void(ZMKgwItemDetailModel_v3&)>& before = {}) {
        // `before` runs ahead of the answer, so what it sets is already there when the model works
        // out its values. Left out, it is an empty function, and calling that would throw, hence
        // the test.
        auto model = ZMKgwItemDetailModel_v3::initWithItemId("1");
        if (before)
            before(*model);
        auto request = zm::KGWItemDetailRequest::create();
        request->setResponseJSON(fnd::Json::read(data));
        model->itemDetailRequestDidSucceed(request);
        return model;
    }
    void waitFor(const std::shared_ptr<Listener>& listener, std::size_t count) {
        // `count` is the total since the listener was made: a test that goes on waits for 2, then
        // 3, then 4. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(runUntil([&] { return listener->heard.size() >= count; }));
    }
    static std::vector<std::string> valueNames(const zm::ZMKgwItemProperty& property) {
        std::vector<std::string> names;
        for (const auto& value : property.values())
            names.push_back(value->name());
        return names;
    }
};

TEST_F(ItemDetailModelTest, PriceRangeInFenOrBySkuAndThePromotionPrice) {
    struct Case {
        const char* data;
        const char* priceRange;
        std::optional<std::string> promotionPrice;
    };
    // In the first row 12345 fen become 123.45. In the SKU row the unit priced 1 is passed over
    // because it is not valid. In the promotion row "a" has no price, so "b" decides; its dash
    // turns into "~", no unit is added, and "c" is not used. The last two rows differ in one
    // thing: 80.00 is another price than 100.00 and is shown, an equal 100.00 is not.
    const Case cases[] = {
        // Without SKUs: the item price in fen; no promotion and no other valid price.
        {R"({"item": {"price": "12345"}})", "123.45元", std::nullopt},
        // By SKU: the first valid price unit, as sent.
        {R"({"item": {"price": "9900", "sku": "true"}, "priceUnits": [{"price": "1", "valid": "false"},
            {"price": "99.00-128.00", "valid": "true"}]})", "99.00-128.00元", std::nullopt},
        {R"({"item": {"sku": "true"}})", "错误价格元", std::nullopt},
        // Group buying: the activity price, unless a promotion names a price.
        {R"({"item": {"price": "9900"}, "mrfItemInfo": {"activityPrice": "5900"}})", "99.00元", "59.00元"},
        {R"({"item": {"price": "9900"}, "mrfItemInfo": {"activityPrice": "5900"},
            "promotion": [{"name": "a"}, {"name": "b", "price": "50-60"}, {"name": "c", "price": "1"}]})", "99.00元", "50~60"},
        // No promotion, another valid price: that price.
        {R"({"item": {"price": "10000"}, "priceUnits": [{"price": "80.00", "valid": "true"}]})", "100.00元", "80.00元"},
        {R"({"item": {"price": "10000"}, "priceUnits": [{"price": "100.00", "valid": "true"}]})", "100.00元", std::nullopt},
    };
    for (const Case& c : cases) {
        auto model = loaded(c.data);
        EXPECT_EQ(model->itemPriceRange(), c.priceRange) << c.data;
        EXPECT_EQ(model->promotionPrice(), c.promotionPrice) << c.data;
        EXPECT_EQ(model->loadStatus(), ZMKgwItemDetailModel_v3::Loaded);
    }
}

TEST_F(ItemDetailModelTest, RowsOfAttributesAndSkuProperties) {
    // A has an alias and appears as 甲, B has none and keeps its name. 产地 has no values but still
    // gets an empty row, which keeps names and values in step.
    auto plain = loaded(R"({"item": {"price": "100"}, "props": [{"propName": "品牌",
        "values": [{"name": "A", "valueAlias": "甲"}, {"name": "B"}]}, {"propName": "产地", "values": []}]})");
    EXPECT_EQ(plain->spuNames(), (std::vector<std::string>{"品牌", "产地"}));
    EXPECT_EQ(plain->spuValues(), (std::vector<std::string>{"甲, B", ""}));
    EXPECT_FALSE(plain->skuNames()) << "an item without SKUs leaves the SKU rows unset";

    auto skus = loaded(R"({"item": {"sku": "true"}, "sku": {"props": [{"propName": "颜色", "values": [{"name": "红"}, {"name": "蓝"}]}]}})");
    EXPECT_EQ(skus->skuNames(), std::vector<std::string>{"颜色"});
    EXPECT_EQ(skus->skuValues(), std::vector<std::string>{"红, 蓝"});
    ASSERT_EQ(skus->tmpprops().size(), 1u);
    // Two separate objects mean that narrowing the choices in skuInfo leaves tmpprops whole.
    EXPECT_NE(skus->tmpprops()[0], skus->skuInfo()->props()[0]) << "a separate reading";
}

TEST_F(ItemDetailModelTest, ExternalPromotionRecomputesAtOnceAndEachRunStartsClean) {
    // The trade block allows both buying and the cart; the refusal below comes from mrfItemInfo
    // being there.
    auto model = loaded(R"({"item": {"price": "9900"}, "mrfItemInfo": {"activityPrice": "5900"}, "trade": {"buySupport": "true", "cartSupport": "true"}})");
    EXPECT_EQ(model->promotionPrice(), std::optional<std::string>("59.00元"));
    EXPECT_FALSE(model->canBuy()) << "a group-buying item is bought only after joining";
    // The external activity price of 4900 fen replaces the 5900 of the load answer. The promotion
    // also opens buying, while the cart stays closed.
    model->setExternalPromotion(ZMModel::modelWithJSON<zm::ZMItemPromotion>(
        fnd::Json::read(R"({"mrf_prom": {"mrfKey": "k1", "mrfItem": {"activity_price": 4900}}})")));
    EXPECT_EQ(model->promotionPrice(), std::optional<std::string>("49.00元"));
    EXPECT_TRUE(model->canBuy());
    EXPECT_FALSE(model->canAddToCart());

    // A promotion price of an earlier run does not survive into one that finds none.
    auto again = loaded(R"({"item": {"price": "10000"}, "promotion": [{"name": "p", "price": "90"}]})");
    EXPECT_EQ(again->promotionPrice(), std::optional<std::string>("90"));
    auto request = zm::KGWRequest::requestWithMethod(ZMKgwItemDetailModel_v3::kChangeAreaApi);
    // This answer names no promotions, so the 90 expected below rests on the list that came with
    // the load.
    request->setResponseJSON(fnd::Json::read(R"({"item": {"price": "10000"}, "areaId": "2"})"));
    again->changeAreaRequestDidSucceed(request);
    EXPECT_EQ(again->promotionPrice(), std::optional<std::string>("90")) << "the promotions stay with an area change";
}

TEST_F(ItemDetailModelTest, PostagePromotionLinesAndAreaNames) {
    struct Postage {
        const char* delivery;
        const char* line;
    };
    // Type 1 uses the destination and joins the fee titles. Types 2 and 0 print the title from the
    // answer for the whole country, so destination A and fee x in the second row are not used.
    for (const Postage& c : {Postage{R"({"deliveryFeeType": "1", "destination": "A", "deliveryFees": [{"title": "x"}, {"title": "y"}]})", "运费(至A): x; y"},
                             Postage{R"({"deliveryFeeType": "2", "title": "卖家承担运费", "destination": "A", "deliveryFees": [{"title": "x"}]})", "运费(至全国): 卖家承担运费"},
                             Postage{R"({"deliveryFeeType": "0", "title": "t"})", "运费(至全国): t"}}) {
        auto model = loaded(std::string(R"({"delivery": )") + c.delivery + "}");
        EXPECT_EQ(model->deliveryInfo(), c.line) << c.delivery;
    }

    // The two entries named N join on one line, at the place of the first. The nameless entry is
    // dropped, and so is E, whose description only repeats its name. Of the price units, 限时价 gives
    // a line for its time and one for its limit; 原价 has neither and gives none.
    auto promoted = loaded(R"({"promotion": [{"name": "N", "description": "d1"}, {"name": "M", "description": "m"},
        {"name": "N", "description": "d2"}, {"name": "", "description": "nameless"}, {"name": "E", "description": "E"}],
        "priceUnits": [{"name": "限时价", "limitTime": "3天", "limitDesc": "每人限购2件"}, {"name": "原价"}]})");
    EXPECT_EQ(promoted->promotionInfo(), "N: d1; d2\nM: m\n限时价：3天\n每人限购2件");
    EXPECT_EQ(loaded("{}")->promotionInfo(), "");

    // 330000 is an outer area and gives its own name; 110100 lies inside one and gives both names
    // joined. 330100 occurs inside 浙江 and again as an outer area, and the later entry decides.
    auto areas = loaded(R"({"mallInfo": {"soldAreas": [
        {"name": "浙江", "cityId": "330000", "areas": [{"name": "杭州", "cityId": "330100"}]},
        {"name": "别名", "cityId": "330100"}, {"name": "北京", "cityId": "110000", "areas": [{"name": "北京", "cityId": "110100"}]}]}})");
    EXPECT_EQ(areas->getFullName("330000"), "浙江");
    EXPECT_EQ(areas->getFullName("110100"), "北京北京");
    EXPECT_EQ(areas->getFullName("330100"), "别名") << "the last match wins";
    EXPECT_EQ(areas->getFullName("999"), "");
    EXPECT_EQ(loaded("{}")->getFullName("330000"), "");
}

TEST_F(ItemDetailModelTest, FlashSaleCountdown) {
    // The clock stands at 2012-06-11 08:00:00 in Shanghai.
    struct Case {
        const char* tag;
        std::optional<std::string> left;
    };
    // From 08:00:00 to 09:01:01 the next day is one day, one hour, one minute and a second, and
    // the second is dropped. A zero hour is left out, but minutes are shown even at 0. The tag
    // value has to contain the 64: 68 is 64 + 4 and counts, 4 alone does not. A start in the past
    // or an unreadable one gives no countdown.
    const Case cases[] = {
        {R"({"value": "64", "params": {"seckillstart": "2012-06-12 09:01:01"}})", "1天1小时1分钟"},
        {R"({"value": "68", "params": {"seckillstart": "2012-06-11 08:00:59"}})", "0分钟"},
        {R"({"value": "64", "params": {"seckillstart": "2012-06-12 08:00:30"}})", "1天0分钟"},
        {R"({"value": "4", "params": {"seckillstart": "2012-06-12 09:01:01"}})", std::nullopt},
        {R"({"value": "64", "params": {"seckillstart": "2012-06-11 07:59:00"}})", std::nullopt},
        {R"({"value": "64", "params": {"seckillstart": "soon"}})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(std::string(R"({"item": {"tag": )") + c.tag + "}}")->seckillWattingTime(), c.left) << c.tag;
}

TEST_F(ItemDetailModelTest, OfferTests) {
    struct Case {
        const char* data;
        int fromType;
        const char* external;
        bool canBuy, canAddToCart;
    };
    const char* joined = R"({"mrf_prom": {"mrfKey": "k"}})";
    const char* other = R"({"limit_prom": {"idValue": "l", "isInlimitPromotion": "true"}})";
    // A fromType of 1 refuses both offers although the trade block allows them, and an empty
    // answer refuses both as well. An empty mrfItemInfo is enough to make a group-buying item:
    // buying then needs the joined promotion. That promotion closes the cart even without
    // mrfItemInfo; the limit promotion changes nothing.
    const Case cases[] = {
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}})", 0, nullptr, true, true},
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}})", 1, nullptr, false, false},
        {R"({"trade": {"buySupport": "false", "cartSupport": "true"}})", 0, nullptr, false, true},
        {R"({})", 0, nullptr, false, false},
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}, "mrfItemInfo": {}})", 0, nullptr, false, false},
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}, "mrfItemInfo": {}})", 0, joined, true, false},
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}})", 0, joined, true, false},
        {R"({"trade": {"buySupport": "true", "cartSupport": "true"}})", 0, other, true, true},
    };
    for (const Case& c : cases) {
        auto model = loaded(c.data, [&](ZMKgwItemDetailModel_v3& m) { m.setFromType(c.fromType); });
        if (c.external)
            model->setExternalPromotion(ZMModel::modelWithJSON<zm::ZMItemPromotion>(fnd::Json::read(c.external)));
        EXPECT_EQ(model->canBuy(), c.canBuy) << c.data << " from " << c.fromType << " " << (c.external ? c.external : "");
        EXPECT_EQ(model->canAddToCart(), c.canAddToCart) << c.data << " from " << c.fromType << " " << (c.external ? c.external : "");
        EXPECT_FALSE(model->isSuperMarketItem());
    }
}

TEST_F(ItemDetailModelTest, ListItemLinksAndAffiliateKey) {
    auto model = loaded(R"({"item": {"itemNumId": "1", "title": "壶", "price": "24200", "picsPath": ["a.png", "b.png"], "totalSoldQuantity": "31"}})",
                        [](ZMKgwItemDetailModel_v3& m) { m.setExtraProperties(fnd::Value::dictionary({{"zks", "k9"}})); });
    const std::string link = fnd::Settings::shared().stringValue("hosts.webItem") + "/item.htm?id=1";
    EXPECT_EQ(model->itemLinkForWeb(), link);
    // The extra property zks comes out as key=value with a closing semicolon; a model without
    // extra properties gives no text at all, not an empty one.
    EXPECT_EQ(model->zumkeParams(), std::optional<std::string>("zks=k9;"));
    EXPECT_EQ(loaded("{}")->zumkeParams(), std::nullopt);
    auto wap = model->zmWapItem();
    // The title serves as the description too, 24200 fen become 242.00 without the unit, and the
    // first picture is the main one. Positions count from zero, so the second picture has 1.
    EXPECT_EQ(wap->item_id(), "1");
    EXPECT_EQ(wap->num_iid(), 1);
    EXPECT_EQ(wap->title(), "壶");
    EXPECT_EQ(wap->desc(), "壶");
    EXPECT_EQ(wap->price(), "242.00");
    EXPECT_EQ(wap->pic_url(), "a.png");
    EXPECT_EQ(wap->detail_url(), link);
    EXPECT_EQ(wap->sold(), "31");
    ASSERT_EQ(wap->item_imgs().size(), 2u);
    EXPECT_EQ(wap->item_imgs()[1]->url(), "b.png");
    EXPECT_EQ(wap->item_imgs()[1]->position(), 1u);
}

TEST_F(ItemDetailModelTest, LoadsFromTheGatewayAndReportsAFailure) {
    startSandbox();
    auto listener = std::make_shared<Listener>();
    auto model = ZMKgwItemDetailModel_v3::initWithItemId("2006");
    // The delegate has to be in place before startLoadData, because the "started" message is
    // expected as the first entry.
    model->setDelegate(listener);
    EXPECT_EQ(model->loadStatus(), ZMKgwItemDetailModel_v3::Created);
    model->startLoadData();
    EXPECT_EQ(model->loadStatus(), ZMKgwItemDetailModel_v3::Loading);
    waitFor(listener, 2);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"started 0", "loaded 2"}));
    EXPECT_EQ(model->itemDetailRequest()->v(), std::optional<std::string>("3.0"));
    EXPECT_EQ(model->item()->title(), "Teapot 青花 No.6");
    EXPECT_EQ(model->itemPriceRange(), "242.00元");
    EXPECT_EQ(model->skuNames(), (std::vector<std::string>{"颜色", "容量"}));
    EXPECT_EQ(model->seller()->nick(), "tea_house_seller");
    EXPECT_EQ(model->seller()->user_id(), 4101);
    EXPECT_EQ(model->seller()->uid(), "4101");
    EXPECT_EQ(model->seller()->seller_credit()->level(), 2);
    EXPECT_EQ(model->promotionPrice(), std::optional<std::string>("217.80"));
    EXPECT_TRUE(model->canBuy());

    auto missing = ZMKgwItemDetailModel_v3::initWithItemId("999999");
    // A listener of its own starts at zero, so waiting for 2 means this model's start and its
    // result.
    auto heard = std::make_shared<Listener>();
    missing->setDelegate(heard);
    missing->startLoadData();
    waitFor(heard, 2);
    EXPECT_EQ(heard->heard.back(), "failed 3 ERR_ITEM_NOT_FOUND");
}

TEST_F(ItemDetailModelTest, AnAreaChangeKeepsTheSkuPropertiesAndAFailingOneChangesNothing) {
    startSandbox();
    auto listener = std::make_shared<Listener>();
    auto model = ZMKgwItemDetailModel_v3::initWithItemId("2006");
    model->setDelegate(listener);
    model->setChangeAreadelegate(listener);
    model->startLoadData();
    waitFor(listener, 2);
    // The SKU control narrows the choices of the first property.
    auto colours = model->skuInfo()->props()[0];
    // values()[2] is 青花, so one of three colours is left. The area change must bring back all
    // three.
    colours->setValues({colours->values()[2]});

    model->changeArea("110100");
    waitFor(listener, 3);
    EXPECT_EQ(listener->heard.back(), "area changed");
    EXPECT_EQ(model->areaId(), "110100");
    ASSERT_EQ(model->skuInfo()->props().size(), 2u);
    EXPECT_EQ(valueNames(*model->skuInfo()->props()[0]), (std::vector<std::string>{"白色", "黑色", "青花"})) << "restored";
    EXPECT_EQ(valueNames(*model->skuInfo()->props()[1]), (std::vector<std::string>{"300ml", "500ml"}));
    EXPECT_EQ(model->skuInfo()->skus()[0]->price(), "266.20") << "the new area's SKUs";
    EXPECT_EQ(model->itemPriceRange(), "266.20元");
    EXPECT_EQ(model->delivery()->destination(), "北京");
    ASSERT_EQ(model->serviceUnits().size(), 1u);
    EXPECT_EQ(model->serviceUnits()[0].size(), 2u);
    EXPECT_EQ(model->loadStatus(), ZMKgwItemDetailModel_v3::Loaded);

    // Apart from the range text, these are references: the comparisons after the failed change ask
    // for the same objects, not just for equal contents.
    const auto item = model->item();
    const auto skus = model->skuInfo()->skus();
    const auto delivery = model->delivery();
    const std::string range = model->itemPriceRange();
    model->changeArea("710100");
    waitFor(listener, 4);
    EXPECT_EQ(listener->heard.back(), "area failed");
    EXPECT_EQ(model->areaId(), "110100");
    EXPECT_EQ(model->item(), item);
    EXPECT_EQ(model->skuInfo()->skus(), skus);
    EXPECT_EQ(model->delivery(), delivery);
    EXPECT_EQ(model->itemPriceRange(), range);
}

TEST_F(ItemDetailModelTest, AMalformedAreaAnswerFailsWithoutChangingAnything) {
    auto listener = std::make_shared<Listener>();
    auto model = loaded(R"({"item": {"price": "100"}, "areaId": "1", "priceUnits": [{"price": "1.00", "valid": "true"}]})");
    model->setChangeAreadelegate(listener);
    const auto units = model->priceUnits();
    // The first answer has a good item before the bad price list. Its price of 200 must not show
    // up, so nothing may be taken over until the whole answer has proved readable. The others have
    // text for an item, a number for the SKU list and a list at the top.
    for (const char* data : {R"({"item": {"price": "200"}, "priceUnits": "not a list", "areaId": "2"})",
                             R"({"item": "text", "areaId": "2"})", R"({"sku": {"skus": 5}, "areaId": "2"})", R"(["x"])"}) {
        auto request = zm::KGWRequest::requestWithMethod(ZMKgwItemDetailModel_v3::kChangeAreaApi);
        request->setResponseJSON(fnd::Json::read(data));
        model->changeAreaRequestDidSucceed(request);
        EXPECT_EQ(listener->heard.back(), "area failed") << data;
        EXPECT_EQ(model->areaId(), "1") << data;
        EXPECT_EQ(model->item()->price(), "100") << data;
        EXPECT_EQ(model->priceUnits(), units) << data;
    }
}

}  // namespace
