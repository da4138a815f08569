#pragma once
// Completing the page's content-security policy when it is served: nonces and hashes go into
// "script-src" (and "style-src" only when there are style nonces or hashes).
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::webview {

struct CspSources {
    std::vector<std::string> script_nonces;  // in the order of the placeholders in the page
    std::vector<std::string> script_hashes;  // "'sha256-...'"
    std::vector<std::string> style_nonces;
    std::vector<std::string> style_hashes;
};

// The policy with each affected directive created when absent, given "'self'" unless it holds
// it, then "'nonce-N'" per nonce, then the hashes. Directives are written "name src src" and
// joined by "; ", in their original order (new ones last).
std::string complete_csp(std::string_view csp, const CspSources& sources);

}  // namespace vantorel::webview
