#pragma once
// Where the automation build (the end-to-end test's) and the benchmark build of the program hook
// into the GTK window. Every other build gets the do-nothing versions below. GTK thread only.
#include <webkit2/webkit2.h>

#include <string_view>

namespace vantorel::variants {

#if defined(VANTOREL_AUTOMATION)
// The construct value of the web view's "is-controlled-by-automation".
inline constexpr gboolean kControlledByAutomation = TRUE;
// Allows automation on the context; a driver's session asking for a web view gets the one
// passed to view_created (automation.cpp).
void context_created(WebKitWebContext* context);
void view_created(WebKitWebView* view);
#else
inline constexpr gboolean kControlledByAutomation = FALSE;
inline void context_created(WebKitWebContext*) {}
inline void view_created(WebKitWebView*) {}
#endif

#if defined(VANTOREL_BENCHMARK)
// Adds the script that reports the first painted cards, and its handler (bench_probe.cpp).
void content_created(WebKitUserContentManager* manager, std::string_view app_origin);
#else
inline void content_created(WebKitUserContentManager*, std::string_view) {}
#endif

}  // namespace vantorel::variants
