#pragma once
// Shared by the benchmark programs: a console reporter that remembers each benchmark's time per
// iteration so that the ratios against a peer can be printed after the table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vantorel::bench {

class TimesReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Single runs, or the means when repeated.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !mean)) continue;
            times_[run.run_name.function_name + run.run_name.args] = run.GetAdjustedRealTime();
            cpu_times_[run.run_name.function_name + run.run_name.args] = run.GetAdjustedCPUTime();
        }
    }

    // Time per iteration in the benchmark's own unit, or 0 when it did not run.
    double time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

    // CPU time per iteration, steadier than the wall clock on a busy machine.
    double cpu_time(const std::string& name) const {
        const auto it = cpu_times_.find(name);
        return it == cpu_times_.end() ? 0 : it->second;
    }

    // Prints "ours is N.NNx faster than peer" when both ran.
    void print_ratio(const std::string& ours, const std::string& peer) const {
        const double a = time(ours), b = time(peer);
        if (a <= 0 || b <= 0) return;
        std::printf("%-32s %.2fx faster than %s\n", ours.c_str(), b / a, peer.c_str());
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpu_times_;
};

// Keeps freed memory in the heap, so that repeated iterations measure the code and not the
// kernel handing out fresh pages for multi-megabyte buffers (which costs every peer alike).
inline void keep_freed_memory() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace vantorel::bench
