#pragma once
// The process-wide logger's entry points. Every event has a level, a target (a fixed module path
// such as "quorvane_core::service") and a message. Events go to the installed logger, if any, and
// to every capture sink that is currently registered (tests).
#include <string>
#include <string_view>

namespace vantorel::log {

enum class Level { Error, Warn, Info, Debug, Trace };

std::string_view level_name(Level level);  // "ERROR", "WARN", "INFO", "DEBUG", "TRACE"

inline constexpr std::string_view kServiceTarget = "quorvane_core::service";
inline constexpr std::string_view kHorizonsTarget = "quorvane_core::horizons";
inline constexpr std::string_view kMissionsConfigTarget = "quorvane_core::missions_config";

struct Event {
    Level level;
    std::string target;
    std::string message;
};

// Receives events; must be safe to call from any thread.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void write(const Event& event) = 0;
};

void emit(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    emit(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    emit(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
    emit(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    emit(Level::Debug, target, message);
}

// Registers a sink that sees every event, unfiltered, until unregistered.
void add_sink(Sink* sink);
void remove_sink(Sink* sink);

// Installs the process-wide logger once; later calls leave it unchanged and return false.
bool set_global(Sink* sink);

}  // namespace vantorel::log
