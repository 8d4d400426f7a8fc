/*
 * Passes vibration levels and a light colour to the platform gamepad, acting only when the device
 * number lies within 0.5 of zero; each returns 0.
 */
#include <cmath>

#include "engine/api/instances.h"
#include "engine/runner/runner.h"

namespace engine {

namespace {
bool device_zero(double device) { return std::fabs(device) < 0.5; }
}  // namespace

double gamepad_set_vibration(double device, double left, double right) {
    if (device_zero(device)) runner().platform.gamepad.set_vibration(left, right);
    return 0;
}

double gamepad_set_color(double device, double colour) {
    if (device_zero(device) && std::isfinite(colour)) {
        // The mask keeps the colour's low 24 bits once non-finite values are turned away.
        runner().platform.gamepad.set_color(static_cast<int>(colour) & 0xFFFFFF);
    }
    return 0;
}

}  // namespace engine
