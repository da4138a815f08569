// Empty tables until the front-end pipeline generates them.
#include "config/frontend_tables.hpp"

namespace vantorel::config::frontend {

const std::span<const StoredAsset> kAssetTable{};
const std::span<const std::string_view> kScriptHashList{};
const std::span<const PageHashes> kPageHashTable{};

}  // namespace vantorel::config::frontend
