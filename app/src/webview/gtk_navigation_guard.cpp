#include "webview/gtk_navigation_guard.hpp"

#include <string_view>

#include "webview/app_origin.hpp"
#include "webview/gtk_gobject_ptr.hpp"
#include "webview/link_out.hpp"

namespace vantorel::webview {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void on_link_opened(GObject*, GAsyncResult* result, gpointer data) {
    GCharPtr uri(static_cast<char*>(data));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error)) return;
    GErrorPtr owner(error);
    report_link_not_opened(uri.get(), error ? error->message : "unknown error");
}

// Launched without waiting, and told how it went: gtk_show_uri_on_window reports a link that no
// application can open as opened.
void open_in_browser(GtkWidget* top, const char* uri) {
    GObjectPtr<GdkAppLaunchContext> context(
        gdk_display_get_app_launch_context(gtk_widget_get_display(top)));
    gdk_app_launch_context_set_timestamp(context.get(), GDK_CURRENT_TIME);
    g_app_info_launch_default_for_uri_async(uri, G_APP_LAUNCH_CONTEXT(context.get()), nullptr,
                                            &on_link_opened, g_strdup(uri));
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view uri = raw ? raw : "";
    // Only the app's own pages, about: pages not either: the decision does not say which frame
    // it is for, and an about: page in the top frame would leave a blank window.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // A link out of the app opens in the desktop's browser, and only on the user's click.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if ((starts_with(uri, "https://") || starts_with(uri, "http://")) &&
        webkit_navigation_action_is_user_gesture(action) && GTK_IS_WINDOW(top))
        open_in_browser(top, raw);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), nullptr);
}

}  // namespace vantorel::webview
