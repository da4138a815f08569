#include "webview/gtk_window.hpp"

#include <libsoup/soup.h>

#include <cmath>

#include "webview/gtk_main_loop.hpp"
#include "webview/page_scripts.hpp"
#include "webview/render_mode.hpp"

namespace vantorel::webview {
namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

std::string owned_text(gchar* s) {
    GCharPtr owner(s);
    return s ? std::string(s) : std::string();
}

constexpr const char* kCompositingHandler = "vantorelCompositing";

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// One pending reply of the page's message channel, released on the GTK thread.
struct ReplyBox {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
};

std::shared_ptr<ReplyBox> keep_reply(WebKitScriptMessageReply* reply, JSCContext* js) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(js);
    return std::shared_ptr<ReplyBox>(new ReplyBox{reply, js}, [](ReplyBox* box) {
        post_to_gtk([box] {
            webkit_script_message_reply_unref(box->reply);
            g_object_unref(box->js);
            delete box;
        });
    });
}

// The answer travels as one JSON text that the bridge decodes: {"ok":..,"value"|"error":..}.
void send_reply(const std::shared_ptr<ReplyBox>& box, bool ok, const std::string& json) {
    const std::string envelope =
        ok ? "{\"ok\":true,\"value\":" + json + "}" : "{\"ok\":false,\"error\":" + json + "}";
    GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(box->js, envelope.c_str()));
    webkit_script_message_reply_return_value(box->reply, value.get());
}

void drain(const std::shared_ptr<EventDelivery>& delivery) {
    std::vector<EventDelivery::Pending> batch;
    {
        std::lock_guard lock(delivery->mutex);
        batch.swap(delivery->queue);
        delivery->drain_posted = false;
    }
    WebKitWebView* view = delivery->view;
    if (!view) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !is_app_uri(uri)) return;
    static constexpr std::string_view kBody =
        "const bridge = window.__VANTOREL_INTERNALS__;"
        "if (bridge) bridge.runCallback(handler, {event, id: eventId, payload: "
        "JSON.parse(payload)});";
    for (const auto& pending : batch) {
        for (const auto& target : pending.targets) {
            GVariantBuilder args;
            g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&args, "{sv}", "handler",
                                  g_variant_new_double(static_cast<double>(target.callback_id)));
            g_variant_builder_add(&args, "{sv}", "eventId",
                                  g_variant_new_double(static_cast<double>(target.event_id)));
            g_variant_builder_add(&args, "{sv}", "event",
                                  g_variant_new_string(pending.event.c_str()));
            g_variant_builder_add(&args, "{sv}", "payload",
                                  g_variant_new_string(pending.payload.c_str()));
            webkit_web_view_call_async_javascript_function(
                view, kBody.data(), static_cast<gssize>(kBody.size()), g_variant_builder_end(&args),
                nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

}  // namespace

bool is_app_uri(std::string_view uri) {
    return starts_with(uri, kAppOrigin) && uri.size() > kAppOrigin.size() &&
           uri[kAppOrigin.size()] == '/';
}

void deliver_event(const std::shared_ptr<EventDelivery>& delivery, std::string event,
                   std::string payload) {
    // Only the listeners that exist now hear it: nothing is kept for later ones.
    auto targets = delivery->listeners.targets(event);
    if (targets.empty()) return;
    bool post = false;
    {
        std::lock_guard lock(delivery->mutex);
        delivery->queue.push_back({std::move(targets), std::move(event), std::move(payload)});
        post = !std::exchange(delivery->drain_posted, true);
    }
    if (post)
        post_to_gtk([weak = std::weak_ptr(delivery)] {
            if (auto d = weak.lock()) drain(d);
        });
}

// ---- web context and the app scheme

GtkWebContext::GtkWebContext(const config::AppContext& context)
    : server_(context.assets, context.config.csp) {}

Result<std::unique_ptr<GtkWebContext>, std::string> GtkWebContext::create(
    const config::AppContext& context, const NativeHooks& hooks) {
    std::unique_ptr<GtkWebContext> self(new GtkWebContext(context));
    const bool incognito = !context.config.windows.empty() && context.config.windows[0].incognito;
    GObjectPtr<WebKitWebsiteDataManager> data;
    if (incognito) {
        data = adopt(webkit_website_data_manager_new_ephemeral());
    } else {
        // Storage kept between runs, in the application's folder under the XDG directories.
        const std::string& id = context.config.identifier;
        GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
        GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
        data = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.get(),
                                                     "base-cache-directory", cache_dir.get(),
                                                     nullptr));
    }
    if (!data) return err(std::string("cannot create the web view's data manager"));
    self->context_ = adopt(webkit_web_context_new_with_website_data_manager(data.get()));
    if (!self->context_) return err(std::string("cannot create the web context"));
    // The pages come from the embedded assets: no browsing caches.
    webkit_web_context_set_cache_model(self->context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(self->context_.get(), scheme.c_str(),
                                           &GtkWebContext::serve, self.get(), nullptr);
    auto* security = webkit_web_context_get_security_manager(self->context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (hooks.web_context_created) hooks.web_context_created(self->context_.get());
    return self;
}

void GtkWebContext::serve(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkWebContext*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = self->server_.serve(path ? path : "");
    std::string body = asset ? std::move(asset->body) : std::string("asset not found");
    const gsize size = body.size();
    auto* heap = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        heap->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, heap);
    GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> response =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (asset) {
        webkit_uri_scheme_response_set_content_type(response.get(), asset->mime_type.c_str());
        if (asset->csp)
            soup_message_headers_append(headers, "Content-Security-Policy", asset->csp->c_str());
    } else {
        webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
        webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// ---- the window

GtkAppWindow::GtkAppWindow(const config::WindowSettings& settings, const CommandRouter& router,
                           std::function<void()> on_destroyed)
    : settings_(settings), router_(router), on_destroyed_(std::move(on_destroyed)) {}

GtkAppWindow::~GtkAppWindow() {
    if (window_ && !destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
    if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
}

Result<std::unique_ptr<GtkAppWindow>, std::string> GtkAppWindow::create(
    const config::AppContext& context, const config::WindowSettings& settings,
    GtkWebContext& web_context, const CommandRouter& router, const NativeHooks& hooks,
    std::function<void()> on_destroyed) {
    std::unique_ptr<GtkAppWindow> self(new GtkAppWindow(settings, router, std::move(on_destroyed)));
    auto built = self->build(context, web_context, hooks);
    if (!built) return err(std::move(built).error());
    return self;
}

Status<std::string> GtkAppWindow::build(const config::AppContext& context,
                                        GtkWebContext& web_context, const NativeHooks& hooks) {
    const auto& s = settings_;
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (!window_) return err(std::string("cannot create the window"));
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
    gtk_window_set_title(window_, s.title.c_str());
    gtk_window_set_default_size(window_, s.width, s.height);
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
    if (icon.width > 0 && icon.rgba.size() == std::size_t{icon.width} * icon.height * 4) {
        GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
        GObjectPtr<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new_from_bytes(
            pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
            static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
        g_bytes_unref(pixels);
        gtk_window_set_icon(window_, pixbuf.get());
    }

    // The bridge goes into the app's own pages only, before any of their scripts.
    content_ = adopt(webkit_user_content_manager_new());
    const std::string allow = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    const auto add_script = [&](std::string_view source) {
        const std::string text(source);
        WebKitUserScript* script = webkit_user_script_new(
            text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
        webkit_user_content_manager_add_script(content_.get(), script);
        webkit_user_script_unref(script);
    };
    add_script(bridge_script());
    if (!context.global_script.empty()) add_script(context.global_script);
    const bool software = machine_render_mode() == RenderMode::Software;
    if (software) {
        add_script(backdrop_watch_script());
        webkit_user_content_manager_register_script_message_handler(content_.get(),
                                                                    kCompositingHandler);
        const std::string watch = std::string("script-message-received::") + kCompositingHandler;
        g_signal_connect(content_.get(), watch.c_str(), G_CALLBACK(&GtkAppWindow::on_compositing),
                         this);
    }
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(
            content_.get(), kMessageHandler, nullptr))
        return err(std::string("cannot register the command channel"));
    const std::string signal =
        std::string("script-message-with-reply-received::") + kMessageHandler;
    g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(&GtkAppWindow::on_message), this);

    if (hooks.content_manager_created) hooks.content_manager_created(content_.get());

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
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkAppWindow::on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkAppWindow::on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(&GtkAppWindow::on_web_process_terminated), this);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    if (hooks.web_view_created) hooks.web_view_created(view_);
    delivery_->view = view_;
    delivery_->window = window_;
    const std::string uri = std::string(kAppOrigin) + "/" + s.page;
    webkit_web_view_load_uri(view_, uri.c_str());

    if (s.maximized) gtk_window_maximize(window_);
    if (s.fullscreen) gtk_window_fullscreen(window_);
    if (s.visible) gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return Unit{};
}

gboolean GtkAppWindow::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    auto box = keep_reply(reply, jsc_value_get_context(message));
    Responder responder([box](bool ok, std::string json) {
        post_to_gtk([box, ok, json = std::move(json)] { send_reply(box, ok, json); });
    });
    if (!self->view_ || !jsc_value_is_object(message)) {
        responder.reject("invalid message");
        return TRUE;
    }
    // The sender is the page the view shows: the window navigates only within the app origin,
    // and the bridge is only in the top frame of its pages.
    const char* uri = webkit_web_view_get_uri(self->view_);
    Caller caller{self->settings_.label, self->settings_.label, uri && is_app_uri(uri)};

    GObjectPtr<JSCValue> cmd = adopt(jsc_value_object_get_property(message, "cmd"));
    GObjectPtr<JSCValue> args = adopt(jsc_value_object_get_property(message, "args"));
    if (!cmd || !jsc_value_is_string(cmd.get())) {
        responder.reject("invalid message");
        return TRUE;
    }
    PageCall call{owned_text(jsc_value_to_string(cmd.get())), {}, responder};
    if (args && jsc_value_is_typed_array(args.get())) {
        gsize length = 0;
        const auto* bytes =
            static_cast<const char*>(jsc_value_typed_array_get_data(args.get(), &length));
        call.body = {InvokeBody::Kind::Raw, std::string(bytes, length)};
    } else if (args && !jsc_value_is_undefined(args.get()) && !jsc_value_is_null(args.get())) {
        call.body = {InvokeBody::Kind::Json, owned_text(jsc_value_to_json(args.get(), 0))};
        if (call.body.data.empty()) call.body.data = "{}";
    } else {
        call.body = {InvokeBody::Kind::Json, "{}"};
    }
    self->router_.route(std::move(call), caller, *self, self->delivery_->listeners);
    return TRUE;
}

gboolean GtkAppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view uri = raw ? raw : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        (is_app_uri(uri) || uri == "about:blank" || uri == "about:srcdoc")) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // A link out of the app opens in the desktop's browser, and only on the user's click.
    if ((starts_with(uri, "https://") || starts_with(uri, "http://")) &&
        webkit_navigation_action_is_user_gesture(action) && self->window_) {
        GError* error = nullptr;
        gtk_show_uri_on_window(self->window_, raw, GDK_CURRENT_TIME, &error);
        GErrorPtr owner(error);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void GtkAppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A new document has none of the old one's callbacks.
    if (event == WEBKIT_LOAD_COMMITTED)
        static_cast<GtkAppWindow*>(data)->delivery_->listeners.clear();
}

void GtkAppWindow::on_compositing(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                  gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    if (!uri || !is_app_uri(uri)) return;
    JSCValue* value = webkit_javascript_result_get_js_value(message);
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
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->destroyed_) return;
    constexpr gint64 kMinReloadGapUs = 10 * G_USEC_PER_SEC;
    const gint64 now = g_get_monotonic_time();
    if (self->last_crash_reload_us_ != 0 && now - self->last_crash_reload_us_ < kMinReloadGapUs)
        return;
    self->last_crash_reload_us_ = now;
    webkit_web_view_reload(view);
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (self->destroyed_) return;
    self->destroyed_ = true;
    self->delivery_->view = nullptr;
    self->delivery_->window = nullptr;
    if (self->content_) g_signal_handlers_disconnect_by_data(self->content_.get(), self);
    self->view_ = nullptr;
    self->window_ = nullptr;
    if (self->on_destroyed_) self->on_destroyed_();
}

// ---- window queries

namespace {

// GTK's logical pixels to device pixels.
template <class Physical>
Physical scaled(int a, int b, double factor) {
    return {static_cast<int>(std::lround(a * factor)), static_cast<int>(std::lround(b * factor))};
}

}  // namespace

std::string GtkAppWindow::title() const {
    const char* t = window_ ? gtk_window_get_title(window_) : nullptr;
    return t ? t : "";
}

double GtkAppWindow::scale_factor() const {
    return window_ ? gtk_widget_get_scale_factor(GTK_WIDGET(window_)) : 1.0;
}

PhysicalSize GtkAppWindow::inner_size() const {
    int w = 0, h = 0;
    if (window_) gtk_window_get_size(window_, &w, &h);
    return scaled<PhysicalSize>(w, h, scale_factor());
}

PhysicalSize GtkAppWindow::outer_size() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    if (!gdk) return inner_size();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return scaled<PhysicalSize>(frame.width, frame.height, scale_factor());
}

PhysicalPosition GtkAppWindow::inner_position() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    int x = 0, y = 0;
    if (gdk) gdk_window_get_origin(gdk, &x, &y);
    return scaled<PhysicalPosition>(x, y, scale_factor());
}

PhysicalPosition GtkAppWindow::outer_position() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    if (!gdk) return inner_position();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return scaled<PhysicalPosition>(frame.x, frame.y, scale_factor());
}

bool GtkAppWindow::flag(WindowFlag which) const {
    if (!window_) return false;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
    switch (which) {
        case WindowFlag::AlwaysOnTop:
            return (state & GDK_WINDOW_STATE_ABOVE) != 0;
        case WindowFlag::Closable:
            return gtk_window_get_deletable(window_);
        case WindowFlag::Decorated:
            return gtk_window_get_decorated(window_);
        case WindowFlag::Enabled:
            return gtk_widget_get_sensitive(GTK_WIDGET(window_));
        case WindowFlag::Focused:
            return gtk_window_is_active(window_);
        case WindowFlag::Fullscreen:
            return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        case WindowFlag::Maximizable:
            return settings_.maximizable && gtk_window_get_resizable(window_);
        case WindowFlag::Maximized:
            return gtk_window_is_maximized(window_);
        case WindowFlag::Minimizable:
            return settings_.minimizable;
        case WindowFlag::Minimized:
            return (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        case WindowFlag::Resizable:
            return gtk_window_get_resizable(window_);
        case WindowFlag::Visible:
            return gtk_widget_get_visible(GTK_WIDGET(window_));
    }
    return false;
}

bool GtkAppWindow::dark_theme() const {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    gboolean prefer_dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme, nullptr);
    GCharPtr owner(theme);
    const std::string_view name = theme ? theme : "";
    return prefer_dark || (name.size() >= 5 && name.substr(name.size() - 5) == "-dark");
}

void GtkAppWindow::close() {
    // After the current call: the window goes as if its close button was pressed.
    post_to_gtk([weak = std::weak_ptr(delivery_)] {
        if (auto d = weak.lock(); d && d->window) gtk_window_close(d->window);
    });
}

}  // namespace vantorel::webview
