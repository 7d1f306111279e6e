/*
 * Tests KGWShopItemsRequest, which lists the items of one shop through the gateway, and
 * KGWSmartNavigationRequest, which fetches the categories for a search. The shop request puts its
 * parameters as JSON into a signed URL, so the tests take that URL apart with queryOf and dataOf;
 * the navigation request uses a parameter table. Canned answers go through deliver to check how
 * entries are renamed and lists tidied, and the last two tests send real requests to the sandbox.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWShopItemsRequest.h"
#include "models/KGWSmartNavigationRequest.h"
#include "models/ZMItemNavCat.h"
#include "models/ZMQRCodeItem.h"
#include "models/ZMSellRecordItem.h"
#include "models/ZMWapItem.h"

#include <set>

namespace {

using modeltest::ShoppingRequestTest;
using zm::KGWShopItemsRequest;
using zm::KGWSmartNavigationRequest;
using zm::ZMWapItem;

class ShopItemsRequestTest : public ShoppingRequestTest {
protected:
    // The business parameters ("data") of the request's gateway URL.
    static fnd::Value dataOf(const std::string& url) { return fnd::Json::read(queryOf(url)["data"]); }
};

// Since the URL holds the parameters, the time and the signature, it must be built again after
// each change and not be kept for a later send.
TEST_F(ShopItemsRequestTest, EachUrlIsBuiltAndSignedAnew) {
    auto request = KGWShopItemsRequest::create();
    request->setShopOwnerUserId("4101");
    request->setCategoryId("801");
    EXPECT_TRUE(request->dataForRequest().empty()) << "everything travels in the URL";
    EXPECT_FALSE(request->usePOST());

    const std::string first = request->urlForRequest();
    auto query = queryOf(first);
    EXPECT_EQ(query["api"], "com.zumaro.search.api.getShopItemByCatId");
    EXPECT_EQ(query["v"], "1.0");
    // Compares parsed values and not the text, so the spacing of the JSON does not matter. Numbers
    // are sent as texts.
    EXPECT_EQ(dataOf(first), fnd::Json::read(R"({"currentPage": "1", "pageSize": "10", "uid": "4101",
                                                  "catId": "801", "sort": ""})"));

    request->setPageNo(2);
    request->setOrderBy(4);
    // Moves the time on between the two URLs, so that "t" has to differ.
    advance(1);
    const std::string second = request->urlForRequest();
    EXPECT_EQ(dataOf(second)["currentPage"], fnd::Value("2"));
    // Index 4 has the sort code "hotsell"; index 3, used below, has none.
    EXPECT_EQ(dataOf(second)["sort"], fnd::Value("hotsell"));
    EXPECT_NE(queryOf(second)["sign"], query["sign"]);
    EXPECT_NE(queryOf(second)["t"], query["t"]);

    // No owner and no category are sent as empty texts; an index without a code sends an empty sort.
    auto bare = KGWShopItemsRequest::create();
    bare->setOrderBy(3);
    EXPECT_EQ(dataOf(bare->urlForRequest()),
              fnd::Json::read(R"({"currentPage": "1", "pageSize": "10", "uid": "", "catId": "", "sort": ""})"));
}

// The category API leaves out the keyword and the prices even when they are set. The keyword API
// follows the price rules of the product search.
TEST_F(ShopItemsRequestTest, KeywordAndPricesOnlyForTheKeywordApi) {
    struct Case {
        const char* method;
        std::optional<std::string> keyword;
        std::uint32_t start, end;
        const char* data;  // the expected keyword and price entries
    };
    // An unset keyword leaves out "q", but an empty one is sent as an empty text. For 30..20 the
    // end lies below the start, so only "30" goes out.
    const Case cases[] = {
        {KGWShopItemsRequest::kByCategoryApi, "teapot", 10, 20, "{}"},
        {KGWShopItemsRequest::kByKeywordApi, "teapot", 10, 20, R"({"q": "teapot", "startPrice": "10", "endPrice": "20"})"},
        {KGWShopItemsRequest::kByKeywordApi, std::nullopt, 0, 0, "{}"},
        {KGWShopItemsRequest::kByKeywordApi, "", 30, 20, R"({"q": "", "startPrice": "30"})"},
        {KGWShopItemsRequest::kByKeywordApi, "pot", 0, 20, R"({"q": "pot", "endPrice": "20"})"},
    };
    for (const Case& c : cases) {
        auto request = KGWShopItemsRequest::create();
        request->setRequestMethod(c.method);
        request->setKeyword(c.keyword);
        request->setStartPrice(c.start);
        request->setEndPrice(c.end);
        fnd::Value data = dataOf(request->urlForRequest());
        // Takes out the entries that are sent in every case, so that what remains can be compared
        // as a whole and an unexpected entry fails.
        for (const char* fixed : {"currentPage", "pageSize", "uid", "catId", "sort"})
            data.remove(fixed);
        EXPECT_EQ(data, fnd::Json::read(c.data)) << c.method << " " << c.keyword.value_or("(nil)");
    }
}

// Entries are renamed to the fields of ZMWapItem, for example auctionId to num_iid and
// reservePrice to price, so that shop items can be handled like search results.
TEST_F(ShopItemsRequestTest, AnswerEntriesBecomeSearchItems) {
    auto request = KGWShopItemsRequest::create();
    ASSERT_TRUE(deliver(request, R"({"ret": ["SUCCESS::调用成功"], "data": {"totalResults": "2", "shopTitle": "Tea House",
        "shopId": "3101", "itemsArray": [
            {"auctionId": "2001", "title": "Teapot", "picUrl": "http://img/1.png", "reservePrice": "88.00",
             "sold": "12", "auctionType": "a"},
            {"auctionId": 2002, "reservePrice": "9.90"}]}})"));
    const fnd::Value& result = request->responseJSON();
    EXPECT_EQ(result["total_results"], fnd::Value("2"));
    EXPECT_EQ(result["shopTitle"], fnd::Value("Tea House"));
    EXPECT_EQ(result["shopId"], fnd::Value("3101"));
    auto items = modelsOf<ZMWapItem>(result["items"]);
    ASSERT_EQ(items.size(), 2u);
    // The first id came as text and the second as a number; both are read as integers.
    EXPECT_EQ(items[0]->num_iid(), 2001);
    EXPECT_EQ(items[0]->title(), "Teapot");
    EXPECT_EQ(items[0]->pic_url(), "http://img/1.png");
    EXPECT_EQ(items[0]->price(), "88.00");
    EXPECT_EQ(items[0]->sold(), "12");
    EXPECT_EQ(items[0]->type(), "a");
    EXPECT_EQ(items[1]->num_iid(), 2002);
    EXPECT_EQ(items[1]->title(), "") << "a missing title stays missing";
    EXPECT_EQ(items[1]->price(), "9.90");
    // An id that is not a number is dropped, while the rest of the entry is kept.
    EXPECT_EQ(KGWShopItemsRequest::searchItemFromEntry(fnd::Json::read(R"({"auctionId": "x1", "sold": "3"})")),
              fnd::Json::read(R"({"sold": "3"})"));

    ASSERT_TRUE(deliver(request, R"({"ret": ["SUCCESS::ok"], "data": {}})"));
    // A successful answer without content gives an empty dictionary, unlike a refused one, which
    // gives null.
    EXPECT_EQ(request->responseJSON(), fnd::Value::dictionary());
}

TEST_F(ShopItemsRequestTest, RefusedAndBrokenAnswersFail) {
    auto request = KGWShopItemsRequest::create();
    // The "ret" entry is split at "::" into the error code and its message.
    EXPECT_FALSE(deliver(request, R"({"ret": ["ERR_SHOP_NOT_FOUND::店铺不存在"], "data": {}})"));
    EXPECT_EQ(code(request), "ERR_SHOP_NOT_FOUND");
    EXPECT_EQ(request->responseError()->msg(), "店铺不存在");
    // This refusal carries an item on purpose: the "ret" entry decides, not the presence of data.
    EXPECT_FALSE(deliver(request, R"({"ret": ["FAIL::no"], "data": {"itemsArray": [{"auctionId": 1}]}})"));
    EXPECT_TRUE(request->responseJSON().isNull()) << "a refused answer gives no items";
    EXPECT_FALSE(deliver(request, "<html>"));
    EXPECT_EQ(code(request), "JSON");
}

TEST_F(ShopItemsRequestTest, CopiesCarryTheShopAndMethod) {
    auto request = KGWShopItemsRequest::create();
    request->setShopOwnerUserId("4102");
    request->setRequestMethod(KGWShopItemsRequest::kByKeywordApi);
    request->setKeyword("mug");
    // The copy comes back as a base type; the cast is null if the shop request's own class was
    // lost.
    auto copied = std::dynamic_pointer_cast<KGWShopItemsRequest>(request->copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->shopOwnerUserId(), "4102");
    EXPECT_EQ(copied->requestMethod(), KGWShopItemsRequest::kByKeywordApi);
    EXPECT_EQ(copied->keyword(), "mug");
}

// The product id and the extra parameters are set but must not appear in the table, although the
// WAP search would send both. The mall filter does go out, as user_type.
TEST_F(ShopItemsRequestTest, NavigationSendsItsOwnParameters) {
    auto request = KGWSmartNavigationRequest::create();
    request->setKeyword("teapot");
    request->setIsMall(true);
    request->setProductId("spu");
    request->setExtraParameters(fnd::Value::dictionary({{"extra", "1"}}));
    const fnd::Dictionary& params = request->dataForRequest();
    EXPECT_EQ(names(params), (std::vector<std::string>{"_input_charset", "ttid", "sid", "q", "user_type", "page", "n", "sort"}));
    // The navigation request sends the same device sid as the WAP search.
    EXPECT_EQ(params["sid"], fnd::Value(zm::KGWSearchRequest::deviceSid()));
    EXPECT_EQ(request->urlForRequest(), "http://127.0.0.1:18080/client/search.do");
}

// Ids become texts, and an entry that also stands in the child map is taken out of the top-level
// lists, so that a category is not shown twice.
TEST_F(ShopItemsRequestTest, NavigationListsAreNormalised) {
    auto request = KGWSmartNavigationRequest::create();
    ASSERT_TRUE(deliver(request, R"({"totalResults": "70", "data": {
        "categoryList": [{"categoryId": 50001, "name": "Tea sets"}, {"categoryId": "50011", "name": "Teapots"},
                         {"categoryId": 50012, "name": "Mugs"}],
        "leftCatMapCatetoryList": [{"categoryId": 50011}, {"categoryId": 50099}],
        "navChidCatMap": {"50001": [{"categoryId": 50011, "name": "Teapots"}, {"categoryId": 50012}]},
        "navType": 1}})"));
    const fnd::Value& data = request->responseJSON()["data"];
    // 50011 and 50012 are children of 50001 in the map, so of the three entries only the parent
    // remains.
    EXPECT_EQ(data["categoryList"], fnd::Json::read(R"([{"categoryId": "50001", "name": "Tea sets"}])"));
    // The child map clears this list too: 50011 goes and 50099, which is no child, stays.
    EXPECT_EQ(data["leftCatMapCatetoryList"], fnd::Json::read(R"([{"categoryId": "50099"}])"));
    EXPECT_EQ(data["navCatList"], fnd::Value::array()) << "a missing list is an empty one";
    EXPECT_EQ(data["navChidCatMap"]["50001"].at(0)["categoryId"], fnd::Value("50011"));
    EXPECT_EQ(data["navType"], fnd::Value("1"));
    EXPECT_EQ(request->responseJSON()["totalResults"], fnd::Value("70"));

    // Without children every top-level entry stays.
    ASSERT_TRUE(deliver(request, R"({"data": {"categoryList": [{"categoryId": 1}, {"categoryId": "2"}],
                                              "navChidCatMap": {}, "navType": "x"}})"));
    // A new name for the new answer: the reference above belongs to the previous result and should
    // not be read after another deliver.
    const fnd::Value& whole = request->responseJSON()["data"];
    EXPECT_EQ(whole["categoryList"], fnd::Json::read(R"([{"categoryId": "1"}, {"categoryId": "2"}])"));
    EXPECT_EQ(whole["navChidCatMap"], fnd::Value::dictionary());
    EXPECT_EQ(whole["leftCatMapCatetoryList"], fnd::Value::array());
    // A navType that is not a number is passed on as it came.
    EXPECT_EQ(whole["navType"], fnd::Value("x"));

    // A child without an id removes nothing, not even entries without one.
    ASSERT_TRUE(deliver(request, R"({"data": {"categoryList": [{"name": "plain"}, {"categoryId": 3}],
                                              "navChidCatMap": {"1": [{"name": "no id"}]}}})"));
    EXPECT_EQ(request->responseJSON()["data"]["categoryList"].count(), 2u);

    ASSERT_TRUE(deliver(request, R"({"totalResults": "0"})"));
    // Missing lists are filled in as empty ones only inside "data"; if "data" itself is missing,
    // it is not created.
    EXPECT_FALSE(request->responseJSON().contains("data"));
    EXPECT_FALSE(deliver(request, R"({"data": )"));
    EXPECT_EQ(code(request), "JSON");
}

TEST_F(ShopItemsRequestTest, SmallModels) {
    auto category = zm::ZMModel::modelWithJSON<zm::ZMItemNavCat>(
        fnd::Json::read(R"({"categoryId": "50011", "name": "Teapots", "auctionCount": 70})"));
    EXPECT_EQ(category->categoryId(), "50011");
    EXPECT_EQ(category->auctionCount(), 70);
    auto code = zm::ZMModel::modelWithJSON<zm::ZMQRCodeItem>(fnd::Json::read(
        R"({"resultType": "item", "content": "2001", "actionType": "open", "targetUrl": "http://x", "sellerId": "4101",
            "sellerNick": "tea_house_seller"})"));
    EXPECT_EQ(code->targetUrl(), "http://x");
    EXPECT_EQ(code->sellerNick(), "tea_house_seller");

    auto record = zm::ZMModel::model<zm::ZMSellRecordItem>();
    record->setSkuInfo("颜色:白色;容量:300ml");
    // Each ";" between two properties becomes a line break; a text with a single property stays as
    // it is.
    EXPECT_EQ(record->foramtedSkuInfo(), "颜色:白色\n容量:300ml");
    record->setSkuInfo("颜色:白色");
    EXPECT_EQ(record->foramtedSkuInfo(), "颜色:白色");
}

// Starts the sandbox after the base set-up, for the tests that send real requests.
class SandboxShopItemsTest : public ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        startSandbox();
    }
};

TEST_F(SandboxShopItemsTest, OneShopsItemsByCategoryAndByKeyword) {
    auto request = KGWShopItemsRequest::create();
    request->setShopOwnerUserId("4101");
    request->setCategoryId("801");  // with its sub-categories
    // With 20 items a page the 50 items take three pages, of 20, 20 and 10.
    request->setPageSize(20);
    // Collects the ids across the pages: an item returned twice would leave fewer than 50 in the
    // set.
    std::set<std::int64_t> seen;
    for (std::uint32_t page = 1; page <= 3; ++page) {
        request->setPageNo(page);
        ASSERT_TRUE(send(request)) << code(request);
        EXPECT_EQ(request->responseJSON()["total_results"], fnd::Value("50"));
        EXPECT_EQ(request->responseJSON()["shopId"], fnd::Value("3101"));
        for (const auto& item : modelsOf<ZMWapItem>(request->responseJSON()["items"]))
            seen.insert(item->num_iid().value_or(-1));
    }
    EXPECT_EQ(seen.size(), 50u);

    request->setCategoryId("8012");
    // The loop left the request on page 3, so a new category has to start from page 1 again.
    request->setPageNo(1);
    ASSERT_TRUE(send(request)) << code(request);
    EXPECT_EQ(request->responseJSON()["total_results"], fnd::Value("25"));

    auto byKeyword = KGWShopItemsRequest::create();
    byKeyword->setRequestMethod(KGWShopItemsRequest::kByKeywordApi);
    byKeyword->setShopOwnerUserId("4102");
    byKeyword->setKeyword("mug");
    byKeyword->setStartPrice(20);
    byKeyword->setEndPrice(50);
    byKeyword->setOrderBy(1);
    byKeyword->setPageSize(40);
    ASSERT_TRUE(send(byKeyword)) << code(byKeyword);
    auto mugs = modelsOf<ZMWapItem>(byKeyword->responseJSON()["items"]);
    // An empty list would let the loop below pass without a single check.
    ASSERT_FALSE(mugs.empty());
    double previous = 0;
    for (const auto& mug : mugs) {
        const double price = std::stod(mug->price());
        // Order index 1 means rising prices here too; equal prices may follow each other, and 20
        // and 50 themselves are allowed.
        EXPECT_TRUE(price >= 20 && price <= 50 && price >= previous) << mug->title();
        // The keyword was "mug" and the titles say "Mug", so the shop search ignores case.
        EXPECT_NE(mug->title().find("Mug"), std::string::npos);
        previous = price;
    }

    auto unknown = KGWShopItemsRequest::create();
    unknown->setShopOwnerUserId("1");
    // An unknown owner is refused by the gateway, and the code from its "ret" entry reaches the
    // caller.
    EXPECT_FALSE(send(unknown));
    EXPECT_EQ(code(unknown), "ERR_SHOP_NOT_FOUND");
}

TEST_F(SandboxShopItemsTest, NavigationOfASearch) {
    auto request = KGWSmartNavigationRequest::create();
    request->setKeyword("no.");  // teapots, mugs
    ASSERT_TRUE(send(request)) << code(request);
    const fnd::Value& data = request->responseJSON()["data"];
    // The count of 91 is the 70 teapots and 21 mugs that the search tests find. It stays a number,
    // whereas the id has been turned into text.
    EXPECT_EQ(data["navCatList"], fnd::Json::read(R"([{"categoryId": "50001", "name": "茶具 Tea sets", "auctionCount": 91}])"));
    // The two children are the teapot and mug categories found by the keyword.
    EXPECT_EQ(data["navChidCatMap"]["50001"].count(), 2u);
    EXPECT_EQ(data["categoryList"].count(), 1u) << "the children stand in the child map only";
    EXPECT_EQ(data["leftCatMapCatetoryList"], fnd::Value::array());
    EXPECT_EQ(data["navType"], fnd::Value("1"));
}

}  // namespace
