#pragma once
// Hooks for special builds of the program (automation, benchmarks) into the native objects of
// the window. Called on the GTK thread while the web context and each window are built.
#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace vantorel::webview {

struct NativeHooks {
    std::function<void(WebKitWebContext*)> web_context_created;
    // Before the web view exists and its page loads.
    std::function<void(WebKitUserContentManager*)> content_manager_created;
    // Before the page starts loading.
    std::function<void(WebKitWebView*)> web_view_created;
    // Construct value of the web view's "is-controlled-by-automation".
    bool controlled_by_automation = false;
};

}  // namespace vantorel::webview
