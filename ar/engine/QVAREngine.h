#pragma once
// The detector on camera frames: loads a pattern pack, sizes its frame buffers from the camera input,
// and for each frame copies the pixels, converts them to grey and answers whether the pattern is seen.
// Frames come from one serial queue; nothing here is locked.

#include "ar/engine/ARImage.h"
#include "ar/engine/ARPatternDetector.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace media {
class FrameSource;
struct FrameView;
}

namespace zm::ar {

class ARRandom;

class QVAREngine {
  public:
    // As ARPatternDetector's: draws from `random`, saved files in `documentsFolder` (default Documents).
    explicit QVAREngine(std::shared_ptr<ARRandom> random = nullptr,
                        std::filesystem::path documentsFolder = {});
    ~QVAREngine();
    QVAREngine(const QVAREngine&) = delete;
    QVAREngine& operator=(const QVAREngine&) = delete;

    // The pack's code: 0 loaded, 1 empty path, 2 pack missing, 3 unpacking failed, 4 detector refused.
    uint16_t loadPatternFromSrcPath(const std::string& path);
    // 0 when the frame buffers are ready for the input's frame size, 1 when the input has no video.
    // Buffers made by an earlier call stay.
    uint16_t initBufferWithAVInput(const media::FrameSource& input);
    // Whether the pattern is in this B, G, R, A frame. Rows are read with the frame's own stride; a frame
    // of another size or format than the buffers is not read and gives NO, as does any frame before
    // initBufferWithAVInput succeeded.
    bool detectFrameWithBufferRef(const media::FrameView& frame);

    ARPatternDetector& patternDetector() { return *m_arPatternDetector; }
    const ARImage* currentFrameBuffer() const { return m_currentFrameBuffer.get(); }
    const ARImage* grayImage() const { return m_grayImg.get(); }

  private:
    bool copyFrame(const media::FrameView& frame);

    std::unique_ptr<ARPatternDetector> m_arPatternDetector;
    std::unique_ptr<ARImage> m_currentFrameBuffer;
    std::unique_ptr<ARImage> m_grayImg;
    bool m_isBufferLocked = false; // marks the span from the copy to the end of detection
};

} // namespace zm::ar
