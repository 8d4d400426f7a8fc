// Puts the game into a runner: object table, scripts, hooks and content.
#pragma once
#include <filesystem>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/room.h"

// The start-up builds the runner; callers that install into one include
// engine/runner/runner.h themselves.
namespace engine {
class Runner;
class ObjectTable;
}  // namespace engine

namespace game {

// Registers every object, script and hook, seals the object table and loads the content
// from `content_dir`; throws std::runtime_error naming the file and the problem when
// content is missing or broken.
void install(engine::Runner& r, const std::filesystem::path& content_dir);
// The same with the sprites, backgrounds, fonts and sounds already loaded (tests load them once).
void install(engine::Runner& r, const std::filesystem::path& content_dir, engine::Assets assets);
// Only the objects, scripts and hooks, without content (the art generator reads the objects).
void install_code(engine::Runner& r);
engine::Assets load_assets(const std::filesystem::path& content_dir);

// The assets and the rooms, which name the objects of `objects` (sealed).
struct Content {
    engine::Assets assets;
    std::vector<engine::RoomDef> rooms;
};
// What load_assets then the rooms load, the rooms parsed while the pictures decode; a problem
// is told as install would find it (pictures, fonts, sounds, then rooms).
Content load_content(const std::filesystem::path& content_dir, const engine::ObjectTable& objects);
// Puts loaded content into a runner whose code is installed, and checks the names the code
// uses.
void install_content(engine::Runner& r, const std::filesystem::path& content_dir, Content content);

}  // namespace game
