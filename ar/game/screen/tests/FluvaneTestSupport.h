#pragma once
// The game screen's tests: the in-process sandbox as the game's gateway, the museum template, a window with a
// navigation stack holding the game screen, a camera whose frames the test pushes, the player's position, and
// a record of the game's notifications.

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/screen/GameScreenClasses.h"
#include "ar/game/screen/ZMFluvaneViewController.h"

#include "core/RYX.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TimeZone.h"
#include "platform/geo/LocationProvider.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/ManualFrameSource.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/ButterflyGame.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zm::ar {

constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 240;

// A camera picture made by the pattern generator, as the B, G, R, A frame the camera gives.
class CameraPicture {
public:
    explicit CameraPicture(const std::string& name) {
        const auto bytes = fnd::readFile(zmtest::sourceDir() + "/sandbox/fixtures/butterfly/generated/" + name);
        EXPECT_TRUE(bytes.ok()) << "the build makes sandbox/fixtures/butterfly/generated/" << name;
        if (!bytes.ok())
            return;
        auto decoded = gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        EXPECT_TRUE(decoded.ok() && decoded->width == kCameraWidth && decoded->height == kCameraHeight) << name;
        if (!decoded.ok() || decoded->frames.empty())
            return;
        m_bgra.assign(decoded->frames[0].begin(), decoded->frames[0].end());
        for (std::size_t i = 0; i + 3 < m_bgra.size(); i += 4)
            std::swap(m_bgra[i], m_bgra[i + 2]);
    }
    media::FrameView frame() const {
        return {m_bgra.data(), kCameraWidth, kCameraHeight, kCameraWidth * 4, media::PixelFormat::BGRA32};
    }

private:
    std::vector<std::uint8_t> m_bgra;
};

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

class FluvaneTest : public ui::testing::ScreenTest {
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
        standAt({30.2592, 120.1303});
        // The back camera gives the frames the test pushes.
        media::CaptureDevices::shared().reset();
        media::CaptureDevices::shared().defaultDeviceWithMediaType(media::CaptureMediaType::Video)->setFrameSource(m_camera);

        m_window = makeWindow();
        m_root = ui::ViewController::create();
        m_navigation = ui::NavigationController::createWithRootViewController(m_root);
        m_window->setRootViewController(m_navigation);
        m_screen = ZMFluvaneViewController::create();
        // The tutorial holds the first hunt back; most tests start after it.
        if (tutorialRead())
            m_screen->fluvaneHelper()->dalHelper()->markTutorialHasBeenRead();
    }
    virtual bool tutorialRead() const { return true; }
    void TearDown() override {
        if (m_screen && m_screen->isViewLoaded())
            m_screen->flushFluvaneEnvironmentAndWillPop(true);
        m_navigation.reset();
        m_window.reset();
        m_screen.reset();
        // Background steps of a dropped hunt end on their own; their last hand-over is run here.
        runUntil([] { return false; }, 0.2);
        m_sandbox.reset();
        media::CaptureDevices::shared().reset();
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
    // The sandbox's first buyer, logged in (draws, grants and the gift form want a login).
    static void logIn() {
        RYX::setSession("sandbox-session-1");
        RYX::setWapSID("sandbox-sid-1");
        RYX::setWapECode("sandbox-ecode-1");
        RYX::setUserNick("sandbox_buyer");
    }
    // The game's pictures of the repository's bundle, in the test's bundle.
    void bundleGamePictures() {
        for (const auto& entry : std::filesystem::directory_iterator(zmtest::sourceDir() + "/resources")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fv_", 0) != 0 || entry.path().extension() != ".png")
                continue;
            auto bytes = fnd::readFile(entry.path().string());
            ASSERT_TRUE(bytes.ok()) << name;
            writeBundleFile(name, *bytes);
        }
    }
    // The player's position: the sandbox's places answer by it.
    static void standAt(geo::Coordinate where) {
        geo::setProvider(std::make_shared<geo::TrackLocationProvider>(std::vector<geo::Coordinate>{where}));
    }
    // The pack's step has ended and, when it succeeded, the camera is watching for the pattern.
    bool packStepDone() {
        return runUntil([&] { return m_screen->pendingPackSteps() == 0 && m_screen->glView()->isRendering(); }, 30);
    }
    bool arWatching() {
        const bool watching = runUntil([&] { return m_screen->mediaLayer() && m_screen->arEngine(); }, 30);
        if (!watching)
            ADD_FAILURE() << "steps " << m_screen->pendingPackSteps() << " pack " << (m_screen->arPack() != nullptr)
                          << " media " << (m_screen->arPack() && m_screen->arPack()->media()) << " layer "
                          << (m_screen->mediaLayer() != nullptr) << " engine " << (m_screen->arEngine() != nullptr)
                          << " pool " << m_screen->srcPool().size();
        return watching;
    }
    // One camera frame, handled to its end on the camera queue, and whatever it hands to the main loop.
    void show(const CameraPicture& picture) {
        m_camera->push(picture.frame());
        if (const auto& output = m_screen->videoOutput())
            output->waitUntilIdle();
        runUntilIdle();
    }
    // Leaves the game and comes back: the hunt ends and a new one starts.
    void leaveAndComeBack() {
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
        m_navigation->pushViewController(m_screen, false);
        runUntilIdle();
    }

    std::unique_ptr<sandbox::SandboxServer> m_sandbox;
    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::ViewController> m_root;
    ui::Ref<ui::NavigationController> m_navigation;
    ui::Ref<ZMFluvaneViewController> m_screen;
    std::shared_ptr<media::ManualFrameSource> m_camera =
        std::make_shared<media::ManualFrameSource>(media::FrameSize{kCameraWidth, kCameraHeight});
};

}  // namespace zm::ar
