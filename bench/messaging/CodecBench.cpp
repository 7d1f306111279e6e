// Bytes per second of the messaging body codec, packing and unpacking, for a body of many small fields
// (10,000: a contact-group list) and for one of a few large fields (1 MB chat data), beside memcpy of the
// same number of bytes. Each pair prints the codec's figure, memcpy's and their ratio after the table.

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace zm::msg;

// About 10,000 fields: 3,333 groups of three, plus the answer's own three.
CImRspGetQxGroup smallFields() {
    CImRspGetQxGroup answer;
    auto& groups = answer.groups.mutate();
    for (int i = 0; i < 3333; ++i)
        groups.push_back(SUserGroup{i, i / 7, "group " + std::to_string(i)});
    answer.groupStamp = 42;
    return answer;
}

CImReqSendimmessage largeFields() {
    CImReqSendimmessage request;
    request.receiverId = "receiver";
    request.mode = 1;
    request.msgId = 7;
    request.data = std::string(1 << 20, 'd');
    return request;
}

template <class M>
void pack(benchmark::State& state, M message) {
    std::string out;
    for (auto _ : state) {
        message.PackData(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

template <class M>
void unpack(benchmark::State& state, M message) {
    std::string body;
    message.PackData(body);
    M read;
    for (auto _ : state) {
        if (read.UnpackData(body) != 0) {
            state.SkipWithError("the body does not unpack");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

// The anchor: copying the packed body's bytes into a string, as any codec must at least.
template <class M>
void copy(benchmark::State& state, M message) {
    std::string body;
    message.PackData(body);
    std::string out;
    for (auto _ : state) {
        out.assign(body.data(), body.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_PackSmall(benchmark::State& s) { pack(s, smallFields()); }
void BM_UnpackSmall(benchmark::State& s) { unpack(s, smallFields()); }
void BM_CopySmall(benchmark::State& s) { copy(s, smallFields()); }
void BM_PackLarge(benchmark::State& s) { pack(s, largeFields()); }
void BM_UnpackLarge(benchmark::State& s) { unpack(s, largeFields()); }
void BM_CopyLarge(benchmark::State& s) { copy(s, largeFields()); }
BENCHMARK(BM_PackSmall);
BENCHMARK(BM_UnpackSmall);
BENCHMARK(BM_CopySmall);
BENCHMARK(BM_PackLarge);
BENCHMARK(BM_UnpackLarge);
BENCHMARK(BM_CopyLarge);

// Keeps each benchmark's bytes per CPU second so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median stands for the repetitions.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto bytes = run.counters.find("bytes_per_second");
            if (!run.error_occurred && bytes != run.counters.end())
                m_rates[run.run_name.function_name] = bytes->second.value;
        }
    }
    void printRatio(const char* label, const std::string& codec, const std::string& anchor) const {
        const auto c = m_rates.find(codec);
        const auto a = m_rates.find(anchor);
        if (c == m_rates.end() || a == m_rates.end()) {
            std::printf("%s: no ratio (a benchmark did not run)\n", label);
            return;
        }
        std::printf("%s: codec %.2f GB/s, memcpy %.2f GB/s, codec / memcpy = %.2f\n", label, c->second / 1e9,
                    a->second / 1e9, c->second / a->second);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("pack, 10,000 small fields", "BM_PackSmall", "BM_CopySmall");
    reporter.printRatio("unpack, 10,000 small fields", "BM_UnpackSmall", "BM_CopySmall");
    reporter.printRatio("pack, 1 MB field", "BM_PackLarge", "BM_CopyLarge");
    reporter.printRatio("unpack, 1 MB field", "BM_UnpackLarge", "BM_CopyLarge");
    benchmark::Shutdown();
    return 0;
}
