#pragma once
// The detector's face towards the game: loading of detector files and pattern packs, training, and
// detection on grey frames. Owns one PlanarDetector.

#include "ar/engine/ARImage.h"
#include "ar/engine/DetectorFile.h"
#include "ar/engine/PlanarDetector.h"
#include "platform/foundation/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace media {
struct FrameView;
}

namespace zm::ar {

class ARRandom;

class ARPatternDetector {
  public:
    // Codes of unpackZFileFromSrcPath.
    enum UnpackCode : uint16_t {
        kUnpackLoaded = 0,
        kUnpackNoPath = 1,
        kUnpackMissing = 2,
        kUnpackExtractFailed = 3,
        kUnpackRefused = 4, // the detector file was not a valid detector; the previous one stays
    };
    // Base name of the file the training entry saves (Documents/<name>.ldat).
    static constexpr const char* kTrainedBaseName = "trainedPattern";

    // Draws come from `random` (seeded when none); saved detector files go to `documentsFolder`, by
    // default the application's Documents folder.
    explicit ARPatternDetector(std::shared_ptr<ARRandom> random = nullptr,
                               std::filesystem::path documentsFolder = {});
    ~ARPatternDetector();
    ARPatternDetector(const ARPatternDetector&) = delete;
    ARPatternDetector& operator=(const ARPatternDetector&) = delete;

    // A packed copy of a bitmap (grey or 4-byte pixels); none for an invalid view.
    static std::unique_ptr<ARImage> convertFromUIImageToARImage(const media::FrameView& bitmap);
    // Trains with the program's settings on the whole image and saves Documents/trainedPattern.ldat.
    fnd::Status learnFromPatternWithARImage(const ARImage& pattern);
    fnd::Status learnFromPatternWithUIImage(const media::FrameView& bitmap);
    // Writes Documents/<baseName>.ldat; the base name must be a plain file name.
    fnd::Status saveDetetcorToFile(const std::string& baseName);
    // Ensures the ".cdat" beside the ".zdat" exists (extracting it when needed) and loads it.
    uint16_t unpackZFileFromSrcPath(const std::string& path);
    // 0 when the archive was extracted into the ".cdat" path, 1 otherwise.
    int loadFromZFile(const std::string& path);
    // 0 when the ".cdat" was loaded (and its ".ldat" copy written to Documents), 1 when refused.
    int loadFromCFile(const std::string& path);
    // 0 when the ".ldat" was loaded, 1 when refused.
    int loadFromLFile(const std::string& path);
    bool detectCurrentFrame(const ARImage& grayFrame);

    PlanarDetector* detector() const { return m_detector.get(); }
    // Takes ownership; a null detector is replaced by an empty one.
    void setDetector(std::unique_ptr<PlanarDetector> detector) {
        m_detector = detector ? std::move(detector) : plaCreate();
    }
    const std::array<float, 9>& affineMatrix() const { return m_affineMatrix; }
    void setAffineMatrix(const std::array<float, 9>& matrix) { m_affineMatrix = matrix; }
    bool isDetected() const { return m_isDetected; }
    std::filesystem::path documentsFolder() const;

    // The ".cdat" path of a pack: every ".zdat" in the path replaced by ".cdat".
    static std::string cdatPathForPack(const std::string& path);

  private:
    int loadFile(const std::string& path, DetectorFileKind kind);

    std::filesystem::path m_documentsFolder; // empty: the application's Documents folder
    std::unique_ptr<PlanarDetector> m_detector;
    std::array<float, 9> m_affineMatrix{};
    bool m_isDetected = false;
};

} // namespace zm::ar
