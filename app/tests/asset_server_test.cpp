// Serving the embedded front end: the lookups, the policy completion and the generated tables.
#include "webview/asset_server.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <list>
#include <regex>
#include <set>

#include "config/frontend_tables.hpp"
#include "support/log_capture.hpp"
#include "webview/csp.hpp"

namespace vantorel {
namespace {

using config::EmbeddedAssets;
using webview::AssetServer;

// There is no script-src in this policy, so completing it for a page has to add that directive,
// while style-src is already there and can be compared unchanged.
constexpr std::string_view kCsp = "default-src 'self'; style-src 'self' 'unsafe-inline'";

std::vector<unsigned char> compress(std::string_view plain) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(plain.size()));
    // The size goes in as the capacity of the buffer and comes back as the number of bytes
    // written. Without the resize below, the unused tail would be stored as part of the body.
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                      reinterpret_cast<const uint8_t*>(plain.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

// Writes a hash the way a policy lists it, quotes included. SHA-256 gives 32 bytes, which base64
// turns into 44 characters; EVP_EncodeBlock adds a terminating zero that its returned length
// leaves out.
std::string sha256_source(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    unsigned char b64[64];
    const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(len));
    return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n)) +
           "'";
}

// A small asset set: a page with two nonce placeholders, a sub-page, a script, a style sheet,
// and a stored body that is not brotli.
class SmallSite {
  public:
    SmallSite() {
        add("/index.html",
            "<html><script nonce=\"__VANTOREL_NONCE_VAL__\" src=\"https://a.test/s.js\"></script>"
            "<script nonce=\"__VANTOREL_NONCE_VAL__\" "
            "src=\"https://b.test/s.js\"></script></html>");
        add("/docs/index.html", "<p>docs</p>");
        add("/about.html", "<p>about</p>");
        add("/assets/app.js", "export const a = 1;");
        add("/assets/index.css", "body{}");
        // These bytes are stored as they are, without compress(). The entry has to come after the
        // last add(), which rebuilds the asset list from the bodies and keys and would drop it.
        broken_ = {1, 2, 3, 4};
        assets_.push_back({"/broken.js", broken_});
    }
    EmbeddedAssets assets() const {
        return EmbeddedAssets(config::AssetTables{assets_, hashes_, pages_});
    }

  private:
    // Rebuilds the whole asset list on each call. The new body is already in the list of bodies
    // but its key is not yet in keys_, so the loop stops one short: the third call restores two
    // entries and then appends the third. The key is kept as a view, so its text must outlive the
    // site, as the literals do.
    void add(std::string_view key, std::string_view text) {
        bodies_.push_back(compress(text));
        assets_.clear();
        auto it = bodies_.begin();
        for (auto k : keys_) assets_.push_back({k, *it++});
        keys_.push_back(key);
        assets_.push_back({key, bodies_.back()});
    }
    std::list<std::vector<unsigned char>> bodies_;
    std::vector<std::string_view> keys_;
    std::vector<config::StoredAsset> assets_;
    std::vector<unsigned char> broken_;
    // Made-up hashes that match no script. They show only where each kind lands in the policy: the
    // page's own first, then these two in order.
    std::vector<std::string_view> hashes_ = {"'sha256-AAA='", "'sha256-BBB='"};
    // Has to stand before pages_, whose initialiser reads it; members are initialised in the order
    // of their declaration.
    std::vector<std::string_view> page_hashes_ = {"'sha256-PAGE='"};
    std::vector<config::PageHashes> pages_ = {{"/index.html", page_hashes_}};
};

TEST(AssetServerTest, RequestPathsToKeys) {
    // Only the empty path is turned into the page here; "/" stays and reaches the page through the
    // lookups. Escapes are decoded: E2 86 92 is one valid UTF-8 character, a lone FF is not and
    // becomes the replacement character EF BF BD, and "%zz" is no escape and stays as written.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "/index.html"},
        {"/", "/"},
        {"/index.html", "/index.html"},
        {"//x", "//x"},
        {"/a%20b.js", "/a b.js"},
        {"/%E2%86%92", "/\xE2\x86\x92"},
        {"/%FF", "/\xEF\xBF\xBD"},
        {"/%zz", "/%zz"},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(webview::asset_key(path), key) << path;
}

TEST(AssetServerTest, FourLookups) {
    const SmallSite site;
    const auto assets = site.assets();
    const AssetServer server(assets, std::string(kCsp));
    // The lookups run from the exact key over the two suffixes to the page. "/missions" misses the
    // first three and ends at the page, so a route known only to the front end still loads it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/assets/app.js", "/assets/app.js"},
        {"/about", "/about.html"},      // path + ".html"
        {"/docs", "/docs/index.html"},  // path + "/index.html"
        {"/", "/index.html"},           // the page itself, last
        {"/missions", "/index.html"},
        {"/broken.js", "/index.html"},  // a body that does not decompress is a miss
    };
    for (const auto& [path, key] : cases) {
        auto served = server.serve(path);
        ASSERT_TRUE(served) << path;
        // The key shows which lookup matched; a body alone would not tell an intended hit from the
        // fallback to the page.
        EXPECT_EQ(served->key, key) << path;
    }
    EXPECT_EQ(server.serve("/assets/app.js")->body, "export const a = 1;");
    EXPECT_EQ(server.serve("/assets/app.js")->mime_type, "text/javascript");
    EXPECT_EQ(server.serve("/assets/index.css")->mime_type, "text/css");
}

TEST(AssetServerTest, MissesAreLoggedAndTheEndIsNotFound) {
    // With no assets even the last lookup fails, which is the one way to get no answer at all.
    const auto empty_assets = EmbeddedAssets(config::AssetTables{});
    const AssetServer server(empty_assets, std::string(kCsp));
    testing::LogCapture capture;
    EXPECT_FALSE(server.serve("/missions"));
    std::vector<std::string> debug;
    for (const auto& e : capture.events())
        if (e.target == webview::kAssetLogTarget && e.level == log::Level::Debug)
            debug.push_back(e.message);
    // One message per lookup, in the order they are tried. The path is the same each time and only
    // its suffix changes, until the page's own key comes last.
    EXPECT_EQ(debug, (std::vector<std::string>{
                         "asset not found: /missions", "asset not found: /missions.html",
                         "asset not found: /missions/index.html", "asset not found: /index.html"}));
    EXPECT_EQ(capture.messages(webview::kAssetLogTarget).size(), 5u);  // and one error
}

TEST(AssetServerTest, PageGetsFreshNoncesAndCompletedPolicy) {
    const SmallSite site;
    const auto assets = site.assets();
    const AssetServer server(assets, std::string(kCsp));
    auto first = server.serve("/");
    // The same page is served twice so that the two answers can be compared at the end of the
    // test.
    auto second = server.serve("/");
    ASSERT_TRUE(first && second && first->csp && second->csp);
    EXPECT_EQ(first->mime_type, "text/html");

    const std::regex nonce_attr("nonce=\"([0-9]+)\"");
    std::vector<std::string> nonces;
    // The iterator reads from first->body as it goes, so it needs the named result; the body of a
    // temporary would be gone after this statement.
    for (std::sregex_iterator it(first->body.begin(), first->body.end(), nonce_attr), end;
         it != end; ++it)
        nonces.push_back((*it)[1]);
    ASSERT_EQ(nonces.size(), 2u);
    EXPECT_NE(nonces[0], nonces[1]);
    EXPECT_EQ(first->body.find("__VANTOREL_NONCE_VAL__"), std::string::npos);
    // The page's own hashes, then the script hashes; 'self' once; style-src unchanged.
    EXPECT_EQ(*first->csp,
              "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' "
              "'nonce-" +
                  nonces[0] + "' 'nonce-" + nonces[1] +
                  "' 'sha256-PAGE=' 'sha256-AAA=' 'sha256-BBB='");
    // Fresh nonces on each request change the header and the body together; a nonce kept from an
    // earlier answer would make these equal.
    EXPECT_NE(*first->csp, *second->csp);
    EXPECT_NE(first->body, second->body);
    // A policy goes with the page alone; scripts and style sheets are served without one.
    EXPECT_FALSE(server.serve("/assets/app.js")->csp);
    EXPECT_FALSE(server.serve("/assets/index.css")->csp);
}

TEST(AssetServerTest, NonceIsADecimalUnsigned64) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const auto n = webview::random_nonce();
        ASSERT_FALSE(n.empty());
        // The largest 64-bit value, 18446744073709551615, has 20 digits.
        ASSERT_LE(n.size(), 20u);
        EXPECT_EQ(n.find_first_not_of("0123456789"), std::string::npos) << n;
        // No padding: a leading zero is accepted only when the nonce is 0 itself.
        EXPECT_TRUE(n == "0" || n[0] != '0') << n;
        seen.insert(n);
    }
    // Leaves room for a few repeats among the 20 draws, yet fails for a generator that returns a
    // constant.
    EXPECT_GT(seen.size(), 15u);
}

TEST(CspTest, Completion) {
    // The sources are four lists: script nonces, script hashes, style nonces, and a fourth that
    // stays empty in these cases. Nonces are given bare and get their quotes and prefix on the
    // way; hashes arrive already quoted.
    struct Case {
        std::string_view csp;
        webview::CspSources sources;
        std::string_view expected;
    };
    // Without sources the policy is unchanged. With them, a directive that exists keeps its place
    // and gains 'self' only when it lacks it, and a missing one is appended with 'self' first.
    // Empty parts between semicolons disappear, and the rest is joined by a semicolon and one
    // space.
    const Case cases[] = {
        {kCsp, {}, "default-src 'self'; style-src 'self' 'unsafe-inline'"},
        {"script-src 'self' https://x.test;default-src 'none'",
         {{"1"}, {"'sha256-H='"}, {}, {}},
         "script-src 'self' https://x.test 'nonce-1' 'sha256-H='; default-src 'none'"},
        {"script-src https://x.test",
         {{}, {"'sha256-H='"}, {}, {}},
         "script-src https://x.test 'self' 'sha256-H='"},
        {"  ; default-src 'self' ;; ",
         {{}, {}, {"7"}, {}},
         "default-src 'self'; style-src 'self' 'nonce-7'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webview::complete_csp(c.csp, c.sources), c.expected) << c.csp;
}

// The generated tables of the built front end agree with what they serve.
TEST(FrontendTablesTest, ScriptHashesMatchTheServedScripts) {
    const auto assets = config::frontend::embedded_assets();
    const AssetServer server(assets, std::string(kCsp));
    std::vector<std::string> script_keys, computed;
    for (const auto& a : assets.assets()) {
        const std::string key(a.key);
        // The length test comes first because size() - 3 would wrap around for a shorter key and
        // make substr throw.
        if (key.size() > 3 && key.substr(key.size() - 3) == ".js") script_keys.push_back(key);
    }
    // Without a script the loops below would pass without having checked anything.
    ASSERT_FALSE(script_keys.empty());
    for (const auto& key : script_keys) {
        auto served = server.serve(key);
        ASSERT_TRUE(served) << key;
        // A script whose body can't be decompressed would be answered with the page, and the hash
        // below would then be that of the page.
        EXPECT_EQ(served->key, key);
        EXPECT_FALSE(served->csp);
        // The hash covers the served text, not the compressed bytes in the table. Hashes are
        // collected in asset order, which is the order the listed ones are compared in.
        computed.push_back(sha256_source(served->body));
    }
    const auto listed = assets.script_hashes();
    ASSERT_EQ(listed.size(), computed.size());
    for (std::size_t i = 0; i < computed.size(); ++i) {
        EXPECT_EQ(listed[i], computed[i]) << script_keys[i];
        // 8 characters of opening quote and prefix, 44 of base64 and the closing quote make 53.
        EXPECT_EQ(listed[i].size(), 53u);
    }

    // The page: each hash once in script-src, 'self' once, the nonces of header and page equal.
    auto page = server.serve("/missions");
    ASSERT_TRUE(page && page->csp);
    EXPECT_EQ(page->key, "/index.html");
    const std::string& csp = *page->csp;
    // Runs from script-src to the end of the policy. The directive is appended last, so the 'self'
    // of default-src and style-src lie before this part and don't disturb the count below.
    const auto script_src = csp.substr(csp.find("script-src"));
    for (const auto& h : computed) {
        const auto at = script_src.find(h);
        ASSERT_NE(at, std::string::npos) << h;
        // Searching again from one past the first hit finds a second copy, if there is one.
        EXPECT_EQ(script_src.find(h, at + 1), std::string::npos) << h;
    }
    const auto self = script_src.find("'self'");
    ASSERT_NE(self, std::string::npos);
    EXPECT_EQ(script_src.find("'self'", self + 1), std::string::npos);
    EXPECT_NE(csp.find("style-src 'self' 'unsafe-inline'"), std::string::npos);
    const std::regex nonce_attr("nonce=\"([0-9]+)\"");
    for (std::sregex_iterator it(page->body.begin(), page->body.end(), nonce_attr), end; it != end;
         ++it)
        EXPECT_NE(csp.find("'nonce-" + (*it)[1].str() + "'"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
