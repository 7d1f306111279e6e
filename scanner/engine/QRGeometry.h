#pragma once

#include "scanner/engine/AlignmentSearch.h"
#include "scanner/engine/PlaneView.h"
#include "scanner/engine/QRPatterns.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zm {

// The sampling grid's projective mapping; only QR geometry and its reader use it.
// A projective mapping: (u, v) maps to x = (a11 u + a21 v + a31) / d, y = (a12 u + a22 v + a32) / d with
// d = a13 u + a23 v + a33. Degenerate shapes and points that map to infinity are failures, never values.
struct PerspectiveMap {
    using Quad = std::array<ResultPoint, 4>;

    float a11 = 1, a12 = 0, a13 = 0;
    float a21 = 0, a22 = 1, a23 = 0;
    float a31 = 0, a32 = 0, a33 = 1;

    // The unit square's corners (0,0), (1,0), (1,1), (0,1) onto the quadrilateral's four points in order.
    static std::optional<PerspectiveMap> squareToQuadrilateral(const Quad& quad);
    static std::optional<PerspectiveMap> quadrilateralToSquare(const Quad& quad);
    // The source quadrilateral's points onto the destination's, in order.
    static std::optional<PerspectiveMap> quadrilateralToQuadrilateral(const Quad& source, const Quad& destination);

    // The mapped point, or nothing when the denominator is (nearly) zero or the result is not finite.
    std::optional<ResultPoint> map(float u, float v) const;

    // The adjugate (the inverse up to scale) and the mapping `this` followed by `then`.
    PerspectiveMap adjugate() const;
    PerspectiveMap followedBy(const PerspectiveMap& then) const;
    bool isFinite() const;
    // True when the mapping collapses the plane onto a line or a point (determinant nearly zero).
    bool isSingular() const;
};

// The geometry steps of QR detection between the finder search and the decoder.
namespace qr {

inline constexpr int kMinDimension = 21;
inline constexpr int kMaxDimension = 177;

struct FinderCentres {
    FinderPattern topLeft;
    FinderPattern topRight;
    FinderPattern bottomLeft;
};

// Three centres as a code's corners: the one opposite the longest side is the top-left, and the other two
// are told apart by the turn from the top-right to the bottom-left.
FinderCentres orderFinderCentres(const FinderPattern& p0, const FinderPattern& p1, const FinderPattern& p2);
// The three centres seen at least twice with the most sightings, ordered by their geometry.
std::optional<FinderCentres> chooseFinderCentres(std::span<const FinderPattern> candidates);
// How far ordered centres are from the corners of a code seen at a slant: the sides from the top-left
// nearly at a right angle and of about the same length, the three patterns of about the same module size,
// and far enough apart for a code. 0 is a square code seen straight on; nothing when the three cannot be
// one code's corners.
std::optional<float> cornerMisfit(const FinderCentres& centres);
// The triples of candidates seen at least twice worth a detection, most likely first, at most `limit`: the
// three most sighted when they could be a code's corners, then the other triples of the most sighted
// candidates that could be, by their misfit. Boxes printed like finder patterns beside a code are often
// seen more often than its own patterns.
std::vector<FinderCentres> likelyFinderTriples(std::span<const FinderPattern> candidates, std::size_t limit);

// Length of the dark-light-dark run from one point towards another (Bresenham walk).
std::optional<float> blackWhiteBlackRun(PlaneView image, int fromX, int fromY, int toX, int toY);
// The run towards the other point plus the run towards its mirror point (pulled into the image), less 1.
std::optional<float> blackWhiteBlackRunBothWays(PlaneView image, int fromX, int fromY, int toX, int toY);
std::optional<float> estimateModuleSize(PlaneView image, const FinderCentres& centres);
// The module count across the code: 21-177, corrected to 1 mod 4; nothing when 3 mod 4 or out of range.
std::optional<int> estimateDimension(const FinderCentres& centres, float moduleSize);
// The same, but a count of 3 mod 4, halfway between two versions (a tilt, or the threshold's widening of dark
// runs, moved it there), gives the valid dimension nearer to the unrounded count instead of nothing.
std::optional<int> likelyDimension(const FinderCentres& centres, float moduleSize);

// The module size from the edges of the finder patterns' rings rather than from their run lengths: from a
// centre, the first dark-to-light edge lies 1.5 modules away and the next light-to-dark edge 2.5, and
// whatever width the threshold adds to dark runs moves the two by the same amount in opposite directions,
// so their sum is four modules. Each centre is walked both ways along the lines to the other two centres,
// which cancels an off-centre estimate. `hint` (any rough module size) bounds the walks; nothing when an
// edge is not found within them.
std::optional<float> edgeModuleSize(PlaneView image, const FinderCentres& centres, float hint);
// The two dimensions (1 mod 4, 21-177) nearest to the module count that `moduleSize` gives, nearest first.
std::array<int, 2> nearestDimensions(const FinderCentres& centres, float moduleSize);

// The corner opposite the top-left centre, completing the parallelogram.
ResultPoint estimatedBottomRight(const FinderCentres& centres);
// The same corner under perspective, from the three centres' module sizes (the nearer a centre, the larger
// its modules); the parallelogram's corner when the sizes give no usable weights.
ResultPoint perspectiveBottomRight(const FinderCentres& centres);
// The alignment pattern near its expected place, windows of 4, 8 and 16 modules; one at x = 0 is missing.
std::optional<AlignmentPattern> findAlignmentPattern(PlaneView image, const FinderCentres& centres, float moduleSize,
                                                     int dimension);
// The alignment pattern of a code seen at a slant, for a dimension above 21: the mapping through the finder
// centres and the perspective corner places the bottom-right alignment pattern, and the patterns nearest to
// that place within 4, else 8 modules are the candidates, nearest first (up to four; their count is
// returned). The module size there is the finder patterns' run-length sizes carried on to the corner (runs
// along the rows, as the search measures them). The parallelogram's estimate lies modules away under
// perspective, where the first pattern found may be a neighbour of the one looked for or data modules.
int findSlantedAlignmentPatterns(PlaneView image, const FinderCentres& centres, int dimension,
                                 std::array<AlignmentPattern, AlignmentSearch::kNearestCount>& candidates);

// The fourth point of the grid mapping: the alignment centre at module position (s, s), s = dimension - 6.5,
// or, without a usable pattern (none, or one at x <= 0.5), the estimated corner with s = dimension - 3.5.
struct FourthPoint {
    ResultPoint point;
    float s = 0;
};
FourthPoint fourthPoint(const FinderCentres& centres, int dimension, const std::optional<AlignmentPattern>& alignment);

// The mapping from module coordinates onto the image; `fourth` is the destination of the module point
// (fourthU, fourthV).
std::optional<PerspectiveMap> gridMap(const FinderCentres& centres, int dimension, ResultPoint fourth, float fourthU,
                                      float fourthV);

// Samples the module centres into `grid` (dimension * dimension bytes, 1 light, 0 dark). Rows sampled before
// a failure keep their values, the rest stay dark. False when a point could not be mapped or left the image.
bool sampleGrid(PlaneView image, const PerspectiveMap& map, int dimension, std::span<uint8_t> grid);

// The same grid from the grey image the binary one was made from: each module centre's value interpolated
// between its four pixels and compared with the modules within two of it. At three or four pixels a module
// the block threshold's binary image loses modules that the grey values at their centres still show.
// `values` is scratch space. False as sampleGrid().
bool sampleGreyGrid(PlaneView grey, const PerspectiveMap& map, int dimension, std::span<uint8_t> grid,
                    std::vector<float>& values);

// Whether the grid that sampleGreyGrid() would sample through `map` has its timing row and column at most a
// quarter off (timingPatternHolds), from the grey values of the modules around them only: most grids sampled
// from the grey image are a look-alike triple's, whose timing is off by half. `values` is scratch space.
bool greyTimingHolds(PlaneView grey, const PerspectiveMap& map, int dimension, std::vector<float>& values);

// The module positions of a dimension's alignment patterns along either axis (6 first), as many as returned;
// 0 for the smallest code or a dimension that is no version's.
inline constexpr int kMaxAlignmentPositions = 7;
int alignmentPositions(int dimension, std::array<int, kMaxAlignmentPositions>& positions);
// A code with alignment patterns inside it (dimension 45 and up) as a local grid: each pattern searched near
// where `map` puts it, moved as far as its found neighbours above and to the left lie from theirs, and the
// modules of each region between four patterns (or finder patterns) mapped through those four. A curved
// print or a lens bends a code more than one mapping through four points follows. A pattern the binary
// image does not show is looked for in `grey` (when given) by its light ring. Fills `centres` with the
// module centres, row by row; false when most patterns were not found or a centre left the image.
bool localModuleCentres(PlaneView image, PlaneView grey, const PerspectiveMap& map, int dimension,
                        std::vector<ResultPoint>& centres);
// The modules at given centres (1 light, 0 dark): of a binary image, and of a grey one as sampleGreyGrid().
void sampleCentres(PlaneView image, std::span<const ResultPoint> centres, std::span<uint8_t> grid);
void sampleGreyCentres(PlaneView grey, std::span<const ResultPoint> centres, int dimension, std::span<uint8_t> grid,
                       std::vector<float>& values);

// True when the line between two finder centres shifted three modules towards `inside` (a point on the
// code's side of it) crosses modules that alternate: a code's timing row or column runs there, between the
// finder patterns' separators. It asks for no dimension and no fourth corner, so a code whose dimension
// or perspective the first detection misjudged still shows it; between boxes printed like finder patterns
// it is clutter or plain background. `rowModuleSize` is the module size as the rows measure it.
bool timingLineBetween(PlaneView image, ResultPoint from, ResultPoint to, ResultPoint inside, float rowModuleSize);
// True when some pair of the candidates seen twice could be two corners of one code by its timing line:
// as neighbouring corners (the line between them, either side) or as opposite ones (from either corner
// that completes a right angle to each of them).
bool timingLineAmong(PlaneView image, std::span<const FinderPattern> candidates);

// True when the sampled grid's timing row and column (row and column 6 between the finder patterns'
// separators, dark on even modules) are at most a quarter off. A grid whose timing is further off was
// sampled at the wrong dimension or through the wrong mapping: its data modules are off by as much, far
// beyond what error correction repairs.
bool timingPatternHolds(std::span<const uint8_t> grid, int dimension);
// The same for the grid that sampleGrid() would sample through `map`, sampling only the timing modules (one
// that cannot be sampled counts as off; sampleGrid() would fail on it).
bool timingPatternHolds(PlaneView image, const PerspectiveMap& map, int dimension);

} // namespace qr

} // namespace zm
