// Command bodies and the "dsn:update" payload.
#include "commands/json_bodies.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "missions/bundled_missions.hpp"
#include "missions/mission_list_reader.hpp"
#include "support/mission_builder.hpp"

namespace vantorel {
namespace {

// The framing test builds mission "a" several times and compares the bytes, so the same id must
// give the same mission on each call.
Mission mission(std::string id) {
    return testing::sample_mission(std::move(id))
        .name("Name")
        .launch(*make_utc(2021, 12, 25, 12, 20, 0));
}

TEST(JsonBodiesTest, MissionListFraming) {
    // An empty list is still a JSON array, not null or an empty text.
    EXPECT_EQ(mission_list_json_body({}).value(), "[]");

    const std::string one = mission_json_body(mission("a")).value();
    ASSERT_GT(one.size(), 128u);  // outgrows the first buffer
    EXPECT_EQ(one.front(), '{');
    EXPECT_EQ(one.back(), '}');
    // A list body is the bytes of the single bodies in brackets, parted by bare commas. Any blank
    // or line break between the elements would fail these comparisons.
    EXPECT_EQ(mission_list_json_body({mission("a")}).value(), "[" + one + "]");

    const std::string two = mission_list_json_body({mission("a"), mission("b")}).value();
    EXPECT_EQ(two, "[" + one + "," + mission_json_body(mission("b")).value() + "]");
}

TEST(JsonBodiesTest, TrajectoryFraming) {
    EXPECT_EQ(trajectory_json_body({}).value(), "[]");
    // JSON has no NaN, so the NaN given for x has to come out as null. The default UtcDateTime is
    // expected as 1970-01-01T00:00:00Z.
    TrajectoryPoint p{"a", UtcDateTime{}, std::nan(""), 0, 0, 0, 0, 0, 0, {}, 0, {}};
    const std::string body = trajectory_json_body({p, p}).value();
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with". The other prefix checks here work the same way.
    EXPECT_EQ(body.rfind(R"([{"mission_id":"a","timestamp":"1970-01-01T00:00:00Z","x":null,)", 0),
              0u)
        << body;
    EXPECT_NE(body.find("},{\"mission_id\""), std::string::npos);
    EXPECT_EQ(body.back(), ']');
}

TEST(JsonBodiesTest, DsnStatusBodyAndEventPayloadAreTheSameBytes) {
    DsnDish dish;
    dish.station = "cdscc";
    dish.target = "JWST";
    DsnStatus status{*make_utc(2024, 5, 1, 0, 0, 0), {{"cdscc", "Canberra", {dish}}}};

    auto args = dsn_update_event_args("dsn:update", status);
    ASSERT_TRUE(args.ok());
    EXPECT_EQ(args->event, "dsn:update");
    EXPECT_EQ(status.stations.at(0).dishes.at(0).target, "JWST");  // borrowed, unchanged

    const std::string body = dsn_status_json_body(status).value();
    EXPECT_EQ(args->payload, body);
    EXPECT_EQ(body.rfind(R"({"timestamp":"2024-05-01T00:00:00Z","stations":[{"id":"cdscc",)", 0),
              0u);

    // Without stations the key stays in the body with an empty array, so a reader can count on
    // finding it.
    EXPECT_EQ(dsn_status_json_body(DsnStatus{*make_utc(2024, 5, 1, 0, 0, 0), {}}).value(),
              R"({"timestamp":"2024-05-01T00:00:00Z","stations":[]})");
}

TEST(JsonBodiesTest, BuiltInMissions) {
    const std::vector<Mission> missions = load_bundled_missions();
    // The index relies on the order of the bundled list, where the JWST mission is second; at()
    // throws if the list is shorter.
    const std::string jwst = mission_json_body(missions.at(1)).value();
    // The long prefix fixes the order of the fields as well as their values, so moving a field in
    // the writer breaks this check.
    EXPECT_EQ(
        jwst.rfind(R"({"id":"jwst","name":"James Webb Space Telescope","agency":"NASA/ESA/CSA",)"
                   R"("spacecraft":"JWST","naif_id":-170,"dsn_target_name":"JWST",)"
                   R"("status":"orbit","mission_type":"lagrange",)"
                   R"("launch_date":"2021-12-25T12:20:00Z",)",
                   0),
        0u)
        << jwst;
    // Unset values of a mission, such as its end date and image address, are written as null and
    // keep their key.
    EXPECT_NE(jwst.find(R"("end_date":null,"description":")"), std::string::npos);
    EXPECT_NE(jwst.find(R"(","image_url":null,"info_url":"https://)"), std::string::npos);
    // The expected ending is exactly 63 bytes long. Whoever changes that text must change the 63
    // as well, or the two strings can never be equal.
    EXPECT_EQ(jwst.substr(jwst.size() - 63),
              R"(","reference_frame":"earth_centered","crew":[],"milestones":[]})");

    const std::string list = mission_list_json_body(load_bundled_missions()).value();
    EXPECT_NE(list.find(R"({"name":"Launch","description":")"), std::string::npos);
    EXPECT_NE(list.find(R"("met_seconds":0.0,"date":"2026-04-01T22:35:12Z","status":"completed",)"
                        R"("notify":true},)"),
              std::string::npos);
    // Only a milestone with an approach body carries horizons_approach_naif. In the milestone
    // above, the object closes right after notify, so here an unset value is left out instead of
    // written as null.
    EXPECT_NE(list.find(R"("met_seconds":433536.0,"date":"2026-04-06T23:01:00Z",)"
                        R"("status":"upcoming","notify":true,"horizons_approach_naif":301})"),
              std::string::npos);
    // The whole list stays on one line; a line break inside a text would have to be escaped.
    EXPECT_EQ(list.find('\n'), std::string::npos);
    // Round trip: the reader must accept what the writer produced and give back equal missions, so
    // a field known to only one side shows up here.
    auto back = parse_mission_list(list);
    ASSERT_TRUE(back.ok()) << back.error().display();
    EXPECT_EQ(back.value(), missions);
}

TEST(JsonBodiesTest, ErrorText) {
    // The writer's own message is kept whole behind a fixed prefix.
    EXPECT_EQ(json_error_text(json::WriteError{"broken"}), "JSON error: broken");
}

}  // namespace
}  // namespace vantorel
