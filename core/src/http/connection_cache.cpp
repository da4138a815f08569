#include "http/connection_cache.hpp"

namespace vantorel::http {
namespace {

// More idle handles than requests that run at once would only hold sockets open.
constexpr std::size_t kMaxIdle = 4;

}  // namespace

ConnectionCache::Lease::~Lease() {
    if (cache_ && handle_) cache_->give_back(std::move(handle_));
}

std::shared_ptr<ConnectionCache> ConnectionCache::create() {
    std::shared_ptr<ConnectionCache> cache(new ConnectionCache());
    cache->share_.reset(curl_share_init());
    CURLSH* s = cache->share_.get();
    if (s == nullptr) return nullptr;
    curl_share_setopt(s, CURLSHOPT_LOCKFUNC, &ConnectionCache::lock);
    curl_share_setopt(s, CURLSHOPT_UNLOCKFUNC, &ConnectionCache::unlock);
    curl_share_setopt(s, CURLSHOPT_USERDATA, cache.get());
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return cache;
}

ConnectionCache::Lease ConnectionCache::take() {
    EasyHandle handle;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            handle = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!handle) handle.reset(curl_easy_init());
    if (!handle) return {};
    curl_easy_setopt(handle.get(), CURLOPT_SHARE, share_.get());
    return Lease(shared_from_this(), std::move(handle));
}

void ConnectionCache::give_back(EasyHandle handle) {
    // The options point into the finished request; the connections stay.
    curl_easy_reset(handle.get());
    std::lock_guard lock(mutex_);
    if (idle_.size() < kMaxIdle) {
        idle_.push_back(std::move(handle));
        return;
    }
    // Closed after the lock is released, as the handle goes out of scope.
}

void ConnectionCache::lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ConnectionCache*>(user)->share_locks_[data].lock();
}

void ConnectionCache::unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<ConnectionCache*>(user)->share_locks_[data].unlock();
}

}  // namespace vantorel::http
