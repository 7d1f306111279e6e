#pragma once
// Console output of a benchmark that runs the project and a plain anchor on the same data: after the table,
// one line per pair with both figures (CPU microseconds per item, or per iteration when a benchmark counts
// no items) and their ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace zmbench {

// "<operation> at <size> <unit>", or a benchmark's name with its argument ("BM_Store" + "Page" + "/10000").
inline std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts)
        text.append(part);
    return text;
}

class AnchorReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median stands for the repetitions.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            const auto items = run.counters.find("items_per_second");
            const double micros = items != run.counters.end() && items->second.value > 0
                                      ? 1e6 / items->second.value
                                      : run.GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_micros[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = micros;
        }
    }

    // `project` and `anchor` are benchmark names with their argument ("BM_Page/10000").
    void printPair(const std::string& label, const std::string& project, const std::string& anchor) const {
        const auto p = m_micros.find(project);
        const auto a = m_micros.find(anchor);
        if (p == m_micros.end() || a == m_micros.end()) {
            std::printf("%s: no ratio (a benchmark did not run)\n", label.c_str());
            return;
        }
        std::printf("%s: project %.3f us, anchor %.3f us, project / anchor = %.2f\n", label.c_str(), p->second,
                    a->second, p->second / a->second);
    }

    // How the project's figure grows from one size to the next.
    void printGrowth(const std::string& label, const std::string& small, const std::string& large) const {
        const auto s = m_micros.find(small);
        const auto l = m_micros.find(large);
        if (s != m_micros.end() && l != m_micros.end())
            std::printf("%s: %.3f us -> %.3f us, growth %.2f\n", label.c_str(), s->second, l->second,
                        l->second / s->second);
    }

private:
    std::map<std::string, double> m_micros;
};

}  // namespace zmbench
