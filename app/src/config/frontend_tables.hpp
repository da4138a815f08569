#pragma once
// The tables generated from the front end's build output (frontend/dist).
#include "config/embedded_assets.hpp"

namespace vantorel::config::frontend {

extern const std::span<const StoredAsset> kAssetTable;
extern const std::span<const std::string_view> kScriptHashList;
extern const std::span<const PageHashes> kPageHashTable;

// The embedded asset set of the built front end.
inline EmbeddedAssets embedded_assets() {
    return EmbeddedAssets(AssetTables{kAssetTable, kScriptHashList, kPageHashTable});
}

}  // namespace vantorel::config::frontend
