#pragma once
// The front end stored in the program: every file as one brotli stream keyed by its path, the
// policy hashes of the scripts and the inline-source hashes of each page. The tables are
// constants generated at build time; the set only refers to them, so it moves freely.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::config {

struct StoredAsset {
    std::string_view key;                 // the path under the app origin, "/index.html"
    std::span<const unsigned char> body;  // one brotli stream
};

struct PageHashes {
    std::string_view key;
    std::span<const std::string_view> hashes;  // the page's inline scripts and styles
};

// The three generated tables.
struct AssetTables {
    std::span<const StoredAsset> assets;
    std::span<const std::string_view> script_hashes;  // "'sha256-...'", in key order
    std::span<const PageHashes> page_hashes;
};

class EmbeddedAssets {
  public:
    explicit EmbeddedAssets(AssetTables tables) : tables_(tables) {}

    // The plain bytes of the asset with exactly this key, decompressed anew on every call;
    // nothing for an unknown key or a body that does not decompress.
    std::optional<std::string> get(std::string_view key) const;

    // The policy sources that serving this asset must add: the page's own hashes, then the
    // script hashes.
    std::vector<std::string> csp_hashes(std::string_view key) const;

    std::span<const std::string_view> script_hashes() const { return tables_.script_hashes; }
    std::span<const StoredAsset> assets() const { return tables_.assets; }

  private:
    AssetTables tables_;
};

// Plain bytes of one brotli stream, or nothing when it is not a complete valid stream.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored);

}  // namespace vantorel::config
