/*
 * Tests how a gateway request is put together, signed and read back. The signing cases stop at
 * dataForRequest(), which fills in the "data" text, "t" and "sign". The expected signature is
 * worked out again from the finished parameters, and fixed digests pin the inputs that this
 * comparison takes over unchecked. Session values and the device-id source are static state, so
 * they are set before the request that reads them is created. One case sends real requests to a
 * local server and goes through the forms an answer can take.
 */
#include "core/tests/ApiTestSupport.h"

#include "core/KGWRequestSignConfig.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/testing/TestHttpServer.h"

namespace {

using namespace coretest;
using zm::KGWRequest;
using zm::KGWRequestSignConfig;
using zm::RYX;

constexpr const char* kGateway = "/rest/api3.do";
constexpr const char* kListedApi = "com.zumaro.client.user.getUserInfo";
constexpr const char* kUnlistedApi = "kgw.shop.getShopInfo";

class KGWRequestTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        useEndpoints(server.url());
    }
    void TearDown() override {
        ApiTest::TearDown();
        zm::core::registerClasses();  // puts back the device-id source that registration installs
    }

    // md5 over [ecode "&"] secret T, with T as the gateway reads it.
    static std::string gatewaySignature(const fnd::Dictionary& params, const std::string& ecode, bool withT) {
        // The order and the separators are part of the signature. The data goes in as the MD5 of
        // its exact text, so another key order or one added space in the JSON gives another
        // digest.
        std::string text = "&" + sec::md5Hex(RYX::appKey()) + "&" + params["api"].stringValue() + "&" +
                           params["v"].stringValue() + "&" + params["imei"].stringValue() + "&" +
                           params["imsi"].stringValue() + "&" + sec::md5Hex(params["data"].stringValue());
        if (withT)
            text += "&" + params["t"].stringValue();
        // Built as bytes because the secret is appended as raw bytes. With the ecode "gw-ecode"
        // the hashed input starts with "gw-ecode&", then the secret, then a text that brings its
        // own leading "&"; with an empty ecode it starts with the secret itself.
        sec::Bytes bytes(ecode.begin(), ecode.end());
        if (!ecode.empty())
            bytes.push_back('&');
        const sec::Bytes secret = appSecret();
        bytes.insert(bytes.end(), secret.begin(), secret.end());
        bytes.insert(bytes.end(), text.begin(), text.end());
        return sec::md5Hex(bytes);
    }

    static void logIn() {
        RYX::setSession("gw-session");
        RYX::setWapSID("gw-sid");
        RYX::setWapECode("gw-ecode");
        RYX::setUserNick("gw-nick");
    }

    zmtest::TestHttpServer server;
};

TEST_F(KGWRequestTest, SetsTheTopLevelParametersInOrder) {
    RYX::setWapTTID("1001@zumaro_phone_3.2");
    const std::string deviceId(40, 'd');
    // The lambda refers to a local string while the source is static, so it must be replaced
    // before this test returns; the second setDeviceIdSource below does that.
    KGWRequest::setDeviceIdSource([&] { return std::optional<std::string>(deviceId); });
    auto request = KGWRequest::requestWithMethod(kUnlistedApi);

    std::vector<std::string> names;
    for (const auto& [name, value] : request->params())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"api", "v", "ttid", "authType", "imei", "imsi", "appKey", "deviceId"}));
    const fnd::Dictionary& p = request->params();
    EXPECT_EQ(p["api"], fnd::Value(kUnlistedApi));
    EXPECT_EQ(p["v"], fnd::Value("*"));
    EXPECT_EQ(p["ttid"], fnd::Value("1001@zumaro_phone_3.2"));
    EXPECT_EQ(p["authType"], fnd::Value("md5"));
    EXPECT_EQ(p["imei"], fnd::Value(sec::sha1Hex("02:00:00:00:00:01")));
    EXPECT_EQ(p["imsi"], fnd::Value("0987654321"));
    EXPECT_EQ(p["appKey"], fnd::Value("12000042"));
    EXPECT_EQ(p["deviceId"], fnd::Value(deviceId));
    EXPECT_EQ(request->apiMethod(), kUnlistedApi);
    EXPECT_FALSE(request->usePOST());

    // A held id of another length is not sent; without a hardware address the imei is a placeholder.
    KGWRequest::setDeviceIdSource([] { return std::optional<std::string>(std::string(39, 'd')); });
    fnd::Device::current().setHardwareAddress(std::nullopt);
    auto other = KGWRequest::requestWithMethod(kUnlistedApi);
    EXPECT_FALSE(other->params().contains("deviceId"));
    EXPECT_EQ(other->params()["imei"], fnd::Value("1234567890"));

    // A gateway request made without a method carries the open platform's defaults.
    EXPECT_TRUE(std::make_shared<KGWRequest>()->params().contains("sign_method"));
}

TEST_F(KGWRequestTest, SignsTheCompactDataTextWithAndWithoutT) {
    RYX::setWapSID("gw-sid");
    auto request = KGWRequest::requestWithMethod(kUnlistedApi);
    request->addParamForKey(5, "count");
    request->addParamForKey("茶", "q");
    request->addParamForKey(fnd::Value(), "empty");
    request->addParamForKey(fnd::Value::dictionary({{"a", 1.5}, {"b", true}}), "nested");
    // Replaces the "*" set at creation. The signature covers "v", so the change has to come before
    // dataForRequest() signs.
    request->addTopParamForKey("1.0", "v");
    const fnd::Dictionary& p = request->dataForRequest();

    // The keys keep the order they were added in, and "sid" is appended last from the session. The
    // number 5 stays unquoted, "茶" stays unescaped, null becomes "" and there is no white space;
    // the digest depends on all of it.
    EXPECT_EQ(p["data"], fnd::Value(R"({"count":5,"q":"茶","empty":"","nested":{"a":1.5,"b":true},"sid":"gw-sid"})"));
    EXPECT_EQ(p["t"], fnd::Value("20120611080000"));
    // This check takes its inputs from p, so it proves the order and the hashing but not the
    // values. The literal after it pins those too, and changes with the test's app key, secret,
    // clock or hardware address.
    EXPECT_EQ(p["sign"], fnd::Value(gatewaySignature(p, "", true)));
    EXPECT_EQ(p["sign"], fnd::Value("b950989deebbbac1c2dd339d2b61e4a1"));  // worked out once by hand

    // Without its own timestamp T ends after md5(data); without the session flag "sid" goes.
    request->setDisableAutoGenerateTimestamp(true);
    request->removeTopParam("t");
    // No removeParam("sid") is needed: the data text is built anew and leaves the session id out,
    // although the first call had put it in.
    request->setNeedsUserSession(false);
    request->removeParam("count");
    const fnd::Dictionary& q = request->dataForRequest();
    EXPECT_FALSE(q.contains("t"));
    EXPECT_EQ(q["data"], fnd::Value(R"({"q":"茶","empty":"","nested":{"a":1.5,"b":true}})"));
    EXPECT_EQ(q["sign"], fnd::Value(gatewaySignature(q, "", false)));
    EXPECT_EQ(q["sign"], fnd::Value("06fa731eb91cf4d54a541dbbe0e9d40f"));
}

TEST_F(KGWRequestTest, BindsTheSignatureOfListedApisToTheEcode) {
    logIn();
    auto listed = KGWRequest::requestWithMethod(kListedApi);
    const fnd::Dictionary& bound = listed->dataForRequest();
    // Listed at creation, session in use, ecode not empty: with all three the hashed input is
    // prefixed with "gw-ecode&". The cases further down drop them one at a time.
    EXPECT_EQ(bound["sign"], fnd::Value(gatewaySignature(bound, "gw-ecode", true)));
    EXPECT_EQ(bound["data"], fnd::Value(R"({"sid":"gw-sid"})"));
    EXPECT_EQ(bound["t"], fnd::Value("20120611080000"));
    EXPECT_EQ(bound["sign"], fnd::Value("866856c054bdb31c315f6e6c1bf0a1bc"));  // worked out once by hand

    // The list is read for the method given at creation, not for the current "api".
    listed->addTopParamForKey(kUnlistedApi, "api");
    const fnd::Dictionary& renamed = listed->dataForRequest();
    EXPECT_EQ(renamed["sign"], fnd::Value(gatewaySignature(renamed, "gw-ecode", true)));

    auto unlisted = KGWRequest::requestWithMethod(kUnlistedApi);
    const fnd::Dictionary& plain = unlisted->dataForRequest();
    EXPECT_EQ(plain["sign"], fnd::Value(gatewaySignature(plain, "", true)));

    // Without the session the gateway cannot know the ecode, and with an empty ecode there is none.
    auto sessionless = KGWRequest::requestWithMethod(kListedApi);
    sessionless->setNeedsUserSession(false);
    const fnd::Dictionary& unbound = sessionless->dataForRequest();
    EXPECT_EQ(unbound["sign"], fnd::Value(gatewaySignature(unbound, "", true)));
    RYX::setWapECode("");
    auto noEcode = KGWRequest::requestWithMethod(kListedApi);
    const fnd::Dictionary& empty = noEcode->dataForRequest();
    EXPECT_EQ(empty["sign"], fnd::Value(gatewaySignature(empty, "", true)));
}

TEST_F(KGWRequestTest, ListsTheLoginBoundApis) {
    const auto& apis = KGWRequestSignConfig::loginSignApis();
    // The size and both ends are pinned, so an entry added or lost shows up here and the number
    // has to change with the list.
    ASSERT_EQ(apis.size(), 86u);
    EXPECT_EQ(apis.front(), "com.zumaro.client.user.getUserInfo");
    EXPECT_EQ(apis.back(), "kgw.msp.butterfly.getActivityInfoById");
    EXPECT_TRUE(KGWRequestSignConfig::needLoginSignForMethod("kgw.trade.buildOrder"));
    EXPECT_FALSE(KGWRequestSignConfig::needLoginSignForMethod("kgw.trade.buildorder"));
    EXPECT_FALSE(KGWRequestSignConfig::needLoginSignForMethod("kgw.trade.build"));
}

TEST_F(KGWRequestTest, SendsAGetAndReadsTheRetConvention) {
    struct Case {
        const char* answer;
        bool success;
        bool hasError;
        const char* code;
        const char* msg;
        const char* subCode;
        const char* subMsg;
    };
    // An entry of "ret" reads as code::message. The first fills code and msg, the second sub_code
    // and sub_msg. A failing entry that does not split into exactly two parts gives empty fields,
    // as "A::b::c" does. ERR_SID_INVALID becomes "27" with a message of its own in place of "x". A
    // missing or empty "ret" or an unreadable body is an error with empty fields; a "ret" or a top
    // level of the wrong type fails with no error object, hence the separate hasError.
    const Case cases[] = {
        {R"({"ret": ["SUCCESS::调用成功"], "data": {"a": 1}})", true, false, "", "", "", ""},
        {R"({"ret": ["SUCCESS"], "data": {"a": 1}})", true, false, "", "", "", ""},
        {R"({"ret": ["FAIL"], "data": {"a": 1}})", false, true, "", "", "", ""},
        {R"({"ret": ["ERR_SID_INVALID::x"], "data": {"a": 1}})", false, true, "27", "对不起，您的登录信息已经过期", "", ""},
        {R"({"ret": ["ERRCODE_AUTH_REJECT::x"], "data": {"a": 1}})", false, true, "ERRCODE_AUTH_REJECT",
         "对不起，您的登录信息可能已经过期，请重新登录", "", ""},
        {R"({"ret": ["E1::first", "E2::second"], "data": {"a": 1}})", false, true, "E1", "first", "E2", "second"},
        {R"({"ret": ["A::b::c"], "data": {"a": 1}})", false, true, "", "", "", ""},
        {R"({"ret": [], "data": {"a": 1}})", false, true, "", "", "", ""},
        {R"({"data": {"a": 1}})", false, true, "", "", "", ""},
        {"<html>", false, true, "", "", "", ""},
        {R"({"ret": "SUCCESS", "data": {"a": 1}})", false, false, "", "", "", ""},
        {R"({"ret": [7], "data": {"a": 1}})", false, false, "", "", "", ""},
        {"[1, 2]", false, false, "", "", "", ""},
    };
    RYX::setWapSID("gw-sid-ret");
    for (const Case& c : cases) {
        server.route(kGateway, {.body = c.answer});
        int successes = 0;
        int failures = 0;
        auto request = KGWRequest::requestWithMethod(kUnlistedApi);
        request->setSuccessBlock([&](zm::RYXRequest&) { ++successes; });
        request->setFailBlock([&](zm::RYXRequest&) { ++failures; });
        request->sendRequest();
        // Exactly one block has to run: neither leaves the sum at 0, both would make it 2.
        // Checking successes alone is therefore enough afterwards.
        ASSERT_TRUE(runUntil([&] { return successes + failures == 1; })) << c.answer;
        EXPECT_EQ(successes, c.success ? 1 : 0) << c.answer;
        // The raw text and bytes are gone once a block has run; what is left is the parsed "data"
        // part, on failures too.
        EXPECT_FALSE(request->responseString()) << c.answer;
        EXPECT_FALSE(request->responseData()) << c.answer;
        if (fnd::Json::read(c.answer).isDictionary()) {
            EXPECT_EQ(request->responseJSON(), fnd::Json::read(R"({"a": 1})")) << c.answer;
        }
        ASSERT_EQ(static_cast<bool>(request->responseError()), c.hasError) << c.answer;
        if (!c.hasError)
            continue;
        const zm::ZMErrorResponse& error = *request->responseError();
        EXPECT_EQ(error.code(), c.code) << c.answer;
        EXPECT_EQ(error.msg(), c.msg) << c.answer;
        EXPECT_EQ(error.sub_code(), c.subCode) << c.answer;
        EXPECT_EQ(error.sub_msg(), c.subMsg) << c.answer;
        if (fnd::Json::read(c.answer).isDictionary()) {
            EXPECT_EQ(error.raw(), fnd::Json::read(c.answer)) << c.answer;
        }
    }
    // Only the expired session asked for the silent re-login.
    EXPECT_EQ(session()->relogins(), 1);

    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, kGateway);
    // rfind at position 0 tests for a prefix. The "*" goes out escaped as %2A, and an empty ttid
    // is still sent as "ttid=".
    EXPECT_EQ(requests[0].query.rfind("api=kgw.shop.getShopInfo&v=%2A&ttid=&authType=md5&", 0), 0u);
}

TEST_F(KGWRequestTest, ACopyKeepsTopLevelAndBusinessParametersApart) {
    auto request = KGWRequest::requestWithMethod(kListedApi);
    request->addParamForKey("tea", "q");
    request->addTopParamForKey("1.0", "v");
    auto copy = std::dynamic_pointer_cast<KGWRequest>(request->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->params() == request->params());
    EXPECT_TRUE(copy->data() == request->data());
    // The method given at creation decides on the ecode prefix, so the copy has to carry it
    // besides the "api" parameter.
    EXPECT_EQ(copy->apiMethod(), kListedApi);
    EXPECT_FALSE(copy->usePOST());
}

}  // namespace
