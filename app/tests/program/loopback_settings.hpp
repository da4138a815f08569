#pragma once
// The endpoints of the program's loopback builds, from the environment the test or benchmark
// sets. Only http://127.0.0.1 addresses are taken; anything else stops the program. A soak may
// shorten the trajectory and missions-configuration periods (whole seconds, at least 1).
#include <charconv>
#include <chrono>
#include <string>

#include "common/env.hpp"
#include "common/fatal.hpp"
#include "shell/shell_settings.hpp"

namespace vantorel::testing {

inline std::string loopback_url(const char* name) {
    auto value = env_text(name);
    if (!value || value->rfind("http://127.0.0.1:", 0) != 0)
        fatal_stop(std::string(name) + " must be an http://127.0.0.1 address");
    return *value;
}

// The period in the variable when it is set; unset keeps `period`, anything but a whole number
// of seconds from 1 on stops the program.
inline void loopback_period(const char* name, runtime::Clock::duration& period) {
    auto value = env_text(name);
    if (!value) return;
    long seconds = 0;
    const char* end = value->data() + value->size();
    auto [ptr, ec] = std::from_chars(value->data(), end, seconds);
    if (ec != std::errc() || ptr != end || seconds < 1)
        fatal_stop(std::string(name) + " must be a whole number of seconds from 1 on");
    period = std::chrono::seconds(seconds);
}

inline shell::ShellSettings loopback_shell_settings() {
    shell::ShellSettings settings;
    settings.service.dsn_base_url = loopback_url("VANTOREL_TEST_DSN_URL");
    settings.service.horizons_base_url = loopback_url("VANTOREL_TEST_HORIZONS_URL");
    settings.service.missions_config.default_url = loopback_url("VANTOREL_TEST_MISSIONS_URL");
    settings.version.url = loopback_url("VANTOREL_TEST_VERSION_URL");
    loopback_period("VANTOREL_TEST_TRAJECTORY_PERIOD_S", settings.service.trajectory_period);
    loopback_period("VANTOREL_TEST_MISSIONS_CONFIG_PERIOD_S",
                    settings.service.missions_config_period);
    return settings;
}

}  // namespace vantorel::testing
