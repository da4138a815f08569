#pragma once
// The page-side scripts the framework puts into its own pages before any page script runs.
#include <string_view>

namespace vantorel::webview {

// Installs window.__VANTOREL_INTERNALS__: invoke, transformCallback, unregisterCallback and
// runCallback over the web view's message channel.
std::string_view bridge_script();

// Installs window.__VANTOREL__ (core, event, app, window) on top of the bridge.
std::string_view global_api_script();

// Posts true or false to the "vantorelCompositing" handler whenever the page starts or stops
// showing an element with a backdrop filter.
std::string_view backdrop_watch_script();

}  // namespace vantorel::webview
