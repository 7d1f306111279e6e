#pragma once
// The camera's frames for a program: each frame of the running session, copied into the chosen pixel
// format (BGRA at first), goes to a handler on a serial queue. With late frames discarded (the default)
// a frame that arrives while another waits for the queue or is being handled is dropped, so a slow or
// waiting handler never builds a backlog; otherwise frames wait in order. When the session stops, no
// handler call starts any more, and one that runs is not waited for.

#include "platform/media/CaptureSession.h"
#include "platform/media/SerialQueue.h"

#include <functional>
#include <memory>

namespace media {

class CaptureVideoDataOutput final : public CaptureOutput {
public:
    using SampleBufferHandler = std::function<void(const SampleBuffer&)>;

    static std::shared_ptr<CaptureVideoDataOutput> create();
    ~CaptureVideoDataOutput() override;

    // Both are needed for frames to flow; a later call replaces them.
    void setSampleBufferHandler(SampleBufferHandler handler, std::shared_ptr<SerialQueue> queue);
    std::shared_ptr<SerialQueue> sampleBufferQueue() const;

    void setPixelFormat(PixelFormat format);
    PixelFormat pixelFormat() const;
    void setAlwaysDiscardsLateVideoFrames(bool discards);
    bool alwaysDiscardsLateVideoFrames() const;

    // Frames dropped as late so far.
    int64_t droppedFrameCount() const;
    // Blocks until no frame waits for the queue or is being handled (never call it from the handler).
    void waitUntilIdle() const;

protected:
    bool acceptsMediaType(CaptureMediaType type) const override { return type == CaptureMediaType::Video; }
    void receiveFrame(const FrameView& frame, const SampleTiming& timing) override;
    void sessionDidStartRunning() override;
    void sessionDidStopRunning() override;

private:
    struct State;
    struct Ticket;
    CaptureVideoDataOutput();
    static void handle(Ticket& ticket);

    std::shared_ptr<State> m_state;  // shared with the tasks on the queue
};

}  // namespace media
