/*
 * Checks how cart lines, seller orders and parcel traces are read from JSON, and how the parcel
 * trace request builds its form, digest and errors. The model tests turn a JSON literal into a
 * model with build() and compare its getters, so nothing is sent. The request tests hand raw
 * answer text to deliver(), or call sendRequest(), and then look at the parsed answer and the
 * error code. The partner secret and the endpoint come from the shared settings, so the expected
 * digest is computed from the setting, and the last test rewrites the settings file before it
 * creates its requests.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/ZMCartItem.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "models/ZMWuliuTraceRequest.h"
#include "platform/foundation/StringFormat.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

namespace {

using modeltest::ShoppingRequestTest;
using namespace zm;

class CartAndLogisticsTest : public ShoppingRequestTest {
protected:
    template <class T>
    static rt::Ref<T> build(const std::string& json) {
        return ZMModel::modelWithJSON<T>(fnd::Json::read(json));
    }
    // Joins the step times in list order with a semicolon after each, so one comparison checks
    // both which steps were kept and their order. Steps t1 and t3 give "t1;t3;", and an empty list
    // gives "".
    static std::string times(const ZMLogisticsTraceSearchResult& result) {
        std::string text;
        for (const auto& step : result.trace_list())
            text += step->status_time() + ";";
        return text;
    }
};

TEST_F(CartAndLogisticsTest, TraceStepsWithoutTimeOrDescriptionAreDropped) {
    auto result = build<ZMLogisticsTraceSearchResult>(R"({"out_sid": "SF1", "company_name": "顺丰速运",
        "tid": "6100000000004", "status": "在途中", "trace_list": [
            {"status_time": "t1", "status_desc": "a"}, {"status_time": "t2"}, {"status_time": "t3", "status_desc": "c"},
            {"status_time": "", "status_desc": "d"}]})");
    // t2 has no description and the last step has an empty time, which counts the same as a
    // missing one, so two of the four steps remain.
    EXPECT_EQ(times(*result), "t1;t3;");
    // The JSON holds this id as text, yet it reads as a number too large for 32 bits.
    EXPECT_EQ(result->tid(), 6100000000004);

    EXPECT_TRUE(build<ZMLogisticsTraceSearchResult>(R"({"trace_list": [{"status_desc": "a"}, {"status_desc": "b"}]})")
                    ->trace_list()
                    .empty());
    // The platform's wrapped form.
    auto wrapped = build<ZMLogisticsTraceSearchResult>(R"({"trace_list": {"transit_step_info": [
        {"status_time": "t1", "status_desc": "a"}, {"status_time": "t2", "status_desc": "b"}]}})");
    EXPECT_EQ(times(*wrapped), "t1;t2;");
    EXPECT_TRUE(ZMModel::model<ZMLogisticsTraceSearchResult>()->trace_list().empty());
}

TEST_F(CartAndLogisticsTest, CartLineFromTheAnswer) {
    auto line = build<ZMCartItem>(R"({"cartId": 70001, "quantity": "2", "unitPrice": "250",
        "skuDO": {"propertyList": [{"propertyText": "颜色", "actualValueText": "红色"},
                                   {"propertyText": "", "actualValueText": "x"},
                                   {"propertyText": "容量"}]},
        "itemDOApi": {"itemId": "2002", "title": "Teapot", "pictUrl": "i1/T1abc.png",
                      "sellerDOApi": {"userId": 4101, "nick": "teahouse", "email": "t@x.test"}}})");
    // The id arrives as the number 70001 but is kept as text.
    EXPECT_EQ(line->cartId(), "70001");
    // The unit price counts hundredths, so "250" reads as 2.5. The quantity of 2 does not multiply
    // it.
    EXPECT_DOUBLE_EQ(line->itemPrice(), 2.5);
    EXPECT_EQ(line->itemPriceString(), "2.50");
    // The entry with an empty name is dropped even though it has a value, while the one without a
    // value keeps its name and colon.
    EXPECT_EQ(line->skuPropsString(), "颜色:红色, 容量:");
    ASSERT_TRUE(line->seller());
    EXPECT_EQ(line->seller()->user_id(), 4101);
    EXPECT_EQ(line->seller()->email(), "t@x.test");
    ASSERT_TRUE(line->item());
    EXPECT_EQ(line->item()->num_iid(), 2002);
    EXPECT_EQ(line->item()->title(), "Teapot");
    // The item repeats data held elsewhere in the answer: its price is the line's formatted price
    // and its nick is the seller's. The relative picture path gains a host and folder.
    EXPECT_EQ(line->item()->price(), "2.50");
    EXPECT_EQ(line->item()->nick(), "teahouse");
    EXPECT_EQ(line->item()->pic_url(), "http://img01.pictures.sandbox.test/tps/i1/T1abc.png");

    // A line without seller data still returns a seller object whose id is unset, so the test can
    // dereference it without a null check.
    auto bare = build<ZMCartItem>(R"({"cartId": "1"})");
    EXPECT_EQ(bare->itemPriceString(), "0.00");
    EXPECT_EQ(bare->skuPropsString(), "");
    EXPECT_EQ(bare->seller()->user_id(), std::nullopt);
}

TEST_F(CartAndLogisticsTest, SellerOrderDeliveryChoices) {
    // The "%@" takes the free shipping flag, so one literal serves both cases. postMode is "1"
    // while the first delivery choice has mode "2", which shows which of the two sets the initial
    // selection.
    constexpr const char* kOrder = R"({"postMode": "1", "freePostFee": "%@", "realAllTotalFee": "6600",
        "saleWinSeq": "1", "sellerDOApi": {"userId": "4101", "nick": "teahouse"},
        "cartInfoListApi": [{"cartDOApi": {"cartId": "70001"}}, {"cartDOApi": {"cartId": "70004"}}],
        "orderPostInfoListApi": [{"mode": "2", "name": "快递", "postFee": "500"}, {"mode": "1", "name": "平邮", "postFee": "600"}]})";
    auto order = build<ZMCartOrderItem>(fnd::stringWithFormat(kOrder, "false"));
    ASSERT_EQ(order->items().size(), 2u);
    EXPECT_EQ(order->items()[1]->cartId(), "70004");
    EXPECT_EQ(order->seller()->nick(), "teahouse");
    // The selection starts at the first listed choice, not at the order's postMode.
    EXPECT_EQ(order->selectedOrderPostMode(), "2");
    ASSERT_TRUE(order->selectedPostMode());
    EXPECT_EQ(order->selectedPostModeString(), "快递 5.00 元");
    EXPECT_DOUBLE_EQ(order->totalPostFee(), 5.0);
    // 6600 hundredths of goods plus the selected 500 give 66.00 + 5.00 = 71.00.
    EXPECT_DOUBLE_EQ(order->totalFeeWithPost(), 71.0);
    order->setSelectedOrderPostMode("1");
    EXPECT_EQ(order->selectedPostModeString(), "平邮 6.00 元");
    // A mode that is not in the list is accepted by the setter but matches no choice, so the fee
    // falls to zero and the text is empty.
    order->setSelectedOrderPostMode("9");
    EXPECT_FALSE(order->selectedPostMode());
    EXPECT_DOUBLE_EQ(order->totalPostFee(), 0.0);
    EXPECT_EQ(order->selectedPostModeString(), "");

    auto free = build<ZMCartOrderItem>(fnd::stringWithFormat(kOrder, "true"));
    EXPECT_TRUE(free->isFreeShipping());
    // Free shipping overrides the listed fee of 500, so the total stays at the goods' 66.00.
    EXPECT_DOUBLE_EQ(free->totalPostFee(), 0.0);
    EXPECT_DOUBLE_EQ(free->totalFeeWithPost(), 66.0);
    EXPECT_EQ(free->selectedPostModeString(), "免运费");

    auto none = build<ZMCartOrderItem>(R"({"realAllTotalFee": "100", "orderPostInfoListApi": []})");
    // With no choices to pick from, the mode reads "0" and the total is the goods alone: 100
    // hundredths, or 1.00.
    EXPECT_EQ(none->selectedOrderPostMode(), "0");
    EXPECT_FALSE(none->selectedPostMode());
    EXPECT_DOUBLE_EQ(none->totalFeeWithPost(), 1.0);
}

TEST_F(CartAndLogisticsTest, CompanyIds) {
    // Names must match exactly, including case: "EMS" gives "2" but "ems" gives "-1". Unknown and
    // empty names share "-1" with the entry for other companies.
    const std::pair<const char*, const char*> ids[] = {
        {"顺丰速运", "505"}, {"中国邮政-平邮", "1"}, {"EMS", "2"}, {"申通E物流", "100"}, {"一邦速递", "1036"},
        {"其他", "-1"},      {"未知快递", "-1"},    {"", "-1"},   {"ems", "-1"},
    };
    for (const auto& [name, id] : ids)
        EXPECT_EQ(ZMWuliuTraceRequest::companyIdForName(name), id) << name;
    EXPECT_EQ(ZMWuliuTraceRequest::initWithCompanyNameMailNo("圆通速递", "YT1")->companyId(), "101");
}

TEST_F(CartAndLogisticsTest, PartnerFormAndDigest) {
    const std::string secret = fnd::Settings::shared().stringValue(ZMWuliuTraceRequest::kPartnerSecretSetting);
    // These are preconditions: with an empty or overlong secret the request fails before sending,
    // and the digest expectations below would mean nothing.
    ASSERT_FALSE(secret.empty());
    ASSERT_LE(secret.size(), ZMWuliuTraceRequest::kMaxPartnerSecretBytes);

    auto request = ZMWuliuTraceRequest::initWithCompanyIdMailNo("505", "SF1000200030");
    EXPECT_TRUE(request->params().empty());
    const fnd::Dictionary form = request->dataForRequest();
    EXPECT_EQ(names(form), (std::vector<std::string>{"type", "companyId", "mailNo", "digest"}));
    EXPECT_EQ(form["type"], fnd::Value("1"));
    // The digest is the Base64 text of the MD5 of company id, mail number and secret, joined in
    // that order without separators.
    EXPECT_EQ(form["digest"], fnd::Value(sec::base64Encode(sec::md5("505SF1000200030" + secret))));
    // sign() hashes the same text without the secret, so it must not be used in place of the
    // form's digest.
    EXPECT_EQ(request->sign(), sec::base64Encode(sec::md5("505SF1000200030")));
    EXPECT_NE(request->sign(), form["digest"].stringValue());

    request->setCompanyId("");
    // An empty company id is still sent as an empty text; the key is not left out.
    EXPECT_EQ(request->dataForRequest()["companyId"], fnd::Value(""));
    EXPECT_EQ(request->urlForRequest(), fnd::Settings::shared().stringValue(ZMWuliuTraceRequest::kEndpointSetting));
}

TEST_F(CartAndLogisticsTest, PartnerAnswerIsRepairedOrRefused) {
    auto request = ZMWuliuTraceRequest::initWithCompanyIdMailNo("505", "SF1");
    // This answer uses single quotes and has tabs between its tokens. Strict JSON does not allow
    // single-quoted strings, so the request has to repair the text before it is parsed.
    ASSERT_TRUE(deliver(request, "{'success':'true',\t'traces':[\t{'remark':'已签收'}]}"));
    EXPECT_EQ(request->responseJSON()["traces"].at(0)["remark"], fnd::Value("已签收"));

    // An HTML page, an object without its closing brace and an empty body are beyond repair. Each
    // must end in the "JSON" error with a null answer, and a new request per round keeps one
    // result from hiding another.
    for (const char* broken : {"<html>busy</html>", "{'success':'true'", ""}) {
        auto failing = ZMWuliuTraceRequest::initWithCompanyIdMailNo("505", "SF1");
        EXPECT_FALSE(deliver(failing, broken)) << broken;
        EXPECT_EQ(code(failing), "JSON") << broken;
        EXPECT_TRUE(failing->responseJSON().isNull());
    }
}

TEST_F(CartAndLogisticsTest, MissingOrLongPartnerSecretFailsBeforeSending) {
    // The second secret is 16 bytes long and is refused like the empty one, so the permitted
    // maximum lies below 16.
    for (const char* secret : {"", "sixteen-bytes-xx"}) {
        // The settings file is written as a whole, so the current settings are read first and go
        // back with just the partner secret changed.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value logistics = settings["logistics"];
        logistics.set("partnerSecret", secret);
        settings.set("logistics", logistics);
        writeBundleFile("settings.json", fnd::Json::write(settings));

        auto request = ZMWuliuTraceRequest::initWithCompanyIdMailNo("505", "SF1");
        int failures = 0;
        // The counter is read right after sendRequest(), so the failure must be reported exactly
        // once and before that call returns. The missing HTTP request afterwards shows that the
        // failure came before one was set up.
        request->setFailBlock([&](RYXRequest&) { ++failures; });
        request->sendRequest();
        EXPECT_EQ(failures, 1) << secret;
        EXPECT_EQ(code(request), "SETTINGS");
        EXPECT_FALSE(request->httpRequest());
    }
}

}  // namespace
