#include "http/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>

#include "common/env.hpp"
#include "http/connection_cache.hpp"

namespace vantorel::http {
namespace {

// Redirects are followed like any common client does, up to this many, over http and https only.
constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";
constexpr std::string_view kLoopback = "localhost,127.0.0.1,::1";

CURLcode init_once() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return code;
}

struct Transfer {
    CURL* handle = nullptr;
    std::optional<std::size_t> cap;
    std::string body;
    bool over_cap = false;
    bool reserved = false;
    int head_status = 0;   // of the last complete reply head that is not followed elsewhere
    int line_status = 0;   // of the latest status line
    bool in_head = false;  // a status line came and the head has not ended yet
    bool location = false;

    // The reply's status as far as it arrived: that of a head cut off after its status line
    // counts unless it is an interim one or a redirect that would have been followed.
    int reply_status() const {
        if (!in_head) return head_status;
        const bool followed = line_status / 100 == 3 && location;
        return line_status >= 200 && !followed ? line_status : 0;
    }
};

bool starts_with_ignoring_case(std::string_view line, std::string_view lower) {
    if (line.size() < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// "HTTP/1.1 404 Not Found" gives 404; 0 when the line has no three-digit code.
int status_of_line(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

size_t read_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const std::string_view line(data, n);
    if (starts_with_ignoring_case(line, "http/")) {
        t->head_status = 0;
        t->line_status = status_of_line(line);
        t->in_head = true;
        t->location = false;
    } else if (starts_with_ignoring_case(line, "location:")) {
        t->location = true;
    } else if (line == "\r\n" || line == "\n") {
        t->in_head = false;
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        // Interim heads and redirects that are followed are not the reply.
        const bool followed = status / 100 == 3 && t->location;
        if (status >= 200 && !followed) t->head_status = static_cast<int>(status);
    }
    return n;
}

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->cap && n > *t->cap - t->body.size()) {
        t->over_cap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (!t->reserved) {
        // The declared length is trusted only up to the cap.
        t->reserved = true;
        curl_off_t declared = -1;
        if (t->cap &&
            curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) ==
                CURLE_OK &&
            declared > 0 && static_cast<std::uint64_t>(declared) <= *t->cap) {
            t->body.reserve(static_cast<size_t>(declared));
        }
    }
    t->body.append(data, n);
    return n;
}

Error transfer_error(CURLcode code, const char* detail) {
    return Error{ErrorKind::Transfer, detail[0] != '\0' ? detail : curl_easy_strerror(code)};
}

Error too_large(std::size_t cap) {
    return Error{ErrorKind::BodyTooLarge,
                 "response body exceeds the limit of " + std::to_string(cap) + " bytes"};
}

bool has_http_scheme(std::string_view url) {
    return starts_with_ignoring_case(url, "http://") || starts_with_ignoring_case(url, "https://");
}

}  // namespace

std::string no_proxy_hosts(std::optional<std::string_view> user) {
    // libcurl takes a lone "*" as every host, but not inside a longer list.
    if (user && *user == "*") return "*";
    std::string hosts;
    if (user && !user->empty()) {
        hosts = *user;
        hosts += ',';
    }
    hosts += kLoopback;
    return hosts;
}

void global_init() {
    init_once();
}

Result<Client, Error> Client::create(ClientOptions options) {
    if (const CURLcode code = init_once(); code != CURLE_OK) {
        return err(Error{ErrorKind::Transfer, std::string("libcurl initialisation failed: ") +
                                                  curl_easy_strerror(code)});
    }
    std::shared_ptr<ConnectionCache> cache = ConnectionCache::create();
    if (!cache) return err(Error{ErrorKind::Transfer, "libcurl could not create a share handle"});
    // libcurl looks at the lower-case name first.
    std::optional<std::string> user = env_text("no_proxy");
    if (!user) user = env_text("NO_PROXY");
    return Client(std::move(options), no_proxy_hosts(user), std::move(cache));
}

Result<Response, Error> Client::get(const Request& request) const {
    if (!has_http_scheme(request.url)) {
        return err(Error{ErrorKind::Transfer, "URL must begin with http:// or https://"});
    }
    const ConnectionCache::Lease easy = cache_->take();
    if (!easy) return err(Error{ErrorKind::Transfer, "libcurl could not create a transfer"});
    CURL* h = easy.get();

    std::string url = request.url;
    if (!request.query.empty()) {
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += request.query;
    }

    Transfer transfer;
    transfer.handle = h;
    transfer.cap = request.body_cap;
    char detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A proxy from the environment is honoured, but never for loopback addresses nor for the
    // hosts of the user's own no-proxy list (which this option would otherwise replace).
    curl_easy_setopt(h, CURLOPT_NOPROXY, no_proxy_.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    if (options_.user_agent) curl_easy_setopt(h, CURLOPT_USERAGENT, options_.user_agent->c_str());
    if (request.body_cap && *request.body_cap > 0) {
        // libcurl refuses a declared Content-Length above this as soon as the header arrives.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.body_cap));
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, read_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    const CURLcode code = curl_easy_perform(h);
    if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        Error e = too_large(request.body_cap.value_or(0));
        e.head_status = transfer.reply_status();
        return err(std::move(e));
    }
    if (code != CURLE_OK) {
        Error e = transfer_error(code, detail);
        e.head_status = transfer.reply_status();
        return err(std::move(e));
    }

    Response response;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    curl_off_t declared = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
        declared >= 0) {
        response.content_length = static_cast<std::uint64_t>(declared);
    }
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace vantorel::http
