// The benchmark build: the page reports once its mission cards are drawn and two animation frames
// have passed (the cards are then on screen), and the program prints that moment as
// "bench: first-paint <ns>" on standard output, <ns> on CLOCK_MONOTONIC.
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "program/variants/native_hooks.hpp"
#include "webview/gtk_window.hpp"

namespace vantorel::variants {
namespace {

struct GFree {
    void operator()(char* p) const { g_free(p); }
};

struct UserScriptUnref {
    void operator()(WebKitUserScript* s) const { webkit_user_script_unref(s); }
};

constexpr const char* kHandler = "vantorelBench";

// Waits for the first card of a mission (the placeholder card has no data-id). The steps before
// it are reported too, for a look at where the time goes.
constexpr const char* kProbe = R"((() => {
  const post = (what) => window.webkit.messageHandlers.vantorelBench.postMessage(what);
  document.addEventListener("DOMContentLoaded", () => post("dom-content-loaded"));
  const drawn = () => document.querySelector("#mission-list .mission-card[data-id]") !== null;
  const observer = new MutationObserver(() => {
    if (!drawn()) return;
    observer.disconnect();
    post("cards-drawn");
    requestAnimationFrame(() => requestAnimationFrame(() => post("first-paint")));
  });
  observer.observe(document, { childList: true, subtree: true });
})();)";

// Prints "bench: <step> <ns>" for the steps of the first load; later loads are not reported.
void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* message, gpointer) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    const std::unique_ptr<char, GFree> step(jsc_value_to_string(value));
    std::printf("bench: %s %lld\n", step.get(),
                static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
    std::fflush(stdout);
    if (std::strcmp(step.get(), "first-paint") == 0) {
        g_signal_handlers_disconnect_by_func(manager, reinterpret_cast<gpointer>(on_message),
                                             nullptr);
    }
}

}  // namespace

webview::NativeHooks variant_hooks() {
    webview::NativeHooks hooks;
    hooks.content_manager_created = [](WebKitUserContentManager* manager) {
        const std::string allow = std::string(webview::kAppOrigin) + "/*";
        const char* allow_list[] = {allow.c_str(), nullptr};
        const std::unique_ptr<WebKitUserScript, UserScriptUnref> script(webkit_user_script_new(
            kProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
        webkit_user_content_manager_add_script(manager, script.get());
        g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(),
                         G_CALLBACK(on_message), nullptr);
        webkit_user_content_manager_register_script_message_handler(manager, kHandler);
    };
    return hooks;
}

}  // namespace vantorel::variants
