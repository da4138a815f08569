#pragma once
// The endpoints of the program's loopback builds, from the environment the test or benchmark
// sets. Only http://127.0.0.1 addresses are taken; anything else stops the program.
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

inline shell::ShellSettings loopback_shell_settings() {
    shell::ShellSettings settings;
    settings.service.dsn_base_url = loopback_url("VANTOREL_TEST_DSN_URL");
    settings.service.horizons_base_url = loopback_url("VANTOREL_TEST_HORIZONS_URL");
    settings.service.missions_config.default_url = loopback_url("VANTOREL_TEST_MISSIONS_URL");
    settings.version.url = loopback_url("VANTOREL_TEST_VERSION_URL");
    return settings;
}

}  // namespace vantorel::testing
