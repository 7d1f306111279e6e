#pragma once
// The fixture of the search and browsing tests: the shopping request set-up (sandbox on demand) with the
// search classes registered, a fake shell installed, the shared lists and stores forgotten around each
// test, and a list delegate that records the selectors it hears.

#include "models/tests/RequestTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/TestHttpServer.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/SearchClasses.h"
#include "shopping/search/ShoppingShell.h"

#include <string>
#include <utility>
#include <vector>

namespace searchtest {

// The shell's helpers as tests script them: the retina flag, and the events and overlays reported.
class FakeShell : public zm::ShoppingShell {
public:
    bool isShowRetinaImage() const override { return retina; }
    void uploadLBSInfomationForEvent(int event, const std::string& itemId) override { events.emplace_back(event, itemId); }
    void showActionOverlay(const rt::Ref<ui::ViewController>&, const std::string& imageName, const std::string& text,
                           double) override {
        overlays.push_back(imageName + " " + text);
    }

    bool retina = false;
    std::vector<std::pair<int, std::string>> events;
    std::vector<std::string> overlays;
};

// Hears "loadDataSuccess" and "loadDataFailed:" (the error object's code, or "(nil)").
class ListDelegate : public rt::Object {
public:
    void loadDataSuccess() { heard.push_back("success"); }
    void loadDataFailed(rt::Ref<rt::Object> error) {
        auto response = std::dynamic_pointer_cast<zm::ZMErrorResponse>(error);
        heard.push_back("failed " + (error ? (response ? response->code() : std::string("(object)")) : std::string("(nil)")));
    }
    static void describeClass(rt::ClassDescription<ListDelegate>& d) {
        d.method("loadDataSuccess", &ListDelegate::loadDataSuccess).method("loadDataFailed:", &ListDelegate::loadDataFailed);
    }
    std::vector<std::string> heard;
};

class SearchTest : public modeltest::ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::search::registerClasses();
        rt::registerClass<ListDelegate>("SearchTestListDelegate");
        shell = std::make_shared<FakeShell>();
        zm::ShoppingShell::install(shell);
        zm::AuctionLocalListHelper::resetSharedHelpers();
    }
    void TearDown() override {
        // Exchanges a test left running finish before the stores they answer to go.
        runUntil([] { return zm::RYXRequest::queue()->runningCount() + zm::RYXRequest::queue()->waitingCount() == 0; });
        runUntilIdle();
        zm::AuctionLocalListHelper::resetSharedHelpers();
        zm::ShoppingShell::install(nullptr);
        ShoppingRequestTest::TearDown();
    }

    // What a new process sees of the same data folder: no shared lists, the defaults read again.
    static void restart() {
        zm::AuctionLocalListHelper::resetSharedHelpers();
        fnd::UserDefaults::resetStandardUserDefaults();
    }
    static fnd::Value stored(const std::string& key) { return fnd::UserDefaults::standardUserDefaults().objectForKey(key); }

    void logInAsTheTestAccount() {
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
        zm::RYX::setSession(account["session"].stringValue());
        zm::RYX::setWapSID(account["sid"].stringValue());
        zm::RYX::setWapECode(account["ecode"].stringValue());
        zm::RYX::setUserNick(account["nick"].stringValue());
    }

    std::shared_ptr<FakeShell> shell;
};

}  // namespace searchtest
