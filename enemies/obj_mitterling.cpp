/*
 * Defines a walker that reuses the trudlet's create but picks its walking and flattened sprites by
 * its color field. Create starts alarm 0 for the next step, and the alarm sets the walking sprite
 * from the colour then in place. Each step moves and runs the stomp contact with the colour's
 * flattened sprite. Only when that returns true does it walk or wait by view, close up behind a
 * leader found ahead, and check for water.
 */
#include "enemies/obj_mitterling.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

namespace {

struct Colour {
    int walk;
    int squashed;
};
// Indexed by color: row i pairs the walking and flattened sprites of colour i.
constexpr Colour kColours[] = {
    {spr_mitterling_red, spr_mitterling_red_stomped},
    {spr_mitterling_green, spr_mitterling_green_stomped},
    {spr_mitterling_yellow, spr_mitterling_yellow_stomped},
    {spr_mitterling_blue, spr_mitterling_blue_stomped},
    {spr_mitterling_pink, spr_mitterling_pink_stomped},
};

// The table row of `color`, or null for a value outside it.
const Colour* colour_of(double color) {
    // Tests each of the five rows with req, so color 1 gives row 1, while 5 or -1 gives null.
    for (int i = 0; i < 5; ++i) {
        if (engine::req(color, i)) return &kColours[i];
    }
    return nullptr;
}

}  // namespace

engine::FieldList<obj_mitterling> obj_mitterling::fields() {
    static constexpr engine::Field<obj_mitterling> list[] = {{"color", &obj_mitterling::color}};
    return list;
}

void obj_mitterling::create() {
    obj_trudlet::create();
    respawn = 0;
    color = 0;
    givecoin = 1;
    // One step later, so alarm0 reads the colour as it stands after create.
    alarm[0] = 1;
}

void obj_mitterling::alarm0() {
    // Red (0) keeps the sprite set in define, so only colours 1 to 4 swap it.
    if (const Colour* c = colour_of(color); c != nullptr && !engine::req(color, 0)) {
        sprite_index = c->walk;
    }
}

void obj_mitterling::follow(std::initializer_list<double> lengths) {
    if (engine::collision_line(x - 72, y + 8, x + 72, y + 8, ids::obj_solid, false, true) !=
        engine::noone) {
        return;
    }
    // With xspeed 0, dir is 0 and every probe line shrinks to a point at the mitterling itself.
    const double dir = engine::sign(xspeed);
    for (double len : lengths) {
        const int found = engine::collision_line(x, y + 8, x + len * dir, y + 8,
                                                 ids::obj_mitterling, false, true);
        // The lengths are tried in order and the first hit wins. For example, with dir 1 and a
        // leader that the 22 probe misses but the 38 probe meets, x becomes the leader's x minus
        // 16.
        if (const engine::Instance* leader = engine::instance_get(found)) {
            x = leader->x - 16 * dir;
            return;
        }
    }
}

void obj_mitterling::step() {
    move_and_detect(1);
    const Colour* c = colour_of(color);
    // A colour outside the table passes -1 as the flattened sprite.
    const Stompable rules{.margin = 32, .squashed = c != nullptr ? c->squashed : -1};
    // A false result ends the step, skipping walking, following and the water check.
    if (!stomp_contact(*this, brolt, rules)) return;
    if (enemy_in_view(*this, 32)) {
        // In view it looks only 22 pixels ahead; while waiting out of view it reaches as far as
        // 54.
        follow({22});
        start_walking(*this);
    } else {
        wait_out_of_view(*this, 32, 0);
        follow({22, 38, 54});
    }
    water_check(*this, *this);
}

void obj_mitterling::define(engine::ObjectDef& d) {
    d.sprite = spr_mitterling_red;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_mitterling>(d)
        .on(E::Create, &obj_mitterling::create)
        .alarm(0, &obj_mitterling::alarm0)
        .on(E::Step, &obj_mitterling::step);
}

}  // namespace game
