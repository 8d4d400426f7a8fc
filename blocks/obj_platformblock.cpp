#include "blocks/obj_platformblock.h"

#include <cmath>

#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;

engine::FieldList<obj_platformblock> obj_platformblock::fields() {
    static constexpr engine::Field<obj_platformblock> list[] = {
        {"number", &obj_platformblock::number}, {"turn", &obj_platformblock::turn},
        {"i", &obj_platformblock::i},           {"turnx", &obj_platformblock::turnx},
        {"turny", &obj_platformblock::turny},   {"flash", &obj_platformblock::flash},
        {"flsh", &obj_platformblock::flsh},     {"created", &obj_platformblock::created},
        {"ID", &obj_platformblock::ID},
    };
    return list;
}

void obj_platformblock::create() {
    par_block::create();
    image_speed = 0;
    number = i = turn = turnx = turny = reverse = flash = flsh = created = 0;
}

void obj_platformblock::step() {
    update_vars(*this, 0);
    const int l = engine::bbox_left(*this), r = engine::bbox_right(*this);
    const int b = engine::bbox_bottom(*this);
    // Pieces (frames 1 and 2) are never bumped.
    if (!is_true(ready) && player_in(l, b, r, b + 1) && !is_true(image_index)) ready = 1;
    // Always upwards: here `reverse` sends the row left, it is no pound from above.
    if (engine::req(ready, 1)) {
        yspeed = -2;
        alarm[0] = 8;
        ready = 2;
    }
    // Pieces follow the blink frame of the first platform block.
    const double shown = engine::get(index, &engine::Instance::image_index);
    if (is_true_logic(image_index) && is_true_logic(shown)) image_index = shown;
    if (!is_true(created)) image_index = 0;
}

void obj_platformblock::alarm0() {
    alarm[1] = 8;
    if (alarm[2] <= 0) alarm[2] = 512;
    yspeed = -yspeed;
    ready = 0;
    i += 1;
    if (engine::rle(i, number)) add_piece();
}

// The end of a bump. `reverse` is the block's configuration and stays for every bump, or
// only the first sideways piece would go left.
void obj_platformblock::alarm1() {
    y = ystart;
    yspeed = 0;
}

void obj_platformblock::add_piece() {
    const bool turning = is_true(turn);
    const bool up = !(turning && engine::rge(i, turn)) && !engine::req(turn, -1);
    double px = x, py = y - 16 * (i - 1) - 2;
    if (turning && engine::req(i, turn)) {
        turny = i;
        turnx = 0;
    } else if (!up) {
        turnx += 1;
        px = is_true(reverse) ? x - 16 * turnx : x + 16 * turnx;
        py = y - 16 * (turny - 1) - 2;
    }
    if (auto* piece = engine::create<obj_platformblock>(px, py)) {
        ID = piece->id;
        piece->image_index = 1;
        piece->created = 1;
    }
}

// The vanishing sequence: ten blinks 8 steps apart, then every piece of every block goes.
void obj_platformblock::alarm2() {
    const double frame = is_true(flsh) ? 1 : 2;
    flsh = is_true(flsh) ? 0 : 1;
    engine::set(index, &engine::Instance::image_index, frame);
    flash += 1;
    if (engine::rge(flash, 10)) {
        engine::with<obj_platformblock>([](obj_platformblock& p) {
            if (is_true(p.created)) engine::instance_destroy();
        });
        i = 0;
        flash = 0;
        // A row without a turn piece starts again beside the block in the next cycle.
        turnx = 0;
    } else {
        alarm[2] = 8;
    }
}

void obj_platformblock::draw() {
    const bool used_up = engine::rge(i, number) && is_true_logic(number);
    engine::draw_sprite_ext(sprite_index, used_up ? 3 : image_index, x, y, image_xscale,
                            image_yscale, image_angle, image_blend, image_alpha);
}

void obj_platformblock::define(engine::ObjectDef& d) {
    d.sprite = spr_platformblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_platformblock>(d)
        .on(E::Create, &obj_platformblock::create)
        .alarm(2, &obj_platformblock::alarm2)
        .alarm(0, &obj_platformblock::alarm0)
        .alarm(1, &obj_platformblock::alarm1)
        .on(E::Step, &obj_platformblock::step)
        .on(E::Draw, &obj_platformblock::draw);
}

}  // namespace game
