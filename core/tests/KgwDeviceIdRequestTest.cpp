// Device id, push key and push-device binding.

#include "core/tests/SessionTestSupport.h"

#include "core/DeviceIdentifier.h"
#include "core/KgwPushdeviceUpdateRequest.h"
#include "platform/foundation/Bundle.h"

namespace {

using namespace coretest;
using zm::KgwDeviceIdRequest;
using zm::KgwPushdeviceUpdateRequest;
using zm::KgwPushkeyRequest;
using zm::RYX;

const std::string kStoredId(40, 'a');
// Both ids have forty characters, the length a device id needs to count, and they differ so that a
// check can tell which one is in use.
const std::string kIssuedId = "0123456789abcdef0123456789abcdef01234567";

// Prepares the stores as an earlier run would have left them and builds gateway answers. The tests
// then watch the recorded calls, the stores and the posted notifications.
class DeviceIdTest : public SessionTest {
protected:
    static fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }

    // A device id (and push key) stored by an earlier run under the given application version: the
    // values held in memory are forgotten, so that the next lookup reads the stores.
    void storeDeviceId(const std::string& id, const std::string& version) {
        // The id goes into the keychain and the preferences, its version into the preferences
        // alone. ASSERT leaves just this helper, not the test, so after a failure here the test
        // goes on without the stored id.
        ASSERT_TRUE(sec::Keychain::defaultKeychain()->set({KgwDeviceIdRequest::kDeviceIdKey, KgwDeviceIdRequest::kDeviceIdKey, id}).ok());
        defaults().setObjectForKey(id, KgwDeviceIdRequest::kDeviceIdKey);
        defaults().setObjectForKey(version, KgwDeviceIdRequest::kDeviceIdVersionKey);
        KgwDeviceIdRequest::resetForTesting();
    }
    void storePushKey(const std::string& key, const std::string& version) {
        defaults().setObjectForKey(key, KgwPushkeyRequest::kPushKeyKey);
        defaults().setObjectForKey(version, KgwPushkeyRequest::kPushKeyVersionKey);
        KgwPushkeyRequest::resetForTesting();
    }
    // Pastes both parts in unescaped, so data has to be JSON text: answer("SUCCESS::ok") gives
    // {"ret": ["SUCCESS::ok"], "data": {}}.
    static std::string answer(const std::string& ret, const std::string& data = "{}") {
        return R"({"ret": [")" + ret + R"("], "data": )" + data + "}";
    }
};

TEST_F(DeviceIdTest, AStoredIdOfThisVersionIsReused) {
    zmtest::TestHttpServer server;
    useServer(server);
    storeDeviceId(kStoredId, RYX::getAppVersion());
    // Needed for the count of 0 below: with an id at hand the flow goes on to the push key and
    // would request a missing one.
    storePushKey("pk345678", RYX::getAppVersion());

    KgwDeviceIdRequest::create()->getDeviceIdFromHttp();
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(notifications, std::vector<std::string>{KgwDeviceIdRequest::kRegisterRemotePushNotification});
    EXPECT_EQ(KgwDeviceIdRequest::getDeviceId(), kStoredId);
    // The gateway requests carry it.
    EXPECT_EQ(zm::KGWRequest::requestWithMethod("kgw.any")->params()["deviceId"], fnd::Value(kStoredId));
}

TEST_F(DeviceIdTest, AMissingIdIsRequestedAndStoredThenThePushKeyFollows) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do",
                 json(answer("SUCCESS::ok", R"({"device_id": ")" + kIssuedId + R"(", "push_key": "pk345678"})")));
    useServer(server);
    // Stored under the current version, so that the length alone rules it out.
    storeDeviceId(std::string(39, 'a'), RYX::getAppVersion());  // 39 characters count as none
    EXPECT_EQ(KgwDeviceIdRequest::getDeviceId(), std::nullopt);
    zm::zmsdkSetNewDevice(true);

    RYX::getDeviceID();
    // The push key is the last link of the chain, so once it is there the id has been issued and
    // stored.
    ASSERT_TRUE(runUntil([] { return KgwPushkeyRequest::getPushkey().has_value(); }));
    zm::zmsdkSetNewDevice(false);
    const auto creates = gatewayCalls(server, KgwDeviceIdRequest::kCreateDeviceIdApi);
    ASSERT_EQ(creates.size(), 1u);
    auto top = topLevel(creates[0]);
    EXPECT_EQ(top.count("device_id"), 0u);
    EXPECT_EQ(top["v"], "1.0");
    const fnd::Value data = dataOf(creates[0]);
    EXPECT_EQ(data["c0"], fnd::Value("apple"));
    EXPECT_EQ(data["c1"], fnd::Value("zEzevo 4"));
    EXPECT_EQ(data["c2"], fnd::Value(*zm::uniqueGlobalDeviceIdentifier()));
    EXPECT_EQ(data["c4"], fnd::Value("02:00:00:00:00:01"));
    EXPECT_EQ(data["new_devices"], fnd::Value("1"));

    EXPECT_EQ(KgwDeviceIdRequest::getDeviceId(), kIssuedId);
    // An accepted id is written to the keychain and to the preferences, together with the
    // application version; the version decides in a later run whether the id can be reused without
    // asking.
    EXPECT_EQ(sec::Keychain::defaultKeychain()->password(KgwDeviceIdRequest::kDeviceIdKey, KgwDeviceIdRequest::kDeviceIdKey),
              kIssuedId);
    EXPECT_EQ(defaults().stringForKey(KgwDeviceIdRequest::kDeviceIdKey), kIssuedId);
    EXPECT_EQ(defaults().stringForKey(KgwDeviceIdRequest::kDeviceIdVersionKey), RYX::getAppVersion());
    const auto registers = gatewayCalls(server, KgwPushkeyRequest::kRegisterApi);
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(dataOf(registers[0])["deviceId"], fnd::Value(kIssuedId));
    EXPECT_EQ(defaults().stringForKey(KgwPushkeyRequest::kPushKeyVersionKey), RYX::getAppVersion());
    EXPECT_EQ(notifications, std::vector<std::string>{KgwDeviceIdRequest::kRegisterRemotePushNotification});
}

TEST_F(DeviceIdTest, ANewVersionAsksAgainWithTheOldIdAndPushKey) {
    zmtest::TestHttpServer server;
    // "short" has five characters, not forty, so the id is refused while the same answer is good
    // for the push key.
    server.route("/rest/api3.do", json(answer("SUCCESS::ok", R"({"device_id": "short", "push_key": "pk999999"})")));
    useServer(server);
    storeDeviceId(kStoredId, "0.9");
    storePushKey("pk345678", "0.9");

    KgwDeviceIdRequest::create()->getDeviceIdFromHttp();
    settle();
    // An answer without a valid id is dropped: the old id stays and nothing follows.
    const auto creates = gatewayCalls(server, KgwDeviceIdRequest::kCreateDeviceIdApi);
    ASSERT_EQ(creates.size(), 1u);
    // The id of version 0.9 is not reused without asking, but it still goes along in the request.
    EXPECT_EQ(topLevel(creates[0])["device_id"], kStoredId);
    EXPECT_EQ(KgwDeviceIdRequest::getDeviceId(), kStoredId);
    EXPECT_TRUE(notifications.empty());

    KgwPushkeyRequest::create()->getPushkeyFromHttp();
    // Waits for the value itself, since the old key pk345678 would satisfy has_value() at once.
    ASSERT_TRUE(runUntil([] { return KgwPushkeyRequest::getPushkey() == "pk999999"; }));
    EXPECT_EQ(gatewayCalls(server, KgwPushkeyRequest::kRegisterApi).size(), 1u);
}

TEST_F(DeviceIdTest, AnInvalidDeviceIdFromThePushKeyApiRetriesThreeTimesPerRun) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", json(answer("ERROR_INVALID_DEVICE_ID::invalid")));
    useServer(server);
    // Each round sends a push-key request, which is refused, whereupon the stored id is removed
    // and a new one asked for. The limit counts across request objects: rounds 1 to 3 make a
    // create call each, the fourth only clears the id. Hence three create calls against four
    // registrations.
    for (int i = 0; i < 4; ++i) {
        // Put back every time, or the check below would pass from the second round on without
        // anything being removed.
        defaults().setObjectForKey(kStoredId, KgwDeviceIdRequest::kDeviceIdKey);
        KgwPushkeyRequest::create()->updatePushkeyFromHttp();
        settle();
        EXPECT_FALSE(defaults().stringForKey(KgwDeviceIdRequest::kDeviceIdKey));
    }
    EXPECT_EQ(gatewayCalls(server, KgwDeviceIdRequest::kCreateDeviceIdApi).size(), 3u);
    EXPECT_EQ(gatewayCalls(server, KgwPushkeyRequest::kRegisterApi).size(), 4u);
}

TEST_F(DeviceIdTest, BindingThePushDeviceNeedsBothIdsAndSendsOncePerName) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", json(answer("SUCCESS::ok")));
    useServer(server);
    storeDeviceId(kStoredId, RYX::getAppVersion());
    RYX::setWapSID("sid-1");

    // A device id but no push key: a push-key request instead of the update.
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName("shopper");
    settle();
    EXPECT_EQ(gatewayCalls(server, KgwPushkeyRequest::kRegisterApi).size(), 1u);
    EXPECT_TRUE(gatewayCalls(server, KgwPushdeviceUpdateRequest::kUpdateApi).empty());

    // The push-key answer above had an empty "data", so no key came of it; the update needs one
    // stored by hand.
    storePushKey("pk345678", RYX::getAppVersion());
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName("shopper");
    // The name is recorded after a successful answer, so its presence means that the update went
    // through.
    ASSERT_TRUE(runUntil([] { return KgwPushdeviceUpdateRequest::getLastUserName() == "shopper"; }));
    const auto updates = gatewayCalls(server, KgwPushdeviceUpdateRequest::kUpdateApi);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(topLevel(updates[0])["sid"], "sid-1");
    const fnd::Value data = dataOf(updates[0]);
    EXPECT_EQ(data["deviceId"], fnd::Value(kStoredId));
    // The token is the MD5 of app key, device id and push key joined without separators, so a
    // change to any of the three gives another token.
    EXPECT_EQ(data["pushToken"], fnd::Value(sec::md5Hex(RYX::appKey() + kStoredId + "pk345678")));
    EXPECT_EQ(data["appInfo"], fnd::Value(fnd::Bundle::main().bundleIdentifier()));

    // The same name again sends nothing; none (a logout) is always sent and removes the name.
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName("shopper");
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName(std::nullopt);
    ASSERT_TRUE(runUntil([] { return !KgwPushdeviceUpdateRequest::getLastUserName(); }));
    // Two in all: the first "shopper" and the logout. The repeated name adds none.
    EXPECT_EQ(gatewayCalls(server, KgwPushdeviceUpdateRequest::kUpdateApi).size(), 2u);
}

TEST_F(DeviceIdTest, BindingFailuresFetchWhatTheGatewayRefused) {
    zmtest::TestHttpServer server;
    // The follow-up registration gets the same refusal, so no new key arrives; the count of 1
    // below shows that this does not start another round.
    server.route("/rest/api3.do", json(answer("ERROR_INVALID_PUSH_KEY::invalid")));
    useServer(server);
    storeDeviceId(kStoredId, RYX::getAppVersion());
    storePushKey("pk345678", RYX::getAppVersion());

    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName("shopper");
    settle();
    EXPECT_FALSE(defaults().stringForKey(KgwPushkeyRequest::kPushKeyKey));
    EXPECT_EQ(gatewayCalls(server, KgwPushkeyRequest::kRegisterApi).size(), 1u);

    server.route("/rest/api3.do", json(answer("ERROR_DEVICE_NOT_FOUND::gone")));
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName("shopper");
    settle();
    EXPECT_FALSE(defaults().stringForKey(KgwDeviceIdRequest::kDeviceIdKey));
    // The id of this version is still held: the flow goes on to the push key and the registration.
    EXPECT_EQ(gatewayCalls(server, KgwDeviceIdRequest::kCreateDeviceIdApi).size(), 0u);
    EXPECT_EQ(notifications, std::vector<std::string>{KgwDeviceIdRequest::kRegisterRemotePushNotification});
    // Neither attempt succeeded, so no name is recorded and a later call with "shopper" would not
    // be skipped as a repeat.
    EXPECT_EQ(KgwPushdeviceUpdateRequest::getLastUserName(), std::nullopt);
}

TEST_F(DeviceIdTest, TheWholeChainAgainstTheSandbox) {
    startSandbox();
    RYX::getDeviceID();
    ASSERT_TRUE(runUntil([] { return KgwPushkeyRequest::getPushkey().has_value(); }));
    EXPECT_EQ(notifications, std::vector<std::string>{KgwDeviceIdRequest::kRegisterRemotePushNotification});

    // A login binds the push device to the user; the sandbox checks the push token.
    ASSERT_EQ(logInWithPassword(kUserName, kPassword)->outcomes, std::vector<bool>{true});
    // The name bound is the nick the gateway returned, not the login name.
    ASSERT_TRUE(runUntil([] { return KgwPushdeviceUpdateRequest::getLastUserName() == kNick; }));

    // Another run of the same version reuses both.
    restartProcessObjects();
    // Nothing is waited for after the restart, so both values come out of the stores, under a
    // version that still matches.
    EXPECT_TRUE(KgwDeviceIdRequest::getDeviceIdForCurrentVersion().has_value());
    EXPECT_TRUE(KgwPushkeyRequest::getPushkeyForCurrentVersion().has_value());
}

}  // namespace
