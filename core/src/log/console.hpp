#pragma once
// The process-wide console logger: filtered events written to standard output, one whole line
// per event: UTC time stamp, level, target and colon, message.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.hpp"
#include "common/result.hpp"
#include "log/filter.hpp"
#include "log/log.hpp"

namespace vantorel::log {

inline constexpr const char* kLogFilterVariable = "VANTOREL_LOG";

// "2025-01-02T03:04:05.678901Z  INFO quorvane_core::service: message\n"; with colour the level
// is coloured and the time stamp and target are dimmed. Control characters of the target and
// the message are written escaped ("\n", "\u001b"), so one event is always one line.
std::string format_line(const Event& event, UtcDateTime time, bool colour);

// Colour is off when NO_COLOR is set to a non-empty value.
bool colour_from_no_color(const std::optional<std::string>& no_color);

class ConsoleLogger final : public Sink {
  public:
    ConsoleLogger(Filter filter, bool colour, int fd = 1);

    void write(const Event& event) override;

  private:
    Filter filter_;
    bool colour_;
    int fd_;
    std::mutex mutex_;  // keeps a line whole when a write comes back partial
};

// Builds the logger from NO_COLOR and VANTOREL_LOG (falling back to `default_filter`) and
// installs it for the process. Fails when a logger is already installed.
Status<std::string> install_logger(std::string_view default_filter);

}  // namespace vantorel::log
