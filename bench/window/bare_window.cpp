// The peer of the whole-program benchmark: a bare GTK 3 window with a WebKitGTK web view that
// serves one small page from a custom scheme. The page posts a message two animation frames after
// it was parsed (its first frame is then on screen); the program prints that moment as
// "bench: first-paint <ns>", <ns> on CLOCK_MONOTONIC, and runs until its window closes or it is
// signalled.
//
//   bare_window [--page FILE] [--paint-only]
//
// --page serves FILE instead (bench/window/repaint_cost.mjs: pages that change something at a set
// rate; such a page posts "first-paint" itself). --paint-only renders as the program does on a
// machine without a GPU render node: no compositing, no accelerated canvas.
#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kPage = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Bare</title>
<style>body{margin:0;background:#0a0e17;color:#e2e8f0;font-family:monospace}
.card{margin:8px;padding:10px;background:#1a2332;border:1px solid #1e2d3d;border-radius:6px}</style>
</head><body><h1>Bare page</h1><div class="card">One small page from a custom scheme.</div>
<script>
requestAnimationFrame(() => requestAnimationFrame(() =>
  window.webkit.messageHandlers.bench.postMessage("first-paint")));
</script></body></html>
)";

template <class T>
struct GObjectUnref {
    void operator()(T* p) const { g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// The page served: the built-in one, or the file given with --page.
std::string page_text{kPage};

void serve_page(WebKitURISchemeRequest* request, gpointer) {
    GObjectPtr<GInputStream> body(g_memory_input_stream_new_from_data(
        page_text.data(), static_cast<gssize>(page_text.size()), nullptr));
    webkit_uri_scheme_request_finish(request, body.get(), static_cast<gint64>(page_text.size()),
                                     "text/html");
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    std::printf("bench: first-paint %lld\n", monotonic_ns());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bare_window: cannot open the display\n");
        return 1;
    }
    bool paint_only = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--paint-only") == 0) {
            paint_only = true;
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "bare_window: cannot read %s\n", argv[i]);
                return 1;
            }
            page_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            std::fprintf(stderr, "usage: bare_window [--page FILE] [--paint-only]\n");
            return 2;
        }
    }
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "bare", serve_page, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), "bare");

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    g_signal_connect(content.get(), "script-message-received::bench", G_CALLBACK(on_painted),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(content.get(), "bench");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare");
    gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    // The window owns the view; the view holds its own reference to the content manager.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content.get(), nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    if (paint_only) {
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
