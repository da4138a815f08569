// Missions, milestones and crew members written as compact JSON.
#include "missions/mission_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/json_of.hpp"

namespace vantorel {
namespace {

using testing::json_of;

Mission bare_mission() {
    Mission m;
    m.id = "m-1";
    m.name = "Probe";
    m.agency = "NASA";
    m.spacecraft = "Probe";
    m.naif_id = -1024;
    m.dsn_target_name = "PRB";
    m.status = MissionStatus::Cruise;
    m.mission_type = MissionType::KuiperBelt;
    m.launch_date = *make_utc(2026, 4, 1, 22, 35, 12);
    m.launch_vehicle = "Rocket";
    m.launch_site = "Pad";
    m.destination = "Far";
    m.description = "Text";
    m.reference_frame = ReferenceFrame::PlanetCentered;
    return m;
}

TEST(MissionWriterTest, WritesAllNineteenKeysInOrderWithNullsForAbsentValues) {
    EXPECT_EQ(json_of(bare_mission()),
              R"({"id":"m-1","name":"Probe","agency":"NASA","spacecraft":"Probe",)"
              R"("naif_id":-1024,"dsn_target_name":"PRB","status":"cruise",)"
              R"("mission_type":"kuiper_belt","launch_date":"2026-04-01T22:35:12Z",)"
              R"("launch_vehicle":"Rocket","launch_site":"Pad","destination":"Far",)"
              R"("end_date":null,"description":"Text","image_url":null,"info_url":null,)"
              R"("reference_frame":"planet_centered","crew":[],"milestones":[]})");
}

TEST(MissionWriterTest, PresentOptionalsAndListsAreWritten) {
    Mission m = bare_mission();
    m.naif_id = std::numeric_limits<int32_t>::min();
    m.end_date = *make_utc(2025, 9, 22, 0, 0, 0, 120'000'000);
    m.image_url = "";
    m.info_url = "https://example.org/a\"b";
    m.crew.push_back({"Ann", "Pilot", "CSA", "Canada", "Bio", std::nullopt});
    m.crew.push_back({"Bo", "Commander", "NASA", "US", "", "https://example.org/bo.png"});
    Milestone ms;
    ms.name = "Launch";
    ms.met_seconds = 0.0;
    ms.status = MilestoneStatus::Completed;
    m.milestones.push_back(ms);
    const std::string text = json_of(m);
    EXPECT_NE(text.find(R"("naif_id":-2147483648,)"), std::string::npos);
    EXPECT_NE(text.find(R"("end_date":"2025-09-22T00:00:00.120Z","description")"),
              std::string::npos);
    EXPECT_NE(text.find(R"("image_url":"","info_url":"https://example.org/a\"b",)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("crew":[{"name":"Ann","role":"Pilot","agency":"CSA",)"
                        R"("nationality":"Canada","bio":"Bio","image_url":null},)"
                        R"({"name":"Bo","role":"Commander","agency":"NASA","nationality":"US",)"
                        R"("bio":"","image_url":"https://example.org/bo.png"}],)"
                        R"("milestones":[{"name":"Launch","description":"","met_seconds":0.0,)"
                        R"("date":null,"status":"completed","notify":false}]})"),
              std::string::npos)
        << text;
}

TEST(MissionWriterTest, MilestoneLeavesOutAnAbsentHorizonsBody) {
    Milestone ms;
    ms.name = "Flyby";
    ms.description = "Close";
    ms.notify = true;
    EXPECT_EQ(json_of(ms),
              R"({"name":"Flyby","description":"Close","met_seconds":null,"date":null,)"
              R"("status":"upcoming","notify":true})");

    ms.met_seconds = 421200;
    ms.date = *make_utc(2026, 4, 6, 23, 1, 0);
    ms.status = MilestoneStatus::InProgress;
    ms.horizons_approach_naif = 301;
    EXPECT_EQ(json_of(ms), R"({"name":"Flyby","description":"Close","met_seconds":421200.0,)"
                           R"("date":"2026-04-06T23:01:00Z","status":"in_progress","notify":true,)"
                           R"("horizons_approach_naif":301})");
}

TEST(MissionWriterTest, MetSecondsForms) {
    struct Case {
        std::optional<double> in;
        const char* out;
    };
    const Case cases[] = {
        {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
        {0.000001, "1e-6"},           {0.5, "0.5"},
        {-12.25, "-12.25"},           {std::nan(""), "null"},
        {std::nullopt, "null"},       {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        Milestone ms;
        ms.met_seconds = c.in;
        const std::string text = json_of(ms);
        EXPECT_NE(text.find(std::string(R"("met_seconds":)") + c.out + ",\"date\""),
                  std::string::npos)
            << text;
    }
}

TEST(MissionWriterTest, EveryEnumerationWordIsQuoted) {
    const std::pair<MissionType, const char*> types[] = {
        {MissionType::CrewedLunar, "crewed_lunar"},
        {MissionType::Interstellar, "interstellar"},
        {MissionType::PlanetaryOrbit, "planetary_orbit"},
        {MissionType::Lagrange, "lagrange"},
        {MissionType::Flyby, "flyby"},
        {MissionType::Heliocentric, "heliocentric"},
        {MissionType::KuiperBelt, "kuiper_belt"},
    };
    for (auto [v, w] : types) EXPECT_EQ(json_of(v), std::string("\"") + w + "\"");
    const std::pair<MissionStatus, const char*> statuses[] = {
        {MissionStatus::PreLaunch, "pre_launch"},
        {MissionStatus::Active, "active"},
        {MissionStatus::Cruise, "cruise"},
        {MissionStatus::Orbit, "orbit"},
        {MissionStatus::Extended, "extended"},
        {MissionStatus::Completed, "completed"},
        {MissionStatus::Lost, "lost"},
    };
    for (auto [v, w] : statuses) EXPECT_EQ(json_of(v), std::string("\"") + w + "\"");
    EXPECT_EQ(json_of(ReferenceFrame::SunCentered), R"("sun_centered")");
    EXPECT_EQ(json_of(ReferenceFrame::EarthCentered), R"("earth_centered")");
    EXPECT_EQ(json_of(ReferenceFrame::PlanetCentered), R"("planet_centered")");
    EXPECT_EQ(json_of(MilestoneStatus::Completed), R"("completed")");
    EXPECT_EQ(json_of(MilestoneStatus::Upcoming), R"("upcoming")");
    EXPECT_EQ(json_of(MilestoneStatus::InProgress), R"("in_progress")");
}

}  // namespace
}  // namespace vantorel
