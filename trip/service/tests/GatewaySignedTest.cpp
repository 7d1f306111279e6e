/*
 * Checks how requests are signed for the mobile gateway, the open gateway and the flight service,
 * and on which thread a blocking send may run. The expected signatures are put together by hand
 * from the settings, so a change in field order, separators or choice of fields shows as a
 * different hash. Token and ecode come from the shared ZMTripUser, which is updated after the
 * keychain has been pointed at the test's own folder.
 */
#include "TripTestSupport.h"

#include "core/ServiceDigest.h"
#include "platform/security/Digest.h"
#include "platform/security/Keychain.h"
#include "platform/testing/TestHttpServer.h"
#include "trip/service/ZMGatewaySignedRequest.h"
#include "trip/service/ZMTripUser.h"
#include "trip/service/ZMUtility.h"

#include <thread>

namespace {

using namespace zm;

class GatewaySignedTest : public triptest::TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        sec::Keychain::configureDefault(temporaryFolder() + "/keychain", temporaryFolder() + "/keychain.key");
        ZMTripUser::sharedInstance()->update();
    }
    static std::string setting(const char* key) { return fnd::Settings::shared().stringValue(key); }
};

TEST_F(GatewaySignedTest, GatewaySignCoversTheEcodeUnlessTheItemDetailIsAsked) {
    auto user = ZMTripUser::sharedInstance();
    user->setToken(std::string("tok"));
    user->setECode(std::string("ec"));
    fnd::Dictionary parameters{{"api", "kgw.trip.list"}, {"v", "1.0"}, {"data", "{}"}};
    ZMKgwHttpRequest::addDefaultParameters(parameters);
    const std::string t = std::to_string(static_cast<long long>(zmtest::kTestEpoch));
    EXPECT_EQ(parameters["t"].string(), t);
    EXPECT_EQ(parameters["sid"].string(), "tok");
    EXPECT_EQ(parameters["imei"].string(), "000000000000000");
    // The app key and the data go in as MD5 and the other fields as plain text, joined by "&".
    // Their order is part of the signature.
    const std::string tail = "&" + sec::md5Hex(setting("trip.appKey")) + "&kgw.trip.list&1.0&000000000000000&" +
                             "000000000000000&" + sec::md5Hex("{}") + "&" + t;
    EXPECT_EQ(parameters["sign"].string(), sec::md5Hex("ec&" + setting("trip.gatewaySecret") + tail));

    // The user still has an ecode, but for this api it is left out together with its "&". No data
    // is given, yet its field keeps its place in the signed text.
    fnd::Dictionary detail{{"api", "kgw.wdetail.getItemDetail"}, {"v", "1.0"}};
    ZMKgwHttpRequest::addDefaultParameters(detail);
    EXPECT_EQ(detail["sign"].string(),
              sec::md5Hex(setting("trip.gatewaySecret") + "&" + sec::md5Hex(setting("trip.appKey")) +
                          "&kgw.wdetail.getItemDetail&1.0&000000000000000&000000000000000&" + sec::md5Hex("") + "&" + t));
    user->clearSession();
}

TEST_F(GatewaySignedTest, FlightAndOpenGatewayDefaultsUseTheRecordsTokenAndChannel) {
    EXPECT_EQ(ZMSHttpEngine::domainTypeFor(setting("trip.openGatewayHost")), ZMSHttpEngine::OpenGateway);
    EXPECT_EQ(ZMSHttpEngine::domainTypeFor(setting("trip.gatewayHost")), ZMSHttpEngine::MobileGateway);
    EXPECT_EQ(ZMSHttpEngine::domainTypeFor("http://elsewhere"), ZMSHttpEngine::FlightService);

    fnd::Dictionary flight{{"a", "1"}};
    ZMSHttpEngine::addDefaultParameters(flight, ZMSHttpEngine::FlightService);
    EXPECT_EQ(flight["ttid"].string(), setting("trip.channelId"));
    EXPECT_EQ(flight["token"].string(), "");
    // The dictionary already contains the digest when it is hashed again here, so the two match
    // only because dictionaryToMD5String() skips that key.
    EXPECT_EQ(flight["digest"].string(), ZMUtility::dictionaryToMD5String(flight, serviceAppSecret()));
    EXPECT_FALSE(flight.contains("sign"));

    fnd::Dictionary open{{"a", "1"}};
    ZMSHttpEngine::addDefaultParameters(open, ZMSHttpEngine::OpenGateway);
    std::vector<std::string> keys = open.keys();
    // The open gateway signs the secret followed by the sorted keys, each run together with its
    // value: a with 1 adds "a1". The sign cannot cover itself and is skipped.
    std::sort(keys.begin(), keys.end());
    std::string text = setting("trip.gatewaySecret");
    for (const auto& key : keys) {
        if (key != "sign")
            text += key + open[key].string();
    }
    EXPECT_EQ(open["sign"].string(), ZMUtility::md5(text));
}

TEST_F(GatewaySignedTest, SynchronousSendsAreRefusedOnTheMainThreadAndAnsweredElsewhere) {
    zmtest::TestHttpServer server;
    server.route("/api/ticket/x", {200, {}, R"({"status":"ok","n":3})", "application/json"});
    // On the main thread the send fails before anything goes out, as the server's count of 0
    // shows.
    auto refused = ZMSHttpEngine::_sendRequestWithMethod("GET", server.url("/api"), "ticket/x", std::nullopt);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(server.requestCount(), 0u);

    // Starting as an error makes a worker that never assigns the answer fail the test. It is read
    // only after join(), so the two threads never touch it at once.
    fnd::Result<fnd::Value> answer = fnd::makeError("test", 0, "not sent");
    std::thread worker([&] { answer = ZMSHttpEngine::_sendRequestWithMethod("GET", server.url("/api"), "ticket/x", std::nullopt); });
    worker.join();
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value()["n"].intValue(), 3);
    // The caller passed no parameters, so the ttid in the query shows that this path adds the
    // defaults too.
    const auto pairs = triptest::sentPairs(server.requests().at(0).query);
    EXPECT_EQ(triptest::sentValue(pairs, "ttid"), setting("trip.channelId"));

    auto request = ZMKgwHttpRequest::create("GET", "rest", fnd::Dictionary{{"api", "kgw.trip.list"}});
    EXPECT_FALSE(request->sendSynchronously().ok());
}

}  // namespace
