// Detection frames per second of the planar detector on camera-sized frames, and training time, with
// the program's training settings (100 model points, 10 ferns of 11 tests, 32-pixel patches, 4 octaves).
#include "ar/engine/ARRandom.h"
#include "ar/engine/PlanarDetector.h"
#include "ar/engine/tests/ArTestImages.h"

#include <benchmark/benchmark.h>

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

void BM_Detect(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const bool withPattern = state.range(2) != 0;
    PlanarDetector& detector = trainedDetector();
    const auto image = frame(width, height, withPattern);
    int64_t detected = 0;
    for (auto _ : state)
        detected += plaDetect(detector, *image) ? 1 : 0;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["detected"] = static_cast<double>(detected) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Detect)
    ->ArgNames({"width", "height", "pattern"})
    ->Args({320, 240, 1})
    ->Args({320, 240, 0})
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Train(benchmark::State& state) {
    for (auto _ : state) {
        auto d = plaCreate(std::make_shared<ARSeededRandom>(1));
        benchmark::DoNotOptimize(plaLearnPattern(*d, pattern(), programSettings(pattern())).ok());
    }
}
BENCHMARK(BM_Train)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
