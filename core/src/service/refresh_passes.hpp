#pragma once
// The two passes of a trajectory refresh over a snapshot of the mission list: every mission's
// track (and the Moon's for a crewed lunar mission), then the closest approach of every milestone
// that names a body. Requests go one after another, each followed by a pause.
#include <asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.hpp"
#include "horizons/horizons_client.hpp"
#include "missions/live_records.hpp"
#include "missions/mission.hpp"
#include "runtime/blocking_pool.hpp"
#include "runtime/clock.hpp"
#include "service/closest_approach.hpp"

namespace vantorel {

// What a run asks Horizons with, and how long it waits after each request.
struct RefreshRoad {
    const HorizonsClient& horizons;
    runtime::BlockingPool& pool;
    runtime::Clock& clock;
    runtime::Clock::duration pause;
};

// The points that this run fetched for one label; none when the request failed or was not made.
struct FetchedTrack {
    std::string label;
    std::optional<std::vector<TrajectoryPoint>> points;
};

// One track per mission in list order, each crewed lunar mission followed by its Moon track.
asio::awaitable<std::vector<FetchedTrack>> fetch_tracks(const RefreshRoad& road,
                                                        const std::vector<Mission>& missions,
                                                        UtcDateTime now);

// The new cache: the fetched tracks in order; a track whose request failed keeps the points that
// `previous` holds under its label, so one failed request does not blank a mission until the next
// run. Those points are taken once per label, at its first failed track, and not at all when
// another track of the same label got points in this run.
std::vector<TrajectoryPoint> merge_tracks(std::vector<FetchedTrack> tracks,
                                          const std::vector<TrajectoryPoint>& previous);

// The approaches found, under "{mission id}::{milestone name}"; a later milestone with the same
// key replaces an earlier one.
asio::awaitable<ApproachMap> search_approaches(const RefreshRoad& road,
                                               const std::vector<Mission>& missions);

}  // namespace vantorel
