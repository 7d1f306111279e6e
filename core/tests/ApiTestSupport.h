#pragma once
// Shared pieces of the request tests: a test with the repository's API settings (endpoints pointed at a
// loopback server), Shanghai time and a clean API state; a delegate that records the selectors it gets;
// and a stand-in for the session class that counts silent re-logins.

#include "core/CoreClasses.h"
#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace coretest {

// What a delegate heard: the selector's name, the request and the thread it ran on.
struct DelegateCall {
    std::string selector;
    zm::RYXRequest* request = nullptr;
    std::thread::id thread;
};
using DelegateLog = std::shared_ptr<std::vector<DelegateCall>>;

class RecordingDelegate : public rt::Object {
public:
    static rt::Ref<RecordingDelegate> make(DelegateLog log) {
        auto delegate = std::make_shared<RecordingDelegate>();
        delegate->m_log = std::move(log);
        return delegate;
    }
    void zmRequestStart(rt::Ref<zm::RYXRequest> r) { record("zmRequestStart:", r); }
    void zmRequestSuccess(rt::Ref<zm::RYXRequest> r) { record("zmRequestSuccess:", r); }
    void zmRequestFailed(rt::Ref<zm::RYXRequest> r) { record("zmRequestFailed:", r); }
    void answerArrived(rt::Ref<zm::RYXRequest> r) { record("answerArrived:", r); }

    static void describeClass(rt::ClassDescription<RecordingDelegate>& d) {
        d.method("zmRequestStart:", &RecordingDelegate::zmRequestStart)
            .method("zmRequestSuccess:", &RecordingDelegate::zmRequestSuccess)
            .method("zmRequestFailed:", &RecordingDelegate::zmRequestFailed)
            .method("answerArrived:", &RecordingDelegate::answerArrived);
    }

private:
    void record(const char* selector, const rt::Ref<zm::RYXRequest>& r) {
        if (m_log)
            m_log->push_back({selector, r.get(), std::this_thread::get_id()});
    }
    DelegateLog m_log;
};

// The session class's stand-in ("TestSession"): its factory answers one shared object, like the real
// session's, and it counts the silent re-logins it is asked for.
class FakeSession : public rt::Object {
public:
    static rt::Ref<FakeSession> create() {
        static rt::Ref<FakeSession> shared = std::make_shared<FakeSession>();
        return shared;
    }
    void reactivateSessionWithoutCheck() { ++m_relogins; }
    int relogins() const { return m_relogins; }
    void reset() { m_relogins = 0; }

    static void describeClass(rt::ClassDescription<FakeSession>& d) {
        d.method("reactivateSessionWithoutCheck", &FakeSession::reactivateSessionWithoutCheck);
    }

private:
    int m_relogins = 0;
};

class ApiTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
        zm::core::registerClasses();
        rt::registerClass<RecordingDelegate>("TestRequestDelegate");
        rt::registerClass<FakeSession>("TestSession");
        zm::RYXRequest::setSessionClassName("TestSession");
        FakeSession::create()->reset();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        resetApiState();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
    }

    void TearDown() override {
        resetApiState();
        zm::RYXRequest::setSessionClassName(zm::RYXRequest::kSessionClassName);
        net::Reachability::setStatusForTesting(std::nullopt);
        AppTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
    }

    static void resetApiState() {
        zm::RYX::clearSession();
        zm::RYX::setUserId("");
        zm::RYX::setWapTTID(std::nullopt);
        zm::RYX::setAppVersion(std::nullopt);
        zm::RYX::setRYXSessionEnabled(true);
        zm::RYX::setOstrinoClientSignature("");
        zm::RYX::setTrackerHooks({});
        // The offset changes only through a server-time answer: one that agrees with the clock.
        auto answered = zm::KGWRequest::requestWithMethod("kgw.common.getTimestamp");
        answered->setResponseJSON(fnd::Value::dictionary({{"t", fnd::now() * 1000}}));
        zm::RYX::serverTimeRequestFinished(*answered);
    }

    // Points both API endpoints at a loopback server.
    void useEndpoints(const std::string& baseUrl) {
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value api = settings["api"];
        fnd::Value gateway = settings["gateway"];
        api.set("endpoint", baseUrl + "/router/rest");
        gateway.set("endpoint", baseUrl + "/rest/api3.do");
        settings.set("api", api).set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }

    // The secret the test signing blocks decrypt to (the sandbox's copy of it).
    static sec::Bytes appSecret() { return *sec::hexDecode(fnd::Settings::shared().stringValue("sandbox.appSecret")); }

    static rt::Ref<FakeSession> session() { return FakeSession::create(); }
};

// Upper-case MD5 of secret, body, secret: the open platform's signature.
inline std::string openPlatformSignature(const sec::Bytes& secret, const std::string& body) {
    sec::Bytes bytes = secret;
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), secret.begin(), secret.end());
    return sec::hexUpper(sec::md5(bytes));
}

}  // namespace coretest
