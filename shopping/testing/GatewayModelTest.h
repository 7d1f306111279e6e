#pragma once
// The fixture of the shopping request-model tests: the API test set-up of the core tests, the in-process
// sandbox on a free port as both endpoints, the first test account logged in, and an action delegate
// that records its selectors (with a hook that runs inside each call, to look at a model's fields while
// the selector runs).

#include "core/KGWRequest.h"
#include "core/tests/ApiTestSupport.h"
#include "sandbox/SandboxServer.h"
#include "shopping/testing/SandboxAccounts.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shoppingtest {

class RecordingActionDelegate : public rt::Object {
public:
    struct Call {
        std::string selector;
        rt::Ref<zm::KGWRequest> request;
    };

    void started(rt::Ref<zm::KGWRequest> request) { record("started:", std::move(request)); }
    void finished(rt::Ref<zm::KGWRequest> request) { record("finished:", std::move(request)); }
    void failed(rt::Ref<zm::KGWRequest> request) { record("failed:", std::move(request)); }

    static void describeClass(rt::ClassDescription<RecordingActionDelegate>& d) {
        d.method("started:", &RecordingActionDelegate::started)
            .method("finished:", &RecordingActionDelegate::finished)
            .method("failed:", &RecordingActionDelegate::failed);
    }

    // The selectors that ended a call ("finished:" and "failed:"), in order.
    std::vector<Call> outcomes() const {
        std::vector<Call> ended;
        for (const Call& call : calls) {
            if (call.selector != "started:")
                ended.push_back(call);
        }
        return ended;
    }

    std::vector<Call> calls;
    std::function<void(const Call&)> hook;

private:
    void record(const char* selector, rt::Ref<zm::KGWRequest> request) {
        calls.push_back({selector, std::move(request)});
        if (hook)
            hook(calls.back());
    }
};

class GatewayModelTest : public coretest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        rt::registerClass<RecordingActionDelegate>("ShoppingTestActionDelegate");
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config->port = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        useEndpoints(sandbox->baseUrl());
        logInAs(0);
        action = std::make_shared<RecordingActionDelegate>();
    }
    void TearDown() override {
        sandbox.reset();
        ApiTest::TearDown();
    }

    static void logInAs(std::size_t index) {
        shoptest::logInAsSandboxAccount(index);
    }

    // Points the model's action selectors at the recording delegate.
    template <class Model>
    void listenTo(const rt::Ref<Model>& model) {
        model->setActionDelegate(action);
        model->setActionStartSelector("started:");
        model->setActionFinishedSelector("finished:");
        model->setActionFailedSelector("failed:");
    }
    // Waits until the delegate has heard `count` outcomes in all.
    bool waitForOutcomes(std::size_t count) {
        return runUntil([&] { return action->outcomes().size() >= count; });
    }
    // The data a recorded request sent.
    static const fnd::Dictionary& sent(const RecordingActionDelegate::Call& call) { return call.request->data(); }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    rt::Ref<RecordingActionDelegate> action;
};

}  // namespace shoppingtest
