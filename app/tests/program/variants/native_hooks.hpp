#pragma once
// The automation build (the end-to-end test's) and the benchmark build of the program: the
// loopback build with native hooks into its window. Each build links one definition of
// variant_hooks: automation.cpp or bench/window/bench_probe.cpp. GTK thread only.
#include "webview/native_hooks.hpp"

namespace vantorel::variants {

webview::NativeHooks variant_hooks();

}  // namespace vantorel::variants
