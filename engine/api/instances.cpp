/*
 * Implements the instance and event built-ins by forwarding to the current runner, fetched afresh
 * through runner() on each call. Functions that act on the caller use the runner's current self
 * and do nothing when there is none. Every target number goes through the runner's resolve or
 * exists, so ids, object indices, all, self and other keep one meaning across lookups,
 * destruction, `with` and activation. A small debug console lives in the runner's extension state
 * and keeps only the latest messages.
 */
#include "engine/api/instances.h"

#include <deque>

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
    // has_runner is checked first, so an instance read while no runner is active gives 0 instead
    // of calling runner().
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

int instance_create(double x, double y, int obj) {
    Instance* i = runner().create(x, y, obj);
    return i != nullptr ? i->id : noone;
}

void instance_destroy() {
    // With no instance running code there is nothing to destroy.
    if (Instance* s = current_self()) runner().destroy(*s);
}

void instance_destroy(int target) {
    for (Instance* i : runner().resolve(target)) runner().destroy(*i);
}

bool instance_exists(int target) {
    // Any negative target except self_ and other_ answers false before the runner is asked.
    if (target < 0 && target != self_ && target != other_) return false;
    return runner().exists(target);
}

// A negative object index counts as 0 instances.
int instance_number(int obj) { return obj < 0 ? 0 : runner().count(obj); }

int instance_find(int obj, int n) {
    auto v = runner().resolve(obj);
    // n indexes resolve's list order; out of range either way gives noone, e.g. n = 3 over 3
    // instances.
    if (n < 0 || n >= static_cast<int>(v.size())) return noone;
    return v[n]->id;
}

int instance_nearest(double x, double y, int obj) {
    int best = noone;
    double best_d = 0;
    for (Instance* i : runner().resolve(obj)) {
        // Squared distance orders candidates the same as true distance and spares a square root;
        // e.g. an instance at (3, 4) seen from (0, 0) scores 25.
        const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
        // best == noone marks the first candidate, so best_d's starting 0 is never compared;
        // strict < keeps the earlier instance on a tie.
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
    // named is true for ids at or above kFirstInstanceId and for self_ and other_; only for these
    // does a destroyed instance still get visited.
    const bool named = target >= kFirstInstanceId || target == self_ || target == other_;
    for (Instance* i : r.resolve(target)) {
        // Inactive instances are skipped even when named, and destruction is rechecked per visit,
        // so one destroyed by an earlier fn call is passed over.
        if (!i->active() || (i->destroyed() && !named)) continue;
        r.with_instance(*i, fn);
    }
}

// ---- activation --------------------------------------------------------------------------------

namespace {
// Activation looks at inactive instances too, so it walks the whole list.
void set_activation(int target, bool active) {
    Runner& r = runner();
    // Object indices run from 0 up to kFirstInstanceId; deactivating one takes the runner's family
    // path, while activation, ids and other targets fall through to the full walk.
    if (!active && target >= 0 && target < kFirstInstanceId) {
        // Only active instances can be deactivated: those of the object's family.
        r.deactivate_family(target);
        return;
    }
    for (const auto& i : r.instance_list()) {
        // Destroyed instances are left alone, even when their own id is the target.
        if (i->destroyed()) continue;
        bool match =
            target >= kFirstInstanceId ? i->id == target : r.objects.is_a(i->object_index, target);
        // all matches every instance, whatever is_a said of it.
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
        // Every listed instance is deactivated, destroyed or not, except the current self when
        // notme is set; with no self nothing is spared.
        if (notme && i.get() == me) continue;
        r.set_active(*i, false);
    }
}

// Goes through set_activation with all, so every instance not destroyed is activated.
void instance_activate_all() { set_activation(all, true); }

// ---- events ------------------------------------------------------------------------------------

void event_user(int n) {
    Runner& r = runner();
    // User event n runs on the current self with the current other kept; outside an instance's
    // code nothing happens.
    if (Instance* s = r.self()) r.perform(*s, EventId{EventType::User, n}, r.other());
}

void event_inherited() { runner().event_inherited(); }

void event_perform(int type, int number) {
    Runner& r = runner();
    EventId ev;
    Instance* s = r.self();
    // Returns silently when there is no self or when event_from_codes cannot turn (type, number)
    // into an EventId.
    if (s == nullptr || !event_from_codes(type, number, ev)) return;
    r.perform(*s, ev, r.other());
}

void event_perform_object(int obj, int type, int number) {
    Runner& r = runner();
    EventId ev;
    Instance* s = r.self();
    // Also gives up on an object index the runner's object table does not have.
    if (s == nullptr || !r.objects.exists(obj) || !event_from_codes(type, number, ev)) return;
    // Runs obj's handler on the calling instance; `other` stays the caller's.
    r.perform_object(*s, obj, ev, r.other());
}

// ---- the debug console -------------------------------------------------------------------------

namespace {
struct DebugConsole : ExtensionState {
    std::deque<std::string> lines;
};
// When the 65th line arrives the oldest is dropped, so at most 64 stay.
constexpr std::size_t kDebugLinesKept = 64;
}  // namespace

void show_debug_message(const std::string& text) {
    // The lines live in the runner's extension state for DebugConsole, so each runner keeps its
    // own.
    std::deque<std::string>& lines = runner().extension<DebugConsole>().lines;
    lines.push_back(text);
    if (lines.size() > kDebugLinesKept) lines.pop_front();
}

std::vector<std::string> debug_messages() {
    const std::deque<std::string>& lines = runner().extension<DebugConsole>().lines;
    // Copies the deque into a vector, oldest line first.
    return {lines.begin(), lines.end()};
}

}  // namespace engine
