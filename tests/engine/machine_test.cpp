#include "engine/platform/machine.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnHeap = true;
#else
constexpr bool kOwnHeap = false;
#endif
#else
constexpr bool kOwnHeap = false;
#endif

// What the prepared heap must give: its memory kept when freed, a large picture from it rather
// than a fresh mapping, and another thread served by the same heap. Each check fails with
// its own exit code; run in a child process, as it changes how the whole process allocates.
int prepared_heap_problem() {
    constexpr std::size_t kBytes = std::size_t{48} << 20;
    engine::prepare_heap(kBytes);
    const struct mallinfo2 kept = mallinfo2();
    if (kept.fordblks < kBytes) return 1;
    std::vector<std::uint32_t> picture(std::size_t{2} << 20);  // 8 MB, as a large background
    const auto bytes = static_cast<long long>(picture.size() * 4);
    const struct mallinfo2 held = mallinfo2();
    auto used = [](const struct mallinfo2& from, const struct mallinfo2& to) {
        return static_cast<long long>(from.fordblks) - static_cast<long long>(to.fordblks);
    };
    if (held.hblkhd != kept.hblkhd || used(kept, held) < bytes) return 2;
    long long other_thread = 0;
    std::thread([&] {
        std::vector<std::uint32_t> more(std::size_t{2} << 20);
        other_thread = used(held, mallinfo2());
    }).join();
    if (other_thread < bytes) return 3;
    return 0;
}

TEST(Machine, PreparedHeapServesLargeBlocksAndThreadsFromWhatItKeeps) {
    if (kOwnHeap) GTEST_SKIP() << "the sanitizer's allocator has its own heap";
    // A fresh process: one where other threads ran already has their heaps.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(prepared_heap_problem()), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
