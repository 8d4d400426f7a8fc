// The runner's single random generator.
#pragma once
#include <cstdint>

namespace engine {

class Random {
public:
    void seed(std::uint64_t s) { state_ = s; }
    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_ = 0;
};

}  // namespace engine
