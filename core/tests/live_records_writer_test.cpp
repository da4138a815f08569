// Trajectory points and DSN status written as compact JSON.
#include "missions/live_records_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/json_of.hpp"

namespace vantorel {
namespace {

using testing::json_of;

// The sample agrees with itself: 3, 4 and 12 give the distance 13, and 3, 4 and 0 the speed 5,
// though the test sets both by hand. An absent optional keeps its key and is written as null.
TEST(LiveRecordsWriterTest, FirstEarthCentredPoint) {
    TrajectoryPoint p{
        "artemis-2", *make_utc(2026, 4, 2, 0, 0, 0), 3, 4, 12, 3, 4, 0, 13, std::nullopt, 5,
        std::nullopt};
    EXPECT_EQ(json_of(p),
              R"({"mission_id":"artemis-2","timestamp":"2026-04-02T00:00:00Z","x":3.0,"y":4.0,)"
              R"("z":12.0,"vx":3.0,"vy":4.0,"vz":0.0,"distance_earth_km":13.0,)"
              R"("distance_target_km":null,"speed_km_s":5.0,"acceleration_km_s2":null})");
}

// Plain coordinates turn to null as well when they are NaN or infinite, so a consumer has to
// expect null under x, y and z too. A negative zero keeps its sign.
TEST(LiveRecordsWriterTest, NonFiniteNumbersOfAPointAreNull) {
    const double inf = std::numeric_limits<double>::infinity();
    // The initialisers are matched by position, so two swapped numbers would still compile; keep
    // them in the order of the keys below.
    TrajectoryPoint p{"m-moon",
                      *make_utc(2026, 4, 2, 0, 0, 0, 1),
                      std::nan(""),
                      -inf,
                      inf,
                      1.5e16,
                      -0.0,
                      1e-7,
                      0,
                      2.5,
                      0.5,
                      -0.00025};
    EXPECT_EQ(json_of(p), R"({"mission_id":"m-moon","timestamp":"2026-04-02T00:00:00.000000001Z",)"
                          R"("x":null,"y":null,"z":null,"vx":1.5e+16,"vy":-0.0,"vz":1e-7,)"
                          R"("distance_earth_km":0.0,"distance_target_km":2.5,)"
                          R"("speed_km_s":0.5,"acceleration_km_s2":-0.00025})");
}

// The idle row sets none of its seven optionals. Its dish name is empty text, which stays "" and
// does not become null.
TEST(LiveRecordsWriterTest, IdleAndActiveDishRows) {
    const UtcDateTime t = *make_utc(2024, 5, 1, 12, 0, 0, 250'000'000);
    DsnDish idle{t,
                 "gdscc",
                 "Goldstone",
                 "",
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 0.0f,
                 90.0f};
    // The double 0.1 and the float 0.1f both print as 0.1, each with the shortest digits of its
    // own width. The infinite range and the NaN elevation become null.
    DsnDish active{t,
                   "mdscc",
                   "Madrid",
                   "DSS63",
                   "VGR1",
                   "X",
                   std::numeric_limits<uint64_t>::max(),
                   160,
                   -155.5,
                   std::numeric_limits<double>::infinity(),
                   0.1,
                   0.1f,
                   std::numeric_limits<float>::quiet_NaN()};
    // The idle row is placed under Madrid as well but still reports gdscc there, because a dish
    // row writes its own station fields and not those of the station around it.
    DsnStatus status{*make_utc(2024, 5, 1, 12, 0, 0),
                     {{"gdscc", "Goldstone", {idle}},
                      {"mdscc", "Madrid", {active, idle}},
                      {"cdscc", "Canberra", {}}}};
    EXPECT_EQ(json_of(status),
              R"({"timestamp":"2024-05-01T12:00:00Z","stations":[)"
              R"({"id":"gdscc","name":"Goldstone","dishes":[)"
              R"({"timestamp":"2024-05-01T12:00:00.250Z","station":"gdscc",)"
              R"("station_name":"Goldstone","dish":"","target":null,"band":null,)"
              R"("uplink_rate_bps":null,"downlink_rate_bps":null,"signal_power_dbm":null,)"
              R"("range_km":null,"rtlt_seconds":null,"azimuth":0.0,"elevation":90.0}]},)"
              R"({"id":"mdscc","name":"Madrid","dishes":[)"
              R"({"timestamp":"2024-05-01T12:00:00.250Z","station":"mdscc",)"
              R"("station_name":"Madrid","dish":"DSS63","target":"VGR1","band":"X",)"
              R"("uplink_rate_bps":18446744073709551615,"downlink_rate_bps":160,)"
              R"("signal_power_dbm":-155.5,"range_km":null,"rtlt_seconds":0.1,)"
              R"("azimuth":0.1,"elevation":null},)"
              R"({"timestamp":"2024-05-01T12:00:00.250Z","station":"gdscc",)"
              R"("station_name":"Goldstone","dish":"","target":null,"band":null,)"
              R"("uplink_rate_bps":null,"downlink_rate_bps":null,"signal_power_dbm":null,)"
              R"("range_km":null,"rtlt_seconds":null,"azimuth":0.0,"elevation":90.0}]},)"
              R"({"id":"cdscc","name":"Canberra","dishes":[]}]})");

    // Without stations the key still holds an empty array and not null, so a consumer can iterate
    // over it in either case.
    EXPECT_EQ(json_of(DsnStatus{*make_utc(2024, 5, 1, 12, 0, 0), {}}),
              R"({"timestamp":"2024-05-01T12:00:00Z","stations":[]})");
    // A deep copy writes the same bytes as its source.
    DsnStatus copy{status.timestamp, clone_dsn_stations(status.stations)};
    // Comparing the JSON covers set and absent optionals, and a station without dishes, in one
    // step.
    EXPECT_EQ(json_of(copy), json_of(status));
}

}  // namespace
}  // namespace vantorel
