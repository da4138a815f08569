#pragma once
// Scripted Horizons replies and a reading of the requests they answer, for tests of the refresh.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_http_server.hpp"

namespace vantorel::testing {

// One sample of a vector table: its TDB date as Horizons writes it, and its position.
struct Sample {
    std::string tdb;  // "2026-Dec-03 21:16:09.1840"
    std::string x, y = "0", z = "0";
};

// A Horizons reply whose table holds the samples (none gives an empty table).
FakeReply table_reply(const std::vector<Sample>& samples);
inline FakeReply empty_table() {
    return table_reply({});
}

// A query value of a request target, form-decoded; "<none>" when the key is missing.
std::string param(const std::string& target, std::string_view key);

// "COMMAND CENTER STEP" of a request: enough to tell the requests of a run apart.
std::string what(const ReceivedRequest& r);
// "START_TIME STOP_TIME" of a request, quotes included.
std::string window(const ReceivedRequest& r);
bool is(const ReceivedRequest& r, std::string_view command, std::string_view step);

// What happened, in order, noted from any thread (the server's requests, the clock's pauses).
class Timeline {
  public:
    void note(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

}  // namespace vantorel::testing
