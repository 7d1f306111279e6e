// What measuring and drawing text costs now that advances come from the font files: a mixed Chinese and
// Latin caption laid out in a 300-point label (advances read from the faces' table), against the same wrap
// over a plain array of advances; and a chat line with a skin-toned emoji drawn (the emoji joined by HarfBuzz
// and its picture scaled), against the same line with an ideograph in the emoji's place.

#include "../support/AnchorReport.h"

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/RasterContext.h"
#include "platform/graphics/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kCaption = "总价(含优惠/不含运费): ¥1,298.00 Sandbox Gadget Corner 数码角 满2件9折, 包邮到家";
const gfx::Font kFont = gfx::Font::systemFont(14);

void BM_LayoutCaption(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::layoutText(kCaption, kFont, {300, 0}, gfx::LineBreakMode::WordWrap).size);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutCaption);

// The anchor: the caption's code points wrapped greedily over advances kept in a plain array.
void BM_PlainCaption(benchmark::State& state) {
    const std::u32string text = fnd::toUtf32(kCaption);
    std::vector<double> advances;
    for (char32_t c : text)
        advances.push_back(gfx::advanceOf(c, kFont));
    for (auto _ : state) {
        const std::u32string copy = fnd::toUtf32(kCaption);
        double line = 0;
        int lines = 1;
        for (std::size_t i = 0; i < copy.size(); ++i) {
            if (line + advances[i] > 300) {
                ++lines;
                line = 0;
            }
            line += advances[i];
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCaption);

void drawLine(benchmark::State& state, const std::string& text) {
    auto canvas = gfx::RasterContext::create({200, 30}, 2, true);
    if (!canvas) {
        state.SkipWithError("no canvas");
        return;
    }
    gfx::GraphicsContext& ctx = **canvas;
    for (auto _ : state) {
        ctx.setFillColor(gfx::Color::whiteColor());
        ctx.fillRect({0, 0, 200, 30});
        ctx.setFillColor(gfx::Color::black());
        benchmark::DoNotOptimize(ctx.drawText(text, gfx::Point{4, 4}, gfx::Font::systemFont(17)));
        benchmark::DoNotOptimize((*canvas)->pixelData());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DrawEmojiLine(benchmark::State& state) { drawLine(state, "好的\U0001F44D\U0001F3FD 明天见"); }
BENCHMARK(BM_DrawEmojiLine);

void BM_DrawPlainLine(benchmark::State& state) { drawLine(state, "好的好 明天见"); }
BENCHMARK(BM_DrawPlainLine);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printPair("layout of a mixed caption", "BM_LayoutCaption", "BM_PlainCaption");
    reporter.printPair("a chat line with a toned emoji", "BM_DrawEmojiLine", "BM_DrawPlainLine");
}
