/*
 * Exposes runner fields and tables to game code under their built-in names; score and health come
 * back by reference so game code can change them.
 */
#include "engine/api/builtins.h"

#include "engine/runner/runner.h"

namespace engine {

double& score() { return runner().score; }
double& health() { return runner().health; }
double delta_time() { return runner().delta_time; }
double fps() { return runner().fps; }
double current_time() { return runner().current_time; }

bool object_exists(int obj) { return runner().objects.exists(obj); }
bool script_exists(int index) { return runner().scripts.exists(index); }
bool object_is_ancestor(int obj, int parent) {
    // An object is never its own ancestor, whatever is_a says when obj equals parent.
    return obj != parent && runner().objects.is_a(obj, parent);
}

void present_smooth_once() { runner().gfx.present_smooth_once(); }

}  // namespace engine
