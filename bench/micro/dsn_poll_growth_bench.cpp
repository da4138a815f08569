// Soak of the DSN poll loop: a 1 ms period against a loopback feed server for 10,000 polls, with
// one subscriber draining the channel. Reports the growth of resident memory and of open file
// descriptors across the run. The server runs in a child process, so that only the loop's own
// memory and descriptors are counted.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "service/tracking_service.hpp"
#include "support/fake_http_server.hpp"

namespace {

using namespace std::chrono_literals;
using vantorel::DsnStatus;
using vantorel::TrackingService;

// Lets early allocations and connections happen before the baseline readings, so that they do not
// count as growth.
constexpr long kWarmUpPolls = 200;
constexpr long kPolls = 10'000;

// Asked for only by the handler in the child, so the text is built there on the first request and
// adds nothing to the measured process.
const std::string& feed() {
    static const std::string xml =
        "<dsn><station name=\"gdscc\" friendlyName=\"Goldstone\"/>"
        "<dish name=\"DSS14\" azimuthAngle=\"120.5\" elevationAngle=\"33.1\">"
        "<downSignal active=\"true\" signalType=\"data\" dataRate=\"160\" frequency=\"8.4e9\" "
        "band=\"X\" power=\"-155.2\" spacecraft=\"VGR1\" spacecraftID=\"-31\"/>"
        "<target name=\"VGR1\" id=\"31\" uplegRange=\"2.4e10\" downlegRange=\"2.4e10\" "
        "rtlt=\"162000\"/></dish>"
        "<station name=\"mdscc\" friendlyName=\"Madrid\"/>"
        "<dish name=\"DSS63\"><target name=\"VGR2\"/></dish>"
        "<timestamp>1700000000000</timestamp></dsn>";
    return xml;
}

// A port of 0 marks a server that did not start, which the benchmark checks before using the rest.
struct ServerProcess {
    pid_t pid = -1;
    int control = -1;  // closing it tells the child to stop
    int port = 0;
};

// Starts the feed server in a child process; call before any thread exists.
ServerProcess start_server() {
    // One pipe carries the port from child to parent. The other carries no data: its closing is
    // the signal to stop. Each side closes the ends it does not use, since a read reports end of
    // file only once every copy of the write end is closed.
    int port_pipe[2], control_pipe[2];
    if (::pipe(port_pipe) != 0 || ::pipe(control_pipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(port_pipe[0]);
        ::close(control_pipe[1]);
        {
            vantorel::testing::FakeHttpServer server;
            server.set_handler([](const vantorel::testing::ReceivedRequest&) {
                return vantorel::testing::FakeReply::text(200, feed(), "text/xml");
            });
            const int port = server.port();
            // The raw bytes of an int are enough, as both ends are the same program.
            [[maybe_unused]] auto w = ::write(port_pipe[1], &port, sizeof port);
            char byte;
            // Blocks for the whole soak. The parent writes nothing, so read returns 0 when the
            // parent closes its end, or exits.
            while (::read(control_pipe[0], &byte, 1) > 0) {
            }
            // Stopped and destroyed inside this block because _exit runs no destructors.
            server.stop();
        }
        ::_exit(0);
    }
    ::close(port_pipe[1]);
    ::close(control_pipe[0]);
    ServerProcess p{pid, control_pipe[1], 0};
    // If the child ends before writing, this read gets 0 bytes instead of blocking, because the
    // parent has already closed its own copy of the write end; the port then stays 0.
    if (::read(port_pipe[0], &p.port, sizeof p.port) != sizeof p.port) p.port = 0;
    ::close(port_pipe[0]);
    return p;
}

// The close has to come before waitpid: the child leaves its read loop only on end of file, so the
// opposite order would wait forever.
void stop_server(ServerProcess& p) {
    ::close(p.control);
    int status = 0;
    ::waitpid(p.pid, &status, 0);
}

// The second field of statm is the resident set in pages, so 2,560 pages of 4,096 bytes give 10
// MiB. A failed open or scan gives 0.
long resident_bytes() {
    long pages_total = 0, pages_resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
        std::fclose(f);
    }
    return pages_resident * ::sysconf(_SC_PAGESIZE);
}

// Counts the entries of /proc/self/fd apart from "." and "..". With descriptors 0, 1 and 2 open,
// opendir adds a fourth, and the result is 3.
long open_descriptors() {
    long n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
        --n;  // the directory stream itself
    }
    return n;
}

// The receiver is taken by value, so the coroutine owns it, but the counters are references and
// must outlive it. It ends on any receive error other than Lagged.
asio::awaitable<void> count_statuses(vantorel::runtime::BroadcastReceiver<DsnStatus> rx,
                                     std::atomic<long>& seen, std::atomic<long>& lagged) {
    for (;;) {
        auto got = co_await rx.recv();
        if (got.ok()) {
            seen.fetch_add(1, std::memory_order_relaxed);
        } else if (got.error().kind == vantorel::runtime::RecvError::Kind::Lagged) {
            // Missed statuses count as seen too, so that the total follows what was published: a
            // lag of 3 adds 3 to both counters. Otherwise a slow subscriber would stretch the run
            // beyond the stated polls.
            seen.fetch_add(static_cast<long>(got.error().missed), std::memory_order_relaxed);
            lagged.fetch_add(static_cast<long>(got.error().missed), std::memory_order_relaxed);
        } else {
            co_return;
        }
    }
}

// Relaxed loads suffice because only the number matters; no other data is handed over through it.
// The 1 ms sleep means the count may have passed the target on return.
void wait_for(const std::atomic<long>& seen, long count) {
    while (seen.load(std::memory_order_relaxed) < count) std::this_thread::sleep_for(1ms);
}

void BM_DsnPollLoopSoak(benchmark::State& state) {
    // Started before the Runtime below, to keep the fork ahead of its threads, and outside the
    // loop, so that the control pipe is open in all descriptor readings and cancels out.
    ServerProcess server = start_server();
    if (server.port == 0) {
        state.SkipWithError("feed server did not start");
        return;
    }
    ::setenv("MISSIONS_CONFIG_URL", "", 1);  // bundled: the soak talks to the feed only
    ::unsetenv("MISSIONS_CONFIG_PATH");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);

    for (auto _ : state) {
        const long fds_at_start = open_descriptors();
        long rss_before = 0, rss_after = 0, fds_before = 0, fds_after = 0;
        // Declared outside the block that holds the runtime, so that they outlive the subscriber's
        // references to them.
        std::atomic<long> seen{0}, lagged{0};
        std::chrono::steady_clock::duration elapsed{};
        {
            vantorel::runtime::Runtime rt;
            vantorel::ServiceSettings settings;
            settings.dsn_base_url = base;
            settings.horizons_base_url = base;
            settings.dsn_poll_period = 1ms;
            // About 11.6 days, as is the next, so neither period comes round again during the soak
            // and the DSN polls dominate it.
            settings.trajectory_period = 1'000'000s;
            settings.missions_config_period = 1'000'000s;
            auto service = TrackingService::create(rt.blocking_pool(), settings);
            // Subscribed before the service is started, so that the first statuses are counted as
            // well.
            vantorel::runtime::spawn(rt.executor(), "subscriber",
                                     count_statuses(service->subscribe_dsn(), seen, lagged));
            vantorel::runtime::spawn(rt.executor(), "start", TrackingService::start(service));

            wait_for(seen, kWarmUpPolls);
            rss_before = resident_bytes();
            fds_before = open_descriptors();
            const auto t0 = std::chrono::steady_clock::now();
            // The counter is not reset after the warm-up, so the target is absolute: 200 + 10,000
            // = 10,200.
            wait_for(seen, kWarmUpPolls + kPolls);
            elapsed = std::chrono::steady_clock::now() - t0;
            // Read while the runtime still lives, as the baseline was, so that the difference
            // shows growth in the running loop and not the effect of shutdown.
            rss_after = resident_bytes();
            fds_after = open_descriptors();
        }
        // Taken after the service and runtime have gone out of scope; set against fds_at_start it
        // shows descriptors that outlived them.
        const long fds_at_end = open_descriptors();
        const double seconds = std::chrono::duration<double>(elapsed).count();
        state.counters["rss_growth_KiB"] = static_cast<double>(rss_after - rss_before) / 1024.0;
        state.counters["fds_during_delta"] = static_cast<double>(fds_after - fds_before);
        state.counters["fds_leaked"] = static_cast<double>(fds_at_end - fds_at_start);
        state.counters["polls_per_s"] = static_cast<double>(kPolls) / seconds;
        state.counters["lagged"] = static_cast<double>(lagged.load());
        std::printf(
            "DSN soak: %ld polls in %.2f s; resident %.1f MiB -> %.1f MiB (growth %ld KiB); "
            "descriptors %ld -> %ld while running, %ld before and %ld after the runtime\n",
            kPolls, seconds, static_cast<double>(rss_before) / 1048576.0,
            static_cast<double>(rss_after) / 1048576.0, (rss_after - rss_before) / 1024, fds_before,
            fds_after, fds_at_start, fds_at_end);
    }
    stop_server(server);
}

// One iteration is already the whole soak. Real time is used because the benchmark's thread mostly
// sleeps while the runtime does the work, so its CPU time would say little.
BENCHMARK(BM_DsnPollLoopSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
