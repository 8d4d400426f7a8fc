#include "engine/platform/machine.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace engine {

int usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void prefer_large_pages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data, (void)bytes;
#endif
}

void prepare_heap(std::size_t bytes) {
    // The largest block the heap itself serves: larger ones are mapped on their own.
    constexpr std::size_t kLargest = std::size_t{32} << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargest));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * bytes, INT32_MAX)));
    // The heap grows by the blocks taken here, which become its free top when given back.
    const std::size_t block_size = kLargest - (std::size_t{1} << 20);
    std::vector<void*> blocks;
    blocks.reserve(bytes / block_size + 1);  // nothing between the blocks
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t take = std::min(left, block_size);
        void* block = std::malloc(take);
        if (block == nullptr) break;
        blocks.push_back(block);
        prefer_large_pages(block, take);
        left -= take;
    }
    for (void* block : blocks) std::free(block);
}

}  // namespace engine
