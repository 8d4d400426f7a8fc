// The game's one global controller: placed once in rm_logo, persistent, never destroyed.
// Game Start gives the game-state globals their values and reads qelt.ini; Step keeps the
// window at its size and handles the window keys; End Step turns gamepad buttons into key
// presses; Draw and Draw GUI make the room fade-in, the radial blur, the high-quality
// scaling pass and the F1 overlay; F9 saves a screenshot.
#pragma once
#include <array>
#include <string>

#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "engine/input/keys.h"

namespace game {

struct obj_persistent : engine::Instance {
    static constexpr int index = ids::obj_persistent;
    static constexpr std::string_view name = "obj_persistent";
    using parent = engine::no_parent;

    double windowsize = 0;  // 0: 426x240, 1: 854x480, 2: 1280x720, 3: full screen
    double hq_active = 0;   // high-quality scaling pass on
    double gamepadon = 0;   // gamepad buttons become key presses
    double vibration = 0;   // gamepad vibration allowed
    double done = 0;        // alpha of the white fade-in after a room change
    double done2 = 0;       // radial blur driver (room entry, star power)
    double blr = 0;         // radial blur offset
    double info = 0;        // F1 overlay shown
    double uni_radial_blur_offset = 0, uni_resolution = 0, uni_mouse_pos = 0,
           uni_radial_brightness = 0;
    double view_width = 0, view_height = 0;  // view 0 of the current room
    // The scaling pass's surface: each room starts without a view surface, so the one
    // made in the last room is freed when the pass makes the next.
    double hq_surface = -1;

    void list_pad_codes(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, pad_codes_);
    }
    void list_pad_held(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, pad_held_);
    }
    static engine::FieldList<obj_persistent> fields();
    void create();
    void alarm0();
    void end_step();
    void step();
    void room_start();
    void game_start();
    void draw_gui();
    void draw();
    void key_f9();
    void key_f1_press();
    void key_f1_release();

    static void define(engine::ObjectDef& d);

private:
    void apply_window_size() const;
    void save_window_size() const;
    void map_gamepad();
    // The key code each held button's press injected: its release lets go of that same key,
    // though the binding (or the wall jump's key lock, or the menu mapping) changed since.
    std::array<int, engine::kGamepadButtons> pad_codes_{};
    std::array<bool, engine::kGamepadButtons> pad_held_{};
};

// Whether full screen suits a display of this size: 16:9, or the ratio of 1366 x 768
// (within 1e-10). A display of unknown size (a height of 0) is not judged: true.
bool display_aspect_accepted(double width, double height);

// The F1 overlay's text ("#" starts a line). Folders under the user's home folder are
// shown from "~", so a screenshot taken with the overlay up does not carry the user's
// name.
std::string info_overlay_text();

// The window caption: "Tarnwick (fps / room speed)".
std::string window_caption_text();

}  // namespace game
