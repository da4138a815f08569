#pragma once
// The automation build only: lets WebKitWebDriver drive the program's own window. The driver's
// session gets the window's web view instead of a new one. GTK thread only.
#include <webkit2/webkit2.h>

namespace vantorel::variants {

// The construct value of the web view's "is-controlled-by-automation".
inline constexpr gboolean kControlledByAutomation = TRUE;

// Allows automation on the context and answers each session's request for a web view with the
// view registered by automation_register_view.
void automation_allow(WebKitWebContext* context);

// The program's web view, handed to the driver's sessions. The context keeps a weak pointer.
void automation_register_view(WebKitWebView* view);

}  // namespace vantorel::variants
