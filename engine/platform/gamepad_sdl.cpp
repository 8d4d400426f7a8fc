#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/platform/gamepad.h"

namespace engine {

namespace {
// Rumble is asked for in stretches of this length and renewed halfway, so a pad whose game
// ended abruptly stops by itself.
constexpr Uint32 kRumbleMs = 1000;

Uint16 motor(double level) {
    return static_cast<Uint16>(std::clamp(level, 0.0, 1.0) * 65535.0 + 0.5);
}
}  // namespace

struct Gamepad::Device {
    SDL_GameController* pad = nullptr;
    int instance = -1;
    ~Device() {
        if (pad != nullptr) SDL_GameControllerClose(pad);
    }
};

Gamepad::Gamepad() = default;
Gamepad::~Gamepad() = default;

bool Gamepad::is_open() const { return dev_ != nullptr; }
int Gamepad::instance_id() const { return dev_ ? dev_->instance : -1; }

bool Gamepad::open(int device_index) {
    if (dev_ || !SDL_IsGameController(device_index)) return false;
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (pad == nullptr) return false;
    dev_ = std::make_unique<Device>();
    dev_->pad = pad;
    dev_->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // A pad plugged in later takes the light and rumble already asked for.
    send_color();
    send_rumble(SDL_GetTicks64());
    return true;
}

bool Gamepad::close_if(int instance_id) {
    if (!dev_ || dev_->instance != instance_id) return false;
    held_.fill(false);
    dev_.reset();
    return true;
}

bool Gamepad::set_button(int gp_code, bool down) {
    int i = gp_code - kGamepadFirstButton;
    if (i < 0 || i >= static_cast<int>(held_.size())) return false;
    if (held_[static_cast<std::size_t>(i)] == down) return false;  // triggers report many levels
    held_[static_cast<std::size_t>(i)] = down;
    return true;
}

std::vector<int> Gamepad::held_buttons() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i]) out.push_back(kGamepadFirstButton + static_cast<int>(i));
    }
    return out;
}

void Gamepad::set_vibration(double left, double right) {
    left_ = std::isfinite(left) ? std::clamp(left, 0.0, 1.0) : 0.0;
    right_ = std::isfinite(right) ? std::clamp(right, 0.0, 1.0) : 0.0;
    if (dev_) send_rumble(SDL_GetTicks64());
}

void Gamepad::set_color(int colour) {
    if (colour == colour_) return;  // the game sets it every step
    colour_ = colour;
    send_color();
}

void Gamepad::refresh(unsigned long long now_ms) {
    if (dev_ && (left_ > 0 || right_ > 0) && now_ms - rumble_sent_ms_ >= kRumbleMs / 2) {
        send_rumble(now_ms);
    }
}

void Gamepad::send_rumble(unsigned long long now_ms) {
    if (!dev_) return;
    // Left is the heavy (low-frequency) motor. A pad without motors refuses: nothing to do.
    SDL_GameControllerRumble(dev_->pad, motor(left_), motor(right_), kRumbleMs);
    rumble_sent_ms_ = now_ms;
}

void Gamepad::send_color() {
    if (!dev_ || colour_ < 0) return;
    // A pad without a light refuses: nothing to do.
    SDL_GameControllerSetLED(dev_->pad, static_cast<Uint8>(colour_ & 0xFF),
                             static_cast<Uint8>((colour_ >> 8) & 0xFF),
                             static_cast<Uint8>((colour_ >> 16) & 0xFF));
}

}  // namespace engine
