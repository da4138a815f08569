// The vantorel program. Command-line arguments have no effect.
#include "shell/run.hpp"

int main() {
    vantorel::shell::main_entry(vantorel::shell::ShellSettings{});
}
