/*
 * Keeps keyboard and gamepad state between events and game steps. Platform or injected events only
 * append to queues; latch() replays them in arrival order into down_, then derives one step's
 * pressed, released and held flags, applies queued text to keyboard_string, and does the same for
 * pad buttons. Queries read only the latched arrays, so a step's checks see new events only after
 * latch has run. clear() and hold_over() mark keys in suppressed_ so that keys physically down do
 * not count as held.
 */
#include "engine/input/input.h"

namespace engine {

namespace {
constexpr std::size_t kMaxKeyboardString = 1024;
// Codes outside 0..255 are rejected because every per-key array has 256 entries.
bool key_in_range(int code) { return code >= 0 && code <= 255; }
// Pad codes start at gp_face1 (32769), so slot 0 is that button and slot 15 is gp_padr.
int pad_slot(int gp) { return gp - kGamepadFirstButton; }
bool pad_in_range(int gp) { return pad_slot(gp) >= 0 && pad_slot(gp) < kGamepadButtons; }
}  // namespace

void Input::post_key(int code, bool down) {
    // Injected codes keep their low 8 bits, like the runner's key injection.
    queue_.push_back({code & 0xFF, down});
}

void Input::hold_over(int code) {
    if (!key_in_range(code) || code == vk_nokey) return;
    bool queued = false;
    for (KeyEvent& e : queue_) {
        // Marks every queued press of the code. If none is queued and the key is not already down,
        // a held-over press is queued, so latch sets the key down but suppressed.
        if (e.code == code && e.down) e.held_over = queued = true;
    }
    if (!queued && !down_[code]) queue_.push_back({code, true, true});
}

void Input::post_text(const std::string& text) { text_queue_ += text; }

void Input::post_backspace() { text_queue_ += '\b'; }

void Input::post_gamepad_button(int gp_code, bool down) {
    if (pad_in_range(gp_code)) pad_queue_.push_back({gp_code, down});
}

void Input::latch() {
    pressed_.fill(false);
    released_.fill(false);
    // A press and a release queued within one step both show in this latch.
    for (const KeyEvent& e : queue_) {
        if (e.code == vk_nokey) continue;
        // A held-over press sets neither pressed_ nor lastkey. The key stays unheld until a
        // release clears its suppression.
        if (e.down && e.held_over) {
            down_[e.code] = true;
            suppressed_[e.code] = true;
        } else if (e.down) {
            // Example: key 65 going down and then up in one queue sets both pressed_[65] and
            // released_[65] and leaves down_[65] false. held_[65] is still true for this step
            // through pressed_.
            if (!down_[e.code]) pressed_[e.code] = true;
            down_[e.code] = true;
            lastkey = e.code;
        } else {
            if (down_[e.code]) released_[e.code] = true;
            down_[e.code] = false;
            suppressed_[e.code] = false;
        }
    }
    queue_.clear();
    for (int c = 0; c < 256; ++c) held_[c] = (down_[c] && !suppressed_[c]) || pressed_[c];

    for (char ch : text_queue_) {
        if (ch == '\b') {
            if (!keyboard_string.empty()) keyboard_string.pop_back();
        } else if (ch >= 32 && ch <= 126 && keyboard_string.size() < kMaxKeyboardString) {
            keyboard_string += ch;
        }
    }
    text_queue_.clear();

    pad_pressed_.fill(false);
    pad_released_.fill(false);
    for (const KeyEvent& e : pad_queue_) {
        int s = pad_slot(e.code);
        if (e.down && !pad_down_[s]) pad_pressed_[s] = true;
        if (!e.down && pad_down_[s]) pad_released_[s] = true;
        pad_down_[s] = e.down;
    }
    pad_queue_.clear();
    for (int s = 0; s < kGamepadButtons; ++s) pad_held_[s] = pad_down_[s] || pad_pressed_[s];
}

void Input::clear() {
    for (int c = 0; c < 256; ++c) {
        // down_ is kept, so a later release still reports released. Suppression keeps the key
        // unheld until then.
        if (down_[c]) suppressed_[c] = true;
    }
    held_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
    lastkey = 0;
}

bool Input::check(int code) const {
    if (code == vk_nokey) {
        // Codes 0 and 1 are the pseudo-keys nokey and anykey, so every scan starts at 2.
        for (int c = 2; c < 256; ++c) {
            if (held_[c]) return false;
        }
        return true;
    }
    if (code == vk_anykey) {
        for (int c = 2; c < 256; ++c) {
            if (held_[c]) return true;
        }
        return false;
    }
    return key_in_range(code) && held_[code];
}

bool Input::pressed(int code) const {
    if (code == vk_anykey) {
        for (int c = 2; c < 256; ++c) {
            if (pressed_[c]) return true;
        }
        return false;
    }
    return key_in_range(code) && code != vk_nokey && pressed_[code];
}

bool Input::released(int code) const {
    if (code == vk_anykey) {
        for (int c = 2; c < 256; ++c) {
            if (released_[c]) return true;
        }
        return false;
    }
    return key_in_range(code) && code != vk_nokey && released_[code];
}

bool Input::pad_check(int gp) const {
    return pad_connected_ && pad_in_range(gp) && pad_held_[pad_slot(gp)];
}
bool Input::pad_pressed(int gp) const {
    return pad_connected_ && pad_in_range(gp) && pad_pressed_[pad_slot(gp)];
}
bool Input::pad_released(int gp) const {
    return pad_connected_ && pad_in_range(gp) && pad_released_[pad_slot(gp)];
}

namespace {
std::vector<int> codes_set(const std::array<bool, 256>& flags) {
    std::vector<int> out;
    for (int c = 2; c < 256; ++c) {
        if (flags[c]) out.push_back(c);
    }
    return out;
}
}  // namespace

std::vector<int> Input::held_codes() const { return codes_set(held_); }
std::vector<int> Input::pressed_codes() const { return codes_set(pressed_); }
std::vector<int> Input::released_codes() const { return codes_set(released_); }

}  // namespace engine
