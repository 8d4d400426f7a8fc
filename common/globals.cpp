/*
 * Defines the game's global variables as the runner's game state. global() gives access to them,
 * reset_game_state puts the game-state values back to their starting values, and describe reports
 * every field by name, with arrays listed element by element.
 */
#include "common/globals.h"

#include <string>

namespace game {

// The cast relies on the runner's game state being a Globals object.
Globals& global() { return static_cast<Globals&>(engine::game_state()); }

void Globals::reset_game_state() {
    player = 0;
    coins = 0;
    checkpoint = 0;
    selection = 0;
    tempdepo = 0;
    // lumenite has four entries, one more than the three missions `selection` can pick.
    lumenite = {0, 0, 0, 0};
    levelmusic = snd_music_land;
    piped = {0, 1, 2};
    powerup = 0;
    // Every star slot goes back to the green-star object index.
    star1 = star2 = star3 = ids::obj_greenstar;
    grstar = {0, 0, 0};
    gstar = {0, 0, 0};
    levelroom = rm_level1;
    checkroom = rm_level1;
}

namespace {

// Each element is written under an indexed name. Example: lumenite gives "lumenite[0]" through
// "lumenite[3]".
template <std::size_t N>
void numbers(engine::VarSink& out, const char* name, const std::array<double, N>& a) {
    for (std::size_t i = 0; i < N; ++i) {
        out.number(std::string(name) + "[" + std::to_string(i) + "]", a[i]);
    }
}

}  // namespace

void Globals::describe(engine::VarSink& out) const {
    // describe also covers the key bindings, volumes and frameskip, which reset_game_state leaves
    // unchanged.
    out.number("leftkey", leftkey);
    out.number("rightkey", rightkey);
    out.number("upkey", upkey);
    out.number("downkey", downkey);
    out.number("jumpkey", jumpkey);
    out.number("spinjumpkey", spinjumpkey);
    out.number("runkey", runkey);
    out.number("pausekey", pausekey);
    out.number("muvolume", muvolume);
    out.number("volume", volume);
    out.number("frameskip", frameskip);
    out.number("player", player);
    out.number("selection", selection);
    for (std::size_t i = 0; i < missionnames.size(); ++i) {
        // Mission names are reported as text rather than numbers, under indexed names like the
        // number arrays.
        out.text("missionnames[" + std::to_string(i) + "]", missionnames[i]);
    }
    numbers(out, "lumenite", lumenite);
    numbers(out, "grstar", grstar);
    numbers(out, "gstar", gstar);
    out.number("star1", star1);
    out.number("star2", star2);
    out.number("star3", star3);
    out.number("coins", coins);
    out.number("seconds", seconds);
    out.number("levelmusic", levelmusic);
    out.number("levelroom", levelroom);
    out.number("checkroom", checkroom);
    out.number("checkpoint", checkpoint);
    numbers(out, "piped", piped);
    out.number("powerup", powerup);
    out.number("tempdepo", tempdepo);
    out.number("Pal_Map", Pal_Map);
    out.number("Pal_Texel_Size", Pal_Texel_Size);
    out.number("Pal_UVs", Pal_UVs);
    out.number("Pal_Index", Pal_Index);
    out.number("Pal_Texture", Pal_Texture);
}

}  // namespace game
