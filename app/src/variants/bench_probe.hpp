#pragma once
// The benchmark build only: the page reports once its mission cards are drawn and two animation
// frames have passed (the cards are then on screen), and the program prints that moment as
// "bench: first-paint <ns>" on standard output, <ns> on CLOCK_MONOTONIC. GTK thread only.
#include <webkit2/webkit2.h>

namespace vantorel::variants {

// Adds the reporting script (app origin, top frame) and its message handler to the manager.
void bench_probe_install(WebKitUserContentManager* manager, const char* app_origin);

}  // namespace vantorel::variants
