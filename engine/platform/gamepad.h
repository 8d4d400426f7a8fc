// Gamepad device 0: the SDL game controller whose buttons feed Input, its rumble motors
// and its light. Without a device (headless, or no pad plugged in) the settings are only
// stored, so they apply when a pad appears and tests can read them.
#pragma once
#include <array>
#include <memory>
#include <vector>

namespace engine {

class Gamepad {
public:
    Gamepad();
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Opens SDL device `device_index` when no pad is open. True when it became device 0.
    bool open(int device_index);
    // Closes the pad if `instance_id` is the open one; true when it did. The caller
    // releases the buttons that were held (held_buttons() before the call).
    bool close_if(int instance_id);
    bool is_open() const;
    int instance_id() const;  // SDL joystick instance id of the open pad, -1 without

    // Records a button or trigger state (gp_ code); true when it changed.
    bool set_button(int gp_code, bool down);
    // gp_ codes held now, ascending.
    std::vector<int> held_buttons() const;

    // Both motors, 0..1, kept until set again; 0 stops.
    void set_vibration(double left, double right);
    double vibration_left() const { return left_; }
    double vibration_right() const { return right_; }
    // The light, as a colour value (red + 256 green + 65536 blue).
    void set_color(int colour);
    int color() const { return colour_; }

    // Called once per frame: re-sends the rumble before it runs out while it is non-zero.
    void refresh(unsigned long long now_ms);

private:
    void send_rumble(unsigned long long now_ms);
    void send_color();
    struct Device;
    std::unique_ptr<Device> dev_;
    double left_ = 0, right_ = 0;
    int colour_ = -1;  // none set yet
    unsigned long long rumble_sent_ms_ = 0;
    std::array<bool, 16> held_{};
};

}  // namespace engine
