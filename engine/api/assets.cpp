// The asset queries; loading and saving from and to files is in fs.cpp, beside the file
// functions whose name rules and temporary files it shares.
#include "engine/api/assets.h"

#include "engine/runner/runner.h"

namespace engine {

bool sprite_exists(int spr) { return runner().assets.sprite(spr) != nullptr; }
int sprite_get_number(int spr) { return runner().assets.frame_count(spr); }
bool background_exists(int bg) {
    return bg >= 0 && static_cast<std::size_t>(bg) < runner().assets.backgrounds.size();
}

std::string sprite_get_name(int spr) {
    const SpriteAsset* s = runner().assets.sprite(spr);
    return s != nullptr ? s->name : std::string();
}

}  // namespace engine
