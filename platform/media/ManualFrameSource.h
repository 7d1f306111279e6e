#pragma once
// Frames a caller hands over one at a time (tests, and tools that make frames on demand): push()
// delivers a frame at once, on the calling thread, while the source runs. Start, stop and push belong
// to one thread, so no frame arrives after stop() returns.

#include "platform/media/FrameSource.h"

namespace media {

class ManualFrameSource final : public FrameSource {
public:
    explicit ManualFrameSource(std::optional<FrameSize> size) : m_size(size) {}

    std::optional<FrameSize> videoDimensions() const override { return m_size; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    // Answers whether the frame was delivered (a stopped source drops it).
    bool push(const FrameView& frame);

private:
    std::optional<FrameSize> m_size;
    bool m_running = false;
};

}  // namespace media
