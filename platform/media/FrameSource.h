#pragma once
// Where camera frames come from: the camera pipeline, pictures read from files, or frames made in tests.
// A source delivers its frames one at a time, in order, on one serial context (the sources here use the
// main loop), so a consumer needs no lock. A frame's pixels are valid only during the handler call.

#include "platform/foundation/Result.h"
#include "platform/media/FrameView.h"

#include <functional>
#include <optional>

namespace media {

class FrameSource {
public:
    using FrameHandler = std::function<void(const FrameView&)>;
    using ErrorHandler = std::function<void(const fnd::Error&)>;

    virtual ~FrameSource() = default;

    // The size of the video frames this source delivers; none when it has no video. Single frames may
    // still differ (consumers check each frame's size).
    virtual std::optional<FrameSize> videoDimensions() const = 0;

    // Starts or stops delivery; stop() guarantees no frame arrives after it returns. The handler must
    // not destroy the source while it runs.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    void setFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }
    // Problems that do not stop delivery (a picture that cannot be read, say).
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

protected:
    // Handlers are called through a copy, so one may replace itself while it runs.
    void deliverFrame(const FrameView& frame) const {
        if (FrameHandler handler = m_frameHandler)
            handler(frame);
    }
    void reportError(const fnd::Error& error) const {
        if (ErrorHandler handler = m_errorHandler)
            handler(error);
    }

private:
    FrameHandler m_frameHandler;
    ErrorHandler m_errorHandler;
};

}  // namespace media
