/*
 * Parses a policy into directives, extends those for scripts and styles, and writes the list back
 * as text. Parsing drops extra whitespace and empty parts, so even a policy that gains no source
 * comes out in normal form. With "img-src *;" and script nonce "abc" the result is "img-src *;
 * script-src 'self' 'nonce-abc'".
 */
#include "webview/csp.hpp"

#include <algorithm>

namespace vantorel::webview {
namespace {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        std::size_t j = i;
        while (j < text.size() && !is_space(text[j])) ++j;
        if (j > i) words.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

std::vector<Directive> parse(std::string_view csp) {
    std::vector<Directive> out;
    while (!csp.empty()) {
        const auto semi = csp.find(';');
        auto words = split_words(csp.substr(0, semi));
        // Without a further semicolon the rest becomes empty, which ends the loop.
        csp = semi == std::string_view::npos ? std::string_view{} : csp.substr(semi + 1);
        // ";;" or a trailing ";" yields a part with no words; skipping it keeps front() and
        // begin() + 1 below valid.
        if (words.empty()) continue;
        Directive d{std::move(words.front()), {}};
        d.sources.assign(std::make_move_iterator(words.begin() + 1),
                         std::make_move_iterator(words.end()));
        out.push_back(std::move(d));
    }
    return out;
}

void complete(std::vector<Directive>& directives, std::string_view name,
              const std::vector<std::string>& nonces, const std::vector<std::string>& hashes) {
    // With nothing to add, an absent directive stays absent: creating it would stop scripts or
    // styles from falling back to default-src.
    if (nonces.empty() && hashes.empty()) return;
    // Finds the first directive of that name, the one browsers apply when a name is repeated.
    auto it = std::find_if(directives.begin(), directives.end(),
                           [&](const Directive& d) { return d.name == name; });
    if (it == directives.end()) {
        directives.push_back({std::string(name), {}});
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        it = directives.end() - 1;
    }
    auto& s = it->sources;
    if (std::find(s.begin(), s.end(), "'self'") == s.end()) s.push_back("'self'");
    for (const auto& n : nonces) s.push_back("'nonce-" + n + "'");
    for (const auto& h : hashes) s.push_back(h);
}

}  // namespace

std::string complete_csp(std::string_view csp, const CspSources& sources) {
    auto directives = parse(csp);
    complete(directives, "script-src", sources.script_nonces, sources.script_hashes);
    complete(directives, "style-src", sources.style_nonces, sources.style_hashes);
    std::string out;
    for (const auto& d : directives) {
        if (!out.empty()) out += "; ";
        out += d.name;
        for (const auto& s : d.sources) out += " " + s;
    }
    return out;
}

}  // namespace vantorel::webview
