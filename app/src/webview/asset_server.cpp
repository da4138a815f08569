/*
 * Turns a request path into a key, tries it and three fallbacks against the embedded assets, and
 * returns the first hit. Files other than pages go out unchanged. A page gets a fresh nonce for
 * each placeholder on every request, and the same nonces go into its policy header, so body and
 * header must be sent together.
 */
#include "webview/asset_server.hpp"

#include <sys/random.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "common/utf8.hpp"
#include "log/log.hpp"
#include "webview/csp.hpp"

namespace vantorel::webview {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The bound asks for two characters after the sign: "%41" becomes 'A' (4 * 16 + 1), while
        // "%4" and "%zz" are copied as they stand.
        if (in[i] == '%' && i + 2 < in.size()) {
            const int hi = hex_value(in[i + 1]);
            const int lo = hex_value(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    // Repaired only after decoding, since several escapes may form one character, as "%C3%A9"
    // does.
    return utf8_lossy(std::move(out));
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Replaces every placeholder with its own fresh nonce; the nonces in page order.
std::vector<std::string> replace_nonces(std::string& html, std::string_view placeholder,
                                        const AssetServer::NonceSource& nonces) {
    std::vector<std::string> used;
    std::size_t pos = 0;
    while ((pos = html.find(placeholder, pos)) != std::string::npos) {
        used.push_back(nonces());
        html.replace(pos, placeholder.size(), used.back());
        // The search goes on behind the inserted nonce, so inserted text is not scanned again.
        pos += used.back().size();
    }
    return used;
}

}  // namespace

std::string random_nonce() {
    std::uint64_t value = 0;
    auto* p = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    // getrandom may be interrupted or return fewer bytes than asked for; the loop asks again for
    // the rest until all eight are filled.
    while (got < sizeof value) {
        const ssize_t n = getrandom(p + got, sizeof value - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    // The largest 64-bit number has 20 digits, so the buffer is always big enough and the
    // conversion cannot fail.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

std::string asset_key(std::string_view request_path) {
    std::string path = percent_decode(request_path);
    if (path.empty()) return "/index.html";
    // "/" stays "/" here, which serve resolves through its last candidate; "//a" keeps its second
    // slash.
    if (path.front() == '/') path.erase(0, 1);
    return "/" + path;
}

std::string_view mime_type_for(std::string_view key) {
    struct Entry {
        std::string_view ext, mime;
    };
    static constexpr Entry kTypes[] = {
        {".html", "text/html"}, {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},   {".json", "application/json"}, {".svg", "image/svg+xml"},
        {".png", "image/png"},  {".ico", "image/x-icon"},      {".woff2", "font/woff2"},
        {".txt", "text/plain"},
    };
    for (const auto& t : kTypes)
        if (ends_with(key, t.ext)) return t.mime;
    return "application/octet-stream";
}

std::optional<ServedAsset> AssetServer::serve(std::string_view request_path) const {
    const std::string key = asset_key(request_path);
    // For "/missions" the tries are "/missions", "/missions.html", "/missions/index.html" and
    // "/index.html". The last one makes unknown paths end at the main page, so even an absent
    // script is answered with HTML when that page exists.
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        auto body = assets_.get(candidate);
        if (!body) {
            log::debug(kAssetLogTarget, "asset not found: " + candidate);
            continue;
        }
        if (ends_with(candidate, ".html"))
            return complete_page(candidate, utf8_lossy(std::move(*body)));
        return ServedAsset{candidate, std::move(*body), std::string(mime_type_for(candidate)),
                           std::nullopt};
    }
    log::error(kAssetLogTarget, "asset not found for request: " + key);
    return std::nullopt;
}

ServedAsset AssetServer::complete_page(std::string key, std::string html) const {
    CspSources sources;
    sources.script_nonces = replace_nonces(html, kScriptNoncePlaceholder, nonces_);
    sources.style_nonces = replace_nonces(html, kStyleNoncePlaceholder, nonces_);
    // Looked up under the key that was found, not the one requested, and before the key is moved
    // into the result.
    sources.script_hashes = assets_.csp_hashes(key);
    std::string csp = complete_csp(csp_, sources);
    return ServedAsset{std::move(key), std::move(html), "text/html", std::move(csp)};
}

}  // namespace vantorel::webview
