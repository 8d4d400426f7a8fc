#include "engine/api/builtins.h"

#include <algorithm>

#include "engine/runner/runner.h"

namespace engine {

namespace {
// A view number outside 0..7 is a fault in the calling code; it reaches the nearest view
// rather than memory outside the array.
View& view(int n) { return runner().room.views[std::clamp(n, 0, kViewCount - 1)]; }
// The same for the room's background slots.
BackgroundSlot& slot(int n) {
    return runner().room.backgrounds[std::clamp(n, 0, kBackgroundSlots - 1)];
}
}  // namespace

int room() { return runner().room.index; }
int room_width() { return runner().room.width; }
int room_height() { return runner().room.height; }
int room_speed() { return runner().room.speed; }
int room_last() { return static_cast<int>(runner().rooms.size()) - 1; }
int room_find(const std::string& name) { return runner().find_room(name); }
bool room_exists(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < runner().rooms.size();
}

double& view_xview(int n) { return view(n).xview; }
double& view_yview(int n) { return view(n).yview; }
double& view_wview(int n) { return view(n).wview; }
double& view_hview(int n) { return view(n).hview; }
double& view_wport(int n) { return view(n).wport; }
double& view_hport(int n) { return view(n).hport; }
int& view_surface_id(int n) { return view(n).surface_id; }
int view_current() { return runner().room.view_current; }

double& background_x(int n) { return slot(n).x; }
double& background_y(int n) { return slot(n).y; }
double& background_alpha(int n) { return slot(n).alpha; }

double& score() { return runner().score; }
double& health() { return runner().health; }
double delta_time() { return runner().delta_time; }
double fps() { return runner().fps; }
double current_time() { return runner().current_time; }

bool object_exists(int obj) { return runner().objects.exists(obj); }
bool script_exists(int index) { return runner().scripts.exists(index); }
bool object_is_ancestor(int obj, int parent) {
    return obj != parent && runner().objects.is_a(obj, parent);
}
bool sprite_exists(int spr) { return runner().assets.sprite(spr) != nullptr; }
int sprite_get_number(int spr) { return runner().assets.frame_count(spr); }
bool background_exists(int bg) {
    return bg >= 0 && static_cast<std::size_t>(bg) < runner().assets.backgrounds.size();
}

std::string sprite_get_name(int spr) {
    const SpriteAsset* s = runner().assets.sprite(spr);
    return s != nullptr ? s->name : std::string();
}

void present_smooth_once() { runner().gfx.present_smooth_once(); }

}  // namespace engine
