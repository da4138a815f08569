/*
 * Fetches a table of position and velocity vectors from Horizons and turns it into trajectory
 * points. Each attempt builds the query, sends it, unwraps the JSON reply and parses the table
 * inside. When Horizons answers with a message naming the dates it covers, the outer loop moves
 * the window inside them and asks again, up to a fixed number of requests. Other failures go
 * straight back to the caller.
 */
#include "horizons/horizons_client.hpp"

#include <cmath>

#include "horizons/horizons_response.hpp"
#include "horizons/horizons_time.hpp"
#include "horizons/vector_table_parser.hpp"
#include "http/form_urlencoded.hpp"
#include "log/log.hpp"

namespace vantorel {
namespace {

constexpr std::string_view kTooLarge = "Horizons response exceeds size limit";
// One second, the distance kept from a limit that Horizons names.
constexpr int64_t kNarrowingNanos = 1'000'000'000;

using Points = std::vector<TrajectoryPoint>;

std::string api_url(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + std::string(kHorizonsApiPath);
}

Result<Points, HorizonsError> fetch_vectors_once(const HorizonsClient& client,
                                                 std::string_view center, std::string_view step,
                                                 std::string_view label, UtcDateTime start,
                                                 UtcDateTime stop, int32_t command) {
    // Built before anything is sent, so a window that cannot be converted costs no request.
    auto query = horizons_query(center, step, start, stop, command);
    if (!query) return err(std::move(query).error());

    http::Request request{api_url(client.base_url), std::move(query).value(), kHorizonsBodyLimit};
    auto reply = client.http.get(request);
    if (!reply) {
        // The client's own size error is reported as the same parse error as the check below, so
        // callers see one kind for an oversized reply.
        if (reply.error().kind == http::ErrorKind::BodyTooLarge) {
            return err(HorizonsError::parse(std::string(kTooLarge)));
        }
        return err(HorizonsError::http(std::move(reply).error()));
    }
    // Any status goes on: an error page is read like any other reply.
    const http::Response& response = *reply;
    if ((response.content_length && *response.content_length > kHorizonsBodyLimit) ||
        response.body.size() > kHorizonsBodyLimit) {
        return err(HorizonsError::parse(std::string(kTooLarge)));
    }

    auto envelope = parse_horizons_response(response.body);
    if (!envelope) {
        return err(HorizonsError::parse("JSON parse error: " + envelope.error().display()));
    }
    // The message is tested before the result, so a reply holding both counts as an API error.
    // That kind is the one fetch_horizons_vectors() may retry.
    if (envelope->message) return err(HorizonsError::api(std::move(*envelope->message)));
    if (!envelope->result) return err(HorizonsError::parse("No 'result' field in response"));

    auto points = parse_vector_table(*envelope->result, label);
    if (!points) return points;
    // Coordinates are relative to the centre, so their length is a distance from Earth only when
    // the centre names it: 399 is Earth's id in Horizons, as in "500@399". For other centres the
    // field is left as the parser set it.
    if (center.find("399") != std::string_view::npos) {
        for (TrajectoryPoint& p : *points) {
            // A point at (3, 4, 12) km gets 13.
            p.distance_earth_km = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        }
    }
    compute_accelerations(*points);
    return points;
}

}  // namespace

Result<HorizonsClient, http::Error> new_horizons_client(std::string base_url,
                                                        std::chrono::milliseconds timeout) {
    auto client = http::Client::create({timeout, std::nullopt});
    if (!client) return err(std::move(client).error());
    return HorizonsClient{std::move(client).value(), std::move(base_url)};
}

Result<std::string, HorizonsError> horizons_query(std::string_view center, std::string_view step,
                                                  UtcDateTime start, UtcDateTime stop,
                                                  int32_t command) {
    // Horizons reads the times of vector tables as TDB, so the UTC window is converted first.
    // Either end may fall outside the supported range, and then no query is made.
    const auto start_tdb = utc_to_tdb(start);
    const auto stop_tdb = utc_to_tdb(stop);
    if (!start_tdb || !stop_tdb) {
        return err(HorizonsError::parse("Time window outside the supported date range"));
    }
    const std::string command_text = std::to_string(command);
    const std::string start_text = format_quoted_seconds(*start_tdb);
    const std::string stop_text = format_quoted_seconds(*stop_tdb);
    return http::form_urlencode({
        {"format", "json"},
        {"COMMAND", command_text},
        {"OBJ_DATA", "NO"},
        {"MAKE_EPHEM", "YES"},
        {"EPHEM_TYPE", "VECTORS"},
        {"CENTER", center},
        {"START_TIME", start_text},
        {"STOP_TIME", stop_text},
        {"STEP_SIZE", step},
        {"VEC_TABLE", "2"},
    });
}

Result<Points, HorizonsError> fetch_horizons_vectors(const HorizonsClient& client,
                                                     std::string_view center, std::string_view step,
                                                     std::string_view label, UtcDateTime start,
                                                     UtcDateTime stop, int32_t command) {
    // start and stop are by-value parameters that serve as the current window: each round may
    // narrow them, and the next request uses the result.
    for (int attempt = 1;; ++attempt) {
        auto points = fetch_vectors_once(client, center, step, label, start, stop, command);
        if (points.ok()) return points;
        // Only an API error carries text from Horizons that may name a date; transport and parse
        // failures are not repeated.
        if (points.error().kind != HorizonsError::Kind::Api) return points;
        const std::string& text = points.error().text;

        // Horizons names the first or last date it has; ask again inside it.
        bool narrowed = false;
        // The date counts only if it lies after the current start, so the window can shrink but
        // never grow. With a first date of 2020-01-01 00:00:00 the new start is 00:00:01.
        if (const auto first = parse_date_after(text, "prior to A.D. "); first && *first > start) {
            if (const auto s = shift_nanos(*first, kNarrowingNanos)) {
                start = *s;
                narrowed = true;
            }
        }
        // The mirror case for the end: a last date before stop moves stop to one second ahead of
        // it. One message may change both ends.
        if (const auto last = parse_date_after(text, "after A.D. "); last && *last < stop) {
            if (const auto s = shift_nanos(*last, -kNarrowingNanos)) {
                stop = *s;
                narrowed = true;
            }
        }
        // Without a change the same request would be sent again, so the message from Horizons is
        // returned as it came.
        if (!narrowed) return points;
        log::warn(log::kHorizonsTarget, "Horizons range error for " + std::string(label) +
                                            ", retrying [" + format_utc_instant(start) +
                                            " \u2192 " + format_utc_instant(stop) + "]");
        // attempt starts at 1, so the constant counts all requests, including the first. After the
        // last one this error replaces the message from Horizons.
        if (attempt == kHorizonsMaxRequests) {
            return err(HorizonsError::api("Horizons range retry limit exceeded for " +
                                          std::string(label)));
        }
    }
}

}  // namespace vantorel
