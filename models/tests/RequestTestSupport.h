#pragma once
// The fixture of the shopping request tests: the API test set-up of the core tests with the model classes
// registered, the in-process sandbox on a free port (its open platform, gateway and pages as the
// endpoints and hosts of the settings), and helpers that send a request and wait, or hand it an answer.

#include "core/tests/ApiTestSupport.h"
#include "models/ModelClasses.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"
#include "sandbox/testing/SandboxFixture.h"

#include <map>

namespace modeltest {

class ShoppingRequestTest : public zm::sandboxtest::SandboxFixture<coretest::ApiTest, zm::sandboxtest::SandboxStart::OnDemand> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::models::registerClasses();
    }

    // The search and review pages on host (no scheme).
    void usePageHost(const std::string& host) {
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value gateway = settings["gateway"];
        gateway.set("searchHost", host).set("rateHost", host);
        settings.set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }

    // Sends and waits; answers whether it succeeded.
    bool send(const rt::Ref<zm::RYXRequest>& request) {
        int outcome = 0;
        request->setSuccessBlock([&](zm::RYXRequest&) { outcome = 1; });
        request->setFailBlock([&](zm::RYXRequest&) { outcome = -1; });
        request->sendRequest();
        EXPECT_TRUE(runUntil([&] { return outcome != 0; }));
        return outcome == 1;
    }
    // Hands the request an answer as if it had arrived; answers whether it succeeded.
    static bool deliver(const rt::Ref<zm::RYXRequest>& request, std::string_view body) {
        int outcome = 0;
        request->setSuccessBlock([&](zm::RYXRequest&) { outcome = 1; });
        request->setFailBlock([&](zm::RYXRequest&) { outcome = -1; });
        net::HttpResponse response;
        response.statusCode = 200;
        response.reasonPhrase = "OK";
        response.body.assign(body.begin(), body.end());
        request->requestFinished(response);
        EXPECT_NE(outcome, 0);
        return outcome == 1;
    }
    static std::string code(const rt::Ref<zm::RYXRequest>& request) {
        return request->responseError() ? request->responseError()->code() : "(none)";
    }
    // The names of a parameter table, in order.
    static std::vector<std::string> names(const fnd::Dictionary& params) { return params.keys(); }
    // The decoded query of a URL.
    static std::map<std::string, std::string> queryOf(const std::string& url) {
        std::map<std::string, std::string> query;
        const auto mark = url.find('?');
        if (mark == std::string::npos)
            return query;
        for (const std::string& pair : fnd::componentsSeparatedByString(url.substr(mark + 1), "&")) {
            const auto equals = pair.find('=');
            const std::string name = pair.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
            query[*fnd::percentUnescape(name)] = fnd::percentUnescape(value).value_or(value);
        }
        return query;
    }
    template <class T>
    static std::vector<rt::Ref<T>> modelsOf(const fnd::Value& list) {
        std::vector<rt::Ref<T>> models;
        for (const fnd::Value& entry : list.arrayValue())
            models.push_back(std::dynamic_pointer_cast<T>(entry.objectValue()));
        return models;
    }
};

}  // namespace modeltest
