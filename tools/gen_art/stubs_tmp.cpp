/*
 * Player, creature, interface, font and background builders here each return an empty list, so
 * none of them yields any asset spec.
 */
#include "art.h"
namespace art {
std::vector<SpriteSpec> player_sprites() { return {}; }
std::vector<SpriteSpec> creature_sprites() { return {}; }
// The string argument is ignored; every call gives the same empty list.
std::vector<SpriteSpec> interface_sprites(const std::string&) { return {}; }
std::vector<FontSpec> font_assets() { return {}; }
std::vector<BackgroundSpec> backgrounds() { return {}; }
}  // namespace art
