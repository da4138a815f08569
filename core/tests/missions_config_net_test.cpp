#include "missions_config/missions_config_source.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <optional>
#include <string>
#include <vector>

#include "missions/mission_list_reader.hpp"
#include "missions_config/url_for_log.hpp"
#include "runtime/runtime.hpp"
#include "support/fake_http_server.hpp"
#include "support/log_capture.hpp"
#include "support/mission_json.hpp"
#include "support/temp_dir.hpp"

namespace vantorel {
namespace {

using testing::FakeHttpServer;
using testing::FakeReply;

struct Line {
    log::Level level;
    std::string message;
    friend bool operator==(const Line&, const Line&) = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << log::level_name(l.level) << " " << l.message;
}

class MissionsConfigTest : public ::testing::Test {
  protected:
    MissionsConfigTest() {
        ::unsetenv("MISSIONS_CONFIG_PATH");
        ::unsetenv("MISSIONS_CONFIG_URL");
    }

    std::optional<std::vector<Mission>> load(const MissionsConfigSource& source) {
        return asio::co_spawn(rt.executor(), source.load(rt.blocking_pool()), asio::use_future)
            .get();
    }

    static MissionsConfigSource file_source(std::string path) {
        return MissionsConfigSource(MissionsConfigSource::File{std::move(path)});
    }

    static MissionsConfigSource remote_source(std::string url) {
        auto client = http::Client::create({kMissionsConfigTimeout, "Vantorel/0.1.0"});
        return MissionsConfigSource(
            MissionsConfigSource::Remote{std::move(url), std::move(client).value()});
    }

    std::vector<Line> lines() const {
        std::vector<Line> out;
        for (const auto& e : capture.events())
            if (e.target == log::kMissionsConfigTarget) out.push_back({e.level, e.message});
        return out;
    }

    testing::LogCapture capture;
    testing::TempDir dir;
    FakeHttpServer server;
    runtime::Runtime rt{2};
};

TEST_F(MissionsConfigTest, EnvironmentChoosesTheSourceOnce) {
    struct Case {
        const char* path;  // nullptr: unset
        const char* url;
        int kind;  // index of the variant
        std::string url_or_path;
        std::string line;
    };
    const std::string fallback = "http://127.0.0.1:9/api/missions-config";
    const Case cases[] = {
        {"/data/m.json", "http://127.0.0.1:9/u", 1, "/data/m.json",
         "Missions config source: file at /data/m.json"},
        {" spaced ", nullptr, 1, " spaced ", "Missions config source: file at  spaced "},
        {"", nullptr, 2, fallback, "Missions config source: remote " + fallback},
        {"\xff", "", 0, "", "Missions config source: bundled only"},
        {nullptr, "http://127.0.0.1:9/list", 2, "http://127.0.0.1:9/list",
         "Missions config source: remote http://127.0.0.1:9/list"},
        {nullptr, "\xff", 2, fallback, "Missions config source: remote " + fallback},
        {nullptr, "http://user:pw@127.0.0.1:9/list", 2, "http://user:pw@127.0.0.1:9/list",
         "Missions config source: remote http://***@127.0.0.1:9/list"},
    };
    for (const Case& c : cases) {
        testing::LogCapture seen;
        c.path ? ::setenv("MISSIONS_CONFIG_PATH", c.path, 1) : ::unsetenv("MISSIONS_CONFIG_PATH");
        c.url ? ::setenv("MISSIONS_CONFIG_URL", c.url, 1) : ::unsetenv("MISSIONS_CONFIG_URL");
        const auto source = MissionsConfigSource::from_env({fallback});
        ASSERT_EQ(static_cast<int>(source.kind().index()), c.kind) << c.line;
        if (const auto* file = std::get_if<MissionsConfigSource::File>(&source.kind())) {
            EXPECT_EQ(file->path, c.url_or_path);
        }
        if (const auto* remote = std::get_if<MissionsConfigSource::Remote>(&source.kind())) {
            EXPECT_EQ(remote->url, c.url_or_path);
            EXPECT_EQ(remote->client.options().timeout, kMissionsConfigTimeout);
            EXPECT_EQ(remote->client.options().user_agent, "Vantorel/0.1.0");
        }
        EXPECT_EQ(seen.messages(log::kMissionsConfigTarget), std::vector<std::string>{c.line});
    }
}

TEST_F(MissionsConfigTest, BundledGivesNothingAndLogsNothing) {
    EXPECT_EQ(load(MissionsConfigSource(MissionsConfigSource::Bundled{})), std::nullopt);
    EXPECT_TRUE(lines().empty());
}

TEST_F(MissionsConfigTest, FileLoadsGiveTheListOrOneLineWhy) {
    const std::string good = dir.write("good.json", testing::mission_list_json({"a", "b"}));
    const std::string empty = dir.write("empty.json", " [ ] \r\n");
    const std::string object = dir.write("object.json", testing::mission_json("a", "A"));
    const std::string trailing = dir.write("trailing.json", "[] x");
    const std::string latin1 = dir.write("latin1.json", "[\"caf\xe9\"]");
    const std::string missing = dir.path() + "/missing.json";

    auto got = load(file_source(good));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[1].id, "b");
    got = load(file_source(empty));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());
    EXPECT_EQ(load(file_source(object)), std::nullopt);
    EXPECT_EQ(load(file_source(trailing)), std::nullopt);
    EXPECT_EQ(load(file_source(latin1)), std::nullopt);
    EXPECT_EQ(load(file_source(missing)), std::nullopt);
    EXPECT_EQ(load(file_source(dir.path())), std::nullopt);  // a directory

    auto reader_error = [](const std::string& text) {
        return parse_mission_list_from_text(text).error().display();
    };
    const std::vector<Line> expected = {
        {log::Level::Info, "Missions config: loaded 2 missions from " + good},
        {log::Level::Info, "Missions config: loaded 0 missions from " + empty},
        {log::Level::Error, "Missions config: parse error in " + object + ": " +
                                reader_error(testing::mission_json("a", "A"))},
        {log::Level::Error,
         "Missions config: parse error in " + trailing + ": " + reader_error("[] x")},
        {log::Level::Warn,
         "Missions config: could not read " + latin1 + ": the file is not valid UTF-8"},
        {log::Level::Warn,
         "Missions config: could not read " + missing + ": No such file or directory"},
        {log::Level::Warn, "Missions config: could not read " + dir.path() + ": Is a directory"},
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(MissionsConfigTest, FileIsReadAfreshOnEveryLoad) {
    const std::string path = dir.write("m.json", testing::mission_list_json({"a"}));
    const auto source = file_source(path);
    EXPECT_EQ(load(source)->size(), 1u);
    dir.write("m.json", testing::mission_list_json({"a", "b", "c"}));
    EXPECT_EQ(load(source)->size(), 3u);
}

TEST_F(MissionsConfigTest, RemoteLoadsGiveTheListOrOneLineWhy) {
    const std::string url = server.base_url() + "/api/missions-config";
    server.enqueue(FakeReply::json(testing::mission_list_json({"x", "y", "z"})));
    server.enqueue(FakeReply::text(404, "<html>missing</html>", "text/html"));
    server.enqueue(FakeReply::text(599, "odd"));
    server.enqueue(FakeReply::json(""));
    server.enqueue(FakeReply::json("[\"caf\xe9\"]"));
    server.enqueue(FakeReply::declared_without_body(kMissionsConfigBodyLimit + 1));
    FakeReply huge_error = FakeReply::declared_without_body(20 << 20);
    huge_error.status = 404;
    server.enqueue(huge_error);

    const auto source = remote_source(url);
    auto got = load(source);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 3u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(load(source), std::nullopt);

    const std::vector<Line> expected = {
        {log::Level::Info, "Missions config: fetched 3 missions from " + url},
        {log::Level::Warn, "Missions config: remote returned HTTP 404 Not Found from " + url},
        {log::Level::Warn,
         "Missions config: remote returned HTTP 599 <unknown status code> from " + url},
        {log::Level::Error,
         "Missions config: parse error from " + url + ": error decoding response body"},
        {log::Level::Error,
         "Missions config: parse error from " + url + ": error decoding response body"},
        {log::Level::Warn, "Missions config: fetch failed from " + url +
                               ": response body exceeds the limit of 16777216 bytes"},
        {log::Level::Warn, "Missions config: remote returned HTTP 404 Not Found from " + url},
    };
    EXPECT_EQ(lines(), expected);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/missions-config");
    EXPECT_EQ(requests[0].header("User-Agent"), "Vantorel/0.1.0");
}

TEST_F(MissionsConfigTest, ABodyOverTheLimitIsRefusedAlsoWithoutADeclaredLength) {
    FakeReply big = FakeReply::json(std::string(kMissionsConfigBodyLimit + 1, ' '));
    big.framing = FakeReply::Framing::Chunked;
    big.chunk_size = 1 << 20;
    server.enqueue(std::move(big));
    EXPECT_EQ(load(remote_source(server.base_url() + "/big")), std::nullopt);
    EXPECT_EQ(lines(),
              (std::vector<Line>{{log::Level::Warn, "Missions config: fetch failed from " +
                                                        server.base_url() +
                                                        "/big: response body exceeds the limit of "
                                                        "16777216 bytes"}}));
}

TEST_F(MissionsConfigTest, ABodyCutOffAfterTheHeadIsAParseErrorUnlessTheStatusFailed) {
    auto client = http::Client::create({std::chrono::milliseconds(300), "Vantorel/0.1.0"});
    const std::string url = server.base_url() + "/list";
    const MissionsConfigSource source(MissionsConfigSource::Remote{url, std::move(client).value()});
    FakeHttpServer closed;
    const std::string gone = closed.base_url() + "/list";
    closed.stop();
    server.enqueue(FakeReply::stalled(testing::mission_list_json({"x"}), 5));
    server.enqueue(FakeReply::declared_without_body(10));
    FakeReply missing = FakeReply::stalled(std::string(100, 'x'), 5);
    missing.status = 404;
    server.enqueue(std::move(missing));
    server.enqueue(FakeReply::redirect(302, gone));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(load(source), std::nullopt) << i;

    const std::vector<Line> got = lines();
    ASSERT_EQ(got.size(), 4u);
    const std::string parse_error = "Missions config: parse error from " + url + ": ";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i].level, log::Level::Error) << i;
        EXPECT_EQ(got[i].message.rfind(parse_error, 0), 0u) << got[i].message;
        EXPECT_EQ(got[i].message.find("decoding"), std::string::npos) << got[i].message;
    }
    EXPECT_EQ(got[2], (Line{log::Level::Warn,
                            "Missions config: remote returned HTTP 404 Not Found from " + url}));
    EXPECT_EQ(got[3].level, log::Level::Warn);
    const std::string fetch_failed = "Missions config: fetch failed from " + url + ": ";
    EXPECT_EQ(got[3].message.rfind(fetch_failed, 0), 0u) << got[3].message;
}

TEST_F(MissionsConfigTest, AUrlWithoutHttpOrHttpsFailsAtEveryLoadWithoutARequest) {
    server.set_handler([](const testing::ReceivedRequest&) {
        return FakeReply::json(testing::mission_list_json({"x"}));
    });
    const std::string bare = "127.0.0.1:" + std::to_string(server.port()) + "/cfg";
    for (const std::string& url : {bare, "ftp://" + bare}) {
        const auto source = remote_source(url);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(load(source), std::nullopt) << url;
    }
    const auto got = lines();
    ASSERT_EQ(got.size(), 4u);
    for (const Line& line : got) {
        EXPECT_EQ(line.level, log::Level::Warn);
        EXPECT_TRUE(line.message.starts_with("Missions config: fetch failed from ")) << line;
    }
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(MissionsConfigTest, UnreachableEndpointIsAFetchFailureWithTheUserInformationHidden) {
    FakeHttpServer closed;
    const std::string port = std::to_string(closed.port());
    closed.stop();
    EXPECT_EQ(load(remote_source("http://reader:s3cret@127.0.0.1:" + port + "/list")),
              std::nullopt);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].level, log::Level::Warn);
    const std::string prefix =
        "Missions config: fetch failed from http://***@127.0.0.1:" + port + "/list: ";
    EXPECT_EQ(got[0].message.substr(0, prefix.size()), prefix) << got[0].message;
    EXPECT_EQ(got[0].message.find("s3cret"), std::string::npos);
}

TEST(UrlForLogTest, HidesOnlyTheUserInformation) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://host/api/missions-config", "https://host/api/missions-config"},
        {"https://name:secret@host/path?q=1", "https://***@host/path?q=1"},
        {"https://token@host", "https://***@host"},
        {"https://a@b:c@host:8443/p", "https://***@host:8443/p"},
        {"https://host/path@not-user-info", "https://host/path@not-user-info"},
        {"https://host?x=a@b", "https://host?x=a@b"},
        {"name:secret@host/path", "***@host/path"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(url_for_log(url), shown) << url;
}

}  // namespace
}  // namespace vantorel
