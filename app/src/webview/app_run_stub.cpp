// Placeholder run until the window layer lands.
#include "webview/app_impl.hpp"

namespace vantorel::webview {

Status<std::string> App::run() {
    return err(std::string("the window layer is not built yet"));
}

}  // namespace vantorel::webview
