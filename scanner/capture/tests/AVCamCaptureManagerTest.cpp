/*
 * Runs the capture manager against simulated cameras and checks what each call changes and what it
 * leaves alone, judged by the delegate's event log, the session's commit count and the camera's
 * lock count. Frames are pushed by hand and handled on the video output's own queue, so a test
 * either waits for that queue to go idle or holds it with signals. Tests that need a running
 * session begin with setUpAsTheScanner, which leaves a 640x480 session and an empty event log. The
 * device list is shared by the process and the fixture resets it around each test, so a test may
 * unplug cameras and leave them so.
 */
#include "scanner/capture/tests/CaptureManagerTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"

namespace zm::capturetest {
namespace {

using media::CaptureControl;
using media::CaptureMediaType;

TEST_F(CaptureManagerTest, SetUpBuildsTheScannersSessionAndFramesReachTheDelegateOnRilo) {
    std::optional<fnd::Error> error;
    ASSERT_TRUE(manager->setupSessionWithPreset(media::kCapturePreset640x480, &error));
    EXPECT_FALSE(error);
    auto session = manager->session();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->inputs().size(), 1u);  // the back camera, no microphone
    EXPECT_EQ(session->inputs()[0], manager->videoInput());
    EXPECT_EQ(manager->videoInput()->device(), backCamera);
    // The two are the frame output and the still output read below; set-up makes no movie output.
    EXPECT_EQ(session->outputs().size(), 2u);
    auto video = manager->videoDataOutput();
    EXPECT_EQ(video->pixelFormat(), media::PixelFormat::BGRA32);
    EXPECT_TRUE(video->alwaysDiscardsLateVideoFrames());
    EXPECT_EQ(video->sampleBufferQueue()->label(), "rilo");
    EXPECT_TRUE(manager->stillImageOutput());
    EXPECT_FALSE(manager->movieFileOutput());
    EXPECT_EQ(manager->sessionPreset(), media::kCapturePreset640x480);
    // Set-up owes exactly one notice, although it adds one input and two outputs.
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"deviceCountChanged"}));

    // The scanner's further steps change nothing they need not change.
    const int commits = session->commitCount();
    // The counts reveal work that the resulting state would hide: a setter that applied the same
    // preset or focus mode again would raise one of them while every getter still gave the same
    // answer.
    const int locks = backCamera->lockCount();
    manager->setSessionPreset(media::kCapturePreset640x480);
    manager->setOrientation(1);
    manager->setFocusMode(media::kCaptureModeContinuousAuto);
    EXPECT_EQ(session->commitCount(), commits);
    EXPECT_EQ(backCamera->lockCount(), locks);
    EXPECT_EQ(manager->orientation(), 1);

    session->startRunning();
    // Each frame is settled before the next is pushed. The output discards late frames, so pushing
    // all three at once could leave gaps in the id list.
    for (uint8_t id = 1; id <= 3; ++id)
        pushAndSettle(backSource, id);
    EXPECT_EQ(delegate->seenFrameIds(), (std::vector<int>{1, 2, 3}));
    // The queue's label shows up as the thread name, which proves that processPreview ran on that
    // queue and not on the main thread.
    EXPECT_EQ(delegate->frameThreads, std::vector<std::string>(3, "rilo"));
    EXPECT_EQ(delegate->frameFormats, std::vector<media::PixelFormat>(3, media::PixelFormat::BGRA32));
}

TEST_F(CaptureManagerTest, FramesThatComeWhileProcessPreviewRunsAreDropped) {
    setUpAsTheScanner();
    zmtest::ThreadSignal entered, release;
    // Only frame 1 holds the queue, so frame 4 can pass later without another release. The signals
    // are captured by reference, so the queue has to be idle before the test returns.
    delegate->onFrame = [&](const media::SampleBuffer& sample) {
        if (sample.frame().data[0] != 1)
            return;
        entered.set();
        release.wait();
    };
    backSource->push(IdFrame(1).view());
    // Frame 1 must be inside the handler before the next two are pushed; otherwise it would depend
    // on timing which frames count as late.
    entered.wait();
    backSource->push(IdFrame(2).view());
    backSource->push(IdFrame(3).view());
    release.set();
    // The queue has to be idle again before frame 4 comes, or that frame would be late too and the
    // count of dropped frames would be 3 instead of 2.
    manager->videoDataOutput()->waitUntilIdle();
    pushAndSettle(backSource, 4);
    EXPECT_EQ(delegate->seenFrameIds(), (std::vector<int>{1, 4}));  // no backlog of old frames
    EXPECT_EQ(manager->videoDataOutput()->droppedFrameCount(), 2);
}

TEST_F(CaptureManagerTest, SetUpWithoutABackCameraReportsTheInputAndStillAnswersYes) {
    media::CaptureDevices::shared().disconnect(backCamera);
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"deviceCountChanged"}));  // no session yet
    std::optional<fnd::Error> error;
    // A missing camera fills in the error but the answer is still true, so a caller has to look at
    // the error to learn that there is no input.
    EXPECT_TRUE(manager->setupSessionWithPreset(media::kCapturePreset640x480, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, media::kCaptureDeviceNotAvailable);
    EXPECT_FALSE(manager->videoInput());
    EXPECT_TRUE(manager->session()->inputs().empty());
    // The outputs are added even though there is no input to feed them.
    EXPECT_EQ(manager->session()->outputs().size(), 2u);
    EXPECT_FALSE(manager->hasTorch());
    // Without a device the getter answers 0, the number the mode table further down uses for a
    // locked control, so 0 alone does not show that a camera is locked.
    EXPECT_EQ(manager->focusMode(), 0);
    manager->setTorchMode(media::kCaptureLightOn);  // no camera: nothing
    EXPECT_TRUE(manager->setupSessionWithPreset(media::kCapturePresetHigh));  // the error may go nowhere
}

TEST_F(CaptureManagerTest, StoppingFromTheMainThreadWhileTheHandlerWaitsOnItDoesNotDeadlock) {
    setUpAsTheScanner();
    // As the scanner does: the frame handler performs a step on the main thread, waiting for it, then
    // waits on a condition the main thread signals once it has shown a result.
    zmtest::ThreadSignal entered, resultShown;
    // A plain bool is enough: the step that sets it and the condition that reads it both run on
    // the main thread.
    bool mainStepDone = false;
    delegate->onFrame = [&](const media::SampleBuffer&) {
        fnd::MainLoop::main().performOnMainAndWait([&] { mainStepDone = true; });
        entered.set();
        resultShown.wait();
    };
    backSource->push(IdFrame(1).view());
    // The main loop has to turn here, because the handler cannot go on until its step has been
    // performed. Waiting for entered first would block both threads for good.
    ASSERT_TRUE(runUntil([&] { return mainStepDone; }));
    entered.wait();
    // Late frames are kept from here on, so frame 2 is queued instead of dropped. Only then does
    // its absence at the end show that stopping the session throws away waiting frames.
    manager->videoDataOutput()->setAlwaysDiscardsLateVideoFrames(false);
    backSource->push(IdFrame(2).view());  // waits for the queue

    manager->session()->stopRunning();  // returns while the handler still waits
    EXPECT_FALSE(manager->session()->isRunning());
    // With the session stopped the source refuses the frame and says so by its result.
    EXPECT_FALSE(backSource->push(IdFrame(3).view()));
    resultShown.set();
    // Once the queue is idle, a missing frame 2 means that it was discarded and not merely
    // delayed. The handler also has to be finished before the locals it refers to go out of scope.
    manager->videoDataOutput()->waitUntilIdle();
    EXPECT_EQ(delegate->seenFrameIds(), (std::vector<int>{1}));  // frame 2 never started
}

TEST_F(CaptureManagerTest, LettingTheManagerGoWhileAFrameIsHandledDoesNotWait) {
    setUpAsTheScanner();
    // The signals are shared and copied into the handler, because it is still running when the
    // manager goes and the test can no longer wait for the queue through the manager.
    auto entered = std::make_shared<zmtest::ThreadSignal>();
    auto release = std::make_shared<zmtest::ThreadSignal>();
    auto finished = std::make_shared<zmtest::ThreadSignal>();
    delegate->onFrame = [entered, release, finished](const media::SampleBuffer&) {
        entered->set();
        release->wait();
        finished->set();
    };
    backSource->push(IdFrame(1).view());
    entered->wait();
    // A weak pointer, so that the test does not itself keep the session alive past the reset.
    std::weak_ptr<media::CaptureSession> session = manager->session();
    manager.reset();  // stops the session; the frame being handled keeps the output's state only
    EXPECT_TRUE(session.expired());
    EXPECT_FALSE(backSource->isRunning());
    release->set();
    // Reaching this signal shows that the handler could run to its end after the manager and its
    // session were gone.
    finished->wait();
    // The device notifications reach no one now.
    media::CaptureDevices::shared().disconnect(backCamera);
    EXPECT_EQ(delegate->takeEvents(), std::vector<std::string>{});
}

TEST_F(CaptureManagerTest, RepluggingKeepsTheSessionRunningAndReportsEachChange) {
    setUpAsTheScanner();
    // Held to show that unplugging takes the input out of the session but leaves the manager's own
    // reference to it in place.
    auto oldInput = manager->videoInput();
    auto& devices = media::CaptureDevices::shared();

    devices.disconnect(backCamera);
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"deviceCountChanged"}));
    EXPECT_TRUE(manager->session()->isRunning());
    EXPECT_TRUE(manager->session()->inputs().empty());
    EXPECT_EQ(manager->videoInput(), oldInput);  // kept until a camera comes back

    auto replugged = media::CaptureDevice::makeBackCamera();
    auto newSource = std::make_shared<media::ManualFrameSource>(media::FrameSize{4, 3});
    replugged->setFrameSource(newSource);
    // The manager takes the new back camera into the running session through a new input. The
    // fixture's backCamera still names the unplugged device, so from here on frames have to come
    // from newSource.
    devices.connect(replugged);
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"deviceCountChanged"}));
    EXPECT_TRUE(manager->session()->isRunning());
    ASSERT_EQ(manager->session()->inputs().size(), 1u);
    EXPECT_EQ(manager->videoInput()->device(), replugged);
    EXPECT_EQ(manager->session()->inputs()[0], manager->videoInput());
    pushAndSettle(newSource, 7);
    EXPECT_EQ(delegate->seenFrameIds(), (std::vector<int>{7}));

    // A stopped session is started again by a change of devices; the camera input stays when another
    // device comes or goes.
    manager->session()->stopRunning();
    devices.disconnect(devices.defaultDeviceWithMediaType(CaptureMediaType::Audio));
    EXPECT_TRUE(manager->session()->isRunning());
    EXPECT_EQ(manager->session()->inputs().size(), 1u);
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"deviceCountChanged"}));
    // Frame 8 getting through shows that the session really runs again. The list still begins with
    // 7 because seenFrameIds does not clear it.
    pushAndSettle(newSource, 8);
    EXPECT_EQ(delegate->seenFrameIds(), (std::vector<int>{7, 8}));
}

TEST_F(CaptureManagerTest, ModeChangesLockTheCameraOnlyWhenNeeded) {
    setUpAsTheScanner();
    using Setter = void (AVCamCaptureManager::*)(int);
    using Getter = int (AVCamCaptureManager::*)() const;
    // One setter call: requested goes in, expected is what the getter answers afterwards, and
    // locks is the number of device locks the call takes. The rows share one camera and run in
    // order, so each starts from the state left by the row above. Exposure shows why that matters:
    // the first row locks it at 0, the next asks for 1 and gets 2 at the cost of one lock, and the
    // third asks for 1 again, finds 2 already in force and takes no lock.
    struct Case {
        const char* name;
        Setter set;
        Getter get;
        int requested;
        int expected;
        int locks;
    };
    // The back camera starts with continuous focus, exposure and white balance, torch and flash off;
    // exposure and white balance have no plain auto mode.
    const Case cases[] = {
        {"focus already continuous", &AVCamCaptureManager::setFocusMode, &AVCamCaptureManager::focusMode, 2, 2, 0},
        {"focus auto", &AVCamCaptureManager::setFocusMode, &AVCamCaptureManager::focusMode, 1, 1, 1},
        {"focus unknown mode", &AVCamCaptureManager::setFocusMode, &AVCamCaptureManager::focusMode, 7, 1, 0},
        {"exposure locked", &AVCamCaptureManager::setExposureMode, &AVCamCaptureManager::exposureMode, 0, 0, 1},
        {"exposure auto becomes continuous", &AVCamCaptureManager::setExposureMode,
         &AVCamCaptureManager::exposureMode, 1, 2, 1},
        {"exposure auto when continuous", &AVCamCaptureManager::setExposureMode, &AVCamCaptureManager::exposureMode,
         1, 2, 0},
        {"white balance locked", &AVCamCaptureManager::setWhiteBalanceMode, &AVCamCaptureManager::whiteBalanceMode,
         0, 0, 1},
        {"white balance auto becomes continuous", &AVCamCaptureManager::setWhiteBalanceMode,
         &AVCamCaptureManager::whiteBalanceMode, 1, 2, 1},
        {"torch on", &AVCamCaptureManager::setTorchMode, &AVCamCaptureManager::torchMode, 1, 1, 1},
        {"torch on again", &AVCamCaptureManager::setTorchMode, &AVCamCaptureManager::torchMode, 1, 1, 0},
        {"flash auto", &AVCamCaptureManager::setFlashMode, &AVCamCaptureManager::flashMode, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count keeps growing over the rows, so each row is judged by the difference it makes.
        const int before = backCamera->lockCount();
        ((*manager).*c.set)(c.requested);
        EXPECT_EQ(((*manager).*c.get)(), c.expected);
        EXPECT_EQ(backCamera->lockCount() - before, c.locks);
        // A lock taken by the setter has to be given back before it returns.
        EXPECT_FALSE(backCamera->isLocked());
    }
    EXPECT_TRUE(manager->hasTorch());
    EXPECT_TRUE(manager->hasFlash());
    // No row may report an error, and that includes the unknown focus mode 7, which is ignored
    // without a word.
    EXPECT_TRUE(delegate->takeEvents().empty());

    // A camera that cannot be locked: reported, the mode stays.
    backCamera->setLockFails(true);
    // The table left the torch on, so switching it off is a real change that needs the lock.
    // Asking for on would find nothing to do and never meet the failure.
    manager->setTorchMode(media::kCaptureLightOff);
    EXPECT_EQ(manager->torchMode(), media::kCaptureLightOn);
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"lockFailed"}));
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, media::kCaptureDeviceLockFailed);
}

TEST_F(CaptureManagerTest, CroppingCopiesTheRectangleWithTheTimingAndSavesAJpeg) {
    // With four pixels in a row, the pixel at (x, y) has green y * 4 + x, so (1, 1) has 5 and (3,
    // 2) has 11. Blue is 5 and alpha 255 throughout.
    const IdFrame source(5, 4, 3);  // pixel i has green byte i
    const media::SampleBuffer sample(media::PixelBuffer::copyOf(source.view(), media::PixelFormat::BGRA32),
                                     media::SampleTiming{1234.5, 42});
    // The green bytes of the crop, row by row; -1 for black pixels outside the frame.
    struct Case {
        const char* name;
        gfx::Rect rect;
        std::vector<int> greens;
    };
    // Origin and size are truncated separately: {1.7, 0.2, 1.9, 1.5} becomes a 1 by 1 crop at (1,
    // 0), which is pixel 1. Of the crop {3, 2, 2, 2} only (3, 2) lies in the frame, hence 11 and
    // three black pixels. The crop {-1, 0, 2, 1} has its first pixel outside and its second on
    // pixel 0. The size asked for is kept and not clipped to the frame.
    const Case cases[] = {
        {"inside", {1, 1, 2, 2}, {5, 6, 9, 10}},
        {"fractions truncated", {1.7, 0.2, 1.9, 1.5}, {1}},
        {"past the right and bottom edges", {3, 2, 2, 2}, {11, -1, -1, -1}},
        {"before the left edge", {-1, 0, 2, 1}, {-1, 0}},
        {"the whole frame", {0, 0, 4, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cropped = manager->cropSampleWithRect(sample, c.rect);
        ASSERT_TRUE(cropped.ok());
        const media::FrameView frame = cropped->frame();
        EXPECT_EQ(frame.format, media::PixelFormat::BGRA32);
        // Only the area is compared, since a case lists its pixels and not its shape.
        EXPECT_EQ(frame.width * frame.height, static_cast<int32_t>(c.greens.size()));
        EXPECT_EQ(cropped->timing(), sample.timing());
        std::vector<int> greens;
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                // Rows are stepped by rowStride, which may be larger than width * 4; within a
                // pixel the bytes are blue, green, red, alpha.
                const uint8_t* p = frame.data + y * frame.rowStride + x * 4;
                // Alpha tells the black filling from the picture, since the source is opaque.
                // Green could not do it, because pixel 0 has green 0 as well.
                greens.push_back(p[3] == 0 ? -1 : p[1]);
                if (p[3] != 0) {
                    EXPECT_EQ(p[0], 5);
                }
            }
        EXPECT_EQ(greens, c.greens);
    }

    // The last crop is in the documents folder as a JPEG of its size.
    auto bytes = fnd::readFile(fnd::Paths::join(fnd::Paths::documentsFolder(), "tempCrop.jpg"));
    ASSERT_TRUE(bytes.ok());
    auto picture = gfx::Image::decode(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.value()->pixelWidth(), 4);
    EXPECT_EQ(picture.value()->pixelHeight(), 3);

    // Bad rectangles and samples are errors, with nothing written.
    ASSERT_TRUE(fnd::removeItem(fnd::Paths::join(fnd::Paths::documentsFolder(), "tempCrop.jpg")).ok());
    // These are an empty width, a negative width, a width far beyond the frame and a width that is
    // not a number. The last needs its own case because a test such as width <= 0 is false for it.
    const gfx::Rect badRects[] = {{0, 0, 0, 2}, {1, 1, -2, 2}, {0, 0, 5000, 10}, {0, 0, std::nan(""), 1}};
    for (const gfx::Rect& rect : badRects)
        EXPECT_FALSE(manager->cropSampleWithRect(sample, rect).ok());
    // The rectangle is a good one here and in the next call, so the refusal can only come from the
    // sample: first a wrong pixel format, then a sample made without a picture.
    const media::SampleBuffer grey(media::PixelBuffer::copyOf(source.view(), media::PixelFormat::Gray8), {});
    EXPECT_FALSE(manager->cropSampleWithRect(grey, {0, 0, 1, 1}).ok());
    EXPECT_FALSE(manager->cropSampleWithRect(media::SampleBuffer(), {0, 0, 1, 1}).ok());
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(fnd::Paths::documentsFolder(), "tempCrop.jpg")));
}

TEST_F(CaptureManagerTest, ForceFocusRunsOneAutoFocusPassOnEveryBackCameraThatCanBeLocked) {
    setUpAsTheScanner();
    auto spare = media::CaptureDevice::makeBackCamera();
    media::CaptureDevices::shared().connect(spare);
    spare->setLockFails(true);
    // Connecting the spare camera raised a notice; it is cleared so that the last check speaks for
    // forceFocus alone.
    delegate->takeEvents();
    const int frontLocks = frontCamera->lockCount();

    manager->forceFocus();
    // Set-up left this camera in continuous focus, so plain auto shows that the single pass was
    // asked for. The spare camera keeps its continuous mode because its lock fails.
    EXPECT_EQ(backCamera->mode(CaptureControl::Focus), media::kCaptureModeAuto);
    EXPECT_FALSE(backCamera->isLocked());
    EXPECT_EQ(spare->mode(CaptureControl::Focus), media::kCaptureModeContinuousAuto);
    // The front camera is not even locked, as the pass goes to the back cameras only.
    EXPECT_EQ(frontCamera->lockCount(), frontLocks);
    EXPECT_TRUE(delegate->takeEvents().empty());  // a camera that cannot be locked is passed over
}

TEST_F(CaptureManagerTest, FocusAndExposureAtAPoint) {
    setUpAsTheScanner();
    // Focus starts out locked, so the continuous mode found below can only come from focusAtPoint.
    manager->setFocusMode(media::kCaptureModeLocked);
    manager->focusAtPoint({0.2, 0.3});
    EXPECT_EQ(backCamera->pointOfInterest(CaptureControl::Focus), (gfx::Point{0.2, 0.3}));
    EXPECT_EQ(manager->focusMode(), media::kCaptureModeContinuousAuto);
    manager->exposureAtPoint({0.6, 0.1});
    EXPECT_EQ(backCamera->pointOfInterest(CaptureControl::Exposure), (gfx::Point{0.6, 0.1}));

    // Support is a condition for taking the lock: without it the call leaves the lock count, and
    // the point set before, as they were.
    backCamera->setPointOfInterestSupported(CaptureControl::Focus, false);
    const int locks = backCamera->lockCount();
    manager->focusAtPoint({0.9, 0.9});
    EXPECT_EQ(backCamera->lockCount(), locks);
    EXPECT_EQ(backCamera->pointOfInterest(CaptureControl::Focus), (gfx::Point{0.2, 0.3}));

    // Exposure still supports a point, so this call gets as far as the lock and reports its
    // failure. The unsupported focus point above adds no event, which is why the log holds just
    // one.
    backCamera->setLockFails(true);
    manager->exposureAtPoint({0.5, 0.5});
    EXPECT_EQ(backCamera->pointOfInterest(CaptureControl::Exposure), (gfx::Point{0.6, 0.1}));
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"lockFailed"}));
}

TEST_F(CaptureManagerTest, CameraToggleSwapsCamerasWithPresetFallbackAndMirroring) {
    setUpAsTheScanner();
    auto movie = media::CaptureMovieFileOutput::create();
    ASSERT_TRUE(manager->session()->addOutput(movie).ok());
    manager->setMovieFileOutput(movie);
    manager->setMirroringMode(kMirroringAuto);
    manager->setSessionPreset(media::kCapturePreset1280x720);  // the front camera cannot take it
    // Read after the preparations, because changes of mirroring and preset may commit
    // configurations of their own.
    const int commits = manager->session()->commitCount();

    manager->cameraToggle();
    EXPECT_EQ(manager->session()->commitCount(), commits + 1);  // one configuration
    ASSERT_EQ(manager->session()->inputs().size(), 1u);
    EXPECT_EQ(manager->videoInput()->device(), frontCamera);
    EXPECT_EQ(manager->session()->inputs()[0], manager->videoInput());
    // The input swap and the fall back to the high preset together cost the single commit counted
    // above.
    EXPECT_EQ(manager->sessionPreset(), media::kCapturePresetHigh);
    // Automatic mirroring follows the camera in use: on for the front camera, off again once the
    // back camera returns.
    EXPECT_TRUE(movie->connectionWithMediaType(CaptureMediaType::Video)->isVideoMirrored());
    EXPECT_TRUE(manager->session()->isRunning());

    manager->cameraToggle();
    EXPECT_EQ(manager->videoInput()->device(), backCamera);
    EXPECT_FALSE(movie->connectionWithMediaType(CaptureMediaType::Video)->isVideoMirrored());
    EXPECT_TRUE(delegate->takeEvents().empty());

    // The new camera cannot be added: the old input comes back.
    frontCamera->setSupportedPresets({});
    manager->cameraToggle();
    EXPECT_EQ(manager->videoInput()->device(), backCamera);
    EXPECT_EQ(manager->session()->inputs().size(), 1u);

    // No camera at the other position: the failed input is reported.
    media::CaptureDevices::shared().disconnect(frontCamera);
    // A second back camera stands in for the front one. The count of cameras stays at two, so the
    // toggle goes ahead and then finds nothing at the front position.
    media::CaptureDevices::shared().connect(media::CaptureDevice::makeBackCamera());
    delegate->takeEvents();
    manager->cameraToggle();
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"otherError"}));
}

TEST_F(CaptureManagerTest, ToggleNeedsMoreThanOneCamera) {
    setUpAsTheScanner();
    media::CaptureDevices::shared().disconnect(frontCamera);
    // Read after the unplugging, which may commit a configuration itself.
    const int commits = manager->session()->commitCount();
    // With one camera left the toggle gives up before it opens a configuration, so the count of
    // commits does not move.
    manager->cameraToggle();
    EXPECT_EQ(manager->videoInput()->device(), backCamera);
    EXPECT_EQ(manager->session()->commitCount(), commits);
}

TEST_F(CaptureManagerTest, StillPicturesGoToTheDelegate) {
    setUpAsTheScanner();
    manager->setOrientation(3);
    // A still needs a frame that has already come through the running session, so one is pushed
    // first; its id 4 comes back as the first blue byte of the picture.
    pushAndSettle(backSource, 4);
    manager->captureStillImage();
    // The loop has to run before the log is read, as the picture is delivered after
    // captureStillImage has returned.
    runUntilIdle();
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"captureData"}));
    ASSERT_EQ(delegate->stills.size(), 1u);
    EXPECT_EQ(delegate->stills[0].frame().data[0], 4);
    auto still = manager->stillImageOutput()->connectionWithMediaType(CaptureMediaType::Video);
    EXPECT_EQ(still->videoOrientation(), 3);

    // The photo preset hides the preview around the change; the preset it has already does not.
    manager->captureFullResolutionPhoto(false);
    EXPECT_EQ(manager->sessionPreset(), media::kCapturePresetPhoto);
    // The first call moved the preset from 640x480 to photo, so it hid and showed the preview.
    // This one finds photo in place and only takes a picture. Neither picture is delivered until
    // the loop runs, so both come after the two preview events.
    manager->captureFullResolutionPhoto(false);
    runUntilIdle();
    EXPECT_EQ(delegate->takeEvents(),
              (std::vector<std::string>{"hidePreview", "showPreview", "captureData", "captureData"}));
    // With true the call ends at the 640x480 preset and not at the photo preset that the calls
    // with false leave behind.
    manager->captureFullResolutionPhoto(true);
    EXPECT_EQ(manager->sessionPreset(), media::kCapturePreset640x480);

    manager->session()->stopRunning();
    manager->session()->startRunning();  // no frame since: no picture
    runUntilIdle();
    // Clears what the last photo left in the log, so that the failure below stands alone.
    delegate->takeEvents();
    manager->captureStillImage();
    runUntilIdle();
    EXPECT_EQ(delegate->takeEvents(), (std::vector<std::string>{"stillFailed"}));
    EXPECT_EQ(delegate->errors.back().code, media::kCaptureNoPicture);
}

TEST_F(CaptureManagerTest, MovieConnectionsMirroringAndRecordingHooks) {
    setUpAsTheScanner();
    EXPECT_TRUE(manager->supportsMirroring());  // the still connection
    // There is no audio channel yet; one can be found after the movie output and the microphone
    // have been added below.
    EXPECT_FALSE(manager->audioChannel());
    manager->setConnectionWithMediaTypeEnabled(CaptureMediaType::Video, false);  // no movie output: nothing

    auto movie = media::CaptureMovieFileOutput::create();
    manager->setMovieFileOutput(movie);
    auto session = manager->session();
    ASSERT_TRUE(session->addOutput(movie).ok());
    auto mic = media::CaptureDeviceInput::create(AVCamCaptureManager::audioDevice()).value();
    ASSERT_TRUE(session->addInput(mic).ok());
    ASSERT_TRUE(manager->audioChannel());
    EXPECT_EQ(manager->audioChannel()->averagePowerLevel, -160);

    auto movieVideo = movie->connectionWithMediaType(CaptureMediaType::Video);
    auto still = manager->stillImageOutput()->connectionWithMediaType(CaptureMediaType::Video);
    struct Case {
        int mode;
        bool mirrored;
    };
    // On comes first so that off has something to undo. Auto gives no mirroring here because the
    // back camera is in use; the toggle test shows the other side with the front camera.
    for (const Case& c : {Case{kMirroringOn, true}, Case{kMirroringOff, false}, Case{kMirroringAuto, false}}) {
        SCOPED_TRACE(c.mode);
        const int commits = session->commitCount();
        manager->setMirroringMode(c.mode);
        EXPECT_EQ(manager->mirroringMode(), c.mode);
        EXPECT_EQ(movieVideo->isVideoMirrored(), c.mirrored);
        EXPECT_EQ(still->isVideoMirrored(), c.mirrored);
        // Each change of mode is one commit for both connections, even from off to auto, where
        // neither flag changes.
        EXPECT_EQ(session->commitCount(), commits + 1);
    }

    manager->setConnectionWithMediaTypeEnabled(CaptureMediaType::Audio, false);
    EXPECT_FALSE(movie->connectionWithMediaType(CaptureMediaType::Audio)->isEnabled());
    EXPECT_TRUE(movieVideo->isEnabled());
    // The helper is static, so it can be called through a plain function pointer. It answers null
    // when the list has no connection of the type, as with audio on the still output.
    const auto pick = &AVCamCaptureManager::connectionWithMediaTypeFromConnections;
    EXPECT_EQ(pick(CaptureMediaType::Audio, movie->connections()),
              movie->connectionWithMediaType(CaptureMediaType::Audio));
    EXPECT_FALSE(pick(CaptureMediaType::Audio, manager->stillImageOutput()->connections()));

    // Recording: a background task and the movie orientation; nothing is written.
    auto& application = ui::Application::sharedApplication();
    // Tasks are counted against this starting value, so others that are already active do not
    // disturb the checks.
    const std::size_t tasks = application.activeBackgroundTaskCount();
    manager->setOrientation(4);
    // The movie output is started directly, so that stopRecording has a running recording to end.
    movie->startRecording();
    manager->startRecording();
    EXPECT_NE(manager->backgroundRecordingID(), ui::Application::kInvalidBackgroundTask);
    EXPECT_EQ(application.activeBackgroundTaskCount(), tasks + 1);
    EXPECT_EQ(movieVideo->videoOrientation(), 4);
    manager->stopRecording();
    EXPECT_FALSE(movie->isRecording());
    EXPECT_EQ(application.activeBackgroundTaskCount(), tasks);
    EXPECT_EQ(manager->backgroundRecordingID(), ui::Application::kInvalidBackgroundTask);

    // This task is not ended by stopRecording but by its expiry, which also has to reset the id so
    // that a later stop finds no task to end again.
    manager->startRecording();
    application.expireBackgroundTasks();  // time is up: the task is ended once
    EXPECT_EQ(application.activeBackgroundTaskCount(), tasks);
    EXPECT_EQ(manager->backgroundRecordingID(), ui::Application::kInvalidBackgroundTask);
}

TEST_F(CaptureManagerTest, DeviceQueries) {
    setUpAsTheScanner();
    EXPECT_EQ(manager->cameraCount(), 2u);
    EXPECT_EQ(manager->micCount(), 1u);
    EXPECT_EQ(AVCamCaptureManager::cameraWithPosition(media::CapturePosition::Back), backCamera);
    EXPECT_EQ(AVCamCaptureManager::cameraWithPosition(media::CapturePosition::Front), frontCamera);
    // An unspecified position matches no camera; it does not mean whichever comes first.
    EXPECT_FALSE(AVCamCaptureManager::cameraWithPosition(media::CapturePosition::Unspecified));
    EXPECT_EQ(AVCamCaptureManager::audioDevice()->mediaType(), CaptureMediaType::Audio);
    EXPECT_TRUE(manager->hasFocus());
    EXPECT_TRUE(manager->hasExposure());
    EXPECT_TRUE(manager->hasWhiteBalance());

    // The queries ask about the camera in use, so the same calls give other answers after the
    // toggle.
    manager->cameraToggle();  // the front camera has a fixed focus and no light
    EXPECT_FALSE(manager->hasFocus());
    EXPECT_TRUE(manager->hasExposure());
    EXPECT_FALSE(manager->hasTorch());
    EXPECT_FALSE(manager->hasFlash());
    frontCamera->setSupportedModes(CaptureControl::WhiteBalance, {media::kCaptureModeContinuousAuto});
    EXPECT_FALSE(manager->hasWhiteBalance());  // only locked or auto count

    // These calls return nothing to check; they are made in their order of start, current, end to
    // show that the sequence runs through.
    manager->startTiming();
    manager->currentTiming("frame");
    manager->endTiming();
}

TEST_F(CaptureManagerTest, TempFileUrlClearsTheOldMovie) {
    const std::string folder = fnd::Paths::join(fnd::Paths::applicationDataFolder(), "tmp");
    const std::string path = fnd::Paths::join(folder, "output.mov");
    // The folder has to exist before the old movie can be written into it.
    ASSERT_TRUE(fnd::createDirectory(folder).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(path, "old movie").ok());
    // Asking for the URL also deletes the file at that path, so a caller must be done with the
    // last movie before asking again.
    EXPECT_EQ(manager->tempFileURL(), "file://" + path);
    EXPECT_FALSE(fnd::fileExists(path));
    // The second call finds no file to delete. That counts as success: the URL is the same and no
    // error reaches the delegate.
    EXPECT_EQ(manager->tempFileURL(), "file://" + path);
    EXPECT_TRUE(delegate->takeEvents().empty());
}

}  // namespace
}  // namespace zm::capturetest
