#include "scanner/engine/FrameScanner.h"
#include "scanner/engine/QRReader.h"
#include "scanner/engine/ScanEngine.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zm;
using namespace zmtest::scan;

TEST(ScanResultTest, IsTheFixedThousandByteRecord)
{
    EXPECT_EQ(sizeof(ScanResult), 1000u);
    EXPECT_EQ(offsetof(ScanResult, kind), 0u);
    EXPECT_EQ(offsetof(ScanResult, subtype), 4u);
    EXPECT_EQ(offsetof(ScanResult, x), 8u);
    EXPECT_EQ(offsetof(ScanResult, y), 12u);
    EXPECT_EQ(offsetof(ScanResult, extent), 16u);
    EXPECT_EQ(offsetof(ScanResult, reserved), 20u);
    EXPECT_EQ(offsetof(ScanResult, text), 24u);

    ScanResult record;
    EXPECT_EQ(record.kind, ScanResult::kNothing);
    const std::string longest(975, 'q');
    ASSERT_TRUE(record.setText(longest));
    EXPECT_EQ(record.textView(), longest);
    EXPECT_EQ(record.text[975], '\0');
    EXPECT_FALSE(record.setText(std::string(976, 'r')));
    EXPECT_EQ(record.textView(), longest);
}

TEST(FrameScannerTest, GreyIsGreenTwiceWithTheOtherTwoChannels)
{
    // Two pixels per row, 8 bytes of padding after each row.
    std::vector<uint8_t> bytes(16 * 2, 0xAB);
    const uint8_t first[4] = {10, 100, 30, 255}; // (10 + 30 + 200) / 4 = 60
    const uint8_t second[4] = {255, 255, 255, 0};
    for (int y = 0; y < 2; ++y) {
        std::copy(first, first + 4, bytes.begin() + y * 16);
        std::copy(second, second + 4, bytes.begin() + y * 16 + 4);
    }
    FrameScanner scanner(2, 2);
    scanner.prepare(ScanFrame{2, 2, 16, bytes.data()});
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(scanner.grey().at(0, y), 60);
        EXPECT_EQ(scanner.grey().at(1, y), 255);
    }
}

// Stripes of `period` pixels alternating between two grey values; with period 1 every 8 x 8 block has the
// variance ((high - low) / 2)^2.
GreyImage stripes(int width, int height, uint8_t low, uint8_t high, bool vertical, int period = 1)
{
    GreyImage image = uniformImage(width, height, low);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((((vertical ? x : y) / period) & 1) != 0) {
                image.at(x, y) = high;
            }
        }
    }
    return image;
}

int countSet(PlaneView map)
{
    int count = 0;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            count += map.at(x, y) != 0;
        }
    }
    return count;
}

TEST(FrameScannerTest, BlockContrastIsExactOnBrightFrames)
{
    // Variance 225 is not contrast, 240.25 is; bright 640 x 480 frames are where single-precision sums fail.
    FrameScanner scanner(640, 480);
    const FrameBuffer even = toFrame(stripes(640, 480, 220, 250, true));
    scanner.prepare(even.frame);
    scanner.binarize();
    EXPECT_EQ(countSet(scanner.contrastBlocks()), 0);
    EXPECT_EQ(scanner.blockMeans().at(40, 30), 235);

    const FrameBuffer above = toFrame(stripes(640, 480, 220, 251, true));
    scanner.prepare(above.frame);
    scanner.binarize();
    EXPECT_EQ(countSet(scanner.contrastBlocks()), 80 * 60);
    // The last column of blocks has seven columns of pixels in its window, 251 at even positions.
    EXPECT_EQ(scanner.blockMeans().at(79, 0), (4 * 251 + 3 * 220) / 7);
}

TEST(FrameScannerTest, BarMapsFollowTheEdgeDirection)
{
    FrameScanner scanner(320, 240);
    const FrameBuffer vertical = toFrame(stripes(320, 240, 40, 200, true, 2));
    scanner.prepare(vertical.frame);
    EXPECT_EQ(countSet(scanner.acrossBars()), 40 * 30);
    EXPECT_EQ(countSet(scanner.downBars()), 0);

    const FrameBuffer horizontal = toFrame(stripes(320, 240, 40, 200, false, 2));
    scanner.prepare(horizontal.frame);
    EXPECT_EQ(countSet(scanner.acrossBars()), 0);
    EXPECT_EQ(countSet(scanner.downBars()), 40 * 30);
}

// The planes as defined: per-pixel gradient tests and block statistics from exact 64-bit running sums (an
// integral image), a 3 x 3 block window for the threshold. The scanner's faster forms must give the same
// bytes, frame after frame.
struct ReferencePlanes {
    std::vector<uint8_t> acrossBars, downBars, looseAcrossBars, looseDownBars;
    std::vector<uint8_t> blockMeans, contrastBlocks, flatBlocks;
    std::vector<uint8_t> binary, wideBinary, smoothGrey;
};

ReferencePlanes referencePlanes(PlaneView grey, int wideRadius)
{
    const int w = grey.width;
    const int h = grey.height;
    const int bw = w / 8;
    const int bh = h / 8;
    const auto g = [&](int x, int y) { return static_cast<int>(grey.data[static_cast<std::size_t>(y) * w + x]); };
    ReferencePlanes out;
    std::vector<int> across(static_cast<std::size_t>(bw * bh)), down(across.size());
    for (int y = 1; y < h - 1 && y / 8 < bh; ++y) {
        for (int x = 1; x < w - 1 && x / 8 < bw; ++x) {
            const int dx = g(x - 1, y) - g(x + 1, y);
            const int dy = g(x, y - 1) - g(x, y + 1);
            if (dx * dx + dy * dy >= 1000) {
                ++(dx * dx > dy * dy ? across : down)[static_cast<std::size_t>((y / 8) * bw + x / 8)];
            }
        }
    }
    for (std::size_t b = 0; b < across.size(); ++b) {
        const bool d = down[b] >= 8 && across[b] <= 1;
        out.downBars.push_back(d ? 255 : 0);
        out.acrossBars.push_back(!d && across[b] >= 8 && down[b] <= 1 ? 255 : 0);
        out.looseDownBars.push_back(down[b] >= 4 && 2 * across[b] <= down[b] ? 255 : 0);
        out.looseAcrossBars.push_back(across[b] >= 4 && 2 * down[b] <= across[b] ? 255 : 0);
    }
    std::vector<uint64_t> sums(static_cast<std::size_t>((w + 1) * (h + 1))), squares(sums.size());
    const auto at = [&](std::vector<uint64_t>& t, int x, int y) -> uint64_t& { return t[static_cast<std::size_t>(y * (w + 1) + x)]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint64_t v = static_cast<uint64_t>(g(x, y));
            at(sums, x + 1, y + 1) = v + at(sums, x, y + 1) + at(sums, x + 1, y) - at(sums, x, y);
            at(squares, x + 1, y + 1) = v * v + at(squares, x, y + 1) + at(squares, x + 1, y) - at(squares, x, y);
        }
    }
    // A block's window: the 8 x 8 pixels one right of and below its corner, clipped by the frame.
    const auto rect = [&](std::vector<uint64_t>& t, int x0, int y0) {
        const int x1 = std::min(x0 + 8, w);
        const int y1 = std::min(y0 + 8, h);
        return static_cast<int64_t>(at(t, x1, y1) + at(t, x0, y0) - at(t, x1, y0) - at(t, x0, y1));
    };
    out.blockMeans.assign(across.size(), 0);
    out.contrastBlocks.assign(across.size(), 0);
    out.flatBlocks.assign(across.size(), 0);
    int64_t total = 0;
    for (int bi = 0; bi < bh; ++bi) {
        for (int bj = 0; bj < bw; ++bj) {
            const int64_t count = int64_t{std::min(8 * bj + 9, w) - (8 * bj + 1)} * (std::min(8 * bi + 9, h) - (8 * bi + 1));
            const int64_t sum = rect(sums, 8 * bj + 1, 8 * bi + 1);
            const int64_t sq = rect(squares, 8 * bj + 1, 8 * bi + 1);
            out.blockMeans[static_cast<std::size_t>(bi * bw + bj)] = static_cast<uint8_t>(sum / count);
            total += (sum + count / 2) / count;
            out.contrastBlocks[static_cast<std::size_t>(bi * bw + bj)] = count * sq - sum * sum > 225 * count * count;
            out.flatBlocks[static_cast<std::size_t>(bi * bw + bj)] = count * sq - sum * sum <= 16 * count * count;
        }
    }
    const int global = static_cast<int>(total / (int64_t{bw} * bh));
    out.binary.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixel's block (the last row and column of blocks reach the frame's edge), and the blocks
            // around it that lie in the frame.
            const int bi = std::min(y / 8, bh - 1);
            const int bj = std::min(x / 8, bw - 1);
            int contrast = 0;
            int meanSum = 0;
            int count = 0;
            for (int i = std::max(0, bi - 1); i <= std::min(bh - 1, bi + 1); ++i) {
                for (int j = std::max(0, bj - 1); j <= std::min(bw - 1, bj + 1); ++j) {
                    contrast += out.contrastBlocks[static_cast<std::size_t>(i * bw + j)];
                    meanSum += out.blockMeans[static_cast<std::size_t>(i * bw + j)];
                    ++count;
                }
            }
            out.binary[static_cast<std::size_t>(y * w + x)] = contrast >= 2 ? count * g(x, y) < meanSum : g(x, y) < global;
        }
    }
    // The wide image: below the mean of the block means within wideRadius blocks that lie in the frame.
    std::vector<int> wideSums(across.size()), wideCounts(across.size());
    for (int bi = 0; bi < bh; ++bi) {
        for (int bj = 0; bj < bw; ++bj) {
            const auto block = static_cast<std::size_t>(bi * bw + bj);
            for (int i = std::max(0, bi - wideRadius); i <= std::min(bh - 1, bi + wideRadius); ++i) {
                for (int j = std::max(0, bj - wideRadius); j <= std::min(bw - 1, bj + wideRadius); ++j) {
                    wideSums[block] += out.blockMeans[static_cast<std::size_t>(i * bw + j)];
                    ++wideCounts[block];
                }
            }
        }
    }
    out.wideBinary.assign(out.binary.size(), 0);
    for (int y = 0; bw > 0 && bh > 0 && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bi = std::min(y / 8, bh - 1);
            const int bj = std::min(x / 8, bw - 1);
            const auto block = static_cast<std::size_t>(bi * bw + bj);
            const auto pixel = static_cast<std::size_t>(y * w + x);
            out.wideBinary[pixel] = wideCounts[block] * g(x, y) < wideSums[block];
        }
    }
    // The smoothed image: each pixel the floored mean of its 3 x 3 pixels; the outermost rows and columns as
    // they are.
    out.smoothGrey.assign(grey.data, grey.data + static_cast<std::size_t>(w) * h);
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            int sum = 0;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    sum += g(x + j, y + i);
                }
            }
            out.smoothGrey[static_cast<std::size_t>(y * w + x)] = static_cast<uint8_t>(sum / 9);
        }
    }
    return out;
}

std::vector<uint8_t> bytesOf(PlaneView plane)
{
    return {plane.data, plane.data + static_cast<std::size_t>(plane.width) * plane.height};
}

TEST(FrameScannerTest, PlanesMatchTheirDefinitionByteForByte)
{
    struct Case {
        int width;
        int height;
        bool code;
        int noise;
    };
    const Case cases[] = {{640, 480, true, 6}, {643, 477, true, 40}, {200, 150, false, 120}, {640, 480, false, 0}, {47, 13, false, 90}};
    for (const Case& c : cases) {
        FrameScanner scanner(c.width, c.height);
        // Two frames in a row: nothing of the first may linger in the second.
        for (uint32_t seed : {1u, 2u}) {
            Placement placement;
            placement.centreX = c.width / 2.0;
            placement.centreY = c.height / 2.0;
            placement.moduleSize = 4 + seed;
            placement.angleDegrees = 10.0 * seed;
            GreyImage image = c.code ? renderSymbol(c.width, c.height, encodeQR("planes " + std::to_string(seed)), placement)
                                     : uniformImage(c.width, c.height, static_cast<uint8_t>(90 + 40 * seed));
            boxBlur(image);
            addNoise(image, c.noise, seed);
            const FrameBuffer frame = toFrame(image, 8);
            scanner.prepare(frame.frame);
            scanner.binarize();
            scanner.binarizeWide();
            const ReferencePlanes expected = referencePlanes(scanner.grey(), scanner.wideWindowRadius());
            const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " frame " + std::to_string(seed);
            EXPECT_EQ(bytesOf(scanner.acrossBars()), expected.acrossBars) << label;
            EXPECT_EQ(bytesOf(scanner.downBars()), expected.downBars) << label;
            EXPECT_EQ(bytesOf(scanner.looseAcrossBars()), expected.looseAcrossBars) << label;
            EXPECT_EQ(bytesOf(scanner.looseDownBars()), expected.looseDownBars) << label;
            EXPECT_EQ(bytesOf(scanner.blockMeans()), expected.blockMeans) << label;
            EXPECT_EQ(bytesOf(scanner.contrastBlocks()), expected.contrastBlocks) << label;
            EXPECT_EQ(bytesOf(scanner.flatBlocks()), expected.flatBlocks) << label;
            EXPECT_EQ(bytesOf(scanner.binary()), expected.binary) << label;
            EXPECT_EQ(bytesOf(scanner.wideBinary()), expected.wideBinary) << label;
            scanner.smooth();
            EXPECT_EQ(bytesOf(scanner.smoothGrey()), expected.smoothGrey) << label;
        }
    }
}

// The lines measure only the blocks of the lanes they read; those blocks must hold what measuring the whole
// frame gives them, whatever the frame's size and row padding, rows and columns alike.
TEST(FrameScannerTest, BlocksMeasuredByLaneEqualTheWholeFrame)
{
    struct Case {
        int width;
        int height;
        int rowPadding;
    };
    const Case cases[] = {{640, 480, 0}, {643, 477, 12}, {47, 13, 4}, {9, 200, 0}};
    for (const Case& c : cases) {
        FrameScanner scanner(c.width, c.height);
        Placement placement;
        placement.centreX = c.width / 2.0;
        placement.centreY = c.height / 2.0;
        placement.moduleSize = 3;
        placement.angleDegrees = 20;
        GreyImage image = renderSymbol(c.width, c.height, encodeLinear(Linear::EAN13, "4006381333931"), placement);
        addNoise(image, 30, 5);
        const FrameBuffer frame = toFrame(image, c.rowPadding);
        const FrameBuffer before = toFrame(uniformImage(c.width, c.height, 90), c.rowPadding);
        const int bw = scanner.blocksAcross();
        const int bh = scanner.blocksDown();
        for (const bool vertical : {false, true}) {
            const int lanes = vertical ? bw : bh;
            // The first lanes, one inside and the last, clipped by the frame.
            for (const int lane : {0, 1, lanes / 2, lanes - 1}) {
                if (lane >= lanes) {
                    continue;
                }
                SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (vertical ? " column " : " row ")
                             + std::to_string(lane));
                // Nothing of the frame before may stand for a block not measured; a row lane after a column
                // lane crosses a block measured already, and the other way round.
                scanner.prepare(before.frame);
                scanner.measureBlocks();
                scanner.prepare(frame.frame);
                scanner.measureLane(lanes - 1 - lane, vertical);
                scanner.measureLane(lane / 2, !vertical);
                scanner.measureLane(lane, vertical);
                std::vector<std::array<uint8_t, 3>> lazy;
                for (int k = 0; k < (vertical ? bh : bw); ++k) {
                    const int x = vertical ? lane : k;
                    const int y = vertical ? k : lane;
                    lazy.push_back({scanner.blockMeans().at(x, y), scanner.contrastBlocks().at(x, y), scanner.flatBlocks().at(x, y)});
                }
                scanner.measureBlocks();
                for (int k = 0; k < (vertical ? bh : bw); ++k) {
                    const int x = vertical ? lane : k;
                    const int y = vertical ? k : lane;
                    const std::array<uint8_t, 3> whole = {scanner.blockMeans().at(x, y), scanner.contrastBlocks().at(x, y),
                                                          scanner.flatBlocks().at(x, y)};
                    EXPECT_EQ(lazy[static_cast<std::size_t>(k)], whole) << "block " << k;
                }
            }
        }
    }
}

// A code held close to the camera: modules far wider than the first threshold window, whose finder centres
// that window breaks up. The first pass reads nothing; the wide second pass reads the code.
TEST(FrameScannerTest, WideModulesAreReadByTheSecondPass)
{
    for (const double moduleSize : {12.0, 16.0}) {
        Placement placement;
        placement.moduleSize = moduleSize;
        placement.angleDegrees = 4;
        GreyImage image = renderSymbol(640, 480, encodeQR("close up"), placement);
        boxBlur(image);
        addNoise(image, 6, 3);
        const FrameBuffer frame = toFrame(image);

        FrameScanner scanner(640, 480);
        scanner.prepare(frame.frame);
        scanner.binarize();
        QRReader firstPass;
        ASSERT_FALSE(firstPass.read(scanner.binary())) << moduleSize;

        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.kind, ScanResult::kQRCode) << moduleSize;
        EXPECT_EQ(result.textView(), "close up") << moduleSize;
        EXPECT_NEAR(result.x, 320, moduleSize * 4);
        EXPECT_NEAR(result.y, 240, moduleSize * 4);
    }
}

// Neither standard read (first and wide binary image) gets the code in `image`; the whole scan reads it.
void expectReadOnlyByTheThoroughPass(const GreyImage& image, const std::string& payload, double label)
{
    const FrameBuffer frame = toFrame(image);
    FrameScanner scanner(640, 480);
    scanner.prepare(frame.frame);
    scanner.binarize();
    scanner.binarizeWide();
    QRReader standard;
    ASSERT_FALSE(standard.read(scanner.binary())) << label;
    ASSERT_FALSE(standard.read(scanner.wideBinary())) << label;

    const ScanResult result = scanner.scan(frame.frame);
    EXPECT_EQ(result.kind, ScanResult::kQRCode) << label;
    EXPECT_EQ(result.textView(), payload) << label;
}

// A version-10 code of 3-pixel modules, blurred: both binary images widen its dark modules enough that the
// run lengths miscount its dimension, and neither standard read gets it. The scanner reads it once the
// dimension is counted again from the finder patterns' edges. (Blurred once and level, the count falls
// halfway between two versions and the standard read takes the nearer.)
TEST(FrameScannerTest, SmallModulesWithAMiscountedDimensionAreReadByTheThoroughPass)
{
    std::string payload;
    for (int i = 0; i < 260; ++i) {
        payload.push_back(static_cast<char>('a' + (i * 7) % 26));
    }
    for (const auto& [angle, blurPasses] : {std::pair{0.0, 2}, {12.0, 1}}) {
        Placement placement;
        placement.moduleSize = 3;
        placement.angleDegrees = angle;
        GreyImage image = renderSymbol(640, 480, encodeQR(payload), placement);
        for (int pass = 0; pass < blurPasses; ++pass) {
            boxBlur(image);
        }
        addNoise(image, 6, 3);
        expectReadOnlyByTheThoroughPass(image, payload, angle);
    }
}

// Codes of 3-pixel modules turned by 40 degrees on a textured surface: some pattern is crossed with the
// right proportions by few rows. The standard search reads every second row from the top of a pattern's
// centre once it sees it, the thorough one every row when it saw only two (FinderSearchTest below).
TEST(FrameScannerTest, CodesTurnedFarFromTheRowsAreRead)
{
    for (const std::size_t length : {std::size_t{26}, std::size_t{150}}) {
        const std::string payload(length, 'r');
        Placement placement;
        placement.moduleSize = 3;
        placement.angleDegrees = 40;
        GreyImage image = renderOnTexture(640, 480, encodeQR(payload), placement);
        boxBlur(image);
        addNoise(image, 6, 3);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.kind, ScanResult::kQRCode) << length;
        EXPECT_EQ(result.textView(), payload) << length;
    }
}

// `length` letters, a to z over and over in steps of 11.
std::string letters(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('a' + (i * 11) % 26));
    }
    return text;
}

// Hard camera frames: each code is in plain view and must be read.
struct HardFrame {
    const char* label;
    std::string payload;
    ModuleGrid grid;
    Placement placement;
    Ink ink;
    int blurPasses;
    double noiseSigma;
    uint32_t noiseSeed;
};

std::vector<HardFrame> hardFrames()
{
    std::vector<HardFrame> frames;
    {
        // Sensor noise of sigma 14 over an EAN-13 of 3-pixel modules: no block counts as a bar block and
        // sharpened lines break into short runs until the lines are read from a smoothed copy.
        Placement placement;
        placement.moduleSize = 3;
        placement.barHeightModules = 70;
        frames.push_back({"noisy EAN-13", "6901234567892", encodeLinear(Linear::EAN13, "6901234567892"), placement,
                          Ink{}, 1, 14, 14});
    }
    {
        // An EAN-13 of 3-pixel modules turned by 35 degrees and seen at a slant, at noise sigma 8: its tilted
        // bars make one run of strict bar blocks, whose lines read nothing, and only the loose lines read it.
        Placement placement;
        placement.moduleSize = 3;
        placement.angleDegrees = 35;
        placement.tiltX = 0.0006;
        placement.barHeightModules = 70;
        frames.push_back({"turned EAN-13", "6901234567892", encodeLinear(Linear::EAN13, "6901234567892"), placement,
                          Ink{}, 1, 8, 19});
    }
    {
        // A version-1 code of 12-pixel modules seen at a slant: with no alignment pattern, the corner that
        // completes the parallelogram of the finder centres lies modules away from the code's corner.
        Placement placement;
        placement.moduleSize = 12;
        placement.angleDegrees = 15;
        placement.tiltX = 0.0006;
        frames.push_back({"slanted large-module QR", "abcdefghij", encodeQR("abcdefghij"), placement, Ink{}, 1, 2, 15});
    }
    {
        // A version-1 code turned by 40 degrees and seen at a slant: the rows measure its finder patterns'
        // modules about 1.3 times as wide, so its centres look fewer than its 14 modules apart.
        Placement placement;
        placement.moduleSize = 6;
        placement.angleDegrees = 40;
        placement.tiltX = 0.0006;
        frames.push_back({"turned version 1", "abcdefghij", encodeQR("abcdefghij"), placement, Ink{}, 1, 2, 15});
    }
    {
        // A version-10 code of 3-pixel modules in low contrast (dark 110 on light 165).
        Placement placement;
        placement.moduleSize = 3;
        const std::string payload = letters(260);
        frames.push_back({"low-contrast version 10", payload, encodeQR(payload), placement, Ink{110, 165, 135}, 1, 2, 16});
    }
    {
        // A version-7 code turned by 40 degrees and seen at a slant both ways: the alignment pattern lies
        // modules away from where the parallelogram of the finder centres puts it, and the pattern found
        // there is one of its neighbours.
        Placement placement;
        placement.moduleSize = 5;
        placement.angleDegrees = 40;
        placement.tiltX = 0.0006;
        placement.tiltY = -0.0006;
        const std::string payload = letters(150);
        frames.push_back({"slanted version 7", payload, encodeQR(payload), placement, Ink{}, 1, 2, 17});
    }
    {
        // A blurred version-2 code of 4-pixel modules: the blur fills in its alignment pattern's centre, the
        // search takes data modules for it, and only the corner of the finder centres' parallelogram maps
        // the grid right.
        Placement placement;
        placement.moduleSize = 4;
        placement.angleDegrees = 10;
        const std::string payload = letters(26);
        frames.push_back({"blurred version 2", payload, encodeQR(payload), placement, Ink{}, 3, 2, 18});
    }
    {
        // A blurred version-1 code of 10-pixel modules: its module edges make runs of bar blocks, both ways,
        // as no barcode does, and only the wide second pass sees its finder patterns.
        Placement placement;
        placement.moduleSize = 10;
        const std::string payload = letters(10);
        frames.push_back({"blurred wide-module version 1", payload, encodeQR(payload), placement, Ink{}, 3, 2, 101});
    }
    return frames;
}

TEST(FrameScannerTest, HardFramesAreRead)
{
    for (const HardFrame& hard : hardFrames()) {
        GreyImage image = renderSymbol(640, 480, hard.grid, hard.placement, hard.ink);
        for (int pass = 0; pass < hard.blurPasses; ++pass) {
            boxBlur(image);
        }
        addGaussianNoise(image, hard.noiseSigma, hard.noiseSeed);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.textView(), hard.payload) << hard.label;
    }
}

TEST(FrameScannerTest, UniformFrameIsAllLightAndReadsNothing)
{
    FrameScanner scanner(640, 480);
    const FrameBuffer frame = toFrame(uniformImage(640, 480, 128));
    scanner.prepare(frame.frame);
    scanner.binarize();
    EXPECT_EQ(countSet(scanner.contrastBlocks()), 0);
    EXPECT_EQ(countSet(scanner.binary()), 0);
    EXPECT_EQ(scanner.scan(frame.frame).kind, ScanResult::kNothing);
}

// Frames thinner or narrower than a block of the maps (a strip of a picture) read nothing and touch no map
// that is not there.
TEST(FrameScannerTest, FramesThinnerThanABlockReadNothing)
{
    for (const auto& [width, height] : {std::pair{64, 1}, std::pair{640, 7}, std::pair{1, 64}, std::pair{7, 480}, std::pair{3, 3}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        GreyImage image = uniformImage(width, height, 200);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 4)
                image.at(x, y) = 20;
        FrameScanner scanner(width, height);
        const FrameBuffer frame = toFrame(image);
        EXPECT_EQ(scanner.scan(frame.frame).kind, ScanResult::kNothing);
    }
}

// A code held so close that the frame's edge cuts its quiet zone, on a frame of any size: the border is
// binarised against the blocks inside the frame, so the outer modules stay as dark as they are.
TEST(FrameScannerTest, CodesWhoseQuietZoneTheFrameCutsAreRead)
{
    struct Case {
        int version;
        double moduleSize;
        std::array<double, 4> margins; // light modules left, above, right and below the code in the frame
    };
    const Case cases[] = {
        {2, 4, {0, 4, 4, 4}}, {2, 4, {4, 0, 4, 4}}, {2, 4, {4, 4, 0, 4}}, {2, 4, {4, 4, 4, 0}},
        {2, 5, {0.5, 0.5, 0.5, 0.5}}, {1, 3, {0, 0, 0, 0}}, {5, 4, {0, 0, 0, 0}}, {5, 6, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::string payload = c.version == 1 ? "edge" : c.version == 2 ? "at the frame's edge" : letters(90);
        const ModuleGrid grid = encodeQR(payload);
        ASSERT_EQ(qrVersion(grid), c.version);
        const double side = grid.width * c.moduleSize;
        const auto [left, top, right, bottom] = c.margins;
        const int width = static_cast<int>(std::lround(side + (left + right) * c.moduleSize));
        const int height = static_cast<int>(std::lround(side + (top + bottom) * c.moduleSize));
        Placement placement;
        placement.moduleSize = c.moduleSize;
        placement.centreX = left * c.moduleSize + side / 2;
        placement.centreY = top * c.moduleSize + side / 2;
        Ink ink;
        ink.background = ink.light;
        GreyImage image = renderSymbol(width, height, grid, placement, ink);
        boxBlur(image);
        addGaussianNoise(image, 3, 7);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(width, height);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.kind, ScanResult::kQRCode) << width << "x" << height << " v" << c.version;
        EXPECT_EQ(result.textView(), payload) << width << "x" << height << " v" << c.version;
    }
}

// Boxes printed like finder patterns beside a code, larger than its modules so that the rows see them more
// often than the code's own patterns; three of them make a code's corners themselves. The reader passes over
// the triples whose geometry or timing is not a code's and reads the code; without a code it reads nothing.
TEST(FrameScannerTest, LookAlikeCornersBesideACodeArePassedOver)
{
    const std::array<std::array<double, 2>, 12> places = {{{90, 60}, {550, 60}, {90, 420}, {550, 420}, {90, 240},
                                                           {550, 240}, {200, 45}, {320, 45}, {440, 45}, {200, 440},
                                                           {320, 440}, {440, 440}}};
    struct Case {
        int lookAlikes;
        double unit;
        double turn;      // of every second box
        double codeAngle; // of the code
        bool code;
    };
    const Case cases[] = {{3, 6, 0, 0, true}, {3, 7, 20, 12, true}, {12, 6, 0, 0, true},
                          {12, 5, 30, -8, true}, {12, 6, 15, 0, false}, {12, 6, 0, 40, true}};
    const std::string payload = letters(150);
    const ModuleGrid grid = encodeQR(payload);
    for (const Case& c : cases) {
        Placement placement;
        placement.moduleSize = 4;
        placement.angleDegrees = c.codeAngle;
        GreyImage image = c.code ? renderSymbol(640, 480, grid, placement) : uniformImage(640, 480, Ink{}.background);
        for (int i = 0; i < c.lookAlikes; ++i) {
            drawFinderLookAlike(image, places[i][0], places[i][1], c.unit, i % 2 == 1 ? c.turn : 0);
        }
        boxBlur(image);
        addGaussianNoise(image, 3, 11);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.textView(), c.code ? payload : "") << c.lookAlikes << " look-alikes of " << c.unit << " px";
    }
}

// Codes seen at a slant (turned and tilted towards the camera) beside three large look-alike boxes at the
// corners of a right angle: the boxes are crossed by more rows than the code's own patterns, so their
// triple is tried first and reads nothing. The code's own triple shows its timing row and column only
// through the corner its patterns' sizes give (the parallelogram's lies modules off); its alignment
// pattern, searched from the parallelogram's corner, may be a neighbour's, so the standard read tries the
// slanted mappings at once, and the harder passes work from it rather than from the boxes.
TEST(FrameScannerTest, SlantedCodesBesideLookAlikesSeenMoreOftenAreRead)
{
    struct Case {
        int length; // of the payload
        int version;
        double moduleSize;
        double angle;
        double tiltX;
        double tiltY;
        bool standardReads; // the first binary image's standard read, as well as the whole scan
    };
    const Case cases[] = {{80, 5, 3, 40, 0.0006, -0.0006, true}, {80, 5, 4, 40, 0.0006, 0, true},
                          {110, 6, 4, 40, -0.0006, 0.0006, true}, {150, 7, 5, 40, 0.0006, -0.0006, false},
                          {150, 7, 4, 25, 0.0006, 0, true}};
    for (const Case& c : cases) {
        const std::string payload = letters(c.length);
        const ModuleGrid grid = encodeQR(payload);
        ASSERT_EQ(qrVersion(grid), c.version) << c.length;
        Placement placement;
        placement.moduleSize = c.moduleSize;
        placement.angleDegrees = c.angle;
        placement.tiltX = c.tiltX;
        placement.tiltY = c.tiltY;
        GreyImage image = renderSymbol(640, 480, grid, placement);
        for (const auto& [x, y] : {std::array{60.0, 60.0}, {580.0, 60.0}, {60.0, 420.0}}) {
            drawFinderLookAlike(image, x, y, 8, 0);
        }
        boxBlur(image);
        addGaussianNoise(image, 3, 5);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const std::string name = "version " + std::to_string(c.version) + ", " + std::to_string(c.moduleSize) + " px";
        scanner.prepare(frame.frame);
        scanner.binarize();
        QRReader standard;
        standard.setGrey(scanner.grey());
        EXPECT_EQ(standard.read(scanner.binary()).has_value(), c.standardReads) << name;
        EXPECT_EQ(scanner.scan(frame.frame).textView(), payload) << name;
    }
}

// Frames made once per name: "qr" is a QR code, "" a frame without a code, digits an EAN-13 code in the
// middle of the frame, and "digits/seed" the code at the frame's left edge (no quiet zone there, so no line
// of the frame confirms another), noised with that seed: frames of one code that differ as camera frames do.
class AcceptanceTest : public ::testing::Test {
protected:
    const FrameBuffer& frame(const std::string& name)
    {
        auto found = m_frames.find(name);
        if (found != m_frames.end()) {
            return found->second;
        }
        GreyImage image = uniformImage(640, 480, 180);
        Placement placement;
        if (name == "qr") {
            placement.moduleSize = 6;
            image = renderSymbol(640, 480, encodeQR("http://zumaro.example/q"), placement);
        } else if (!name.empty()) {
            const auto slash = name.find('/');
            placement.moduleSize = 3;
            placement.barHeightModules = 30;
            if (slash != std::string::npos) {
                placement.centreX = 95 * 3 / 2.0 + 2;
            }
            image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, name.substr(0, slash)), placement);
            if (slash != std::string::npos) {
                addGaussianNoise(image, 2, static_cast<uint32_t>(std::stoul(name.substr(slash + 1))));
            }
        }
        return m_frames.emplace(name, toFrame(image)).first->second;
    }

    // What each frame of the sequence reports ("" for nothing).
    std::vector<std::string> reports(const std::vector<std::string>& sequence)
    {
        FrameScanner scanner(640, 480);
        std::vector<std::string> out;
        for (const std::string& name : sequence) {
            const ScanResult result = scanner.scan(frame(name).frame);
            out.push_back(result.kind == ScanResult::kQRCode ? "qr" : std::string(result.textView()));
        }
        return out;
    }

    std::map<std::string, FrameBuffer> m_frames;
};

// A linear reading is reported when a second line of its frame confirms it (its check digit and quiet
// zones holding), or when another frame read the same digits; a frame handed twice is one reading, and a
// book number or a Chinese prefix waits like any other.
TEST_F(AcceptanceTest, CrossFrameRule)
{
    const std::string book = "9787111544937";
    const std::string china690 = "6901234567892";
    const std::string a = "4006381333931";
    const std::string b = "5012345678900";
    struct Case {
        std::vector<std::string> frames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{a}, {a}},
        {{book, china690}, {book, china690}},
        {{book + "/1"}, {""}},
        {{book + "/1", book + "/2"}, {"", book}},
        {{china690 + "/1", china690 + "/1"}, {"", ""}},
        {{a + "/1", a + "/1", a + "/2"}, {"", "", a}},
        {{a + "/1", b + "/1", b + "/2", b + "/3"}, {"", "", b, b}},
        {{a + "/1", "qr", a + "/2"}, {"", "qr", a}},
        {{a + "/1", "", "", a + "/2"}, {"", "", "", a}},
        {{a + "/1", b, a + "/2"}, {"", b, a}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports(c.frames), c.expected) << c.frames.front() << " ... " << c.frames.back();
    }
}

TEST_F(AcceptanceTest, HeldBackTextIsKept)
{
    FrameScanner scanner(640, 480);
    EXPECT_EQ(scanner.scan(frame("4006381333931/1").frame).kind, ScanResult::kNothing);
    EXPECT_EQ(scanner.lastLinearText(), "4006381333931");
    EXPECT_EQ(scanner.scan(frame("qr").frame).kind, ScanResult::kQRCode);
    EXPECT_EQ(scanner.lastLinearText(), "4006381333931");
}

TEST_F(AcceptanceTest, EngineEntryPoint)
{
    ScanEngine engine;
    std::array<ScanResult, 3> out{};
    out[0].kind = 77;
    int found = -5;
    EXPECT_EQ(engine.scanFrame(nullptr, out, found), 0);
    EXPECT_FALSE(engine.hasScanner());
    EXPECT_EQ(found, -5);

    const FrameBuffer& blank = frame("");
    const ScanFrame unusable[] = {
        {640, 480, 640 * 4 - 1, blank.frame.pixels}, // rows overlap
        {0, 480, 640 * 4, blank.frame.pixels},
        {640, 480, 640 * 4, nullptr},
        {5000, 4, 5000 * 4, blank.frame.pixels}, // beyond the size limit
    };
    for (const ScanFrame& bad : unusable) {
        EXPECT_EQ(engine.scanFrame(&bad, out, found), 0);
    }
    EXPECT_EQ(engine.scanFrame(&blank.frame, std::span<ScanResult>(), found), 0);
    EXPECT_FALSE(engine.hasScanner());

    // Nothing found: found = 0 and the caller's records stay as they were.
    EXPECT_EQ(engine.scanFrame(&blank.frame, out, found), 1);
    EXPECT_TRUE(engine.hasScanner());
    EXPECT_EQ(found, 0);
    EXPECT_EQ(out[0].kind, 77);

    EXPECT_EQ(engine.scanFrame(&frame("qr").frame, out, found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(out[0].kind, ScanResult::kQRCode);
    EXPECT_EQ(out[0].textView(), "http://zumaro.example/q");
    EXPECT_EQ(out[1].kind, ScanResult::kNothing); // one record only

    // A frame of another size rebuilds the scanner for it.
    Placement placement;
    placement.centreX = 240;
    placement.centreY = 180;
    placement.moduleSize = 3;
    placement.barHeightModules = 30;
    const FrameBuffer small = toFrame(renderSymbol(480, 360, encodeLinear(Linear::EAN13, "9787111544937"), placement));
    EXPECT_EQ(engine.scanFrame(&small.frame, out, found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(out[0].kind, ScanResult::kLinear);
    EXPECT_EQ(out[0].textView(), "9787111544937");

    // The process-wide entry point refuses an absent frame too.
    EXPECT_EQ(scanFrame(nullptr, out, found), 0);
}

TEST(QRTextLimitTest, TextsLongerThanTheFieldGoBesideTheRecord)
{
    struct Case {
        std::size_t length;
        int eccLevel;
        double moduleSize;
    };
    for (const Case& c : {Case{975, 1, 4}, Case{976, 1, 4}, Case{1500, 0, 3}}) {
        std::string payload(c.length, '\0');
        for (std::size_t i = 0; i < c.length; ++i) {
            payload[i] = static_cast<char>('a' + i % 26);
        }
        const ModuleGrid code = encodeQR(payload, c.eccLevel);
        Placement placement;
        placement.moduleSize = c.moduleSize;
        const FrameBuffer frame = toFrame(renderSymbol(640, 480, code, placement, Ink{40, 215, 150, 3}));
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.kind, ScanResult::kQRCode) << c.length;
        const bool fits = c.length <= ScanResult::kMaxTextLength;
        EXPECT_EQ(result.textView(), fits ? payload : std::string()) << c.length;
        EXPECT_EQ(scanner.longText(), fits ? std::string() : payload) << c.length;

        // The engine hands the long text on beside the record.
        ScanEngine engine;
        std::array<ScanResult, 1> out{};
        int found = 0;
        std::string longText;
        EXPECT_EQ(engine.scanFrame(&frame.frame, out, found, &longText), 1);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(longText, fits ? std::string() : payload) << c.length;
    }
}

// A scanner that has made the frame's grey and binary images.
std::unique_ptr<FrameScanner> binarizedScanner(const FrameBuffer& frame)
{
    auto scanner = std::make_unique<FrameScanner>(frame.frame.width, frame.frame.height);
    scanner->prepare(frame.frame);
    scanner->binarize();
    return scanner;
}

// Blurred codes of 2.5-3.5 pixels a module: the block threshold's binary image loses modules that the grey
// values at the module centres still show. The reader without the grey image finds the code and reads
// nothing; with it (as the frame scanner gives it) it reads the text.
TEST(FrameScannerTest, BlurredSmallModulesAreReadFromTheGreyImage)
{
    struct Case {
        int length;
        double moduleSize;
        int blurs;
        double angle;
    };
    for (const Case& c : {Case{60, 2.5, 1, 0}, Case{60, 3, 2, 0}, Case{120, 3, 2, 10}, Case{200, 3.5, 3, 10}}) {
        const std::string payload = "http://zumaro.example/" + std::string(c.length, 'q');
        Placement placement;
        placement.moduleSize = c.moduleSize;
        placement.angleDegrees = c.angle;
        placement.centreX = 160;
        placement.centreY = 120;
        GreyImage image = renderSymbol(320, 240, encodeQR(payload), placement);
        for (int i = 0; i < c.blurs; ++i) {
            boxBlur(image);
        }
        addNoise(image, 6, 3);
        const FrameBuffer frame = toFrame(image);
        const auto made = binarizedScanner(frame);
        FrameScanner& scanner = *made;
        const std::string name = std::to_string(c.length) + " at " + std::to_string(c.moduleSize);
        QRReader binaryOnly;
        EXPECT_FALSE(binaryOnly.read(scanner.binary(), QRReader::Effort::kThorough)) << name;
        EXPECT_TRUE(binaryOnly.sawFinders()) << name;
        QRReader withGrey;
        withGrey.setGrey(scanner.grey());
        const auto reading = withGrey.read(scanner.binary(), QRReader::Effort::kThorough);
        ASSERT_TRUE(reading) << name;
        EXPECT_EQ(reading->text, payload);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.kind, ScanResult::kQRCode) << name;
        EXPECT_EQ(result.textView(), payload) << name;
    }
}

// A blurred code of 3-pixel modules turned a little, beside six look-alike boxes of larger modules turned this
// way and that: the first pass reads nothing but shows a triple, from which the first image's thorough read
// (the wide image's reads nothing) recounts the dimension or maps the code at a slant. The boxes alone show
// a triple too and read nothing.
TEST(FrameScannerTest, BlurredSmallCodesBesideLookAlikesAreReadByTheThoroughPass)
{
    const std::array<std::array<double, 2>, 6> places = {{{28, 28}, {292, 28}, {28, 212}, {292, 212}, {28, 120}, {292, 120}}};
    for (const double angle : {10.0, 5.0, 8.0, 0.0}) {
        const bool code = angle != 0;
        const std::string payload = code ? "http://zumaro.example/" + std::string(120, 'q') : "";
        Placement placement;
        placement.moduleSize = 3;
        placement.angleDegrees = angle;
        placement.centreX = 160;
        placement.centreY = 120;
        GreyImage image = code ? renderSymbol(320, 240, encodeQR(payload), placement)
                               : uniformImage(320, 240, Ink{}.background);
        for (std::size_t i = 0; i < places.size(); ++i) {
            drawFinderLookAlike(image, places[i][0], places[i][1], 3 + static_cast<double>(i % 2), 15.0 * (i % 4));
        }
        boxBlur(image);
        boxBlur(image);
        addNoise(image, 6, 3);
        const FrameBuffer frame = toFrame(image);
        const auto made = binarizedScanner(frame);
        FrameScanner& scanner = *made;
        QRReader standard;
        standard.setGrey(scanner.grey());
        EXPECT_FALSE(standard.read(scanner.binary())) << angle;
        EXPECT_TRUE(standard.sawTriple()) << angle;
        EXPECT_EQ(scanner.scan(frame.frame).textView(), payload) << angle;
    }
}

// Codes printed round a cylinder and seen from a little above bend more than one mapping through four
// points follows: through the detection's mapping more than 3 modules in 100 come out wrong, through
// the local grid of the alignment patterns under 1 in 100, and the frame reads.
TEST(FrameScannerTest, CodesBentRoundACylinderAreReadThroughTheirAlignmentPatterns)
{
    struct Case {
        int length;
        double moduleSize;
        double radius;
    };
    for (const Case& c : {Case{200, 3, 200}, Case{400, 3, 300}, Case{400, 4, 300}}) {
        const std::string payload = "http://zumaro.example/" + std::string(c.length, 'b');
        const ModuleGrid code = encodeQR(payload);
        Placement placement;
        placement.moduleSize = c.moduleSize;
        GreyImage image = renderSymbol(640, 480, code, placement);
        wrapAroundCylinder(image, c.radius, 15);
        const FrameBuffer frame = toFrame(image);
        const auto made = binarizedScanner(frame);
        FrameScanner& scanner = *made;
        QRReader reader;
        reader.setImage(scanner.binary());
        const auto detection = reader.detect();
        const std::string name = "version " + std::to_string(qrVersion(code));
        ASSERT_TRUE(detection) << name;
        ASSERT_EQ(detection->dimension, code.width) << name;
        const int cells = code.width * code.width;
        auto wrongModules = [&](const std::vector<uint8_t>& grid) {
            int wrong = 0;
            for (int i = 0; i < cells; ++i) {
                wrong += (grid[i] == 0) != (code.dark[i] != 0) ? 1 : 0;
            }
            return wrong;
        };
        std::vector<uint8_t> grid(cells);
        ASSERT_TRUE(qr::sampleGrid(scanner.binary(), reader.maps()[0], code.width, grid));
        EXPECT_GT(100 * wrongModules(grid), 3 * cells) << name;
        std::vector<ResultPoint> centres;
        ASSERT_TRUE(qr::localModuleCentres(scanner.binary(), {}, reader.maps()[0], code.width, centres)) << name;
        qr::sampleCentres(scanner.binary(), centres, grid);
        EXPECT_LT(100 * wrongModules(grid), cells) << name;
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.textView(), payload) << name;
    }
}

// Spread ink or a smudge closes an alignment pattern's light ring in the binary image while the grey values
// still show it lighter than its centre and the ring round it. Here the binary image comes from the code
// printed with its inner patterns' rings dark, the grey image from the code itself, both bent round a
// cylinder so that only a local grid reads them. Without the grey image most patterns are missing and there
// is no local grid; with it each pattern lies within half a module of its place.
TEST(FrameScannerTest, AlignmentPatternsTheBinaryImageLostAreFoundInTheGreyImage)
{
    struct Case {
        int length;
        double moduleSize;
        double radius;
    };
    constexpr double kSag = 15;
    for (const Case& c : {Case{200, 3, 300}, Case{200, 4, 200}, Case{200, 4, 300}}) {
        const std::string payload = "http://zumaro.example/" + std::string(c.length, 'b');
        const ModuleGrid code = encodeQR(payload);
        const std::string name = "version " + std::to_string(qrVersion(code)) + ", " + std::to_string(c.moduleSize) + " px";
        std::array<int, qr::kMaxAlignmentPositions> positions{};
        const int count = qr::alignmentPositions(code.width, positions);
        auto atFinder = [&](int i, int j) { return (i == 0 && j == 0) || (i == 0 && j == count - 1) || (j == 0 && i == count - 1); };
        ModuleGrid inked = code;
        for (int j = 0; j < count; ++j) {
            for (int i = 0; i < count; ++i) {
                for (int dy = -1; dy <= 1 && !atFinder(i, j); ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        inked.dark[static_cast<std::size_t>(positions[j] + dy) * code.width + positions[i] + dx] = 1;
                    }
                }
            }
        }
        Placement placement;
        placement.moduleSize = c.moduleSize;
        GreyImage image = renderSymbol(640, 480, code, placement);
        GreyImage inkedImage = renderSymbol(640, 480, inked, placement);
        wrapAroundCylinder(image, c.radius, kSag);
        wrapAroundCylinder(inkedImage, c.radius, kSag);
        const FrameBuffer frame = toFrame(image);
        const FrameBuffer inkedFrame = toFrame(inkedImage);
        const auto grey = binarizedScanner(frame);
        const auto binary = binarizedScanner(inkedFrame);
        QRReader reader;
        reader.setImage(binary->binary());
        const auto detection = reader.detect();
        ASSERT_TRUE(detection) << name;
        ASSERT_EQ(detection->dimension, code.width) << name;
        std::vector<ResultPoint> centres;
        EXPECT_FALSE(qr::localModuleCentres(binary->binary(), {}, reader.maps()[0], code.width, centres)) << name;
        ASSERT_TRUE(qr::localModuleCentres(binary->binary(), grey->grey(), reader.maps()[0], code.width, centres)) << name;
        // Where the bend puts each pattern's centre: its place on the flat print moved round the cylinder.
        const Homography h = placementMatrix(code, placement);
        for (int j = 0; j < count; ++j) {
            for (int i = 0; i < count; ++i) {
                if (atFinder(i, j)) {
                    continue;
                }
                const auto [flatX, flatY] = project(h, positions[i] + 0.5, positions[j] + 0.5);
                const double across = std::sin((flatX - 320) / c.radius);
                const ResultPoint expected{static_cast<float>(320 + c.radius * across), static_cast<float>(flatY + kSag * across * across)};
                const ResultPoint found = centres[static_cast<std::size_t>(positions[j]) * code.width + positions[i]];
                EXPECT_LT(distance(found, expected), c.moduleSize / 2) << name << ", pattern " << i << ", " << j;
            }
        }
    }
}

} // namespace

// A barcode readable on a narrow band of rows only (a digit is lost on every other row, as under a scratch
// or a glint): the strict lines read every second row of a lane, and the rows beside one that read are read
// too, so that two rows of the band confirm the code in its frame. A band of one row stays a lone line,
// held back for another frame.
TEST(FrameScannerTest, RowsBesideALineThatReadConfirmIt)
{
    struct Case {
        int firstRow; // from the top of the lane of blocks the band lies in
        int rows;
        bool reported;
    };
    const std::string digits = "9787111544937";
    for (const Case& c : {Case{0, 2, true}, Case{1, 3, true}, Case{3, 2, true}, Case{2, 1, false}, Case{4, 1, false}}) {
        Placement placement;
        placement.moduleSize = 3;
        placement.barHeightModules = 30;
        GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, digits), placement);
        const int first = FrameScanner::kBlockSize * 30 + c.firstRow;
        for (int y = 0; y < image.height; ++y) {
            if (y >= first && y < first + c.rows) {
                continue;
            }
            // The fourth digit's modules, 17 to 24 from the code's start.
            for (int x = 228; x < 251; ++x) {
                image.at(x, y) = Ink{}.light;
            }
        }
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        const std::string name = std::to_string(c.rows) + " rows from " + std::to_string(c.firstRow);
        EXPECT_EQ(result.textView(), c.reported ? digits : std::string()) << name;
        EXPECT_EQ(scanner.lastLinearText(), c.reported ? std::string() : digits) << name;
    }
}

// Barcodes blurred until a space of one module between two bars (the guards' and many digits') no longer
// rises to the threshold of its blocks: each line then reads the two bars as one, and its edges are found
// again between the line's own extremes. Level and turned a little, as a hand holds a product.
TEST(FrameScannerTest, BarcodesWhoseNarrowSpacesBlurShortOfTheThresholdAreRead)
{
    struct Case {
        double moduleSize;
        int blurPasses;
        double angleDegrees;
    };
    const std::string digits = "4006381333931";
    for (const Case& c : {Case{2.5, 3, 0}, Case{2.5, 3, 8}, Case{3, 4, 0}, Case{3, 4, 3}, Case{3.5, 5, 0}, Case{3.5, 5, 8}}) {
        Placement placement;
        placement.moduleSize = c.moduleSize;
        placement.angleDegrees = c.angleDegrees;
        placement.barHeightModules = 60;
        GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, digits), placement);
        for (int pass = 0; pass < c.blurPasses; ++pass) {
            boxBlur(image);
        }
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        const ScanResult result = scanner.scan(frame.frame);
        EXPECT_EQ(result.textView(), digits) << c.moduleSize << " px a module, " << c.blurPasses << " blurs, turned "
                                             << c.angleDegrees;
    }
}

// Barcodes of 2-pixel modules seen at a slant: the sharpening overshoots at the edges of a bar or space four
// modules wide and its values settle back between them by more than the least swing of an edge, while staying
// far on their side of the threshold. Measured between the line's extremes, that dip was a run of its own and
// the right half read wrong on every line.
TEST(FrameScannerTest, BarcodesWhoseWideBarsRippleAfterSharpeningAreRead)
{
    struct Case {
        double angleDegrees;
        uint32_t noiseSeed;
    };
    const std::string digits = "6921000158383";
    for (const Case& c : {Case{4, 1}, Case{12, 2}, Case{16, 1}}) {
        Placement placement;
        placement.moduleSize = 2;
        placement.angleDegrees = c.angleDegrees;
        placement.tiltX = 0.0006;
        placement.barHeightModules = 70;
        GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, digits), placement);
        boxBlur(image);
        addGaussianNoise(image, 2, c.noiseSeed);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        EXPECT_EQ(scanner.scan(frame.frame).textView(), digits) << "turned " << c.angleDegrees << ", seed " << c.noiseSeed;
    }
}

// Sensor noise over a barcode of 4-pixel modules: its edges still make bar blocks, so the grey image's lines
// through them are read first and all fail; the smoothed image's lines, which read it, have a bound of lines
// of their own.
TEST(FrameScannerTest, NoisyBarcodesAreReadFromTheSmoothedImageAfterTheGreyImagesLinesFail)
{
    const std::string digits = "4006381333931";
    for (const uint32_t seed : {1u, 2u, 3u}) {
        Placement placement;
        placement.moduleSize = 4;
        placement.barHeightModules = 70;
        GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, digits), placement);
        boxBlur(image);
        addGaussianNoise(image, 14, seed);
        const FrameBuffer frame = toFrame(image);
        FrameScanner scanner(640, 480);
        EXPECT_EQ(scanner.scan(frame.frame).textView(), digits) << "noise seed " << seed;
    }
}
