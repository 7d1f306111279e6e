#pragma once
// The camera stand-in's other outputs. A still-image output keeps the running camera's latest frame
// and hands it over as the still picture (on the main loop, like a capture that takes a moment); tests
// can make the capture fail. A movie-file output has a video and an audio connection and a recording
// flag; it writes no file.

#include "platform/media/CaptureSession.h"

#include <functional>
#include <memory>

namespace media {

class CaptureStillImageOutput final : public CaptureOutput {
public:
    using Completion = std::function<void(fnd::Result<SampleBuffer>)>;

    static std::shared_ptr<CaptureStillImageOutput> create();

    // The completion runs on the main loop: the latest BGRA frame of the connection's camera, or an
    // error when the connection is not this output's enabled video connection, no frame has come since
    // the session started, or the capture was made to fail.
    void captureStillImageAsynchronouslyFromConnection(const std::shared_ptr<CaptureConnection>& connection,
                                                       Completion completion);
    void setCaptureFails(bool fails) { m_fails = fails; }

protected:
    bool acceptsMediaType(CaptureMediaType type) const override { return type == CaptureMediaType::Video; }
    void receiveFrame(const FrameView& frame, const SampleTiming& timing) override;
    void sessionDidStartRunning() override { m_latest = {}; }

private:
    CaptureStillImageOutput() = default;
    fnd::Result<SampleBuffer> takePicture(const std::shared_ptr<CaptureConnection>& connection) const;

    SampleBuffer m_latest;
    bool m_fails = false;
};

class CaptureMovieFileOutput final : public CaptureOutput {
public:
    static std::shared_ptr<CaptureMovieFileOutput> create();

    void startRecording() { m_recording = true; }
    void stopRecording() { m_recording = false; }
    bool isRecording() const { return m_recording; }

protected:
    bool acceptsMediaType(CaptureMediaType) const override { return true; }

private:
    CaptureMovieFileOutput() = default;
    bool m_recording = false;
};

}  // namespace media
