// Writing 1,000 missions and 100,000 trajectory points as compact JSON: our writer beside
// nlohmann::json's dump of the same values, built beforehand.
#include <benchmark/benchmark.h>
#include "bench_support.hpp"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "json/writer.hpp"
#include "missions/live_records_writer.hpp"
#include "missions/mission_writer.hpp"
#include "support/mission_builder.hpp"

namespace vantorel {
namespace {

// The quoted word makes the writers escape, and the two-byte UTF-8 letter takes them past plain
// ASCII.
constexpr const char* kWords[] = {"orbit", "the",  "probe",      "Jupiter",     "flyby", "science",
                                  "radio", "ice",  "\"quoted\"", "caf\xc3\xa9", "dust",  "km/s",
                                  "solar", "wind", "plasma",     "camera",      "of"};

// Adds whole words until the length is reached, then a full stop, so the result runs a little
// over: a length of 90 gives 91 to 99 bytes, the longest word having 8 bytes and its space one
// more.
std::string sentence(std::mt19937_64& rng, size_t length) {
    std::string out;
    while (out.size() < length) {
        if (!out.empty()) out.push_back(' ');
        out += kWords[rng() % std::size(kWords)];
    }
    out += '.';
    return out;
}

UtcDateTime instant(std::mt19937_64& rng) {
    return UtcDateTime{static_cast<int64_t>(rng() % 2'000'000'000), 0};
}

std::vector<Mission> make_missions(size_t count) {
    // The fixed seed gives the same missions on every run, so timings stay comparable. All random
    // fields draw from this one generator in turn; adding, removing or reordering a draw changes
    // every later value.
    std::mt19937_64 rng(7);
    std::vector<Mission> out;
    for (size_t i = 0; i < count; ++i) {
        Mission m = testing::sample_mission("mission-" + std::to_string(i))
                        .name("Mission " + std::to_string(i))
                        .naif_id(-static_cast<int32_t>(i + 1))
                        .type(static_cast<MissionType>(i % 7))
                        .launch(instant(rng));
        m.agency = "NASA/JPL";
        m.spacecraft = "Spacecraft " + std::to_string(i);
        m.dsn_target_name = "T" + std::to_string(i);
        m.status = static_cast<MissionStatus>(i % 7);
        m.launch_vehicle = "Atlas V 551";
        m.launch_site = "SLC-41, Cape Canaveral";
        m.destination = "Jupiter (polar orbit)";
        // The remainders of i decide which optional parts a mission has. Mission 10 has an end
        // date, four crew members and no milestones; mission 14 has four milestones but neither of
        // the others.
        if (i % 5 == 0) m.end_date = instant(rng);
        m.description = sentence(rng, 330);
        m.info_url = "https://science.nasa.gov/mission/" + m.id + "/";
        m.reference_frame = static_cast<ReferenceFrame>(i % 3);
        if (i % 10 == 0) {
            for (int c = 0; c < 4; ++c)
                m.crew.push_back({"Crew Member", "Pilot", "NASA", "United States",
                                  sentence(rng, 120), std::nullopt});
        }
        // Gives 0 to 4 milestones, 2 on average, so 1,000 missions hold 2,000.
        for (size_t k = 0; k < i % 5; ++k) {
            Milestone ms;
            ms.name = "Milestone " + std::to_string(k);
            ms.description = sentence(rng, 90);
            // The conditions on k cover each mix of optional fields: milestone 0 has only the
            // elapsed seconds, 1 only the date, 2 both, and 3 neither, but it alone has the
            // approach id.
            if (k % 2 == 0) ms.met_seconds = static_cast<double>(rng() % 800'000);
            if (k % 3 != 0) ms.date = instant(rng);
            ms.status = static_cast<MilestoneStatus>(k % 3);
            ms.notify = k % 2 == 1;
            if (k == 3) ms.horizons_approach_naif = 301;
            m.milestones.push_back(std::move(ms));
        }
        out.push_back(std::move(m));
    }
    return out;
}

// The fields are drawn independently, so distance and speed do not follow from the position and
// velocity. Only the variety of the numbers matters to a writer.
std::vector<TrajectoryPoint> make_points(size_t count) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> pos(-4.0e8, 4.0e8);
    std::uniform_real_distribution<double> vel(-40.0, 40.0);
    std::vector<TrajectoryPoint> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TrajectoryPoint p;
        p.mission_id = i % 2 ? "artemis-2" : "artemis-2-moon";
        // Points are 600 seconds apart. The index is widened before the multiplication, so the
        // product is computed in 64 bits.
        p.timestamp = UtcDateTime{1'775'000'000 + static_cast<int64_t>(i) * 600, 0};
        p.x = pos(rng);
        p.y = pos(rng);
        p.z = pos(rng) / 10;
        p.vx = vel(rng);
        p.vy = vel(rng);
        p.vz = vel(rng) / 10;
        // Two points in three get a plain zero, the others a value from 0 to 8.0e8, which mixes
        // short numbers with long ones.
        p.distance_earth_km = i % 3 ? 0.0 : pos(rng) + 4.0e8;
        p.speed_km_s = vel(rng) + 40.0;
        // Absent from every hundredth point, so that the null case is written too. The values stay
        // within 4.0e-5 of zero, which exercises small magnitudes.
        if (i % 100 != 0) p.acceleration_km_s2 = vel(rng) * 1e-6;
        out.push_back(std::move(p));
    }
    return out;
}

// Our own writer formats the date, so both sides carry the same text. Its surrounding quotes are
// cut off because the peer adds its own when dumping; left in, they would come out escaped.
std::string date_text(const UtcDateTime& t) {
    json::Output out;
    out.date_time(t);
    std::string s = out.take();
    return s.substr(1, s.size() - 2);
}

template <class Json>
Json opt_date(const std::optional<UtcDateTime>& t) {
    // Both arms are wrapped in Json because the conditional operator needs a common type, and a
    // string and nullptr have none.
    return t ? Json(date_text(*t)) : Json(nullptr);
}

// One body serves both peer types: nlohmann::json sorts its keys, while ordered_json keeps the
// order of the assignments below, so that order shows only in the latter's output.
template <class Json>
Json to_peer(const Mission& m) {
    // Starts as an explicit array, so that a mission without crew dumps [] and not null, which a
    // default-constructed value would give. The milestones do the same.
    Json crew = Json::array();
    for (const auto& c : m.crew)
        crew.push_back(Json{{"name", c.name},
                            {"role", c.role},
                            {"agency", c.agency},
                            {"nationality", c.nationality},
                            {"bio", c.bio},
                            {"image_url", nullptr}});
    Json milestones = Json::array();
    for (const auto& ms : m.milestones) {
        Json j = Json::object();
        j["name"] = ms.name;
        j["description"] = ms.description;
        j["met_seconds"] = ms.met_seconds ? Json(*ms.met_seconds) : Json(nullptr);
        j["date"] = opt_date<Json>(ms.date);
        // Value 0 becomes "completed" and anything else "upcoming", so milestones 0 to 3, with
        // statuses 0, 1, 2 and 0, give completed, upcoming, upcoming, completed.
        j["status"] = static_cast<int>(ms.status) == 0 ? "completed" : "upcoming";
        j["notify"] = ms.notify;
        // This key is left out when there is no value, unlike the optional fields above, which are
        // written as null.
        if (ms.horizons_approach_naif) j["horizons_approach_naif"] = *ms.horizons_approach_naif;
        milestones.push_back(std::move(j));
    }
    Json j = Json::object();
    j["id"] = m.id;
    j["name"] = m.name;
    j["agency"] = m.agency;
    j["spacecraft"] = m.spacecraft;
    j["naif_id"] = m.naif_id;
    j["dsn_target_name"] = m.dsn_target_name;
    j["status"] = "cruise";
    j["mission_type"] = "planetary_orbit";
    j["launch_date"] = date_text(m.launch_date);
    j["launch_vehicle"] = m.launch_vehicle;
    j["launch_site"] = m.launch_site;
    j["destination"] = m.destination;
    j["end_date"] = opt_date<Json>(m.end_date);
    j["description"] = m.description;
    j["image_url"] = nullptr;
    j["info_url"] = m.info_url ? Json(*m.info_url) : Json(nullptr);
    j["reference_frame"] = "sun_centered";
    // Moved, since copying would duplicate the whole nested tree.
    j["crew"] = std::move(crew);
    j["milestones"] = std::move(milestones);
    return j;
}

template <class Json>
Json to_peer(const TrajectoryPoint& p) {
    Json j = Json::object();
    j["mission_id"] = p.mission_id;
    j["timestamp"] = date_text(p.timestamp);
    j["x"] = p.x;
    j["y"] = p.y;
    j["z"] = p.z;
    j["vx"] = p.vx;
    j["vy"] = p.vy;
    j["vz"] = p.vz;
    j["distance_earth_km"] = p.distance_earth_km;
    j["distance_target_km"] = nullptr;
    j["speed_km_s"] = p.speed_km_s;
    j["acceleration_km_s2"] = p.acceleration_km_s2 ? Json(*p.acceleration_km_s2) : Json(nullptr);
    return j;
}

// The record type picks the to_peer overload, while Json has to be named because it appears only
// in the return type.
template <class Json, class Record>
Json to_peer_list(const std::vector<Record>& records) {
    Json out = Json::array();
    for (const auto& r : records) out.push_back(to_peer<Json>(r));
    return out;
}

// Built once, on the first call. The benchmarks call it before entering their timed loops, so the
// building is not measured.
const std::vector<Mission>& missions() {
    static const std::vector<Mission> value = make_missions(1'000);
    return value;
}

const std::vector<TrajectoryPoint>& points() {
    static const std::vector<TrajectoryPoint> value = make_points(100'000);
    return value;
}

// Each iteration starts with a new Output, so the growth of its buffer is part of the time, just
// as dump pays for a new string on the peer's side.
template <class Record>
void ours(benchmark::State& state, const std::vector<Record>& records) {
    size_t bytes = 0;
    for (auto _ : state) {
        json::Output out;
        out.list(records, [](const Record& r, json::Output& o) { serialize(r, o); });
        std::string text = out.take();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Every pass writes the same text, so the size of the last one times the iterations is the
    // total.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Times dump alone, whose default arguments give compact output; the conversion to the peer's
// values has been done by the caller.
template <class Json>
void peer(benchmark::State& state, const Json& value) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = value.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Missions_Ours(benchmark::State& s) {
    ours(s, missions());
}
void BM_Missions_Nlohmann(benchmark::State& s) {
    // Static because the library calls this function several times, for the warm-up and while it
    // settles the iteration count, and the conversion should happen once.
    static const auto value = to_peer_list<nlohmann::json>(missions());
    peer(s, value);
}
void BM_Missions_NlohmannOrdered(benchmark::State& s) {
    static const auto value = to_peer_list<nlohmann::ordered_json>(missions());
    peer(s, value);
}
void BM_Trajectory_Ours(benchmark::State& s) {
    ours(s, points());
}
void BM_Trajectory_Nlohmann(benchmark::State& s) {
    static const auto value = to_peer_list<nlohmann::json>(points());
    peer(s, value);
}
void BM_Trajectory_NlohmannOrdered(benchmark::State& s) {
    static const auto value = to_peer_list<nlohmann::ordered_json>(points());
    peer(s, value);
}

// Half a second of unrecorded running first lets the heap and caches settle; the measured run then
// lasts at least 2 seconds.
BENCHMARK(BM_Missions_Ours)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2);
BENCHMARK(BM_Missions_Nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2);
BENCHMARK(BM_Missions_NlohmannOrdered)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(2);
BENCHMARK(BM_Trajectory_Ours)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2);
BENCHMARK(BM_Trajectory_Nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2);
BENCHMARK(BM_Trajectory_NlohmannOrdered)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(2);

}  // namespace
}  // namespace vantorel

int main(int argc, char** argv) {
    // Set before any benchmark allocates, so that all of them run under the same heap settings.
    vantorel::bench::keep_freed_memory();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left over is a mistake on the
    // command line and ends the program before the long run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vantorel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly. The reporter's keys leave out the
    // minimum-time settings that the printed table adds to each name. When a filter skips either
    // side, that line is not printed.
    reporter.print_ratio("BM_Missions_Ours", "BM_Missions_Nlohmann");
    reporter.print_ratio("BM_Missions_Ours", "BM_Missions_NlohmannOrdered");
    reporter.print_ratio("BM_Trajectory_Ours", "BM_Trajectory_Nlohmann");
    reporter.print_ratio("BM_Trajectory_Ours", "BM_Trajectory_NlohmannOrdered");
    benchmark::Shutdown();
    return 0;
}
