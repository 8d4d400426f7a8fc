/*
 * Drives the stompable block through its collision events. Frame 0 means not yet stomped and frame
 * 1 means stomped, so the stomp, with its bounce, sound and gravity, happens only once. After that
 * the block falls until a solid-top collision seats it, or it is destroyed once it has left the
 * room below.
 */
#include "levelobj/obj_pudding.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "levelobj/levelobj.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

namespace {
constexpr double kSquashedGravity = 0.125;
constexpr double kSquashedFallLimit = 4;
}  // namespace

void obj_pudding::collide_player() {
    auto* p = dynamic_cast<obj_player*>(engine::other_instance());
    // Only a player moving down counts, and only while the block still shows frame 0.
    if (p != nullptr && engine::rgt(p->yspeed, 0) && engine::req(image_index, 0)) {
        image_index = 1;
        gravity = kSquashedGravity;
        engine::with_instance(*p, [p](engine::Instance&) { player_jump(*p, 0); });
        sound_ps(snd_stomp, 0);
    }
    // Held only while a player overlaps it.
    if (engine::rge(vspeed, kSquashedFallLimit)) vspeed = kSquashedFallLimit;
}

void obj_pudding::collide_terrain() {
    const engine::Instance* floor = engine::other_instance();
    if (floor == nullptr) return;
    vspeed = 0;
    // Gravity is cleared as well as speed, and nothing sets it again, so a landed block stays put.
    gravity = 0;
    y = floor->y - 16;
}

// A block stomped over a pit would fall for ever: once below the room it is gone.
void obj_pudding::outside_room() {
    if (below_room(*this)) engine::instance_destroy();
}

void obj_pudding::draw() { engine::draw_self(); }

void obj_pudding::define(engine::ObjectDef& d) {
    d.sprite = spr_pudding;
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_pudding>(d)
        .on(E::Create, &obj_pudding::create)
        .collision(ids::obj_player, &obj_pudding::collide_player)
        .collision(ids::obj_solidtop, &obj_pudding::collide_terrain)
        .on(E::OutsideRoom, &obj_pudding::outside_room)
        .on(E::Draw, &obj_pudding::draw);
}

}  // namespace game
