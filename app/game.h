// Puts the game into a runner: object table, scripts, hooks and content.
#pragma once
#include <filesystem>

// The start-up builds the runner; callers that install into one include
// engine/runner/runner.h themselves.
namespace engine {
class Runner;
struct Assets;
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

}  // namespace game
