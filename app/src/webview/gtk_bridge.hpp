#pragma once
// The command channel of one web view: the bridge scripts in the app's own pages and the
// message handler that hands each call to the router and sends its one answer back. GTK thread
// only.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "webview/command_router.hpp"
#include "webview/event_listeners.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

inline constexpr const char* kMessageHandler = "vantorel";

class GtkBridge {
  public:
    // `router`, `window` and `listeners` outlive the bridge.
    GtkBridge(std::string label, const CommandRouter& router, WindowPort& window,
              EventListeners& listeners)
        : label_(std::move(label)), router_(router), window_(window), listeners_(listeners) {}
    ~GtkBridge() { detach(); }
    GtkBridge(const GtkBridge&) = delete;
    GtkBridge& operator=(const GtkBridge&) = delete;

    // Puts the bridge (and `global_script`, when not empty) into the app's pages of `content`
    // and listens to its message channel.
    Status<std::string> attach(WebKitUserContentManager* content, std::string_view global_script);
    // The web view whose page the calls come from.
    void set_view(WebKitWebView* view) { view_ = view; }
    // Stops listening; later messages are not answered by this bridge.
    void detach();
    // A document was committed in the top frame: its bridge registers a new secret.
    void new_document();

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);

    std::string label_;
    const CommandRouter& router_;
    WindowPort& window_;
    EventListeners& listeners_;
    WebKitUserContentManager* content_ = nullptr;  // owned by the window
    WebKitWebView* view_ = nullptr;
    std::optional<std::string> secret_;  // of the current document's bridge
    bool awaiting_secret_ = false;
};

}  // namespace vantorel::webview
