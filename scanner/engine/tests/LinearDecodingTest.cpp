#include "scanner/engine/EanSymbology.h"
#include "scanner/engine/FrameScanner.h"
#include "scanner/engine/LineDecoder.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zm;
using namespace zmtest::scan;

// Module strings of the L set; the R set is their complement and the G set the reversed R set.
constexpr std::array<const char*, 10> kL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                            "0110001", "0101111", "0111011", "0110111", "0001011"};

std::string rPattern(int digit)
{
    std::string r = kL[digit];
    for (char& c : r) {
        c = c == '1' ? '0' : '1';
    }
    return r;
}

std::string gPattern(int digit)
{
    std::string g = rPattern(digit);
    std::reverse(g.begin(), g.end());
    return g;
}

void replaceModules(ModuleGrid& code, int first, const std::string& modules)
{
    for (std::size_t i = 0; i < modules.size(); ++i) {
        code.dark[first + i] = modules[i] == '1';
    }
}

void insertLightModules(ModuleGrid& code, int before, int count)
{
    code.dark.insert(code.dark.begin() + before, static_cast<std::size_t>(count), 0);
    code.width += count;
}

// A line of `lead` light pixels, the modules `moduleWidth` pixels each, and `trail` light pixels.
std::vector<uint8_t> linePixels(const ModuleGrid& code, int moduleWidth, int lead, int trail)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(lead), 0);
    for (int m = 0; m < code.width; ++m) {
        pixels.insert(pixels.end(), static_cast<std::size_t>(moduleWidth), code.at(m, 0) ? 1 : 0);
    }
    pixels.insert(pixels.end(), static_cast<std::size_t>(trail), 0);
    return pixels;
}

Line lineOf(const std::vector<uint8_t>& pixels)
{
    return {pixels.data(), static_cast<int>(pixels.size()), static_cast<int>(pixels.size())};
}

std::vector<uint8_t> runsLine(std::initializer_list<int> runs, bool firstDark)
{
    std::vector<uint8_t> pixels;
    bool dark = firstDark;
    for (int run : runs) {
        pixels.insert(pixels.end(), static_cast<std::size_t>(run), dark ? 1 : 0);
        dark = !dark;
    }
    pixels.insert(pixels.end(), 4, dark ? 1 : 0);
    return pixels;
}

struct LinearCase {
    Linear format;
    const char* written; // what the writer encodes
    const char* text;    // what the reader reports
    int subtype;
};

const LinearCase kLinearCases[] = {
    {Linear::EAN13, "4006381333931", "4006381333931", ScanResult::kEAN13},
    {Linear::UPCA, "036000291452", "0036000291452", ScanResult::kUPCA},
    {Linear::EAN8, "96385074", "96385074", ScanResult::kEAN8},
    {Linear::UPCE, "01234565", "01234565", ScanResult::kUPCE},
};

bool decodes(const std::vector<uint8_t>& pixels, std::string* text = nullptr)
{
    LineDecoder decoder(640, 480);
    const bool ok = decoder.decodeLine(lineOf(pixels));
    if (ok && text) {
        *text = std::string(decoder.result().textView());
    }
    return ok;
}

TEST(PatternVarianceTest, ScoresRunsAgainstPatterns)
{
    struct Case {
        std::vector<int> runs;
        std::vector<int> pattern;
        unsigned expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}, 0},
        {{3, 3, 3}, {1, 1, 1}, 0},                  // scale does not matter
        {{2, 1, 1}, {1, 1, 1}, 85},                 // (171 + 85 + 85) / 4
        {{1, 1}, {1, 1, 1, 1}, kVarianceTooLarge},  // shorter than the pattern
        {{0, 0, 0}, {0, 0, 0}, kVarianceTooLarge},  // empty pattern
        {{6, 1, 1}, {1, 1, 1}, kVarianceTooLarge},  // one run beyond the individual limit
        {{3, 2, 1, 1}, {3, 2, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patternVariance(c.runs, c.pattern, 204), c.expected) << c.runs[0] << "," << c.runs[1];
    }
}

TEST(EanSymbologyTest, CheckDigitsAndUpcEExpansion)
{
    EXPECT_TRUE(ean::hasValidCheckDigit("4006381333931"));
    EXPECT_FALSE(ean::hasValidCheckDigit("4006381333932"));
    EXPECT_TRUE(ean::hasValidCheckDigit("96385074"));
    EXPECT_TRUE(ean::hasValidCheckDigit("036000291452"));
    EXPECT_FALSE(ean::hasValidCheckDigit("12a4"));

    const std::pair<const char*, const char*> expansions[] = {
        {"01234505", "012000003455"}, {"01234515", "012100003455"}, {"01234525", "012200003455"},
        {"01234535", "012300000455"}, {"01234545", "012340000055"}, {"01234565", "012345000065"},
        {"11234595", "112345000095"},
    };
    for (const auto& [upcE, upcA] : expansions) {
        EXPECT_EQ(ean::expandUpcE(upcE), upcA) << upcE;
    }
    EXPECT_EQ(ean::expandUpcE("0123"), "");
}

TEST(LineDecoderTest, ReadsEachSymbologyAtSeveralModuleWidths)
{
    for (const LinearCase& c : kLinearCases) {
        const ModuleGrid code = encodeLinear(c.format, c.written);
        for (int moduleWidth : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(moduleWidth));
            LineDecoder decoder(640, 480);
            const int lead = 10 * moduleWidth;
            ASSERT_TRUE(decoder.decodeLine(lineOf(linePixels(code, moduleWidth, lead, 10 * moduleWidth))));
            EXPECT_EQ(decoder.result().kind, ScanResult::kLinear);
            EXPECT_EQ(decoder.result().subtype, c.subtype);
            EXPECT_EQ(decoder.result().textView(), c.text);
            EXPECT_EQ(decoder.text(), c.text);
            EXPECT_EQ(decoder.result().extent, code.width * moduleWidth + 1);
        }
    }
}

TEST(LineDecoderTest, AReversedLineIsNotReadForwards)
{
    for (const LinearCase& c : kLinearCases) {
        std::vector<uint8_t> pixels = linePixels(encodeLinear(c.format, c.written), 2, 20, 20);
        std::reverse(pixels.begin(), pixels.end());
        EXPECT_FALSE(decodes(pixels)) << c.text;
    }
}

TEST(LineDecoderTest, ParityAndCheckDigitsAreApplied)
{
    ModuleGrid wrongCheck = encodeLinear(Linear::EAN13, "4006381333931");
    replaceModules(wrongCheck, 85, rPattern(2)); // last digit 1 -> 2
    EXPECT_FALSE(decodes(linePixels(wrongCheck, 2, 20, 20)));

    ModuleGrid wrongParity = encodeLinear(Linear::EAN13, "4006381333931");
    replaceModules(wrongParity, 3, gPattern(0)); // parity 010011 -> 110011, no first digit has it
    EXPECT_FALSE(decodes(linePixels(wrongParity, 2, 20, 20)));

    ModuleGrid rightParity = encodeLinear(Linear::EAN13, "4006381333931");
    replaceModules(rightParity, 3, kL[0]); // the same digit written again: still read
    EXPECT_TRUE(decodes(linePixels(rightParity, 2, 20, 20)));

    ModuleGrid wrongEan8 = encodeLinear(Linear::EAN8, "96385074");
    replaceModules(wrongEan8, 57, rPattern(5));
    EXPECT_FALSE(decodes(linePixels(wrongEan8, 2, 20, 20)));

    ModuleGrid wrongUpcE = encodeLinear(Linear::UPCE, "01234565");
    replaceModules(wrongUpcE, 10, kL[3]); // 01334565 fails the check of its UPC-A expansion
    EXPECT_FALSE(decodes(linePixels(wrongUpcE, 2, 20, 20)));
}

TEST(LineDecoderTest, AMiddleGuardAwayFromTheSixthDigitFails)
{
    ModuleGrid shifted = encodeLinear(Linear::EAN13, "4006381333931");
    insertLightModules(shifted, 45, 2);
    EXPECT_FALSE(decodes(linePixels(shifted, 2, 20, 20)));
}

TEST(LineDecoderTest, TheStartGuardIsFoundAfterOtherBars)
{
    const ModuleGrid code = encodeLinear(Linear::EAN13, "4006381333931");
    std::vector<uint8_t> pixels = linePixels(code, 2, 0, 20);
    // A dark run of 6 and a light run of 2 right before the guard: the first triple fails the 1:1:1 test.
    const std::vector<uint8_t> prefix = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0};
    pixels.insert(pixels.begin(), prefix.begin(), prefix.end());
    LineDecoder decoder(640, 480);
    ASSERT_TRUE(decoder.decodeLine(lineOf(pixels)));
    EXPECT_EQ(decoder.result().textView(), "4006381333931");
    EXPECT_EQ(decoder.result().extent, 95 * 2 + 1);
}

TEST(LineDecoderTest, LightZoneRuleForEan8AndUpcE)
{
    struct Case {
        Linear format;
        const char* text;
        int guardModules;
    };
    for (const Case& c : {Case{Linear::EAN8, "96385074", 3}, Case{Linear::UPCE, "01234565", 6}}) {
        SCOPED_TRACE(c.text);
        const ModuleGrid code = encodeLinear(c.format, c.text);
        const int lead = 20;
        const int end = lead + code.width * 2; // first pixel after the code
        const int zone = c.guardModules * 2;
        // The zone's last pixel (end + zone) must lie inside the line.
        EXPECT_FALSE(decodes(linePixels(code, 2, lead, zone)));
        EXPECT_TRUE(decodes(linePixels(code, 2, lead, zone + 1)));
        // Pixels end + 1 ... end + zone - 1 must be light.
        std::vector<uint8_t> pixels = linePixels(code, 2, lead, zone + 10);
        pixels[end + zone - 1] = 1;
        EXPECT_FALSE(decodes(pixels));
        pixels[end + zone - 1] = 0;
        pixels[end + zone] = 1;
        EXPECT_TRUE(decodes(pixels));
    }

    // EAN-13 has no light-zone test: dark pixels right after the end guard are fine.
    std::vector<uint8_t> ean13 = linePixels(encodeLinear(Linear::EAN13, "4006381333931"), 2, 20, 1);
    ean13.insert(ean13.end(), 6, 1);
    std::string text;
    EXPECT_TRUE(decodes(ean13, &text));
    EXPECT_EQ(text, "4006381333931");
}

TEST(LineDecoderTest, DecodeDigitRefusesTiesAndShortLines)
{
    const auto exact = LineDecoder::decodeDigit(lineOf(runsLine({1, 1, 3, 2}, false)), 0, LineDecoder::PatternSet::L);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->index, 4);
    EXPECT_EQ(exact->runs, (std::array<int, 4>{1, 1, 3, 2}));

    // 1:2:3:2 lies exactly between the L patterns of 4 and 5.
    EXPECT_FALSE(LineDecoder::decodeDigit(lineOf(runsLine({1, 2, 3, 2}, false)), 0, LineDecoder::PatternSet::L));
    // 1:1:3:3 is a clear 4 among the L patterns but ties 4 with the G pattern of 0.
    const auto single = LineDecoder::decodeDigit(lineOf(runsLine({1, 1, 3, 3}, false)), 0, LineDecoder::PatternSet::L);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->index, 4);
    EXPECT_FALSE(LineDecoder::decodeDigit(lineOf(runsLine({1, 1, 3, 3}, false)), 0, LineDecoder::PatternSet::LAndG));

    const std::vector<uint8_t> digit = {0, 1, 1, 1, 0, 1, 1};
    // The line may end inside the fourth run, not before it starts; an offset at the end fails.
    EXPECT_TRUE(LineDecoder::decodeDigit(lineOf(digit), 0, LineDecoder::PatternSet::L));
    EXPECT_FALSE(LineDecoder::decodeDigit(Line{digit.data(), 5, 5}, 0, LineDecoder::PatternSet::L));
    EXPECT_FALSE(LineDecoder::decodeDigit(lineOf(digit), 7, LineDecoder::PatternSet::L));
}

TEST(LineDecoderTest, DigitsAreTheLeastVariantPatternWithoutATie)
{
    // Every digit of runs 1-10 wide against the plain definition: the pattern of least patternVariance
    // within the individual limit, refused when two share it or it reaches 107.
    for (const auto set : {LineDecoder::PatternSet::L, LineDecoder::PatternSet::LAndG}) {
        const int patterns = set == LineDecoder::PatternSet::L ? 10 : 20;
        for (int code = 0; code < 10000; ++code) {
            const std::array<int, 4> runs = {1 + code % 10, 1 + code / 10 % 10, 1 + code / 100 % 10, 1 + code / 1000};
            unsigned best = kVarianceTooLarge;
            int expected = -1;
            for (int index = 0; index < patterns; ++index) {
                const unsigned variance = patternVariance(runs, ean::kDigitPatterns[index], 204);
                if (variance < best) {
                    best = variance;
                    expected = index;
                } else if (variance == best && variance != kVarianceTooLarge) {
                    expected = -1;
                }
            }
            if (best >= 107) {
                expected = -1;
            }
            const auto digit = LineDecoder::decodeDigit(lineOf(runsLine({runs[0], runs[1], runs[2], runs[3]}, false)), 0, set);
            ASSERT_EQ(digit ? digit->index : -1, expected)
                << runs[0] << ":" << runs[1] << ":" << runs[2] << ":" << runs[3] << " of " << patterns;
        }
    }
}

TEST(LineDecoderTest, PixelsPastTheStoredSpanAreLight)
{
    // A line longer than its stored pixels reads light beyond them: the EAN-8 light zone is satisfied
    // although no memory holds it.
    const std::vector<uint8_t> pixels = linePixels(encodeLinear(Linear::EAN8, "96385074"), 2, 20, 0);
    LineDecoder decoder(640, 480);
    EXPECT_FALSE(decoder.decodeLine(lineOf(pixels)));
    EXPECT_TRUE(decoder.decodeLine(Line{pixels.data(), static_cast<int>(pixels.size()), 640}));
}

TEST(LineDecoderTest, ALineReadsTheSameWhateverItsLength)
{
    // The light past the stored pixels makes one long last run: lines of a frame's length and far longer
    // (their guards tested in wider numbers) read each code as the stored pixels alone do.
    for (const LinearCase& c : kLinearCases) {
        const std::vector<uint8_t> pixels = linePixels(encodeLinear(c.format, c.written), 2, 20, 20);
        const int stored = static_cast<int>(pixels.size());
        for (const int length : {stored, 4096, 1 << 21, 1 << 26}) {
            SCOPED_TRACE(std::string(c.text) + " on a line of " + std::to_string(length));
            LineDecoder decoder(640, 480);
            ASSERT_TRUE(decoder.decodeLine(Line{pixels.data(), stored, length}));
            EXPECT_EQ(decoder.result().textView(), c.text);
            EXPECT_EQ(decoder.result().extent, encodeLinear(c.format, c.written).width * 2 + 1);
        }
    }
}

// Frames: the block maps choose the lines, horizontal first, then vertical.
struct FrameCase {
    Linear format;
    const char* text;
    int width;
    int height;
    double moduleSize;
    double angle;
    bool rough; // blurred and noised
};

ScanResult readLinear(const GreyImage& image)
{
    const FrameBuffer buffer = toFrame(image);
    FrameScanner scanner(image.width, image.height);
    scanner.prepare(buffer.frame);
    scanner.binarize();
    LineDecoder decoder(image.width, image.height);
    ScanResult result = decoder.scanAcross(scanner.grey(), scanner.acrossBars(), scanner.blockMaps());
    if (result.kind == ScanResult::kNothing) {
        result = decoder.scanDown(scanner.grey(), scanner.downBars(), scanner.blockMaps());
    }
    return result;
}

TEST(LineDecoderTest, ReadsCodesInFramesAlongAndAcrossAndUpsideDown)
{
    const FrameCase cases[] = {
        {Linear::EAN13, "4006381333931", 640, 480, 3, 0, false},
        {Linear::EAN13, "4006381333931", 640, 480, 3, 180, true},
        {Linear::EAN13, "4006381333931", 640, 480, 2, 2, true},
        {Linear::EAN13, "4006381333931", 640, 480, 3, 90, false},
        {Linear::EAN13, "4006381333931", 640, 480, 3, 270, true},
        // A last digit of four light modules beside the end guard, the code read mirrored: the guards a
        // mirrored line tests lie at other runs from the line's own order than a forward line's.
        {Linear::EAN13, "4006381333986", 640, 480, 3, 180, false},
        {Linear::EAN13, "4006381333986", 640, 480, 3, 90, false},
        {Linear::UPCA, "036000291452", 480, 360, 2, 0, true},
        {Linear::EAN8, "96385074", 640, 480, 4, 180, false},
        {Linear::EAN8, "96385074", 480, 360, 3, 90, true},
        {Linear::UPCE, "01234565", 640, 480, 4, 0, true},
        {Linear::UPCE, "01234565", 480, 360, 3, 270, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.angle) + " degrees");
        const ModuleGrid code = encodeLinear(c.format, c.text);
        Placement placement;
        placement.centreX = c.width / 2.0;
        placement.centreY = c.height / 2.0;
        placement.moduleSize = c.moduleSize;
        placement.angleDegrees = c.angle;
        placement.barHeightModules = 30;
        GreyImage image = renderSymbol(c.width, c.height, code, placement);
        if (c.rough) {
            boxBlur(image);
            addNoise(image, 8, 7);
        }
        const ScanResult result = readLinear(image);
        ASSERT_EQ(result.kind, ScanResult::kLinear);
        const std::string expected = c.format == Linear::UPCA ? std::string("0") + c.text : c.text;
        EXPECT_EQ(result.textView(), expected);
        // The position lies on the code: within half its length of the centre along the bars' direction
        // and within half the bar height across it.
        const bool across = static_cast<int>(c.angle) % 180 == 0;
        const double along = across ? result.x - placement.centreX : result.y - placement.centreY;
        const double side = across ? result.y - placement.centreY : result.x - placement.centreX;
        EXPECT_LE(std::abs(along), code.width * c.moduleSize / 2 + 16);
        EXPECT_LE(std::abs(side), 15 * c.moduleSize);
    }
}

// Start guards on a flat surface are not decoded (sensor noise makes hundreds of them a line there): a code's
// own guards, next to its flat quiet zone and background, are still read, forwards and mirrored, along rows
// and columns, wherever the code falls against the blocks. Off the frame's middle, so that a guard's place
// counted from the wrong end of a mirrored line lies on the flat surface.
TEST(LineDecoderTest, CodesBesideFlatSurfacesAreRead)
{
    const std::string digits = "4006381333931";
    uint32_t seed = 3;
    for (const double moduleSize : {2.0, 3.0}) {
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            for (const double shift : {0.0, 3.0, 5.5}) {
                SCOPED_TRACE(std::to_string(moduleSize) + " px a module at " + std::to_string(angle) + " degrees, shifted "
                             + std::to_string(shift));
                const bool across = static_cast<int>(angle) % 180 == 0;
                Placement placement;
                placement.centreX = across ? 200 + shift : 180 + shift;
                placement.centreY = across ? 150 + shift : 240 + shift;
                placement.moduleSize = moduleSize;
                placement.angleDegrees = angle;
                placement.barHeightModules = 30;
                GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, digits), placement);
                addGaussianNoise(image, 2.0, seed++);
                const ScanResult result = readLinear(image);
                EXPECT_EQ(result.textView(), digits);
            }
        }
    }
}

TEST(LineDecoderTest, OneRunOfBarBlocksReadsNothing)
{
    const ModuleGrid code = encodeLinear(Linear::EAN13, "4006381333931");
    Placement placement;
    placement.moduleSize = 3;
    placement.barHeightModules = 40;
    const GreyImage image = renderSymbol(640, 480, code, placement);
    FrameScanner scanner(640, 480);
    const FrameBuffer buffer = toFrame(image);
    scanner.prepare(buffer.frame);
    scanner.binarize();

    // Hand-made bar maps over the same picture: one long run, then two.
    std::vector<uint8_t> bars(static_cast<std::size_t>(80) * 60, 0);
    const PlaneView map{bars.data(), 80, 60};
    auto flagRow = [&](int row) {
        for (int column = 22; column <= 57; ++column) {
            bars[static_cast<std::size_t>(row) * 80 + column] = 255;
        }
    };
    flagRow(30);
    LineDecoder decoder(640, 480);
    EXPECT_EQ(decoder.scanAcross(scanner.grey(), map, scanner.blockMaps()).kind, ScanResult::kNothing);
    flagRow(31);
    const ScanResult result = decoder.scanAcross(scanner.grey(), map, scanner.blockMaps());
    EXPECT_EQ(result.kind, ScanResult::kLinear);
    EXPECT_EQ(result.textView(), "4006381333931");
    EXPECT_EQ(result.y / 8, 30);
}

} // namespace
