/*
 * Tests the SystemHelper operations against a sandbox server on a loopback port, which the fixture
 * starts anew for each test. SetUp points the hosts in the settings at that server, a test calls
 * the helper, settle() waits until the helper's queue is empty, and requestsTo() reads back what
 * the server recorded. The request log, the user defaults, the settings, the current device and
 * the application are shared by the process, so a test that changes them affects whatever runs
 * later in it. TearDown waits for outstanding gateway requests before it stops the server.
 */
#include "core/SystemHelper.h"

#include "core/tests/ApiTestSupport.h"

#include "core/DeviceIdentifier.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/RYXRequest.h"
#include "core/UIDeviceHardware.h"
#include "core/ZMUserTrack.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/security/Keychain.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/Application.h"
#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/SandboxServer.h"

#include <map>

namespace {

using zm::SystemHelper;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class SystemHelperTest : public coretest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // A keychain of this test's own, and no gateway device id held from elsewhere.
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        zm::KgwDeviceIdRequest::resetForTesting();
        // The log belongs to the process and not to one server, so entries left by an earlier test
        // would be counted by requestsTo().
        zm::sandbox::clearAppServiceRequests();
        // Port 0 lets the system choose a free port, so the hosts can be set only after the server
        // has started and can tell its port.
        sandbox = startSandbox(0);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, then with
        // an empty sandbox pointer.
        ASSERT_TRUE(sandbox);
        useHosts(sandbox->port());
    }
    void TearDown() override {
        // A device-id answer starts the push-key request; it holds itself until answered, so let it land while
        // the sandbox is still up.
        EXPECT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        zm::ZMUserTrack::shutdown();
        zm::KgwDeviceIdRequest::resetForTesting();
        sandbox.reset();
        ApiTest::TearDown();
    }

    // Takes the server's configuration from the shared settings and replaces only the port. A null
    // result stands both for settings that give no configuration and for a start that failed, so
    // callers assert on it before use.
    static std::unique_ptr<zm::sandbox::SandboxServer> startSandbox(int port) {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        if (!config)
            return nullptr;
        config->port = port;
        auto started = zm::sandbox::SandboxServer::start(*config);
        return started ? std::move(*started) : nullptr;
    }

    // Every web host of the application services, and both API endpoints, on that loopback port.
    void useHosts(int port) {
        // The host entries in the settings carry no scheme, while useEndpoints() gets a full URL,
        // so one host and port is used in both forms.
        const std::string host = "127.0.0.1:" + std::to_string(port);
        useEndpoints("http://" + host);
        // The settings file is replaced as a whole. The current tree is therefore read first, the
        // three host entries are changed in it, and all other settings are written back as they
        // were.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value services = settings["appServices"];
        services.set("mainWebHost", host).set("serviceHost", host);
        fnd::Value gateway = settings["gateway"];
        gateway.set("siteHost", host);
        settings.set("appServices", services).set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }

    // Until every exchange of the helper's queue has reported.
    void settle() {
        // Both counts have to be zero, because a waiting exchange starts once a running one has
        // ended. A failed ping that waits for its next attempt does not hold this up: settle()
        // returns, and the test moves the clock with advance().
        auto queue = net::HttpQueue::named(SystemHelper::kQueueName);
        ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
        // Lets follow-up work of the finished exchanges run before the test looks at its effects.
        runUntilIdle();
    }

    // Returns copies in the order of the log. It is a snapshot, so a test has to call it again to
    // see requests that arrive later.
    static std::vector<zm::sandbox::AppServiceRequest> requestsTo(const char* path) {
        std::vector<zm::sandbox::AppServiceRequest> found;
        for (auto& request : zm::sandbox::appServiceRequests()) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }

    // Text that cannot be decoded gives a marker instead of an empty optional, so the comparison
    // in the test fails with a readable message.
    static std::string decodedBase64(const std::string& text) {
        auto bytes = sec::base64Decode(text);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<not Base64>";
    }

    // Puts a value straight into the user defaults under the prefixed key, where appConfigForKey()
    // looks before it turns to its defaults. A failed assertion leaves only this function; the
    // calling test goes on.
    static void cache(const std::string& key, fnd::Value value) {
        ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObjectForKey(std::move(value),
                                                                             SystemHelper::kConfigCachePrefix + key));
    }

    // Builds a 200 answer in memory, so a test can pass arbitrary bytes, even invalid UTF-8, to
    // the finished handler without a server.
    static net::HttpResponse answer(std::string body) {
        net::HttpResponse response;
        response.statusCode = 200;
        response.body.assign(body.begin(), body.end());
        return response;
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
};

// The built-in defaults are put together from the hosts in the settings, so the expected texts are
// computed from the same settings. Two of the keys have no default and give an empty optional
// until something is cached for them.
TEST_F(SystemHelperTest, AValueIsTheNonEmptyCachedOneOrTheBuiltInDefault) {
    const std::string web = "http://" + fnd::Settings::shared().stringValue("appServices.mainWebHost");
    EXPECT_EQ(SystemHelper::appConfigForKey("check_version_url"), web + zm::sandbox::kCheckVersionPath);
    EXPECT_EQ(SystemHelper::appConfigForKey("enable_camera_search"), "true");
    EXPECT_EQ(SystemHelper::appConfigForKey("unrecognized_phone_collector"),
              "http://" + fnd::Settings::shared().stringValue("appServices.serviceHost") + zm::sandbox::kPhoneCollectorPath);
    EXPECT_FALSE(SystemHelper::appConfigForKey("trade_manager_notices_data"));
    EXPECT_FALSE(SystemHelper::appConfigForKey("register_seller_shop"));

    cache("check_version_url", "");
    EXPECT_EQ(SystemHelper::appConfigForKey("check_version_url"), web + zm::sandbox::kCheckVersionPath);
    // A cached address wins over the default, and appConfigURLForModule() gives the same answer
    // for the key.
    cache("check_version_url", "http://other.test/check");
    EXPECT_EQ(SystemHelper::appConfigForKey("check_version_url"), "http://other.test/check");
    EXPECT_EQ(SystemHelper::appConfigURLForModule("check_version_url"), "http://other.test/check");
    cache("trade_manager_notices_data", "http://n.test/");
    EXPECT_EQ(SystemHelper::appConfigForKey("trade_manager_notices_data"), "http://n.test/");
}

TEST_F(SystemHelperTest, ARefreshStoresEveryKeyAndSurvivesARestart) {
    // Seeds a value that the refresh has to replace. Without it the last expectation in check()
    // would hold even if the refresh had not touched the key.
    cache("home_categories", "http://cached.test/home");
    SystemHelper::updateAppConfigurations();
    // The refresh only starts a request, so the cache may be read only after the answer has been
    // handled.
    settle();
    ASSERT_EQ(requestsTo(zm::sandbox::kConfigUpdatePath).size(), 1u);

    // The notices' address names the server that answered.
    const std::string notices = "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/notices/trade_manager.json";
    // The same expectations run twice: first on the values held in memory, then on a store that
    // has been read again from its file.
    auto check = [&notices] {
        EXPECT_EQ(SystemHelper::appConfigForKey("enable_camera_search"), "true");
        EXPECT_EQ(SystemHelper::appConfigForKey("trade_manager_notices_data"), notices);
        // Refreshed to "": the built-in default serves again.
        EXPECT_NE(SystemHelper::appConfigForKey("home_categories"), "http://cached.test/home");
    };
    check();
    // What a new process reads: the store's file.
    fnd::UserDefaults::resetStandardUserDefaults();
    check();
    // Reads the store itself and not through the helper. The key is still present, so the fallback
    // to the default happens at lookup and not when the answer is stored.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().objectForKey("appconfig_home_categories"), fnd::Value(""));
}

TEST_F(SystemHelperTest, OnlyAJsonObjectAnswerChangesTheCache) {
    cache("enable_camera_search", "true");
    // The bodies are refused for different reasons: an array and a text are valid JSON but no
    // objects, the third is no JSON, the fourth contains a byte that cannot occur in UTF-8, and
    // the last has no content.
    for (const char* body : {"[1,2]", "\"text\"", "not json", "{\"enable_camera_search\":\"\xff\"}", ""}) {
        SystemHelper::appConfigUpdateRequestFinished(answer(body));
        EXPECT_EQ(SystemHelper::appConfigForKey("enable_camera_search"), "true") << body;
    }
    // Inside an accepted object the keys are handled one by one. The null removes the text cached
    // above, a list that contains a null leaves nothing stored, and the number 3 is kept as a
    // number.
    SystemHelper::appConfigUpdateRequestFinished(
        answer(R"({"enable_camera_search": null, "lists": [1, null], "n": 3})"));
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("appconfig_enable_camera_search").isNull());
    EXPECT_EQ(SystemHelper::appConfigForKey("enable_camera_search"), "true");  // the default
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("appconfig_lists").isNull());
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().objectForKey("appconfig_n"), fnd::Value(3));
}

TEST_F(SystemHelperTest, UserIdentifierStringCarriesTheClientDescription) {
    zm::RYX::setWapTTID("600000@zumaro_iphone_2.6.0");
    zm::RYX::setAppVersion("2.6.0");
    zm::RYX::setUserNick("茶 叶");
    // The device identifier is not a fixed text, so the expected value is built from what the same
    // function returns.
    const std::string udid = zm::uniqueGlobalDeviceIdentifier().value();
    // Values are percent-escaped: the system and model "zOS-6.1@zEzevo3,1" become
    // "zOS-6.1%40zEzevo3%2C1", and the space in the nick becomes %20, not a plus sign. The ttid is
    // the exception and keeps its @ as it is.
    const std::string expected = "app=zumaro4zezevo&udid=" + udid + "&sysenv=zOS-6.1%40zEzevo3%2C1" +
                                 "&ttid=600000@zumaro_iphone_2.6.0&appver=2.6.0&zmnick=%E8%8C%B6%20%E5%8F%B6";
    const std::string identifier = SystemHelper::userIdentifierString();
    ASSERT_EQ(identifier.rfind("client=", 0), 0u);
    // "client=" has seven characters, so substr(7) leaves just the Base64 text.
    EXPECT_EQ(decodedBase64(identifier.substr(7)), expected);

    // The idiom decides the app name at the front of the description. It is set back to Phone
    // afterwards because the device object is shared.
    fnd::Device::current().setUserInterfaceIdiom(fnd::Device::Idiom::Pad);
    EXPECT_EQ(decodedBase64(SystemHelper::userIdentifierString().substr(7)).rfind("app=zumaro4ipad&", 0), 0u);
    fnd::Device::current().setUserInterfaceIdiom(fnd::Device::Idiom::Phone);

    // The version check's request: the sandbox reads the identifier back and answers the new version.
    const std::string url = *SystemHelper::appConfigForKey("check_version_url") + "?" + identifier;
    auto response = net::HttpQueue::named("test")->sendSynchronous(net::HttpRequest(url));
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(fnd::Json::read(response->bodyBytes())["update_url"], fnd::Value("itms-apps://127.0.0.1:18080/app/id000000001"));
    auto checks = requestsTo(zm::sandbox::kCheckVersionPath);
    ASSERT_EQ(checks.size(), 1u);
    // zmnick is the last pair of the description, so back() finds it. The nick must arrive as its
    // original text after Base64 and percent escapes are undone.
    EXPECT_EQ(checks[0].decoded.back(), (std::pair<std::string, std::string>{"zmnick", "茶 叶"}));
}

// Normally imei carries the device's unique identifier and imsi the global one. When the unique
// identifier is missing, as in the last case, the global one moves into imei and the imsi
// parameter is left out.
TEST_F(SystemHelperTest, StatisticsPingURLs) {
    zm::RYX::setWapTTID("600000@zumaro_iphone_2.6.0");
    zm::RYX::setUserNick("nick&1");
    const std::string udid = zm::uniqueGlobalDeviceIdentifier().value();
    const std::string base = "http://" + zm::RYX::wapSiteHost() + "/syscheck.htm?ttid=600000@zumaro_iphone_2.6.0";
    const std::string env = "&env=zOS-6.1%40zEzevo3%2C1";
    EXPECT_EQ(SystemHelper::statisticsURLForAction("startup"),
              base + "&imei=" + zmtest::kTestUniqueIdentifier + "&clt_act=startup" + env + "&imsi=" + udid);
    // The nick is set for the whole test, yet of the three actions here only qxlogin sends it. Its
    // & is escaped to %26, since a bare one would start a new parameter.
    EXPECT_EQ(SystemHelper::statisticsURLForAction("qxlogin"), base + "&imei=" + zmtest::kTestUniqueIdentifier +
                                                                   "&clt_act=qxlogin" + env + "&imsi=" + udid +
                                                                   "&zmnike=nick%261");
    fnd::Device::current().setUniqueIdentifier("");
    EXPECT_EQ(SystemHelper::statisticsURLForAction("login1"), base + "&imei=" + udid + "&clt_act=login1" + env);
}

// The second ping runs on this timeline: it fails at 0 s, fails again at 10 s, and succeeds at 20
// s, because the server comes up after the second failure and the steps of 9 s and 1 s make up the
// next interval.
TEST_F(SystemHelperTest, AnUnansweredPingIsSentAgainEveryTenSecondsUntilAnswered) {
    zm::RYX::setWapTTID("600000@zumaro_iphone_2.6.0");
    // The plain case first: with the sandbox listening, the ping is answered at once and recorded
    // a single time.
    SystemHelper::statUserAction("startup1");
    settle();
    auto pings = requestsTo(zm::sandbox::kStatisticsPath);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].status, 200);

    // Nothing listens on the mobile web host: the ping fails and waits 10 s. The port stays held until the
    // late server takes it, so that no other socket of a loaded machine does meanwhile.
    zmtest::ReservedLoopbackPort reserved;
    const int port = reserved.port();
    ASSERT_GT(port, 0);
    // Only the settings change here. The first sandbox keeps running on its own port, and its log
    // is cleared so that the counts below belong to the second ping.
    useHosts(port);
    zm::sandbox::clearAppServiceRequests();
    SystemHelper::statUserAction("startup");
    settle();
    advance(10);
    settle();
    // The log is shared by all sandbox servers in the process, so an empty result means that no
    // server has seen the ping.
    EXPECT_TRUE(requestsTo(zm::sandbox::kStatisticsPath).empty());

    reserved.release();
    auto late = startSandbox(port);
    ASSERT_TRUE(late);
    // One second short of the interval nothing may be sent yet; the single second added below
    // completes it.
    advance(9);
    settle();
    EXPECT_TRUE(requestsTo(zm::sandbox::kStatisticsPath).empty());
    advance(1);
    settle();
    pings = requestsTo(zm::sandbox::kStatisticsPath);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].status, 200);
    // clt_act is the third parameter of the ping, after ttid and imei, hence index 2.
    EXPECT_EQ(pings[0].query[2], (std::pair<std::string, std::string>{"clt_act", "startup"}));
    // Thirty seconds cover three intervals, so a ping that was still being repeated would show up
    // in the count.
    advance(30);
    settle();
    EXPECT_EQ(requestsTo(zm::sandbox::kStatisticsPath).size(), 1u);  // answered: no more
}

// The pairs are escaped and joined like a query, that text is Base64 encoded, and the result is
// added as a single data parameter. It is joined with ? if the URL has no query yet and with & if
// it has one.
TEST_F(SystemHelperTest, SendDataJoinsWithQuestionMarkOrAmpersand) {
    const fnd::Dictionary pairs{{"phone", fnd::Value("138 0013")}, {"note", fnd::Value("未识别&")}};
    // phone stands before note, so the pairs keep the order in which they were given and are not
    // sorted by name. The & inside the note is escaped to %26, which keeps it from splitting the
    // value when the text is parsed again.
    const std::string data = "data=" + sec::base64Encode("phone=138%200013&note=%E6%9C%AA%E8%AF%86%E5%88%AB%26");
    EXPECT_EQ(SystemHelper::urlForSendData(pairs, "http://h.test/mark"), "http://h.test/mark?" + data);
    EXPECT_EQ(SystemHelper::urlForSendData(pairs, "http://h.test/mark?from=topup"),
              "http://h.test/mark?from=topup&" + data);

    const std::string collector = *SystemHelper::appConfigForKey("unrecognized_phone_collector");
    SystemHelper::sendDataToURL(pairs, collector + "?from=topup");
    settle();
    auto marks = requestsTo(zm::sandbox::kPhoneCollectorPath);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].status, 200);
    // decoded holds the pairs from inside the data parameter; from=topup, which stands beside it
    // in the URL, is not among them.
    EXPECT_EQ(marks[0].decoded, (Pairs{{"phone", "138 0013"}, {"note", "未识别&"}}));
}

TEST_F(SystemHelperTest, SellerShopRegistrationNeedsItsURLAndADigitShopId) {
    EXPECT_FALSE(SystemHelper::registerSellerShop("about:shopconfig?12345"));  // no URL configured
    // Uses the phone collector's address as the registration target, so that the sandbox records
    // the calls under a path it already serves.
    cache("register_seller_shop", *SystemHelper::appConfigForKey("unrecognized_phone_collector"));
    // The shop id is what follows the first 17 characters, the length of "about:shopconfig?", and
    // it must consist of digits only. Refused are an id with no characters, one with a letter, one
    // with a sign, and a text shorter than those 17 characters.
    for (const char* refused : {"about:shopconfig?", "about:shopconfig?12a45", "about:shopconfig?-1", "short"})
        EXPECT_FALSE(SystemHelper::registerSellerShop(refused)) << refused;
    EXPECT_TRUE(SystemHelper::registerSellerShop("about:shopconfig?12345"));
    // The first 17 characters are skipped, not compared; they count as characters, not bytes.
    EXPECT_TRUE(SystemHelper::registerSellerShop("关于:店铺配置的一二三四五六七八?77"));
    // The requests run in the background, so they are counted only after the queue has emptied.
    settle();
    auto marks = requestsTo(zm::sandbox::kPhoneCollectorPath);
    ASSERT_EQ(marks.size(), 2u);
    std::vector<Pairs> sent{marks[0].decoded, marks[1].decoded};  // the two may arrive in either order
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<Pairs>{{{"shop_id", "12345"}}, {{"shop_id", "77"}}}));
}

// The table places the lower limits at zEzevo2,1, iPod4,1 and iPad2,1, with system 3.1 as the
// oldest accepted version. Simulator names and a name without a model number are refused.
TEST_F(SystemHelperTest, QRCodeSupportByModelAndSystem) {
    struct Case {
        const char* machine;
        const char* version;
        bool supported;
    };
    // Rows sit on both sides of the limits: zEzevo3,1 is refused with 3.0 and accepted with 3.1.
    // The zEzevo10,1 row needs a numeric comparison, because as text "10" sorts before "2".
    const Case cases[] = {
        {"zEzevo3,1", "4.3", true},  {"zEzevo2,1", "4.3", true},  {"zEzevo1,2", "4.3", false},
        {"iPod3,1", "4.3", false},   {"iPod4,1", "4.3", true},    {"iPad1,1", "4.3", false},
        {"iPad2,1", "4.3", true},    {"i386", "4.3", false},      {"x86_64", "4.3", false},
        {"zEzevo", "4.3", false},    {"zEzevo3,1", "3.0", false}, {"zEzevo3,1", "3.1", true},
        {"zEzevo10,1", "6.0", true},
    };
    for (const auto& c : cases) {
        // Machine and version are both set for each row, since the shared device would otherwise
        // keep the values of the row before.
        fnd::Device::current().setMachine(c.machine);
        fnd::Device::current().setSystemVersion(c.version);
        EXPECT_EQ(SystemHelper::isSupportQRCode(), c.supported) << c.machine << " " << c.version;
    }
}

TEST_F(SystemHelperTest, DeviceHardwareNamesAndTheStoreLink) {
    // Several machines may share a name, as zEzevo3,1 and zEzevo3,2 do. A machine without a name
    // of its own, here zEzevo4,1, is returned unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"zEzevo1,1", "zEzevo 1G"}, {"zEzevo1,2", "zEzevo 3G"},    {"zEzevo2,1", "zEzevo 3GS"},
        {"zEzevo3,1", "zEzevo 4"},  {"zEzevo3,2", "zEzevo 4"},     {"iPod1,1", "iPod Touch 1G"},
        {"iPod4,1", "iPod Touch 4G"}, {"iPad1,1", "iPad"},         {"i386", "Simulator"},
        {"zEzevo4,1", "zEzevo4,1"},
    };
    for (const auto& [machine, name] : names) {
        fnd::Device::current().setMachine(machine);
        EXPECT_EQ(zm::UIDeviceHardware().platformString(), name);
        EXPECT_EQ(zm::UIDeviceHardware().platform(), machine);
    }
    EXPECT_TRUE(zm::UIDeviceHardware::isRetinaDisplay());  // 6.1 at scale 2
    EXPECT_EQ(SystemHelper::appUpdateURL(), "itms-apps://" + fnd::Settings::shared().stringValue("appServices.appStoreHost") +
                                                "/app/id" + fnd::Settings::shared().stringValue("appServices.appStoreId"));
    EXPECT_EQ(SystemHelper::tmsURL("http://m.test/page?x=1"), "http://m.test/page?x=1");
    EXPECT_EQ(SystemHelper::appVersion(), "2.6.0");
}

TEST_F(SystemHelperTest, PushTokenRegistrationSendsTheDeviceDescription) {
    zmtest::TestHttpServer gateway;
    gateway.route("/rest/api3.do", {.body = R"({"ret":["SUCCESS::ok"],"data":{}})", .contentType = "application/json"});
    // Leads the API endpoints, which SetUp had pointed at the sandbox, to this server, whose
    // recorded requests keep the raw query.
    useEndpoints(gateway.url());
    zm::RYX::setAppVersion("2.6.0");
    zm::RYX::setUserNick("buyer");

    SystemHelper::registerPushNotification("0a1b2c");
    // The registration does not wait for its request, so the test has to do so before it reads the
    // first entry.
    ASSERT_TRUE(gateway.waitForRequests(1));
    auto request = gateway.requests().at(0);
    auto query = fnd::Url::parseQuery(request.query).value();
    // Collects the parameters by name, so their order does not matter. A missing one reads as an
    // empty text and fails the comparison below instead of ending the test with an exception.
    std::map<std::string, std::string> top;
    for (const auto& item : query)
        top[item.name] = item.value;
    EXPECT_EQ(top["api"], SystemHelper::kDeviceTokenApi);
    EXPECT_EQ(top["v"], "1.0");
    // The data parameter is itself JSON text and has to be parsed separately from the query.
    const fnd::Value data = fnd::Json::read(top["data"]);
    EXPECT_EQ(data["device_token"], fnd::Value("0a1b2c"));
    EXPECT_EQ(data["deviceId"], fnd::Value(""));
    EXPECT_EQ(data["app"], fnd::Value("com.zumaro.client"));
    EXPECT_EQ(data["sysenv"], fnd::Value("zEzevo 4"));
    EXPECT_EQ(data["appver"], fnd::Value("2.6.0"));
    EXPECT_EQ(data["zmnick"], fnd::Value("buyer"));
    EXPECT_EQ(data["enabled_types"], fnd::Value("5"));
    EXPECT_EQ(data["udid"], fnd::Value(zm::uniqueGlobalDeviceIdentifier().value()));
    EXPECT_FALSE(data.contains("sid"));  // without the user session
}

// Passes two refusals, with the codes -8 and -9, directly to the failure handler. SetUp has
// dropped any earlier device id, so the one awaited at the end must come from a request made
// during this test.
TEST_F(SystemHelperTest, ARefusedDeviceIdForcesANewOne) {
    auto failed = zm::KGWRequest::requestWithMethod(SystemHelper::kDeviceTokenApi);
    failed->setResponseError(zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"code", "-8"}})));
    SystemHelper::sharedSystemHelper()->deviceTokenRequestFaild(failed);
    failed->setResponseError(zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"code", "-9"}})));
    SystemHelper::sharedSystemHelper()->deviceTokenRequestFaild(failed);
    EXPECT_TRUE(runUntil([] { return zm::KgwDeviceIdRequest::getDeviceId().has_value(); }));
}

}  // namespace

namespace {

// Describes fetchDeviceToken to the runtime, which lets the helper find it on a delegate whose C++
// interface does not declare it, and counts how often it is called.
class TokenFetchingDelegate : public rt::Object, public ui::ApplicationDelegate {
public:
    void fetchDeviceToken() { ++fetched; }
    static void describeClass(rt::ClassDescription<TokenFetchingDelegate>& d) {
        d.method("fetchDeviceToken", &TokenFetchingDelegate::fetchDeviceToken);
    }
    int fetched = 0;
};

// Goes through the three possible states of the application: no delegate, a delegate without the
// operation, and one that offers it. The counter shows that the last is asked exactly once.
TEST_F(SystemHelperTest, PushRegistrationAsksTheApplicationDelegateForTheToken) {
    rt::registerClass<TokenFetchingDelegate>("TokenFetchingDelegate");
    auto& application = ui::Application::sharedApplication();
    SystemHelper::registerPushNotification();  // no delegate: nothing to ask

    auto plain = std::make_shared<ui::ApplicationDelegate>();
    application.setDelegate(plain);
    SystemHelper::registerPushNotification();  // a delegate without the operation: nothing either

    auto fetching = std::make_shared<TokenFetchingDelegate>();
    application.setDelegate(fetching);
    SystemHelper::registerPushNotification();
    EXPECT_EQ(fetching->fetched, 1);
    // The application object outlives this test, so the delegate is taken off again.
    application.setDelegate({});
}

}  // namespace
