/*
 * Numbers the maker's calls from 0 and passes its answers through.
 */
#include "platform/media/SyntheticFrameSource.h"

namespace media {

std::optional<FrameView> SyntheticFrameSource::nextFrame() {
    if (!m_maker)
        return std::nullopt;
    return m_maker(m_next++);
}

}  // namespace media
