/*
 * Loads, trains, saves and runs one planar detector. A pack takes the path from ".zdat" archive to
 * extracted ".cdat" to a model in the detector, with a ".ldat" copy written to the documents
 * folder. Both loaders share loadFile, which swaps the model only after the file has been read
 * successfully. Training ends in the same save step as loading a ".cdat", and detection records
 * its last answer for isDetected.
 */
#include "ar/engine/ARPatternDetector.h"

#include "platform/foundation/ZipArchive.h"
#include "ar/engine/ARRandom.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/FrameView.h"

#include <system_error>

namespace zm::ar {

namespace {

constexpr const char* kDomain = "ar.patterndetector";
constexpr fnd::Logger kLog{"ar.detector"};

// The error code overload keeps an unreadable path from throwing; it then counts as absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

ARPatternDetector::ARPatternDetector(std::shared_ptr<ARRandom> random, std::filesystem::path documentsFolder)
    : m_documentsFolder(std::move(documentsFolder)), m_detector(plaCreate(std::move(random))) {}

ARPatternDetector::~ARPatternDetector() {
    kLog.debug("ARPatternDetector dealloc");
}

// The fallback is looked up on every call instead of being stored by the constructor.
std::filesystem::path ARPatternDetector::documentsFolder() const {
    return m_documentsFolder.empty() ? std::filesystem::path(fnd::Paths::documentsFolder())
                                     : m_documentsFolder;
}

std::unique_ptr<ARImage> ARPatternDetector::convertFromUIImageToARImage(const media::FrameView& bitmap) {
    return arImageFromBitmap(bitmap);
}

fnd::Status ARPatternDetector::learnFromPatternWithARImage(const ARImage& pattern) {
    PlanarTrainingParameters p;
    p.range = arAffineDefaultRange();
    // The trained region reaches the full width and height of the pattern.
    p.right = pattern.width;
    p.bottom = pattern.height;
    // A failed training returns here, so no file is written from it.
    if (fnd::Status status = plaLearnPattern(*m_detector, pattern, p); !status)
        return status;
    return saveDetetcorToFile(kTrainedBaseName);
}

fnd::Status ARPatternDetector::learnFromPatternWithUIImage(const media::FrameView& bitmap) {
    auto image = convertFromUIImageToARImage(bitmap);
    if (!image)
        return fnd::makeError(kDomain, 1, "the pattern bitmap is empty");
    return learnFromPatternWithARImage(*image);
}

fnd::Status ARPatternDetector::saveDetetcorToFile(const std::string& baseName) {
    // The name is joined to the documents folder, so a separator in it could place the file
    // elsewhere.
    if (!fnd::zipEntryNameIsSafe(baseName) || baseName.find('/') != std::string::npos) {
        return fnd::makeError(kDomain, 2, "not a plain file name");
    }
    return DetectorFile::write(*m_detector, documentsFolder() / (baseName + ".ldat"),
                               DetectorFileKind::LogProbabilities);
}

std::string ARPatternDetector::cdatPathForPack(const std::string& path) {
    std::string result = path;
    // The search resumes behind the replacement. Both extensions have five characters, so
    // positions stay valid, and folder names change too: "a.zdat/b.zdat" becomes "a.cdat/b.cdat".
    for (size_t at = result.find(".zdat"); at != std::string::npos; at = result.find(".zdat", at + 5)) {
        result.replace(at, 5, ".cdat");
    }
    return result;
}

uint16_t ARPatternDetector::unpackZFileFromSrcPath(const std::string& path) {
    if (path.empty())
        return kUnpackNoPath;
    const std::string cdatPath = cdatPathForPack(path);
    // An existing ".cdat" is used without looking at the archive. A changed ".zdat" therefore has
    // no effect until the old ".cdat" is removed.
    if (!exists(cdatPath)) {
        if (!exists(path)) {
            kLog.warning("unpackZFileFromSrcPath: no pattern pack at %s (result 2)", path);
            return kUnpackMissing;
        }
        if (loadFromZFile(path) != 0) {
            kLog.warning("unpackZFileFromSrcPath: could not unpack %s (result 3)", path);
            return kUnpackExtractFailed;
        }
    }
    // Reached both after a fresh extraction and with an earlier ".cdat"; either way the file still
    // has to pass the reader.
    return loadFromCFile(cdatPath) == 0 ? kUnpackLoaded : kUnpackRefused;
}

int ARPatternDetector::loadFromZFile(const std::string& path) {
    const std::string cdatPath = cdatPathForPack(path);
    // Extracting onto the archive itself would destroy it.
    if (cdatPath == path) {
        kLog.warning("loadFromZFile: %s does not end in .zdat", path);
        return 1;
    }
    std::string failure;
    const fnd::Status status = fnd::zipForEachEntry(path, [&](const fnd::ZipEntry& entry) {
        // Every entry goes to the one ".cdat" path; a name that would leave the folder marks a bad pack.
        if (!fnd::zipEntryNameIsSafe(entry.name)) {
            failure = "unsafe entry name";
        } else if (fnd::Status written = fnd::writeFileAtomically(cdatPath, entry.bytes); !written) {
            failure = written.error().describe();
        }
        // False once an entry has failed. As all entries share one target path, a pack is expected
        // to hold a single detector file; with several, a later one replaces an earlier one.
        return failure.empty();
    });
    // An error from the archive itself takes the place of any message from an entry.
    if (!status)
        failure = status.error().describe();
    if (!failure.empty()) {
        kLog.warning("loadFromZFile: %s: %s", path, failure);
        return 1;
    }
    kLog.debug("loadFromZFile: unpacked %s to %s", path, cdatPath);
    return 0;
}

int ARPatternDetector::loadFile(const std::string& path, DetectorFileKind kind) {
    // On a refusal the function returns before touching the detector, so the previous model stays
    // in use.
    auto model = DetectorFile::read(path, kind);
    if (!model) {
        kLog.warning("detector file %s refused: %s", path, model.error().describe());
        return 1;
    }
    plaSetModel(*m_detector, std::move(model).value());
    // The last answer belonged to the replaced model.
    m_isDetected = false;
    return 0;
}

int ARPatternDetector::loadFromCFile(const std::string& path) {
    if (loadFile(path, DetectorFileKind::Counts) != 0)
        return 1;
    // The load stands even when the ".ldat" copy cannot be written.
    if (fnd::Status saved = saveDetetcorToFile(std::filesystem::path(path).stem().string()); !saved)
        kLog.warning("loadFromCFile: no .ldat copy of %s: %s", path, saved.error().describe());
    return 0;
}

int ARPatternDetector::loadFromLFile(const std::string& path) {
    return loadFile(path, DetectorFileKind::LogProbabilities);
}

// Expects a grey frame; arConvertToGray makes one from a B, G, R, A camera frame.
bool ARPatternDetector::detectCurrentFrame(const ARImage& grayFrame) {
    m_isDetected = plaDetect(*m_detector, grayFrame);
    return m_isDetected;
}

} // namespace zm::ar
