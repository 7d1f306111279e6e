// Reading rate of QR codes over a corpus of 640 x 480 frames: versions 1, 2, 7 and 10, module widths from
// 2 to 12 px, three angles, each frame blurred and noised, half of them under a light ramp and half on a
// textured background. The scan engine and zxing-cpp's ReadBarcode read the same frames; a frame counts
// when the payload comes back exactly. The table after the benchmark gives the rate per version and per
// module width; the benchmark's own time is one pass of both readers over the corpus.

#include "scanner/engine/FrameScanner.h"

#include "SyntheticFrames.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zmtest::scan;

struct CorpusFrame {
    int version = 0;
    int moduleSize = 0;
    std::string payload;
    FrameBuffer frame;
};

// A payload of `length` bytes; the lengths below give versions 1, 2, 7 and 10 at the writer's level 2 (low).
std::string payloadOf(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>('a' + (i * 7) % 26));
    return text;
}

const std::vector<CorpusFrame>& corpus()
{
    static const std::vector<CorpusFrame> frames = [] {
        std::vector<CorpusFrame> made;
        uint32_t seed = 1;
        for (int length : {10, 26, 150, 260}) {
            const std::string payload = payloadOf(length);
            const ModuleGrid grid = encodeQR(payload);
            for (int moduleSize : {2, 3, 4, 6, 8, 10, 12}) {
                // The symbol and its quiet zone must fit the frame's height.
                if ((grid.width + 12) * moduleSize > 470)
                    continue;
                for (double angle : {0.0, 12.0, 30.0}) {
                    for (bool textured : {false, true}) {
                        Placement placement;
                        placement.moduleSize = moduleSize;
                        placement.angleDegrees = angle;
                        GreyImage image = textured ? renderOnTexture(640, 480, grid, placement)
                                                    : renderSymbol(640, 480, grid, placement);
                        if (!textured)
                            lightRamp(image);
                        boxBlur(image);
                        addNoise(image, 6, seed++);
                        made.push_back({qrVersion(grid), moduleSize, payload, toFrame(image)});
                    }
                }
            }
        }
        return made;
    }();
    return frames;
}

struct Tally {
    int frames = 0;
    int engine = 0;
    int zxing = 0;
};

struct Rates {
    std::map<int, Tally> byVersion;
    std::map<int, Tally> byModuleSize;
    Tally all;
};

Rates readCorpus()
{
    zm::FrameScanner scanner(640, 480);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    Rates rates;
    for (const CorpusFrame& c : corpus()) {
        const bool engine = scanner.scan(c.frame.frame).textView() == c.payload;
        const ZXing::ImageView view(c.frame.bytes.data(), 640, 480, ZXing::ImageFormat::BGRX,
                                    c.frame.frame.bytesPerRow);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        const bool zxing = result.isValid() && result.text() == c.payload;
        for (Tally* t : {&rates.byVersion[c.version], &rates.byModuleSize[c.moduleSize], &rates.all}) {
            ++t->frames;
            t->engine += engine ? 1 : 0;
            t->zxing += zxing ? 1 : 0;
        }
    }
    return rates;
}

Rates g_rates;

void BM_QRReadingRate(benchmark::State& state)
{
    corpus();
    for (auto _ : state)
        g_rates = readCorpus();
    state.counters["frames"] = g_rates.all.frames;
    state.counters["engine_rate"] = static_cast<double>(g_rates.all.engine) / g_rates.all.frames;
    state.counters["zxing_rate"] = static_cast<double>(g_rates.all.zxing) / g_rates.all.frames;
}

BENCHMARK(BM_QRReadingRate)->Unit(benchmark::kMillisecond)->Iterations(1);

void printTally(const std::string& label, const Tally& t)
{
    std::printf("%-13s: %3d frames, engine %5.1f%%, zxing-cpp ReadBarcode %5.1f%%\n", label.c_str(), t.frames,
                100.0 * t.engine / t.frames, 100.0 * t.zxing / t.frames);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [version, tally] : g_rates.byVersion)
        printTally("QR version " + std::to_string(version), tally);
    for (const auto& [size, tally] : g_rates.byModuleSize)
        printTally("module " + std::to_string(size) + " px", tally);
    if (g_rates.all.frames > 0)
        printTally("all frames", g_rates.all);
    benchmark::Shutdown();
    return 0;
}
