/*
 * Builds the tweening property setters. Each table entry pairs a fixed script index with a
 * function that writes a number into an instance. register_property_setters wraps every entry in a
 * script that checks for a self instance and an argument, then writes into self. Variables beyond
 * the engine::Instance base are reached by dynamic_cast to the mixin structs, so an object lacking
 * the mixin gets an error instead of a write.
 */
#include "tween/setters.h"

#include <span>
#include <string>

#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/core/errors.h"
#include "engine/core/maths.h"
#include "engine/core/scripts.h"

namespace game {

namespace {

using engine::Instance;
using engine::Value;

using Write = void (*)(Instance& self, double v);

// Yields nullptr when the instance's class does not derive from Mixin, which the setters test for.
template <class Mixin>
Mixin* mixin(Instance& self) {
    return dynamic_cast<Mixin*>(&self);
}

void missing_var(const std::string& setter, const char* var) {
    engine::runner_error(setter + ": the instance has no variable " + var);
}

struct Setter {
    int index;
    const char* name;
    Write write;
};

// Order is free, since each entry is registered under its own index. Speed and direction go
// through the instance's set_ methods while the rest assign fields; image_scale__ writes both
// axes, and score__ and the _int setters round first, e.g. 3.6 becomes 4.
const Setter kSetters[] = {
    {x__, "x__", [](Instance& s, double v) { s.x = v; }},
    {y__, "y__", [](Instance& s, double v) { s.y = v; }},
    {scale__, "scale__",
     [](Instance& s, double v) {
         if (auto* m = mixin<TweenScaleVar>(s)) {
             m->scale = v;
         } else {
             missing_var("scale__", "scale");
         }
     }},
    {speed__, "speed__", [](Instance& s, double v) { s.set_speed(v); }},
    {hspeed__, "hspeed__", [](Instance& s, double v) { s.hspeed = v; }},
    {vspeed__, "vspeed__", [](Instance& s, double v) { s.vspeed = v; }},
    {direction__, "direction__", [](Instance& s, double v) { s.set_direction(v); }},
    {depth__, "depth__", [](Instance& s, double v) { s.depth = v; }},
    {friction__, "friction__", [](Instance& s, double v) { s.friction = v; }},
    {gravity__, "gravity__", [](Instance& s, double v) { s.gravity = v; }},
    {gravity_direction__, "gravity_direction__",
     [](Instance& s, double v) { s.gravity_direction = v; }},
    {image_speed__, "image_speed__", [](Instance& s, double v) { s.image_speed = v; }},
    {image_index__, "image_index__", [](Instance& s, double v) { s.image_index = v; }},
    {image_alpha__, "image_alpha__", [](Instance& s, double v) { s.image_alpha = v; }},
    {image_angle__, "image_angle__", [](Instance& s, double v) { s.image_angle = v; }},
    {image_scale__, "image_scale__",
     [](Instance& s, double v) {
         s.image_xscale = v;
         s.image_yscale = v;
     }},
    {image_xscale__, "image_xscale__", [](Instance& s, double v) { s.image_xscale = v; }},
    {image_yscale__, "image_yscale__", [](Instance& s, double v) { s.image_yscale = v; }},
    // health and score are game-wide: the instance does not matter.
    {health__, "health__", [](Instance&, double v) { engine::health() = v; }},
    {score__, "score__", [](Instance&, double v) { engine::score() = engine::round(v); }},
    {x__int, "x__int", [](Instance& s, double v) { s.x = engine::round(v); }},
    {y__int, "y__int", [](Instance& s, double v) { s.y = engine::round(v); }},
    {texty__, "texty__",
     [](Instance& s, double v) {
         if (auto* m = mixin<TweenResultTextVars>(s)) {
             m->texty = v;
         } else {
             missing_var("texty__", "texty");
         }
     }},
    {textx1__, "textx1__",
     [](Instance& s, double v) {
         if (auto* m = mixin<TweenResultTextVars>(s)) {
             m->textx1 = v;
         } else {
             missing_var("textx1__", "textx1");
         }
     }},
    {textx2__, "textx2__",
     [](Instance& s, double v) {
         if (auto* m = mixin<TweenResultTextVars>(s)) {
             m->textx2 = v;
         } else {
             missing_var("textx2__", "textx2");
         }
     }},
};

}  // namespace

void register_property_setters(engine::ScriptTable& scripts) {
    // Index 35 becomes a script that ignores its arguments and returns an empty Value.
    scripts.set(Default_Property_Setters, "Default_Property_Setters",
                [](std::span<const Value>) { return Value(); });
    for (const Setter& s : kSetters) {
        std::string name = s.name;
        Write write = s.write;
        // The closure keeps its own copies of name and write; only args[0] is read, and any
        // further arguments are ignored.
        scripts.set(s.index, name, [name, write](std::span<const Value> args) {
            Instance* self = engine::self_instance();
            if (self == nullptr || args.empty()) {
                engine::runner_error(name + ": needs an instance and a value");
                return Value();
            }
            // The write lands in whichever instance is self when the script runs, which during
            // update and apply_start is a target instance.
            write(*self, args[0].real());
            return Value();
        });
    }
}

}  // namespace game
