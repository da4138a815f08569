/*
 * Builds a GTK window around a WebKit web view and takes it apart again when either side ends
 * first. create runs the constructor and then build, which prepares the content manager before the
 * view, since the view takes it at construction, and loads the page once guard, hooks, bridge and
 * delivery are in place. From then on GTK and WebKit signals drive the static handlers, which get
 * the object back through their data pointer. Closing the window and deleting the object both end
 * in on_destroy, and destroyed_ makes its work happen once.
 */
#include "webview/gtk_window.hpp"

#include "webview/app_origin.hpp"
#include "webview/gtk_app_page.hpp"
#include "webview/gtk_navigation_guard.hpp"
#include "webview/page_scripts.hpp"
#include "webview/render_mode.hpp"

namespace vantorel::webview {
namespace {

#ifdef NDEBUG
// Decides whether the developer tools are on when the window's settings leave devtools unset.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// Must equal the handler name that backdrop_watch_script posts to. It serves both to register the
// handler and as the detail of the signal build connects, so the two cannot drift apart.
constexpr const char* kCompositingHandler = "vantorelCompositing";

// Drops are the window's, and it does nothing with them: the no-drop answer while a drag
// passes, and a drop that arrives all the same is finished unused.
gboolean refuse_drag(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
    // An action of 0 tells the drag source that nothing would be accepted here.
    gdk_drag_status(context, GdkDragAction(0), time);
    return TRUE;
}

gboolean finish_drop_unused(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
    // The first FALSE reports the drop as failed, the second tells the source not to delete its
    // data, so a move loses nothing.
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
}

// The web view is no drop target, so a dragged file neither becomes a navigation nor reaches
// the page; the window takes every drop in its place.
void take_drops(GtkWindow* window, WebKitWebView* view) {
    // Needs the finished view, because WebKit makes it a drop target while constructing it.
    gtk_drag_dest_unset(GTK_WIDGET(view));
    // With no default behaviour GTK answers nothing by itself, so the two handlers below have to
    // reply to each motion and drop.
    gtk_drag_dest_set(GTK_WIDGET(window), GtkDestDefaults(0), nullptr, 0, GDK_ACTION_COPY);
    g_signal_connect(window, "drag-motion", G_CALLBACK(&refuse_drag), nullptr);
    g_signal_connect(window, "drag-drop", G_CALLBACK(&finish_drop_unused), nullptr);
}

}  // namespace

// The bridge receives port_ and the listeners inside delivery_, so both must be declared before
// bridge_ in the class: members are built in declaration order, not in the order of this list.
GtkAppWindow::GtkAppWindow(const config::WindowSettings& settings, const CommandRouter& router,
                           std::function<void()> on_destroyed)
    : settings_(settings),
      on_destroyed_(std::move(on_destroyed)),
      bridge_(settings.label, router, port_, delivery_->listeners) {}

// Destroying a window that is still open emits "destroy", so on_destroy, and with it
// on_destroyed_, runs inside this call while the members still exist. The two lines after it also
// cover an object whose window was never made.
GtkAppWindow::~GtkAppWindow() {
    if (window_ && !destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
    bridge_.detach();
    if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
}

// If build fails after the window was made, dropping self destroys that window, so on_destroyed
// can run before the caller sees the error.
Result<std::unique_ptr<GtkAppWindow>, std::string> GtkAppWindow::create(
    const config::AppContext& context, const config::WindowSettings& settings,
    GtkWebContext& web_context, const CommandRouter& router, const NativeHooks& hooks,
    std::function<void()> on_destroyed) {
    std::unique_ptr<GtkAppWindow> self(new GtkAppWindow(settings, router, std::move(on_destroyed)));
    auto built = self->build(context, web_context, hooks);
    if (!built) return err(std::move(built).error());
    return self;
}

// The order matters: the content manager gets its scripts and handlers before the view exists, and
// loading starts last.
Status<std::string> GtkAppWindow::build(const config::AppContext& context,
                                        GtkWebContext& web_context, const NativeHooks& hooks) {
    const auto& s = settings_;
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (!window_) return err(std::string("cannot create the window"));
    // Connected before the steps that can fail, so a half-built window is also cleaned up through
    // on_destroy.
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
    gtk_window_set_title(window_, s.title.c_str());
    gtk_window_set_default_size(window_, s.width, s.height);
    // One limit is enough. With only min_width set to 400 the hint becomes 400 by 0, which leaves
    // the height free.
    if (s.min_width || s.min_height) {
        GdkGeometry hints{};
        hints.min_width = s.min_width.value_or(0);
        hints.min_height = s.min_height.value_or(0);
        gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(window_, s.resizable);
    gtk_window_set_decorated(window_, s.decorations);
    gtk_window_set_deletable(window_, s.closable);
    gtk_window_set_skip_taskbar_hint(window_, s.skip_taskbar);
    gtk_window_set_keep_above(window_, s.always_on_top);
    gtk_window_set_accept_focus(window_, TRUE);
    gtk_window_set_focus_on_map(window_, s.focus);
    if (s.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    const auto& icon = context.default_window_icon;
    // The pixels are four bytes each without row padding, so a 32 by 32 icon needs exactly 4096
    // bytes. Any other length would make the pixbuf read wrongly, and the window then keeps the
    // default icon. The std::size_t start keeps the product from being computed in a narrower
    // type.
    if (icon.width > 0 && icon.rgba.size() == std::size_t{icon.width} * icon.height * 4) {
        GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
        GObjectPtr<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new_from_bytes(
            pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
            static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
        // The pixbuf holds its own reference to the bytes, which are a copy of the icon data, so
        // this one can go.
        g_bytes_unref(pixels);
        gtk_window_set_icon(window_, pixbuf.get());
    }

    content_ = adopt(webkit_user_content_manager_new());
    if (auto attached = bridge_.attach(content_.get(), context.global_script); !attached)
        return attached;
    const bool software = machine_render_mode() == RenderMode::Software;
    if (software) {
        add_app_page_script(content_.get(), backdrop_watch_script());
        webkit_user_content_manager_register_script_message_handler(content_.get(),
                                                                    kCompositingHandler);
        // The signal's detail limits on_compositing to messages of this one handler.
        const std::string watch = std::string("script-message-received::") + kCompositingHandler;
        g_signal_connect(content_.get(), watch.c_str(), G_CALLBACK(&GtkAppWindow::on_compositing),
                         this);
    }

    if (hooks.content_manager_created) hooks.content_manager_created(content_.get());

    // Context and content manager can only be given at construction, hence g_object_new with
    // properties. The new view's reference is floating until gtk_container_add hands it to the
    // window.
    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(), "user-content-manager",
                     content_.get(), "is-controlled-by-automation",
                     static_cast<gboolean>(hooks.controlled_by_automation), nullptr));
    if (!view_) return err(std::string("cannot create the web view"));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, s.devtools.value_or(kDebugBuild));
    if (software) {
        // Composited only while the page asks for it (on_compositing).
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    }
    // Installed before the load below, so the first navigation passes the guard as well.
    guard_navigation(view_);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkAppWindow::on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(&GtkAppWindow::on_web_process_terminated), this);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    take_drops(window_, view_);

    if (hooks.web_view_created) hooks.web_view_created(view_);
    bridge_.set_view(view_);
    // Delivery and port learn their targets before the page loads. on_destroy sets both back to
    // null.
    delivery_->view = view_;
    port_.set_window(window_);
    const std::string uri = std::string(kAppOrigin) + "/" + s.page;
    webkit_web_view_load_uri(view_, uri.c_str());

    // GTK remembers both requests for a window not yet shown, so it appears in its final state.
    if (s.maximized) gtk_window_maximize(window_);
    if (s.fullscreen) gtk_window_fullscreen(window_);
    if (s.visible) gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return Unit{};
}

void GtkAppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A new document has none of the old one's callbacks, and a bridge of its own.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // Commit is the moment the new document replaces the old one. Clearing at the start of a load
    // would take the listeners from a page that stays when the load fails.
    auto* self = static_cast<GtkAppWindow*>(data);
    self->delivery_->listeners.clear();
    self->bridge_.new_document();
}

void GtkAppWindow::on_compositing(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                  gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    // The view may show a page that is not the app's, and such a page must not switch the
    // rendering policy.
    if (!self->view_ || !shows_app_page(self->view_)) return;
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    // jsc_value_to_boolean converts any value, so a non-empty string would count as true without
    // this check.
    if (!jsc_value_is_boolean(value)) return;
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(self->view_), jsc_value_to_boolean(value)
                                                       ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                       : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

// A page whose web process crashed (or was ended for its memory) is loaded again, else the window
// stays blank for the rest of the run. A page that crashes again within 10 s is left as it is.
void GtkAppWindow::on_web_process_terminated(WebKitWebView* view,
                                             WebKitWebProcessTerminationReason reason,
                                             gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    // An end requested through the API is no crash, and a window being torn down has nothing to
    // reload.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->destroyed_) return;
    constexpr gint64 kMinReloadGapUs = 10 * G_USEC_PER_SEC;
    const gint64 now = g_get_monotonic_time();
    // Zero means no reload so far. The gap counts from the last reload: after one at 100 s, a
    // crash at 104 s is left alone, while one at 110 s reloads again. The monotonic clock keeps
    // changes of the system time out of this.
    if (self->last_crash_reload_us_ != 0 && now - self->last_crash_reload_us_ < kMinReloadGapUs)
        return;
    self->last_crash_reload_us_ = now;
    webkit_web_view_reload(view);
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    // GTK may emit "destroy" more than once for a widget, and on_destroyed_ must count the window
    // a single time.
    if (self->destroyed_) return;
    self->destroyed_ = true;
    // Others may hold delivery_ beyond this object, so it must lose the view before the view dies.
    self->delivery_->view = nullptr;
    self->port_.set_window(nullptr);
    self->bridge_.detach();
    // content_ has a reference of its own and can outlive the window, so its handlers would
    // otherwise keep a stale self.
    if (self->content_) g_signal_handlers_disconnect_by_data(self->content_.get(), self);
    self->view_ = nullptr;
    self->window_ = nullptr;
    // Comes last, when the pointers are already null, so the callback finds the object in its
    // closed state.
    if (self->on_destroyed_) self->on_destroyed_();
}

}  // namespace vantorel::webview
