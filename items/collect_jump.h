// The collect animation that every collected coin and star turns into: it jumps up, falls
// back and, once it is falling again no higher than its finish height above its start,
// gives its award, throws a sparkle shower and two faint rings and disappears.
//
// An animation that its room leaves behind while a player goes on (a pipe) still gives its
// award then, so a coin taken just before a pipe is never lost.
#pragma once
#include "engine/core/instance.h"
#include "physics/par_physics.h"

namespace game {

struct CollectLook {
    double height;              // finish height above the start
    int idle_n;                 // a sparkle one step in idle_n while it flies (0: none)
    double idle_speed;          // their image speed
    int spark;                  // sparkle sprite
    double spread_a, spread_b;  // sparkle offsets: random_range(a, b)
    int shower;                 // sparkles at the end; 0: choose(5, 6, 7)
};

struct CollectJump : engine::Instance, Motion {
    bool awarded = false;

    // One Step of the animation; T::award() gives the award at the end.
    template <class T>
    static void step(T& self, const CollectLook& look) {
        if (self.finished(look)) {
            self.award();
            self.awarded = true;
            self.finish_effects(look);
        }
    }
    // The Room End of an animation cut short.
    template <class T>
    static void room_end(T& self) {
        if (!self.awarded && self.player_goes_on()) {
            self.award();
            self.awarded = true;
        }
    }

    // Moves and tests the finish (with the idle sparkle in between).
    bool finished(const CollectLook& look);
    void finish_effects(const CollectLook& look);
    bool player_goes_on() const;
};

}  // namespace game
