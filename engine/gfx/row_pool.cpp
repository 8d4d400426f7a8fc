#include "engine/gfx/row_pool.h"

#include <algorithm>

namespace engine {

RowPool::RowPool(int threads) { set_threads(threads); }

RowPool::~RowPool() { stop(); }

void RowPool::set_threads(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMaxThreads);
    if (threads == threads_) return;
    stop();
    threads_ = threads;
}

void RowPool::stop() const {
    std::lock_guard<std::mutex> one(run_);
    {
        std::lock_guard<std::mutex> lock(m_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stopping_ = false;
}

void RowPool::drain() const {
    for (;;) {
        int begin = 0, end = 0;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (next_ >= n_) return;
            begin = next_;
            end = std::min(n_, begin + grain_);
            next_ = end;
        }
        call_(ctx_, begin, end);
    }
}

void RowPool::work(unsigned seen) const {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        drain();
        std::lock_guard<std::mutex> lock(m_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void RowPool::run(int n, int grain, Call call, void* ctx) const {
    std::lock_guard<std::mutex> one(run_);
    if (workers_.empty()) {
        // Each worker starts from the generation before the first job it has to take.
        std::lock_guard<std::mutex> lock(m_);
        for (int i = 1; i < threads_; ++i) {
            workers_.emplace_back([this, seen = generation_] { work(seen); });
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_);
        call_ = call, ctx_ = ctx, n_ = n, next_ = 0;
        // A few chunks per thread, so that a slow start of one thread costs little.
        grain_ = std::max(grain, (n + threads_ * 3 - 1) / (threads_ * 3));
        busy_ = workers_.size();
        ++generation_;
    }
    wake_.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return busy_ == 0; });
}

}  // namespace engine
