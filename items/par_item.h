// The parent of the four power-ups (mushroom, flower, twinplum, fervik): they pop up out of
// their block towards the player, hop when a bumped block pushes into them, light up dark
// rooms, and give the touching player their effect. The movement and pickup pieces the
// children share are here.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "items/item_effects.h"
#include "physics/par_physics.h"

namespace game {

struct obj_player;

struct par_item : engine::Instance, Motion {
    static constexpr int index = ids::par_item;
    static constexpr std::string_view name = "par_item";
    using parent = engine::no_parent;

    static engine::FieldList<par_item> fields();
    void create();
    void block_touch();
    void light();
    static void define(engine::ObjectDef& d);

    // The children's Create after the parent's: off towards the first player, rising.
    void emerge();
    // One walking step (with the shared NPC step); false when the item fell out of the room.
    bool walk();
    // The sliding items' ground friction after a walking step.
    void slide(double& dspeed);
    // The fervik's bouncing step.
    void bounce();
    // The glow behind the sprite, then the sprite.
    void draw_with_glow(int colour);
    // The touching player (`other` of the collision event).
    static obj_player* toucher();
    // The pickup of mushroom, flower and twinplum around their `effect` on the player.
    template <class Effect>
    void pickup(RingLook look, Effect&& effect);

private:
    void pickup_start(obj_player& p);
    void pickup_end(obj_player& p, RingLook look);
};

template <class Effect>
void par_item::pickup(RingLook look, Effect&& effect) {
    obj_player* p = toucher();
    if (p == nullptr) return;
    pickup_start(*p);
    effect(*p);
    pickup_end(*p, look);
}

}  // namespace game
