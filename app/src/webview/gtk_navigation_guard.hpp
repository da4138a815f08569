#pragma once
// The navigation guard of a web view: its frames stay on the app origin; a link out of the app
// opens in the desktop's browser instead. GTK thread only.
#include <webkit2/webkit2.h>

namespace vantorel::webview {

void guard_navigation(WebKitWebView* view);

}  // namespace vantorel::webview
