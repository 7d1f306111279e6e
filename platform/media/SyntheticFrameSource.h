#pragma once
// Frames made by a callback (tests and tools): frame i is maker(i), paced by the main loop like the
// file source; the maker answers none after its last frame, which stops delivery.

#include "platform/media/TimedFrameSource.h"

#include <cstdint>
#include <functional>

namespace media {

class SyntheticFrameSource final : public TimedFrameSource {
public:
    // The view must stay valid until the maker is called again or the source stops.
    using Maker = std::function<std::optional<FrameView>(int64_t index)>;

    // `size` is what videoDimensions() answers (none: a source without video); an empty maker makes
    // no frames.
    explicit SyntheticFrameSource(std::optional<FrameSize> size, Maker maker = {})
        : m_size(size), m_maker(std::move(maker)) {}

    std::optional<FrameSize> videoDimensions() const override { return m_size; }

protected:
    std::optional<FrameView> nextFrame() override;
    void rewind() override { m_next = 0; }

private:
    std::optional<FrameSize> m_size;
    Maker m_maker;
    int64_t m_next = 0;
};

}  // namespace media
