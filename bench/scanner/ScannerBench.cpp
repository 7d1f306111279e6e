// Whole-pipeline frames per second on 640 x 480 frames holding a QR code or an EAN-13, for the scan engine
// and for zxing-cpp's ReadBarcode on the same frames; the ratio is printed at the end.

#include "scanner/engine/FrameScanner.h"

#include "SyntheticFrames.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace zmtest::scan;

constexpr const char* kQRPayload = "http://zumaro.example/item?id=4006381333931";
// The last digit is the check digit: 26 from the odd places plus 3 x 34 from the even ones makes
// 128, and 2 brings it to 130.
constexpr const char* kEan13 = "6901234567892";

// Built on the first call and then kept, so both QR benchmarks read identical pixels and a
// filtered run does not build a frame it has no use for.
const FrameBuffer& qrFrame()
{
    static const FrameBuffer frame = [] {
        Placement placement;
        placement.moduleSize = 6;
        placement.angleDegrees = 12;
        GreyImage image = renderSymbol(640, 480, encodeQR(kQRPayload), placement);
        boxBlur(image);
        // Noise goes on after the blur, which would otherwise smooth it away. The fixed seed, 1
        // here and 2 for the EAN-13, repeats the same noise in each run.
        addNoise(image, 6, 1);
        return toFrame(image);
    }();
    return frame;
}

const FrameBuffer& eanFrame()
{
    static const FrameBuffer frame = [] {
        Placement placement;
        // An EAN-13 is 95 modules wide, so at 3 px a module the bars span 285 of the 640 pixels.
        placement.moduleSize = 3;
        placement.barHeightModules = 30;
        GreyImage image = renderSymbol(640, 480, encodeLinear(Linear::EAN13, kEan13), placement);
        boxBlur(image);
        addNoise(image, 6, 2);
        return toFrame(image);
    }();
    return frame;
}

void runEngine(benchmark::State& state, const FrameBuffer& frame, const std::string& expected)
{
    zm::FrameScanner scanner(640, 480);
    // An untimed read first: it keeps a fast failure from passing for a good speed, and it lets
    // the scanner, which is reused for the whole loop, do its first-frame work outside the timing.
    if (scanner.scan(frame.frame).textView() != expected) {
        state.SkipWithError("the engine does not read the frame");
        // SkipWithError only marks the run as failed; it does not leave the function.
        return;
    }
    for (auto _ : state) {
        zm::ScanResult result = scanner.scan(frame.frame);
        benchmark::DoNotOptimize(result);
    }
    // `kIsRate` divides the count by the elapsed time: 300 iterations in 2 s show as 150 fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void runZXing(benchmark::State& state, const FrameBuffer& frame, const std::string& expected)
{
    const ZXing::ImageView view(frame.bytes.data(), 640, 480, ZXing::ImageFormat::BGRX, frame.frame.bytesPerRow);
    // The formats are narrowed, but TryHarder keeps its default.
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
                     | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE);
    const ZXing::Result check = ZXing::ReadBarcode(view, hints);
    if (!check.isValid() || check.text() != expected) {
        state.SkipWithError("zxing-cpp does not read the frame");
        return;
    }
    for (auto _ : state) {
        ZXing::Result result = ZXing::ReadBarcode(view, hints);
        benchmark::DoNotOptimize(result);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineQR(benchmark::State& state) { runEngine(state, qrFrame(), kQRPayload); }
void BM_ZXingQR(benchmark::State& state) { runZXing(state, qrFrame(), kQRPayload); }
void BM_EngineEAN13(benchmark::State& state) { runEngine(state, eanFrame(), kEan13); }
void BM_ZXingEAN13(benchmark::State& state) { runZXing(state, eanFrame(), kEan13); }

BENCHMARK(BM_EngineQR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZXingQR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEAN13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZXingEAN13)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per frame (wall time depends on what else the machine runs) so the
// ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The base class still prints the usual table; this override only collects figures alongside
    // it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A run skipped with an error leaves no entry, which printRatio reports as no ratio.
            if (!run.error_occurred && run.iterations > 0) {
                // The accumulated time covers all iterations, so 0.5 s over 100 iterations is
                // stored as 0.005 s a frame. A later run of the same name replaces the earlier
                // value.
                m_seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }

    void printRatio(const char* label, const std::string& engine, const std::string& zxing) const
    {
        const auto e = m_seconds.find(engine);
        const auto z = m_seconds.find(zxing);
        if (e == m_seconds.end() || z == m_seconds.end()) {
            std::printf("%s: no ratio (a benchmark did not run)\n", label);
            return;
        }
        // Frame rates are the inverse of the times, so the ratio of rates is the times' ratio
        // turned over: 0.002 s against 0.005 s gives 500 fps, 200 fps and 2.50. Above 1 the engine
        // is faster.
        std::printf("%s: engine %.1f fps, zxing-cpp ReadBarcode %.1f fps, engine / zxing-cpp = %.2f\n", label,
                    1.0 / e->second, 1.0 / z->second, z->second / e->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These strings must match the names of the registered functions; after a rename the lookup
    // finds nothing and no ratio is printed.
    reporter.printRatio("QR code, 640x480", "BM_EngineQR", "BM_ZXingQR");
    reporter.printRatio("EAN-13, 640x480", "BM_EngineEAN13", "BM_ZXingEAN13");
    benchmark::Shutdown();
    return 0;
}
