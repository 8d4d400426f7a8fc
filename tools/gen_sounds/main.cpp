// gen_sounds: synthesizes every sound and music track of the game and writes
// CONTENT/sounds/**.wav (16-bit PCM, mono, 22050 Hz) plus the manifest CONTENT/sounds.json.
//
// Regenerate from the repository root after a build:
//     ./build/gen_sounds content
//
// The output is deterministic: the same program always writes the same bytes.
#include <cstdio>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gen_sounds/sounds.h"

namespace {

struct Entry {
    const char* name;
    bool music;
};

// The sound table in index order. Game data names some tracks by number (levels store
// their music as 1, 2, 4, 5), so existing positions must never move: add new sounds at
// the end.
const std::vector<Entry> kSounds = {
    // 0-11: music tracks and jingles played as music.
    {"snd_music_title", true},
    {"snd_music_land", true},        // 1, fixed
    {"snd_music_landvornel", true},  // 2, fixed
    {"snd_music_fervik", true},
    {"snd_music_cave", true},        // 4, fixed
    {"snd_music_cavevornel", true},  // 5, fixed
    {"snd_music_clear", true},
    {"snd_music_fileselect", true},
    {"snd_music_options", true},
    {"snd_music_starselect", true},
    {"snd_racefanfare", true},
    {"snd_intro_buckappear", true},
    // Player movement.
    {"snd_jump", false},
    {"snd_jumpsuper", false},
    {"snd_spinjump", false},
    {"snd_jumpfence", false},
    {"snd_jumpwater", false},
    {"snd_walljump", false},
    {"snd_wallslide", false},
    {"snd_poleclimb", false},
    {"snd_climb", false},
    {"snd_run", false},
    {"snd_slide", false},
    {"snd_skid", false},
    {"snd_duck", false},
    {"snd_groundpound1", false},
    {"snd_groundpound2", false},
    {"snd_swim", false},
    {"snd_water", false},
    {"snd_waterenemy", false},
    {"snd_bubble", false},
    // Hits and blocks.
    {"snd_bump", false},
    {"snd_stomp", false},
    {"snd_spinstomp", false},
    {"snd_kick", false},
    {"snd_break1", false},
    {"snd_break2", false},
    {"snd_gnashelplant", false},
    {"snd_fireball", false},
    {"snd_fireballpoof", false},
    // Player state.
    {"snd_ouch", false},
    {"snd_powerdown", false},
    {"snd_powerup", false},
    {"snd_sprout", false},
    {"snd_pipe", false},
    {"snd_death", false},
    // Collectibles.
    {"snd_coin", false},
    {"snd_starget", false},
    {"snd_greenstar1", false},
    {"snd_greenstar2", false},
    {"snd_greenstar3", false},
    {"snd_checkpoint", false},
    // World.
    {"snd_switch1", false},
    {"snd_switch2", false},
    {"snd_rain", false},
    {"snd_thunder1", false},
    {"snd_thunder2", false},
    {"snd_thunder3", false},
    // Menus, messages, logos.
    {"snd_move", false},
    {"snd_enter", false},
    {"snd_pause", false},
    {"snd_wrong", false},
    {"snd_message", false},
    {"snd_disclaimer", false},
    {"snd_disclaimer2", false},
    {"snd_quellinlogo", false},
    // Footsteps by floor material.
    {"snd_step1", false},
    {"snd_step2", false},
    {"snd_stepland", false},
    {"snd_step1_stone", false},
    {"snd_step2_stone", false},
    {"snd_stepland_stone", false},
    {"snd_step1_water", false},
    {"snd_step2_water", false},
    {"snd_stepland_water", false},
    {"snd_step1_glass", false},
    {"snd_step2_glass", false},
    {"snd_stepland_glass", false},
    {"snd_step1_wood", false},
    {"snd_step2_wood", false},
    {"snd_stepland_wood", false},
    {"snd_step1_metal", false},
    {"snd_step2_metal", false},
    {"snd_stepland_metal", false},
    // Voices: the player character, then the racing rival.
    {"snd_brolt_jump1", false},
    {"snd_brolt_jump2", false},
    {"snd_brolt_jump3", false},
    {"snd_brolt_jump4", false},
    {"snd_brolt_jump5", false},
    {"snd_brolt_jump6", false},
    {"snd_brolt_jump7", false},
    {"snd_brolt_jump8", false},
    {"snd_brolt_jump9", false},
    {"snd_brolt_jump10", false},
    {"snd_brolt_jump11", false},
    {"snd_brolt_jump12", false},
    {"snd_brolt_runjump1", false},
    {"snd_brolt_runjump2", false},
    {"snd_brolt_ouch1", false},
    {"snd_brolt_ouch2", false},
    {"snd_brolt_powerup1", false},
    {"snd_brolt_checkpoint", false},
    {"snd_brolt_owyeah", false},
    {"snd_brolt_approve", false},
    {"snd_brolt_hmm", false},
    {"snd_brolt_letsgo", false},   // main menu: start game
    {"snd_brolt_goodbye", false},  // main menu: quit game
    {"snd_nimbrel", false},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path content = argv[1];
    try {
        std::filesystem::remove_all(content / "sounds");
        std::string manifest = "{\"sounds\": [\n";
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < kSounds.size(); ++i) {
            const Entry& e = kSounds[i];
            const gen::Buffer buf =
                e.music ? gen::render_music(e.name) : gen::render_effect(e.name);
            const std::string file =
                std::string("sounds/") + (e.music ? "music/" : "") + e.name + ".wav";
            gen::write_wav(content / file, buf);
            bytes += 44 + buf.samples.size() * 2;
            // One entry per line keeps diffs of the manifest readable.
            const nlohmann::ordered_json entry = {{"index", i},
                                                  {"name", e.name},
                                                  {"file", file},
                                                  {"kind", e.music ? "music" : "effect"}};
            manifest += "  " + entry.dump() + (i + 1 < kSounds.size() ? ",\n" : "\n");
        }
        manifest += "]}\n";
        std::ofstream out(content / "sounds.json");
        out << manifest;
        if (!out) throw std::runtime_error((content / "sounds.json").string() + ": cannot write");
        std::printf("wrote %zu sounds, %.2f MB\n", kSounds.size(), bytes / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
