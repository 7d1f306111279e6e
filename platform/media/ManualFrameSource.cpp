/*
 * Passes a pushed frame straight to the handler while running.
 */
#include "platform/media/ManualFrameSource.h"

namespace media {

bool ManualFrameSource::push(const FrameView& frame) {
    if (!m_running)
        return false;
    deliverFrame(frame);
    return true;
}

}  // namespace media
