/*
 * install makes the runner build a Globals as its game state, which global() casts back to;
 * install also seals the object table and adds a bare rm_logo room when no rooms exist.
 */
#include "core/game.h"

#include "core/globals.h"

namespace game {

Globals& global() { return static_cast<Globals&>(*engine::runner().game); }

void install(engine::Runner& r) {
    r.hooks.make_state = [] { return std::make_unique<Globals>(); };
    r.objects.seal();
    if (r.rooms.empty()) {
        engine::RoomDef logo;
        logo.name = "rm_logo";
        r.rooms.push_back(logo);
    }
}

}  // namespace game
