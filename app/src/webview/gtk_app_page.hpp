#pragma once
// The app's own pages in a web view: the scripts put into them, and the test that a view shows
// one. GTK thread only.
#include <webkit2/webkit2.h>

#include <string_view>

namespace vantorel::webview {

// Adds a script that runs in the top frame of the app's own pages, before any of their scripts.
void add_app_page_script(WebKitUserContentManager* content, std::string_view source);

// The view's current page is on the app origin.
bool shows_app_page(WebKitWebView* view);

}  // namespace vantorel::webview
