/*
 * Exercises the two product searches, RYXSearchRequest for the open platform and KGWSearchRequest
 * for the WAP page, which take the same settings but send different parameter names and read
 * different answers. The SearchRequestTest cases need no server: they set filters and inspect the
 * table from dataForRequest, or push a canned body through deliver and read responseJSON or
 * responseError. The SandboxSearchTest cases start the in-process sandbox, send real requests and
 * compare the results of both searches. Requests are often reused within a test, so what a reset
 * or a second answer leaves behind is part of what is checked.
 */
#include "models/tests/RequestTestSupport.h"

#include "core/DeviceIdentifier.h"
#include "models/KGWSearchRequest.h"
#include "models/RYXSearchRequest.h"
#include "models/ZMItemCategory.h"
#include "models/ZMWapItem.h"

#include <set>

namespace {

using modeltest::ShoppingRequestTest;
using zm::KGWSearchRequest;
using zm::RYXSearchRequest;
using zm::ZMItemCategory;
using zm::ZMWapItem;

// Adds nothing to the shared fixture and does not start the sandbox, so a test here has to use
// deliver rather than send.
class SearchRequestTest : public ShoppingRequestTest {};

// Every filter set, so that each parameter is present.
void fillEverything(RYXSearchRequest& request) {
    // The parameter is the base type, so the same settings can be put on a KGWSearchRequest; what
    // only that class has, such as the catmap, the caller must set itself.
    request.setKeyword("teapot");
    request.setProductId("p-1");
    // Stores stuff status 3, which the open platform sends as "unused" and the WAP search as the
    // number.
    request.setIsUnused(true);
    request.setIsMall(true);
    request.setIsPrepay(true);
    request.setIsFreeShipping(true);
    request.setIsQXOnline(true);
    request.setIsCod(true);
    request.setIsAutoPost(true);
    request.setIsGlobal(true);
    // The range 10..100 is a proper one; an end below the start would be left out of the table.
    request.setStartPrice(10);
    request.setEndPrice(100);
    request.setLocation("杭州");
    // Page 2 differs from the 1 that a reset restores, so the reset test can tell that the page
    // was put back.
    request.setPageNo(2);
    request.setPageSize(21);
    // Index 1 has a code on both services: "price:asc" on the open platform and "bid" on WAP.
    request.setOrderBy(1);
    request.setSellerNick("tea_house_seller");
    request.setCategoryId("50011");
    request.setProps("1627207:28320");
    request.setSsid("ssid-1");
    // The WAP search appends this entry to its table; the open platform table has no place for it.
    request.setExtraParameters(fnd::Value::dictionary({{"style", "list"}}));
}

// Compares the complete list of names, so an added, lost or moved parameter fails. The auto-post,
// global, ssid and extra settings are filled in too, but have no entry here. The signature comes
// last, after the timestamp.
TEST_F(SearchRequestTest, OpenPlatformParametersComeInTheirOrderAndAreSigned) {
    auto request = RYXSearchRequest::create();
    fillEverything(*request);
    // The table is bound by reference, so finish reading it before asking the same request for its
    // next one.
    const fnd::Dictionary& params = request->dataForRequest();
    EXPECT_EQ(names(params),
              (std::vector<std::string>{"app_key", "format", "v", "sign_method", "method", "fields", "q", "product_id",
                                        "stuff_status", "is_mall", "is_prepay", "post_fee", "qx_status", "is_cod",
                                        "start_price", "end_price", "location.city", "page_no", "page_size", "order_by",
                                        "nicks", "cid", "props", "timestamp", "sign"}));
    // Values are texts even where the setting is a number: page 2 becomes "2".
    EXPECT_EQ(params["method"], fnd::Value("zumaro.items.search"));
    EXPECT_EQ(params["stuff_status"], fnd::Value("unused"));
    EXPECT_EQ(params["order_by"], fnd::Value("price:asc"));
    EXPECT_EQ(params["page_no"], fnd::Value("2"));
    EXPECT_FALSE(request->usePOST());
    EXPECT_TRUE(request->needsUserSession());

    // Cleared filters leave the table again on the next send.
    request->resetParams();
    // The reset already sets the order to 0. Index 9 has no sort code, so this also shows that an
    // unknown index leaves order_by out instead of sending something invalid.
    request->setOrderBy(9);
    const fnd::Dictionary& again = request->dataForRequest();
    // These were all present in the first table, so finding one here would mean that an old entry
    // had survived the rebuild.
    for (const char* gone : {"product_id", "stuff_status", "is_mall", "start_price", "end_price", "order_by", "nicks"})
        EXPECT_FALSE(again.contains(gone)) << gone;
    // The keyword is checked through its null value, not through the absence of its name as in the
    // loop above.
    EXPECT_EQ(again["q"], fnd::Value(nullptr)) << "an empty keyword is not sent";
    EXPECT_EQ(again["props"], fnd::Value("1627207:28320")) << "props outlive a reset";
    EXPECT_EQ(again["page_size"], fnd::Value("21"));
}

// The three flags are views of one status number: 1 second-hand, 2 new, 3 unused, 0 none. Setting
// one therefore replaces whichever was set before.
TEST_F(SearchRequestTest, StuffStatusSettersAreExclusive) {
    auto request = RYXSearchRequest::create();
    request->setIsSecond(true);
    EXPECT_EQ(request->stuffStatus(), 1);
    request->setIsNew(true);
    EXPECT_TRUE(request->isNew());
    EXPECT_FALSE(request->isSecond());
    EXPECT_EQ(request->stuffStatus(), 2);
    request->setIsUnused(true);
    EXPECT_FALSE(request->isNew());
    EXPECT_EQ(request->stuffStatus(), 3);
    // The status is 3 at this point, not 2, yet clearing the new flag still takes it to 0. A
    // caller that clears one flag and sets another must do the setting last.
    request->setIsNew(false);
    EXPECT_FALSE(request->isNew() || request->isSecond() || request->isUnused());
    EXPECT_EQ(request->stuffStatus(), 0);
}

// A bound of 0 means no bound. The end is also dropped when it lies below the start, while the
// start is kept.
TEST_F(SearchRequestTest, PriceBoundsFollowTheSameRulesOnBothServices) {
    struct Case {
        std::uint32_t start, end;
        const char* sentStart;  // null: not sent
        const char* sentEnd;
    };
    // For 10..5 only "10" is sent as the start; for 10..10 both bounds go out, as equality is
    // allowed; for 0..50 the end goes out alone.
    const Case cases[] = {
        {0, 0, nullptr, nullptr}, {10, 0, "10", nullptr}, {10, 5, "10", nullptr},
        {10, 10, "10", "10"},     {0, 50, nullptr, "50"},  {7, 300, "7", "300"},
    };
    for (const Case& c : cases) {
        // The WAP request is held through the base type, so dataForRequest must pick the table of
        // the actual class.
        rt::Ref<RYXSearchRequest> requests[] = {RYXSearchRequest::create(), KGWSearchRequest::create()};
        for (const auto& request : requests) {
            request->setStartPrice(c.start);
            request->setEndPrice(c.end);
            const fnd::Dictionary& params = request->dataForRequest();
            const std::string label = std::to_string(c.start) + ".." + std::to_string(c.end);
            // A bound that was not sent reads as a null value, so one comparison covers both
            // outcomes.
            EXPECT_EQ(params["start_price"], c.sentStart ? fnd::Value(c.sentStart) : fnd::Value()) << label;
            EXPECT_EQ(params["end_price"], c.sentEnd ? fnd::Value(c.sentEnd) : fnd::Value()) << label;
        }
    }
}

// The nested answer is flattened to total_results, items and categories, with list entries turned
// into model objects. The numeric total 70 comes out as the text "70".
TEST_F(SearchRequestTest, OpenPlatformAnswerGivesItemsCategoriesAndTotal) {
    auto request = RYXSearchRequest::create();
    ASSERT_TRUE(deliver(request, R"({"items_search_response": {"total_results": 70, "item_search": {
        "items": {"item": [{"num_iid": 2001, "title": "Teapot", "price": "88.00"}, {"num_iid": 2002}]},
        "item_categories": {"item_category": [{"category_id": 50011, "count": 70}]}}}})"));
    const fnd::Value& result = request->responseJSON();
    EXPECT_EQ(result["total_results"], fnd::Value("70"));
    // modelsOf casts every entry to the wanted class; an entry of another class would become a
    // null pointer and not be left out.
    auto items = modelsOf<ZMWapItem>(result["items"]);
    // The assertion has to stop the test on a wrong count, because the next lines index into the
    // list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->num_iid(), 2001);
    EXPECT_EQ(items[0]->price(), "88.00");
    auto categories = modelsOf<ZMItemCategory>(result["categories"]);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]->category_id(), 50011);
    EXPECT_EQ(categories[0]->count(), 70);

    // Only what the answer has.
    ASSERT_TRUE(deliver(request, R"({"items_search_response": {"item_search": {"items": {"item": []}}}})"));
    // The same request held a total and a category from the first answer, so their absence shows
    // that a new answer replaces the old result and is not merged into it.
    EXPECT_FALSE(request->responseJSON().contains("total_results"));
    EXPECT_FALSE(request->responseJSON().contains("categories"));
    EXPECT_EQ(request->responseJSON()["items"].count(), 0u);
}

// Covers three kinds of failure: an error reported by the service, a body that is not JSON, and a
// transport failure. The first two leave an error object, the last does not.
TEST_F(SearchRequestTest, OpenPlatformFailuresCarryTheirError) {
    auto request = RYXSearchRequest::create();
    EXPECT_FALSE(deliver(request, R"({"error_response": {"code": 41, "msg": "Invalid arguments"}})"));
    // The service sent the number 41; the error object holds its code as text.
    EXPECT_EQ(code(request), "41");

    EXPECT_FALSE(deliver(request, "<html>busy</html>"));
    // A body that cannot be parsed fails although the status is 200, and gets the fixed code
    // "JSON".
    EXPECT_EQ(code(request), "JSON");
    EXPECT_EQ(request->responseError()->msg(), "JSONValue parse failed");
    // This is the reason phrase that deliver put into the response.
    EXPECT_EQ(request->responseError()->sub_msg(), "OK");

    // A transport failure has no error object.
    int failed = 0;
    // The block left by deliver refers to a local variable of that call, which no longer exists.
    // It must be replaced before the request is made to fail again.
    request->setFailBlock([&](zm::RYXRequest&) { ++failed; });
    // Removes the "JSON" error of the previous answer; otherwise the null check below could not
    // tell what requestFailed itself does.
    request->setResponseError(nullptr);
    request->requestFailed(fnd::makeError("net", 7, "refused"));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(request->responseError(), nullptr);
}

// A setting added to either class has to be carried over by copy as well; this test should then be
// extended along with fillEverything.
TEST_F(SearchRequestTest, CopiesKeepEverySetting) {
    auto original = KGWSearchRequest::create();
    fillEverything(*original);
    // The catmap and the user info are not covered by fillEverything, so they are set here.
    original->set_catmap("50001");
    original->setUserInfo("screen-1");

    // The cast yields null if copy made an object of the base class, which would lose the catmap.
    auto copied = std::dynamic_pointer_cast<KGWSearchRequest>(original->copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->keyword(), original->keyword());
    EXPECT_EQ(copied->productId(), original->productId());
    EXPECT_TRUE(copied->isUnused());
    EXPECT_EQ(copied->stuffStatus(), 3);
    EXPECT_TRUE(copied->isMall() && copied->isPrepay() && copied->isFreeShipping() && copied->isQXOnline() &&
                copied->isCod() && copied->isAutoPost() && copied->isGlobal());
    EXPECT_EQ(copied->startPrice(), 10u);
    EXPECT_EQ(copied->endPrice(), 100u);
    EXPECT_EQ(copied->location(), original->location());
    EXPECT_EQ(copied->pageNo(), 2u);
    EXPECT_EQ(copied->pageSize(), 21u);
    EXPECT_EQ(copied->orderBy(), 1);
    EXPECT_EQ(copied->sellerNick(), original->sellerNick());
    EXPECT_EQ(copied->categoryId(), original->categoryId());
    EXPECT_EQ(copied->props(), original->props());
    EXPECT_EQ(copied->ssid(), original->ssid());
    EXPECT_EQ(copied->extraParameters(), original->extraParameters());
    EXPECT_EQ(copied->_catmap(), original->_catmap());
    EXPECT_EQ(copied->userInfo(), fnd::Value("screen-1"));
    // Comparing whole tables catches settings missed above. It works because the WAP table has no
    // timestamp or signature, so two tables built at different moments can be equal.
    EXPECT_EQ(copied->dataForRequest(), original->dataForRequest());
}

// Reads settings from the keys of a page URL. Sort codes are looked up in the table of the
// request's own service, so the same key may mean something to one class and nothing to the other.
TEST_F(SearchRequestTest, ConfiguringFromUrlKeys) {
    auto open = RYXSearchRequest::create();
    auto wap = KGWSearchRequest::create();
    // Starting from 2 rather than 0 makes it visible that an unknown sort code leaves the order as
    // it was.
    open->setOrderBy(2);
    wap->setOrderBy(2);
    const fnd::Value query = fnd::Value::dictionary({{"sort", "_sale"}});
    open->configureWithDictionary(query);
    wap->configureWithDictionary(query);
    EXPECT_EQ(open->orderBy(), 2) << "the open platform has no code _sale";
    // The WAP search knows "_sale" as index 4, so the earlier 2 is overwritten.
    EXPECT_EQ(wap->orderBy(), 4);

    // No "pidvid" and no "ppath": the property filter is ";" and it is sent.
    EXPECT_EQ(open->props(), ";");
    // The same property filter travels under different names: props on the open platform, ppath on
    // WAP.
    EXPECT_EQ(open->dataForRequest()["props"], fnd::Value(";"));
    EXPECT_EQ(wap->dataForRequest()["ppath"], fnd::Value(";"));
    EXPECT_EQ(open->keyword(), "");

    auto full = KGWSearchRequest::create();
    full->configureWithDictionary(fnd::Value::dictionary({{"q", "teapot"},
                                                          {"pidvid", "1627207:28320"},
                                                          {"ppath", "20509:28315"},
                                                          {"isprepay", "1"},
                                                          {"cat", "50011"},
                                                          {"ssid", "s-9"},
                                                          {"loc", "杭州"},
                                                          {"isnew", "1"},
                                                          {"global", "1"},
                                                          {"tab", "mall"},
                                                          {"pspuid", ""},
                                                          {"spuid", "spu-3"},
                                                          {"olu", "yes"},
                                                          {"start_price", "20"},
                                                          {"end_price", "80"},
                                                          {"_extra_parameters", R"({"sort": "", "style": "grid"})"}}));
    EXPECT_EQ(full->keyword(), "teapot");
    // The two property keys are joined with ";" in the order pidvid, ppath. With both missing only
    // the separator remains, which explains the ";" above.
    EXPECT_EQ(full->props(), "1627207:28320;20509:28315");
    // Two of these flags come from keys with other names: "tab" with the value "mall" sets isMall,
    // and "olu" with "yes" sets isQXOnline.
    EXPECT_TRUE(full->isPrepay() && full->isNew() && full->isGlobal() && full->isMall() && full->isQXOnline());
    EXPECT_EQ(full->stuffStatus(), 2);
    EXPECT_EQ(full->categoryId(), "50011");
    EXPECT_EQ(full->ssid(), "s-9");
    EXPECT_EQ(full->location(), "杭州");
    // The empty pspuid is passed over and the value of spuid is taken.
    EXPECT_EQ(full->productId(), "spu-3");
    EXPECT_EQ(full->startPrice(), 20u);
    EXPECT_EQ(full->endPrice(), 80u);
    // The extra parameters arrive as JSON text inside a single key and are parsed into a
    // dictionary.
    EXPECT_EQ(full->extraParameters()["style"], fnd::Value("grid"));
}

// A reset prepares the request for another search but keeps three settings: global, props and the
// page size. Code that reuses a request must change those itself if the next search should not
// have them.
TEST_F(SearchRequestTest, ResettingKeepsGlobalPropsAndPageSize) {
    auto request = KGWSearchRequest::create();
    fillEverything(*request);
    request->set_catmap("50001");
    request->resetParams();
    // The keyword goes back to an empty text, whereas the other texts become unset.
    EXPECT_EQ(request->keyword(), "");
    EXPECT_FALSE(request->productId() || request->location() || request->sellerNick() || request->categoryId() ||
                 request->ssid() || request->_catmap());
    EXPECT_TRUE(request->extraParameters().isNull());
    EXPECT_FALSE(request->isMall() || request->isPrepay() || request->isFreeShipping() || request->isAutoPost() ||
                 request->isQXOnline() || request->isCod() || request->isUnused());
    EXPECT_EQ(request->startPrice() + request->endPrice(), 0u);
    EXPECT_EQ(request->orderBy(), 0);
    EXPECT_EQ(request->pageNo(), 1u);
    EXPECT_TRUE(request->isGlobal());
    EXPECT_EQ(request->props(), "1627207:28320");
    EXPECT_EQ(request->pageSize(), 21u);
}

// Compares the whole WAP table in order. The cash-on-delivery, global and ssid settings are filled
// in but have no entry under such a name, and the extra parameter "style" comes last.
TEST_F(SearchRequestTest, WapSearchIsUnsignedWithTheDeviceSid) {
    const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
    // A session is set on purpose: its absence from the table then shows that the WAP search
    // leaves it out even for a signed-in user.
    zm::RYX::setSession(account["session"].stringValue());
    zm::RYX::setWapTTID("channel@zumaro");
    auto request = KGWSearchRequest::create();
    fillEverything(*request);
    request->set_catmap("50001");
    const fnd::Dictionary& params = request->dataForRequest();
    // "_wapprepay" is missing because the prepay filter is on; it is sent only in place of
    // "isprepay".
    for (const char* absent : {"app_key", "method", "session", "timestamp", "sign", "format", "fields", "_wapprepay"})
        EXPECT_FALSE(params.contains(absent)) << absent;
    EXPECT_EQ(names(params),
              (std::vector<std::string>{"_input_charset", "ttid", "vm", "sid", "q", "forbidPic", "user_type", "isprepay",
                                        "shipping", "auto_post", "isnew", "promote", "start_price", "end_price", "loc",
                                        "page", "n", "sort", "nick", "catmap", "spuid", "ppath", "_catmap",
                                        "search_wap_mall", "style"}));
    EXPECT_EQ(params["ttid"], fnd::Value("channel@zumaro"));
    // Despite its name this entry carries the stuff status number, here 3 for unused, and not a
    // yes or no.
    EXPECT_EQ(params["isnew"], fnd::Value("3"));
    EXPECT_EQ(params["promote"], fnd::Value("2097152"));
    EXPECT_EQ(params["sort"], fnd::Value("bid"));

    // "i" and every second character of the 40-character device identifier: 16 characters.
    const std::string identifier = *zm::uniqueGlobalDeviceIdentifier();
    // Stops the test before the loop below indexes into the identifier.
    ASSERT_EQ(identifier.size(), 40u);
    std::string expected = "i";
    // The indexes 0, 2, ... 28 give 15 characters, 16 with the leading "i". Characters after index
    // 28 play no part.
    for (std::size_t i = 0; i <= 28; i += 2)
        expected.push_back(identifier[i]);
    EXPECT_EQ(params["sid"], fnd::Value(expected));
    EXPECT_EQ(expected.size(), 16u);
    // The URL has no query of its own; the parameters are in the table.
    EXPECT_EQ(request->urlForRequest(), "http://127.0.0.1:18080/search.htm");
}

// Starts from an untouched request to show the defaults, then lets extra parameters change the
// finished table.
TEST_F(SearchRequestTest, WapPrepayAndExtraParameters) {
    auto request = KGWSearchRequest::create();
    const fnd::Dictionary& open = request->dataForRequest();
    // Without the prepay filter "_wapprepay" is sent; with it "isprepay" takes its place, so the
    // two do not appear together.
    EXPECT_EQ(open["_wapprepay"], fnd::Value("1"));
    EXPECT_FALSE(open.contains("isprepay"));
    EXPECT_EQ(open["q"], fnd::Value("")) << "the WAP search always sends the keyword";
    EXPECT_EQ(open["sort"], fnd::Value("_coefp"));

    request->setIsPrepay(true);
    // One entry for each rule: an empty text removes a name, a value replaces the request's own, a
    // null is ignored, and an unknown name is added at the end.
    request->setExtraParameters(fnd::Value::dictionary({{"sort", ""}, {"n", "40"}, {"skip", nullptr}, {"tag", "new"}}));
    const fnd::Dictionary& params = request->dataForRequest();
    EXPECT_EQ(params["isprepay"], fnd::Value("1"));
    EXPECT_FALSE(params.contains("_wapprepay"));
    EXPECT_FALSE(params.contains("sort")) << "an empty extra parameter removes its name";
    EXPECT_EQ(params["n"], fnd::Value("40")) << "extra parameters win";
    EXPECT_FALSE(params.contains("skip"));
    EXPECT_EQ(names(params).back(), "tag");

    // A new search drops the extras of the last one and sends its own settings again.
    request->resetParams();
    const fnd::Dictionary& fresh = request->dataForRequest();
    EXPECT_FALSE(fresh.contains("tag"));
    // The extra "n" of 40 replaced the entry in the table, not the page size setting, so 10
    // returns once the extras are gone.
    EXPECT_EQ(fresh["n"], fnd::Value("10"));
    EXPECT_EQ(fresh["sort"], fnd::Value("_coefp"));
}

// WAP answers may contain backslashes that are not valid JSON escapes. The repair doubles those
// and leaves valid escapes alone, as doubling them would change the text.
TEST_F(SearchRequestTest, WapAnswersAreRepairedOnlyWhereBroken) {
    struct Case {
        const char* text;
        const char* repaired;
    };
    const Case cases[] = {
        {R"(a\"b)", R"(a\"b)"},         {R"(\u4e2d)", R"(\u4e2d)"}, {R"(1\2)", R"(1\\2)"},
        {R"(a\\b)", R"(a\\b)"},         {R"(end\)", R"(end\\)"},    {R"(\u12)", R"(\\u12)"},
        {R"(\n\t\/)", R"(\n\t\/)"},     {R"(\x)", R"(\\x)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KGWSearchRequest::repairedWapText(c.text), c.repaired) << c.text;

    auto request = KGWSearchRequest::create();
    // In a raw string the backslash before the 2 is a single one, so the second title is invalid
    // JSON until repaired, while the escapes in the first must come through unchanged.
    ASSERT_TRUE(deliver(request, R"({"itemsArray": [{"item_id": "7", "title": "Tea \"pot\" \u4e2d"},
                                                    {"item_id": "8", "title": "1\2 litre"}]})"));
    EXPECT_FALSE(request->responseJSON().contains("total_results"));
    auto items = modelsOf<ZMWapItem>(request->responseJSON()["items"]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), "Tea \"pot\" 中");
    // The id came as the text "7" and is read as a number.
    EXPECT_EQ(items[0]->num_iid(), 7);
    // The literal stands for one backslash: the repair doubled it and parsing turned it back into
    // one.
    EXPECT_EQ(items[1]->title(), "1\\2 litre");

    ASSERT_TRUE(deliver(request, R"({"totalResults": "12", "itemsArray": []})"));
    // The WAP name totalResults is mapped to the total_results of the open platform, so callers
    // can read both searches alike.
    EXPECT_EQ(request->responseJSON()["total_results"], fnd::Value("12"));

    // The repair deals with backslashes only; a body that is cut off still fails to parse.
    EXPECT_FALSE(deliver(request, R"({"itemsArray": [)"));
    EXPECT_EQ(code(request), "JSON");
}

// Adds a running sandbox, so that send gets real answers.
class SandboxSearchTest : public ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        // The fixture starts the sandbox on demand, so it has to be asked for here, after the base
        // set-up has registered the model classes.
        startSandbox();
    }

    // Collects what a run through the pages gave. Totals are a set, so pages that agree leave
    // exactly one element and a differing page shows up as a second.
    struct Paged {
        std::vector<std::int64_t> ids;  // every item, in order
        std::set<std::string> totals;   // the totals the pages gave
    };
    // Pages a keyword to its end, 21 items a page.
    template <class Request>
    Paged pageThrough(const std::string& keyword) {
        // One request serves the whole run; between pages only the page number changes.
        auto request = Request::create();
        request->setKeyword(keyword);
        request->setPageSize(21);
        Paged paged;
        // The bound ends the run after nine pages if a short page never comes.
        for (std::uint32_t page = 1; page < 10; ++page) {
            request->setPageNo(page);
            // An ASSERT cannot be used here, because it returns without a value and this function
            // has a result.
            EXPECT_TRUE(send(request)) << keyword << " page " << page << ": " << code(request);
            paged.totals.insert(request->responseJSON()["total_results"].stringValue());
            auto items = modelsOf<ZMWapItem>(request->responseJSON()["items"]);
            // An item without an id is recorded as -1, so it still counts and spoils the
            // comparison of the ids.
            for (const auto& item : items)
                paged.ids.push_back(item->num_iid().value_or(-1));
            // A short page is the last. With 70 hits the fourth page has 7 and ends the run; with
            // exactly 21 a second, empty page must be fetched to find the end.
            if (items.size() < 21)
                break;
        }
        return paged;
    }
};

TEST_F(SandboxSearchTest, AKeywordPagesToItsLastPageThroughBothSearches) {
    auto [openIds, openTotals] = pageThrough<RYXSearchRequest>("teapot");
    auto [wapIds, wapTotals] = pageThrough<KGWSearchRequest>("teapot");
    EXPECT_EQ(openIds.size(), 70u) << "four pages: 21, 21, 21 and 7";
    EXPECT_EQ(std::set<std::int64_t>(openIds.begin(), openIds.end()).size(), 70u) << "no item twice";
    // Compares the vectors, so the order of the items must agree as well as their ids.
    EXPECT_EQ(openIds, wapIds) << "one catalogue, one order";
    EXPECT_EQ(openTotals, std::set<std::string>{"70"});
    EXPECT_EQ(wapTotals, std::set<std::string>{"70"});

    auto [mugs, mugTotals] = pageThrough<KGWSearchRequest>("mug");
    // Exactly one full page, so this run also asks for the page after the last and expects it to
    // succeed and to repeat the total.
    EXPECT_EQ(mugs.size(), 21u);
    EXPECT_EQ(mugTotals, std::set<std::string>{"21"});
    // A search without hits is a success with the total "0", not a failure.
    auto [none, noneTotals] = pageThrough<RYXSearchRequest>("unicorn");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(noneTotals, std::set<std::string>{"0"});
}

// Applies the same filters to both searches and expects the same items in the same order, then
// checks titles whose characters need escaping.
TEST_F(SandboxSearchTest, FiltersAndEscapesReadTheSameInBothSearches) {
    auto open = RYXSearchRequest::create();
    open->setKeyword("teapot");
    open->setIsSecond(true);
    open->setStartPrice(100);
    open->setEndPrice(200);
    open->setOrderBy(1);
    open->setPageSize(40);
    ASSERT_TRUE(send(open)) << code(open);
    auto openItems = modelsOf<ZMWapItem>(open->responseJSON()["items"]);
    // Without this an empty result on both sides would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(openItems.empty());
    EXPECT_EQ(open->responseJSON()["categories"].count(), 1u);

    auto wap = KGWSearchRequest::create();
    wap->setKeyword("teapot");
    wap->setIsSecond(true);
    wap->setStartPrice(100);
    wap->setEndPrice(200);
    wap->setOrderBy(1);
    wap->setPageSize(40);
    ASSERT_TRUE(send(wap)) << code(wap);
    auto wapItems = modelsOf<ZMWapItem>(wap->responseJSON()["items"]);
    // The loop indexes both lists with one counter, so the sizes must match before it starts.
    ASSERT_EQ(wapItems.size(), openItems.size());
    double previous = 0;
    for (std::size_t i = 0; i < wapItems.size(); ++i) {
        EXPECT_EQ(wapItems[i]->num_iid(), openItems[i]->num_iid());
        EXPECT_EQ(wapItems[i]->price(), openItems[i]->price());
        const double price = std::stod(wapItems[i]->price());
        // Order index 1 sorts by rising price. Equal neighbours are allowed, and both ends of
        // 100..200 belong to the range.
        EXPECT_TRUE(price >= 100 && price <= 200 && price >= previous) << price;
        previous = price;
    }

    // Titles with a quote and with a stray backslash.
    wap->resetParams();
    // The reset has dropped the second-hand, price and order settings, which could otherwise hide
    // this item. The page size of 40 stays.
    wap->setKeyword("Dragon");
    wap->setPageNo(1);
    ASSERT_TRUE(send(wap)) << code(wap);
    auto dragon = modelsOf<ZMWapItem>(wap->responseJSON()["items"]);
    ASSERT_EQ(dragon.size(), 1u);
    EXPECT_EQ(dragon[0]->title(), "Teapot \"Dragon\" 龙纹 No.3");
    wap->setKeyword("litre");
    ASSERT_TRUE(send(wap)) << code(wap);
    auto litre = modelsOf<ZMWapItem>(wap->responseJSON()["items"]);
    ASSERT_EQ(litre.size(), 1u);
    // The expected title has one backslash, so it shows the repair working on an answer that
    // really travelled through the sandbox.
    EXPECT_EQ(litre[0]->title(), "Teapot 1\\2 litre No.5");
}

}  // namespace
