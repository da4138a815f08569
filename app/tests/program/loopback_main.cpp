// The vantorel program for the window tests: its remote endpoints come from the environment the
// test sets, and only loopback addresses are taken. This build is never installed.
#include "program/loopback_settings.hpp"
#include "shell/run.hpp"

int main() {
    vantorel::shell::main_entry(vantorel::testing::loopback_shell_settings());
}
