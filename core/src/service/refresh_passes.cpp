/*
 * Carries out the requests of a refresh one after another, handing each blocking exchange to the
 * pool through fetch. fetch_tracks yields labelled tracks, left empty on failure, and merge_tracks
 * combines them with the previous points into the new list. search_approaches turns each eligible
 * milestone into a time window, which search_one narrows in two passes to a single sample. Failed
 * requests are logged and skipped, so the remaining missions still get their turn. The coroutines
 * hold their arguments by reference, so the road and the mission list must stay alive and
 * unchanged until they finish.
 */
#include "service/refresh_passes.hpp"

#include <string_view>
#include <unordered_set>

#include "log/log.hpp"
#include "service/approach_search.hpp"
#include "service/horizons_query.hpp"

namespace vantorel {
namespace {

using Points = std::vector<TrajectoryPoint>;
using Fetched = Result<Points, HorizonsError>;

constexpr int32_t kMoonNaif = 301;
constexpr std::string_view kMoonCenter = "500@399";

void info(const std::string& message) {
    log::info(log::kServiceTarget, message);
}
void warn(const std::string& message) {
    log::warn(log::kServiceTarget, message);
}
void error(const std::string& message) {
    log::error(log::kServiceTarget, message);
}

std::string both_names(const Mission& mission, const Milestone& milestone) {
    return mission.name + "/" + milestone.name;
}

// fetch_horizons_vectors on the blocking pool, so the worker is not held during the exchange.
// The job owns its texts: it never points into the suspended frame.
asio::awaitable<Fetched> fetch(const RefreshRoad& road, std::string center, std::string step,
                               std::string label, UtcDateTime start, UtcDateTime stop,
                               int32_t command) {
    // The job holds only a pointer to the client, so the client must outlive the job on the pool.
    const HorizonsClient* client = &road.horizons;
    auto job = [client, center = std::move(center), step = std::move(step),
                label = std::move(label), start, stop, command] {
        return fetch_horizons_vectors(*client, center, step, label, start, stop, command);
    };
    auto done = co_await runtime::run_blocking(road.pool, std::move(job));
    // A job that did not run is reported as a transfer error, so callers have one error type to
    // handle, whether the pool or the exchange failed.
    if (!done) {
        co_return err(HorizonsError::http(
            http::Error{http::ErrorKind::Transfer, "request could not be run"}));
    }
    co_return std::move(*done);
}

asio::awaitable<void> pause(const RefreshRoad& road) {
    co_await runtime::sleep_for(road.clock, road.pause);
}

struct Window {
    UtcDateTime start, stop;
};

// Gives a window only when both bounds can be represented; a bound is not clamped. With a half
// width of 3,600 the window is two hours long.
std::optional<Window> window_around(UtcDateTime t, int64_t half_width) {
    const auto start = add_seconds(t, -half_width);
    const auto stop = add_seconds(t, half_width);
    if (!start || !stop) return std::nullopt;
    return Window{*start, *stop};
}

// The coarse pass over the hint's window, then at once the fine pass around its nearest sample.
asio::awaitable<std::optional<ClosestApproach>> search_one(const RefreshRoad& road,
                                                           const Mission& mission,
                                                           const Milestone& milestone,
                                                           Window coarse_window) {
    // The caller must have checked that the milestone names a body; search_approaches skips those
    // that do not.
    const int32_t body = *milestone.horizons_approach_naif;
    const std::string names = both_names(mission, milestone);
    info("Computing closest approach: " + names + " (target NAIF " + std::to_string(body) + ")");
    // Centring the query on the body makes the length of each position vector the distance from
    // that body. Body 301 gives "500@301".
    const std::string center = "500@" + std::to_string(body);
    // Both helpers log and return an empty optional, so each exit below is a single co_return and
    // the caller sees no difference between an error and a lack of data.
    auto failed = [&](const std::string& text) {
        error("  Approach computation failed for " + names + ": " + text);
        return std::optional<ClosestApproach>();
    };
    auto nothing = [&] {
        warn("  No approach data in window for " + names);
        return std::optional<ClosestApproach>();
    };

    auto coarse = co_await fetch(road, center, "1h", "approach-coarse", coarse_window.start,
                                 coarse_window.stop, mission.naif_id);
    if (!coarse) co_return failed(coarse.error().display());
    const auto coarse_min = nearest_point(*coarse);
    // Reached when the reply has no samples or none with finite coordinates.
    if (!coarse_min) co_return nothing();
    // One hour each side reaches the neighbouring hourly samples, so a minimum lying between two
    // of them is still inside the fine window.
    const auto fine_window = window_around((*coarse)[*coarse_min].timestamp, kFineHalfWidthSeconds);
    if (!fine_window) co_return failed("search window out of range");

    auto fine = co_await fetch(road, center, "1m", "approach-fine", fine_window->start,
                               fine_window->stop, mission.naif_id);
    if (!fine) co_return failed(fine.error().display());
    const auto fine_min = nearest_point(*fine);
    if (!fine_min) co_return nothing();
    const TrajectoryPoint& nearest = (*fine)[*fine_min];
    const ClosestApproach approach{nearest.timestamp, distance_from_center(nearest)};
    info(closest_approach_line(approach.time, approach.distance_km, body));
    co_return approach;
}

}  // namespace

asio::awaitable<std::vector<FetchedTrack>> fetch_tracks(const RefreshRoad& road,
                                                        const std::vector<Mission>& missions,
                                                        UtcDateTime now) {
    std::vector<FetchedTrack> tracks;
    for (const Mission& mission : missions) {
        const bool lunar = mission.mission_type == MissionType::CrewedLunar;
        // Mission "m1" gets the Moon label "m1-moon". merge_tracks compares this label with the
        // mission_id of earlier points, so changing the suffix would cut a failed Moon track off
        // from them.
        const std::string moon_label = mission.id + "-moon";
        const auto q = horizons_query_for(mission, now);
        if (!q) {
            // Nothing to ask for; the mission keeps what it had, as after a failed request.
            error("  Trajectory window out of range for " + mission.name);
            // The empty entries tell merge_tracks to look for earlier points under these labels.
            // No request was made, so there is no pause either.
            tracks.push_back({mission.id, std::nullopt});
            if (lunar) tracks.push_back({moon_label, std::nullopt});
            continue;
        }

        info("Fetching trajectory for " + mission.name + " (NAIF " +
             std::to_string(mission.naif_id) + ", center=" + q->center + ")");
        auto own = co_await fetch(road, q->center, q->step, mission.id, q->start, q->stop,
                                  mission.naif_id);
        if (own) {
            // The count is logged before the points are moved into the track.
            info("  Got " + std::to_string(own->size()) + " points for " + mission.name);
            tracks.push_back({mission.id, std::move(*own)});
        } else {
            error("  Trajectory fetch failed for " + mission.name + ": " + own.error().display());
            tracks.push_back({mission.id, std::nullopt});
        }
        co_await pause(road);

        // The Moon is fetched even when the mission's own request failed. It reuses the same
        // start, stop and step, and kMoonCenter equals the centre horizons_query_for gives crewed
        // lunar missions, so both tracks share one origin and time span.
        if (!lunar) continue;
        info("  Fetching Moon position for " + mission.name);
        auto moon = co_await fetch(road, std::string(kMoonCenter), q->step, moon_label, q->start,
                                   q->stop, kMoonNaif);
        if (moon) {
            info("  Got " + std::to_string(moon->size()) + " Moon points");
            tracks.push_back({moon_label, std::move(*moon)});
        } else {
            error("  Moon trajectory fetch failed for " + mission.name + ": " +
                  moon.error().display());
            tracks.push_back({moon_label, std::nullopt});
        }
        co_await pause(road);
    }
    co_return tracks;
}

std::vector<TrajectoryPoint> merge_tracks(std::vector<FetchedTrack> tracks,
                                          const std::vector<TrajectoryPoint>& previous) {
    // Tracks may share a label (two missions with one id, or an id that is another mission's
    // Moon label); the previous points of a label are one pool, whichever track they came from.
    std::unordered_set<std::string> fetched, restored;
    // Labels with fresh points are gathered before anything is merged, because a failed track may
    // come before a successful one with the same label.
    for (const FetchedTrack& track : tracks)
        if (track.points) fetched.insert(track.label);
    std::vector<TrajectoryPoint> merged;
    for (FetchedTrack& track : tracks) {
        if (track.points) {
            merged.insert(merged.end(), std::make_move_iterator(track.points->begin()),
                          std::make_move_iterator(track.points->end()));
            continue;
        }
        // The insert yields false when the label was already restored. With tracks A failed, B
        // fetched, A failed, the old points of A are added once, ahead of those of B.
        if (fetched.contains(track.label) || !restored.insert(track.label).second) continue;
        for (const TrajectoryPoint& p : previous)
            if (p.mission_id == track.label) merged.push_back(p);
    }
    return merged;
}

asio::awaitable<ApproachMap> search_approaches(const RefreshRoad& road,
                                               const std::vector<Mission>& missions) {
    ApproachMap found;
    for (const Mission& mission : missions) {
        for (const Milestone& milestone : mission.milestones) {
            // Completed milestones and those without a body are passed over without a request or a
            // pause.
            if (!milestone.horizons_approach_naif ||
                milestone.status == MilestoneStatus::Completed) {
                continue;
            }
            const auto hint = milestone_time(mission.launch_date, milestone);
            // The hint has three outcomes: an error, success without a time, and success with one.
            // This branch takes only the second; an error goes on to the window check below.
            if (hint.ok() && !*hint) {
                warn("No date hint for " + both_names(mission, milestone) +
                     " \u2014 skipping approach computation");
                continue;
            }
            // The double dereference opens the result and then the optional inside it. The branch
            // above has already dealt with an empty optional.
            const auto window =
                hint.ok() ? window_around(**hint, kCoarseHalfWidthSeconds) : std::nullopt;
            if (!window) {
                warn("Date hint out of range for " + both_names(mission, milestone) +
                     " \u2014 skipping approach computation");
                continue;
            }
            auto approach = co_await search_one(road, mission, milestone, *window);
            // A failed search adds no entry and leaves an approach already found under the same
            // key in place.
            if (approach) found[approach_key(mission.id, milestone.name)] = *approach;
            // One pause follows the whole search, whatever its outcome; the coarse and fine
            // requests inside it have none between them.
            co_await pause(road);
        }
    }
    co_return found;
}

}  // namespace vantorel
