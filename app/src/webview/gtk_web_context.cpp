#include "webview/gtk_web_context.hpp"

#include <libsoup/soup.h>

#include "webview/app_origin.hpp"

namespace vantorel::webview {
namespace {

// WebKit's own memory-pressure handling in the web process: it measures the process's memory
// every 30 s and, above the conservative share of the limit, releases the engine's caches at each
// measurement. Its default limit lies at gigabytes, which the page never nears, so nothing
// was ever released. 128 MiB at 0.33 releases from about 42 MiB on, a little above the page's
// working floor of about 31 MiB. The strict share stays far above anything the page uses: held
// there at every measurement (in a soak with a 60 MiB limit), the web process grew by about
// 5 MiB a minute instead of shrinking.
constexpr guint kWebProcessMemoryLimitMiB = 128;
constexpr double kConservativeShare = 0.33;
constexpr double kStrictShare = 0.9;

WebKitMemoryPressureSettings* web_process_memory_settings() {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, kWebProcessMemoryLimitMiB);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservativeShare);
    webkit_memory_pressure_settings_set_strict_threshold(settings, kStrictShare);
    return settings;
}

}  // namespace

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
    WebKitMemoryPressureSettings* memory = web_process_memory_settings();
    self->context_ = adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                        "memory-pressure-settings", memory, nullptr)));
    webkit_memory_pressure_settings_free(memory);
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

}  // namespace vantorel::webview
