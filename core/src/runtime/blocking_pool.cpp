#include "runtime/blocking_pool.hpp"

namespace vantorel::runtime {

BlockingPool::BlockingPool(std::size_t max_threads)
    : max_threads_(max_threads < 1 ? 1 : max_threads) {}

BlockingPool::~BlockingPool() {
    shutdown();
}

bool BlockingPool::submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(job));
    if (queue_.size() > idle_ && threads_.size() < max_threads_)
        threads_.emplace_back([this] { work(); });
    else
        wake_.notify_one();
    return true;
}

void BlockingPool::shutdown() {
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (auto& t : threads) t.join();
}

void BlockingPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // release its captures before waiting again
        lock.lock();
    }
}

}  // namespace vantorel::runtime
