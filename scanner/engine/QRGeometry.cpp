#include "scanner/engine/QRGeometry.h"

#include "scanner/engine/AlignmentSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zm {

namespace {

// Relative size below which a denominator counts as zero.
constexpr float kNearZero = 1e-6f;

} // namespace

std::optional<PerspectiveMap> PerspectiveMap::squareToQuadrilateral(const Quad& quad)
{
    const auto [x0, y0] = quad[0];
    const auto [x1, y1] = quad[1];
    const auto [x2, y2] = quad[2];
    const auto [x3, y3] = quad[3];
    const float dx3 = x0 - x1 + x2 - x3;
    const float dy3 = y0 - y1 + y2 - y3;
    PerspectiveMap m;
    if (dx3 == 0 && dy3 == 0) {
        m = {x1 - x0, y1 - y0, 0, x2 - x1, y2 - y1, 0, x0, y0, 1};
    } else {
        const float dx1 = x1 - x2;
        const float dx2 = x3 - x2;
        const float dy1 = y1 - y2;
        const float dy2 = y3 - y2;
        const float denominator = dx1 * dy2 - dx2 * dy1;
        if (!(std::abs(denominator) > kNearZero * (std::abs(dx1 * dy2) + std::abs(dx2 * dy1)))) {
            return std::nullopt;
        }
        const float a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
        const float a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
        m = {x1 - x0 + a13 * x1, y1 - y0 + a13 * y1, a13, x3 - x0 + a23 * x3, y3 - y0 + a23 * y3, a23, x0, y0, 1};
    }
    if (!m.isFinite() || m.isSingular()) {
        return std::nullopt;
    }
    return m;
}

std::optional<PerspectiveMap> PerspectiveMap::quadrilateralToSquare(const Quad& quad)
{
    const auto toQuad = squareToQuadrilateral(quad);
    if (!toQuad) {
        return std::nullopt;
    }
    const PerspectiveMap m = toQuad->adjugate();
    return m.isFinite() ? std::optional<PerspectiveMap>(m) : std::nullopt;
}

std::optional<PerspectiveMap> PerspectiveMap::quadrilateralToQuadrilateral(const Quad& source, const Quad& destination)
{
    const auto toSquare = quadrilateralToSquare(source);
    const auto fromSquare = squareToQuadrilateral(destination);
    if (!toSquare || !fromSquare) {
        return std::nullopt;
    }
    const PerspectiveMap m = toSquare->followedBy(*fromSquare);
    return m.isFinite() ? std::optional<PerspectiveMap>(m) : std::nullopt;
}

std::optional<ResultPoint> PerspectiveMap::map(float u, float v) const
{
    const float d = a13 * u + a23 * v + a33;
    const float scale = std::abs(a13 * u) + std::abs(a23 * v) + std::abs(a33);
    if (!(std::abs(d) > kNearZero * scale)) {
        return std::nullopt;
    }
    const ResultPoint point{(a11 * u + a21 * v + a31) / d, (a12 * u + a22 * v + a32) / d};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return point;
}

PerspectiveMap PerspectiveMap::adjugate() const
{
    // Rows of the matrix are (a11 a12 a13), (a21 a22 a23), (a31 a32 a33); the adjugate is the transposed
    // cofactor matrix.
    return {a22 * a33 - a23 * a32, a13 * a32 - a12 * a33, a12 * a23 - a13 * a22,
            a23 * a31 - a21 * a33, a11 * a33 - a13 * a31, a13 * a21 - a11 * a23,
            a21 * a32 - a22 * a31, a12 * a31 - a11 * a32, a11 * a22 - a12 * a21};
}

PerspectiveMap PerspectiveMap::followedBy(const PerspectiveMap& t) const
{
    // Row vector (u, v, 1) times this matrix, then times t's.
    return {a11 * t.a11 + a12 * t.a21 + a13 * t.a31, a11 * t.a12 + a12 * t.a22 + a13 * t.a32,
            a11 * t.a13 + a12 * t.a23 + a13 * t.a33,
            a21 * t.a11 + a22 * t.a21 + a23 * t.a31, a21 * t.a12 + a22 * t.a22 + a23 * t.a32,
            a21 * t.a13 + a22 * t.a23 + a23 * t.a33,
            a31 * t.a11 + a32 * t.a21 + a33 * t.a31, a31 * t.a12 + a32 * t.a22 + a33 * t.a32,
            a31 * t.a13 + a32 * t.a23 + a33 * t.a33};
}

bool PerspectiveMap::isSingular() const
{
    const float terms[6] = {a11 * a22 * a33, a12 * a23 * a31, a13 * a21 * a32,
                            a13 * a22 * a31, a11 * a23 * a32, a12 * a21 * a33};
    const float determinant = terms[0] + terms[1] + terms[2] - terms[3] - terms[4] - terms[5];
    float scale = 0;
    for (float term : terms) {
        scale += std::abs(term);
    }
    return !(std::abs(determinant) > kNearZero * scale);
}

bool PerspectiveMap::isFinite() const
{
    for (float a : {a11, a12, a13, a21, a22, a23, a31, a32, a33}) {
        if (!std::isfinite(a)) {
            return false;
        }
    }
    return true;
}

} // namespace zm

namespace zm::qr {

namespace {

// Largest value a float may hold before it is converted to int here.
constexpr float kIntLimit = 1e7f;

int roundHalfUp(float v) { return static_cast<int>(v + 0.5f); }

std::optional<float> oneWayModuleSize(PlaneView image, const FinderPattern& p, const FinderPattern& q)
{
    const int px = static_cast<int>(p.x);
    const int py = static_cast<int>(p.y);
    const int qx = static_cast<int>(q.x);
    const int qy = static_cast<int>(q.y);
    const auto there = blackWhiteBlackRunBothWays(image, px, py, qx, qy);
    const auto back = blackWhiteBlackRunBothWays(image, qx, qy, px, py);
    if (!there || !back) {
        return std::nullopt;
    }
    return (*there + *back) / 14.0f;
}

} // namespace

FinderCentres orderFinderCentres(const FinderPattern& p0, const FinderPattern& p1, const FinderPattern& p2)
{
    const float d01 = distance(p0, p1);
    const float d12 = distance(p1, p2);
    const float d02 = distance(p0, p2);
    FinderPattern b, a, c;
    if (d12 >= d01 && d12 >= d02) {
        b = p0, a = p1, c = p2;
    } else if (d02 >= d12 && d02 >= d01) {
        b = p1, a = p0, c = p2;
    } else {
        b = p2, a = p0, c = p1;
    }
    if ((c.y - b.y) * (a.x - b.x) < (c.x - b.x) * (a.y - b.y)) {
        std::swap(a, c);
    }
    return FinderCentres{b, a, c};
}

std::optional<FinderCentres> chooseFinderCentres(std::span<const FinderPattern> candidates)
{
    std::vector<FinderPattern> kept;
    for (const FinderPattern& candidate : candidates) {
        if (candidate.sightings >= 2) {
            kept.push_back(candidate);
        }
    }
    if (kept.size() < 3) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            if (kept[i].sightings < kept[j].sightings) {
                std::swap(kept[i], kept[j]);
            }
        }
    }
    return orderFinderCentres(kept[0], kept[1], kept[2]);
}

namespace {

// Limits of a code's corners seen at a slant: module sizes and side lengths within a factor of two, the
// sides' angle within about 53 degrees of a right angle, and at least a version-1 code's 14 modules apart
// as the rows see them (a pattern turned 45 degrees from the rows measures modules up to 1.41 times as
// wide, a tilt and the threshold a little more) and at most the largest's.
constexpr float kMaxSizeRatio = 2.0f;
constexpr float kMaxSideRatio = 2.0f;
constexpr float kMaxCosine = 0.6f;
constexpr float kMinModulesApart = 8.5f;
constexpr float kMaxModulesApart = 180.0f;
// Triples of the most sighted candidates only: look-alikes cost a bounded amount.
constexpr std::size_t kTripleCandidates = 20;

// The candidates seen at least twice, the most sighted first, at most kTripleCandidates of them.
std::vector<FinderPattern> mostSighted(std::span<const FinderPattern> candidates)
{
    std::vector<FinderPattern> kept;
    for (const FinderPattern& candidate : candidates) {
        if (candidate.sightings >= 2) {
            kept.push_back(candidate);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FinderPattern& a, const FinderPattern& b) { return a.sightings > b.sightings; });
    kept.resize(std::min(kept.size(), kTripleCandidates));
    return kept;
}

bool sameCorners(const FinderCentres& a, const FinderCentres& b)
{
    auto same = [](const FinderPattern& p, const FinderPattern& q) { return p.x == q.x && p.y == q.y; };
    return same(a.topLeft, b.topLeft) && same(a.topRight, b.topRight) && same(a.bottomLeft, b.bottomLeft);
}

} // namespace

std::optional<float> cornerMisfit(const FinderCentres& centres)
{
    const FinderPattern& tl = centres.topLeft;
    const FinderPattern& tr = centres.topRight;
    const FinderPattern& bl = centres.bottomLeft;
    const float smallest = std::min({tl.moduleSize, tr.moduleSize, bl.moduleSize});
    const float largest = std::max({tl.moduleSize, tr.moduleSize, bl.moduleSize});
    const float across = distance(tl, tr);
    const float down = distance(tl, bl);
    if (!(smallest > 0) || !(across > 0) || !(down > 0)) {
        return std::nullopt;
    }
    const float sizeRatio = largest / smallest;
    const float sideRatio = std::max(across, down) / std::min(across, down);
    const float cosine = ((tr.x - tl.x) * (bl.x - tl.x) + (tr.y - tl.y) * (bl.y - tl.y)) / (across * down);
    const float modulesApart = (across + down) / (tl.moduleSize + tr.moduleSize + bl.moduleSize) * 1.5f;
    if (!(sizeRatio <= kMaxSizeRatio) || !(sideRatio <= kMaxSideRatio) || !(std::abs(cosine) <= kMaxCosine)
        || !(modulesApart >= kMinModulesApart) || !(modulesApart <= kMaxModulesApart)) {
        return std::nullopt;
    }
    const float sizes = std::log(sizeRatio);
    const float sides = std::log(sideRatio);
    return sizes * sizes + sides * sides + cosine * cosine;
}

std::vector<FinderCentres> likelyFinderTriples(std::span<const FinderPattern> candidates, std::size_t limit)
{
    std::vector<FinderCentres> triples;
    const auto first = chooseFinderCentres(candidates);
    if (!first || limit == 0) {
        return triples;
    }
    if (cornerMisfit(*first)) {
        triples.push_back(*first);
    }
    const std::vector<FinderPattern> kept = mostSighted(candidates);
    struct Scored {
        float misfit;
        FinderCentres centres;
    };
    std::vector<Scored> scored;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            for (std::size_t k = j + 1; k < kept.size(); ++k) {
                const FinderCentres centres = orderFinderCentres(kept[i], kept[j], kept[k]);
                if (sameCorners(centres, *first)) {
                    continue;
                }
                if (const auto misfit = cornerMisfit(centres)) {
                    scored.push_back({*misfit, centres});
                }
            }
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.misfit < b.misfit; });
    for (const Scored& s : scored) {
        if (triples.size() >= limit) {
            break;
        }
        triples.push_back(s.centres);
    }
    return triples;
}

std::optional<float> blackWhiteBlackRun(PlaneView image, int fromX, int fromY, int toX, int toY)
{
    const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
    if (steep) {
        std::swap(fromX, fromY);
        std::swap(toX, toY);
    }
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    int error = -dx >> 1;
    const int xStep = fromX < toX ? 1 : -1;
    const int yStep = fromY < toY ? 1 : -1;
    int state = 0;
    const int xLimit = toX + xStep;
    for (int x = fromX, y = fromY; x != xLimit; x += xStep) {
        const bool dark = steep ? image.dark(y, x) : image.dark(x, y);
        // Dark, then light, then dark again: light advances states 0 and 2, dark advances state 1.
        if ((state == 1) == dark) {
            if (state == 2) {
                return std::hypot(static_cast<float>(x - fromX), static_cast<float>(y - fromY));
            }
            ++state;
        }
        error += dy;
        if (error > 0) {
            if (y == toY) {
                break;
            }
            y += yStep;
            error -= dx;
        }
    }
    if (state == 2) {
        return std::hypot(static_cast<float>(toX + xStep - fromX), static_cast<float>(toY - fromY));
    }
    return std::nullopt;
}

std::optional<float> blackWhiteBlackRunBothWays(PlaneView image, int fromX, int fromY, int toX, int toY)
{
    if (!image.contains(fromX, fromY)) {
        return std::nullopt;
    }
    const auto towards = blackWhiteBlackRun(image, fromX, fromY, toX, toY);
    if (!towards) {
        return std::nullopt;
    }
    float scale = 1.0f;
    int otherX = fromX - (toX - fromX);
    if (otherX < 0) {
        scale = fromX / static_cast<float>(fromX - otherX);
        otherX = 0;
    } else if (otherX >= image.width) {
        scale = (image.width - 1 - fromX) / static_cast<float>(otherX - fromX);
        otherX = image.width - 1;
    }
    int otherY = static_cast<int>(fromY - (toY - fromY) * scale);
    scale = 1.0f;
    if (otherY < 0) {
        scale = fromY / static_cast<float>(fromY - otherY);
        otherY = 0;
    } else if (otherY >= image.height) {
        scale = (image.height - 1 - fromY) / static_cast<float>(otherY - fromY);
        otherY = image.height - 1;
    }
    otherX = static_cast<int>(fromX + (otherX - fromX) * scale);
    const auto away = blackWhiteBlackRun(image, fromX, fromY, otherX, otherY);
    if (!away) {
        return std::nullopt;
    }
    return *towards + *away - 1.0f;
}

std::optional<float> estimateModuleSize(PlaneView image, const FinderCentres& centres)
{
    const auto across = oneWayModuleSize(image, centres.topLeft, centres.topRight);
    const auto down = oneWayModuleSize(image, centres.topLeft, centres.bottomLeft);
    if (!across || !down) {
        return std::nullopt;
    }
    const float size = (*across + *down) / 2.0f;
    if (!std::isfinite(size) || size <= 0) {
        return std::nullopt;
    }
    return size;
}

namespace {

// The module count across the code from the centres' distances, before the mod-4 correction.
std::optional<int> roundedModuleCount(const FinderCentres& centres, float moduleSize)
{
    if (!(moduleSize > 0)) {
        return std::nullopt;
    }
    const float across = distance(centres.topLeft, centres.topRight) / moduleSize;
    const float down = distance(centres.topLeft, centres.bottomLeft) / moduleSize;
    if (!(across < kIntLimit) || !(down < kIntLimit)) {
        return std::nullopt;
    }
    return (roundHalfUp(across) + roundHalfUp(down)) / 2 + 7;
}

} // namespace

std::optional<int> estimateDimension(const FinderCentres& centres, float moduleSize)
{
    const auto count = roundedModuleCount(centres, moduleSize);
    if (!count) {
        return std::nullopt;
    }
    int dimension = *count;
    switch (dimension & 3) {
    case 0:
        ++dimension;
        break;
    case 2:
        --dimension;
        break;
    case 3:
        return std::nullopt;
    default:
        break;
    }
    if (dimension < kMinDimension || dimension > kMaxDimension) {
        return std::nullopt;
    }
    return dimension;
}

namespace {

// The distance from `from` along the unit direction (dx, dy) to the first dark-to-light edge plus the
// distance to the next light-to-dark edge; an edge lies midway between the last pixel of one colour and the
// first of the other. Pixel i covers [i, i + 1), as the finder centres do.
std::optional<float> ringEdgeSum(PlaneView image, ResultPoint from, float dx, float dy, float limit)
{
    const float step = 1.0f / std::max(std::abs(dx), std::abs(dy));
    bool inCore = true;
    float sum = 0;
    for (int i = 0; i * step <= limit; ++i) {
        const float t = i * step;
        const int x = static_cast<int>(std::floor(from.x + t * dx));
        const int y = static_cast<int>(std::floor(from.y + t * dy));
        if (!image.contains(x, y)) {
            return std::nullopt;
        }
        const bool dark = image.dark(x, y);
        if (i == 0 && !dark) {
            return std::nullopt;
        }
        if (inCore && !dark) {
            sum += t - step / 2;
            inCore = false;
        } else if (!inCore && dark) {
            return sum + t - step / 2;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<float> edgeModuleSize(PlaneView image, const FinderCentres& centres, float hint)
{
    if (!(hint > 0) || !(hint < kIntLimit)) {
        return std::nullopt;
    }
    const float limit = 5 * hint;
    float sum = 0;
    int walks = 0;
    for (const FinderPattern* corner : {&centres.topRight, &centres.bottomLeft}) {
        const float length = distance(centres.topLeft, *corner);
        if (!(length > 0)) {
            return std::nullopt;
        }
        const float dx = (corner->x - centres.topLeft.x) / length;
        const float dy = (corner->y - centres.topLeft.y) / length;
        for (const auto& [from, sign] : {std::pair<ResultPoint, float>{centres.topLeft, 1.0f},
                                         {centres.topLeft, -1.0f}, {*corner, 1.0f}, {*corner, -1.0f}}) {
            const auto edges = ringEdgeSum(image, from, sign * dx, sign * dy, limit);
            if (!edges) {
                return std::nullopt;
            }
            sum += *edges;
            ++walks;
        }
    }
    return sum / (4.0f * walks);
}

std::optional<int> likelyDimension(const FinderCentres& centres, float moduleSize)
{
    const auto count = roundedModuleCount(centres, moduleSize);
    if (count && (*count & 3) == 3 && *count > kMinDimension && *count < kMaxDimension) {
        return nearestDimensions(centres, moduleSize)[0];
    }
    return estimateDimension(centres, moduleSize);
}

std::array<int, 2> nearestDimensions(const FinderCentres& centres, float moduleSize)
{
    const float across = distance(centres.topLeft, centres.topRight) / moduleSize;
    const float down = distance(centres.topLeft, centres.bottomLeft) / moduleSize;
    float count = (across + down) / 2.0f + 7.0f;
    if (!(count >= kMinDimension)) {
        count = kMinDimension;
    } else if (!(count <= kMaxDimension)) {
        count = kMaxDimension;
    }
    // The valid dimensions on either side of the count.
    const int below = kMinDimension + 4 * static_cast<int>((count - kMinDimension) / 4);
    const int above = std::min(below + 4, kMaxDimension);
    if (below == above) {
        return {below, below - 4};
    }
    return count - below <= above - count ? std::array<int, 2>{below, above} : std::array<int, 2>{above, below};
}

ResultPoint estimatedBottomRight(const FinderCentres& centres)
{
    return {centres.topRight.x - centres.topLeft.x + centres.bottomLeft.x,
            centres.topRight.y - centres.topLeft.y + centres.bottomLeft.y};
}

ResultPoint perspectiveBottomRight(const FinderCentres& centres)
{
    // Along a slant, run lengths shrink about as the square of the projective weight: with the top-left's
    // weight 1, the other two weigh the square root of topLeft.moduleSize / their module size, and the
    // corner is their weighted parallelogram point.
    const FinderPattern& tl = centres.topLeft;
    const FinderPattern& tr = centres.topRight;
    const FinderPattern& bl = centres.bottomLeft;
    if (!(tl.moduleSize > 0) || !(tr.moduleSize > 0) || !(bl.moduleSize > 0)) {
        return estimatedBottomRight(centres);
    }
    const float right = std::sqrt(tl.moduleSize / tr.moduleSize);
    const float below = std::sqrt(tl.moduleSize / bl.moduleSize);
    const float corner = right + below - 1;
    const ResultPoint point{(right * tr.x + below * bl.x - tl.x) / corner, (right * tr.y + below * bl.y - tl.y) / corner};
    if (!(corner > 0.5f) || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return estimatedBottomRight(centres);
    }
    return point;
}

std::optional<AlignmentPattern> findAlignmentPattern(PlaneView image, const FinderCentres& centres, float moduleSize,
                                                     int dimension)
{
    const ResultPoint corner = estimatedBottomRight(centres);
    const float k = 1.0f - 3.0f / static_cast<float>(dimension - 7);
    const float estimateX = centres.topLeft.x + k * (corner.x - centres.topLeft.x);
    const float estimateY = centres.topLeft.y + k * (corner.y - centres.topLeft.y);
    if (!(std::abs(estimateX) < kIntLimit) || !(std::abs(estimateY) < kIntLimit)) {
        return std::nullopt;
    }
    const int estX = static_cast<int>(estimateX);
    const int estY = static_cast<int>(estimateY);
    for (const int factor : {4, 8, 16}) {
        const float allowanceF = factor * moduleSize;
        if (!(allowanceF < kIntLimit)) {
            break;
        }
        const int allowance = static_cast<int>(allowanceF);
        const int left = std::max(0, estX - allowance);
        const int right = std::min(estX + allowance, image.width - 1);
        const int top = std::max(0, estY - allowance);
        const int bottom = std::min(estY + allowance, image.height - 1);
        const auto pattern = AlignmentSearch(image, left, top, right - left, bottom - top, moduleSize).find();
        if (pattern && pattern->x != 0) {
            return pattern;
        }
    }
    return std::nullopt;
}

int findSlantedAlignmentPatterns(PlaneView image, const FinderCentres& centres, int dimension,
                                 std::array<AlignmentPattern, AlignmentSearch::kNearestCount>& candidates)
{
    if (dimension <= kMinDimension) {
        return 0;
    }
    const float corner = dimension - 3.5f;
    const float at = dimension - 6.5f;
    const auto map = gridMap(centres, dimension, perspectiveBottomRight(centres), corner, corner);
    const auto estimate = map ? map->map(at, at) : std::nullopt;
    const float moduleSize = centres.topRight.moduleSize + centres.bottomLeft.moduleSize - centres.topLeft.moduleSize;
    if (!estimate || !(moduleSize >= 1) || !(moduleSize < kIntLimit) || !(std::abs(estimate->x) < kIntLimit)
        || !(std::abs(estimate->y) < kIntLimit)) {
        return 0;
    }
    const int estX = static_cast<int>(estimate->x);
    const int estY = static_cast<int>(estimate->y);
    for (const int factor : {4, 8}) {
        const int allowance = static_cast<int>(factor * moduleSize);
        const int left = std::max(0, estX - allowance);
        const int right = std::min(estX + allowance, image.width - 1);
        const int top = std::max(0, estY - allowance);
        const int bottom = std::min(estY + allowance, image.height - 1);
        if (right <= left || bottom <= top) {
            return 0;
        }
        const int count = AlignmentSearch(image, left, top, right - left, bottom - top, moduleSize).findNearest(candidates);
        if (count > 0) {
            return count;
        }
    }
    return 0;
}

FourthPoint fourthPoint(const FinderCentres& centres, int dimension, const std::optional<AlignmentPattern>& alignment)
{
    if (alignment && alignment->x > 0.5f) {
        return {*alignment, dimension - 6.5f};
    }
    return {estimatedBottomRight(centres), dimension - 3.5f};
}

std::optional<PerspectiveMap> gridMap(const FinderCentres& centres, int dimension, ResultPoint fourth, float fourthU,
                                      float fourthV)
{
    const float low = 3.5f;
    const float high = dimension - 3.5f;
    const PerspectiveMap::Quad source = {{{low, low}, {high, low}, {fourthU, fourthV}, {low, high}}};
    const PerspectiveMap::Quad destination = {{centres.topLeft, centres.topRight, fourth, centres.bottomLeft}};
    return PerspectiveMap::quadrilateralToQuadrilateral(source, destination);
}

namespace {

// The centre of module (k, r) through the mapping, a point just outside an edge moved onto it; nothing when
// it could not be mapped or left the image.
std::optional<ResultPoint> moduleCentre(PlaneView image, const PerspectiveMap& map, int k, int r)
{
    const auto mapped = map.map(k + 0.5f, r + 0.5f);
    if (!mapped) {
        return std::nullopt;
    }
    const float width = static_cast<float>(image.width);
    const float height = static_cast<float>(image.height);
    float x = mapped->x;
    float y = mapped->y;
    if (std::trunc(x) == -1.0f) {
        x = 0;
    } else if (std::trunc(x) == width) {
        x = width - 1;
    }
    if (std::trunc(y) == -1.0f) {
        y = 0;
    } else if (std::trunc(y) == height) {
        y = height - 1;
    }
    if (y < 0 || y >= height || x < 0 || x >= width || !image.contains(static_cast<int>(x), static_cast<int>(y))) {
        return std::nullopt;
    }
    return ResultPoint{x, y};
}

// The module (k, r) through the mapping, 1 light and 0 dark; nothing when its centre could not be mapped or
// left the image.
std::optional<uint8_t> sampleModule(PlaneView image, const PerspectiveMap& map, int k, int r)
{
    const auto centre = moduleCentre(image, map, k, r);
    if (!centre) {
        return std::nullopt;
    }
    return image.dark(static_cast<int>(centre->x), static_cast<int>(centre->y)) ? 0 : 1;
}

// The grey value at a point, interpolated between the four pixels around it (pixel centres at +0.5).
float interpolatedGrey(PlaneView grey, ResultPoint point)
{
    const float x = point.x - 0.5f;
    const float y = point.y - 0.5f;
    const float left = std::floor(x);
    const float top = std::floor(y);
    const float fx = x - left;
    const float fy = y - top;
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(top);
    const float upper = (1 - fx) * grey.clamped(x0, y0) + fx * grey.clamped(x0 + 1, y0);
    const float lower = (1 - fx) * grey.clamped(x0, y0 + 1) + fx * grey.clamped(x0 + 1, y0 + 1);
    return (1 - fy) * upper + fy * lower;
}

// Whether the timing row and column, module (i, 6) and (6, i) from `module(k, r)` (1 light, 0 dark, or
// nothing), are at most a quarter off; a module that is nothing counts as off. Sampling stops once more
// than a quarter are off: most mappings checked (look-alike triples) are off by half.
template <typename Module>
bool timingHolds(int dimension, Module module)
{
    if (dimension < kMinDimension) {
        return false;
    }
    constexpr int kTimingLine = 6;
    const int count = 2 * (dimension - 16);
    int wrong = 0;
    for (int i = 8; i + 8 < dimension; ++i) {
        const uint8_t expected = i % 2 == 0 ? 0 : 1;
        wrong += module(i, kTimingLine) != std::optional<uint8_t>(expected) ? 1 : 0;
        wrong += module(kTimingLine, i) != std::optional<uint8_t>(expected) ? 1 : 0;
        if (4 * wrong > count) {
            return false;
        }
    }
    return true;
}

} // namespace

bool sampleGrid(PlaneView image, const PerspectiveMap& map, int dimension, std::span<uint8_t> grid)
{
    const std::size_t cells = static_cast<std::size_t>(dimension) * dimension;
    if (dimension <= 0 || grid.size() < cells) {
        return false;
    }
    std::fill(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(cells), 0);
    for (int r = 0; r < dimension; ++r) {
        for (int k = 0; k < dimension; ++k) {
            const auto module = sampleModule(image, map, k, r);
            if (!module) {
                return false;
            }
            grid[static_cast<std::size_t>(r) * dimension + k] = *module;
        }
    }
    return true;
}

namespace {

constexpr int kGreyWindowRadius = 2;

// Module (k, r)'s grey value against the modules within two of it: the mean of their mean and of their
// extremes' midpoint, so that a window mostly dark or mostly light still splits at its contrast. 1 light.
uint8_t thresholdModule(std::span<const float> values, int dimension, int k, int r)
{
    float sum = 0;
    float low = 255;
    float high = 0;
    int count = 0;
    for (int wr = std::max(0, r - kGreyWindowRadius); wr <= std::min(dimension - 1, r + kGreyWindowRadius); ++wr) {
        for (int wk = std::max(0, k - kGreyWindowRadius); wk <= std::min(dimension - 1, k + kGreyWindowRadius); ++wk) {
            const float value = values[static_cast<std::size_t>(wr) * dimension + wk];
            sum += value;
            low = std::min(low, value);
            high = std::max(high, value);
            ++count;
        }
    }
    const float threshold = (sum / count + (low + high) / 2) / 2;
    return values[static_cast<std::size_t>(r) * dimension + k] > threshold ? 1 : 0;
}

void thresholdModules(std::span<const float> values, int dimension, std::span<uint8_t> grid)
{
    for (int r = 0; r < dimension; ++r) {
        for (int k = 0; k < dimension; ++k) {
            grid[static_cast<std::size_t>(r) * dimension + k] = thresholdModule(values, dimension, k, r);
        }
    }
}

} // namespace

bool sampleGreyGrid(PlaneView grey, const PerspectiveMap& map, int dimension, std::span<uint8_t> grid,
                    std::vector<float>& values)
{
    const std::size_t cells = static_cast<std::size_t>(dimension) * dimension;
    if (dimension <= 0 || grid.size() < cells) {
        return false;
    }
    values.resize(cells);
    for (int r = 0; r < dimension; ++r) {
        for (int k = 0; k < dimension; ++k) {
            const auto centre = moduleCentre(grey, map, k, r);
            if (!centre) {
                return false;
            }
            values[static_cast<std::size_t>(r) * dimension + k] = interpolatedGrey(grey, *centre);
        }
    }
    thresholdModules(values, dimension, grid);
    return true;
}

bool greyTimingHolds(PlaneView grey, const PerspectiveMap& map, int dimension, std::vector<float>& values)
{
    constexpr int kTimingLine = 6;
    if (dimension < kMinDimension) {
        return false;
    }
    values.resize(static_cast<std::size_t>(dimension) * dimension);
    // The timing modules' windows lie within two rows of row 6 and two columns of column 6.
    auto inBand = [](int index) { return std::abs(index - kTimingLine) <= kGreyWindowRadius; };
    for (int r = 0; r < dimension; ++r) {
        for (int k = 0; k < dimension; ++k) {
            if (!inBand(r) && !inBand(k)) {
                continue;
            }
            const auto centre = moduleCentre(grey, map, k, r);
            if (!centre) {
                return false;
            }
            values[static_cast<std::size_t>(r) * dimension + k] = interpolatedGrey(grey, *centre);
        }
    }
    return timingHolds(dimension, [&](int k, int r) { return std::optional<uint8_t>(thresholdModule(values, dimension, k, r)); });
}

int alignmentPositions(int dimension, std::array<int, kMaxAlignmentPositions>& positions)
{
    const int version = (dimension - 17) / 4;
    if (version < 2 || version > 40 || dimension != 17 + 4 * version) {
        return 0;
    }
    // The first at 6 and the last 7 from the far edge, the others spaced evenly between by an even step (26
    // for version 32, whose rounding would give 28).
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    positions[0] = 6;
    for (int i = count - 1, position = dimension - 7; i >= 1; --i, position -= step) {
        positions[i] = position;
    }
    return count;
}

namespace {

// How much lighter the ring one module out is than the centre and the ring two out, from the 25 values a
// module apart, `value(i, j)` for i, j in -2..2; nothing when that is under three quarters of their spread
// (data modules seldom show a light ring all round).
template <typename Value>
std::optional<float> alignmentRingContrast(Value value)
{
    float light = 0;
    float dark = 0;
    float lowest = 255;
    float highest = 0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const float v = value(i, j);
            (std::max(std::abs(i), std::abs(j)) == 1 ? light : dark) += v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    const float contrast = light / 8 - dark / 17;
    if (!(4 * contrast >= 3 * (highest - lowest))) {
        return std::nullopt;
    }
    return contrast;
}

// An alignment pattern's centre near `predicted`, from the grey image, `across` and `down` one module along
// the code's rows and columns: within three modules (as far as the binary search looks), the point of the
// most ring contrast at half a module's steps (the values sampled once on a half-module lattice), then at a
// quarter's around it; at least a sixteenth of the grey range. Spread ink closes the light ring in the
// binary image before it does in the grey values.
std::optional<ResultPoint> greyAlignmentCentre(PlaneView grey, ResultPoint predicted, ResultPoint across, ResultPoint down)
{
    constexpr int kReach = 6;             // half modules each way the centre may lie
    constexpr int kSide = 2 * kReach + 9; // and the two modules round it
    auto point = [&](ResultPoint from, float a, float b) {
        return ResultPoint{from.x + a * across.x + b * down.x, from.y + a * across.y + b * down.y};
    };
    std::array<float, kSide * kSide> lattice{};
    for (int b = 0; b < kSide; ++b) {
        for (int a = 0; a < kSide; ++a) {
            lattice[b * kSide + a] = interpolatedGrey(grey, point(predicted, (a - kSide / 2) / 2.0f, (b - kSide / 2) / 2.0f));
        }
    }
    float best = 16;
    std::optional<ResultPoint> centre;
    for (int b = -kReach; b <= kReach; ++b) {
        for (int a = -kReach; a <= kReach; ++a) {
            const auto contrast = alignmentRingContrast([&](int i, int j) {
                return lattice[(b + 2 * j + kSide / 2) * kSide + a + 2 * i + kSide / 2];
            });
            if (contrast && *contrast > best) {
                best = *contrast;
                centre = point(predicted, a / 2.0f, b / 2.0f);
            }
        }
    }
    if (const auto coarse = centre) {
        for (const auto& [a, b] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
            const ResultPoint at = point(*coarse, a / 4.0f, b / 4.0f);
            const auto contrast = alignmentRingContrast(
                [&](int i, int j) { return interpolatedGrey(grey, point(at, static_cast<float>(i), static_cast<float>(j))); });
            if (contrast && *contrast > best) {
                best = *contrast;
                centre = at;
            }
        }
    }
    return centre;
}

} // namespace

bool localModuleCentres(PlaneView image, PlaneView grey, const PerspectiveMap& map, int dimension,
                        std::vector<ResultPoint>& centres)
{
    std::array<int, kMaxAlignmentPositions> positions{};
    const int count = alignmentPositions(dimension, positions);
    if (count < 3) {
        return false;
    }
    // Nodes at the alignment patterns' centres, row by row: each searched near where the mapping puts it,
    // moved as far as its found neighbours above and to the left lie from their own places, so that a bend
    // that grows across the code is followed. The three nodes at finder patterns stay where the mapping puts
    // them: it passes through the finder centres.
    std::array<ResultPoint, kMaxAlignmentPositions * kMaxAlignmentPositions> nodes{};
    std::array<ResultPoint, kMaxAlignmentPositions * kMaxAlignmentPositions> shifts{};
    std::array<bool, kMaxAlignmentPositions * kMaxAlignmentPositions> found{};
    int searched = 0;
    int seen = 0;
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
            const int at = j * count + i;
            const float u = positions[i] + 0.5f;
            const float v = positions[j] + 0.5f;
            const auto mapped = map.map(u, v);
            const auto across = map.map(u + 1, v);
            const auto down = map.map(u, v + 1);
            if (!mapped || !across || !down) {
                return false;
            }
            const bool atFinder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (j == 0 && i == count - 1);
            if (atFinder) {
                nodes[at] = *mapped;
                found[at] = true;
                continue;
            }
            ResultPoint shift{0, 0};
            int neighbours = 0;
            for (const int neighbour : {i > 0 ? at - 1 : -1, j > 0 ? at - count : -1, i > 0 && j > 0 ? at - count - 1 : -1}) {
                if (neighbour >= 0 && found[neighbour]) {
                    shift.x += shifts[neighbour].x;
                    shift.y += shifts[neighbour].y;
                    ++neighbours;
                }
            }
            if (neighbours > 0) {
                shift = {shift.x / neighbours, shift.y / neighbours};
            }
            const ResultPoint predicted{mapped->x + shift.x, mapped->y + shift.y};
            nodes[at] = predicted;
            const float moduleSize = (distance(*mapped, *across) + distance(*mapped, *down)) / 2;
            ++searched;
            if (!(moduleSize >= 1) || !(std::abs(predicted.x) < kIntLimit) || !(std::abs(predicted.y) < kIntLimit)) {
                continue;
            }
            const int allowance = static_cast<int>(3 * moduleSize);
            const int left = std::max(0, static_cast<int>(predicted.x) - allowance);
            const int right = std::min(static_cast<int>(predicted.x) + allowance, image.width - 1);
            const int top = std::max(0, static_cast<int>(predicted.y) - allowance);
            const int bottom = std::min(static_cast<int>(predicted.y) + allowance, image.height - 1);
            if (right <= left || bottom <= top) {
                continue;
            }
            std::array<AlignmentPattern, AlignmentSearch::kNearestCount> nearest;
            std::optional<ResultPoint> centre;
            if (AlignmentSearch(image, left, top, right - left, bottom - top, moduleSize).findNearest(nearest) > 0) {
                centre = nearest[0];
            } else if (grey.data) {
                centre = greyAlignmentCentre(grey, predicted, {across->x - mapped->x, across->y - mapped->y},
                                             {down->x - mapped->x, down->y - mapped->y});
            }
            if (centre) {
                nodes[at] = *centre;
                shifts[at] = {centre->x - mapped->x, centre->y - mapped->y};
                found[at] = true;
                ++seen;
            }
        }
    }
    // With most patterns missing the nodes are the mapping's own points: nothing better than its grid.
    if (2 * seen < searched) {
        return false;
    }
    // One mapping per cell between four nodes; the modules beyond the outer nodes take the outer cells'.
    const int cellsAcross = count - 1;
    std::array<PerspectiveMap, (kMaxAlignmentPositions - 1) * (kMaxAlignmentPositions - 1)> cells{};
    for (int j = 0; j < cellsAcross; ++j) {
        for (int i = 0; i < cellsAcross; ++i) {
            const float u0 = positions[i] + 0.5f;
            const float u1 = positions[i + 1] + 0.5f;
            const float v0 = positions[j] + 0.5f;
            const float v1 = positions[j + 1] + 0.5f;
            const PerspectiveMap::Quad source = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
            const PerspectiveMap::Quad destination
                = {{nodes[j * count + i], nodes[j * count + i + 1], nodes[(j + 1) * count + i + 1], nodes[(j + 1) * count + i]}};
            const auto cell = PerspectiveMap::quadrilateralToQuadrilateral(source, destination);
            if (!cell) {
                return false;
            }
            cells[j * cellsAcross + i] = *cell;
        }
    }
    auto cellOf = [&](int module) {
        int cell = 0;
        while (cell + 1 < cellsAcross && positions[cell + 1] <= module) {
            ++cell;
        }
        return cell;
    };
    centres.resize(static_cast<std::size_t>(dimension) * dimension);
    for (int r = 0; r < dimension; ++r) {
        const int row = cellOf(r);
        for (int k = 0; k < dimension; ++k) {
            const auto centre = moduleCentre(image, cells[row * cellsAcross + cellOf(k)], k, r);
            if (!centre) {
                return false;
            }
            centres[static_cast<std::size_t>(r) * dimension + k] = *centre;
        }
    }
    return true;
}

void sampleCentres(PlaneView image, std::span<const ResultPoint> centres, std::span<uint8_t> grid)
{
    for (std::size_t i = 0; i < centres.size() && i < grid.size(); ++i) {
        grid[i] = image.dark(static_cast<int>(centres[i].x), static_cast<int>(centres[i].y)) ? 0 : 1;
    }
}

void sampleGreyCentres(PlaneView grey, std::span<const ResultPoint> centres, int dimension, std::span<uint8_t> grid,
                       std::vector<float>& values)
{
    values.resize(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        values[i] = interpolatedGrey(grey, centres[i]);
    }
    thresholdModules(values, dimension, grid);
}

bool timingLineBetween(PlaneView image, ResultPoint from, ResultPoint to, ResultPoint inside, float rowModuleSize)
{
    const float length = distance(from, to);
    if (!(rowModuleSize > 0) || !(length > 0)) {
        return false;
    }
    const float ux = (to.x - from.x) / length;
    const float uy = (to.y - from.y) / length;
    // A row crosses a pattern turned with the line at a slant: its modules measure wider than they are.
    const float moduleSize = rowModuleSize * std::max(std::abs(ux), std::abs(uy));
    // The timing modules lie 4.5 modules and more from either centre (past the pattern and its separator).
    const float modules = length / moduleSize;
    const float timingModules = modules - 9;
    if (!(timingModules >= 3) || !(modules <= kMaxModulesApart)) {
        return false;
    }
    // Three modules towards the inside, across the line.
    const float side = (inside.x - from.x) * -uy + (inside.y - from.y) * ux >= 0 ? 1.f : -1.f;
    const float startX = from.x + ux * 4.5f * moduleSize - side * uy * 3 * moduleSize;
    const float startY = from.y + uy * 4.5f * moduleSize + side * ux * 3 * moduleSize;
    const int steps = static_cast<int>(timingModules * moduleSize);
    // A colour counts once it holds for a third of a module: a speck of noise is no module.
    const int settle = std::max(1, static_cast<int>(moduleSize / 3));
    int changes = 0;
    int run = 0;
    int longest = 0;
    int held = 0;
    bool colour = image.dark(static_cast<int>(startX), static_cast<int>(startY));
    for (int i = 1; i <= steps; ++i) {
        const bool dark = image.dark(static_cast<int>(startX + ux * static_cast<float>(i)),
                                     static_cast<int>(startY + uy * static_cast<float>(i)));
        ++run;
        held = dark != colour ? held + 1 : 0;
        if (held == settle) {
            ++changes;
            longest = std::max(longest, run - held);
            run = held;
            held = 0;
            colour = dark;
        }
    }
    longest = std::max(longest, run);
    // Blur merges some modules and noise splits a few: at least half the colour changes of the timing
    // modules, not many more, and no run over three modules (perspective makes the near ones larger). Three
    // quarters of the changes and runs under 2.5 modules refused noisy codes turned far from the rows.
    const float expected = timingModules - 1;
    return static_cast<float>(changes) >= 0.5f * expected && static_cast<float>(changes) <= 1.25f * expected + 1
        && static_cast<float>(longest) <= 3 * moduleSize;
}

bool timingLineAmong(PlaneView image, std::span<const FinderPattern> candidates)
{
    const std::vector<FinderPattern> kept = mostSighted(candidates);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            const FinderPattern& a = kept[i];
            const FinderPattern& b = kept[j];
            if (std::max(a.moduleSize, b.moduleSize) > kMaxSizeRatio * std::min(a.moduleSize, b.moduleSize)) {
                continue;
            }
            const float moduleSize = (a.moduleSize + b.moduleSize) / 2;
            // Neighbouring corners: the inside is either side of the line.
            const ResultPoint left{a.x - (b.y - a.y), a.y + (b.x - a.x)};
            const ResultPoint right{a.x + (b.y - a.y), a.y - (b.x - a.x)};
            if (timingLineBetween(image, a, b, left, moduleSize) || timingLineBetween(image, a, b, right, moduleSize)) {
                return true;
            }
            // Opposite corners: the top-left is the apex of the right angle on either side.
            const ResultPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const float hx = (b.x - a.x) / 2;
            const float hy = (b.y - a.y) / 2;
            for (const ResultPoint apex : {ResultPoint{middle.x - hy, middle.y + hx}, ResultPoint{middle.x + hy, middle.y - hx}}) {
                if (timingLineBetween(image, apex, a, b, moduleSize) || timingLineBetween(image, apex, b, a, moduleSize)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool timingPatternHolds(std::span<const uint8_t> grid, int dimension)
{
    if (grid.size() < static_cast<std::size_t>(std::max(dimension, 0)) * std::max(dimension, 0)) {
        return false;
    }
    return timingHolds(dimension, [&](int k, int r) {
        return std::optional<uint8_t>(grid[static_cast<std::size_t>(r) * dimension + k] != 0 ? 1 : 0);
    });
}

bool timingPatternHolds(PlaneView image, const PerspectiveMap& map, int dimension)
{
    return timingHolds(dimension, [&](int k, int r) { return sampleModule(image, map, k, r); });
}

} // namespace zm::qr
