/*
 * Exposes the runner's input state as script functions. Keyboard and gamepad queries return 1 or 0
 * as doubles, and keyboard variables come back as references into that state so game code can
 * write them. Gamepad output goes to the platform gamepad. Only device 0 is ever reported: queries
 * take an int and require exactly 0, while the output calls take a double and accept anything
 * within 0.5 of zero.
 */
#include "engine/api/input.h"

#include <cmath>

#include "engine/runner/runner.h"

namespace engine {

namespace {
bool device_zero(double device) { return std::fabs(device) < 0.5; }
}  // namespace

double keyboard_check(int code) { return runner().input.check(code) ? 1 : 0; }
double keyboard_check_pressed(int code) { return runner().input.pressed(code) ? 1 : 0; }
double keyboard_check_released(int code) { return runner().input.released(code) ? 1 : 0; }
void keyboard_key_press(int code) { runner().input.post_key(code, true); }
void keyboard_key_release(int code) { runner().input.post_key(code, false); }
void io_clear() { runner().input.clear(); }

double gamepad_is_connected(int device) {
    // Any device other than 0 reads as disconnected without the input state being asked, because
    // && stops at the first false.
    return device == 0 && runner().input.pad_connected() ? 1 : 0;
}
double gamepad_button_check(int device, int button) {
    return device == 0 && runner().input.pad_check(button) ? 1 : 0;
}
double gamepad_button_check_pressed(int device, int button) {
    return device == 0 && runner().input.pad_pressed(button) ? 1 : 0;
}
double gamepad_button_check_released(int device, int button) {
    return device == 0 && runner().input.pad_released(button) ? 1 : 0;
}

// A reference, so game code's assignments land in the runner's own input state.
int& keyboard_lastkey() { return runner().input.lastkey; }
std::string& keyboard_string() { return runner().input.keyboard_string; }
double mouse_x() { return runner().input.mouse_x; }
double mouse_y() { return runner().input.mouse_y; }

double gamepad_set_vibration(double device, double left, double right) {
    if (device_zero(device)) runner().platform.gamepad.set_vibration(left, right);
    return 0;
}

double gamepad_set_color(double device, double colour) {
    if (device_zero(device) && std::isfinite(colour)) {
        runner().platform.gamepad.set_color(static_cast<int>(colour) & 0xFFFFFF);
    }
    return 0;
}

}  // namespace engine
