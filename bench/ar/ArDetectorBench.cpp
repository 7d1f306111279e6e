// Detection frames per second of the planar detector on camera-sized frames, and training time, with
// the program's training settings (100 model points, 10 ferns of 11 tests, 32-pixel patches, 4 octaves).
// The octave downsample is also timed beside smoothing the whole level and keeping every second pixel,
// which gives the same bytes. With OpenCV present (scripts/setup --bench) the same frames also go through
// an ORB + RANSAC detector, the reference; the ratios are printed after the table.
#include "ar/engine/ARPyramid.h"
#include "ar/engine/ARRandom.h"
#include "ar/engine/PlanarDetector.h"
#include "ar/engine/tests/ArTestImages.h"
#ifdef ZM_BENCH_ORB
#include "bench/ar/OrbAnchor.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace zm::ar;

PlanarTrainingParameters programSettings(const ARImage& pattern) {
    PlanarTrainingParameters p;
    p.right = pattern.width;
    p.bottom = pattern.height;
    return p;
}

const ARImage& pattern() {
    static const auto image = testing::makeTexturedPattern(240, 180, 7);
    return *image;
}

PlanarDetector& trainedDetector() {
    static const auto detector = [] {
        auto d = plaCreate(std::make_shared<ARSeededRandom>(1));
        if (!plaLearnPattern(*d, pattern(), programSettings(pattern())))
            std::abort();
        return d;
    }();
    return *detector;
}

// The pattern at about half the frame's width, a little turned and tilted.
std::unique_ptr<ARImage> frame(int32_t width, int32_t height, bool withPattern) {
    if (!withPattern)
        return testing::makeTexturedPattern(width, height, 99);
    const float s = 0.5f * static_cast<float>(width) / 240.0f;
    const ARMat h =
        testing::makeHomography({0.97f * s, -0.1f * s, 0.2f * static_cast<float>(width), 0.1f * s, 0.95f * s,
                                 0.2f * static_cast<float>(height), 0.0001f, -0.0001f, 1.0f});
    return testing::warpPattern(pattern(), h, width, height, 90);
}

// Detection of one frame per iteration by `detect`, on the frame the arguments describe.
template <typename Detect>
void runDetection(benchmark::State& state, Detect&& detect) {
    const auto image = frame(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                             state.range(2) != 0);
    int64_t detected = 0;
    for (auto _ : state)
        detected += detect(*image) ? 1 : 0;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["detected"] = static_cast<double>(detected) / static_cast<double>(state.iterations());
}

void detectionFrames(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "height", "pattern"})
        ->Args({320, 240, 1})
        ->Args({320, 240, 0})
        ->Args({640, 480, 1})
        ->Args({640, 480, 0})
        ->Unit(benchmark::kMillisecond);
}

void BM_Detect(benchmark::State& state) {
    PlanarDetector& detector = trainedDetector();
    runDetection(state, [&](const ARImage& image) { return plaDetect(detector, image); });
}
BENCHMARK(BM_Detect)->Apply(detectionFrames);

#ifdef ZM_BENCH_ORB
void BM_DetectOrb(benchmark::State& state) {
    static OrbAnchor anchor(pattern());
    runDetection(state, [](const ARImage& image) { return anchor.detect(image); });
}
BENCHMARK(BM_DetectOrb)->Apply(detectionFrames);
#endif

void BM_Train(benchmark::State& state) {
    for (auto _ : state) {
        auto d = plaCreate(std::make_shared<ARSeededRandom>(1));
        benchmark::DoNotOptimize(plaLearnPattern(*d, pattern(), programSettings(pattern())).ok());
    }
}
BENCHMARK(BM_Train)->Unit(benchmark::kMillisecond)->Iterations(3);

// A bordered 640x480 level down to the next octave.
void BM_DownsampleKeptPixels(benchmark::State& state) {
    const auto level = testing::makeTexturedPattern(704, 544, 3);
    auto next = testing::makeGray(352, 272);
    for (auto _ : state) {
        pyrDownsample(*level, *next);
        benchmark::DoNotOptimize(next->data.data());
    }
}
BENCHMARK(BM_DownsampleKeptPixels)->Unit(benchmark::kMicrosecond);

void BM_DownsampleWholeLevel(benchmark::State& state) {
    const auto level = testing::makeTexturedPattern(704, 544, 3);
    auto next = testing::makeGray(352, 272);
    for (auto _ : state) {
        auto smoothed = arImageClone(*level);
        arImageSmooth5(*level, *smoothed);
        pyrDecimate(*smoothed, *next);
        benchmark::DoNotOptimize(next->data.data());
    }
}
BENCHMARK(BM_DownsampleWholeLevel)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    void printRatio(const char* label, const std::string& project, const std::string& anchor) const {
        const auto p = m_seconds.find(project);
        const auto a = m_seconds.find(anchor);
        if (p == m_seconds.end() || a == m_seconds.end()) {
            std::printf("%s: no ratio (a benchmark did not run)\n", label);
            return;
        }
        std::printf("%s: project %.3f ms, anchor %.3f ms, ratio = %.2f\n", label, p->second * 1e3,
                    a->second * 1e3, a->second / p->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("octave downsample, 704x544 (anchor: whole level smoothed)", "BM_DownsampleKeptPixels",
                        "BM_DownsampleWholeLevel");
#ifdef ZM_BENCH_ORB
    for (const char* args : {"width:320/height:240/pattern:1", "width:320/height:240/pattern:0",
                             "width:640/height:480/pattern:1", "width:640/height:480/pattern:0"}) {
        const std::string label = std::string("detection ") + args + " (anchor: ORB + RANSAC)";
        reporter.printRatio(label.c_str(), std::string("BM_Detect/") + args, std::string("BM_DetectOrb/") + args);
    }
#else
    std::printf("detection: no ORB anchor (OpenCV not found at configure time; scripts/setup --bench)\n");
#endif
    benchmark::Shutdown();
    return 0;
}
