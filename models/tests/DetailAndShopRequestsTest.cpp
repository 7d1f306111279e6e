/*
 * Checks the item detail, review, promotion and shop requests, and the brand, album, shop and
 * top-up records built from JSON. The first fixture needs no server: sent() prepares a gateway
 * request and reads its parameters back from the address, and deliver() hands answer text to a
 * request. The second fixture starts the sandbox, and its tests send requests and compare counts
 * and names with the data there, so a change to that data changes the expectations. Requests are
 * often reused within a test, so values set earlier carry over and the order of setters and
 * reset() matters.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWItemDetailRequest.h"
#include "models/KGWItemRatesRequest.h"
#include "models/KGWShopRateRequest.h"
#include "models/KGWShopSearchRequest.h"
#include "models/KGWTradeAllPromotionRequest.h"
#include "models/ZMAlbum.h"
#include "models/ZMBrandInfo.h"
#include "models/ZMChargeItem.h"
#include "models/ZMGameQQEcard.h"
#include "models/ZMGameSectionInfo.h"
#include "models/ZMGlobalBrand.h"
#include "models/ZMKgwShopInfo.h"
#include "models/ZMMobileEcard.h"
#include "models/ZMRateListRequest.h"
#include "models/ZMShopCategory.h"
#include "models/ZMShopRateItem.h"

namespace {

using modeltest::ShoppingRequestTest;
using zm::ZMModel;

class DetailAndShopRequestsTest : public ShoppingRequestTest {
protected:
    // The top-level parameters and the business parameters ("data") a gateway request sends now.
    static std::pair<std::map<std::string, std::string>, fnd::Value> sent(zm::KGWRequest& request) {
        // The parameters are processed before the address is built, so that properties set since
        // the last call reach it. The business parameters travel as JSON text inside the "data"
        // query parameter, which is why that one value is parsed again.
        request.processRequestParams();
        const std::string url = request.urlForGetRequest();
        auto query = queryOf(url);
        return {query, fnd::Json::read(query["data"])};
    }
    template <class T>
    static rt::Ref<T> build(const char* json) {
        return ZMModel::modelWithJSON<T>(fnd::Json::read(json));
    }
};

TEST_F(DetailAndShopRequestsTest, ItemDetailVersionIsTheGatewayDefaultUntilSet) {
    auto request = zm::KGWItemDetailRequest::create();
    request->setItemNumId("2002");
    auto [query, data] = sent(*request);
    EXPECT_EQ(query["api"], "kgw.wdetail.getItemDetail");
    // The request goes out with "*" as its version while v() stays unset, so the default is filled
    // in on sending and is not stored in the property.
    EXPECT_EQ(query["v"], "*");
    EXPECT_EQ(data, fnd::Json::read(R"({"itemNumId": "2002"})"));
    EXPECT_FALSE(request->v());

    request->setV("3.0");
    EXPECT_EQ(request->v(), "3.0");
    EXPECT_EQ(sent(*request).first["v"], "3.0");

    // A copy keeps the item and the version.
    auto copied = std::dynamic_pointer_cast<zm::KGWItemDetailRequest>(request->copy());
    // The cast gives null if copy() returns some other class, so this also checks that the copy
    // keeps its type.
    ASSERT_NE(copied, nullptr);
    auto [copiedQuery, copiedData] = sent(*copied);
    EXPECT_EQ(copiedQuery["v"], "3.0");
    EXPECT_EQ(copiedData, fnd::Json::read(R"({"itemNumId": "2002"})"));
}

TEST_F(DetailAndShopRequestsTest, ReviewAndPromotionRequestsSendTheirSetParameters) {
    auto rates = zm::KGWItemRatesRequest::initWithAuctionNumId("2002");
    rates->setPageNo("2");
    rates->setHasRateContent("1");
    auto [query, data] = sent(*rates);
    EXPECT_EQ(query["api"], "kgw.wdetail.getItemRates");
    EXPECT_EQ(query["v"], "1.0");
    // The page size of "20" was not set by the test; the request supplies it.
    EXPECT_EQ(data, fnd::Json::read(R"({"auctionNumId": "2002", "hasRateContent": "1", "pageNo": "2", "pageSize": "20"})"));
    // The key order is checked on its own: hasRateContent comes before pageNo although pageNo was
    // set first, so the order does not follow the setter calls.
    EXPECT_EQ(data.dictionaryValue().keys(), (std::vector<std::string>{"auctionNumId", "hasRateContent", "pageNo", "pageSize"}));

    // The unit is passed as unset here, so its key must be missing from the data instead of being
    // sent empty. Setting it later adds it to the next request.
    auto promotion = zm::KGWTradeAllPromotionRequest::initWithItemNumIdSkuId("2006", std::nullopt);
    auto [promotionQuery, promotionData] = sent(*promotion);
    EXPECT_EQ(promotionQuery["api"], "kgw.trade.promotion.getAllPromotion");
    EXPECT_EQ(promotionData, fnd::Json::read(R"({"itemNumId": "2006"})")) << "an unset unit is left out";
    promotion->setSkuId("200601");
    EXPECT_EQ(sent(*promotion).second["skuId"], fnd::Value("200601"));
}

TEST_F(DetailAndShopRequestsTest, ReviewPageParametersAndPrefix) {
    auto request = zm::ZMRateListRequest::create();
    EXPECT_FALSE(request->usePOST());
    EXPECT_TRUE(request->showContent());
    EXPECT_TRUE(request->params().empty()) << "no app key, format, version or signing method";
    const fnd::Dictionary& empty = request->dataForRequest();
    // The six names are present, in this order, before anything is set. Unset ids go out as empty
    // texts, whereas the unset page goes out as "0".
    EXPECT_EQ(names(empty), (std::vector<std::string>{"userNumId", "auctionNumId", "showContent", "currentPage", "isMore", "siteId"}));
    EXPECT_EQ(empty["userNumId"], fnd::Value(""));
    EXPECT_EQ(empty["auctionNumId"], fnd::Value(""));
    EXPECT_EQ(empty["currentPage"], fnd::Value("0"));

    request->setUserId(4101);
    request->setItemId(2002);
    request->setShowContent(false);
    request->setIsMore(true);
    request->setPage(3);
    const fnd::Dictionary& params = request->dataForRequest();
    EXPECT_EQ(params["userNumId"], fnd::Value("4101"));
    EXPECT_EQ(params["auctionNumId"], fnd::Value("2002"));
    // The flags are sent as "0" and "1", not as "false" and "true".
    EXPECT_EQ(params["showContent"], fnd::Value("0"));
    EXPECT_EQ(params["currentPage"], fnd::Value("3"));
    EXPECT_EQ(params["isMore"], fnd::Value("1"));
    // The site id is part of the request itself; no setter in this test supplies it.
    EXPECT_EQ(params["siteId"], fnd::Value("7"));
    EXPECT_FALSE(params.contains("sign") || params.contains("timestamp"));
    EXPECT_EQ(request->urlForRequest(), "http://127.0.0.1:18080/detail_rate.htm");

    // The answer begins with a script assignment. The text before the first brace is cut off, so
    // responseString() holds just the JSON that follows "rateData = ".
    ASSERT_TRUE(deliver(request, "\r\nrateData = {\"rateListInfo\": {\"paginator\": {\"items\": 3}}}"));
    EXPECT_EQ(request->responseJSON()["rateListInfo"]["paginator"]["items"], fnd::Value(3));
    EXPECT_EQ(request->responseString(), "{\"rateListInfo\": {\"paginator\": {\"items\": 3}}}");
    ASSERT_TRUE(deliver(request, "[1, 2]")) << "without a brace the text is read as it is";
    EXPECT_EQ(request->responseJSON(), fnd::Json::read("[1, 2]"));
    // Text that has no brace and is not JSON fails without leaving an error object, so a caller
    // cannot tell this failure from responseError() alone.
    EXPECT_FALSE(deliver(request, "no reviews today"));
    EXPECT_EQ(request->responseError(), nullptr);
    // Here the cut at the brace leaves "{broken", which still does not parse, so finding a brace
    // does not make an answer valid.
    EXPECT_FALSE(deliver(request, "x = {broken"));
}

TEST_F(DetailAndShopRequestsTest, BrandAndAlbumRecords) {
    auto brand = build<zm::ZMBrandInfo>(R"({"id": 77, "brandId": 12, "brandChineseName": "宜兴", "status": 1,
                                            "brandLogo": "http://logo/1.png"})");
    // The JSON key "id" fills nothing_id, while "brandId" is a separate number; the values 77 and
    // 12 show that the two are not mixed up. The renaming applies to reading JSON and not to
    // valueForKey().
    EXPECT_EQ(brand->nothing_id(), 77);
    EXPECT_EQ(brand->brandId(), 12);
    EXPECT_EQ(brand->brandChineseName(), "宜兴");
    EXPECT_EQ(brand->status(), 1);
    EXPECT_TRUE(brand->valueForKey("id").isNull()) << "there is no property named id";

    auto group = build<zm::ZMGlobalBrand>(R"({"brandIds": "1,2,3", "tagId": "9", "tagName": "tea"})");
    // The list of ids stays one comma-separated text, while the tag id "9" turns into a number.
    EXPECT_EQ(group->brandIds(), "1,2,3");
    EXPECT_EQ(group->tagId(), 9);
    auto album = build<zm::ZMAlbum>(R"({"catId": "5", "sucaiURL": "http://m/5", "q": "teapot"})");
    EXPECT_EQ(album->sucaiURL(), "http://m/5");
    EXPECT_EQ(album->q(), "teapot");
}

TEST_F(DetailAndShopRequestsTest, ShopSearchParametersResetAndConfigure) {
    auto request = zm::KGWShopSearchRequest::create();
    // A search can be sent without a signed-in user.
    EXPECT_FALSE(request->needsUserSession());
    EXPECT_EQ(sent(*request).second, fnd::Value::dictionary()) << "no business parameter before a reset";

    request->setPageSize("20");
    request->setLoc("杭州");
    request->reset();
    // reset() keeps the page size set before it but drops the place 杭州, and it puts in page "1"
    // and the default sort and type.
    EXPECT_EQ(sent(*request).second, fnd::Json::read(R"({"currentPage": "1", "pageSize": "20", "sort": "shop_renqi",
                                                          "type": "all"})"));
    // Configuring merges into the current state: adding the query leaves page, page size, sort and
    // type as they were.
    request->configureWithDictionary(fnd::Value::dictionary({{"q", "tea"}}));
    auto [query, data] = sent(*request);
    EXPECT_EQ(query["api"], "com.zumaro.search.api.getShopList");
    EXPECT_EQ(data, fnd::Json::read(R"({"q": "tea", "currentPage": "1", "pageSize": "20", "sort": "shop_renqi",
                                         "type": "all"})"));
    // The second dictionary has no query, so "tea" stays. Its page size of "99" is ignored, so the
    // page size can't be changed this way and has to go through setPageSize().
    request->configureWithDictionary(fnd::Value::dictionary({{"sort", "credit"}, {"type", "mall"}, {"loc", "江西"}, {"pageSize", "99"}}));
    EXPECT_EQ(request->q(), "tea");
    EXPECT_EQ(request->sort(), "credit");
    EXPECT_EQ(request->type(), "mall");
    EXPECT_EQ(request->loc(), "江西");
    EXPECT_EQ(request->pageSize(), "20");

    auto rate = zm::KGWShopRateRequest::initWithSellerId("4101");
    auto [rateQuery, rateData] = sent(*rate);
    EXPECT_EQ(rateQuery["api"], "kgw.shop.getSellerRate");
    EXPECT_EQ(rateQuery["v"], "1.0");
    // The request adds the page size of "10" and requireMall by itself; the test supplies just the
    // seller.
    EXPECT_EQ(rateData, fnd::Json::read(R"({"sellerId": "4101", "pageSize": "10", "requireMall": "true"})"));
}

TEST_F(DetailAndShopRequestsTest, ShopRecords) {
    auto shop = build<zm::ZMKgwShopInfo>(R"({"id": "3101", "title": "Tea House", "isMall": "false", "productCount": "50",
        "shopDSRScore": {"merchandisScore": "4.9", "mg": "higher", "sellerGoodPercent": "99.52%"}, "produceCount": "50"})");
    // The shop's "id" is read through shopId(). isMall stays the text "false", so it has to be
    // compared as text and not used as a condition.
    EXPECT_EQ(shop->shopId(), "3101");
    EXPECT_EQ(shop->isMall(), "false");
    EXPECT_EQ(shop->valueForKey("productCount"), fnd::Value("50"));
    ASSERT_NE(shop->shopDSRScore(), nullptr);
    EXPECT_EQ(shop->shopDSRScore()->merchandisScore(), "4.9");
    EXPECT_EQ(shop->shopDSRScore()->sellerGoodPercent(), "99.52%");
    // Without a score in the JSON the nested record is null, so readers must check it first.
    EXPECT_EQ(build<zm::ZMKgwShopInfo>(R"({"id": "1"})")->shopDSRScore(), nullptr);

    auto tree = build<zm::ZMShopCategory>(R"({"id": 801, "name": "Teapots", "subCats": [
        {"id": "8011", "name": "Clay", "subCats": [{"id": 80111, "name": "Red clay"}]}, {"id": 8012, "name": "Glass"}]})");
    // Ids come as numbers and as texts in this tree and end up as texts. The children are
    // categories too, so the same renaming of "id" works down to the third level.
    EXPECT_EQ(tree->catId(), "801");
    ASSERT_EQ(tree->subCats().size(), 2u);
    EXPECT_EQ(tree->subCats()[0]->catId(), "8011");
    EXPECT_EQ(tree->subCats()[1]->catId(), "8012");
    ASSERT_EQ(tree->subCats()[0]->subCats().size(), 1u);
    EXPECT_EQ(tree->subCats()[0]->subCats()[0]->catId(), "80111");
    EXPECT_EQ(tree->subCats()[0]->subCats()[0]->name(), "Red clay");

    auto review = build<zm::ZMShopRateItem>(R"({"id": "900001", "rateResult": "1", "auctionSku": "颜色:白色",
                                               "dispalyRateLevel1": 2})");
    EXPECT_EQ(review->rateId(), "900001");
    EXPECT_EQ(review->auctionSku(), "颜色:白色");
    // The number 2 is kept as the text "2". The JSON key and the getter share this unusual
    // spelling, so it must not be changed on one side alone.
    EXPECT_EQ(review->dispalyRateLevel1(), "2");
}

TEST_F(DetailAndShopRequestsTest, TopUpRecords) {
    auto charge = build<zm::ZMChargeItem>(R"({"id": "c1", "name": "话费", "faceValues": [
        {"faceName": "50元", "faceVID": "v50"}, {"faceName": "100元", "faceVID": "v100"}]})");
    // "id" and "name" fill charge_id and charge_name, and each entry of faceValues becomes an
    // object of its own.
    EXPECT_EQ(charge->charge_id(), "c1");
    EXPECT_EQ(charge->charge_name(), "话费");
    ASSERT_EQ(charge->faceValues().size(), 2u);
    EXPECT_EQ(charge->faceValues()[1]->faceVID(), "v100");
    auto bare = build<zm::ZMChargeItem>(R"({"id": "c2"})");
    // A missing list of face values reads as an empty one.
    EXPECT_TRUE(bare->faceValues().empty());

    // A null flag leaves the key out of the JSON altogether, which is a different input from the
    // empty text.
    struct Case {
        const char* flag;  // null: absent
        bool needs;
    };
    // The lower-case text "true" is the one value here that turns the flag on. "TRUE", "1", an
    // empty text and a missing key all read as false.
    for (const Case& c : {Case{"true", true}, Case{"TRUE", false}, Case{"1", false}, Case{"", false}, Case{nullptr, false}}) {
        fnd::Value json = fnd::Json::read(R"({"itemId": "3", "skuInfo": [{"skuId": "s1", "price": "9.5"}]})");
        if (c.flag)
            json.set("needZwAccount", c.flag);
        auto card = ZMModel::modelWithJSON<zm::ZMGameQQEcard>(json);
        EXPECT_EQ(card->gameNeedZwAccount(), c.needs) << (c.flag ? c.flag : "(none)");
        ASSERT_EQ(card->skuInfo().size(), 1u);
        EXPECT_EQ(card->skuInfo()[0]->price(), "9.5");
    }

    auto section = build<zm::ZMGameSectionInfo>(R"({"id": "s-1", "name": "电信一区"})");
    // The same renaming as in the other records: "id" and "name" are read through info_id and
    // info_name.
    EXPECT_EQ(section->info_id(), "s-1");
    EXPECT_EQ(section->info_name(), "电信一区");
    auto phoneCard = build<zm::ZMMobileEcard>(R"({"areaAndCatName": "浙江移动", "itemId": "5", "xid": "x"})");
    EXPECT_EQ(phoneCard->areaAndCatName(), "浙江移动");
    EXPECT_EQ(phoneCard->xid(), "x");
}

// The fixture for tests that need answers from the sandbox. SetUp runs before each test, so each
// one starts the sandbox itself, after the base fixture is ready.
class SandboxDetailAndShopTest : public ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        startSandbox();
    }
};

TEST_F(SandboxDetailAndShopTest, ReviewPagesOfAnItem) {
    auto request = zm::ZMRateListRequest::create();
    request->setUserId(4101);
    request->setItemId(2002);
    std::vector<std::size_t> sizes;
    // One request is reused and just the page changes. The 56 reviews come 20 to a page, so the
    // pages hold 20, 20 and 16, and the fourth is empty but still a success.
    for (int page = 1; page <= 4; ++page) {
        request->setPage(page);
        ASSERT_TRUE(send(request)) << code(request);
        const fnd::Value& info = request->responseJSON()["rateListInfo"];
        // The total is the same on each page, even past the end, so it can't be read as the size
        // of the current page.
        EXPECT_EQ(info["paginator"]["items"], fnd::Value(56));
        sizes.push_back(info["rateList"].count());
        for (const fnd::Value& review : info["rateList"].arrayValue())
            EXPECT_FALSE(review["rateContent"].stringValue().empty());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 20, 16, 0}));

    // Without the restriction to reviews with text the total rises from 56 to 70, so 14 reviews
    // have no text. The page is set back to 1 because the loop left it at 4.
    request->setShowContent(false);
    request->setPage(1);
    ASSERT_TRUE(send(request));
    EXPECT_EQ(request->responseJSON()["rateListInfo"]["paginator"]["items"], fnd::Value(70));
}

TEST_F(SandboxDetailAndShopTest, ShopSearchSellerReviewsDetailAndPromotions) {
    auto shops = zm::KGWShopSearchRequest::create();
    // The page size may be set before reset(), which keeps it; the query is added afterwards.
    shops->setPageSize("10");
    shops->reset();
    shops->configureWithDictionary(fnd::Value::dictionary({{"q", "Sandbox"}}));
    ASSERT_TRUE(send(shops)) << code(shops);
    auto found = ZMModel::modelArrayWithJSON<zm::ZMKgwShopInfo>(shops->responseJSON()["itemsArray"]);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->title(), "Sandbox Ceramics Mall 陶瓷旗舰店") << "most collected first";
    ASSERT_NE(found[0]->shopDSRScore(), nullptr);
    EXPECT_EQ(found[0]->shopDSRScore()->serviceScore(), "4.9");
    // The query from before stays in force, so this narrows the three shops to the single mall.
    // The total comes back as text, not as a number.
    shops->setType("mall");
    ASSERT_TRUE(send(shops));
    EXPECT_EQ(shops->responseJSON()["totalResults"], fnd::Value("1"));

    auto rates = zm::KGWShopRateRequest::initWithSellerId("4101");
    rates->setRateResult("1");
    ASSERT_TRUE(send(rates)) << code(rates);
    auto reviews = ZMModel::modelArrayWithJSON<zm::ZMShopRateItem>(rates->responseJSON()["rateList"]);
    // Ten is the request's own page size, so a full page is expected, and the loop checks that the
    // filter on the result held for each review.
    ASSERT_EQ(reviews.size(), 10u);
    for (const auto& review : reviews)
        EXPECT_EQ(review->rateResult(), "1");

    auto detail = zm::KGWItemDetailRequest::create();
    detail->setItemNumId("2002");
    // The version decides the shape of the answer: with "3.0" the units and properties lie under
    // "sku", beside "item" and "seller".
    detail->setV("3.0");
    ASSERT_TRUE(send(detail)) << code(detail);
    const fnd::Value& data = detail->responseJSON();
    EXPECT_EQ(data["item"]["itemNumId"], fnd::Value("2002"));
    EXPECT_EQ(data["sku"]["props"].count(), 2u) << "colour and capacity";
    EXPECT_EQ(data["sku"]["skus"].count(), 6u);
    EXPECT_EQ(data["seller"]["nick"], fnd::Value("tea_house_seller"));

    // Without a version the answer has another shape, with item_id and the units inside "item". An
    // item without units has an empty list there, not a missing key.
    auto plain = zm::KGWItemDetailRequest::create();
    plain->setItemNumId("2071");
    ASSERT_TRUE(send(plain)) << code(plain);
    EXPECT_EQ(plain->responseJSON()["item"]["item_id"], fnd::Value("2071"));
    EXPECT_EQ(plain->responseJSON()["item"]["skus"], fnd::Value::array()) << "a mug has no units";

    auto itemRates = zm::KGWItemRatesRequest::initWithAuctionNumId("2002");
    itemRates->setPageNo("3");
    ASSERT_TRUE(send(itemRates)) << code(itemRates);
    EXPECT_EQ(itemRates->responseJSON()["total"], fnd::Value("70"));
    // With 70 reviews at 20 to a page, the third page covers 41 to 60 and is still full.
    EXPECT_EQ(itemRates->responseJSON()["rateList"].count(), 20u);

    auto promotion = zm::KGWTradeAllPromotionRequest::initWithItemNumIdSkuId("2006", "200601");
    ASSERT_TRUE(send(promotion)) << code(promotion);
    EXPECT_EQ(promotion->responseJSON()["promotion"].at(0)["name"], fnd::Value("限时折扣"));

    auto missing = zm::KGWItemDetailRequest::create();
    missing->setItemNumId("1");
    EXPECT_FALSE(send(missing));
    // An unknown item makes send() fail, and the code is the error name ERR_ITEM_NOT_FOUND that
    // callers can compare.
    EXPECT_EQ(code(missing), "ERR_ITEM_NOT_FOUND");
}

}  // namespace
