#pragma once
// One application window: a GTK window holding a WebKit web view that loads its page from the
// app scheme, with the bridge, the navigation guard and event delivery attached. GTK thread only.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "common/result.hpp"
#include "config/app_context.hpp"
#include "webview/app_origin.hpp"
#include "webview/command_router.hpp"
#include "webview/gtk_bridge.hpp"
#include "webview/gtk_event_delivery.hpp"
#include "webview/gtk_gobject_ptr.hpp"
#include "webview/gtk_web_context.hpp"
#include "webview/gtk_window_port.hpp"
#include "webview/native_hooks.hpp"

namespace vantorel::webview {

class GtkAppWindow final {
  public:
    // Creates and shows the window and starts loading its page. `on_destroyed` runs once the
    // window is gone.
    static Result<std::unique_ptr<GtkAppWindow>, std::string> create(
        const config::AppContext& context, const config::WindowSettings& settings,
        GtkWebContext& web_context, const CommandRouter& router, const NativeHooks& hooks,
        std::function<void()> on_destroyed);
    ~GtkAppWindow();

    std::shared_ptr<EventDelivery> delivery() const { return delivery_; }
    WebKitWebView* web_view() const { return view_; }
    GtkWindow* gtk_window() const { return window_; }

  private:
    GtkAppWindow(const config::WindowSettings& settings, const CommandRouter& router,
                 std::function<void()> on_destroyed);
    Status<std::string> build(const config::AppContext& context, GtkWebContext& web_context,
                              const NativeHooks& hooks);

    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_compositing(WebKitUserContentManager*, WebKitJavascriptResult* message,
                               gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    config::WindowSettings settings_;
    std::function<void()> on_destroyed_;
    GtkWindow* window_ = nullptr;    // owned by GTK until destroyed
    WebKitWebView* view_ = nullptr;  // owned by the window
    GObjectPtr<WebKitUserContentManager> content_;
    GtkWindowPort port_{settings_};
    std::shared_ptr<EventDelivery> delivery_ = std::make_shared<EventDelivery>();
    GtkBridge bridge_;
    bool destroyed_ = false;
    gint64 last_crash_reload_us_ = 0;  // monotonic time of the last reload after a crash
};

}  // namespace vantorel::webview
