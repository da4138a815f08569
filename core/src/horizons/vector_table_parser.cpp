/*
 * Turns the service's result text into trajectory points. The two markers bound a block whose
 * non-blank lines are taken three at a time as date, position and velocity, and the first
 * unreadable value ends the parse. Without a start marker the text is searched for a known error
 * phrase instead. Dates, in samples and in parse_date_after, share the same suffix, calendar and
 * UTC steps. compute_accelerations is a separate pass that needs timestamps and speeds already
 * set.
 */
#include "horizons/vector_table_parser.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "horizons/horizons_time.hpp"
#include "horizons/number_text.hpp"
#include "horizons/white_space.hpp"
#include "log/log.hpp"

namespace vantorel {
namespace {

constexpr std::string_view kStartMarker = "$$SOE";
constexpr std::string_view kEndMarker = "$$EOE";
constexpr std::string_view kDateMarker = "A.D. ";
constexpr std::string_view kTdbSuffix = "TDB";
constexpr std::string_view kErrorKeywords[] = {"No ephemeris", "INPUT ERROR", "Cannot find"};

HorizonsError parse_error(std::string text) {
    return HorizonsError::parse(std::move(text));
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const auto p : parts) out += p;
    return out;
}

// Matches upper case only and removes repeated suffixes. The space before the suffix stays, so
// callers trim once more afterwards.
std::string_view strip_tdb(std::string_view s) {
    while (s.size() >= kTdbSuffix.size() && s.substr(s.size() - kTdbSuffix.size()) == kTdbSuffix) {
        s.remove_suffix(kTdbSuffix.size());
    }
    return s;
}

// Splits at line feeds, a carriage return before the feed dropped, the last line kept even
// without a feed; calls `take` on each line until it returns true.
template <class F>
void for_each_line(std::string_view text, F&& take) {
    // A text ending in a feed yields no extra empty line, because start then equals the size. When
    // no feed is found, end is the size and start moves past it, which ends the loop.
    std::size_t start = 0;
    while (start < text.size()) {
        const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
        std::size_t end =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        std::string_view line = text.substr(start, end - start);
        if (nl && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (take(line)) return;
        start = end + 1;
    }
}

Result<std::vector<TrajectoryPoint>, HorizonsError> api_error_or_missing_start(
    std::string_view text) {
    // The first line holding a phrase wins, whatever the order of the phrases. The match is
    // case-sensitive, and the whole trimmed line becomes the error text.
    std::optional<std::string_view> found;
    for_each_line(text, [&](std::string_view line) {
        for (const auto keyword : kErrorKeywords) {
            if (line.find(keyword) != std::string_view::npos) {
                found = line;
                return true;
            }
        }
        return false;
    });
    if (found) return err(HorizonsError::api(std::string(text::trim(*found))));
    return err(parse_error("Missing $$SOE marker"));
}

// For a line ending in "A.D. 2024-Jan-01 00:00:00.0000 TDB", the date left after trimming is
// "2024-Jan-01 00:00:00.0000", and the result is 2023-12-31 23:58:50.816 UTC. A line without the
// marker, such as a B.C. date, is an error.
Result<UtcDateTime, HorizonsError> sample_time(std::string_view line) {
    const std::size_t at = line.find(kDateMarker);
    if (at == std::string_view::npos) {
        return err(parse_error(concat({"No 'A.D.' in date line: ", line})));
    }
    const std::string_view date =
        text::trim(strip_tdb(text::trim(line.substr(at + kDateMarker.size()))));
    auto tdb = parse_calendar_date(date);
    if (!tdb) return err(parse_error(concat({"Date parse error '", date, "': ", tdb.error()})));
    auto utc = tdb_to_utc(*tdb);
    if (!utc) {
        return err(parse_error(concat({"Date parse error '", date, "': input is out of range"})));
    }
    return *utc;
}

}  // namespace

// The lines are views into the block, so its text must outlive them.
std::vector<std::string_view> vector_table_lines(std::string_view block) {
    std::vector<std::string_view> lines;
    for_each_line(block, [&](std::string_view line) {
        if (!text::is_blank(line)) lines.push_back(line);
        return false;
    });
    return lines;
}

// Reads one number from a line that may hold several. In "X = 1.5E+03 Y =-2.0E+02" the label "Y "
// leaves "=-2.0E+02"; the text past the equals sign runs to the next white space or the end and
// gives -200.
Result<double, HorizonsError> parse_labeled_value(std::string_view line, std::string_view label) {
    const std::size_t at = line.find(label);
    if (at == std::string_view::npos) {
        return err(parse_error(concat({"Missing label '", label, "' in: ", line})));
    }
    std::string_view rest = line.substr(at + label.size());
    if (const std::size_t eq = rest.find('='); eq != std::string_view::npos) {
        rest.remove_prefix(eq + 1);
    }
    rest = text::trim_start(rest);
    std::size_t end = 0;
    while (end < rest.size() && text::white_space_at(rest, end) == 0) ++end;
    // The text was just trimmed at the front, so a zero length means that nothing was left on the
    // line.
    if (end == 0) return err(parse_error(concat({"No value after '", label, "=' in: ", line})));
    const std::string_view run = rest.substr(0, end);
    const auto value = text::parse_decimal(run);
    if (!value) {
        return err(parse_error(concat({"Float parse error '", run, "': invalid float literal"})));
    }
    return *value;
}

Result<std::vector<TrajectoryPoint>, HorizonsError> parse_vector_table(std::string_view text,
                                                                       std::string_view label) {
    const std::size_t soe = text.find(kStartMarker);
    if (soe == std::string_view::npos) return api_error_or_missing_start(text);
    // The search covers the whole text, so an end marker ahead of the start marker is found first
    // and refused below. That check also keeps the block length from wrapping. Markers with
    // nothing between them give an empty list, not an error.
    const std::size_t eoe = text.find(kEndMarker);
    if (eoe == std::string_view::npos) return err(parse_error("Missing $$EOE marker"));
    const std::size_t block_start = soe + kStartMarker.size();
    if (eoe < block_start) return err(parse_error("$$EOE marker comes before $$SOE marker"));

    const auto lines = vector_table_lines(text.substr(block_start, eoe - block_start));
    std::vector<TrajectoryPoint> points;
    points.reserve(lines.size() / 3);
    static constexpr std::string_view kPositionLabels[] = {"X ", "Y ", "Z "};
    static constexpr std::string_view kVelocityLabels[] = {"VX", "VY", "VZ"};
    // Only full groups of three are read: seven lines give two points, and the seventh is ignored
    // without an error.
    for (std::size_t i = 0; i + 3 <= lines.size(); i += 3) {
        auto time = sample_time(lines[i]);
        if (!time) return err(std::move(time).error());
        double values[6];
        // Indexes 0 to 2 take the position line and 3 to 5 the velocity line, in the order in
        // which the fields are filled below.
        for (int k = 0; k < 6; ++k) {
            auto v = k < 3 ? parse_labeled_value(lines[i + 1], kPositionLabels[k])
                           : parse_labeled_value(lines[i + 2], kVelocityLabels[k - 3]);
            if (!v) return err(std::move(v).error());
            values[k] = *v;
        }
        TrajectoryPoint& p = points.emplace_back();
        p.mission_id = label;
        p.timestamp = *time;
        p.x = values[0];
        p.y = values[1];
        p.z = values[2];
        p.vx = values[3];
        p.vy = values[4];
        p.vz = values[5];
        p.speed_km_s = std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz);
    }
    log::info(log::kHorizonsTarget, "Parsed " + std::to_string(points.size()) +
                                        " trajectory points for " + std::string(label));
    return points;
}

// The first marker counts, and the date must reach the end of the text; words after it make the
// calendar parse fail. Each failure, including a UTC result out of range, gives none.
std::optional<UtcDateTime> parse_date_after(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view date =
        text::trim(strip_tdb(text::trim_end(text.substr(at + marker.size()))));
    auto tdb = parse_calendar_date(date);
    if (!tdb) return std::nullopt;
    return tdb_to_utc(*tdb);
}

void compute_accelerations(std::vector<TrajectoryPoint>& points) {
    constexpr int64_t kNanosPerSecond = 1'000'000'000;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const UtcDateTime a = points[i - 1].timestamp;
        const UtcDateTime b = points[i].timestamp;
        // Whole seconds between the two, truncated toward zero, without overflow.
        int64_t seconds = b.seconds - a.seconds;
        // Nanoseconds are subtracted apart from seconds, then the signs are reconciled. From 10.8
        // s to 12.3 s gives 2 seconds and -500'000'000 nanos, which becomes 1 whole second; the
        // reverse gives -2 and +500'000'000, which becomes -1.
        int64_t nanos = static_cast<int64_t>(b.nanos) - static_cast<int64_t>(a.nanos);
        seconds += nanos / kNanosPerSecond;
        nanos %= kNanosPerSecond;
        if (seconds > 0 && nanos < 0) --seconds;
        if (seconds < 0 && nanos > 0) ++seconds;
        // The first point, and one less than a whole second after its predecessor or earlier than
        // it, keeps the acceleration it had. This also rules out a division by zero.
        if (seconds > 0) {
            points[i].acceleration_km_s2 =
                (points[i].speed_km_s - points[i - 1].speed_km_s) / static_cast<double>(seconds);
        }
    }
}

}  // namespace vantorel
