#pragma once
// The web context every window of the application shares: the app scheme that serves the
// embedded assets, and the data folder. GTK thread only.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "common/result.hpp"
#include "config/app_context.hpp"
#include "webview/asset_server.hpp"
#include "webview/gtk_gobject_ptr.hpp"
#include "webview/native_hooks.hpp"

namespace vantorel::webview {

class GtkWebContext {
  public:
    static Result<std::unique_ptr<GtkWebContext>, std::string> create(
        const config::AppContext& context, const NativeHooks& hooks);
    WebKitWebContext* get() const { return context_.get(); }

  private:
    explicit GtkWebContext(const config::AppContext& context);
    static void serve(WebKitURISchemeRequest* request, gpointer self);

    AssetServer server_;
    GObjectPtr<WebKitWebContext> context_;
};

}  // namespace vantorel::webview
