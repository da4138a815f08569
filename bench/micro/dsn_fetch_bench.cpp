// 100 sequential fetches of a 6 KB feed from a loopback server: on one client, whose connection
// is reused from one fetch to the next, beside a new client for every fetch, which connects anew
// each time as every fetch did before clients kept their connections.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.hpp"
#include "dsn/dsn_client.hpp"
#include "large_inputs.hpp"
#include "support/fake_http_server.hpp"

namespace {

constexpr int kFetches = 100;

vantorel::testing::FakeHttpServer& server() {
    static vantorel::testing::FakeHttpServer s;
    static const bool ready = [] {
        const std::string feed = vantorel::fuzz::many_dishes_feed(6 * 1024);
        s.set_handler([feed](const vantorel::testing::ReceivedRequest&) {
            return vantorel::testing::FakeReply::text(200, feed, "text/xml");
        });
        return true;
    }();
    (void)ready;
    return s;
}

vantorel::DsnClient client() {
    auto c = vantorel::new_dsn_client(server().base_url());
    if (!c) std::abort();
    return std::move(c).value();
}

void fetch_or_abort(const vantorel::DsnClient& c) {
    if (!vantorel::fetch_dsn_status(c)) std::abort();
}

void BM_HundredFetchesOneClient(benchmark::State& state) {
    const vantorel::DsnClient shared = client();
    for (auto _ : state) {
        for (int i = 0; i < kFetches; ++i) fetch_or_abort(shared);
    }
}

void BM_HundredFetchesNewClientEach(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kFetches; ++i) fetch_or_abort(client());
    }
}

BENCHMARK(BM_HundredFetchesOneClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredFetchesNewClientEach)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vantorel::http::global_init();
    server();
    benchmark::Initialize(&argc, argv);
    vantorel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio("BM_HundredFetchesOneClient", "BM_HundredFetchesNewClientEach");
    const std::size_t connections = server().connection_count();
    std::printf("connections accepted: %zu\n", connections);
    return 0;
}
