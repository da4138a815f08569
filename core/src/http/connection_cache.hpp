#pragma once
// The idle libcurl transfer handles of one client, each kept with its open connections for the
// next request. The handles also share their TLS sessions and resolved names.
#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace vantorel::http {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ShareDeleter {
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;

class ConnectionCache : public std::enable_shared_from_this<ConnectionCache> {
  public:
    // One handle for one request; it goes back to the cache when the lease ends.
    class Lease {
      public:
        Lease() = default;
        Lease(std::shared_ptr<ConnectionCache> cache, EasyHandle handle)
            : cache_(std::move(cache)), handle_(std::move(handle)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        CURL* get() const { return handle_.get(); }
        explicit operator bool() const { return handle_ != nullptr; }

      private:
        std::shared_ptr<ConnectionCache> cache_;
        EasyHandle handle_;
    };

    // Null when libcurl cannot make the share handle.
    static std::shared_ptr<ConnectionCache> create();

    ConnectionCache(const ConnectionCache&) = delete;
    ConnectionCache& operator=(const ConnectionCache&) = delete;

    // An idle handle or a new one, with every option at libcurl's default but the share; an
    // empty lease when libcurl cannot make one.
    Lease take();

  private:
    ConnectionCache() = default;
    // Resets the handle's options and keeps it, with its connections, unless enough are idle.
    void give_back(EasyHandle handle);

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user);
    static void unlock(CURL*, curl_lock_data data, void* user);

    // Declared in the order that lets the idle handles leave the share before it goes.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
    ShareHandle share_;
    std::mutex mutex_;
    std::vector<EasyHandle> idle_;
};

}  // namespace vantorel::http
