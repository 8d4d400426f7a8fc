#include "engine/gfx/row_pool.h"

#include <algorithm>

#include "engine/platform/machine.h"

namespace engine {

RowPool::RowPool(int threads) { set_threads(threads); }

RowPool::~RowPool() { stop(); }

void RowPool::set_threads(int threads) {
    // The cores this process may use: under a `taskset` more threads would only take turns.
    if (threads <= 0) threads = usable_cores();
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
    std::unique_lock<std::mutex> lock(m_);
    while (next_ < n_) {
        const int begin = next_, end = std::min(n_, begin + grain_);
        next_ = end;
        ++in_flight_;
        // The job stays as it is while a chunk of it is in flight.
        const Call call = call_;
        void* const ctx = ctx_;
        lock.unlock();
        call(ctx, begin, end);
        lock.lock();
        if (--in_flight_ == 0 && next_ >= n_) done_.notify_all();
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
    }
}

void RowPool::run(int n, int grain, Call call, void* ctx) const {
    std::lock_guard<std::mutex> one(run_);
    if (workers_.empty()) {
        // Each worker starts from the generation before the first job it may take.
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
        ++generation_;
    }
    wake_.notify_all();
    // The caller works too, and waits only for chunks that others took: a worker that
    // wakes late finds nothing left.
    drain();
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return next_ >= n_ && in_flight_ == 0; });
}

}  // namespace engine
