// Gateway login: against the sandbox (which decrypts the password with its private key and checks every
// token), and against a scripted server for what goes on the wire.

#include "core/tests/SessionTestSupport.h"

#include "core/ZMSDKUtility.h"
#include "platform/foundation/Files.h"
#include "platform/security/Encoding.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

using namespace coretest;
using zm::KGWLoginRequest;
using zm::RYX;
using zm::ZMSession;

// Every file under the folder whose bytes contain the needle.
std::vector<std::string> filesContaining(const std::string& folder, const std::string& needle) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = fnd::readFile(entry.path().string(), 64 * 1024 * 1024);
        EXPECT_TRUE(bytes.ok()) << entry.path();
        if (bytes.ok() && std::string_view(*bytes).find(needle) != std::string_view::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

TEST_F(SessionTest, ARememberedLoginSurvivesARestartWithoutThePassword) {
    startSandbox();
    auto delegate = logInWithPassword(kUserName, kPassword);
    ASSERT_EQ(delegate->outcomes, std::vector<bool>{true});
    EXPECT_EQ(count(zm::kUserLoggedInNotification), 1u);
    EXPECT_TRUE(RYX::isLoggedIn());
    EXPECT_EQ(RYX::userNick(), kNick);
    EXPECT_EQ(RYX::userId(), "10001");
    // The returned nick replaces the login name; the password stays in this run's memory only.
    EXPECT_EQ(zm::zmsdkStoredUserName(), kNick);
    EXPECT_EQ(zm::zmsdkStoredAutoLoginToken(), kAutoLoginToken);
    EXPECT_EQ(zm::zmsdkStoredPassword(), kPassword);
    EXPECT_FALSE(KGWLoginRequest::hasHeldPassword());
    const std::string sid = RYX::wapSID();
    // The login binds the push device, which first fetches a device id and a push key.
    ASSERT_TRUE(runUntil([] { return zm::KgwPushkeyRequest::getPushkey().has_value(); }));
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();

    restartProcessObjects();
    EXPECT_FALSE(RYX::isLoggedIn());
    auto session = ZMSession::sharedSession();
    EXPECT_TRUE(RYX::isLoggedIn());
    EXPECT_EQ(RYX::wapSID(), sid);
    EXPECT_EQ(RYX::userNick(), kNick);
    EXPECT_EQ(zm::zmsdkStoredPassword(), std::nullopt);
    session->reactivateSession();
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedInNotification) == 2; }));
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();
    // The files are read once the preference writer has put them on disk.
    fnd::UserDefaults::waitForPendingWrites();

    EXPECT_FALSE(std::filesystem::is_empty(dataFolder()));
    EXPECT_EQ(filesContaining(dataFolder(), kPassword), std::vector<std::string>{});
    EXPECT_EQ(filesContaining(dataFolder(), kAutoLoginToken), std::vector<std::string>{});
}

// The forms a secret could be written in: as it is, in hexadecimal and in Base64.
std::vector<std::string> formsOf(const std::string& secret) {
    return {secret, sec::hexLower(secret), sec::hexUpper(secret), sec::base64Encode(secret)};
}

TEST_F(SessionTest, AfterALoginNoFileHoldsASecretInAnyFormAndEveryItemIsPrivate) {
    startSandbox();
    auto delegate = logInWithPassword(kUserName, kPassword);
    ASSERT_EQ(delegate->outcomes, std::vector<bool>{true});
    ASSERT_TRUE(runUntil([] { return zm::KgwPushkeyRequest::getPushkey().has_value(); }));
    settle();
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();
    fnd::UserDefaults::waitForPendingWrites();
    const std::vector<std::string> secrets = {kPassword, kAutoLoginToken, RYX::session(), RYX::wapSID(),
                                              RYX::wapECode()};
    for (const std::string& secret : secrets)
        ASSERT_FALSE(secret.empty());

    std::size_t files = 0;
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder())) {
        if (entry.is_directory()) {
            EXPECT_EQ(modeOf(entry.path()), 0700u) << entry.path();
            continue;
        }
        ASSERT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
        auto bytes = fnd::readFile(entry.path().string());
        ASSERT_TRUE(bytes.ok()) << entry.path();
        for (const std::string& secret : secrets)
            for (const std::string& form : formsOf(secret))
                EXPECT_EQ(bytes->find(form), std::string::npos) << entry.path() << " holds " << form;
    }
    EXPECT_GE(files, 2u);  // the keychain store and the preferences at least
}

TEST_F(SessionTest, TheSilentReloginLogsInWithTheStoredToken) {
    startSandbox();
    zm::zmsdkStoreUserName(kNick);
    zm::zmsdkStoreAutoLoginToken(kAutoLoginToken);
    zm::zmsdkStorePassword("kept-from-earlier");
    auto session = ZMSession::sharedSession();
    session->reactivateSessionWithoutCheck();
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedInNotification) == 1; }));
    EXPECT_TRUE(RYX::isLoggedIn());
    EXPECT_FALSE(session->isReloginUnderWay());
    // An auto-login stores no password: the one of this run stays.
    EXPECT_EQ(zm::zmsdkStoredPassword(), "kept-from-earlier");
    ASSERT_TRUE(runUntil([] { return zm::KgwPushkeyRequest::getPushkey().has_value(); }));
}

TEST_F(SessionTest, RefusedLoginsClearTheSessionAndReportFailure) {
    startSandbox();
    RYX::setWapSID("old-sid");
    RYX::setUserNick("old");
    auto delegate = logInWithPassword(kUserName, "wrong password");
    EXPECT_EQ(delegate->outcomes, std::vector<bool>{false});
    ASSERT_TRUE(delegate->lastRequest->responseError());
    EXPECT_EQ(delegate->lastRequest->responseError()->code(), "ERROR_PASSWORD_WRONG");
    EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedOutNotification});
    EXPECT_EQ(RYX::wapSID(), "");
    EXPECT_EQ(zm::zmsdkStoredUserName(), std::nullopt);

    // An expired auto-login token: the silent re-login clears the stored items.
    zm::zmsdkStoreUserName(kNick);
    zm::zmsdkStoreAutoLoginToken("expired-token");
    ZMSession::sharedSession()->reactivateSessionWithoutCheck();
    ASSERT_TRUE(runUntil([&] { return count(zm::kUserLoggedOutNotification) == 2; }));
    EXPECT_EQ(zm::zmsdkStoredAutoLoginToken(), std::nullopt);
}

TEST_F(SessionTest, AnyKeyButTheGatewaysOwnIsANormalLoginFailureAndNoPasswordGoesOut) {
    const std::string own = sandboxLoginKey();
    const std::string modulus = own.substr(0, own.find('\n'));
    const std::vector<std::string> keys = {
        "", "garbage", "3233\n17", "10000000\n1", "12345678901\n-3",
        // The gateway's modulus under another exponent, an exponent that would stall the loop, and
        // another key of the right shape.
        modulus + "\n3", modulus + "\n" + std::string(1234, '7'), modulus + "1\n65537", own + " "};
    for (const std::string& key : keys) {
        zmtest::TestHttpServer server;
        server.route("/rest/api3.do",
                     json(fnd::Json::write(fnd::Value::dictionary(
                         {{"ret", fnd::Value::array({"SUCCESS::ok"})},
                          {"data", fnd::Value::dictionary({{"pubKey", key}, {"token", "app-1"}})}}))));
        useServer(server);
        notifications.clear();
        auto delegate = logInWithPassword(kUserName, kPassword);
        EXPECT_EQ(delegate->outcomes, std::vector<bool>{false}) << key;
        EXPECT_EQ(delegate->lastRequest->responseError()->code(), KGWLoginRequest::kEncryptionFailedCode);
        EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedOutNotification});
        // Only the app token was asked for: nothing went out without an encrypted password.
        EXPECT_EQ(server.requestCount(), 1u) << key;
        EXPECT_FALSE(delegate->lastRequest->isRequesting());
    }

    // The sandbox answering a key of its own choosing: the same failure, and no login exchange.
    zm::sandbox::SandboxConfig config = *zm::sandbox::configFromSettings(fnd::Settings::shared());
    const auto fixtures = fnd::Paths::join(temporaryFolder(), "fixtures");
    std::filesystem::copy(config.services.fixturesFolder, fixtures, std::filesystem::copy_options::recursive);
    const std::string loginFixture = fnd::Paths::join(fixtures, "gateway/com.zumaro.client.sys.login.json");
    std::string text = *fnd::readFile(loginFixture);
    const std::string exponent = R"("exponent": "65537")";
    ASSERT_NE(text.find(exponent), std::string::npos);
    text.replace(text.find(exponent), exponent.size(), R"("exponent": "3")");
    ASSERT_TRUE(fnd::writeFileAtomically(loginFixture, text));
    config.services.fixturesFolder = fixtures;
    config.port = 0;
    auto started = zm::sandbox::SandboxServer::start(config);
    ASSERT_TRUE(started.ok());
    sandbox = std::move(*started);
    useEndpoints(sandbox->baseUrl());
    auto delegate = logInWithPassword(kUserName, kPassword);
    EXPECT_EQ(delegate->outcomes, std::vector<bool>{false});
    // Refused here: a password the sandbox could not decrypt would have come back as a wrong password.
    EXPECT_EQ(delegate->lastRequest->responseError()->code(), KGWLoginRequest::kEncryptionFailedCode);
    EXPECT_FALSE(RYX::isLoggedIn());
}

TEST_F(SessionTest, WhatThePasswordAndAutoLoginsSend) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do",
                 json(fnd::Json::write(fnd::Value::dictionary(
                     {{"ret", fnd::Value::array({"SUCCESS::ok"})},
                      {"data", fnd::Value::dictionary({{"pubKey", sandboxLoginKey()}, {"token", "app-1"}, {"ryxSession", "s"},
                                                       {"sid", "sid-5"}, {"nick", "shopper"}, {"ecode", "e"},
                                                       {"push_key", "pk345678"},
                                                       {"device_id", "0123456789012345678901234567890123456789"}})}}))));
    useServer(server);
    auto login = KGWLoginRequest::create();
    login->setUsername("shopper");
    login->setPassword("AB");
    login->setCheckCodeId("pic-1");
    login->setRememberMe(false);
    ASSERT_EQ(logIn(login)->outcomes, std::vector<bool>{true});
    // Binding the push device fetched the missing push key first.
    ASSERT_TRUE(runUntil([] { return zm::KgwPushkeyRequest::getPushkey().has_value(); }));

    const auto tokens = gatewayCalls(server, KGWLoginRequest::kAppTokenApi);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(dataOf(tokens[0])["key"], fnd::Value("shopper"));
    const auto logins = gatewayCalls(server, KGWLoginRequest::kLoginApi);
    ASSERT_EQ(logins.size(), 1u);
    auto top = topLevel(logins[0]);
    fnd::Value data = dataOf(logins[0]);
    EXPECT_EQ(data["password"], fnd::Value(*zm::ZMSDKUtility::rsaEncryptPubKey("AB", sandboxLoginKey())));
    EXPECT_EQ(data["token"], fnd::Value("app-1"));
    EXPECT_EQ(data["checkCodeId"], fnd::Value("pic-1"));
    EXPECT_EQ(data["checkCode"], fnd::Value(""));
    EXPECT_EQ(top["v"], "v2");
    EXPECT_EQ(top["t"], std::to_string(static_cast<long long>(RYX::timestamp().timeIntervalSince1970())));
    EXPECT_EQ(top["t"].size(), 10u);
    // Not remembered: nothing stored, and the held password stays until the request goes.
    EXPECT_EQ(zm::zmsdkStoredUserName(), std::nullopt);
    EXPECT_TRUE(KGWLoginRequest::hasHeldPassword());
    login.reset();
    EXPECT_FALSE(KGWLoginRequest::hasHeldPassword());

    auto automatic = KGWLoginRequest::create();
    automatic->setUsername("shopper");
    automatic->setAutoLoginToken("auto-9");
    ASSERT_EQ(logIn(automatic)->outcomes, std::vector<bool>{true});
    ASSERT_TRUE(runUntil([] { return zm::KgwDeviceIdRequest::getDeviceId().has_value(); }));
    const auto autoLogins = gatewayCalls(server, KGWLoginRequest::kAutoLoginApi);
    ASSERT_EQ(autoLogins.size(), 1u);
    data = dataOf(autoLogins[0]);
    EXPECT_EQ(data["token"], fnd::Value("auto-9"));
    for (const char* absent : {"password", "checkCodeId", "checkCode"})
        EXPECT_EQ(data.find(absent), nullptr) << absent;
    EXPECT_EQ(data["username"], fnd::Value("shopper"));
}

TEST_F(SessionTest, LoginsThatCannotStartOrLoseTheAppToken) {
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", {500, {}, "", "text/plain"});
    useServer(server);

    // Nothing to log in with: nothing is sent and nothing is reported.
    auto empty = std::make_shared<LoginDelegate>();
    auto idle = KGWLoginRequest::create();
    idle->setDelegate(empty);
    idle->setUsername("shopper");
    idle->sendRequest();
    runUntilIdle();
    EXPECT_TRUE(empty->outcomes.empty());
    EXPECT_EQ(server.requestCount(), 0u);

    // load without a stored token answers NO and empties the request and the held password.
    zm::zmsdkStoreUserName("shopper");
    idle->setPassword("p");
    EXPECT_FALSE(idle->load());
    EXPECT_EQ(idle->username(), "");
    EXPECT_FALSE(KGWLoginRequest::hasHeldPassword());

    // The app-token exchange fails: a failure, while RYX keeps its values.
    RYX::setWapSID("sid-1");
    auto delegate = logInWithPassword("shopper", "p");
    EXPECT_EQ(delegate->outcomes, std::vector<bool>{false});
    EXPECT_EQ(notifications, std::vector<std::string>{zm::kUserLoggedOutNotification});
    EXPECT_EQ(RYX::wapSID(), "sid-1");
}

TEST_F(SessionTest, TheHeldPasswordIsSharedByLoginRequests) {
    auto first = KGWLoginRequest::create();
    auto second = KGWLoginRequest::create();
    first->setPassword("one");
    second->setPassword("two");
    zmtest::TestHttpServer server;
    server.route("/rest/api3.do", json(fnd::Json::write(fnd::Value::dictionary(
                                      {{"ret", fnd::Value::array({"SUCCESS::ok"})},
                                       {"data", fnd::Value::dictionary({{"pubKey", sandboxLoginKey()}, {"token", "t"}})}}))));
    useServer(server);
    first->setUsername("shopper");
    EXPECT_EQ(logIn(first)->outcomes, std::vector<bool>{false});  // no "sid" in the answer
    const auto logins = gatewayCalls(server, KGWLoginRequest::kLoginApi);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(dataOf(logins[0])["password"], *zm::ZMSDKUtility::rsaEncryptPubKey("two", sandboxLoginKey()));
    EXPECT_EQ(first->password(), "");
    EXPECT_EQ(first->appSign(), "30F1F5B7AB09F3C95CE5C5C824622D1A");
}

}  // namespace
