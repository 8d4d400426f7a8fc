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

}  // namespace engine
