#pragma once
// Where camera frames come from: the camera pipeline, frames read from files, or frames made in tests.
// The platform has no media module yet, so the interface lives beside its one user, the AR engine.

#include "ar/engine/FrameView.h"

#include <optional>

namespace zm::ar {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
};

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The size of the video frames this source delivers; none when it has no video.
    virtual std::optional<FrameSize> videoDimensions() const = 0;
    // The next frame, valid until the next call; none when the source has no more frames.
    virtual std::optional<FrameView> nextFrame() = 0;
};

} // namespace zm::ar
