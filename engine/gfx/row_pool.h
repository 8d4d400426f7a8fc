// A small pool of threads that share the rows of a picture. The renderer owns one; the
// shader kernels split their rows through it. Every row is computed exactly as it would be
// on one thread, so the picture does not depend on the number of threads.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class RowPool {
public:
    // threads: how many share the work, the caller included; 0 picks one per core (at most
    // kMaxThreads). The workers start with the first job that needs them.
    explicit RowPool(int threads = 0);
    ~RowPool();
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    static constexpr int kMaxThreads = 8;

    void set_threads(int threads);
    int threads() const { return threads_; }

    // Calls fn(begin, end) for consecutive ranges covering [0, n), `grain` rows or more at
    // a time, and returns when all are done. Small jobs (fewer than two grains) and a
    // one-thread pool run on the calling thread. fn must not throw.
    template <class F>
    void for_rows(int n, int grain, F&& fn) const {
        if (n <= 0) return;
        if (grain < 1) grain = 1;
        if (threads_ <= 1 || n < 2 * grain) {
            fn(0, n);
            return;
        }
        using Fn = std::remove_reference_t<F>;
        run(
            n, grain, [](void* ctx, int b, int e) { (*static_cast<Fn*>(ctx))(b, e); },
            const_cast<void*>(static_cast<const void*>(&fn)));
    }

private:
    using Call = void (*)(void*, int, int);
    void run(int n, int grain, Call call, void* ctx) const;
    void work(unsigned seen) const;
    void stop() const;
    // Takes chunks of the current job until none is left.
    void drain() const;

    int threads_ = 1;
    // The job and the workers change inside const calls: running rows is not a change of
    // the pool as its users see it.
    mutable std::mutex m_;
    mutable std::condition_variable wake_, done_;
    mutable std::vector<std::thread> workers_;
    mutable unsigned generation_ = 0;
    mutable bool stopping_ = false;
    mutable int in_flight_ = 0;  // chunks taken and not yet done (under m_)
    mutable std::mutex run_;     // one job at a time
    mutable Call call_ = nullptr;
    mutable void* ctx_ = nullptr;
    mutable int n_ = 0, grain_ = 1;
    mutable int next_ = 0;  // first row not yet handed out (under m_)
};

}  // namespace engine
