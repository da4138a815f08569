/*
 * Writes the live records as JSON objects, from DsnStatus down through its stations to their
 * dishes. Each serialize function puts out its own braces and hands nested lists to out.list,
 * which calls back into the serialize function for the element type. Everything goes to the one
 * json::Output passed along, so the order of calls is the order of the text.
 */
#include "missions/live_records_writer.hpp"

namespace vantorel {

void serialize(const TrajectoryPoint& point, json::Output& out) {
    out.raw('{');
    // The opening key goes through first_member and later ones through member or key; a new key
    // placed in front has to take over first_member.
    out.first_member("mission_id", point.mission_id);
    out.member("timestamp", point.timestamp);
    out.member("x", point.x);
    out.member("y", point.y);
    out.member("z", point.z);
    out.member("vx", point.vx);
    out.member("vy", point.vy);
    out.member("vz", point.vz);
    out.member("distance_earth_km", point.distance_earth_km);
    out.member("distance_target_km", point.distance_target_km);
    out.member("speed_km_s", point.speed_km_s);
    out.member("acceleration_km_s2", point.acceleration_km_s2);
    out.raw('}');
}

void serialize(const DsnDish& dish, json::Output& out) {
    out.raw('{');
    out.first_member("timestamp", dish.timestamp);
    out.member("station", dish.station);
    out.member("station_name", dish.station_name);
    out.member("dish", dish.dish);
    out.member("target", dish.target);
    out.member("band", dish.band);
    out.member("uplink_rate_bps", dish.uplink_rate_bps);
    out.member("downlink_rate_bps", dish.downlink_rate_bps);
    out.member("signal_power_dbm", dish.signal_power_dbm);
    out.member("range_km", dish.range_km);
    out.member("rtlt_seconds", dish.rtlt_seconds);
    out.member("azimuth", dish.azimuth);
    out.member("elevation", dish.elevation);
    out.raw('}');
}

void serialize(const DsnStation& station, json::Output& out) {
    out.raw('{');
    out.first_member("id", station.id);
    out.member("name", station.name);
    out.key("dishes");
    // The list call supplies just the value, so key must come right before it. The lambda picks
    // the serialize overload for a dish.
    out.list(station.dishes, [](const DsnDish& d, json::Output& o) { serialize(d, o); });
    out.raw('}');
}

void serialize(const DsnStatus& status, json::Output& out) {
    out.raw('{');
    out.first_member("timestamp", status.timestamp);
    out.key("stations");
    out.list(status.stations, [](const DsnStation& s, json::Output& o) { serialize(s, o); });
    out.raw('}');
}

}  // namespace vantorel
