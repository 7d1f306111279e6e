#include "scanner/engine/AlignmentSearch.h"
#include "scanner/engine/FinderSearch.h"
#include "scanner/engine/FrameScanner.h"
#include "scanner/engine/QRGeometry.h"
#include "scanner/engine/QRReader.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace zm;
using namespace zmtest::scan;

// A clean binary image (1 dark) of a module grid, `pixels` per module, its top-left module at (left, top).
struct BinaryImage {
    int width;
    int height;
    std::vector<uint8_t> bytes;

    PlaneView view() const { return {bytes.data(), width, height}; }
};

BinaryImage drawBinary(const ModuleGrid& grid, int pixels, int left, int top, int width, int height)
{
    BinaryImage image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    for (int r = 0; r < grid.height; ++r) {
        for (int c = 0; c < grid.width; ++c) {
            for (int dy = 0; dy < pixels; ++dy) {
                for (int dx = 0; dx < pixels; ++dx) {
                    image.bytes[static_cast<std::size_t>(top + r * pixels + dy) * width + left + c * pixels + dx]
                        = grid.at(c, r);
                }
            }
        }
    }
    return image;
}

// The pixel centre of module point (u, v) in a drawBinary image.
ResultPoint at(double u, double v, int pixels, int left, int top)
{
    return {static_cast<float>(left + u * pixels), static_cast<float>(top + v * pixels)};
}

void expectNear(ResultPoint actual, ResultPoint expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

FinderPattern pattern(float x, float y, int sightings)
{
    return FinderPattern{{x, y}, 4, sightings};
}

// A scanner that has made the grey and binary images of a 640 x 480 picture.
std::unique_ptr<FrameScanner> binarized(const GreyImage& image)
{
    const FrameBuffer frame = toFrame(image);
    auto scanner = std::make_unique<FrameScanner>(640, 480);
    scanner->prepare(frame.frame);
    scanner->binarize();
    return scanner;
}

TEST(FinderSearchTest, CheckRatios)
{
    EXPECT_TRUE(FinderSearch::checkRatios({1, 1, 3, 1, 1}));
    EXPECT_TRUE(FinderSearch::checkRatios({4, 4, 12, 4, 4}));
    EXPECT_TRUE(FinderSearch::checkRatios({3, 4, 13, 4, 5}));
    EXPECT_FALSE(FinderSearch::checkRatios({0, 1, 3, 1, 1}));  // a missing run
    EXPECT_FALSE(FinderSearch::checkRatios({1, 1, 1, 1, 1}));  // centre too thin
    EXPECT_FALSE(FinderSearch::checkRatios({4, 4, 4, 12, 4})); // wrong order
}

// The finder search reads rows a run at a time; the plain definition counts pixel by pixel. Both must find
// the same candidates, in the same order, on real codes in noisy binary images and on random runs.
std::vector<FinderPattern> findPixelByPixel(PlaneView image, FinderSearch::RowStep step, int* rowsRead = nullptr)
{
    FinderSearch search(image, step);
    for (int row = search.firstRow(); row < image.height; row = search.nextRow(row)) {
        if (rowsRead) {
            ++*rowsRead;
        }
        FinderSearch::Counts counts{};
        int state = 0;
        for (int x = 0; x < image.width; ++x) {
            if (image.dark(x, row)) {
                if (state == 1 || state == 3) {
                    ++state;
                }
                ++counts[state];
            } else if (state == 1 || state == 3) {
                ++counts[state];
            } else if (state != 4) {
                ++counts[++state];
            } else if (FinderSearch::checkRatios(counts) && search.handleCandidate(counts, row, x)) {
                counts = {};
                state = 0;
            } else {
                counts = {counts[2], counts[3], counts[4], 1, 0};
                state = 3;
            }
        }
        if (FinderSearch::checkRatios(counts)) {
            search.handleCandidate(counts, row, image.width);
        }
    }
    const auto found = search.candidates();
    return {found.begin(), found.end()};
}

// Random runs of 1 to `longest` pixels, row after row; dark pixels are any non-zero byte.
BinaryImage randomRuns(int width, int height, int longest, uint32_t& state)
{
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    BinaryImage image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height)};
    uint8_t value = 0;
    for (std::size_t at = 0; at < image.bytes.size();) {
        const std::size_t length = 1 + (next() >> 16) % longest;
        value = value != 0 ? 0 : static_cast<uint8_t>(1 + (next() >> 16) % 255);
        for (std::size_t k = 0; k < length && at < image.bytes.size(); ++k) {
            image.bytes[at++] = value;
        }
    }
    return image;
}

TEST(FinderSearchTest, RunByRunMatchesThePixelByPixelDefinition)
{
    using Image = BinaryImage;
    std::vector<Image> images;
    uint32_t state = 7;
    // Rows are read 64 pixels a word: widths of whole words, of a part word and of less than eight pixels;
    // runs of up to 3 pixels, like sensor noise, make many windows in a row fit.
    for (const auto& [width, longest] : {std::pair{200, 12}, {200, 12}, {200, 12}, {200, 12}, {200, 12}, {200, 12},
                                         {203, 12}, {128, 12}, {5, 12}, {200, 3}, {211, 3}}) {
        images.push_back(randomRuns(width, 150, longest, state));
    }
    const std::size_t randomImages = images.size();
    for (const int moduleSize : {3, 5}) {
        Placement placement;
        placement.moduleSize = moduleSize;
        placement.angleDegrees = 20;
        placement.centreX = 100;
        placement.centreY = 75;
        GreyImage grey = renderSymbol(200, 150, encodeQR("runs"), placement);
        addNoise(grey, 60, static_cast<uint32_t>(moduleSize));
        // Dark as 1, and as bytes whose low seven bits are all set or all clear.
        constexpr std::array<uint8_t, 3> kDarkBytes = {1, 128, 255};
        std::vector<uint8_t> bytes(grey.pixels.size());
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            bytes[k] = grey.pixels[k] < 128 ? (moduleSize == 3 ? 1 : kDarkBytes[k % 3]) : 0;
        }
        images.push_back({200, 150, std::move(bytes)});
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        const PlaneView image = images[i].view();
        for (const auto step : {FinderSearch::RowStep::kSpaced, FinderSearch::RowStep::kDenseBelowFirst,
                                FinderSearch::RowStep::kEveryRow}) {
            const std::vector<FinderPattern> expected = findPixelByPixel(image, step);
            if (i >= randomImages) {
                EXPECT_GE(expected.size(), 3u) << i; // the code's three patterns at least
            }
            FinderSearch search(image, step);
            const auto found = search.find();
            ASSERT_EQ(found.size(), expected.size()) << i;
            for (std::size_t k = 0; k < found.size(); ++k) {
                EXPECT_EQ(found[k].x, expected[k].x) << i << " " << k;
                EXPECT_EQ(found[k].y, expected[k].y) << i << " " << k;
                EXPECT_EQ(found[k].moduleSize, expected[k].moduleSize) << i << " " << k;
                EXPECT_EQ(found[k].sightings, expected[k].sightings) << i << " " << k;
            }
        }
    }
}

TEST(FinderSearchTest, FindsTheThreeFinderCentres)
{
    const ModuleGrid code = encodeQR("finder search");
    const BinaryImage image = drawBinary(code, 5, 100, 60, 400, 300);
    FinderSearch search(image.view());
    std::vector<FinderPattern> seen;
    for (const FinderPattern& p : search.find()) {
        if (p.sightings >= 2) {
            seen.push_back(p);
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    const double far = code.width - 3.5;
    // Found row by row: top-left, top-right, bottom-left.
    expectNear(seen[0], at(3.5, 3.5, 5, 100, 60), 0.6f);
    expectNear(seen[1], at(far, 3.5, 5, 100, 60), 0.6f);
    expectNear(seen[2], at(3.5, far, 5, 100, 60), 0.6f);
    for (const FinderPattern& p : seen) {
        EXPECT_NEAR(p.moduleSize, 5.0f, 0.3f);
    }
}

// A code in the top part of a tall frame: the standard search reads dense rows only where a pattern may
// still be crossed, yet sees each of the three patterns as often as the search that reads every second row
// below the first pattern, and the rows above a pattern's first sighting too.
TEST(FinderSearchTest, DenseRowsOnlyWhereAPatternMayStillBeCrossed)
{
    const ModuleGrid code = encodeQR("rows");
    for (const int top : {20, 23, 26}) { // the first sighting at each place of the spaced rows' phase
        const BinaryImage image = drawBinary(code, 4, 100, top, 400, 900);
        int spacedRows = 0;
        int denseRows = 0;
        const auto spaced = findPixelByPixel(image.view(), FinderSearch::RowStep::kSpaced, &spacedRows);
        const auto dense = findPixelByPixel(image.view(), FinderSearch::RowStep::kDenseBelowFirst, &denseRows);
        ASSERT_EQ(spaced.size(), 3u) << top;
        ASSERT_EQ(dense.size(), 3u) << top;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(spaced[i].sightings, dense[i].sightings) << top << " " << i;
            EXPECT_GE(spaced[i].sightings, 2) << top << " " << i;
        }
        EXPECT_LT(spacedRows, denseRows / 2) << top;
    }
}

TEST(FinderSearchTest, CrossChecksAndMergedSightings)
{
    const ModuleGrid code = encodeQR("cross checks");
    const BinaryImage image = drawBinary(code, 5, 100, 60, 400, 300);
    FinderSearch search(image.view());
    // The top-left finder's centre is pixel (117.5, 77.5); a row through it has runs 5, 5, 15, 5, 5.
    const auto row = search.crossCheckDown(70, 117, 15, 35);
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(*row, 77.5f);
    const auto column = search.crossCheckAcross(117, 77, 15, 35);
    ASSERT_TRUE(column);
    EXPECT_FLOAT_EQ(*column, 117.5f);
    EXPECT_FALSE(search.crossCheckAcross(117, 77, 15, 60)); // total too far from the expected one
    EXPECT_FALSE(search.crossCheckDown(70, 150, 15, 35));   // a column through no finder

    // Two sightings of the same pattern merge into one candidate.
    const FinderSearch::Counts counts = {5, 5, 15, 5, 5};
    EXPECT_TRUE(search.handleCandidate(counts, 76, 135));
    EXPECT_TRUE(search.handleCandidate(counts, 79, 135));
    ASSERT_EQ(search.candidates().size(), 1u);
    EXPECT_EQ(search.candidates()[0].sightings, 2);
    expectNear(search.candidates()[0], ResultPoint{117.5f, 77.5f}, 0.01f);
    EXPECT_NEAR(search.candidates()[0].moduleSize, 5.0f, 0.01f);
    // A run that does not cross-check is not a sighting.
    EXPECT_FALSE(search.handleCandidate(counts, 250, 135));
    EXPECT_EQ(search.candidates().size(), 1u);
}

// A code turned by 40 degrees on a textured surface, blurred: few rows cross a finder pattern with the right
// proportions, so reading rows a few pixels apart (every second one below the first pattern) sees one pattern
// once and chooses no three centres; scanning every row sees all three often enough.
TEST(FinderSearchTest, EveryRowFindsPatternsTurnedFarFromTheRows)
{
    const ModuleGrid code = encodeQR(std::string(150, 'r'));
    Placement placement;
    placement.moduleSize = 3;
    placement.angleDegrees = 40;
    GreyImage image = renderOnTexture(640, 480, code, placement);
    boxBlur(image);
    addNoise(image, 6, 3);
    const auto scanner = binarized(image);

    EXPECT_FALSE(
        qr::chooseFinderCentres(FinderSearch(scanner->binary(), FinderSearch::RowStep::kDenseBelowFirst).find()));
    const auto centres
        = qr::chooseFinderCentres(FinderSearch(scanner->binary(), FinderSearch::RowStep::kEveryRow).find());
    ASSERT_TRUE(centres);
    const Homography placed = placementMatrix(code, placement);
    const double far = code.width - 3.5;
    for (const auto& [found, u, v] : {std::tuple{centres->topLeft, 3.5, 3.5}, std::tuple{centres->topRight, far, 3.5},
                                      std::tuple{centres->bottomLeft, 3.5, far}}) {
        const auto [x, y] = project(placed, u, v);
        EXPECT_NEAR(found.x, x, 1.0);
        EXPECT_NEAR(found.y, y, 1.0);
    }
}

// Binary images for searches that read rows in other orders: a turned, blurred and noisy code of 3-pixel
// modules on a texture, random runs, a plain code, and finder patterns alone: one of 1-pixel modules whose
// centre rows (26-28) the spaced searches skip, above a larger one they see, and one that ends at the rows'
// end (a search below it then steps by its first run).
struct SearchImages {
    std::unique_ptr<FrameScanner> scanner;
    BinaryImage runs;
    BinaryImage code;
    BinaryImage patterns;

    std::array<PlaneView, 4> views() const { return {scanner->binary(), runs.view(), code.view(), patterns.view()}; }
};

SearchImages searchImages()
{
    Placement placement;
    placement.moduleSize = 3;
    placement.angleDegrees = 40;
    GreyImage turned = renderOnTexture(640, 480, encodeQR(std::string(150, 'r')), placement);
    boxBlur(turned);
    addNoise(turned, 6, 3);
    uint32_t state = 5;
    SearchImages images{binarized(turned), randomRuns(203, 150, 12, state),
                        drawBinary(encodeQR("every row"), 5, 100, 60, 400, 300),
                        BinaryImage{640, 480, std::vector<uint8_t>(640 * 480, 0)}};
    auto drawFinder = [&](int left, int top, int module) {
        for (int y = 0; y < 7 * module; ++y) {
            for (int x = 0; x < 7 * module; ++x) {
                const int ring = std::max(std::abs(x / module - 3), std::abs(y / module - 3));
                images.patterns.bytes[static_cast<std::size_t>(top + y) * 640 + left + x] = ring == 2 ? 0 : 1;
            }
        }
    };
    drawFinder(300, 24, 1);
    drawFinder(100, 40, 3);
    drawFinder(640 - 28, 200, 4);
    return images;
}

void expectSameCandidates(std::span<const FinderPattern> found, std::span<const FinderPattern> expected,
                          float tolerance, const std::string& what)
{
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_NEAR(found[k].x, expected[k].x, tolerance) << what << " " << k;
        EXPECT_NEAR(found[k].y, expected[k].y, tolerance) << what << " " << k;
        EXPECT_NEAR(found[k].moduleSize, expected[k].moduleSize, tolerance) << what << " " << k;
        EXPECT_EQ(found[k].sightings, expected[k].sightings) << what << " " << k;
    }
}

// A search of every row after another search reads only the rows that one skipped, and finds what a search of
// every row on its own finds: the same candidates, sightings and order (centres averaged in another order).
TEST(FinderSearchTest, EveryRowAfterASearchFindsWhatASearchOfEveryRowFinds)
{
    const SearchImages images = searchImages();
    for (const PlaneView image : images.views()) {
        FinderSearch alone(image, FinderSearch::RowStep::kEveryRow);
        const auto expected = alone.find();
        for (const auto first : {FinderSearch::RowStep::kSpaced, FinderSearch::RowStep::kDenseBelowFirst}) {
            FinderSearch search(image, first);
            search.find();
            expectSameCandidates(search.findOnEveryRow(), expected, 1e-3f, std::to_string(image.width));
        }
    }
}

// Searches sharing the rows of an image find exactly what each finds alone, whichever read a row first (the
// rows a search did not read itself come from the others); rows kept for another image are not used.
TEST(FinderSearchTest, SearchesSharingRowsFindWhatEachFindsAlone)
{
    using Step = FinderSearch::RowStep;
    const SearchImages images = searchImages();
    const auto views = images.views();
    for (std::size_t i = 0; i < views.size(); ++i) {
        const PlaneView image = views[i];
        for (const auto& [first, second] : {std::pair{Step::kSpaced, Step::kDenseBelowFirst},
                                            {Step::kDenseBelowFirst, Step::kSpaced}, {Step::kSpaced, Step::kEveryRow},
                                            {Step::kSpaced, Step::kSpaced}}) {
            FinderRows rows;
            rows.reset(image);
            FinderSearch(image, first, &rows).find();
            FinderSearch shared(image, second, &rows);
            FinderSearch alone(image, second);
            const std::string what = std::to_string(i) + " " + std::to_string(static_cast<int>(first)) + " "
                + std::to_string(static_cast<int>(second));
            expectSameCandidates(shared.find(), alone.find(), 0, what);
            expectSameCandidates(shared.findOnEveryRow(), alone.findOnEveryRow(), 0, what + " every row");
            // Rows kept for another image.
            FinderSearch other(views[(i + 1) % views.size()], second, &rows);
            FinderSearch otherAlone(views[(i + 1) % views.size()], second);
            expectSameCandidates(other.find(), otherAlone.find(), 0, what + " other image");
        }
    }
}

// The timing line between two corners of a code, whatever its dimension: it runs between neighbouring
// corners, and from the missing top-left corner to each of two opposite ones; between boxes printed like
// finder patterns it does not.
TEST(QRGeometryTest, TimingLineTellsACodesCornersFromLookAlikes)
{
    struct Case {
        int length; // of the payload: versions 1, 3 and 7
        double angle;
        double moduleSize;
    };
    const Case cases[] = {{10, 0, 4}, {50, 20, 4}, {150, 40, 3}, {150, -10, 5}};
    for (const Case& c : cases) {
        const ModuleGrid code = encodeQR(std::string(c.length, 'l'));
        Placement placement;
        placement.moduleSize = c.moduleSize;
        placement.angleDegrees = c.angle;
        GreyImage image = renderSymbol(640, 480, code, placement);
        boxBlur(image);
        addGaussianNoise(image, 6, 5);
        const auto scanner = binarized(image);
        const PlaneView binary = scanner->binary();
        const Homography placed = placementMatrix(code, placement);
        // The module size as the rows measure a pattern turned by the angle.
        const double turn = c.angle * std::acos(-1.0) / 180;
        const float rowSize
            = static_cast<float>(c.moduleSize / std::max(std::abs(std::cos(turn)), std::abs(std::sin(turn))));
        auto corner = [&](double u, double v) {
            const auto [x, y] = project(placed, u, v);
            return FinderPattern{{static_cast<float>(x), static_cast<float>(y)}, rowSize, 2};
        };
        const double far = code.width - 3.5;
        const FinderPattern tl = corner(3.5, 3.5);
        const FinderPattern tr = corner(far, 3.5);
        const FinderPattern bl = corner(3.5, far);
        const std::string label = "v" + std::to_string(qrVersion(code)) + " at " + std::to_string(c.angle);
        EXPECT_TRUE(qr::timingLineBetween(binary, tl, tr, bl, rowSize)) << label;
        EXPECT_TRUE(qr::timingLineBetween(binary, tl, bl, tr, rowSize)) << label;
        // Two corners alone, neighbours or opposite.
        EXPECT_TRUE(qr::timingLineAmong(binary, std::vector{tl, bl})) << label;
        EXPECT_TRUE(qr::timingLineAmong(binary, std::vector{tr, bl})) << label;
        // Seen once only, they are not the search's pairs.
        EXPECT_FALSE(qr::timingLineAmong(binary, std::vector{FinderPattern{tr, rowSize, 1}, bl})) << label;
    }

    // Boxes printed like finder patterns at a code's distances, on plain paper and among wide blocks.
    for (const bool busy : {false, true}) {
        GreyImage image = uniformImage(640, 480, Ink{}.light);
        if (busy) {
            // Blocks and gaps wider than three of the boxes' units.
            for (int y = 40; y < 440; ++y) {
                for (int x = 40; x < 600; ++x) {
                    image.at(x, y) = (x / 40 + y / 40) % 3 == 0 ? Ink{}.dark : Ink{}.light;
                }
            }
        }
        const std::array<std::array<double, 2>, 4> places = {{{100, 80}, {300, 80}, {100, 400}, {500, 400}}};
        std::vector<FinderPattern> boxes;
        for (const auto& [x, y] : places) {
            drawFinderLookAlike(image, x, y, 6, 0);
            boxes.push_back(FinderPattern{{static_cast<float>(x), static_cast<float>(y)}, 6, 2});
        }
        boxBlur(image);
        addGaussianNoise(image, 6, 9);
        EXPECT_FALSE(qr::timingLineAmong(binarized(image)->binary(), boxes)) << (busy ? "among blocks" : "on plain paper");
    }
}

TEST(FinderCentresTest, ChoiceAndOrder)
{
    const FinderPattern tl = pattern(100, 100, 5);
    const FinderPattern tr = pattern(200, 100, 5);
    const FinderPattern bl = pattern(100, 200, 5);
    // Any order of the three gives the same corners.
    const std::vector<std::vector<FinderPattern>> orders = {{tl, tr, bl}, {bl, tl, tr}, {tr, bl, tl}, {bl, tr, tl}};
    for (const auto& order : orders) {
        const auto centres = qr::chooseFinderCentres(order);
        ASSERT_TRUE(centres);
        expectNear(centres->topLeft, tl, 0);
        expectNear(centres->topRight, tr, 0);
        expectNear(centres->bottomLeft, bl, 0);
    }

    // One sighting is discarded; fewer than three kept is no code.
    EXPECT_FALSE(qr::chooseFinderCentres(std::vector{tl, tr, pattern(100, 200, 1)}));
    const auto withSingle = qr::chooseFinderCentres(std::vector{pattern(150, 150, 1), tl, tr, bl});
    ASSERT_TRUE(withSingle);
    expectNear(withSingle->topLeft, tl, 0);

    // The most sighted three win; equal counts keep the order found.
    const auto mostSeen = qr::chooseFinderCentres(std::vector{pattern(400, 400, 2), tl, tr, bl});
    ASSERT_TRUE(mostSeen);
    expectNear(mostSeen->bottomLeft, bl, 0);
    const auto firstThree
        = qr::chooseFinderCentres(std::vector{pattern(10, 10, 2), pattern(60, 10, 2), pattern(10, 60, 2), pattern(400, 400, 2)});
    ASSERT_TRUE(firstThree);
    expectNear(firstThree->topLeft, ResultPoint{10, 10}, 0);
}

TEST(FinderCentresTest, CornerMisfitOfCodesAndOfOtherShapes)
{
    auto sized = [](float x, float y, float moduleSize) { return FinderPattern{{x, y}, moduleSize, 2}; };
    struct Case {
        const char* shape;
        qr::FinderCentres centres;
        bool code;
    };
    const Case cases[] = {
        {"square", {sized(100, 100, 4), sized(200, 100, 4), sized(100, 200, 4)}, true},
        {"turned and slanted", {sized(100, 100, 4), sized(190, 130, 3.2f), sized(75, 190, 4.6f)}, true},
        {"sides three to one", {sized(100, 100, 4), sized(400, 100, 4), sized(100, 200, 4)}, false},
        {"sides at 45 degrees", {sized(100, 100, 4), sized(200, 100, 4), sized(170, 170, 4)}, false},
        {"modules two and a half times as wide", {sized(100, 100, 2), sized(200, 100, 5), sized(100, 200, 4)}, false},
        {"eight modules apart", {sized(100, 100, 4), sized(132, 100, 4), sized(100, 132, 4)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::cornerMisfit(c.centres).has_value(), c.code) << c.shape;
    }
    const auto square = qr::cornerMisfit(cases[0].centres);
    const auto slanted = qr::cornerMisfit(cases[1].centres);
    ASSERT_TRUE(square && slanted);
    EXPECT_NEAR(*square, 0, 1e-6);
    EXPECT_GT(*slanted, *square);
}

TEST(FinderCentresTest, LikelyTriplesPassOverLookAlikes)
{
    // The code's corners, seen twice each, and boxes seen more often: three of them in a line, the fourth
    // beside them.
    const FinderPattern tl = pattern(100, 100, 2);
    const FinderPattern tr = pattern(200, 100, 2);
    const FinderPattern bl = pattern(100, 200, 2);
    const std::vector<FinderPattern> candidates
        = {pattern(300, 300, 6), pattern(400, 300, 6), pattern(500, 300, 6), tl, tr, bl, pattern(260, 350, 5)};
    const auto triples = qr::likelyFinderTriples(candidates, 64);
    ASSERT_FALSE(triples.empty());
    // The three most seen lie on a line: not a code, so they are not tried at all.
    for (const auto& triple : triples) {
        EXPECT_FALSE(triple.topLeft.y == 300 && triple.topRight.y == 300 && triple.bottomLeft.y == 300);
    }
    expectNear(triples.front().topLeft, tl, 0);
    expectNear(triples.front().topRight, tr, 0);
    expectNear(triples.front().bottomLeft, bl, 0);
    EXPECT_LE(qr::likelyFinderTriples(candidates, 2).size(), 2u);

    // The three most seen come first when they could be a code, as the plain choice takes them.
    const auto plain = qr::likelyFinderTriples(std::vector{tl, tr, bl, pattern(140, 150, 1)}, 64);
    ASSERT_EQ(plain.size(), 1u);
    expectNear(plain.front().bottomLeft, bl, 0);
}

TEST(QRGeometryTest, ModuleSizeAndDimensionOfACleanCode)
{
    for (int version : {1, 2, 7}) {
        const std::string payload(version == 1 ? 10 : (version == 2 ? 25 : 140), 'm');
        const ModuleGrid code = encodeQR(payload, 1);
        ASSERT_EQ(qrVersion(code), version);
        const BinaryImage image = drawBinary(code, 4, 40, 30, 480, 360);
        FinderSearch search(image.view());
        const auto centres = qr::chooseFinderCentres(search.find());
        ASSERT_TRUE(centres);
        const auto size = qr::estimateModuleSize(image.view(), *centres);
        ASSERT_TRUE(size);
        EXPECT_NEAR(*size, 4.0f, 0.2f) << version;
        EXPECT_EQ(qr::estimateDimension(*centres, *size), code.width);
    }
}

TEST(QRGeometryTest, DimensionIsCorrectedModFour)
{
    // Centres d modules apart with a module size of 1: the dimension before correction is d + 7.
    struct Case {
        float distance;
        int expected; // 0: refused
        int likely;
    };
    // The likely dimension differs only for a count of 3 mod 4 within the versions' range: the valid one
    // nearer to the count before rounding.
    const Case cases[] = {
        {14, 21, 21}, {13, 21, 21}, {12, 0, 0},     {17, 25, 25},     {18, 25, 25},    {19, 25, 25},
        {20, 0, 25},  {20.4f, 0, 29}, {16.4f, 0, 25}, {16.6f, 25, 25}, {15.4f, 21, 21}, {170, 177, 177},
        {171, 177, 177}, {172, 0, 0}, {173, 0, 0},
    };
    for (const Case& c : cases) {
        const qr::FinderCentres centres{pattern(0, 0, 2), pattern(c.distance, 0, 2), pattern(0, c.distance, 2)};
        for (const auto& [dimension, expected] : {std::pair{qr::estimateDimension(centres, 1.0f), c.expected},
                                                  {qr::likelyDimension(centres, 1.0f), c.likely}}) {
            if (expected == 0) {
                EXPECT_FALSE(dimension) << c.distance;
            } else {
                ASSERT_TRUE(dimension) << c.distance;
                EXPECT_EQ(*dimension, expected) << c.distance;
            }
        }
    }
    const qr::FinderCentres far{pattern(0, 0, 2), pattern(1e9f, 0, 2), pattern(0, 1e9f, 2)};
    EXPECT_FALSE(qr::estimateDimension(far, 1.0f));
    EXPECT_FALSE(qr::estimateDimension(far, 0.0f));
}

// A binary image of a module grid whose dark modules reach `spread` pixels further right and down, as a
// threshold leaves the dark modules of a blurred small code: dark runs one pixel longer, light runs shorter.
BinaryImage drawSpread(const ModuleGrid& grid, int pixels, int spread, int left, int top, int width, int height)
{
    BinaryImage image = drawBinary(grid, pixels, left, top, width, height);
    for (int r = 0; r < grid.height; ++r) {
        for (int c = 0; c < grid.width; ++c) {
            if (!grid.at(c, r)) {
                continue;
            }
            for (int y = top + r * pixels; y < top + (r + 1) * pixels + spread; ++y) {
                for (int x = left + c * pixels; x < left + (c + 1) * pixels + spread; ++x) {
                    image.bytes[static_cast<std::size_t>(y) * width + x] = 1;
                }
            }
        }
    }
    return image;
}

// The payload lengths of a version-7 and a version-10 code at the writer's default level.
const std::pair<int, std::size_t> kVersionPayloads[] = {{7, 150}, {10, 260}};

TEST(QRGeometryTest, EdgeModuleSizeIgnoresWhatTheThresholdAddsToDarkRuns)
{
    for (const auto& [version, length] : kVersionPayloads) {
        const ModuleGrid code = encodeQR(std::string(length, 'e'));
        ASSERT_EQ(qrVersion(code), version);
        for (const int pixels : {3, 4, 5}) {
            const BinaryImage image = drawSpread(code, pixels, 1, 20, 10, 640, 480);
            const auto centres = qr::chooseFinderCentres(FinderSearch(image.view()).find());
            ASSERT_TRUE(centres);
            const auto runs = qr::estimateModuleSize(image.view(), *centres);
            const auto edges = qr::edgeModuleSize(image.view(), *centres, centres->topLeft.moduleSize);
            ASSERT_TRUE(runs && edges) << pixels;
            EXPECT_GT(*runs, pixels + 0.1f) << pixels;
            EXPECT_NEAR(*edges, pixels, 0.02f) << pixels;
            EXPECT_EQ(qr::nearestDimensions(*centres, *edges)[0], code.width) << pixels;
        }
    }
    // A walk that leaves the image, or finds no ring within its bound, gives nothing.
    const BinaryImage dark{100, 100, std::vector<uint8_t>(100 * 100, 1)};
    const qr::FinderCentres inDark{pattern(40, 40, 2), pattern(60, 40, 2), pattern(40, 60, 2)};
    EXPECT_FALSE(qr::edgeModuleSize(dark.view(), inDark, 30.0f));
    const ModuleGrid code = encodeQR("edges");
    const BinaryImage roomy = drawBinary(code, 4, 30, 30, 160, 160);
    const auto roomyCentres = qr::chooseFinderCentres(FinderSearch(roomy.view()).find());
    ASSERT_TRUE(roomyCentres);
    EXPECT_TRUE(qr::edgeModuleSize(roomy.view(), *roomyCentres, 4.0f));
    EXPECT_FALSE(qr::edgeModuleSize(roomy.view(), *roomyCentres, 1.0f));
    EXPECT_FALSE(qr::edgeModuleSize(roomy.view(), *roomyCentres, 0.0f));
}

TEST(QRGeometryTest, NearestDimensionsAroundTheModuleCount)
{
    // Centres d modules apart with a module size of 1: the count is d + 7.
    struct Case {
        float distance;
        std::array<int, 2> expected;
    };
    const Case cases[] = {
        {38, {45, 49}},   {36.3f, {45, 41}}, {35.9f, {41, 45}}, {14, {21, 25}},
        {2, {21, 25}},    {170, {177, 173}}, {400, {177, 173}}, {std::numeric_limits<float>::infinity(), {177, 173}},
    };
    for (const Case& c : cases) {
        const qr::FinderCentres centres{pattern(0, 0, 2), pattern(c.distance, 0, 2), pattern(0, c.distance, 2)};
        EXPECT_EQ(qr::nearestDimensions(centres, 1.0f), c.expected) << c.distance;
    }
}

TEST(QRGeometryTest, BlackWhiteBlackRuns)
{
    // A row: dark 0-4, light 5-7, dark 8-9, light from 10.
    std::vector<uint8_t> row(20, 0);
    for (int x : {0, 1, 2, 3, 4, 8, 9}) {
        row[x] = 1;
    }
    const PlaneView line{row.data(), 20, 1};
    EXPECT_EQ(qr::blackWhiteBlackRun(line, 2, 0, 19, 0), 8.0f);  // third change at x = 10
    EXPECT_EQ(qr::blackWhiteBlackRun(line, 2, 0, 9, 0), 8.0f);   // ends in the last dark run: one past the end
    EXPECT_FALSE(qr::blackWhiteBlackRun(line, 2, 0, 6, 0));      // no second dark run
}

// A version-1 code seen at a slant: the corner from the finder patterns' sizes lies nearer the code's true
// corner than the parallelogram's, and equal sizes give the parallelogram's.
TEST(QRGeometryTest, PerspectiveCornerFollowsTheFinderSizes)
{
    const ModuleGrid grid = encodeQR("abcdefghij");
    for (const double tilt : {0.0006, -0.0006}) {
        Placement placement;
        placement.moduleSize = 10;
        placement.tiltX = tilt;
        placement.tiltY = tilt / 2;
        GreyImage image = renderSymbol(640, 480, grid, placement);
        FrameScanner scanner(640, 480);
        const FrameBuffer frame = toFrame(image);
        scanner.prepare(frame.frame);
        scanner.binarize();
        const auto centres = qr::chooseFinderCentres(FinderSearch(scanner.binary()).find());
        ASSERT_TRUE(centres) << tilt;
        const auto [trueX, trueY] = project(placementMatrix(grid, placement), grid.width - 3.5, grid.width - 3.5);
        const ResultPoint parallelogram = qr::estimatedBottomRight(*centres);
        const ResultPoint slanted = qr::perspectiveBottomRight(*centres);
        const double parallelogramMiss = std::hypot(parallelogram.x - trueX, parallelogram.y - trueY);
        const double slantedMiss = std::hypot(slanted.x - trueX, slanted.y - trueY);
        EXPECT_GT(parallelogramMiss, placement.moduleSize) << tilt;
        EXPECT_LT(slantedMiss, parallelogramMiss / 2) << tilt;
    }

    qr::FinderCentres even;
    even.topLeft = FinderPattern{{100, 100}, 4, 2};
    even.topRight = FinderPattern{{200, 110}, 4, 2};
    even.bottomLeft = FinderPattern{{90, 200}, 4, 2};
    const ResultPoint corner = qr::perspectiveBottomRight(even);
    EXPECT_FLOAT_EQ(corner.x, 190);
    EXPECT_FLOAT_EQ(corner.y, 210);
}

TEST(QRGeometryTest, FindsTheAlignmentPattern)
{
    const ModuleGrid code = encodeQR(std::string(30, 'a'), 1);
    ASSERT_EQ(qrVersion(code), 2);
    const BinaryImage image = drawBinary(code, 5, 60, 40, 400, 300);
    FinderSearch search(image.view());
    const auto centres = qr::chooseFinderCentres(search.find());
    ASSERT_TRUE(centres);
    const auto alignment = qr::findAlignmentPattern(image.view(), *centres, 5.0f, code.width);
    ASSERT_TRUE(alignment);
    expectNear(*alignment, at(code.width - 6.5, code.width - 6.5, 5, 60, 40), 1.0f);
    EXPECT_NEAR(alignment->moduleSize, 5.0f, 0.5f);

    const AlignmentSearch window(image.view(), 0, 0, 400, 300, 5.0f);
    const auto row = window.crossCheckDown(static_cast<int>(alignment->y) - 1, static_cast<int>(alignment->x), 10, 15);
    ASSERT_TRUE(row);
    EXPECT_NEAR(*row, alignment->y, 0.01f);

    // A window without the pattern, and an empty window.
    EXPECT_FALSE(AlignmentSearch(image.view(), 0, 0, 40, 30, 5.0f).find());
    EXPECT_FALSE(AlignmentSearch(image.view(), 200, 200, 0, 20, 5.0f).find());
}

// A version-7 code has six alignment patterns 16 modules apart. The first search takes the first pattern of
// the window's middle row, left to right; the nearest-first search gives the one nearest the middle first.
TEST(QRGeometryTest, NearestAlignmentPatternsComeFirst)
{
    const ModuleGrid code = encodeQR(std::string(150, 'n'), 2);
    ASSERT_EQ(qrVersion(code), 7);
    const int pixels = 4;
    const BinaryImage image = drawBinary(code, pixels, 20, 20, 320, 240);
    // Modules 22 and 38 of row 22 hold two of them; the window's middle lies 3 modules left of the second.
    const ResultPoint left = at(22.5, 22.5, pixels, 20, 20);
    const ResultPoint right = at(38.5, 22.5, pixels, 20, 20);
    const ResultPoint middle{right.x - 3 * pixels, right.y};
    const int half = 20 * pixels;
    const AlignmentSearch window(image.view(), static_cast<int>(middle.x) - half, static_cast<int>(middle.y) - half,
                                 2 * half, 2 * half, static_cast<float>(pixels));
    const auto first = window.find();
    ASSERT_TRUE(first);
    expectNear(*first, left, 1.0f);

    std::array<AlignmentPattern, AlignmentSearch::kNearestCount> nearest;
    const int count = window.findNearest(nearest);
    ASSERT_GE(count, 2);
    expectNear(nearest[0], right, 1.0f);
    for (int i = 1; i < count; ++i) {
        EXPECT_LE(distance(nearest[i - 1], middle), distance(nearest[i], middle)) << i;
    }
}

// The alignment search reads a window's rows as runs; the plain definition counts pixel by pixel from the
// window's first dark pixel. Both must give the same first pattern and the same nearest ones, on random runs
// of about a module and on a code's modules, in windows that reach the image's left, top and bottom edges.
std::vector<AlignmentPattern> alignmentsPixelByPixel(PlaneView image, int left, int top, int width, int height,
                                                     float moduleSize)
{
    const AlignmentSearch search(image, left, top, width, height, moduleSize);
    auto fits = [&](const AlignmentSearch::Counts& counts) {
        return std::all_of(counts.begin(), counts.end(),
                           [&](int count) { return std::abs(moduleSize - count) < moduleSize / 2.0f; });
    };
    std::vector<AlignmentPattern> found;
    auto check = [&](const AlignmentSearch::Counts& counts, int row, int end) {
        if (!fits(counts)) {
            return;
        }
        const int total = counts[0] + counts[1] + counts[2];
        const float centreX = (end - counts[2]) - counts[1] / 2.0f;
        if (const auto y = search.crossCheckDown(row, static_cast<int>(centreX), 2 * counts[1], total)) {
            found.push_back(AlignmentPattern{{centreX, *y}, total / 3.0f});
        }
    };
    for (int n = 0; n < height; ++n) {
        const int row = top + height / 2 + ((n & 1) == 0 ? (n + 1) / 2 : -((n + 1) / 2));
        int x = left;
        while (x < left + width && !image.dark(x, row)) {
            ++x;
        }
        AlignmentSearch::Counts counts{};
        int state = 0;
        for (; x < left + width; ++x) {
            if (!image.dark(x, row)) {
                state += state == 1 ? 1 : 0;
                ++counts[state];
            } else if (state == 2) {
                check(counts, row, x);
                counts = {counts[2], 1, 0};
                state = 1;
            } else {
                state = 1;
                ++counts[1];
            }
        }
        check(counts, row, left + width);
    }
    return found;
}

TEST(QRGeometryTest, AlignmentSearchRunByRunMatchesThePixelByPixelDefinition)
{
    uint32_t state = 11;
    std::vector<std::pair<BinaryImage, float>> images;
    for (const int longest : {6, 9}) {
        images.emplace_back(randomRuns(203, 160, longest, state), longest / 2.0f + 0.5f);
    }
    images.emplace_back(drawBinary(encodeQR(std::string(150, 'n'), 2), 3, 10, 10, 200, 160), 3.0f);
    struct Window {
        int left, top, width, height;
    };
    // Inside, at the left and top edges, over the bottom edge, narrower than a word and wider than three.
    const Window windows[] = {{40, 30, 100, 90}, {-20, -15, 90, 70}, {100, 120, 90, 80}, {7, 50, 41, 41},
                              {0, 0, 200, 160}};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const PlaneView image = images[i].first.view();
        const float moduleSize = images[i].second;
        for (const Window& w : windows) {
            const AlignmentSearch search(image, w.left, w.top, w.width, w.height, moduleSize);
            std::vector<AlignmentPattern> expected = alignmentsPixelByPixel(image, w.left, w.top, w.width, w.height, moduleSize);
            if (i + 1 == images.size() && w.width == 200) {
                EXPECT_GE(expected.size(), 6u); // the code's alignment patterns at least
            }
            const auto first = search.find();
            ASSERT_EQ(first.has_value(), !expected.empty()) << i << " " << w.left;
            if (first) {
                EXPECT_EQ(first->x, expected[0].x) << i << " " << w.left;
                EXPECT_EQ(first->y, expected[0].y) << i << " " << w.left;
            }
            const ResultPoint middle{w.left + w.width / 2.0f, w.top + w.height / 2.0f};
            std::stable_sort(expected.begin(), expected.end(), [&](const AlignmentPattern& a, const AlignmentPattern& b) {
                return distance(a, middle) < distance(b, middle);
            });
            std::array<AlignmentPattern, AlignmentSearch::kNearestCount> nearest;
            const int count = search.findNearest(nearest);
            ASSERT_EQ(static_cast<std::size_t>(count), std::min(expected.size(), nearest.size())) << i << " " << w.left;
            for (int k = 0; k < count; ++k) {
                EXPECT_EQ(nearest[k].x, expected[k].x) << i << " " << w.left << " " << k;
                EXPECT_EQ(nearest[k].y, expected[k].y) << i << " " << w.left << " " << k;
                EXPECT_EQ(nearest[k].moduleSize, expected[k].moduleSize) << i << " " << w.left << " " << k;
            }
        }
    }
}

// The fourth mapping point: an alignment centre at x = 0 (or anywhere up to 0.5) counts as missing.
TEST(QRGeometryTest, AlignmentPositionsOfEachVersion)
{
    struct Case {
        int dimension;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {21, {}},
        {25, {6, 18}},
        {45, {6, 22, 38}},
        {57, {6, 28, 50}},
        {73, {6, 26, 46, 66}},
        {77, {6, 26, 48, 70}},
        {141, {6, 30, 56, 82, 108, 134}},
        {145, {6, 34, 60, 86, 112, 138}},
        {177, {6, 30, 58, 86, 114, 142, 170}},
        {46, {}},
        {181, {}},
    };
    for (const Case& c : cases) {
        std::array<int, qr::kMaxAlignmentPositions> positions{};
        const int count = qr::alignmentPositions(c.dimension, positions);
        EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + count), c.positions) << c.dimension;
    }
}

TEST(QRGeometryTest, FourthPointFallsBackToTheEstimatedCorner)
{
    const qr::FinderCentres centres{pattern(100, 100, 2), pattern(220, 110, 2), pattern(90, 220, 2)};
    const ResultPoint corner = qr::estimatedBottomRight(centres);
    expectNear(corner, ResultPoint{210, 230}, 0);
    struct Case {
        std::optional<AlignmentPattern> alignment;
        bool usesAlignment;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {AlignmentPattern{{0, 200}, 4}, false},
        {AlignmentPattern{{0.5f, 200}, 4}, false},
        {AlignmentPattern{{0.6f, 200}, 4}, true},
        {AlignmentPattern{{195, 205}, 4}, true},
    };
    for (const Case& c : cases) {
        const qr::FourthPoint fourth = qr::fourthPoint(centres, 29, c.alignment);
        if (c.usesAlignment) {
            expectNear(fourth.point, *c.alignment, 0);
            EXPECT_EQ(fourth.s, 29 - 6.5f);
        } else {
            expectNear(fourth.point, corner, 0);
            EXPECT_EQ(fourth.s, 29 - 3.5f);
        }
    }
}

// Three finder patterns on an otherwise light 25-module grid: no alignment pattern anywhere, so the grid is
// mapped through the estimated corner.
TEST(QRReaderTest, WithoutAnAlignmentPatternTheEstimatedCornerIsMapped)
{
    ModuleGrid grid{25, 25, std::vector<uint8_t>(25 * 25, 0)};
    for (const auto& [left, top] : {std::pair{0, 0}, std::pair{18, 0}, std::pair{0, 18}}) {
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
                grid.dark[static_cast<std::size_t>(top + r) * 25 + left + c] = ring != 2;
            }
        }
    }
    const BinaryImage image = drawBinary(grid, 5, 80, 40, 320, 240);
    QRReader reader;
    reader.setImage(image.view());
    const auto detection = reader.detect();
    ASSERT_TRUE(detection);
    EXPECT_EQ(detection->dimension, 25);
    EXPECT_FALSE(detection->alignment);
    EXPECT_EQ(detection->gridCount, 1);
    const PerspectiveMap& map = reader.maps()[0];
    expectNear(*map.map(25 - 3.5f, 25 - 3.5f), qr::estimatedBottomRight(detection->centres), 0.01f);
    expectNear(*map.map(25 - 3.5f, 25 - 3.5f), at(25 - 3.5, 25 - 3.5, 5, 80, 40), 1.0f);
}

TEST(PerspectiveMapTest, MapsCornersAndRefusesDegenerateShapes)
{
    const PerspectiveMap::Quad source = {{{3.5f, 3.5f}, {21.5f, 3.5f}, {18.5f, 18.5f}, {3.5f, 21.5f}}};
    const PerspectiveMap::Quad destination = {{{100, 80}, {260, 95}, {240, 250}, {90, 230}}};
    const auto map = PerspectiveMap::quadrilateralToQuadrilateral(source, destination);
    ASSERT_TRUE(map);
    for (int i = 0; i < 4; ++i) {
        const auto point = map->map(source[i].x, source[i].y);
        ASSERT_TRUE(point);
        expectNear(*point, destination[i], 0.01f);
    }

    const PerspectiveMap::Quad collapsed = {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}};
    EXPECT_FALSE(PerspectiveMap::quadrilateralToQuadrilateral(collapsed, destination));
    const PerspectiveMap::Quad line = {{{0, 0}, {1, 1}, {3, 3}, {2, 2}}};
    EXPECT_FALSE(PerspectiveMap::quadrilateralToQuadrilateral(source, line));

    PerspectiveMap vanishing;
    vanishing.a13 = 1;
    vanishing.a33 = -2; // d = u - 2 is 0 at u = 2
    EXPECT_TRUE(vanishing.map(1, 0));
    EXPECT_FALSE(vanishing.map(2, 0));
    PerspectiveMap infinite;
    infinite.a11 = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(infinite.map(1, 1));
    EXPECT_FALSE(infinite.isFinite());
}

// An affine map of module (u, v) to pixel (scale u + dx, scale v + dy).
PerspectiveMap affine(float scale, float dx, float dy)
{
    PerspectiveMap map;
    map.a11 = scale;
    map.a22 = scale;
    map.a31 = dx;
    map.a32 = dy;
    return map;
}

TEST(SampleGridTest, EdgeRules)
{
    std::vector<uint8_t> pixels(100, 1); // 10 x 10, all dark
    pixels[0] = 0;                        // (0, 0) light
    const PlaneView image{pixels.data(), 10, 10};
    std::vector<uint8_t> grid(100, 7);

    // Five modules two pixels apart: module 0 maps to 1 + d, module 4 to 9 + d.
    struct Case {
        float dx;
        float dy;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, true},
        {-2.1f, 0, true},  // -1.1 truncates to -1 and moves onto the edge
        {-1.4f, 0, false}, // -0.4 lies between -1 and 0
        {-3.1f, 0, false}, // -2.1
        {1.1f, 0, true},   // 10.1 truncates to the width and moves onto the edge
        {2.1f, 0, false},  // 11.1
        {0, -2.1f, true},
        {0, -1.4f, false},
        {0, 1.1f, true},
        {0, 2.1f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qr::sampleGrid(image, affine(2, c.dx, c.dy), 5, grid), c.ok) << c.dx << "," << c.dy;
    }

    const auto shifted = [](float dx, float dy) { return affine(1, dx, dy); };
    ASSERT_TRUE(qr::sampleGrid(image, shifted(0, 0), 10, grid));
    EXPECT_EQ(grid[0], 1); // light module
    EXPECT_EQ(grid[1], 0);

    // Rows sampled before a failure keep their values; the rest stay dark.
    std::fill(pixels.begin(), pixels.end(), 0);
    ASSERT_FALSE(qr::sampleGrid(image, shifted(0, 4.6f), 10, grid)); // row 6 maps to 11.1
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(grid[r * 10 + 3], r < 6 ? 1 : 0) << r;
    }
    EXPECT_FALSE(qr::sampleGrid(image, shifted(0, 0), 11, grid)); // grid too small for the dimension
}

TEST(SampleGridTest, SamplesACleanCodeExactly)
{
    const ModuleGrid code = encodeQR(std::string(60, 's'), 1);
    const BinaryImage image = drawBinary(code, 4, 50, 20, 320, 240);
    QRReader reader;
    reader.setImage(image.view());
    const auto detection = reader.detect();
    ASSERT_TRUE(detection);
    ASSERT_EQ(detection->dimension, code.width);
    ASSERT_TRUE(detection->alignment);
    EXPECT_EQ(detection->gridCount, 1);
    const auto grid = reader.grid(0, code.width);
    int wrong = 0;
    for (int r = 0; r < code.width; ++r) {
        for (int c = 0; c < code.width; ++c) {
            wrong += (grid[r * code.width + c] == 0) != code.at(c, r);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The sampled form of a code's modules (1 light, 0 dark).
std::vector<uint8_t> sampledForm(const ModuleGrid& code)
{
    std::vector<uint8_t> grid(code.dark.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        grid[i] = code.dark[i] ? 0 : 1;
    }
    return grid;
}

// The grey grid reads each module against those around it: under a light ramp that leaves the dark modules
// on the bright side lighter than the light ones on the dark side the code is read exactly; it fails where
// the binary grid fails.
TEST(SampleGridTest, GreyGridReadsModulesAgainstTheirNeighbours)
{
    const ModuleGrid code = encodeQR(std::string(60, 'g'), 1);
    const BinaryImage binary = drawBinary(code, 4, 50, 20, 320, 240);
    std::vector<uint8_t> grey(binary.bytes.size());
    for (int y = 0; y < binary.height; ++y) {
        for (int x = 0; x < binary.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * binary.width + x;
            grey[at] = static_cast<uint8_t>((binary.bytes[at] ? 30 : 110) + x * 120 / binary.width);
        }
    }
    QRReader reader;
    reader.setImage(binary.view());
    const auto detection = reader.detect();
    ASSERT_TRUE(detection);
    ASSERT_EQ(detection->dimension, code.width);
    std::vector<uint8_t> grid(code.dark.size());
    std::vector<float> values;
    ASSERT_TRUE(qr::sampleGreyGrid({grey.data(), binary.width, binary.height}, reader.maps()[0], code.width, grid,
                                   values));
    EXPECT_EQ(grid, sampledForm(code));

    std::vector<uint8_t> pixels(100, 128);
    const PlaneView small{pixels.data(), 10, 10};
    std::vector<uint8_t> binaryGrid(100);
    for (const float dx : {0.f, -2.1f, -1.4f, 1.1f, 2.1f}) {
        EXPECT_EQ(qr::sampleGreyGrid(small, affine(2, dx, 0), 5, grid, values),
                  qr::sampleGrid(small, affine(2, dx, 0), 5, binaryGrid))
            << dx;
    }
    EXPECT_FALSE(qr::sampleGreyGrid(small, affine(1, 0, 0), 11, binaryGrid, values)); // grid too small
}

TEST(QRGeometryTest, TimingPatternTellsAGridSampledOffItsCode)
{
    // Whole codes hold; with a quarter of their timing modules wrong they still hold, with one more not.
    for (const auto& [version, length] : {std::pair{1, 10}, {2, 25}, {7, 150}, {10, 260}}) {
        const ModuleGrid code = encodeQR(std::string(length, 't'), 1);
        ASSERT_EQ(qrVersion(code), version);
        const int d = code.width;
        std::vector<uint8_t> grid = sampledForm(code);
        EXPECT_TRUE(qr::timingPatternHolds(grid, d)) << version;
        // Timing module k: row 6 for even k, column 6 for odd k, from module 8 on.
        auto flip = [&](int k) {
            const int i = 8 + k / 2;
            uint8_t& module = k % 2 == 0 ? grid[6 * d + i] : grid[i * d + 6];
            module = module != 0 ? 0 : 1;
        };
        const int timingModules = 2 * (d - 16);
        for (int k = 0; k < timingModules / 4; ++k) {
            flip(k);
        }
        EXPECT_TRUE(qr::timingPatternHolds(grid, d)) << version;
        flip(timingModules / 4);
        EXPECT_FALSE(qr::timingPatternHolds(grid, d)) << version;
    }

    // A version-7 code sampled through its finder centres at its own dimension and at the ones a version
    // up and down, as a misjudged dimension samples it.
    const ModuleGrid code = encodeQR(std::string(150, 't'), 1);
    ASSERT_EQ(code.width, 45);
    const BinaryImage image = drawBinary(code, 4, 40, 30, 480, 360);
    FinderSearch search(image.view());
    const auto centres = qr::chooseFinderCentres(search.find());
    ASSERT_TRUE(centres);
    for (const auto& [dimension, holds] : {std::pair{41, false}, {45, true}, {49, false}}) {
        std::vector<uint8_t> sampled(static_cast<std::size_t>(dimension) * dimension);
        const float corner = dimension - 3.5f;
        const auto map = qr::gridMap(*centres, dimension, qr::estimatedBottomRight(*centres), corner, corner);
        ASSERT_TRUE(map);
        ASSERT_TRUE(qr::sampleGrid(image.view(), *map, dimension, sampled)) << dimension;
        EXPECT_EQ(qr::timingPatternHolds(sampled, dimension), holds) << dimension;
        // Sampling only the timing modules through the mapping tells the same.
        EXPECT_EQ(qr::timingPatternHolds(image.view(), *map, dimension), holds) << dimension;
    }
    EXPECT_FALSE(qr::timingPatternHolds({}, 21));
    // Timing modules that leave the image count as off: the image cut 110 pixels wide, a third of the
    // way along the row of timing modules.
    BinaryImage cut{110, image.height, {}};
    for (int y = 0; y < image.height; ++y) {
        const auto row = image.bytes.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        cut.bytes.insert(cut.bytes.end(), row, row + cut.width);
    }
    const auto map = qr::gridMap(*centres, 45, qr::estimatedBottomRight(*centres), 41.5f, 41.5f);
    ASSERT_TRUE(map);
    EXPECT_TRUE(qr::timingPatternHolds(image.view(), *map, 45));
    EXPECT_FALSE(qr::timingPatternHolds(cut.view(), *map, 45));
}

// The grey grid's timing judged from the modules around its timing row and column alone: the same answer
// as sampling the whole grey grid, for mappings at the code's dimension and off it, shifted by a module,
// and reaching out of the image.
TEST(SampleGridTest, GreyTimingTellsWhatTheWholeGreyGridShows)
{
    const ModuleGrid code = encodeQR(std::string(150, 't'), 1);
    ASSERT_EQ(code.width, 45);
    const BinaryImage image = drawBinary(code, 4, 40, 30, 480, 360);
    // Dark modules on the bright side lighter than light ones on the dark side, and some noise.
    std::vector<uint8_t> grey(image.bytes.size());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
            grey[at] = static_cast<uint8_t>((image.bytes[at] ? 30 : 110) + x * 120 / image.width + (x * 7 + y * 13) % 9);
        }
    }
    const PlaneView greyView{grey.data(), image.width, image.height};
    FinderSearch search(image.view());
    const auto centres = qr::chooseFinderCentres(search.find());
    ASSERT_TRUE(centres);
    struct Case {
        int dimension;
        float shift; // of the fourth point, in pixels along x
        bool holds;
    };
    const Case cases[] = {{45, 0, true}, {41, 0, false}, {49, 0, false}, {45, 4, true}, {45, 60, false},
                          {45, 900, false}};
    std::vector<float> values;
    std::vector<float> wholeValues;
    for (const Case& c : cases) {
        const float corner = c.dimension - 3.5f;
        ResultPoint fourth = qr::estimatedBottomRight(*centres);
        fourth.x += c.shift;
        const auto map = qr::gridMap(*centres, c.dimension, fourth, corner, corner);
        ASSERT_TRUE(map);
        std::vector<uint8_t> grid(static_cast<std::size_t>(c.dimension) * c.dimension);
        const bool whole = qr::sampleGreyGrid(greyView, *map, c.dimension, grid, wholeValues)
            && qr::timingPatternHolds(grid, c.dimension);
        EXPECT_EQ(whole, c.holds) << c.dimension << " " << c.shift;
        EXPECT_EQ(qr::greyTimingHolds(greyView, *map, c.dimension, values), whole) << c.dimension << " " << c.shift;
    }
    EXPECT_FALSE(qr::greyTimingHolds(greyView, affine(1, 0, 0), 17, values)); // no version's dimension
}

// The decoder is given only grids whose timing holds: the same code with its timing row and column
// inverted (every other module whole, which the decoder alone would read) is not read.
TEST(QRReaderTest, AGridWhoseTimingIsOffIsNotDecoded)
{
    ModuleGrid code = encodeQR(std::string(25, 'r'), 1);
    ASSERT_EQ(qrVersion(code), 2);
    QRReader reader;
    const BinaryImage whole = drawBinary(code, 4, 40, 30, 320, 240);
    ASSERT_TRUE(reader.read(whole.view()));
    const int d = code.width;
    for (int i = 8; i < d - 8; ++i) {
        code.dark[static_cast<std::size_t>(6 * d + i)] ^= 1;
        code.dark[static_cast<std::size_t>(i * d + 6)] ^= 1;
    }
    const BinaryImage inverted = drawBinary(code, 4, 40, 30, 320, 240);
    EXPECT_FALSE(reader.read(inverted.view(), QRReader::Effort::kThorough));
    EXPECT_TRUE(reader.sawFinders());
}

// Not even the most sighted triple is detected (its alignment pattern searched, its grid sampled) when no
// timing row and column run between its corners: boxes printed like finder patterns, or a code whose timing
// is gone, which its grid's timing would refuse anyway.
TEST(QRReaderTest, ATripleWithoutTimingIsNotDetected)
{
    const ModuleGrid code = encodeQR(std::string(25, 'r'), 1);
    ASSERT_EQ(qrVersion(code), 2);
    const int d = code.width;
    ModuleGrid noTiming = code;
    ModuleGrid patternsOnly = code;
    for (int r = 0; r < d; ++r) {
        for (int c = 0; c < d; ++c) {
            const bool finder = (r < 8 || r >= d - 8) && (c < 8 || c >= d - 8) && !(r >= d - 8 && c >= d - 8);
            const bool timing = (r == 6 || c == 6) && !finder;
            const auto at = static_cast<std::size_t>(r * d + c);
            noTiming.dark[at] ^= timing ? 1 : 0;
            patternsOnly.dark[at] = finder ? code.dark[at] : 0;
        }
    }
    struct Case {
        const char* name;
        const ModuleGrid* grid;
        bool detected;
    };
    const Case cases[] = {{"code", &code, true}, {"timing inverted", &noTiming, false},
                          {"finder patterns only", &patternsOnly, false}};
    for (const Case& c : cases) {
        const BinaryImage image = drawBinary(*c.grid, 4, 40, 30, 320, 240);
        QRReader reader;
        EXPECT_EQ(reader.read(image.view()).has_value(), c.detected) << c.name;
        EXPECT_TRUE(reader.sawTriple()) << c.name;
        const auto grid = reader.grid(0, d);
        EXPECT_EQ(std::any_of(grid.begin(), grid.end(), [](uint8_t module) { return module != 0; }), c.detected)
            << c.name;
    }
}

TEST(QRReaderTest, VersionOneUsesFourMaps)
{
    const ModuleGrid code = encodeQR("v1");
    ASSERT_EQ(code.width, 21);
    const BinaryImage image = drawBinary(code, 6, 70, 50, 320, 240);
    QRReader reader;
    reader.setImage(image.view());
    const auto detection = reader.detect();
    ASSERT_TRUE(detection);
    EXPECT_EQ(detection->dimension, 21);
    EXPECT_EQ(detection->gridCount, 4);
    EXPECT_FALSE(detection->alignment);
    const ResultPoint corner = qr::estimatedBottomRight(detection->centres);
    const float s = 21 - 3.5f;
    const float shifts[4][2] = {{0, 0}, {0, 0.25f}, {0.25f, 0}, {0.25f, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(detection->sampled[i]);
        const PerspectiveMap& map = reader.maps()[i];
        expectNear(*map.map(3.5f, 3.5f), detection->centres.topLeft, 0.01f);
        expectNear(*map.map(17.5f, 3.5f), detection->centres.topRight, 0.01f);
        expectNear(*map.map(3.5f, 17.5f), detection->centres.bottomLeft, 0.01f);
        expectNear(*map.map(s + shifts[i][0], s + shifts[i][1]), corner, 0.01f);
    }
    const auto reading = reader.read(image.view());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->text, "v1");
}

// The run lengths of a code with spread dark modules put its dimension one step off: the standard read
// finds the finder patterns and reads nothing, the thorough one counts again and reads the code.
// Dark modules drawn wider than light ones make the run lengths overstate the module size. A version-7 code
// of 3 pixels with one more puts the count of modules halfway between two versions, and the standard read
// takes the nearer; the other counts fall on another version, and only the thorough read's count from the
// finder patterns' edges reads the code.
TEST(QRReaderTest, ThoroughReadCountsTheDimensionAgainFromTheEdges)
{
    struct Case {
        int version;
        std::size_t length;
        int pixels;
        int spread;
        bool standardReads;
    };
    const Case cases[] = {{7, 150, 3, 1, true}, {7, 150, 5, 2, false}, {10, 260, 3, 1, false}, {10, 260, 5, 2, false}};
    for (const Case& c : cases) {
        const std::string payload(c.length, static_cast<char>('a' + c.version));
        const BinaryImage image = drawSpread(encodeQR(payload), c.pixels, c.spread, 20, 10, 640, 480);
        QRReader reader;
        EXPECT_EQ(reader.read(image.view()).has_value(), c.standardReads) << c.version << ", " << c.pixels << " px";
        EXPECT_TRUE(reader.sawFinders()) << c.version;
        const auto reading = reader.read(image.view(), QRReader::Effort::kThorough);
        ASSERT_TRUE(reading) << c.version << ", " << c.pixels << " px";
        EXPECT_EQ(reading->text, payload);
    }
    // Without finder patterns there is nothing to count again.
    const BinaryImage blank{320, 240, std::vector<uint8_t>(320 * 240, 0)};
    QRReader reader;
    EXPECT_FALSE(reader.read(blank.view(), QRReader::Effort::kThorough));
    EXPECT_FALSE(reader.sawFinders());
}

TEST(QRReaderTest, VersionOneNearTheEdgeStillDecodesFromItsGrids)
{
    // The code's last column is cut by the frame's edge: some mappings run out of the image.
    const ModuleGrid code = encodeQR("edge");
    const BinaryImage image = drawBinary(code, 6, 320 - 21 * 6 + 3, 40, 320, 240);
    QRReader reader;
    const auto reading = reader.read(image.view());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->text, "edge");
}

// Payloads: ASCII, UTF-8 Chinese and GBK Chinese, in versions 1, 2, 7 and 10.
struct QRCase {
    std::string payload;
    int eccLevel;
    int version;
    int width;
    int height;
    Placement placement;
    bool rough;
};

Placement place(double cx, double cy, double moduleSize, double angle, double tiltX = 0, double tiltY = 0)
{
    Placement p;
    p.centreX = cx;
    p.centreY = cy;
    p.moduleSize = moduleSize;
    p.angleDegrees = angle;
    p.tiltX = tiltX;
    p.tiltY = tiltY;
    return p;
}

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(QRReaderTest, WarpedAndRotatedFramesDecodeToTheExactPayload)
{
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\x9D\xA1\xE7\xA0\x81"; // 中文条码
    const std::string gbk = bytesIn(chinese, fnd::TextEncoding::GBK);
    const QRCase cases[] = {
        {"HELLO", 2, 1, 640, 480, place(320, 240, 7, 0), false},
        {"http://zumaro.cn", 2, 1, 640, 480, place(300, 250, 7, 23, 0.0003, 0.0002), true},
        {gbk, 2, 1, 480, 360, place(240, 180, 6, -35), true},
        {chinese + chinese, 2, 2, 640, 480, place(330, 230, 6, 60, -0.0003, 0.0002), true},
        {repeat(gbk, 3), 2, 2, 480, 360, place(250, 170, 5, 180), false},
        {repeat("zumaro scan ", 12), 1, 7, 640, 480, place(320, 240, 6, 0, 0.0002, -0.0002), true},
        {repeat(chinese, 12), 1, 7, 640, 480, place(320, 240, 6, 90), false},
        {repeat(gbk, 30), 1, 10, 640, 480, place(320, 240, 6, 0), false},
        {repeat(gbk, 30), 1, 10, 640, 480, place(320, 240, 6, 15), false},
    };
    for (const QRCase& c : cases) {
        const ModuleGrid code = encodeQR(c.payload, c.eccLevel);
        SCOPED_TRACE("version " + std::to_string(qrVersion(code)) + " at "
                     + std::to_string(c.placement.angleDegrees) + " degrees");
        ASSERT_EQ(qrVersion(code), c.version);
        GreyImage image = renderSymbol(c.width, c.height, code, c.placement);
        if (c.rough) {
            boxBlur(image);
            addNoise(image, 8, static_cast<uint32_t>(c.payload.size()));
        }
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(c.width, c.height);
        const ScanResult result = scanner.scan(frame.frame);
        ASSERT_EQ(result.kind, ScanResult::kQRCode);
        EXPECT_EQ(result.subtype, 0);
        EXPECT_EQ(result.textView(), c.payload);

        // The position is the middle of the bottom-left and top-right finder centres.
        const Homography h = placementMatrix(code, c.placement);
        const auto topRight = project(h, code.width - 3.5, 3.5);
        const auto bottomLeft = project(h, 3.5, code.width - 3.5);
        EXPECT_NEAR(result.x, (topRight[0] + bottomLeft[0]) / 2, 2.0);
        EXPECT_NEAR(result.y, (topRight[1] + bottomLeft[1]) / 2, 2.0);
    }
}

TEST(QRReaderTest, PositionIsTheDiagonalMiddleNotTheCentreOfASkewedCode)
{
    const ModuleGrid code = encodeQR(std::string(20, 'p'));
    const Placement placement = place(320, 240, 6, 0, 0.0012, 0);
    const FrameBuffer frame = toFrame(renderSymbol(640, 480, code, placement));
    FrameScanner scanner(640, 480);
    const ScanResult result = scanner.scan(frame.frame);
    ASSERT_EQ(result.kind, ScanResult::kQRCode);
    const Homography h = placementMatrix(code, placement);
    const auto topRight = project(h, code.width - 3.5, 3.5);
    const auto bottomLeft = project(h, 3.5, code.width - 3.5);
    const auto centre = project(h, code.width / 2.0, code.width / 2.0);
    EXPECT_NEAR(result.x, (topRight[0] + bottomLeft[0]) / 2, 1.5);
    EXPECT_GT(std::abs(result.x - centre[0]), 3.0);
}

} // namespace
