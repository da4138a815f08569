// The vantorel program for the window tests: its remote endpoints come from the environment the
// test sets, and only loopback addresses are taken. This build is never installed.
#include <cstdio>

#include "common/env.hpp"
#include "program/allocator_probe.hpp"
#include "program/loopback_settings.hpp"
#include "shell/run.hpp"

int main() {
    auto settings = vantorel::testing::loopback_shell_settings();
    // On request the running program tells, as its window is built, whether the allocator took
    // the thresholds of its start.
    if (vantorel::env_text("VANTOREL_TEST_ALLOCATOR_PROBE")) {
        settings.native_hooks.web_context_created = [](WebKitWebContext*) {
            const auto line = describe(vantorel::testing::probe_allocator()) + "\n";
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
        };
    }
    vantorel::shell::main_entry(std::move(settings));
}
