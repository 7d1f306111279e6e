#pragma once

#include "scanner/engine/FinderSearch.h"
#include "scanner/engine/PlaneView.h"
#include "scanner/engine/QRGeometry.h"
#include "scanner/engine/QRPatterns.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zm {

class QRGridDecoder;

struct QRReading {
    std::string text; // the decoder's bytes
    int x = 0;        // the middle of the bottom-left and top-right finder centres
    int y = 0;
};

// What detection found: the three finder centres, the module size and dimension, the alignment pattern in
// use, and one sampled grid (four for dimension 21, each with its own success flag).
struct QRDetection {
    qr::FinderCentres centres;
    float moduleSize = 0;
    int dimension = 0;
    std::optional<AlignmentPattern> alignment;
    int gridCount = 0;
    std::array<bool, 4> sampled{};
};

// Finds a QR code in a binary image (1 dark, 0 light), samples its module grid and decodes it.
class QRReader {
public:
    static constexpr std::size_t kModuleBufferSize = 50000;
    static constexpr int kSmallestVariants = 4;
    // Look-alike corners cost a bounded amount a read: of the likely triples of finder candidates (their
    // geometry checked), at most this many have their timing checked, and of those at most a few are
    // detected and decoded.
    static constexpr std::size_t kLikelyTriples = 64;
    static constexpr std::size_t kStandardDetections = 3;
    static constexpr std::size_t kThoroughDetections = 6;

    // kThorough: when the standard attempt reads nothing, finder patterns are searched on every row when
    // only two were seen twice, and the dimension is counted again from a module size measured at the
    // finder patterns' edges: the nearest dimensions other than the one tried are sampled and decoded too.
    // Whatever the standard attempt reads is read the same way.
    enum class Effort { kStandard, kThorough };

    QRReader();
    ~QRReader();
    QRReader(const QRReader&) = delete;
    QRReader& operator=(const QRReader&) = delete;

    std::optional<QRReading> read(PlaneView binary, Effort effort = Effort::kStandard);
    // Detection and sampling on the image set by read() (or setImage()), with the effort's finder search,
    // for the most likely triple of finder candidates.
    std::optional<QRDetection> detect(Effort effort = Effort::kStandard);
    // True when the last detection saw at least two finder patterns twice (whether or not anything was read):
    // then a thorough read may still find the code.
    bool sawFinders() const { return m_seenTwice >= 2; }
    // True when the last detection's search found any finder pattern at all, even one seen once.
    bool sawAnyFinder() const { return m_candidateCount > 0; }
    // True when the last detection's search gave a triple of candidates that could be a code's corners (seen
    // twice each, their geometry checked), whether or not it was read.
    bool sawTriple() const { return m_sawTriple; }

    // Finder searches of `binary` from now on share what each row showed: a row one of them read (a standard
    // and a thorough read of the same image) is not read again. `binary` must stay unchanged until the next
    // call.
    void shareRows(PlaneView binary) { m_sharedRows.reset(binary); }
    void setImage(PlaneView binary) { m_image = binary; }
    // The grey image the binary images are made from (none by default): a grid that does not decode is
    // sampled from it once more.
    void setGrey(PlaneView grey) { m_grey = grey; }
    // Sampled grid `index` of the last detection (1 light, 0 dark).
    std::span<const uint8_t> grid(int index, int dimension) const;
    const std::array<PerspectiveMap, kSmallestVariants>& maps() const { return m_maps; }

private:
    // What a grid above the smallest is sampled for: a detection stands whatever its grid (its dimension and
    // alignment guide a thorough read), while a grid only to be decoded is not sampled when its timing
    // modules are off (it would not be decoded).
    enum class GridUse { kDetection, kDecode };

    std::span<uint8_t> gridStorage(int index, int dimension);
    // The finder search of the effort, and the likely triples of its candidates.
    std::vector<qr::FinderCentres> findTriples(Effort effort);
    // Detects and reads the triples whose timing runs between their corners in turn until one reads, at most
    // `budget` of them (the first counted whatever its timing); `firstDimension` is the first one's
    // dimension (none when it gave no detection), and the first becomes the centres a thorough read works
    // from.
    std::optional<QRReading> readTriples(std::span<const qr::FinderCentres> triples, std::size_t budget,
                                         std::optional<int>& firstDimension);
    // Whether the timing row and column hold between the corners, mapped through the parallelogram of the
    // three centres at the dimension their distances give.
    bool timingRunsBetween(const qr::FinderCentres& centres) const;
    // The alignment search (or the four maps of the smallest code) and sampling for a given dimension. The
    // smallest code's bottom-right corner is the parallelogram's unless given.
    std::optional<QRDetection> sample(const qr::FinderCentres& centres, float moduleSize, int dimension, GridUse use,
                                      std::optional<ResultPoint> smallestCorner = std::nullopt);
    // The module size from the run lengths between the centres and the dimension it gives (none when the
    // runs were not found or the count fits no version).
    std::pair<float, std::optional<int>> runLengthGrid(const qr::FinderCentres& centres) const;
    // Module size, dimension and sampling for chosen centres.
    std::optional<QRDetection> detectAt(const qr::FinderCentres& centres);
    std::optional<QRReading> decode(const QRDetection& detection);
    // The detection's grids, then for the smallest code its slanted mappings.
    std::optional<QRReading> readDetection(const QRDetection& detection);
    // One grid of a dimension above 21, mapped through the finder centres and a given fourth point at
    // module position (fourthS, fourthS).
    std::optional<QRDetection> sampleMapped(const qr::FinderCentres& centres, float moduleSize, int dimension,
                                            ResultPoint fourth, float fourthS, GridUse use);
    std::optional<QRReading> decodeMapped(const qr::FinderCentres& centres, float moduleSize, int dimension,
                                          ResultPoint fourth, float fourthS);
    // A code under perspective, whose bottom-right corner lies away from the parallelogram of the finder
    // centres: the corner from the finder patterns' sizes. The smallest code tries it with its neighbours a
    // module away; larger ones map through the alignment pattern searched where the corner puts it, else
    // through the corner.
    std::optional<QRReading> readSlanted(const qr::FinderCentres& centres, float moduleSize, int dimension);
    // What a thorough read adds once the detection (of `dimension`, none when it found no code) read nothing.
    std::optional<QRReading> readThorough(std::optional<int> dimension);

    PlaneView m_image;
    PlaneView m_grey;
    // The last finder search, whose rows a search of every row need not read again.
    std::optional<FinderSearch> m_search;
    FinderRows m_sharedRows;
    std::optional<qr::FinderCentres> m_centres;
    int m_seenTwice = 0;
    // A thorough search that gave no triple: whether two of its candidates show a timing line between them.
    bool m_timingAmongCandidates = false;
    int m_candidateCount = 0;
    bool m_sawTriple = false;
    std::array<PerspectiveMap, kSmallestVariants> m_maps{};
    std::vector<uint8_t> m_modules;
    std::vector<uint8_t> m_greyModules;
    std::vector<float> m_greyValues;
    std::vector<ResultPoint> m_localCentres;
    std::unique_ptr<QRGridDecoder> m_decoder;
};

} // namespace zm
