#pragma once
// Shared pieces of the session, login and device-registration tests: the API test with a keychain in the
// test's data folder, the real "ZMSession" for silent re-logins, a log of the login notifications, a
// delegate of the login requests, helpers to read the gateway requests a scripted server received, and a
// "restart" that drops every process object while keeping the data folder.

#include "core/tests/ApiTestSupport.h"

#include "core/KGWLoginRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/KgwPushkeyRequest.h"
#include "core/ZMSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/security/Keychain.h"
#include "platform/testing/TestHttpServer.h"
#include "sandbox/testing/SandboxFixture.h"

#include <map>

namespace coretest {

// Records the outcomes of the login requests it is the delegate of.
class LoginDelegate : public rt::Object {
public:
    void zmLoginRequestIsSuccess(rt::Ref<zm::RYXRequest> request, bool success) {
        outcomes.push_back(success);
        lastRequest = request;
    }
    static void describeClass(rt::ClassDescription<LoginDelegate>& d) {
        d.method("zmLoginRequest:isSuccess:", &LoginDelegate::zmLoginRequestIsSuccess);
    }
    std::vector<bool> outcomes;
    rt::Ref<zm::RYXRequest> lastRequest;
};

class SessionTest : public zm::sandboxtest::SandboxFixture<ApiTest, zm::sandboxtest::SandboxStart::OnDemand> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        rt::registerClass<LoginDelegate>("TestLoginDelegate");
        zm::RYXRequest::setSessionClassName(zm::RYXRequest::kSessionClassName);
        zm::KgwDeviceIdRequest::installDeviceIdSource();
        restartProcessObjects();
        m_observer = std::make_shared<int>(0);
        for (const char* name : {zm::kUserLoggedInNotification, zm::kUserWillLogoutNotification,
                                 zm::kUserLoggedOutNotification, zm::KgwDeviceIdRequest::kRegisterRemotePushNotification}) {
            fnd::NotificationCenter::defaultCenter().addObserver(
                m_observer, name, nullptr, [this](const fnd::Notification& n) { notifications.push_back(n.name); });
        }
    }

    void TearDown() override {
        settle();
        m_observer.reset();
        zm::ZMSession::resetForTesting();
        zm::KgwDeviceIdRequest::resetForTesting();
        zm::KgwPushkeyRequest::resetForTesting();
        SandboxFixture::TearDown();
    }

    // A new process on the same data folder: no shared session, no held ids or passwords, no API state,
    // user defaults and keychain opened again from their files.
    void restartProcessObjects() {
        resetApiState();  // before the ids are forgotten: it makes a gateway request, which looks them up
        zm::ZMSession::resetForTesting();
        zm::KgwDeviceIdRequest::resetForTesting();
        zm::KgwPushkeyRequest::resetForTesting();
        zm::KgwDeviceIdRequest::installDeviceIdSource();
        fnd::UserDefaults::resetStandardUserDefaults();
        sec::Keychain::configureDefault(fnd::Paths::join(dataFolder(), "Library"), keyFile());
    }

    // Serves the main loop until no request is in flight and every answer has been delivered (answers
    // may send further requests).
    void settle() {
        const auto queue = zm::RYXRequest::queue();
        const auto busy = [&] { return queue->runningCount() + queue->waitingCount() != 0; };
        do {
            ASSERT_TRUE(runUntil([&] { return !busy(); }));
            runUntilIdle();
        } while (busy());
    }

    std::string keyFile() const { return fnd::Paths::join(temporaryFolder(), "keychain.key"); }

    void useServer(const zmtest::TestHttpServer& server) { useEndpoints(server.url()); }

    // The sandbox's login key text, the only one a password login encrypts under.
    static std::string sandboxLoginKey() {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        EXPECT_TRUE(config.ok());
        const fnd::Value fixture = config->services.fixture("gateway", "com.zumaro.client.sys.login").value_or(fnd::Value());
        return fixture["rsa"]["modulus"].stringValue() + "\n" + fixture["rsa"]["exponent"].stringValue();
    }

    // The test account of the sandbox's login fixture, and its session values in the settings.
    static constexpr const char* kUserName = "buyer@sandbox.test";
    static constexpr const char* kPassword = "zumaro密码1";
    static constexpr const char* kNick = "sandbox_buyer";
    static constexpr const char* kAutoLoginToken = "sandbox-autologin-1";

    static void storeSession(const std::string& nick, const std::string& token) {
        zm::zmsdkStoreUserName(nick);
        zm::zmsdkStoreAutoLoginToken(token);
        zm::RYX::setSession("session-1");
        zm::RYX::setWapSID("sid-1");
        zm::RYX::setWapECode("ecode-1");
        zm::RYX::setUserNick(nick);
        zm::ZMSession::sharedSession()->saveSession();
    }

    // Runs a login to its report.
    rt::Ref<LoginDelegate> logIn(const rt::Ref<zm::KGWLoginRequest>& login) {
        auto delegate = std::make_shared<LoginDelegate>();
        login->setDelegate(delegate);
        login->sendRequest();
        EXPECT_TRUE(runUntil([&] { return !delegate->outcomes.empty(); }));
        return delegate;
    }

    rt::Ref<LoginDelegate> logInWithPassword(const std::string& userName, const std::string& password) {
        auto login = zm::KGWLoginRequest::create();
        login->setUsername(userName);
        login->setPassword(password);
        return logIn(login);
    }

    // The top-level parameters of a GET the server received, and its business parameters ("data").
    static std::map<std::string, std::string> topLevel(const zmtest::RecordedRequest& request) {
        std::map<std::string, std::string> params;
        for (const fnd::QueryItem& item : fnd::Url::parseQuery(request.query).value_or(std::vector<fnd::QueryItem>{}))
            params[item.name] = item.value;
        return params;
    }
    static fnd::Value dataOf(const zmtest::RecordedRequest& request) {
        return fnd::Json::read(topLevel(request)["data"]);
    }
    // Gateway requests the server received for an API.
    static std::vector<zmtest::RecordedRequest> gatewayCalls(const zmtest::TestHttpServer& server,
                                                             const std::string& api) {
        std::vector<zmtest::RecordedRequest> calls;
        for (const zmtest::RecordedRequest& request : server.requests()) {
            if (request.path == "/rest/api3.do" && topLevel(request)["api"] == api)
                calls.push_back(request);
        }
        return calls;
    }

    static zmtest::ScriptedAnswer json(const std::string& body) {
        return {200, {}, body, "application/json"};
    }

    std::size_t count(const std::string& name) const {
        return static_cast<std::size_t>(std::count(notifications.begin(), notifications.end(), name));
    }

    std::vector<std::string> notifications;

private:
    std::shared_ptr<int> m_observer;
};

}  // namespace coretest
