// The benchmark build: the page reports once its mission cards are drawn and two animation frames
// have passed (the cards are then on screen), and the program prints that moment as
// "bench: first-paint <ns>" on standard output, <ns> on CLOCK_MONOTONIC.
#include "variants/hooks.hpp"

#include <time.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vantorel::variants {
namespace {

struct UserScriptUnref {
    void operator()(WebKitUserScript* s) const { webkit_user_script_unref(s); }
};

constexpr const char* kHandler = "vantorelBench";

// Waits for the first card of a mission (the placeholder card has no data-id).
constexpr const char* kProbe = R"((() => {
  const report = () => requestAnimationFrame(() => requestAnimationFrame(() =>
    window.webkit.messageHandlers.vantorelBench.postMessage("first-paint")));
  const drawn = () => document.querySelector("#mission-list .mission-card[data-id]") !== null;
  const observer = new MutationObserver(() => {
    if (!drawn()) return;
    observer.disconnect();
    report();
  });
  observer.observe(document, { childList: true, subtree: true });
})();)";

void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult*, gpointer) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("bench: first-paint %lld\n",
                static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
    std::fflush(stdout);
    // Once is enough: later reports (a reload) would only blur the figure.
    g_signal_handlers_disconnect_by_func(manager, reinterpret_cast<gpointer>(on_message), nullptr);
}

}  // namespace

void content_created(WebKitUserContentManager* manager, std::string_view app_origin) {
    const std::string allow = std::string(app_origin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    const std::unique_ptr<WebKitUserScript, UserScriptUnref> script(
        webkit_user_script_new(kProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
    g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(),
                     G_CALLBACK(on_message), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, kHandler);
}

}  // namespace vantorel::variants
