/*
 * Finds stored front-end files by key and unpacks them in memory, and gathers the policy hashes
 * that go with a page. Both lookups scan the borrowed tables from the start, and no unpacked
 * result is kept between calls.
 */
#include "config/embedded_assets.hpp"

#include <brotli/decode.h>

#include <memory>

namespace vantorel::config {

std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored) {
    // The deleter frees the decoder on every return below.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;
    // Starts at the stored size and grows as needed.
    std::string out(std::max<std::size_t>(stored.size(), 64), '\0');
    std::size_t in_left = stored.size();
    const std::uint8_t* in = stored.data();
    std::size_t written = 0;
    for (;;) {
        std::size_t out_left = out.size() - written;
        // Recomputed on each pass, since growing the string may move its buffer; the input pointer
        // and count carry on where the decoder left them.
        auto* next_out = reinterpret_cast<std::uint8_t*>(out.data() + written);
        const auto r = BrotliDecoderDecompressStream(state.get(), &in_left, &in, &out_left,
                                                     &next_out, nullptr);
        written = out.size() - out_left;
        if (r == BROTLI_DECODER_RESULT_SUCCESS) {
            if (in_left != 0) return std::nullopt;  // bytes after the stream
            out.resize(written);
            return out;
        }
        if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            // Doubling gains room because the buffer began with at least 64 bytes; 100 stored
            // bytes give 100, 200, then 400.
            out.resize(out.size() * 2);
            continue;
        }
        return std::nullopt;  // an error, or a stream cut short
    }
}

std::optional<std::string> EmbeddedAssets::get(std::string_view key) const {
    for (const auto& asset : tables_.assets)
        if (asset.key == key) return brotli_decompress(asset.body);
    return std::nullopt;
}

std::vector<std::string> EmbeddedAssets::csp_hashes(std::string_view key) const {
    std::vector<std::string> out;
    // A key without an entry adds nothing here, which leaves the script hashes alone.
    for (const auto& page : tables_.page_hashes)
        if (page.key == key) out.assign(page.hashes.begin(), page.hashes.end());
    out.insert(out.end(), tables_.script_hashes.begin(), tables_.script_hashes.end());
    return out;
}

}  // namespace vantorel::config
