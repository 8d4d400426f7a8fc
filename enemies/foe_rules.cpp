/*
 * Holds deaths shared by enemies and the hazards that cannot be stomped: a body left in place, a
 * bite that only star power beats, and deaths by a carried object, a shell or fire. The carried
 * and shell deaths clear ID, run the running instance's User Event 0, then look up the body
 * through ID. So a body flies only when that event writes its id there, as leave_body does.
 */
#include "enemies/foe_rules.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/sound.h"
#include "enemies/enemy_rules.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_holdable.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "player/obj_player.h"

namespace game {

obj_enemydead* leave_body(engine::Instance& self, double givecoin, double& ID) {
    // The sound plays even when no body can be made.
    sound_ps(snd_stomp, 0);
    auto* b = engine::create<obj_enemydead>(self.x, self.y);
    if (b == nullptr) return nullptr;
    ID = b->id;
    b->sprite_index = self.sprite_index;
    // The body shows a whole frame of the animation the instance died in.
    b->image_index = engine::floor(self.image_index);
    b->image_xscale = self.image_xscale;
    b->givecoin = givecoin;
    return b;
}

void die_for_good(engine::Instance& self, double givecoin, double& ID) {
    leave_body(self, givecoin, ID);
    engine::instance_destroy();
}

obj_enemydead* body_of(double ID) {
    return ID >= 100000 ? engine::first<obj_enemydead>(static_cast<int>(ID)) : nullptr;
}

void bite(double touching, double& givecoin) {
    const obj_player* p = player_by_id(touching);
    if (p == nullptr) return;
    if (engine::is_true(p->fervik)) {
        givecoin = 0;
        engine::event_user(0);
    } else {
        hurt(touching);
    }
}

namespace {

// The horizontal direction the other instance of a collision moves in (0 when it has no
// speed of its own).
double other_direction() {
    const auto* m = dynamic_cast<const Motion*>(engine::other_instance());
    return m != nullptr ? engine::sign(m->xspeed) : 0;
}

}  // namespace

void hit_by_carried(double& ID) {
    auto* c = dynamic_cast<obj_holdable*>(engine::other_instance());
    if (c == nullptr) return;
    // Letting go is set on every player, not only the one holding the object.
    if (engine::is_true(c->held)) engine::set(ids::obj_player, &obj_player::holding, 0);
    if (engine::rne(c->xspeed, 0) || engine::is_true_logic(c->held)) {
        // Example: an object moving left at -3 gives dir -1; one that is held but standing still
        // gives 0, so the body gets no sideways speed.
        const double dir = engine::sign(c->xspeed);
        ID = 0;
        engine::event_user(0);
        if (obj_enemydead* b = body_of(ID)) b->xspeed = dir;
        engine::with(c->id, [](engine::Instance&) { engine::event_user(0); });
    }
}

void hit_by_shell(double& ID) {
    const double dir = other_direction();
    ID = 0;
    engine::event_user(0);
    if (obj_enemydead* b = body_of(ID)) b->xspeed = dir;
}

void burn_body(obj_enemydead* body) {
    // The direction is read before the fireball is destroyed. Example: fire moving left gives the
    // body speeds (-2, -3).
    const double dir = other_direction();
    if (body != nullptr) {
        body->burnt = 1;
        body->xspeed = 2 * dir;
        body->yspeed = -3;
    }
    engine::with(engine::other_id(), [](engine::Instance&) { engine::instance_destroy(); });
}

}  // namespace game
