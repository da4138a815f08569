#pragma once
// Serving the embedded front end under the app origin: the request path to an asset key, the
// four lookups, and the policy completion of every page (fresh nonces, completed policy header).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/embedded_assets.hpp"

namespace vantorel::webview {

inline constexpr std::string_view kScriptNoncePlaceholder = "__VANTOREL_NONCE_VAL__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__VANTOREL_STYLE_NONCE_VAL__";
// The framework's log target; the default filter does not show its debug lines.
inline constexpr std::string_view kAssetLogTarget = "vantorel_webview::assets";

struct ServedAsset {
    std::string key;  // the key that was found
    std::string body;
    std::string mime_type;
    std::optional<std::string> csp;  // the header of a page; none for other assets
};

// 8 bytes of the OS random source as a decimal unsigned 64-bit number.
std::string random_nonce();

// The request path to the first key: percent-decoded (invalid UTF-8 replaced), "" meaning
// "index.html", one leading "/" dropped, then "/" + the rest.
std::string asset_key(std::string_view request_path);

// MIME type by the key's extension.
std::string_view mime_type_for(std::string_view key);

class AssetServer {
  public:
    using NonceSource = std::function<std::string()>;

    AssetServer(const config::EmbeddedAssets& assets, std::string csp,
                NonceSource nonces = random_nonce)
        : assets_(assets), csp_(std::move(csp)), nonces_(std::move(nonces)) {}

    // The asset for a request path, or nothing when all four lookups miss.
    std::optional<ServedAsset> serve(std::string_view request_path) const;

  private:
    ServedAsset complete_page(std::string key, std::string html) const;

    const config::EmbeddedAssets& assets_;
    std::string csp_;
    NonceSource nonces_;
};

}  // namespace vantorel::webview
