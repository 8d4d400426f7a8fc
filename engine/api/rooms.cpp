/*
 * Exposes the current room's fields, views and background slots to scripts, mostly as references
 * into runner().room, so writes take effect directly. View and slot numbers are clamped into their
 * arrays. Room order is the index order of runner().rooms, and stepping past either end reports a
 * runner error and stays put instead of moving.
 */
#include "engine/api/rooms.h"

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
// With no rooms this gives -1.
int room_last() { return static_cast<int>(runner().rooms.size()) - 1; }
int room_find(const std::string& name) { return runner().find_room(name); }
bool room_exists(int index) {
    // The cast comes after the sign check, so a negative index cannot wrap into a huge size_t.
    return index >= 0 && static_cast<std::size_t>(index) < runner().rooms.size();
}
bool room_persistent() { return runner().room.persistent; }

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

// ---- the room order, room changes and the game ---------------------------------------------

int room_next(int index) {
    int n = static_cast<int>(runner().rooms.size());
    // index + 1 must still be a room; e.g. with 3 rooms, 1 gives 2 while 2 gives -1, as does any
    // negative index.
    return index >= 0 && index + 1 < n ? index + 1 : -1;
}

// Only the lower end is checked: 0 or less gives -1, anything else gives index - 1.
int room_previous(int index) { return index > 0 ? index - 1 : -1; }

const char* room_get_name(int index) {
    Runner& r = runner();
    // Out-of-range indices give an empty string; a valid name points into the room list and stays
    // usable only while that entry lives.
    if (index < 0 || index >= static_cast<int>(r.rooms.size())) return "";
    return r.rooms[index].name.c_str();
}

void room_goto(int index) { runner().room_goto(index); }

void room_goto_next() {
    int next = room_next(runner().room.index);
    if (next < 0) {
        runner_error("room_goto_next: moving past the last room");
        return;
    }
    room_goto(next);
}

void room_goto_previous() {
    int prev = room_previous(runner().room.index);
    if (prev < 0) {
        runner_error("room_goto_previous: moving before the first room");
        return;
    }
    room_goto(prev);
}

void action_next_room() { room_goto_next(); }
void room_restart() { room_goto(runner().room.index); }
void game_end() { runner().game_end(); }
void game_restart() { runner().game_restart(); }

}  // namespace engine
