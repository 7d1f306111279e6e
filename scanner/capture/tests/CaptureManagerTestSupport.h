/*
 * Gives each capture test a manager, a back camera fed by hand and a delegate that logs its calls.
 * A frame goes from IdFrame through backSource to the video output's queue, where processPreview
 * records it and then runs the test's onFrame hook. The log is shared by that queue and the test
 * thread, so a test lets the queue go idle or uses the locking accessors before it reads.
 */
#pragma once
// Shared pieces of the capture tests: a delegate that writes down what it hears, signals between the
// frame queue and the test, and small BGRA frames that carry an id.

#include "scanner/capture/AVCamCaptureManager.h"

#include "platform/media/ManualFrameSource.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/ThreadSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zm::capturetest {

// A width x height BGRA frame whose blue bytes are its id and whose green bytes count the pixels.
struct IdFrame {
    // Pixels are laid out row by row without padding. Green is the index cut to a byte, so it is
    // unique only up to 256 pixels.
    IdFrame(uint8_t id, int32_t width = 4, int32_t height = 3) : width(width), height(height) {
        for (int32_t i = 0; i < width * height; ++i)
            bytes.insert(bytes.end(), {id, static_cast<uint8_t>(i), 30, 255});
    }
    // The view points into bytes, so the frame has to outlive it; a temporary IdFrame lasts just
    // to the end of the full expression, such as one push call.
    media::FrameView view() const { return {bytes.data(), width, height, width * 4, media::PixelFormat::BGRA32}; }
    int32_t width, height;
    std::vector<uint8_t> bytes;
};

class RecordingDelegate : public AVCamCaptureManagerDelegate {
public:
    void captureStillImageFailedWithError(const fnd::Error& error) override { note("stillFailed", error); }
    void acquiringDeviceLockFailedWithError(const fnd::Error& error) override { note("lockFailed", error); }
    void someOtherError(const fnd::Error& error) override { note("otherError", error); }
    void deviceCountChanged() override { note("deviceCountChanged"); }
    void handleCaptureData(const media::SampleBuffer& sample) override {
        note("captureData");
        // Locked only after note has returned, because note takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(m_mutex);
        stills.push_back(sample);
    }
    void processPreview(const media::SampleBuffer& sample) override {
        {
            std::lock_guard lock(m_mutex);
            frameIds.push_back(sample.frame().data[0]);
            frameThreads.push_back(zmtest::currentThreadName());
            frameFormats.push_back(sample.frame().format);
        }
        // The hook runs outside the lock, since it may block for as long as a test likes while the
        // accessors must stay usable. The id is recorded before it, so a frame counts as seen once
        // its handling starts.
        if (onFrame)
            onFrame(sample);
    }
    void hidePreview() override { note("hidePreview"); }
    void showPreview() override { note("showPreview"); }

    std::vector<std::string> takeEvents() {
        // Taking the events empties the list, so each check sees only what came since the last
        // one; the other lists keep growing.
        std::lock_guard lock(m_mutex);
        return std::exchange(events, {});
    }
    std::vector<int> seenFrameIds() {
        std::lock_guard lock(m_mutex);
        return frameIds;
    }

    std::function<void(const media::SampleBuffer&)> onFrame;  // set before frames flow
    std::vector<std::string> events;
    std::vector<fnd::Error> errors;
    std::vector<media::SampleBuffer> stills;
    std::vector<int> frameIds;
    std::vector<std::string> frameThreads;
    std::vector<media::PixelFormat> frameFormats;

private:
    void note(std::string event, std::optional<fnd::Error> error = std::nullopt) {
        std::lock_guard lock(m_mutex);
        events.push_back(std::move(event));
        if (error)
            errors.push_back(*error);
    }
    std::mutex m_mutex;
};

class CaptureManagerTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The reset comes before the lookups, so that both pointers name devices of the fresh
        // list.
        media::CaptureDevices::shared().reset();
        backCamera = AVCamCaptureManager::backFacingCamera();
        frontCamera = AVCamCaptureManager::frontFacingCamera();
        backCamera->setFrameSource(backSource);
        manager = AVCamCaptureManager::create();
        manager->setDelegate(delegate);
    }
    void TearDown() override {
        // The manager goes first, so that it no longer listens when the devices are reset.
        manager.reset();
        media::CaptureDevices::shared().reset();
        AppTest::TearDown();
    }

    // The scanner's set-up, then the session runs.
    void setUpAsTheScanner() {
        std::optional<fnd::Error> error;
        ASSERT_TRUE(manager->setupSessionWithPreset(media::kCapturePreset640x480, &error));
        ASSERT_FALSE(error);
        manager->setSessionPreset(media::kCapturePreset640x480);
        manager->setOrientation(1);
        manager->setFocusMode(media::kCaptureModeContinuousAuto);
        manager->session()->startRunning();
        // Drops the notice raised by set-up, so a test starts with an empty log.
        delegate->takeEvents();
    }
    // Pushes a frame of the back camera and waits until the frame queue is done with it.
    void pushAndSettle(const std::shared_ptr<media::ManualFrameSource>& source, uint8_t id) {
        source->push(IdFrame(id).view());
        manager->videoDataOutput()->waitUntilIdle();
    }

    // The size matches the default 4 by 3 of IdFrame.
    std::shared_ptr<media::ManualFrameSource> backSource =
        std::make_shared<media::ManualFrameSource>(media::FrameSize{4, 3});
    std::shared_ptr<media::CaptureDevice> backCamera;
    std::shared_ptr<media::CaptureDevice> frontCamera;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<AVCamCaptureManager> manager;
};

}  // namespace zm::capturetest
