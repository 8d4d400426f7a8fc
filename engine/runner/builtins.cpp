/*
 * Plain functions over the state that runner() returns: room size and speed, view fields, score,
 * health, timing, existence checks and sprite names. Each call reads runner() afresh. View, score
 * and health accessors return references, so a caller both reads and assigns through them. A view
 * number is clamped into range first.
 */
#include "engine/runner/builtins.h"

#include <algorithm>

#include "engine/runner/runner.h"

namespace engine {

namespace {
// A view number outside 0..7 is a fault in the calling code; it reaches the nearest view
// rather than memory outside the array.
View& view(int n) { return runner().room.views[std::clamp(n, 0, kViewCount - 1)]; }
}  // namespace

int room() { return runner().room.index; }
int room_width() { return runner().room.width; }
int room_height() { return runner().room.height; }
int room_speed() { return runner().room.speed; }

// The reference belongs to the clamped view, so view_xview(-3) reads and writes view 0's xview.
double& view_xview(int n) { return view(n).xview; }
double& view_yview(int n) { return view(n).yview; }
double& view_wview(int n) { return view(n).wview; }
double& view_hview(int n) { return view(n).hview; }
double& view_wport(int n) { return view(n).wport; }
double& view_hport(int n) { return view(n).hport; }
int& view_surface_id(int n) { return view(n).surface_id; }

// An assignment through this reference changes the runner's score itself.
double& score() { return runner().score; }
double& health() { return runner().health; }
double delta_time() { return runner().delta_time; }
double fps() { return runner().fps; }
double current_time() { return runner().current_time; }

bool object_exists(int obj) { return runner().objects.exists(obj); }
bool script_exists(int index) { return runner().scripts.exists(index); }

std::string sprite_get_name(int spr) {
    const SpriteAsset* s = runner().assets.sprite(spr);
    // An unknown sprite number gives an empty name rather than an error.
    return s != nullptr ? s->name : std::string();
}

void present_smooth_once() { runner().gfx.present_smooth_once(); }

}  // namespace engine
