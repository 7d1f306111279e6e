#include "scanner/engine/QRReader.h"

#include "scanner/engine/FinderSearch.h"
#include "scanner/engine/QRGridDecoder.h"

#include <algorithm>

namespace zm {

namespace {

constexpr float kVariantShift = 0.25f;
constexpr std::array<std::array<float, 2>, QRReader::kSmallestVariants> kVariantOffsets = {
    {{0, 0}, {0, kVariantShift}, {kVariantShift, 0}, {kVariantShift, kVariantShift}}};

} // namespace

QRReader::QRReader()
    : m_modules(kModuleBufferSize),
      m_greyModules(static_cast<std::size_t>(qr::kMaxDimension) * qr::kMaxDimension),
      m_decoder(std::make_unique<QRGridDecoder>()) {}

QRReader::~QRReader() = default;

std::span<uint8_t> QRReader::gridStorage(int index, int dimension)
{
    const std::size_t size = static_cast<std::size_t>(dimension) * dimension;
    return std::span<uint8_t>(m_modules).subspan(index * size, size);
}

std::span<const uint8_t> QRReader::grid(int index, int dimension) const
{
    const std::size_t size = static_cast<std::size_t>(dimension) * dimension;
    if (index < 0 || dimension <= 0 || (index + 1) * size > m_modules.size()) {
        return {};
    }
    return std::span<const uint8_t>(m_modules).subspan(index * size, size);
}

std::optional<QRReading> QRReader::read(PlaneView binary, Effort effort)
{
    m_image = binary;
    std::fill(m_modules.begin(), m_modules.end(), 0);
    const auto triples = findTriples(effort);
    std::optional<int> detectedDimension;
    const std::size_t budget = effort == Effort::kStandard ? kStandardDetections : kThoroughDetections;
    if (auto reading = readTriples(triples, budget, detectedDimension)) {
        return reading;
    }
    if (effort == Effort::kStandard) {
        return std::nullopt;
    }
    return readThorough(detectedDimension);
}

std::optional<QRReading> QRReader::readTriples(std::span<const qr::FinderCentres> triples, std::size_t budget,
                                               std::optional<int>& firstDimension)
{
    m_centres = triples.empty() ? std::nullopt : std::optional<qr::FinderCentres>(triples.front());
    firstDimension.reset();
    std::size_t detections = 0;
    bool laterTimingSeen = false;
    for (std::size_t i = 0; i < triples.size() && detections < budget; ++i) {
        // A triple is detected only when a timing row and column run between its corners: there are none
        // between boxes printed like finder patterns. The first one still counts as tried and guides a
        // thorough read (its recount and slanted mappings) whatever its timing.
        const bool timing = timingRunsBetween(triples[i]);
        if (i > 0 && !timing) {
            continue;
        }
        ++detections;
        const auto detection = timing ? detectAt(triples[i]) : std::nullopt;
        // A thorough read works from the first triple, or from the first after it (whose timing ran between
        // its corners): the first is only the most sighted, and look-alikes are often seen more often.
        if (i == 0 || !laterTimingSeen) {
            laterTimingSeen = i > 0;
            m_centres = triples[i];
            firstDimension = detection ? std::optional<int>(detection->dimension) : std::nullopt;
        }
        if (detection) {
            if (auto reading = readDetection(*detection)) {
                return reading;
            }
            // A later triple showed a code's timing: its alignment pattern, searched from the parallelogram's
            // corner, may be a neighbour's under a tilt, so the slanted mappings are tried at once (the
            // smallest code's detection tried its own).
            if (i > 0 && detection->dimension > qr::kMinDimension) {
                if (auto reading = readSlanted(triples[i], detection->moduleSize, detection->dimension)) {
                    return reading;
                }
            }
        }
    }
    return std::nullopt;
}

bool QRReader::timingRunsBetween(const qr::FinderCentres& centres) const
{
    const auto [moduleSize, dimension] = runLengthGrid(centres);
    if (!dimension) {
        return false;
    }
    const float corner = *dimension - 3.5f;
    const auto map = qr::gridMap(centres, *dimension, qr::estimatedBottomRight(centres), corner, corner);
    if (map && qr::timingPatternHolds(m_image, *map, *dimension)) {
        return true;
    }
    // A code seen at a slant: the parallelogram's corner lies modules off and bends its timing lines.
    const auto slanted = qr::gridMap(centres, *dimension, qr::perspectiveBottomRight(centres), corner, corner);
    return slanted && qr::timingPatternHolds(m_image, *slanted, *dimension);
}

std::optional<QRReading> QRReader::readThorough(std::optional<int> detectedDimension)
{
    if (!sawFinders()) {
        return std::nullopt;
    }
    if (!m_centres) {
        // Two patterns of a code show its timing line between them, or between each and the corner that
        // completes a right angle; pairs of look-alikes seldom do, and every row of a busy frame costs.
        if (!m_timingAmongCandidates) {
            return std::nullopt;
        }
        // Two finder patterns seen twice and the third once at most: a pattern turned far from the rows is
        // crossed with the right proportions by few of them, so every row is scanned (those the search read
        // are not read again).
        const auto triples = qr::likelyFinderTriples(m_search->findOnEveryRow(), kLikelyTriples);
        if (auto reading = readTriples(triples, kThoroughDetections, detectedDimension)) {
            return reading;
        }
        if (!m_centres) {
            return std::nullopt;
        }
    }
    // The run-length module size overstates a code whose dark modules the threshold widened, which at small
    // modules puts the dimension one step off.
    const qr::FinderCentres centres = *m_centres;
    const float hint = (centres.topLeft.moduleSize + centres.topRight.moduleSize + centres.bottomLeft.moduleSize) / 3;
    const auto moduleSize = qr::edgeModuleSize(m_image, centres, hint);
    // The dimensions worth a try: the detection's, the two nearest to the edge count, and the run lengths'
    // count with the finder patterns' own sizes.
    std::array<int, 4> dimensions{};
    int count = 0;
    auto consider = [&](int dimension) {
        if (dimension >= qr::kMinDimension && std::find(dimensions.begin(), dimensions.begin() + count, dimension)
                                                   == dimensions.begin() + count) {
            dimensions[count++] = dimension;
        }
    };
    if (detectedDimension) {
        consider(*detectedDimension);
    }
    if (moduleSize) {
        for (const int dimension : qr::nearestDimensions(centres, *moduleSize)) {
            consider(dimension);
            if (detectedDimension == dimension) {
                continue;
            }
            if (const auto other = sample(centres, *moduleSize, dimension, GridUse::kDecode)) {
                if (auto reading = decode(*other)) {
                    return reading;
                }
            }
        }
    }
    consider(qr::estimateDimension(centres, hint).value_or(0));
    // Then each as seen at a slant, the smallest code's slanted mappings unless the detection tried them.
    const bool triedSlanted = detectedDimension == qr::kMinDimension;
    for (int i = 0; i < count; ++i) {
        if (dimensions[i] == qr::kMinDimension && triedSlanted) {
            continue;
        }
        if (auto reading = readSlanted(centres, moduleSize.value_or(hint), dimensions[i])) {
            return reading;
        }
    }
    return std::nullopt;
}

std::optional<QRReading> QRReader::readDetection(const QRDetection& detection)
{
    if (auto reading = decode(detection)) {
        return reading;
    }
    if (detection.dimension == qr::kMinDimension) {
        return readSlanted(detection.centres, detection.moduleSize, qr::kMinDimension);
    }
    return std::nullopt;
}

std::optional<QRReading> QRReader::readSlanted(const qr::FinderCentres& centres, float moduleSize, int dimension)
{
    const ResultPoint corner = qr::perspectiveBottomRight(centres);
    if (dimension > qr::kMinDimension) {
        // The alignment patterns nearest to where the perspective puts it, then the perspective corner, then
        // the parallelogram's corner (a blurred alignment pattern may have been missed and another taken).
        std::array<AlignmentPattern, AlignmentSearch::kNearestCount> alignments;
        const int count = qr::findSlantedAlignmentPatterns(m_image, centres, dimension, alignments);
        for (int i = 0; i < count; ++i) {
            if (auto reading = decodeMapped(centres, moduleSize, dimension, alignments[i], dimension - 6.5f)) {
                return reading;
            }
        }
        for (const ResultPoint fourth : {corner, qr::estimatedBottomRight(centres)}) {
            if (auto reading = decodeMapped(centres, moduleSize, dimension, fourth, dimension - 3.5f)) {
                return reading;
            }
        }
        return std::nullopt;
    }
    // The smallest code has no alignment pattern to show a slant; the finder patterns' sizes show it, and
    // the corner they give is tried with its neighbours a module away, the decoder's error correction
    // telling the right one.
    for (const auto& [dx, dy] : {std::pair{0.f, 0.f}, {moduleSize, 0.f}, {-moduleSize, 0.f}, {0.f, moduleSize},
                                 {0.f, -moduleSize}}) {
        const auto slanted
            = sample(centres, moduleSize, qr::kMinDimension, GridUse::kDecode, ResultPoint{corner.x + dx, corner.y + dy});
        if (slanted) {
            if (auto reading = decode(*slanted)) {
                return reading;
            }
        }
    }
    return std::nullopt;
}

std::optional<QRReading> QRReader::decodeMapped(const qr::FinderCentres& centres, float moduleSize, int dimension,
                                                ResultPoint fourth, float fourthS)
{
    const auto detection = sampleMapped(centres, moduleSize, dimension, fourth, fourthS, GridUse::kDecode);
    return detection ? decode(*detection) : std::nullopt;
}

std::optional<QRReading> QRReader::decode(const QRDetection& detection)
{
    const int dimension = detection.dimension;
    const std::size_t cells = static_cast<std::size_t>(dimension) * dimension;
    // Most grids of a thorough read are sampled at a dimension or through a mapping that is off; their timing
    // shows it, and they are not worth the decoder's time.
    auto decodeHolding = [&](std::span<const uint8_t> modules) -> std::optional<std::string> {
        if (!qr::timingPatternHolds(modules, dimension)) {
            return std::nullopt;
        }
        return m_decoder->decode(modules, dimension);
    };
    const std::span<const uint8_t> greyModules = std::span<const uint8_t>(m_greyModules).first(cells);
    const std::span<uint8_t> localModules = std::span<uint8_t>(m_greyModules).first(cells);
    for (int index = 0; index < detection.gridCount; ++index) {
        bool mapHolds = qr::timingPatternHolds(grid(index, dimension), dimension);
        auto text = mapHolds ? m_decoder->decode(grid(index, dimension), dimension) : std::nullopt;
        // The binary image may have lost small modules that the grey values at their centres still show. The
        // grey grid is sampled whole only when its timing holds.
        if (!text && m_grey.data && detection.sampled[index]
            && qr::greyTimingHolds(m_grey, m_maps[index], dimension, m_greyValues)
            && qr::sampleGreyGrid(m_grey, m_maps[index], dimension, m_greyModules, m_greyValues)) {
            mapHolds = true;
            text = m_decoder->decode(greyModules, dimension);
        }
        // A bent code: each region through the alignment patterns around it, when the mapping holds at
        // least along the timing row and column.
        if (!text && mapHolds && detection.sampled[index]
            && qr::localModuleCentres(m_image, m_grey, m_maps[index], dimension, m_localCentres)) {
            qr::sampleCentres(m_image, m_localCentres, localModules);
            text = decodeHolding(greyModules);
            if (!text && m_grey.data) {
                qr::sampleGreyCentres(m_grey, m_localCentres, dimension, localModules, m_greyValues);
                text = decodeHolding(greyModules);
            }
        }
        if (text) {
            const qr::FinderCentres& c = detection.centres;
            return QRReading{std::move(*text), (static_cast<int>(c.bottomLeft.x) + static_cast<int>(c.topRight.x)) / 2,
                             (static_cast<int>(c.bottomLeft.y) + static_cast<int>(c.topRight.y)) / 2};
        }
    }
    return std::nullopt;
}

std::vector<qr::FinderCentres> QRReader::findTriples(Effort effort)
{
    // The standard search reads dense rows only around the patterns it finds; the thorough one also below
    // the first, to see more of a small code's patterns.
    const auto rowStep
        = effort == Effort::kStandard ? FinderSearch::RowStep::kSpaced : FinderSearch::RowStep::kDenseBelowFirst;
    m_search.emplace(m_image, rowStep, &m_sharedRows);
    const auto candidates = m_search->find();
    m_candidateCount = static_cast<int>(candidates.size());
    m_seenTwice = static_cast<int>(std::count_if(candidates.begin(), candidates.end(),
                                                 [](const FinderPattern& p) { return p.sightings >= 2; }));
    auto triples = qr::likelyFinderTriples(candidates, kLikelyTriples);
    m_sawTriple = !triples.empty();
    m_timingAmongCandidates = effort == Effort::kThorough && triples.empty() && m_seenTwice >= 2
        && qr::timingLineAmong(m_image, candidates);
    return triples;
}

std::optional<QRDetection> QRReader::detect(Effort effort)
{
    const auto triples = findTriples(effort);
    m_centres = triples.empty() ? std::nullopt : std::optional<qr::FinderCentres>(triples.front());
    return m_centres ? detectAt(*m_centres) : std::nullopt;
}

std::pair<float, std::optional<int>> QRReader::runLengthGrid(const qr::FinderCentres& centres) const
{
    const auto moduleSize = qr::estimateModuleSize(m_image, centres);
    if (!moduleSize) {
        return {0.0f, std::nullopt};
    }
    return {*moduleSize, qr::likelyDimension(centres, *moduleSize)};
}

std::optional<QRDetection> QRReader::detectAt(const qr::FinderCentres& centres)
{
    const auto [moduleSize, dimension] = runLengthGrid(centres);
    if (!dimension) {
        return std::nullopt;
    }
    return sample(centres, moduleSize, *dimension, GridUse::kDetection);
}

std::optional<QRDetection> QRReader::sample(const qr::FinderCentres& centres, float moduleSize, int dimension,
                                           GridUse use, std::optional<ResultPoint> smallestCorner)
{
    if (dimension == qr::kMinDimension) {
        // The smallest code has no alignment pattern: four slightly different mappings are sampled instead.
        QRDetection detection;
        detection.centres = centres;
        detection.moduleSize = moduleSize;
        detection.dimension = dimension;
        const float s = dimension - 3.5f;
        const ResultPoint corner = smallestCorner.value_or(qr::estimatedBottomRight(centres));
        detection.gridCount = kSmallestVariants;
        for (int variant = 0; variant < kSmallestVariants; ++variant) {
            const auto map = qr::gridMap(centres, dimension, corner, s + kVariantOffsets[variant][0],
                                         s + kVariantOffsets[variant][1]);
            m_maps[variant] = map.value_or(PerspectiveMap{});
            detection.sampled[variant] = map && qr::sampleGrid(m_image, *map, dimension, gridStorage(variant, dimension));
        }
        return detection;
    }

    const auto alignment = qr::findAlignmentPattern(m_image, centres, moduleSize, dimension);
    const qr::FourthPoint fourth = qr::fourthPoint(centres, dimension, alignment);
    auto sampled = sampleMapped(centres, moduleSize, dimension, fourth.point, fourth.s, use);
    if (sampled) {
        sampled->alignment = alignment;
    }
    return sampled;
}

std::optional<QRDetection> QRReader::sampleMapped(const qr::FinderCentres& centres, float moduleSize, int dimension,
                                                 ResultPoint fourth, float fourthS, GridUse use)
{
    const auto map = qr::gridMap(centres, dimension, fourth, fourthS, fourthS);
    if (!map) {
        return std::nullopt;
    }
    // A grid only to be decoded is not sampled whole when its timing modules are off: it would not be decoded.
    if ((use == GridUse::kDecode && !qr::timingPatternHolds(m_image, *map, dimension))
        || !qr::sampleGrid(m_image, *map, dimension, gridStorage(0, dimension))) {
        return std::nullopt;
    }
    QRDetection detection;
    detection.centres = centres;
    detection.moduleSize = moduleSize;
    detection.dimension = dimension;
    m_maps[0] = *map;
    detection.gridCount = 1;
    detection.sampled[0] = true;
    return detection;
}

} // namespace zm
