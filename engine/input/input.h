// Keyboard and gamepad state in the runner's virtual-key and gp_ codes. Key events (from
// the platform or injected by game code) queue up and are latched at the start of a step,
// so pressed and released flags last exactly one step.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/keys.h"

namespace engine {

class Input {
public:
    // Queues a key change (platform event or injection); seen from the next latch.
    void post_key(int code, bool down);
    // The key was already down when the window got the keyboard: a press of it still queued
    // is no press, and it is not held until it has come up and gone down again.
    void hold_over(int code);
    // Queues typed text for keyboard_string (printable ASCII only).
    void post_text(const std::string& text);
    void post_backspace();
    void post_gamepad_button(int gp_code, bool down);
    void set_gamepad_connected(bool connected) { pad_connected_ = connected; }

    // Start of a step: applies queued changes and computes pressed/released flags.
    void latch();
    // io_clear: forgets held, pressed and released state until keys change again.
    void clear();

    bool check(int code) const;
    bool pressed(int code) const;
    bool released(int code) const;
    int lastkey = 0;
    std::string keyboard_string;
    double mouse_x = 0, mouse_y = 0;  // room coordinates; the game reads no pointer input yet

    bool pad_connected() const { return pad_connected_; }
    bool pad_check(int gp) const;
    bool pad_pressed(int gp) const;
    bool pad_released(int gp) const;

    // Codes whose held/pressed/released flags are set this step, ascending.
    std::vector<int> held_codes() const;
    std::vector<int> pressed_codes() const;
    std::vector<int> released_codes() const;

private:
    struct KeyEvent {
        int code;
        bool down;
        bool held_over = false;  // down since before the window had the keyboard
    };
    std::vector<KeyEvent> queue_;
    std::string text_queue_;
    std::array<bool, 256> down_{};  // physical state as events arrive
    std::array<bool, 256> held_{};  // latched
    std::array<bool, 256> pressed_{};
    std::array<bool, 256> released_{};
    std::array<bool, 256> suppressed_{};  // held keys ignored after io_clear until released
    std::vector<KeyEvent> pad_queue_;
    std::array<bool, kGamepadButtons> pad_down_{};
    std::array<bool, kGamepadButtons> pad_held_{};
    std::array<bool, kGamepadButtons> pad_pressed_{};
    std::array<bool, kGamepadButtons> pad_released_{};
    bool pad_connected_ = false;
};

}  // namespace engine
