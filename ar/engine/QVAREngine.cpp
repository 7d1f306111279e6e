/*
 * Connects camera frames to the pattern detector. A pattern is loaded and the buffers are sized
 * from the video input first; after that each frame is copied into the colour buffer, converted to
 * grey and passed on for detection. Both buffers are reused from frame to frame, so their contents
 * last only until the next accepted frame.
 */
#include "ar/engine/QVAREngine.h"

#include "platform/foundation/Log.h"
#include "platform/media/FrameSource.h"

#include <cstring>

namespace zm::ar {

namespace {

constexpr fnd::Logger kQVAREngineLog{"ar.engine"};

} // namespace

QVAREngine::QVAREngine(std::shared_ptr<ARRandom> random, std::filesystem::path documentsFolder)
    : m_arPatternDetector(
          std::make_unique<ARPatternDetector>(std::move(random), std::move(documentsFolder))) {}

QVAREngine::~QVAREngine() {
    kQVAREngineLog.debug("QVAREngine dealloc");
}

uint16_t QVAREngine::loadPatternFromSrcPath(const std::string& path) {
    kQVAREngineLog.debug("loadPatternFromSrcPath: %s", path);
    return m_arPatternDetector->unpackZFileFromSrcPath(path);
}

uint16_t QVAREngine::initBufferWithAVInput(const media::FrameSource& input) {
    kQVAREngineLog.debug("initBufferWithAVInput");
    const std::optional<media::FrameSize> size = input.videoDimensions();
    if (!size || size->width <= 0 || size->height <= 0) {
        kQVAREngineLog.warning("initBufferWithAVInput: the input has no video (result 1)");
        return 1;
    }
    // Each buffer is created only if absent, so a repeated call also fills in one that could not
    // be made before.
    if (!m_currentFrameBuffer)
        m_currentFrameBuffer = arImageCreate(size->width, size->height, 0, 4);
    if (!m_grayImg)
        m_grayImg = arImageCreate(size->width, size->height, 0, 1);
    if (!m_currentFrameBuffer || !m_grayImg) {
        kQVAREngineLog.warning("initBufferWithAVInput: no frame buffers for %dx%d (result 1)", size->width,
                               size->height);
        return 1;
    }
    m_currentFrameBuffer->colourOrder = kARColourOrderAlphaFirst;
    m_isBufferLocked = false;
    return 0;
}

// Checks format and size before touching the buffer, so a refused frame leaves the previous pixels
// in place. The answer also covers the grey conversion.
bool QVAREngine::copyFrame(const media::FrameView& frame) {
    ARImage& buffer = *m_currentFrameBuffer;
    if (!frame.isValid() || frame.format != media::PixelFormat::BGRA32 || frame.width != buffer.width ||
        frame.height != buffer.height) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(buffer.rowStride);
    for (int32_t y = 0; y < frame.height; ++y) {
        // Source and destination each advance by their own stride, so padding in camera rows does
        // not shift the picture: with a frame stride of 448, row 2 starts at byte 896.
        std::memcpy(buffer.row(y), frame.data + static_cast<size_t>(y) * static_cast<size_t>(frame.rowStride),
                    rowBytes);
    }
    return arConvertToGray(buffer, *m_grayImg);
}

bool QVAREngine::detectFrameWithBufferRef(const media::FrameView& frame) {
    if (!m_currentFrameBuffer || !m_grayImg)
        return false;
    // A failed copy returns before the flag is set, so the next frame is tried afresh.
    if (!m_isBufferLocked && !copyFrame(frame))
        return false;
    m_isBufferLocked = true;
    const bool detected = m_arPatternDetector->detectCurrentFrame(*m_grayImg);
    m_isBufferLocked = false;
    return detected;
}

} // namespace zm::ar
