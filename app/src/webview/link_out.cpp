/*
 * Joins a link's address, passed through shown_text first, and the failure reason into one warning
 * line.
 */
#include "webview/link_out.hpp"

#include <string>

#include "common/utf8.hpp"
#include "log/log.hpp"

namespace vantorel::webview {

void report_link_not_opened(std::string_view uri, std::string_view reason) {
    std::string line = "could not open link " + shown_text(uri) + ": ";
    line += reason;
    log::warn(kNavigationLogTarget, line);
}

}  // namespace vantorel::webview
