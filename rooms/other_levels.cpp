// Instance creation code of the level rooms no room change reaches: the hill course with its
// speed pads and pseudo-3D hazards, the second version of the first level, and the old
// forest with its red switch blocks.
#include <string>

#include "blocks/obj_qblock_item.h"
#include "blocks/obj_switch.h"
#include "blocks/obj_switchblock.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "enemies/obj_voltrinpliv.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"
#include "frontend/signs.h"
#include "levelobj/obj_pipe.h"
#include "rooms/level_rooms.h"

namespace game {

namespace {

constexpr int kRed = 255;  // blue-green-red order

InstanceCode sign(std::string text) {
    return on<obj_talksign>([text = std::move(text)](obj_talksign& s) { s.varmsg = text; });
}

InstanceCode depth_z(double z) {
    return on<obj_voltrinpliv>([z](obj_voltrinpliv& v) { v.z = z; });
}

void register_tblevel1(const engine::Registry& r) {
    // Two rows of four sweep in and out of the screen half a swing apart from the rest.
    r.instance_code["tblevel1_pliv_near"] = depth_z(48);
    r.instance_code["tblevel1_pliv_far"] = depth_z(-48);
}

void register_level3(const engine::Registry& r) {
    r.instance_code["level3_fervik_brick"] = on<obj_qblock_item>([](obj_qblock_item& b) {
        b.sprout = 2;
        look_like(b, spr_brickblock);
    });
    // A flower in the first and third missions, the block's own mushroom in the second.
    r.instance_code["level3_bridge_item"] = on<obj_qblock_item>([](obj_qblock_item& b) {
        if (!engine::req(global().selection, 1)) b.sprout = 1;
    });
    // Drawn behind the bridge it walks on.
    r.instance_code["level3_shell"] = [](engine::Instance& i) { i.depth = 1; };
    r.instance_code["level3_pipe"] = keep_in_missions({0, 1}, on<obj_pipe>([](obj_pipe& p) {
                                                          p.top = 1;
                                                          p.myroom = rm_level1_c;
                                                      }));
    r.instance_code["level3_sign_pole"] = keep_in_missions(
        {0}, sign("When you climb to a pole; press up and down keys to move, press levt and "
                  "right keys to turn and press jump button to jump. "));
    r.instance_code["level3_sign_stars"] = keep_in_missions(
        {0}, sign("If you collect three Green Stars in a level, you unlock music of the that "
                  "level. To listen your music, go to Extras Portal at Professor Ulmar's Lab."));
    r.instance_code["level3_sign_bridge"] = keep_in_missions(
        {0}, sign("If you press Shift while ducking on top a bridge, you will fall through it."));
}

void register_level2old(const engine::Registry& r) {
    r.instance_code["level2old_red_block"] = on<obj_switchblock>([](obj_switchblock& b) {
        b.image_blend = kRed;
        b.mode = 1;
    });
    r.instance_code["level2old_red_switch"] =
        on<obj_switch>([](obj_switch& s) { s.image_blend = kRed; });
    r.instance_code["level2old_sign_hidden_spike"] =
        sign("Do you hear a sound? That sound means you're close to a hidden spike.");
    r.instance_code["level2old_sign_climb"] = sign("Press up to climb.");
    r.instance_code["level2old_sign_spikes"] = sign("Be careful. These spikes are not good.");
}

}  // namespace

void register_other_level_code(const engine::Registry& r) {
    register_tblevel1(r);
    register_level3(r);
    register_level2old(r);
}

}  // namespace game
