// The runner's keyboard, mouse and gamepad functions by their own names, on the current
// runner's input state (key codes are engine/input/keys.h).
#pragma once
#include <string>

namespace engine {

// Return the runner's 1 / 0 so game code can do arithmetic on them.
double keyboard_check(int code);
double keyboard_check_pressed(int code);
double keyboard_check_released(int code);
void keyboard_key_press(int code);
void keyboard_key_release(int code);
void io_clear();
// The runner's keyboard variables, readable and writable.
int& keyboard_lastkey();
std::string& keyboard_string();
double mouse_x();
double mouse_y();
double gamepad_is_connected(int device);
double gamepad_button_check(int device, int button);
double gamepad_button_check_pressed(int device, int button);
double gamepad_button_check_released(int device, int button);
// Device 0 only (other devices do nothing). Vibration levels are clamped to 0..1; the
// colour is red + 256 green + 65536 blue.
double gamepad_set_vibration(double device, double left, double right);
double gamepad_set_color(double device, double colour);

}  // namespace engine
