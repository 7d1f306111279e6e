// The game screen against the in-process sandbox: the hunt's chain of requests and downloads with and without
// recognition, the error alerts and what their buttons do, the login callbacks and the background; the camera's
// pictures of the printed pattern (trained at build time, ar/engine/tools/MakePatternPack.cpp), the animation
// they start and the special butterfly after it, refused packs, and hunts ended while the pack's step or a
// camera frame is under way.

#include "ar/game/screen/tests/FluvaneTestSupport.h"
#include "sandbox/FaultModes.h"

#include "core/CameraStartPrompt.h"

#include "sandbox/FaultModes.h"

namespace zm::ar {
namespace {

class FluvaneScreenTest : public FluvaneTest {};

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

// Opened from outside: the prompt lies over the camera view, under the HUD's buttons, which still answer;
// neither the camera nor the hunt's requests start, also after leaving and coming back, until its tap.
TEST_F(FluvaneScreenTest, OpenedFromOutsideTheCameraAndTheHuntWaitForTheTap) {
    Heard heard({kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo, kFVRequestQueueCompletionFlag});
    m_screen->holdCameraUntilTapped();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        open();
        advance(1);
        EXPECT_FALSE(m_screen->captureSession() && m_screen->captureSession()->isRunning());
        EXPECT_TRUE(heard.names.empty());
        EXPECT_FALSE(m_screen->hudView()->isHidden());
        const auto& prompt = m_screen->cameraPrompt().button();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->superview(), m_screen->hudView());
        EXPECT_EQ(prompt->frame(), m_screen->cameraView()->frame());
        const auto& back = m_screen->hudView()->hud_btnBack();
        const gfx::Rect frame = back->frame();
        const gfx::Point centre = back->superview()->convertPointToView(
            {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2}, m_screen->view().get());
        EXPECT_EQ(ui::testing::tapAtPoint(*m_screen->view(), centre), back)
            << "the back button is not under the prompt";
        EXPECT_EQ(prompt->titleLabel()->text(), CameraStartPrompt::kTitle);
        runUntilIdle();
        EXPECT_NE(m_navigation->topViewController(), m_screen) << "back leaves without the camera";
    }
    // Opened a third time while the last back still slides: the prompt of the screen on show starts it all.
    open();
    ASSERT_EQ(m_navigation->topViewController(), m_screen);
    EXPECT_FALSE(m_screen->captureSession() && m_screen->captureSession()->isRunning());
    ASSERT_EQ(ui::testing::tap(*m_screen->cameraPrompt().button()), m_screen->cameraPrompt().button());
    ASSERT_TRUE(huntRuns());
    EXPECT_TRUE(m_screen->captureSession()->isRunning());
    EXPECT_FALSE(m_screen->cameraPrompt().button()->superview());
    EXPECT_FALSE(heard.names.empty());
}

TEST_F(FluvaneScreenTest, HuntWithoutRecognitionListsDownloadsAndFlies) {
    Heard heard({kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo, kFVRequestQueueCompletionFlag});
    // The list's answer waits while the screen is looked at.
    m_sandbox->faults().set(kFVApiCatchInfo, {sandbox::FaultMode::Slow, 1, 30});
    open();
    // Searching: the prompt and the status line, the bar at 40 while the list is asked for.
    EXPECT_EQ(m_screen->hudView()->hud_lblProgressBarIndicator()->text(), kFVSearchingText);
    EXPECT_EQ(m_screen->hudView()->progressBarWidth(), 40);
    EXPECT_TRUE(m_screen->firstPagePromptView()->superview());
    EXPECT_EQ(m_screen->firstPagePromptView()->center(), (gfx::Point{160, 202.5}));
    ASSERT_TRUE(runUntil([&] { return m_sandbox->faults().held() == 1; }));
    m_sandbox->faults().letHeldGo();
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
    // The media pack is a batch of its own after the list's: both are heard once it is in use.
    ASSERT_TRUE(arWatching());
    EXPECT_EQ(heard.names, (std::vector<std::string>{kFVLocationReadyNotification, kFVApiImageScanInfo,
                                                     kFVApiButterflyInfo, kFVApiCatchInfo,
                                                     kFVRequestQueueCompletionFlag, kFVRequestQueueCompletionFlag}));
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

TEST_F(FluvaneScreenTest, AnExpiredSessionAsksForALoginAndTheNextAppearanceHunts) {
    // Where the service answers only players who logged in (recognition sends the position).
    standAt({30.2600, 120.260});
    ZMFluvaneHelper::setLocalARStatus(true);
    Heard heard({kFVApiImageScanInfo, kFVApiCatchInfo});
    open();
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 20));
    EXPECT_EQ(shownAlert()->tag(), kFVAlertLoginNeeded);
    EXPECT_EQ(heard.names, std::vector<std::string>{kFVApiImageScanInfo}) << "the chain stops at the refused reply";
    EXPECT_TRUE(m_screen->butterflies().empty());
    EXPECT_TRUE(ui::testing::tapAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);

    logIn();
    open();
    ASSERT_TRUE(runUntil([&] { return m_screen->glView()->isRendering(); }, 20));
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(m_screen->glView()->butterflyCount(), 5u);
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

TEST_F(FluvaneScreenTest, ProgressWidthsFollowTheChain) {
    // The bar's width as each reply arrives (heard before the screen takes it), with recognition off and on.
    std::vector<std::pair<std::string, double>> widths;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    for (const char* name : {kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo})
        fnd::NotificationCenter::defaultCenter().addObserver(owner, name, nullptr, [&](const fnd::Notification& n) {
            widths.emplace_back(n.name, m_screen->hudView()->progressBarWidth());
        });
    open();
    ASSERT_TRUE(huntRuns());
    EXPECT_EQ(widths, (std::vector<std::pair<std::string, double>>{{kFVApiCatchInfo, 40}}));

    widths.clear();
    ZMFluvaneHelper::setLocalARStatus(true);
    leaveAndComeBack();
    ASSERT_TRUE(huntRuns());
    EXPECT_EQ(widths, (std::vector<std::pair<std::string, double>>{
                          {kFVApiImageScanInfo, kFVProgressBarEmpty}, {kFVApiButterflyInfo, 27}, {kFVApiCatchInfo, 40}}));
    fnd::NotificationCenter::defaultCenter().removeObserver(owner.get());
}

TEST_F(FluvaneScreenTest, PlacesWithoutThePackOrTheList) {
    ZMFluvaneHelper::setLocalARStatus(true);
    // Recognition switched off by the service: the hunt goes on with the list, without a pack.
    standAt({30.2741, 120.155});
    Heard heard({kFVApiImageScanInfo, kFVApiButterflyInfo, kFVApiCatchInfo});
    open();
    ASSERT_TRUE(huntRuns());
    EXPECT_FALSE(m_screen->globalAlertView());
    EXPECT_EQ(heard.names, (std::vector<std::string>{kFVApiImageScanInfo, kFVApiCatchInfo}));
    EXPECT_FALSE(m_screen->arPack());
    EXPECT_EQ(m_screen->glView()->butterflyCount(), 5u);

    // Neither a pack nor a butterfly here: error 2.
    standAt({31.2304, 121.474});
    leaveAndComeBack();
    ASSERT_TRUE(huntRuns());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVAlertNoButterflies);
    EXPECT_TRUE(ui::testing::tapAlertButton("退出"));
    runUntilIdle();

    // Butterflies whose pictures all answer 404: nothing to fly, error 2 after the downloads.
    standAt({30.2300, 120.145});
    Heard downloads({kFVRequestQueueCompletionFlag});
    m_navigation->pushViewController(m_screen, false);
    ASSERT_TRUE(runUntil([&] { return !downloads.names.empty(); }, 20));
    EXPECT_EQ(m_screen->butterflies().size(), 5u);
    EXPECT_TRUE(m_screen->srcPool().empty());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->tag(), kFVAlertNoButterflies);
}

TEST_F(FluvaneScreenTest, PatternOnTheCameraPlaysTheAnimationThenTheSpecialButterfly) {
    const CameraPicture pattern("camera-pattern/pattern-1.png");
    const CameraPicture floor("camera-scene/scene-1.png");
    const CameraPicture wall("camera-scene/scene-2.png");
    ZMFluvaneHelper::setLocalARStatus(true);
    open();
    ASSERT_TRUE(huntRuns());
    ASSERT_TRUE(arWatching());
    // The first frame of the animation waits in the middle of the picture, over the flying butterflies.
    const auto media = m_screen->arPack()->media();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->frameCount(), 3u);
    EXPECT_EQ(m_screen->mediaLayer()->frame(), (gfx::Rect{80, 142.5, 160, 120}));
    EXPECT_TRUE(m_screen->mediaLayer()->contents);
    EXPECT_EQ(m_screen->mediaLayer()->superlayer().get(), &m_screen->hudView()->layer());
    EXPECT_TRUE(m_screen->arPack()->arDetecting());
    EXPECT_EQ(m_screen->videoOutput()->sampleBufferQueue()->label(), "cameraOutputQueue");

    // Scenes without the pattern change nothing.
    for (const CameraPicture* scene : {&floor, &wall, &floor})
        show(*scene);
    EXPECT_FALSE(m_screen->generalTimer());
    EXPECT_TRUE(m_screen->glView()->isRendering());
    EXPECT_EQ(m_screen->glView()->butterflyCount(), 5u);

    // The pattern: the butterflies go, the net parks, and the frames follow every duration / count seconds.
    show(pattern);
    ASSERT_TRUE(m_screen->generalTimer()) << "the pattern was not found";
    EXPECT_FALSE(m_screen->arPack()->switcher());
    EXPECT_FALSE(m_screen->arPack()->arDetecting());
    EXPECT_TRUE(m_screen->glView()->isHidden());
    EXPECT_FALSE(m_screen->glView()->isRendering());
    EXPECT_TRUE(m_screen->hudView()->hud_promptLabel()->isHidden());
    EXPECT_EQ(m_screen->hudView()->hud_netsLayer()->position, (gfx::Point{160, 460 + 105}));
    EXPECT_EQ(m_screen->frameCounter(), 0);
    const double interval = static_cast<double>(media->duration()) / media->frameCount();
    std::vector<const void*> shown{m_screen->mediaLayer()->contents.get()};
    for (int tick = 1; tick < 3; ++tick) {
        advance(interval - 0.01);
        EXPECT_EQ(m_screen->frameCounter(), tick - 1) << "not before its time";
        advance(0.01);
        EXPECT_EQ(m_screen->frameCounter(), tick);
        shown.push_back(m_screen->mediaLayer()->contents.get());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    // One interval after the last frame the special butterfly comes, alone, in the fixed hunting frame.
    advance(interval);
    EXPECT_FALSE(m_screen->generalTimer());
    EXPECT_FALSE(m_screen->mediaLayer());
    EXPECT_EQ(m_screen->frameCounter(), 0);
    EXPECT_FALSE(m_screen->hudView()->hud_promptLabel()->isHidden());
    EXPECT_EQ(m_screen->hudView()->hud_promptLabel()->text(), kFVKingAppearedText);
    EXPECT_EQ(std::string(kFVKingAppearedText), "蝶王已经出现，请立即寻找");
    EXPECT_FALSE(m_screen->glView()->isHidden());
    EXPECT_TRUE(m_screen->glView()->isRendering());
    EXPECT_EQ(m_screen->glView()->huntingFrame(), (gfx::Rect{70, 130, 180, 170}));
    EXPECT_EQ(m_screen->glView()->butterflyCount(), 1u);

    // The next camera frame lets the engine go and the output stops calling.
    ASSERT_TRUE(m_screen->arEngine());
    show(floor);
    EXPECT_FALSE(m_screen->arEngine());
    EXPECT_FALSE(m_screen->videoOutput()->sampleBufferQueue());
    show(pattern);
    EXPECT_FALSE(m_screen->generalTimer()) << "no second animation";
}

TEST_F(FluvaneScreenTest, SameStampReusesTheUnpackedPackAndRefusedPacksAreDropped) {
    const CameraPicture floor("camera-scene/scene-1.png");
    ZMFluvaneHelper::setLocalARStatus(true);
    open();
    ASSERT_TRUE(huntRuns());
    ASSERT_TRUE(arWatching());
    const std::string mediaUrl = m_screen->arPack()->mediaUrl();
    const std::string folder = m_screen->arPack()->media()->mediaFolder();
    const std::string pattern = m_screen->arPack()->patternPath();
    const std::string detector = pattern.substr(0, pattern.size() - 5) + ".cdat";
    const auto properties = fnd::readFile(folder + kFVMediaPropertyFile);
    const auto lastFrame = fnd::readFile(folder + "frame_2.png");
    const auto trained = fnd::readFile(detector);
    ASSERT_TRUE(properties.ok() && lastFrame.ok() && trained.ok());
    const auto restore = [&] {
        ASSERT_TRUE(fnd::writeFileAtomically(folder + kFVMediaPropertyFile, *properties).ok());
        ASSERT_TRUE(fnd::writeFileAtomically(folder + "frame_2.png", *lastFrame).ok());
        ASSERT_TRUE(fnd::writeFileAtomically(detector, *trained).ok());
    };
    const auto describe = [&](const char* key, fnd::Value value) {
        auto media = fnd::PropertyList::parse(*properties);
        ASSERT_TRUE(media.ok());
        media->set(key, std::move(value));
        const auto text = fnd::PropertyList::write(*media, fnd::PropertyList::Format::Xml);
        ASSERT_TRUE(text.ok());
        ASSERT_TRUE(fnd::writeFileAtomically(folder + kFVMediaPropertyFile, *text).ok());
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"no frames", [&] { describe("frameCount", 0); }},
        {"more than a thousand frames", [&] { describe("frameCount", 1001); }},
        {"no duration", [&] { describe("duration", 0.0); }},
        {"a negative duration", [&] { describe("duration", -1.5); }},
        {"a prefix leaving the folder", [&] { describe("prefix", "../frame_"); }},
        {"a missing frame", [&] { std::filesystem::remove(folder + "frame_2.png"); }},
        {"a detector the engine refuses", [&] { ASSERT_TRUE(fnd::writeFileAtomically(detector, "not a detector").ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
        restore();
        c.spoil();
        // The same stamp and the pack in the cache: no download, and no unpacking over the spoilt files.
        Heard heard({mediaUrl});
        m_navigation->pushViewController(m_screen, false);
        ASSERT_TRUE(packStepDone());
        EXPECT_TRUE(heard.names.empty());
        EXPECT_FALSE(m_screen->arPack());
        EXPECT_FALSE(m_screen->mediaLayer());
        EXPECT_EQ(m_screen->glView()->butterflyCount(), 5u) << "the list's butterflies fly on";
        // The earlier hunt's engine goes with the first camera frame.
        show(floor);
        EXPECT_FALSE(m_screen->arEngine());
        EXPECT_FALSE(m_screen->globalAlertView());
    }

    // Mended, the cached pack serves again; a new stamp downloads it afresh.
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    restore();
    m_navigation->pushViewController(m_screen, false);
    ASSERT_TRUE(arWatching());
    standAt({30.2500, 120.165});
    Heard heard({mediaUrl});
    leaveAndComeBack();
    ASSERT_TRUE(arWatching());
    EXPECT_EQ(heard.names, std::vector<std::string>{mediaUrl});
    EXPECT_EQ(m_screen->fluvaneHelper()->dalHelper()->getARMediaMD5Text(), "20120720");
}

TEST_F(FluvaneScreenTest, HuntsEndedWhileThePackStepOrAFrameIsUnderWay) {
    const CameraPicture pattern("camera-pattern/pattern-2.png");
    ZMFluvaneHelper::setLocalARStatus(true);
    // Ended while the pack's step runs: heard before the screen takes the media pack, a task posted then runs
    // after the step is queued and before its outcome comes back.
    int stepsUnderWay = -1;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(
        owner, m_sandbox->baseUrl() + sandbox::kMediaPackPath, nullptr, [&](const fnd::Notification&) {
            fnd::MainLoop::main().post([&] {
                stepsUnderWay = m_screen->pendingPackSteps();
                m_screen->flushFluvaneEnvironmentAndWillPop(false);
            });
        });
    open();
    ASSERT_TRUE(runUntil([&] { return stepsUnderWay >= 0 && m_screen->pendingPackSteps() == 0; }, 30));
    fnd::NotificationCenter::defaultCenter().removeObserver(owner.get());
    EXPECT_EQ(stepsUnderWay, 1);
    EXPECT_FALSE(m_screen->mediaLayer());
    EXPECT_FALSE(m_screen->arPack());
    EXPECT_FALSE(m_screen->arEngine());
    EXPECT_FALSE(m_screen->glView()->isRendering());
    leaveAndComeBack();

    // Ended while frames of the pattern are being read, again and again: no animation of an ended hunt starts.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            m_navigation->pushViewController(m_screen, false);
        ASSERT_TRUE(arWatching());
        for (int frame = 0; frame <= round; ++frame)
            m_camera->push(pattern.frame());
        m_screen->flushFluvaneEnvironmentAndWillPop(false);
        m_screen->videoOutput()->waitUntilIdle();
        runUntilIdle();
        show(pattern);
        EXPECT_FALSE(m_screen->generalTimer());
        EXPECT_FALSE(m_screen->mediaLayer());
        EXPECT_FALSE(m_screen->arEngine()) << "a frame after the flush lets the engine go";
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

}  // namespace
}  // namespace zm::ar
