/*
 * Runs the capture chain with frames pushed by hand: from a manual source through the camera and
 * session to an output, whose handler runs on its own serial queue. Each frame carries an id in
 * its blue bytes, and handlers note the ids they see. Because handlers run on another thread,
 * tests hold and release them with signals and call waitUntilIdle before they read the results.
 * The remaining tests cover the serial queue itself, pixel conversion, device locks,
 * notifications, session rules and still pictures.
 */
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureOutputs.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/FrameImage.h"
#include "platform/media/ManualFrameSource.h"
#include "platform/media/SerialQueue.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/LoopTest.h"
#include "platform/testing/ThreadSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>


namespace media {
namespace {

// A 2 x 2 BGRA frame whose every blue byte is its id.
struct CaptureTestFrame {
    explicit CaptureTestFrame(uint8_t id) {
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {id, 20, 30, 255});
    }
    // Points into this object's own bytes, so it is valid only while the frame lives. A row is two
    // pixels of four bytes, hence the stride of 8.
    FrameView view() const { return {bytes.data(), 2, 2, 8, PixelFormat::BGRA32}; }
    std::vector<uint8_t> bytes;
};

// What the handler on the queue saw.
struct CaptureSightings {
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<std::string> threads;
    std::vector<int64_t> frameNumbers;

    // Runs on the output's queue. The first byte of a BGRA frame is the blue of its first pixel,
    // which is the id.
    void add(const SampleBuffer& sample) {
        std::lock_guard lock(mutex);
        ids.push_back(sample.frame().data[0]);
        threads.push_back(zmtest::currentThreadName());
        frameNumbers.push_back(sample.timing().frameNumber);
    }
    std::vector<int> seenIds() {
        std::lock_guard lock(mutex);
        return ids;
    }
};

class CaptureTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // Comes before the camera is fetched, so each test gets its device from a fresh registry
        // without changes made by an earlier one.
        CaptureDevices::shared().reset();
        camera = CaptureDevices::shared().defaultDeviceWithMediaType(CaptureMediaType::Video);
        camera->setFrameSource(source);
    }
    void TearDown() override {
        CaptureDevices::shared().reset();
        LoopTest::TearDown();
    }

    // A running session: the camera into a video-data output on a queue named "rilo".
    std::shared_ptr<CaptureSession> runningSession(CaptureVideoDataOutput::SampleBufferHandler handler) {
        // The caller must keep the returned session. The checks here are EXPECT, not ASSERT, since
        // the latter cannot be used in a function that returns a value.
        auto session = CaptureSession::create();
        EXPECT_TRUE(session->addInput(CaptureDeviceInput::create(camera).value()).ok());
        // Set before the session runs, so the first frame already finds its handler and queue.
        output->setSampleBufferHandler(std::move(handler), SerialQueue::create("rilo"));
        EXPECT_TRUE(session->addOutput(output).ok());
        session->startRunning();
        return session;
    }
    // The frame is a temporary that is gone when this returns. A frame that waits for the queue
    // must have been copied by then, which the ids read later confirm.
    void push(uint8_t id) { source->push(CaptureTestFrame(id).view()); }

    std::shared_ptr<ManualFrameSource> source = std::make_shared<ManualFrameSource>(FrameSize{2, 2});
    std::shared_ptr<CaptureDevice> camera;
    // Made with the fixture, so a test can change its settings before runningSession() connects
    // it.
    std::shared_ptr<CaptureVideoDataOutput> output = CaptureVideoDataOutput::create();
    CaptureSightings sightings;
};

TEST_F(CaptureTest, FramesArriveInOrderOnTheNamedQueueAsBgra) {
    auto session = runningSession([this](const SampleBuffer& sample) {
        EXPECT_EQ(sample.frame().format, PixelFormat::BGRA32);
        sightings.add(sample);
    });
    EXPECT_TRUE(source->isRunning());
    for (uint8_t id = 1; id <= 5; ++id) {
        push(id);
        // Late frames are discarded by default, so each frame has to be finished before the next
        // is pushed, or some would be dropped.
        output->waitUntilIdle();
    }
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sightings.threads, std::vector<std::string>(5, "rilo"));
    EXPECT_EQ(sightings.frameNumbers, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(output->droppedFrameCount(), 0);
}

TEST_F(CaptureTest, FramesThatComeWhileTheHandlerRunsAreDropped) {
    // Declared before the session because the handler refers to them. The wait at the end of the
    // test makes sure that no handler still uses them.
    zmtest::ThreadSignal entered, release;
    auto session = runningSession([&](const SampleBuffer& sample) {
        sightings.add(sample);
        if (sample.frame().data[0] == 1) {
            entered.set();
            release.wait();
        }
    });
    push(1);
    push(2);  // waiting for the queue or overtaken by the handler: late either way
    entered.wait();
    // The handler is now known to be inside frame 1, so frames 3 and 4 are certain to come too
    // late.
    push(3);
    push(4);
    release.set();
    // Lets frame 1 end first; otherwise frame 5 could be late as well.
    output->waitUntilIdle();
    push(5);
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{1, 5}));
    // Frames 2, 3 and 4. Whether frame 2 was dropped before or after the handler began makes no
    // difference to the count.
    EXPECT_EQ(output->droppedFrameCount(), 3);
}

TEST_F(CaptureTest, WithoutDiscardingLateFramesEveryFrameWaitsItsTurn) {
    zmtest::ThreadSignal entered, release;
    output->setAlwaysDiscardsLateVideoFrames(false);
    auto session = runningSession([&](const SampleBuffer& sample) {
        sightings.add(sample);
        if (sample.frame().data[0] == 1) {
            entered.set();
            release.wait();
        }
    });
    push(1);
    // Frames 2 and 3 must arrive while the handler is busy, or the test would not show that they
    // wait.
    entered.wait();
    push(2);
    push(3);
    release.set();
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(output->droppedFrameCount(), 0);
}

TEST_F(CaptureTest, StoppingDoesNotWaitForTheHandlerAndStartsNoFrameAfterwards) {
    // The handler waits for the main thread, as the scanner's does while a result is shown: a stop that
    // waited for it would never return.
    zmtest::ThreadSignal entered, mainThreadDone;
    auto session = runningSession([&](const SampleBuffer& sample) {
        sightings.add(sample);
        entered.set();
        mainThreadDone.wait();
    });
    output->setAlwaysDiscardsLateVideoFrames(false);  // so frame 2 really waits on the queue
    push(1);
    entered.wait();
    // Frame 2 is queued behind the held handler, so the stop finds one frame running and one
    // waiting.
    push(2);
    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
    EXPECT_FALSE(source->isRunning());
    EXPECT_FALSE(source->push(CaptureTestFrame(3).view()));  // the source is stopped too
    // Lets frame 1 end. The stop has already cancelled frame 2, so the queue becomes idle without
    // handling it.
    mainThreadDone.set();
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{1}));

    session->startRunning();  // running again, frames flow again
    // The handler waits for mainThreadDone again on this frame and gets through at once, as the
    // signal set earlier stays set.
    push(4);
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{1, 4}));
}

TEST_F(CaptureTest, LettingTheOutputGoWhileTheHandlerWaitsNeitherBlocksNorLeaks) {
    // The handler outlives the output here, so what it uses is its own.
    auto entered = std::make_shared<zmtest::ThreadSignal>();
    auto release = std::make_shared<zmtest::ThreadSignal>();
    auto finished = std::make_shared<zmtest::ThreadSignal>();
    auto session = runningSession([entered, release, finished](const SampleBuffer&) {
        entered->set();
        release->wait();
        finished->set();
    });
    push(1);
    entered->wait();
    std::weak_ptr<CaptureVideoDataOutput> weakOutput = output;
    session->stopRunning();
    // The session holds the output too, so both references have to go before it can be destroyed.
    session.reset();
    output.reset();
    // The handler is still blocked at this point, so this shows that a running handler does not
    // keep its output alive.
    EXPECT_TRUE(weakOutput.expired());
    release->set();
    finished->wait();  // the handler ends by itself; its queue then ends too
}

TEST_F(CaptureTest, SerialQueueRunsTasksInOrderOnItsNamedThread) {
    auto queue = SerialQueue::create("a-long-queue-label-here");
    // The test's own thread is not the queue's; inside the tasks the same question is answered
    // with yes.
    EXPECT_FALSE(queue->isCurrent());
    std::mutex mutex;
    std::vector<int> order;
    std::vector<bool> current;
    zmtest::ThreadSignal done;
    for (int i = 0; i < 4; ++i)
        queue->async([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            current.push_back(queue->isCurrent());
            if (i == 0) {
                EXPECT_EQ(zmtest::currentThreadName(), "a-long-queue-la");  // names keep 15 bytes
            }
        });
    // The queue runs one task at a time in order, so when this fifth task signals, the four before
    // it have ended.
    queue->async([&] { done.set(); });
    done.wait();
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(current, std::vector<bool>(4, true));
}

// The tasks under way count the waiting and the running ones, until each has ended or its queue went.
TEST_F(CaptureTest, SerialQueueTasksAreUnderWayUntilTheyEndOrTheQueueGoes) {
    // An earlier case's handler may still be ending on its thread: counted from after it has.
    const auto settle = [](std::size_t count) {
        // Waits up to about one second, in 500 steps of 2 ms, and then gives up without an error;
        // the checks that follow would report a count that is still too high.
        for (int tries = 0; tries < 500 && fnd::backgroundWorkUnderWay() > count; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    settle(0);
    const std::size_t before = fnd::backgroundWorkUnderWay();
    auto queue = SerialQueue::create("under-way");
    zmtest::ThreadSignal started, release, ended;
    queue->async([&] {
        started.set();
        release.wait();
        ended.set();
    });
    queue->async([] {});
    // Without this both tasks might still be waiting, and the drop below would take the two of
    // them instead of one.
    started.wait();
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before + 2) << "one running, one waiting";
    // Destroys the queue while its first task is held. This must return without waiting for that
    // task, since the release comes only afterwards.
    queue.reset();
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before + 1) << "the waiting one dropped with its queue";
    release.set();
    ended.wait();
    // The task signals its end from inside, a moment before it stops being counted, so the count
    // may need a little longer to fall.
    settle(before);
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before);
}

TEST_F(CaptureTest, PixelBuffersConvertBetweenFormats) {
    const std::vector<uint8_t> bgra = {50, 100, 200, 255, 0, 255, 0, 128};
    const FrameView frame{bgra.data(), 2, 1, 8, PixelFormat::BGRA32};
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> bytes;
    };
    // Grey uses the usual luma weights: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 comes to about 124,
    // and pure green to about 149. The second pixel's alpha of 128 does not dim its grey.
    const Case cases[] = {
        {PixelFormat::BGRA32, {50, 100, 200, 255, 0, 255, 0, 128}},
        {PixelFormat::RGBA32, {200, 100, 50, 255, 0, 255, 0, 128}},
        {PixelFormat::Gray8, {124, 149}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const PixelBuffer copy = PixelBuffer::copyOf(frame, c.format);
        // The picture is one row high, so one row length covers the whole buffer.
        EXPECT_EQ(std::vector<uint8_t>(copy.data(), copy.data() + copy.bytesPerRow()), c.bytes);
    }
    // Grey spreads to the colour bytes with an opaque alpha; padded rows are packed.
    const std::vector<uint8_t> grey = {7, 9, 0xEE, 11, 13, 0xEE};
    // Each source row has two pixels and a stride of 3. If the third byte were read as a pixel,
    // 0xEE would appear in the result.
    const PixelBuffer spread = PixelBuffer::copyOf({grey.data(), 2, 2, 3, PixelFormat::Gray8}, PixelFormat::BGRA32);
    EXPECT_EQ(std::vector<uint8_t>(spread.data(), spread.data() + 16),
              (std::vector<uint8_t>{7, 7, 7, 255, 9, 9, 9, 255, 11, 11, 11, 255, 13, 13, 13, 255}));
    // An empty view gives an empty buffer, and an empty sample an invalid frame, so a caller can
    // test for them without reading pixels.
    EXPECT_TRUE(PixelBuffer::copyOf(FrameView{}, PixelFormat::BGRA32).isEmpty());
    EXPECT_TRUE(SampleBuffer().isEmpty());
    EXPECT_FALSE(SampleBuffer().frame().isValid());
}

TEST_F(CaptureTest, FramesBecomeRgbaImagesInEveryFormat) {
    // Two rows of two pixels, each row padded by two bytes that must not reach the picture.
    const std::vector<uint8_t> bgra = {50, 100, 200, 255, 0, 255, 0, 128, 0xEE, 0xEE,
                                       1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE};
    const std::vector<uint8_t> rgba = {200, 100, 50, 255, 0, 255, 0, 128, 0xEE, 0xEE,
                                       3, 2, 1, 4, 7, 6, 5, 8, 0xEE, 0xEE};
    const std::vector<uint8_t> grey = {7, 9, 0xEE, 0xEE, 11, 13, 0xEE, 0xEE};
    struct Case {
        FrameView frame;
        std::vector<uint32_t> pixels;  // 0xRRGGBBAA, row by row
    };
    // Red leads in the expected values: 200, 100, 50, 255 is 0xC86432FF. The first two inputs hold
    // the same picture in different byte orders and so share their pixels; grey repeats its byte
    // three times and gets alpha FF.
    const Case cases[] = {
        {{bgra.data(), 2, 2, 10, PixelFormat::BGRA32}, {0xC86432FF, 0x00FF0080, 0x03020104, 0x07060508}},
        {{rgba.data(), 2, 2, 10, PixelFormat::RGBA32}, {0xC86432FF, 0x00FF0080, 0x03020104, 0x07060508}},
        {{grey.data(), 2, 2, 4, PixelFormat::Gray8}, {0x070707FF, 0x090909FF, 0x0B0B0BFF, 0x0D0D0DFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.frame.format));
        const gfx::ImageRef image = imageFromFrame(c.frame);
        ASSERT_TRUE(image);
        // The size is asserted before pixels are read, so a wrong image ends the test instead of
        // being read outside its bounds.
        ASSERT_EQ(image->pixelWidth(), 2);
        ASSERT_EQ(image->pixelHeight(), 2);
        EXPECT_EQ((std::vector<uint32_t>{image->pixelAt(0, 0), image->pixelAt(1, 0), image->pixelAt(0, 1),
                                         image->pixelAt(1, 1)}),
                  c.pixels);
    }
    EXPECT_FALSE(imageFromFrame(FrameView{}));
}

TEST_F(CaptureTest, DevicesChangeModesOnlyWhileLocked) {
    ASSERT_EQ(camera->position(), CapturePosition::Back);
    EXPECT_FALSE(camera->setMode(CaptureControl::Focus, kCaptureModeLocked).ok());  // not locked
    ASSERT_TRUE(camera->lockForConfiguration().ok());
    EXPECT_TRUE(camera->setMode(CaptureControl::Focus, kCaptureModeLocked).ok());
    // Holding the lock is not enough: a mode the device does not support is refused, and the
    // exposure mode checked below is still the initial one.
    EXPECT_FALSE(camera->setMode(CaptureControl::Exposure, kCaptureModeAuto).ok());  // not supported
    EXPECT_TRUE(camera->setPointOfInterest(CaptureControl::Focus, {0.25, 0.75}).ok());
    camera->unlockForConfiguration();
    // Settings made under the lock stay after it is released.
    EXPECT_EQ(camera->mode(CaptureControl::Focus), kCaptureModeLocked);
    EXPECT_EQ(camera->mode(CaptureControl::Exposure), kCaptureModeContinuousAuto);
    EXPECT_EQ(camera->pointOfInterest(CaptureControl::Focus), (gfx::Point{0.25, 0.75}));
    EXPECT_EQ(camera->lockCount(), 1);

    camera->setLockFails(true);
    auto failed = camera->lockForConfiguration();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, kCaptureDeviceLockFailed);
    EXPECT_FALSE(camera->isLocked());
    // Only successful locks are counted, so the failed attempt leaves the count at 1.
    EXPECT_EQ(camera->lockCount(), 1);

    auto front = CaptureDevices::shared().devicesWithMediaType(CaptureMediaType::Video).back();
    EXPECT_EQ(front->position(), CapturePosition::Front);
    EXPECT_FALSE(front->hasTorch());
    EXPECT_TRUE(camera->hasTorch());
    // The session test further down depends on this: it uses the front camera as the one that
    // cannot take 720p.
    EXPECT_FALSE(front->supportsPreset(kCapturePreset1280x720));
}

TEST_F(CaptureTest, ConnectingAndDisconnectingPostNotificationsOnTheCallingThread) {
    std::vector<std::string> heard;
    std::vector<const void*> senders;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The null object means notifications from any sender are heard, so the senders are recorded
    // and compared with the camera later.
    auto connected = center.addObserverForName(kCaptureDeviceWasConnectedNotification, nullptr,
                                               [&](const fnd::Notification& n) {
                                                   heard.push_back(n.name);
                                                   senders.push_back(n.object);
                                               });
    auto disconnected = center.addObserverForName(kCaptureDeviceWasDisconnectedNotification, nullptr,
                                                  [&](const fnd::Notification& n) {
                                                      heard.push_back(n.name);
                                                      senders.push_back(n.object);
                                                  });
    auto& devices = CaptureDevices::shared();
    devices.disconnect(camera);
    devices.disconnect(camera);  // not connected any more: nothing
    EXPECT_FALSE(camera->isConnected());
    EXPECT_FALSE(CaptureDeviceInput::create(camera).ok());
    // The front camera is the only video device left.
    EXPECT_EQ(devices.devicesWithMediaType(CaptureMediaType::Video).size(), 1u);
    devices.connect(camera);
    devices.connect(camera);
    EXPECT_TRUE(camera->isConnected());
    EXPECT_EQ(devices.devices().back(), camera);  // in the order of connection
    // Four calls gave two notifications: repeating a connect or disconnect posts none. The main
    // loop was not run in between, so they were delivered during the calls.
    EXPECT_EQ(heard, (std::vector<std::string>{kCaptureDeviceWasDisconnectedNotification,
                                               kCaptureDeviceWasConnectedNotification}));
    EXPECT_EQ(senders, (std::vector<const void*>{camera.get(), camera.get()}));
    // The observers write to local vectors and must be gone before those are.
    center.removeObserver(connected);
    center.removeObserver(disconnected);
}

TEST_F(CaptureTest, SessionRulesForInputsPresetsAndConfiguration) {
    auto session = CaptureSession::create();
    auto& devices = CaptureDevices::shared();
    auto front = devices.devicesWithMediaType(CaptureMediaType::Video).back();
    auto backInput = CaptureDeviceInput::create(camera).value();
    auto frontInput = CaptureDeviceInput::create(front).value();
    auto micInput = CaptureDeviceInput::create(devices.defaultDeviceWithMediaType(CaptureMediaType::Audio)).value();

    EXPECT_EQ(session->sessionPreset(), kCapturePresetHigh);
    EXPECT_FALSE(session->setSessionPreset("8k").ok());
    ASSERT_TRUE(session->addInput(backInput).ok());
    EXPECT_FALSE(session->canAddInput(backInput));   // already there
    EXPECT_FALSE(session->canAddInput(frontInput));  // one camera at a time
    EXPECT_TRUE(session->canAddInput(micInput));

    EXPECT_TRUE(session->setSessionPreset(kCapturePreset1280x720).ok());
    session->removeInput(backInput);
    // No camera is attached any more, so it is the 720p preset alone that keeps the front camera
    // out. Lowering the preset lets it in.
    EXPECT_FALSE(session->canAddInput(frontInput));  // the front camera takes no 720p
    EXPECT_TRUE(session->setSessionPreset(kCapturePreset640x480).ok());
    ASSERT_TRUE(session->addInput(frontInput).ok());
    // The same rule from the other side: with the front camera attached, the preset it cannot take
    // is refused.
    EXPECT_FALSE(session->canSetSessionPreset(kCapturePreset1280x720));

    // Connections follow the inputs at the outermost commit and keep their settings.
    auto movie = CaptureMovieFileOutput::create();
    ASSERT_TRUE(session->addOutput(movie).ok());
    EXPECT_FALSE(session->canAddOutput(movie));
    auto video = movie->connectionWithMediaType(CaptureMediaType::Video);
    ASSERT_TRUE(video);
    video->setVideoMirrored(true);
    session->beginConfiguration();
    // Configurations nest, so two begins need two commits before anything takes effect.
    session->beginConfiguration();
    ASSERT_TRUE(session->addInput(micInput).ok());
    session->commitConfiguration();
    // The microphone is already added, but the inner commit creates no connection for it and is
    // not counted.
    EXPECT_EQ(movie->connections().size(), 1u);
    EXPECT_EQ(session->commitCount(), 0);
    session->commitConfiguration();
    EXPECT_EQ(session->commitCount(), 1);
    ASSERT_EQ(movie->connections().size(), 2u);
    // The commit keeps the existing connection object and adds one for audio, so pointers and
    // settings held by the app remain good.
    EXPECT_EQ(movie->connectionWithMediaType(CaptureMediaType::Video), video);
    EXPECT_TRUE(video->isVideoMirrored());
    auto audio = movie->connectionWithMediaType(CaptureMediaType::Audio);
    EXPECT_EQ(audio->audioChannels().size(), 1u);
    EXPECT_FALSE(audio->isVideoMirroringSupported());
    // Accepted without an error but without effect, as an audio connection does not support
    // mirroring.
    audio->setVideoMirrored(true);
    EXPECT_FALSE(audio->isVideoMirrored());
}

TEST_F(CaptureTest, SwappingTheCameraWhileRunningMovesFramesToTheNewSource) {
    auto session = runningSession([this](const SampleBuffer& sample) { sightings.add(sample); });
    auto front = CaptureDevices::shared().devicesWithMediaType(CaptureMediaType::Video).back();
    auto frontSource = std::make_shared<ManualFrameSource>(FrameSize{2, 2});
    front->setFrameSource(frontSource);

    session->beginConfiguration();
    // The back camera has to go first because a session takes one camera at a time. Inside the
    // configuration this does not yet stop its source.
    session->removeInput(session->inputs().front());
    ASSERT_TRUE(session->addInput(CaptureDeviceInput::create(front).value()).ok());
    EXPECT_TRUE(source->isRunning());  // nothing changes before the commit
    session->commitConfiguration();
    EXPECT_FALSE(source->isRunning());
    EXPECT_TRUE(frontSource->isRunning());
    EXPECT_TRUE(session->isRunning());
    frontSource->push(CaptureTestFrame(9).view());
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{9}));
}

TEST_F(CaptureTest, ARunningSessionFollowsTheCamerasNewSourceAndAStoppedOneDoesNot) {
    // Takes away the source that SetUp gave the camera, so the session starts with a camera that
    // has no pictures.
    camera->setFrameSource(nullptr);
    auto session = runningSession([this](const SampleBuffer& sample) { sightings.add(sample); });
    EXPECT_FALSE(source->isRunning());

    // Pictures given to the camera after the session started are the ones it shows.
    camera->setFrameSource(source);
    EXPECT_TRUE(source->isRunning());
    source->push(CaptureTestFrame(3).view());
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{3}));

    auto next = std::make_shared<ManualFrameSource>(FrameSize{2, 2});
    camera->setFrameSource(next);
    // The old source is stopped when it is replaced, so just one source feeds the session.
    EXPECT_FALSE(source->isRunning());
    EXPECT_TRUE(next->isRunning());
    next->push(CaptureTestFrame(4).view());
    output->waitUntilIdle();
    EXPECT_EQ(sightings.seenIds(), (std::vector<int>{3, 4}));

    session->stopRunning();
    camera->setFrameSource(source);
    EXPECT_FALSE(source->isRunning()) << "a stopped session starts nothing";
    // Starting picks up the source the camera has now, including one set while the session was
    // stopped.
    session->startRunning();
    EXPECT_TRUE(source->isRunning());
}

TEST_F(CaptureTest, StillPicturesAreTheLatestFrameOfTheRunningCamera) {
    auto still = CaptureStillImageOutput::create();
    auto session = CaptureSession::create();
    ASSERT_TRUE(session->addInput(CaptureDeviceInput::create(camera).value()).ok());
    ASSERT_TRUE(session->addOutput(still).ok());
    auto connection = still->connectionWithMediaType(CaptureMediaType::Video);
    ASSERT_TRUE(connection);

    std::vector<fnd::Result<SampleBuffer>> outcomes;
    // Takes one picture and returns its outcome. It checks that the callback has not run before
    // the main loop does and that it then runs once, and empties the list so the next call starts
    // afresh.
    auto take = [&](const std::shared_ptr<CaptureConnection>& from) {
        still->captureStillImageAsynchronouslyFromConnection(
            from, [&](fnd::Result<SampleBuffer> picture) { outcomes.push_back(std::move(picture)); });
        EXPECT_TRUE(outcomes.empty());  // on the main loop, later
        runUntilIdle();
        EXPECT_EQ(outcomes.size(), 1u);
        auto outcome = std::move(outcomes.back());
        outcomes.clear();
        return outcome;
    };

    // The session is not running yet, so the request ends with an error instead of waiting for a
    // frame.
    EXPECT_EQ(take(connection).error().code, kCaptureNoPicture);  // nothing has come yet
    session->startRunning();
    push(1);
    push(2);
    auto picture = take(connection);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->frame().data[0], 2);
    // Frame numbers start at 0, so the second frame pushed, with id 2, has number 1.
    EXPECT_EQ(picture->timing().frameNumber, 1);

    connection->setEnabled(false);
    EXPECT_EQ(take(connection).error().code, kCaptureNoPicture);
    connection->setEnabled(true);
    // A missing connection is answered through the callback with the same error as a disabled one.
    EXPECT_EQ(take(nullptr).error().code, kCaptureNoPicture);
    // The connection is enabled and a frame is there, so the different code comes from this switch
    // alone.
    still->setCaptureFails(true);
    EXPECT_EQ(take(connection).error().code, kCaptureStillFailed);
}

}  // namespace
}  // namespace media
