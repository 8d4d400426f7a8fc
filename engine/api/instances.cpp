#include "engine/api/instances.h"

#include <iostream>

#include "engine/runner/runner.h"

namespace engine {

namespace {
Instance* current_self() { return runner().self(); }
}  // namespace

Instance* self_instance() { return runner().self(); }
Instance* other_instance() { return runner().other(); }
int other_id() {
    Instance* o = runner().other();
    return o != nullptr ? o->id : noone;
}
Instance* create(double x, double y, int obj) { return runner().create(x, y, obj); }
std::vector<Instance*> resolve(int target) { return runner().resolve(target); }
Instance* find_id(int id) { return runner().find_id(id); }
void lend(Instance* inst) { runner().lend(inst); }
void with_instance(Instance& inst, const std::function<void(Instance&)>& fn) {
    runner().with_instance(inst, fn);
}
// The built-in variable image_number reads the current runner's sprites.
int Instance::image_number() const {
    return has_runner() ? runner().assets.frame_count(sprite_index) : 0;
}
bool perform_event(Instance& inst, EventId ev) {
    Runner& r = runner();
    return r.perform(inst, ev, r.self());
}
GameState& game_state() { return *runner().game; }
ExtensionState& extension_state(std::type_index type, std::unique_ptr<ExtensionState> (*make)()) {
    return runner().extension(type, make);
}
bool room_persistent() { return runner().room.persistent; }
int& keyboard_lastkey() { return runner().input.lastkey; }
std::string& keyboard_string() { return runner().input.keyboard_string; }
double mouse_x() { return runner().input.mouse_x; }
double mouse_y() { return runner().input.mouse_y; }

int instance_create(double x, double y, int obj) {
    Instance* i = runner().create(x, y, obj);
    return i != nullptr ? i->id : noone;
}

void instance_destroy() {
    if (Instance* s = current_self()) runner().destroy(*s);
}

void instance_destroy(int target) {
    for (Instance* i : runner().resolve(target)) runner().destroy(*i);
}

bool instance_exists(int target) {
    if (target < 0 && target != self_ && target != other_) return false;
    return runner().exists(target);
}

int instance_number(int obj) { return obj < 0 ? 0 : runner().count(obj); }

int instance_find(int obj, int n) {
    auto v = runner().resolve(obj);
    if (n < 0 || n >= static_cast<int>(v.size())) return noone;
    return v[n]->id;
}

int instance_nearest(double x, double y, int obj) {
    int best = noone;
    double best_d = 0;
    for (Instance* i : runner().resolve(obj)) {
        const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
        if (best == noone || d < best_d) {
            best = i->id;
            best_d = d;
        }
    }
    return best;
}

void instance_change(int obj, bool perform) {
    if (Instance* s = current_self()) runner().change(*s, obj, perform);
}

Instance* instance_get(int target) { return runner().first(target); }

Instance* first_match(int target, bool (*is)(const Instance*)) {
    return runner().first_match(target, is);
}

void with(int target, const std::function<void(Instance&)>& fn) {
    Runner& r = runner();
    const bool named = target >= kFirstInstanceId || target == self_ || target == other_;
    for (Instance* i : r.resolve(target)) {
        if (!i->active() || (i->destroyed() && !named)) continue;
        r.with_instance(*i, fn);
    }
}

// ---- activation --------------------------------------------------------------------------------

namespace {
// Activation looks at inactive instances too, so it walks the whole list.
void set_activation(int target, bool active) {
    Runner& r = runner();
    if (!active && target >= 0 && target < kFirstInstanceId) {
        // Only active instances can be deactivated: those of the object's family.
        r.deactivate_family(target);
        return;
    }
    for (const auto& i : r.instance_list()) {
        if (i->destroyed()) continue;
        bool match =
            target >= kFirstInstanceId ? i->id == target : r.objects.is_a(i->object_index, target);
        if (target == all) match = true;
        if (match) r.set_active(*i, active);
    }
}
}  // namespace

void instance_deactivate_object(int target) { set_activation(target, false); }
void instance_activate_object(int target) { set_activation(target, true); }

void instance_deactivate_all(bool notme) {
    Runner& r = runner();
    Instance* me = current_self();
    for (const auto& i : r.instance_list()) {
        if (notme && i.get() == me) continue;
        r.set_active(*i, false);
    }
}

void instance_activate_all() { set_activation(all, true); }

// ---- events ------------------------------------------------------------------------------------

void event_user(int n) {
    Runner& r = runner();
    if (Instance* s = r.self()) r.perform(*s, EventId{EventType::User, n}, r.other());
}

void event_inherited() { runner().event_inherited(); }

void event_perform(int type, int number) {
    Runner& r = runner();
    EventId ev;
    Instance* s = r.self();
    if (s == nullptr || !event_from_codes(type, number, ev)) return;
    r.perform(*s, ev, r.other());
}

void event_perform_object(int obj, int type, int number) {
    Runner& r = runner();
    EventId ev;
    Instance* s = r.self();
    if (s == nullptr || !r.objects.exists(obj) || !event_from_codes(type, number, ev)) return;
    // Runs obj's handler on the calling instance; `other` stays the caller's.
    r.perform_object(*s, obj, ev, r.other());
}

// ---- rooms and game ----------------------------------------------------------------------------

int room_next(int index) {
    int n = static_cast<int>(runner().rooms.size());
    return index >= 0 && index + 1 < n ? index + 1 : -1;
}

int room_previous(int index) { return index > 0 ? index - 1 : -1; }

const char* room_get_name(int index) {
    Runner& r = runner();
    if (index < 0 || index >= static_cast<int>(r.rooms.size())) return "";
    return r.rooms[index].name.c_str();
}

void room_goto(int index) { runner().room_goto(index); }

void show_debug_message(const std::string& text) {
    if (!runner().errors.quiet) std::cerr << text << '\n';
}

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

// ---- input -------------------------------------------------------------------------------------

double keyboard_check(int code) { return runner().input.check(code) ? 1 : 0; }
double keyboard_check_pressed(int code) { return runner().input.pressed(code) ? 1 : 0; }
double keyboard_check_released(int code) { return runner().input.released(code) ? 1 : 0; }
void keyboard_key_press(int code) { runner().input.post_key(code, true); }
void keyboard_key_release(int code) { runner().input.post_key(code, false); }
void io_clear() { runner().input.clear(); }

double gamepad_is_connected(int device) {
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

}  // namespace engine
