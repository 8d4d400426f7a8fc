#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

// The cosine and sine of a direction in degrees, as the motion stage works them out. Movers
// mostly share one direction, so the last one's pair is kept. The same bits give the same
// pair; == would not do (0 and -0 are equal, but their sines differ in sign).
class DirectionTurn {
public:
    struct Pair {
        double cos = 1;
        double sin = 0;
    };
    const Pair& of(double degrees) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(degrees);
        if (!known_ || bits != bits_) {
            const double rad = degrees * 3.14159265358979323846 / 180.0;
            pair_ = Pair{std::cos(rad), std::sin(rad)};
            bits_ = bits;
            known_ = true;
        }
        return pair_;
    }

private:
    Pair pair_;
    std::uint64_t bits_ = 0;
    bool known_ = false;
};

}  // namespace engine
