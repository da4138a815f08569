// The automation build: WebKitWebDriver drives the program's own window. A driver's session that
// asks for a web view gets the window's view, created as controlled by automation.
#include <webkit2/webkit2.h>

#include "program/variants/native_hooks.hpp"

namespace vantorel::variants {
namespace {

constexpr const char* kViewKey = "vantorel-automation-view";

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer context) {
    // The session takes a reference of its own; the window keeps owning the view.
    return WEBKIT_WEB_VIEW(g_object_get_data(G_OBJECT(context), kViewKey));
}

void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer) {
    g_signal_connect_object(session, "create-web-view", G_CALLBACK(on_create_web_view), context,
                            static_cast<GConnectFlags>(0));
}

void forget_view(gpointer context, GObject*) {
    g_object_set_data(G_OBJECT(context), kViewKey, nullptr);
}

}  // namespace

webview::NativeHooks variant_hooks() {
    webview::NativeHooks hooks;
    hooks.controlled_by_automation = true;
    hooks.web_context_created = [](WebKitWebContext* context) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
    };
    // The context keeps a weak pointer to the view, for the sessions; the page's console goes to
    // standard output, where the end-to-end test looks for errors.
    hooks.web_view_created = [](WebKitWebView* view) {
        WebKitWebContext* context = webkit_web_view_get_context(view);
        g_object_set_data(G_OBJECT(context), kViewKey, view);
        webkit_settings_set_enable_write_console_messages_to_stdout(
            webkit_web_view_get_settings(view), TRUE);
        g_object_weak_ref(G_OBJECT(view), forget_view, context);
    };
    return hooks;
}

}  // namespace vantorel::variants
