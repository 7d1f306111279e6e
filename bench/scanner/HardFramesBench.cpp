// The scan engine and zxing-cpp's ReadBarcode on hard 640 x 480 frames made here with a fixed seed: QR
// versions 1, 2, 7 and 10 at 3-12 px a module and EAN-13 at 2-5 px a module, turned and tilted, each plain,
// in low contrast, blurred and with sensor noise (sigma 14, and sigma 8 for EAN-13), and frames without a
// code. Three readers see the same frames: the engine, ReadBarcode with its default settings (every format,
// TryHarder) and ReadBarcode with the engine's formats and no TryHarder. Each benchmark is one pass of one
// reader over one group; the tables after it give per group the share read, the reading thread's CPU time a
// frame and the ratios, then the same per module width. With --benchmark_repetitions the times are the
// median of the runs. --dump=DIR writes every group's frames as picture files instead (see dumpFrames).
//
// Beside them, the same kinds of frame over a cluttered surface (grey blocks, nested boxes, discs, rows of
// text-like strokes, thin lines, and boxes drawn exactly like a finder pattern, 1:1:3:1:1 each way, as forms
// and packaging print them) drawn by this program: QR versions 1 to 10, EAN-13 at noise sigma 14 and frames
// without a code. A busy background is what real frames show and what costs a finder search: its strokes and
// boxes cross rows with finder-like proportions, and the look-alike corners pass every test of a finder
// pattern. These groups are read by the engine and by ReadBarcode with the engine's formats only (their names
// say "clutter").

#include "scanner/engine/FrameScanner.h"

#include "FrameFiles.h"
#include "SyntheticFrames.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zmtest::scan;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

enum class Condition { kPlain, kLowContrast, kBlur, kNoise, kLightNoise };
constexpr std::array kConditions = {Condition::kPlain, Condition::kLowContrast, Condition::kBlur, Condition::kNoise};
// Barcodes are also read at a milder noise, where the reference reads more of them and is quicker.
constexpr std::array kLinearConditions
    = {Condition::kPlain, Condition::kLowContrast, Condition::kBlur, Condition::kLightNoise, Condition::kNoise};

const char* nameOf(Condition condition)
{
    switch (condition) {
    case Condition::kPlain: return "plain";
    case Condition::kLowContrast: return "low contrast";
    case Condition::kBlur: return "blur";
    case Condition::kNoise: return "noise 14";
    case Condition::kLightNoise: return "noise 8";
    }
    return "";
}

struct HardFrame {
    int moduleSize = 0; // 0 for a frame without a code
    std::string payload;
    FrameBuffer frame;
    double angle = 0;
    bool tilted = false;
};

constexpr const char* kNoCode = "no code";
// Finder look-alikes on each cluttered frame.
constexpr int kLookAlikeCorners = 8;
constexpr const char* kNoCodeOnClutter = "no code, clutter";

struct Group {
    std::string symbol; // "QR v1" ... "EAN-13", "no code"
    Condition condition = Condition::kPlain;
    std::vector<HardFrame> frames;

    bool cluttered = false;

    bool hasCode() const { return symbol != kNoCode && symbol != kNoCodeOnClutter; }
    std::string name() const { return hasCode() || cluttered ? symbol + ", " + nameOf(condition) : symbol; }
};

// The camera's softness and sensor noise over a rendered picture, by condition.
void degrade(GreyImage& image, Condition condition, uint32_t seed)
{
    const int blurPasses = condition == Condition::kBlur ? 3 : 1;
    for (int pass = 0; pass < blurPasses; ++pass)
        boxBlur(image);
    addGaussianNoise(image, condition == Condition::kNoise ? 14.0 : condition == Condition::kLightNoise ? 8.0 : 2.0, seed);
}

Ink inkOf(Condition condition)
{
    Ink ink;
    if (condition == Condition::kLowContrast) {
        ink.dark = 110;
        ink.light = 165;
        ink.background = 135;
    }
    return ink;
}

// True when the symbol and two modules around it lie inside the frame.
bool fits(const ModuleGrid& grid, const Placement& placement)
{
    const Homography h = placementMatrix(grid, placement);
    const double height = grid.height == 1 ? placement.barHeightModules : grid.height;
    for (const auto& [u, v] : {std::array{-2.0, -2.0}, {grid.width + 2.0, -2.0}, {-2.0, height + 2}, {grid.width + 2.0, height + 2}}) {
        const auto [x, y] = project(h, u, v);
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return false;
    }
    return true;
}

std::string qrPayload(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>('a' + (i * 11) % 26));
    return text;
}

// A valid EAN-13 beginning with 69x, so the engine reports it on the first reading.
std::string ean13(int serial)
{
    std::string digits = "69" + std::to_string(serial % 6) + std::to_string(100000000 + serial * 7919 % 900000000);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    digits.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return digits;
}

// A busy surface in the grey range of the ink: blocks, boxes with a block inside (finder-like in both
// directions), discs, rows of text-like strokes and thin lines over the background grey.
GreyImage clutteredSurface(const Ink& ink, uint32_t seed)
{
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto grey = [&](int low, int high) { return static_cast<uint8_t>(uniform(low, high)); };
    GreyImage image = uniformImage(kWidth, kHeight, ink.background);
    auto fill = [&](int left, int top, int width, int height, uint8_t value) {
        for (int y = std::max(0, top); y < std::min(kHeight, top + height); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, left + width); ++x)
                image.at(x, y) = value;
    };
    for (int i = 0; i < 45; ++i)
        fill(uniform(-60, kWidth), uniform(-60, kHeight), uniform(10, 140), uniform(10, 140), grey(ink.dark, ink.light));
    for (int i = 0; i < 25; ++i) {
        // A dark frame, a light gap and a dark middle: box outlines and icons.
        const int x = uniform(0, kWidth - 20), y = uniform(0, kHeight - 20), unit = uniform(1, 6);
        fill(x, y, 7 * unit, 7 * unit, ink.dark);
        fill(x + unit, y + unit, 5 * unit, 5 * unit, ink.light);
        fill(x + 2 * unit + uniform(-1, 1), y + 2 * unit, uniform(2, 4) * unit, uniform(2, 4) * unit, ink.dark);
    }
    for (int i = 0; i < 25; ++i) {
        const int cx = uniform(0, kWidth), cy = uniform(0, kHeight), r = uniform(3, 45);
        const uint8_t value = grey(ink.dark, ink.light);
        for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r + 1); ++y)
            for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r + 1); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    image.at(x, y) = value;
    }
    for (int line = 0; line < 30; ++line) {
        // A line of words: letters of one to three strokes, some with bars across.
        const int height = uniform(6, 18);
        const int top = uniform(0, kHeight - height);
        const int end = std::min(kWidth, uniform(0, kWidth / 2) + uniform(80, 420));
        const uint8_t strokeGrey = grey(ink.dark, (ink.dark + ink.background) / 2);
        const int stroke = std::max(1, height / 7);
        for (int x = uniform(0, kWidth / 2); x < end;) {
            const int letterWidth = uniform(height / 2, height);
            for (int s = 0, strokes = uniform(1, 3); s < strokes; ++s)
                fill(x + s * (letterWidth - stroke) / std::max(1, strokes - 1), top, stroke, height, strokeGrey);
            if (uniform(0, 2) == 0) {
                fill(x, top, letterWidth, stroke, strokeGrey);
                fill(x, top + height - stroke, letterWidth, stroke, strokeGrey);
            }
            if (uniform(0, 3) == 0)
                fill(x, top + height / 2 - stroke / 2, letterWidth, stroke, strokeGrey);
            x += letterWidth + uniform(1, 3) * stroke + (uniform(0, 4) == 0 ? height : 0);
        }
    }
    for (int i = 0; i < kLookAlikeCorners; ++i) {
        const double unit = uniform(4, 16) / 2.0;
        const double x = uniform(0, kWidth), y = uniform(0, kHeight);
        drawFinderLookAlike(image, x, y, unit, uniform(0, 89), ink);
    }
    for (int i = 0; i < 20; ++i) {
        const double x0 = uniform(0, kWidth), y0 = uniform(0, kHeight), x1 = uniform(0, kWidth), y1 = uniform(0, kHeight);
        const uint8_t value = grey(ink.dark, ink.light);
        const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0));
        for (int k = 0; k <= steps; ++k)
            fill(static_cast<int>(x0 + (x1 - x0) * k / std::max(1, steps)),
                 static_cast<int>(y0 + (y1 - y0) * k / std::max(1, steps)), 2, 2, value);
    }
    return image;
}

// The symbol on its label over a cluttered surface: rendered over black and over white, the two renders
// give each pixel's cover, which mixes the label's grey with the surface's.
GreyImage renderOnClutter(const ModuleGrid& grid, const Placement& placement, const Ink& ink, uint32_t seed)
{
    Ink onBlack = ink;
    onBlack.background = 0;
    Ink onWhite = ink;
    onWhite.background = 255;
    GreyImage image = renderSymbol(kWidth, kHeight, grid, placement, onBlack);
    const GreyImage white = renderSymbol(kWidth, kHeight, grid, placement, onWhite);
    const GreyImage surface = clutteredSurface(ink, seed);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(image.pixels[i] + (white.pixels[i] - image.pixels[i]) * surface.pixels[i] / 255);
    return image;
}

// The shortest payload of each QR version from 1 to 10, and the one halfway to the next version's.
std::vector<std::string> qrPayloadsByVersion()
{
    std::vector<int> shortest(12, 0);
    for (int length = 1; shortest[11] == 0; ++length) {
        const int version = qrVersion(encodeQR(qrPayload(length)));
        if (version < static_cast<int>(shortest.size()) && shortest[version] == 0)
            shortest[version] = length;
    }
    std::vector<std::string> payloads;
    for (int version = 1; version <= 10; ++version)
        payloads.push_back(qrPayload((shortest[version] + shortest[version + 1] - 1) / 2));
    return payloads;
}

void addClutteredGroups(std::vector<Group>& groups, uint32_t& seed)
{
    constexpr double kTilt = 0.0006;
    for (const std::string& payload : qrPayloadsByVersion()) {
        const ModuleGrid grid = encodeQR(payload);
        for (const Condition condition : kConditions) {
            Group group{"QR v" + std::to_string(qrVersion(grid)) + ", clutter", condition, {}, true};
            int turn = 0;
            for (const int moduleSize : {3, 4, 5, 6, 8, 10, 12}) {
                for (const double angle : {0.0, 15.0, 25.0, 40.0}) {
                    Placement placement;
                    placement.moduleSize = moduleSize;
                    placement.angleDegrees = angle;
                    placement.tiltX = turn % 2 == 1 ? kTilt : 0;
                    placement.tiltY = turn % 4 == 3 ? -kTilt : 0;
                    ++turn;
                    if (!fits(grid, placement))
                        continue;
                    GreyImage image = renderOnClutter(grid, placement, inkOf(condition), seed);
                    degrade(image, condition, seed++);
                    group.frames.push_back({moduleSize, payload, toFrame(image), angle, placement.tiltX != 0 || placement.tiltY != 0});
                }
            }
            groups.push_back(std::move(group));
        }
    }

    Group ean{"EAN-13, clutter", Condition::kNoise, {}, true};
    int serial = 500;
    for (int round = 0; round < 2; ++round) {
        for (const int moduleSize : {2, 3, 4, 5}) {
            for (const double angle : {0.0, 12.0, 24.0, 35.0}) {
                const std::string digits = ean13(serial++);
                const ModuleGrid grid = encodeLinear(Linear::EAN13, digits);
                Placement placement;
                placement.moduleSize = moduleSize;
                placement.angleDegrees = round == 0 ? angle : -angle;
                placement.barHeightModules = 70;
                placement.tiltX = serial % 2 == 1 ? kTilt : 0;
                if (!fits(grid, placement))
                    continue;
                GreyImage image = renderOnClutter(grid, placement, inkOf(Condition::kNoise), seed);
                degrade(image, Condition::kNoise, seed++);
                ean.frames.push_back({moduleSize, digits, toFrame(image), placement.angleDegrees, placement.tiltX != 0});
            }
        }
    }
    groups.push_back(std::move(ean));

    for (const Condition condition : kConditions) {
        Group none{kNoCodeOnClutter, condition, {}, true};
        for (int i = 0; i < 8; ++i) {
            GreyImage image = clutteredSurface(inkOf(condition), seed);
            degrade(image, condition, seed++);
            none.frames.push_back({0, "", toFrame(image)});
        }
        groups.push_back(std::move(none));
    }
}

std::vector<Group> makeGroups()
{
    std::vector<Group> groups;
    uint32_t seed = 55;
    constexpr double kTilt = 0.0006;

    for (const int length : {10, 26, 150, 260}) {
        const std::string payload = qrPayload(length);
        const ModuleGrid grid = encodeQR(payload);
        for (const Condition condition : kConditions) {
            Group group{"QR v" + std::to_string(qrVersion(grid)), condition, {}};
            int turn = 0;
            for (const int moduleSize : {3, 4, 5, 6, 8, 10, 12}) {
                for (const double angle : {0.0, 15.0, 25.0, 40.0}) {
                    Placement placement;
                    placement.moduleSize = moduleSize;
                    placement.angleDegrees = angle;
                    // Every second frame is seen at a slant.
                    placement.tiltX = turn % 2 == 1 ? kTilt : 0;
                    placement.tiltY = turn % 4 == 3 ? -kTilt : 0;
                    ++turn;
                    if (!fits(grid, placement))
                        continue;
                    GreyImage image = renderSymbol(kWidth, kHeight, grid, placement, inkOf(condition));
                    degrade(image, condition, seed++);
                    group.frames.push_back({moduleSize, payload, toFrame(image), angle, placement.tiltX != 0 || placement.tiltY != 0});
                }
            }
            groups.push_back(std::move(group));
        }
    }

    int serial = 1;
    for (const Condition condition : kLinearConditions) {
        Group group{"EAN-13", condition, {}};
        int turn = 0;
        for (const int moduleSize : {2, 3, 4, 5}) {
            for (const double angle : {0.0, 12.0, 24.0, 35.0}) {
                const std::string digits = ean13(serial++);
                const ModuleGrid grid = encodeLinear(Linear::EAN13, digits);
                Placement placement;
                placement.moduleSize = moduleSize;
                placement.angleDegrees = angle;
                placement.barHeightModules = 70; // a printed EAN-13's proportions
                placement.tiltX = turn++ % 2 == 1 ? kTilt : 0;
                if (!fits(grid, placement))
                    continue;
                GreyImage image = renderSymbol(kWidth, kHeight, grid, placement, inkOf(condition));
                degrade(image, condition, seed++);
                group.frames.push_back({moduleSize, digits, toFrame(image), angle, placement.tiltX != 0});
            }
        }
        groups.push_back(std::move(group));
    }

    // Without a code: an even surface, a lamp's ramp, and a patterned surface, each in every condition.
    Group none{kNoCode, Condition::kPlain, {}};
    for (const Condition condition : kConditions) {
        const Ink ink = inkOf(condition);
        GreyImage even = uniformImage(kWidth, kHeight, ink.background);
        GreyImage ramp = even;
        lightRamp(ramp);
        GreyImage pattern = even;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double wave = std::sin(x * 0.13) * std::cos(y * 0.11) + 0.5 * std::sin((x - y) * 0.031);
                pattern.at(x, y) = static_cast<uint8_t>(std::clamp(ink.background + (ink.light - ink.dark) * 0.4 * wave, 0.0, 255.0));
            }
        }
        for (GreyImage* image : {&even, &ramp, &pattern}) {
            degrade(*image, condition, seed++);
            none.frames.push_back({0, "", toFrame(*image)});
        }
    }
    groups.push_back(std::move(none));
    addClutteredGroups(groups, seed);
    return groups;
}

const std::vector<Group>& groups()
{
    static const std::vector<Group> made = makeGroups();
    return made;
}

enum Reader { kEngine, kDefaults, kSameFormats, kReaderCount };
constexpr std::array<const char*, kReaderCount> kReaderNames = {"engine", "ReadBarcode", "ReadBarcode_formats"};

// Filled by the benchmarks, per group and reader: which frames were read right, and for each run (each
// repetition) every frame's thread CPU time, its mean over the run's iterations.
struct Outcomes {
    std::vector<bool> right;
    std::vector<std::vector<double>> runs;
};
std::map<std::string, std::array<Outcomes, kReaderCount>> g_outcomes;

bool readsRight(Reader reader, zm::FrameScanner& scanner, const HardFrame& f)
{
    if (reader == kEngine) {
        const zm::ScanResult result = scanner.scan(f.frame.frame);
        return f.payload.empty() ? result.kind == zm::ScanResult::kNothing : result.textView() == f.payload;
    }
    ZXing::DecodeHints hints;
    if (reader == kSameFormats) {
        hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
                         | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE);
        hints.setTryHarder(false);
    }
    const ZXing::ImageView view(f.frame.bytes.data(), kWidth, kHeight, ZXing::ImageFormat::BGRX, f.frame.frame.bytesPerRow);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return f.payload.empty() ? !result.isValid() : result.isValid() && result.text() == f.payload;
}

// The calling thread's CPU time: other threads and processes on a loaded machine do not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void runGroup(benchmark::State& state, const Group& group, Reader reader)
{
    zm::FrameScanner scanner(kWidth, kHeight);
    std::vector<bool> right(group.frames.size());
    std::vector<double> seconds(group.frames.size(), 0.0);
    int iterations = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < group.frames.size(); ++i) {
            const double start = threadSeconds();
            right[i] = readsRight(reader, scanner, group.frames[i]);
            seconds[i] += threadSeconds() - start;
        }
        ++iterations;
    }
    for (double& s : seconds)
        s /= std::max(1, iterations);
    Outcomes& outcomes = g_outcomes[group.name()][reader];
    outcomes.right = right;
    outcomes.runs.push_back(seconds);
    state.counters["frames"] = static_cast<double>(group.frames.size());
    state.counters["read"] = static_cast<double>(std::count(right.begin(), right.end(), true));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One row of a table: a set of frames (of one group or several), the share each reader read, and the median
// over the runs of each reader's mean CPU time a frame.
struct Row {
    int frames = 0;
    std::array<int, kReaderCount> read{};
    std::array<std::vector<double>, kReaderCount> runSeconds; // a total a run, per reader
};

void add(Row& row, const std::array<Outcomes, kReaderCount>& outcomes, const std::vector<std::size_t>& frames)
{
    row.frames += static_cast<int>(frames.size());
    for (int r = 0; r < kReaderCount; ++r) {
        const Outcomes& o = outcomes[r];
        for (std::size_t i : frames)
            row.read[r] += i < o.right.size() && o.right[i] ? 1 : 0;
        row.runSeconds[r].resize(std::max(row.runSeconds[r].size(), o.runs.size()), 0.0);
        for (std::size_t run = 0; run < o.runs.size(); ++run) {
            for (std::size_t i : frames)
                row.runSeconds[r][run] += o.runs[run][i];
        }
    }
}

double percent(int read, int frames) { return frames > 0 ? 100.0 * read / frames : 0.0; }

void printRow(const std::string& label, const Row& row)
{
    std::array<double, kReaderCount> perFrame{};
    for (int r = 0; r < kReaderCount; ++r)
        perFrame[r] = row.frames > 0 ? median(row.runSeconds[r]) / row.frames : 0.0;
    const double engine = perFrame[kEngine];
    std::printf("%-30s %4d  %5.1f%% %5.1f%% %5.1f%%  %7.3f %7.3f %7.3f  %5.2fx %5.2fx\n", label.c_str(), row.frames,
                percent(row.read[kEngine], row.frames), percent(row.read[kDefaults], row.frames),
                percent(row.read[kSameFormats], row.frames), 1e3 * engine, 1e3 * perFrame[kDefaults],
                1e3 * perFrame[kSameFormats], engine > 0 ? perFrame[kDefaults] / engine : 0.0,
                engine > 0 ? perFrame[kSameFormats] / engine : 0.0);
}

void printHeader(const char* first)
{
    std::printf("%-30s %4s  %6s %6s %6s  %7s %7s %7s  %6s %6s\n", first, "n", "engine", "deflt", "formts", "engine",
                "deflt", "formts", "deflt", "formts");
}

void printTables()
{
    std::printf("\nread: engine / ReadBarcode defaults / ReadBarcode same formats, no TryHarder; thread CPU ms a frame "
                "in the same order (median of the runs); ratios: defaults / engine, same formats / engine (clutter "
                "groups: no defaults run)\n");
    printHeader("group");
    std::map<std::string, Row> bySymbol;
    for (const Group& group : groups()) {
        const auto found = g_outcomes.find(group.name());
        if (found == g_outcomes.end()) {
            continue; // not run (--benchmark_filter)
        }
        std::vector<std::size_t> all(group.frames.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        Row row;
        add(row, found->second, all);
        printRow(group.name(), row);
        add(bySymbol[group.symbol], found->second, all);
    }
    std::printf("\n");
    for (const auto& [symbol, row] : bySymbol)
        printRow(symbol == kNoCode ? symbol : symbol + ", all", row);

    std::printf("\nby module width\n");
    printHeader("group, module width");
    for (const Group& group : groups()) {
        const auto found = g_outcomes.find(group.name());
        if (found == g_outcomes.end()) {
            continue;
        }
        std::map<int, std::vector<std::size_t>> byModule;
        for (std::size_t i = 0; i < group.frames.size(); ++i) {
            if (group.frames[i].moduleSize > 0)
                byModule[group.frames[i].moduleSize].push_back(i);
        }
        for (const auto& [moduleSize, frames] : byModule) {
            Row row;
            add(row, found->second, frames);
            printRow(group.name() + ", " + std::to_string(moduleSize) + " px", row);
        }
    }
}

} // namespace

// Frames the engine reads wrong (--misses), marked when ReadBarcode with the engine's formats reads them.
void printMisses()
{
    std::printf("\nframes the engine reads wrong (r: ReadBarcode with the same formats reads them)\n");
    for (const Group& group : groups()) {
        const auto found = g_outcomes.find(group.name());
        if (found == g_outcomes.end()) {
            continue;
        }
        const auto& engine = found->second[kEngine].right;
        const auto& reference = found->second[kSameFormats].right;
        for (std::size_t i = 0; i < group.frames.size() && i < engine.size(); ++i) {
            const bool referenceRead = i < reference.size() && reference[i];
            if (!engine[i]) {
                const HardFrame& f = group.frames[i];
                std::printf("%s #%zu: %d px, %.0f degrees%s%s\n", group.name().c_str(), i, f.moduleSize, f.angle,
                            f.tilted ? ", tilted" : "", referenceRead ? " r" : "");
            }
        }
    }
}

// Every group's frames as PNG files, a folder a group (its name in lower case, words joined by '-'), with each
// code's text beside its frame in <n>.txt: input for zm_scanner_scan_frames under callgrind or perf.
int dumpFrames(const std::filesystem::path& root)
{
    for (const Group& group : groups()) {
        std::string folder;
        for (const char c : group.name()) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                folder += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (!folder.empty() && folder.back() != '-')
                folder += '-';
        }
        const std::filesystem::path path = root / folder;
        std::error_code error;
        std::filesystem::create_directories(path, error);
        for (std::size_t i = 0; i < group.frames.size(); ++i) {
            const HardFrame& f = group.frames[i];
            if (!zmbench::scan::saveGreyFrame(path / (std::to_string(i) + ".png"), f.frame.frame)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            if (!f.payload.empty())
                std::ofstream(path / (std::to_string(i) + ".txt"), std::ios::binary) << f.payload;
        }
        std::printf("%s: %zu frames\n", path.c_str(), group.frames.size());
    }
    return 0;
}

int main(int argc, char** argv)
{
    bool misses = false;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--dump=", 0) == 0)
            return dumpFrames(argument.substr(7));
        if (argument == "--misses")
            misses = true;
        else
            arguments.push_back(argv[i]);
    }
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    for (const Group& group : groups()) {
        for (int r = 0; r < kReaderCount; ++r) {
            if (group.cluttered && r == kDefaults)
                continue;
            benchmark::RegisterBenchmark((group.name() + "/" + kReaderNames[r]).c_str(),
                                         [&group, r](benchmark::State& state) { runGroup(state, group, static_cast<Reader>(r)); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    printTables();
    if (misses) {
        printMisses();
    }
    benchmark::Shutdown();
    return 0;
}
