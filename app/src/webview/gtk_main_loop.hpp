#pragma once
// Handing work to the GTK thread from any thread.
#include <functional>

namespace vantorel::webview {

// Runs `work` later on the GTK thread (never inline, never waiting). The main loop owns the
// callable and frees it with its source.
void post_to_gtk(std::function<void()> work);

}  // namespace vantorel::webview
