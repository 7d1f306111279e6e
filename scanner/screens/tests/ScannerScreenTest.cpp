// The scanner screen on the camera stand-in: frames of generated codes through the frame loop, lookups
// against the sandbox, the cards as pop-ups and their history records, the waiting view, the refocus pause,
// the idle stop and the way back.

#include "scanner/screens/FennixResultDetail.h"
#include "scanner/screens/ScannerScreensClasses.h"
#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlBarcodeViewController.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/screens/tests/CodePictures.h"

#include "core/CameraStartPrompt.h"
#include "core/PlugInManager.h"
#include "core/RYXRequest.h"
#include "core/ZMMemoryCache.h"
#include "platform/foundation/Paths.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/ManualFrameSource.h"
#include "platform/media/SystemSound.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/ScanLookupApis.h"
#include "shopping/testing/SandboxScreenTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zm::fennixViewController;

// Each test starts with an empty history and a navigation stack holding only a plain root page. A
// test calls openScanner, or builds the controller itself, before showFrame, because the frame
// helpers go through the scanner's capture manager. Frames enter through the camera member, and
// results are read from the scanner's flags, its pop-up, the history cache and the list of played
// sounds.
class ScannerScreenTest : public shoptest::SandboxScreenTest {
protected:
    void SetUp() override {
        SandboxScreenTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so the failure is
        // checked here before anything is built on an environment that isn't ready.
        if (HasFatalFailure())
            return;
        zm::scannerscreens::registerClasses();
        // The scanner's resource folder as the program ships it.
        std::filesystem::copy(fnd::Paths::join(zmtest::sourceDir(), "resources/fennix.bundle"),
                              fnd::Paths::join(bundleFolder(), "fennix.bundle"), std::filesystem::copy_options::recursive);
        // The named cache lives for the process while someone holds it.
        zm::fennixHistoryCache()->removeAllObjects();

        // The source has exactly the size of the generated pictures, matching the width and height
        // that showFrame puts into each frame. It is attached to the back camera before any
        // scanner is opened.
        camera = std::make_shared<media::ManualFrameSource>(
            media::FrameSize{zmtest::scan::kCodePictureWidth, zmtest::scan::kCodePictureHeight});
        zm::AVCamCaptureManager::backFacingCamera()->setFrameSource(camera);
        window = makeWindow();
        // A plain page lies under the scanner so that popping has somewhere to land. The test of
        // the back button compares the top controller with it.
        opener = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(opener);
        window->setRootViewController(navigation);
    }
    // The order matters: requests finish first, while the screens they may report to still exist.
    // Then the screens go, then the shared waiting view, sounds and devices are reset so the next
    // test starts from zero, and the base class is torn down last.
    void TearDown() override {
        // Requests hold themselves until answered: the page tracker's uploads among them.
        (void)loop().runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; });
        scanner.reset();
        navigation.reset();
        window.reset();
        zm::rlStateView::resetShared();
        media::SystemSounds::shared().reset();
        media::CaptureDevices::shared().reset();
        SandboxScreenTest::TearDown();
    }

    // The scanner is reached through its URL, as a caller elsewhere in the program would do it,
    // and pushed without animation. One idle run is enough for the capture session to be up, which
    // the last check confirms.
    void openScanner() {
        auto controller = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("fennix://scan"), navigation);
        scanner = std::dynamic_pointer_cast<fennixViewController>(controller);
        ASSERT_TRUE(scanner);
        navigation->pushViewController(scanner, false);
        runUntilIdle();
        ASSERT_TRUE(scanner->captureManager());
        ASSERT_TRUE(scanner->captureManager()->session()->isRunning());
    }
    // One camera frame through the frame loop, then what it handed to the main loop.
    void showFrame(const std::vector<std::uint8_t>& rgba) {
        std::vector<std::uint8_t> bgra(rgba);
        // Pictures come as RGBA and the frame is declared BGRA, so red and blue trade places in a
        // copy: bytes 10, 20, 30, 255 become 30, 20, 10, 255. The bound at + 3 keeps the swap
        // within whole pixels.
        for (std::size_t at = 0; at + 3 < bgra.size(); at += 4)
            std::swap(bgra[at], bgra[at + 2]);
        media::FrameView frame;
        // The frame only points into the local buffer, so the buffer has to outlive the scan. It
        // does, because the function returns only after the video output has gone idle.
        frame.data = bgra.data();
        frame.width = zmtest::scan::kCodePictureWidth;
        frame.height = zmtest::scan::kCodePictureHeight;
        frame.rowStride = frame.width * 4;
        frame.format = media::PixelFormat::BGRA32;
        camera->push(frame);
        // The frame queue is drained first and the main loop second. The other way round, results
        // posted by the frame queue could still be waiting when the test checks them.
        scanner->captureManager()->videoDataOutput()->waitUntilIdle();
        runUntilIdle();
    }
    // A linear code is taken on two equal readings in a row.
    void showCode(const std::vector<std::uint8_t>& rgba, int frames = 2) {
        // The default of two frames suits the EAN pictures. Tests with QR pictures pass 1, since a
        // single reading is enough for those.
        for (int n = 0; n < frames; ++n)
            showFrame(rgba);
    }
    // Runs the loop until the lookup's card is shown (or it failed).
    bool waitForCard() {
        advance(0.1);  // the price card starts its lookup 0.1 s after it was made
        // The condition is checked while the loop runs, so the answer is picked up as soon as the
        // pop-up exists, and the result tells the caller whether it came.
        return loop().runUntil([&] { return scanner->popupVC() != nullptr; });
    }
    // Four bytes per pixel, all 200, give an even picture with nothing to read. As the channels
    // are equal, the swap in showFrame doesn't change it.
    static std::vector<std::uint8_t> blank() {
        return std::vector<std::uint8_t>(zmtest::scan::kCodePictureWidth * zmtest::scan::kCodePictureHeight * 4, 200);
    }
    // This counts every sound played since the last reset, which TearDown does, so a test can
    // compare it with an absolute number.
    std::size_t beeps() const { return media::SystemSounds::shared().played().size(); }
    // Records come in the order of the cache's keys, which need not be the order of scanning, so
    // tests check that there is exactly one before they index it. An entry of another class would
    // show up as a null pointer.
    std::vector<rt::Ref<zm::FennixResult>> history() {
        std::vector<rt::Ref<zm::FennixResult>> records;
        auto cache = zm::fennixHistoryCache();
        for (const auto& key : cache->allKeys())
            records.push_back(std::dynamic_pointer_cast<zm::FennixResult>(cache->objectForKey(key).objectValue()));
        return records;
    }

    std::shared_ptr<media::ManualFrameSource> camera;
    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> opener;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<fennixViewController> scanner;
};

TEST_F(ScannerScreenTest, TextCodeGivesATextCardWithoutTheNetwork) {
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    openScanner();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    showCode(zmtest::scan::qrPicture("Tea & cakes"), 1);
    EXPECT_EQ(beeps(), 1u);
    runUntilIdle();
    auto card = std::dynamic_pointer_cast<zm::rlStyleViewController10>(scanner->popupVC());
    ASSERT_TRUE(card) << "a text card at once, without a lookup";
    EXPECT_TRUE(scanner->scanFlags().bShowPopup);
    EXPECT_TRUE(scanner->barCodeParent()->isHidden());
    // With "&" the text goes to the plain label; the card is 55 taller than the text.
    auto plain = std::dynamic_pointer_cast<ui::Label>(card->view()->viewWithTag(zm::kCardPlainLabelTag));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isHidden());
    EXPECT_EQ(plain->text(), "Tea & cakes");
    // The height is compared relative to the label, so the check holds for any font size: a label
    // 20 high needs a card 75 high.
    EXPECT_EQ(card->view()->frame().height(), plain->frame().height() + 55);
    const auto records = history();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->resultType, zm::kFennixResultText);
    EXPECT_EQ(records[0]->resultString, "文本");
    EXPECT_EQ(records[0]->originalString, "Tea & cakes");

    // A tap on the card does nothing on the scanner; a tap beside it dismisses it and scanning resumes.
    ui::testing::tap(*card->view());
    EXPECT_FALSE(ui::testing::currentAlert());
    // The point is near the left edge, outside the card. The 0.6 s that follow let the dismissal
    // finish before the pop-up, the flags and the scan frame are checked.
    ui::testing::tapAtPoint(*window, {10, 60});
    advance(0.6);
    EXPECT_FALSE(scanner->popupVC());
    EXPECT_FALSE(scanner->scanFlags().any());
    EXPECT_FALSE(scanner->barCodeParent()->isHidden());
}

TEST_F(ScannerScreenTest, ProductCodeWithoutNetworkBeepsSaysSoAndResumes) {
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    openScanner();
    showCode(zmtest::scan::eanPicture("6901234567892"));
    EXPECT_EQ(beeps(), 1u);
    // The message sits in a narrow box a little below the middle and leaves after a second.
    const auto huds = ui::testing::findViewsOfClass(*scanner->view(), "ProgressHUD");
    ASSERT_EQ(huds.size(), 1u);
    auto hud = std::static_pointer_cast<ui::ProgressHUD>(huds.front());
    EXPECT_EQ(hud->labelText(), "无网络链接");
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Text);
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_EQ(hud->yOffset(), 10);
    // The offset of 10 moves the box down from the centre: in a view 480 high its middle lies at
    // 250. Half a point is allowed for rounding.
    EXPECT_NEAR(hud->boxRect().midY(), hud->bounds().height() / 2 + 10, 0.5);
    EXPECT_TRUE(scanner->scanFlags().bCapturing);
    // One second of display plus the closing animation. The local pointer keeps the box alive, so
    // its missing superview can still be checked after it has left the screen.
    advance(1.0 + ui::kProgressHUDAnimationDuration);
    EXPECT_FALSE(hud->superview());
    // The message leaves before scanning resumes: the capturing flag was still set while it
    // showed, and the flags are checked only after these further two seconds.
    advance(2.0);
    EXPECT_FALSE(scanner->scanFlags().any());
    EXPECT_FALSE(scanner->popupVC());
}

TEST_F(ScannerScreenTest, DiagnosticLookupGoesToTheGatewayWithItsBlocks) {
    openScanner();
    // A block that does nothing but isn't empty, so each of the four refusals below has a single
    // cause: an empty name, absent parameters, no success block or no failure block.
    const zm::RYXRequest::Block ignore = [](zm::RYXRequest&) {};
    const fnd::Dictionary params{{"content", fnd::Value("6901234567892")}};
    EXPECT_FALSE(scanner->sendKgwRequestParamSuccessFail("", params, ignore, ignore));
    EXPECT_FALSE(scanner->sendKgwRequestParamSuccessFail(zm::kBarcodeLookupApi, std::nullopt, ignore, ignore));
    EXPECT_FALSE(scanner->sendKgwRequestParamSuccessFail(zm::kBarcodeLookupApi, params, nullptr, ignore));
    EXPECT_FALSE(scanner->sendKgwRequestParamSuccessFail(zm::kBarcodeLookupApi, params, ignore, nullptr));

    int failures = 0;
    auto failing = scanner->sendKgwRequestParamSuccessFail(zm::kBarcodeLookupApi, fnd::Dictionary{{"content", fnd::Value("1")}},
                                                           ignore, [&](zm::RYXRequest&) { ++failures; });
    ASSERT_TRUE(failing);
    auto request = scanner->test("6901234567892");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->params()["api"].stringValue(), zm::kBarcodeLookupApi);
    EXPECT_EQ(request->params()["v"].stringValue(), "1.0");
    EXPECT_EQ(request->data()["content"].stringValue(), "6901234567892");
    EXPECT_EQ(request->data()["type"].stringValue(), "EAN13");
    EXPECT_EQ(request->data()["gps"].stringValue(), "3067000,10401999");
    EXPECT_EQ(request->delegate(), scanner);
    // Both requests are in flight at once, and the loop runs until neither is. The failure block
    // writes to a local counter by reference, so it also has to be finished before the test
    // returns.
    ASSERT_TRUE(loop().runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
    EXPECT_EQ(request->responseJSON()["keyword"].stringValue(), "Teapot 玻璃 No.1");
    EXPECT_EQ(failures, 1) << "an unknown code ends in the failure block";
}

TEST_F(ScannerScreenTest, FocusObservationEndsTheMotionPauseTwoSecondsLater) {
    openScanner();
    struct Case {
        const char* keyPath;
        fnd::Value value;
        bool pause;
        bool handling;
        bool ends;
    };
    // The row that handles a code stands last because its card and found flag stay in place
    // afterwards, and would keep the pause from ending in any row after it.
    const Case cases[] = {
        {"adjustingFocus", fnd::Value(0), true, false, true},
        {"adjustingFocus", fnd::Value(1), true, false, false},     // still focusing
        {"adjustingFocus", fnd::Value(0), false, false, false},    // no pause to end
        {"adjustingExposure", fnd::Value(0), true, false, false},  // another key path
        {"adjustingFocus", fnd::Value(0), true, true, false},      // a code is being handled
    };
    for (const Case& c : cases) {
        if (c.handling) {
            showCode(zmtest::scan::qrPicture("plain words"), 1);
            ASSERT_TRUE(scanner->scanFlags().bFoundQR);
        }
        scanner->setIsPause(c.pause);
        scanner->observeValueForKeyPath(c.keyPath, c.value);
        // The two steps bracket the two-second delay: at 1.9 s nothing may have changed, at 2.1 s
        // the pause has ended if the row says so. The first row then expects true && !true, which
        // is false; the second expects true && !false, still paused.
        advance(1.9);
        EXPECT_EQ(scanner->isPause(), c.pause) << c.keyPath << " " << c.value.intValue();
        advance(0.2);
        EXPECT_EQ(scanner->isPause(), c.pause && !c.ends) << c.keyPath << " " << c.value.intValue();
    }
}

TEST_F(ScannerScreenTest, NineFruitlessFramesPauseForAFocusPass) {
    openScanner();
    // Eight frames are one short of the limit, so the flag must still be clear after them. This
    // pins the count at exactly nine.
    for (int frame = 0; frame < 8; ++frame)
        showFrame(blank());
    EXPECT_FALSE(scanner->scanFlags().bCapturing);
    showFrame(blank());
    EXPECT_TRUE(scanner->scanFlags().bCapturing) << "the 9th frame pauses scanning";
    advance(2.0);
    EXPECT_FALSE(scanner->scanFlags().bCapturing) << "the focus pass resumes it";
}

TEST_F(ScannerScreenTest, ACodeFoundWithoutTheNetworkCountsTowardsTheFocusPass) {
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    openScanner();
    for (int frame = 0; frame < 8; ++frame)
        showFrame(blank());
    showCode(zmtest::scan::qrPicture("http://127.0.0.1/tea"), 1);  // read, but not looked up
    EXPECT_EQ(beeps(), 1u);
    advance(3.0);
    ASSERT_FALSE(scanner->scanFlags().any());
    // Eight blanks and the code's frame make nine, so this blank is the first of a new count. Had
    // the code's frame not counted, this one would be the ninth and would set the capturing flag.
    showFrame(blank());
    EXPECT_FALSE(scanner->scanFlags().bCapturing) << "the code's frame was the 9th: the count starts again";
}

TEST_F(ScannerScreenTest, CameraStopsAfterAMinuteWithoutMotionAndMotionStartsIt) {
    openScanner();
    const auto& session = scanner->captureManager()->session();
    advance(60);
    EXPECT_TRUE(session->isRunning()) << "the minute counts from when the screen showed";
    // At 60 s the camera still runs and at 66 s it has stopped. The extra six seconds leave room
    // for the idle check, which runs at intervals and not at the exact minute.
    advance(6);
    EXPECT_FALSE(session->isRunning());
    // The phone is lifted: the next idle check starts the camera again.
    scanner->accelerometerDidAccelerate(motion::Accelerometer::shared(), {0.5, 0.5, 0.5});
    advance(5);
    EXPECT_TRUE(session->isRunning());

    // Back from the history: the minute starts again and the check runs again.
    scanner->onHistory(*scanner->historyButton());
    // The history page gets a second to arrive before it is popped. The 66 s below then count from
    // the return, as they did from the first showing.
    advance(1);
    navigation->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_TRUE(session->isRunning());
    advance(66);
    EXPECT_FALSE(session->isRunning());
}

// Opened from outside, the scanner shows the prompt over the scan window: no frame is scanned, no idle
// check or motion starts the camera, the buttons still answer, and the prompt's tap starts it.
TEST_F(ScannerScreenTest, OpenedFromOutsideTheCameraStartsOnlyOnThePromptsTap) {
    // The helper openScanner isn't used here, because it requires a running session, and the hold
    // has to be set before the push makes the screen appear.
    auto controller = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("fennix://scan"), navigation);
    scanner = std::dynamic_pointer_cast<fennixViewController>(controller);
    ASSERT_TRUE(scanner);
    scanner->holdCameraUntilTapped();
    navigation->pushViewController(scanner, false);
    runUntilIdle();
    ASSERT_TRUE(scanner->captureManager());
    const auto& session = scanner->captureManager()->session();
    EXPECT_FALSE(session->isRunning());
    const auto& prompt = scanner->cameraPrompt().button();
    ASSERT_TRUE(prompt && prompt->window());
    EXPECT_EQ(prompt->titleLabel()->text(), zm::CameraStartPrompt::kTitle);
    // The same reading restarts a stopped camera in the idle test, and five seconds again cover an
    // idle check, so only the hold can explain that the session stays off.
    scanner->accelerometerDidAccelerate(motion::Accelerometer::shared(), {0.5, 0.5, 0.5});
    advance(5);
    EXPECT_FALSE(session->isRunning()) << "the idle check waits for the tap too";
    // The history button lies over the prompt: the person may look around without the camera.
    const gfx::Rect history = scanner->historyButton()->frame();
    // The tap goes through the window at a point just inside the button's corner, and the call
    // returns the view that received it. If the prompt covered the button, another view would come
    // back.
    EXPECT_EQ(ui::testing::tapAtPoint(*window, {history.x() + 4, history.y() + 4}), scanner->historyButton());
    advance(1);
    EXPECT_NE(navigation->topViewController(), scanner);
    navigation->popToViewController(scanner, false);
    runUntilIdle();
    EXPECT_FALSE(session->isRunning()) << "back from the history, still held";

    ui::testing::tap(*scanner->cameraPrompt().button());
    runUntilIdle();
    EXPECT_TRUE(session->isRunning());
    EXPECT_FALSE(scanner->cameraPrompt().button()->superview());
    EXPECT_FALSE(scanner->cameraPrompt().isHeld());
    showCode(zmtest::scan::qrPicture("plain words"), 1);
    EXPECT_TRUE(scanner->popupVC()) << "frames are scanned once the camera runs";
}

TEST_F(ScannerScreenTest, PriceCardFromTheSandboxAndItsHistoryRecord) {
    openScanner();
    showCode(zmtest::scan::eanPicture("6901234567892"));
    EXPECT_TRUE(zm::rlStateView::sharedInst()->superview()) << "the waiting view while the lookup runs";
    ASSERT_TRUE(waitForCard());
    runUntilIdle();
    auto card = std::dynamic_pointer_cast<zm::rlBarcodeViewController>(scanner->popupVC());
    ASSERT_TRUE(card);
    EXPECT_FALSE(zm::rlStateView::sharedInst()->superview());
    // The labels show the prices with two decimals and leading spaces, and the search text
    // includes those spaces. The history record below keeps the bare numbers: 52.5 against ¥52.50,
    // and 57 against ¥57.00.
    for (const char* text : {"超市价", "祖玛罗价", "                ¥52.50", "                ¥57.00"})
        EXPECT_TRUE(ui::testing::findViewByText(*card->view(), text)) << text;
    const auto records = history();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->resultType, zm::kFennixResultBarcode);
    EXPECT_EQ(records[0]->originalString, "6901234567892");
    EXPECT_EQ(records[0]->offlinePrice, "52.5");
    EXPECT_EQ(records[0]->onlinePrice, "57");
}

TEST_F(ScannerScreenTest, HistoryButtonDuringALookupDropsTheCard) {
    openScanner();
    // The lookup's answer waits until the history button has been pressed: the sandbox holds it for this product
    // only.
    zm::sandbox::holdScanLookups(true);
    showCode(zmtest::scan::eanPicture("6901234567021"));
    advance(0.1);
    // Pressed while the lookup is under way: its waiting view shows.
    ASSERT_TRUE(loop().runUntil([&] { return zm::rlStateView::sharedInst()->superview() != nullptr; }));
    scanner->onHistory(*scanner->historyButton());
    // The answer is released only after the button was pressed, so it always arrives during the
    // transition. Without the hold, a quick answer could show its card first.
    zm::sandbox::holdScanLookups(false);
    EXPECT_TRUE(scanner->scanFlags().bTransition);
    // The waiting view leaving is the sign that the answer has been dealt with. Checking for a
    // missing card earlier would pass simply because nothing had arrived yet.
    ASSERT_TRUE(loop().runUntil([&] { return !zm::rlStateView::sharedInst()->superview(); }));
    runUntilIdle();
    EXPECT_FALSE(scanner->popupVC()) << "the answer's card is dropped";
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(scanner->barCodeParent()->isHidden()) << "the scan frame shows again";
}

TEST_F(ScannerScreenTest, BackEndsTheFramesWhileACardWaits) {
    openScanner();
    showCode(zmtest::scan::qrPicture("plain words"), 1);
    ASSERT_TRUE(scanner->popupVC());
    scanner->onDismiss(*scanner->backButton());
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_FALSE(scanner->scanFlags().any()) << "the flags are cleared and the camera queue released";
    EXPECT_FALSE(scanner->captureManager()->session()->isRunning());
    const std::weak_ptr<fennixViewController> gone = scanner;
    // The test's own reference has to go before the weak pointer can tell whether anything else,
    // such as a timer, a block or the camera queue, still holds the scanner.
    scanner.reset();
    advance(1);
    EXPECT_TRUE(gone.expired()) << "nothing keeps the scanner once it is popped";
}

TEST_F(ScannerScreenTest, UnreachableNetworkNoticeHidesTheWaitingViewAndSaysSo) {
    openScanner();
    // The waiting view is put up by hand, with no lookup behind it, so only the network notice can
    // take it away.
    zm::rlStateView::sharedInst()->showStateView();
    auto watcher = net::Reachability::reachabilityForInternetConnection();
    fnd::Notification other{"SomethingElse", watcher.get(), fnd::Value(), fnd::Value()};
    scanner->networkChanged(other);
    runUntilIdle();
    EXPECT_TRUE(zm::rlStateView::sharedInst()->superview()) << "only the watcher's notice counts";
    fnd::Notification reachable{net::kReachabilityChangedNotification, watcher.get(), fnd::Value(), fnd::Value()};
    scanner->networkChanged(reachable);
    runUntilIdle();
    EXPECT_TRUE(zm::rlStateView::sharedInst()->superview());
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    // The same notification is sent a second time and carries no status of its own. The different
    // outcome comes from the status set just before, so the scanner goes by the current state of
    // the network.
    scanner->networkChanged(reachable);
    runUntilIdle();
    EXPECT_FALSE(zm::rlStateView::sharedInst()->superview());
    EXPECT_TRUE(ui::testing::findViewByText(*scanner->view(), "无网络链接"));
}

}  // namespace
