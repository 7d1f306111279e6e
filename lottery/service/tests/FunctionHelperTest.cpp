/*
 * Drives the shared CPFunctionHelper through loading its configuration, telling its observers and
 * deciding whether the stored order pages are out of date. A load runs from loadInfo through one
 * request to the observers; after that the published version is compared with the one held by
 * CPVersionManager. Both objects are shared by the whole process, so the fixture resets them
 * before a test starts.
 */
#include "lottery/service/FunctionHelper.h"

#include "lottery/service/HttpEngine.h"
#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/TestHttpServer.h"

namespace {

using namespace zm::lottery;

class CountingObserver : public CPFunctionHelperObserver {
public:
    void CPFunctionHelperDidLoadFinish(CPFunctionHelper&) override { ++finished; }
    void CPFunctionHelperDidLoadFaild(CPFunctionHelper&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

// An observer that answers to neither operation.
class SilentObserver : public CPFunctionHelperObserver {};

class FunctionHelperTest : public lotterytest::LotteryTest {
protected:
    void SetUp() override {
        LotteryTest::SetUp();
        helper().removeAllObserver();
        // A null configuration puts the helper back to the state in which isNeedLoadInfo is true.
        helper().applyConfiguration(fnd::Value());
        CPVersionManager::shareInstance().setOrder_version("");
    }
    void TearDown() override {
        helper().removeAllObserver();
        helper().applyConfiguration(fnd::Value());
        LotteryTest::TearDown();
    }
    static CPFunctionHelper& helper() { return CPFunctionHelper::shareInstance(); }
    // Counts the requests that reached the sandbox, so a second load cannot go unnoticed. The
    // comparison adds 1 or 0.
    static std::size_t initRequests() {
        std::size_t count = 0;
        for (const auto& request : zm::sandbox::lotteryRequests())
            count += request.path == "/api/lottery/lottery_init";
        return count;
    }
};

TEST_F(FunctionHelperTest, LoadsOnceAndTellsEachObserverOnce) {
    auto observer = std::make_shared<CountingObserver>();
    auto silent = std::make_shared<SilentObserver>();
    helper().registerToObserver(observer);
    // Registering twice and loading twice are both on purpose: one notice and one request must
    // come out.
    helper().registerToObserver(observer);
    helper().registerToObserver(silent);
    EXPECT_TRUE(helper().isNeedLoadInfo());
    helper().loadInfo();
    helper().loadInfo();
    EXPECT_TRUE(helper().isLoading());
    ASSERT_TRUE(runUntil([&] { return observer->finished > 0; }));
    // Gives a second notice the time to arrive before the count is checked.
    runUntilIdle();
    EXPECT_EQ(observer->finished, 1);
    EXPECT_EQ(initRequests(), 1u);
    EXPECT_FALSE(helper().isLoading());
    EXPECT_FALSE(helper().isNeedLoadInfo());
    EXPECT_EQ(helper().order_version(), "12");
    EXPECT_EQ(helper().orderCompressFileName(), "order_pages.zip");
    EXPECT_EQ(helper().orderDownloadUrl(), sandbox->baseUrl() + zm::sandbox::kLotteryPackagePath);
    // The saved version is still empty while 12 is published, so the stored pages count as
    // outdated.
    EXPECT_TRUE(helper().isNeedResetOrderCache());

    // The published package is the one whose digest the configuration names.
    const std::string target = fnd::Paths::join(temporaryFolder(), helper().orderCompressFileName());
    bool downloaded = false;
    // No failure block is given; a failed download leaves the flag false and the wait below fails.
    engine->downloadFileWithUrl(helper().orderDownloadUrl(), target, [&] { downloaded = true; }, {});
    ASSERT_TRUE(runUntil([&] { return downloaded; }));
    EXPECT_TRUE(helper().isPublishedPackage(*fnd::readFile(target)));
    EXPECT_FALSE(helper().isPublishedPackage("PK tampered"));

    // Saves the published version 12, also in the user defaults, so both sides are equal from here
    // on.
    helper().updateNewOrderVersionCode();
    EXPECT_FALSE(helper().isNeedResetOrderCache());
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("order_version"), "12");
}

TEST_F(FunctionHelperTest, FailureTellsObserversAndKeepsTheValues) {
    auto observer = std::make_shared<CountingObserver>();
    helper().registerToObserver(observer);
    // Nothing listens on this port, so the load fails without an answer.
    useSettings({{"lottery.serviceBase", "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort())}});
    helper().loadInfo();
    ASSERT_TRUE(runUntil([&] { return observer->failed > 0; }));
    EXPECT_EQ(observer->finished, 0);
    EXPECT_FALSE(helper().isLoading());
    // A failed load does not count as loaded, so it can be tried again.
    EXPECT_TRUE(helper().isNeedLoadInfo());
    helper().removeObserver(observer);
}

TEST_F(FunctionHelperTest, VersionsCompareAsIntegers) {
    helper().applyConfiguration(fnd::Value::dictionary({{"order_version", "12"}}));
    // As text "12" sorts before "3" and no reset would be asked for; as integers 12 is greater
    // than 3.
    CPVersionManager::shareInstance().setOrder_version("3");
    EXPECT_TRUE(helper().isNeedResetOrderCache());
    CPVersionManager::shareInstance().setOrder_version("12");
    EXPECT_FALSE(helper().isNeedResetOrderCache());

    // A configuration without a version counts as loaded, but it can neither ask for a reset nor
    // confirm a package.
    helper().applyConfiguration(fnd::Value::dictionary({{"banner", fnd::Value::array()}}));
    EXPECT_FALSE(helper().isNeedLoadInfo());
    CPVersionManager::shareInstance().setOrder_version("");
    EXPECT_FALSE(helper().isNeedResetOrderCache());  // no published version
    EXPECT_FALSE(helper().isPublishedPackage("anything"));
}

}  // namespace
