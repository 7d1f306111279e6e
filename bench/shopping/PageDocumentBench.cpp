// A home page document of 10 and 4,000 rows, each row a layout of a label bound from the data document and
// a picture: parsed, bound to its data, read into page objects, measured and placed, as the home screen
// does. The anchor is nlohmann parsing the same page and data texts. The figures after the table are CPU
// microseconds per row, medians of the repetitions.

#include "bench/support/AnchorReport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Heap.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "shopping/home/HomeClasses.h"
#include "shopping/home/PageDataBinder.h"
#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Texts {
    std::string page;
    std::string data;
};

std::string row(int i) {
    const std::string n = std::to_string(i);
    return R"({"ZMLinerLayout": {"_width": "fill_parent", "_height": 44, "_gravity": 3, "_trackCode": "row)" + n +
           R"(", "backgroundColor": "#FFFFFF", "_viewItems": [
  {"ZMViewItem": {"_viewClass": "UIImageView", "_width": 40, "_height": 40, "_marginLeft": 8, "_marginTop": 2}},
  {"ZMViewItem": {"_viewClass": "UILabel", "_marginLeft": 10, "text": "{$items[)" + n +
           R"(]$$title$}", "font": "15", "textColor": "#333333", "numberOfLines": 1}},
  {"ZMViewItem": {"_viewClass": "UILabel", "_width": "fill_parent", "_marginLeft": 6, "text": "{$items[)" + n +
           R"(]$$price$} today", "font": "12", "numberOfLines": 1, "_url": "{$items[)" + n + R"(]$$url$}"}}]}})";
}

Texts document(int rows) {
    Texts t;
    t.page = R"({"ZMLinerLayout": {"_orientation": 1, "_width": 320, "_viewItems": [)";
    t.data = R"({"items": [)";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        t.page += (i ? ",\n" : "") + row(i);
        t.data += std::string(i ? "," : "") + R"({"title": "Goods item )" + n + R"(", "price": )" +
                  std::to_string(10 + i % 90) + R"(.5, "url": "https://shop.example/item?id=)" + n + R"("})";
    }
    t.page += "]}}";
    t.data += "]}";
    return t;
}

const Texts& texts(int rows) {
    static const Texts small = document(10);
    static const Texts large = document(4000);
    return rows == 10 ? small : large;
}

fnd::Value parsed(const std::string& text) {
    auto result = fnd::Json::parse(text);
    if (!result.ok()) {
        std::fprintf(stderr, "the bench document does not parse\n");
        std::exit(1);
    }
    return result.value();
}

fnd::Value parseAndBind(const Texts& t) {
    fnd::Dictionary page = parsed(t.page).dictionaryValue();
    const fnd::Value data = parsed(t.data);
    // Handed over to the binder, as the page screen hands over its page model's content.
    return fnd::Value(zm::pagedata::updateWithPageData(std::move(page), data));
}

void BM_ParseBind(benchmark::State& state) {
    const Texts& t = texts(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAndBind(t));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseBindLayout(benchmark::State& state) {
    const Texts& t = texts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Bound while it is read, as the page screen reads its page with the page's data.
        fnd::Value page = parsed(t.page);
        const fnd::Value data = parsed(t.data);
        auto layout = std::dynamic_pointer_cast<zm::ZMLayout>(zm::pageview::toObjectWithPageData(page, data));
        if (!layout) {
            state.SkipWithError("the page builds no layout");
            return;
        }
        layout->sizeToFit();
        layout->setNeedLayout(true);
        benchmark::DoNotOptimize(layout->view());
        // The main loop's turn: without it the queued layout and display requests pile up.
        ui::View::flushPendingUpdates();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Nlohmann(benchmark::State& state) {
    const Texts& t = texts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(t.page));
        benchmark::DoNotOptimize(nlohmann::json::parse(t.data));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Five repetitions of half a second each (the large document runs more than its first, cold iteration), run
// in random order across the benchmarks (main turns interleaving on): the machine's load changes within a
// run, and the median of interleaved repetitions puts both sizes under the same conditions instead of the
// small document's minute against the large one's.
void configure(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(4000)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ParseBind)->Apply(configure);
BENCHMARK(BM_ParseBindLayout)->Apply(configure);
BENCHMARK(BM_Nlohmann)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    fnd::keepFreedHeapForReuse();
    fnd::Paths::setBundleFolder(fnd::Paths::join(ZM_BENCH_SOURCE_DIR, "resources"));
    fnd::Bundle::main().reload();
    zm::home::registerClasses();
    // Interleaved unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* rows : {"10", "4000"}) {
        reporter.printPair(zmbench::joined({"parse + bind a row at ", rows, " rows"}),
                           zmbench::joined({"BM_ParseBind/", rows}), zmbench::joined({"BM_Nlohmann/", rows}));
        reporter.printPair(zmbench::joined({"parse + bind + layout a row at ", rows, " rows"}),
                           zmbench::joined({"BM_ParseBindLayout/", rows}), zmbench::joined({"BM_Nlohmann/", rows}));
    }
    reporter.printGrowth("parse + bind + layout per row, 10 -> 4000 rows", "BM_ParseBindLayout/10",
                         "BM_ParseBindLayout/4000");
    reporter.printGrowth("parse + bind per row, 10 -> 4000 rows", "BM_ParseBind/10", "BM_ParseBind/4000");
    benchmark::Shutdown();
    return 0;
}
