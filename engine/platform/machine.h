// What the machine gives this process: processors and memory pages.
#pragma once
#include <cstddef>

namespace engine {

// The processors the process is allowed to use (a `taskset` or a container's limit counts),
// at least 1.
int usable_cores();

// Asks for large pages under [data, data + bytes): a large buffer about to be written whole
// then faults once per large page instead of once per small one. Only a hint.
void prefer_large_pages(void* data, std::size_t bytes);

// Readies the heap for a start-up that fills about `bytes` at once from several threads:
// every thread allocates from the one heap, large blocks included, and the heap grows to
// `bytes` in large pages that it keeps when they are freed. A fresh small page costs a fault
// each, which in a virtual machine is dear (64 MB took 1.5 s a page at a time, 40 ms in
// large pages). Call before any other thread starts.
void prepare_heap(std::size_t bytes);

}  // namespace engine
