/*
 * Implements alarm assignment, motion set through speed and direction, and the by-name variable
 * copy. Motion is stored only as hspeed/vspeed. Direction is read back from that vector, and
 * rt.direction supplies it when the vector is zero. copy_variables feeds the source's describe()
 * output into the target's by-name setters.
 */
#include "engine/core/instance.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Half-to-even rounding of a step count, saturated to the int range.
int round_steps(double v) {
    // NaN becomes -1, the idle alarm value, because casting NaN to int is undefined.
    if (std::isnan(v)) return -1;
    double r = std::nearbyint(v);  // default rounding mode: halves to even
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}
constexpr double kDeg = std::numbers::pi / 180.0;
}  // namespace

Alarm& Alarm::operator=(double steps) {
    steps_ = round_steps(steps);
    return *this;
}

double Instance::direction() const {
    // A zero vector has no angle, so the last direction set is kept: set_speed(0) followed by
    // set_speed(3) moves on the old heading.
    if (hspeed == 0 && vspeed == 0) return rt.direction;
    double d = std::atan2(-vspeed, hspeed) / kDeg;
    return d < 0 ? d + 360 : d;
}

void Instance::set_speed(double s) { motion_set(direction(), s); }

void Instance::set_direction(double degrees) { motion_set(degrees, speed()); }

void Instance::motion_set(double degrees, double s) {
    // Normalises into [0, 360); fmod keeps the sign, so -90 gives -90 + 360 = 270, while the trig
    // below can use the raw angle.
    rt.direction = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    hspeed = s * std::cos(degrees * kDeg);
    vspeed = -s * std::sin(degrees * kDeg);
    // Cardinal directions give exact zeros rather than 1e-17 noise.
    if (std::abs(hspeed) < 1e-12) hspeed = 0;
    if (std::abs(vspeed) < 1e-12) vspeed = 0;
}

namespace {
class VariableCopy : public VarSink {
public:
    explicit VariableCopy(Instance& to) : to_(to) {}
    void number(std::string_view name, double value) override { to_.set_variable(name, value); }
    void text(std::string_view name, std::string_view value) override {
        to_.set_text_variable(name, value);
    }

private:
    Instance& to_;
};
}  // namespace

void copy_variables(const Instance& from, Instance& to) {
    VariableCopy copy(to);
    from.describe(copy);
}

}  // namespace engine
