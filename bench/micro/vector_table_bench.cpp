// Vector-table parsing: ours beside a per-line sscanf reader of the same generated tables.
#include <benchmark/benchmark.h>
#include "bench_support.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <map>
#include <string>
#include <vector>

#include "horizons/vector_table_parser.hpp"

namespace {

using vantorel::TrajectoryPoint;

// Used in both directions: make_table writes these names, and sscanf_reader turns a name back into
// its index plus one.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A result text like the service's: a preamble, `samples` three-line groups, a trailer.
std::string make_table(int samples) {
    std::string out =
        "*******************************************************************************\n"
        "Target body name: Spacecraft (-31)\nCenter body name: Sun (10)\n"
        "JDTDB\n   X     Y     Z\n   VX    VY    VZ\n"
        "*******************************************************************************\n"
        "$$SOE\n";
    // The longest line, three signed numbers with 15 decimals and their labels, takes about 80
    // characters, so nothing is cut off.
    char line[160];
    for (int i = 0; i < samples; ++i) {
        // One sample per minute on a simplified calendar of 28-day months and 336-day years, which
        // keeps each date valid. Sample 99999 is day 69, minute 639, and so reads 2024-Mar-14
        // 10:39.
        const int day = i / 1440, minute = i % 1440;
        const int year = 2024 + day / 336, month = day / 28 % 12, mday = day % 28 + 1;
        std::snprintf(line, sizeof line, "%.9f = A.D. %04d-%s-%02d %02d:%02d:00.0000 TDB \n",
                      2460310.5 + i / 1440.0, year, kMonths[month], mday, minute / 60, minute % 60);
        out += line;
        const double t = i * 1e-3;
        std::snprintf(line, sizeof line, " X =%.15E Y =%.15E Z =%.15E\n", -2.6e7 * std::cos(t),
                      1.4e8 * std::sin(t + 1), 2.3e4 * std::cos(3 * t));
        out += line;
        std::snprintf(line, sizeof line, " VX=%.15E VY=%.15E VZ=%.15E\n", -29.8 * std::sin(t),
                      -5.1 * std::cos(t), 1.1e-3 * std::sin(t));
        out += line;
    }
    out +=
        "$$EOE\n*******************************************************************************\n";
    return out;
}

// The straightforward reader: copy each line, sscanf it.
std::vector<TrajectoryPoint> sscanf_reader(const std::string& text, const std::string& label) {
    // Failure is signalled by an empty list: missing markers or a line that does not match give no
    // points at all, not a partial result. The caller notices by comparing the count.
    std::vector<TrajectoryPoint> points;
    const size_t soe = text.find("$$SOE");
    const size_t eoe = text.find("$$EOE");
    if (soe == std::string::npos || eoe == std::string::npos || eoe < soe) return points;
    size_t pos = text.find('\n', soe) + 1;
    // 0 expects the time line, 1 the position, 2 the velocity. p is filled across the three and
    // stored only after the third, so an incomplete last group is dropped.
    int state = 0;
    TrajectoryPoint p;
    std::string line;
    while (pos < eoe) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos || end > eoe) end = eoe;
        // sscanf needs a terminated string, hence the copy; assign reuses the capacity that line
        // already has.
        line.assign(text, pos, end - pos);
        pos = end + 1;
        // A blank line is passed over without advancing state, so it cannot shift the groups.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (state == 0) {
            char mon[4] = {};
            int y, d, h, mi;
            double s;
            // The Julian date is matched by %*f, which stores nothing and is not counted, leaving
            // six conversions. %3s writes at most three characters and a terminator, which just
            // fits mon.
            if (std::sscanf(line.c_str(), "%*f = A.D. %d-%3s-%d %d:%d:%lf", &y, mon, &d, &h, &mi,
                            &s) != 6) {
                return {};
            }
            unsigned m = 0;
            for (unsigned k = 0; k < 12; ++k)
                if (std::strcmp(mon, kMonths[k]) == 0) m = k + 1;
            // Splits the seconds into a whole part and nanoseconds: 12.25 becomes 12 and
            // 250000000.
            const auto whole = static_cast<unsigned>(s);
            auto t = vantorel::make_utc(y, m, static_cast<unsigned>(d), static_cast<unsigned>(h),
                                        static_cast<unsigned>(mi), whole,
                                        static_cast<uint32_t>((s - whole) * 1e9));
            if (!t) return {};
            p = TrajectoryPoint{};
            p.mission_id = label;
            p.timestamp = {t->seconds - 70, t->nanos};
        } else if (state == 1) {
            if (std::sscanf(line.c_str(), " X =%lf Y =%lf Z =%lf", &p.x, &p.y, &p.z) != 3)
                return {};
        } else {
            if (std::sscanf(line.c_str(), " VX=%lf VY=%lf VZ=%lf", &p.vx, &p.vy, &p.vz) != 3) {
                return {};
            }
            // The speed is not in the table; it is the length of the velocity vector, so 3, 4, 0
            // gives 5.
            p.speed_km_s = std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz);
            points.push_back(p);
        }
        state = (state + 1) % 3;
    }
    return points;
}

const std::string& table_of(int samples) {
    static std::map<int, std::string> tables;
    // try_emplace says whether the size is new, so each table is generated once. Map nodes do not
    // move, so references returned earlier stay valid when other sizes are added.
    auto [it, fresh] = tables.try_emplace(samples);
    if (fresh) it->second = make_table(samples);
    return it->second;
}

void report(benchmark::State& state, const std::string& text, int samples) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // Rate and invert together yield elapsed seconds divided by the count, here seconds per
    // sample: 1000 iterations of 1000 samples in 0.05 s give 5e-8. RatioReporter multiplies by 1e9
    // to get 50 ns.
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * samples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VectorTable_Ours(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    const std::string& text = table_of(samples);
    for (auto _ : state) {
        auto points = vantorel::parse_vector_table(text, "bench");
        // Checking the count in the loop stops a parse that lost samples from being timed as a
        // success. The library requires leaving the loop after SkipWithError.
        if (!points.ok() || points->size() != static_cast<size_t>(samples)) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(points->data());
    }
    report(state, text, samples);
}

void BM_VectorTable_SscanfPeer(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    const std::string& text = table_of(samples);
    // Made outside the loop so that building the label is not timed; copying it into each point
    // still is.
    const std::string label = "bench";
    for (auto _ : state) {
        auto points = sscanf_reader(text, label);
        if (points.size() != static_cast<size_t>(samples)) {
            state.SkipWithError("peer failed");
            break;
        }
        benchmark::DoNotOptimize(points.data());
    }
    report(state, text, samples);
}

// The argument becomes the last part of the run's name, as in ".../1000", and RatioReporter reads
// the size back from there.
BENCHMARK(BM_VectorTable_Ours)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorTable_SscanfPeer)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

// Keeps each run's time per sample, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // The base class prints its usual table first. When a run is repeated, the median is reported
    // after the single runs and overwrites their entry for that size.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Single runs, or the medians when repeated.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            // stoi stops at the first character that is not a digit, so "1000_median" also gives
            // 1000.
            const int size = std::stoi(name.substr(slash + 1));
            const bool ours = name.find("_Ours") != std::string::npos;
            (ours ? ours_ : peer_)[size] = run.counters.at("ns_per_sample") * 1e9;
        }
    }

    void Print() const {
        // 0 marks lo as not yet set. The final hi / lo shows how the cost per sample varies with
        // size: 50 and 60 ns give 1.20, and a value near 1 means linear time.
        double lo = 0, hi = 0;
        for (const auto& [size, ns] : ours_) {
            lo = lo == 0 ? ns : std::min(lo, ns);
            hi = std::max(hi, ns);
            if (auto it = peer_.find(size); it != peer_.end()) {
                std::printf("%7d samples: ours %.1f ns/sample, peer %.1f ns/sample, %.2fx faster\n",
                            size, ns, it->second, it->second / ns);
            }
        }
        if (lo > 0)
            std::printf("ours, slowest/fastest ns per sample across sizes: %.2f\n", hi / lo);
    }

  private:
    // Nanoseconds per sample, keyed by table size; the ordered map makes Print go from the
    // smallest table to the largest.
    std::map<int, double> ours_, peer_;
};

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the heap: otherwise every iteration gives its point list back to the
    // kernel and faults it in again, which on a virtual machine costs more than the parse itself
    // for the small tables. Both readers allocate alike.
    vantorel::bench::keep_freed_memory();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, which is what fills the reporter's two maps.
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
