/*
 * Limits script injection to the app origin through an allow list of URI patterns, and tests a
 * view's current URI against that origin.
 */
#include "webview/gtk_app_page.hpp"

#include <string>

#include "webview/app_origin.hpp"

namespace vantorel::webview {

void add_app_page_script(WebKitUserContentManager* content, std::string_view source) {
    const std::string allow = std::string(kAppOrigin) + "/*";
    // WebKit reads the list up to the null entry.
    const char* allow_list[] = {allow.c_str(), nullptr};
    const std::string text(source);
    WebKitUserScript* script =
        webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference, so ours is dropped here.
    webkit_user_script_unref(script);
}

bool shows_app_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    // A view that has loaded nothing has a null URI and counts as not showing an app page.
    return uri && is_app_uri(uri);
}

}  // namespace vantorel::webview
