// The game program's way from its parsed command line to a finished headless run, shared by
// `tarnwick` and the replay benchmark so that both play exactly the same path.
#pragma once
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/runner/headless.h"

namespace game {

// What load_game found: the room play starts in and the input script's keys.
struct Launch {
    int first_room = 0;
    std::vector<engine::ScriptedKey> keys;
};

// Installs the game from `content_dir` (with `assets` when they are loaded already), reads the
// input script and the room files and finds the start room. 0, or the exit status (1: the game
// cannot start, 2: a bad option or file) with a message.
int load_game(engine::Runner& r, const engine::CommandLine& cl,
              const std::filesystem::path& content_dir, std::optional<engine::Assets> assets,
              Launch& out, std::string& error);
// Installs the game's code into `r`, then loads the content of `content_dir` on other threads
// (on this one at get() when no thread is to be had), so that the window can open meanwhile.
// Until get(), `r`'s objects must not change.
std::future<Content> start_loading(engine::Runner& r, const std::filesystem::path& content_dir);
// load_game with the code installed and the content start_loading loads.
int load_game(engine::Runner& r, const engine::CommandLine& cl,
              const std::filesystem::path& content_dir, std::future<Content> content, Launch& out,
              std::string& error);

// Fixes the seed (always for a headless run), runs the first room and moves on to the start
// room with the mission set.
void start_game(engine::Runner& r, const engine::CommandLine& cl, int first_room);

// Mixes one step's share of the playing sounds (and drops it): headless sounds end at their
// real length.
void mix_step(engine::Runner& r);

// The steps of a started headless run, sounds mixed in real length, then the dump. 0, or 1
// with a message.
int play_headless(engine::Runner& r, const engine::CommandLine& cl,
                  std::vector<engine::ScriptedKey> keys, std::string& error);

}  // namespace game
