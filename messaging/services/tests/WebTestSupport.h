#pragma once
// Web request tests: an environment of their own that the requests use, a recording delegate, and the
// kit's hosts pointed at a local server.

#include "messaging/services/WebRequest.h"
#include "messaging/services/tests/EnvironmentFixture.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"

#include <string>
#include <vector>

namespace zm::msg::testing {

struct RecordingDelegate : DataRequestDelegate {
    int started = 0;
    int finished = 0;
    int cancelled = 0;
    std::vector<fnd::Error> failures;

    void requestDidStartLoad(NTVBaseDataRequest&) override { ++started; }
    void requestDidFinishLoad(NTVBaseDataRequest&) override { ++finished; }
    void requestDidCancelLoad(NTVBaseDataRequest&) override { ++cancelled; }
    void requestDidFailLoadWithError(NTVBaseDataRequest&, const fnd::Error& error) override {
        failures.push_back(error);
    }
    bool ended() const { return finished + static_cast<int>(failures.size()) > 0; }
};

class WebTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        NTVBaseDataRequest::setEnvironment(environment);
        delegate = std::make_shared<RecordingDelegate>();
    }
    void TearDown() override {
        // Requests sent without a delegate to wait for end here, so none outlives the test.
        auto queue = net::HttpQueue::named(kWebRequestQueueName);
        runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; });
        runUntilIdle();
        NTVBaseDataRequest::setEnvironment(nullptr);
        EnvironmentTest::TearDown();
    }
    // Every messaging address of the settings that names the default sandbox moves to `base`.
    void useHosts(const std::string& base) {
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Dictionary messaging = settings["messaging"].dictionaryValue();
        for (const auto& [key, value] : fnd::Dictionary(messaging))
            if (value.isString())
                messaging.set(key, fnd::stringByReplacingOccurrencesOfString(value.stringValue(),
                                                                             "http://127.0.0.1:18080", base));
        settings.set("messaging", std::move(messaging));
        writeBundleFile("settings.json", fnd::Json::write(settings));
        (void)fnd::Settings::shared().reload();
    }
    bool waitForEnd() { return runUntil([this] { return delegate->ended(); }); }

    std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace zm::msg::testing
