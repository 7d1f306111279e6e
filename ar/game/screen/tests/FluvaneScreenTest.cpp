// The game screen against the in-process sandbox: the hunt's chain of requests and downloads with and without
// recognition, the error alerts and what their buttons do, the login callbacks and the background.

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/screen/GameScreenClasses.h"
#include "ar/game/screen/ZMFluvaneViewController.h"

#include "core/RYX.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/geo/LocationProvider.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

// The game's request and download notifications, in the order posted.
class Heard {
public:
    explicit Heard(const std::vector<std::string>& wanted) {
        for (const auto& name : wanted)
            fnd::NotificationCenter::defaultCenter().addObserver(
                m_owner, name, nullptr, [this](const fnd::Notification& n) { names.push_back(n.name); });
    }
    ~Heard() { fnd::NotificationCenter::defaultCenter().removeObserver(m_owner.get()); }
    std::vector<std::string> names;

private:
    std::shared_ptr<int> m_owner = std::make_shared<int>(0);
};

class FluvaneScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        registerGameScreenClasses();
        RYX::clearSession();
        ZMFluvaneHelper::setLocalARStatus(false);
        auto config = sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config->port = 0;
        auto started = sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        m_sandbox = std::move(*started);
        // The test's bundle: the museum template the build made, and the gateway of this sandbox.
        auto museum = fnd::readFile(zmtest::sourceDir() + "/resources/fvSqliteTemplate.sqlite");
        ASSERT_TRUE(museum.ok()) << "the build makes resources/fvSqliteTemplate.sqlite";
        writeBundleFile("fvSqliteTemplate.sqlite", *museum);
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value gateway = settings["gateway"];
        gateway.set("endpoint", m_sandbox->baseUrl() + "/rest/api3.do");
        settings.set("gateway", gateway);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        ASSERT_TRUE(zmsdkSetupFromSettings().ok());
        geo::setProvider(std::make_shared<geo::TrackLocationProvider>(std::vector<geo::Coordinate>{{30.2592, 120.1303}}));

        m_window = makeWindow();
        m_root = ui::ViewController::create();
        m_navigation = ui::NavigationController::createWithRootViewController(m_root);
        m_window->setRootViewController(m_navigation);
        m_screen = ZMFluvaneViewController::create();
    }
    void TearDown() override {
        if (m_screen)
            m_screen->flushFluvaneEnvironmentAndWillPop(true);
        m_navigation.reset();
        m_window.reset();
        m_screen.reset();
        // Background steps of a dropped hunt end on their own; their last hand-over is run here.
        runUntil([] { return false; }, 0.2);
        m_sandbox.reset();
        geo::resetProvider();
        ZMFluvaneHelper::setLocalARStatus(false);
        RYX::clearSession();
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
    }

    void open() {
        m_navigation->pushViewController(m_screen, false);
        runUntilIdle();
    }
    bool huntRuns() {
        return runUntil([&] { return m_screen->glView()->isRendering() || m_screen->globalAlertView(); }, 20);
    }
    ui::Ref<ui::AlertView> shownAlert() const {
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? nullptr : alerts.back();
    }

    std::unique_ptr<sandbox::SandboxServer> m_sandbox;
    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::ViewController> m_root;
    ui::Ref<ui::NavigationController> m_navigation;
    ui::Ref<ZMFluvaneViewController> m_screen;
};

TEST_F(FluvaneScreenTest, BuildsTheScreenOverTheCameraView) {
    open();
    const auto& root = m_screen->view();
    EXPECT_EQ(root->frame().size, ui::Screen::applicationFrame().size);
    EXPECT_EQ(m_screen->cameraView()->frame(), (gfx::Rect{0, 0, 320, 405}));
    EXPECT_EQ(m_screen->glView()->frame(), (gfx::Rect{0, 0, 320, 405}));
    EXPECT_EQ(m_screen->hudView()->frame(), (gfx::Rect{0, 0, 320, 460}));
    // Camera view, GL view, HUD, and the searching prompt over them while the hunt starts.
    ASSERT_EQ(root->subviews().size(), 4u);
    EXPECT_EQ(root->subviews()[0], m_screen->cameraView());
    EXPECT_EQ(root->subviews()[1], m_screen->glView());
    EXPECT_EQ(root->subviews()[2], m_screen->hudView());
    EXPECT_EQ(root->subviews()[3], m_screen->firstPagePromptView());
    EXPECT_EQ(m_screen->welcomeLayer()->position, (gfx::Point{160, 202.5}));
    // The camera picture lies over the welcome sign.
    const auto& cameraLayers = m_screen->cameraView()->layer().sublayers();
    ASSERT_EQ(cameraLayers.size(), 2u);
    EXPECT_EQ(cameraLayers[1], m_screen->cameraLayer());
    EXPECT_FALSE(m_screen->hudView()->isHidden());
    EXPECT_TRUE(m_screen->captureSession()->isRunning());
    EXPECT_EQ(m_screen->captureSession()->sessionPreset(), media::kCapturePresetMedium);
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    EXPECT_TRUE(m_screen->hidesBottomBarWhenPushed());
    EXPECT_FALSE(m_screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

TEST_F(FluvaneScreenTest, HuntWithoutRecognitionListsDownloadsAndFlies) {
    Heard heard({kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo, kFVRequestQueueCompletionFlag});
    open();
    // Searching: the prompt and the status line, the bar at 40 while the list is asked for.
    EXPECT_EQ(m_screen->hudView()->hud_lblProgressBarIndicator()->text(), kFVSearchingText);
    EXPECT_EQ(m_screen->hudView()->progressBarWidth(), 40);
    EXPECT_TRUE(m_screen->firstPagePromptView()->superview());
    EXPECT_EQ(m_screen->firstPagePromptView()->center(), (gfx::Point{160, 202.5}));
    ASSERT_TRUE(huntRuns());
    ASSERT_FALSE(m_screen->globalAlertView());
    EXPECT_EQ(heard.names, (std::vector<std::string>{kFVApiCatchInfo, kFVRequestQueueCompletionFlag}));
    EXPECT_EQ(m_screen->butterflies().size(), 5u);
    EXPECT_EQ(m_screen->srcPool().size(), 5u);
    EXPECT_EQ(m_screen->glView()->butterflyCount(), 5u);
    EXPECT_EQ(m_screen->glView()->huntingFrame(), (gfx::Rect{70, 117.5, 180, 170}));
    EXPECT_EQ(m_screen->hudView()->progressBarWidth(), kFVProgressBarFull);
    EXPECT_FALSE(m_screen->hudView()->hud_promptLabel()->isHidden());
    EXPECT_EQ(m_screen->hudView()->hud_promptLabel()->text(), kFVGoSearchText);
    // The bar hides 0.2 s later, with the prompt.
    advance(0.3);
    EXPECT_TRUE(m_screen->hudView()->hud_progressLayer()->hidden);
    EXPECT_FALSE(m_screen->firstPagePromptView()->superview());

    // Leaving ends the hunt: nothing of it is kept, and the camera stops.
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_TRUE(m_screen->butterflies().empty());
    EXPECT_TRUE(m_screen->srcPool().empty());
    EXPECT_TRUE(m_screen->glView()->isHidden());
    EXPECT_FALSE(m_screen->captureSession()->isRunning());
    EXPECT_EQ(m_screen->hudView()->progressBarWidth(), kFVProgressBarEmpty);
    // Coming back starts a new hunt.
    m_navigation->pushViewController(m_screen, false);
    ASSERT_TRUE(huntRuns());
    EXPECT_EQ(m_screen->butterflies().size(), 5u);
}

TEST_F(FluvaneScreenTest, HuntWithRecognitionAsksForThePackFirst) {
    ZMFluvaneHelper::setLocalARStatus(true);
    Heard heard({kFVLocationReadyNotification, kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo,
                 kFVRequestQueueCompletionFlag});
    open();
    ASSERT_TRUE(huntRuns());
    ASSERT_FALSE(m_screen->globalAlertView());
    EXPECT_EQ(heard.names, (std::vector<std::string>{kFVLocationReadyNotification, kFVApiImageScanInfo,
                                                     kFVApiButterflyInfo, kFVApiCatchInfo,
                                                     kFVRequestQueueCompletionFlag}));
    ASSERT_TRUE(m_screen->arPack());
    ASSERT_TRUE(m_screen->arPack()->arButterfly());
    EXPECT_EQ(m_screen->arPack()->arButterfly()->butterflyId(), 1005u);
    // The special butterfly's picture came with the list's.
    EXPECT_TRUE(m_screen->srcPool().count(m_screen->arPack()->arButterfly()->mediumUrl()));
}

TEST_F(FluvaneScreenTest, NoNetworkShowsOnlyItsAlert) {
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    Heard heard({kFVApiImageScanInfo, kFVApiCatchInfo});
    open();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    EXPECT_EQ(alert->title(), "亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧");
    EXPECT_EQ(alert->tag(), kFVAlertNoNetwork);
    EXPECT_EQ(alert->firstOtherButtonIndex(), -1);
    EXPECT_FALSE(m_screen->firstPagePromptView()->superview());
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(heard.names.empty());
    EXPECT_EQ(m_screen->hudView()->progressBarWidth(), kFVProgressBarFull);
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
}

TEST_F(FluvaneScreenTest, NoButterfliesOffersARetryThatStartsAfresh) {
    open();
    ASSERT_TRUE(huntRuns());
    // The service goes away: the retry's list fails and counts as empty, and nothing of the earlier hunt remains.
    m_sandbox->stop();
    m_screen->launchErrorAlertWithErrorCode(kFVErrorNoButterflies);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "亲, 这里木有蝴蝶... 请换个地方试试");
    EXPECT_EQ(alert->tag(), kFVAlertNoButterflies);
    EXPECT_TRUE(ui::testing::tapAlertButton("再次搜寻"));
    EXPECT_TRUE(m_screen->butterflies().empty());
    EXPECT_TRUE(m_screen->glView()->isHidden());
    ASSERT_TRUE(runUntil([&] { return shownAlert() && shownAlert() != alert; }, 20));
    EXPECT_EQ(shownAlert()->tag(), kFVAlertNoButterflies);
    EXPECT_TRUE(m_screen->butterflies().empty());
    EXPECT_TRUE(ui::testing::tapAlertButton("退出"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
}

TEST_F(FluvaneScreenTest, LoginAlertAndLoginCallbacks) {
    open();
    ASSERT_TRUE(huntRuns());
    m_screen->launchErrorAlertWithErrorCode(kFVErrorLoginNeeded);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "抓蝴蝶要登录后才可以玩哦");
    EXPECT_EQ(alert->tag(), kFVAlertLoginNeeded);
    // Without a login screen registered the route yields nothing and the game stays.
    EXPECT_TRUE(ui::testing::tapAlertButton("登录"));
    runUntilIdle();
    EXPECT_FALSE(m_screen->presentedViewController());
    EXPECT_EQ(m_navigation->topViewController(), m_screen);

    // The login route's selectors: a cancel leaves the game with its buttons dead.
    EXPECT_TRUE(m_screen->respondsToSelector("loginSuccess:"));
    EXPECT_TRUE(m_screen->respondsToSelector("loginFailed:"));
    (void)m_screen->performSelector("loginSuccess:", fnd::Value());
    EXPECT_EQ(m_navigation->topViewController(), m_screen);
    (void)m_screen->performSelector("loginFailed:", fnd::Value());
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    EXPECT_FALSE(m_screen->hudView()->hud_btnBack()->isUserInteractionEnabled());
    EXPECT_FALSE(m_screen->hidesBottomBarWhenPushed());
}

TEST_F(FluvaneScreenTest, BackgroundLeavesOnlyWhenTheGameIsOnTop) {
    open();
    ASSERT_TRUE(huntRuns());
    // Another screen on top: nothing happens.
    auto other = ui::ViewController::create();
    m_navigation->pushViewController(other, false);
    fnd::NotificationCenter::defaultCenter().postNotificationName("UIApplicationDidEnterBackgroundNotification");
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), other);
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(huntRuns());

    // The game on top with an alert: the alert closes without its handling, and the game leaves to the root.
    m_screen->launchErrorAlertWithErrorCode(kFVErrorNoButterflies);
    ASSERT_TRUE(shownAlert());
    fnd::NotificationCenter::defaultCenter().postNotificationName("UIApplicationDidEnterBackgroundNotification");
    runUntilIdle();
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    EXPECT_TRUE(m_screen->butterflies().empty()) << "no retry ran";
}

}  // namespace
}  // namespace zm::ar
