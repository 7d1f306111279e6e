/*
 * Runs the updater against the sandbox service with real packages and checks files, recorded
 * version and handler calls. The fixture counts each handler, announce puts a chosen package into
 * the configuration, and appear plays the screen's appearance through to the end of its download.
 * Configuration and version live in shared objects, so they are cleared before and after each
 * test. Between them the tests cover the first installation, an unchanged and a newer version,
 * rejected packages, failed downloads and a cancelled one.
 */
#include "lottery/screens/support/OrderTemplateUpdater.h"

#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/security/Digest.h"
#include "sandbox/LotteryPackages.h"

namespace {

using namespace zm::lottery;

class OrderTemplateUpdaterTest : public lotterytest::LotteryTest {
protected:
    void SetUp() override {
        LotteryTest::SetUp();
        resetHelper();
        updater = OrderTemplateUpdater::create(
            {.showLoadingView = [this] { ++shown; },
             .hideLoadingView = [this] { ++hidden; },
             .showLogin = [this] { ++logins; },
             .showRealNameForm = [this] { ++forms; },
             .showAlert = [this](const std::string& text) { alerts.push_back(text); }},
            engine);
    }
    void TearDown() override {
        // The updater goes first, so that its destructor stops a running download before the
        // service is taken down.
        updater.reset();
        resetHelper();
        LotteryTest::TearDown();
    }
    // Drops observers, configuration and recorded version. The empty version is saved too, or the
    // next test could find the old one in the stored settings.
    static void resetHelper() {
        helper().removeAllObserver();
        helper().applyConfiguration(fnd::Value());
        CPVersionManager::shareInstance().setOrder_version("");
        CPVersionManager::shareInstance().saveToUserDefaults();
    }
    static CPFunctionHelper& helper() { return CPFunctionHelper::shareInstance(); }

    std::string packageBytes(const char* name) const {
        const auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        return zm::sandbox::lotteryPackage(config->services.fixturesFolder, name).value_or("");
    }
    // Announces a package of the sandbox with the digest of another (or its own).
    void announce(const char* name, const char* digestOf = nullptr, const std::string& version = "13") {
        helper().applyConfiguration(fnd::Value::dictionary(
            {{"order_version", version},
             {"order_down_url", sandbox->baseUrl() + zm::sandbox::kLotteryPackageFolder + name},
             {"order_down_sha256", sec::sha256Hex(packageBytes(digestOf ? digestOf : name))}}));
    }
    // Appears and waits until the download (if any) has ended.
    void appear() {
        updater->viewWillAppear();
        // Both conditions are needed: while the configuration is still loading no download has
        // started, and waiting for the download alone would end at once.
        ASSERT_TRUE(runUntil([&] { return !updater->isDownloading() && !helper().isLoading(); }));
        runUntilIdle();
    }
    // A missing or unreadable page gives the empty text.
    static std::string page() {
        auto bytes = fnd::readFile(OrderTemplateUpdater::templatePagePath());
        return bytes.ok() ? *bytes : std::string();
    }
    static std::string installedVersion() { return CPVersionManager::shareInstance().order_version(); }

    Ref<OrderTemplateUpdater> updater;
    int shown = 0;
    int hidden = 0;
    int logins = 0;
    int forms = 0;
    std::vector<std::string> alerts;
};

TEST_F(OrderTemplateUpdaterTest, FirstInstallRecordsTheVersion) {
    EXPECT_TRUE(updater->loseFile());
    appear();  // loads the configuration, then downloads on its arrival
    ASSERT_FALSE(updater->loseFile());
    EXPECT_NE(page().find("sandbox order page"), std::string::npos);
    EXPECT_TRUE(fnd::fileExists(fnd::Paths::join(OrderTemplateUpdater::templateFolder(), "order.js")));
    // 12 is the version in the configuration that the sandbox serves by itself.
    EXPECT_EQ(installedVersion(), "12");
    EXPECT_EQ(updater->getOrderType(), 1103);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(alerts.empty());
    // The downloaded package and the unpacking folder are gone.
    EXPECT_EQ(fnd::contentsOfDirectory(OrderTemplateUpdater::downloadFolder())->size(), 0u);
}

TEST_F(OrderTemplateUpdaterTest, SameVersionWithThePageDownloadsNothingAndADeletedPageComesBack) {
    appear();
    ASSERT_EQ(installedVersion(), "12");
    appear();
    // The count is still 1 from the first appearance, so the second one started no download.
    EXPECT_EQ(shown, 1);

    ASSERT_TRUE(fnd::removeItem(OrderTemplateUpdater::templatePagePath()));
    // Called directly instead of through appear, because the download must be seen running. The
    // configuration is already loaded, so it starts within this call.
    updater->viewWillAppear();
    EXPECT_TRUE(updater->isDownloading());
    ASSERT_TRUE(runUntil([&] { return !updater->isDownloading(); }));
    runUntilIdle();
    EXPECT_FALSE(updater->loseFile());
    EXPECT_EQ(shown, 2);
}

TEST_F(OrderTemplateUpdaterTest, ANewerVersionReplacesTheTemplate) {
    appear();
    // A marker text replaces the page, so that finding the package's text again proves a new
    // installation and not a leftover.
    ASSERT_TRUE(fnd::writeFileAtomically(OrderTemplateUpdater::templatePagePath(), "old page"));
    announce(zm::sandbox::kOrderPagesPackage, nullptr, "13");
    appear();
    EXPECT_NE(page().find("sandbox order page"), std::string::npos);
    EXPECT_EQ(installedVersion(), "13");
}

TEST_F(OrderTemplateUpdaterTest, BadPackagesKeepTheOldTemplateAndVersion) {
    appear();
    ASSERT_TRUE(fnd::writeFileAtomically(OrderTemplateUpdater::templatePagePath(), "installed page"));
    struct Case {
        const char* package;
        const char* digestOf;
    };
    // The first three packages are announced with their own digests, so they pass that check and
    // fail at unpacking. The last is a good package under a foreign digest and fails before
    // anything is unpacked.
    for (const Case& c : {Case{zm::sandbox::kEscapingPackage, nullptr}, Case{zm::sandbox::kLinkPackage, nullptr},
                          Case{zm::sandbox::kNotZipPackage, nullptr},
                          Case{zm::sandbox::kOrderPagesPackage, zm::sandbox::kEscapingPackage}}) {
        // Each failure leaves version 12 recorded, so the announced 13 still counts as newer and
        // the next case downloads again.
        announce(c.package, c.digestOf);
        appear();
        EXPECT_EQ(page(), "installed page") << c.package;
        EXPECT_EQ(installedVersion(), "12") << c.package;
        EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(OrderTemplateUpdater::downloadFolder(), "orderDetail")));
    }
    EXPECT_TRUE(alerts.empty());
    // Each loading view shown was hidden again, even though the installations failed.
    EXPECT_EQ(shown, hidden);
    // Nothing climbed out of the unpacking folder.
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(OrderTemplateUpdater::downloadFolder(), "outside.html")));
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(fnd::Paths::documentsFolder(), "ZMLottery/orderDetail/outside.html")));
}

TEST_F(OrderTemplateUpdaterTest, FailedOrRefusedDownloadsAlert) {
    // Not on the service's host: nothing is fetched.
    helper().applyConfiguration(fnd::Value::dictionary(
        {{"order_version", "5"}, {"order_down_url", "http://127.0.0.2:1/lottery/package/order_pages.zip"}}));
    // The refusal happens within the call itself, so nothing has to be waited for.
    updater->updateOrdersCaches();
    EXPECT_FALSE(updater->isDownloading());
    EXPECT_EQ(alerts, std::vector<std::string>{"订单文件下载失败"});

    helper().applyConfiguration(fnd::Value::dictionary(
        {{"order_version", "5"}, {"order_down_url", sandbox->baseUrl() + "/lottery/package/missing.zip"}}));
    // This address is on the service's own host and passes the check; here it is the download that
    // fails, which adds the second alert.
    appear();
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(updater->loseFile());
    EXPECT_EQ(installedVersion(), "");
    EXPECT_EQ(shown, hidden);
}

TEST_F(OrderTemplateUpdaterTest, ANewDownloadCancelsTheOneInFlight) {
    announce(zm::sandbox::kOrderPagesPackage);
    updater->updateOrdersCaches();
    // The second call cancels the first operation and starts its own to the same destination.
    updater->updateOrdersCaches();
    ASSERT_TRUE(runUntil([&] { return !updater->isDownloading(); }));
    runUntilIdle();
    EXPECT_EQ(installedVersion(), "13");
    EXPECT_EQ(shown, 2);
    // The view was shown twice but hidden once: the cancelled download runs neither of its
    // callbacks, and only the second one reports its end.
    EXPECT_EQ(hidden, 1);
}

}  // namespace
