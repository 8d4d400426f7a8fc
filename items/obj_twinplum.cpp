#include "items/obj_twinplum.h"

#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "items/obj_flower.h"
#include "player/obj_player.h"

namespace game {

namespace {

// True when the new player's box meets a solid.
bool stuck(const obj_player& p) {
    return engine::collision_rectangle(engine::bbox_left(p), engine::bbox_top(p),
                                       engine::bbox_right(p), engine::bbox_bottom(p),
                                       ids::obj_solid, true, false) != engine::noone;
}

// The second player stands 24 pixels left of the first, or right of it when a wall is
// there, or on the same spot when both sides are walls: never inside a solid.
void add_twin(obj_player& p) {
    obj_player* twin = engine::create<obj_player>(p.x - 24, p.y);
    if (twin == nullptr) return;
    for (double x : {p.x + 24, p.x}) {
        if (!stuck(*twin)) break;
        twin->x = x;
    }
}

}  // namespace

engine::FieldList<obj_twinplum> obj_twinplum::fields() {
    static constexpr engine::Field<obj_twinplum> list[] = {{"dspeed", &obj_twinplum::dspeed}};
    return list;
}

void obj_twinplum::create() {
    emerge();
    dspeed = 0;
}

void obj_twinplum::step() {
    if (walk()) slide(dspeed);
}

void obj_twinplum::draw() { draw_with_glow(flower_glow()); }

void obj_twinplum::touch() { pickup(RingLook::RedFast, add_twin); }

void obj_twinplum::define(engine::ObjectDef& d) {
    d.sprite = spr_flower;
    d.depth = -2;
    using E = engine::EventType;
    engine::Handlers<obj_twinplum>(d)
        .on(E::Create, &obj_twinplum::create)
        .on(E::Step, &obj_twinplum::step)
        .on(E::Draw, &obj_twinplum::draw)
        .collision(ids::obj_player, &obj_twinplum::touch);
}

}  // namespace game
