/*
 * Decides by prefix alone whether a URI is the app's.
 */
#include "webview/app_origin.hpp"

namespace vantorel::webview {

bool is_app_uri(std::string_view uri) {
    return uri.substr(0, kAppOrigin.size()) == kAppOrigin && uri.size() > kAppOrigin.size() &&
           uri[kAppOrigin.size()] == '/';
}

}  // namespace vantorel::webview
