// A main for benchmark programs that compare with a baseline run in the same process: after
// the usual table it prints each benchmark's time as a multiple of its baseline's. A benchmark
// names its baseline in its own name, after a '/', as "Glyphs/vs_SdlGlyphs"; without one the
// baseline is "CopyFrame", a memcpy of one frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The common baseline: a memcpy of one 1280 x 720 frame.
inline void CopyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(size_t{1280} * 720 * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyFrame)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of repetitions where there are some, else the one run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1)) continue;
            const std::string name = run.run_name.str();
            times_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
            order_.push_back(name);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %10s  %s\n", "benchmark", "ratio", "baseline");
        for (const std::string& name : order_) {
            const size_t slash = name.find("/vs_");
            const std::string own = name.substr(0, name.find('/'));
            const std::string baseline = slash == std::string::npos ? "CopyFrame" : BaselineOf(name, slash);
            if (own == baseline || times_.count(baseline) == 0) continue;
            std::printf("%-44s %10.3f  %s\n", own.c_str(), times_[own] / times_[baseline], baseline.c_str());
        }
    }

  protected:
    // The baseline a name gives after "/vs_" at slash, without what the library adds after it
    // ("/process_time").
    static std::string BaselineOf(const std::string& name, size_t slash) {
        const size_t end = name.find('/', slash + 4);
        return name.substr(slash + 4, end == std::string::npos ? end : end - slash - 4);
    }
    // Each benchmark's time by its own name, and the full names in the order they ran, for a
    // reporter that adds a table of its own.
    std::map<std::string, double> times_;
    std::vector<std::string> order_;
};

inline int RunBenchmarksWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
