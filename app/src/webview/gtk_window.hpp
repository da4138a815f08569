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
#include "webview/gobject_ptr.hpp"
#include "webview/gtk_bridge.hpp"
#include "webview/gtk_event_delivery.hpp"
#include "webview/gtk_web_context.hpp"
#include "webview/native_hooks.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

class GtkAppWindow final : public WindowPort {
  public:
    // Creates and shows the window and starts loading its page. `on_destroyed` runs once the
    // window is gone.
    static Result<std::unique_ptr<GtkAppWindow>, std::string> create(
        const config::AppContext& context, const config::WindowSettings& settings,
        GtkWebContext& web_context, const CommandRouter& router, const NativeHooks& hooks,
        std::function<void()> on_destroyed);
    ~GtkAppWindow() override;

    std::shared_ptr<EventDelivery> delivery() const { return delivery_; }
    WebKitWebView* web_view() const { return view_; }
    GtkWindow* gtk_window() const { return window_; }

    // WindowPort (gtk_window_queries.cpp)
    std::string label() const override { return settings_.label; }
    std::string title() const override;
    PhysicalSize inner_size() const override;
    PhysicalSize outer_size() const override;
    PhysicalPosition inner_position() const override;
    PhysicalPosition outer_position() const override;
    bool flag(WindowFlag flag) const override;
    double scale_factor() const override;
    bool dark_theme() const override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> current_monitor() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    PhysicalPosition cursor_position() const override;
    void toggle_maximize() override;
    void close() override;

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
    std::shared_ptr<EventDelivery> delivery_ = std::make_shared<EventDelivery>();
    GtkBridge bridge_;
    bool destroyed_ = false;
    gint64 last_crash_reload_us_ = 0;  // monotonic time of the last reload after a crash
};

}  // namespace vantorel::webview
