#include "level/obj_startrail.h"

#include <cmath>
#include <string_view>

#include "engine/core/api.h"
#include "engine/core/maths.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/shader.h"

namespace game {

namespace {

// Reads one of an instance's own variables by name through its describe() list (0 when it
// has none), so the after-image needs nothing of the player's type.
double own_var(const engine::Instance& inst, std::string_view name) {
    struct Finder : engine::VarSink {
        std::string_view want;
        double found = 0;
        void number(std::string_view n, double v) override {
            if (n == want) found = v;
        }
        void text(std::string_view, std::string_view) override {}
    } f;
    f.want = name;
    inst.describe(f);
    return f.found;
}

// Sets the palette shader from the player's own palette for the draws that follow. The
// palette scripts belong to the player and are reached by name, so the image simply draws
// unswapped where they are missing.
void palette_on(const engine::Instance& player) {
    const engine::ScriptTable& scripts = engine::runner().scripts;
    const int script = scripts.find("pal_swap_set");
    if (script < 0) return;
    const engine::Value args[] = {engine::shd_pal_swapper, own_var(player, "palettesprite"),
                                  own_var(player, "current_pal"), 0};
    scripts.call(script, args);
}

}  // namespace

void obj_startrail::describe(engine::VarSink& out) const {
    out.number("notsmooth", notsmooth);
    out.number("fakealpha", fakealpha);
}

void obj_startrail::create() {
    image_speed = 0;
    notsmooth = 0;
    fakealpha = 12;
}

void obj_startrail::step() {
    if (engine::is_true(notsmooth)) {
        if (engine::rle(fakealpha, 0)) {
            engine::instance_destroy();
        } else {
            fakealpha -= 1;
        }
        image_alpha -= 0.0078125;
        return;
    }
    if (engine::rle(image_alpha, 0)) {
        engine::instance_destroy();
        return;
    }
    image_alpha -= 0.03125;
}

void obj_startrail::draw() {
    engine::Instance* player = engine::instance_get(ids::obj_player);
    if (player == nullptr) return;
    // The lightning flash draws everything in plain colours.
    const bool swap = !engine::instance_exists(ids::obj_thunder_sheet);
    if (swap) engine::with(ids::obj_player, [](engine::Instance& p) { palette_on(p); });
    engine::draw_self();
    // A second, additive pass makes the image glow while the player flashes at full charge,
    // and always for the running images.
    const bool charged =
        std::trunc(own_var(*player, "flash")) >= 1 && engine::rgt(own_var(*player, "charge"), 64);
    if (charged || std::trunc(notsmooth) > 0) {
        engine::draw_set_blend_mode(engine::bm_add);
        engine::draw_self();
        engine::draw_set_blend_mode(engine::bm_normal);
    }
    if (swap) engine::with(ids::obj_player, [](engine::Instance&) { engine::shader_reset(); });
}

void obj_startrail::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_startrail>(index, "obj_startrail");
    d.depth = 11;
    engine::Handlers<obj_startrail>(d)
        .on(engine::EventType::Create, &obj_startrail::create)
        .on(engine::EventType::Step, &obj_startrail::step)
        .on(engine::EventType::Draw, &obj_startrail::draw);
}

}  // namespace game
