// The vantorel program for the window tests: its remote endpoints come from the environment the
// test sets, and only loopback addresses are taken. This build is never installed.
#include <string>

#include "common/env.hpp"
#include "common/fatal.hpp"
#include "shell/run.hpp"

namespace {

std::string loopback_url(const char* name) {
    auto value = vantorel::env_text(name);
    if (!value || value->rfind("http://127.0.0.1:", 0) != 0)
        vantorel::fatal_stop(std::string(name) + " must be an http://127.0.0.1 address");
    return *value;
}

}  // namespace

int main() {
    vantorel::shell::ShellSettings settings;
    settings.service.dsn_base_url = loopback_url("VANTOREL_TEST_DSN_URL");
    settings.service.horizons_base_url = loopback_url("VANTOREL_TEST_HORIZONS_URL");
    settings.service.missions_config.default_url = loopback_url("VANTOREL_TEST_MISSIONS_URL");
    settings.version.url = loopback_url("VANTOREL_TEST_VERSION_URL");
    vantorel::shell::main_entry(std::move(settings));
}
