// Frames per second of the butterfly view on the software renderer: 10 butterflies at 640 × 480, each
// frame moving, drawing and reading the picture back, driven by the display link on a manual clock; the
// context drawn in this process and in the GL helper process the program draws in.
#include "ar/render/QVGLView.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/ImageCodecs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace zm::ar;

class QuietDelegate final : public QVGLViewDelegate {
public:
    void butterflyDidInvadeHuntingFrame() override {}
    void butterflyDidEscapeHuntingFrame() override {}
    void fluvaneWithButterflyId(unsigned) override {}
};

// A round opaque wing picture on a transparent ground.
std::string texturePath() {
    static const std::string path = [] {
        const int side = 128;
        std::vector<std::uint8_t> rgba(side * side * 4, 0);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const double dx = x - side / 2.0, dy = y - side / 2.0;
                if (std::sqrt(dx * dx + dy * dy) > side / 2.0)
                    continue;
                std::uint8_t* p = &rgba[(y * side + x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 2);
                p[1] = static_cast<std::uint8_t>(y * 2);
                p[2] = 160;
                p[3] = 255;
            }
        }
        auto png = gfx::codecs::encodePng(side, side, rgba);
        const auto file = std::filesystem::temp_directory_path() / "zm_bench_ar_render_wing.png";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                    static_cast<std::streamsize>(png->size()));
        return file.string();
    }();
    return path;
}

// range(0): 1 = all butterflies start in front of the camera, 0 = paths drawn as in the game.
// range(1): 1 = drawn in the helper process, 0 = in this one.
void BM_TenButterfliesAt640x480(benchmark::State& state) {
    gfx::GLContext::drawInHelperProcess(state.range(1) == 1 ? ZM_BENCH_GL_HELPER : "");
    auto& loop = fnd::MainLoop::main();
    loop.reset(std::make_shared<fnd::ManualClock>(1339372800.0));
    auto delegate = std::make_shared<QuietDelegate>();
    auto view = QVGLView::initWithFrameAndDelegate({0, 0, 640, 480}, delegate);
    if (state.range(0) == 1) {
        std::vector<std::uint32_t> draws;
        for (std::uint32_t i = 0; i < 10; ++i) {
            const std::uint32_t x = 3 + i % 3, y = 2 + i % 3;
            for (std::uint32_t z : {0u, 1u, 2u, 3u})
                draws.insert(draws.end(), {x, y, z});
        }
        struct Scripted final : PathRandom {
            std::vector<std::uint32_t> draws;
            std::size_t next_ = 0;
            SeededPathRandom rest{3};
            std::uint32_t next() override { return next_ < draws.size() ? draws[next_++] : rest.next(); }
            int nextRand() override { return rest.nextRand(); }
        };
        auto random = std::make_shared<Scripted>();
        random->draws = draws;
        view->setPathRandom(random);
    } else {
        view->setPathRandom(std::make_shared<SeededPathRandom>(11));
    }
    std::vector<QVButterflyTexture> butterflies;
    for (unsigned id = 1; id <= 10; ++id)
        butterflies.push_back({id, texturePath()});
    if (!view->initWithHuntingFrameButterfliesAndTextures({230, 155, 180, 170}, butterflies)) {
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return;
    }
    view->startRendering();
    const int before = view->glLayer()->presentCount();
    for (auto _ : state)
        loop.advance(gfx::DisplayLink::kFrameDuration);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(view->glLayer()->presentCount() - before), benchmark::Counter::kIsRate);
    view->stopRendering();
}
BENCHMARK(BM_TenButterfliesAt640x480)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
