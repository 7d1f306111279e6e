// Every signed request carries a timestamp text made by the shared date formatter. Timed beside building a
// formatter for the call, which is what each call cost while the shared one was rebuilt every time; the
// ratio is printed after the table, with the time to build and sign a whole gateway request.

#include "core/DateFormatting.h"
#include "core/KGWRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <map>
#include <string>

namespace {

constexpr const char* kTimestampFormat = "yyyyMMddHHmmss";

void BM_SharedFormatter(benchmark::State& state) {
    const fnd::Date date(1339372800.0);
    for (auto _ : state) {
        std::string text = zm::dateStringWithFormat(date, kTimestampFormat);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SharedFormatter)->Unit(benchmark::kMicrosecond);

void BM_FormatterPerCall(benchmark::State& state) {
    const fnd::Date date(1339372800.0);
    for (auto _ : state) {
        fnd::DateFormatter formatter;
        formatter.setDateFormat(kTimestampFormat);
        std::string text = formatter.stringFromDate(date);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatterPerCall)->Unit(benchmark::kMicrosecond);

// A gateway request with a few business parameters, built and signed (the signature covers the timestamp).
void BM_BuildAndSignGatewayRequest(benchmark::State& state) {
    zm::KGWRequest::setDeviceIdSource([] { return std::optional<std::string>(std::string(40, 'd')); });
    for (auto _ : state) {
        auto request = zm::KGWRequest::requestWithMethod("kgw.shop.getShopInfo");
        request->addParamForKey("tea", "q");
        request->addParamForKey(5, "count");
        const fnd::Dictionary& signedParams = request->dataForRequest();
        benchmark::DoNotOptimize(&signedParams);
    }
}
BENCHMARK(BM_BuildAndSignGatewayRequest)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    void printRatio() const {
        const auto shared = m_seconds.find("BM_SharedFormatter");
        const auto perCall = m_seconds.find("BM_FormatterPerCall");
        if (shared == m_seconds.end() || perCall == m_seconds.end()) {
            std::printf("timestamp text: no ratio (a benchmark did not run)\n");
            return;
        }
        std::printf("timestamp text: shared formatter %.2f us, formatter per call %.2f us, speed-up = %.1f\n",
                    shared->second * 1e6, perCall->second * 1e6, perCall->second / shared->second);
        const auto request = m_seconds.find("BM_BuildAndSignGatewayRequest");
        if (request != m_seconds.end())
            std::printf("gateway request built and signed: %.2f us\n", request->second * 1e6);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv) {
    // The repository's bundle: the signing key, application key and hosts come from its settings.
    fnd::Paths::setBundleFolder(fnd::Paths::join(ZM_BENCH_SOURCE_DIR, "resources"));
    fnd::Bundle::main().reload();
    (void)fnd::Settings::shared().reload();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
