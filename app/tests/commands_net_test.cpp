// The command dispatcher and the five commands' bodies through the real service, with loopback
// servers in place of the feed and Horizons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <thread>

#include "commands/json_bodies.hpp"
#include "missions/bundled_missions.hpp"
#include "runtime/manual_clock.hpp"
#include "service/tracking_service.hpp"
#include "shell/command_args.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/invoke_client.hpp"
#include "support/log_capture.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::ok;
using testing::ReceivedRequest;
using testing::rejected;
using webview::InvokeBody;

// Sends commands through the invoke client to a TrackingService and compares the JSON answers,
// usually as whole strings. Each test gets a fresh fixture: the constructor writes the loopback
// servers' URLs into the settings, and manage_service must then register a service before a
// command can succeed. Since no background loop runs, trajectories stay empty until a test calls
// refresh, and each get_dsn_status call goes out to the feed itself. Tests steer results by
// replacing the Horizons handler, queueing feed replies, advancing the manual clock or holding a
// reply behind a gate.
const std::vector<std::string> kCatalogueIds = {
    "artemis-2",          "jwst",         "voyager-1", "voyager-2", "europa-clipper",
    "parker-solar-probe", "new-horizons", "lucy",      "psyche",    "juno",
    "mars-odyssey",       "mro",          "maven"};

// Two stations without dishes (a dish row is stamped with the time it was read).
constexpr std::string_view kFeed =
    "<dsn><station name=\"cdscc\" friendlyName=\"Canberra\" timeUTC=\"1714557600000\"/>"
    "<station name=\"mdscc\" friendlyName=\"Madrid &amp; Robledo\"/>"
    "<timestamp>1714557600123</timestamp></dsn>";

// The answer expected for kFeed: the timestamp element is in milliseconds, so 1714557600123
// becomes 10:00:00.123Z on 2024-05-01, and the &amp; entity is decoded to a plain ampersand. The
// station's own timeUTC has no place in the answer.
constexpr std::string_view kFeedJson =
    R"({"timestamp":"2024-05-01T10:00:00.123Z","stations":[{"id":"cdscc","name":"Canberra",)"
    R"("dishes":[]},{"id":"mdscc","name":"Madrid & Robledo","dishes":[]}]})";

FakeReply feed_reply() {
    return FakeReply::text(200, std::string(kFeed), "text/xml");
}

class CommandsTest : public ::testing::Test {
  protected:
    CommandsTest() {
        ::unsetenv("MISSIONS_CONFIG_PATH");
        ::setenv("MISSIONS_CONFIG_URL", "", 1);
        settings.dsn_base_url = dsn.base_url();
        settings.horizons_base_url = horizons.base_url();
        settings.missions_config.default_url = horizons.base_url() + "/unused";
        // The settings hold the address of the fixture's clock, so the clock has to outlive the
        // service. It is declared before rt and client and is therefore destroyed after them.
        settings.clock = &clock;
        // No test moves the manual clock during a refresh, so the refresh must not have to wait
        // between its Horizons requests.
        settings.request_pause = 0s;
        // By default every Horizons query finds nothing; a test that needs points installs its own
        // handler before it refreshes.
        horizons.set_handler([](const ReceivedRequest&) { return testing::empty_table(); });
    }

    // The service, registered as the commands' state; not started: no loop runs.
    std::shared_ptr<TrackingService> manage_service() {
        auto service = TrackingService::create(rt.blocking_pool(), settings);
        client.app().state().manage(service);
        return service;
    }

    // Runs one refresh on the runtime's threads while the test thread waits. A failed ASSERT_EQ
    // leaves just this helper, not the calling test; get rethrows whatever the coroutine threw.
    void refresh(const std::shared_ptr<TrackingService>& service) {
        auto done =
            asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);
        ASSERT_EQ(done.wait_for(60s), std::future_status::ready);
        done.get();
    }

    // The id is pasted into the JSON text as it is, so it must hold no quote, backslash or control
    // character.
    Answer trajectory(const std::string& id) {
        return client.answer("get_trajectory", R"({"missionId":")" + id + "\"}");
    }

    // Keeps the service's messages at error level and drops other targets and levels, so that a
    // count of the result is a count of failures.
    std::vector<std::string> dsn_errors() const {
        std::vector<std::string> out;
        for (const auto& e : capture.events())
            if (e.target == log::kServiceTarget && e.level == log::Level::Error)
                out.push_back(e.message);
        return out;
    }

    // Declared first and so destroyed last: the capture is still there while the client and the
    // runtime shut down.
    testing::LogCapture capture;
    runtime::ManualClock clock{UtcDateTime::from_unix(1'750'000'000)};  // 2025-06-15T15:06:40Z
    FakeHttpServer dsn;
    FakeHttpServer horizons;
    ServiceSettings settings;
    runtime::Runtime rt{4};
    testing::InvokeClient client{rt};
};

TEST_F(CommandsTest, MissionsAnswerTheCatalogueWhateverTheBody) {
    manage_service();
    const Answer plain = client.answer("get_missions");
    ASSERT_TRUE(plain.ok) << plain.json;
    EXPECT_EQ(plain.json, mission_list_json_body(load_bundled_missions()).value());
    // Calling rfind with position 0 can match at the very start alone, so a result of 0 means
    // "begins with". The other prefix checks here work the same way.
    EXPECT_EQ(plain.json.rfind(R"([{"id":"artemis-2","name":"Artemis II",)", 0), 0u);

    // Without approaches the list is the missions one by one, in catalogue order.
    std::string joined = "[";
    for (const auto& id : kCatalogueIds) {
        const Answer one = client.answer("get_mission", R"({"id":")" + id + "\"}");
        ASSERT_TRUE(one.ok) << id << ": " << one.json;
        EXPECT_EQ(one.json.rfind(R"({"id":")" + id + "\",", 0), 0u) << one.json;
        // The size is 1 while joined holds just the opening bracket, so the first mission gets no
        // comma before it.
        joined += (joined.size() > 1 ? "," : "") + one.json;
    }
    EXPECT_EQ(joined + "]", plain.json);

    // The command takes no arguments, so even the unfinished object at the end of this list must
    // not lead to a rejection.
    for (const std::string args : {R"({"id":"jwst"})", "[1,2]", "\"x\"", "null", "{\"a\":"}) {
        EXPECT_EQ(client.answer("get_missions", args), plain) << args;
    }
    EXPECT_EQ(client.wait(client.call("get_missions", {InvokeBody::Kind::Raw, "\x00\xff\x01"})),
              plain);
}

TEST_F(CommandsTest, MissionIdsMatchByteForByte) {
    manage_service();
    const Answer jwst = client.answer("get_mission", R"({"id":"jwst"})");
    ASSERT_TRUE(jwst.ok);
    EXPECT_EQ(jwst.json.rfind(R"({"id":"jwst","name":"James Webb Space Telescope",)", 0), 0u)
        << jwst.json;
    // The id goes into the message untrimmed and unescaped: "jwst " with its trailing space gives
    // two spaces before "not found", and markup comes back as it was sent. Unknown keys beside id
    // are ignored.
    const std::vector<std::pair<std::string, Answer>> cases = {
        {R"({"id":"JWST"})", rejected("Mission JWST not found")},
        {R"({"id":"jwst "})", rejected("Mission jwst  not found")},
        {R"({"id":" jwst"})", rejected("Mission  jwst not found")},
        {R"({"id":""})", rejected("Mission  not found")},
        {R"({"id":"<b>x</b>"})", rejected("Mission <b>x</b> not found")},
        {R"({"other":1,"id":"jwst","more":[{}]})", jwst},
        {R"({"id":"voyager-1","id":"jwst"})", jwst},  // the last of a repeated key
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ(client.answer("get_mission", args), expected) << args;
}

TEST_F(CommandsTest, BadArgumentsAreRejectedBeforeTheStateIsRead) {
    // No service is managed: a bad argument must be what the call is rejected for.
    const std::string id_arg = "invalid argument `id` of command `get_mission`: ";
    // Each case breaks one thing: the key, the type of its value, the shape of the whole body, or
    // its kind. The raw case carries bytes that would be good JSON, which shows that the kind
    // decides and not the content. The last case shows that the snake-case spelling of missionId
    // does not count as the argument.
    const std::vector<std::tuple<std::string, InvokeBody, std::string>> cases = {
        {"get_mission", {InvokeBody::Kind::Json, "{}"}, id_arg + "missing field `id`"},
        {"get_mission",
         {InvokeBody::Kind::Json, R"({"id":42})"},
         id_arg + "invalid type: integer `42`, expected a string"},
        {"get_mission",
         {InvokeBody::Kind::Json, R"({"id":null})"},
         id_arg + "invalid type: null, expected a string"},
        {"get_mission",
         {InvokeBody::Kind::Json, R"({"id":{"x":"jwst"}})"},
         id_arg + "invalid type: map, expected a string"},
        {"get_mission",
         {InvokeBody::Kind::Json, "[\"jwst\"]"},
         id_arg + "invalid type: sequence, expected an object of arguments"},
        {"get_mission",
         {InvokeBody::Kind::Raw, R"({"id":"jwst"})"},
         id_arg + "the call carried raw bytes, not JSON"},
        {"get_trajectory",
         {InvokeBody::Kind::Json, R"({"mission_id":"jwst"})"},
         "invalid argument `missionId` of command `get_trajectory`: missing field `missionId`"},
    };
    for (const auto& [command, body, text] : cases) {
        const Answer got = client.wait(client.call(command, body));
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got, rejected(text)) << command << " " << body.data;
    }

    // With good arguments the missing state is what fails.
    const std::vector<std::pair<std::string, std::string>> state_cases = {
        {"get_missions", "{}"},
        {"get_mission", R"({"id":"jwst"})"},
        {"get_trajectory", R"({"missionId":"jwst"})"},
        {"get_dsn_status", "{}"},
    };
    for (const auto& [command, args] : state_cases) {
        EXPECT_EQ(client.answer(command, args),
                  rejected(shell::state_missing_text("service", command)));
    }
    // The loop above takes its expected text from state_missing_text itself, so it would accept
    // any wording; this literal pins the wording down.
    EXPECT_EQ(shell::state_missing_text("service", "get_dsn_status"),
              "state `service` of command `get_dsn_status` is not managed: it must be registered "
              "before the command is called");
    // get_dsn_status failed on the missing state before it could send a request to the feed.
    EXPECT_EQ(dsn.request_count(), 0u);
}

TEST_F(CommandsTest, OnlyTheFiveExactNamesAreDispatched) {
    manage_service();
    // Near misses in case, surrounding whitespace, prefix and suffix. The explicit length 13 is
    // the 12 letters of get_missions plus the NUL; without it the string would end at the NUL and
    // be the valid name.
    const std::vector<std::string> names = {"get_Missions",
                                            "GET_MISSIONS",
                                            "get_missions ",
                                            " get_missions",
                                            "get_mission\n",
                                            "get",
                                            "get_dsn",
                                            "fetch_latest_version2",
                                            "",
                                            std::string("get_missions\0", 13)};
    for (const std::string& name : names) {
        // An unknown name gives no future at all, which differs from a call that is dispatched and
        // then rejected.
        auto pending = client.call(name, {InvokeBody::Kind::Json, "{}"});
        EXPECT_FALSE(pending.has_value()) << name;
    }
    // Shows that the refusals above come from the names, as the body is the same. get_dsn_status
    // needs no queued reply, because a failed fetch still answers ok with an empty station list.
    for (const std::string name : {"get_missions", "get_dsn_status"})
        EXPECT_TRUE(client.wait(client.call(name, {InvokeBody::Kind::Json, "{}"})).ok) << name;
}

TEST_F(CommandsTest, TrajectoriesOfAMissionAndItsMoonAreApart) {
    horizons.set_handler([](const ReceivedRequest& r) {
        using testing::is;
        // The handler tells the queries apart by target and step: -1024 at 10m feeds the mission's
        // track and 301 at 10m its moon's. Anything else gets an empty table.
        if (is(r, "-1024", "10m"))
            return testing::table_reply({{"2026-Mar-01 00:01:09.1840", "1.5"}});
        if (is(r, "301", "10m")) return testing::table_reply({{"2026-Mar-01 00:01:09.1840", "-2"}});
        return testing::empty_table();
    });
    auto service = manage_service();
    // A mission without points answers an empty list, not a rejection.
    EXPECT_EQ(trajectory("artemis-2"), ok("[]"));  // before the first refresh
    refresh(service);

    // Horizons' rows are in TDB, which ran 69.184 s ahead of UTC (37 leap seconds plus 32.184 s),
    // so 00:01:09.1840 in the table comes out as 00:00:00Z.
    const std::string point =
        R"("timestamp":"2026-03-01T00:00:00Z","x":1.5,"y":0.0,"z":0.0,"vx":1.0,"vy":0.0,"vz":0.0,)";
    // With y and z at 0 the distance from Earth equals x, 1.5, and the speed equals vx, 1.0. A
    // single point has no neighbour to derive an acceleration from, hence the null.
    EXPECT_EQ(trajectory("artemis-2"),
              ok(R"([{"mission_id":"artemis-2",)" + point +
                 R"("distance_earth_km":1.5,"distance_target_km":null,"speed_km_s":1.0,)"
                 R"("acceleration_km_s2":null}])"));
    const Answer moon = trajectory("artemis-2-moon");
    EXPECT_EQ(
        moon.json.rfind(
            R"([{"mission_id":"artemis-2-moon","timestamp":"2026-03-01T00:00:00Z","x":-2.0,)", 0),
        0u)
        << moon.json;
    // The closing quote in the pattern matters: without it the search would also hit
    // artemis-2-moon.
    EXPECT_EQ(moon.json.find("\"mission_id\":\"artemis-2\""), std::string::npos);
    // jwst is a catalogue mission whose table came back empty; the others match no stored track,
    // as ids are compared exactly here too.
    for (const std::string id : {"Artemis-2", "artemis-2 ", "artemis", "jwst", "", "-moon"})
        EXPECT_EQ(trajectory(id), ok("[]")) << id;
}

TEST_F(CommandsTest, ATrajectoryCallDuringARefreshGetsTheOldOrTheNewListWhole) {
    // Atomic because the test thread writes it while the handler reads it during server requests.
    std::atomic<int> run{1};
    horizons.set_handler([&](const ReceivedRequest& r) {
        // Queries at the one-hour step get no rows, so the run's x value appears in the other
        // queries' tables alone.
        if (testing::param(r.target, "STEP_SIZE") == "1h") return testing::empty_table();
        const std::string x = run == 1 ? "1.25" : "7.5";
        return testing::table_reply(
            {{"2026-Mar-01 00:01:09.1840", x}, {"2026-Mar-02 00:01:09.1840", x}});
    });
    auto service = manage_service();
    refresh(service);
    const Answer old_list = trajectory("jwst");
    ASSERT_NE(old_list.json.find("\"x\":1.25,"), std::string::npos) << old_list.json;

    // Changed after the first refresh has ended, so every table of the second one carries 7.5.
    run = 2;
    auto done = asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);
    std::vector<Answer> seen;
    while (done.wait_for(0s) != std::future_status::ready) seen.push_back(trajectory("jwst"));
    done.get();
    const Answer new_list = trajectory("jwst");
    ASSERT_NE(new_list.json.find("\"x\":7.5,"), std::string::npos) << new_list.json;
    // Whole answers are compared, so a list that mixed 1.25 with 7.5, or one briefly emptied
    // during the swap, would equal neither.
    for (const Answer& a : seen) EXPECT_TRUE(a == old_list || a == new_list) << a.json;
}

TEST_F(CommandsTest, DsnStatusBeforeTheFirstPollWithTheFeedDown) {
    dsn.stop();  // nothing listens on its port any more
    manage_service();
    EXPECT_EQ(client.answer("get_dsn_status"),
              ok(R"({"timestamp":"2025-06-15T15:06:40Z","stations":[]})"));
    // The timestamp of the fallback answer is read from the clock at each call: 15:06:40 plus 90 s
    // gives 15:08:10.
    clock.advance(90s);
    EXPECT_EQ(client.answer("get_dsn_status"),
              ok(R"({"timestamp":"2025-06-15T15:08:10Z","stations":[]})"));
    const auto errors = dsn_errors();
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& e : errors)
        EXPECT_EQ(e.rfind("DSN fetch failed: HTTP request failed: ", 0), 0u) << e;
}

TEST_F(CommandsTest, DsnStatusBeforeTheFirstPollFetchesEveryTimeAndStoresNothing) {
    manage_service();
    dsn.enqueue(feed_reply());
    dsn.enqueue(FakeReply::text(200, "<dsn><station", "text/xml"));
    dsn.enqueue(feed_reply());
    EXPECT_EQ(client.answer("get_dsn_status"), ok(std::string(kFeedJson)));
    // The second fetch fails to parse: nothing was kept from the first.
    EXPECT_EQ(client.answer("get_dsn_status"),
              ok(R"({"timestamp":"2025-06-15T15:06:40Z","stations":[]})"));
    // The failed parse in between does not stick: the next call fetches again and gets the good
    // reply.
    EXPECT_EQ(client.answer("get_dsn_status"), ok(std::string(kFeedJson)));
    // Three calls made three requests, so no answer came from a stored status.
    EXPECT_EQ(dsn.request_count(), 3u);
    const auto errors = dsn_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("DSN fetch failed: Failed to parse DSN XML: ", 0), 0u) << errors[0];
}

TEST_F(CommandsTest, ConcurrentCallsAreServedByTasksOfTheirOwn) {
    manage_service();
    // A gate lets the test see that a request has arrived and hold back its reply until release is
    // called.
    auto first = std::make_shared<testing::ReplyGate>();
    auto second = std::make_shared<testing::ReplyGate>();
    FakeReply a = feed_reply();
    a.gate = first;
    FakeReply b = feed_reply();
    b.gate = second;
    dsn.enqueue(std::move(a));
    dsn.enqueue(std::move(b));
    auto one = client.call("get_dsn_status", {InvokeBody::Kind::Json, "{}"});
    auto two = client.call("get_dsn_status", {InvokeBody::Kind::Json, "{}"});
    // Both fetches are in flight at once, and each is answered as soon as its reply comes.
    ASSERT_TRUE(first->wait_arrived(20s));
    // If calls were served one after another, the second request could not arrive while the first
    // reply is still held.
    ASSERT_TRUE(second->wait_arrived(20s));
    // Both DSN calls are still blocked here, so these answers show that held fetches do not stop
    // other commands. Neither id has a track, hence the empty lists.
    auto traj_one = client.call("get_trajectory", {InvokeBody::Kind::Json, R"({"missionId":"a"})"});
    auto traj_two = client.call("get_trajectory", {InvokeBody::Kind::Json, R"({"missionId":"b"})"});
    EXPECT_EQ(client.wait(std::move(traj_one)), ok("[]"));
    EXPECT_EQ(client.wait(std::move(traj_two)), ok("[]"));
    second->release();
    auto ready = [](std::future<Answer>& f) { return f.wait_for(0s) == std::future_status::ready; };
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!ready(*one) && !ready(*two) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(1ms);
    // Exactly one call may be finished, as the first gate is still closed. Which of the two it is
    // depends on which request reached the server first, so the test does not name it.
    EXPECT_NE(ready(*one), ready(*two));
    first->release();
    EXPECT_EQ(client.wait(std::move(one)), ok(std::string(kFeedJson)));
    EXPECT_EQ(client.wait(std::move(two)), ok(std::string(kFeedJson)));
}

}  // namespace
}  // namespace vantorel
