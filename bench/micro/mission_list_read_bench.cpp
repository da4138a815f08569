// Reading a mission list of about 1 MiB from bytes into Mission records: our reader beside
// nlohmann::json (parse into a tree, then extract) and simdjson's on-demand API (extract while
// iterating). All three fill the same records, date-times and enumeration words included.
#include <benchmark/benchmark.h>
#include "bench_support.hpp"

#include <simdjson.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime_parse.hpp"
#include "json/number_format.hpp"
#include "missions/enum_words.hpp"
#include "missions/mission_list_reader.hpp"

namespace {

using namespace vantorel;

// ---- the document -------------------------------------------------------------------------

class Random {
  public:
    // Linear congruential step modulo 2^64; unsigned overflow wraps by definition. The shift drops
    // the low 33 bits, which repeat with short periods in such a generator, and leaves a value
    // from 0 to 2^31 - 1.
    uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1, so n must not be 0.
    uint32_t below(uint32_t n) { return next() % n; }

  private:
    // The fixed start value makes repeated runs of one build generate the same document, so their
    // timings can be compared.
    uint64_t state_ = 0x5eed;
};

constexpr const char* kWords[] = {"probe",
                                  "orbit",
                                  "solar",
                                  "flyby",
                                  "gravity",
                                  "assist",
                                  "plasma",
                                  "Jupiter",
                                  "Saturn",
                                  "heliopause",
                                  "trajectory",
                                  "the",
                                  "of",
                                  "and",
                                  "a",
                                  "mission",
                                  "spacecraft",
                                  "instrument",
                                  "camera",
                                  "Kuiper",
                                  "belt",
                                  "d\xC3\xA9j\xC3\xA0",
                                  "\xE2\x80\x93",
                                  "M\xC3\xBCller",
                                  "\\\"quoted\\\"",
                                  "line\\nbreak",
                                  "caf\\u00e9"};

// Both bounds are included, and min must not exceed max because the subtraction is unsigned. With
// 1 and 3, below(3) gives 0 to 2, hence one to three words joined by single spaces.
std::string words(Random& rnd, uint32_t min, uint32_t max) {
    std::string out;
    const uint32_t n = min + rnd.below(max - min + 1);
    for (uint32_t i = 0; i < n; ++i) {
        if (i) out += ' ';
        out += kWords[rnd.below(std::size(kWords))];
    }
    return out;
}

// Keeps the last two decimal digits with a leading zero: 7 gives "07", 123 gives "23". The braces
// build the string from a list of two characters.
std::string two_digits(uint32_t v) {
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Returns the date with its JSON quotes, so a caller can write either this or a bare null. Days
// stop at 28, which exists in each month, and years run from 1970 to 2029. "Z" stands twice among
// the seven endings, so it comes up twice as often as another one; two endings add a fraction of 3
// or 9 digits.
std::string date(Random& rnd) {
    const char* offsets[] = {"Z", "Z", "+01:00", "-05:00", "+0530", ".250Z", ".123456789Z"};
    return "\"" + std::to_string(1970 + rnd.below(60)) + "-" + two_digits(1 + rnd.below(12)) + "-" +
           two_digits(1 + rnd.below(28)) + "T" + two_digits(rnd.below(24)) + ":" +
           two_digits(rnd.below(60)) + ":" + two_digits(rnd.below(60)) +
           offsets[rnd.below(std::size(offsets))] + "\"";
}

// Does no escaping: s must already be valid inside a JSON string, as the entries of kWords are.
std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Writes null about one time in three, so the readers take both branches of an optional field.
std::string optional_text(Random& rnd, const std::string& text) {
    return rnd.below(3) == 0 ? "null" : quoted(text);
}

std::string mission(Random& rnd, int index) {
    // Kept in a variable because it decides two things: the mission_type word and, further down,
    // whether there is a crew.
    const int type = static_cast<int>(rnd.below(7));
    std::string m = "{\"id\":\"mission-" + std::to_string(index) + "\"";
    m += ",\"name\":" + quoted(words(rnd, 1, 3));
    m += ",\"agency\":" + quoted(rnd.below(2) ? "NASA/JPL" : "ESA");
    m += ",\"spacecraft\":" + quoted(words(rnd, 1, 2));
    // The digits start at 1, so the value lies between -300000 and -1 and "-0" cannot occur.
    m += ",\"naif_id\":-" + std::to_string(1 + rnd.below(300000));
    m += ",\"dsn_target_name\":" + quoted("T" + std::to_string(rnd.below(1000)));
    // The bound is the number of enumerators that word() is asked for. The peers pass the same 7
    // to enum_from, so the two must change together.
    m += ",\"status\":\"" + std::string(word(static_cast<MissionStatus>(rnd.below(7)))) + "\"";
    m += ",\"mission_type\":\"" + std::string(word(static_cast<MissionType>(type))) + "\"";
    m += ",\"launch_date\":" + date(rnd);
    m += ",\"launch_vehicle\":" + quoted(words(rnd, 1, 3));
    m += ",\"launch_site\":" + quoted(words(rnd, 2, 5));
    m += ",\"destination\":" + quoted(words(rnd, 1, 4));
    m += ",\"end_date\":" + (rnd.below(2) ? date(rnd) : std::string("null"));
    m += ",\"description\":" + quoted(words(rnd, 30, 90));
    m += ",\"image_url\":" + optional_text(rnd, "https://example.org/img/" + std::to_string(index));
    m += ",\"info_url\":" + optional_text(rnd, "https://example.org/info/" + std::to_string(index));
    m += ",\"reference_frame\":\"" + std::string(word(static_cast<ReferenceFrame>(rnd.below(3)))) +
         "\"";
    m += ",\"crew\":[";
    // Type 0 gets four crew members and the other types an empty array, so the readers meet both
    // cases.
    const uint32_t crew = type == 0 ? 4 : 0;
    for (uint32_t i = 0; i < crew; ++i) {
        if (i) m += ',';
        m += "{\"name\":" + quoted(words(rnd, 2, 2)) +
             ",\"role\":\"Commander\",\"agency\":" + quoted("NASA") +
             ",\"nationality\":\"American\",\"bio\":" + quoted(words(rnd, 15, 40)) +
             ",\"image_url\":null}";
    }
    m += "],\"milestones\":[";
    // Gives 4 to 12 milestones.
    const uint32_t milestones = 4 + rnd.below(9);
    for (uint32_t i = 0; i < milestones; ++i) {
        if (i) m += ',';
        m += "{\"name\":" + quoted(words(rnd, 1, 3)) +
             ",\"description\":" + quoted(words(rnd, 5, 20)) + ",\"met_seconds\":";
        if (rnd.below(3) == 0) {
            m += "null";
        } else {
            // A multiple of 1/8 is exact in a double, with at most three decimals: 12345 gives
            // 1543.125. The largest value is 12499999.875.
            json::append_f64(m, rnd.below(100000000) / 8.0);
        }
        m += ",\"date\":" + (rnd.below(2) ? date(rnd) : std::string("null"));
        m += ",\"status\":\"" + std::string(word(static_cast<MilestoneStatus>(rnd.below(3)))) +
             "\",\"notify\":" + (rnd.below(2) ? "true" : "false");
        // Here the key itself is left out about two times in three, instead of being written as
        // null. A reader then has to leave the field at its default.
        if (rnd.below(3) == 0) m += ",\"horizons_approach_naif\":" + std::to_string(rnd.below(999));
        m += "}";
    }
    return m + "]}";
}

// Built on the first call and kept until the program ends, so main and the benchmarks share one
// text and can hold references to it.
const std::string& document() {
    static const std::string doc = [] {
        Random rnd;
        std::string out = "[\n";
        // The size is tested before a mission is added, so the text ends up somewhat over 1 MiB
        // (1048576 bytes), by up to one mission and the closing bracket.
        for (int i = 0; out.size() < (1u << 20); ++i) {
            if (i) out += ",\n";
            out += mission(rnd, i);
        }
        return out + "\n]\n";
    }();
    return doc;
}

// ---- shared extraction helpers for the peers ----------------------------------------------

template <class E>
E enum_from(std::string_view w, int count) {
    // Tries the values 0 to count - 1 in turn and compares their words, so the enumerators must be
    // contiguous from 0 and count must cover them. A word that matches none throws.
    for (int i = 0; i < count; ++i) {
        if (word(static_cast<E>(i)) == w) return static_cast<E>(i);
    }
    throw std::runtime_error("unknown word");
}

// Both peers parse dates through this one function, so the difference between their timings comes
// from the JSON side. A failed parse becomes an exception, which keeps the extraction code free of
// error returns.
UtcDateTime date_from(std::string_view text) {
    auto t = parse_date_time(text);
    if (!t) throw std::runtime_error("bad date");
    return *t;
}

// ---- nlohmann::json -----------------------------------------------------------------------

using njson = nlohmann::json;

// The null test has to come first: get<std::string>() throws a type error on a JSON null.
std::optional<std::string> n_optional_text(const njson& v) {
    if (v.is_null()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<UtcDateTime> n_optional_date(const njson& v) {
    if (v.is_null()) return std::nullopt;
    // get_ref hands out the string stored in the tree, so no temporary copy is made just to parse
    // the date.
    return date_from(v.get_ref<const std::string&>());
}

CrewMember n_crew(const njson& j) {
    CrewMember c;
    // Goes through the members that are present and picks the field by comparing keys. An unknown
    // key matches no branch and is ignored; a missing one leaves the field as CrewMember
    // initialised it.
    for (const auto& [key, v] : j.items()) {
        if (key == "name")
            c.name = v.get<std::string>();
        else if (key == "role")
            c.role = v.get<std::string>();
        else if (key == "agency")
            c.agency = v.get<std::string>();
        else if (key == "nationality")
            c.nationality = v.get<std::string>();
        else if (key == "bio")
            c.bio = v.get<std::string>();
        else if (key == "image_url")
            c.image_url = n_optional_text(v);
    }
    return c;
}

Milestone n_milestone(const njson& j) {
    Milestone m;
    // Same key dispatch as in n_crew. met_seconds and horizons_approach_naif accept null as well
    // as a number, and both turn null into an empty optional.
    for (const auto& [key, v] : j.items()) {
        if (key == "name")
            m.name = v.get<std::string>();
        else if (key == "description")
            m.description = v.get<std::string>();
        else if (key == "met_seconds")
            m.met_seconds = v.is_null() ? std::nullopt : std::optional(v.get<double>());
        else if (key == "date")
            m.date = n_optional_date(v);
        else if (key == "status")
            m.status = enum_from<MilestoneStatus>(v.get_ref<const std::string&>(), 3);
        else if (key == "notify")
            m.notify = v.get<bool>();
        else if (key == "horizons_approach_naif")
            m.horizons_approach_naif = v.is_null() ? std::nullopt : std::optional(v.get<int32_t>());
    }
    return m;
}

Mission n_mission(const njson& j) {
    Mission m;
    // Scalars are copied out of the tree, while crew and milestones go element by element through
    // n_crew and n_milestone. A value of the wrong JSON type makes get or get_ref throw, which
    // ends the whole read.
    for (const auto& [key, v] : j.items()) {
        if (key == "id")
            m.id = v.get<std::string>();
        else if (key == "name")
            m.name = v.get<std::string>();
        else if (key == "agency")
            m.agency = v.get<std::string>();
        else if (key == "spacecraft")
            m.spacecraft = v.get<std::string>();
        else if (key == "naif_id")
            m.naif_id = v.get<int32_t>();
        else if (key == "dsn_target_name")
            m.dsn_target_name = v.get<std::string>();
        else if (key == "status")
            m.status = enum_from<MissionStatus>(v.get_ref<const std::string&>(), 7);
        else if (key == "mission_type")
            m.mission_type = enum_from<MissionType>(v.get_ref<const std::string&>(), 7);
        else if (key == "launch_date")
            m.launch_date = date_from(v.get_ref<const std::string&>());
        else if (key == "launch_vehicle")
            m.launch_vehicle = v.get<std::string>();
        else if (key == "launch_site")
            m.launch_site = v.get<std::string>();
        else if (key == "destination")
            m.destination = v.get<std::string>();
        else if (key == "end_date")
            m.end_date = n_optional_date(v);
        else if (key == "description")
            m.description = v.get<std::string>();
        else if (key == "image_url")
            m.image_url = n_optional_text(v);
        else if (key == "info_url")
            m.info_url = n_optional_text(v);
        else if (key == "reference_frame")
            m.reference_frame = enum_from<ReferenceFrame>(v.get_ref<const std::string&>(), 3);
        else if (key == "crew")
            for (const auto& c : v) m.crew.push_back(n_crew(c));
        else if (key == "milestones")
            for (const auto& s : v) m.milestones.push_back(n_milestone(s));
    }
    return m;
}

std::vector<Mission> read_nlohmann(std::string_view bytes) {
    // The whole tree is built before the first Mission is filled, and it is destroyed when the
    // function returns. Both costs therefore fall inside the timed loop.
    const njson doc = njson::parse(bytes);
    std::vector<Mission> out;
    for (const auto& m : doc) out.push_back(n_mission(m));
    return out;
}

// ---- simdjson on-demand -------------------------------------------------------------------

namespace od = simdjson::ondemand;

// get_string unescapes into a buffer owned by the parser, and the view dies when that parser
// starts another document. The copy into std::string lets the record outlive it. The conversion
// throws if the value is not a string.
std::string s_text(od::value v) {
    return std::string(std::string_view(v.get_string()));
}

std::optional<std::string> s_optional_text(od::value v) {
    // Testing for null does not use up a value that is something else, so s_text can still read it
    // afterwards.
    if (v.is_null()) return std::nullopt;
    return s_text(v);
}

std::optional<UtcDateTime> s_optional_date(od::value v) {
    if (v.is_null()) return std::nullopt;
    return date_from(v.get_string());
}

// simdjson delivers 64-bit integers, so the range is checked before narrowing: 2147483647 passes,
// 2147483648 throws.
int32_t s_i32(od::value v) {
    const int64_t n = v.get_int64();
    if (n < INT32_MIN || n > INT32_MAX) throw std::runtime_error("i32 out of range");
    return static_cast<int32_t>(n);
}

CrewMember s_crew(od::object o) {
    CrewMember c;
    // On-demand iteration moves forward through the text once, so a value must be read while its
    // field is current. The key may be unescaped only once per field, hence the local variable. A
    // value that no branch reads is skipped when the loop advances.
    for (auto field : o) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (key == "name")
            c.name = s_text(v);
        else if (key == "role")
            c.role = s_text(v);
        else if (key == "agency")
            c.agency = s_text(v);
        else if (key == "nationality")
            c.nationality = s_text(v);
        else if (key == "bio")
            c.bio = s_text(v);
        else if (key == "image_url")
            c.image_url = s_optional_text(v);
    }
    return c;
}

Milestone s_milestone(od::object o) {
    Milestone m;
    // Fields arrive in the order of the text. Optional numbers are tested for null before
    // get_double or s_i32 reads them, because those throw on null.
    for (auto field : o) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (key == "name")
            m.name = s_text(v);
        else if (key == "description")
            m.description = s_text(v);
        else if (key == "met_seconds")
            m.met_seconds = v.is_null() ? std::nullopt : std::optional(double(v.get_double()));
        else if (key == "date")
            m.date = s_optional_date(v);
        else if (key == "status")
            m.status = enum_from<MilestoneStatus>(v.get_string(), 3);
        else if (key == "notify")
            m.notify = v.get_bool();
        else if (key == "horizons_approach_naif")
            m.horizons_approach_naif = v.is_null() ? std::nullopt : std::optional(s_i32(v));
    }
    return m;
}

Mission s_mission(od::object o) {
    Mission m;
    // The nested arrays are read on the spot, as soon as their key comes up: s_crew and
    // s_milestone advance the same cursor that this loop continues from.
    for (auto field : o) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (key == "id")
            m.id = s_text(v);
        else if (key == "name")
            m.name = s_text(v);
        else if (key == "agency")
            m.agency = s_text(v);
        else if (key == "spacecraft")
            m.spacecraft = s_text(v);
        else if (key == "naif_id")
            m.naif_id = s_i32(v);
        else if (key == "dsn_target_name")
            m.dsn_target_name = s_text(v);
        else if (key == "status")
            m.status = enum_from<MissionStatus>(v.get_string(), 7);
        else if (key == "mission_type")
            m.mission_type = enum_from<MissionType>(v.get_string(), 7);
        else if (key == "launch_date")
            m.launch_date = date_from(v.get_string());
        else if (key == "launch_vehicle")
            m.launch_vehicle = s_text(v);
        else if (key == "launch_site")
            m.launch_site = s_text(v);
        else if (key == "destination")
            m.destination = s_text(v);
        else if (key == "end_date")
            m.end_date = s_optional_date(v);
        else if (key == "description")
            m.description = s_text(v);
        else if (key == "image_url")
            m.image_url = s_optional_text(v);
        else if (key == "info_url")
            m.info_url = s_optional_text(v);
        else if (key == "reference_frame")
            m.reference_frame = enum_from<ReferenceFrame>(v.get_string(), 3);
        else if (key == "crew")
            for (auto c : v.get_array()) m.crew.push_back(s_crew(c.get_object()));
        else if (key == "milestones")
            for (auto s : v.get_array()) m.milestones.push_back(s_milestone(s.get_object()));
    }
    return m;
}

// The document refers to both the parser and the padded bytes, so these must outlive it, and a
// parser serves one document at a time. The returned missions own their strings and depend on
// neither.
std::vector<Mission> read_simdjson(od::parser& parser, const simdjson::padded_string& bytes) {
    od::document doc = parser.iterate(bytes);
    std::vector<Mission> out;
    for (auto m : doc.get_array()) out.push_back(s_mission(m.get_object()));
    return out;
}

// ---- benchmarks ---------------------------------------------------------------------------

std::vector<Mission> read_ours(std::string_view bytes) {
    // Turns an error result into an exception, as the peers report theirs, and moves the list out
    // so that no copy of the records is timed.
    auto list = parse_mission_list_from_bytes(bytes);
    if (!list) throw std::runtime_error(list.error().display());
    return std::move(list).value();
}

void BM_Ours(benchmark::State& state) {
    // Fetched before the loop, so generating the text is never part of the measured time.
    const std::string& doc = document();
    // DoNotOptimize keeps the compiler from dropping the unused result. The returned list is
    // destroyed in the same iteration, so freeing the records is timed too, as it is for the
    // peers.
    for (auto _ : state) benchmark::DoNotOptimize(read_ours(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

void BM_Nlohmann(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(read_nlohmann(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// The padded copy that simdjson needs is made once, outside the timed loop.
void BM_SimdjsonOnDemand(benchmark::State& state) {
    const std::string& doc = document();
    const simdjson::padded_string padded(doc);
    // One parser serves all iterations, so its internal buffers are allocated early and then
    // reused.
    od::parser parser;
    for (auto _ : state) benchmark::DoNotOptimize(read_simdjson(parser, padded));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// Keep the same unit on all three: main compares their times directly and treats them as
// microseconds.
BENCHMARK(BM_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nlohmann)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonOnDemand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string& doc = document();
    // All three readers run once before any timing, and their records are compared field values
    // and all. A mismatch ends the program with status 1, since timings of readers that disagree
    // would mean nothing.
    const std::vector<Mission> ours = read_ours(doc);
    simdjson::padded_string padded(doc);
    od::parser parser;
    if (ours != read_nlohmann(doc) || ours != read_simdjson(parser, padded)) {
        std::fprintf(stderr, "the readers disagree on the document\n");
        return 1;
    }
    std::printf("document: %zu bytes, %zu missions\n", doc.size(), ours.size());

    benchmark::Initialize(&argc, argv);
    vantorel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double mine = reporter.time("BM_Ours");
    // A time that is not positive cannot be divided by, so the summary is left out and the run
    // still counts as a success.
    if (mine <= 0) return 0;
    // Bytes per microsecond equal millions of bytes per second: 1048576 bytes in 500 microseconds
    // print as 2097 MB/s.
    auto mb_per_s = [&](double micros) { return static_cast<double>(doc.size()) / micros; };
    std::printf("ours: %.0f MB/s\n", mb_per_s(mine));
    for (const char* peer : {"BM_Nlohmann", "BM_SimdjsonOnDemand"}) {
        const double p = reporter.time(peer);
        if (p <= 0) continue;
        // peer + 3 skips the "BM_" prefix. The ratio is peer time over our time, so 1500 against
        // 500 microseconds prints 3.00x and a value above 1 means ours is faster.
        std::printf("%s: %.0f MB/s; ours / %s = %.2fx\n", peer + 3, mb_per_s(p), peer + 3,
                    p / mine);
    }
    return 0;
}
