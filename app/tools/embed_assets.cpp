// Build-time tool: turns a folder of front-end files into the generated C++ tables of the
// embedded asset set (one brotli stream per file, the script hashes in key order, the inline
// script hashes of every page).
//   embed_assets <dist folder> <output .cpp> <namespace>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::string> compress(const std::string& plain) {
    std::string out(BrotliEncoderMaxCompressedSize(plain.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               plain.size(), reinterpret_cast<const uint8_t*>(plain.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return std::nullopt;
    out.resize(size);
    return out;
}

// "'sha256-" + standard base64 of the digest + "'".
std::string csp_hash(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    unsigned char b64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(len));
    return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n)) +
           "'";
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The contents of the page's inline script elements (those without a src attribute).
std::vector<std::string> inline_scripts(const std::string& html) {
    std::vector<std::string> out;
    const std::string low = lower(html);
    std::size_t pos = 0;
    while ((pos = low.find("<script", pos)) != std::string::npos) {
        const std::size_t tag_end = low.find('>', pos);
        if (tag_end == std::string::npos) break;
        const std::size_t close = low.find("</script", tag_end);
        if (close == std::string::npos) break;
        const std::string tag = low.substr(pos, tag_end - pos);
        const bool external = tag.find(" src=") != std::string::npos ||
                              tag.find("\tsrc=") != std::string::npos ||
                              tag.find("\nsrc=") != std::string::npos;
        if (!external) out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
        pos = close;
    }
    return out;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_assets <dist folder> <output .cpp> <namespace>\n";
        return 2;
    }
    const fs::path dist = argv[1];
    const fs::path output = argv[2];
    const std::string ns = argv[3];

    std::map<std::string, fs::path> files;  // key order
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dist, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files.emplace("/" + fs::relative(it->path(), dist).generic_string(), it->path());
    if (ec || files.empty()) {
        std::cerr << "embed_assets: no files in " << dist << "\n";
        return 1;
    }

    std::ostringstream body;
    std::ostringstream assets, scripts, pages, page_lists;
    int index = 0;
    for (const auto& [key, path] : files) {
        auto plain = read_file(path);
        if (!plain) {
            std::cerr << "embed_assets: cannot read " << path << "\n";
            return 1;
        }
        auto stored = compress(*plain);
        if (!stored) {
            std::cerr << "embed_assets: cannot compress " << path << "\n";
            return 1;
        }
        body << "constexpr unsigned char asset" << index << "[] = {";
        for (std::size_t i = 0; i < stored->size(); ++i) {
            if (i % 20 == 0) body << "\n    ";
            body << static_cast<unsigned>(static_cast<unsigned char>((*stored)[i])) << ",";
        }
        body << "\n};\n";
        assets << "    {\"" << escape(key) << "\", asset" << index << "},\n";
        const auto ext = path.extension().string();
        if (ext == ".js" || ext == ".mjs") scripts << "    \"" << csp_hash(*plain) << "\",\n";
        if (ext == ".html") {
            page_lists << "constexpr std::string_view page" << index << "[] = {";
            for (const auto& s : inline_scripts(*plain))
                page_lists << "\"" << csp_hash(s) << "\", ";
            page_lists << "\"\"};\n";
            pages << "    {\"" << escape(key) << "\", std::span(page" << index
                  << ").first(std::size(page" << index << ") - 1)},\n";
        }
        ++index;
    }

    std::ostringstream out;
    out << "// Generated by embed_assets from " << dist.generic_string() << "; do not edit.\n"
        << "#include \"config/embedded_assets.hpp\"\n\n"
        << "namespace " << ns << " {\nnamespace {\n\n"
        << body.str() << "\nconstexpr vantorel::config::StoredAsset assets[] = {\n"
        << assets.str() << "};\n\nconstexpr std::string_view scripts[] = {\n"
        << scripts.str() << "    \"\"};\n\n"
        << page_lists.str() << "\nconstexpr vantorel::config::PageHashes pages[] = {\n"
        << pages.str() << "    {\"\", {}}};\n\n}  // namespace\n\n"
        << "extern const std::span<const vantorel::config::StoredAsset> kAssetTable = assets;\n"
        << "extern const std::span<const std::string_view> kScriptHashList =\n"
        << "    std::span(scripts).first(std::size(scripts) - 1);\n"
        << "extern const std::span<const vantorel::config::PageHashes> kPageHashTable =\n"
        << "    std::span(pages).first(std::size(pages) - 1);\n\n"
        << "}  // namespace " << ns << "\n";

    // Rewrite only on change, so that an unchanged front end does not rebuild the program.
    const std::string text = out.str();
    if (auto old = read_file(output); old && *old == text) return 0;
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
        std::cerr << "embed_assets: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
