/*
 * Checks the game's gateway requests end to end against a local HTTP server: what the builders put
 * on the wire, and which notification a reply turns into. The fixture points the gateway setting
 * at the server, and a test then sets a canned reply, calls a builder on the helper and waits for
 * the notification named after the request's API. What was sent is read back from the server's
 * record of the last request. A scripted location provider supplies the position, so coordinates
 * are known in advance.
 */
#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVKGWRequest.h"
#include "ar/game/data/FVReplyRecords.h"
#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/geo/LocationProvider.h"
#include "platform/testing/TestHttpServer.h"

namespace {

using namespace zm::ar;
using gametest::GameDataTest;
using gametest::NotificationLog;

// Serves both as the path in the gateway setting and as the route on the test server; the two must
// agree for a request to find its answer.
constexpr const char* kGateway = "/rest/api3.do";

// The server, the location provider and the helper belong to the fixture, so lambdas in the tests
// can use them until TearDown.
class RequestsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The existing settings are extended rather than replaced: the gateway part is taken out,
        // given the new endpoint and put back, which keeps its other entries.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value gateway = settings["gateway"];
        gateway.set("endpoint", server.url(kGateway));
        settings.set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        // Runs after the settings file is written, because setup takes its values from there.
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        installMuseumTemplate();
        provider = std::make_shared<geo::ScriptedLocationProvider>();
        // The provider is installed before the helper is made, so the helper does not meet the
        // platform's own provider.
        geo::setProvider(provider);
        helper = FVDALHelper::create();
    }
    void TearDown() override {
        // Goes roughly backwards through SetUp: the helper first, then the provider it asked for
        // positions, then whatever the server still holds.
        helper.reset();
        geo::resetProvider();
        server.releaseAll();
        GameDataTest::TearDown();
    }

    // Sets the reply for the gateway route; calling it again replaces the reply for the requests
    // that follow.
    void answer(const std::string& body) { server.route(kGateway, {.body = body, .contentType = "application/json"}); }

    // The top-level parameters of the last request the gateway received, and its business parameters.
    std::map<std::string, std::string> lastTopParameters() const {
        std::map<std::string, std::string> params;
        // Without a request, or with a query that cannot be parsed, the map stays empty. If a name
        // occurs twice, the later value wins.
        const auto requests = server.requests();
        if (requests.empty())
            return params;
        for (const fnd::QueryItem& item : fnd::Url::parseQuery(requests.back().query).value_or(std::vector<fnd::QueryItem>()))
            params[item.name] = item.value;
        return params;
    }
    // The business parameters travel as JSON text inside the single top-level parameter called
    // data.
    fnd::Value lastData() const { return fnd::Json::read(lastTopParameters()["data"]); }

    // Sends through the builder and waits for the notification of its method.
    const fnd::Notification* call(NotificationLog& log, const std::string& api, const std::function<void()>& builder) {
        // One log serves several calls for the same API, so the wait is for one more entry than
        // before, not for a first one.
        const std::size_t before = log.count(api);
        builder();
        EXPECT_TRUE(runUntil([&] { return log.count(api) > before; })) << api;
        return log.last(api);
    }

    void locateAt(double latitude, double longitude) {
        // Updating is started before the position is delivered, so that someone is listening when
        // it arrives.
        ASSERT_TRUE(helper->updateLocation());
        provider->deliver({{latitude, longitude}, 10.0, fnd::Date::now()});
    }

    zmtest::TestHttpServer server;
    std::shared_ptr<geo::ScriptedLocationProvider> provider;
    std::shared_ptr<FVDALHelper> helper;
};

TEST_F(RequestsTest, GameRequestsCarryVersionAndSessionAtTheTopAndGoAsGet) {
    // The flat list holds the value first and then its key. The pair a, ka is taken; the next
    // value is empty, so reading stops there and c, kc is not reached.
    auto pairs = FVKGWRequest::requestWithParamKeyPairs("kgw.test", std::string("1.0"),
                                                        {"a", "ka", "", "kb", "c", "kc"});
    EXPECT_EQ(pairs->params()["v"], fnd::Value("1.0"));
    EXPECT_EQ(pairs->params()["sid"], fnd::Value("")) << "nobody is logged in";
    EXPECT_FALSE(pairs->usePOST());
    EXPECT_EQ(pairs->data(), (fnd::Dictionary{{"ka", "a"}})) << "the list ends at the first empty entry";

    // With a session set, the next request carries it; the earlier one had an empty sid.
    zm::RYX::setWapSID("sandbox-sid-1");
    auto noVersion = FVKGWRequest::requestWithParamKeyPairs("kgw.test", std::string(), {"1", "", "x", "y"});
    // An empty version string turns into an asterisk, as does an absent version in the dictionary
    // form below.
    EXPECT_EQ(noVersion->params()["v"], fnd::Value("*"));
    EXPECT_EQ(noVersion->params()["sid"], fnd::Value("sandbox-sid-1"));
    EXPECT_TRUE(noVersion->data().empty()) << "an empty key ends the list too";

    auto dictionary = FVKGWRequest::requestWithDictionary("kgw.test", std::nullopt,
                                                          fnd::Value::dictionary({{"b", "2"}, {"a", "1"}}));
    EXPECT_EQ(dictionary->params()["v"], fnd::Value("*"));
    EXPECT_EQ(dictionary->data(), (fnd::Dictionary{{"b", "2"}, {"a", "1"}}));
    // A null value in place of the dictionary is accepted and gives no parameters.
    EXPECT_TRUE(FVKGWRequest::requestWithDictionary("kgw.test", "2.0", fnd::Value())->data().empty());

    // Copies keep the game's class and parameters.
    auto copied = std::dynamic_pointer_cast<FVKGWRequest>(dictionary->copy());
    // The cast succeeds only if the copy is still the game's request class and did not fall back
    // to its base.
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->data(), dictionary->data());
}

TEST_F(RequestsTest, BuildersSendTheirParameters) {
    answer(R"({"ret": ["SUCCESS::ok"], "data": {"k": 1}})");
    NotificationLog log({kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo, kFVApiLuckDraw, kFVApiApplyShopBonus,
                         kFVApiActivityInfo, kFVApiReduceQuantity, kFVApiCommitContact, kFVApiActivityInfoById,
                         kFVApiAddressList});
    struct Case {
        const char* api;
        std::function<void()> builder;
        const char* version;
        fnd::Value data;
    };
    // The contact dictionary goes out exactly as given, so the same value serves as input and as
    // expectation.
    const fnd::Value contact = fnd::Value::dictionary({{"promotionId", "p"}, {"encryptToken", "t"}, {"fullName", "n"}});
    // Numbers are sent as strings, 17 as "17", and with no position known both coordinates are
    // "0". The coupon cases show the list rule at work: an empty coupon id drops the seller id
    // after it too, while an empty seller id leaves the coupon id, which is sent under the name
    // activityId.
    const Case cases[] = {
        {kFVApiImageScanInfo, [&] { helper->requestARHandshake(); }, "1.0",
         fnd::Value::dictionary({{"equType", "zezevo"}, {"lat", "0"}, {"lng", "0"}})},
        {kFVApiButterflyInfo, [&] { helper->requestARButterflyWithButterflyId(17); }, "1.0",
         fnd::Value::dictionary({{"butterflyId", "17"}})},
        {kFVApiCatchInfo, [&] { helper->request3DButterflies(); }, "1.0",
         fnd::Value::dictionary({{"equType", "zezevo"}, {"lat", "0"}, {"lng", "0"}})},
        {kFVApiLuckDraw, [&] { helper->requestLuckyDrawByPromotionId("draw-1"); }, "1.0",
         fnd::Value::dictionary({{"promotionId", "draw-1"}})},
        {kFVApiLuckDraw, [&] { helper->requestLuckyDrawByPromotionId(""); }, "1.0", fnd::Value::dictionary()},
        {kFVApiApplyShopBonus, [&] { helper->requestCouponByCouponIdAndSellerId("c-1", "s-1"); }, "1.0",
         fnd::Value::dictionary({{"activityId", "c-1"}, {"sellerId", "s-1"}})},
        {kFVApiApplyShopBonus, [&] { helper->requestCouponByCouponIdAndSellerId("", "s-1"); }, "1.0",
         fnd::Value::dictionary()},
        {kFVApiApplyShopBonus, [&] { helper->requestCouponByCouponIdAndSellerId("c-1", ""); }, "1.0",
         fnd::Value::dictionary({{"activityId", "c-1"}})},
        {kFVApiActivityInfo, [&] { helper->requestActivityListWithStartIdxCount(10, 5); }, "1.0",
         fnd::Value::dictionary({{"equType", "zezevo"}, {"startIndex", "10"}, {"count", "5"}, {"lat", "0"}, {"lng", "0"}})},
        {kFVApiReduceQuantity, [&] { helper->reduceQuotaWithButterflyId(4); }, "1.0",
         fnd::Value::dictionary({{"butterflyId", "4"}})},
        {kFVApiCommitContact, [&] { helper->commitContactInfoByDictionary(contact); }, "1.0", contact},
        {kFVApiActivityInfoById, [&] { helper->requestActivityInfoByActivityId(8); }, "1.0",
         fnd::Value::dictionary({{"activityId", "8"}})},
        {kFVApiAddressList, [&] { helper->requestAddressList(); }, "*", fnd::Value::dictionary()},
    };
    // The cases share the one server and log, so the order matters: the checks read the last
    // request before the next case sends another.
    for (const Case& c : cases) {
        call(log, c.api, c.builder);
        const auto top = lastTopParameters();
        EXPECT_EQ(top.at("api"), c.api);
        EXPECT_EQ(top.at("v"), c.version) << c.api;
        EXPECT_EQ(top.at("sid"), "") << c.api;
        EXPECT_EQ(server.requests().back().method, "GET");
        EXPECT_EQ(lastData(), c.data) << c.api;
    }
}

TEST_F(RequestsTest, PositionsAreWrittenInEachRequestsPrecision) {
    answer(R"({"ret": ["SUCCESS::ok"], "data": {}})");
    NotificationLog log({kFVApiImageScanInfo, kFVApiCatchInfo, kFVApiActivityInfo});
    locateAt(30.27412, 120.15515);
    call(log, kFVApiImageScanInfo, [&] { helper->requestARHandshake(); });
    // These two requests write six significant digits: 30.27412 becomes 30.2741 and 120.15515
    // becomes 120.155, so the number of decimals depends on the size of the value.
    EXPECT_EQ(lastData()["lat"], fnd::Value("30.2741"));
    EXPECT_EQ(lastData()["lng"], fnd::Value("120.155"));
    call(log, kFVApiCatchInfo, [&] { helper->request3DButterflies(); });
    EXPECT_EQ(lastData()["lat"], fnd::Value("30.2741"));
    EXPECT_EQ(lastData()["lng"], fnd::Value("120.155"));
    call(log, kFVApiActivityInfo, [&] { helper->requestActivityListWithStartIdxCount(0, 10); });
    // The activity list writes six decimals instead, padded with zeros: 30.27412 becomes
    // 30.274120.
    EXPECT_EQ(lastData()["lat"], fnd::Value("30.274120"));
    EXPECT_EQ(lastData()["lng"], fnd::Value("120.155150"));
}

TEST_F(RequestsTest, RepliesBecomeNotifications) {
    NotificationLog log({kFVApiButterflyInfo});
    struct Case {
        const char* body;
        fnd::Value payload;
        fnd::Value userInfo;
    };
    // Success puts the data into the payload, or true when the data is empty or absent, so a
    // success is not null. Login troubles leave the payload null and put a code and message into
    // userInfo; an invalid session is filed under 27, whatever text the gateway sent. Other
    // failures and unreadable bodies leave both null.
    const Case cases[] = {
        {R"({"ret": ["SUCCESS::ok"], "data": {"butterflyId": 3}})", fnd::Value::dictionary({{"butterflyId", 3}}), fnd::Value()},
        {R"({"ret": ["SUCCESS::ok"], "data": [1]})", fnd::Value::array({1}), fnd::Value()},
        {R"({"ret": ["SUCCESS::ok"], "data": {}})", fnd::Value(true), fnd::Value()},
        {R"({"ret": ["SUCCESS::ok"]})", fnd::Value(true), fnd::Value()},
        {R"({"ret": ["ERRCODE_AUTH_REJECT::rejected"], "data": {}})", fnd::Value(),
         fnd::Value::dictionary({{"ERRCODE_AUTH_REJECT", zm::KGWRequest::kAuthRejectedMessage}})},
        {R"({"ret": ["ERR_SID_INVALID::expired"], "data": {}})", fnd::Value(),
         fnd::Value::dictionary({{"27", zm::KGWRequest::kSessionExpiredMessage}})},
        {R"({"ret": ["26::no login"], "data": {}})", fnd::Value(), fnd::Value::dictionary({{"26", "no login"}})},
        {R"({"ret": ["FAIL_BIZ::sold out"], "data": {}})", fnd::Value(), fnd::Value()},
        {"not json", fnd::Value(), fnd::Value()},
    };
    for (const Case& c : cases) {
        answer(c.body);
        const fnd::Notification* heard = call(log, kFVApiButterflyInfo, [&] { helper->requestARButterflyWithButterflyId(3); });
        ASSERT_TRUE(heard) << c.body;
        EXPECT_EQ(heard->payload, c.payload) << c.body;
        EXPECT_EQ(heard->userInfo, c.userInfo) << c.body;
    }
}

TEST_F(RequestsTest, ATransportFailureIsAPlainFailure) {
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value gateway = settings["gateway"];
    // A loopback port with no listener refuses the connection, so the request fails without any
    // HTTP reply.
    gateway.set("endpoint", "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + kGateway);
    settings.set("gateway", gateway);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    NotificationLog log({kFVApiAddressList});
    const fnd::Notification* heard = call(log, kFVApiAddressList, [&] { helper->requestAddressList(); });
    ASSERT_TRUE(heard);
    // Both parts are null, just as for a refused order such as sold out, so a listener cannot tell
    // a network failure from that.
    EXPECT_TRUE(heard->payload.isNull());
    EXPECT_TRUE(heard->userInfo.isNull());
}

}  // namespace
