// The loopback services of the end-to-end test and the benchmark, read by our own clients: a whole
// refresh over the built-in catalogue, the DSN fixture, the version text and the error replies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "dsn/dsn_client.hpp"
#include "horizons/horizons_client.hpp"
#include "http/http_client.hpp"
#include "missions/bundled_missions.hpp"
#include "runtime/runtime.hpp"
#include "service/horizons_query.hpp"
#include "service/tracking_service.hpp"
#include "support/dsn_summary.hpp"
#include "support/recording_clock.hpp"

// Starts a Node script as a child process and points the project's Horizons, DSN and HTTP clients
// at the port it reports. FakeServices owns the child: it reads the port from the child's standard
// output and keeps the pipe to its standard input open for as long as the child should run. The
// fixture's SetUp checks that a port was found, so test bodies can rely on url(). The tests then
// compare what the clients return with the same queries, the built-in catalogue or literal values.
// The environ variable is what passes this process's environment on to the child.
extern char** environ;

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// `node fake_services.mjs` as a child; it ends when its standard input closes.
class FakeServices {
  public:
    // On any failure here the port stays 0, which ready() reports; the constructor itself does not
    // throw for it.
    FakeServices() {
        int in[2], out[2];
        // Close-on-exec keeps the parent's ends out of the child. If the child inherited the write
        // end of its own input, closing ours would never show it an end of file, and it would not
        // stop.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 0 and 1 made by dup2 do not carry the close-on-exec flag, so they survive
        // into Node while the originals are closed.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // posix_spawn takes argv as pointers to mutable characters, so the two paths are copied
        // into strings that live until the call is over. The path is used as given, without a
        // search through PATH.
        std::string node = VANTOREL_NODE, script = VANTOREL_FAKE_SERVICES;
        char* argv[] = {node.data(), script.data(), nullptr};
        if (posix_spawn(&pid_, node.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends have been closed on this side, so a read sees end of file once the
        // child is gone instead of blocking on our own copy.
        stdin_ = in[1];
        stdout_ = out[0];
        if (pid_ > 0) read_port();
    }
    // Closing its input first asks the child to end by itself; it then gets up to 50 waits of 100
    // ms, about five seconds, before it is killed. Either way it is reaped and no zombie remains.
    ~FakeServices() {
        if (stdin_ >= 0) ::close(stdin_);
        if (stdout_ >= 0) ::close(stdout_);
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
                ::usleep(100'000);
            // A child already reaped by the loop makes this return -1, not 0, so the kill is
            // reached just for one that still runs and cannot hit a reused process id.
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
    }
    // A copy would close the same descriptors and wait for the same child a second time.
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    bool ready() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // The first line: {"port":N,"url":"..."}.
    void read_port() {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        // A pipe may deliver the line in pieces, so reading goes on until the newline. The 200 ms
        // poll lets the deadline be checked even when nothing arrives.
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(stdout_, buf, sizeof buf);
            // End of file or an error: the child will report nothing more, so there is no point in
            // waiting out the 15 s.
            if (n <= 0) return;
            line.append(buf, static_cast<std::size_t>(n));
        }
        const std::string key = "\"port\":";
        const std::size_t at = line.find(key);
        if (at == std::string::npos) return;
        const char* first = line.data() + at + key.size();
        // Parsing stops at the first character that is not a digit. For {"port":4123,"url"... the
        // key is found at index 1 and is 7 long, so it starts at index 8 and yields 4123; without
        // digits port_ stays 0.
        std::from_chars(first, line.data() + line.size(), port_);
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int port_ = 0;
};

class FakeServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before the readiness check, so that a machine without Node skips these tests and
        // does not fail them.
        if (std::string(VANTOREL_NODE).empty()) GTEST_SKIP() << "node not found at configure time";
        ASSERT_TRUE(services.ready()) << "the fake services did not report their port";
    }
    // A member of the fixture, so each test starts and ends a child of its own.
    FakeServices services;
};

double norm(const TrajectoryPoint& p) {
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// "10m", "1d", "7d" in seconds.
int64_t step_seconds(const std::string& step) {
    int64_t n = 0;
    const auto r = std::from_chars(step.data(), step.data() + step.size(), n);
    const std::string unit(r.ptr, step.data() + step.size());
    // Anything that is neither m nor h counts as days: "10m" gives 600 and "7d" gives 604800.
    return n * (unit == "m" ? 60 : unit == "h" ? 3'600 : 86'400);
}

int64_t seconds_apart(UtcDateTime a, UtcDateTime b) {
    return std::llabs(a.seconds - b.seconds);
}

TEST_F(FakeServicesTest, RefreshOverTheCatalogueFillsEveryTrackAndEveryApproach) {
    ::unsetenv("MISSIONS_CONFIG_PATH");
    ::setenv("MISSIONS_CONFIG_URL", "", 1);
    // The same instant drives the service's clock and the expected queries below; a second reading
    // of the time could shift the windows that are compared.
    const UtcDateTime now = UtcDateTime::now();
    testing::RecordingClock clock{now};  // the pauses end at once
    ServiceSettings settings;
    settings.horizons_base_url = services.url();
    settings.dsn_base_url = services.url();
    settings.missions_config.default_url = services.url() + "/unused";
    settings.clock = &clock;
    runtime::Runtime rt{2};
    auto service = TrackingService::create(rt.blocking_pool(), settings);
    // Subscribed before the refresh starts, because a receiver does not see signals sent earlier;
    // the signal waits here until try_recv is called near the end.
    auto updates = service->subscribe_missions_updated();
    auto done = asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);
    ASSERT_EQ(done.wait_for(60s), std::future_status::ready);
    done.get();

    const auto missions = service->get_missions();
    ASSERT_EQ(missions.size(), 13u);
    for (const Mission& m : missions) {
        SCOPED_TRACE(m.id);
        const auto points = service->get_trajectory(m.id);
        ASSERT_FALSE(points.empty());
        const auto q = horizons_query_for(m, now);
        ASSERT_TRUE(q.has_value());
        // Sent in TDB with the fraction dropped, read back in UTC: within a second of the start,
        // then one sample per step up to the stop.
        EXPECT_LE(seconds_apart(points.front().timestamp, q->start), 1);
        const int64_t step = step_seconds(q->step);
        // Both ends of the window are sampled, hence the plus one: a day at a one-hour step gives
        // 86400 / 3600 + 1 = 25 points. A remainder shorter than a step adds none.
        EXPECT_EQ(points.size(),
                  static_cast<std::size_t>((q->stop.seconds - q->start.seconds) / step + 1));
        // Starts at the second point: each check needs the one before it, and the first point is
        // not required to have an acceleration.
        for (std::size_t i = 1; i < points.size(); ++i) {
            ASSERT_LT(points[i - 1].timestamp, points[i].timestamp) << i;
            ASSERT_TRUE(points[i].acceleration_km_s2.has_value()) << i;
        }
        const bool geocentric = q->center == "500@399";
        // Compares two truths: the distance from Earth is exactly 0 when the query is not centred
        // on Earth (399), and must not be 0 when it is.
        EXPECT_EQ(points[0].distance_earth_km == 0.0, !geocentric);
        if (geocentric) {
            EXPECT_DOUBLE_EQ(points[0].distance_earth_km, norm(points[0]));
        }
        EXPECT_GT(points[0].speed_km_s, 0.0);
    }
    // Where the made-up bodies are: the Moon on its circle, the telescope near L2, Voyager 1 far
    // out.
    for (const auto& p : service->get_trajectory("artemis-2-moon"))
        ASSERT_NEAR(norm(p), 384'400, 1);
    const double jwst = norm(service->get_trajectory("jwst")[0]);
    // The Sun-Earth L2 point lies about 1.5 million km from Earth, and the bounds leave room for
    // an orbit around it.
    EXPECT_GT(jwst, 1.0e6);
    EXPECT_LT(jwst, 2.5e6);
    // 150 astronomical units of 1.496e8 km each, about 2.24e10 km.
    EXPECT_GT(norm(service->get_trajectory("voyager-1")[0]), 150 * 1.496e8);
    // Artemis II flies from a parking orbit out past the Moon and home.
    const auto artemis = service->get_trajectory("artemis-2");
    // Measured from Earth's centre, so 7000 km is some 600 km above the ground.
    EXPECT_LT(norm(artemis.front()), 7'000);
    double farthest = 0;
    for (const auto& p : artemis) farthest = std::max(farthest, norm(p));
    EXPECT_GT(farthest, 384'400);

    // All three searches find their approach; the lunar flyby's lies near its catalogue time.
    ASSERT_TRUE(updates.try_recv().ok());
    int found = 0;
    for (const Mission& m : missions) {
        for (const Milestone& ms : m.milestones) {
            if (!ms.horizons_approach_naif) continue;
            ++found;
            ASSERT_TRUE(ms.date.has_value()) << m.id << " " << ms.name;
        }
    }
    EXPECT_EQ(found, 3);
    // Relies on artemis-2 being first in the catalogue. Comparing the optional with 301, the Moon,
    // is false for milestones without a body to search for.
    const Milestone& flyby =
        *std::find_if(missions[0].milestones.begin(), missions[0].milestones.end(),
                      [](const Milestone& ms) { return ms.horizons_approach_naif == 301; });
    EXPECT_LE(seconds_apart(*flyby.date, *make_utc(2026, 4, 6, 23, 1, 0)), 3'600);
}

TEST_F(FakeServicesTest, DsnFeedIsTheFixtureWithTheCataloguesTargets) {
    auto client = new_dsn_client(services.url());
    ASSERT_TRUE(client.ok());
    auto status = fetch_dsn_status(*client);
    ASSERT_TRUE(status.ok()) << status.error().display();
    EXPECT_EQ(status->timestamp, *make_utc(2026, 12, 16, 12, 35, 9));
    // A dash stands for a value the feed did not give. DSS56 tracks three targets and so yields
    // three rows with the same pointing, az 212 and el 44.
    const std::vector<std::string> expected = {
        "station gdscc Goldstone",
        "  DSS14 target=VGR1 band=X up=16 down=160 power=-159 range=2.52e+10 rtlt=168122.4 "
        "az=141 el=38",
        "  DSS24 target=EM2 band=S up=2000 down=2000000 power=-104 range=391200 rtlt=2.61 az=203 "
        "el=51",
        "  DSS26 target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=90",
        "station mdscc Madrid",
        "  DSS63 target=JWST band=X up=- down=40000 power=-148 range=1497000 rtlt=9.987 az=96 "
        "el=22",
        "  DSS56 target=MRO band=X up=- down=2000000 power=-127 range=287600000 rtlt=1918.6 az=212 "
        "el=44",
        "  DSS56 target=MVN band=X up=- down=128000 power=-142 range=287600000 rtlt=1918.6 az=212 "
        "el=44",
        "  DSS56 target=M01O band=- up=- down=- power=- range=- rtlt=- az=212 el=44",
        "  DSS65 target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=90",
        "station cdscc Canberra",
        "  DSS43 target=VGR2 band=X up=16 down=160 power=-161 range=2.11e+10 rtlt=140786 az=58 "
        "el=63",
        "  DSS35 target=SPP band=X up=- down=64000 power=-133 range=165200000 rtlt=1102.3 az=310 "
        "el=29",
        "  DSS36 target=NHPC band=X up=- down=1000 power=-155 range=9.21e+09 rtlt=61444.2 az=305 "
        "el=31",
    };
    // Compared as one ordered list, so a missing, extra or moved row fails as well as a wrong
    // value.
    EXPECT_EQ(testing::status_lines(*status), expected);
    // Every target but the Odyssey row is a dish that a built-in mission names.
    const auto catalogue = load_bundled_missions();
    for (const auto& station : status->stations) {
        for (const auto& dish : station.dishes) {
            if (!dish.target) continue;
            const bool known =
                std::any_of(catalogue.begin(), catalogue.end(),
                            [&](const Mission& m) { return m.dsn_target_name == *dish.target; });
            EXPECT_TRUE(known) << *dish.target;
        }
    }
}

TEST_F(FakeServicesTest, VersionEndpointAnswersTheReleaseText) {
    auto client = http::Client::create();
    ASSERT_TRUE(client.ok());
    auto reply =
        client->get({.url = services.url() + "/version/windows", .query = {}, .body_cap = {}});
    ASSERT_TRUE(reply.ok()) << reply.error().display();
    // The body arrives untouched, with its trailing newline; trimming is left to the caller.
    EXPECT_EQ(reply->body, "0.5.2\n");
}

// What the fake answers outside the catalogue reaches the client as Horizons' own errors would.
TEST_F(FakeServicesTest, RefusedQueriesAreApiErrors) {
    auto client = new_horizons_client(services.url());
    ASSERT_TRUE(client.ok());
    const UtcDateTime start = *make_utc(2026, 1, 1, 0, 0, 0);
    const UtcDateTime stop = *make_utc(2026, 1, 2, 0, 0, 0);
    struct Case {
        std::string center, step;
        int32_t command;
        std::string error;
    };
    // Each case spoils one part of a query: an unknown centre, whose number after the @ returns in
    // the message, a step with an unknown unit, and a step too fine for its span.
    const std::vector<Case> cases = {
        {"500@12345", "1d", -31,
         "Horizons API returned an error: No ephemeris for target \"-31\" or center \"12345\""},
        {"500@10", "1x", -31,
         "Horizons API returned an error: Cannot interpret COMMAND, CENTER, START_TIME, "
         "STOP_TIME or STEP_SIZE"},
        {"500@10", "1m", -31, "Horizons API returned an error: Too many steps (limit 90024)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.center + " " + c.step);
        // One day at 1m is just 1440 steps and would pass the limit of 90024. Up to 15 March it is
        // 31 + 28 + 14 = 73 days, or 105120 steps, which is over it.
        const UtcDateTime until = c.step == "1m" ? *make_utc(2026, 3, 15, 0, 0, 0) : stop;
        auto r =
            fetch_horizons_vectors(*client, c.center, c.step, "probe", start, until, c.command);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(), c.error);
    }
}

}  // namespace
}  // namespace vantorel
