#include "enemies/obj_landgnashel.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "enemies/foe_rules.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "player/par_player.h"

namespace game {

namespace {

// The head aims at this point of the player's height (its middle).
constexpr double kAimBelow = 16;
// The biting area around the root, wider than the stem.
constexpr double kBiteLeft = -16, kBiteTop = -8, kBiteRight = 16, kBiteBottom = 16;

}  // namespace

engine::FieldList<obj_landgnashel> obj_landgnashel::fields() {
    static constexpr engine::Field<obj_landgnashel> list[] = {
        {"givecoin", &obj_landgnashel::givecoin},
        {"respawn", &obj_landgnashel::respawn},
        {"ID", &obj_landgnashel::ID},
        {"soundframe", &obj_landgnashel::soundframe},
    };
    return list;
}

void obj_landgnashel::create() {
    image_speed = 0.125;
    sprite_index = spr_landgnashel_head;
    soundframe = 1;
    givecoin = 1;
    respawn = 0;
}

void obj_landgnashel::step() {
    const par_player* p = engine::first<par_player>();
    if (p == nullptr) return;
    set_direction(engine::point_direction(x, y, p->x, p->y + kAimBelow));
    // One chomp a bite: heard when the head snaps shut (frame 0), primed again at frame 1.
    if (engine::req(image_index, 0) && !engine::is_true(soundframe)) {
        sound_ps(snd_gnashelplant, 0);
        soundframe = 1;
    }
    if (engine::req(image_index, 1) && engine::is_true(soundframe)) soundframe = 0;
    bite(engine::collision_rectangle(x + kBiteLeft, y + kBiteTop, x + kBiteRight, y + kBiteBottom,
                                     ids::obj_player, false, false),
         givecoin);
}

void obj_landgnashel::die() { die_for_good(*this, givecoin, ID); }

void obj_landgnashel::draw() {
    engine::draw_sprite_ext(spr_landgnashel_stem, 0, x, y, 1, 1, 0, engine::c_white, 1);
    engine::draw_sprite_ext(spr_landgnashel_head, image_index, x, y - 1, 1, 1, direction(),
                            engine::c_white, 1);
}

void obj_landgnashel::define(engine::ObjectDef& d) {
    d.max_placed = 2500;  // a room file holding thousands would not play
    d.max_placed_why = "draws its head turned toward the player";
    d.sprite = spr_landgnashel_stem;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_landgnashel>(d)
        .on(E::Create, &obj_landgnashel::create)
        .on(E::Step, &obj_landgnashel::step)
        .user(0, &obj_landgnashel::die)
        .on(E::Draw, &obj_landgnashel::draw);
}

}  // namespace game
