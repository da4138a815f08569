// The program's automation and benchmark builds: loopback endpoints from the environment and the
// build's native hooks. Never installed.
#include "program/loopback_settings.hpp"
#include "program/variants/native_hooks.hpp"
#include "shell/run.hpp"

int main() {
    auto settings = vantorel::testing::loopback_shell_settings();
    settings.native_hooks = vantorel::variants::variant_hooks();
    vantorel::shell::main_entry(std::move(settings));
}
