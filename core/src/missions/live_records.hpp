/*
 * Holds live data as plain values: a DsnStatus owns its stations and each station owns its dishes,
 * so copying one copies the whole tree. std::optional marks readings that may be absent, while the
 * other numbers start at 0 and cannot show that they were never set.
 */
#pragma once
// Records of the live data: trajectory points from Horizons, DSN status from DSN Now.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.hpp"

namespace vantorel {

struct TrajectoryPoint {
    std::string mission_id;
    UtcDateTime timestamp;
    double x = 0, y = 0, z = 0;     // km
    double vx = 0, vy = 0, vz = 0;  // km/s
    double distance_earth_km = 0;
    std::optional<double> distance_target_km;
    double speed_km_s = 0;
    std::optional<double> acceleration_km_s2;

    // Compares member by member, so a point holding a NaN is unequal even to its own copy, and an
    // empty distance_target_km differs from one holding 0.
    friend bool operator==(const TrajectoryPoint&, const TrajectoryPoint&) = default;
};

struct DsnDish {
    UtcDateTime timestamp;
    std::string station;
    std::string station_name;
    std::string dish;
    std::optional<std::string> target;
    std::optional<std::string> band;
    std::optional<uint64_t> uplink_rate_bps;
    std::optional<uint64_t> downlink_rate_bps;
    std::optional<double> signal_power_dbm;
    std::optional<double> range_km;
    std::optional<double> rtlt_seconds;
    float azimuth = 0;
    float elevation = 0;

    friend bool operator==(const DsnDish&, const DsnDish&) = default;
};

struct DsnStation {
    std::string id;
    std::string name;
    std::vector<DsnDish> dishes;

    friend bool operator==(const DsnStation&, const DsnStation&) = default;
};

struct DsnStatus {
    UtcDateTime timestamp;
    std::vector<DsnStation> stations;

    friend bool operator==(const DsnStatus&, const DsnStatus&) = default;
};

std::vector<DsnStation> clone_dsn_stations(const std::vector<DsnStation>& stations);

}  // namespace vantorel
