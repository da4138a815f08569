#pragma once
// One application window: a GTK window holding a WebKit web view that serves the embedded front
// end from the app scheme, carries the bridge, routes the page's command calls and receives the
// emitted events. GTK thread only.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "config/app_context.hpp"
#include "webview/asset_server.hpp"
#include "webview/command_router.hpp"
#include "webview/event_listeners.hpp"
#include "webview/gobject_ptr.hpp"
#include "webview/native_hooks.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

inline constexpr std::string_view kAppScheme = "vantorel";
inline constexpr std::string_view kAppOrigin = "vantorel://localhost";
inline constexpr const char* kMessageHandler = "vantorel";

// True for a URI of the app origin ("vantorel://localhost/...").
bool is_app_uri(std::string_view uri);

// The web context every window of the application shares: the app scheme, the data folder.
class GtkWebContext {
  public:
    static Result<std::unique_ptr<GtkWebContext>, std::string> create(
        const config::AppContext& context, const NativeHooks& hooks);
    WebKitWebContext* get() const { return context_.get(); }

  private:
    GtkWebContext(const config::AppContext& context);
    static void serve(WebKitURISchemeRequest* request, gpointer self);

    AssetServer server_;
    GObjectPtr<WebKitWebContext> context_;
};

// Queue of emitted events for one web view; filled from any thread, drained on the GTK thread.
struct EventDelivery {
    EventListeners listeners;
    std::mutex mutex;
    struct Pending {
        std::vector<ListenerTarget> targets;
        std::string event;
        std::string payload;
    };
    std::vector<Pending> queue;
    bool drain_posted = false;
    // GTK thread only; null once the window is gone.
    WebKitWebView* view = nullptr;
    GtkWindow* window = nullptr;
};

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

    // WindowPort
    std::string label() const override { return settings_.label; }
    std::string title() const override;
    PhysicalSize inner_size() const override;
    PhysicalSize outer_size() const override;
    PhysicalPosition inner_position() const override;
    PhysicalPosition outer_position() const override;
    bool flag(WindowFlag flag) const override;
    double scale_factor() const override;
    bool dark_theme() const override;
    void close() override;

  private:
    GtkAppWindow(const config::WindowSettings& settings, const CommandRouter& router,
                 std::function<void()> on_destroyed);
    Status<std::string> build(const config::AppContext& context, GtkWebContext& web_context,
                              const NativeHooks& hooks);

    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_compositing(WebKitUserContentManager*, WebKitJavascriptResult* message,
                               gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    config::WindowSettings settings_;
    const CommandRouter& router_;
    std::function<void()> on_destroyed_;
    GtkWindow* window_ = nullptr;    // owned by GTK until destroyed
    WebKitWebView* view_ = nullptr;  // owned by the window
    GObjectPtr<WebKitUserContentManager> content_;
    std::shared_ptr<EventDelivery> delivery_ = std::make_shared<EventDelivery>();
    bool destroyed_ = false;
    gint64 last_crash_reload_us_ = 0;  // monotonic time of the last reload after a crash
};

// Hands an emitted event to every window's listeners of its name, from any thread.
void deliver_event(const std::shared_ptr<EventDelivery>& delivery, std::string event,
                   std::string payload);

}  // namespace vantorel::webview
