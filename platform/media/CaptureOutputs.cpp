/*
 * Keeps a BGRA copy of the newest camera frame and hands it out as a still picture on request. The
 * session pushes frames in through receiveFrame, each replacing the last. A capture request checks
 * the connection, takes the kept sample and sends the outcome to the completion through the main
 * loop.
 */
#include "platform/media/CaptureOutputs.h"

#include "platform/foundation/MainLoop.h"

#include <algorithm>

namespace media {

std::shared_ptr<CaptureStillImageOutput> CaptureStillImageOutput::create() {
    return std::shared_ptr<CaptureStillImageOutput>(new CaptureStillImageOutput());
}

void CaptureStillImageOutput::receiveFrame(const FrameView& frame, const SampleTiming& timing) {
    m_latest = SampleBuffer(PixelBuffer::copyOf(frame, PixelFormat::BGRA32), timing);
}

fnd::Result<SampleBuffer>
CaptureStillImageOutput::takePicture(const std::shared_ptr<CaptureConnection>& connection) const {
    if (m_fails)
        return fnd::makeError(kCaptureErrorDomain, kCaptureStillFailed, "the still picture could not be taken");
    const auto& mine = connections();
    const bool connected = connection && connection->mediaType() == CaptureMediaType::Video &&
                           connection->isEnabled() && std::find(mine.begin(), mine.end(), connection) != mine.end();
    if (!connected || m_latest.isEmpty())
        return fnd::makeError(kCaptureErrorDomain, kCaptureNoPicture, "no picture to take");
    return m_latest;
}

void CaptureStillImageOutput::captureStillImageAsynchronouslyFromConnection(
    const std::shared_ptr<CaptureConnection>& connection, Completion completion) {
    // takePicture runs here, while the lambda is being built, so the result is the frame kept at
    // the time of the call, even if newer ones arrive before the completion runs.
    fnd::MainLoop::main().post([completion = std::move(completion), outcome = takePicture(connection)]() mutable {
        if (completion)
            completion(std::move(outcome));
    });
}

std::shared_ptr<CaptureMovieFileOutput> CaptureMovieFileOutput::create() {
    return std::shared_ptr<CaptureMovieFileOutput>(new CaptureMovieFileOutput());
}

}  // namespace media
